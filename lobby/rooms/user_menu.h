// The popup menu on a user of the room (a row of the user list or a seated chair): its entries
// with their conditions and texts, which commands the own master rights allow, and the friend
// record the friend and detest entries hand to the friends directory. The room page turns the
// entries into a real menu.
#pragma once

#include <string>
#include <vector>

#include "wire/types.h"
#include "wire/user_records.h"

enum : WORD {
  IDM_USER_WHISPER = 1124,
  IDM_USER_COPY_NAME = 1125,
  IDM_USER_CHAT_WITH = 1126,
  IDM_USER_CHAT_ALL = 1127,
  IDM_USER_SHOW_PLACE = 1128,
  IDM_USER_INVITE = 1129,
  IDM_USER_SEARCH = 1130,
  IDM_USER_FRIEND = 1131,
  IDM_USER_DETEST = 1132,
  IDM_USER_RIGHTS = 1174,
  IDM_ROOM_SYSTEM_MESSAGE = 1175,
  IDM_ROOM_OPTIONS = 1176,
  IDM_USER_WARNING = 1177,
  IDM_USER_LOOKUP_IP = 1178,
  IDM_USER_KICK = 1179,
  IDM_USER_FREEZE = 1180,
};

// Master right bits the menu looks at.
enum : DWORD {
  MASTER_KICK = 0x20,
  MASTER_FREEZE = 0x40,
  MASTER_LOOKUP_IP = 0x100,
  MASTER_WARNING = 0x200,
  MASTER_SYSTEM_MESSAGE = 0x400,
  MASTER_ROOM_OPTIONS = 0x2000,
};

struct tagUserMenuItem {
  WORD wCommand;  // 0: a separator or a line without a command
  std::string text;
  bool separator;
  bool enabled;
  bool checked;
  bool isDefault;
};

// What the menu knows of the one who opens it and of the room.
struct tagUserMenuViewer {
  DWORD dwOwnUserID;
  BYTE cbOwnState;     // enPlayerState of the own user
  WORD wOwnTable;      // INVALID_TABLE when not at a table
  DWORD dwMasterBits;  // the own master right bits
  BYTE cbMemberOrder;  // the own member order
  bool hideUserInfo;
  bool coinRoom;
  DWORD dwChatTarget;  // 0: everybody
  const char* chatTargetName;
};

std::vector<tagUserMenuItem> BuildUserMenu(const tagUserMenuViewer& viewer, const tagUserData& user);

// Whether the own master bits allow a command of the menu (the server decides in the end; the
// menu asks only so as not to send what is sure to be refused). Other commands need no right.
bool UserMenuCommandAllowed(WORD command, DWORD masterBits);

// The relation after a friend (IDM_USER_FRIEND) or detest (IDM_USER_DETEST) choice.
BYTE ToggledRelation(WORD command, BYTE relation);

// The record given to the friends directory: the layout of its own record (tagFriendRecord of the
// component interfaces), kept here without the Windows headers.
struct tagRelationRecord {
  DWORD dwUserID;
  DWORD dwPlayNo;
  WORD wAvatar;
  WORD wZero;
  DWORD dwRelation;
  BYTE cbZero[128];
  char szUserName[32];
};
static_assert(sizeof(tagRelationRecord) == 176);
WIRE_OFFSET(tagRelationRecord, dwRelation, 12);
WIRE_OFFSET(tagRelationRecord, szUserName, 144);

tagRelationRecord BuildFriendRecord(const tagUserData& user, BYTE relation);
