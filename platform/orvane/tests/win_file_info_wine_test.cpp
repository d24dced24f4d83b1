// The file-version reader on real program files.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/orvane/win/win_file_info.h"
#include "platform/winui/program_info.h"
#include "platform/winui/text.h"

namespace {

// Gives a full path in GBK, the encoding the reader converts from. Because the path holds a
// folder, OpenWinFile skips its program-folder lookup and reads exactly this file.
std::string SystemFile(const char* name) {
  wchar_t folder[MAX_PATH];
  const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  return winui::WideToGbk(std::wstring(folder, n)) + "\\" + name;
}

TEST(WinFileInfoTest, ReadsTheVersionOfAProgramFile) {
  const std::string path = SystemFile("kernel32.dll");
  DWORD expected[4] = {};
  ASSERT_TRUE(winui::ReadProgramVersion(path.c_str(), expected));
  CWinFileInfo info;
  ASSERT_TRUE(info.OpenWinFile(path.c_str()));
  EXPECT_TRUE(info.IsOpen());
  DWORD parts[4] = {};
  info.GetFileVersion(parts);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(expected[i], parts[i]);
  // Each DWORD packs two 16-bit parts, the earlier one in the high half: parts 10 and 3 would give
  // 0x000A0003.
  EXPECT_EQ((expected[0] << 16) | expected[1], info.GetFileVersionMS());
  EXPECT_EQ((expected[2] << 16) | expected[3], info.GetFileVersionLS());
}

TEST(WinFileInfoTest, MissingFileOrNoVersionBlockIsNotOpen) {
  CWinFileInfo info;
  // A successful open comes first so that the failed one has state to clear.
  ASSERT_TRUE(info.OpenWinFile(SystemFile("kernel32.dll").c_str()));
  EXPECT_FALSE(info.OpenWinFile("no_such_program_here.exe"));
  EXPECT_FALSE(info.IsOpen());
  // The nonzero fill proves that GetFileVersion writes all four zeros instead of leaving the array
  // untouched.
  DWORD parts[4] = {9, 9, 9, 9};
  info.GetFileVersion(parts);
  EXPECT_EQ(0u, parts[0] | parts[1] | parts[2] | parts[3]);  // nothing from the earlier file stays
  EXPECT_FALSE(info.OpenWinFile(""));
  EXPECT_FALSE(info.OpenWinFile(nullptr));
  // The test program itself carries no version block.
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  EXPECT_FALSE(info.OpenWinFile(winui::WideToGbk(self).c_str()));
}

}  // namespace
