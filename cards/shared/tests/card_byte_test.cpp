/*
 * Checks how a card byte maps to a cell of the card bitmap and which bytes a row may show. A table
 * pins single bytes to their cells, a sweep over the byte range proves that no two deck cards
 * share a cell, and a last test probes the edges of the displayable bytes.
 */
#include "cards/shared/card_byte.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using cards::CardCell;

struct tagCellCase {
  BYTE card;
  bool faces;
  int row;
  int column;
};

class CardCellTest : public ::testing::TestWithParam<tagCellCase> {};

TEST_P(CardCellTest, MapsToTheCell) {
  const tagCellCase& c = GetParam();
  const cards::tagCardCell cell = CardCell(c.card, c.faces);
  // The cast makes the failure text print a hex number; a BYTE would go out as a character.
  EXPECT_EQ(cell.row, c.row) << std::hex << int(c.card);
  EXPECT_EQ(cell.column, c.column) << std::hex << int(c.card);
}

INSTANTIATE_TEST_SUITE_P(Cells, CardCellTest, ::testing::Values(
    tagCellCase{0x01, true, 0, 0},    // ace of diamonds
    tagCellCase{0x0D, true, 0, 12},   // king of diamonds
    tagCellCase{0x11, true, 1, 0},
    tagCellCase{0x2B, true, 2, 10},   // jack of hearts
    tagCellCase{0x3D, true, 3, 12},   // king of spades
    tagCellCase{0x4E, true, 4, 0},    // small joker
    tagCellCase{0x4F, true, 4, 1},    // big joker
    tagCellCase{0x00, true, 4, 2},    // shown by its back
    tagCellCase{0x21, false, 4, 2},   // a row of backs
    tagCellCase{0x4F, false, 4, 2},
    // Bytes that are no card must not reach outside the bitmap: they show the back.
    tagCellCase{0x30, true, 4, 2},
    tagCellCase{0x3E, true, 4, 2},
    tagCellCase{0x40, true, 4, 2},
    tagCellCase{0x5F, true, 4, 2},
    tagCellCase{0xFF, true, 4, 2}));

TEST(CardCell, EveryDeckCardHasItsOwnCellAndNoneIsTheBack) {
  std::set<std::pair<int, int>> seen;
  int cardsSeen = 0;
  // An int counter, since a BYTE would wrap from 255 to 0 and the loop would not end.
  for (int b = 0; b < 256; ++b) {
    if (!cards::IsValidCard(BYTE(b))) continue;
    ++cardsSeen;
    const cards::tagCardCell cell = CardCell(BYTE(b));
    ASSERT_GE(cell.row, 0);
    ASSERT_LT(cell.row, cards::CARD_CELL_ROWS);
    ASSERT_GE(cell.column, 0);
    ASSERT_LT(cell.column, cards::CARD_CELL_COLUMNS);
    EXPECT_FALSE(cell.row == cards::CARD_BACK_ROW && cell.column == cards::CARD_BACK_COLUMN);
    EXPECT_TRUE(seen.insert({cell.row, cell.column}).second) << "cell used twice by " << b;
  }
  // Four suits of 13 plus two jokers. Without this count, a validity check that refused every byte
  // would pass the loop untested.
  EXPECT_EQ(cardsSeen, 54);
}

TEST(CardByte, DisplayCardsAreCardsBacksAndGaps) {
  EXPECT_TRUE(cards::IsDisplayCard(cards::CARD_FACE_DOWN));
  EXPECT_TRUE(cards::IsDisplayCard(cards::CARD_GAP));
  EXPECT_TRUE(cards::IsDisplayCard(0x3D));
  EXPECT_TRUE(cards::IsDisplayCard(cards::CARD_BIG_JOKER));
  // One past the king 0x0D, then one before the small joker 0x4E, then a suit with face 0.
  EXPECT_FALSE(cards::IsDisplayCard(0x0E));
  EXPECT_FALSE(cards::IsDisplayCard(0x4D));
  EXPECT_FALSE(cards::IsDisplayCard(0x10));
}

}  // namespace
