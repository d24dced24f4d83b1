/*
 * Drives a CTableGrid without a window: the tests call it as the window would and read the results
 * from its getters and from two recorders. CSink collects the reported clicks, CView the repaint
 * and scroll requests. The fixture's Build loads a small made-up skin and creates the tables; a
 * test that needs a layout then calls Resize, and SetRoomReady where the single view or normal
 * repaints matter. Cells are 200 x 150, so expected positions can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "lobby/tables/table_grid.h"

namespace {

struct CSink : ITableGridSink {
  void OnTableLeftHit(WORD t, WORD c) override { left.push_back({t, c}); }
  void OnTableRightHit(WORD t, WORD c) override { right.push_back({t, c}); }
  void OnTableDoubleHit(WORD t, WORD c) override { dbl.push_back({t, c}); }
  std::vector<std::pair<WORD, WORD>> left, right, dbl;
};

struct CView : ITableGridView {
  void InvalidateTable(WORD t) override { tables.push_back(t); }
  void InvalidateAll() override { ++all; }
  void ScrollContent(LONG from, LONG to) override { scrolls.push_back({from, to}); }
  std::vector<WORD> tables;
  int all = 0;
  std::vector<std::pair<LONG, LONG>> scrolls;
};

// Tables of 200 x 150 with four 40 x 40 faces in the corners.
tagTableGeometry Geometry(bool singleSkin = false) {
  // Value-initialised, so chairs without a rectangle below start out with an all-zero one.
  tagTableGeometry g{};
  g.wTableWidth = 200;
  g.wTableHeight = 150;
  g.bSingleTableSkin = singleSkin;
  g.wSingleWidth = singleSkin ? 460 : 0;
  g.wSingleHeight = singleSkin ? 480 : 0;
  const LONG corners[4][2] = {{0, 0}, {150, 0}, {150, 100}, {0, 100}};
  for (int i = 0; i < 4; ++i)
    g.layout.rcFace[i] = {corners[i][0], corners[i][1], corners[i][0] + 40, corners[i][1] + 40};
  g.layout.rcFace[5] = {80, 50, 120, 90};  // beyond the squared chairs: kept as it is
  return g;
}

class TableGrid : public ::testing::Test {
 protected:
  // The geometry goes in before the tables are built. A failed ASSERT leaves only this helper, not
  // the test that called it.
  void Build(WORD tables, WORD chairs, BYTE single = 0, bool singleSkin = false) {
    ASSERT_TRUE(grid.SetGeometry(Geometry(singleSkin)));
    ASSERT_TRUE(grid.BuildTables(tables, chairs, single));
  }
  CSink sink;
  CView view;
  // Holds pointers to sink and view, which are declared first so that they exist before the grid
  // and outlive it.
  CTableGrid grid{&sink, &view};
  CUserEntry users[4];
};

TEST_F(TableGrid, SevenTablesInThreeColumnsMakeThreeRows) {
  Build(7, 4);
  grid.Resize(650, 400);
  // 650 / 200 gives 3 columns, 7 tables need 3 rows, and 400 / 150 shows 2 whole ones. The scroll
  // range is the full content height, 3 * 150.
  EXPECT_EQ(grid.GetColumns(), 3);
  EXPECT_EQ(grid.GetTotalRows(), 3);
  EXPECT_EQ(grid.GetVisibleRows(), 2);
  EXPECT_EQ(grid.GetMargin(), 12);  // (650 mod 200) / 4
  EXPECT_EQ(grid.GetScrollRange(), 450);
  tagLayoutRect cell;
  ASSERT_TRUE(grid.GetCellRect(6, &cell));
  EXPECT_EQ(cell.left, 12);
  EXPECT_EQ(cell.top, 300);
  // The last row holds one table; its other cells are background.
  EXPECT_EQ(grid.TableAtPoint(12 + 10, 310), 6);
  // By arithmetic this cell would be table 7, which does not exist.
  EXPECT_EQ(grid.TableAtPoint(12 + 210, 310), TG_NONE);
  EXPECT_EQ(grid.TableAtPoint(12 + 410, 310), TG_NONE);
  EXPECT_FALSE(grid.GetCellRect(7, &cell));
}

TEST_F(TableGrid, NarrowWindowStillHasOneColumn) {
  Build(3, 4);
  grid.Resize(50, 10);
  EXPECT_EQ(grid.GetColumns(), 1);
  EXPECT_EQ(grid.GetVisibleRows(), 1);
  // A window narrower than one cell gets no margin; the usual rule would give 50 / 4 = 12.
  EXPECT_EQ(grid.GetMargin(), 0);
}

TEST_F(TableGrid, PointsLeftOfTheMarginHitNothing) {
  Build(4, 4);
  grid.Resize(440, 300);  // margin 10
  EXPECT_EQ(grid.TableAtPoint(5, 5), TG_NONE);
  EXPECT_EQ(grid.TableAtPoint(10, 5), 0);
  // A negative coordinate must not be turned into a valid column by the division.
  EXPECT_EQ(grid.TableAtPoint(-300, 5), TG_NONE);
  // The margin comes off first: 215 - 10 = 205 lies in the second column, and the two columns end
  // at 410.
  EXPECT_EQ(grid.TableAtPoint(215, 5), 1);
  EXPECT_EQ(grid.TableAtPoint(435, 5), TG_NONE);  // beyond the columns
}

TEST_F(TableGrid, ChairsAreTheFirstFaceUnderThePoint) {
  Build(4, 6);
  grid.Resize(400, 300);
  // Faces of the first chairs become 51 x 51 squares from their corners.
  EXPECT_EQ(grid.ChairAtPoint(0, 45, 45), 0);
  // Right and bottom edges are exclusive: a face from 0 to 51 ends with pixel 50.
  EXPECT_EQ(grid.ChairAtPoint(0, 51, 10), TG_NONE);
  EXPECT_EQ(grid.ChairAtPoint(0, 160, 110), 2);
  EXPECT_EQ(grid.ChairAtPoint(1, 200 + 160, 10), 1);
  // The point is in client coordinates; table 3 is in the second column and row, so its cell
  // starts at (200, 150).
  EXPECT_EQ(grid.ChairAtPoint(3, 200 + 5, 150 + 105), 3);
  // The sixth chair keeps the file's rectangle.
  EXPECT_EQ(grid.ChairAtPoint(0, 119, 89), 5);
  EXPECT_EQ(grid.ChairAtPoint(0, 120, 89), TG_NONE);
}

TEST_F(TableGrid, PressAndReleaseOnTheSameChairHits) {
  Build(4, 4);
  grid.Resize(400, 300);
  grid.LeftDown(10, 10);
  EXPECT_EQ(grid.GetTableItem(0)->GetMouseDown(), 1);
  EXPECT_EQ(grid.GetTableItem(0)->GetHoverChair(), 0);
  // The release need not be on the pressed pixel, only on the same table and chair.
  grid.LeftUp(12, 12);
  ASSERT_EQ(sink.left.size(), 1u);
  EXPECT_EQ(sink.left[0], std::make_pair(WORD(0), WORD(0)));
  EXPECT_EQ(grid.GetTableItem(0)->GetMouseDown(), 0);
  EXPECT_EQ(grid.GetTableItem(0)->GetHoverChair(), TG_NONE);
  // Released on another chair of the same table: no hit.
  grid.LeftDown(10, 10);
  grid.LeftUp(160, 10);
  EXPECT_EQ(sink.left.size(), 1u);
  // A release without a press does nothing; a right press during a left one is ignored.
  grid.LeftUp(10, 10);
  grid.LeftDown(10, 10);
  grid.RightDown(10, 10);
  grid.RightUp(10, 10);
  EXPECT_TRUE(sink.right.empty());
  grid.LeftUp(10, 10);
  // The ignored right click has not disturbed the left press, which still ends in a hit.
  EXPECT_EQ(sink.left.size(), 2u);
}

TEST_F(TableGrid, SingleTableModeOnlyTableZeroReacts) {
  Build(4, 4, 1);
  grid.Resize(400, 300);
  grid.SetRoomReady(1);
  EXPECT_FALSE(grid.IsSingleView());  // not the single-table skin
  EXPECT_EQ(grid.TableAtPoint(10, 10), 0);
  // With this skin the normal layout remains, but table 1 no longer answers to the mouse.
  EXPECT_EQ(grid.TableAtPoint(210, 10), TG_NONE);
  grid.LeftDown(210, 10);
  grid.LeftUp(210, 10);
  EXPECT_TRUE(sink.left.empty());
}

TEST_F(TableGrid, SingleViewIsOneCentredCellWithItsOwnFaces) {
  Build(4, 4, 1, true);
  grid.Resize(600, 300);
  grid.SetRoomReady(1);
  ASSERT_TRUE(grid.IsSingleView());
  // The normal layout would have 3 columns and 2 rows here, a range of 300; the single cell does
  // not scroll.
  EXPECT_EQ(grid.GetScrollRange(), 0);
  tagLayoutRect cell;
  ASSERT_TRUE(grid.GetCellRect(0, &cell));
  // The 460 wide picture is centred on the window's middle, 600 / 2 = 300.
  EXPECT_EQ(cell.left, 300 - 230);
  EXPECT_EQ(cell.right, 300 + 230);
  // Chair 1's face sits at (228, 164) in the single-table picture.
  EXPECT_EQ(grid.ChairAtPoint(0, 70 + 230, 170), 1);
  grid.LeftDown(70 + 230, 170);
  grid.LeftUp(70 + 230, 170);
  ASSERT_EQ(sink.left.size(), 1u);
  EXPECT_EQ(sink.left[0].second, 1);
  // The right button keeps the normal geometry, even in the single view.
  grid.RightDown(10, 10);
  grid.RightUp(10, 10);
  ASSERT_EQ(sink.right.size(), 1u);
  EXPECT_EQ(sink.right[0], std::make_pair(WORD(0), WORD(0)));
}

TEST_F(TableGrid, CountEmptyChairsGivesTheLastEmptyOne) {
  Build(2, 4);
  ASSERT_TRUE(grid.SetChairUser(0, 0, &users[0]));
  ASSERT_TRUE(grid.SetChairUser(0, 2, &users[1]));
  WORD chair = 0;
  EXPECT_EQ(grid.CountEmptyChairs(0, &chair), 2);
  // Chairs 1 and 3 are empty, and the later one is reported.
  EXPECT_EQ(chair, 3);
  for (WORD c = 0; c < 4; ++c) grid.SetChairUser(1, c, &users[c]);
  EXPECT_EQ(grid.CountEmptyChairs(1, &chair), 0);
  EXPECT_EQ(chair, TG_NONE);
  // Chairs and tables out of range change nothing.
  EXPECT_FALSE(grid.SetChairUser(0, 4, &users[0]));
  EXPECT_FALSE(grid.SetChairUser(2, 0, &users[0]));
  EXPECT_EQ(grid.GetChairUser(0, 4), nullptr);
  EXPECT_EQ(grid.GetChairUser(9, 0), nullptr);
  EXPECT_EQ(grid.CountEmptyChairs(9, &chair), 0);
  // The output is set to TG_NONE even for a missing table, so no old chair number survives the
  // call.
  EXPECT_EQ(chair, TG_NONE);
}

TEST_F(TableGrid, BuildRefusesChairCountsItCannotHold) {
  ASSERT_TRUE(grid.SetGeometry(Geometry()));
  ASSERT_TRUE(grid.BuildTables(5, 4, 0));
  EXPECT_FALSE(grid.BuildTables(5, 0, 0));
  EXPECT_FALSE(grid.BuildTables(5, 101, 0));
  EXPECT_FALSE(grid.BuildTables(TG_MAX_TABLES + 1, 4, 0));
  // The refusals come before anything is torn down: the five tables built earlier are still there.
  EXPECT_EQ(grid.GetTableCount(), 5);
  EXPECT_EQ(grid.GetChairCount(), 4);
  EXPECT_TRUE(grid.BuildTables(1, 100, 0));
  EXPECT_TRUE(grid.SetChairUser(0, 99, &users[0]));
  EXPECT_FALSE(grid.SetGeometry(tagTableGeometry{}));
}

TEST_F(TableGrid, TableTitleIsItsNumberOrItsNote) {
  Build(300, 2);
  char text[64];
  grid.GetTableItem(250)->FormatTableTitle(text, sizeof(text));
  EXPECT_STREQ(text, "- 251 -");
  grid.GetTableItem(250)->SetTableNote("VIP");
  grid.GetTableItem(250)->FormatTableTitle(text, sizeof(text));
  EXPECT_STREQ(text, "VIP");
}

TEST_F(TableGrid, NormalRepaintsWaitForTheReadyRoomForcedOnesDoNot) {
  Build(4, 4);
  grid.Resize(400, 300);
  // Drops the requests made while building and resizing, so that only the calls below count.
  view.tables.clear();
  grid.SetPlayFlag(1, 1);        // normal
  grid.SetChairUser(1, 0, &users[0]);
  EXPECT_TRUE(view.tables.empty());
  grid.GetTableItem(2)->SetHoverChair(1);  // forced
  EXPECT_EQ(view.tables, std::vector<WORD>{2});
  grid.SetRoomReady(1);
  view.tables.clear();
  grid.SetLockFlag(3, 1);
  grid.SetLockFlag(3, 1);  // no change, no repaint
  EXPECT_EQ(view.tables, std::vector<WORD>{3});
}

TEST_F(TableGrid, ScrollingIsClampedToTheRange) {
  Build(12, 4);
  grid.Resize(400, 300);  // 2 columns, 6 rows, 2 visible: range 900
  ASSERT_EQ(grid.GetScrollRange(), 900);
  // One line is TG_LINE, 10 pixels; a wheel step of 120 moves 60, with negative values going down.
  grid.ScrollLines(3);
  EXPECT_EQ(grid.GetScrollPos(), 30);
  grid.ScrollLines(-10);
  EXPECT_EQ(grid.GetScrollPos(), 0);
  grid.Wheel(-240);  // downwards
  EXPECT_EQ(grid.GetScrollPos(), 120);
  grid.Wheel(120);
  EXPECT_EQ(grid.GetScrollPos(), 60);
  grid.ScrollPages(10);
  // The highest position is the range less the visible rows: 900 - 2 * 150 = 600.
  EXPECT_EQ(grid.GetScrollPos(), 600);
  grid.ScrollHome();
  EXPECT_EQ(grid.GetScrollPos(), 0);
  grid.ScrollEnd();
  EXPECT_EQ(grid.GetScrollPos(), 600);
  EXPECT_EQ(view.scrolls.back(), std::make_pair(LONG(0), LONG(600)));
  // Scrolled content shifts the hit test.
  EXPECT_EQ(grid.TableAtPoint(10, 10), 8);
  // Growing the window pulls the position back: four rows now show, so 900 - 600.
  grid.Resize(400, 700);
  // Only whole rows count: subtracting the window height of 700 would give 200 instead.
  EXPECT_EQ(grid.GetScrollPos(), 300);
}

TEST_F(TableGrid, EnsureVisibleScrollsTheCellIn) {
  Build(12, 4);
  grid.Resize(400, 300);
  EXPECT_TRUE(grid.EnsureVisibleTable(7));  // row 3: 450..600
  // It scrolls just far enough for the cell's bottom edge: 600 - 300.
  EXPECT_EQ(grid.GetScrollPos(), 300);
  EXPECT_TRUE(grid.EnsureVisibleTable(0));
  EXPECT_EQ(grid.GetScrollPos(), 0);
  EXPECT_FALSE(grid.EnsureVisibleTable(12));
}

TEST_F(TableGrid, HoverFollowsTheMouse) {
  Build(4, 4);
  grid.Resize(400, 300);
  EXPECT_TRUE(grid.MouseMove(10, 10));
  EXPECT_EQ(grid.GetTableItem(0)->GetHoverChair(), 0);
  // Still inside table 0's cell but between its faces, so the hover mark goes although the table
  // stays the same.
  EXPECT_FALSE(grid.MouseMove(80, 70));
  EXPECT_EQ(grid.GetTableItem(0)->GetHoverChair(), TG_NONE);
  EXPECT_TRUE(grid.MouseMove(210, 10));
  EXPECT_EQ(grid.GetHoverTable(), 1);
  EXPECT_EQ(grid.GetTableItem(1)->GetHoverChair(), 0);
  EXPECT_FALSE(grid.MouseMove(1000, 1000));
  // Leaving all tables must clear the mark on the table left behind.
  EXPECT_EQ(grid.GetTableItem(1)->GetHoverChair(), TG_NONE);
}

TEST_F(TableGrid, FlashShrinksFromTheGrownRectangle) {
  Build(4, 4);
  grid.Resize(400, 300);
  tagFlashStep steps[TG_FLASH_ROUNDS];
  ASSERT_TRUE(grid.PlanFlash(1, 2, steps));
  // Chair 2's face (150, 100) in table 1's cell (200, 0), grown by 72.
  EXPECT_EQ(steps[0].rect.left, 200 + 150 - 72);
  EXPECT_EQ(steps[0].rect.bottom, 100 + 51 + 72);
  EXPECT_EQ(steps[0].waitMs, 0);
  // Each round moves the edges in by 4, so after 18 rounds the growth of 72 is used up and the
  // left edge is the face's own, 350.
  EXPECT_EQ(steps[18].rect.left, 200 + 150 - 72 + 18 * 4);
  EXPECT_EQ(steps[18].waitMs, 36);
  int total = 0;
  for (const tagFlashStep& s : steps) total += s.waitMs;
  // Each wait is twice the step's index: 2 * (0 + 1 + ... + 18) = 342.
  EXPECT_EQ(total, 342);
  EXPECT_FALSE(grid.PlanFlash(4, TG_NONE, steps));
  EXPECT_FALSE(grid.PlanFlash(0, 4, steps));
}

}  // namespace
