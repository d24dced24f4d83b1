/*
 * Keeps one row of cards as an item array plus a count and derives the layout from it on each
 * call: extent from count, spacing and card size, origin from extent and anchor, hits from both.
 * No layout is cached, so a changed count or spacing shows in the next call. The overlay range is
 * separate state, stored as given and judged only when InDragRange is asked.
 */
#include "cards/shared/card_strip.h"

#include <algorithm>
#include <cstdint>

namespace cards {

namespace {

int Clamp(int value, int low, int high) { return std::min(std::max(value, low), high); }

}  // namespace

CCardStrip::CCardStrip(StripEdition edition) : m_edition(edition) {}

// The bytes are checked before the first write, so a refused list cannot leave a half-filled row.
// Slots past `count` are zeroed, and the overlay is dropped because its indices belonged to the
// old row.
bool CCardStrip::SetCards(const BYTE* cards, WORD count) {
  if (count > CARD_STRIP_MAX) return false;
  if (count > 0 && cards == nullptr) return false;
  for (WORD i = 0; i < count; ++i)
    if (!IsDisplayCard(cards[i])) return false;
  for (WORD i = 0; i < CARD_STRIP_MAX; ++i) m_items[i] = {0, i < count ? cards[i] : BYTE(0)};
  m_count = count;
  m_dragStart = m_dragEnd = -1;
  return true;
}

bool CCardStrip::SetCardCount(WORD count) {
  if (count > CARD_STRIP_MAX) return false;
  for (auto& item : m_items) item = {0, CARD_FACE_DOWN};
  m_count = count;
  return true;
}

WORD CCardStrip::GetCards(BYTE* buffer, WORD capacity) const {
  if (capacity < m_count || (m_count > 0 && buffer == nullptr)) return 0;
  for (WORD i = 0; i < m_count; ++i) buffer[i] = m_items[i].card;
  return m_count;
}

std::optional<tagCardItem> CCardStrip::GetItem(WORD index) const {
  if (index >= m_count) return std::nullopt;
  return m_items[index];
}

bool CCardStrip::SetShootCards(const BYTE* cards, WORD count) {
  if (cards == nullptr) count = 0;
  bool changed = false;
  bool wasShot[CARD_STRIP_MAX];
  for (WORD i = 0; i < m_count; ++i) {
    wasShot[i] = m_items[i].shot != 0;
    m_items[i].shot = 0;
  }
  for (WORD k = 0; k < count; ++k) {
    for (WORD i = 0; i < m_count; ++i) {
      // Skipping items already raised in this pass is what lets a byte given twice reach its
      // second copy; a byte the row lacks is passed over.
      if (m_items[i].shot == 0 && m_items[i].card == cards[k]) {
        m_items[i].shot = 1;
        break;
      }
    }
  }
  // Compared with the flags from before the lowering, so raising the same items again reports no
  // change.
  for (WORD i = 0; i < m_count; ++i) changed = changed || wasShot[i] != (m_items[i].shot != 0);
  return changed;
}

WORD CCardStrip::GetShootCards(BYTE* buffer, WORD capacity) const {
  if (buffer == nullptr) return 0;
  WORD n = 0;
  for (WORD i = 0; i < m_count && n < capacity; ++i)
    if (m_items[i].shot) buffer[n++] = m_items[i].card;
  return n;
}

WORD CCardStrip::GetShootCount() const {
  WORD n = 0;
  for (WORD i = 0; i < m_count; ++i) n += m_items[i].shot ? 1 : 0;
  return n;
}

void CCardStrip::ShootRange(WORD from, WORD to) {
  m_dragStart = m_dragEnd = -1;
  for (WORD i = from; i <= to && i < m_count; ++i) m_items[i].shot = 1;
}

void CCardStrip::SetDragRange(short start, short end) {
  m_dragStart = start;
  m_dragEnd = end;
}

bool CCardStrip::InDragRange(int index) const {
  // A range that is cleared, reversed or reaches past the last item counts as no overlay at all;
  // it is not cut to fit. With 8 cards, 5..8 marks nothing.
  if (m_dragStart < 0 || m_dragStart > m_dragEnd || m_dragEnd >= m_count) return false;
  return m_dragStart <= index && index <= m_dragEnd;
}

bool CCardStrip::RemoveShootCards() {
  m_dragStart = m_dragEnd = -1;
  WORD kept = 0;
  // `kept` never runs ahead of `i`, so closing up in place overwrites only items already looked
  // at.
  for (WORD i = 0; i < m_count; ++i)
    if (!m_items[i].shot) m_items[kept++] = m_items[i];
  for (WORD i = kept; i < m_count; ++i) m_items[i] = {0, 0};
  m_count = kept;
  return true;
}

bool CCardStrip::MoveShootBlock(WORD position) {
  if (position >= m_count) return false;
  const WORD shot = GetShootCount();
  if (shot == 0 || shot == m_count) return false;
  // The block must end inside the row: with 8 cards and 2 raised, position 7 becomes 6.
  position = std::min<WORD>(position, WORD(m_count - shot));
  tagCardItem block[CARD_STRIP_MAX];
  tagCardItem rest[CARD_STRIP_MAX];
  WORD nb = 0, nr = 0;
  for (WORD i = 0; i < m_count; ++i) {
    if (m_items[i].shot)
      block[nb++] = m_items[i];
    else
      rest[nr++] = m_items[i];
  }
  WORD r = 0;
  // `position` counts the lowered cards ahead of the block. Moving 1 2* 3* 4 5 6 7 8 to position 5
  // puts 1 4 5 6 7 first, then 2* 3*, then 8.
  for (WORD i = 0; i < position; ++i) m_items[i] = rest[r++];
  for (WORD i = 0; i < nb; ++i) m_items[position + i] = block[i];
  for (WORD i = position + nb; i < m_count; ++i) m_items[i] = rest[r++];
  return true;
}

bool CCardStrip::SetSmallCards(bool small) {
  const BYTE flag = small ? 1 : 0;
  if (flag == m_small) return false;
  m_small = flag;
  m_hSpacing = m_vSpacing = 17;
  m_rise = 20;
  return true;
}

void CCardStrip::SetSpacing(int horizontal, int vertical, int rise) {
  m_hSpacing = Clamp(horizontal, 0, STRIP_MAX_STEP);
  m_vSpacing = Clamp(vertical, 0, STRIP_MAX_STEP);
  m_rise = Clamp(rise, 0, STRIP_MAX_STEP);
}

void CCardStrip::SetAnchor(int x, int y, int xMode, int yMode) {
  m_anchorX = Clamp(x, -STRIP_MAX_ANCHOR, STRIP_MAX_ANCHOR);
  m_anchorY = Clamp(y, -STRIP_MAX_ANCHOR, STRIP_MAX_ANCHOR);
  m_xMode = (xMode == STRIP_ANCHOR_CENTRE || xMode == STRIP_ANCHOR_END) ? xMode : STRIP_ANCHOR_START;
  m_yMode = (yMode == STRIP_ANCHOR_CENTRE || yMode == STRIP_ANCHOR_END) ? yMode : STRIP_ANCHOR_START;
}

void CCardStrip::SetCardSize(int width, int height) {
  m_cardWidth = Clamp(width, 0, STRIP_MAX_STEP);
  m_cardHeight = Clamp(height, 0, STRIP_MAX_STEP);
}

tagStripSize CCardStrip::GetExtent() const {
  const int more = m_count > 0 ? m_count - 1 : 0;
  // Cards overlap, so the width is one full card plus a step for each further one: 8 cards of 80
  // at spacing 17 give 80 + 7 * 17 = 199. The rise counts in the height even when no card is
  // raised, so toggling a card does not shift the row.
  if (m_horizontal) return {m_count > 0 ? m_cardWidth + more * m_hSpacing : 0, m_rise + m_cardHeight};
  return {m_cardWidth, m_count > 0 ? m_cardHeight + more * m_vSpacing : 0};
}

tagStripPoint CCardStrip::GetOrigin() const {
  const tagStripSize size = GetExtent();
  tagStripPoint origin{m_anchorX, m_anchorY};
  if (m_xMode == STRIP_ANCHOR_CENTRE) origin.x -= size.cx / 2;
  if (m_xMode == STRIP_ANCHOR_END) origin.x -= size.cx;
  if (m_yMode == STRIP_ANCHOR_CENTRE) origin.y -= size.cy / 2;
  if (m_yMode == STRIP_ANCHOR_END) origin.y -= size.cy;
  return origin;
}

tagStripPoint CCardStrip::GetCenter() const {
  const tagStripPoint origin = GetOrigin();
  const tagStripSize size = GetExtent();
  return {origin.x + size.cx / 2, origin.y + size.cy / 2};
}

tagStripPoint CCardStrip::GetItemOffset(WORD index) const {
  if (!m_horizontal) return {0, index * m_vSpacing};
  const bool shot = index < m_count && m_items[index].shot;
  return {index * m_hSpacing, shot ? 0 : m_rise};
}

int CCardStrip::HitTest(int x, int y) const {
  if (!m_horizontal || m_count == 0) return -1;
  const tagStripPoint origin = GetOrigin();
  const tagStripSize size = GetExtent();
  // The point comes from outside; 64 bits keep the differences exact for any int.
  const std::int64_t dx = std::int64_t(x) - origin.x;
  const std::int64_t dy = std::int64_t(y) - origin.y;
  if (dx < 0 || dx > size.cx || dy < 0 || dy > size.cy) return -1;
  // With no spacing every card lies on the first; the last one is on top.
  std::int64_t i = m_hSpacing > 0 ? dx / m_hSpacing : m_count - 1;
  i = std::min<std::int64_t>(i, m_count - 1);
  // Starts at the rightmost card beginning at or left of the point and walks left while a card's
  // right edge still reaches it. A raised card covers 0..height, a lowered one starts at the rise,
  // so at dy 10 with rise 20 a lowered card is passed over and a raised one further left can be
  // hit.
  for (; i >= 0 && m_cardWidth + i * m_hSpacing >= dx; --i) {
    const bool hit = m_items[i].shot ? dy <= m_cardHeight : dy >= m_rise;
    if (hit) return int(i);
  }
  return -1;
}

std::optional<tagCardItem> CCardStrip::ItemAt(int x, int y) const {
  const int index = HitTest(x, y);
  if (index < 0) return std::nullopt;
  return GetItem(WORD(index));
}

bool CCardStrip::ToggleShoot(WORD index) {
  if (index >= m_count) return false;
  m_items[index].shot = m_items[index].shot ? 0 : 1;
  return true;
}

}  // namespace cards
