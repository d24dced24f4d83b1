// The friends tree (control 1020): friends, blacklisted users and strangers of the friends
// directory, under the root "好友管理". Items are keyed by user id, so records the directory
// moves or replaces never leave a stale pointer behind.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "lobby/frame/user_panel.h"
#include "platform/components/component_interfaces.h"

class CFriendTreeCtrl {
 public:
  bool Create(HWND parent, UINT id);
  // Root, groups and every record of `directory` except the own user's.
  void FillTree(IFriendDirectory* directory, DWORD ownUserId);
  // Re-texts the record's item, moves it when its group changed, or inserts it.
  void UpdateFriendItem(const tagFriendRecord& record);
  void DeleteFriendItem(DWORD userId);
  HWND GetSafeHwnd() const { return hwnd_; }

 private:
  HTREEITEM Insert(HTREEITEM parent, const char* text, int image, LPARAM data);
  HTREEITEM FindUser(HTREEITEM from, DWORD userId) const;

  HWND hwnd_ = nullptr;
  HTREEITEM root_ = nullptr;
  HTREEITEM groups_[kFriendGroups] = {};
};
