/*
 * Keeps a room's tables as a scrolling grid and turns mouse and scroll input into table and chair
 * hits. SetGeometry, BuildTables and SetRoomReady each end up in Resize, which derives columns,
 * rows, margin and scroll range from the window and table sizes. Tables call back into the grid to
 * repaint; the grid passes redraws to view_ and clicks to sink_, and either may be null. Mouse
 * points are in view pixels, and adding pos_ to y gives the height within the whole content.
 */
#include "lobby/tables/table_grid.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/gbk_field.h"

namespace {

// Corners of the four faces on the single-table picture.
const tagLayoutPoint kSingleCorners[4] = {{120, 278}, {228, 164}, {333, 278}, {228, 398}};

tagLayoutRect Square(LONG left, LONG top) { return {left, top, left + TG_FACE_SIZE, top + TG_FACE_SIZE}; }

bool SaneCorner(const tagLayoutRect& r) {
  // Layout values are outside input; keep the square's arithmetic inside the LONG range.
  return r.left > -0x40000000 && r.left < 0x40000000 && r.top > -0x40000000 && r.top < 0x40000000;
}

}  // namespace

CTableItem::CTableItem(CTableGrid* grid, WORD id, WORD chairs) : grid_(grid), id_(id), chairs_(chairs) {}

// Unforced repaints are dropped until the room is ready, so users, play and lock flags set before
// then cost no redraw; SetRoomReady redraws everything. Mouse feedback and notes are forced.
void CTableItem::Repaint(bool forced) {
  if (grid_ != nullptr) grid_->RepaintTable(id_, forced);
}

bool CTableItem::SetChairUser(WORD chair, IUserEntry* user) {
  // The constructor does not limit chairs_, so the index is also held below TF_MAX_CHAIRS.
  if (chair >= chairs_ || chair >= TF_MAX_CHAIRS) return false;
  users_[chair] = user;
  Repaint(false);
  return true;
}

void CTableItem::SetMouseDown(BYTE down) {
  if (mouseDown_ == down) return;
  mouseDown_ = down;
  Repaint(true);
}

void CTableItem::SetFocusFlag(BYTE focus) {
  if (focus_ == focus) return;
  focus_ = focus;
  Repaint(false);
}

void CTableItem::SetHoverChair(WORD chair) {
  // Mouse moves within one chair end here and cause no redraw.
  if (hover_ == chair) return;
  hover_ = chair;
  Repaint(true);
}

void CTableItem::SetPlayFlag(BYTE play) {
  if (play_ == play) return;
  play_ = play;
  Repaint(false);
}

void CTableItem::SetLockFlag(BYTE lock) {
  if (lock_ == lock) return;
  lock_ = lock;
  Repaint(false);
}

void CTableItem::SetTableNote(const char* note) {
  gbk::CopyToField(note_, note != nullptr ? note : "");
  Repaint(true);
}

IUserEntry* CTableItem::GetChairUser(WORD chair) const {
  if (chair >= chairs_ || chair >= TF_MAX_CHAIRS) return nullptr;
  return users_[chair];
}

// `chair` receives the highest empty chair, or TG_NONE at a full table. With chairs 1 and 2 of
// four free, the result is 2 and `chair` is 2.
WORD CTableItem::CountEmptyChairs(WORD* chair) const {
  WORD count = 0;
  WORD last = TG_NONE;
  for (WORD i = 0; i < chairs_ && i < TF_MAX_CHAIRS; ++i) {
    if (users_[i] != nullptr) continue;
    ++count;
    last = i;
  }
  if (chair != nullptr) *chair = last;
  return count;
}

// A note replaces the number. Without one, tables count from 1, so id 0 reads "- 1 -".
void CTableItem::FormatTableTitle(char* out, std::size_t size) const {
  if (out == nullptr || size == 0) return;
  if (note_[0] != '\0') {
    gbk::CopyToField(out, size, note_);
    return;
  }
  std::snprintf(out, size, "- %d -", int(id_) + 1);
}

bool CTableGrid::SetGeometry(const tagTableGeometry& geometry) {
  // Refused before anything is stored, so the old geometry stays. Both sizes are used as divisors
  // later.
  if (geometry.wTableWidth == 0 || geometry.wTableHeight == 0) return false;
  geometry_ = geometry;
  for (WORD i = 0; i < TG_SQUARE_FACES; ++i) {
    tagLayoutRect& face = geometry_.layout.rcFace[i];
    // Only the left-top corner is used here; the given right and bottom are replaced. A corner too
    // far out keeps its rectangle as it came.
    if (SaneCorner(face)) face = Square(face.left, face.top);
  }
  // Has to follow the squaring above. The first four faces then get the fixed corners, while
  // chairs from the fifth on keep their normal places.
  std::memcpy(singleFaces_, geometry_.layout.rcFace, sizeof(singleFaces_));
  for (int i = 0; i < 4; ++i) singleFaces_[i] = Square(kSingleCorners[i].x, kSingleCorners[i].y);
  if (!geometry_.bSingleTableSkin || geometry_.wSingleWidth == 0 || geometry_.wSingleHeight == 0)
    geometry_.bSingleTableSkin = false;
  Resize(width_, height_);
  return true;
}

bool CTableGrid::BuildTables(WORD tables, WORD chairsPerTable, BYTE singleTableMode) {
  // Tested before the old tables are dropped, so a refused call changes nothing. After a
  // successful one, pointers from GetTableItem are no longer valid.
  if (chairsPerTable == 0 || chairsPerTable > TF_MAX_CHAIRS || tables > TG_MAX_TABLES) return false;
  items_.clear();
  items_.reserve(tables);
  for (WORD t = 0; t < tables; ++t) items_.emplace_back(this, t, chairsPerTable);
  chairs_ = chairsPerTable;
  single_ = singleTableMode != 0 ? 1 : 0;
  // These indices refer to the old tables, and a press begun on them must not end as a hit on a
  // new one.
  pressedTable_ = pressedChair_ = hoverTable_ = TG_NONE;
  leftCapture_ = rightCapture_ = false;
  Resize(width_, height_);
  if (view_ != nullptr) view_->InvalidateAll();
  return true;
}

// Forgets the geometry too, so SetGeometry has to be called again before new tables can be laid
// out. The window size is kept.
void CTableGrid::DestroyTables() {
  items_.clear();
  chairs_ = 0;
  single_ = 0;
  ready_ = 0;
  geometry_ = tagTableGeometry{};
  columns_ = totalRows_ = visibleRows_ = 0;
  margin_ = pos_ = range_ = 0;
  pressedTable_ = pressedChair_ = hoverTable_ = TG_NONE;
  leftCapture_ = rightCapture_ = false;
}

void CTableGrid::SetRoomReady(BYTE ready) {
  ready_ = ready != 0 ? 1 : 0;
  Resize(width_, height_);
  if (view_ != nullptr) view_->InvalidateAll();
}

void CTableGrid::Resize(LONG width, LONG height) {
  width_ = std::max<LONG>(width, 0);
  height_ = std::max<LONG>(height, 0);
  const LONG tw = geometry_.wTableWidth, th = geometry_.wTableHeight;
  if (items_.empty() || tw == 0 || th == 0) {
    // Zero columns tells hit testing, GetCellRect and RepaintTable that there is no layout, and
    // keeps them from dividing by it.
    columns_ = totalRows_ = visibleRows_ = 0;
    margin_ = pos_ = range_ = 0;
    return;
  }
  // At least one table wide, so columns_ is never 0 below. A window of 1000 by 700 with ten tables
  // of 300 by 250 gives 3 columns, 2 whole visible rows, 4 rows in total, a margin of 25 (a
  // quarter of the 100 left over) and a range of 1000.
  const LONG w = std::max(width_, tw);
  columns_ = WORD(std::min<LONG>(w / tw, 0xFFFF));
  visibleRows_ = WORD(std::min<LONG>(std::max(height_, th) / th, 0xFFFF));
  totalRows_ = WORD((items_.size() + columns_ - 1) / columns_);
  margin_ = (w % tw) / 4;
  if (IsSingleView()) {
    range_ = pos_ = 0;
    return;
  }
  range_ = LONG(totalRows_) * th;
  // Keeps the position valid after the window grows or tables go; the second clamp covers content
  // shorter than the visible rows, where the limit is negative.
  pos_ = std::min(pos_, range_ - LONG(visibleRows_) * th);
  pos_ = std::max<LONG>(pos_, 0);
}

CTableItem* CTableGrid::GetTableItem(WORD table) { return table < items_.size() ? &items_[table] : nullptr; }

const CTableItem* CTableGrid::GetTableItem(WORD table) const {
  return table < items_.size() ? &items_[table] : nullptr;
}

bool CTableGrid::SetChairUser(WORD table, WORD chair, IUserEntry* user) {
  CTableItem* item = GetTableItem(table);
  return item != nullptr && item->SetChairUser(chair, user);
}

void CTableGrid::SetPlayFlag(WORD table, BYTE play) {
  if (CTableItem* item = GetTableItem(table)) item->SetPlayFlag(play);
}

void CTableGrid::SetLockFlag(WORD table, BYTE lock) {
  if (CTableItem* item = GetTableItem(table)) item->SetLockFlag(lock);
}

IUserEntry* CTableGrid::GetChairUser(WORD table, WORD chair) const {
  const CTableItem* item = GetTableItem(table);
  return item != nullptr ? item->GetChairUser(chair) : nullptr;
}

WORD CTableGrid::CountEmptyChairs(WORD table, WORD* chair) const {
  const CTableItem* item = GetTableItem(table);
  if (item == nullptr) {
    if (chair != nullptr) *chair = TG_NONE;
    return 0;
  }
  return item->CountEmptyChairs(chair);
}

bool CTableGrid::QueryPlayFlag(WORD table) const {
  const CTableItem* item = GetTableItem(table);
  return item != nullptr && item->IsPlaying();
}

bool CTableGrid::QueryLockFlag(WORD table) const {
  const CTableItem* item = GetTableItem(table);
  return item != nullptr && item->IsLocked();
}

bool CTableGrid::GetCellRect(WORD table, tagLayoutRect* rect) const {
  if (table >= items_.size() || columns_ == 0) return false;
  if (IsSingleView()) {
    if (table != 0) return false;
    // Centres the picture: a width of 600 in a window of 1000 starts at 200. In a narrower window
    // `left` turns negative and both sides are cut.
    const LONG left = width_ / 2 - LONG(geometry_.wSingleWidth) / 2;
    *rect = {left, 0, left + geometry_.wSingleWidth, LONG(geometry_.wSingleHeight)};
    return true;
  }
  const LONG tw = geometry_.wTableWidth, th = geometry_.wTableHeight;
  // With 3 columns, tables of 300 by 250, margin 25 and pos_ 100, table 7 is column 1, row 2, so
  // its cell starts at (325, 400).
  const LONG col = table % columns_, row = table / columns_;
  const LONG left = margin_ + col * tw, top = row * th - pos_;
  *rect = {left, top, left + tw, top + th};
  return true;
}

// The result is relative to the table's cell; PlanFlash shows how the cell's corner is added to
// get view coordinates.
bool CTableGrid::GetFaceRect(WORD chair, tagLayoutRect* rect) const {
  if (chair >= chairs_ || chair >= TF_MAX_CHAIRS) return false;
  *rect = IsSingleView() ? singleFaces_[chair] : geometry_.layout.rcFace[chair];
  return true;
}

// `normalGeometry` tests against the grid's cells even while the single view is shown; right
// button presses and releases use it.
WORD CTableGrid::TableAtPoint(LONG x, LONG y, bool normalGeometry) const {
  if (items_.empty() || columns_ == 0) return TG_NONE;
  if (IsSingleView() && !normalGeometry) {
    tagLayoutRect cell;
    return GetCellRect(0, &cell) && RectContains(cell, x, y) ? 0 : TG_NONE;
  }
  const LONG tw = geometry_.wTableWidth, th = geometry_.wTableHeight;
  // Left of the margin is background: a truncating division would call it column 0.
  if (x < margin_ || (long long)y + pos_ < 0) return TG_NONE;
  // The reverse of GetCellRect: in its example the point (340, 420) gives column 315 / 300 = 1 and
  // row 520 / 250 = 2, so index 1 + 2 * 3 = 7.
  const long long col = (x - margin_) / tw;
  if (col >= columns_) return TG_NONE;
  const long long row = ((long long)y + pos_) / th;
  const long long index = col + row * columns_;
  // The last row may be only partly filled; the places after its last table are background.
  if (index >= (long long)items_.size()) return TG_NONE;
  if (single_ && index != 0) return TG_NONE;
  return WORD(index);
}

// `table` is only range-checked. In the grid the place within the cell comes from x and y alone,
// so callers pass the table that TableAtPoint gave for the same point.
WORD CTableGrid::ChairAtPoint(WORD table, LONG x, LONG y, bool normalGeometry) const {
  if (table >= items_.size() || columns_ == 0) return TG_NONE;
  LONG rx, ry;
  const tagLayoutRect* faces = geometry_.layout.rcFace;
  if (IsSingleView() && !normalGeometry) {
    tagLayoutRect cell;
    if (!GetCellRect(0, &cell)) return TG_NONE;
    rx = x - cell.left;
    ry = y - cell.top;
    faces = singleFaces_;
  } else {
    if (x < margin_ || (long long)y + pos_ < 0) return TG_NONE;
    rx = LONG((x - margin_) % geometry_.wTableWidth);
    ry = LONG(((long long)y + pos_) % geometry_.wTableHeight);
  }
  // Where faces overlap, the lowest chair wins.
  for (WORD i = 0; i < chairs_ && i < TF_MAX_CHAIRS; ++i)
    if (RectContains(faces[i], rx, ry)) return i;
  return TG_NONE;
}

void CTableGrid::LeftDown(LONG x, LONG y) {
  if (leftCapture_ || rightCapture_) return;
  // Set even for a press on the background, so hovering and the other button are ignored until
  // this button is released.
  leftCapture_ = true;
  pressedTable_ = TableAtPoint(x, y);
  pressedChair_ = pressedTable_ != TG_NONE ? ChairAtPoint(pressedTable_, x, y) : TG_NONE;
  if (pressedTable_ != TG_NONE && pressedChair_ != TG_NONE) {
    items_[pressedTable_].SetMouseDown(1);
    items_[pressedTable_].SetHoverChair(pressedChair_);
  }
}

void CTableGrid::RightDown(LONG x, LONG y) {
  if (leftCapture_ || rightCapture_) return;
  rightCapture_ = true;
  pressedTable_ = TableAtPoint(x, y, true);
  pressedChair_ = pressedTable_ != TG_NONE ? ChairAtPoint(pressedTable_, x, y, true) : TG_NONE;
  if (pressedTable_ != TG_NONE && pressedChair_ != TG_NONE) {
    items_[pressedTable_].SetMouseDown(1);
    items_[pressedTable_].SetHoverChair(pressedChair_);
  }
}

void CTableGrid::EndPress(bool left, LONG x, LONG y) {
  // The press is cleared first and the sink is called last, so a handler that rebuilds the tables
  // leaves no old index in use here.
  const WORD table = pressedTable_, chair = pressedChair_;
  pressedTable_ = pressedChair_ = TG_NONE;
  if (table == TG_NONE || table >= items_.size()) return;
  items_[table].SetMouseDown(0);
  items_[table].SetHoverChair(TG_NONE);
  if (chair == TG_NONE) return;
  // `!left` repeats the geometry that the press was tested with. A hit counts only when the
  // release is on the same table and chair.
  const WORD nowTable = TableAtPoint(x, y, !left);
  const WORD nowChair = nowTable != TG_NONE ? ChairAtPoint(nowTable, x, y, !left) : TG_NONE;
  if (nowTable != table || nowChair != chair || sink_ == nullptr) return;
  if (left) sink_->OnTableLeftHit(table, chair);
  else sink_->OnTableRightHit(table, chair);
}

void CTableGrid::LeftUp(LONG x, LONG y) {
  if (!leftCapture_) return;
  leftCapture_ = false;
  EndPress(true, x, y);
}

void CTableGrid::RightUp(LONG x, LONG y) {
  if (!rightCapture_) return;
  rightCapture_ = false;
  EndPress(false, x, y);
}

void CTableGrid::DoubleClick() {
  if (sink_ != nullptr) sink_->OnTableDoubleHit(pressedTable_, 0);
}

bool CTableGrid::MouseMove(LONG x, LONG y) {
  if (leftCapture_ || rightCapture_) return false;
  const WORD table = TableAtPoint(x, y);
  const WORD chair = table != TG_NONE ? ChairAtPoint(table, x, y) : TG_NONE;
  // Each table keeps its own hover chair, so the one being left has to be cleared before the new
  // one is marked.
  if (hoverTable_ != table && hoverTable_ < items_.size()) items_[hoverTable_].SetHoverChair(TG_NONE);
  hoverTable_ = table;
  if (table != TG_NONE) items_[table].SetHoverChair(chair);
  return chair != TG_NONE;
}

void CTableGrid::ScrollTo(LONG pos, LONG highest) {
  // The lower limit comes second because `highest` is negative for short content: a range of 500
  // in a height of 700 gives -200, and the position ends at 0.
  pos = std::min(pos, highest);
  pos = std::max<LONG>(pos, 0);
  if (IsSingleView()) pos = 0;
  if (pos == pos_) return;
  const LONG from = pos_;
  pos_ = pos;
  // The view gets the old and the new position; an unchanged one has already returned.
  if (view_ != nullptr) view_->ScrollContent(from, pos_);
}

void CTableGrid::ScrollLines(LONG lines) { ScrollTo(LONG((long long)pos_ + (long long)lines * TG_LINE), range_ - height_); }

void CTableGrid::ScrollPages(LONG pages) { ScrollTo(LONG((long long)pos_ + (long long)pages * height_), range_ - height_); }

void CTableGrid::ScrollHome() { ScrollTo(0, range_ - height_); }

void CTableGrid::ScrollEnd() {
  // The request counts whole rows, the limit counts pixels, and the smaller wins. With a range of
  // 1000 and tables 250 high, a window 700 high asks for 500 and gets 300; one 200 high asks for
  // 750, which is below its limit of 800.
  ScrollTo(range_ - LONG(visibleRows_) * geometry_.wTableHeight, range_ - height_);
}

// A positive delta scrolls towards the top: one wheel notch of 120 moves 60 pixels.
void CTableGrid::Wheel(int delta) { ScrollTo(LONG((long long)pos_ - delta / 2), range_ - height_); }

bool CTableGrid::EnsureVisibleTable(WORD table) {
  if (table >= items_.size()) return false;
  tagLayoutRect cell;
  if (!GetCellRect(table, &cell)) return true;
  LONG pos = pos_;
  // Puts the table's bottom edge on the window's bottom edge, whichever way it was hidden. A cell
  // from 750 to 1000 in a height of 700 moves the position by 300; for a table above the window
  // the result may be negative and ScrollTo raises it to 0.
  if (cell.bottom > height_ || cell.top < 0) pos = pos_ + (cell.bottom - height_);
  ScrollTo(pos, range_ - LONG(visibleRows_) * geometry_.wTableHeight);
  return true;
}

// Starts from the whole cell, or from one chair's face moved into view coordinates, grows it once
// and then shrinks it each round. On false, `steps` is left untouched.
bool CTableGrid::PlanFlash(WORD table, WORD chair, tagFlashStep (&steps)[TG_FLASH_ROUNDS]) const {
  tagLayoutRect rect;
  if (!GetCellRect(table, &rect)) return false;
  if (chair != TG_NONE) {
    tagLayoutRect face;
    if (!GetFaceRect(chair, &face)) return false;
    rect = {rect.left + face.left, rect.top + face.top, rect.left + face.right, rect.top + face.bottom};
  }
  rect = {rect.left - TG_FLASH_GROW, rect.top - TG_FLASH_GROW, rect.right + TG_FLASH_GROW, rect.bottom + TG_FLASH_GROW};
  for (int i = 0; i < TG_FLASH_ROUNDS; ++i) {
    // Counts down to 0, so the step's second value rises by 2 a round and ends at (18 - 0) * 2 =
    // 36 whatever the number of rounds.
    const int n = TG_FLASH_ROUNDS - 1 - i;
    steps[i] = {rect, (18 - n) * 2};
    rect = {rect.left + TG_FLASH_SHRINK, rect.top + TG_FLASH_SHRINK, rect.right - TG_FLASH_SHRINK,
            rect.bottom - TG_FLASH_SHRINK};
  }
  return true;
}

void CTableGrid::RepaintTable(WORD table, bool forced) {
  if (view_ == nullptr || columns_ == 0) return;
  // `forced` skips only this test; a grid without a view or columns draws nothing either way.
  if (!ready_ && !forced) return;
  if (IsSingleView()) view_->InvalidateAll();
  else view_->InvalidateTable(table);
}

void CTableGrid::UpdateTableView(WORD table, bool force) {
  if (table >= items_.size()) return;
  RepaintTable(table, force);
}
