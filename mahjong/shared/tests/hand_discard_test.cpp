/*
 * Checks the layout, mouse handling and draw lists of the player's own hand and of the discard
 * area against literal pixel values. Hand tests place a CHandControl, move the mouse over it and
 * then click, since a click acts on what the last move left hovered. Discard tests that depend on
 * placement pick the rule set and direction before adding tiles, because both decide row length
 * and pitch. Offsets in discard records are relative to the area's position, while next and last
 * points, draw order and hit tests use table coordinates.
 */
#include <gtest/gtest.h>

#include <vector>

#include "mahjong/shared/discard_control.h"
#include "mahjong/shared/hand_control.h"

using namespace mahjong;

namespace {

// A hand placed with its left edge at (100, 500).
CHandControl Hand(enRuleSet program, std::vector<BYTE> tiles, BYTE drawn) {
  CHandControl hand(program);
  // The two zeros align left and top, so (100, 500) is the origin itself and the tests can add
  // plain offsets to it.
  hand.SetPosition(100, 500, 0, 0);
  // The result is not looked at here, so the row must hold at most 13 tiles: a count of 14 is
  // refused. A drawn byte of 0 stands for no drawn tile.
  hand.SetTiles(tiles.data(), WORD(tiles.size()), drawn);
  return hand;
}

// Builds one choice for choice mode. The first tile of the list doubles as the option's own tile,
// and an empty list gives tile 0 with a count of 0.
tagHandOption Option(BYTE action, std::vector<BYTE> tiles) {
  tagHandOption o = {};
  o.action = action;
  o.tile = tiles.empty() ? 0 : tiles[0];
  o.tileCount = BYTE(tiles.size());
  for (size_t i = 0; i < tiles.size(); ++i) o.tiles[i] = tiles[i];
  return o;
}

}  // namespace

// ---- own hand ----------------------------------------------------------------------------------

TEST(OwnHand, HitTestFindsTheTileUnderEachPoint) {
  // Kestova's row has 13 places of 49 pixels, filled from the right: five tiles start at place 13
  // - 5 = 8, so x = 392 is the first hit. The row ends at 13 * 49 = 637, then come 8 empty pixels
  // and the drawn tile from 645 to 694. Bortelan's pitch is 47, which moves the same borders to
  // 611 and 619.
  struct Case {
    enRuleSet program;
    int count;
    BYTE drawn;
    int dx, dy;  // from the control's top left
    // Index in the row counted from 0, or the mark for the drawn tile or for no tile.
    WORD item;
  } cases[] = {
      {RULES_KESTOVA, 5, 0, 8 * 49 + 1, 20, 0},       // the row of five takes the rightmost places
      {RULES_KESTOVA, 5, 0, 8 * 49 - 1, 20, MJ_NO_ITEM},  // left of the row: nothing
      {RULES_KESTOVA, 5, 0, 12 * 49 + 48, 20, 4},
      {RULES_KESTOVA, 13, 0x05, 0, 20, 0},
      {RULES_KESTOVA, 13, 0x05, 636, 20, 12},
      {RULES_KESTOVA, 13, 0x05, 637, 20, MJ_NO_ITEM},  // the gap before the drawn tile
      {RULES_KESTOVA, 13, 0x05, 644, 20, MJ_NO_ITEM},
      {RULES_KESTOVA, 13, 0x05, 645, 20, MJ_DRAWN_ITEM},
      {RULES_KESTOVA, 13, 0x05, 694, 88, MJ_DRAWN_ITEM},
      {RULES_KESTOVA, 13, 0x05, 695, 20, MJ_NO_ITEM},
      {RULES_KESTOVA, 13, 0x05, 645, 89, MJ_NO_ITEM},
      {RULES_KESTOVA, 13, 0, 660, 20, MJ_NO_ITEM},      // no drawn tile
      {RULES_KESTOVA, 13, 0x05, 100, 11, MJ_NO_ITEM},   // the band only raised tiles reach
      {RULES_KESTOVA, 13, 0x05, 100, 12, 2},
      {RULES_KESTOVA, 13, 0x05, -1, 20, MJ_NO_ITEM},
      {RULES_DREMASOL, 13, 0x05, 100, 5, 2},
      {RULES_DREMASOL, 13, 0x05, 100, 4, MJ_NO_ITEM},
      {RULES_BORTELAN, 13, 0x05, 610, 20, 12},
      {RULES_BORTELAN, 13, 0x05, 611, 20, MJ_NO_ITEM},
      {RULES_BORTELAN, 13, 0x05, 619, 20, MJ_DRAWN_ITEM},
      {RULES_BORTELAN, 4, 0, 9 * 47, 20, 0},
  };
  for (const Case& c : cases) {
    // Every row tile is the same 0x11, so a wrong place can only show up in the returned index,
    // not in a tile code.
    CHandControl hand = Hand(c.program, std::vector<BYTE>(c.count, 0x11), c.drawn);
    EXPECT_EQ(hand.HitTest({100 + c.dx, 500 + c.dy}), c.item)
        << c.program << " count " << c.count << " at " << c.dx << "," << c.dy;
  }
}

TEST(OwnHand, AlignmentPlacesTheControl) {
  CHandControl hand;
  // Alignment 1 centres and 2 puts the far edge on the point. The control is 694 wide and 88 high,
  // so centring takes off 347 and 44. The width includes the place of the drawn tile even when the
  // hand is empty, as here.
  hand.SetPosition(400, 600, 1, 2);
  EXPECT_EQ(hand.GetOrigin(), (tagTablePoint{400 - 347, 600 - 88}));
  EXPECT_EQ(hand.GetDrawnPoint(), (tagTablePoint{400 - 347 + 645, 600 - 88}));
  hand.SetPosition(400, 600, 2, 1);
  EXPECT_EQ(hand.GetOrigin(), (tagTablePoint{400 - 694, 600 - 44}));
}

TEST(OwnHand, TilesAreCheckedBeforeTheyAreTaken) {
  CHandControl hand;
  std::vector<BYTE> fourteen(14, 0x01);
  // A row holds 13 tiles at most; the fourteenth has to come in as the drawn tile.
  EXPECT_FALSE(hand.SetTiles(fourteen.data(), 14, 0));
  ASSERT_TRUE(hand.SetTiles(fourteen.data(), 13, 0));
  const BYTE one = 0x22;
  // With the row full, an added tile goes to the drawn place, and the row count stays 13. A
  // further add finds no room, is refused and leaves the drawn tile as it was.
  ASSERT_TRUE(hand.AddTiles(&one, 1));
  EXPECT_EQ(hand.GetCount(), 13);
  EXPECT_EQ(hand.GetDrawnTile(), 0x22);
  EXPECT_FALSE(hand.AddTiles(&one, 1));
  EXPECT_EQ(hand.GetDrawnTile(), 0x22);
  // Setting 12 tiles with drawn 0 also clears the earlier drawn tile, which makes room for two
  // more: the first completes the row at index 12 and the second becomes the drawn tile.
  ASSERT_TRUE(hand.SetTiles(fourteen.data(), 12, 0));
  const BYTE two[2] = {0x07, 0x08};
  ASSERT_TRUE(hand.AddTiles(two, 2));
  EXPECT_EQ(hand.GetCount(), 13);
  EXPECT_EQ(hand.Item(12).tile, 0x07);
  EXPECT_EQ(hand.GetDrawnTile(), 0x08);
  // An index that names no place gives an empty rectangle.
  EXPECT_TRUE(hand.GetItemRect(14).IsEmpty());
  EXPECT_TRUE(hand.GetItemRect(MJ_NO_ITEM).IsEmpty());
}

TEST(OwnHand, HoverRaisesAndClickDiscards) {
  CHandControl hand = Hand(RULES_KESTOVA, {0x01, 0x02, 0x03}, 0x09);
  // Starts from a value that is no result, so that the click is seen to clear it to 0 when it hits
  // nothing.
  BYTE tile = 0xEE;
  EXPECT_EQ(hand.OnClick(tile), HAND_CLICK_NONE);  // nothing under the mouse
  EXPECT_EQ(tile, 0);
  tagTableRect dirty;
  // Three tiles take places 10 to 12, so x = 11 * 49 + 10 lies on the middle one, item 1.
  EXPECT_TRUE(hand.OnMouseMove({100 + 11 * 49 + 10, 530}, dirty));
  EXPECT_EQ(hand.GetHoverIndex(), 1);
  EXPECT_TRUE(hand.Item(1).raised);
  // The area to redraw covers the full height of the control, because a raised tile moves up, and
  // reaches 40 pixels past the tile's right edge.
  EXPECT_EQ(dirty, (tagTableRect{100 + 11 * 49, 500, 100 + 12 * 49 + 40, 588}));
  EXPECT_EQ(hand.OnClick(tile), HAND_CLICK_DISCARD);
  EXPECT_EQ(tile, 0x02);

  // Moving straight from one tile to another must lower the first and raise the second. The dirty
  // area therefore joins both, from the left edge of item 1 to 40 past the drawn tile.
  EXPECT_TRUE(hand.OnMouseMove({100 + 660, 530}, dirty));
  EXPECT_FALSE(hand.Item(1).raised);
  EXPECT_TRUE(hand.Item(MJ_DRAWN_ITEM).raised);
  EXPECT_EQ(dirty, (tagTableRect{100 + 11 * 49, 500, 100 + 694 + 40, 588}));
  EXPECT_EQ(hand.OnClick(tile), HAND_CLICK_DISCARD);
  EXPECT_EQ(tile, 0x09);

  // The return value tells whether a tile is under the mouse, not whether the picture changed: the
  // drawn tile loses its hover here and the result is still false.
  EXPECT_FALSE(hand.OnMouseMove({100 + 10, 530}, dirty));
  EXPECT_EQ(hand.OnClick(tile), HAND_CLICK_NONE);

  // A disabled hand ignores a position that raised the drawn tile a moment ago, and no hover index
  // remains.
  hand.SetEnabled(false);
  EXPECT_FALSE(hand.OnMouseMove({100 + 660, 530}, dirty));
  EXPECT_EQ(hand.GetHoverIndex(), MJ_NO_ITEM);
}

TEST(OwnHand, GreyedTilesAreNeverHovered) {
  CHandControl hand = Hand(RULES_KESTOVA, {0x01, 0x02}, 0x03);
  hand.SetAllGreyed(true);
  tagTableRect dirty;
  // The point lies on the second row tile, at place 12, and the next one on the drawn tile. Both
  // are greyed, and the hit test itself passes over them, so hover and click need no check of
  // their own.
  EXPECT_FALSE(hand.OnMouseMove({100 + 12 * 49 + 5, 530}, dirty));
  EXPECT_FALSE(hand.OnMouseMove({100 + 660, 530}, dirty));
  EXPECT_EQ(hand.HitTest({100 + 660, 530}), MJ_NO_ITEM);
}

TEST(OwnHand, ChoiceModeOffersOnlyTheOptionsTiles) {
  // Row 05 05 05 07 08 and 05 drawn: a pung of 05 and a kong of 05 share the kind.
  CHandControl hand = Hand(RULES_KESTOVA, {0x05, 0x05, 0x05, 0x07, 0x08}, 0x05);
  const tagHandOption options[2] = {Option(MJ_ACT_PENG, {0x05, 0x05}), Option(MJ_ACT_GANG, {0x05, 0x05, 0x05, 0x05})};
  // False here does not mean refusal: with two options the hand enters choice mode and waits for
  // the player. True is the answer for a single option, which is taken at once.
  EXPECT_FALSE(hand.EnterChoiceMode(options, 2));
  ASSERT_TRUE(hand.InChoiceMode());
  // A tile stays lit when its kind occurs in some option. All copies of 0x05, the drawn one
  // included, stay lit, while 0x07 and 0x08 are greyed.
  EXPECT_FALSE(hand.Item(0).greyed);
  EXPECT_FALSE(hand.Item(2).greyed);
  EXPECT_TRUE(hand.Item(3).greyed);
  EXPECT_TRUE(hand.Item(4).greyed);
  EXPECT_FALSE(hand.Item(MJ_DRAWN_ITEM).greyed);

  // Hovering the pung's area (items 0 and 1) raises two different 05s.
  tagTableRect dirty;
  // Five tiles start at place 8, so this point is on item 0. It lies in the areas of both options,
  // and the one with the lower index wins.
  EXPECT_TRUE(hand.OnMouseMove({100 + 8 * 49 + 5, 530}, dirty));
  EXPECT_EQ(hand.GetHoveredOption(), 0);
  EXPECT_TRUE(hand.Item(0).raised);
  EXPECT_TRUE(hand.Item(1).raised);
  EXPECT_FALSE(hand.Item(2).raised);
  // In choice mode the area ends at the right edge of item 1, place 10, without the 40 pixels
  // added in normal play.
  EXPECT_EQ(dirty, (tagTableRect{100 + 8 * 49, 500, 100 + 10 * 49, 588}));
  BYTE tile;
  EXPECT_EQ(hand.OnClick(tile), HAND_CLICK_OPTION);
  tagHandOption chosen;
  hand.GetChosenOption(chosen);
  EXPECT_EQ(chosen.action, MJ_ACT_PENG);

  // The kong's area spans the row's 05s and the drawn tile; only past the pung's is it first.
  EXPECT_TRUE(hand.OnMouseMove({100 + 10 * 49 + 5, 530}, dirty));
  EXPECT_EQ(hand.GetHoveredOption(), 1);
  EXPECT_TRUE(hand.Item(2).raised);
  EXPECT_TRUE(hand.Item(MJ_DRAWN_ITEM).raised);
  hand.GetChosenOption(chosen);
  EXPECT_EQ(chosen.action, MJ_ACT_GANG);

  // Left of the row nothing is hovered, yet a chosen option must still be available.
  EXPECT_FALSE(hand.OnMouseMove({100 + 5, 530}, dirty));
  hand.GetChosenOption(chosen);
  EXPECT_EQ(chosen.action, MJ_ACT_PENG);  // none hovered: option 0

  // Leaving choice mode lifts the greying and drops the options, so the chosen one comes back with
  // no tiles.
  hand.SetChoiceMode(false);
  EXPECT_FALSE(hand.Item(3).greyed);
  hand.GetChosenOption(chosen);
  EXPECT_EQ(chosen.tileCount, 0);
}

TEST(OwnHand, ChoiceModeRefusesWhatDoesNotFit) {
  CHandControl hand = Hand(RULES_KESTOVA, {0x05, 0x06}, 0);
  // One to four options fit. Five, none, or an option that claims 15 tiles is refused before
  // anything changes, so the hand is neither in choice mode nor greyed afterwards.
  tagHandOption options[5] = {};
  EXPECT_FALSE(hand.EnterChoiceMode(options, 5));
  EXPECT_FALSE(hand.EnterChoiceMode(options, 0));
  options[0].tileCount = 15;
  EXPECT_FALSE(hand.EnterChoiceMode(options, 1));
  EXPECT_FALSE(hand.InChoiceMode());
  EXPECT_FALSE(hand.Item(0).greyed);
  options[0] = Option(MJ_ACT_PENG, {0x05});
  EXPECT_TRUE(hand.EnterChoiceMode(options, 1));  // one option: taken at once
  // A click in choice mode never discards.
  tagTableRect dirty;
  // This is the place of 0x06, a tile outside the option; in normal play a click on it would
  // discard it.
  hand.OnMouseMove({100 + 12 * 49 + 5, 530}, dirty);
  BYTE tile;
  EXPECT_NE(hand.OnClick(tile), HAND_CLICK_DISCARD);
}

TEST(OwnHand, DrawRaisesAndGreysFromTheRightSheets) {
  CHandControl hand = Hand(RULES_KESTOVA, {0x01, 0xFF}, 0x31);
  tagTableRect dirty;
  // Hovers the drawn tile, so the list has to show one resting and one raised tile.
  hand.OnMouseMove({100 + 660, 530}, dirty);
  DrawList list;
  hand.Draw(list);
  // Each tile is a shadow followed by its face. Resting tiles sit 12 below the control's top, at
  // 512, and the raised one at 500, while its shadow stays at 512 and shifts 3 to the right. The
  // cell numbers run through the kinds from 1: 0x01 gives 1, and 0x31, after 27 suit tiles, gives
  // 28.
  const DrawList want = {
      {IMG_USER_BOTTOM_SHADOW, kWholeImage, 100 + 11 * 49, 512},
      {IMG_SHEET_USER_BOTTOM, 1, 100 + 11 * 49, 512},
      // the marker 0xFF draws nothing
      {IMG_USER_BOTTOM_SHADOW, kWholeImage, 100 + 645 + 3, 512},
      {IMG_SHEET_USER_BOTTOM, 28, 100 + 645, 500},
  };
  EXPECT_EQ(list, want);
  hand.SetAllGreyed(true);
  hand.SetShowFaces(false);
  list.clear();
  hand.Draw(list);
  // Greying changes the sheet and hidden faces change the cell to 0, independently of each other.
  // Entry 1 is the face of the first tile, after its shadow.
  EXPECT_EQ(list[1], (tagDrawOp{IMG_SHEET_USER_BOTTOM_GRAYED, 0, 100 + 11 * 49, 512}));
}

// ---- discards ----------------------------------------------------------------------------------

TEST(Discards, RowsShortenTowardsTheMiddle) {
  CDiscardControl area;
  area.SetDirection(0);
  area.SetPosition(500, 100);
  for (int i = 0; i < 12; ++i) area.AddDiscard(0x01);
  // Direction 0 runs leftwards from the position. The first tile ends there and starts at -28, so
  // the twelfth starts at -12 * 28 = -336.
  EXPECT_EQ(area.Record(11).dx, -12 * 28);
  EXPECT_EQ(area.Record(11).dy, 0);
  // Asked before the next tile is added, the point already belongs to row 2, since row 1 is full
  // with 12.
  EXPECT_EQ(area.GetNextPoint(), (tagTablePoint{500 - 2 * 28, 125}));
  area.AddDiscard(0x02);
  EXPECT_EQ(area.Record(12).dx, -2 * 28);  // one tile in
  EXPECT_EQ(area.Record(12).dy, 25);       // and 25 lower
  // Each row loses one place at both ends, hence 12 and then 10.
  EXPECT_EQ(area.RowLength(), 10);
}

TEST(Discards, PlacesByDirection) {
  // Index 0 shows where a row begins, and index 9, 10 or 12 is the first tile of row 2 for its
  // direction. Direction 1 runs upwards from -34 and stacks its rows to the left; direction 3 runs
  // downwards and stacks them to the right.
  struct Case {
    enRuleSet program;
    int direction;
    int index;
    int dx, dy;
  } cases[] = {
      {RULES_KESTOVA, 2, 0, 0, 0},          {RULES_KESTOVA, 2, 12, 28, -26},
      {RULES_KESTOVA, 1, 0, 0, -34},        {RULES_KESTOVA, 1, 8, 0, -8 * 32 - 34},
      {RULES_KESTOVA, 1, 9, -28, -32 - 34}, {RULES_KESTOVA, 3, 0, 0, 0},
      {RULES_KESTOVA, 3, 9, 28, 32},        {RULES_DREMASOL, 1, 10, -38, -24 - 34},
      {RULES_DREMASOL, 3, 10, 38, 24},      {RULES_BORTELAN, 3, 10, 35, 23},
  };
  for (const Case& c : cases) {
    CDiscardControl area(c.program);
    area.SetDirection(c.direction);
    // One tile more than the index is needed for the record to exist.
    for (int i = 0; i <= c.index; ++i) area.AddDiscard(0x11);
    EXPECT_EQ(area.Record(WORD(c.index)).dx, c.dx) << c.program << " dir " << c.direction << " #" << c.index;
    EXPECT_EQ(area.Record(WORD(c.index)).dy, c.dy) << c.program << " dir " << c.direction << " #" << c.index;
  }
}

TEST(Discards, AFullPyramidPilesOnItsTop) {
  // The capacities are the sums of the shrinking rows: 12 + 10 + 8 + 6 + 4 + 2 = 42, 9 + 7 + 5 + 3
  // + 1 = 25 and 10 + 8 + 6 + 4 + 2 = 30.
  struct Case {
    enRuleSet program;
    int direction;
    int capacity;
  } cases[] = {{RULES_KESTOVA, 0, 42}, {RULES_KESTOVA, 2, 42}, {RULES_KESTOVA, 1, 25},
               {RULES_KESTOVA, 3, 25}, {RULES_DREMASOL, 1, 30}, {RULES_BORTELAN, 3, 30}};
  for (const Case& c : cases) {
    CDiscardControl area(c.program);
    area.SetDirection(c.direction);
    for (int i = 0; i < c.capacity; ++i) area.AddDiscard(0x01);
    // Copied before the extra discard, which overwrites this record with the new tile but keeps
    // its place.
    const tagDiscardRecord last = area.Record(WORD(c.capacity - 1));
    const tagTablePoint next = area.GetNextPoint();
    area.AddDiscard(0x29);
    EXPECT_EQ(area.GetCount(), c.capacity);
    EXPECT_EQ(BYTE(area.Record(WORD(c.capacity - 1)).tile), 0x29);
    EXPECT_EQ(area.Record(WORD(c.capacity - 1)).dx, last.dx);
    // No position was set, so the table point equals the offsets in the record.
    EXPECT_EQ(next, (tagTablePoint{last.dx, last.dy}));
  }
}

TEST(Discards, RemovingWalksBackOverRows) {
  CDiscardControl area;
  area.SetDirection(0);
  for (int i = 0; i < 13; ++i) area.AddDiscard(BYTE(0x01 + i % 9));
  area.RemoveLast(1);  // right after row 2 was started
  EXPECT_EQ(area.GetCount(), 12);
  // Taking back the only tile of row 2 must return to row 1 as a full row, not leave an empty row
  // 2. The next discard then opens row 2 again at the same place.
  EXPECT_EQ(area.RowLength(), 12);
  EXPECT_EQ(area.RowFill(), 12);
  area.AddDiscard(0x05);
  EXPECT_EQ(area.Record(12).dx, -2 * 28);
  EXPECT_EQ(area.Record(12).dy, 25);

  for (int i = 0; i < 12; ++i) area.AddDiscard(0x06);  // 25: rows of 12 and 10 full, 3 in row 3
  // From 25 tiles down to 11: the 3 of row 3, all 10 of row 2 and one of row 1, so the walk
  // crosses two row borders in one call.
  area.RemoveLast(14);
  EXPECT_EQ(area.GetCount(), 11);
  EXPECT_EQ(area.RowLength(), 12);
  EXPECT_EQ(area.RowFill(), 11);
  EXPECT_EQ(area.GetNextPoint(), (tagTablePoint{-12 * 28, 0}));

  CDiscardControl two;
  two.AddDiscard(0x01);
  two.AddDiscard(0x02);
  // Removing more tiles than there are is refused as a whole and takes none away.
  two.RemoveLast(3);
  EXPECT_EQ(two.GetCount(), 2);

  // Kestova's side rows are 9 long: stepping back never makes one longer.
  CDiscardControl side;
  side.SetDirection(1);
  for (int i = 0; i < 10; ++i) side.AddDiscard(0x01);
  // Ten tiles are a row of 9 and one more. Two fewer leave 8 in the first row.
  side.RemoveLast(2);
  EXPECT_EQ(side.RowLength(), 9);
  EXPECT_EQ(side.RowFill(), 8);
}

TEST(Discards, CountsAndLastPoint) {
  CDiscardControl area;
  // Tile 0 counts as contained even in an empty area, so a caller cannot use it to ask whether
  // there are discards.
  EXPECT_TRUE(area.Contains(0));
  EXPECT_EQ(area.CountOfLast(), 0);
  EXPECT_EQ(area.GetLastPoint(), (tagTablePoint{0, 0}));
  area.SetDirection(2);
  area.SetPosition(100, 400);
  for (BYTE t : {0x15, 0x07, 0x15}) area.AddDiscard(t);
  EXPECT_TRUE(area.Contains(0x07));
  EXPECT_FALSE(area.Contains(0x08));
  EXPECT_EQ(area.CountOfLast(), 2);
  // The last point is inside the tile, not at its corner: half a pitch, 14, to the right and 12
  // down. For a side direction it is 19 to the right.
  EXPECT_EQ(area.GetLastPoint(), (tagTablePoint{100 + 2 * 28 + 14, 412}));
  CDiscardControl side;
  side.SetDirection(3);
  side.SetPosition(10, 10);
  side.AddDiscard(0x01);
  EXPECT_EQ(side.GetLastPoint(), (tagTablePoint{10 + 19, 22}));
}

TEST(Discards, DrawingOrderAndDepth) {
  CDiscardControl top;
  top.SetDirection(0);
  top.SetPosition(500, 100);
  for (int i = 0; i < 13; ++i) top.AddDiscard(0x01);
  const auto order = top.DrawOrder();
  ASSERT_EQ(order.size(), 13u);
  EXPECT_EQ(order[0].index, 11);  // the first row from its last tile back
  EXPECT_EQ(order[11].index, 0);
  EXPECT_EQ(order[12].index, 12);
  // On top of the 25 between rows, the second row is drawn 7 lower, which the record does not
  // contain.
  EXPECT_EQ(order[12].y, 100 + 25 + 7);

  CDiscardControl bottom;
  bottom.SetDirection(2);
  for (int i = 0; i < 13; ++i) bottom.AddDiscard(0x01);
  const auto up = bottom.DrawOrder();
  // Rows of direction 2 climb upwards, so the highest one is drawn first and the first row,
  // nearest to the viewer, comes last and may cover it. Here it is the first row that is lowered
  // by 7.
  EXPECT_EQ(up[0].index, 12);  // the last row first
  EXPECT_EQ(up[0].y, -26);
  EXPECT_EQ(up[1].index, 0);
  EXPECT_EQ(up[1].y, 7);

  CDiscardControl right;
  right.SetDirection(1);
  // Seventeen tiles are 9, 7 and 1, so index 16 opens the third column and index 9 the second.
  // Drawing shifts a column left by 1 for each column before it, and every tile checked down by
  // 15.
  for (int i = 0; i < 17; ++i) right.AddDiscard(0x01);
  const auto column = right.DrawOrder();
  EXPECT_EQ(column[0].index, 16);  // last to first
  EXPECT_EQ(column[0].y, right.Record(16).dy + 15);
  EXPECT_EQ(column[0].x, right.Record(16).dx - 2);
  EXPECT_EQ(column[16].y, right.Record(0).dy + 15);
  EXPECT_EQ(column[7].index, 9);
  EXPECT_EQ(column[7].x, right.Record(9).dx - 1);

  // Bortelan adds no depth shift: tiles are drawn exactly where their records place them.
  CDiscardControl flat(RULES_BORTELAN);
  flat.SetDirection(3);
  for (int i = 0; i < 12; ++i) flat.AddDiscard(0x01);
  for (const auto& placed : flat.DrawOrder()) {
    EXPECT_EQ(placed.x, flat.Record(placed.index).dx);
    EXPECT_EQ(placed.y, flat.Record(placed.index).dy);
  }
}

TEST(Discards, HitTestTakesTheLastDrawnBox) {
  CDiscardControl area;
  area.SetDirection(2);
  area.SetPosition(100, 400);
  for (BYTE t : {0x11, 0x12, 0x13}) area.AddDiscard(t);
  const auto order = area.DrawOrder();
  EXPECT_EQ(area.HitTest({order[1].x + 1, order[1].y + 1}), 0x12);
  // 29 is one pitch of 28 and one pixel more, which lands on the next tile.
  EXPECT_EQ(area.HitTest({order[1].x + 29, order[1].y + 1}), 0x13);
  EXPECT_EQ(area.HitTest({order[1].x + 26, order[1].y + 1}), 0);  // boxes are 25 wide, the pitch 28
  EXPECT_EQ(area.HitTest({order[0].x + 1, order[0].y + 36}), 0);
  EXPECT_EQ(area.HitTest({0, 0}), 0);
  CDiscardControl bortelan(RULES_BORTELAN);
  bortelan.AddDiscard(0x11);
  // Under Bortelan a point on the tile still finds nothing.
  EXPECT_EQ(bortelan.HitTest({bortelan.DrawOrder()[0].x + 1, bortelan.DrawOrder()[0].y + 1}), 0);
}

TEST(Discards, HighlightSpreadsTheCopiesAndDrawSkipsThem) {
  CDiscardControl area;
  area.SetDirection(2);
  area.SetPosition(100, 400);
  for (BYTE t : {0x15, 0x15, 0x07, 0x41}) area.AddDiscard(t);
  DrawList lit;
  area.DrawHighlighted(lit, 0x15);
  // Each of the two copies adds a backdrop and a face.
  ASSERT_EQ(lit.size(), 4u);
  const auto order = area.DrawOrder();
  const int px = order[0].x - 18, py = order[0].y - 22;
  EXPECT_EQ(lit[0], (tagDrawOp{IMG_ACTION_BACK_DISCARD, kWholeImage, px - 8, py - 10}));
  EXPECT_EQ(lit[1], (tagDrawOp{IMG_SHEET_USER_BOTTOM, BYTE(FaceIndex(0x15)), px, py}));
  // The copies lie only 28 apart on the table, but the enlarged faces need 47, so the second one
  // is moved aside.
  EXPECT_EQ(lit[3].x, px + 47);  // pushed right of the first copy
  DrawList marker;
  // 0x41 matches its discard, which gives the backdrop, but it has no face to draw.
  area.DrawHighlighted(marker, 0x41);
  ASSERT_EQ(marker.size(), 1u);  // the backdrop only
  DrawList plain;
  area.Draw(plain, 0x15);
  ASSERT_EQ(plain.size(), 2u);  // 0x07 with its shadow; 0x15 skipped, 0x41 not a tile
  EXPECT_EQ(plain[1].cell, FaceIndex(0x07));
  EXPECT_EQ(plain[1].image, IMG_SHEET_TABLE_BOTTOM);
}

TEST(DiscardArea, ARecordPastTheDiscardsIsEmpty) {
  mahjong::CDiscardControl discards;
  EXPECT_EQ(discards.Record(0).tile, 0u);  // no discard at all
  ASSERT_TRUE(discards.AddDiscard(0x11));
  // The tile code is the low byte of a wider field, hence the mask.
  EXPECT_EQ(discards.Record(0).tile & 0xFF, 0x11u);
  EXPECT_EQ(discards.Record(1).tile, 0u);
  // The largest index a WORD can hold must also give the empty record.
  EXPECT_EQ(discards.Record(0xFFFF).tile, 0u);
}
