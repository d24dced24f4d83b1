// The table skin of a game folder, read from real files: what makes a folder usable, the
// lobby's own ready mark and lock when the folder has none, and folder names that could reach
// outside the lobby's folder.
#include "lobby/tables/win/table_grid_wnd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The process id keeps test programs running at the same time apart. A folder left by an earlier
// run is simply used again, and the closing backslash is what LoadTableSkin expects.
std::wstring TempFolder() {
  wchar_t path[MAX_PATH];
  GetTempPathW(MAX_PATH, path);
  std::wstring folder = std::wstring(path) + L"table_skin_test_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

// A missing source gives an empty vector, not an error; it shows up later as a skin that doesn't
// load.
std::vector<char> ReadSource(const char* name) {
  std::ifstream in(std::string(TEST_SKIN_DIR) + "/" + name, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// CREATE_ALWAYS empties an existing file, so a shorter layout fully replaces the copy made by
// SetUp. The assertion leaves only this function, and the caller goes on.
void WriteBytes(const std::wstring& path, const std::vector<char>& data) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, data.data(), DWORD(data.size()), &written, nullptr);
  CloseHandle(file);
}

// Gives each test its own copy of a complete game folder, so a test may delete or cut files
// without touching the sources or other tests.
class TableSkin : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = TempFolder();
    game_ = root_ + L"TestGame\\";
    CreateDirectoryW(game_.c_str(), nullptr);
    // The names are widened character by character, which holds only for ASCII names.
    for (const char* name : {"TableFrame.DAT", "TableNormal.BMP", "TablePlaying.BMP", "UserReady.BMP", "Locker.BMP"})
      WriteBytes(game_ + std::wstring(name, name + std::strlen(name)), ReadSource(name));
  }
  void TearDown() override {
    skin_.Release();
    // Files a test has already deleted just fail to delete here. The folders are removed only when
    // empty, so a test that adds a file of another name must delete it itself.
    for (const wchar_t* name : {L"TableFrame.DAT", L"TableNormal.BMP", L"TablePlaying.BMP", L"UserReady.BMP", L"Locker.BMP"})
      DeleteFileW((game_ + name).c_str());
    RemoveDirectoryW(game_.c_str());
    RemoveDirectoryW(root_.c_str());
  }

  std::wstring root_, game_;
  CTableSkin skin_;
  tagTableGeometry geometry_{};
};

TEST_F(TableSkin, LoadsTheFolderNamedAfterTheProgram) {
  ASSERT_TRUE(skin_.LoadTableSkin(root_.c_str(), "TestGame.exe", &geometry_));
  EXPECT_EQ(geometry_.wTableWidth, 240);
  EXPECT_EQ(geometry_.wTableHeight, 200);
  EXPECT_EQ(geometry_.layout.wSize, TF_V2_SIZE);
  EXPECT_EQ(skin_.Background(), skin_.Normal().GetPixel(0, 0)) << "the table's corner is the grid's background";
  EXPECT_EQ(skin_.Ready().GetWidth(), 16);
  EXPECT_EQ(skin_.Locker().GetWidth(), 20);
}

TEST_F(TableSkin, WithoutItsOwnReadyMarkAndLockTheLobbysAreUsed) {
  DeleteFileW((game_ + L"UserReady.BMP").c_str());
  DeleteFileW((game_ + L"Locker.BMP").c_str());
  // The name comes without ".exe" here and has to lead to the same folder as with it.
  ASSERT_TRUE(skin_.LoadTableSkin(root_.c_str(), "TestGame", &geometry_));
  EXPECT_FALSE(skin_.Ready().IsNull());
  EXPECT_FALSE(skin_.Locker().IsNull());
}

struct tagBrokenCase {
  const char* what;
  const wchar_t* remove;       // a file taken away, or null
  std::size_t layoutLength;    // TableFrame.DAT cut to this length, 0 to keep it
};

class TableSkinBroken : public TableSkin, public ::testing::WithParamInterface<tagBrokenCase> {};

TEST_P(TableSkinBroken, RefusesAndKeepsNothing) {
  const tagBrokenCase& c = GetParam();
  if (c.remove != nullptr) DeleteFileW((game_ + c.remove).c_str());
  // A length of 0 means the layout stays whole, so an empty layout can't be written as a case.
  if (c.layoutLength != 0) {
    std::vector<char> layout = ReadSource("TableFrame.DAT");
    layout.resize(c.layoutLength);
    WriteBytes(game_ + L"TableFrame.DAT", layout);
  }
  EXPECT_FALSE(skin_.LoadTableSkin(root_.c_str(), "TestGame.exe", &geometry_)) << c.what;
  // Matters most for the missing playing picture: the normal one is attached by then and must be
  // released again.
  EXPECT_TRUE(skin_.Normal().IsNull()) << c.what;
  EXPECT_EQ(geometry_.wTableWidth, 0) << c.what;
}

// UserReady.BMP and Locker.BMP have no case here, because a folder without them still loads.
INSTANTIATE_TEST_SUITE_P(Cases, TableSkinBroken,
                         ::testing::Values(tagBrokenCase{"no layout", L"TableFrame.DAT", 0},
                                           tagBrokenCase{"no free table", L"TableNormal.BMP", 0},
                                           tagBrokenCase{"no playing table", L"TablePlaying.BMP", 0},
                                           tagBrokenCase{"a layout one byte short", nullptr, TF_V2_SIZE - 1},
                                           tagBrokenCase{"a layout of another length", nullptr, 1000}));

// The lobby folder passed in is the game folder itself, which holds a complete skin. Going up and
// back through "..\TestGame" would end in that same folder, so the refusal has to come from the
// name and not from missing files.
TEST_F(TableSkin, FolderNamesThatLeaveTheLobbyFolderAreRefused) {
  // A game folder beside the lobby's folder, reachable only through a path.
  for (const char* name : {"..\\TestGame.exe", "..", "C:TestGame", "sub/TestGame.exe", "\\TestGame.exe", ""})
    EXPECT_FALSE(skin_.LoadTableSkin(game_.c_str(), name, &geometry_)) << name;
}

}  // namespace
