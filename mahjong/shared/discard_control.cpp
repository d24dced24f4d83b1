/*
 * Lays a player's discards out as a shrinking pyramid and turns the stored places into drawing,
 * hit testing and flight targets. Adding a discard advances the row length and fill and stores a
 * place relative to the anchor, so the anchor may move later, while the direction has to be set
 * before the discards are laid. Removal winds the same row state back. Drawing, hit testing and
 * the enlarged copies all walk DrawOrder, which adds the depth offsets, so what is hit matches
 * what is seen.
 */
#include "mahjong/shared/discard_control.h"

#include <algorithm>

namespace mahjong {

namespace {

// The vertical distance in pixels between neighbouring discards in a side column.
int SideStep(enRuleSet program) { return program == RULES_KESTOVA ? 32 : program == RULES_DREMASOL ? 24 : 23; }

}  // namespace

// The row length is set in the body because StartLength reads m_direction, which is declared after
// m_rowLength and so is initialized later.
CDiscardControl::CDiscardControl(enRuleSet program) : m_program(program) { m_rowLength = StartLength(); }

BYTE CDiscardControl::StartLength() const {
  if (!Side()) return 12;
  return m_program == RULES_KESTOVA ? 9 : 10;
}

bool CDiscardControl::SetDirection(int direction) {
  if (!IsDirection(direction)) return false;
  m_direction = direction;
  m_rowLength = StartLength();
  return true;
}

// Changes no state, so AddDiscard and GetNextPoint share it. A fill one past the row means the
// first place of the next row: length 12 with fill 13 becomes length 10 with fill 1.
bool CDiscardControl::Place(BYTE length, BYTE fill, int& dx, int& dy) const {
  if (fill > length) {
    if (length <= LastLength()) return false;
    length = BYTE(length - 2);
    fill = 1;
  }
  const enTableImage sheet = Side() && m_program != RULES_KESTOVA ? TableSheetFor(m_direction) : IMG_SHEET_TABLE_BOTTOM;
  const int w = CellWidth(TableImageInfo(m_program, sheet));
  const int h = TableImageInfo(m_program, IMG_SHEET_TABLE_RIGHT).height;
  const int p = SideStep(m_program);
  // `rows` counts the finished rows and also indents the current one by that many cells, which
  // keeps the pyramid centred. At the bottom the first row starts at dx 0 and the second at (w,
  // -26). Seen from the anchor, the top runs left, the right up, the bottom right and the left
  // down.
  const int f = fill, rows = (StartLength() - length) / 2;
  switch (m_direction) {
    case MJ_DIR_TOP: dx = -(f + rows) * w; dy = 25 * rows; break;
    case MJ_DIR_RIGHT: dx = -rows * w; dy = (1 - f - rows) * p - h; break;
    case MJ_DIR_BOTTOM: dx = (f + rows - 1) * w; dy = -26 * rows; break;
    default: dx = rows * w; dy = (f + rows) * p - p;
  }
  return true;
}

bool CDiscardControl::AddDiscard(BYTE tile) {
  int dx = 0, dy = 0;
  // Rows of 12, 10, 8, 6, 4, 2 hold 42 discards, so at the top or bottom the 43rd replaces the
  // tile of the last record and the count stays at 42.
  if (!Place(m_rowLength, BYTE(m_rowFill + 1), dx, dy)) {
    // The pyramid is full: further discards pile on its top.
    if (!m_discards.empty()) m_discards.back().tile = tile;
    return true;
  }
  if (m_rowFill + 1 > m_rowLength) {
    m_rowLength = BYTE(m_rowLength - 2);
    m_rowFill = 1;
  } else {
    ++m_rowFill;
  }
  m_discards.push_back({tile, dx, dy});
  return true;
}

bool CDiscardControl::SetDiscards(const BYTE* tiles, WORD n) {
  if (n > 0 && tiles == nullptr) return false;
  // The row state must be reset before the loop, since AddDiscard carries on from it.
  m_rowLength = StartLength();
  m_rowFill = 0;
  m_discards.clear();
  for (WORD i = 0; i < n; ++i) AddDiscard(tiles[i]);
  return true;
}

void CDiscardControl::RemoveLast(BYTE n) {
  if (n == 0 || n > m_discards.size()) return;
  m_discards.resize(m_discards.size() - n);
  const BYTE start = StartLength();
  if (n <= m_rowFill) {
    m_rowFill = BYTE(m_rowFill - n);
  } else {
    // The removal reaches into earlier rows, each two longer up to the first. With 23 discards
    // (length 8, fill 1), removing 13 leaves 12 to take: the row of 10 goes whole, then 2 from the
    // row of 12, giving length 12 and fill 10.
    int remaining = n - m_rowFill;
    int length = std::min<int>(m_rowLength + 2, start);
    while (remaining > length) {
      remaining -= length;
      length = std::min(length + 2, int(start));
    }
    m_rowLength = BYTE(length);
    m_rowFill = BYTE(length - remaining);
  }
  // An emptied row that is not the first: the full row before it is the current one.
  while (m_rowFill == 0 && m_rowLength < start) {
    m_rowLength = BYTE(m_rowLength + 2);
    m_rowFill = m_rowLength;
  }
}

bool CDiscardControl::Contains(BYTE tile) const {
  if (tile == MJ_NO_TILE) return true;
  return std::any_of(m_discards.begin(), m_discards.end(), [&](const tagDiscardRecord& r) { return BYTE(r.tile) == tile; });
}

BYTE CDiscardControl::CountOfLast() const {
  if (m_discards.empty()) return 0;
  const BYTE last = BYTE(m_discards.back().tile);
  return BYTE(std::count_if(m_discards.begin(), m_discards.end(), [&](const tagDiscardRecord& r) { return BYTE(r.tile) == last; }));
}

tagTablePoint CDiscardControl::GetLastPoint() const {
  if (m_discards.empty()) return {0, 0};
  const int fw = CellWidth(TableImageInfo(m_program, Side() ? IMG_SHEET_TABLE_LEFT : IMG_SHEET_TABLE_TOP));
  const tagDiscardRecord& r = m_discards.back();
  // The middle of the tile's width and 12 pixels down, whereas GetNextPoint gives the corner of
  // the place. Neither includes the depth offset.
  return {m_x + r.dx + fw / 2, m_y + r.dy + 12};
}

tagTablePoint CDiscardControl::GetNextPoint() const {
  int dx = 0, dy = 0;
  if (!Place(m_rowLength, BYTE(m_rowFill + 1), dx, dy)) {
    dx = m_discards.empty() ? 0 : m_discards.back().dx;
    dy = m_discards.empty() ? 0 : m_discards.back().dy;
  }
  return {m_x + dx, m_y + dy};
}

int CDiscardControl::RowOf(WORD index) const {
  int start = 0, length = StartLength(), row = 0;
  // With rows of 12 and 10, index 12 is the first of row 1. The length test ends the walk for an
  // index past the whole pyramid.
  while (index >= start + length && length > 0) {
    start += length;
    length -= 2;
    ++row;
  }
  return row;
}

int CDiscardControl::PlaceInRow(WORD index) const {
  int start = 0, length = StartLength();
  while (index >= start + length && length > 0) {
    start += length;
    length -= 2;
  }
  return index - start;
}

std::vector<CDiscardControl::tagPlaced> CDiscardControl::DrawOrder() const {
  std::vector<tagPlaced> order;
  const int n = int(m_discards.size());
  if (n == 0) return order;
  const bool depth = m_program != RULES_BORTELAN;
  auto at = [&](int k, int ox, int oy) {
    order.push_back({WORD(k), m_x + m_discards[k].dx + ox, m_y + m_discards[k].dy + oy});
  };
  if (!Side()) {
    const int lastRow = RowOf(WORD(n - 1));
    // Rows as index ranges [first, end).
    std::vector<std::pair<int, int>> rows;
    for (int k = 0; k < n;) {
      // k stands at a row's start here, so the row's length follows from its number; the minimum
      // of 1 keeps the loop moving.
      const int end = std::min(n, k + std::max(1, StartLength() - 2 * RowOf(WORD(k))));
      rows.push_back({k, end});
      k = end;
    }
    if (m_direction == MJ_DIR_TOP) {
      for (int r = 0; r <= lastRow; ++r)
        for (int k = rows[r].second - 1; k >= rows[r].first; --k) at(k, 0, depth ? 7 * r : 0);
    } else {
      // The row farthest from the anchor is drawn first and unshifted, each nearer one 7 pixels
      // lower, so with three rows the first row moves down by 14.
      for (int r = lastRow, drawn = 0; r >= 0; --r, ++drawn)
        for (int k = rows[r].first; k < rows[r].second; ++k) at(k, 0, depth ? 7 * drawn : 0);
    }
    return order;
  }
  // Columns on the sides: the place within a column counts from the column's start, from the
  // third column on from the third column's start.
  const int second = StartLength(), third = second + StartLength() - 2;
  auto offsets = [&](int k, int& q, int& shift) {
    const int column = RowOf(WORD(k));
    // With columns of 9 and 7, index 18 lies in the third column with q 2 and shift 2; on the left
    // that draws it 2 pixels right and 13 up.
    q = column == 0 ? k : column == 1 ? k - second : k - third;
    shift = column == 0 ? 0 : column == 1 ? 1 : 2;
  };
  if (m_direction == MJ_DIR_RIGHT) {
    for (int k = n - 1; k >= 0; --k) {
      int q, shift;
      offsets(k, q, shift);
      at(k, depth ? -shift : 0, depth ? 15 - q : 0);
    }
  } else {
    for (int k = 0; k < n; ++k) {
      int q, shift;
      offsets(k, q, shift);
      at(k, depth ? shift : 0, depth ? q - 15 : 0);
    }
  }
  return order;
}

BYTE CDiscardControl::HitTest(tagTablePoint p) const {
  if (m_program == RULES_BORTELAN) return MJ_NO_TILE;
  int w = 25, h = 35;
  if (Side()) {
    w = m_program == RULES_KESTOVA ? 28 : 35;
    h = m_program == RULES_KESTOVA ? 32 : 20;
  }
  BYTE hit = MJ_NO_TILE;
  for (const tagPlaced& placed : DrawOrder()) {
    const tagTableRect box = {placed.x, placed.y, placed.x + w, placed.y + h};
    // No early exit: a later tile is drawn over an earlier one, so the last match is the one on
    // top.
    if (box.Contains(p)) hit = BYTE(m_discards[placed.index].tile);
  }
  return hit;
}

void CDiscardControl::Draw(DrawList& out, BYTE skipTile) const {
  const enTableImage sheet = m_program == RULES_KESTOVA ? IMG_SHEET_TABLE_BOTTOM : TableSheetFor(m_direction);
  for (const tagPlaced& placed : DrawOrder()) {
    const BYTE tile = BYTE(m_discards[placed.index].tile);
    if (m_program != RULES_BORTELAN && tile == skipTile) continue;
    AddTile(out, sheet, tile, placed.x, placed.y, true);
  }
}

void CDiscardControl::DrawHighlighted(DrawList& out, BYTE tile) const {
  if (m_program == RULES_BORTELAN) return;
  bool any = false;
  int lastX = 0, lastY = 0;
  for (const tagPlaced& placed : DrawOrder()) {
    if (BYTE(m_discards[placed.index].tile) != tile) continue;
    int px = placed.x - (Side() ? 8 : 18);
    int py = placed.y - (Side() ? 32 : 22);
    // Enlarged copies would overlap, so each is kept at least 47 pixels right of the previous one,
    // or 74 below it in the same side column. DrawOrder runs left to right within a row and
    // downwards within a column, so the push goes the way the copies come.
    if (any && !Side() && px < lastX + 47) px = lastX + 47;
    if (any && Side() && px == lastX) py = lastY + 74;
    out.push_back({BYTE(IMG_ACTION_BACK_DISCARD), kWholeImage, px - 8, py - 10});
    AddTile(out, IMG_SHEET_USER_BOTTOM, tile, px, py, false);
    any = true;
    lastX = px;
    lastY = py;
  }
}

}  // namespace mahjong
