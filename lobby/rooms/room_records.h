// The messages between a room of the lobby and its game server: command words and bodies, in both
// directions. Little-endian, natural alignment, filler bytes zero. The test peer's room server
// reads and writes the same records.
#pragma once

#include "lobby/logon/logon_records.h"
#include "wire/channel.h"
#include "wire/packet.h"
#include "wire/types.h"
#include "wire/user_records.h"

// Groups (main commands).
enum : WORD {
  RS_GROUP_LOGON = 1,
  RS_GROUP_USER = 2,
  RS_GROUP_CONFIG = 3,
  RS_GROUP_TABLE = 4,
  RS_GROUP_MANAGE = 5,  // sent only
  RS_GROUP_SYSTEM = 10,
  RS_GROUP_ONLINE = 11,
  RS_GROUP_FORWARD_100 = 100,
  RS_GROUP_FORWARD_101 = 101,
  RS_GROUP_PROPERTY = 102,
  RS_GROUP_FORWARD_200 = 200,
};

// RS_GROUP_LOGON
enum : WORD {
  RS_LOGON_REQUEST = 2,
  RS_LOGON_GRANT = 100,
  RS_LOGON_ERROR = 101,
  RS_LOGON_FINISH = 102,
};

// RS_GROUP_USER
enum : WORD {
  RS_SIT_DOWN = 1,
  RS_LOOK_ON = 2,
  RS_STAND_UP = 3,
  RS_LEAVE_GAME = 4,
  RS_USER_COME = 100,
  RS_USER_STATUS = 101,
  RS_USER_SCORE = 102,
  RS_REQUEST_FAILED = 103,
  RS_USER_RIGHT = 104,
  RS_MEMBER_ORDER = 105,
  RS_CHAT = 200,
  RS_WHISPER = 201,
  RS_SEAT_RULES = 202,
  RS_INVITE = 300,
  RS_INVITE_USER = 301,
};

// RS_GROUP_CONFIG
enum : WORD {
  RS_ROOM_CONFIG = 100,
  RS_LIST_COLUMNS = 103,
  RS_CONFIG_FINISH = 104,
};

// RS_GROUP_TABLE
enum : WORD {
  RS_TABLE_STATUS_ALL = 100,
  RS_TABLE_STATUS = 101,
};

// RS_GROUP_SYSTEM and RS_GROUP_ONLINE
enum : WORD {
  RS_SYSTEM_MESSAGE = 100,
  RS_ONLINE_COUNT = 100,
};

// RS_GROUP_MANAGE
enum : WORD {
  RS_SEND_WARNING = 1,
  RS_SEND_SYSTEM_MESSAGE = 2,
  RS_LOOKUP_IP = 3,
  RS_KICK_USER = 4,
  RS_FREEZE_USER = 5,
  RS_SET_USER_RIGHT = 6,
  RS_ROOM_OPTION = 7,
};

constexpr WORD RS_PASSWORD_LEN = 33;  // 32 characters and the NUL
constexpr WORD RS_CHAT_TEXT_MAX = 128;

struct tagRoomLogon {
  DWORD dwLobbyVersion;
  DWORD dwZero;
  DWORD dwUserID;
  char szPasswordDigest[LS_DIGEST_LEN];
  BYTE cbZero[3];
  wire::tagBlockHead serialHead;  // {16, BLOCK_MACHINE_SERIAL}
  tagMachineSerial serial;
};
static_assert(sizeof(tagRoomLogon) == 68);
WIRE_OFFSET(tagRoomLogon, dwUserID, 8);
WIRE_OFFSET(tagRoomLogon, szPasswordDigest, 12);
WIRE_OFFSET(tagRoomLogon, cbZero, 45);
WIRE_OFFSET(tagRoomLogon, serialHead, 48);
WIRE_OFFSET(tagRoomLogon, serial, 52);

// Sent as 5 + cbPasswordLen bytes.
struct tagSeatRequest {
  WORD wTableNo;
  WORD wSeatNo;
  BYTE cbPasswordLen;  // with the NUL: 1 without a password
  char szPassword[RS_PASSWORD_LEN];
};
static_assert(sizeof(tagSeatRequest) == 38);
WIRE_OFFSET(tagSeatRequest, cbPasswordLen, 4);
WIRE_OFFSET(tagSeatRequest, szPassword, 5);
constexpr WORD RS_SEAT_REQUEST_HEAD = 5;

// Sent and received as 16 + wTextLen bytes; wTextLen counts the NUL.
struct tagChatLine {
  WORD wTextLen;
  WORD wZero;
  COLORREF crColor;
  DWORD dwSenderID;
  DWORD dwTargetID;  // 0: everybody
  char szText[RS_CHAT_TEXT_MAX];
};
static_assert(sizeof(tagChatLine) == 144);
WIRE_OFFSET(tagChatLine, crColor, 4);
WIRE_OFFSET(tagChatLine, dwTargetID, 12);
WIRE_OFFSET(tagChatLine, szText, 16);
constexpr WORD RS_CHAT_HEAD = 16;

struct tagSeatRules {
  BYTE cbPasswordOn;
  BYTE cbLimitWin;
  BYTE cbLimitFlee;
  BYTE cbLimitScore;
  BYTE cbLimitSameIP;
  BYTE cbZero1;
  WORD wWinRate;
  WORD wFleeRate;
  WORD wZero2;
  LONG lMaxScore;
  LONG lLessScore;
  char szPassword[RS_PASSWORD_LEN];
  BYTE cbZero3[3];
};
static_assert(sizeof(tagSeatRules) == 56);
WIRE_OFFSET(tagSeatRules, wWinRate, 6);
WIRE_OFFSET(tagSeatRules, wFleeRate, 8);
WIRE_OFFSET(tagSeatRules, lMaxScore, 12);
WIRE_OFFSET(tagSeatRules, lLessScore, 16);
WIRE_OFFSET(tagSeatRules, szPassword, 20);
WIRE_OFFSET(tagSeatRules, cbZero3, 53);

// Invitation sent (RS_INVITE_USER) and received (RS_INVITE): a table and a user.
struct tagInviteUser {
  WORD wTableNo;
  WORD wZero;
  DWORD dwUserID;  // the invited user when sent, the inviter when received
};
static_assert(sizeof(tagInviteUser) == 8);

struct tagStatusUpdate {
  DWORD dwUserID;
  WORD wTableNo;
  WORD wSeatNo;
  BYTE cbState;
  BYTE cbFiller[3];
};
static_assert(sizeof(tagStatusUpdate) == 12);
WIRE_OFFSET(tagStatusUpdate, cbState, 8);

// The body of the score message (at least 40 bytes) is the record the client gets unchanged.
using bridge::tagScoreUpdate;

struct tagUserRight {
  DWORD dwUserID;
  DWORD dwRestrictBits;
};
static_assert(sizeof(tagUserRight) == 8);

struct tagMemberOrder {
  DWORD dwUserID;
  BYTE cbMemberOrder;
  BYTE cbFiller[3];
};
static_assert(sizeof(tagMemberOrder) == 8);

struct tagRoomConfig {
  WORD wUnused;
  WORD wTableCount;
  WORD wChairCount;
  WORD wUnread;
  DWORD dwConfigValue;
  WORD wServerType;  // RS_SERVER_TYPE_COIN: scores are coins
  BYTE cbHideUserInfo;
  BYTE cbFiller;
};
static_assert(sizeof(tagRoomConfig) == 16);
WIRE_OFFSET(tagRoomConfig, wTableCount, 2);
WIRE_OFFSET(tagRoomConfig, wChairCount, 4);
WIRE_OFFSET(tagRoomConfig, dwConfigValue, 8);
WIRE_OFFSET(tagRoomConfig, wServerType, 12);
WIRE_OFFSET(tagRoomConfig, cbHideUserInfo, 14);
constexpr WORD RS_SERVER_TYPE_COIN = 2;
constexpr WORD RS_MAX_CHAIRS = 100;

struct tagListColumn {
  WORD wWidth;
  WORD wColumnID;
  char szTitle[16];
};
static_assert(sizeof(tagListColumn) == 20);
constexpr WORD RS_COLUMNS_KEPT = 32;
constexpr WORD RS_COLUMNS_BYTES_KEPT = 2 + RS_COLUMNS_KEPT * sizeof(tagListColumn);
static_assert(RS_COLUMNS_BYTES_KEPT == 642);

struct tagTableStatus {
  WORD wTableNo;
  BYTE cbLocked;
  BYTE cbPlaying;
};
static_assert(sizeof(tagTableStatus) == 4);

// Head of the system message; wTextLen bytes of text follow.
struct tagSystemMessageHead {
  WORD wFlags;
  WORD wTextLen;
};
static_assert(sizeof(tagSystemMessageHead) == 4);
enum : WORD {
  RS_SMT_CHAT_LINE = 0x0001,
  RS_SMT_MESSAGE_BOX = 0x0002,
  RS_SMT_CLOSE_ROOM = 0x1000,
  RS_SMT_CLOSE_LINK = 0x4000,
};

struct tagOnlineCount {
  DWORD dwKindID;  // the low word is the kind id
  DWORD dwOnline;
};
static_assert(sizeof(tagOnlineCount) == 8);
