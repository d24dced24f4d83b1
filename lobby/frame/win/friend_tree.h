// The friends tree (control 1020): friends, blacklisted users and strangers of the friends
// directory, under the root "好友管理". Items are keyed by user id, so records the directory
// moves or replaces never leave a stale pointer behind. Its 32 x 32 images are its own strip
// (bitmap 143 of the program): 0 the root, 1 a group, 5 a friend.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "lobby/frame/user_panel.h"
#include "platform/components/component_interfaces.h"

inline constexpr UINT kFriendTreeBitmap = 143;
inline constexpr int kFriendImageSide = 32;
inline constexpr int kFriendImages = 6;

class CFriendTreeCtrl {
 public:
  CFriendTreeCtrl() = default;
  ~CFriendTreeCtrl();
  CFriendTreeCtrl(const CFriendTreeCtrl&) = delete;
  CFriendTreeCtrl& operator=(const CFriendTreeCtrl&) = delete;

  // The images come from `resources` (null: the program).
  bool Create(HWND parent, UINT id, HINSTANCE resources = nullptr);
  // Root, groups and every record of `directory` except the own user's.
  void FillTree(IFriendDirectory* directory, DWORD ownUserId);
  // Re-texts the record's item, moves it when its group changed, or inserts it.
  void UpdateFriendItem(const tagFriendRecord& record);
  // The same, and the tree repaints at once.
  void UpdateFriendItem(const tagFriendRecord& record, bool repaintNow);
  void DeleteFriendItem(DWORD userId);
  HWND GetSafeHwnd() const { return hwnd_; }
  HIMAGELIST Images() const { return images_; }

 private:
  HTREEITEM Insert(HTREEITEM parent, const char* text, int image, LPARAM data);
  HTREEITEM FindUser(HTREEITEM from, DWORD userId) const;

  HWND hwnd_ = nullptr;
  HIMAGELIST images_ = nullptr;
  HTREEITEM root_ = nullptr;
  HTREEITEM groups_[kFriendGroups] = {};
};
