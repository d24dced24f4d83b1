/*
 * Pins FindLinkPath, FindHintPair and ShuffleBoard to boards drawn as rows of text, where a dot is
 * an empty cell. A table of link cases goes through one parameterised test that compares whole
 * routes and corners, while separate tests cover the choice between routes, pair order and boards
 * without a pair. The reference search confirms what several boards are meant to show. For
 * shuffling, a scripted random source fixes the draws, and seeded ones check what must hold for
 * other sequences.
 */
#include "tiles/core/link_rules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tiles/core/tests/board_text.h"
#include "tiles/core/tests/link_oracle.h"

using namespace tiles;
using tiles_test::BoardFromText;

namespace {

struct LinkCase {
  const char* name;
  std::vector<const char*> rows;
  tagTilePoint first, second;
  bool linked;
  std::vector<tagTilePoint> path;  // the whole route when linked
  // None where the route has no such turn, and both None when the cells do not link.
  tagTilePoint corner1, corner2;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

tagTileBoard Board(const std::vector<const char*>& rows) {
  tagTileBoard board;
  ClearBoard(board);
  for (int y = 0; y < int(rows.size()) && y < TILE_ROWS; ++y) {
    // The text is parsed as row 0 of a board of its own, and the first 19 bytes of that board are
    // copied to row y.
    const tagTileBoard row = BoardFromText({rows[y]});
    std::memcpy(board.cells + y * TILE_COLUMNS, row.cells, TILE_COLUMNS);
  }
  return board;
}

// Routes are compared as strings such as (1,1)(1,0), so a failure prints both in full.
std::string Text(const tagTilePoint* points, int count) {
  std::string s;
  char cell[32];
  for (int i = 0; i < count; ++i) {
    std::snprintf(cell, sizeof(cell), "(%d,%d)", int(points[i].x), int(points[i].y));
    s += cell;
  }
  return s;
}

std::string Text(const CTilePath& path) { return Text(path.GetData(), path.GetCount()); }
std::string Text(const std::vector<tagTilePoint>& points) { return Text(points.data(), int(points.size())); }

const tagTilePoint None = NoTilePoint();

class FindLinkPathCase : public ::testing::TestWithParam<LinkCase> {};

TEST_P(FindLinkPathCase, RouteAndCorners) {
  const LinkCase& c = GetParam();
  const tagTileBoard board = Board(c.rows);
  const tagTileBoard before = board;
  CTilePath path;
  // Stale output from an earlier call must not survive.
  path.AddRecord(tagTilePoint{7, 7});
  tagTilePoint corner1{3, 3}, corner2{4, 4};
  const bool linked = FindLinkPath(board, c.first, c.second, path, corner1, corner2);
  ASSERT_EQ(linked, c.linked);
  EXPECT_EQ(std::memcmp(&board, &before, sizeof(board)), 0);
  if (!linked) {
    // A refusal must clear all three outputs, including the record and the corners preset above.
    EXPECT_EQ(path.GetCount(), 0);
    EXPECT_TRUE(IsNoTilePoint(corner1));
    EXPECT_TRUE(IsNoTilePoint(corner2));
    return;
  }
  // The table fixes the exact cells, so a different route with equally few turns fails here.
  EXPECT_EQ(Text(path), Text(c.path));
  EXPECT_TRUE(SameTilePoint(corner1, c.corner1)) << corner1.x << "," << corner1.y;
  EXPECT_TRUE(SameTilePoint(corner2, c.corner2)) << corner2.x << "," << corner2.y;
  int turns = 0;
  EXPECT_STREQ(tiles_test::CheckPath(board, c.first, c.second, path, turns), "");
}

// Both ends are included and either direction works: Row(3, 2, 7) gives six cells from (2,3) to
// (7,3). Equal ends give one cell, since the loop pushes before it tests.
std::vector<tagTilePoint> Row(LONG y, LONG fromX, LONG toX) {
  std::vector<tagTilePoint> cells;
  for (LONG x = fromX;; x += (toX > fromX ? 1 : -1)) {
    cells.push_back({x, y});
    if (x == toX) break;
  }
  return cells;
}

std::vector<tagTilePoint> Column(LONG x, LONG fromY, LONG toY) {
  std::vector<tagTilePoint> cells;
  for (LONG y = fromY;; y += (toY > fromY ? 1 : -1)) {
    cells.push_back({x, y});
    if (y == toY) break;
  }
  return cells;
}

// Nothing is merged, so a corner may belong to one part only. Column(2, 2, 4) with Row(5, 2, 6)
// lists (2,5) once, in the row, and gives 3 + 5 = 8 cells.
std::vector<tagTilePoint> Join(std::initializer_list<std::vector<tagTilePoint>> parts) {
  std::vector<tagTilePoint> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A string's place in the list is y and a character's place in it is x. In ThreeTurnsAreTooMany
// the route would turn at (6,2), (6,4) and (3,4), one more than allowed. The cases off the board
// matter because a bare index can land elsewhere: (19,1) gives 1 * 19 + 19 = 38, the cell of
// (0,2), and (0,11) gives 209, one past the last cell.
const LinkCase Cases[] = {
    {"EqualNeighboursInARow", {"", ".aa"}, {1, 1}, {2, 1}, true, {{1, 1}, {2, 1}}, None, None},
    {"EqualNeighboursInAColumn", {"", "", "...c", "...c"}, {3, 3}, {3, 2}, true, {{3, 3}, {3, 2}}, None, None},
    {"DifferentNeighboursNeverLink", {"", ".ab"}, {1, 1}, {2, 1}, false, {}, None, None},
    {"StraightRowListsEveryCell", {"", "", "", "..a....a"}, {2, 3}, {7, 3}, true, Row(3, 2, 7), None, None},
    {"StraightColumnBackwards", {"", "", "....d", "", "", "", "....d"}, {4, 6}, {4, 2}, true, Column(4, 6, 2), None,
     None},
    // The down ray of the first cell meets the second cell's row before anything else.
    {"OneTurnTakesFirstCommonPoint",
     {"", "", "..a", "", "", "......a"},
     {2, 2},
     {6, 5},
     true,
     Join({Column(2, 2, 4), Row(5, 2, 6)}),
     {2, 5},
     None},
    {"OneTurnRowFirst",
     {"", "", "..a", "..b", "", "......a"},
     {2, 2},
     {6, 5},
     true,
     Join({Row(2, 2, 5), Column(6, 2, 5)}),
     {6, 2},
     None},
    // Neighbours on row 1 block the straight line; the route goes out through the empty ring.
    {"EdgeRowLinksThroughRing",
     {"", ".abcda"},
     {1, 1},
     {5, 1},
     true,
     {{1, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {5, 1}},
     {1, 0},
     {5, 0}},
    {"TwoTurnsAroundTheRightEdge",
     {"", "", "................ea", ".................b", ".................c", ".................d",
      "................fa"},
     {17, 2},
     {17, 6},
     true,
     Join({{{17, 2}}, Column(18, 2, 6), {{17, 6}}}),
     {18, 2},
     {18, 6}},
    {"NothingBeyondTheRightEdge",
     {"", "", ".................ea", "..................b", "..................c", "..................d",
      ".................fa"},
     {18, 2},
     {18, 6},
     false,
     {},
     None,
     None},
    {"EnclosedTileHasNoRoute",
     {"", "..b", ".bab", "..b", "", "", "", "", "........a"},
     {2, 2},
     {8, 8},
     false,
     {},
     None,
     None},
    // The only way is right, down, left and down again.
    {"ThreeTurnsAreTooMany",
     {"", ".bbbbbbbb", ".ba....bb", ".bbbbb.bb", ".bb....bb", ".bbabbbbb", ".bbbbbbbb"},
     {2, 2},
     {3, 5},
     false,
     {},
     None,
     None},
    {"SameCellTwice", {"", ".a.a"}, {1, 1}, {1, 1}, false, {}, None, None},
    {"EmptyCellsDoNotLink", {"", ".a.a"}, {2, 1}, {4, 1}, false, {}, None, None},
    {"UnequalTilesWithARoute", {"", ".a.b"}, {1, 1}, {3, 1}, false, {}, None, None},
    {"SpecialCellsLinkWhenEqual", {"", "", ".#..#"}, {1, 2}, {4, 2}, true, Row(2, 1, 4), None, None},
    {"ColumnOffTheRight", {"", "a................a"}, {0, 1}, {19, 1}, false, {}, None, None},
    {"RowAboveTheTop", {"a"}, {0, 0}, {0, -1}, false, {}, None, None},
    {"RowBelowTheBottom", {"", "", "", "", "", "", "", "", "", "", "a"}, {0, 10}, {0, 11}, false, {}, None, None},
    {"NoPointAsCell", {"", ".a"}, {1, 1}, {254, 254}, false, {}, None, None},
};

INSTANTIATE_TEST_SUITE_P(Table, FindLinkPathCase, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FindLinkPath, PrefersOneTurnOverTwo) {
  // A two-turn route over row 0 exists as well, but the one-turn route through (5, 4) is found.
  const tagTileBoard board = BoardFromText({"", ".a", "", "", ".....a"});
  // Shows that the board admits one turn before the engine is asked. Both (1,4) and (5,1) can
  // serve as the corner, so the test does not fix which.
  ASSERT_EQ(tiles_test::OracleFewestTurns(board, {1, 1}, {5, 4}), 1);
  CTilePath path;
  tagTilePoint c1{}, c2{};
  ASSERT_TRUE(FindLinkPath(board, {1, 1}, {5, 4}, path, c1, c2));
  int turns = -1;
  ASSERT_STREQ(tiles_test::CheckPath(board, {1, 1}, {5, 4}, path, turns), "");
  EXPECT_EQ(turns, 1);
  EXPECT_FALSE(IsNoTilePoint(c1));
  EXPECT_TRUE(IsNoTilePoint(c2));
}

TEST(FindLinkPath, OrderOfCellsReversesTheRoute) {
  const tagTileBoard board = BoardFromText({"", ".abcda"});
  CTilePath forward, backward;
  tagTilePoint c1{}, c2{};
  ASSERT_TRUE(FindLinkPath(board, {1, 1}, {5, 1}, forward, c1, c2));
  ASSERT_TRUE(FindLinkPath(board, {5, 1}, {1, 1}, backward, c1, c2));
  // Only length and soundness are compared, not the cells one by one. The shortest ways round,
  // over row 0 or row 2, both have seven cells.
  EXPECT_EQ(forward.GetCount(), backward.GetCount());
  int turns = 0;
  EXPECT_STREQ(tiles_test::CheckPath(board, {5, 1}, {1, 1}, backward, turns), "");
  EXPECT_EQ(turns, 2);
}

TEST(FindHintPair, FirstCellInRowMajorOrderWithAPartner) {
  // 'b' (1,1) comes first; its partner (3,2) needs three turns, so the later (9,9), reached
  // down column 0 and along row 9, is the pair. The c's at (2,1) and (2,2) come later.
  const tagTileBoard board = BoardFromText({"", ".bca", ".ccb", "...a", "", "", "", "", "", ".........b"});
  // The search must skip an equal tile it cannot reach and go on with the same first cell; this
  // proves that (3,2) is such a tile.
  ASSERT_EQ(tiles_test::OracleFewestTurns(board, {1, 1}, {3, 2}), -1);
  tagTilePoint first{}, second{};
  ASSERT_TRUE(FindHintPair(board, first, second));
  EXPECT_TRUE(SameTilePoint(first, {1, 1})) << first.x << "," << first.y;
  EXPECT_TRUE(SameTilePoint(second, {9, 9})) << second.x << "," << second.y;
}

TEST(FindHintPair, DeadBoardLeavesOutputsUntouched) {
  // A full board, a small one whose equal tiles touch only diagonally and need three turns, and an
  // empty one.
  const tagTileBoard boards[] = {tiles_test::DeadFullBoard(), BoardFromText({"", ".ab", ".ba"}),
                                 BoardFromText({})};
  for (const tagTileBoard& board : boards) {
    tagTilePoint first{5, 6}, second{7, 8};
    EXPECT_FALSE(FindHintPair(board, first, second));
    EXPECT_TRUE(SameTilePoint(first, {5, 6}));
    EXPECT_TRUE(SameTilePoint(second, {7, 8}));
  }
}

TEST(FindHintPair, DeadFullBoardIsDeadByTheOracle) {
  const tagTileBoard board = tiles_test::DeadFullBoard();
  for (int i = 0; i < TILE_CELLS; ++i) {
    const tagTilePoint a{i % TILE_COLUMNS, i / TILE_COLUMNS};
    // Tiles fill columns 1 to 17 and rows 1 to 9, so the board is dead even with the whole ring
    // open.
    ASSERT_EQ(board.cells[i] != TILE_EMPTY, a.x > 0 && a.x < 18 && a.y > 0 && a.y < 10);
    // Starting at i + 1 is enough, since a route run backwards has the same number of turns.
    for (int j = i + 1; j < TILE_CELLS; ++j)
      ASSERT_FALSE(tiles_test::OracleLinkable(board, a, {j % TILE_COLUMNS, j / TILE_COLUMNS}));
  }
}

// A source that replays fixed numbers and notes when it was reseeded.
class CScriptRandom : public ITileRandom {
 public:
  explicit CScriptRandom(std::vector<int> numbers) : numbers(std::move(numbers)) {}
  // Stores how many numbers were drawn before the reseed; -1 means it never happened.
  void SeedFromClock() override { seededAt = next; }
  // at() throws once the script runs out, so one draw too many fails the test instead of reading
  // past the end.
  int Next() override { return numbers.at(next++); }
  int seededAt = -1;
  std::size_t next = 0;

 private:
  std::vector<int> numbers;
};

TEST(ShuffleBoard, PositionThenValueDrawnPerTile) {
  tagTileBoard board = BoardFromText({"", ".abc"});
  // Positions (1,1) (2,1) (3,1), values a b c: position 1 gets c, then position 2 of the rest
  // ((3,1)) gets a, and (1,1) keeps b.
  CScriptRandom random({1, 2, 1, 0, 5, 7});
  ShuffleBoard(board, random);
  EXPECT_EQ(random.seededAt, 0) << "reseeded before the first draw";
  // Two draws for each of three tiles. The last pair, 5 and 7, cannot change the result, as one
  // position and one value are left.
  EXPECT_EQ(random.next, 6u);
  const tagTileBoard expected = BoardFromText({"", ".bca"});
  EXPECT_EQ(std::memcmp(&board, &expected, sizeof(board)), 0);
}

TEST(ShuffleBoard, KeepsOccupiedCellsAndMultiset) {
  for (unsigned seed : {1u, 2u, 77u, 12345u}) {
    tagTileBoard board = BoardFromText({"", ".aab#c", "...dd", "", "", "........yy", "", "", "", "..................e"});
    // Puts a special value at (7,3) by hand, so that the value counts below cover it too.
    board.cells[3 * TILE_COLUMNS + 7] = TILE_COMPASS;
    const tagTileBoard before = board;
    CSeededRandom random(seed);
    ShuffleBoard(board, random);
    std::map<int, int> was, now;
    for (int i = 0; i < TILE_CELLS; ++i) {
      // Empty cells must stay where they are; the maps then compare how often each value occurs,
      // whatever its new place.
      ASSERT_EQ(board.cells[i] == TILE_EMPTY, before.cells[i] == TILE_EMPTY) << "cell " << i;
      ++was[before.cells[i]];
      ++now[board.cells[i]];
    }
    EXPECT_EQ(was, now);
  }
}

TEST(ShuffleBoard, MovesValuesOnAFullBoard) {
  const tagTileBoard before = tiles_test::RandomFullBoard(5);
  tagTileBoard board = before;
  CSeededRandom random(9);
  ShuffleBoard(board, random);
  int moved = 0;
  for (int i = 0; i < TILE_CELLS; ++i) moved += board.cells[i] != before.cells[i];
  // Some cells may get an equal value back by chance, so the test asks for no more than one
  // change.
  EXPECT_GT(moved, 0);
}

TEST(ShuffleBoard, EmptyBoardDrawsNothing) {
  tagTileBoard board = BoardFromText({});
  // With no numbers in the script, a single draw would throw.
  CScriptRandom random({});
  ShuffleBoard(board, random);
  EXPECT_EQ(random.next, 0u);
  EXPECT_FALSE(HasTilesLeft(board));
}

}  // namespace
