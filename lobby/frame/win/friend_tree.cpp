/*
 * Keeps a tree view in step with the friends directory. FillTree rebuilds the root and groups and
 * feeds the records through UpdateFriendItem, which later single changes use as well. The user id
 * in the item data is the key: FindUser searches the tree for it, so no list of items is kept
 * beside the control. Create must succeed before the other calls have any effect, and the groups
 * exist only after FillTree.
 */
#include "lobby/frame/win/friend_tree.h"

#include "platform/winui/text.h"

namespace {
// Item data of the root and the groups; users carry their id, which is never 0.
constexpr LPARAM kNoUser = 0;
}  // namespace

CFriendTreeCtrl::~CFriendTreeCtrl() {
  // A tree view does not own its normal image list, so it is detached from a living window before
  // being destroyed here.
  if (hwnd_ != nullptr && IsWindow(hwnd_)) SendMessageW(hwnd_, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
  if (images_ != nullptr) ImageList_Destroy(images_);
}

bool CFriendTreeCtrl::Create(HWND parent, UINT id, HINSTANCE resources) {
  hwnd_ = CreateWindowExW(0, WC_TREEVIEWW, L"",
                          WS_CHILD | TVS_HASBUTTONS | TVS_SHOWSELALWAYS | TVS_TRACKSELECT, 0, 0, 0, 0, parent,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  if (hwnd_ == nullptr) return false;
  SendMessageW(hwnd_, TVM_SETITEMHEIGHT, 32, 0);
  SendMessageW(hwnd_, TVM_SETTEXTCOLOR, 0, RGB(0, 0, 0));
  SendMessageW(hwnd_, TVM_SETBKCOLOR, 0, RGB(230, 249, 255));
  SendMessageW(hwnd_, TVM_SETLINECOLOR, 0, RGB(72, 79, 63));
  images_ = ImageList_Create(kFriendImageSide, kFriendImageSide, ILC_COLOR16 | ILC_MASK, kFriendImages, 4);
  HBITMAP strip = LoadBitmapW(resources != nullptr ? resources : GetModuleHandleW(nullptr),
                              MAKEINTRESOURCEW(kFriendTreeBitmap));
  // Magenta pixels become transparent. The list copies the picture, so the strip can be deleted
  // right after.
  if (images_ != nullptr && strip != nullptr) ImageList_AddMasked(images_, strip, RGB(255, 0, 255));
  if (strip != nullptr) DeleteObject(strip);
  if (images_ != nullptr) SendMessageW(hwnd_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_));
  // The image list sets the item height to its own; the tree's is 32 either way.
  SendMessageW(hwnd_, TVM_SETITEMHEIGHT, 32, 0);
  return true;
}

HTREEITEM CFriendTreeCtrl::Insert(HTREEITEM parent, const char* text, int image, LPARAM data) {
  // Must live until the insert message returns, since the item structure points into it.
  std::wstring wide = winui::GbkToWide(text);
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent != nullptr ? parent : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  insert.item.pszText = wide.data();
  // The same image for both states, so that selecting an item does not change its picture.
  insert.item.iImage = insert.item.iSelectedImage = image;
  insert.item.lParam = data;
  return reinterpret_cast<HTREEITEM>(SendMessageW(hwnd_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

void CFriendTreeCtrl::FillTree(IFriendDirectory* directory, DWORD ownUserId) {
  if (hwnd_ == nullptr) return;
  // Removing TVI_ROOT empties the whole tree; the old root and group handles are dead from here
  // and are replaced at once.
  SendMessageW(hwnd_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  root_ = Insert(nullptr, "好友管理", 0, kNoUser);
  for (int g = 0; g < kFriendGroups; ++g) groups_[g] = Insert(root_, FriendGroupName(FriendGroup(g)), 1, kNoUser);
  if (directory != nullptr) {
    // The first null record ends the loop; the bound ends it for a directory that never returns
    // null.
    for (int i = 0; i < 100000; ++i) {
      const tagFriendRecord* record = directory->EnumRecord(i);
      if (record == nullptr) break;
      if (record->dwUserID == 0 || record->dwUserID == ownUserId) continue;
      // Goes through the search by id, so a user listed twice ends up as one item.
      UpdateFriendItem(*record);
    }
  }
  // Expanded after the filling, because an item without children does not expand.
  SendMessageW(hwnd_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root_));
  SendMessageW(hwnd_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(groups_[FRIEND_GROUP_FRIENDS]));
}

// Depth first over `from`, its later siblings and their children. Starting at the root therefore
// covers the tree; null means the id is not in it.
HTREEITEM CFriendTreeCtrl::FindUser(HTREEITEM from, DWORD userId) const {
  for (HTREEITEM item = from; item != nullptr;
       item = reinterpret_cast<HTREEITEM>(SendMessageW(hwnd_, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
    TVITEMW tv{};
    tv.hItem = item;
    tv.mask = TVIF_PARAM;
    if (SendMessageW(hwnd_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv)) && DWORD(tv.lParam) == userId) return item;
    HTREEITEM child =
        reinterpret_cast<HTREEITEM>(SendMessageW(hwnd_, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
    if (HTREEITEM found = child != nullptr ? FindUser(child, userId) : nullptr) return found;
  }
  return nullptr;
}

void CFriendTreeCtrl::UpdateFriendItem(const tagFriendRecord& record) {
  // Id 0 is refused because the search would match the root, whose item data is 0 too.
  if (hwnd_ == nullptr || root_ == nullptr || record.dwUserID == 0) return;
  const FriendGroup group = FriendGroupOf(record.dwRelation);
  const std::string text = FriendItemText(record.szName, record.dwGameID);
  if (HTREEITEM item = FindUser(root_, record.dwUserID)) {
    HTREEITEM parent =
        reinterpret_cast<HTREEITEM>(SendMessageW(hwnd_, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item)));
    // Same group: a new text is enough, and the item keeps its place and selection. If relation 1
    // became 2, the item is deleted and inserted again as the last one of the other group.
    if (parent == groups_[group]) {
      std::wstring wide = winui::GbkToWide(text);
      TVITEMW tv{};
      tv.hItem = item;
      tv.mask = TVIF_TEXT;
      tv.pszText = wide.data();
      SendMessageW(hwnd_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
      return;
    }
    SendMessageW(hwnd_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
  }
  Insert(groups_[group], text.c_str(), 5, LPARAM(record.dwUserID));
}

void CFriendTreeCtrl::UpdateFriendItem(const tagFriendRecord& record, bool repaintNow) {
  UpdateFriendItem(record);
  if (repaintNow && hwnd_ != nullptr) RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CFriendTreeCtrl::DeleteFriendItem(DWORD userId) {
  if (hwnd_ == nullptr || root_ == nullptr) return;
  if (HTREEITEM item = FindUser(root_, userId)) SendMessageW(hwnd_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
}
