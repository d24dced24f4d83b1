/*
 * Turns one action bit, a tile and the own hand into the ways that claim can be made, and packs
 * one such way into the request's bytes. Listens and own-turn kongs come from the rule object's
 * searches; claims on a discard are assembled here and kept if the hand holds their tiles. Options
 * are written straight into the caller's array, and a full array ends the search early.
 */
#include "mahjong/shared/claim_options.h"

#include <cstring>

namespace mahjong {

namespace {

// The hand holds every tile of the list (with repeats).
bool HandHolds(const BYTE* counts, const BYTE* tiles, BYTE n) {
  BYTE need[MJ_KIND_COUNT] = {};
  // Needs are counted up as the list goes, so a repeated tile must be held that often: {5, 5}
  // against a single 5 fails at the second entry.
  for (BYTE i = 0; i < n; ++i) {
    const BYTE index = TileToIndex(tiles[i]);
    if (index == MJ_NO_INDEX || ++need[index] > counts[index]) return false;
  }
  return true;
}

bool Push(tagClaimOption* out, int capacity, BYTE& n, const tagClaimOption& option) {
  if (n >= capacity) return false;
  out[n++] = option;
  return true;
}

// The two hand tiles of a chow: the run of `action` on `tile` without the tile itself.
bool ChowTiles(BYTE action, BYTE tile, BYTE out[2]) {
  // A centre chow on a 5 gives the run 4, 5, 6; leaving out the 5 gives 4 and 6.
  BYTE run[4];
  if (CGameRules::MeldTilesFor(action, tile, run) != 3) return false;
  BYTE k = 0;
  bool skipped = false;
  for (BYTE t : {run[0], run[1], run[2]}) {
    if (!skipped && t == tile) {
      skipped = true;
      continue;
    }
    out[k++] = t;
  }
  return skipped && k == 2;
}

}  // namespace

BYTE BuildClaimOptions(const CGameRules& rules, BYTE action, BYTE tile, const tagClaimHand& hand,
                       tagClaimOption* out, int capacity) {
  if (out == nullptr || capacity <= 0 || hand.counts == nullptr || hand.meldCount > MJ_MAX_MELDS) return 0;
  for (int i = 0; i < MJ_KIND_COUNT; ++i)
    if (hand.counts[i] > 4) return 0;
  BYTE n = 0;
  if (action == MJ_ACT_LISTEN) {
    BYTE discards[MJ_KIND_COUNT];
    const BYTE found = rules.FindListenDiscards(hand.counts, hand.melds, hand.meldCount, discards);
    for (BYTE i = 0; i < found; ++i)
      if (!Push(out, capacity, n, {MJ_ACT_LISTEN, discards[i], 1, {discards[i], 0, 0, 0}})) break;
    return n;
  }
  if (action == MJ_ACT_GANG && hand.ownTurn) {
    tagKongChoice kongs;
    rules.FindKongs(hand.counts, hand.melds, hand.meldCount, &kongs);
    for (BYTE i = 0; i < kongs.count; ++i) {
      const BYTE k = kongs.tiles[i];
      tagClaimOption option = {MJ_ACT_GANG, k, 0, {}};
      // FindKongs reports a kind with four copies in hand or the fourth tile of a pung, so a count
      // of 1 means the pung.
      if (hand.counts[TileToIndex(k)] == 1) {
        // An exposed pung takes its fourth tile.
        option.count = 1;
        option.tiles[0] = k;
      } else {
        option.count = CGameRules::MeldTilesFor(MJ_ACT_GANG, k, option.tiles);
      }
      if (!Push(out, capacity, n, option)) break;
    }
    return n;
  }
  // The listen and own-turn kong branches do not read `tile`, so it is checked after them.
  if (!IsIndexableTile(tile)) return 0;
  if (action == MJ_ACT_PENG || action == MJ_ACT_GANG) {
    tagClaimOption option = {action, tile, BYTE(action == MJ_ACT_PENG ? 2 : 3), {tile, tile, tile, 0}};
    if (action == MJ_ACT_PENG) option.tiles[2] = 0;
    if (HandHolds(hand.counts, option.tiles, option.count)) Push(out, capacity, n, option);
    return n;
  }
  // Several chow bits may be set together: on a 5 with 3, 4, 6, 7 in hand the pairs come out as
  // 6-7, 4-6, 3-4.
  for (BYTE bit : {MJ_ACT_CHI_LEFT, MJ_ACT_CHI_CENTER, MJ_ACT_CHI_RIGHT}) {
    if ((action & bit) == 0) continue;
    tagClaimOption option = {bit, tile, 2, {}};
    if (!ChowTiles(bit, tile, option.tiles) || !HandHolds(hand.counts, option.tiles, 2)) continue;
    if (!Push(out, capacity, n, option)) break;
  }
  return n;
}

tagClaimBytes ClaimBytesOf(const tagClaimOption& option) {
  if (option.action == MJ_ACT_LISTEN) return {MJ_ACT_LISTEN, option.tile, option.tile, 0};
  return {option.action, option.tile, option.tiles[0], option.tiles[1]};
}

}  // namespace mahjong
