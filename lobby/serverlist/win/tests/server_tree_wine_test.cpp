// The server tree on a real tree control, with game client programs on disk: the installed
// state comes from the program's version block, the image from its GAME_LOGO, and a name from
// the server that is no bare file name never reaches the disk.
#include "lobby/serverlist/win/server_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/winui/text.h"

namespace {

// The process id keeps parallel runs apart. The trailing backslash stays on the path because
// SetFolder expects a folder that ends with a separator.
std::wstring TempFolder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  wchar_t unique[64];
  wsprintfW(unique, L"server-tree-%lu\\", GetCurrentProcessId());
  std::wstring folder = std::wstring(temp) + unique;
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

// Each kind belongs to type 1, the one SetUp inserts. Copying one byte less than the field into a
// zeroed struct keeps the names terminated.
tagListKind Kind(WORD kindId, const char* name, const char* program, BYTE major, BYTE minor, BYTE build, BYTE rev) {
  tagListKind kind{};
  kind.wTypeID = 1;
  kind.wKindID = kindId;
  kind.cbVersionMajor = major;
  kind.cbVersionMinor = minor;
  kind.cbVersionBuild = build;
  kind.cbVersionRevision = rev;
  kind.dwOnLineCount = 5;
  std::strncpy(kind.szKindName, name, sizeof(kind.szKindName) - 1);
  std::strncpy(kind.szProcessName, program, sizeof(kind.szProcessName) - 1);
  return kind;
}

// Each test gets a tree control on a parent that is never shown. Tests change the list data and
// then read back from the control what the model put there.
class ServerTreeWine : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TempFolder();
    files_.SetFolder(winui::WideToGbk(folder_).c_str());
    parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 400, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    ASSERT_TRUE(tree_.Create(parent_, 1019));
    // No clicks are tested, so the sink is null; the call is still needed, as it builds the image
    // list that logos are added to.
    tree_.InitServerTree(nullptr);
    list_.SetListSink(&tree_.Model());
    const tagListType type{1, 1, "牌类"};
    ASSERT_TRUE(list_.InsertTypeEntries(&type, 1));
  }
  void TearDown() override {
    // This takes the tree control with it; tree_ is destroyed later and then only frees its image
    // list.
    DestroyWindow(parent_);
    // The folder can be removed only when empty, so a program installed under a new name has to be
    // added to this list.
    for (const wchar_t* f : {L"Dove.exe", L"Halvista.exe"}) DeleteFileW((folder_ + f).c_str());
    RemoveDirectoryW(folder_.c_str());
  }

  // Each installed client is a copy of the same carrier, so they share one logo. A failed
  // assertion leaves only this helper, not the test that called it.
  void Install(const wchar_t* name) {
    ASSERT_TRUE(CopyFileW((ProgramFolder() + L"art_logo_program.exe").c_str(), (folder_ + name).c_str(), FALSE))
        << "the logo carrier is built beside the tests";
  }
  static std::wstring ProgramFolder() {
#ifdef ART_PROGRAM_DIR
    // A Unix path from the build: Wine maps the root to drive Z:.
    std::wstring path = winui::Utf8ToWide(ART_PROGRAM_DIR);
    // For example /build/tests/ becomes Z:\build\tests\. The path has to end with a separator,
    // because Install appends the file name directly.
    for (wchar_t& c : path)
      if (c == L'/') c = L'\\';
    return path[0] == L'\\' ? L"Z:" + path : path;
#else
    return L"";
#endif
  }

  // Reads the label and image from the control itself, not from the entry. It returns a value, so
  // it has to use EXPECT where ASSERT would not compile.
  std::string Text(const CListEntry* entry, int* image) {
    wchar_t text[128] = {};
    TVITEMW tv{};
    tv.hItem = static_cast<HTREEITEM>(entry->GetTreeItem());
    tv.mask = TVIF_TEXT | TVIF_IMAGE;
    tv.pszText = text;
    tv.cchTextMax = 128;
    EXPECT_TRUE(SendMessageW(tree_.GetSafeHwnd(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv)));
    *image = tv.iImage;
    return winui::WideToGbk(text);
  }

  std::wstring folder_;
  // Declared before list_ and tree_, which are constructed from it.
  CLobbyProgramFiles files_;
  CServerListData list_{files_};
  CServerListTree tree_{files_};
  HWND parent_ = nullptr;
};

TEST_F(ServerTreeWine, InstalledClientShowsItsLogoAndAMissingOneTheDownloadHint) {
  Install(L"Dove.exe");
  const tagListKind kinds[] = {Kind(10, "斗地主", "Dove.exe", 1, 2, 3, 4), Kind(11, "升级", "Halvista.exe", 1, 0, 0, 0)};
  ASSERT_TRUE(list_.InsertKindEntries(kinds, 2));
  int image = -1;
  EXPECT_EQ(Text(list_.FindKindEntry(10), &image), "斗地主");
  EXPECT_GT(image, TREE_IMAGE_SERVER) << "the logo is added behind the six base pictures";
  const int logo = image;
  EXPECT_EQ(Text(list_.FindKindEntry(11), &image), "升级 （双击下载）");
  EXPECT_EQ(image, TREE_IMAGE_NOT_INSTALLED);

  // The client arrives: the kind shows a logo of its own.
  Install(L"Halvista.exe");
  ASSERT_TRUE(list_.RecheckKindInstalled(11));
  EXPECT_EQ(Text(list_.FindKindEntry(11), &image), "升级");
  // Logos are appended, so the second gets a higher number although both files hold the same
  // bitmap.
  EXPECT_GT(image, logo);
  EXPECT_EQ(list_.FindKindEntry(11)->m_cbInstalled, 1);
}

TEST_F(ServerTreeWine, NameThatIsNoBareFileNameCountsAsNotInstalled) {
  Install(L"Dove.exe");
  // Builds "..\server-tree-<pid>\Dove.exe", which leads back to the installed copy. Searching from
  // size() - 2 steps over the trailing backslash, so the last folder name is what remains.
  const std::string parentPath = "..\\" + winui::WideToGbk(folder_.substr(folder_.find_last_of(L'\\', folder_.size() - 2) + 1)) + "Dove.exe";
  const tagListKind kinds[] = {Kind(12, "甲", parentPath.c_str(), 1, 2, 3, 4),
                               Kind(13, "乙", (winui::WideToGbk(folder_) + "Dove.exe").c_str(), 1, 2, 3, 4)};
  ASSERT_TRUE(list_.InsertKindEntries(kinds, 2));
  int image = -1;
  EXPECT_EQ(Text(list_.FindKindEntry(12), &image), "甲 （双击下载）");
  EXPECT_EQ(image, TREE_IMAGE_NOT_INSTALLED);
  EXPECT_EQ(Text(list_.FindKindEntry(13), &image), "乙 （双击下载）");
  EXPECT_EQ(image, TREE_IMAGE_NOT_INSTALLED);
}

TEST_F(ServerTreeWine, ServersShowTheirCountsOnceCountsAreOn) {
  const tagListKind kind = Kind(10, "斗地主", "Dove.exe", 1, 2, 3, 4);
  ASSERT_TRUE(list_.InsertKindEntries(&kind, 1));
  tagListServer server{};
  server.wKindID = 10;
  server.wServerID = 7;
  server.dwOnLineCount = 12;
  std::strcpy(server.szServerName, "一号房");
  ASSERT_TRUE(list_.InsertServerEntries(&server, 1));
  int image = -1;
  EXPECT_EQ(Text(list_.GetServerEntry(0), &image), "一号房");
  EXPECT_EQ(image, TREE_IMAGE_SERVER);
  tree_.EnableOnlineCounts();
  list_.SetServerUserCount(list_.GetServerEntry(0), 15);
  // The kind came with 5 and the server with 12, yet both show 15 after the update: the kind's
  // figure follows its server.
  EXPECT_EQ(Text(list_.GetServerEntry(0), &image), "一号房 [ 15 ]");
  // Dove.exe is not installed in this test, so the download hint comes after the count.
  EXPECT_EQ(Text(list_.FindKindEntry(10), &image), "斗地主 [ 15 ] （双击下载）");
}

}  // namespace
