/*
 * Checks the card row without a window: filling it, raising and removing cards, moving the raised
 * block, laying the row out and finding the card under a point. Most tests start from Hand, whose
 * card bytes equal their place counted from 1 for the first 13 cards, so an expected order can be
 * read as the old places. Setters report refusal or "nothing changed" through their result, and
 * the tests then read the row back to see that it was left alone. Block moves, layouts and hit
 * points are tables of cases run through one parameterised test each.
 */
#include "cards/shared/card_strip.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using cards::CCardStrip;
using cards::StripEdition;

// Expected sizes below follow from this cell: five cards 17 apart are 80 + 4 * 17 = 148 wide, and
// with the rise of 20 the row is 125 high.
constexpr int kCardW = 80;
constexpr int kCardH = 105;

std::vector<BYTE> Cards(const CCardStrip& strip) {
  std::vector<BYTE> out(strip.GetCount());
  EXPECT_EQ(strip.GetCards(out.data(), WORD(out.size())), out.size());
  return out;
}

// One flag for each place in the row; GetItem can be dereferenced because i stays below the count.
std::vector<bool> Shots(const CCardStrip& strip) {
  std::vector<bool> out;
  for (WORD i = 0; i < strip.GetCount(); ++i) out.push_back(strip.GetItem(i)->shot != 0);
  return out;
}

// A hand of `n` distinct cards 0x01, 0x02, ... (diamonds first, then clubs) with Dove's cells.
CCardStrip Hand(int n, StripEdition edition = StripEdition::Dove) {
  CCardStrip strip(edition);
  strip.SetCardSize(kCardW, kCardH);
  std::vector<BYTE> cards;
  // The high half counts groups of 13 and the low half runs from 1 to 13: i = 12 gives 0x0D, i =
  // 13 gives 0x11, and i = 40 gives 0x32.
  for (int i = 0; i < n; ++i) cards.push_back(BYTE(((i / 13) << 4) | (i % 13 + 1)));
  EXPECT_TRUE(strip.SetCards(cards.data(), WORD(cards.size())));
  return strip;
}

TEST(CardStrip, StartsAsAnEmptyHorizontalRow) {
  CCardStrip strip;
  EXPECT_TRUE(strip.IsHorizontal());
  EXPECT_FALSE(strip.IsSelectable());
  EXPECT_FALSE(strip.IsShowFaces());
  EXPECT_TRUE(strip.IsDrawn());
  EXPECT_EQ(strip.GetCount(), 0);
  EXPECT_EQ(strip.GetHorizontalSpacing(), 17);
  EXPECT_EQ(strip.GetVerticalSpacing(), 17);
  EXPECT_EQ(strip.GetRise(), 20);
  EXPECT_EQ(strip.GetDragStart(), -1);
  EXPECT_EQ(strip.GetDragEnd(), -1);
  // Dove's rows are drawn only while visible; Ferrundo's always.
  strip.SetVisible(false);
  EXPECT_FALSE(strip.IsDrawn());
  CCardStrip ferrundo(StripEdition::Ferrundo);
  ferrundo.SetVisible(false);
  EXPECT_TRUE(ferrundo.IsDrawn());
}

TEST(CardStrip, SetCardsTakesUpTo41AndRefusesMoreUnchanged) {
  CCardStrip strip = Hand(3);
  // The same byte 42 times: repeats are allowed, so only the length can cause the refusal.
  std::vector<BYTE> many(42, 0x21);
  EXPECT_FALSE(strip.SetCards(many.data(), 42));
  EXPECT_EQ(Cards(strip), (std::vector<BYTE>{1, 2, 3}));
  EXPECT_TRUE(strip.SetCards(many.data(), 41));
  EXPECT_EQ(strip.GetCount(), 41);
  EXPECT_FALSE(strip.GetItem(41).has_value());
  EXPECT_EQ(strip.GetItem(40)->card, 0x21);
}

TEST(CardStrip, SetCardsRefusesBytesNoRowShows) {
  for (BYTE bad : {BYTE(0x0E), BYTE(0x30), BYTE(0x4D), BYTE(0x50), BYTE(0xFE)}) {
    CCardStrip strip = Hand(2);
    // The bad byte stands between two good ones, so a row that copied while checking would be
    // caught with 0x11 already in it. The low half of 0x0E is 14 and that of 0x30 is 0, both
    // outside the 1 to 13 that Hand uses.
    const BYTE cards[] = {0x11, bad, 0x12};
    EXPECT_FALSE(strip.SetCards(cards, 3)) << int(bad);
    EXPECT_EQ(Cards(strip), (std::vector<BYTE>{1, 2}));
  }
  CCardStrip strip = Hand(2);
  EXPECT_FALSE(strip.SetCards(nullptr, 1));
  // Null is refused only when bytes are promised; with a count of 0 it is a valid way to empty the
  // row.
  EXPECT_TRUE(strip.SetCards(nullptr, 0));
  EXPECT_EQ(strip.GetCount(), 0);
  const BYTE shown[] = {cards::CARD_FACE_DOWN, cards::CARD_GAP, cards::CARD_SMALL_JOKER};
  EXPECT_TRUE(strip.SetCards(shown, 3));
}

TEST(CardStrip, SetCardsLowersEverythingAndClearsTheOverlay) {
  CCardStrip strip = Hand(4);
  strip.ShootRange(1, 2);
  strip.SetDragRange(0, 3);
  const BYTE cards[] = {0x31, 0x32};
  ASSERT_TRUE(strip.SetCards(cards, 2));
  EXPECT_EQ(Shots(strip), (std::vector<bool>{false, false}));
  EXPECT_EQ(strip.GetDragStart(), -1);
  EXPECT_EQ(strip.GetDragEnd(), -1);
}

TEST(CardStrip, SetCardCountMakesLoweredBacks) {
  CCardStrip strip = Hand(3, StripEdition::Ferrundo);
  strip.ShootRange(0, 2);
  // A refused count keeps the old cards, while an accepted one replaces them all, even those that
  // were already there.
  EXPECT_FALSE(strip.SetCardCount(42));
  EXPECT_EQ(strip.GetCount(), 3);
  EXPECT_TRUE(strip.SetCardCount(27));
  EXPECT_EQ(Cards(strip), std::vector<BYTE>(27, cards::CARD_FACE_DOWN));
  EXPECT_EQ(strip.GetShootCount(), 0);
}

TEST(CardStrip, GetCardsNeedsRoomForTheWholeRow) {
  CCardStrip strip = Hand(5);
  BYTE buffer[5] = {};
  // All or nothing: four places for five cards copy none and return 0, unlike GetShootCards, which
  // fills what fits.
  EXPECT_EQ(strip.GetCards(buffer, 4), 0);
  EXPECT_EQ(buffer[0], 0) << "nothing is copied into a short buffer";
  EXPECT_EQ(strip.GetCards(buffer, 5), 5);
  EXPECT_EQ(buffer[4], 5);
  EXPECT_EQ(strip.GetCards(nullptr, 40), 0);
}

TEST(CardStrip, SetShootCardsRaisesOneItemPerGivenByte) {
  CCardStrip strip;
  const BYTE row[] = {0x11, 0x21, 0x11, 0x31, 0x11};  // two decks: 0x11 three times
  ASSERT_TRUE(strip.SetCards(row, 5));
  const BYTE twice[] = {0x11, 0x11, 0x4F};  // the joker is not in the row
  // The two 0x11 bytes raise the first two of three matches, places 0 and 2. The third match stays
  // down, and the joker without a match does not make the call fail.
  EXPECT_TRUE(strip.SetShootCards(twice, 3));
  EXPECT_EQ(Shots(strip), (std::vector<bool>{true, false, true, false, false}));
  // The result tells whether any card changed, not whether the bytes were found.
  EXPECT_FALSE(strip.SetShootCards(twice, 3)) << "the same selection again changes nothing";
  const BYTE other[] = {0x31};
  // Each call replaces the selection: places 0 and 2 go down as 0x31 goes up.
  EXPECT_TRUE(strip.SetShootCards(other, 1));
  EXPECT_EQ(Shots(strip), (std::vector<bool>{false, false, false, true, false}));
  EXPECT_TRUE(strip.SetShootCards(nullptr, 0));
  EXPECT_EQ(strip.GetShootCount(), 0);
  EXPECT_FALSE(strip.SetShootCards(nullptr, 7));
}

TEST(CardStrip, GetShootCardsInRowOrderUpToCapacity) {
  CCardStrip strip = Hand(6);
  const BYTE pick[] = {5, 2, 4};
  strip.SetShootCards(pick, 3);
  BYTE out[3] = {};
  EXPECT_EQ(strip.GetShootCards(out, 3), 3);
  // Cards come back in row order, not in the order 5, 2, 4 in which they were picked.
  EXPECT_EQ(std::vector<BYTE>(out, out + 3), (std::vector<BYTE>{2, 4, 5}));
  BYTE two[2] = {};
  EXPECT_EQ(strip.GetShootCards(two, 2), 2);
  EXPECT_EQ(two[1], 4);
}

TEST(CardStrip, ShootRangeRaisesInsideTheRowAndClearsTheOverlay) {
  CCardStrip strip = Hand(5);
  strip.SetDragRange(1, 3);
  // The end is cut to the row, so 3 to 60000 raises places 3 and 4.
  strip.ShootRange(3, 60000);
  EXPECT_EQ(Shots(strip), (std::vector<bool>{false, false, false, true, true}));
  EXPECT_EQ(strip.GetDragStart(), -1);
  // Ranges add to what is raised: the empty one raises nothing and leaves the earlier two up.
  strip.ShootRange(2, 1);  // an empty range
  EXPECT_EQ(strip.GetShootCount(), 2);
}

TEST(CardStrip, DragRangeCountsOnlyInsideTheRow) {
  CCardStrip strip = Hand(5);
  EXPECT_FALSE(strip.InDragRange(0));
  strip.SetDragRange(1, 3);
  EXPECT_FALSE(strip.InDragRange(0));
  EXPECT_TRUE(strip.InDragRange(1));
  EXPECT_TRUE(strip.InDragRange(3));
  EXPECT_FALSE(strip.InDragRange(4));
  // A range that leaves the row counts for nothing at all, even at place 2, which exists; it is
  // not cut to fit as in ShootRange. Reversed ranges and negative starts are ignored in the same
  // way.
  strip.SetDragRange(2, 5);  // ends past the row
  EXPECT_FALSE(strip.InDragRange(2));
  strip.SetDragRange(3, 1);
  EXPECT_FALSE(strip.InDragRange(2));
  strip.SetDragRange(-1, 2);
  EXPECT_FALSE(strip.InDragRange(0));
}

TEST(CardStrip, RemoveShootCardsClosesUpTheRow) {
  CCardStrip strip = Hand(6, StripEdition::Ferrundo);
  const BYTE pick[] = {1, 4, 6};
  strip.SetShootCards(pick, 3);
  // Removal moves later cards to lower places, so an overlay kept by place would cover other
  // cards; it must be cleared.
  strip.SetDragRange(0, 1);
  EXPECT_TRUE(strip.RemoveShootCards());
  EXPECT_EQ(Cards(strip), (std::vector<BYTE>{2, 3, 5}));
  EXPECT_EQ(strip.GetShootCount(), 0);
  EXPECT_EQ(strip.GetDragStart(), -1);
}

// The position is where the block's first card ends up, counted from 0. With 2 and 4 raised, the
// others are 1, 3, 5, 6, and position 2 puts the block after two of them: 1, 3, 2, 4, 5, 6. The
// last start that fits is 6 - 2 = 4, so 5 is lowered to 4, while 6, equal to the count, is
// refused. The order is left empty for refused moves.
struct tagBlockCase {
  std::vector<int> shot;  // places counted from 1, as the cards are numbered
  WORD position;
  bool moved;
  std::vector<BYTE> order;
};

class MoveShootBlockTest : public ::testing::TestWithParam<tagBlockCase> {};

TEST_P(MoveShootBlockTest, PlacesTheRaisedCardsAsOneBlock) {
  const tagBlockCase& c = GetParam();
  CCardStrip strip = Hand(6);
  for (int place : c.shot) strip.ToggleShoot(WORD(place - 1));
  const std::vector<BYTE> before = Cards(strip);
  EXPECT_EQ(strip.MoveShootBlock(c.position), c.moved);
  EXPECT_EQ(Cards(strip), c.moved ? c.order : before);
  // The block stays raised and everything else lowered.
  for (WORD i = 0; i < strip.GetCount(); ++i) {
    // The card byte is the card's old place, so this follows each card to wherever the move put
    // it.
    const auto item = *strip.GetItem(i);
    bool wanted = false;
    for (int place : c.shot) wanted = wanted || item.card == place;
    EXPECT_EQ(item.shot != 0, wanted) << int(item.card);
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, MoveShootBlockTest, ::testing::Values(
    tagBlockCase{{2, 4}, 0, true, {2, 4, 1, 3, 5, 6}},
    tagBlockCase{{2, 4}, 2, true, {1, 3, 2, 4, 5, 6}},
    tagBlockCase{{2, 4}, 4, true, {1, 3, 5, 6, 2, 4}},
    tagBlockCase{{2, 4}, 5, true, {1, 3, 5, 6, 2, 4}},  // lowered so the block fits
    tagBlockCase{{1, 6}, 1, true, {2, 1, 6, 3, 4, 5}},
    tagBlockCase{{3}, 0, true, {3, 1, 2, 4, 5, 6}},
    tagBlockCase{{2, 4}, 6, false, {}},                  // beyond the row
    tagBlockCase{{}, 0, false, {}},                      // nothing raised
    tagBlockCase{{1, 2, 3, 4, 5, 6}, 0, false, {}}));    // everything raised

TEST(CardStrip, MoveShootBlockOnAnEmptyRowFails) {
  CCardStrip strip;
  EXPECT_FALSE(strip.MoveShootBlock(0));
}

TEST(CardStrip, SmallCardsResetTheSpacing) {
  CCardStrip strip(StripEdition::Ferrundo);
  strip.SetSpacing(25, 30, 12);
  // Setting the size the row already has must not touch the spacing; only a real change throws
  // away 25, 30 and 12 for the defaults.
  EXPECT_FALSE(strip.SetSmallCards(false)) << "no change";
  EXPECT_EQ(strip.GetHorizontalSpacing(), 25);
  EXPECT_TRUE(strip.SetSmallCards(true));
  EXPECT_TRUE(strip.IsSmallCards());
  EXPECT_EQ(strip.GetHorizontalSpacing(), 17);
  EXPECT_EQ(strip.GetVerticalSpacing(), 17);
  EXPECT_EQ(strip.GetRise(), 20);
}

TEST(CardStrip, SpacingAndCellSizeStayInBounds) {
  CCardStrip strip;
  // Values are held between 0 and STRIP_MAX_STEP, so a negative step becomes 0 and a huge one the
  // maximum.
  strip.SetSpacing(-5, INT_MAX, INT_MIN);
  EXPECT_EQ(strip.GetHorizontalSpacing(), 0);
  EXPECT_EQ(strip.GetVerticalSpacing(), cards::STRIP_MAX_STEP);
  EXPECT_EQ(strip.GetRise(), 0);
  strip.SetCardSize(-1, INT_MAX);
  EXPECT_EQ(strip.GetCardWidth(), 0);
  EXPECT_EQ(strip.GetCardHeight(), cards::STRIP_MAX_STEP);
}

// Modes 0, 1 and 2 put the anchor at the near edge, the middle and the far edge, separately for x
// and y. A row 148 wide centred on 500 starts at 500 - 74 = 426. An empty row loses only its
// length: a horizontal one is 0 wide but still 125 high.
struct tagLayoutCase {
  bool horizontal;
  int count;
  int xMode, yMode;
  int cx, cy;  // extent
  int ox, oy;  // origin for the anchor (500, 400)
};

class LayoutTest : public ::testing::TestWithParam<tagLayoutCase> {};

TEST_P(LayoutTest, ExtentAndOrigin) {
  const tagLayoutCase& c = GetParam();
  CCardStrip strip = Hand(c.count);
  strip.SetHorizontal(c.horizontal);
  // Three different steps, so a mix-up shows: widths may contain only 17, heights of vertical rows
  // only 18, and 20 appears only in horizontal rows.
  strip.SetSpacing(17, 18, 20);
  strip.SetAnchor(500, 400, c.xMode, c.yMode);
  const cards::tagStripSize size = strip.GetExtent();
  EXPECT_EQ(size.cx, c.cx);
  EXPECT_EQ(size.cy, c.cy);
  const cards::tagStripPoint origin = strip.GetOrigin();
  EXPECT_EQ(origin.x, c.ox);
  EXPECT_EQ(origin.y, c.oy);
  const cards::tagStripPoint centre = strip.GetCenter();
  EXPECT_EQ(centre.x, c.ox + c.cx / 2);
  EXPECT_EQ(centre.y, c.oy + c.cy / 2);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTest, ::testing::Values(
    tagLayoutCase{true, 0, 0, 0, 0, 20 + kCardH, 500, 400},
    tagLayoutCase{true, 1, 0, 0, kCardW, 20 + kCardH, 500, 400},
    tagLayoutCase{true, 5, 0, 0, kCardW + 4 * 17, 20 + kCardH, 500, 400},
    tagLayoutCase{true, 5, 1, 1, kCardW + 4 * 17, 20 + kCardH, 500 - (kCardW + 68) / 2, 400 - (20 + kCardH) / 2},
    tagLayoutCase{true, 5, 2, 2, kCardW + 4 * 17, 20 + kCardH, 500 - (kCardW + 68), 400 - (20 + kCardH)},
    tagLayoutCase{true, 5, 7, -1, kCardW + 4 * 17, 20 + kCardH, 500, 400},  // unknown modes: edges
    tagLayoutCase{false, 0, 0, 0, kCardW, 0, 500, 400},
    tagLayoutCase{false, 4, 1, 2, kCardW, kCardH + 3 * 18, 500 - kCardW / 2, 400 - (kCardH + 54)}));

TEST(CardStrip, ItemOffsetsRaiseShotCardsOfHorizontalRows) {
  CCardStrip strip = Hand(3);
  strip.ToggleShoot(1);
  // Offsets count from the top of the raised cards, so a lowered card sits at y 20 and a raised
  // one at 0. Vertical rows leave the rise out: card 2 is at 2 * 17 = 34.
  EXPECT_EQ(strip.GetItemOffset(0).x, 0);
  EXPECT_EQ(strip.GetItemOffset(0).y, 20);
  EXPECT_EQ(strip.GetItemOffset(1).x, 17);
  EXPECT_EQ(strip.GetItemOffset(1).y, 0);
  strip.SetHorizontal(false);
  EXPECT_EQ(strip.GetItemOffset(2).x, 0);
  EXPECT_EQ(strip.GetItemOffset(2).y, 34);
}

struct tagHitCase {
  int dx, dy;  // from the origin
  int index;
  const char* why;
};

class HitTestTest : public ::testing::TestWithParam<tagHitCase> {};

// Five cards at (100, 200), card 2 raised: cards start 17 apart, a lowered card covers
// y 20..125, a raised one 0..105.
TEST_P(HitTestTest, FindsTheTopmostCoveringCard) {
  const tagHitCase& c = GetParam();
  CCardStrip strip = Hand(5);
  strip.SetAnchor(100, 200, 0, 0);
  strip.ToggleShoot(2);
  // Later cards lie on top, so the search goes down from the last card that starts at or before x.
  // At (60, 10) card 3 starts at 51 but only covers y from 20, so raised card 2, spanning x 34 to
  // 114, is hit. At (40, 115) card 2 has ended at 105 and card 1 below it is hit.
  EXPECT_EQ(strip.HitTest(100 + c.dx, 200 + c.dy), c.index) << c.why;
  const auto item = strip.ItemAt(100 + c.dx, 200 + c.dy);
  EXPECT_EQ(item.has_value(), c.index >= 0);
  if (item) {
    EXPECT_EQ(item->card, c.index + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Points, HitTestTest, ::testing::Values(
    tagHitCase{5, 30, 0, "first card"},
    tagHitCase{20, 30, 1, "second card's visible strip"},
    tagHitCase{34, 60, 2, "raised card's left edge"},
    tagHitCase{40, 10, 2, "raised card above the others"},
    tagHitCase{20, 10, -1, "above a lowered card and nothing covers the point"},
    tagHitCase{5, 10, -1, "above the first card"},
    tagHitCase{60, 10, 2, "above lowered card 3: falls to the raised card covering it"},
    tagHitCase{40, 115, 1, "below the raised card: the lowered card under it"},
    tagHitCase{36, 124, 1, "bottom strip under the raised card"},
    tagHitCase{148, 125, 4, "right and bottom edges belong to the row"},
    tagHitCase{140, 50, 4, "last card body"},
    tagHitCase{149, 50, -1, "right of the row"},
    tagHitCase{-1, 50, -1, "left of the row"},
    tagHitCase{40, -1, -1, "above the row"},
    tagHitCase{40, 126, -1, "below the row"}));

TEST(CardStrip, HitTestNeedsAHorizontalRowWithCards) {
  CCardStrip empty;
  empty.SetCardSize(kCardW, kCardH);
  EXPECT_EQ(empty.HitTest(10, 50), -1);
  // This is the corner where a first card would start; an empty row still has a height, so it must
  // not report card 0 there.
  EXPECT_EQ(empty.HitTest(0, 20), -1);
  CCardStrip vertical = Hand(4);
  vertical.SetHorizontal(false);
  EXPECT_EQ(vertical.HitTest(10, 50), -1);
}

TEST(CardStrip, HitTestWithoutSpacingFindsTheTopCard) {
  CCardStrip strip = Hand(4);
  // With no step all four cards share one x range, so only their order and height decide. Raised
  // card 3 ends at y 105, and at 110 lowered card 2, covering 20 to 125, is found.
  strip.SetSpacing(0, 0, 20);
  EXPECT_EQ(strip.HitTest(40, 60), 3);
  strip.ToggleShoot(3);
  EXPECT_EQ(strip.HitTest(40, 110), 2) << "the top card is raised; the one under it is hit below it";
}

TEST(CardStrip, HitTestTakesAnyPoint) {
  CCardStrip strip = Hand(41);
  strip.SetAnchor(cards::STRIP_MAX_ANCHOR * 4, -cards::STRIP_MAX_ANCHOR * 4, 2, 2);
  // Subtracting an origin from INT_MIN or INT_MAX can overflow an int, so these points must be
  // handled without plain int arithmetic going wrong.
  for (int x : {INT_MIN, -1, 0, INT_MAX})
    for (int y : {INT_MIN, 0, INT_MAX}) EXPECT_EQ(strip.HitTest(x, y), -1);
  // The origin is read back, not worked out, so the check holds wherever the extreme anchor puts
  // the row. The point is left of the second card's start at 17 and within the first card's
  // height.
  const cards::tagStripPoint origin = strip.GetOrigin();
  EXPECT_EQ(strip.HitTest(origin.x + 5, origin.y + 60), 0);
}

}  // namespace
