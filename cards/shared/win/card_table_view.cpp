/*
 * Routes mouse messages to the own row and hands every gesture result to AfterGesture. Only a
 * press syncs the rows here; moves and the release act on the row as the gesture has left it.
 */
#include "cards/shared/win/card_table_view.h"

namespace cards {

void CCardTableView::SendToDialog(UINT message, WPARAM wParam) {
  const HWND parent = ::GetParent(m_hWnd);
  if (parent != nullptr) ::SendMessageW(parent, message, wParam, 0);
}

void CCardTableView::OnLButtonDown(UINT, POINT pt) {
  SyncRows();
  AfterGesture(OwnRow().OnLButtonDown(m_hWnd, pt));
}

void CCardTableView::OnMouseMove(UINT, POINT pt) { AfterGesture(OwnRow().OnMouseMove(pt)); }

void CCardTableView::OnLButtonUp(UINT, POINT pt) { AfterGesture(OwnRow().OnLButtonUp(pt)); }

LRESULT CCardTableView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SETCURSOR && reinterpret_cast<HWND>(wParam) == m_hWnd && LOWORD(lParam) == HTCLIENT) {
    POINT pt{};
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hWnd, &pt);
    // Returning TRUE ends the message here; passed on, the default handling could replace the
    // hand.
    if (OwnRow().UpdateCursor(pt)) return TRUE;
  } else if (msg == WM_CAPTURECHANGED) {
    AfterGesture(OwnRow().OnCaptureChanged());
  }
  return CKaldrisView::WindowProc(msg, wParam, lParam);
}

}  // namespace cards
