/*
 * Searches the board step by step for the route with the fewest turns, and judges routes found
 * elsewhere. OracleLinkable first settles bounds, identity and values, then leaves the route to
 * OracleFewestTurns, which treats cell and heading together as one state. CheckPath walks a
 * finished path with the same four headings and counts its turns, so the two numbers can be
 * compared.
 */
#include "tiles/core/tests/link_oracle.h"

#include <deque>

using tiles::tagTileBoard;
using tiles::tagTilePoint;

namespace tiles_test {

namespace {

// Index h is a heading: right, left, down, up, with y growing downward.
const int Dx[4] = {1, -1, 0, 0};
const int Dy[4] = {0, 0, 1, -1};

bool Free(const tagTileBoard& board, int x, int y) {
  return x >= 0 && x < tiles::TILE_COLUMNS && y >= 0 && y < tiles::TILE_ROWS &&
         board.cells[y * tiles::TILE_COLUMNS + x] == tiles::TILE_EMPTY;
}

}  // namespace

int OracleFewestTurns(const tagTileBoard& board, tagTilePoint a, tagTilePoint b) {
  // 0-1 search: going on costs nothing, turning costs one.
  const int unreached = 1000;
  // Kept per heading, because two routes that meet in a cell with equal turns may differ in what
  // the next step costs.
  int best[tiles::TILE_ROWS][tiles::TILE_COLUMNS][4];
  for (auto& row : best)
    for (auto& cell : row)
      for (int& t : cell) t = unreached;
  struct State {
    int x, y, h, t;
  };
  std::deque<State> open;
  int answer = unreached;
  for (int h = 0; h < 4; ++h) {
    const int nx = a.x + Dx[h], ny = a.y + Dy[h];
    // The target normally holds a tile, so it is tested before Free would refuse it.
    if (nx == b.x && ny == b.y) return 0;
    if (Free(board, nx, ny)) {
      best[ny][nx][h] = 0;
      open.push_back({nx, ny, h, 0});
    }
  }
  while (!open.empty()) {
    const State s = open.front();
    open.pop_front();
    // A state queued again with fewer turns leaves its older entry behind; that one is skipped
    // here.
    if (s.t > best[s.y][s.x][s.h]) continue;
    for (int h = 0; h < 4; ++h) {
      const int t = s.t + (h == s.h ? 0 : 1);
      if (t > 2) continue;
      const int nx = s.x + Dx[h], ny = s.y + Dy[h];
      if (nx == b.x && ny == b.y) {
        if (t < answer) answer = t;
        continue;
      }
      if (!Free(board, nx, ny) || t >= best[ny][nx][h]) continue;
      best[ny][nx][h] = t;
      // Straight steps go in front and turns behind, so the queue stays ordered by turns.
      if (t == s.t)
        open.push_front({nx, ny, h, t});
      else
        open.push_back({nx, ny, h, t});
    }
  }
  return answer == unreached ? -1 : answer;
}

bool OracleLinkable(const tagTileBoard& board, tagTilePoint a, tagTilePoint b) {
  if (!tiles::IsOnBoard(a) || !tiles::IsOnBoard(b) || (a.x == b.x && a.y == b.y)) return false;
  const auto va = board.cells[a.y * tiles::TILE_COLUMNS + a.x];
  const auto vb = board.cells[b.y * tiles::TILE_COLUMNS + b.x];
  if (va == tiles::TILE_EMPTY || va != vb) return false;
  return OracleFewestTurns(board, a, b) >= 0;
}

const char* CheckPath(const tagTileBoard& board, tagTilePoint a, tagTilePoint b, const tiles::CTilePath& path,
                      int& turns) {
  turns = 0;
  const int n = path.GetCount();
  if (n < 2) return "path shorter than two cells";
  const tagTilePoint* p = path.GetData();
  if (p[0].x != a.x || p[0].y != a.y) return "path does not start at the first cell";
  if (p[n - 1].x != b.x || p[n - 1].y != b.y) return "path does not end at the second cell";
  bool seen[tiles::TILE_CELLS] = {};
  int heading = -1;
  for (int i = 0; i < n; ++i) {
    // Must precede the index, which would otherwise reach outside cells and seen.
    if (!tiles::IsOnBoard(p[i])) return "path leaves the board";
    const int index = p[i].y * tiles::TILE_COLUMNS + p[i].x;
    if (seen[index]) return "path meets a cell twice";
    seen[index] = true;
    if (i > 0 && i < n - 1 && board.cells[index] != tiles::TILE_EMPTY) return "path runs through a tile";
    if (i == 0) continue;
    const int dx = p[i].x - p[i - 1].x, dy = p[i].y - p[i - 1].y;
    int h = -1;
    for (int k = 0; k < 4; ++k)
      if (dx == Dx[k] && dy == Dy[k]) h = k;
    // A diagonal or a step over several cells matches no heading.
    if (h < 0) return "path jumps";
    if (heading >= 0 && h != heading) ++turns;
    heading = h;
  }
  if (turns > 2) return "path turns more than twice";
  return "";
}

}  // namespace tiles_test
