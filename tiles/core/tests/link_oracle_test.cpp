// The engine judged against the breadth-first reference on many random boards.
#include <gtest/gtest.h>

#include "tiles/core/link_rules.h"
#include "tiles/core/tests/board_text.h"
#include "tiles/core/tests/link_oracle.h"

using namespace tiles;

namespace {

struct BoardShape {
  const char* name;
  int densityPercent;  // chance of a tile in an inner cell
  int kinds;           // kinds in use: few kinds give many equal pairs
  bool tilesOnRing;    // server boards are not bound to keep the ring empty
};

void PrintTo(const BoardShape& shape, std::ostream* os) { *os << shape.name; }

// Each admitted cell takes one draw for density and a second only when it gets a tile, so the
// number of draws varies from board to board. Cells passed over keep TILE_EMPTY from ClearBoard.
tagTileBoard RandomBoard(const BoardShape& shape, CSeededRandom& random) {
  tagTileBoard board;
  ClearBoard(board);
  for (int y = 0; y < TILE_ROWS; ++y)
    for (int x = 0; x < TILE_COLUMNS; ++x) {
      const bool ring = x == 0 || y == 0 || x == TILE_COLUMNS - 1 || y == TILE_ROWS - 1;
      if (ring && !shape.tilesOnRing) continue;
      if (RandomIndex(random.Next(), 100) < shape.densityPercent)
        board.cells[y * TILE_COLUMNS + x] = BYTE(RandomIndex(random.Next(), shape.kinds));
    }
  return board;
}

// Inverse of y * TILE_COLUMNS + x: index 40 gives 40 % 19 = 2 and 40 / 19 = 2, the cell (2,2).
tagTilePoint CellOf(int index) { return tagTilePoint{index % TILE_COLUMNS, index / TILE_COLUMNS}; }

// The turning cells of a sound path.
int TurningCells(const CTilePath& path, tagTilePoint (&out)[2]) {
  int n = 0;
  const tagTilePoint* p = path.GetData();
  for (int i = 1; i + 1 < path.GetCount(); ++i) {
    // A cell turns when the step into it differs from the step out of it. In (1,1), (1,0), (2,0)
    // the steps are (0,-1) and (1,0), so (1,0) is stored. The end cells have only one step and are
    // left out.
    const bool turns = (p[i].x - p[i - 1].x) != (p[i + 1].x - p[i].x) || (p[i].y - p[i - 1].y) != (p[i + 1].y - p[i].y);
    // n stops at 2, the size of out, so a third turn would go uncounted; CheckPath has to refuse
    // such paths first.
    if (turns && n < 2) out[n++] = p[i];
  }
  return n;
}

class LinkAgainstOracle : public ::testing::TestWithParam<BoardShape> {};

TEST_P(LinkAgainstOracle, AnswerRouteAndCornersAgree) {
  const BoardShape& shape = GetParam();
  // Seeded from the shape alone; Sparse gives 30 * 131 + 3 = 3933.
  CSeededRandom random(unsigned(shape.densityPercent * 131 + shape.kinds));
  int linkedSeen[3] = {0, 0, 0};
  for (int round = 0; round < 150; ++round) {
    const tagTileBoard board = RandomBoard(shape, random);
    for (int probe = 0; probe < 120; ++probe) {
      const tagTilePoint a = CellOf(RandomIndex(random.Next(), TILE_CELLS));
      tagTilePoint b = CellOf(RandomIndex(random.Next(), TILE_CELLS));
      // Most probes take an equal partner, so that routes are tried and not only refusals.
      if (probe % 4 != 0) {
        // Starts at the random b and wraps round the board, so the partner is not simply the first
        // equal cell. When no other cell equals a, b stays as drawn; when a is empty, the partner
        // is empty too and a refusal is expected.
        for (int k = 0; k < TILE_CELLS; ++k) {
          const int j = (b.y * TILE_COLUMNS + b.x + k) % TILE_CELLS;
          if (board.cells[j] == CellAt(board, a) && !SameTilePoint(CellOf(j), a)) {
            b = CellOf(j);
            break;
          }
        }
      }
      CTilePath path;
      tagTilePoint c1{}, c2{};
      const bool linked = FindLinkPath(board, a, b, path, c1, c2);
      ASSERT_EQ(linked, tiles_test::OracleLinkable(board, a, b))
          << shape.name << " round " << round << " (" << a.x << "," << a.y << ")-(" << b.x << "," << b.y << ")";
      if (!linked) {
        ASSERT_EQ(path.GetCount(), 0);
        continue;
      }
      int turns = -1;
      // Must pass before the checks below: TurningCells relies on a sound path, and linkedSeen on
      // turns being 0 to 2.
      ASSERT_STREQ(tiles_test::CheckPath(board, a, b, path, turns), "") << shape.name << " round " << round;
      ASSERT_EQ(turns, tiles_test::OracleFewestTurns(board, a, b)) << "a route with more turns than needed";
      // NoTilePoint in the unused places is what the corners must hold for routes with fewer than
      // two turns.
      tagTilePoint turning[2] = {NoTilePoint(), NoTilePoint()};
      ASSERT_EQ(TurningCells(path, turning), turns);
      EXPECT_TRUE(SameTilePoint(c1, turning[0])) << "first corner is the first turning cell";
      EXPECT_TRUE(SameTilePoint(c2, turning[1])) << "second corner is the second turning cell";
      ++linkedSeen[turns];
    }
  }
  // The boards must have exercised every class of route, or the comparison proves little.
  for (int turns = 0; turns < 3; ++turns) EXPECT_GT(linkedSeen[turns], 0) << shape.name << " turns " << turns;
}

TEST_P(LinkAgainstOracle, HintIsTheFirstLinkablePair) {
  const BoardShape& shape = GetParam();
  CSeededRandom random(unsigned(shape.densityPercent * 7 + shape.kinds * 3 + 1));
  for (int round = 0; round < 40; ++round) {
    const tagTileBoard board = RandomBoard(shape, random);
    tagTilePoint expectFirst = NoTilePoint(), expectSecond = NoTilePoint();
    bool found = false;
    // Row-major order in both loops, stopping at the first hit, defines the pair that FindHintPair
    // must return.
    for (int i = 0; i < TILE_CELLS && !found; ++i)
      for (int j = 0; j < TILE_CELLS && !found; ++j)
        if (tiles_test::OracleLinkable(board, CellOf(i), CellOf(j))) {
          expectFirst = CellOf(i);
          expectSecond = CellOf(j);
          found = true;
        }
    // Preset to the same value as the expected pair, so a board without a pair also checks that
    // the outputs stay untouched.
    tagTilePoint first = NoTilePoint(), second = NoTilePoint();
    ASSERT_EQ(FindHintPair(board, first, second), found) << shape.name << " round " << round;
    EXPECT_TRUE(SameTilePoint(first, expectFirst));
    EXPECT_TRUE(SameTilePoint(second, expectSecond));
  }
}

// gtest builds the test names from the shape names, so these must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Boards, LinkAgainstOracle,
                         ::testing::Values(BoardShape{"Sparse", 30, 3, false}, BoardShape{"Half", 50, 4, false},
                                           BoardShape{"Dense", 75, 3, false}, BoardShape{"Crowded", 90, 2, false},
                                           BoardShape{"ManyKinds", 60, 25, false},
                                           BoardShape{"TilesOnRing", 55, 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
