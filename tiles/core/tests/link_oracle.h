// An independent reference for the link rule: a breadth-first search over (cell, heading, turns)
// that knows nothing of rays or corner lists. Used to judge the engine on many boards.
#pragma once

#include "tiles/core/tile_board.h"

namespace tiles_test {

// The fewest turns (0, 1 or 2) of a route between two distinct on-board cells through empty
// cells of the 11 x 19 board, or -1 when none has at most two. Values are not compared.
int OracleFewestTurns(const tiles::tagTileBoard& board, tiles::tagTilePoint a, tiles::tagTilePoint b);

// Whether the engine would be right to link the cells: distinct, on the board, equal and not
// empty, and a route exists.
bool OracleLinkable(const tiles::tagTileBoard& board, tiles::tagTilePoint a, tiles::tagTilePoint b);

// Checks a returned path: it starts at a and ends at b, each step moves to a side neighbour on
// the board, the cells between are empty and met once, and it turns at most twice. Returns an
// empty string when sound, else what is wrong. turns receives the number of turns.
const char* CheckPath(const tiles::tagTileBoard& board, tiles::tagTilePoint a, tiles::tagTilePoint b,
                      const tiles::CTilePath& path, int& turns);

}  // namespace tiles_test
