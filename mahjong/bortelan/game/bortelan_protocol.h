// Bortelan's game messages (main command 100 of the frame): seven server notices, three
// requests, the ready signal and the two scene records. Little-endian, natural alignment; every
// filler byte is named so that a record built here goes out zeroed. Every notice and scene is
// outside input: the Decode functions take a body of any size and accept it only when its size
// is exact and every chair, count and tile fits.
#pragma once

#include "mahjong/shared/meld_item.h"
#include "mahjong/shared/tile.h"
#include "wire/types.h"

namespace bortelan {

using mahjong::tagMeldItem;

constexpr WORD MJ_CHAIRS = 4;
constexpr WORD MJ_NO_CHAIR = 0xFFFF;
constexpr int MJ_WALL_PLACES = 34;
constexpr int MJ_MAX_DISCARDS = 60;
constexpr BYTE MJ_ALL_TILES = 136;

constexpr BYTE MJ_STATUS_IDLE = 0;
constexpr BYTE MJ_STATUS_PLAYING = 101;

// Server to client.
constexpr WORD MJ_EVT_ROUND_START = 100;
constexpr WORD MJ_EVT_DISCARD = 101;
constexpr WORD MJ_EVT_DRAW = 102;
constexpr WORD MJ_EVT_CLAIM_PROMPT = 104;
constexpr WORD MJ_EVT_CLAIM_RESULT = 105;
constexpr WORD MJ_EVT_ROUND_END = 106;
constexpr WORD MJ_EVT_TRUSTEE = 107;

// Client to server.
constexpr WORD MJ_REQ_DISCARD = 1;
constexpr WORD MJ_REQ_CLAIM = 3;
constexpr WORD MJ_REQ_TRUSTEE = 4;

// A throw of two dice: high byte the first die, low byte the second.
constexpr BYTE FirstDie(WORD dice) { return BYTE(dice >> 8); }
constexpr BYTE SecondDie(WORD dice) { return BYTE(dice & 0xFF); }

struct tagRoundStartNote {
  WORD wSecondThrow;
  WORD wFirstThrow;  // 0: no first throw
  WORD wBankerChair;
  WORD wCurrentChair;
  BYTE cbActionMask;     // offered to the current chair on its dealt hand
  BYTE cbHandTiles[14];  // 14 for the banker, 13 otherwise (rest 0)
  BYTE cbFiller;
  WORD wHeadChair;         // ordinary draws continue from this chair's section
  WORD wTailChair;         // kong replacements come from here; the deal starts here
  BYTE cbWallTaken[4][2];  // per chair {taken at the head end, taken at the tail end}, after the deal
};
static_assert(sizeof(tagRoundStartNote) == 36);
WIRE_OFFSET(tagRoundStartNote, wFirstThrow, 2);
WIRE_OFFSET(tagRoundStartNote, wBankerChair, 4);
WIRE_OFFSET(tagRoundStartNote, wCurrentChair, 6);
WIRE_OFFSET(tagRoundStartNote, cbActionMask, 8);
WIRE_OFFSET(tagRoundStartNote, cbHandTiles, 9);
WIRE_OFFSET(tagRoundStartNote, wHeadChair, 24);
WIRE_OFFSET(tagRoundStartNote, wTailChair, 26);
WIRE_OFFSET(tagRoundStartNote, cbWallTaken, 28);

struct tagDiscardNote {
  WORD wChair;
  BYTE cbTile;
  BYTE cbFiller;
};
static_assert(sizeof(tagDiscardNote) == 4);
WIRE_OFFSET(tagDiscardNote, cbTile, 2);

struct tagDrawNote {
  BYTE cbTile;        // only where the drawer's hand is shown
  BYTE cbActionMask;  // only for the drawer's own client
  WORD wCurrentChair;
  WORD wDrawChair;
  BYTE cbWallEnd;  // 0 head (ordinary draw), 1 tail (after a kong)
  BYTE cbFiller;
};
static_assert(sizeof(tagDrawNote) == 8);
WIRE_OFFSET(tagDrawNote, wCurrentChair, 2);
WIRE_OFFSET(tagDrawNote, wDrawChair, 4);
WIRE_OFFSET(tagDrawNote, cbWallEnd, 6);

struct tagClaimPrompt {
  WORD wUnused;
  BYTE cbActionMask;
  BYTE cbTile;
};
static_assert(sizeof(tagClaimPrompt) == 4);
WIRE_OFFSET(tagClaimPrompt, cbActionMask, 2);

struct tagClaimResult {
  WORD wOperateChair;  // becomes current
  BYTE cbActionMask;   // now offered to the operating chair, 0 none
  BYTE cbFiller;
  WORD wProvideChair;  // the operating chair itself for a kong of its own
  BYTE cbAction;       // one action bit
  BYTE cbTiles[3];     // [0] the meld's centre tile, then the other two of a chow or pung
};
static_assert(sizeof(tagClaimResult) == 10);
WIRE_OFFSET(tagClaimResult, cbActionMask, 2);
WIRE_OFFSET(tagClaimResult, wProvideChair, 4);
WIRE_OFFSET(tagClaimResult, cbAction, 6);
WIRE_OFFSET(tagClaimResult, cbTiles, 7);

struct tagRoundEndNote {
  BYTE cbUnused[4];
  WORD wProvideChair;  // the winner itself for a self-drawn win; MJ_NO_CHAIR nobody won
  BYTE cbWinTile;
  BYTE cbFiller;
  DWORD dwWinKind[4];    // non-zero marks a winner
  DWORD dwWinRights[4];  // a CHuRightMask word per winner, 0 otherwise
  LONG lScore[4];
  BYTE cbHandCount[4];
  BYTE cbHandTiles[4][14];
  WORD wFledChair;  // MJ_NO_CHAIR none
  BYTE cbFiller2[2];
};
static_assert(sizeof(tagRoundEndNote) == 120);
WIRE_OFFSET(tagRoundEndNote, wProvideChair, 4);
WIRE_OFFSET(tagRoundEndNote, cbWinTile, 6);
WIRE_OFFSET(tagRoundEndNote, dwWinKind, 8);
WIRE_OFFSET(tagRoundEndNote, dwWinRights, 24);
WIRE_OFFSET(tagRoundEndNote, lScore, 40);
WIRE_OFFSET(tagRoundEndNote, cbHandCount, 56);
WIRE_OFFSET(tagRoundEndNote, cbHandTiles, 60);
WIRE_OFFSET(tagRoundEndNote, wFledChair, 116);

struct tagTrusteeNote {
  BYTE cbOn;
  BYTE cbFiller;
  WORD wChair;
};
static_assert(sizeof(tagTrusteeNote) == 4);
WIRE_OFFSET(tagTrusteeNote, wChair, 2);

struct tagClaimRequest {
  BYTE cbAction;      // one action bit; 0 a pass
  BYTE cbCenterTile;  // the claimed tile, or the kong or listen tile
  BYTE cbTiles[2];    // the first two tiles of the chosen option
};
static_assert(sizeof(tagClaimRequest) == 4);

struct tagIdleScene {
  DWORD dwCellScore;
  WORD wBankerChair;  // of the last round
  BYTE cbTrustee[4];
  BYTE cbFiller[2];
};
static_assert(sizeof(tagIdleScene) == 12);
WIRE_OFFSET(tagIdleScene, wBankerChair, 4);
WIRE_OFFSET(tagIdleScene, cbTrustee, 6);

struct tagPlayScene {
  DWORD dwCellScore;
  WORD wBankerChair;
  WORD wCurrentChair;  // MJ_NO_CHAIR: a claim window is open
  BYTE cbActionTile;
  BYTE cbActionMask;
  BYTE cbTilesLeft;
  BYTE cbTrustee[4];
  BYTE cbFiller;
  WORD wLastDiscardChair;
  BYTE cbUnused;
  BYTE cbDiscardCount[4];
  BYTE cbDiscards[4][60];
  BYTE cbHandCount;
  BYTE cbHandTiles[14];
  BYTE cbDrawnTile;
  BYTE cbMeldCount[4];
  BYTE cbFiller2;
  tagMeldItem melds[4][4];
  WORD wHeadChair;
  WORD wTailChair;
  BYTE cbWallTaken[4][2];
};
static_assert(sizeof(tagPlayScene) == 456);
WIRE_OFFSET(tagPlayScene, wCurrentChair, 6);
WIRE_OFFSET(tagPlayScene, cbActionTile, 8);
WIRE_OFFSET(tagPlayScene, cbActionMask, 9);
WIRE_OFFSET(tagPlayScene, cbTilesLeft, 10);
WIRE_OFFSET(tagPlayScene, cbTrustee, 11);
WIRE_OFFSET(tagPlayScene, wLastDiscardChair, 16);
WIRE_OFFSET(tagPlayScene, cbDiscardCount, 19);
WIRE_OFFSET(tagPlayScene, cbDiscards, 23);
WIRE_OFFSET(tagPlayScene, cbHandCount, 263);
WIRE_OFFSET(tagPlayScene, cbHandTiles, 264);
WIRE_OFFSET(tagPlayScene, cbDrawnTile, 278);
WIRE_OFFSET(tagPlayScene, cbMeldCount, 279);
WIRE_OFFSET(tagPlayScene, melds, 284);
WIRE_OFFSET(tagPlayScene, wHeadChair, 444);
WIRE_OFFSET(tagPlayScene, wTailChair, 446);
WIRE_OFFSET(tagPlayScene, cbWallTaken, 448);

constexpr bool IsChair(WORD chair) { return chair < MJ_CHAIRS; }
constexpr bool IsChairOrNone(WORD chair) { return IsChair(chair) || chair == MJ_NO_CHAIR; }
using mahjong::IsMeldKind;
using mahjong::IsThreeTileMeld;

// The three tiles of a chow or pung named by `kind` with tiles[0] its claimed (centre) tile:
// the pung three equal tiles, the chow the run the bit names. With a wildcard kind (0-33) a
// copy of it may stand for either of the two hand tiles; MJ_NO_WILDCARD for none.
bool IsMeldShape(BYTE kind, const BYTE tiles[3], BYTE wildcardKind);

// Received bodies: exact size, then every field the record alone can be checked on. Each copies
// the record out on success (the frame's buffer carries no alignment promise) and leaves `out`
// untouched otherwise. What only the table can tell (the own hand, the melds a chair holds, the
// rule object's wildcard) the game checks before it applies the record.
bool Decode(const void* data, WORD size, tagRoundStartNote& out);
bool Decode(const void* data, WORD size, tagDiscardNote& out);
bool Decode(const void* data, WORD size, tagDrawNote& out);
// The tile is the game's to check: a prompt the game ignores may carry any.
bool Decode(const void* data, WORD size, tagClaimPrompt& out);
bool Decode(const void* data, WORD size, tagClaimResult& out);
bool Decode(const void* data, WORD size, tagRoundEndNote& out);
bool Decode(const void* data, WORD size, tagTrusteeNote& out);
bool Decode(const void* data, WORD size, tagIdleScene& out);
bool Decode(const void* data, WORD size, tagPlayScene& out);

}  // namespace bortelan
