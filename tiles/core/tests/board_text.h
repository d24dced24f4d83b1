// Boards for tests drawn as text, one string per row from row 0: '.' is an empty cell, 'a'..'y'
// are kinds 0..24, '#' is the barrier cell. Missing rows and columns are empty.
#pragma once

#include <initializer_list>

#include "tiles/core/tile_board.h"

namespace tiles_test {

tiles::tagTileBoard BoardFromText(std::initializer_list<const char*> rows);

// Every inner cell holds a tile and no two equal tiles can be linked: neighbours always differ
// and the values along each edge row and column are all distinct.
tiles::tagTileBoard DeadFullBoard();

// Every inner cell holds a tile, kinds drawn from a fixed seed.
tiles::tagTileBoard RandomFullBoard(unsigned seed);

}  // namespace tiles_test
