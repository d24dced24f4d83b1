// Reads another program's logo and version the way the lobby does, through the window layer.
#include "platform/winui/program_info.h"
#include "platform/winui/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a path in the folder of the running test, so the working directory does not matter: from
// C:\t\a.exe and b.exe comes C:\t\b.exe. The result is GBK because the winui calls here take
// narrow paths.
std::string Beside(const wchar_t* file) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  return winui::WideToGbk(p.substr(0, p.find_last_of(L'\\') + 1) + file);
}

// Four different numbers, so parts returned in the wrong order are caught.
TEST(ProgramInfo, ReadsTheFourVersionParts) {
  DWORD parts[4] = {};
  ASSERT_TRUE(winui::ReadProgramVersion(Beside(L"art_logo_program.exe").c_str(), parts));
  EXPECT_EQ(parts[0], 1u);
  EXPECT_EQ(parts[1], 2u);
  EXPECT_EQ(parts[2], 3u);
  EXPECT_EQ(parts[3], 4u);
}

TEST(ProgramInfo, VersionBlockHoldsTheChineseStrings) {
  // The version API is called directly here, so the path goes back to wide characters.
  const std::wstring file = winui::GbkToWide(Beside(L"art_logo_program.exe"));
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, size, block.data()));
  WORD* translation = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
  // The length is in bytes: one language and code page pair is two WORDs.
  ASSERT_GE(length, 4u);
  // 0x804 is simplified Chinese and 1200 is UTF-16, or 0x04B0 in hex. Together they spell the
  // 080404b0 key of the string table queried below, so changing either in the resource means
  // changing that path.
  EXPECT_EQ(translation[0], 0x804);
  EXPECT_EQ(translation[1], 1200);
  wchar_t* description = nullptr;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\080404b0\\FileDescription",
                             reinterpret_cast<void**>(&description), &length));
  // The description points into block, which must stay alive until the text has been compared.
  EXPECT_EQ(std::wstring(description), L"资源测试程序");
}

TEST(ProgramInfo, LoadsTheLogoAsTwentySquareOnWhite) {
  CBitmap logo = winui::LoadGameLogo(Beside(L"art_logo_program.exe").c_str());
  ASSERT_TRUE(logo);
  BITMAP bm{};
  ASSERT_EQ(GetObjectW(logo.Get(), sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
  EXPECT_EQ(bm.bmWidth, 20);
  EXPECT_EQ(bm.bmHeight, 20);

  CMemoryDC dc(nullptr);
  // Declared after logo and dc, so it is destroyed before both of them.
  CSelectObject selected(dc, logo.Get());
  ASSERT_TRUE(selected.Selected());
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255)) << "the transparent colour in the corner";
  EXPECT_EQ(GetPixel(dc, 19, 19), RGB(255, 255, 255));
  EXPECT_NE(GetPixel(dc, 10, 10), RGB(255, 255, 255)) << "a picture in the middle";
}

TEST(ProgramInfo, MissingFileOrResourcesGiveNothing) {
  // The nines are markers: a failing call that wrote to the array would show.
  DWORD parts[4] = {9, 9, 9, 9};
  EXPECT_FALSE(winui::ReadProgramVersion(Beside(L"no_such_program.exe").c_str(), parts));
  EXPECT_EQ(parts[0], 9u) << "parts are left alone on failure";
  EXPECT_FALSE(winui::LoadGameLogo(Beside(L"no_such_program.exe").c_str()));
  // A null path has to be refused like a missing file.
  EXPECT_FALSE(winui::ReadProgramVersion(nullptr, parts));
  EXPECT_FALSE(winui::LoadGameLogo(nullptr));

  // This test program carries neither a version block nor a logo.
  EXPECT_FALSE(winui::ReadProgramVersion(Beside(L"art_resource_tests.exe").c_str(), parts));
  EXPECT_FALSE(winui::LoadGameLogo(Beside(L"art_resource_tests.exe").c_str()));
}

TEST(ProgramInfo, LogoOfAnotherSizeIsRefused) {
  CBitmap logo = winui::LoadGameLogo(Beside(L"art_wrong_logo_program.exe").c_str());
  EXPECT_FALSE(logo);
  DWORD parts[4] = {};
  // The version still reads from the same file, so the empty logo above cannot come from a missing
  // program or a bad path.
  EXPECT_TRUE(winui::ReadProgramVersion(Beside(L"art_wrong_logo_program.exe").c_str(), parts));
}

}  // namespace
