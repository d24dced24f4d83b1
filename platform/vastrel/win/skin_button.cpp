/*
 * Draws a push button from a strip of state pictures. Attaching turns the window into an
 * owner-drawn button and watches the parent, so a paint request sent there as WM_DRAWITEM comes
 * back through OnParentMessage and ends in DrawButton. WindowProc keeps the hover flag and asks
 * for a repaint when it changes. The setters store a value or picture and invalidate; which
 * picture and state to show is decided again at each paint.
 */
#include "platform/vastrel/win/skin_button.h"

#include <string>

#include "platform/vastrel/win/skin_aide.h"
#include "platform/vastrel/win/skin_manager.h"
#include "platform/winui/text.h"

// The first matching condition wins: disabled beats everything, and pressed comes before hover
// because the mouse is normally over a button while it is held down. A focused button under the
// mouse therefore shows hover, not focus.
int CSkinButton::StateFor(bool enabled, bool pressed, bool hovered, bool focused) {
  if (!enabled) return SKIN_BUTTON_DISABLED;
  if (pressed) return SKIN_BUTTON_PRESSED;
  if (hovered) return SKIN_BUTTON_HOVER;
  if (focused) return SKIN_BUTTON_FOCUSED;
  return SKIN_BUTTON_NORMAL;
}

bool CSkinButton::Create(HWND parent, UINT id, const char* text, int x, int y, int cx, int cy, DWORD style) {
  // One object serves one window, so a second call fails while the first window is still attached.
  if (parent == nullptr || m_hWnd != nullptr) return false;
  const std::wstring wide = winui::GbkToWide(text ? text : "");
  HWND hwnd = CreateWindowExW(0, L"BUTTON", wide.c_str(), WS_CHILD | WS_TABSTOP | BS_OWNERDRAW | style, x, y, cx, cy,
                              parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), GetModuleHandleW(nullptr),
                              nullptr);
  if (hwnd == nullptr) return false;
  // Without the attachment nothing would answer WM_DRAWITEM for this button, so the new window is
  // destroyed rather than left blank in the parent.
  if (!Attach(hwnd)) {
    ::DestroyWindow(hwnd);
    return false;
  }
  return true;
}

void CSkinButton::OnAttached() {
  // Owner drawing: the button's own painting (which also happens outside WM_PAINT, on every
  // state change) is replaced by WM_DRAWITEM, which the parent hands back to us.
  LONG_PTR style = GetWindowLongPtrW(m_hWnd, GWL_STYLE);
  // The button type is a number in the low style bits, not a set of flags. The old type has to be
  // cleared first, or OR-ing BS_OWNERDRAW into it could give a different type.
  style = (style & ~static_cast<LONG_PTR>(BS_TYPEMASK)) | BS_OWNERDRAW;
  SetWindowLongPtrW(m_hWnd, GWL_STYLE, style);
  WatchParent();
  Invalidate();
}

bool CSkinButton::SetButtonImage(UINT resourceId, HINSTANCE instance, bool resize) {
  if (instance == nullptr) instance = CCaskelManager::GetResourceModule();
  // LoadFromResource empties m_image before it tries, so a failure leaves the button without its
  // own picture but with its old size and region. ClearButtonImage takes the region off as well.
  if (!m_image.LoadFromResource(instance, resourceId)) return false;
  if (m_hWnd != nullptr && resize) {
    // A strip 100 pixels wide makes a button 20 wide. The shape is read from the first state only,
    // so the other four states are cut to the outline of the normal one.
    const int cx = m_image.GetWidth() / SKIN_BUTTON_STATES, cy = m_image.GetHeight();
    SetWindowPos(m_hWnd, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRgn shape(m_image.CreateRegion(kSkinKeyColour, 0, 0, cx, cy));
    CRgn whole(CreateRectRgn(0, 0, cx, cy));
    // A picture with no key colour needs no region.
    if (shape && whole && !EqualRgn(shape.Get(), whole.Get()))
      SetWindowRgn(m_hWnd, shape.Release(), TRUE);  // the window owns the region now
    else
      SetWindowRgn(m_hWnd, nullptr, TRUE);
  }
  Invalidate();
  return true;
}

void CSkinButton::ClearButtonImage() {
  m_image.Destroy();
  if (m_hWnd != nullptr) SetWindowRgn(m_hWnd, nullptr, TRUE);
  Invalidate();
}

void CSkinButton::SetTextColor(COLORREF colour) {
  m_textColour = colour;
  Invalidate();
}

void CSkinButton::SetTextFont(HFONT font) {
  m_font = font;
  Invalidate();
}

int CSkinButton::CurrentState() const {
  if (m_hWnd == nullptr) return SKIN_BUTTON_NORMAL;
  // Painting takes the same facts from DRAWITEMSTRUCT instead; both ways end in StateFor and so
  // follow one order of precedence.
  const LRESULT state = SendMessageW(m_hWnd, BM_GETSTATE, 0, 0);
  return StateFor(IsWindowEnabled(m_hWnd) != FALSE, (state & BST_PUSHED) != 0, m_hovered, GetFocus() == m_hWnd);
}

LRESULT CSkinButton::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEMOVE:
      // A leave request is used up when WM_MOUSELEAVE arrives, so it is made again on the first
      // move after that. Without it the button would keep its hover look.
      if (!m_tracking) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
        m_tracking = TrackMouseEvent(&track) != FALSE;
      }
      if (!m_hovered) {
        m_hovered = true;
        Invalidate();
      }
      break;
    case WM_MOUSELEAVE:
      m_tracking = false;
      if (m_hovered) {
        m_hovered = false;
        Invalidate();
      }
      break;
    case WM_ERASEBKGND:
      return TRUE;  // the picture covers the button
    case WM_LBUTTONDBLCLK:
      // A quick second click is a click, not a double click the owner-drawn button would eat.
      return SendMessageW(m_hWnd, WM_LBUTTONDOWN, wParam, lParam);
    case WM_SETTEXT:
    case WM_ENABLE: {
      // The default handling runs first so that the repaint finds the new text or enabled state.
      const LRESULT result = Default();
      Invalidate();
      return result;
    }
    default:
      break;
  }
  return Default();
}

bool CSkinButton::OnParentMessage(UINT msg, WPARAM, LPARAM lParam, LRESULT& result) {
  if (msg != WM_DRAWITEM) return false;
  const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  const int state = StateFor((dis->itemState & ODS_DISABLED) == 0, (dis->itemState & ODS_SELECTED) != 0, m_hovered,
                             (dis->itemState & ODS_FOCUS) != 0);
  DrawButton(dis->hDC, dis->rcItem, state);
  result = TRUE;
  return true;
}

void CSkinButton::DrawButton(HDC dc, const RECT& rect, int state) {
  const int cx = rect.right - rect.left, cy = rect.bottom - rect.top;
  if (cx <= 0 || cy <= 0) return;
  CMemoryDC canvas(dc, cx, cy);
  // Drawing goes to a memory bitmap that is copied once at the end, which avoids flicker. If there
  // is no bitmap it goes straight to dc, and the origin changes from (0, 0) to the rectangle's own
  // corner.
  HDC target = canvas.Valid() ? canvas.Get() : dc;
  const int ox = canvas.Valid() ? 0 : rect.left, oy = canvas.Valid() ? 0 : rect.top;

  bool drawn = false;
  if (!m_image.IsNull()) {
    const int frame = m_image.GetWidth() / SKIN_BUTTON_STATES;
    // With a strip of 100 pixels a frame is 20 wide and hover, state 2, starts at x = 40. A strip
    // narrower than five pixels gives frame 0 and ends in the flat face.
    drawn = frame > 0 && m_image.StretchBlt(target, ox, oy, cx, cy, frame * state, 0, frame, m_image.GetHeight());
  } else {
    const DWORD id = CCaskelManager::GetPictureId(SKIN_CONTROL_BASE, SKIN_CONTROL_PUSH_BUTTON);
    HINSTANCE module = CCaskelManager::GetResourceModule();
    // The picture is loaded again when the skin names another id. After a failed load it is still
    // null, so the next paint tries once more.
    if (id != 0 && (m_skinImage.GetResourceId() != id || m_skinImage.IsNull())) m_skinImage.LoadFromResource(module, id);
    if (id != 0 && !m_skinImage.IsNull()) {
      const int frame = m_skinImage.GetWidth() / SKIN_BUTTON_STATES;
      drawn = frame > 0 && CSkinAide::DrawThreePart(target, m_skinImage, frame * state, frame, 4, ox, oy, cx, cy);
    }
  }
  if (!drawn) {
    // The plain look: a flat face in the skin's colours.
    const COLORREF face = state == SKIN_BUTTON_PRESSED ? RGB(200, 225, 245)
                          : state == SKIN_BUTTON_HOVER ? RGB(235, 245, 255)
                                                       : RGB(225, 238, 250);
    CBrush brush(CreateSolidBrush(face));
    RECT all{ox, oy, ox + cx, oy + cy};
    FillRect(target, &all, brush.Get());
    CBrush frameBrush(CreateSolidBrush(CCaskelManager::GetColour(SKIN_COLOUR_FRAME, RGB(48, 120, 176))));
    FrameRect(target, &all, frameBrush.Get());
  }

  wchar_t text[256];
  // The buffer takes 255 characters and the terminator; longer text is cut.
  const int n = GetWindowTextW(m_hWnd, text, 256);
  if (n > 0) {
    HFONT font = m_font ? m_font : CCaskelManager::GetDefaultFont();
    CSelectObject selectFont(target, font);
    SetBkMode(target, TRANSPARENT);
    ::SetTextColor(target, state == SKIN_BUTTON_DISABLED ? RGB(128, 128, 128) : m_textColour);
    RECT textRect{ox, oy, ox + cx, oy + cy};
    if (state == SKIN_BUTTON_PRESSED) OffsetRect(&textRect, 1, 1);
    DrawTextW(target, text, n, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  }
  if (canvas.Valid()) ::BitBlt(dc, rect.left, rect.top, cx, cy, canvas, 0, 0, SRCCOPY);
}
