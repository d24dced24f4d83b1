/*
 * Turns a bound card row into a child window shaped like its cards. Sync is the centre: it reads
 * the row, compares it with the cached state and, on a change, resizes the window, rebuilds its
 * region and asks for a repaint. Painting and hit testing then work from the cached items, so they
 * agree with what was last laid out. A completed click changes the row first, posts a message to
 * the notify window and calls Sync again. The row must be bound and the window created before Sync
 * has any effect.
 */
#include "cards/shengji/win/card_strip_wnd.h"

#include "cards/shengji/game/shengji_game.h"
#include "cards/shengji/win/shj_win_res.h"
#include "platform/winui/gdi.h"

namespace shengji {

namespace {

constexpr wchar_t kClassName[] = L"ShjCardStrip";

bool RegisterClassOnce() {
  // The static runs the registration once and keeps its result, so after a failure every later
  // CreateRow fails too.
  static const bool registered = [] {
    CWnd::tagClassArgs args;
    args.name = kClassName;
    args.background = nullptr;  // the paint draws everything the region lets show
    args.style = CS_DBLCLKS;
    return CWnd::RegisterWindowClass(args);
  }();
  return registered;
}

bool SameItems(const std::vector<tagShjRowItem>& a, const std::vector<tagShjRowItem>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].picked != b[i].picked || a[i].card != b[i].card) return false;
  return true;
}

}  // namespace

const cards::CCardBitmap& ShjCardBitmap() {
  static cards::CCardBitmap bitmap;
  // Loading is tried once, on the first call. A failed load is not repeated; users of the bitmap
  // have to cope with it being null.
  static const bool loaded = bitmap.Load(::GetModuleHandleW(nullptr), IDB_SHJ_CARDS);
  (void)loaded;
  return bitmap;
}

bool CCardStripWnd::CreateRow(HWND parent, UINT id) {
  if (!RegisterClassOnce()) return false;
  tagCreateArgs args;
  args.parent = parent;
  args.className = kClassName;
  args.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  args.x = args.y = 0;
  // The window starts with no area and gets its real size and place from Sync.
  args.width = args.height = 0;
  args.controlId = id;
  return Create(args);
}

void CCardStripWnd::SetAnchor(const tagShjAnchor& anchor) {
  m_anchor = anchor;
  m_shown.clear();
  // No real cell width is negative, so this forces the next Sync to lay out again. Clearing the
  // items alone would not do it for an empty row, which would still compare as unchanged.
  m_shownGeometry.cellWidth = -1;
  Sync();
}

tagShjRowGeometry CCardStripWnd::Geometry() const {
  tagShjRowGeometry g;
  const cards::CCardBitmap& bitmap = ShjCardBitmap();
  // Without the bitmap a cell of 70 by 95 stands in, so layout, region and hit testing keep
  // working.
  g.cellWidth = bitmap.IsNull() ? 70 : bitmap.CellWidth();
  g.cellHeight = bitmap.IsNull() ? 95 : bitmap.CellHeight();
  if (m_row != nullptr) {
    g.horizontal = m_row->IsHorizontal();
    g.hSpacing = m_row->GetHorizontalSpacing();
    g.vSpacing = m_row->GetVerticalSpacing();
    g.rise = m_row->GetRise();
  }
  return g;
}

std::vector<tagShjRowItem> CCardStripWnd::Items() const {
  std::vector<tagShjRowItem> items;
  if (m_row == nullptr) return items;
  for (WORD i = 0; i < m_row->GetCount(); ++i) {
    const auto item = m_row->GetItem(i);
    if (item) items.push_back({item->shot, item->card});
  }
  return items;
}

void CCardStripWnd::Sync() {
  if (!IsWindow() || m_row == nullptr) return;
  const std::vector<tagShjRowItem> items = Items();
  const tagShjRowGeometry g = Geometry();
  const bool faces = m_row->IsShowFaces();
  const bool sameGeometry = g.cellWidth == m_shownGeometry.cellWidth && g.cellHeight == m_shownGeometry.cellHeight &&
                            g.horizontal == m_shownGeometry.horizontal && g.hSpacing == m_shownGeometry.hSpacing &&
                            g.vSpacing == m_shownGeometry.vSpacing && g.rise == m_shownGeometry.rise;
  // Without this early return each call would move the window, rebuild the region and repaint even
  // when nothing had changed.
  if (sameGeometry && faces == m_shownFaces && SameItems(items, m_shown)) return;
  m_shown = items;
  m_shownGeometry = g;
  m_shownFaces = faces;
  m_size = ShjRowSize(g, int(items.size()));
  m_origin = ShjRowOrigin(m_anchor, m_size);
  ::SetWindowPos(m_hWnd, nullptr, m_origin.x, m_origin.y, m_size.cx, m_size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // A gap keeps its index, and so its place in the layout, but adds nothing to the region.
    if (items[i].card == cards::CARD_GAP) continue;
    const tagShjPoint at = ShjRowItemPlace(g, int(i), items[i].picked != 0);
    // GDI leaves out the right and bottom edges of a region, hence the extra pixel. CombineRgn
    // copies the shape, so each card's region is deleted right after it is merged.
    HRGN card = ::CreateRoundRectRgn(at.x, at.y, at.x + g.cellWidth + 1, at.y + g.cellHeight + 1, 3, 3);
    ::CombineRgn(region, region, card, RGN_OR);
    ::DeleteObject(card);
  }
  // The window owns the region from here on.
  ::SetWindowRgn(m_hWnd, region, TRUE);
  Invalidate(false);
}

void CCardStripWnd::OnPaint(CPaintDC& dc) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  if (client.right <= 0 || client.bottom <= 0) return;
  // The row is drawn off screen and copied in one step, so overlapping cards do not flicker as
  // they are painted over each other.
  CMemoryDC memory(dc.Get(), client.right, client.bottom);
  if (!memory.Valid()) return;
  const tagShjRowGeometry g = Geometry();
  const cards::CCardBitmap& bitmap = ShjCardBitmap();
  for (std::size_t i = 0; i < m_shown.size(); ++i) {
    const BYTE card = m_shown[i].card;
    if (card == cards::CARD_GAP) continue;
    const tagShjPoint at = ShjRowItemPlace(g, int(i), m_shown[i].picked != 0);
    // If a cell cannot be drawn, a white rectangle of the same size marks the card's place.
    if (!bitmap.DrawCell(memory, at.x, at.y, cards::CardCell(card, m_shownFaces))) {
      RECT r{at.x, at.y, at.x + g.cellWidth, at.y + g.cellHeight};
      ::FillRect(memory, &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    }
  }
  ::BitBlt(dc.Get(), 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
}

int CCardStripWnd::HitTest(POINT p) const {
  const tagShjRowGeometry g = Geometry();
  return ShjRowHitTest(g, m_shown.data(), int(m_shown.size()), {p.x, p.y});
}

LRESULT CCardStripWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Returning TRUE ends the cursor handling here; otherwise the default processing could put the
  // class or parent cursor back.
  if (msg == WM_SETCURSOR && m_row != nullptr && m_row->IsSelectable()) {
    static HCURSOR hand = ::LoadCursorW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDC_SHJ_HAND_CURSOR));
    ::SetCursor(hand != nullptr ? hand : ::LoadCursorW(nullptr, IDC_HAND));
    return TRUE;
  }
  return CWnd::WindowProc(msg, wParam, lParam);
}

// Only remembers which card was pressed. The pick changes on release, so the user can still back
// out by moving off the card.
void CCardStripWnd::OnLButtonDown(UINT, POINT pt) {
  if (m_row != nullptr && m_row->IsHorizontal() && m_row->IsSelectable()) m_pressed = HitTest(pt);
}

void CCardStripWnd::OnLButtonUp(UINT, POINT pt) {
  if (m_row == nullptr || m_pressed < 0 || !m_row->IsHorizontal() || !m_row->IsSelectable()) return;
  if (HitTest(pt) != m_pressed) return;
  const auto item = m_row->GetItem(WORD(m_pressed));
  if (!item || item->card == cards::CARD_GAP) return;
  m_row->ToggleShoot(WORD(m_pressed));
  // Posted rather than sent, so the handler returns without waiting for the receiver. The row
  // already holds the new pick at this point.
  if (m_notify != nullptr) ::PostMessageW(m_notify, UM_SHJ_CARD_PICKED, 0, 0);
  Sync();
}

// Unlike the left button this does not look for a card: a right click anywhere inside the window's
// region counts.
void CCardStripWnd::OnRButtonUp(UINT, POINT) {
  if (m_row != nullptr && m_row->IsHorizontal() && m_row->IsSelectable() && m_notify != nullptr)
    ::PostMessageW(m_notify, UM_SHJ_RIGHT_CLICK, 0, 0);
}

}  // namespace shengji
