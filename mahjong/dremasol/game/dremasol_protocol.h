// Dremasol's game messages: Kestova's protocol (kestova_protocol.h) with listen play added, its
// own two scene records and no turn time. Every record not named here is Kestova's.
#pragma once

#include "mahjong/kestova/game/kestova_protocol.h"

namespace dremasol {

using kestova::MJ_CHAIRS;
using kestova::MJ_NO_CHAIR;
using kestova::tagMeldItem;

// Server to client, besides Kestova's.
constexpr WORD MJ_EVT_LISTEN = 103;
// Client to server, besides Kestova's.
constexpr WORD MJ_REQ_LISTEN_MODE = 2;

// Listen modes: which wins are then taken by themselves.
constexpr BYTE MJ_LISTEN_ON_DISCARD = 0x01;
constexpr BYTE MJ_LISTEN_SELF_DRAWN = 0x02;
constexpr BYTE MJ_LISTEN_BOTH = 0x03;

// Every turn clock runs this long.
constexpr DWORD MJ_TURN_SECONDS = 20;

struct tagListenNote {
  WORD wChair;
};
static_assert(sizeof(tagListenNote) == 2);

// Kestova's idle scene without its turn time.
struct tagIdleScene {
  DWORD dwCellScore;
  WORD wBankerChair;
  BYTE cbTrustee[4];
  BYTE cbOptionsFixed;
  BYTE cbReadyCarriesFlag;
  BYTE cbUnused[4];
  BYTE cbLimitChoice;
  BYTE cbLimited;
  BYTE cbFiller[2];
  DWORD dwRoundsLeft;
};
static_assert(sizeof(tagIdleScene) == 24);
WIRE_OFFSET(tagIdleScene, cbTrustee, 6);
WIRE_OFFSET(tagIdleScene, cbOptionsFixed, 10);
WIRE_OFFSET(tagIdleScene, cbReadyCarriesFlag, 11);
WIRE_OFFSET(tagIdleScene, cbLimitChoice, 16);
WIRE_OFFSET(tagIdleScene, dwRoundsLeft, 20);

// Kestova's playing scene with bytes 8-21 laid out anew: no turn time, the listen modes.
struct tagPlayScene {
  DWORD dwCellScore;
  WORD wBankerChair;
  WORD wCurrentChair;
  BYTE cbSecondDie;
  BYTE cbFirstDie;
  BYTE cbCiTile;
  BYTE cbFiller;
  DWORD dwCiNumber;
  BYTE cbActionTile;
  BYTE cbActionMask;
  BYTE cbListenMode[4];  // per chair, 0 not listening
  BYTE cbTilesLeft;
  BYTE cbTrustee[4];
  BYTE cbUnused[4];
  BYTE cbTurnClocksRun;
  WORD wLastDiscardChair;
  BYTE cbUnused2;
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
static_assert(sizeof(tagPlayScene) == 472);
WIRE_OFFSET(tagPlayScene, cbSecondDie, 8);
WIRE_OFFSET(tagPlayScene, cbCiTile, 10);
WIRE_OFFSET(tagPlayScene, dwCiNumber, 12);
WIRE_OFFSET(tagPlayScene, cbActionTile, 16);
WIRE_OFFSET(tagPlayScene, cbActionMask, 17);
WIRE_OFFSET(tagPlayScene, cbListenMode, 18);
WIRE_OFFSET(tagPlayScene, cbTilesLeft, 22);
WIRE_OFFSET(tagPlayScene, cbTurnClocksRun, 31);
WIRE_OFFSET(tagPlayScene, wLastDiscardChair, 32);
WIRE_OFFSET(tagPlayScene, cbDiscards, 39);
WIRE_OFFSET(tagPlayScene, cbHandCount, 279);
WIRE_OFFSET(tagPlayScene, melds, 300);
WIRE_OFFSET(tagPlayScene, cbWallTaken, 464);

constexpr bool IsListenMode(BYTE mode) { return mode <= MJ_LISTEN_BOTH; }

// Exact size; the chair 0-3.
bool Decode(const void* data, WORD size, tagListenNote& out);
// Exact size, then Kestova's checks on the record it stands for and the listen modes 0-3.
bool Decode(const void* data, WORD size, tagIdleScene& out);
bool Decode(const void* data, WORD size, tagPlayScene& out);

// The Kestova records the scenes stand for (turn time 20 seconds), for Kestova's model.
kestova::tagIdleScene ToKestova(const tagIdleScene& scene);
kestova::tagPlayScene ToKestova(const tagPlayScene& scene);

}  // namespace dremasol
