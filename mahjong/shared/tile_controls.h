// The passive tile controls of a table: a wall side, another player's concealed hand, a hand laid
// open and one meld. They hold a position, a direction and their tiles, and say what to draw as
// a draw list; the view paints the list. Counts, places and tiles from a game are checked
// before they index anything.
#pragma once

#include "mahjong/shared/table_images.h"

namespace mahjong {

class CWallControl {
 public:
  static constexpr WORD kPlaces = 34;
  static constexpr BYTE kGone = 255;

  explicit CWallControl(enRuleSet program = RULES_KESTOVA) : m_program(program) { ResetPlaces(); }
  virtual ~CWallControl() = default;

  void SetPosition(int x, int y) { m_x = x; m_y = y; }
  bool SetDirection(int direction);
  int GetDirection() const { return m_direction; }

  bool SetTakenCounts(WORD head, WORD tail);
  WORD HeadTaken() const { return m_head; }
  WORD TailTaken() const { return m_tail; }
  // A place outside the wall clears the mark.
  void SetMark(int place, int show);
  void SetShownTile(WORD index, BYTE tile);
  void ResetPlaces();
  // Places place, place - 1, ..., place - n + 1 become gone; refused when they are not all places.
  bool MarkPlacesGone(WORD place, BYTE n);
  bool IsGone(WORD place) const { return place >= kPlaces || m_states[place] == kGone; }
  bool TakeTile(bool fromTail);

  tagTablePoint GetPlacePoint(WORD place) const;
  tagTablePoint GetNextTakePoint(bool fromTail) const;
  void Draw(DrawList& out) const;

 private:
  tagTablePoint ColumnPoint(int column) const;
  bool Taken(int place) const;
  int LowerBy(bool halfColumnAtRightEnd) const;
  void DrawColumn(DrawList& out, int column) const;
  void DrawShownTile(DrawList& out) const;

  enRuleSet m_program;
  int m_x = 0, m_y = 0;
  int m_direction = MJ_DIR_LEFT;
  WORD m_head = 0, m_tail = 0;
  BYTE m_states[kPlaces] = {};
  int m_mark = -1;
  int m_show = 0;
  BYTE m_shownTile = MJ_EMPTY_PLACE;
};

class CHiddenHandControl {
 public:
  explicit CHiddenHandControl(enRuleSet program = RULES_KESTOVA) : m_program(program) {}
  virtual ~CHiddenHandControl() = default;

  void SetPosition(int x, int y) { m_x = x; m_y = y; }
  bool SetDirection(int direction);
  // Refused (no change) when the backs would be more than a hand holds.
  bool SetCount(WORD count, BYTE drawn);
  bool SetDrawn(BYTE drawn);
  bool AddTiles(WORD n);
  WORD GetCount() const { return m_count; }
  BYTE GetDrawn() const { return m_drawn; }
  tagTablePoint GetDrawnPoint() const;
  void Draw(DrawList& out) const;

 private:
  enRuleSet m_program;
  WORD m_count = 0;
  BYTE m_drawn = 0;
  int m_x = 0, m_y = 0;
  int m_direction = MJ_DIR_LEFT;
};

class CRevealedHandControl {
 public:
  explicit CRevealedHandControl(enRuleSet program = RULES_KESTOVA) : m_program(program) {}
  virtual ~CRevealedHandControl() = default;

  void SetPosition(int x, int y) { m_x = x; m_y = y; }
  bool SetDirection(int direction);
  bool SetTiles(const BYTE* tiles, WORD count);
  WORD GetCount() const { return m_count; }
  void Draw(DrawList& out) const;

 private:
  enRuleSet m_program;
  WORD m_count = 0;
  BYTE m_tiles[MJ_MAX_HAND] = {};
  int m_x = 0, m_y = 0;
  int m_direction = MJ_DIR_LEFT;
};

class CMeldControl {
 public:
  explicit CMeldControl(enRuleSet program = RULES_KESTOVA) : m_program(program) {}
  virtual ~CMeldControl() = default;

  void SetPosition(int x, int y) { m_x = x; m_y = y; }
  bool SetDirection(int direction);
  int GetDirection() const { return m_direction; }
  // 0-3, or MJ_DIR_NONE; anything else is none.
  void SetProviderDirection(int direction) { m_provider = IsDirection(direction) ? direction : MJ_DIR_NONE; }
  int GetProviderDirection() const { return m_provider; }
  void SetExposed(bool exposed) { m_exposed = exposed; }
  bool SetTiles(const BYTE* tiles, WORD count);
  WORD GetCount() const { return m_count; }
  BYTE GetShownTile(WORD i) const;
  void Draw(DrawList& out, bool withShadow) const;
  void DrawAt(DrawList& out, int x, int y, bool withShadow) {
    SetPosition(x, y);
    Draw(out, withShadow);
  }

 private:
  enRuleSet m_program;
  bool m_exposed = false;
  int m_x = 0, m_y = 0;
  int m_direction = MJ_DIR_BOTTOM;
  int m_provider = MJ_DIR_NONE;
  WORD m_count = 0;
  BYTE m_tiles[4] = {};
};

}  // namespace mahjong
