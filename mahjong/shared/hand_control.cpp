/*
 * Keeps the player's hand as a row plus a drawn tile, turns mouse positions into hover state, and
 * lists the images to paint. SetTiles or AddTiles fill the hand, OnMouseMove records what lies
 * under the pointer, and OnClick and GetChosenOption read that record, so a move has to precede
 * the click it explains. EnterChoiceMode swaps hovering over single tiles for hovering over option
 * areas. Rectangles are kept in control coordinates and shifted by m_left and m_top when compared
 * with the view.
 */
#include "mahjong/shared/hand_control.h"

#include <cstring>

namespace mahjong {

namespace {

// In each set rowRight is 13 pitches and width is drawnX plus one pitch: 13 * 49 = 637 and 645 +
// 49 = 694. HitTest and GetItemRect agree on the drawn tile only while this holds.
const tagHandMetrics kKestova = {49, 637, 645, 694, 88, 12};
const tagHandMetrics kDremasol = {49, 637, 645, 694, 81, 5};
const tagHandMetrics kBortelan = {47, 611, 619, 666, 80, 5};

}  // namespace

const tagHandMetrics& HandMetricsFor(enRuleSet program) {
  switch (program) {
    case RULES_DREMASOL: return kDremasol;
    case RULES_BORTELAN: return kBortelan;
    default: return kKestova;
  }
}

CHandControl::CHandControl(enRuleSet program) : m_program(program), m_metrics(HandMetricsFor(program)) {
  SetPosition(0, 0, 1, 1);
}

void CHandControl::SetPosition(int x, int y, int horizontal, int vertical) {
  m_x = x;
  m_y = y;
  m_horizontal = horizontal;
  m_vertical = vertical;
  // With the centre anchor, x = 400 and width 694 give a left edge of 400 - 347 = 53.
  m_left = horizontal == 0 ? x : horizontal == 1 ? x - m_metrics.width / 2 : x - m_metrics.width;
  m_top = vertical == 0 ? y : vertical == 1 ? y - m_metrics.height / 2 : y - m_metrics.height;
}

bool CHandControl::SetTiles(const BYTE* tiles, WORD n, BYTE drawnTile) {
  if (n > 13 || (n > 0 && tiles == nullptr)) return false;
  // Clears the raised and greyed flags along with the tiles, which is why the hover index is
  // dropped below as well.
  std::memset(m_items, 0, sizeof(m_items));
  for (WORD i = 0; i < n; ++i) m_items[i].tile = tiles[i];
  m_count = n;
  m_drawn = {drawnTile, false, false};
  m_hover = MJ_NO_ITEM;
  return true;
}

bool CHandControl::AddTiles(const BYTE* tiles, WORD n) {
  if (n > 0 && tiles == nullptr) return false;
  // A drawn tile already held counts towards the limit, and the check comes before any change, so
  // a refused call adds nothing.
  if (m_count + n + (m_drawn.tile != MJ_NO_TILE ? 1 : 0) > MJ_MAX_HAND) return false;
  for (WORD i = 0; i < n; ++i) {
    if (m_count < 13) m_items[m_count++] = {tiles[i], false, false};
    else m_drawn = {tiles[i], false, false};
  }
  return true;
}

void CHandControl::SetAllGreyed(bool greyed) {
  for (tagHandItem& item : m_items) item.greyed = greyed;
  if (m_drawn.tile != MJ_NO_TILE) m_drawn.greyed = greyed;
}

void CHandControl::SetChoiceMode(bool on) {
  if (on == m_choiceMode) return;
  m_choiceMode = on;
  if (!on) {
    for (tagHandItem& item : m_items) item.greyed = item.raised = false;
    m_drawn.greyed = m_drawn.raised = false;
    m_hoveredOption = MJ_NO_OPTION;
    m_optionCount = 0;
  }
}

bool CHandControl::EnterChoiceMode(const tagHandOption* options, BYTE n) {
  if (options == nullptr || n == 0 || n > MJ_MAX_OPTIONS) return false;
  // Every option is checked before the first is copied, so a refusal leaves the current mode and
  // options intact.
  for (BYTE i = 0; i < n; ++i)
    if (options[i].tileCount > sizeof(options[i].tiles)) return false;
  std::memcpy(m_options, options, n * sizeof(tagHandOption));
  m_optionCount = n;
  // Greys the whole hand first; the loop below then lights up just the tiles that some option
  // uses.
  SetAllGreyed(true);
  for (tagHandItem& item : m_items) item.raised = false;
  m_drawn.raised = false;
  m_hover = MJ_NO_ITEM;
  m_choiceMode = true;
  m_hoveredOption = MJ_NO_OPTION;
  for (BYTE o = 0; o < n; ++o) {
    tagTableRect area = {};
    for (BYTE t = 0; t < m_options[o].tileCount; ++t) {
      const BYTE tile = m_options[o].tiles[t];
      bool found = false;
      for (WORD i = 0; i < m_count && !found; ++i) {
        const tagTableRect r = GetItemRect(i);
        // A tile already inside the area is passed over, so an option naming one kind twice gets
        // two tiles. With 13 tiles at pitch 49 and equal ones at 4 and 5, the area grows from
        // 196..245 to 196..294.
        if (m_items[i].tile == tile && !area.ContainsRect(r)) {
          m_items[i].greyed = false;
          area = UnionRect(area, r);
          found = true;
        }
      }
      if (!found && m_drawn.tile != MJ_NO_TILE && m_drawn.tile == tile) {
        m_drawn.greyed = false;
        area = UnionRect(area, GetItemRect(MJ_DRAWN_ITEM));
      }
    }
    m_areas[o] = area;
  }
  return n == 1;
}

void CHandControl::GetChosenOption(tagHandOption& out) const {
  if (!m_choiceMode || m_optionCount == 0) {
    out.tileCount = 0;
    return;
  }
  // With nothing hovered, m_hoveredOption is 4, which is never below the count, so the first
  // option is returned. That also serves a single option taken without any mouse move.
  out = m_options[m_hoveredOption < m_optionCount ? m_hoveredOption : 0];
}

BYTE CHandControl::GetHoverTile() const {
  if (m_hover == MJ_DRAWN_ITEM) return m_drawn.tile;
  if (m_hover < m_count) return m_items[m_hover].tile;
  return MJ_NO_TILE;
}

tagTableRect CHandControl::GetItemRect(WORD index) const {
  int x;
  if (index == MJ_DRAWN_ITEM) x = m_metrics.drawnX;
  else if (index < m_count) x = (index - m_count + 13) * m_metrics.pitch;
  else return {};
  return {x, 0, x + m_metrics.pitch, m_metrics.height};
}

WORD CHandControl::HitTest(tagTablePoint p) const {
  const int dx = p.x - m_left, dy = p.y - m_top;
  // The top band is excluded, so pointing at the raised part of a tile does not count as a hit.
  if (dx < 0 || dx > m_metrics.width || dy < m_metrics.raise || dy > m_metrics.height) return MJ_NO_ITEM;
  if (dx >= m_metrics.rowRight) {
    if (m_drawn.tile != MJ_NO_TILE && dx >= m_metrics.width - m_metrics.pitch && !m_drawn.greyed)
      return MJ_DRAWN_ITEM;
    return MJ_NO_ITEM;
  }
  // Undoes the right alignment: dx = 500 with 4 tiles gives 500 / 49 - 9 = 1. Empty slots on the
  // left come out negative and are rejected below.
  const int k = dx / m_metrics.pitch - (13 - m_count);
  if (k >= 0 && k < m_count && !m_items[k].greyed) return WORD(k);
  return MJ_NO_ITEM;
}

// The raised flag also marks a tile as taken, so repeated kinds raise different tiles. All flags
// must be cleared beforehand, and `option` must be a valid index.
void CHandControl::RaiseOption(int option) {
  const tagHandOption& o = m_options[option];
  for (BYTE t = 0; t < o.tileCount; ++t) {
    bool found = false;
    for (WORD i = 0; i < m_count && !found; ++i) {
      if (m_items[i].tile == o.tiles[t] && !m_items[i].raised) {
        m_items[i].raised = true;
        found = true;
      }
    }
    if (!found && m_drawn.tile != MJ_NO_TILE && m_drawn.tile == o.tiles[t]) m_drawn.raised = true;
  }
}

bool CHandControl::OnMouseMove(tagTablePoint p, tagTableRect& dirty) {
  dirty = {};
  if (!m_enabled) return false;
  if (!m_choiceMode) {
    const WORD h = HitTest(p);
    if (h != m_hover) {
      tagTableRect r = UnionRect(GetItemRect(m_hover), GetItemRect(h));
      if (!r.IsEmpty()) {
        r.right += 40;
        dirty = r.Offset(m_left, m_top);
      }
      // The old tile is lowered before the new one is raised. The test against 13 keeps MJ_NO_ITEM
      // from indexing the array.
      if (m_hover == MJ_DRAWN_ITEM) m_drawn.raised = false;
      else if (m_hover < 13) m_items[m_hover].raised = false;
      m_hover = h;
      if (h == MJ_DRAWN_ITEM) m_drawn.raised = true;
      else if (h < 13) m_items[h].raised = true;
    }
    return h != MJ_NO_ITEM;
  }
  BYTE hovered = MJ_NO_OPTION;
  // Where areas overlap, the option with the lowest index wins.
  for (BYTE i = 0; i < m_optionCount && hovered == MJ_NO_OPTION; ++i)
    if (OptionAreaInView(i).Contains(p)) hovered = i;
  if (m_hoveredOption < m_optionCount) dirty = OptionAreaInView(m_hoveredOption);
  if (hovered != m_hoveredOption) {
    for (tagHandItem& item : m_items) item.raised = false;
    m_drawn.raised = false;
    m_hoveredOption = hovered;
    if (hovered != MJ_NO_OPTION) {
      RaiseOption(hovered);
      dirty = UnionRect(dirty, OptionAreaInView(hovered));
    }
  }
  return hovered != MJ_NO_OPTION;
}

// Takes no point and relies on the hover left by OnMouseMove. `tile` is set just for a discard;
// for an option the caller asks GetChosenOption.
enHandClick CHandControl::OnClick(BYTE& tile) const {
  tile = MJ_NO_TILE;
  if (m_choiceMode) return m_hoveredOption < m_optionCount ? HAND_CLICK_OPTION : HAND_CLICK_NONE;
  const BYTE hovered = GetHoverTile();
  if (hovered == MJ_NO_TILE) return HAND_CLICK_NONE;
  tile = hovered;
  return HAND_CLICK_DISCARD;
}

void CHandControl::Draw(DrawList& out) const {
  auto item = [&](const tagHandItem& it, int x) {
    if (FaceIndex(it.tile) < 0) return;
    const BYTE face = m_showFaces ? it.tile : MJ_NO_TILE;
    // The shadow stays at the resting height and moves 3 to the right under a raised tile, while
    // the tile itself goes up to m_top.
    out.push_back({BYTE(IMG_USER_BOTTOM_SHADOW), kWholeImage, x + (it.raised ? 3 : 0), m_top + m_metrics.raise});
    AddTile(out, it.greyed ? IMG_SHEET_USER_BOTTOM_GRAYED : IMG_SHEET_USER_BOTTOM, face, x,
            it.raised ? m_top : m_top + m_metrics.raise, false);
  };
  for (WORD i = 0; i < m_count; ++i) item(m_items[i], m_left + (13 - m_count + i) * m_metrics.pitch);
  if (m_drawn.tile != MJ_NO_TILE) item(m_drawn, m_left + m_metrics.drawnX);
}

}  // namespace mahjong
