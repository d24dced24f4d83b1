/*
 * Builds the boards used by tests and benchmarks: one drawn from text, one dead by arithmetic and
 * one filled from a seed. Each starts from a cleared board, so cells not written stay empty, as
 * the ring does in both full boards.
 */
#include "tiles/core/tests/board_text.h"

#include <cstring>

#include "tiles/core/tile_random.h"

using namespace tiles;

namespace tiles_test {

tagTileBoard BoardFromText(std::initializer_list<const char*> rows) {
  tagTileBoard board;
  ClearBoard(board);
  int y = 0;
  for (const char* row : rows) {
    if (y >= TILE_ROWS) break;
    // The width is tested before the character, so longer rows are cut off.
    for (int x = 0; x < TILE_COLUMNS && row[x] != '\0'; ++x) {
      const char c = row[x];
      BYTE value = TILE_EMPTY;
      // 'c' gives 2; a character outside the known set, such as 'z', leaves the cell empty.
      if (c >= 'a' && c <= 'y') value = BYTE(c - 'a');
      if (c == '#') value = TILE_BARRIER;
      board.cells[y * TILE_COLUMNS + x] = value;
    }
    ++y;
  }
  return board;
}

tagTileBoard DeadFullBoard() {
  tagTileBoard board;
  ClearBoard(board);
  // Steps of 7 along a row and 3 down a column: never 0 mod 25, and 17 (or 9) steps along one
  // edge never repeat a value.
  for (int y = 1; y < TILE_ROWS - 1; ++y)
    for (int x = 1; x < TILE_COLUMNS - 1; ++x) board.cells[y * TILE_COLUMNS + x] = BYTE((7 * x + 3 * y) % TILE_KINDS);
  return board;
}

tagTileBoard RandomFullBoard(unsigned seed) {
  CSeededRandom random(seed);
  tagTileBoard board;
  ClearBoard(board);
  for (int y = 1; y < TILE_ROWS - 1; ++y)
    for (int x = 1; x < TILE_COLUMNS - 1; ++x)
      board.cells[y * TILE_COLUMNS + x] = BYTE(RandomIndex(random.Next(), TILE_KINDS));
  return board;
}

}  // namespace tiles_test
