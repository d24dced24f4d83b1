/*
 * Checks level titles, tile counting and the board limits at their edges. Titles run as a table of
 * scores, several of them on either side of a bound. The counting tests take boards from helpers,
 * set single bytes by hand where needed, and compare both the returned number and the written
 * sentence.
 */
#include "tiles/core/tile_board.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "tiles/core/tests/board_text.h"

using namespace tiles;

namespace {

struct TitleCase {
  int score;
  const char* title;
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.score; }

class LevelTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(LevelTitle, FirstBoundAboveTheScore) {
  EXPECT_STREQ(LevelTitleByScore(GetParam().score), GetParam().title) << GetParam().score;
}

// The bound itself belongs to the next title: 49 < 50 picks the row of 50, while 50 falls through
// to the row of 100.
INSTANTIATE_TEST_SUITE_P(Table, LevelTitle,
                         ::testing::Values(TitleCase{INT_MIN, "龙蛋"}, TitleCase{-1, "龙蛋"}, TitleCase{0, "初生龙"},
                                           TitleCase{49, "初生龙"}, TitleCase{50, "雏龙"}, TitleCase{799, "双棘龙"},
                                           TitleCase{800, "迅龙"}, TitleCase{17999, "北海冥龙"},
                                           TitleCase{18000, "南海狂龙"}, TitleCase{40000, "东海神龙"},
                                           TitleCase{59999, "东海神龙"}, TitleCase{60000, "中华圣龙"},
                                           TitleCase{INT_MAX, "中华圣龙"}),
                         [](const auto& info) {
                           const int score = info.param.score;
                           // Test names allow no minus sign. Widening to long long comes before
                           // the negation because -INT_MIN does not fit in an int.
                           return (score < 0 ? "Minus" : "") + std::to_string(score < 0 ? -(long long)score : score);
                         });

TEST(TilesLeft, EmptyBoardHasNone) {
  tagTileBoard board = tiles_test::BoardFromText({});
  EXPECT_FALSE(HasTilesLeft(board));
  char text[TILE_REMAINING_TEXT];
  EXPECT_EQ(CountTilesLeft(board, text), 0);
  EXPECT_STREQ(text, "剩余棋子数量：0个");
}

TEST(TilesLeft, EveryNonEmptyValueCounts) {
  // A corner of the ring, a special cell and a byte that is no known value all count.
  tagTileBoard board = tiles_test::BoardFromText({"a", "..#", "", "", "", "", "", "", "", "", "..................b"});
  board.cells[5 * TILE_COLUMNS + 5] = 0x99;
  EXPECT_TRUE(HasTilesLeft(board));
  char text[TILE_REMAINING_TEXT];
  EXPECT_EQ(CountTilesLeft(board, text), 4);
  EXPECT_STREQ(text, "剩余棋子数量：4个");

  board = tiles_test::BoardFromText({});
  // 0 is an ordinary kind, not an empty cell, and index 208 is the corner (18,10).
  board.cells[TILE_CELLS - 1] = 0;
  EXPECT_TRUE(HasTilesLeft(board)) << "the last cell is scanned";
}

TEST(TilesLeft, FullBoardText) {
  char text[TILE_REMAINING_TEXT];
  // 17 columns by 9 rows inside the ring make 153.
  EXPECT_EQ(CountTilesLeft(tiles_test::DeadFullBoard(), text), 153);
  EXPECT_STREQ(text, "剩余棋子数量：153个");
}

TEST(TilePoint, OnBoardLimits) {
  EXPECT_TRUE(IsOnBoard(0, 0));
  EXPECT_TRUE(IsOnBoard(18, 10));
  EXPECT_FALSE(IsOnBoard(19, 0));
  EXPECT_FALSE(IsOnBoard(0, 11));
  EXPECT_FALSE(IsOnBoard(-1, 5));
  EXPECT_FALSE(IsOnBoard(5, -1));
  EXPECT_FALSE(IsOnBoard(NoTilePoint()));
  EXPECT_FALSE(IsOnBoard(LONG(0x7FFFFFFF), 0));
}

}  // namespace
