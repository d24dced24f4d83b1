// The game messages between Quivane and its game server (main command 100 both ways) and the
// checks every received record passes before it is used. Records are little-endian with natural
// alignment; they are copied out of the message, never read in place.
#pragma once

#include <cstring>

#include "tiles/core/tile_board.h"
#include "wire/types.h"

namespace tiles {

constexpr WORD TILE_MAIN_GAME = 100;
constexpr WORD TILE_MAIN_FRAME = 101;

// Server to client.
enum : WORD {
  TILE_EVT_DEAL = 100,         // tagTileDeal
  TILE_EVT_RESULT = 101,       // tagTileResult
  TILE_EVT_PLAYER_DONE = 111,  // tagTilePlayerDone
  TILE_EVT_LINKED = 150,       // tagTileLinked
  TILE_EVT_BOARD = 153,        // tagTileBoardUpdate
};

// Client to server.
enum : WORD {
  TILE_REQ_TIME_LEFT = 11,   // one byte: clock ticks left
  TILE_REQ_LINK = 50,        // tagTileLinkRequest
  TILE_REQ_COMPASS = 51,     // no body
  TILE_REQ_RESERVED = 52,    // no body
  TILE_REQ_REARRANGE = 53,   // tagTileBoard: the own board after the shuffle
};

// Props by index; 3 and 4 have no button.
constexpr int TILE_PROP_COMPASS = 0;
constexpr int TILE_PROP_REARRANGE = 1;
constexpr int TILE_PROP_BOMB = 2;
constexpr int TILE_PROP_INDEX3 = 3;
constexpr int TILE_PROP_INDEX4 = 4;
constexpr int TILE_PROP_COUNT = 5;
constexpr BYTE TILE_PROP_NONE = 254;

// Chairs a table of this game has on the wire.
constexpr int TILE_CHAIRS = 4;

struct tagTileDeal {
  tagTileBoard board;               // dealt to every playing seat
  BYTE cbSeatStatus[TILE_CHAIRS];   // by chair; TILE_STATUS_PLAYING for a seat that plays
  BYTE cbProps[3];                  // compass, rearrange, bomb
};
static_assert(sizeof(tagTileDeal) == 216);
WIRE_OFFSET(tagTileDeal, cbSeatStatus, 209);
WIRE_OFFSET(tagTileDeal, cbProps, 213);

struct tagTileResult {
  BYTE cbRank[TILE_CHAIRS];   // by chair, 1 = first
  LONG lScore[TILE_CHAIRS];   // by chair
};
static_assert(sizeof(tagTileResult) == 20);
WIRE_OFFSET(tagTileResult, lScore, 4);

struct tagTilePlayerDone {
  WORD wChair;
};
static_assert(sizeof(tagTilePlayerDone) == 2);

struct tagTileLinked {
  WORD wChair;
  WORD wFiller;
  LONG lFirstX;
  LONG lFirstY;
  LONG lSecondX;
  LONG lSecondY;
  BYTE cbPropIndex;   // 0..4, TILE_PROP_NONE for none
  BYTE cbPropCount;   // the new count of that prop
  WORD wFiller2;
};
static_assert(sizeof(tagTileLinked) == 24);
WIRE_OFFSET(tagTileLinked, lFirstX, 4);
WIRE_OFFSET(tagTileLinked, lSecondY, 16);
WIRE_OFFSET(tagTileLinked, cbPropIndex, 20);
WIRE_OFFSET(tagTileLinked, cbPropCount, 21);

struct tagTileBoardUpdate {
  WORD wChair;
  tagTileBoard board;       // that chair's board after a rearrange
  BYTE cbRearrangeCount;    // for the chair's own client
};
static_assert(sizeof(tagTileBoardUpdate) == 212);
WIRE_OFFSET(tagTileBoardUpdate, board, 2);
WIRE_OFFSET(tagTileBoardUpdate, cbRearrangeCount, 211);

// The scene of a game in progress.
struct tagTileScene {
  tagTileBoard boards[TILE_CHAIRS];
  BYTE cbSeatStatus[TILE_CHAIRS];
  BYTE cbProps[3];   // the receiving player's: compass, rearrange, bomb
  BYTE cbFiller;
  LONG lTicks;       // the receiving player's clock ticks
};
static_assert(sizeof(tagTileScene) == 848);
WIRE_OFFSET(tagTileScene, cbSeatStatus, 836);
WIRE_OFFSET(tagTileScene, cbProps, 840);
WIRE_OFFSET(tagTileScene, lTicks, 844);

struct tagTileLinkRequest {
  BYTE cbKind;   // TILE_LINK_SINGLE or TILE_LINK_COMBO
  BYTE cbFiller[3];
  LONG lFirstX;
  LONG lFirstY;
  LONG lSecondX;
  LONG lSecondY;
};
static_assert(sizeof(tagTileLinkRequest) == 20);
WIRE_OFFSET(tagTileLinkRequest, lFirstX, 4);
WIRE_OFFSET(tagTileLinkRequest, lSecondY, 16);

// Copies a received body into its record when the size is exactly the record's.
template <typename T>
bool ReadTileRecord(const void* data, WORD size, T& out) {
  if (size != sizeof(T) || data == nullptr) return false;
  std::memcpy(&out, data, sizeof(T));
  return true;
}

// A cell value the program can draw: a tile kind, a special cell or empty.
constexpr bool IsTileCellValue(BYTE value) {
  return value < TILE_KINDS || (value >= TILE_COMPASS && value <= TILE_BARRIER) || value == TILE_EMPTY;
}
// Every cell of a board from the server holds such a value; the pictures are indexed by it.
bool IsValidTileBoard(const tagTileBoard& board);

}  // namespace tiles
