/*
 * Looks at the cells in order and stops at the first value that cannot be drawn.
 */
#include "tiles/game/tile_protocol.h"

namespace tiles {

bool IsValidTileBoard(const tagTileBoard& board) {
  for (BYTE value : board.cells)
    if (!IsTileCellValue(value)) return false;
  return true;
}

}  // namespace tiles
