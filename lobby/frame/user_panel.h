// What the own user panel and the friends tree show, without windows.
#pragma once

#include <string>

#include "wire/types.h"

// Title of a member order: "非会员", "红钻会员" ... "紫钻会员"; "会员" for an order beyond.
const char* MemberOrderTitle(BYTE memberOrder);
// "account[title]".
std::string UserPanelText(const char* account, BYTE memberOrder);

enum FriendGroup { FRIEND_GROUP_FRIENDS = 0, FRIEND_GROUP_DETESTED = 1, FRIEND_GROUP_STRANGERS = 2 };
inline constexpr int kFriendGroups = 3;
// Relation 1 friend, 2 detested, anything else stranger.
FriendGroup FriendGroupOf(DWORD relation);
const char* FriendGroupName(FriendGroup group);
// "name [ game id ]"; the name (32 bytes from the friends store) is ended inside its field.
std::string FriendItemText(const char (&name)[32], DWORD gameId);
