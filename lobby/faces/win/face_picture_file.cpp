/*
 * Decodes a picture file into tightly packed RGB bytes, and writes such a picture out as the PNG
 * that is uploaded. Loading goes through GDI+, which is started on first use, and hands over a
 * picture only when decoding and copying have both succeeded. Writing takes its bytes from
 * EncodeFacePng and reports success only for a complete file.
 */
#include "lobby/faces/win/face_picture_file.h"

#include <objidl.h>
#include <gdiplus.h>

#include <vector>

namespace {

// The static is initialised once, on the first call, so a failed start is remembered and later
// loads return false too.
bool EnsureImageLibrary() {
  static const bool started = [] {
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }();
  return started;
}

}  // namespace

bool LoadFacePictureFile(const wchar_t* path, tagFacePicture& picture) {
  if (path == nullptr || !EnsureImageLibrary()) return false;
  Gdiplus::Bitmap* decoded = Gdiplus::Bitmap::FromFile(path);
  bool ok = false;
  if (decoded != nullptr && decoded->GetLastStatus() == Gdiplus::Ok) {
    const int width = static_cast<int>(decoded->GetWidth());
    const int height = static_cast<int>(decoded->GetHeight());
    if (width > 0 && height > 0 && width <= kFaceSourceMaxSide && height <= kFaceSourceMaxSide) {
      std::vector<BYTE> bgr(static_cast<std::size_t>(width) * height * 3);
      Gdiplus::BitmapData locked{};
      locked.Width = static_cast<UINT>(width);
      locked.Height = static_cast<UINT>(height);
      locked.Stride = width * 3;
      locked.PixelFormat = PixelFormat24bppRGB;
      locked.Scan0 = bgr.data();
      Gdiplus::Rect whole(0, 0, width, height);
      // A stride of width * 3 needs no row padding: the buffer is the picture, top-down.
      if (decoded->LockBits(&whole, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                            PixelFormat24bppRGB, &locked) == Gdiplus::Ok) {
        decoded->UnlockBits(&locked);
        tagFacePicture out;
        out.width = width;
        out.height = height;
        out.rgb.resize(bgr.size());
        // PixelFormat24bppRGB stores blue first in memory, so the outer bytes change places: 10,
        // 20, 30 becomes 30, 20, 10.
        for (std::size_t i = 0; i < bgr.size(); i += 3) {
          out.rgb[i] = bgr[i + 2];
          out.rgb[i + 1] = bgr[i + 1];
          out.rgb[i + 2] = bgr[i];
        }
        picture = std::move(out);
        ok = true;
      }
    }
  }
  // GDI+ keeps the file open while the bitmap lives, so the delete also releases it; deleting null
  // does nothing.
  delete decoded;
  return ok;
}

bool WriteFaceUpload(const tagFacePicture& picture, const wchar_t* uploadPath) {
  if (uploadPath == nullptr) return false;
  const std::vector<std::uint8_t> png = EncodeFacePng(picture);
  if (png.empty()) return false;
  HANDLE file = CreateFileW(uploadPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool whole = WriteFile(file, png.data(), DWORD(png.size()), &written, nullptr) && written == png.size();
  CloseHandle(file);
  // A short write would leave a truncated PNG. The handle is closed first because the file was
  // opened without sharing.
  if (!whole) DeleteFileW(uploadPath);
  return whole;
}
