/*
 * Checks the built-in layouts by their marks, where a non-zero cell is a place for a tile. One
 * pass holds every layout to its listed count, which must be even so that tiles can be dealt in
 * pairs, and one row is compared cell by cell to catch a shifted table.
 */
#include "tiles/core/board_layouts.h"

#include <gtest/gtest.h>

using namespace tiles;

namespace {

// Marked cells per layout as listed with the layout table.
const int ListedCells[TILE_LAYOUT_COUNT] = {60, 88, 48, 90, 86, 138, 108, 122, 110, 74, 84, 86, 112, 78, 70, 78, 100, 80};

TEST(BoardLayout, EveryLayoutHasItsListedEvenCountInsideTheRing) {
  for (int i = 0; i < TILE_LAYOUT_COUNT; ++i) {
    const tagTileBoard* layout = BoardLayout(i);
    ASSERT_NE(layout, nullptr);
    int marked = 0;
    for (int y = 0; y < TILE_ROWS; ++y)
      for (int x = 0; x < TILE_COLUMNS; ++x) {
        // The border must stay free, since a route may run around the outermost tiles through it.
        const bool ring = x == 0 || y == 0 || x == TILE_COLUMNS - 1 || y == TILE_ROWS - 1;
        const bool on = layout->cells[y * TILE_COLUMNS + x] != 0;
        EXPECT_FALSE(ring && on) << "layout " << i << " touches the ring at " << x << "," << y;
        marked += on;
      }
    EXPECT_EQ(marked, ListedCells[i]) << "layout " << i;
    EXPECT_EQ(marked % 2, 0) << "layout " << i;
  }
}

TEST(BoardLayout, FirstRowOfLayoutZero) {
  const tagTileBoard* layout = BoardLayout(0);
  ASSERT_NE(layout, nullptr);
  for (int x = 0; x < TILE_COLUMNS; ++x) {
    const bool expected = x == 1 || x == 2 || x == 8 || x == 9 || x == 10 || x == 16 || x == 17;
    // TILE_COLUMNS + x is row 1; row 0 belongs to the ring.
    EXPECT_EQ(layout->cells[TILE_COLUMNS + x] != 0, expected) << "column " << x;
  }
}

TEST(BoardLayout, IndexOutsideTheTable) {
  EXPECT_EQ(BoardLayout(-1), nullptr);
  EXPECT_EQ(BoardLayout(TILE_LAYOUT_COUNT), nullptr);
}

}  // namespace
