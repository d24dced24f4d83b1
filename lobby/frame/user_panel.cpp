/*
 * Turns raw account and friend record values into display text without touching a window; values
 * outside the known ones get a default text.
 */
#include "lobby/frame/user_panel.h"

#include <cstdio>
#include <cstring>

#include "common/gbk_field.h"

const char* MemberOrderTitle(BYTE memberOrder) {
  static const char* const titles[] = {"非会员", "红钻会员", "蓝钻会员", "黄钻会员", "紫钻会员"};
  // Order 4 is the last in the table; 5 to 255 would read past it.
  return memberOrder < 5 ? titles[memberOrder] : "会员";
}

std::string UserPanelText(const char* account, BYTE memberOrder) {
  return std::string(account != nullptr ? account : "") + "[" + MemberOrderTitle(memberOrder) + "]";
}

FriendGroup FriendGroupOf(DWORD relation) {
  if (relation == 1) return FRIEND_GROUP_FRIENDS;
  if (relation == 2) return FRIEND_GROUP_DETESTED;
  return FRIEND_GROUP_STRANGERS;
}

const char* FriendGroupName(FriendGroup group) {
  switch (group) {
    case FRIEND_GROUP_FRIENDS: return "游戏好友";
    case FRIEND_GROUP_DETESTED: return "黑名单";
    default: return "陌生人";
  }
}

std::string FriendItemText(const char (&name)[32], DWORD gameId) {
  char kept[32];
  // strnlen stops at 32 bytes, so an unterminated name is not read beyond its array.
  gbk::CopyToField(kept, sizeof(kept), std::string(name, strnlen(name, sizeof(name))).c_str());
  // At most 31 + 3 + 10 digits + 2 = 46 characters.
  char text[64];
  std::snprintf(text, sizeof(text), "%s [ %lu ]", kept, static_cast<unsigned long>(gameId));
  return text;
}
