// The table grid of a room as arithmetic and state: the tables with their chairs, flags, hover
// and press marks; the layout in rows and columns; scrolling; which table and chair lie under a
// point; the clicks reported to the room; the flash rectangles. The window draws what this says
// and turns its messages into these calls.
#pragma once

#include <vector>

#include "lobby/tables/table_frame.h"
#include "lobby/users/user_roster.h"

constexpr WORD TG_NONE = 0xFFFF;
// A room server may announce this many tables; more is refused rather than allocated.
constexpr WORD TG_MAX_TABLES = 4096;
// The face rectangles of the first chairs are drawn as squares of this size.
constexpr LONG TG_FACE_SIZE = 51;
constexpr WORD TG_SQUARE_FACES = 5;
constexpr LONG TG_LINE = 10;
constexpr LONG TG_FLASH_GROW = 72;
constexpr LONG TG_FLASH_SHRINK = 4;
constexpr int TG_FLASH_ROUNDS = 19;

// What the room page hears from the grid.
struct ITableGridSink {
  virtual ~ITableGridSink() = default;
  virtual void OnTableLeftHit(WORD table, WORD chair) = 0;
  virtual void OnTableRightHit(WORD table, WORD chair) = 0;
  virtual void OnTableDoubleHit(WORD table, WORD chair) = 0;
};

// What the window is asked to do.
struct ITableGridView {
  virtual ~ITableGridView() = default;
  virtual void InvalidateTable(WORD table) = 0;  // the table's cell, without erasing
  virtual void InvalidateAll() = 0;
  // The scroll position moved from `from` to `to`: scroll bar and window content follow.
  virtual void ScrollContent(LONG from, LONG to) = 0;
};

class CTableGrid;

class CTableItem {
 public:
  CTableItem(CTableGrid* grid, WORD id, WORD chairs);

  // False for a chair beyond the item's chairs (or beyond 99).
  bool SetChairUser(WORD chair, IUserEntry* user);
  void SetMouseDown(BYTE down);
  void SetFocusFlag(BYTE focus);
  void SetHoverChair(WORD chair);
  void SetPlayFlag(BYTE play);
  void SetLockFlag(BYTE lock);
  void SetTableNote(const char* note);

  IUserEntry* GetChairUser(WORD chair) const;
  // Empty chairs among the table's chairs; `chair` gets the last one, TG_NONE when none.
  WORD CountEmptyChairs(WORD* chair) const;
  BYTE GetFocusFlag() const { return focus_; }
  WORD GetHoverChair() const { return hover_; }
  BYTE GetMouseDown() const { return mouseDown_; }
  bool IsPlaying() const { return play_ != 0; }
  bool IsLocked() const { return lock_ != 0; }
  WORD GetTableID() const { return id_; }
  WORD GetChairCount() const { return chairs_; }
  const char* GetTableNote() const { return note_; }
  // "- n -" with the table number from 1, or the note when one is set.
  void FormatTableTitle(char* out, std::size_t size) const;

 private:
  void Repaint(bool forced);

  CTableGrid* grid_;
  BYTE mouseDown_ = 0;
  BYTE focus_ = 0;
  WORD hover_ = TG_NONE;
  BYTE lock_ = 0;
  BYTE play_ = 0;
  WORD id_;
  WORD chairs_;
  char note_[64] = {};
  IUserEntry* users_[TF_MAX_CHAIRS] = {};
};

// Geometry of a loaded table skin.
struct tagTableGeometry {
  WORD wTableWidth;    // of TableNormal: one cell
  WORD wTableHeight;
  WORD wSingleWidth;   // of the single-table picture, when the kind has one
  WORD wSingleHeight;
  bool bSingleTableSkin;
  tagTableLayout layout;
};

struct tagFlashStep {
  tagLayoutRect rect;
  int waitMs;
};

class CTableGrid {
 public:
  CTableGrid(ITableGridSink* sink, ITableGridView* view) : sink_(sink), view_(view) {}
  CTableGrid(const CTableGrid&) = delete;
  CTableGrid& operator=(const CTableGrid&) = delete;

  // Keeps the skin's geometry; the first chairs' faces become squares, and the single view gets
  // its own four corners. False for a skin without a table size.
  bool SetGeometry(const tagTableGeometry& geometry);
  // False, nothing built, for chairs outside 1-100 or more tables than TG_MAX_TABLES.
  bool BuildTables(WORD tables, WORD chairsPerTable, BYTE singleTableMode);
  void DestroyTables();
  void SetRoomReady(BYTE ready);
  bool IsReady() const { return ready_ != 0; }
  bool IsSingleView() const { return single_ && ready_ && geometry_.bSingleTableSkin; }
  // The room hides user information: the server assigns the seats.
  bool IsSingleTableMode() const { return single_ != 0; }

  void Resize(LONG width, LONG height);
  WORD GetColumns() const { return columns_; }
  WORD GetTotalRows() const { return totalRows_; }
  WORD GetVisibleRows() const { return visibleRows_; }
  LONG GetMargin() const { return margin_; }
  LONG GetScrollPos() const { return pos_; }
  LONG GetScrollRange() const { return range_; }

  WORD GetTableCount() const { return WORD(items_.size()); }
  WORD GetChairCount() const { return chairs_; }
  CTableItem* GetTableItem(WORD table);
  const CTableItem* GetTableItem(WORD table) const;

  // Forwarders: a table without an item gives null, 0 or false and does nothing.
  bool SetChairUser(WORD table, WORD chair, IUserEntry* user);
  void SetPlayFlag(WORD table, BYTE play);
  void SetLockFlag(WORD table, BYTE lock);
  IUserEntry* GetChairUser(WORD table, WORD chair) const;
  WORD CountEmptyChairs(WORD table, WORD* chair) const;
  bool QueryPlayFlag(WORD table) const;
  bool QueryLockFlag(WORD table) const;

  // The cell of a table in client coordinates; false for a table without a cell.
  bool GetCellRect(WORD table, tagLayoutRect* rect) const;
  // The face rectangle of a chair as drawn (single view corners when on), cell-relative.
  bool GetFaceRect(WORD chair, tagLayoutRect* rect) const;
  // Hit tests. `normalGeometry` ignores the single view (the right button's test).
  WORD TableAtPoint(LONG x, LONG y, bool normalGeometry = false) const;
  WORD ChairAtPoint(WORD table, LONG x, LONG y, bool normalGeometry = false) const;

  // Mouse; MouseMove returns whether the point is over a chair (the hand cursor).
  void LeftDown(LONG x, LONG y);
  void LeftUp(LONG x, LONG y);
  void RightDown(LONG x, LONG y);
  void RightUp(LONG x, LONG y);
  void DoubleClick();
  bool MouseMove(LONG x, LONG y);
  WORD GetPressedTable() const { return pressedTable_; }
  WORD GetHoverTable() const { return hoverTable_; }

  // Keys and wheel.
  void ScrollLines(LONG lines);
  void ScrollPages(LONG pages);
  void ScrollHome();
  void ScrollEnd();
  void Wheel(int delta);
  bool EnsureVisibleTable(WORD table);

  // The shrinking rectangles of a flash on a table (chair TG_NONE) or a chair; false when there
  // is nothing to flash.
  bool PlanFlash(WORD table, WORD chair, tagFlashStep (&steps)[TG_FLASH_ROUNDS]) const;

  void UpdateTableView(WORD table, bool force);

 private:
  friend class CTableItem;
  void RepaintTable(WORD table, bool forced);
  void ScrollTo(LONG pos, LONG highest);
  void EndPress(bool left, LONG x, LONG y);

  ITableGridSink* sink_;
  ITableGridView* view_;
  tagTableGeometry geometry_{};
  tagLayoutRect singleFaces_[TF_MAX_CHAIRS] = {};
  std::vector<CTableItem> items_;
  WORD chairs_ = 0;
  BYTE single_ = 0;
  BYTE ready_ = 0;
  LONG width_ = 0;
  LONG height_ = 0;
  WORD columns_ = 0;
  WORD totalRows_ = 0;
  WORD visibleRows_ = 0;
  LONG margin_ = 0;
  LONG pos_ = 0;
  LONG range_ = 0;
  WORD pressedTable_ = TG_NONE;
  WORD pressedChair_ = TG_NONE;
  WORD hoverTable_ = TG_NONE;
  bool leftCapture_ = false;
  bool rightCapture_ = false;
};
