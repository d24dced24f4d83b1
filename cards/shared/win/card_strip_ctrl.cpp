/*
 * Ties the card row to Windows: the loaded bitmap gives the cell size, Draw paints the items from
 * it, and mouse messages go to the gesture object. Each gesture result is applied to the mouse
 * capture first and then returned to the caller. m_captureOwner is the window that took the
 * capture for the running gesture and null otherwise, which is how the row tells its own release
 * from a capture lost to another window.
 */
#include "cards/shared/win/card_strip_ctrl.h"

namespace cards {

CCardStripCtrl::CCardStripCtrl(StripEdition edition, HINSTANCE module)
    : CCardStrip(edition), m_module(module), m_gesture(*this) {
  LoadCards(edition == StripEdition::Dove ? DDZ_IDB_CARDS : FER_IDB_CARDS);
  const UINT cursor = edition == StripEdition::Dove ? DDZ_IDC_CARD_HAND : FER_IDC_CARD_HAND;
  m_cursor = LoadCursorW(module, MAKEINTRESOURCEW(cursor));
  // A program without its own hand still shows the system's.
  if (m_cursor == nullptr) m_cursor = LoadCursorW(nullptr, IDC_HAND);
}

CCardStripCtrl::~CCardStripCtrl() {
  // Another window may hold the capture by now, and it must keep it.
  if (m_captureOwner != nullptr && GetCapture() == m_captureOwner) ReleaseCapture();
}

bool CCardStripCtrl::LoadCards(UINT resourceId) {
  const bool loaded = m_cards.Load(m_module, resourceId);
  // The cell size always follows the bitmap in hand; without one the row has no size to hit.
  SetCardSize(m_cards.CellWidth(), m_cards.CellHeight());
  return loaded;
}

bool CCardStripCtrl::SetSmallCards(bool small) {
  // The result says whether the edition has two sizes, not whether a bitmap was loaded; IsLoaded
  // tells that.
  if (Edition() != StripEdition::Ferrundo) return false;
  if (CCardStrip::SetSmallCards(small)) LoadCards(small ? FER_IDB_CARDS_SMALL : FER_IDB_CARDS);
  return true;
}

void CCardStripCtrl::Draw(HDC dc) {
  if (dc == nullptr || !IsDrawn()) return;
  const bool overlay = InDragRange(GetDragStart());
  // One attempt only: when the load fails, m_overlay stays empty, its Draw returns false, and
  // later repaints do not search for the resource again.
  if (overlay && !m_overlayTried) {
    // Loaded on first use and kept: a drag repaints often.
    m_overlayTried = true;
    m_overlay.Load(m_module, CARD_SELECT_PNG);
  }
  const tagStripPoint origin = GetOrigin();
  for (WORD i = 0; i < GetCount(); ++i) {
    const tagCardItem item = *GetItem(i);
    if (item.card == CARD_GAP) continue;
    const tagStripPoint offset = GetItemOffset(i);
    const int x = origin.x + offset.x, y = origin.y + offset.y;
    m_cards.DrawCell(dc, x, y, CardCell(item.card, IsShowFaces()));
    // Drawn right after its own card, so where cards overlap the next card covers both.
    if (overlay && InDragRange(i)) m_overlay.Draw(dc, x, y);
  }
}

bool CCardStripCtrl::UpdateCursor(POINT point) {
  // False leaves the cursor untouched, and the caller can let the default handling set it.
  if (!IsSelectable() || HitTest(point.x, point.y) < 0) return false;
  SetCursor(m_cursor);
  return true;
}

void CCardStripCtrl::Apply(const tagGestureResult& result) {
  if (result.release && m_captureOwner != nullptr) {
    HWND owner = m_captureOwner;
    m_captureOwner = nullptr;  // before ReleaseCapture: its WM_CAPTURECHANGED finds no gesture
    if (GetCapture() == owner) ReleaseCapture();
  }
}

tagGestureResult CCardStripCtrl::OnLButtonDown(HWND owner, POINT point) {
  tagGestureResult result = m_gesture.OnLButtonDown(point.x, point.y);
  // Runs before the new capture is taken. If a result asks for both release and capture, the other
  // order would give up the capture just set.
  Apply(result);
  if (result.capture && owner != nullptr) {
    m_captureOwner = owner;
    SetCapture(owner);
  }
  return result;
}

tagGestureResult CCardStripCtrl::OnMouseMove(POINT point) {
  tagGestureResult result = m_gesture.OnMouseMove(point.x, point.y);
  Apply(result);
  return result;
}

tagGestureResult CCardStripCtrl::OnLButtonUp(POINT point) {
  tagGestureResult result = m_gesture.OnLButtonUp(point.x, point.y);
  Apply(result);
  return result;
}

tagGestureResult CCardStripCtrl::OnLButtonDblClk(POINT point) {
  tagGestureResult result = m_gesture.OnLButtonDblClk(point.x, point.y);
  Apply(result);
  return result;
}

tagGestureResult CCardStripCtrl::OnCaptureChanged() {
  // Our own release has cleared the owner first; anything else took the mouse away.
  if (m_captureOwner == nullptr) return {};
  m_captureOwner = nullptr;
  tagGestureResult result = m_gesture.Cancel();
  // The capture is already gone, so the caller must not see a request to release it.
  result.release = false;
  return result;
}

}  // namespace cards
