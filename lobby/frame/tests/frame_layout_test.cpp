/*
 * Checks the layout arithmetic, the button and tab pictures and the tile count against worked-out
 * numbers. The layout tests share one set of metrics and mostly a 1024 x 720 client area, so a
 * changed constant shows up as a changed rectangle. Where the splitter's memory matters, a test
 * passes one tagSplitterState to two calls or starts it at a chosen place.
 */
#include "lobby/frame/frame_layout.h"

#include <gtest/gtest.h>

namespace {

// The plain skin's widths: a tall caption band, slim sides.
tagFrameMetrics Metrics() {
  tagFrameMetrics m;
  m.nTop = 100;
  m.nBottom = 8;
  m.nLeft = 6;
  m.nRight = 5;
  m.nPanelTop = 4;
  m.nPanelBottom = 3;
  m.nUserPanelHeight = 46;
  m.nSplitterButtonWidth = 8;
  m.nHallTabWidth = 80;
  m.nHallTabHeight = 24;
  m.nWeb1Width = 64;
  return m;
}

TEST(FrameLayout, ExpandedAt1024x720) {
  tagSplitterState splitter;
  tagFrameLayout l;
  ASSERT_TRUE(LayoutFrame(Metrics(), 1024, 720, false, splitter, l));
  // The top is 100 - 24 = 76, and 76 + 636 = 712 is where the bottom border of 8 begins.
  EXPECT_EQ(l.splitter, (tagFrameRect{240, 76, 8, 636}));
  // Integer division drops the remainder: 1024 / 6 is 170 and 1024 / 3 is 341.
  EXPECT_EQ(l.nSplitterMin, 170);
  EXPECT_EQ(l.nSplitterMax, 341);
  EXPECT_EQ(l.userPanel, (tagFrameRect{16, 22, 280, 46}));
  // y T2 + T + P - 50; height cy - 2(B2 + T2 + 48) - T - B - P.
  EXPECT_EQ(l.leftView, (tagFrameRect{6, 100, 242, 720 - 110 - 100 - 8 - 46}));
  EXPECT_EQ(l.hallTab, (tagFrameRect{5 + 120 + 99, 76, 80, 24}));
  EXPECT_EQ(l.roomTabs[0], (tagFrameRect{80 + 120 + 5 + 99, 76, 80, 24}));
  EXPECT_EQ(l.roomTabs[2], (tagFrameRect{240 + 120 + 5 + 99, 76, 80, 24}));
  // The page starts at the splitter's right edge, 240 + 8, and its height of 613 ends it at 713,
  // one beyond the border's start at 712.
  EXPECT_EQ(l.page, (tagFrameRect{248, 100, 1024 - 5 - 248, 720 - 8 - 76 - 24 + 1}));
  EXPECT_EQ(l.minimize.x, 919);
  EXPECT_EQ(l.maximize.x, 949);
  EXPECT_EQ(l.close.x, 979);
  EXPECT_EQ(l.skinSwitch.x, 892);
  EXPECT_EQ(l.skinSwitch.y, 3);
  EXPECT_EQ(l.captionAd, (tagFrameRect{619, 30, 300, 52}));
  EXPECT_EQ(l.hallAd, (tagFrameRect{6, 720 - 4 - 8 - 156, 242, 160}));
  EXPECT_EQ(l.web1.x, 5 + 120 + 144);
  EXPECT_EQ(l.face.x, 120 + 64 + 5 + 162);
  EXPECT_EQ(l.web4.x, 5 + 2 * (60 + 64) + 182);
  EXPECT_EQ(l.web1.y, 26);
  // The three buttons are nLeft + 23 = 29 apart: 29 - 10, 58 - 10, 87 - 10.
  EXPECT_EQ(l.personal.x, 19);
  EXPECT_EQ(l.options.x, 48);
  EXPECT_EQ(l.switchAccount.x, 77);
  EXPECT_EQ(l.switchAccount.y, 72);
}

TEST(FrameLayout, CollapsedPanelGivesThePageTheWidth) {
  // A fresh state stays unplaced through the collapsed layout, so the second call goes home
  // because nothing was placed yet, not because 0 is below 170.
  tagSplitterState splitter;
  tagFrameLayout l;
  ASSERT_TRUE(LayoutFrame(Metrics(), 1024, 720, true, splitter, l));
  EXPECT_EQ(l.splitter.x, 0);
  EXPECT_EQ(l.splitter.cx, 8);
  EXPECT_EQ(l.leftView, tagFrameRect{});
  EXPECT_EQ(l.page.x, 8);
  EXPECT_EQ(l.page.cx, 1024 - 5 - 8);
  // Expanding again puts the splitter home.
  ASSERT_TRUE(LayoutFrame(Metrics(), 1024, 720, false, splitter, l));
  EXPECT_EQ(l.splitter.x, FRAME_SPLITTER_HOME);
  EXPECT_EQ(l.page.x, FRAME_SPLITTER_HOME + 8);
}

TEST(FrameLayout, SplitterOutOfRangeGoesBack) {
  const struct {
    int left;
    int expected;
  } cases[] = {
      {200, 200},                      // inside cx/6 .. cx/3
      {100, FRAME_SPLITTER_HOME},      // left of cx/6
      {340, FRAME_SPLITTER_HOME - 8},  // right edge beyond cx/3
      {333, 333},                      // right edge exactly at cx/3
  };
  for (const auto& c : cases) {
    // The state starts as placed; otherwise home would replace the given left edge before the
    // range check.
    tagSplitterState splitter{true, c.left};
    tagFrameLayout l;
    ASSERT_TRUE(LayoutFrame(Metrics(), 1024, 720, false, splitter, l));
    EXPECT_EQ(l.splitter.x, c.expected) << c.left;
    // The corrected place must be written back too, since the next layout starts from it.
    EXPECT_EQ(splitter.nLeft, c.expected) << c.left;
  }
}

TEST(FrameLayout, NarrowSplitterButtonCountsAsSix) {
  EXPECT_EQ(FrameSplitterWidth(0), 6);
  EXPECT_EQ(FrameSplitterWidth(5), 6);
  EXPECT_EQ(FrameSplitterWidth(7), 7);
  tagFrameMetrics m = Metrics();
  m.nSplitterButtonWidth = 0;
  tagSplitterState splitter;
  tagFrameLayout l;
  ASSERT_TRUE(LayoutFrame(m, 1024, 720, false, splitter, l));
  // Home plus the minimum width: 240 + 6.
  EXPECT_EQ(l.page.x, 246);
}

TEST(FrameLayout, EmptySizeChangesNothing) {
  tagSplitterState splitter{true, 200};
  tagFrameLayout l;
  // Marker values, which show that a refused call does not write even a default layout.
  l.page = {1, 2, 3, 4};
  EXPECT_FALSE(LayoutFrame(Metrics(), 0, 720, false, splitter, l));
  EXPECT_FALSE(LayoutFrame(Metrics(), 1024, 0, false, splitter, l));
  EXPECT_EQ(l.page, (tagFrameRect{1, 2, 3, 4}));
  EXPECT_EQ(splitter.nLeft, 200);
}

TEST(FrameSkinEntries, ButtonsTakeTheirPictures) {
  // With 21017 as the current tab neither left tab is current, so 21016 takes entry 26. Ids 1006,
  // 1008, 1009 and 1017 lie between or just past the known ids and have no picture.
  const struct {
    int id;
    bool maximized;
    int tab;
    int entry;
  } cases[] = {
      {1000, false, 21015, 16}, {1002, false, 21015, 17}, {1003, false, 21015, 17}, {1001, false, 21015, 18},
      {1001, true, 21015, 19},  {1010, false, 21015, 20}, {1012, false, 21015, 21}, {1011, false, 21015, 22},
      {21015, false, 21015, 23}, {21015, false, 21016, 24}, {21016, false, 21016, 25}, {21016, false, 21015, 26},
      {21016, false, 21017, 26}, {1004, false, 21015, 33}, {1005, false, 21015, 34}, {1007, false, 21015, 36},
      {1038, false, 21015, 31}, {1014, false, 21015, 31}, {1016, false, 21015, 31},
      {1006, false, 21015, FRAME_SKIN_NO_PICTURE}, {1008, false, 21015, FRAME_SKIN_NO_PICTURE},
      {1009, false, 21015, FRAME_SKIN_NO_PICTURE}, {1017, false, 21015, FRAME_SKIN_NO_PICTURE},
  };
  for (const auto& c : cases) EXPECT_EQ(FrameButtonSkinEntry(c.id, c.maximized, c.tab), c.entry) << c.id;
}

TEST(FrameSkinEntries, PageTabInFrontLooksActive) {
  const tagPageTabLook front = PageTabLook(true), back = PageTabLook(false);
  EXPECT_EQ(front.nEntry, 32);
  EXPECT_EQ(front.crText, 0x000000u);
  EXPECT_EQ(front.crOutline, 0xFFD785u);  // RGB(133,215,255)
  EXPECT_EQ(back.nEntry, 31);
  EXPECT_EQ(back.crText, 0xF5F5F5u);
  EXPECT_EQ(back.crOutline, 0x141414u);
}

TEST(UserPanelTiles, MiddleRepeatsUpToTheRightPicture) {
  // The third row is the boundary: 100 - 40 = 60 is not above the starting x of 60, so no tile is
  // counted.
  const struct {
    int width, left, middle, right, tiles;
  } cases[] = {
      {280, 60, 20, 40, 9},  // x 60 .. 220 step 20, while 240 > x
      {280, 60, 30, 40, 6},  // 60, 90, ..., 210
      {100, 60, 20, 40, 0},  // nothing between the ends
      {280, 60, 0, 40, 0},   // an empty middle picture is not repeated
  };
  for (const auto& c : cases)
    EXPECT_EQ(UserPanelMiddleTiles(c.width, c.left, c.middle, c.right), c.tiles) << c.width << " " << c.middle;
}

}  // namespace
