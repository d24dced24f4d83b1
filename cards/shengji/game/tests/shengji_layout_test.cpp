// The Shengji view's places and the small windows' arithmetic, against the numbers of the
// layout tables and their edge cases.
#include "cards/shengji/game/shengji_layout.h"

#include <gtest/gtest.h>

namespace {

using namespace shengji;

// Compares the table view's layout and the small windows' arithmetic with sums worked out by hand.
// One fixed set of window and control sizes goes through ComputeShjLayout, and the places that
// come back are checked against expressions built from the same sizes. The row, chooser, score and
// info panel helpers are called directly, mostly at the edges where one more pixel or card changes
// the answer. The tests share nothing but these sizes, so their order does not matter.
tagShjMetrics Metrics() {
  tagShjMetrics m;
  m.cx = 1024;
  m.cy = 738;
  m.xBorder = m.yBorder = 8;
  m.xFace = m.yFace = 32;
  m.xTimer = m.yTimer = 40;
  m.start = m.bury = m.play = m.prompt = {80, 32};
  m.sideButton = {40, 30};
  m.video0 = m.video2 = {120, 90};
  m.callBar = {150, 30};
  m.scoreWindow = {340, 358};
  m.bottomWindow = {291, 140};
  return m;
}

TEST(ShjLayout, SeatsFollowTheViewTableLeftIsOneRightIsThree) {
  const tagShjLayout l = ComputeShjLayout(Metrics());
  // H is the window height less the lower border, 738 - 8 = 730, and M is half of it. R leaves 5
  // pixels between a 32 pixel face and the right border, which gives 979.
  const int H = 730, M = 365, G = 512, T = M - 32 - 25, R = 1024 - 32 - 8 - 5;
  EXPECT_EQ(G - 16, l.seats[0].face.x);
  EXPECT_EQ(13, l.seats[0].face.y);
  EXPECT_EQ(13, l.seats[1].face.x) << "view seat 1 sits at the left edge";
  EXPECT_EQ(T, l.seats[1].face.y);
  EXPECT_EQ(R, l.seats[3].face.x) << "view seat 3 sits at the right edge";
  EXPECT_TRUE(l.seats[3].nameRightAligned);
  EXPECT_FALSE(l.seats[1].nameRightAligned);
  EXPECT_EQ(H - 32 - 5, l.seats[2].face.y);
  EXPECT_EQ(G + 16 + 95, l.seats[2].timer.x);
  EXPECT_EQ(H - 20, l.seats[2].timer.y);
  EXPECT_EQ(1024 - 8 - 43, l.seats[3].banker.x);
  EXPECT_EQ(T - 97, l.seats[3].banker.y);
  EXPECT_EQ(R - 50, l.seats[3].trustee.x);
}

TEST(ShjLayout, ControlsAndRows) {
  const tagShjLayout l = ComputeShjLayout(Metrics());
  const int H = 730, M = 365, G = 512;
  EXPECT_EQ(472, l.start.x);
  EXPECT_EQ(H - 195, l.start.y);
  EXPECT_EQ(G - 80 - 15, l.play.x);
  EXPECT_EQ(G + 15, l.prompt.x);
  EXPECT_EQ(H - 210, l.bury.y);
  // Side buttons count from the right edge, each taking its 40 pixels and a gap of 5, so the first
  // is at 971 and the next at 926.
  for (int k = 0; k < SHJ_SIDE_COUNT; ++k) {
    EXPECT_EQ(1024 - 8 - (k + 1) * 45, l.side[k].x);
    EXPECT_EQ(H - 35, l.side[k].y);
  }
  EXPECT_EQ(G, l.hand.x);
  EXPECT_EQ(H - 32 - 8 - 20, l.hand.y);
  EXPECT_EQ(2, l.hand.yMode);
  EXPECT_EQ(0, l.seatRows[0].yMode);
  EXPECT_EQ(2, l.seatRows[3].xMode);
  EXPECT_EQ(0, l.seatRows[1].xMode);
  EXPECT_EQ(M - 71, l.seatRows[1].y);
  EXPECT_EQ(G - 5, l.callBar.x);
  EXPECT_EQ(H - 30 - 8 - 182, l.callBar.y);
  EXPECT_EQ(342, l.scoreWindow.x);
  EXPECT_EQ(M - 200, l.scoreWindow.y);
  // Integer division drops the half pixel: 733 / 2 is 366.
  EXPECT_EQ((1024 - 291) / 2, l.bottomWindow.x);
  EXPECT_EQ(11, l.infoPanel.x);
}

TEST(ShjRow, SizesAndAnchorsOfTheRow) {
  tagShjRowGeometry halvista{70, 95, true, 18, 19, 20};
  tagShjRowGeometry ravedor{80, 105, true, 18, 19, 20};
  // The width is one whole card plus a step for each further one, 70 + 24 * 18 = 502. The height
  // adds the rise of 20, so that a raised card fits.
  EXPECT_EQ(502, ShjRowSize(halvista, 25).cx);
  EXPECT_EQ(115, ShjRowSize(halvista, 25).cy);
  EXPECT_EQ(512, ShjRowSize(ravedor, 25).cx);
  EXPECT_EQ(125, ShjRowSize(ravedor, 25).cy);
  // An empty row needs its own case, as the width formula alone would give 70 - 18 = 52.
  EXPECT_EQ(0, ShjRowSize(halvista, 0).cx);
  // Mode 1 centres the row on the anchor, 400 - 251 = 149. Mode 2 ends the row there, so an origin
  // may be negative, here -102.
  EXPECT_EQ(149, ShjRowOrigin({400, 0, 1, 0}, ShjRowSize(halvista, 25)).x);
  EXPECT_EQ(400 - 502, ShjRowOrigin({400, 0, 2, 0}, ShjRowSize(halvista, 25)).x);
  // Mode 9 is no known anchor, and y falls back to 0 instead of using the 300.
  EXPECT_EQ(0, ShjRowOrigin({400, 300, 7, 9}, ShjRowSize(halvista, 25)).y);
  tagShjRowGeometry stacked = halvista;
  stacked.horizontal = false;
  EXPECT_EQ(70, ShjRowSize(stacked, 3).cx);
  // A stacked row steps by 19 and gets no rise added to its height.
  EXPECT_EQ(95 + 2 * 19, ShjRowSize(stacked, 3).cy);
  EXPECT_EQ(38, ShjRowItemPlace(stacked, 2, false).y);
  EXPECT_EQ(20, ShjRowItemPlace(halvista, 1, false).y);
  EXPECT_EQ(0, ShjRowItemPlace(halvista, 1, true).y);
}

TEST(ShjRow, HitTestFindsTheCardUnderThePointAndNothingElse) {
  const tagShjRowGeometry g{70, 95, true, 18, 19, 20};
  // Each item is a raised flag and a card. With a step of 18 the cards start at x 0, 18 and 54,
  // and the 0xFF at 36 is a gap that takes no hits. Lowered cards cover y 20 to 114, the raised
  // one 0 to 94. Where cards overlap, the rightmost one under the point wins.
  const tagShjRowItem items[] = {{0, 0x01}, {1, 0x02}, {0, 0xFF}, {0, 0x04}};
  struct Case {
    int x, y, hit;
  };
  const Case cases[] = {
      {5, 30, 0},     // the first card, below the rise
      {5, 10, -1},    // above a lowered card: nobody (the walk finds nothing: no card 0 by default)
      {20, 10, 1},    // the raised card's top
      {20, 100, 0},   // below the raised card the lowered one to its left shows
      {40, 30, 1},    // over the gap: the raised card to the left
      {40, 110, 0},   // below the raised card, the lowered first card shows
      {60, 30, 3},    // the last card
      {54 + 71, 30, -1},  // right of the last card
      {-1, 30, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.hit, ShjRowHitTest(g, items, 4, {c.x, c.y})) << c.x << "," << c.y;
  tagShjRowGeometry stacked = g;
  stacked.horizontal = false;
  // The same point hits card 0 in the horizontal row.
  EXPECT_EQ(-1, ShjRowHitTest(stacked, items, 4, {5, 30}));
}

TEST(ShjSmallWindows, BottomChooserCallBarAndScore) {
  EXPECT_EQ(64, ShjBottomRowX(291, 70, 8));
  EXPECT_EQ(59, ShjBottomRowX(291, 80, 8));
  EXPECT_EQ(2, ShjChooserHitTest({20, 40}, 70, 95)) << "the background posts nothing";
  EXPECT_EQ(0, ShjChooserHitTest({45, 17}, 70, 95));
  // The second card starts where the first ends, at 115, and 185 is already background again.
  EXPECT_EQ(1, ShjChooserHitTest({45 + 70, 50}, 70, 95));
  EXPECT_EQ(2, ShjChooserHitTest({45 + 140, 50}, 70, 95));
  bool enabled[5];
  ShjCallBarEnabled(0, enabled);
  for (bool e : enabled) EXPECT_FALSE(e);
  // 9 has bits 0 and 3 set and turns on entries 1 and 4, so an entry's index is not its bit
  // number.
  ShjCallBarEnabled(9, enabled);
  EXPECT_FALSE(enabled[0]);
  EXPECT_TRUE(enabled[1]) << "spades";
  EXPECT_FALSE(enabled[2]);
  EXPECT_FALSE(enabled[3]);
  EXPECT_TRUE(enabled[4]) << "diamonds";
  EXPECT_EQ(1, ShjResultIcon(-30));
  EXPECT_EQ(2, ShjResultIcon(0));
  EXPECT_EQ(0, ShjResultIcon(3));
  EXPECT_EQ(254 + 58, ShjScoreRowBottom(2));
}

TEST(ShjInfoPanel, RankLinePointCardsAndIcons) {
  EXPECT_EQ("", ShjRankLine(2, 2, 0)) << "one team rank unset hides the line";
  EXPECT_EQ("10  [ 本方打 10，对方打 A ]", ShjRankLine(10, 10, 1));
  EXPECT_STREQ("", ShjFaceName(14));
  tagShjPoint place, cell;
  // Index 15 is back at x 3, while index 1 below stands one step of 14 further, at 17. The cell's
  // x comes from the suit digit.
  ASSERT_TRUE(ShjPointCardPlace(15, 0x2D, place, cell));
  EXPECT_EQ(3, place.x) << "the sixteenth card starts a second line";
  EXPECT_EQ(28, place.y);
  EXPECT_EQ(2, cell.x);
  EXPECT_EQ(2, cell.y);
  ASSERT_TRUE(ShjPointCardPlace(1, 0x05, place, cell));
  EXPECT_EQ(17, place.x);
  EXPECT_EQ(0, cell.x);
  EXPECT_FALSE(ShjPointCardPlace(0, 0x07, place, cell)) << "no point card";
  EXPECT_FALSE(ShjPointCardPlace(0, 0x4F, place, cell));
  // The low digit is that of a ten, but 5 is not a suit, so the whole value has to be checked.
  EXPECT_FALSE(ShjPointCardPlace(0, 0x5A, place, cell));
  // Three heart icons centred 46 pixels right of the name field's right edge.
  EXPECT_EQ(200 + 46 - 30, ShjCallIconX(200, 0, 3));
  // Icons are 20 apart, so three of them start 30 left of the centre at 246 and the last one is at
  // 256.
  EXPECT_EQ(200 + 46 + 10, ShjCallIconX(200, 2, 3));
  EXPECT_EQ(2, ShjSuitIconCell(0x20));
  EXPECT_EQ(4, ShjSuitIconCell(0x40));
  EXPECT_EQ(-1, ShjSuitIconCell(255));
}

}  // namespace
