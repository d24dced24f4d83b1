// The friends tree as a real tree control over a friends directory: groups in their order, the
// own user left out, a changed relation moving the item, its own 32 x 32 images.
#include "lobby/frame/win/friend_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/winui/text.h"

namespace {

// Serves its records through the count and the index only. Lookups by user find nothing, and
// storing or deleting reports failure, so the tree gets its data by enumeration or from the record
// passed to it.
class CFakeDirectory final : public IFriendDirectory {
 public:
  // Does nothing, because the fixture owns the directory as a plain member.
  void COMPONENT_CALL Release() override {}
  void* COMPONENT_CALL QueryInterface(const GUID&, DWORD) override { return nullptr; }
  BOOL COMPONENT_CALL LoadRecords() override { return TRUE; }
  BOOL COMPONENT_CALL SaveRecords() override { return TRUE; }
  int COMPONENT_CALL GetRecordCount() override { return int(records.size()); }
  BOOL COMPONENT_CALL DeleteRecord(DWORD) override { return FALSE; }
  BOOL COMPONENT_CALL StoreRecord(const tagFriendRecord*) override { return FALSE; }
  BOOL COMPONENT_CALL SetStorageName(const char*) override { return TRUE; }
  void COMPONENT_CALL ClearRecords() override { records.clear(); }
  BOOL COMPONENT_CALL IsModified() override { return FALSE; }
  DWORD COMPONENT_CALL GetOwnerID() override { return 0; }
  tagFriendRecord* COMPONENT_CALL EnumRecord(int index) override {
    // The pointer leads into the vector and holds only until records is assigned or cleared again.
    return index >= 0 && index < int(records.size()) ? &records[index] : nullptr;
  }
  tagFriendRecord* COMPONENT_CALL FindRecord(DWORD) override { return nullptr; }

  std::vector<tagFriendRecord> records;
};

// Builds a record whose name field is full of leftover characters, so that code reading past the
// terminator shows up in the label. The name must not be longer than the field, as the copy is
// bounded by the name's length alone.
tagFriendRecord Friend(DWORD user, DWORD game, DWORD relation, const char* name) {
  tagFriendRecord r{};
  r.dwUserID = user;
  r.dwGameID = game;
  r.dwRelation = relation;
  std::memset(r.szName, 'Z', sizeof(r.szName));  // a name field that is not ended
  std::memcpy(r.szName, name, std::strlen(name));
  // A name that fills the field gets no terminator at all, which is the case the 32-byte name
  // below relies on.
  if (std::strlen(name) < sizeof(r.szName)) r.szName[std::strlen(name)] = '\0';
  return r;
}

struct tagItem {
  std::string text;
  int image;
  int depth;
};

// Visits an item, then its children, then its next sibling, so out lists the tree from top to
// bottom as it would appear fully expanded. Texts are cut at 127 characters by the buffer.
void Walk(HWND tree, HTREEITEM item, int depth, std::vector<tagItem>& out) {
  for (; item != nullptr; item = TreeView_GetNextSibling(tree, item)) {
    wchar_t text[128] = L"";
    TVITEMW tv{};
    tv.mask = TVIF_TEXT | TVIF_IMAGE;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = 128;
    // Sent as the wide message explicitly, so the text type does not depend on how the tree view
    // macros are configured.
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    out.push_back({winui::WideToGbk(text), tv.iImage, depth});
    Walk(tree, TreeView_GetChild(tree, item), depth + 1, out);
  }
}

class FriendTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 280, 400, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    ASSERT_TRUE(tree_.Create(parent_, 1020));
  }
  // Destroying the parent also destroys its child windows, the tree among them.
  void TearDown() override { DestroyWindow(parent_); }
  std::vector<tagItem> Items() {
    std::vector<tagItem> items;
    Walk(tree_.GetSafeHwnd(), TreeView_GetRoot(tree_.GetSafeHwnd()), 0, items);
    return items;
  }
  // Puts order, nesting and labels into one string for comparison, with two spaces per level: a
  // friend at depth 2 is indented by four.
  std::string Outline() {
    std::string text;
    for (const tagItem& item : Items()) text += std::string(item.depth * 2, ' ') + item.text + "\n";
    return text;
  }

  HWND parent_ = nullptr;
  CFriendTreeCtrl tree_;
  CFakeDirectory directory_;
};

TEST_F(FriendTreeTest, GroupsHoldTheirRecordsAndTheOwnUserIsLeftOut) {
  // Relation 1 goes to the first group, 2 to the second, and 7, which has no group of its own, to
  // the last. User 99 has relation 1 but is the own user and gets no item. The 32-byte name loses
  // its last character, leaving 31.
  directory_.records = {Friend(11, 5011, 1, "alice"), Friend(12, 5012, 2, "bob"), Friend(99, 5099, 1, "me"),
                        Friend(13, 5013, 7, "carol"), Friend(14, 5014, 1, "dave-with-a-name-of-32-bytes!!!!")};
  tree_.FillTree(&directory_, 99);
  EXPECT_EQ(Outline(),
            "好友管理\n"
            "  游戏好友\n"
            "    alice [ 5011 ]\n"
            "    dave-with-a-name-of-32-bytes!!! [ 5014 ]\n"
            "  黑名单\n"
            "    bob [ 5012 ]\n"
            "  陌生人\n"
            "    carol [ 5013 ]\n");
  const std::vector<tagItem> items = Items();
  // Items come in tree order, so 0 is the root, 1 the first group and 2 the first friend in it.
  EXPECT_EQ(items[0].image, 0);
  EXPECT_EQ(items[1].image, 1);
  EXPECT_EQ(items[2].image, 5);
  HWND tree = tree_.GetSafeHwnd();
  EXPECT_TRUE(TreeView_GetItemState(tree, TreeView_GetRoot(tree), TVIS_EXPANDED) & TVIS_EXPANDED);
  EXPECT_TRUE(TreeView_GetItemState(tree, TreeView_GetChild(tree, TreeView_GetRoot(tree)), TVIS_EXPANDED) &
              TVIS_EXPANDED);
  EXPECT_EQ(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0), 32);
  EXPECT_EQ(COLORREF(SendMessageW(tree, TVM_GETBKCOLOR, 0, 0)), RGB(230, 249, 255));
}

TEST_F(FriendTreeTest, ChangedRelationMovesTheItemAndUnknownRecordsAreInserted) {
  directory_.records = {Friend(11, 5011, 1, "alice"), Friend(12, 5012, 1, "bob")};
  tree_.FillTree(&directory_, 99);
  // The relation changes from 1 to 2, so the item must leave the first group; its label is rebuilt
  // as well, from 5011 to 6011.
  tree_.UpdateFriendItem(Friend(11, 6011, 2, "alice"));
  tree_.UpdateFriendItem(Friend(12, 5012, 1, "bobby"), true);
  // User 15 has no item yet, so the update inserts one; relation 3 lands in the last group, as 7
  // does above.
  tree_.UpdateFriendItem(Friend(15, 5015, 3, "erin"));
  EXPECT_EQ(Outline(),
            "好友管理\n"
            "  游戏好友\n"
            "    bobby [ 5012 ]\n"
            "  黑名单\n"
            "    alice [ 6011 ]\n"
            "  陌生人\n"
            "    erin [ 5015 ]\n");
  tree_.DeleteFriendItem(12);
  // An unknown user leaves the tree unchanged. The first group is now empty but keeps its place.
  tree_.DeleteFriendItem(777);
  EXPECT_EQ(Outline(), "好友管理\n  游戏好友\n  黑名单\n    alice [ 6011 ]\n  陌生人\n    erin [ 5015 ]\n");
}

TEST_F(FriendTreeTest, ImagesAreItsOwnThirtyTwoPixelStrip) {
  HIMAGELIST images = tree_.Images();
  ASSERT_NE(images, nullptr);
  // The control must use the very list that Images returns, not a copy.
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageW(tree_.GetSafeHwnd(), TVM_GETIMAGELIST, TVSIL_NORMAL, 0)), images);
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(images, &cx, &cy));
  EXPECT_EQ(cx, 32);
  EXPECT_EQ(cy, 32);
  EXPECT_EQ(ImageList_GetImageCount(images), kFriendImages);
  // The friend's image: masked outside the person, drawn inside.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen DC on purpose: a new memory DC holds a monochrome bitmap, and a bitmap
  // compatible with it would have no colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 32, 32};
  // The white ground tells pixels the image leaves untouched from those it draws.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ASSERT_TRUE(ImageList_Draw(images, 5, dc, 0, 0, ILD_TRANSPARENT));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255)) << "the mask colour is see-through";
  EXPECT_NE(GetPixel(dc, 15, 24), RGB(255, 255, 255)) << "the person's body";
  // The old bitmap goes back first, since a bitmap still selected into a DC cannot be deleted.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace
