/*
 * Does the tile arithmetic on lists and on per-kind counts: converting between the two, building
 * melds, shuffling, removing tiles and finding kongs. Operations that can fail check first or undo
 * their work, so a refused removal leaves the hand as it was. The wildcard is the one piece of
 * changeable state used here, and it affects CountsToTiles and FindKongs.
 */
#include "mahjong/shared/game_rules.h"

#include <cstdlib>
#include <cstring>

namespace mahjong {

bool CGameRules::SetWildcardKind(BYTE index) {
  // Other rule sets accept just the "none" value, which is what wildcard_ already holds.
  if (rules_ != RULES_BORTELAN) return index == MJ_NO_WILDCARD;
  if (index > MJ_NO_WILDCARD) return false;
  wildcard_ = index;
  return true;
}

BYTE CGameRules::TilesToCounts(const BYTE* tiles, BYTE n, BYTE counts[MJ_KIND_COUNT]) {
  std::memset(counts, 0, MJ_KIND_COUNT);
  BYTE counted = 0;
  for (int i = 0; i < n; ++i) {
    const BYTE index = mahjong::TileToIndex(tiles[i]);
    if (index == MJ_NO_INDEX) continue;
    ++counts[index];
    ++counted;
  }
  return counted;
}

BYTE CGameRules::CountsToTiles(const BYTE counts[MJ_KIND_COUNT], BYTE* tiles, int capacity) const {
  int total = 0;
  for (int i = 0; i < MJ_KIND_COUNT; ++i) total += counts[i];
  // The total is checked before the first write, so no partial list is left; above 255 it would
  // not fit the returned BYTE. An empty hand also returns 0.
  if (total > capacity || total > 255) return 0;
  int written = 0;
  if (HasWildcard()) {
    for (int k = 0; k < counts[wildcard_]; ++k) tiles[written++] = mahjong::TileFromIndex(wildcard_);
  }
  for (int i = 0; i < MJ_KIND_COUNT; ++i) {
    // The wildcard's copies were written in front and must not appear twice.
    if (HasWildcard() && i == wildcard_) continue;
    for (int k = 0; k < counts[i]; ++k) tiles[written++] = mahjong::TileFromIndex(BYTE(i));
  }
  return BYTE(written);
}

BYTE CGameRules::MeldTilesFor(BYTE action, BYTE tile, BYTE out[4]) {
  if (!mahjong::IsIndexableTile(tile)) return 0;
  int first = 0;
  switch (action) {
    case MJ_ACT_CHI_LEFT: first = 0; break;
    case MJ_ACT_CHI_CENTER: first = -1; break;
    case MJ_ACT_CHI_RIGHT: first = -2; break;
    case MJ_ACT_PENG:
      out[0] = out[1] = out[2] = tile;
      return 3;
    case MJ_ACT_GANG:
      out[0] = out[1] = out[2] = out[3] = tile;
      return 4;
    default:
      return 0;
  }
  // A run stays inside one suit of 1-9.
  const int low = TileValue(tile) + first;
  // A right chow on a 5 starts at 3 and gives 3, 4, 5; a left chow on an 8 would need a 10 and is
  // refused.
  if (TileSuit(tile) == MJ_SUIT_HONOURS || low < 1 || low + 2 > 9) return 0;
  for (int k = 0; k < 3; ++k) out[k] = BYTE(tile + first + k);
  return 3;
}

bool CGameRules::ShuffleTiles(const BYTE* src, BYTE n, BYTE* out) {
  constexpr int kMaxShuffle = 16;
  if (n > kMaxShuffle) return false;
  BYTE work[kMaxShuffle];
  // Drawing from a copy lets `out` be the same buffer as `src`.
  std::memcpy(work, src, n);
  for (int i = 0; i < n; ++i) {
    const int left = n - i;
    const int r = std::rand() % left;
    out[i] = work[r];
    // The last undrawn tile fills the gap, so the first `left - 1` entries are again the undrawn
    // ones.
    work[r] = work[left - 1];
  }
  return true;
}

bool CGameRules::RemoveTiles(BYTE* hand, BYTE handCount, const BYTE* toRemove, BYTE removeCount) {
  if (handCount > MJ_MAX_HAND) return false;
  BYTE work[MJ_MAX_HAND];
  bool cleared[MJ_MAX_HAND] = {};
  std::memcpy(work, hand, handCount);
  int hits = 0;
  for (int r = 0; r < removeCount; ++r) {
    for (int h = 0; h < handCount; ++h) {
      // A hand tile can be matched once: removing {5, 5} from {5, 6} scores one hit and is
      // refused.
      if (!cleared[h] && work[h] == toRemove[r]) {
        cleared[h] = true;
        ++hits;
        break;
      }
    }
  }
  if (hits != removeCount) return false;
  int kept = 0;
  for (int h = 0; h < handCount; ++h)
    if (!cleared[h]) hand[kept++] = work[h];
  return true;
}

bool CGameRules::RemoveTileFromCounts(BYTE counts[MJ_KIND_COUNT], BYTE tile) {
  const BYTE index = mahjong::TileToIndex(tile);
  if (index == MJ_NO_INDEX || counts[index] == 0) return false;
  --counts[index];
  return true;
}

bool CGameRules::RemoveTilesFromCounts(BYTE counts[MJ_KIND_COUNT], const BYTE* tiles, BYTE n) {
  for (int i = 0; i < n; ++i) {
    if (RemoveTileFromCounts(counts, tiles[i])) continue;
    // Tiles before i were all taken, so each has a valid index and gets its one copy back.
    for (int k = 0; k < i; ++k) ++counts[mahjong::TileToIndex(tiles[k])];
    return false;
  }
  return true;
}

BYTE CGameRules::FindKongs(const BYTE counts[MJ_KIND_COUNT], const tagMeldItem* melds, BYTE meldCount,
                           tagKongChoice* out) const {
  std::memset(out, 0, sizeof(*out));
  if (meldCount > MJ_MAX_MELDS) return MJ_ACT_NONE;
  constexpr int kPlaces = sizeof(out->tiles);
  // `out` has four places, and both searches stop when they are filled.
  for (int i = 0; i < MJ_KIND_COUNT && out->count < kPlaces; ++i) {
    if (HasWildcard() && i == wildcard_) continue;
    if (counts[i] == 4) out->tiles[out->count++] = mahjong::TileFromIndex(BYTE(i));
  }
  if (melds != nullptr) {
    for (int m = 0; m < meldCount && out->count < kPlaces; ++m) {
      if (melds[m].kind != MJ_ACT_PENG) continue;
      const BYTE index = mahjong::TileToIndex(melds[m].centerTile);
      if (index != MJ_NO_INDEX && counts[index] == 1) out->tiles[out->count++] = melds[m].centerTile;
    }
  }
  return out->count > 0 ? MJ_ACT_GANG : MJ_ACT_NONE;
}

}  // namespace mahjong
