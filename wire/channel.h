// The channel between a room of the lobby and the game client it starts: the client's command
// line, the rendezvous block both find each other through, the packet head each message travels
// under and every message body. One header for both ends, so they cannot drift apart.
#pragma once

#include <cstring>

#include "wire/packet.h"
#include "wire/types.h"
#include "wire/user_records.h"

namespace bridge {

// ---- Command line ----------------------------------------------------------------------------
// "<program> /RoomToken:<block name> /ServerType:<n> /HideUserInfo:<0|1>"; the program is a bare
// file name in the lobby's folder, which is also the client's working folder.
inline constexpr const char* BR_COMMAND_LINE_FORMAT = "%s /RoomToken:%s /ServerType:%ld /HideUserInfo:%d";
inline constexpr const char* BR_KEY_ROOM_TOKEN = "/RoomToken:";
inline constexpr const char* BR_KEY_SERVER_TYPE = "/ServerType:";
inline constexpr const char* BR_KEY_HIDE_USER_INFO = "/HideUserInfo:";

// The block's name: "0x8" then the server address (as a 32-bit number), port, time(0) and a
// random number below 100, each printed as a signed long.
inline constexpr const char* BR_TOKEN_FORMAT = "0x8%ld%ld%ld%ld";
inline constexpr std::size_t BR_TOKEN_MAX = 63;  // characters, NUL not counted

// ---- Rendezvous block ------------------------------------------------------------------------
// A 16-byte named mapping in the paging file. Window handles are 32 bits on the programs' side;
// they are kept as DWORDs so the record reads the same in the native build.
struct tagBridgeShared {
  WORD wSize;          // 16, written by the lobby
  WORD wZero;
  DWORD dwClientWnd;   // the client's top-level frame window; written by the client
  DWORD dwLobbyWnd;    // the lobby's main frame
  DWORD dwRoomWnd;     // the room page's window: where the client sends
};
static_assert(sizeof(tagBridgeShared) == 16);
WIRE_OFFSET(tagBridgeShared, dwClientWnd, 4);
WIRE_OFFSET(tagBridgeShared, dwLobbyWnd, 8);
WIRE_OFFSET(tagBridgeShared, dwRoomWnd, 12);

constexpr WORD BR_SHARED_SIZE = sizeof(tagBridgeShared);

// ---- Packet head -----------------------------------------------------------------------------
// Every message is one WM_COPYDATA: dwData is BR_COPYDATA_TAG, lpData holds this head and the
// body behind it, cbData is the head plus the body. The receiver checks all three before it
// reads a byte of the body.
struct tagBridgeHead {
  WORD wPacketSize;  // head + body
  WORD wVersion;     // BR_PACKET_VERSION
  WORD wMainCmd;
  WORD wSubCmd;
};
static_assert(sizeof(tagBridgeHead) == 8);
WIRE_OFFSET(tagBridgeHead, wMainCmd, 4);
WIRE_OFFSET(tagBridgeHead, wSubCmd, 6);

constexpr DWORD BR_COPYDATA_TAG = 0x4B4C4252;  // "RBLK"
constexpr WORD BR_PACKET_VERSION = 1;
constexpr WORD BR_HEAD_SIZE = sizeof(tagBridgeHead);
constexpr WORD BR_PACKET_MAX = 8192;
constexpr WORD BR_BODY_MAX = BR_PACKET_MAX - BR_HEAD_SIZE;  // 8184

// ---- Commands --------------------------------------------------------------------------------
// Groups (main commands).
enum : WORD {
  BR_MAIN_CONTROL = 0,  // client announces and leaves
  BR_MAIN_RELAY = 1,    // game-server messages carried through the lobby
  BR_MAIN_ROOM = 2,     // room and seat of the own user
  BR_MAIN_ROSTER = 3,   // the users of the own table
  BR_MAIN_SESSION = 4,  // the burst's end, closing, seat wishes
};

// Sub commands. C>L: client to lobby; L>C: lobby to client.
enum : WORD {
  BR_CLIENT_HELLO = 1,  // 0/1 C>L, no body: the sender becomes the client window
  BR_CLIENT_GONE = 3,   // 0/3 C>L, no body: the client is closing
  BR_RELAY_UP = 1,      // 1/1 C>L, tagBridgeRelay + game body
  BR_RELAY_DOWN = 2,    // 1/2 L>C, tagBridgeRelay + room-server body
  BR_ROOM_SETUP = 1,    // 2/1 L>C, tagBridgeRoomSetup: also "forget the table, learn it again"
  BR_ROSTER_ADD = 1,    // 3/1 L>C, tagArrivalHead (channel form) + typed blocks
  BR_ROSTER_STATE = 2,  // 3/2 L>C, tagBridgeState
  BR_ROSTER_SCORE = 3,  // 3/3 L>C, tagScoreUpdate
  BR_TABLE_BEGUN = 4,   // 3/4 L>C, no body: the own table started playing
  BR_TABLE_ENDED = 5,   // 3/5 L>C, no body: the own table stopped playing
  BR_OWN_AVATAR = 6,    // 3/6 L>C, DWORD: the own user's new custom face version
  BR_ROSTER_VIP = 7,    // 3/7 L>C, tagBridgeVip
  BR_INIT_DONE = 1,     // 4/1 L>C, no body: the burst after a hello or a re-serve is complete
  BR_CLOSE_NOW = 2,     // 4/2 L>C, no body: the client must close, without answering
  BR_SEAT_WISH = 3,     // 4/3 C>L, tagBridgeSeat
};

// ---- Bodies ----------------------------------------------------------------------------------
// Relay head: the game message's own command word; its body follows directly.
struct tagBridgeRelay {
  WORD wMainCmd;
  WORD wSubCmd;
};
static_assert(sizeof(tagBridgeRelay) == 4);

constexpr WORD BR_RELAY_HEAD_SIZE = sizeof(tagBridgeRelay);
constexpr WORD BR_RELAY_MAX_BODY = wire::kMaxBody;                        // 8176
constexpr WORD BR_RELAY_MAX_SIZE = BR_RELAY_HEAD_SIZE + BR_RELAY_MAX_BODY;  // 8180
static_assert(BR_RELAY_MAX_SIZE <= BR_BODY_MAX);

// Room-server groups that travel through the channel, down and up alike.
enum : WORD {
  BR_GAME_MAIN_GAME = 100,      // the game's own messages
  BR_GAME_MAIN_FRAME = 101,     // the frame's messages (wire/frame_messages.h)
  BR_GAME_MAIN_PROPERTY = 102,  // gifts and props
  BR_GAME_MAIN_OTHER = 200,
};
constexpr bool IsGameGroup(WORD main) {
  return main == BR_GAME_MAIN_GAME || main == BR_GAME_MAIN_FRAME || main == BR_GAME_MAIN_PROPERTY ||
         main == BR_GAME_MAIN_OTHER;
}

// The prop and gift tables go to a new client as relayed 102 messages of whole records.
constexpr WORD BR_SUB_GIFT_TABLE = 500;
constexpr WORD BR_SUB_PROP_TABLE = 553;
constexpr WORD BR_PROP_RECORD_SIZE = 88;
constexpr WORD BR_GIFT_RECORD_SIZE = 20;
constexpr WORD BR_PROPS_PER_MESSAGE = 92;   // 8096 bytes
constexpr WORD BR_GIFTS_PER_MESSAGE = 408;  // 8160 bytes
static_assert(BR_PROPS_PER_MESSAGE * BR_PROP_RECORD_SIZE <= BR_RELAY_MAX_BODY);
static_assert(BR_GIFTS_PER_MESSAGE * BR_GIFT_RECORD_SIZE <= BR_RELAY_MAX_BODY);

struct tagBridgeRoomSetup {
  DWORD dwUserID;       // the own user
  WORD wTableNo;        // own table, INVALID_TABLE none
  WORD wSeatNo;         // own chair (the watched chair when looking on), INVALID_CHAIR none
  WORD wKindID;
  WORD wServerID;
  WORD wServerType;     // 2 = coin room
  WORD wChairCount;     // chairs per table
  BYTE cbHideUserInfo;  // 0 or 1
  BYTE cbZero[3];
  DWORD dwRoomConfig;   // the room configuration's value, passed on unread
  char szKindName[32];
  char szServerName[32];
};
static_assert(sizeof(tagBridgeRoomSetup) == 88);
WIRE_OFFSET(tagBridgeRoomSetup, wTableNo, 4);
WIRE_OFFSET(tagBridgeRoomSetup, wSeatNo, 6);
WIRE_OFFSET(tagBridgeRoomSetup, wKindID, 8);
WIRE_OFFSET(tagBridgeRoomSetup, wServerID, 10);
WIRE_OFFSET(tagBridgeRoomSetup, wServerType, 12);
WIRE_OFFSET(tagBridgeRoomSetup, wChairCount, 14);
WIRE_OFFSET(tagBridgeRoomSetup, cbHideUserInfo, 16);
WIRE_OFFSET(tagBridgeRoomSetup, dwRoomConfig, 20);
WIRE_OFFSET(tagBridgeRoomSetup, szKindName, 24);
WIRE_OFFSET(tagBridgeRoomSetup, szServerName, 56);

constexpr WORD BR_SERVER_TYPE_COIN = 2;
// The room server is held to this many chairs a table; a setup with more, or none, is refused.
constexpr WORD BR_MAX_CHAIRS = 100;

// A user's new status. The WORD at offset 4 carries the user's table after the change
// (INVALID_TABLE for none): a user whose table is no longer the client's has left the client's
// table, whatever the status byte says. Status 0 (PLAYER_GONE) is a user who left the room.
struct tagBridgeState {
  DWORD dwUserID;
  WORD wTableNo;
  BYTE cbState;  // enPlayerState
  BYTE cbZero;
};
static_assert(sizeof(tagBridgeState) == 8);
WIRE_OFFSET(tagBridgeState, wTableNo, 4);
WIRE_OFFSET(tagBridgeState, cbState, 6);

// The body of the room server's score message, passed on unchanged.
struct tagScoreUpdate {
  LONG lBonusValue;
  DWORD dwUserID;
  tagScoreBlock score;
};
static_assert(sizeof(tagScoreUpdate) == 40);
WIRE_OFFSET(tagScoreUpdate, dwUserID, 4);
WIRE_OFFSET(tagScoreUpdate, score, 8);

struct tagBridgeVip {
  BYTE cbMemberOrder;
  BYTE cbZero[3];
  DWORD dwUserID;
};
static_assert(sizeof(tagBridgeVip) == 8);
WIRE_OFFSET(tagBridgeVip, dwUserID, 4);

struct tagBridgeSeat {
  WORD wTableNo;
  WORD wSeatNo;
};
static_assert(sizeof(tagBridgeSeat) == 4);

// Roster message: the arrival head (channel form) and its blocks.
constexpr WORD BR_ROSTER_ADD_MAX = ARRIVAL_HEAD_SIZE + ARRIVAL_CHANNEL_BLOCKS;  // 4096
static_assert(BR_ROSTER_ADD_MAX == 4096);

// ---- Packing ---------------------------------------------------------------------------------
// Writes head and body into `out` (`capacity` bytes); returns the packet size, 0 when the body is
// larger than a packet holds or `out` is too small.
inline WORD EncodeBridgePacket(WORD main, WORD sub, const void* body, WORD size, BYTE* out, std::size_t capacity) {
  if (size > BR_BODY_MAX || (size > 0 && body == nullptr)) return 0;
  const WORD total = WORD(BR_HEAD_SIZE + size);
  if (out == nullptr || capacity < total) return 0;
  const tagBridgeHead head{total, BR_PACKET_VERSION, main, sub};
  std::memcpy(out, &head, sizeof(head));
  if (size > 0) std::memcpy(out + BR_HEAD_SIZE, body, size);
  return total;
}

// Checks a received packet: the tag, a whole head, the size it claims equal to what came, the
// version, and no more than a packet holds. Fills `head` and points `body` into `data`.
inline bool DecodeBridgePacket(DWORD tag, const void* data, std::size_t size, tagBridgeHead* head,
                               const BYTE** body, WORD* bodySize) {
  if (tag != BR_COPYDATA_TAG || data == nullptr || size < BR_HEAD_SIZE || size > BR_PACKET_MAX) return false;
  tagBridgeHead h;
  std::memcpy(&h, data, sizeof(h));
  if (h.wPacketSize != size || h.wVersion != BR_PACKET_VERSION) return false;
  *head = h;
  *bodySize = WORD(size - BR_HEAD_SIZE);
  *body = *bodySize > 0 ? static_cast<const BYTE*>(data) + BR_HEAD_SIZE : nullptr;
  return true;
}

}  // namespace bridge
