// The four seats' tile controls of a table view: the wall sections, the others' concealed hands
// (seat 2 is the own hand's, which the hand control shows), the discards, the melds and the
// hands laid open, with what every table does with them: place them, fill them from a seat's
// show, empty them and list them for drawing. A view keeps what its table adds (the wall's marks,
// the discards' highlight).
#pragma once

#include <windows.h>

#include "mahjong/shared/discard_control.h"
#include "mahjong/shared/tile_controls.h"

namespace mahjong {

class CSeatTiles {
 public:
  explicit CSeatTiles(enRuleSet program);

  // `layout`: a table layout's wall, hiddenHand, discard, revealedHand and meld points.
  template <class Layout>
  void Place(const Layout& layout) {
    for (int s = 0; s < 4; ++s) {
      walls[s].SetPosition(layout.wall[s].x, layout.wall[s].y);
      hidden[s].SetPosition(layout.hiddenHand[s].x, layout.hiddenHand[s].y);
      discards[s].SetPosition(layout.discard[s].x, layout.discard[s].y);
      revealed[s].SetPosition(layout.revealedHand[s].x, layout.revealedHand[s].y);
      for (int k = 0; k < 4; ++k) melds[s][k].SetPosition(layout.meld[s][k].x, layout.meld[s][k].y);
    }
  }

  // All of seat `s`'s show but its wall: the concealed count, discards, open tiles and melds.
  template <class Seat>
  void ShowSeat(int s, const Seat& seat) {
    if (s < 0 || s >= 4) return;
    if (s != 2) hidden[s].SetCount(seat.hiddenCount, seat.hiddenDrawn ? 1 : 0);
    discards[s].SetDiscards(seat.discards, seat.discardCount);
    revealed[s].SetTiles(seat.revealed, seat.revealedCount);
    for (int k = 0; k < 4; ++k) {
      CMeldControl& meld = melds[s][k];
      if (k >= seat.meldCount) {
        meld.SetTiles(nullptr, 0);
        continue;
      }
      const auto& m = seat.melds[k];
      const WORD count = (m.item.kind & 0x0F) != 0 ? 3 : 4;
      meld.SetExposed(!m.faceDown);
      meld.SetTiles(m.item.tiles, count);
      meld.SetProviderDirection(m.providerSeat);
    }
  }

  // Every seat empty: full walls, no hands, discards or melds.
  void Clear();
  // The table's tiles under the own hand, in drawing order; `skipDiscard`: a discard kind left out.
  void Draw(DrawList& list, BYTE skipDiscard = MJ_EMPTY_PLACE) const;

  CWallControl walls[4];
  CHiddenHandControl hidden[4];
  CDiscardControl discards[4];
  CMeldControl melds[4][4];
  CRevealedHandControl revealed[4];
};

}  // namespace mahjong
