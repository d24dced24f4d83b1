/*
 * Moves a child window along one axis as the mouse drags it and reports to a sink on release. A
 * press records the pointer and the bar's edge, moves past the slop place the bar from those two
 * fixed values, and the release tells a drag from a click by m_moved. Edges and the range are in
 * the parent's client coordinates, pointer travel in screen coordinates. Painting uses the skin's
 * bar picture, or a plain colour without one.
 */
#include "platform/vastrel/win/skin_splitter.h"

#include <windowsx.h>

#include "platform/vastrel/win/skin_manager.h"

namespace {
constexpr wchar_t kSplitterClass[] = L"VastrelSplitter";
constexpr int kDragSlop = 2;  // pixels a press may wander and still be a click
}

bool CSkinSplitter::Create(HWND parent, UINT controlId, bool vertical, const RECT& rect) {
  tagClassArgs cls;
  cls.name = kSplitterClass;
  // No class brush: OnEraseBkgnd claims the erase and OnPaint covers the whole client area, which
  // avoids flicker.
  cls.background = nullptr;
  cls.cursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(vertical ? IDC_SIZEWE : IDC_SIZENS));
  if (!RegisterWindowClass(cls)) return false;
  m_vertical = vertical;
  tagCreateArgs args;
  args.parent = parent;
  args.className = kSplitterClass;
  args.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  args.x = rect.left;
  args.y = rect.top;
  args.width = rect.right - rect.left;
  args.height = rect.bottom - rect.top;
  args.controlId = controlId;
  if (!CWnd::Create(args)) return false;
  const DWORD barId = CCaskelManager::GetPictureId(SKIN_CONTROL_BASE, SKIN_CONTROL_SPLITTER);
  if (barId != 0) m_bar.LoadFromResource(CCaskelManager::GetResourceModule(), barId);
  return true;
}

// A reversed range collapses to its minimum: 200 and 100 give 200 to 200. The bar is not moved
// here; the range takes effect at the next drag.
void CSkinSplitter::SetSplitterRange(int minimum, int maximum) {
  m_min = minimum;
  m_max = maximum < minimum ? minimum : maximum;
}

bool CSkinSplitter::SetButtonImage(UINT resourceId, HINSTANCE instance) {
  if (resourceId == 0) {
    m_button.Destroy();
    Invalidate(false);
    return true;
  }
  if (instance == nullptr) instance = CCaskelManager::GetResourceModule();
  const bool loaded = m_button.LoadFromResource(instance, resourceId);
  Invalidate(false);
  return loaded;
}

RECT CSkinSplitter::ButtonRect() const {
  RECT client{};
  if (m_hWnd == nullptr || m_button.IsNull()) return client;
  GetClientRect(m_hWnd, &client);
  const int w = m_button.GetWidth(), h = m_button.GetHeight();
  // A 6 by 50 picture in a 6 by 300 bar lies at x 0, y 125. A picture wider than the bar gets a
  // negative x.
  const int x = (client.right - w) / 2, y = (client.bottom - h) / 2;
  return RECT{x, y, x + w, y + h};
}

int CSkinSplitter::ClampPosition(int requested) const {
  if (requested < m_min) return m_min;
  if (requested > m_max) return m_max;
  return requested;
}

int CSkinSplitter::LeadingEdge() const {
  RECT r{};
  GetWindowRect(m_hWnd, &r);
  POINT p{r.left, r.top};
  ScreenToClient(GetParent(m_hWnd), &p);
  return m_vertical ? p.x : p.y;
}

bool CSkinSplitter::OnEraseBkgnd(HDC) { return true; }

void CSkinSplitter::OnPaint(CPaintDC& dc) {
  RECT client{};
  GetClientRect(m_hWnd, &client);
  if (!m_bar.IsNull()) {
    m_bar.StretchBlt(dc, 0, 0, client.right, client.bottom);
  } else {
    CBrush brush(CreateSolidBrush(CCaskelManager::GetColour(SKIN_COLOUR_BACK, RGB(230, 249, 255))));
    FillRect(dc, &client, brush.Get());
  }
  if (!m_button.IsNull()) {
    const RECT b = ButtonRect();
    m_button.TransparentDraw(dc, b.left, b.top);
  }
}

void CSkinSplitter::OnLButtonDown(UINT, POINT pt) {
  SetCapture(m_hWnd);
  m_dragging = true;
  m_moved = false;
  m_start = pt;
  // Kept in screen coordinates, as the client area travels with the bar and client points would
  // shift under a still pointer.
  ClientToScreen(m_hWnd, &m_start);
  m_startEdge = LeadingEdge();
}

void CSkinSplitter::OnMouseMove(UINT, POINT pt) {
  if (!m_dragging) return;
  POINT screen = pt;
  ClientToScreen(m_hWnd, &screen);
  const int delta = m_vertical ? screen.x - m_start.x : screen.y - m_start.y;
  // Travel of 2 pixels is still a click, 3 starts a drag; m_moved then stays set, so going back to
  // the start is a drag too.
  if (!m_moved && (delta > kDragSlop || delta < -kDragSlop)) m_moved = true;
  if (!m_moved) return;
  // From edge 200, 30 pixels of travel ask for 230; a maximum of 220 stops the bar there.
  const int edge = ClampPosition(m_startEdge + delta);
  RECT r{};
  GetWindowRect(m_hWnd, &r);
  POINT topLeft{r.left, r.top};
  ScreenToClient(GetParent(m_hWnd), &topLeft);
  SetWindowPos(m_hWnd, nullptr, m_vertical ? edge : topLeft.x, m_vertical ? topLeft.y : edge, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSkinSplitter::OnLButtonUp(UINT, POINT pt) {
  if (!m_dragging) return;
  m_dragging = false;
  if (GetCapture() == m_hWnd) ReleaseCapture();
  if (m_sink == nullptr) return;
  if (m_moved) {
    m_sink->OnSplitterEvent(this, static_cast<UINT>(GetDlgCtrlID(m_hWnd)), LeadingEdge());
  } else {
    const RECT b = ButtonRect();
    if (PtInRect(&b, pt)) m_sink->OnSplitterButton(this);
  }
}

LRESULT CSkinSplitter::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Losing the capture to another window ends the drag without telling the sink; the bar stays
  // where it was.
  if (msg == WM_CAPTURECHANGED && reinterpret_cast<HWND>(lParam) != m_hWnd) m_dragging = false;
  if (msg == WM_SETCURSOR && !m_button.IsNull()) {
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(m_hWnd, &p);
    const RECT b = ButtonRect();
    if (PtInRect(&b, p)) {
      SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND)));
      return TRUE;
    }
  }
  return CWnd::WindowProc(msg, wParam, lParam);
}
