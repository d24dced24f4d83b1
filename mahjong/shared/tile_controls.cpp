/*
 * Turns the state of the wall, the concealed and revealed hands and the melds into entries of a
 * draw list. Setters that return a bool check their input before storing it, so a refused call
 * leaves the control as it was. The Draw methods change no state: they work out positions from the
 * origin, the direction and the rule set, then append images. The order of appending matters,
 * because a later image covers an earlier one; hence shadows go before tiles, and the loops follow
 * the screen from left to right or top to bottom.
 */
#include "mahjong/shared/tile_controls.h"

#include <cstring>

namespace mahjong {

namespace {

const tagTableImageInfo& Info(enRuleSet program, enTableImage image) { return TableImageInfo(program, image); }

// Two places make a column: the even place is the upper tile and the odd one after it the lower.
constexpr int kColumns = CWallControl::kPlaces / 2;
constexpr int kSideStep = 21;  // a column of a side wall

// Where a place stands in the head end's order: 32, 33, 30, 31, ..., 0, 1.
int HeadOrder(int place) { return (kColumns - 1 - place / 2) * 2 + (place & 1); }

}  // namespace

// ---- wall --------------------------------------------------------------------------------------

bool CWallControl::SetDirection(int direction) {
  if (!IsDirection(direction)) return false;
  m_direction = direction;
  return true;
}

bool CWallControl::SetTakenCounts(WORD head, WORD tail) {
  // The sum is taken as int and cannot wrap. Keeping it within kPlaces stops the two ends from
  // claiming the same place.
  if (head + tail > kPlaces) return false;
  m_head = head;
  m_tail = tail;
  return true;
}

void CWallControl::SetMark(int place, int show) {
  // -1 matches no column. DrawColumn compares the mark with the upper place, so an odd place
  // highlights nothing.
  m_mark = place >= 0 && place < kPlaces ? place : -1;
  m_show = show;
}

void CWallControl::SetShownTile(WORD index, BYTE tile) {
  // The index serves only as a range check; DrawShownTile takes the position from m_tail.
  if (index < kPlaces) m_shownTile = tile;
}

// The taken counts stay, so showing a full wall again also needs SetTakenCounts(0, 0).
void CWallControl::ResetPlaces() { std::memset(m_states, 0, sizeof(m_states)); }

bool CWallControl::MarkPlacesGone(WORD place, BYTE n) {
  // The run goes downwards from place: place 2 with n = 3 marks 2, 1 and 0, while n = 4 would pass
  // below 0 and is refused as a whole.
  if (place >= kPlaces || place + 1 < n) return false;
  for (int i = 0; i < n; ++i) m_states[place - i] = kGone;
  return true;
}

// Takes one tile from either end and fails once both counts together cover the wall. Under
// RULES_BORTELAN, places already gone are counted as well, so the count moves on until it covers a
// place that still had a tile.
bool CWallControl::TakeTile(bool fromTail) {
  if (m_head + m_tail >= kPlaces) return false;
  const bool skips = m_program == RULES_BORTELAN;
  if (fromTail) {
    // The place just counted is m_tail - 1. With places 0 and 1 gone, a count of 0 goes to 1, 2
    // and then 3, and place 2 is the tile taken.
    ++m_tail;
    while (skips && IsGone(WORD(m_tail - 1)) && m_head + m_tail < kPlaces) ++m_tail;
    return true;
  }
  ++m_head;
  if (!skips) return true;
  const int r = kPlaces - m_head;
  // Within a column the head end takes the upper tile first, so the plain countdown is swapped in
  // pairs: with 34 places, m_head = 1 gives r = 33 and place 32, and m_head = 2 gives r = 32 and
  // place 33.
  int j = r % 2 == 0 ? r + 1 : r - 1;
  while (IsGone(WORD(j)) && m_head + m_tail < kPlaces) {
    ++m_head;
    // From a lower tile the next one is the upper tile of the column before, three places down (33
    // to 30). Place 1 has no column before it, so the walk ends there.
    if (j % 2 == 1) {
      if (j < 3) break;
      j -= 3;
    } else {
      j += 1;
    }
  }
  return true;
}

// The origin lies at the head end in every direction. The top and right walls run away from it to
// the right and downwards; the bottom and left walls treat it as their far edge, so their first
// column is already set back by one image.
tagTablePoint CWallControl::ColumnPoint(int column) const {
  const int w = Info(m_program, IMG_HEAP_DOUBLE_H).width;
  const int h = Info(m_program, IMG_HEAP_DOUBLE_V).height;
  const int fromHead = kColumns - 1 - column;
  switch (m_direction) {
    case MJ_DIR_TOP: return {m_x + fromHead * w, m_y};
    case MJ_DIR_RIGHT: return {m_x, m_y + fromHead * kSideStep};
    case MJ_DIR_BOTTOM: return {m_x - (kColumns - column) * w, m_y};
    default: return {m_x, m_y - h - fromHead * kSideStep};
  }
}

tagTablePoint CWallControl::GetPlacePoint(WORD place) const {
  if (place >= kPlaces) return {m_x, m_y};
  tagTablePoint p = ColumnPoint(place / 2);
  if (place & 1) p.y += m_direction == MJ_DIR_RIGHT ? 10 : 9;
  return p;
}

// Uses the same pair swap as TakeTile for the head end, but for the tile after the current count.
// The clamps keep the answer on a real place when the wall is used up.
tagTablePoint CWallControl::GetNextTakePoint(bool fromTail) const {
  if (fromTail) return GetPlacePoint(m_tail < kPlaces ? m_tail : kPlaces - 1);
  const int next = m_head + 1 <= kPlaces ? m_head + 1 : kPlaces;
  const int r = kPlaces - next;
  return GetPlacePoint(WORD(r % 2 == 0 ? r + 1 : r - 1));
}

// The tail takes places in plain order and the head in HeadOrder: with both counts at 3, places 0,
// 1, 2 and 32, 33, 30 are taken.
bool CWallControl::Taken(int place) const { return place < m_tail || HeadOrder(place) < m_head; }

// How far a lower tile standing alone is drawn below its column's origin.
int CWallControl::LowerBy(bool halfColumnAtRightEnd) const {
  const bool side = m_direction == MJ_DIR_LEFT || m_direction == MJ_DIR_RIGHT;
  if (m_program == RULES_BORTELAN) return side ? 10 : 13;
  if (halfColumnAtRightEnd) return 13;
  return m_direction == MJ_DIR_RIGHT ? 10 : 12;
}

void CWallControl::DrawColumn(DrawList& out, int column) const {
  const int upper = column * 2, lower = upper + 1;
  const bool up = !Taken(upper) && m_states[upper] != kGone;
  const bool low = !Taken(lower) && m_states[lower] != kGone;
  if (!up && !low) return;
  const bool side = m_direction == MJ_DIR_LEFT || m_direction == MJ_DIR_RIGHT;
  const bool marked = m_program != RULES_BORTELAN && m_mark == upper;
  const BYTE single = side ? (marked ? IMG_HEAP_SINGLE_V8 : IMG_HEAP_SINGLE_V)
                           : (marked ? IMG_HEAP_SINGLE_H8 : IMG_HEAP_SINGLE_H);
  const BYTE twin = side ? (marked ? IMG_HEAP_DOUBLE_V8 : IMG_HEAP_DOUBLE_V)
                         : (marked ? IMG_HEAP_DOUBLE_H8 : IMG_HEAP_DOUBLE_H);
  const tagTablePoint p = ColumnPoint(column);
  // An odd count means that end has taken only the upper tile of its column: m_tail = 3 leaves
  // place 3 in column 1.
  const bool tailHalf = m_tail % 2 == 1 && column == m_tail / 2;
  const bool headHalf = m_head % 2 == 1 && column == kColumns - 1 - m_head / 2;
  if ((tailHalf || headHalf) && !up) {
    // The right end of the top wall is its tail end, of the bottom wall its head end.
    const bool rightEnd = (m_direction == MJ_DIR_TOP && tailHalf) || (m_direction == MJ_DIR_BOTTOM && headHalf);
    const int y = p.y + LowerBy(rightEnd);
    out.push_back({BYTE(side ? IMG_HEAP_SINGLE_V_SHADOW : IMG_HEAP_SINGLE_H_SHADOW), kWholeImage, p.x, y});
    out.push_back({single, kWholeImage, p.x, y});
    return;
  }
  // Both ends take the upper tile first, so a single tile gets this far only when its partner was
  // marked gone. It then keeps the shadow of the full column.
  out.push_back({BYTE(side ? IMG_HEAP_DOUBLE_V_SHADOW : IMG_HEAP_DOUBLE_H_SHADOW), kWholeImage, p.x, p.y});
  if (up && low) out.push_back({twin, kWholeImage, p.x, p.y});
  else if (low) out.push_back({single, kWholeImage, p.x, p.y + LowerBy(false)});
  else out.push_back({single, kWholeImage, p.x, p.y});
}

void CWallControl::DrawShownTile(DrawList& out) const {
  if (m_program == RULES_BORTELAN || !m_show || m_tail == 0 || m_shownTile == MJ_EMPTY_PLACE) return;
  // The shown tile lies where the last tail tile was taken. With m_tail = 6 that is place 5, the
  // lower tile of column 2; hence an even count moves it down.
  const int place = m_tail - 1;
  tagTablePoint p = ColumnPoint(place / 2);
  if (m_tail % 2 == 0) p.y += m_direction == MJ_DIR_RIGHT ? 10 : 12;
  else if (m_direction == MJ_DIR_TOP) p.y += 1;
  const enTableImage sheet = m_direction == MJ_DIR_TOP      ? IMG_SHEET_TABLE_TOP
                             : m_direction == MJ_DIR_BOTTOM ? IMG_SHEET_TABLE_BOTTOM
                                                            : IMG_SHEET_TABLE_LEFT;
  AddTile(out, sheet, m_shownTile, p.x, p.y, true);
}

void CWallControl::Draw(DrawList& out) const {
  if (m_direction == MJ_DIR_TOP || m_direction == MJ_DIR_RIGHT) {
    for (int column = kColumns - 1; column >= 0; --column) DrawColumn(out, column);
    DrawShownTile(out);
    return;
  }
  // On these two walls the columns after the shown tile must cover it, so it is drawn right after
  // its own column. With nothing taken from the tail, -1 matches no column.
  const int shownAfter = m_tail > 0 ? (m_tail - 1) / 2 : -1;
  for (int column = 0; column < kColumns; ++column) {
    DrawColumn(out, column);
    if (column == shownAfter) DrawShownTile(out);
  }
}

// ---- concealed hand ----------------------------------------------------------------------------

bool CHiddenHandControl::SetDirection(int direction) {
  if (!IsDirection(direction)) return false;
  m_direction = direction;
  return true;
}

bool CHiddenHandControl::SetCount(WORD count, BYTE drawn) {
  if (drawn > 1 || count + drawn > MJ_MAX_HAND) return false;
  m_count = count;
  m_drawn = drawn;
  return true;
}

bool CHiddenHandControl::SetDrawn(BYTE drawn) { return SetCount(m_count, drawn); }

bool CHiddenHandControl::AddTiles(WORD n) {
  if (m_count + n + m_drawn > MJ_MAX_HAND) return false;
  // Below 13 the new tiles join the row. From 13 on, the limit above leaves room for one tile at
  // most, and that one becomes the drawn tile, which stands apart.
  if (m_count < 13) m_count = WORD(m_count + n);
  else if (n > 0) m_drawn = 1;
  return true;
}

tagTablePoint CHiddenHandControl::GetDrawnPoint() const {
  // Equals the place Draw works out for the left hand, where the step and gap terms cancel. Change
  // both together.
  if (m_direction == MJ_DIR_LEFT) return {m_x, m_y - Info(m_program, IMG_USER_LEFT).height};
  return {m_x, m_y};
}

void CHiddenHandControl::Draw(DrawList& out) const {
  const int step = m_program == RULES_BORTELAN ? 22 : 20;
  const int offset = m_program == RULES_BORTELAN ? 32 : 30;
  auto back = [&](BYTE shadow, BYTE image, int x, int y) {
    out.push_back({shadow, kWholeImage, x, y});
    out.push_back({image, kWholeImage, x, y});
  };
  switch (m_direction) {
    case MJ_DIR_TOP: {
      const int w = Info(m_program, IMG_USER_TOP).width;
      if (m_drawn) back(IMG_USER_TOP_SHADOW, IMG_USER_TOP, m_x, m_y);
      for (int i = 0; i < m_count; ++i) back(IMG_USER_TOP_SHADOW, IMG_USER_TOP, m_x + w + 12 + i * w, m_y);
      break;
    }
    case MJ_DIR_RIGHT:
      if (m_drawn) back(IMG_USER_RIGHT_SHADOW, IMG_USER_RIGHT, m_x, m_y);
      for (int i = 0; i < m_count; ++i) back(IMG_USER_RIGHT_SHADOW, IMG_USER_RIGHT, m_x, m_y + offset + step * i);
      break;
    case MJ_DIR_LEFT: {
      // Worked backwards from the origin so that the drawn tile keeps its place and the row grows
      // upwards. Its gap of 8 stays reserved even when no tile is drawn.
      const int top = m_y - step * m_count - Info(m_program, IMG_USER_LEFT).height - 8;
      for (int i = 0; i < m_count; ++i) back(IMG_USER_LEFT_SHADOW, IMG_USER_LEFT, m_x, top + step * i);
      if (m_drawn) back(IMG_USER_LEFT_SHADOW, IMG_USER_LEFT, m_x, top + step * m_count + 8);
      break;
    }
    default: break;  // the own hand is its own control
  }
}

// ---- revealed hand -----------------------------------------------------------------------------

bool CRevealedHandControl::SetDirection(int direction) {
  if (!IsDirection(direction)) return false;
  m_direction = direction;
  return true;
}

bool CRevealedHandControl::SetTiles(const BYTE* tiles, WORD count) {
  if (count > MJ_MAX_HAND || (count > 0 && tiles == nullptr)) return false;
  m_count = count;
  // Clearing first keeps tiles of an earlier, longer hand from lingering behind a shorter one.
  std::memset(m_tiles, 0, sizeof(m_tiles));
  if (count > 0) std::memcpy(m_tiles, tiles, count);
  return true;
}

// In every direction the last tile of m_tiles has a fixed place and a shorter hand leaves its gap
// at the other end. For the top and right hands this takes reading the array backwards.
void CRevealedHandControl::Draw(DrawList& out) const {
  const bool bortelan = m_program == RULES_BORTELAN;
  const int step = bortelan ? 23 : 24;
  const enTableImage sheet = TableSheetFor(m_direction);
  const tagTableImageInfo& info = Info(m_program, sheet);
  const int fw = CellWidth(info), fh = info.height;
  for (int i = 0; i < m_count; ++i) {
    switch (m_direction) {
      case MJ_DIR_TOP: AddTile(out, sheet, m_tiles[m_count - 1 - i], m_x - 14 * fw + i * fw, m_y, true); break;
      case MJ_DIR_RIGHT:
        // 312 is 13 steps of 24 and 299 is 13 steps of 23, so the fourteenth tile would end
        // exactly at m_y.
        AddTile(out, sheet, m_tiles[m_count - 1 - i], m_x, m_y - fh - (bortelan ? 299 : 312) + step * i, true);
        break;
      case MJ_DIR_BOTTOM: AddTile(out, sheet, m_tiles[i], m_x + (14 - m_count + i) * fw, m_y, true); break;
      default: AddTile(out, sheet, m_tiles[i], m_x, m_y - step * m_count + (bortelan ? 322 : 336) + step * i, true);
    }
  }
}

// ---- meld --------------------------------------------------------------------------------------

bool CMeldControl::SetDirection(int direction) {
  if (!IsDirection(direction)) return false;
  m_direction = direction;
  return true;
}

bool CMeldControl::SetTiles(const BYTE* tiles, WORD count) {
  if (count > 4 || (count > 0 && tiles == nullptr)) return false;
  m_count = count;
  std::memset(m_tiles, 0, sizeof(m_tiles));
  if (count > 0) std::memcpy(m_tiles, tiles, count);
  // An emptied meld forgets who provided it; otherwise the old arrow would appear on the next
  // tiles put here.
  if (count == 0) m_provider = MJ_DIR_NONE;
  return true;
}

BYTE CMeldControl::GetShownTile(WORD i) const {
  // A face-down tile and an index past the end give the same answer, so the caller cannot tell
  // them apart.
  if (i >= m_count || !m_exposed) return MJ_NO_TILE;
  return m_tiles[i];
}

void CMeldControl::Draw(DrawList& out, bool withShadow) const {
  if (m_count == 0) return;
  const bool bortelan = m_program == RULES_BORTELAN;
  const int step = bortelan ? 23 : 24;
  // The fourth tile of a kong lies on the middle one, 12 pixels higher, in every direction. On the
  // right that is 24 + 12 = 36 or 23 + 12 = 35 up from the first tile; on the left it is 24 - 12 =
  // 12 or 23 - 12 = 11 down.
  const int fourthSide = bortelan ? 35 : 36;
  const int fourthSideDown = bortelan ? 11 : 12;
  const enTableImage sheet = TableSheetFor(m_direction);
  const tagTableImageInfo& info = Info(m_program, sheet);
  const int fw = CellWidth(info), fh = info.height;
  const int h = m_y - fh;
  tagTablePoint at[4];
  tagTableRect box;
  switch (m_direction) {
    case MJ_DIR_TOP:
      at[0] = {m_x - fw, m_y}; at[1] = {m_x - 2 * fw, m_y}; at[2] = {m_x - 3 * fw, m_y};
      at[3] = {m_x - 2 * fw, m_y - 12};
      box = {m_x - 2 * fw, m_y, m_x - fw, m_y + (bortelan ? 30 : 25)};
      break;
    case MJ_DIR_RIGHT:
      at[0] = {m_x, h}; at[1] = {m_x, h - step}; at[2] = {m_x, h - 2 * step};
      at[3] = {m_x, h - fourthSide};
      box = {m_x, h - step, m_x + fw, h};
      break;
    case MJ_DIR_BOTTOM:
      at[0] = {m_x, m_y}; at[1] = {m_x + fw, m_y}; at[2] = {m_x + 2 * fw, m_y};
      at[3] = {m_x + fw, m_y - 12};
      box = {m_x + fw, m_y, m_x + 2 * fw, m_y + (bortelan ? 30 : 26)};
      break;
    default:
      at[0] = {m_x, m_y}; at[1] = {m_x, m_y + step}; at[2] = {m_x, m_y + 2 * step};
      at[3] = {m_x, m_y + fourthSideDown};
      box = {m_x, m_y + step, m_x + fw, m_y + 2 * step};
  }
  auto face = [&](int i) { return m_exposed ? m_tiles[i] : MJ_NO_TILE; };
  const int shown = m_count < 3 ? m_count : 3;
  // Screen order, each tile over the one before it.
  if (m_direction == MJ_DIR_TOP || m_direction == MJ_DIR_RIGHT) {
    for (int i = shown - 1; i >= 0; --i) AddTile(out, sheet, face(i), at[i].x, at[i].y, withShadow);
  } else {
    for (int i = 0; i < shown; ++i) AddTile(out, sheet, face(i), at[i].x, at[i].y, withShadow);
  }
  // Comes after the row because it has to cover the middle tile.
  if (m_count == 4) AddTile(out, sheet, face(3), at[3].x, at[3].y, withShadow);
  // A meld without a provider, or provided by its own seat, gets no arrow.
  if (IsDirection(m_provider) && m_provider != m_direction) {
    const tagTableImageInfo& arrows = Info(m_program, IMG_DIRECTION_OPERATE);
    const int aw = CellWidth(arrows), ah = arrows.height;
    // The arrow is centred on the middle tile, so on a kong it rises with the fourth tile.
    const int raise = m_count == 4 ? 12 : 0;
    out.push_back({BYTE(IMG_DIRECTION_OPERATE), BYTE(m_provider),
                   box.left + (box.right - box.left - aw) / 2, box.top + (box.bottom - box.top - ah) / 2 - raise});
  }
}

}  // namespace mahjong
