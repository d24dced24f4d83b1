/*
 * Checks the controls that turn walls, hands and melds into draw lists, comparing image, cell and
 * position with worked pixel values, so nothing is painted. A test gives a control its direction
 * and position, fills it with tiles or counts, then draws into an empty list. Directions 0 to 3
 * are top, right, bottom and left. A wall has 34 places in 17 columns, an even place being the
 * upper tile and the next odd one the lower; the tail is taken from place 0 upwards, the head from
 * the column of place 32 downwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "mahjong/shared/tile_controls.h"

using namespace mahjong;

namespace {

// The ops of one image in a draw list, in order.
std::vector<tagDrawOp> OpsOf(const DrawList& list, enTableImage image) {
  // Keeps the list's order, so tests can rely on which of several equal images was drawn first.
  std::vector<tagDrawOp> ops;
  std::copy_if(list.begin(), list.end(), std::back_inserter(ops), [&](const tagDrawOp& op) { return op.image == image; });
  return ops;
}

}  // namespace

// The face is nine times the high digit plus the low digit: 0x29 gives 2 * 9 + 9 = 27 and 0x3F
// gives 3 * 9 + 15 = 42. Low digits past 9 count only in the last group, so 0x0A is refused, as
// are 0x10 and 0x30, whose low digit is 0.
TEST(TileFaces, FaceIndexFollowsTheSheetOrder) {
  struct Case {
    BYTE tile;
    int face;
  } cases[] = {{0x00, 0}, {0x01, 1}, {0x09, 9}, {0x11, 10}, {0x29, 27}, {0x31, 28}, {0x37, 34},
               {0x38, 35}, {0x3F, 42}, {0xFF, -1}, {0x40, -1}, {0x0A, -1}, {0x30, -1}, {0x10, -1}};
  for (const Case& c : cases) EXPECT_EQ(FaceIndex(c.tile), c.face) << int(c.tile);
}

TEST(TileFaces, AddTileDrawsShadowFirstAtTheSamePoint) {
  DrawList list;
  AddTile(list, IMG_SHEET_TABLE_TOP, 0x29, 10, 20, true);
  AddTile(list, IMG_SHEET_TABLE_TOP, 0x3F, 30, 40, false);
  // A byte with no face adds nothing at all, not even the shadow asked for; a shadow alone would
  // show as a stain on the table.
  AddTile(list, IMG_SHEET_TABLE_TOP, 0xFF, 50, 60, true);
  const DrawList want = {{IMG_TABLE_TOP_SHADOW, kWholeImage, 10, 20}, {IMG_SHEET_TABLE_TOP, 27, 10, 20},
                         {IMG_SHEET_TABLE_TOP, 42, 30, 40}};
  EXPECT_EQ(list, want);
}

// Sizes depend on the rule set as well as the image, and the positions expected further down are
// built from them. Kestova's own hand has cells of 49 by 76, yet its grayed sheet has the smaller
// 47 by 74.
TEST(TileFaces, SetsHoldTheSizesOfEachProgram) {
  struct Case {
    enRuleSet program;
    enTableImage image;
    int cellWidth, height;
  } cases[] = {{RULES_KESTOVA, IMG_SHEET_USER_BOTTOM, 49, 76},   {RULES_BORTELAN, IMG_SHEET_USER_BOTTOM, 47, 74},
               {RULES_KESTOVA, IMG_SHEET_USER_BOTTOM_GRAYED, 47, 74}, {RULES_DREMASOL, IMG_SHEET_TABLE_TOP, 28, 40},
               {RULES_BORTELAN, IMG_SHEET_TABLE_LEFT, 35, 31},   {RULES_KESTOVA, IMG_HEAP_DOUBLE_H, 28, 51},
               {RULES_BORTELAN, IMG_HEAP_DOUBLE_V, 35, 43},      {RULES_KESTOVA, IMG_DIRECTION_OPERATE, 18, 18},
               {RULES_KESTOVA, IMG_ACTION_BACK_DISCARD, 67, 95}, {RULES_KESTOVA, IMG_USER_LEFT, 17, 43}};
  for (const Case& c : cases) {
    const tagTableImageInfo& info = TableImageInfo(c.program, c.image);
    EXPECT_EQ(CellWidth(info), c.cellWidth) << info.name;
    EXPECT_EQ(info.height, c.height) << info.name;
  }
}

// ---- wall --------------------------------------------------------------------------------------

TEST(Wall, TakenCountsAreRefusedPastThePlaces) {
  // Both ends draw on the same 34 places, so the sum is what counts: 20 + 15 = 35 is refused and
  // the old 3 and 4 stay. At 17 + 17 the wall is used up and neither end gives another tile.
  CWallControl wall;
  ASSERT_TRUE(wall.SetTakenCounts(3, 4));
  EXPECT_FALSE(wall.SetTakenCounts(20, 15));
  EXPECT_EQ(wall.HeadTaken(), 3);
  EXPECT_EQ(wall.TailTaken(), 4);
  ASSERT_TRUE(wall.SetTakenCounts(17, 17));
  EXPECT_FALSE(wall.TakeTile(true));
  EXPECT_FALSE(wall.TakeTile(false));
  EXPECT_EQ(wall.TailTaken(), 17);
}

TEST(Wall, MarkingPlacesGoneStaysInsideTheWall) {
  CWallControl wall;
  // The first argument is the highest place and the count runs downwards, so (5, 2) marks 5 and 4.
  // (1, 3) would reach below place 0 and is refused, as is 34, one past the last place.
  EXPECT_FALSE(wall.MarkPlacesGone(40, 1));
  EXPECT_FALSE(wall.MarkPlacesGone(34, 1));
  EXPECT_FALSE(wall.MarkPlacesGone(1, 3));
  EXPECT_TRUE(wall.MarkPlacesGone(5, 2));
  for (WORD p = 0; p < 34; ++p) EXPECT_EQ(wall.IsGone(p), p == 4 || p == 5) << p;
  wall.ResetPlaces();
  EXPECT_FALSE(wall.IsGone(5));
}

// The position is the wall's left end for direction 0, its upper end for 1, its right end for 2
// and its lower end for 3. The head column of place 32 lies at that end in all four, and place 0
// is 16 columns away. In direction 0 that is 100 + 16 * 28 = 548. An odd place lies 9 pixels below
// its partner, or 10 in direction 1.
TEST(Wall, PlacePointsFollowTheDirectionTable) {
  // Kestova: W = 28 (upright double stack), h = 46 (sideways double stack), side step 21.
  struct Case {
    int direction;
    WORD place;
    tagTablePoint point;
  } cases[] = {
      {0, 32, {100, 200}}, {0, 33, {100, 209}}, {0, 0, {100 + 16 * 28, 200}}, {0, 3, {100 + 15 * 28, 209}},
      {1, 32, {100, 200}}, {1, 33, {100, 210}}, {1, 0, {100, 200 + 16 * 21}},
      {2, 0, {100 - 17 * 28, 200}}, {2, 32, {100 - 28, 200}}, {2, 1, {100 - 17 * 28, 209}},
      {3, 32, {100, 200 - 46}}, {3, 0, {100, 200 + 21 - 46 - 17 * 21}}, {3, 1, {100, 200 + 21 - 46 - 17 * 21 + 9}},
  };
  for (const Case& c : cases) {
    CWallControl wall;
    wall.SetDirection(c.direction);
    wall.SetPosition(100, 200);
    EXPECT_EQ(wall.GetPlacePoint(c.place), c.point) << c.direction << " " << c.place;
  }
}

TEST(Wall, NextTakePointsWalkBothEnds) {
  CWallControl wall;
  wall.SetDirection(0);
  wall.SetPosition(0, 0);
  // The head starts at 32, not 33: the upper tile of a column goes before the lower, and then
  // comes the next column down, so the order is 32, 33, 30.
  EXPECT_EQ(wall.GetNextTakePoint(false), wall.GetPlacePoint(32));
  wall.TakeTile(false);
  EXPECT_EQ(wall.GetNextTakePoint(false), wall.GetPlacePoint(33));
  wall.TakeTile(false);
  EXPECT_EQ(wall.GetNextTakePoint(false), wall.GetPlacePoint(30));
  EXPECT_EQ(wall.GetNextTakePoint(true), wall.GetPlacePoint(0));
  wall.TakeTile(true);
  EXPECT_EQ(wall.GetNextTakePoint(true), wall.GetPlacePoint(1));
}

TEST(Wall, HeadColumnHalfTakenShowsOneLoweredSingleStack) {
  CWallControl wall;
  wall.SetDirection(0);
  wall.SetPosition(100, 50);
  DrawList full;
  wall.Draw(full);
  ASSERT_EQ(full.size(), 34u);  // shadow and double stack for each of the 17 columns
  EXPECT_EQ(full[0], (tagDrawOp{IMG_HEAP_DOUBLE_H_SHADOW, kWholeImage, 100, 50}));
  EXPECT_EQ(full[1], (tagDrawOp{IMG_HEAP_DOUBLE_H, kWholeImage, 100, 50}));

  // Taking the head's upper tile leaves the lower one, so the column still costs two operations,
  // but with the single stack and its shadow, both 12 pixels down from 50 to 62.
  wall.TakeTile(false);
  DrawList half;
  wall.Draw(half);
  ASSERT_EQ(half.size(), 34u);
  EXPECT_EQ(half[0], (tagDrawOp{IMG_HEAP_SINGLE_H_SHADOW, kWholeImage, 100, 62}));
  EXPECT_EQ(half[1], (tagDrawOp{IMG_HEAP_SINGLE_H, kWholeImage, 100, 62}));

  wall.TakeTile(false);
  DrawList gone;
  wall.Draw(gone);
  // Sixteen columns are left, with a shadow and a stack for each.
  ASSERT_EQ(gone.size(), 32u);
  EXPECT_EQ(gone[0].x, 128);  // the head column is gone; the next one leads
}

TEST(Wall, HalfColumnsAreLoweredByTheirWall) {
  struct Case {
    enRuleSet program;
    int direction;
    bool fromTail;
    int lowered;
  } cases[] = {
      {RULES_KESTOVA, 0, true, 13},   // the top wall's right end is its tail end
      {RULES_KESTOVA, 0, false, 12},
      {RULES_KESTOVA, 2, false, 13},  // the bottom wall's right end is its head end
      {RULES_KESTOVA, 2, true, 12},
      {RULES_KESTOVA, 1, true, 10},
      {RULES_KESTOVA, 3, true, 12},
      {RULES_BORTELAN, 0, false, 13},
      {RULES_BORTELAN, 3, false, 10},
  };
  for (const Case& c : cases) {
    CWallControl wall(c.program);
    wall.SetDirection(c.direction);
    wall.SetPosition(300, 300);
    wall.TakeTile(c.fromTail);
    DrawList list;
    wall.Draw(list);
    const bool side = c.direction == 1 || c.direction == 3;
    const auto singles = OpsOf(list, side ? IMG_HEAP_SINGLE_V : IMG_HEAP_SINGLE_H);
    ASSERT_EQ(singles.size(), 1u);
    // The place point does not move when a tile is taken, so the upper place of the half column
    // serves as the base for the drop.
    const tagTablePoint column = wall.GetPlacePoint(c.fromTail ? 0 : 32);
    EXPECT_EQ(singles[0].x, column.x);
    EXPECT_EQ(singles[0].y, column.y + c.lowered) << c.program << " " << c.direction << " " << c.fromTail;
    EXPECT_EQ(OpsOf(list, side ? IMG_HEAP_SINGLE_V_SHADOW : IMG_HEAP_SINGLE_H_SHADOW).size(), 1u);
  }
}

// Places marked gone differ from taken ones: the column keeps the double stack's shadow, and a
// single stack is lowered only when the upper tile is the one missing.
TEST(Wall, GonePlacesLeaveSingleStacksAndMarkUsesMarkedImages) {
  CWallControl wall;
  wall.SetDirection(2);
  wall.SetPosition(600, 0);
  wall.MarkPlacesGone(11, 1);  // lower tile of column 5
  wall.MarkPlacesGone(14, 1);  // upper tile of column 7
  wall.MarkPlacesGone(17, 2);  // all of column 8
  wall.SetMark(20, 0);         // upper tile of column 10
  DrawList list;
  wall.Draw(list);
  const tagTablePoint c5 = wall.GetPlacePoint(10), c7 = wall.GetPlacePoint(14), c10 = wall.GetPlacePoint(20);
  const auto singles = OpsOf(list, IMG_HEAP_SINGLE_H);
  ASSERT_EQ(singles.size(), 2u);
  EXPECT_EQ(singles[0], (tagDrawOp{IMG_HEAP_SINGLE_H, kWholeImage, c5.x, c5.y}));       // upper left
  EXPECT_EQ(singles[1], (tagDrawOp{IMG_HEAP_SINGLE_H, kWholeImage, c7.x, c7.y + 12}));  // lower left
  // Column 8 is gone, so 17 - 1 = 16 shadows remain, those of the half columns among them. Without
  // the two half columns and the marked one, 13 ordinary double stacks are left.
  EXPECT_EQ(OpsOf(list, IMG_HEAP_DOUBLE_H_SHADOW).size(), 16u);
  EXPECT_EQ(OpsOf(list, IMG_HEAP_DOUBLE_H).size(), 13u);
  const auto marked = OpsOf(list, IMG_HEAP_DOUBLE_H8);
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(marked[0].x, c10.x);

  CWallControl bortelan(RULES_BORTELAN);
  bortelan.SetMark(20, 1);
  DrawList plain;
  bortelan.Draw(plain);
  EXPECT_TRUE(OpsOf(plain, IMG_HEAP_DOUBLE_V8).empty());
}

TEST(Wall, ShownTileLiesAtTheLastTailPlace) {
  // The face lies where the last tail tile was, at place tail - 1. An even tail has emptied that
  // column, so the face drops to the lower tile's level; an odd tail leaves the lower tile, and
  // the face lies on top of it.
  struct Case {
    int direction;
    WORD tail;
    int below;       // pixels below the column's point
    bool last;       // drawn after every column
    enTableImage sheet;
  } cases[] = {
      {0, 2, 12, true, IMG_SHEET_TABLE_TOP},   {0, 3, 1, true, IMG_SHEET_TABLE_TOP},
      {1, 4, 10, true, IMG_SHEET_TABLE_LEFT},  {2, 3, 0, false, IMG_SHEET_TABLE_BOTTOM},
      {3, 2, 12, false, IMG_SHEET_TABLE_LEFT},
  };
  for (const Case& c : cases) {
    CWallControl wall;
    wall.SetDirection(c.direction);
    wall.SetPosition(400, 400);
    wall.SetTakenCounts(0, c.tail);
    wall.SetMark(-1, 1);
    wall.SetShownTile(0, 0x15);
    DrawList list;
    wall.Draw(list);
    auto face = std::find_if(list.begin(), list.end(), [&](const tagDrawOp& op) { return op.image == c.sheet; });
    ASSERT_NE(face, list.end()) << c.direction;
    // Clearing the lowest bit gives the column's upper place: tail 4 means place 3, whose column
    // starts at place 2.
    const tagTablePoint column = wall.GetPlacePoint(WORD((c.tail - 1) & ~1));
    EXPECT_EQ(face->cell, FaceIndex(0x15));
    EXPECT_EQ(face->x, column.x);
    EXPECT_EQ(face->y, column.y + c.below) << c.direction << " tail " << c.tail;
    // Looking one entry back is sound here because a tile's shadow is added just before its face.
    EXPECT_EQ(face[-1].image, ShadowOf(c.sheet));
    // Directions 0 and 1 draw the tail column last, so the face ends the list. The other two begin
    // with it: a half column's shadow and stack fill entries 0 and 1, the face's shadow entry 2
    // and the face entry 3. An emptied column leaves just the face's shadow before it.
    if (c.last) EXPECT_EQ(face + 1, list.end());
    else EXPECT_EQ(face - list.begin(), c.tail % 2 == 1 ? 3 : 1);  // after the half column, or first
  }
  CWallControl none;
  none.SetTakenCounts(0, 2);
  none.SetMark(-1, 1);
  none.SetShownTile(0, MJ_EMPTY_PLACE);
  none.SetShownTile(40, 0x11);  // an index outside the wall changes nothing
  DrawList list;
  none.Draw(list);
  EXPECT_TRUE(OpsOf(list, IMG_SHEET_TABLE_LEFT).empty());
}

// In Bortelan a take passes over gone places and counts them as taken: with 0 and 1 gone, the next
// tail tile is place 2 and the count becomes 3. The head does the same from its end.
TEST(Wall, BortelanSkipsGonePlacesWhenTaking) {
  CWallControl wall(RULES_BORTELAN);
  wall.MarkPlacesGone(1, 2);
  ASSERT_TRUE(wall.TakeTile(true));
  EXPECT_EQ(wall.TailTaken(), 3);
  wall.MarkPlacesGone(33, 2);  // 32 and 33
  ASSERT_TRUE(wall.TakeTile(false));
  EXPECT_EQ(wall.HeadTaken(), 3);  // 32, 33 skipped, 30 taken

  // Kestova counts the take alone, whatever places are marked gone.
  CWallControl counting(RULES_KESTOVA);
  counting.MarkPlacesGone(1, 2);
  counting.TakeTile(true);
  EXPECT_EQ(counting.TailTaken(), 1);
}

// ---- concealed and revealed hands --------------------------------------------------------------

TEST(HiddenHand, AddingAtThirteenShowsTheDrawnBack) {
  // Thirteen is the most that can stand, so one more becomes the drawn tile, which is kept apart
  // and can be held once. Below thirteen, added tiles join the standing ones: 4 + 4 gives 8 and
  // nothing drawn.
  CHiddenHandControl hand;
  ASSERT_TRUE(hand.SetCount(13, 0));
  ASSERT_TRUE(hand.AddTiles(1));
  EXPECT_EQ(hand.GetCount(), 13);
  EXPECT_EQ(hand.GetDrawn(), 1);
  EXPECT_FALSE(hand.AddTiles(1));
  EXPECT_FALSE(hand.SetCount(14, 1));
  EXPECT_FALSE(hand.SetCount(3, 2));
  EXPECT_EQ(hand.GetCount(), 13);
  ASSERT_TRUE(hand.SetCount(4, 0));
  ASSERT_TRUE(hand.AddTiles(4));
  EXPECT_EQ(hand.GetCount(), 8);
  EXPECT_EQ(hand.GetDrawn(), 0);
}

// Three standing backs and one drawn, each with a shadow, make 8 operations. At the top the drawn
// back is first at 100 and the others follow at 138, 164 and 190. On the left it is drawn last.
// Direction 2 draws nothing.
TEST(HiddenHand, BacksStandByDirection) {
  struct Case {
    enRuleSet program;
    int direction;
    tagDrawOp first, last;
    size_t ops;
  } cases[] = {
      {RULES_KESTOVA, 0, {IMG_USER_TOP, kWholeImage, 100, 10}, {IMG_USER_TOP, kWholeImage, 100 + 26 + 12 + 2 * 26, 10}, 8},
      {RULES_KESTOVA, 1, {IMG_USER_RIGHT, kWholeImage, 100, 10}, {IMG_USER_RIGHT, kWholeImage, 100, 10 + 30 + 40}, 8},
      {RULES_BORTELAN, 1, {IMG_USER_RIGHT, kWholeImage, 100, 10}, {IMG_USER_RIGHT, kWholeImage, 100, 10 + 32 + 44}, 8},
      {RULES_KESTOVA, 3, {IMG_USER_LEFT, kWholeImage, 100, 10 - 60 - 43 - 8}, {IMG_USER_LEFT, kWholeImage, 100, 10 - 43}, 8},
      {RULES_KESTOVA, 2, {}, {}, 0},
  };
  for (const Case& c : cases) {
    CHiddenHandControl hand(c.program);
    hand.SetDirection(c.direction);
    hand.SetPosition(100, 10);
    hand.SetCount(3, 1);
    DrawList list;
    hand.Draw(list);
    ASSERT_EQ(list.size(), c.ops) << c.direction;
    // An empty list has no second or last entry to read, so the case must stop here.
    if (c.ops == 0) continue;
    EXPECT_EQ(list[1], c.first) << c.direction;
    EXPECT_EQ(list.back(), c.last) << c.direction;
    EXPECT_EQ(list[0].x, c.first.x);  // the shadow under each back
  }
  // A control whose direction was never set behaves as a left one: its drawn tile lies 43 pixels,
  // one back's height, above the position.
  CHiddenHandControl left;
  left.SetPosition(100, 10);
  EXPECT_EQ(left.GetDrawnPoint(), (tagTablePoint{100, 10 - 43}));
}

// The row is laid out for fourteen tiles and a shorter hand is pushed against one end. At the
// bottom three tiles leave 14 - 3 = 11 places free, so the first starts at 500 + 11 * 28 = 808.
// Directions 0 and 1 draw the last tile first, hence face 3.
TEST(RevealedHand, TilesRunByDirection) {
  const BYTE tiles[3] = {0x01, 0x02, 0x03};
  struct Case {
    enRuleSet program;
    int direction;
    tagDrawOp first;  // the first face drawn
  } cases[] = {
      {RULES_KESTOVA, 0, {IMG_SHEET_TABLE_TOP, 3, 500 - 14 * 28, 100}},
      {RULES_KESTOVA, 1, {IMG_SHEET_TABLE_RIGHT, 3, 500, 100 - 34 - 312}},
      {RULES_BORTELAN, 1, {IMG_SHEET_TABLE_RIGHT, 3, 500, 100 - 31 - 299}},
      {RULES_KESTOVA, 2, {IMG_SHEET_TABLE_BOTTOM, 1, 500 + 11 * 28, 100}},
      {RULES_KESTOVA, 3, {IMG_SHEET_TABLE_LEFT, 1, 500, 100 - 72 + 336}},
  };
  for (const Case& c : cases) {
    CRevealedHandControl hand(c.program);
    hand.SetDirection(c.direction);
    hand.SetPosition(500, 100);
    ASSERT_TRUE(hand.SetTiles(tiles, 3));
    DrawList list;
    hand.Draw(list);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[1], c.first) << c.direction;
  }
  CRevealedHandControl hand;
  // Fifteen is one more than the row has places for, and a refused call must leave the hand empty.
  BYTE many[15] = {};
  EXPECT_FALSE(hand.SetTiles(many, 15));
  EXPECT_EQ(hand.GetCount(), 0);
}

// ---- meld --------------------------------------------------------------------------------------

TEST(Meld, RefusesMoreThanFourTiles) {
  CMeldControl meld;
  const BYTE five[5] = {1, 1, 1, 1, 1};
  EXPECT_FALSE(meld.SetTiles(five, 5));
  EXPECT_EQ(meld.GetCount(), 0);
  // An unknown direction is stored as none, not kept as 7, so it cannot pick an arrow cell later.
  meld.SetProviderDirection(7);
  EXPECT_EQ(meld.GetProviderDirection(), MJ_DIR_NONE);
  meld.SetProviderDirection(1);
  // Emptying the meld also forgets who provided it; otherwise the next meld could show an old
  // arrow.
  meld.SetTiles(five, 0);
  EXPECT_EQ(meld.GetProviderDirection(), MJ_DIR_NONE);
}

// Cell 0 of the sheet is the tile back. The fourth tile lies on the middle one, raised by 12: x is
// 100 + 28 = 128 and y is 300 - 12 = 288. The provider equals the meld's own direction, so no
// arrow follows.
TEST(Meld, ConcealedKongShowsBacksAndNoArrowForItsOwnDirection) {
  CMeldControl meld;
  const BYTE kong[4] = {0x05, 0x05, 0x05, 0x05};
  meld.SetTiles(kong, 4);
  meld.SetDirection(2);
  meld.SetProviderDirection(2);
  meld.SetPosition(100, 300);
  DrawList list;
  meld.Draw(list, false);
  const DrawList want = {{IMG_SHEET_TABLE_BOTTOM, 0, 100, 300}, {IMG_SHEET_TABLE_BOTTOM, 0, 128, 300},
                         {IMG_SHEET_TABLE_BOTTOM, 0, 156, 300}, {IMG_SHEET_TABLE_BOTTOM, 0, 128, 288}};
  EXPECT_EQ(list, want);
  // Hidden tiles are reported as 0 too, not just drawn as backs. An index past the last tile gives
  // the same 0 once exposed.
  EXPECT_EQ(meld.GetShownTile(0), 0);
  meld.SetExposed(true);
  EXPECT_EQ(meld.GetShownTile(3), 0x05);
  EXPECT_EQ(meld.GetShownTile(4), 0);
}

// Directions 0 and 1 run back from the position and draw the third tile first, 2 and 3 run forward
// in tile order. The arrow comes last so that it lies on top, on the middle tile, and its cell is
// the provider's direction.
TEST(Meld, TilesAndArrowStandByDirection) {
  const BYTE pung[3] = {0x21, 0x22, 0x23};
  struct Case {
    int direction;
    int provider;
    DrawList faces;  // tiles in drawing order, then the arrow
  } cases[] = {
      {0, 1, {{IMG_SHEET_TABLE_TOP, 21, 300 - 84, 100}, {IMG_SHEET_TABLE_TOP, 20, 300 - 56, 100},
              {IMG_SHEET_TABLE_TOP, 19, 300 - 28, 100}, {IMG_DIRECTION_OPERATE, 1, 300 - 56 + 5, 100 + 3}}},
      {1, 3, {{IMG_SHEET_TABLE_RIGHT, 21, 300, 66 - 48}, {IMG_SHEET_TABLE_RIGHT, 20, 300, 66 - 24},
              {IMG_SHEET_TABLE_RIGHT, 19, 300, 66}, {IMG_DIRECTION_OPERATE, 3, 310, 66 - 24 + 3}}},
      {1, 1, {{IMG_SHEET_TABLE_RIGHT, 21, 300, 66 - 48}, {IMG_SHEET_TABLE_RIGHT, 20, 300, 66 - 24},
              {IMG_SHEET_TABLE_RIGHT, 19, 300, 66}}},  // no arrow for the meld's own direction
      {2, 0, {{IMG_SHEET_TABLE_BOTTOM, 19, 300, 100}, {IMG_SHEET_TABLE_BOTTOM, 20, 328, 100},
              {IMG_SHEET_TABLE_BOTTOM, 21, 356, 100}, {IMG_DIRECTION_OPERATE, 0, 328 + 5, 100 + 4}}},
      {3, 4, {{IMG_SHEET_TABLE_LEFT, 19, 300, 100}, {IMG_SHEET_TABLE_LEFT, 20, 300, 124},
              {IMG_SHEET_TABLE_LEFT, 21, 300, 148}}},  // no provider
      {3, 1, {{IMG_SHEET_TABLE_LEFT, 19, 300, 100}, {IMG_SHEET_TABLE_LEFT, 20, 300, 124},
              {IMG_SHEET_TABLE_LEFT, 21, 300, 148}, {IMG_DIRECTION_OPERATE, 1, 310, 124 + 3}}},
  };
  for (const Case& c : cases) {
    CMeldControl meld;
    meld.SetDirection(c.direction);
    meld.SetExposed(true);
    // The tiles go in before the provider, because setting an empty meld clears the provider
    // again.
    meld.SetTiles(pung, 3);
    meld.SetProviderDirection(c.provider);
    meld.SetPosition(300, 100);
    DrawList list;
    meld.Draw(list, false);
    EXPECT_EQ(list, c.faces) << c.direction << " from " << c.provider;
  }
}

TEST(Meld, FourthTileAndRaisedArrowOnAKong) {
  const BYTE kong[4] = {0x31, 0x31, 0x31, 0x31};
  CMeldControl meld;
  meld.SetDirection(3);
  meld.SetExposed(true);
  meld.SetTiles(kong, 4);
  meld.SetProviderDirection(0);
  meld.SetPosition(10, 10);
  DrawList list;
  // With shadows asked for, four tiles give eight operations and the arrow makes nine; the arrow
  // has no shadow.
  meld.Draw(list, true);
  ASSERT_EQ(list.size(), 9u);
  // The middle tile stands at 10 + 24 = 34, and the fourth lies on it at 34 - 12 = 22. The arrow
  // is raised by the same 12, to 25, or it would sit on the covered tile.
  EXPECT_EQ(list[7], (tagDrawOp{IMG_SHEET_TABLE_LEFT, 28, 10, 22}));
  EXPECT_EQ(list[8], (tagDrawOp{IMG_DIRECTION_OPERATE, 0, 20, 10 + 24 + 3 - 12}));
}
