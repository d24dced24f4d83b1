// The card row of Dove and Ferrundo without its pictures: the items, raising (shooting) and
// rearranging them, the layout around an anchor and the hit test. The window layer adds the
// card bitmap and draws what this lays out; the gestures of the own hand work on it too.
#pragma once

#include "cards/shared/card_byte.h"

#include <optional>

namespace cards {

// Which program's row: the operations that only one of them has, its bitmap and cursor.
enum class StripEdition { Dove, Ferrundo };

constexpr WORD CARD_STRIP_MAX = 41;

// Anchor modes: where the anchor lies on the row's extent.
constexpr int STRIP_ANCHOR_START = 0;   // left or top edge
constexpr int STRIP_ANCHOR_CENTRE = 1;
constexpr int STRIP_ANCHOR_END = 2;     // right or bottom edge

// Bounds that keep every coordinate of a row inside an int: a spacing, rise or cell size beyond
// them is clamped, as is an anchor further out than any screen.
constexpr int STRIP_MAX_STEP = 4096;
constexpr int STRIP_MAX_ANCHOR = 1 << 20;

struct tagCardItem {
  BYTE shot;  // 1: raised (selected)
  BYTE card;
};
static_assert(sizeof(tagCardItem) == 2);

struct tagStripPoint {
  int x;
  int y;
};

struct tagStripSize {
  int cx;
  int cy;
};

class CCardStrip {
 public:
  explicit CCardStrip(StripEdition edition = StripEdition::Dove);
  virtual ~CCardStrip() = default;

  StripEdition Edition() const { return m_edition; }

  // False, with the row unchanged, for more than 41 cards or a byte that no row shows.
  bool SetCards(const BYTE* cards, WORD count);
  // A row of `count` backs, none raised; false for more than 41.
  bool SetCardCount(WORD count);
  // All cards in order; 0 (nothing copied) when the buffer is smaller than the row.
  WORD GetCards(BYTE* buffer, WORD capacity) const;
  std::optional<tagCardItem> GetItem(WORD index) const;
  WORD GetCount() const { return m_count; }

  // Lowers every card, then raises for each given byte the first lowered item holding it (so a
  // byte given twice raises two items); true when any item changed.
  bool SetShootCards(const BYTE* cards, WORD count);
  // The raised cards in row order, at most `capacity`.
  WORD GetShootCards(BYTE* buffer, WORD capacity) const;
  WORD GetShootCount() const;
  // Clears the overlay and raises every item from `from` to `to`.
  void ShootRange(WORD from, WORD to);
  // Items start..end carry the selection overlay; -1 clears it.
  void SetDragRange(short start, short end);
  short GetDragStart() const { return m_dragStart; }
  short GetDragEnd() const { return m_dragEnd; }
  // Whether item `index` lies under the overlay (a range inside the row only).
  bool InDragRange(int index) const;
  // Clears the overlay and removes the raised items, closing up the row.
  bool RemoveShootCards();
  // Moves the raised items, in their order, as one block to start at `position` (lowered so the
  // block fits); false, with nothing changed, when `position` is beyond the row or no item or
  // every item is raised.
  bool MoveShootBlock(WORD position);

  // True when the flag changed; spacing and rise then return to their defaults.
  bool SetSmallCards(bool small);
  bool IsSmallCards() const { return m_small != 0; }
  // Negative values count as 0; all three are clamped to STRIP_MAX_STEP.
  void SetSpacing(int horizontal, int vertical, int rise);
  int GetHorizontalSpacing() const { return m_hSpacing; }
  int GetVerticalSpacing() const { return m_vSpacing; }
  int GetRise() const { return m_rise; }
  // A mode other than 1 or 2 counts as 0.
  void SetAnchor(int x, int y, int xMode, int yMode);
  void SetCardSize(int width, int height);
  int GetCardWidth() const { return m_cardWidth; }
  int GetCardHeight() const { return m_cardHeight; }

  void SetHorizontal(bool horizontal) { m_horizontal = horizontal ? 1 : 0; }
  bool IsHorizontal() const { return m_horizontal != 0; }
  void SetSelectable(bool selectable) { m_selectable = selectable ? 1 : 0; }
  bool IsSelectable() const { return m_selectable != 0; }
  void SetShowFaces(bool show) { m_showFaces = show ? 1 : 0; }
  bool IsShowFaces() const { return m_showFaces != 0; }
  // Dove draws a row only while it is visible; Ferrundo's rows are always drawn.
  void SetVisible(bool visible) { m_visible = visible ? 1 : 0; }
  bool IsDrawn() const { return m_edition == StripEdition::Ferrundo || m_visible != 0; }

  tagStripSize GetExtent() const;
  tagStripPoint GetOrigin() const;
  tagStripPoint GetCenter() const;
  // Where item `index` is drawn, relative to the origin (raised items sit `rise` higher).
  tagStripPoint GetItemOffset(WORD index) const;
  // The item under the point (the topmost, rightmost covering card), -1 for none. Only
  // horizontal rows are hit; the strip above a lowered card and below a raised one is no hit.
  int HitTest(int x, int y) const;
  std::optional<tagCardItem> ItemAt(int x, int y) const;
  // Flips the raised flag of one item; false for an index beyond the row.
  bool ToggleShoot(WORD index);

 private:
  StripEdition m_edition;
  BYTE m_small = 0;
  BYTE m_horizontal = 1;
  BYTE m_selectable = 0;
  BYTE m_showFaces = 0;
  BYTE m_visible = 1;
  WORD m_count = 0;
  tagCardItem m_items[CARD_STRIP_MAX] = {};
  short m_dragEnd = -1;
  short m_dragStart = -1;
  int m_hSpacing = 17;
  int m_vSpacing = 17;
  int m_rise = 20;
  int m_anchorX = 0;
  int m_anchorY = 0;
  int m_xMode = STRIP_ANCHOR_START;
  int m_yMode = STRIP_ANCHOR_START;
  int m_cardWidth = 0;
  int m_cardHeight = 0;
};

}  // namespace cards
