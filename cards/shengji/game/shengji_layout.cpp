/*
 * Pure geometry for the table view: it turns window metrics into coordinates, and points back into
 * card or button indices, without drawing or keeping state. ComputeShjLayout fixes the places of
 * seats and controls and gives card rows only as anchors, because a row's size depends on its card
 * count. A caller therefore takes ShjRowSize for the count, passes it to ShjRowOrigin with the
 * anchor, and then uses ShjRowItemPlace and ShjRowHitTest in coordinates relative to that origin.
 * Both must get the same row geometry, or clicks land on other cards than those drawn.
 */
#include "cards/shengji/game/shengji_layout.h"

#include <algorithm>
#include <cstdio>

#include "cards/shared/card_byte.h"

namespace shengji {

tagShjLayout ComputeShjLayout(const tagShjMetrics& m) {
  tagShjLayout l;
  // H is the bottom edge less the border, M half of that, and G the horizontal centre; most places
  // below are offsets from these three.
  const int H = m.cy - m.yBorder, M = H / 2, G = m.cx / 2;
  // T is the shared top of both side faces and R the left edge of the right one. With cx 1024,
  // face 32 and border 8, R is 979, so that face ends at 1011, which is also the x its
  // right-aligned name ends at.
  const int T = M - m.yFace - 25, R = m.cx - m.xFace - m.xBorder - 5;
  tagShjSeatPlaces& top = l.seats[0];
  top.face = {G - m.xFace / 2, m.yBorder + 5};
  top.name = {G + m.xFace / 2 + 5, m.yBorder + 5};
  top.timer = {G + m.xFace / 2 + 95, m.yBorder + 5 + m.yTimer / 2};
  top.ready = {G, m.yBorder + m.yFace + 35};
  top.banker = {G - m.xFace / 2 - 80, m.yBorder + 5};
  top.trustee = {G - m.xFace / 2 - 35, m.yBorder + 5};
  top.flower = {G - 50, m.yBorder + m.yFace + 5};
  tagShjSeatPlaces& left = l.seats[1];
  left.face = {m.xBorder + 5, T};
  left.name = {m.xBorder + 5, T + m.yFace + 5};
  left.timer = {m.xBorder + 5 + m.xTimer / 2, T - m.yTimer / 2 - 5};
  left.ready = {m.xBorder + m.xFace + 60, T + m.yFace / 2 - 5};
  left.banker = {m.xBorder + 5, T - 97};
  left.trustee = {m.xBorder + m.xFace + 25, T - 50};
  left.flower = {m.xBorder + m.xFace + 5, T + m.yFace / 2 - 50};
  tagShjSeatPlaces& own = l.seats[2];
  own.face = {G - m.xFace / 2, H - m.yFace - 5};
  own.name = {G + m.xFace / 2 + 5, H - m.yFace - 2};
  own.timer = {G + m.xFace / 2 + 95, H - m.yTimer / 2};
  own.ready = {G, H - m.yBorder - 220};
  own.banker = {G - m.xFace / 2 - 80, H - 42};
  own.trustee = {G - m.xFace / 2 - 35, H - m.yFace - 5};
  own.flower = {G - 50, H - m.yFace - 105};
  tagShjSeatPlaces& right = l.seats[3];
  right.face = {R, T};
  right.name = {m.cx - m.xBorder - 5, T + m.yFace + 5};
  right.nameRightAligned = true;
  right.timer = {m.cx - m.xBorder - 5 - m.xTimer / 2, T - m.yTimer / 2 - 5};
  right.ready = {m.cx - m.xFace - m.xBorder - 55, T + m.yFace / 2 - 5};
  right.banker = {m.cx - m.xBorder - 43, T - 97};
  right.trustee = {R - 50, T - 50};
  right.flower = {R - m.xFace - 100, T + m.yFace / 2 - 50};

  l.start = {(m.cx - m.start.cx) / 2, H - 195};
  l.bury = {(m.cx - m.bury.cx) / 2, H - 210};
  l.play = {G - m.play.cx - 15, H - 210};
  l.prompt = {G + 15, H - 210};
  // Index 0 is the rightmost button and higher ones go left, 5 pixels apart: with cx 1024, border
  // 8 and width 60, the first is at 951 and the second at 886.
  for (int k = 0; k < SHJ_SIDE_COUNT; ++k)
    l.side[k] = {m.cx - m.xBorder - (k + 1) * (m.sideButton.cx + 5), H - m.sideButton.cy - 5};
  l.videos[3] = {m.cx - m.video0.cx - m.xBorder - 5, m.cy / 2 - 3};
  l.videos[1] = {m.xBorder + 5, m.cy / 2 - 3};
  l.videos[0] = {m.cx - m.video0.cx - m.xBorder - 5, 5};
  l.videos[2] = {m.xBorder + 5, m.cy - m.video2.cy - m.yBorder - 3};
  // The modes make each row grow away from its seat: the top row downwards, the bottom ones
  // upwards, the right one leftwards and the left one rightwards.
  l.seatRows[0] = {G, m.yFace + m.yBorder + 60, 1, 0};
  l.seatRows[2] = {G, H - m.yBorder - 221, 1, 2};
  l.hand = {G, H - m.yFace - m.yBorder - 20, 1, 2};
  l.seatRows[3] = {m.cx - m.xFace - m.xBorder - 110, M - 71, 2, 1};
  l.seatRows[1] = {m.xFace + m.xBorder + 110, M - 71, 0, 1};
  l.callBar = {G - 5, H - m.callBar.cy - m.yBorder - 182};
  l.scoreWindow = {(m.cx - m.scoreWindow.cx) / 2, M - 200};
  l.bottomWindow = {(m.cx - m.bottomWindow.cx) / 2, M - 160};
  l.infoPanel = {m.xBorder + 3, m.yBorder + 3};
  return l;
}

// ---- the card row ----

tagShjSize ShjRowSize(const tagShjRowGeometry& g, int count) {
  if (count <= 0) return {0, 0};
  // Cards overlap, so only one counts at full width: five at the default geometry take 70 + 4 * 17
  // = 138. The rise is included even when no card is picked, so picking doesn't resize the row.
  if (g.horizontal) return {g.cellWidth + (count - 1) * g.hSpacing, g.rise + g.cellHeight};
  return {g.cellWidth, g.cellHeight + (count - 1) * g.vSpacing};
}

tagShjPoint ShjRowOrigin(const tagShjAnchor& a, tagShjSize s) {
  auto place = [](int anchor, int mode, int extent) {
    switch (mode) {
      case 0: return anchor;
      case 1: return anchor - extent / 2;
      case 2: return anchor - extent;
      default: return 0;
    }
  };
  return {place(a.x, a.xMode, s.cx), place(a.y, a.yMode, s.cy)};
}

tagShjPoint ShjRowItemPlace(const tagShjRowGeometry& g, int index, bool picked) {
  if (!g.horizontal) return {0, index * g.vSpacing};
  return {index * g.hSpacing, picked ? 0 : g.rise};
}

int ShjRowHitTest(const tagShjRowGeometry& g, const tagShjRowItem* items, int count, tagShjPoint p) {
  if (!g.horizontal || count <= 0 || items == nullptr || p.x < 0 || p.y < 0) return -1;
  // Each card shows a strip hSpacing wide, so the division finds the topmost card at this x. With
  // no spacing the cards are stacked and the last is on top; the clamp below covers the last
  // card's full width.
  int i = g.hSpacing > 0 ? p.x / g.hSpacing : count - 1;
  i = std::min(i, count - 1);
  const auto hits = [&](int k, bool inclusive) {
    const tagShjRowItem& it = items[k];
    if (it.picked == 1) return inclusive ? p.y <= g.cellHeight : p.y < g.cellHeight;
    if (it.picked == 0) return inclusive ? p.y >= g.rise : p.y > g.rise;
    return true;
  };
  // Right of the last card's origin the point must still be on it.
  if (i == count - 1 && p.x >= i * g.hSpacing + g.cellWidth + 1) return -1;
  if (items[i].card != cards::CARD_GAP && hits(i, true)) return i;
  // The topmost card may miss at this height, leaving an earlier one visible. At the default
  // geometry, point (40, 10) falls in strip 2; if card 2 is unpicked it starts at y 20, so a
  // picked card 1, spanning x 17 to 87, is hit.
  for (int k = i - 1; k >= 0; --k) {
    if (items[k].card == cards::CARD_GAP) continue;
    // Earlier cards end even further left, so the walk can stop.
    if (p.x > k * g.hSpacing + g.cellWidth) break;
    if (hits(k, false)) return k;
  }
  return -1;
}

// ---- the small windows ----

int ShjScoreRowX(int width, int cellWidth, int count) { return (width - cellWidth - count * 18 + 18) / 2; }
int ShjBottomRowX(int width, int cellWidth, int count) { return ShjScoreRowX(width, cellWidth, count) + 17; }

int ShjChooserHitTest(tagShjPoint p, int cellWidth, int cellHeight) {
  // Two cells lie side by side from (45, 17). At width 70, x 114 gives 0, 115 gives 1 and 185 is
  // outside; refusing a zero width here also protects the division.
  if (cellWidth <= 0 || p.x < 45 || p.y < 17 || p.x >= 45 + 2 * cellWidth || p.y >= 17 + cellHeight) return 2;
  return (p.x - 45) / cellWidth;
}

void ShjCallBarEnabled(BYTE mask, bool (&enabled)[5]) {
  // Button order differs from bit order: the first button has the highest bit, so mask 17 enables
  // buttons 0 and 1.
  const BYTE bits[5] = {16, 1, 2, 4, 8};
  for (int i = 0; i < 5; ++i) enabled[i] = (mask & bits[i]) != 0;
}

int ShjResultIcon(LONG score) { return score > 0 ? 0 : score < 0 ? 1 : 2; }

// ---- the info panel ----

const char* ShjFaceName(BYTE face) {
  static const char* const kNames[13] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
  return face >= 1 && face <= 13 ? kNames[face - 1] : "";
}

std::string ShjRankLine(BYTE trumpRank, BYTE ownRank, BYTE otherRank) {
  if (ownRank == 0 || otherRank == 0) return {};
  char text[96];
  std::snprintf(text, sizeof(text), "%s  [ 本方打 %s，对方打 %s ]", ShjFaceName(trumpRank), ShjFaceName(ownRank),
                ShjFaceName(otherRank));
  return text;
}

bool ShjPointCardPlace(int index, BYTE card, tagShjPoint& place, tagShjPoint& cell) {
  if (index < 0 || cards::IsJoker(card) || !cards::IsValidCard(card)) return false;
  const BYTE face = cards::CardFace(card);
  const int column = face == 5 ? 0 : face == 10 ? 1 : face == 13 ? 2 : -1;
  if (column < 0) return false;
  // Fifteen miniatures fill a line: index 17 is column 2 of the second line, at (31, 28).
  place = {3 + (index % 15) * 14, 3 + (index / 15) * 25};
  cell = {column, cards::CardSuit(card) >> 4};
  return true;
}

int ShjSuitIconCell(BYTE suit) {
  if (suit == cards::SUIT_JOKER) return 4;
  // A value with low bits set carries a face too, and is refused rather than cut down to its suit.
  if ((suit & 0x0F) != 0 || suit > cards::SUIT_SPADES) return -1;
  return suit >> 4;
}

}  // namespace shengji
