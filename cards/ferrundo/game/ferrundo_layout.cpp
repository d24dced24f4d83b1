/*
 * Works out where a four-seat card table's pieces go, from the view's size and the frame's
 * metrics. ComputeFerLayout fills one record with every seat, button and panel point;
 * ResultPanelOrigin then turns that record's result centre into a top left, and ResultRowPlaces
 * gives offsets to add to it. DigitPlaces and ShowCounts depend on their arguments alone, and
 * nothing is kept between calls. ShootEqualFaceRun is the exception that changes something: it
 * raises cards in the row it is given.
 */
#include "cards/ferrundo/game/ferrundo_layout.h"

#include "cards/shared/card_strip.h"

namespace ferrundo {
namespace {

constexpr int kStart = cards::STRIP_ANCHOR_START;
constexpr int kCentre = cards::STRIP_ANCHOR_CENTRE;
constexpr int kEnd = cards::STRIP_ANCHOR_END;

// Row tops step by 30 but bottoms by 24, so later rows are shorter: row 0 spans 70 to 124 and row
// 3 spans 160 to 196.
constexpr int kResultPanelTop = 70;
constexpr int kResultRowStep = 30;
constexpr int kResultBottom = 124;
constexpr int kResultBottomStep = 24;

}  // namespace

tagFerLayout ComputeFerLayout(const tagFerMetrics& m) {
  tagFerLayout out;
  const int cx = m.cx, cy = m.cy;
  // c centres a face across the view, and g puts a side face 50 above the vertical middle. With a
  // 1024 x 768 view and 32 pixel faces, c is 496 and g is 318.
  const int c = (cx - m.xFace) / 2;
  const int g = (cy - m.yFace) / 2 - 50;
  tagFerSeatPlaces& top = out.seats[0];
  tagFerSeatPlaces& left = out.seats[1];
  tagFerSeatPlaces& own = out.seats[2];
  tagFerSeatPlaces& right = out.seats[3];

  top.face = {c, 5};
  top.name = {c + m.xFace + 10, 5};
  // Clock points are centres, so half a timer is taken off to leave 5 pixels between the clock's
  // right edge and the face.
  top.clock = {c - m.xTimer / 2 - 5, m.yTimer / 2 + 5};
  top.ready = {cx / 2, 200};
  top.trustee = {cx / 2 + m.xTimer + m.xFace + 35, m.yBorder + 5};

  left.face = {5, g};
  left.name = {5, g + m.yFace + 10};
  left.clock = {m.xTimer / 2 + 5, g - m.yTimer / 2 - 5};
  left.ready = {cx * 3 / 10, cy / 2 - 50};
  left.trustee = {m.xBorder + 5, cy / 2 - m.yFace - m.yBorder - m.yTimer - 83};

  own.face = {c, cy - m.yFace - 5};
  own.name = {c + m.xFace + 10, cy - m.yFace + m.yFace / 2};
  own.clock = {c - m.xTimer / 2 - 5, cy - m.yFace};
  own.ready = {cx / 2, cy - 260};
  own.trustee = {cx / 2 + m.xTimer + m.xFace + 35, cy - m.yFace - m.yBorder - 10};

  right.face = {cx - m.xFace - 5, g};
  right.name = {cx - 5, g + m.yFace + 10};
  right.nameRightAligned = true;
  right.clock = {cx + m.xTimer / 2 - m.xFace - 20, g - m.yTimer / 2 - 5};
  right.ready = {cx * 7 / 10, cy / 2 - 50};
  right.trustee = {cx - m.xBorder - m.xFace - 5, cy / 2 - m.yFace - m.yBorder - m.yTimer - 83};

  // Runs after the names are set, because the score hangs 18 below the name. Seat 3's name is
  // right aligned, so its x is the text's right edge and the score takes a fixed distance from the
  // view's edge instead. Seat 2's points go to the bottom left corner, one 18 pixel line above
  // ownCount.
  for (int s = 0; s < FER_SEATS; ++s) {
    tagFerSeatPlaces& seat = out.seats[s];
    seat.score = s == 3 ? tagFerPoint{cx - 85, seat.name.y + 18} : tagFerPoint{seat.name.x + 5, seat.name.y + 18};
    const tagFerPoint sc = seat.score;
    seat.points = s == 2 ? tagFerPoint{5, cy - 36} : s == 3 ? tagFerPoint{sc.x, sc.y + 18} : tagFerPoint{sc.x - 5, sc.y + 18};
    seat.count = {sc.x - 5, sc.y};
    seat.countDigits = {sc.x + 42, sc.y + 5};
  }

  top.pass = {cx / 2, 180};
  left.pass = {cx * 3 / 10, cy / 2 - 50};
  own.pass = {cx / 2, cy - 260};
  right.pass = {cx * 7 / 10, cy / 2 - 50};

  top.flower = {c + m.xFace / 2 - 50, m.yFace + 5};
  left.flower = {m.xFace + 5, g + m.yFace / 2 - 50};
  own.flower = {c + m.xFace / 2 - 50, cy - m.yFace - 105};
  right.flower = {cx - m.xFace - 105, g + m.yFace / 2 - 50};

  top.hand = {cx / 2, 60, kCentre, kStart};
  left.hand = {110, cy / 2 - 50, kStart, kCentre};
  own.hand = {cx / 2, cy - 60, kCentre, kEnd};
  right.hand = {cx - 110, cy / 2 - 50, kEnd, kCentre};
  top.played = {cx / 2, 145, kCentre, kStart};
  left.played = {cx * 3 / 10, cy / 2 - 50, kCentre, kCentre};
  own.played = {cx / 2, cy - 300, kCentre, kCentre};
  right.played = {cx * 7 / 10, cy / 2 - 50, kCentre, kCentre};

  const int vw = m.video.cx, vh = m.video.cy;
  top.video = {cx - m.xBorder - vw - 5, 5};
  left.video = {m.xBorder + 5, cy / 2 - 3};
  own.video = {m.xBorder + 5, cy - vh - m.yBorder - 3};
  right.video = {cx - m.xBorder - vw - 5, cy / 2 - 3};

  for (int k = 0; k < FER_CARD_LISTS; ++k) out.cardLists[k] = {5, 75 + 30 * k, kStart, kStart};

  // The start, play and pass buttons stand on one line above the own hand.
  const int bottom = cy - m.ownCardHeight - 83;
  // Subtracting each height gives the three buttons one bottom edge. With buttons 80 wide in a
  // 1024 view, play covers 382 to 462, start 472 to 552 and pass begins at 562, leaving gaps of
  // 10.
  out.start = {cx / 2 - m.startButton.cx / 2, bottom - m.startButton.cy};
  out.play = {cx / 2 - m.playButton.cx * 3 / 2 - 10, bottom - m.playButton.cy};
  out.pass = {cx / 2 + m.passButton.cx / 2 + 10, bottom - m.passButton.cy};
  // The right column, from the bottom up, every button of the trustee button's size.
  const int w = m.trusteeButton.cx, h = m.trusteeButton.cy;
  const int x = cx - w - 5;
  // Each step up is one button height plus 5. With cy 768 and h 30 the tops are 733, 698, 663 and
  // so on.
  out.trustee = {x, cy - 5 - h};
  out.lastRound = {x, cy - h - 10 - h};
  out.trio = {x, cy - 2 * h - 15 - h};
  out.flush = {x, cy - 3 * h - 20 - h};
  out.front = {x, cy - 4 * h - 25 - h};
  out.sort = {x, cy - 5 * h - 30 - h};

  out.sidePoints[0] = {100, 23};
  out.sidePoints[1] = {100, 46};
  out.ownCount = {5, cy - 18};
  out.deskBadge = {cx / 2, cy / 2};
  out.resultCentre = {cx / 2, cy * 2 / 5};
  return out;
}

tagFerPoint ResultPanelOrigin(const tagFerLayout& layout, tagFerSize panel) {
  return {layout.resultCentre.x - panel.cx / 2, layout.resultCentre.y - panel.cy / 2};
}

tagFerResultRowPlaces ResultRowPlaces(int k) {
  tagFerResultRowPlaces row;
  row.top = kResultPanelTop + kResultRowStep * k;
  row.bottom = kResultBottom + kResultBottomStep * k;
  row.nameLeft = 30, row.nameRight = 128;
  row.scoreLeft = 128, row.scoreRight = 203;
  row.icon = {225, row.top + 10};
  return row;
}

std::vector<tagFerDigit> DigitPlaces(long long value, int x, int y, int cellWidth, int height) {
  std::vector<tagFerDigit> out;
  if (value < 0) return out;
  int digits = 1;
  for (long long v = value / 10; v > 0; v /= 10) ++digits;
  // The whole number is centred, not its first digit. For 120 at x 100 with cells 15 wide, left is
  // 100 - 22 = 78, and the digits 0, 2, 1 go to 108, 93 and 78.
  const int left = x - digits * cellWidth / 2;
  const int top = y - height / 2;
  long long v = value;
  // The remainder yields the last digit first, so the cells are filled from the right.
  for (int i = digits - 1; i >= 0; --i) {
    out.push_back({int(v % 10), left + i * cellWidth, top});
    v /= 10;
  }
  return out;
}

bool ShowCounts(const BYTE counts[FER_CHAIRS], bool gameRunning) {
  if (!gameRunning) return false;
  bool empty = false, holding = false;
  // The conditional picks which flag to set. Counts 5, 0, 3, 9 set both and give true; four empty
  // or four held hands set just one and give false.
  for (WORD c = 0; c < FER_CHAIRS; ++c) (counts[c] == 0 ? empty : holding) = true;
  return empty && holding;
}

}  // namespace ferrundo

namespace ferrundo {

bool ShootEqualFaceRun(cards::CCardStrip& row, int index) {
  const WORD count = row.GetCount();
  // Must precede the read of cards[index]; an empty row refuses every index.
  if (index < 0 || index >= count) return false;
  BYTE cards[cards::CARD_STRIP_MAX] = {};
  BYTE shot[cards::CARD_STRIP_MAX] = {};
  for (WORD i = 0; i < count; ++i) {
    const auto item = row.GetItem(i);
    cards[i] = item->card;
    shot[i] = item->shot;
  }
  // The low four bits are the face, so suits are ignored: in 0x03, 0x13, 0x23, 0x05 an index of 1
  // selects items 0 to 2.
  const BYTE face = cards[index] & 0x0F;
  int from = index, to = index;
  while (from > 0 && (cards[from - 1] & 0x0F) == face) --from;
  while (to + 1 < count && (cards[to + 1] & 0x0F) == face) ++to;
  // The flags began as the row's present state, so cards raised outside the run keep theirs.
  for (int i = from; i <= to; ++i) shot[i] = 1;
  // Raise by the flags: the row's raise takes bytes, so raise every flagged item one by one.
  for (WORD i = 0; i < count; ++i) {
    const auto item = row.GetItem(i);
    // A toggle flips the state, so cards already raised must be skipped or they would drop.
    if (item->shot != shot[i]) row.ToggleShoot(i);
  }
  return true;
}

}  // namespace ferrundo
