/*
 * Draws a button from a strip of frames and fades from one frame to another on a timer. Mouse and
 * draw messages choose the frame, and each tick blends it over what the window already shows. The
 * strip stays selected in a memory DC that both the plain drawing and the fade read, so nothing is
 * drawn until a picture is set.
 */
#include "mahjong/shared/win/bmp_button.h"

#include "mahjong/shared/win/key_region.h"
#include "mahjong/shared/win/table_messages.h"

CBmpButton::~CBmpButton() { ReleasePictureDC(); }

void CBmpButton::ReleasePictureDC() {
  if (m_pictureDC == nullptr) return;
  // The picture's bitmap must leave the DC before either is deleted, since GDI does not delete a
  // bitmap that is still selected.
  SelectObject(m_pictureDC, m_oldBitmap);
  DeleteDC(m_pictureDC);
  m_pictureDC = nullptr;
  m_oldBitmap = nullptr;
}

bool CBmpButton::Create(HWND parent, UINT id, int x, int y) {
  HWND button = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE, x, y, 1, 1, parent,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  if (button == nullptr) return false;
  if (!Attach(button)) {
    ::DestroyWindow(button);
    return false;
  }
  return true;
}

void CBmpButton::OnAttached() {
  LONG_PTR style = GetWindowLongPtrW(m_hWnd, GWL_STYLE);
  // The button type is a number in the low bits, not a set of flags, so the old type is cleared
  // before BS_OWNERDRAW goes in.
  style = (style & ~LONG_PTR(BS_TYPEMASK)) | BS_OWNERDRAW | WS_CLIPSIBLINGS;
  SetWindowLongPtrW(m_hWnd, GWL_STYLE, style);
  m_enabled = IsWindowEnabled(m_hWnd) != FALSE;
  WatchParent();
}

bool CBmpButton::SetBitmap(HINSTANCE instance, UINT id) {
  CSkinImage picture;
  // Loaded into a local first, so a failed load keeps the old picture. A strip narrower than five
  // pixels would give frames of width 0.
  if (!picture.LoadFromResource(instance, id) || picture.GetWidth() < kFrames) return false;
  ReleasePictureDC();
  m_picture = std::move(picture);
  m_frameWidth = m_picture.GetWidth() / kFrames;
  m_frameHeight = m_picture.GetHeight();
  ApplyKeyColourRegion(m_hWnd, m_picture, kSkinKeyColour, 0, 0, m_frameWidth, m_frameHeight, true);
  HDC windowDC = GetDC(m_hWnd);
  m_pictureDC = CreateCompatibleDC(windowDC);
  ReleaseDC(m_hWnd, windowDC);
  if (m_pictureDC != nullptr) m_oldBitmap = SelectObject(m_pictureDC, m_picture.GetHandle());
  Invalidate();
  return true;
}

// Setting a timer with the same id replaces the running one, so a new fade takes over from an
// unfinished one.
void CBmpButton::StartFade(int frame, UINT interval) {
  m_fadeAlpha = 0;
  m_fadeSource = frame * m_frameWidth;
  m_fadeTicks = 0;
  SetTimer(m_hWnd, MJ_TIMER_BUTTON_FADE, interval, nullptr);
}

void CBmpButton::FadeStep() {
  if (m_fadeAlpha >= kFadeTop || m_pictureDC == nullptr) {
    KillTimer(m_hWnd, MJ_TIMER_BUTTON_FADE);
    return;
  }
  // Alpha climbs 25, 50, ... 250, so a fade takes ten ticks: about 50 ms at an interval of 5, if
  // the timer kept up.
  m_fadeAlpha += kFadeStep;
  ++m_fadeTicks;
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, BYTE(m_fadeAlpha), 0};
  HDC dc = GetDC(m_hWnd);
  AlphaBlend(dc, 0, 0, m_frameWidth, m_frameHeight, m_pictureDC, m_fadeSource, 0, m_frameWidth, m_frameHeight, blend);
  ReleaseDC(m_hWnd, dc);
  if (m_fadeAlpha >= kFadeTop) KillTimer(m_hWnd, MJ_TIMER_BUTTON_FADE);
}

bool CBmpButton::OnParentMessage(UINT msg, WPARAM, LPARAM lParam, LRESULT& result) {
  if (msg != WM_DRAWITEM) return false;
  const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (item->itemAction & ODA_SELECT) {
    // Pressing fades to frame 1; letting go fades to frame 2, the hover picture.
    StartFade((item->itemState & ODS_SELECTED) ? 1 : 2, 5);
  } else if (item->itemAction & ODA_DRAWENTIRE) {
    if (m_pictureDC != nullptr)
      BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, m_frameWidth, m_frameHeight, m_pictureDC,
             (m_enabled ? 0 : 4) * m_frameWidth, 0, SRCCOPY);
  }
  result = TRUE;
  return true;
}

LRESULT CBmpButton::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEMOVE:
      // Here m_tracking means that tracking has still to be asked for. One request lasts until the
      // mouse leaves, so the leave message sets it again.
      if (m_tracking) {
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE | TME_HOVER, m_hWnd, 1};
        TrackMouseEvent(&track);
        m_tracking = false;
      }
      break;
    case WM_MOUSEHOVER:
      StartFade(2, 10);
      return 0;
    case WM_MOUSELEAVE:
      m_tracking = true;
      StartFade(0, 10);
      return 0;
    case WM_LBUTTONDOWN:
      m_pressed = true;
      break;
    case WM_LBUTTONDBLCLK:
      // A quick second click is a click of its own, not a double click the button would eat.
      return SendMessageW(m_hWnd, WM_LBUTTONDOWN, wParam, lParam);
    case WM_LBUTTONUP:
      m_pressed = false;
      break;
    case WM_ENABLE: {
      const LRESULT r = Default();
      m_enabled = wParam != 0;
      return r;
    }
    case WM_SETCURSOR:
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
      return TRUE;
    case WM_TIMER:
      if (wParam == MJ_TIMER_BUTTON_FADE) {
        FadeStep();
        return 0;
      }
      break;
    default: break;
  }
  return CSubclassWnd::WindowProc(msg, wParam, lParam);
}
