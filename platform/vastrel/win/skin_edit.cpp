/*
 * Gives an edit control its own frame, text and back colours. The frame is painted over the
 * system's border on WM_NCPAINT; the other two are handed over when the control asks its parent
 * for colours, which OnParentMessage answers.
 */
#include "platform/vastrel/win/skin_edit.h"

#include "platform/vastrel/win/skin_manager.h"

void CSkinEdit::SetEditColours(COLORREF text, COLORREF back, COLORREF frame) {
  m_text = text;
  m_back = back;
  m_frame = frame;
  m_backBrush.Reset(CreateSolidBrush(back));
  if (m_hWnd != nullptr) {
    // RDW_FRAME is needed because the frame lies outside the client area, which a plain
    // invalidation does not reach.
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
  }
}

COLORREF CSkinEdit::FrameColour() const {
  return m_frame != CLR_INVALID ? m_frame : CCaskelManager::GetColour(SKIN_COLOUR_FRAME, RGB(48, 120, 176));
}

void CSkinEdit::OnAttached() {
  // A brush already made by SetEditColours before attaching is kept.
  if (!m_backBrush) m_backBrush.Reset(CreateSolidBrush(m_back));
  // One pixel of frame instead of the sunken edge.
  LONG_PTR ex = GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
  SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, ex);
  // WS_BORDER reserves the pixel that DrawFrame paints. The new styles count only after the
  // SWP_FRAMECHANGED below.
  SetWindowLongPtrW(m_hWnd, GWL_STYLE, GetWindowLongPtrW(m_hWnd, GWL_STYLE) | WS_BORDER);
  SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  WatchParent();
}

void CSkinEdit::DrawFrame() {
  HDC dc = GetWindowDC(m_hWnd);
  if (dc == nullptr) return;
  RECT rect{};
  GetWindowRect(m_hWnd, &rect);
  // A window DC has its origin at the window's corner, so a window at (100, 50)-(300, 72) becomes
  // (0, 0)-(200, 22).
  OffsetRect(&rect, -rect.left, -rect.top);
  CBrush brush(CreateSolidBrush(FrameColour()));
  FrameRect(dc, &rect, brush.Get());
  ReleaseDC(m_hWnd, dc);
}

LRESULT CSkinEdit::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCPAINT) {
    // The default painting goes first, or its border would cover ours.
    const LRESULT result = Default();
    DrawFrame();
    return result;
  }
  return CSubclassWnd::WindowProc(msg, wParam, lParam);
}

bool CSkinEdit::OnParentMessage(UINT msg, WPARAM wParam, LPARAM, LRESULT& result) {
  // Read-only and disabled edits send WM_CTLCOLORSTATIC instead of WM_CTLCOLOREDIT.
  if (msg != WM_CTLCOLOREDIT && msg != WM_CTLCOLORSTATIC) return false;
  HDC dc = reinterpret_cast<HDC>(wParam);
  SetTextColor(dc, m_text);
  SetBkColor(dc, m_back);
  result = reinterpret_cast<LRESULT>(m_backBrush.Get());
  return true;
}
