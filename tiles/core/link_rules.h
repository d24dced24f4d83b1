// Joining two equal tiles by a route of at most three straight segments through empty cells, and
// the searches built on it. Nothing here keeps state; every call works on its caller's board.
#pragma once

#include "tiles/core/tile_board.h"
#include "tiles/core/tile_random.h"

namespace tiles {

// Finds the route between two cells holding the same tile. The path receives every cell of the
// route from first to second inclusive; corner1 and corner2 receive the turning cells (a route
// with one turn sets corner1 only, a straight one neither) and are NoTilePoint otherwise. The
// route chosen among several is fixed (the link animation draws it): one without a second turn
// wins over one with two.
// Refused (false, empty path): a cell off the board, the same cell twice, an empty cell, or two
// cells of different values.
bool FindLinkPath(const tagTileBoard& board, tagTilePoint first, tagTilePoint second, CTilePath& path,
                  tagTilePoint& corner1, tagTilePoint& corner2);

// The first linkable pair in row-major order of the first cell, then of the second. The outputs
// are written only when a pair exists.
bool FindHintPair(const tagTileBoard& board, tagTilePoint& first, tagTilePoint& second);

// Deals the values of the occupied cells anew among the same cells, after reseeding the source
// from the clock.
void ShuffleBoard(tagTileBoard& board, ITileRandom& random);

}  // namespace tiles
