/*
 * Holds the tile controls of four seats in arrays indexed by seat, which double as the direction
 * given to each control, so placing, filling, emptying and drawing walk the same indexes.
 */
#include "mahjong/shared/win/seat_tiles.h"

namespace mahjong {

CSeatTiles::CSeatTiles(enRuleSet program) {
  for (int s = 0; s < 4; ++s) {
    // The direction is set after the assignment, which replaces the whole control and would undo
    // it.
    walls[s] = CWallControl(program);
    walls[s].SetDirection(s);
    hidden[s] = CHiddenHandControl(program);
    hidden[s].SetDirection(s);
    discards[s] = CDiscardControl(program);
    discards[s].SetDirection(s);
    revealed[s] = CRevealedHandControl(program);
    revealed[s].SetDirection(s);
    for (auto& meld : melds[s]) {
      meld = CMeldControl(program);
      meld.SetDirection(s);
    }
  }
}

void CSeatTiles::Clear() {
  for (int s = 0; s < 4; ++s) {
    walls[s].ResetPlaces();
    walls[s].SetTakenCounts(0, 0);
    hidden[s].SetCount(0, 0);
    discards[s].SetDiscards(nullptr, 0);
    revealed[s].SetTiles(nullptr, 0);
    for (auto& meld : melds[s]) meld.SetTiles(nullptr, 0);
  }
}

void CSeatTiles::Draw(DrawList& list, BYTE skipDiscard) const {
  for (const auto& area : discards) area.Draw(list, skipDiscard);
  // Seat 2 is left out here because ShowSeat never fills its concealed hand.
  for (int s : {0, 1, 3}) hidden[s].Draw(list);
  // Seat 2's wall is listed last.
  for (int s : {0, 1, 3, 2}) walls[s].Draw(list);
  for (int s = 0; s < 4; ++s) {
    revealed[s].Draw(list);
    for (const auto& meld : melds[s]) meld.Draw(list, true);
  }
}

}  // namespace mahjong
