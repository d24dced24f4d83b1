#include "tiles/core/link_rules.h"

#include <cstdlib>

namespace tiles {

namespace {

enum { DIR_UP = 0, DIR_RIGHT = 1, DIR_DOWN = 2, DIR_LEFT = 3 };
const int StepX[4] = {0, 1, 0, -1};
const int StepY[4] = {-1, 0, 1, 0};

// The rays of a cell with one turn hold at most 10 + 10 * 18 vertical and 18 + 18 * 10
// horizontal cells; duplicates are kept, as the list order decides the route.
constexpr int MaxRayCells = 10 + 10 * 18 + 18 + 18 * 10;

struct tagPointList {
  tagTilePoint points[MaxRayCells];
  int count = 0;
  void Add(tagTilePoint p) { points[count++] = p; }
};

bool IsEmptyCell(const tagTileBoard& board, LONG x, LONG y) {
  return IsOnBoard(x, y) && board.cells[y * TILE_COLUMNS + x] == TILE_EMPTY;
}

// Collects the empty cells from `from` (excluded) in one direction; with a turn, each ray cell is
// followed at once by the cells of its two side rays.
void CastRaysWithTurn(const tagTileBoard& board, tagTilePoint from, int dir, bool turn, tagPointList& list) {
  tagTilePoint p = from;
  for (;;) {
    p.x += StepX[dir];
    p.y += StepY[dir];
    if (!IsEmptyCell(board, p.x, p.y)) return;
    list.Add(p);
    if (!turn) continue;
    if (dir == DIR_UP || dir == DIR_DOWN) {
      CastRaysWithTurn(board, p, DIR_LEFT, false, list);
      CastRaysWithTurn(board, p, DIR_RIGHT, false, list);
    } else {
      CastRaysWithTurn(board, p, DIR_UP, false, list);
      CastRaysWithTurn(board, p, DIR_DOWN, false, list);
    }
  }
}

void CastStraightRays(const tagTileBoard& board, tagTilePoint from, bool turn, tagPointList& list) {
  for (int dir : {DIR_UP, DIR_DOWN, DIR_LEFT, DIR_RIGHT}) CastRaysWithTurn(board, from, dir, turn, list);
}

// The first point of a that also occurs in b.
bool FindCommonPoint(const tagPointList& a, const tagPointList& b, tagTilePoint& out) {
  bool inB[TILE_CELLS] = {};
  for (int i = 0; i < b.count; ++i) inB[b.points[i].y * TILE_COLUMNS + b.points[i].x] = true;
  for (int i = 0; i < a.count; ++i) {
    if (inB[a.points[i].y * TILE_COLUMNS + a.points[i].x]) {
      out = a.points[i];
      return true;
    }
  }
  return false;
}

int Sign(LONG v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// One leg of the route: row first, then column.
bool RowThenColumn(const tagTileBoard& board, tagTilePoint from, tagTilePoint to, tagPointList& cells,
                   tagTilePoint& corner) {
  cells.count = 0;
  const int sx = Sign(to.x - from.x);
  for (LONG x = from.x; x != to.x; x += sx) {
    if (x != from.x && !IsEmptyCell(board, x, from.y)) return false;
    cells.Add(tagTilePoint{x, from.y});
  }
  if (from.y != to.y) {
    // The corner (to.x, from.y) is checked as well, also when it is the start itself.
    const int sy = Sign(to.y - from.y);
    for (LONG y = from.y; y != to.y; y += sy) {
      if (!IsEmptyCell(board, to.x, y)) return false;
      cells.Add(tagTilePoint{to.x, y});
    }
  }
  corner = tagTilePoint{to.x, from.y};
  return true;
}

// The other leg order: column first, then row.
bool ColumnThenRow(const tagTileBoard& board, tagTilePoint from, tagTilePoint to, tagPointList& cells,
                   tagTilePoint& corner) {
  cells.count = 0;
  const int sy = Sign(to.y - from.y);
  for (LONG y = from.y; y != to.y; y += sy) {
    if (y != from.y && !IsEmptyCell(board, from.x, y)) return false;
    cells.Add(tagTilePoint{from.x, y});
  }
  if (from.x != to.x) {
    const int sx = Sign(to.x - from.x);
    for (LONG x = from.x; x != to.x; x += sx) {
      if (!IsEmptyCell(board, x, to.y)) return false;
      cells.Add(tagTilePoint{x, to.y});
    }
    corner = tagTilePoint{from.x, to.y};
  } else {
    corner = NoTilePoint();
  }
  return true;
}

// Appends the cells of an L-shaped (or straight) route from `from` (included) towards `to`
// (excluded). Nothing is appended when both orders are blocked.
bool BuildStraightPath(const tagTileBoard& board, CTilePath& path, tagTilePoint from, tagTilePoint to,
                       tagTilePoint* cornerOut) {
  tagPointList cells;
  tagTilePoint corner{};
  if (!RowThenColumn(board, from, to, cells, corner) && !ColumnThenRow(board, from, to, cells, corner))
    return false;
  for (int i = 0; i < cells.count; ++i) path.AddRecord(cells.points[i]);
  if (cornerOut != nullptr) *cornerOut = corner;
  return true;
}

bool AreNeighbours(tagTilePoint a, tagTilePoint b) {
  return std::labs(long(a.x) - long(b.x)) + std::labs(long(a.y) - long(b.y)) == 1;
}

}  // namespace

bool FindLinkPath(const tagTileBoard& board, tagTilePoint first, tagTilePoint second, CTilePath& path,
                  tagTilePoint& corner1, tagTilePoint& corner2) {
  path.ClearAll();
  corner1 = NoTilePoint();
  corner2 = NoTilePoint();
  if (!IsOnBoard(first) || !IsOnBoard(second) || SameTilePoint(first, second)) return false;
  const BYTE value = CellAt(board, first);
  if (value == TILE_EMPTY || CellAt(board, second) != value) return false;

  if (AreNeighbours(first, second)) {
    path.AddRecord(first);
    path.AddRecord(second);
    return true;
  }

  // No turn or one turn: the corner lies on a straight ray of each cell.
  tagPointList fromFirst;
  tagPointList fromSecond;
  CastStraightRays(board, first, false, fromFirst);
  CastStraightRays(board, second, false, fromSecond);
  tagTilePoint common{};
  bool linked = false;
  if (FindCommonPoint(fromFirst, fromSecond, common)) {
    linked = BuildStraightPath(board, path, first, common, nullptr) &&
             BuildStraightPath(board, path, common, second, nullptr);
    const bool straight = (first.x == common.x && common.x == second.x) || (first.y == common.y && common.y == second.y);
    if (linked && !straight) corner1 = common;
  } else {
    // Two turns: the second corner lies on a straight ray of the second cell and on a side ray
    // of the first cell's rays.
    fromFirst.count = 0;
    CastStraightRays(board, first, true, fromFirst);
    if (FindCommonPoint(fromFirst, fromSecond, common)) {
      linked = BuildStraightPath(board, path, first, common, &corner1) &&
               BuildStraightPath(board, path, common, second, nullptr);
      corner2 = common;
    }
  }
  if (!linked) {
    path.ClearAll();
    corner1 = NoTilePoint();
    corner2 = NoTilePoint();
    return false;
  }
  path.AddRecord(second);
  return true;
}

namespace {

// A set of cells, one bit a cell.
struct tagCellSet {
  static constexpr int kWords = (TILE_CELLS + 63) / 64;
  unsigned long long words[kWords];
  void Clear() {
    for (unsigned long long& w : words) w = 0;
  }
  void Add(LONG x, LONG y) {
    const int i = int(y) * TILE_COLUMNS + int(x);
    words[i / 64] |= 1ull << (i % 64);
  }
  bool Meets(const tagCellSet& other) const {
    for (int k = 0; k < kWords; ++k)
      if (words[k] & other.words[k]) return true;
    return false;
  }
};

// The empty cells on the straight rays of a cell, and with `turn` also those on the side rays
// of each of them: the cells FindLinkPath's ray lists hold.
void CastRaySet(const tagTileBoard& board, tagTilePoint from, bool turn, tagCellSet& set) {
  for (int dir : {DIR_UP, DIR_DOWN, DIR_LEFT, DIR_RIGHT}) {
    for (tagTilePoint p{from.x + StepX[dir], from.y + StepY[dir]}; IsEmptyCell(board, p.x, p.y);
         p.x += StepX[dir], p.y += StepY[dir]) {
      set.Add(p.x, p.y);
      if (!turn) continue;
      const bool vertical = dir == DIR_UP || dir == DIR_DOWN;
      for (int d : {vertical ? DIR_LEFT : DIR_UP, vertical ? DIR_RIGHT : DIR_DOWN}) {
        for (tagTilePoint q{p.x + StepX[d], p.y + StepY[d]}; IsEmptyCell(board, q.x, q.y);
             q.x += StepX[d], q.y += StepY[d])
          set.Add(q.x, q.y);
      }
    }
  }
}

}  // namespace

bool FindHintPair(const tagTileBoard& board, tagTilePoint& first, tagTilePoint& second) {
  // Two cells link when they are neighbours, or when a straight ray of the second meets a ray
  // of the first, straight or with a turn; FindLinkPath then always finds its route. So each
  // cell's rays are cast once, as sets, and most pairs are refused by comparing two sets. The
  // rule is symmetric, so the first cell's partners before it were tried already, the other way.
  tagCellSet straight[TILE_CELLS];
  bool cast[TILE_CELLS] = {};
  auto straightOf = [&](int i) -> const tagCellSet& {
    if (!cast[i]) {
      straight[i].Clear();
      CastRaySet(board, tagTilePoint{LONG(i % TILE_COLUMNS), LONG(i / TILE_COLUMNS)}, false, straight[i]);
      cast[i] = true;
    }
    return straight[i];
  };
  CTilePath path;
  tagTilePoint corner1{}, corner2{};
  tagCellSet turned;
  for (int i = 0; i < TILE_CELLS; ++i) {
    const BYTE value = board.cells[i];
    if (value == TILE_EMPTY) continue;
    const tagTilePoint a{LONG(i % TILE_COLUMNS), LONG(i / TILE_COLUMNS)};
    bool turnedCast = false;
    for (int j = i + 1; j < TILE_CELLS; ++j) {
      if (board.cells[j] != value) continue;
      const tagTilePoint b{LONG(j % TILE_COLUMNS), LONG(j / TILE_COLUMNS)};
      if (!AreNeighbours(a, b)) {
        const tagCellSet& rays = straightOf(j);
        if (!straightOf(i).Meets(rays)) {
          if (!turnedCast) {
            turned.Clear();
            CastRaySet(board, a, true, turned);
            turnedCast = true;
          }
          if (!turned.Meets(rays)) continue;
        }
      }
      if (FindLinkPath(board, a, b, path, corner1, corner2)) {
        first = a;
        second = b;
        return true;
      }
    }
  }
  return false;
}

void ShuffleBoard(tagTileBoard& board, ITileRandom& random) {
  tagTilePoint positions[TILE_CELLS];
  BYTE values[TILE_CELLS];
  int count = 0;
  for (int i = 0; i < TILE_CELLS; ++i) {
    if (board.cells[i] == TILE_EMPTY) continue;
    positions[count] = tagTilePoint{LONG(i % TILE_COLUMNS), LONG(i / TILE_COLUMNS)};
    values[count] = board.cells[i];
    ++count;
  }
  ClearBoard(board);
  random.SeedFromClock();
  while (count > 0) {
    const int r1 = random.Next();
    const int r2 = random.Next();
    const int p = RandomIndex(r1, count);
    const int v = RandomIndex(r2, count);
    CellAt(board, positions[p]) = values[v];
    // Remove both entries, keeping the order of the rest.
    for (int k = p; k + 1 < count; ++k) positions[k] = positions[k + 1];
    for (int k = v; k + 1 < count; ++k) values[k] = values[k + 1];
    --count;
  }
}

}  // namespace tiles
