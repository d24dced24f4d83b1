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

  // The tiles a playing scene restores: the wall and its ends, every chair's melds, the own hand.
  template <class Scene>
  void TakeScene(const Scene& scene) {
    headChair = scene.wHeadChair;
    tailChair = scene.wTailChair;
    static_assert(sizeof(scene.cbMeldCount) == sizeof(meldCount) && sizeof(scene.melds) == sizeof(melds));
    static_assert(sizeof(scene.cbWallTaken) == sizeof(wall));
    std::memcpy(meldCount, scene.cbMeldCount, sizeof(meldCount));
    std::memcpy(melds, scene.melds, sizeof(melds));
    CGameRules::TilesToCounts(scene.cbHandTiles, scene.cbHandCount, counts);
    std::memcpy(wall, scene.cbWallTaken, sizeof(wall));
  }

  // A seat as a playing scene restores it, the record taken first: its melds (a kong of the
  // chair's own tile face down), its discards and, for another chair, its hidden hand.
  template <class SeatShow, class Scene, class SeatFn>
  void ShowSceneSeat(SeatShow& seat, const Scene& scene, WORD chair, WORD me, WORD current, SeatFn seatOf) const {
    seat.meldCount = meldCount[chair];
    for (int m = 0; m < meldCount[chair]; ++m) {
      const tagMeldItem& meld = melds[chair][m];
      seat.melds[m] = {meld, seatOf(meld.provider), meld.kind == MJ_ACT_GANG && meld.provider == chair};
    }
    static_assert(sizeof(seat.discards) == sizeof(scene.cbDiscards[chair]));
    seat.discardCount = scene.cbDiscardCount[chair];
    std::memcpy(seat.discards, scene.cbDiscards[chair], sizeof(seat.discards));
    if (chair != me) {
      seat.hiddenCount = BYTE(13 - 3 * meldCount[chair]);
      seat.hiddenDrawn = chair == current;
    }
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
