/*
 * Checks that the page's border widths and size give the expected web panel and button places,
 * that an empty size is refused, and which skin entry each button takes.
 */
#include "lobby/hall/hall_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(HallLayout, WebPanelInsideTheBorderButtonsAlongTheTop) {
  tagHallLayout l;
  // Border 28 top, 3 bottom, 4 left, 5 right: the panel is 771 - 5 - 4 = 762 wide and 613 - 3 - 28
  // = 582 high.
  ASSERT_TRUE(LayoutHallPage(28, 3, 4, 5, 24, 771, 613, l));
  EXPECT_EQ(l.web, (tagHallRect{4, 28, 771 - 5 - 4, 613 - 3 - 28}));
  const int expected[HALL_BUTTONS] = {10, 34, 58, 82, 106};
  for (int i = 0; i < HALL_BUTTONS; ++i) EXPECT_EQ(l.nButtonX[i], expected[i]) << i;
  EXPECT_EQ(l.nButtonY, 1);
}

TEST(HallLayout, EmptySizeChangesNothing) {
  tagHallLayout l;
  l.web = {1, 2, 3, 4};
  EXPECT_FALSE(LayoutHallPage(28, 3, 4, 5, 24, 0, 600, l));
  EXPECT_FALSE(LayoutHallPage(28, 3, 4, 5, 24, 700, -1, l));
  EXPECT_EQ(l.web, (tagHallRect{1, 2, 3, 4}));
}

TEST(HallSkinEntries, ButtonsTakeTheirPictures) {
  EXPECT_EQ(HallButtonSkinEntry(101), 8);
  EXPECT_EQ(HallButtonSkinEntry(104), 9);
  EXPECT_EQ(HallButtonSkinEntry(103), 11);
  EXPECT_EQ(HallButtonSkinEntry(102), 12);
  EXPECT_EQ(HallButtonSkinEntry(105), HALL_SKIN_NO_PICTURE);
  EXPECT_EQ(HallButtonSkinEntry(100), HALL_SKIN_NO_PICTURE);
}

}  // namespace
