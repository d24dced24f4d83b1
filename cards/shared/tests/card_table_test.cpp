/*
 * Pins the table helpers down at their edges: the sign of a score picks the result cell, a spacing
 * outside the range gives way to the default, and GBK text is cut to a fixed field that ends in a
 * zero. The text cases write into a buffer prefilled with a marker, so a missing zero fill and a
 * write past the field both show.
 */
#include "cards/shared/card_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CardTable, ResultCellBySign) {
  EXPECT_EQ(cards::ResultCell(1), cards::RESULT_CELL_WIN);
  EXPECT_EQ(cards::ResultCell(-1), cards::RESULT_CELL_LOSE);
  EXPECT_EQ(cards::ResultCell(0), cards::RESULT_CELL_DRAW);
  EXPECT_EQ(cards::ResultCell(0x7FFFFFFFFFFFFFFFLL), cards::RESULT_CELL_WIN);
  // The lowest 64-bit value is written as a subtraction, because its digits without the sign do
  // not fit a long long.
  EXPECT_EQ(cards::ResultCell(-0x7FFFFFFFFFFFFFFFLL - 1), cards::RESULT_CELL_LOSE);
}

TEST(CardTable, SpacingOutsideTheComboBecomesTheDefault) {
  struct {
    long value;
    DWORD want;
  } cases[] = {{10, 10}, {25, 25}, {17, 17}, {9, 20}, {26, 20}, {-1, 20}, {0x7FFFFFFF, 20}};
  for (const auto& c : cases) EXPECT_EQ(cards::ClampCardSpacing(c.value, 20), c.want) << c.value;
}

TEST(CardTable, TextIsCutBeforeADoubleByteCharacterThatWouldNotFit) {
  struct {
    std::string text;
    std::size_t field;
    std::string want;
  } cases[] = {
      {"abc", 32, "abc"},
      {"abcdef", 4, "abc"},
      // Two GBK characters (4 bytes) into 4: room for 3, so only the first character.
      {"\xC4\xE3\xBA\xC3", 4, "\xC4\xE3"},
      {"a\xC4\xE3\xBA\xC3", 4, "a\xC4\xE3"},
      {"ab\xC4\xE3", 4, "ab"},
      {"", 4, ""},
  };
  for (const auto& c : cases) {
    // Larger than the widest field, 32, so to[c.field] is still inside the buffer.
    char to[40];
    std::memset(to, 'x', sizeof(to));
    cards::CopyGbkText(to, c.field, c.text.data(), c.text.size());
    EXPECT_EQ(std::string(to), c.want) << c.text;
    for (std::size_t i = c.want.size(); i < c.field; ++i) EXPECT_EQ(to[i], 0) << "zero-filled at " << i;
    EXPECT_EQ(to[c.field], 'x') << "nothing written past the field";
  }
}

TEST(CardTable, PlayerNameWithoutEndingZeroStaysInItsRecord) {
  tagUserData user = {};
  // With no zero in the source the copy has to stop by size: 31 characters, then the zero in the
  // last of the 32 bytes.
  std::memset(user.szUserName, 'n', sizeof(user.szUserName));
  char name[32];
  cards::CopyPlayerName(name, &user);
  EXPECT_EQ(std::string(name), std::string(31, 'n'));
  cards::CopyPlayerName(name, nullptr);
  EXPECT_EQ(name[0], 0);
}

}  // namespace
