// What a mahjong table model keeps of the round's tiles: the own hand as counts, the wall's taken
// places, its two running ends, and every chair's melds. Which claims the record takes is each
// game's own rule; the record only keeps them.
#pragma once

#include <cstring>

#include "mahjong/shared/game_rules.h"
#include "mahjong/shared/meld_item.h"

namespace mahjong {

constexpr WORD MJ_TABLE_NO_CHAIR = 0xFFFF;

struct tagTableRecord {
  BYTE counts[MJ_KIND_COUNT] = {};
  WORD headChair = MJ_TABLE_NO_CHAIR;
  WORD tailChair = MJ_TABLE_NO_CHAIR;
  BYTE wall[4][2] = {};
  BYTE meldCount[4] = {};
  tagMeldItem melds[4][4] = {};

  void Clear() { *this = tagTableRecord{}; }
  void ClearMelds() {
    std::memset(meldCount, 0, sizeof(meldCount));
    std::memset(melds, 0, sizeof(melds));
  }

  BYTE HandCount(BYTE tile) const {
    const BYTE index = TileToIndex(tile);
    return index == MJ_NO_INDEX ? 0 : counts[index];
  }
  int TotalHand() const {
    int total = 0;
    for (BYTE count : counts) total += count;
    return total;
  }
  // The own hand holds all `n` tiles (a kind as often as it is named), nothing taken yet.
  bool HandHolds(const BYTE* tiles, BYTE n) const {
    BYTE left[MJ_KIND_COUNT];
    std::memcpy(left, counts, sizeof(left));
    return CGameRules::RemoveTilesFromCounts(left, tiles, n);
  }

  // A kong of `tile` by `chair`: pung `upgrade` (or -1 for none) turns kong, else a new kong
  // goes in, concealed when the chair provided it. The caller has checked there is room.
  void RecordKong(WORD chair, int upgrade, BYTE tile, WORD provider) {
    if (upgrade >= 0) {
      tagMeldItem& meld = melds[chair][upgrade];
      meld.kind = MJ_ACT_GANG;
      meld.exposed = 1;
      meld.tiles[3] = tile;
      return;
    }
    tagMeldItem& meld = melds[chair][meldCount[chair]++];
    meld = {};
    meld.kind = MJ_ACT_GANG;
    meld.centerTile = tile;
    meld.exposed = provider != chair ? 1 : 0;
    meld.provider = provider;
    for (BYTE& t : meld.tiles) t = tile;
  }

  // A pung or chow on another chair's discard: `tiles` are the centre tile then the two the hand
  // gave. The caller has checked there is room.
  void RecordMeld(WORD chair, BYTE action, const BYTE* tiles, WORD provider) {
    tagMeldItem& meld = melds[chair][meldCount[chair]++];
    meld = {};
    meld.kind = action;
    meld.centerTile = tiles[0];
    meld.exposed = 1;
    meld.provider = provider;
    std::memcpy(meld.tiles, tiles, 3);
  }

  // The chair's melds into a seat's meld control, with the providers' view seats; a kong of the
  // chair's own tiles shows face down.
  template <class Shown, class SeatFn>
  BYTE ShowMelds(WORD chair, Shown (&out)[4], SeatFn seatOf) const {
    for (int m = 0; m < meldCount[chair]; ++m) {
      const tagMeldItem& meld = melds[chair][m];
      out[m] = {meld, seatOf(meld.provider), meld.kind == MJ_ACT_GANG && meld.provider == chair && meld.exposed == 0};
    }
    return meldCount[chair];
  }
};

}  // namespace mahjong
