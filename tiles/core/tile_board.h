// The board of one player: 11 rows of 19 cells, row-major, the same 209 bytes in memory, on the
// wire and in the practice layouts. The outer ring is kept empty so routes can pass around the
// tiles.
#pragma once

#include <cstddef>

#include "common/record_array.h"
#include "wire/types.h"

namespace tiles {

constexpr int TILE_COLUMNS = 19;
constexpr int TILE_ROWS = 11;
constexpr int TILE_CELLS = TILE_COLUMNS * TILE_ROWS;

constexpr int TILE_KINDS = 25;  // ordinary kinds 0..24
constexpr BYTE TILE_COMPASS = 50;
constexpr BYTE TILE_REARRANGE = 51;
constexpr BYTE TILE_BOMB = 52;
constexpr BYTE TILE_DUCK = 53;
constexpr BYTE TILE_BARRIER = 54;
constexpr BYTE TILE_EMPTY = 0xFE;

// Coordinate value of "no point".
constexpr LONG TILE_NO_COORD = 254;

struct tagTileBoard {
  BYTE cells[TILE_CELLS];
};
static_assert(sizeof(tagTileBoard) == 209);

// x is the column 0..18, y the row 0..10.
struct tagTilePoint {
  LONG x;
  LONG y;
};
static_assert(sizeof(tagTilePoint) == 8);

typedef CRecordArray<tagTilePoint> CTilePath;

constexpr tagTilePoint NoTilePoint() { return tagTilePoint{TILE_NO_COORD, TILE_NO_COORD}; }
constexpr bool IsNoTilePoint(tagTilePoint p) { return p.x == TILE_NO_COORD && p.y == TILE_NO_COORD; }
constexpr bool SameTilePoint(tagTilePoint a, tagTilePoint b) { return a.x == b.x && a.y == b.y; }

// Whether (x, y) lies on the board; every coordinate from outside is checked with this before it
// indexes a board.
constexpr bool IsOnBoard(LONG x, LONG y) { return x >= 0 && x < TILE_COLUMNS && y >= 0 && y < TILE_ROWS; }
constexpr bool IsOnBoard(tagTilePoint p) { return IsOnBoard(p.x, p.y); }

// Cell access for points already known to lie on the board.
inline BYTE& CellAt(tagTileBoard& board, tagTilePoint p) { return board.cells[p.y * TILE_COLUMNS + p.x]; }
inline BYTE CellAt(const tagTileBoard& board, tagTilePoint p) { return board.cells[p.y * TILE_COLUMNS + p.x]; }

void ClearBoard(tagTileBoard& board);

// True while any cell is not TILE_EMPTY.
bool HasTilesLeft(const tagTileBoard& board);

// Counts the non-empty cells and writes "剩余棋子数量：%d个" into text (always terminated).
constexpr std::size_t TILE_REMAINING_TEXT = 64;
int CountTilesLeft(const tagTileBoard& board, char (&text)[TILE_REMAINING_TEXT]);

// The dragon title of a score: the first row whose bound is above the score, the last row from
// 60000 on.
const char* LevelTitleByScore(int score);

}  // namespace tiles
