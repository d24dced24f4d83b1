// Checks the mahjong programs' protocols share for what a server record holds: tiles, hands, the
// wall, chairs, and the parts of the round start, discard, draw and playing scene records that the
// games lay out alike (the templates read the records' common field names).
#pragma once

#include "mahjong/shared/game_rules.h"
#include "mahjong/shared/meld_item.h"

namespace mahjong {

inline bool IsTileOrNone(BYTE tile) { return tile == MJ_NO_TILE || IsIndexableTile(tile); }

inline bool AreTiles(const BYTE* tiles, int count) {
  for (int i = 0; i < count; ++i)
    if (!IsIndexableTile(tiles[i])) return false;
  return true;
}

// Every section of the wall has `places` places: taken from its two ends, never more.
inline bool IsWall(const BYTE (&wall)[4][2], int places) {
  for (const auto& section : wall)
    if (section[0] + section[1] > places) return false;
  return true;
}

// Real tiles, no kind more than four times.
inline bool IsHand(const BYTE* tiles, BYTE count) {
  BYTE counts[MJ_KIND_COUNT];
  if (CGameRules::TilesToCounts(tiles, count, counts) != count) return false;
  for (BYTE n : counts)
    if (n > 4) return false;
  return true;
}

inline bool IsTableChair(WORD chair) { return chair < 4; }
inline bool IsTableChairOrNone(WORD chair) { return IsTableChair(chair) || chair == 0xFFFF; }

// A meld of a playing scene, as a client could show it.
inline bool IsShownMeld(const tagMeldItem& meld) {
  if (!IsMeldKind(meld.kind) || !IsIndexableTile(meld.centerTile) || !IsTableChair(meld.provider)) return false;
  return AreTiles(meld.tiles, IsThreeTileMeld(meld.kind) ? 3 : 4);
}

// The checks the round start records share: the four chairs it names, the wall, and a tail end
// with a taken place for the deal to start below.
template <class Start>
bool IsDealStart(const Start& r, int places) {
  if (!IsTableChair(r.wBankerChair) || !IsTableChair(r.wCurrentChair) || !IsTableChair(r.wHeadChair) ||
      !IsTableChair(r.wTailChair))
    return false;
  return IsWall(r.cbWallTaken, places) && r.cbWallTaken[r.wTailChair][1] != 0;
}

template <class Note>
bool IsDiscardOf(const Note& r) {
  return IsTableChair(r.wChair) && IsIndexableTile(r.cbTile);
}

template <class Note>
bool IsDrawOf(const Note& r) {
  return IsTableChair(r.wCurrentChair) && IsTableChair(r.wDrawChair) && r.cbWallEnd <= 1;
}

// What every playing scene holds of the table: its chairs (the banker sits, the others may be
// none), the offered and drawn tiles, the wall, every chair's discards and melds (`soundMeld`
// judging each) and the own hand.
template <class Scene, class MeldCheck>
bool IsPlayedTable(const Scene& r, int places, MeldCheck soundMeld) {
  if (!IsTableChair(r.wBankerChair) || !IsTableChairOrNone(r.wCurrentChair) || !IsTableChairOrNone(r.wLastDiscardChair))
    return false;
  if (!IsTileOrNone(r.cbActionTile) || !IsTileOrNone(r.cbDrawnTile) || !IsWall(r.cbWallTaken, places)) return false;
  for (int chair = 0; chair < 4; ++chair) {
    if (r.cbDiscardCount[chair] > sizeof(r.cbDiscards[chair]) || r.cbMeldCount[chair] > MJ_MAX_MELDS) return false;
    if (!AreTiles(r.cbDiscards[chair], r.cbDiscardCount[chair])) return false;
    for (int m = 0; m < r.cbMeldCount[chair]; ++m)
      if (!soundMeld(r.melds[chair][m])) return false;
  }
  return r.cbHandCount <= MJ_MAX_HAND && IsHand(r.cbHandTiles, r.cbHandCount);
}

}  // namespace mahjong
