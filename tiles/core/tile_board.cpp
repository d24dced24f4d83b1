/*
 * Fills and scans the flat cell array, where a cell counts as a tile when it differs from
 * TILE_EMPTY, and maps scores to titles through a table read from the top.
 */
#include "tiles/core/tile_board.h"

#include <cstdio>
#include <cstring>

namespace tiles {

namespace {

struct tagLevelTitle {
  int bound;
  const char* title;
};

// Bounds must rise, since the first one above the score wins: 800 is not below 800, so it passes
// on to the row of 1200.
const tagLevelTitle LevelTitleTable[] = {
    {0, "龙蛋"},        {50, "初生龙"},      {100, "雏龙"},       {200, "幼龙"},
    {500, "鸭嘴龙"},    {800, "双棘龙"},     {1200, "迅龙"},      {2000, "雷龙"},
    {3000, "甲龙"},     {5000, "角龙"},      {8000, "剑龙"},      {12000, "黄金龙"},
    {15000, "霸王龙"},  {18000, "北海冥龙"}, {25000, "南海狂龙"}, {40000, "西海魔龙"},
    {60000, "东海神龙"},
};

const char* const TopLevelTitle = "中华圣龙";

}  // namespace

// A bytewise fill works because each cell is one BYTE.
void ClearBoard(tagTileBoard& board) { std::memset(board.cells, TILE_EMPTY, sizeof(board.cells)); }

bool HasTilesLeft(const tagTileBoard& board) {
  for (BYTE cell : board.cells)
    if (cell != TILE_EMPTY) return true;
  return false;
}

int CountTilesLeft(const tagTileBoard& board, char (&text)[TILE_REMAINING_TEXT]) {
  int count = 0;
  for (BYTE cell : board.cells)
    if (cell != TILE_EMPTY) ++count;
  std::snprintf(text, sizeof(text), "剩余棋子数量：%d个", count);
  return count;
}

const char* LevelTitleByScore(int score) {
  for (const tagLevelTitle& row : LevelTitleTable)
    if (score < row.bound) return row.title;
  return TopLevelTitle;
}

}  // namespace tiles
