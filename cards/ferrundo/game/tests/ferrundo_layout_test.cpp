/*
 * Checks the positions that ComputeFerLayout derives from one set of table metrics, and the
 * helpers for the result panel, number digits, card counts and double clicks. The layout tests
 * share the 1000 by 700 table from Metrics and compare against sums written out in the
 * expectations, so a changed margin shows up as a wrong number. The digit, count and double-click
 * tests pass their input directly.
 */
#include "cards/ferrundo/game/ferrundo_layout.h"

#include <gtest/gtest.h>

namespace ferrundo {
namespace {

// Width 1000 and height 700 put the centre at 500, 350, where many expected values start. Changing
// a metric here means redoing literals such as 607 or 890 in the tests.
tagFerMetrics Metrics() {
  tagFerMetrics m;
  m.cx = 1000;
  m.cy = 700;
  m.xFace = m.yFace = 32;
  m.xTimer = m.yTimer = 40;
  m.xBorder = m.yBorder = 8;
  m.startButton = m.playButton = m.passButton = {80, 30};
  m.trusteeButton = {60, 24};
  m.video = {100, 80};
  m.ownCardHeight = 95;
  return m;
}

TEST(FerrundoLayout, SeatsSitWhereTheTableHasThem) {
  const tagFerLayout l = ComputeFerLayout(Metrics());
  // c is 484, the left edge of a 32 wide face centred in 1000; g is 284, the centred top of 334
  // raised by 50.
  const int c = (1000 - 32) / 2, g = (700 - 32) / 2 - 50;
  struct {
    int seat;
    tagFerPoint face, name, clock, ready, trustee, pass;
  } cases[] = {
      {0, {c, 5}, {c + 42, 5}, {c - 25, 25}, {500, 200}, {500 + 40 + 32 + 35, 13}, {500, 180}},
      {1, {5, g}, {5, g + 42}, {25, g - 25}, {300, 300}, {13, 350 - 32 - 8 - 40 - 83}, {300, 300}},
      {2, {c, 700 - 37}, {c + 42, 700 - 32 + 16}, {c - 25, 668}, {500, 440}, {607, 700 - 32 - 8 - 10}, {500, 440}},
      {3, {1000 - 37, g}, {995, g + 42}, {1000 + 20 - 32 - 20, g - 25}, {700, 300}, {1000 - 8 - 32 - 5, 187}, {700, 300}},
  };
  for (const auto& k : cases) {
    const tagFerSeatPlaces& s = l.seats[k.seat];
    EXPECT_EQ(s.face.x, k.face.x) << k.seat;
    EXPECT_EQ(s.face.y, k.face.y) << k.seat;
    EXPECT_EQ(s.name.x, k.name.x) << k.seat;
    EXPECT_EQ(s.name.y, k.name.y) << k.seat;
    EXPECT_EQ(s.clock.x, k.clock.x) << k.seat;
    EXPECT_EQ(s.clock.y, k.clock.y) << k.seat;
    EXPECT_EQ(s.ready.x, k.ready.x) << k.seat;
    EXPECT_EQ(s.ready.y, k.ready.y) << k.seat;
    EXPECT_EQ(s.trustee.x, k.trustee.x) << k.seat;
    EXPECT_EQ(s.trustee.y, k.trustee.y) << k.seat;
    EXPECT_EQ(s.pass.x, k.pass.x) << k.seat;
    EXPECT_EQ(s.pass.y, k.pass.y) << k.seat;
  }
  // Seat 3's name is placed at x 995, 5 short of the right edge, so its text has to extend
  // leftwards from there.
  EXPECT_TRUE(l.seats[3].nameRightAligned);
  EXPECT_FALSE(l.seats[1].nameRightAligned);
}

TEST(FerrundoLayout, TextsHangFromTheScoreAnchor) {
  const tagFerLayout l = ComputeFerLayout(Metrics());
  // Seat 3's anchor is at a fixed distance from the right edge; the own points sit bottom left.
  EXPECT_EQ(l.seats[3].score.x, 1000 - 85);
  EXPECT_EQ(l.seats[3].points.x, 1000 - 85);
  EXPECT_EQ(l.seats[0].score.x, l.seats[0].name.x + 5);
  EXPECT_EQ(l.seats[0].points.x, l.seats[0].name.x);
  EXPECT_EQ(l.seats[0].points.y, l.seats[0].name.y + 36);
  EXPECT_EQ(l.seats[2].points.x, 5);
  EXPECT_EQ(l.seats[2].points.y, 700 - 36);
  EXPECT_EQ(l.seats[1].countDigits.x, l.seats[1].score.x + 42);
  EXPECT_EQ(l.seats[1].countDigits.y, l.seats[1].score.y + 5);
  EXPECT_EQ(l.ownCount.y, 700 - 18);
}

TEST(FerrundoLayout, RowsButtonsAndPanel) {
  const tagFerLayout l = ComputeFerLayout(Metrics());
  EXPECT_EQ(l.seats[2].hand.y, 640);
  EXPECT_EQ(l.seats[2].hand.yMode, cards::STRIP_ANCHOR_END);
  EXPECT_EQ(l.seats[3].hand.x, 890);
  EXPECT_EQ(l.seats[3].hand.xMode, cards::STRIP_ANCHOR_END);
  EXPECT_EQ(l.seats[2].played.y, 400);
  EXPECT_EQ(l.cardLists[2].y, 135);
  // Start, play and pass share a bottom at cy - H - 83.
  EXPECT_EQ(l.start.y + 30, 700 - 95 - 83);
  EXPECT_EQ(l.play.y, l.start.y);
  // The start button spans 460 to 540. Play ends at 450 and pass begins at 550, so both clear it
  // by 10.
  EXPECT_EQ(l.start.x, 460);
  EXPECT_EQ(l.play.x, 500 - 120 - 10);
  EXPECT_EQ(l.pass.x, 500 + 40 + 10);
  // The right column from below: bottoms cy - 5, cy - h - 10, ... cy - 5h - 30.
  const int bottoms[] = {l.trustee.y, l.lastRound.y, l.trio.y, l.flush.y, l.front.y, l.sort.y};
  // Trustee is lowest with its bottom at 695 and sort highest at 550: steps of 29, a 24 high
  // button plus a gap of 5.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bottoms[i] + 24, 700 - i * 24 - 5 * (i + 1)) << i;
  EXPECT_EQ(l.trustee.x, 1000 - 60 - 5);
  const tagFerPoint panel = ResultPanelOrigin(l, {326, 243});
  EXPECT_EQ(panel.x, 500 - 163);
  EXPECT_EQ(panel.y, 280 - 121);
  const tagFerResultRowPlaces row3 = ResultRowPlaces(3);
  EXPECT_EQ(row3.top, 160);
  EXPECT_EQ(row3.bottom, 196);
  EXPECT_EQ(row3.icon.x, 225);
  EXPECT_EQ(row3.icon.y, 170);
}

TEST(FerrundoLayout, DigitsAreCentredLastDigitFirst) {
  const auto none = DigitPlaces(-1, 100, 50, 14, 15);
  EXPECT_TRUE(none.empty());
  const auto zero = DigitPlaces(0, 100, 50, 14, 15);
  ASSERT_EQ(zero.size(), 1u);
  EXPECT_EQ(zero[0].cell, 0);
  EXPECT_EQ(zero[0].x, 93);
  EXPECT_EQ(zero[0].y, 43);
  // Three cells of 14 make 42, so the number starts at 100 - 21 = 79. The units digit 5 comes
  // first in the list, at 107, and the hundreds digit 2 last, at 79.
  const auto three = DigitPlaces(205, 100, 50, 14, 15);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[0].cell, 5);
  EXPECT_EQ(three[0].x, 100 - 21 + 28);
  EXPECT_EQ(three[2].cell, 2);
  EXPECT_EQ(three[2].x, 79);
}

// Counts need a hand at zero while others still hold cards: all 27 is too early, all zero too
// late. A false second argument hides them regardless.
TEST(FerrundoLayout, CountsShowOnceSomebodyIsOut) {
  const BYTE start[4] = {27, 27, 27, 27};
  const BYTE out[4] = {0, 12, 3, 9};
  const BYTE over[4] = {0, 0, 0, 0};
  EXPECT_FALSE(ShowCounts(start, true));
  EXPECT_TRUE(ShowCounts(out, true));
  EXPECT_FALSE(ShowCounts(over, true));
  EXPECT_FALSE(ShowCounts(out, false));
}

}  // namespace
}  // namespace ferrundo

namespace ferrundo {
namespace {

TEST(FerrundoLayout, DoubleClickShootsTheRunOfEqualFaces) {
  cards::CCardStrip row(cards::StripEdition::Ferrundo);
  // 9 9 7 7 7 5, the first 9 already raised; a double click on the last 7.
  const BYTE hand[] = {0x39, 0x29, 0x37, 0x17, 0x07, 0x25};
  ASSERT_TRUE(row.SetCards(hand, 6));
  row.ToggleShoot(0);
  EXPECT_TRUE(ShootEqualFaceRun(row, 4));
  // Item 0 stays raised and item 1, an equal 9, stays down: shooting a run adds to the selection
  // and leaves cards outside the run alone.
  const BYTE want[] = {1, 0, 1, 1, 1, 0};
  for (WORD i = 0; i < 6; ++i) EXPECT_EQ(row.GetItem(i)->shot, want[i]) << i;
  EXPECT_FALSE(ShootEqualFaceRun(row, 6));
  EXPECT_FALSE(ShootEqualFaceRun(row, -1));
  // A lone card: only itself.
  EXPECT_TRUE(ShootEqualFaceRun(row, 5));
  EXPECT_EQ(row.GetItem(5)->shot, 1);
  EXPECT_EQ(row.GetItem(1)->shot, 0);
}

}  // namespace
}  // namespace ferrundo
