// One player's discards, in rows that shorten by two like a flat pyramid growing towards the
// middle of the table. Keeps each discard's place, says where the next and the last one lie,
// takes back claimed discards, finds the discard under the mouse and draws the enlarged copies
// of a hovered tile.
#pragma once

#include <vector>

#include "mahjong/shared/table_images.h"

namespace mahjong {

struct tagDiscardRecord {
  DWORD tile;  // low byte used
  int dx;      // place relative to the anchor
  int dy;
};
static_assert(sizeof(tagDiscardRecord) == 12);

class CDiscardControl {
 public:
  explicit CDiscardControl(enRuleSet program = RULES_KESTOVA);
  virtual ~CDiscardControl() = default;

  void SetPosition(int x, int y) { m_x = x; m_y = y; }
  bool SetDirection(int direction);
  int GetDirection() const { return m_direction; }
  bool AddDiscard(BYTE tile);
  bool SetDiscards(const BYTE* tiles, WORD n);
  void RemoveLast(BYTE n);
  bool Contains(BYTE tile) const;
  BYTE CountOfLast() const;
  WORD GetCount() const { return WORD(m_discards.size()); }
  // Discard i; an empty record for an index past the discards (there may be none at all).
  const tagDiscardRecord& Record(WORD i) const {
    static const tagDiscardRecord kNone = {};
    return i < m_discards.size() ? m_discards[i] : kNone;
  }
  BYTE RowLength() const { return m_rowLength; }
  BYTE RowFill() const { return m_rowFill; }
  tagTablePoint GetLastPoint() const;
  tagTablePoint GetNextPoint() const;
  // The tile of the discard under a view point, 0 for none (and always 0 in Bortelan).
  BYTE HitTest(tagTablePoint p) const;
  // Every discard but those equal to `skipTile`.
  void Draw(DrawList& out, BYTE skipTile = MJ_EMPTY_PLACE) const;
  void DrawHighlighted(DrawList& out, BYTE tile) const;

  // Where discard i is drawn (its place plus the depth offset), in drawing order.
  struct tagPlaced {
    WORD index;
    int x;
    int y;
  };
  std::vector<tagPlaced> DrawOrder() const;

 private:
  bool Side() const { return m_direction == MJ_DIR_LEFT || m_direction == MJ_DIR_RIGHT; }
  BYTE StartLength() const;
  BYTE LastLength() const { return StartLength() % 2 == 0 ? 2 : 1; }
  // The place the next discard takes with this row state; false when the pyramid is full.
  bool Place(BYTE length, BYTE fill, int& dx, int& dy) const;
  int RowOf(WORD index) const;
  int PlaceInRow(WORD index) const;

  enRuleSet m_program;
  BYTE m_rowLength;
  BYTE m_rowFill = 0;
  std::vector<tagDiscardRecord> m_discards;
  int m_x = 0, m_y = 0;
  int m_direction = MJ_DIR_LEFT;
};

}  // namespace mahjong
