// The 18 practice layouts: a non-zero byte marks a cell that receives a tile. No layout touches
// the outer ring and each marks an even number of cells.
#pragma once

#include "tiles/core/tile_board.h"

namespace tiles {

constexpr int TILE_LAYOUT_COUNT = 18;

// The layout of that index in the board layout; nullptr for an index outside 0..17.
const tagTileBoard* BoardLayout(int index);

}  // namespace tiles
