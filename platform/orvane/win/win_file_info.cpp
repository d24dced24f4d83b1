/*
 * Looks up a program file's version and keeps its four parts, clearing the previous result before
 * each attempt so that a failed open reports zeros.
 */
#include "platform/orvane/win/win_file_info.h"

#include <cstring>
#include <string>

#include "platform/winui/program_info.h"
#include "platform/winui/text.h"

namespace {

// The colon catches drive-relative names such as c:tool.exe, which must not get the program folder
// put in front.
bool HasFolder(const char* path) { return std::strpbrk(path, "\\/:") != nullptr; }

std::string ProgramFolder() {
  wchar_t module[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
  // A return of MAX_PATH means the path was cut off; the empty result makes the caller try the
  // bare name.
  if (n == 0 || n >= MAX_PATH) return {};
  std::wstring folder(module, n);
  const std::size_t slash = folder.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  return winui::WideToGbk(folder.substr(0, slash + 1));
}

}  // namespace

bool CWinFileInfo::OpenWinFile(const char* path) {
  m_open = false;
  for (DWORD& part : m_parts) part = 0;
  if (path == nullptr || path[0] == '\0') return false;
  DWORD parts[4] = {0, 0, 0, 0};
  bool found = false;
  if (!HasFolder(path)) {
    const std::string inProgramFolder = ProgramFolder() + path;
    found = winui::ReadProgramVersion(inProgramFolder.c_str(), parts);
  }
  if (!found) found = winui::ReadProgramVersion(path, parts);
  if (!found) return false;
  // Masking to 16 bits keeps a low part from spilling into the high half when the MS and LS
  // getters combine them.
  for (int i = 0; i < 4; ++i) m_parts[i] = parts[i] & 0xFFFF;
  m_open = true;
  return true;
}

void CWinFileInfo::GetFileVersion(DWORD parts[4]) const {
  for (int i = 0; i < 4; ++i) parts[i] = m_parts[i];
}
