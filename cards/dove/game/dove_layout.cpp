/*
 * Turns the view's metrics into pixel places, and the table state into picture cells and panel
 * numbers, with plain functions that keep nothing between calls. ComputeDoveLayout works out both
 * sides, hands them to the side seats, then places the own seat, the back row and the buttons;
 * SideTrusteePlace works from one of those finished side seats. AnswerCell stands apart, while
 * MultiplePanelValue filters the state and leaves the arithmetic to TotalMultiple.
 */
#include "cards/dove/game/dove_layout.h"

#include <limits>
#include <cstdint>

#include "cards/shared/card_strip.h"

namespace dove {
namespace {

using cards::STRIP_ANCHOR_CENTRE;
using cards::STRIP_ANCHOR_END;
using cards::STRIP_ANCHOR_START;

constexpr int kLeft = 0;
constexpr int kRight = 2;

}  // namespace

tagDoveLayout ComputeDoveLayout(const tagDoveMetrics& m, bool deasilOrder) {
  const int X = m.xBorder, Y = m.yBorder, Fx = m.xFace, Fy = m.yFace, Tx = m.xTimer, Ty = m.yTimer;
  const int cx = m.cx, cy = m.cy, c = cy / 2, l = cx / 2;
  tagDoveLayout out;

  // The left and the right side as in normal order; deasil order swaps which seat gets which.
  tagDoveSeatPlaces left;
  left.face = {X + 5, c - Fy};
  left.name = {X + 5, c + 5};
  left.clock = {Tx / 2 + X + 2, c - Ty / 2 - Fy - 5};
  // The clock is set before this because the ready and video places reuse its y.
  left.ready = {Tx + X + 5, left.clock.y};
  left.answer = {Fx + X + 237, c - Fy - 30};
  left.shown = left.answer;
  left.banker = {X + 5, c + 40};
  left.played = {Fx + X + 237, c - 40, STRIP_ANCHOR_START, STRIP_ANCHOR_CENTRE};
  left.hand = {Fx + X + 147, c - 55, STRIP_ANCHOR_START, STRIP_ANCHOR_CENTRE};
  left.video = {X + 5, left.clock.y - Ty - m.video.cy};
  left.flower = {X + 5, c - 50};

  tagDoveSeatPlaces right;
  // Mirrors the left face by taking off the face's width too: with cx 1024, border 8 and face 32
  // it runs from 979 to 1011, 13 pixels from the edge like the left one.
  right.face = {cx - Fx - X - 5, c - Fy};
  right.name = {cx - X - 5, c + 5};
  right.nameRightAligned = true;
  right.clock = {cx - Tx / 2 - X - 2, c - Ty / 2 - Fy - 5};
  right.ready = {cx - Tx - X - 5, right.clock.y};
  right.answer = {cx - Fx - X - 347, c - Fy - 30};
  right.shown = right.answer;
  right.banker = {cx - m.banker.cx - X - 5, c + 40};
  right.played = {cx - Fx - X - 237, c - 40, STRIP_ANCHOR_END, STRIP_ANCHOR_CENTRE};
  right.hand = {cx - Fx - X - 147, c - 50, STRIP_ANCHOR_END, STRIP_ANCHOR_CENTRE};
  right.video = {cx - m.video.cx - X - 5, right.clock.y - Ty - m.video.cy};
  right.flower = {cx - X - 105, c - 50};
  right.rightSide = true;

  // The whole record moves, with its anchors and rightSide, so users of a seat's places need no
  // test for deasil order.
  out.seats[kLeft] = deasilOrder ? right : left;
  out.seats[kRight] = deasilOrder ? left : right;

  tagDoveSeatPlaces& own = out.seats[DDZ_OWN_SEAT];
  own.face = {l - Fx / 2, cy - Y - Fy - 5};
  own.name = {l + Fx / 2 + 5, cy - Y - Fy - 2};
  own.clock = {l - Tx / 2 - Fx / 2 - 5, cy - Ty / 2 - Y - 2};
  own.ready = {l + 10, cy - Y - 217};
  own.answer = {l - 21, cy - Y - Fy - 210};
  own.shown = {l - 41, cy - Y - Fy - 245};
  own.banker = {l - Fx / 2 - 2 * Tx - m.banker.cx, cy - m.banker.cy - X - 5};
  own.played = {l, cy - Y - 223, STRIP_ANCHOR_CENTRE, STRIP_ANCHOR_END};
  own.hand = {l, cy - Y - Fy - 25, STRIP_ANCHOR_CENTRE, STRIP_ANCHOR_END};
  own.video = {X + 5, cy - Y - m.video.cy - 5};
  own.flower = {l - 100, cy - Y - 105};

  out.back = {l, Y + 10, STRIP_ANCHOR_CENTRE, STRIP_ANCHOR_START};
  // Reads own.banker, so the own seat must be placed first.
  out.ownTrustee = {own.banker.x + 40, own.banker.y - 1};
  out.bankerFace = {X + 5, Y + 5};
  out.bankerName = {X + Fx + 15, Y + 10};

  // The button row; W is the start button's width. Three halves of W are taken as W + W / 2.
  const int W = m.startButton.cx;
  const int row = cy - Y - 217;
  const int w15 = W + W / 2;
  // The slot follows from the id, so 105 fills slot 5. Buttons given the same x, such as call and
  // double, or no and no-double, would cover each other if both were visible.
  auto at = [&](WORD id, int x) { out.buttons[id - DDZ_BUTTON_FIRST] = {x, row}; };
  at(IDC_DDZ_START, l - w15);
  at(IDC_DDZ_PLAY, l - w15 - 10);
  at(IDC_DDZ_PASS, l - W / 2);
  at(IDC_DDZ_HINT, l + W / 2 + 10);
  at(IDC_DDZ_ONE_SCORE, l - 2 * W - 12);
  at(IDC_DDZ_CALL, l - 2 * W - 12);
  at(IDC_DDZ_TWO_SCORE, l - W - 2);
  at(IDC_DDZ_NO, l + W + 20);
  at(IDC_DDZ_SNATCH, l - 2 * W - 30);
  at(IDC_DDZ_SHOW_CARDS, l - 2 * W - 30);
  at(IDC_DDZ_BRIGHT_START, l - W / 2 + 10);
  at(IDC_DDZ_DOUBLE, l - 2 * W - 12);
  at(IDC_DDZ_NO_DOUBLE, l + W + 20);
  const int trusteeX = cx - m.trusteeButton.cx - X - 5;
  out.buttons[IDC_DDZ_TRUSTEE - DDZ_BUTTON_FIRST] = {trusteeX, cy - 50};
  out.buttons[IDC_DDZ_CANCEL_TRUSTEE - DDZ_BUTTON_FIRST] = {trusteeX, cy - 50};
  out.buttons[IDC_DDZ_SORT - DDZ_BUTTON_FIRST] = {cx - m.sortButton.cx - X - 5, cy - m.sortButton.cy - 55};
  return out;
}

tagDovePoint SideTrusteePlace(const tagDoveSeatPlaces& seat, const tagDoveMetrics& m, tagDoveSize picture) {
  tagDovePoint p;
  p.y = seat.face.y + m.yFace - picture.cy + 3;
  // Keeps 8 pixels between picture and face: a left face at 13, 32 wide, gives 53.
  p.x = seat.rightSide ? seat.face.x - 8 - picture.cx : seat.face.x + m.xFace + 8;
  return p;
}

// The order of the tests decides which mark wins: a pass hides everything else, and a no or a
// snatch hides a double mark.
int AnswerCell(BYTE passMark, BYTE answer, BYTE answerPhase, BYTE doubleMark) {
  if (passMark) return DDZ_CELL_PASS;
  if (answer == 0 && !doubleMark) return -1;
  if (answer == DDZ_ANSWER_NO) {
    if (answerPhase == DDZ_PHASE_SNATCH) return DDZ_CELL_NO_SNATCH;
    if (answerPhase == DDZ_PHASE_BRIGHT) return DDZ_CELL_NOT_SHOWN;
    return DDZ_CELL_NO_CALL;
  }
  if (answer == DDZ_ANSWER_SNATCH) return DDZ_CELL_SNATCH;
  if (doubleMark) return DDZ_CELL_DOUBLE;
  return DDZ_CELL_CALL;
}

LONG TotalMultiple(LONG baseScore, BYTE bankLevel, BYTE multiple) {
  // The factors are multiplied in 64 bits and the product held at the largest LONG.
  const std::int64_t cap = std::numeric_limits<LONG>::max();
  std::int64_t total = 1;
  // Stays false when every part was zero, so that the result is 0 and not the starting 1.
  bool any = false;
  auto times = [&](std::int64_t part) {
    if (part == 0) return;
    any = true;
    const std::int64_t magnitude = total < 0 ? -total : total;
    const std::int64_t partMagnitude = part < 0 ? -part : part;
    // Dividing first avoids overflow: with total 2^30 and part 4, cap / 4 is below the total, so
    // the cap is taken. Later parts cannot lift it further.
    if (partMagnitude != 0 && magnitude > cap / partMagnitude) {
      total = ((total < 0) != (part < 0)) ? -cap : cap;
      return;
    }
    total *= part;
  };
  times(baseScore);
  // Level 3 gives 4, so base 10 with multiple 2 makes 80. The limit on the shift keeps high levels
  // inside 64 bits.
  if (bankLevel >= 1) times(bankLevel - 1 >= 62 ? cap : (std::int64_t(1) << (bankLevel - 1)));
  times(multiple);
  return any ? static_cast<LONG>(total) : 0;
}

LONG MultiplePanelValue(const tagDoveViewState& state, const bool seated[DDZ_SEATS]) {
  bool anyShown = false;
  bool anyCards = false;
  for (int s = 0; s < DDZ_SEATS; ++s) {
    if (seated[s] && state.shownMarks[s]) anyShown = true;
    if (state.cardCounts[s] != 0 || state.handRows[s].GetCount() != 0) anyCards = true;
  }
  const BYTE multiple = (!anyShown && !anyCards) ? 0 : state.multiple;
  const LONG total = TotalMultiple(state.baseScore, state.bankLevel, multiple);
  // A total equal to the base shows as 0: base 10, level 1, multiple 1 gives 0, while level 2
  // gives 20.
  return total > state.baseScore ? total : 0;
}

}  // namespace dove
