// The game-client frame's own messages with the game server, main command 101. They travel
// through the lobby like every game message (relay up and down). The frame asks for the table's
// state once the lobby's burst is complete; the server answers with the game option and then the
// scene, which the frame hands to the game. Ready, look-on permission and table chat are the
// frame's too. The test peer's game servers speak the same set.
#pragma once

#include "wire/types.h"

namespace frame {

constexpr WORD GF_MAIN_FRAME = 101;

// Client to server.
enum : WORD {
  GF_INFO_REQUEST = 1,    // tagFrameInfoRequest: send me the game option and the scene
  GF_USER_READY = 2,      // the game's own ready body (may be empty)
  GF_LOOKON_CONFIG = 3,   // tagFrameLookonConfig: a player lets watchers see the hand, or not
  GF_TABLE_CHAT_UP = 4,   // tagFrameChat: a table chat line (sender id ignored by the server)
};

// Server to client.
enum : WORD {
  GF_GAME_OPTION = 100,    // tagFrameGameOption; comes before every scene
  GF_SCENE = 101,          // the game's scene record, handed whole to the game with the status
  GF_LOOKON_CONTROL = 102, // tagFrameLookonControl: what the watched player allows
  GF_TABLE_CHAT = 103,     // tagFrameChat
  GF_NOTICE = 104,         // tagFrameNotice: a line for the frame's message area
};

struct tagFrameInfoRequest {
  BYTE cbAllowLookon;  // the player's own permission
  BYTE cbZero[3];
};
static_assert(sizeof(tagFrameInfoRequest) == 4);

struct tagFrameGameOption {
  BYTE cbGameStatus;   // 0 free, 100 and above playing
  BYTE cbAllowLookon;  // for a watcher: whether the watched player shows the hand
  BYTE cbZero[2];
};
static_assert(sizeof(tagFrameGameOption) == 4);

struct tagFrameLookonConfig {
  DWORD dwUserID;  // the watcher concerned, 0 for all
  BYTE cbAllow;
  BYTE cbZero[3];
};
static_assert(sizeof(tagFrameLookonConfig) == 8);
WIRE_OFFSET(tagFrameLookonConfig, cbAllow, 4);

struct tagFrameLookonControl {
  BYTE cbAllow;
  BYTE cbZero[3];
};
static_assert(sizeof(tagFrameLookonControl) == 4);

// Sent as 12 + wLength bytes; wLength counts the NUL and is 1 to 128, and the last text byte
// is the NUL.
constexpr WORD GF_CHAT_TEXT_MAX = 128;
struct tagFrameChat {
  WORD wLength;
  WORD wZero;
  COLORREF crColor;
  DWORD dwSenderID;
  char szText[GF_CHAT_TEXT_MAX];
};
static_assert(sizeof(tagFrameChat) == 140);
WIRE_OFFSET(tagFrameChat, dwSenderID, 8);
WIRE_OFFSET(tagFrameChat, szText, 12);
constexpr WORD GF_CHAT_HEAD_SIZE = 12;

// Sent as 4 + wLength bytes; wLength counts the NUL and is 1 to 512.
constexpr WORD GF_NOTICE_TEXT_MAX = 512;
struct tagFrameNotice {
  WORD wFlags;  // none defined yet; sent as zero
  WORD wLength;
  char szText[GF_NOTICE_TEXT_MAX];
};
static_assert(sizeof(tagFrameNotice) == 516);
WIRE_OFFSET(tagFrameNotice, szText, 4);
constexpr WORD GF_NOTICE_HEAD_SIZE = 4;

}  // namespace frame
