/*
 * Times the route search, the hint search and the shuffle on fixed boards. The hint search is
 * measured next to a plain all-pairs version on the same two boards, one where it must run to the
 * end and one where it may stop early. Boards are built outside the timed loops, and results go
 * through DoNotOptimize so that the compiler cannot drop the calls.
 */
#include <benchmark/benchmark.h>

#include "tiles/core/link_rules.h"
#include "tiles/core/tests/board_text.h"

using namespace tiles;

namespace {

// A link with two turns through the ring: the longest search the rule makes.
void BM_FindLinkPathTwoTurns(benchmark::State& state) {
  // The a's sit at (1,1) and (17,1) with the row between them full, so the route goes up to row 0,
  // along it and down again: 19 cells.
  const tagTileBoard board = tiles_test::BoardFromText({"", ".abcdefghijklmnopa", ".qrstuvwxyabcdefgh"});
  CTilePath path;
  tagTilePoint c1{}, c2{};
  for (auto _ : state) {
    bool linked = FindLinkPath(board, {1, 1}, {17, 1}, path, c1, c2);
    benchmark::DoNotOptimize(linked);
  }
}
BENCHMARK(BM_FindLinkPathTwoTurns);

void BM_FindLinkPathNoRoute(benchmark::State& state) {
  const tagTileBoard board = tiles_test::RandomFullBoard(3);
  tagTileBoard sparse = board;
  // Half the tiles gone, then a pair that cannot be joined.
  for (int i = 0; i < TILE_CELLS; i += 2) sparse.cells[i] = TILE_EMPTY;
  // 30 and 31 lie above the drawn kinds 0 to 24, so the pair matches no other tile. The 31s fill
  // all eight cells around (5,5), so no route can leave it.
  sparse.cells[5 * 19 + 5] = 30;
  sparse.cells[5 * 19 + 12] = 30;
  for (int x = 4; x <= 6; ++x) sparse.cells[4 * 19 + x] = sparse.cells[6 * 19 + x] = 31;
  sparse.cells[5 * 19 + 4] = sparse.cells[5 * 19 + 6] = 31;
  CTilePath path;
  tagTilePoint c1{}, c2{};
  for (auto _ : state) {
    bool linked = FindLinkPath(sparse, {5, 5}, {12, 5}, path, c1, c2);
    benchmark::DoNotOptimize(linked);
  }
}
BENCHMARK(BM_FindLinkPathNoRoute);

// The search as it was first written, kept to measure against: every ordered pair of equal
// cells through FindLinkPath.
bool FindHintPairEveryPair(const tagTileBoard& board, tagTilePoint& first, tagTilePoint& second) {
  CTilePath path;
  tagTilePoint corner1{}, corner2{};
  for (int i = 0; i < TILE_CELLS; ++i) {
    const BYTE value = board.cells[i];
    if (value == TILE_EMPTY) continue;
    const tagTilePoint a{LONG(i % TILE_COLUMNS), LONG(i / TILE_COLUMNS)};
    for (int j = 0; j < TILE_CELLS; ++j) {
      if (j == i || board.cells[j] != value) continue;
      const tagTilePoint b{LONG(j % TILE_COLUMNS), LONG(j / TILE_COLUMNS)};
      if (FindLinkPath(board, a, b, path, corner1, corner2)) {
        first = a;
        second = b;
        return true;
      }
    }
  }
  return false;
}

void BM_FindHintPairFullDeadBoardEveryPair(benchmark::State& state) {
  const tagTileBoard board = tiles_test::DeadFullBoard();
  for (auto _ : state) {
    tagTilePoint a{}, b{};
    bool found = FindHintPairEveryPair(board, a, b);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_FindHintPairFullDeadBoardEveryPair);

void BM_FindHintPairFullRandomBoardEveryPair(benchmark::State& state) {
  // Seed 11 is used for both searches, so their times refer to the same board.
  const tagTileBoard board = tiles_test::RandomFullBoard(11);
  for (auto _ : state) {
    tagTilePoint a{}, b{};
    bool found = FindHintPairEveryPair(board, a, b);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_FindHintPairFullRandomBoardEveryPair);

// The whole search on a full board without a linkable pair: every equal pair is refused.
void BM_FindHintPairFullDeadBoard(benchmark::State& state) {
  const tagTileBoard board = tiles_test::DeadFullBoard();
  for (auto _ : state) {
    tagTilePoint a{}, b{};
    bool found = FindHintPair(board, a, b);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_FindHintPairFullDeadBoard);

void BM_FindHintPairFullRandomBoard(benchmark::State& state) {
  const tagTileBoard board = tiles_test::RandomFullBoard(11);
  for (auto _ : state) {
    tagTilePoint a{}, b{};
    bool found = FindHintPair(board, a, b);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_FindHintPairFullRandomBoard);

void BM_ShuffleFullBoard(benchmark::State& state) {
  // Each pass shuffles the result of the one before; the number of tiles does not change, so
  // neither does the amount of work.
  tagTileBoard board = tiles_test::RandomFullBoard(7);
  CSeededRandom random(1);
  for (auto _ : state) {
    ShuffleBoard(board, random);
    benchmark::DoNotOptimize(board);
  }
}
BENCHMARK(BM_ShuffleFullBoard);

}  // namespace
