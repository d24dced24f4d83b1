/*
 * Reads a program file's version block and logo bitmap as plain data. Both functions convert the
 * GBK path and report failure as false or an empty bitmap.
 */
#include "platform/winui/program_info.h"

#include "platform/winui/handle.h"
#include "platform/winui/text.h"

#include <vector>

namespace winui {

bool ReadProgramVersion(const char* path, DWORD parts[4]) {
  if (path == nullptr || parts == nullptr) return false;
  const std::wstring file = GbkToWide(path);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) return false;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return false;
  // `info` will point into `block`, so it needs no freeing but must be read while `block` lives.
  VS_FIXEDFILEINFO* info = nullptr;
  UINT infoSize = 0;
  if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &infoSize) || info == nullptr ||
      infoSize < sizeof(VS_FIXEDFILEINFO) || info->dwSignature != 0xFEEF04BD)
    return false;
  // Each DWORD packs two parts, the higher first: 0x00010002 gives 1 and 2.
  parts[0] = HIWORD(info->dwFileVersionMS);
  parts[1] = LOWORD(info->dwFileVersionMS);
  parts[2] = HIWORD(info->dwFileVersionLS);
  parts[3] = LOWORD(info->dwFileVersionLS);
  return true;
}

CBitmap LoadGameLogo(const char* path) {
  if (path == nullptr) return CBitmap();
  const std::wstring file = GbkToWide(path);
  // Mapped as a data file, the program's code is not run.
  CModule module(LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
  if (!module) return CBitmap();
  // A DIB section is a copy of its own: it stays valid after the module is freed.
  CBitmap logo(static_cast<HBITMAP>(
      LoadImageW(module.Get(), L"GAME_LOGO", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  if (!logo) return CBitmap();
  // LoadImageW was given 0 x 0 without LR_DEFAULTSIZE, so the bitmap kept its stored size and this
  // check sees the real one.
  BITMAP bm{};
  if (GetObjectW(logo.Get(), sizeof(bm), &bm) != sizeof(bm) || bm.bmWidth != kGameLogoSize ||
      bm.bmHeight != kGameLogoSize)
    return CBitmap();
  return logo;
}

}  // namespace winui
