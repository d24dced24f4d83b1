// Checks the mahjong programs' protocols share for what a server record holds: tiles, hands and
// the wall.
#pragma once

#include "mahjong/shared/game_rules.h"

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

}  // namespace mahjong
