/*
 * Paints a dialog's caption, border, title and back inside the client area, after OnInitDialog has
 * taken the system's frame away. UpdateSkinResource chooses the frame picture or the plain widths,
 * makes the back brush, dresses the close button, then lays out and repaints. The widths in m_info
 * decide the caption height, the button's place, the title's rectangle and the drag area, so they
 * are set before the layout runs. OnPaint calls DrawSkin first and OnDrawClientArea on top of it.
 */
#include "platform/vastrel/win/skin_dialog.h"

#include "common/win/window_utils.h"
#include "platform/vastrel/win/skin_manager.h"
#include "platform/winui/text.h"

namespace {
// The order is top, bottom, left, right. These widths apply when the skin has no usable frame
// picture.
const tagEncircleInfo kPlainFrame{24, 2, 2, 2};
}

CSkinDialog::CSkinDialog(UINT templateId, HINSTANCE instance) : CDialog(templateId, instance) {}

int CSkinDialog::GetCaptionHeight() const { return m_info.nTBorder; }

COLORREF CSkinDialog::BackColour() const { return CCaskelManager::GetColour(SKIN_COLOUR_BACK, RGB(230, 249, 255)); }

void CSkinDialog::UpdateSkinResource() {
  m_frame.ImageFrame.Destroy();
  // Starting from the plain widths means that each failure below leaves a matching pair: no
  // picture and the plain borders.
  m_info = kPlainFrame;
  const DWORD id = CCaskelManager::GetPictureId(SKIN_CONTROL_BASE, SKIN_CONTROL_DIALOG_FRAME);
  if (id != 0 && m_frame.ImageFrame.LoadFromResource(CCaskelManager::GetResourceModule(), id)) {
    tagEncircleInfo info{};
    if (CSkinAide::GetEncircleInfo(m_frame.ImageFrame, info))
      m_info = info;
    else
      m_frame.ImageFrame.Destroy();  // a frame with no inside cannot frame anything
  }
  m_backBrush.Reset(CreateSolidBrush(BackColour()));
  if (m_close.GetSafeHwnd() != nullptr) {
    const DWORD closeId = CCaskelManager::GetPictureId(SKIN_CONTROL_BASE, SKIN_CONTROL_CLOSE_BUTTON);
    if (closeId == 0 || !m_close.SetButtonImage(closeId, nullptr)) {
      // The failed or absent picture may have left an older shape and size behind, so the region
      // is removed and the button goes back to the 18 by 18 it was created with.
      m_close.ClearButtonImage();
      SetWindowPos(m_close, nullptr, 0, 0, 18, 18, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (m_hWnd != nullptr) {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    // A skin switch does not resize the window, so no WM_SIZE would come. The call is made by hand
    // because new border widths move the close button.
    OnSize(SIZE_RESTORED, client.right, client.bottom);
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
}

bool CSkinDialog::OnInitDialog() {
  // The skin draws the caption: the system's one goes, the size of the window stays.
  RECT before{};
  GetWindowRect(m_hWnd, &before);
  LONG_PTR style = GetWindowLongPtrW(m_hWnd, GWL_STYLE);
  // Without these styles the client area covers the whole window, which lets the client painting
  // reach the place of the old caption and border.
  style &= ~static_cast<LONG_PTR>(WS_CAPTION | WS_THICKFRAME | WS_SYSMENU);
  SetWindowLongPtrW(m_hWnd, GWL_STYLE, style | WS_POPUP);
  SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE,
                    GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE));
  SetWindowPos(m_hWnd, nullptr, 0, 0, before.right - before.left, before.bottom - before.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // The button must exist before UpdateSkinResource, which gives it its picture and position.
  if (m_close.GetSafeHwnd() == nullptr) m_close.Create(m_hWnd, IDC_SKIN_CLOSE, "", 0, 0, 18, 18);
  UpdateSkinResource();
  return true;
}

void CSkinDialog::PlaceCloseButton(int width) {
  if (m_close.GetSafeHwnd() == nullptr) return;
  RECT r{};
  GetWindowRect(m_close, &r);
  const int cw = r.right - r.left, ch = r.bottom - r.top;
  // In a client 300 wide with the plain frame, an 18-pixel button lands at x = 300 - 2 - 18 - 4 =
  // 276 and y = (24 - 18) / 2 = 3. A button taller than the caption starts at 0.
  const int y = GetCaptionHeight() > ch ? (GetCaptionHeight() - ch) / 2 : 0;
  SetWindowPos(m_close, nullptr, width - m_info.nRBorder - cw - 4, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSkinDialog::OnSize(UINT, int width, int height) {
  PlaceCloseButton(width);
  if (WantsRoundRegion() && width > 0 && height > 0) {
    RECT window{};
    GetWindowRect(m_hWnd, &window);
    // The region's right and bottom edges are exclusive, hence the extra pixel. The window owns
    // the region after this call, so it is not deleted here.
    SetWindowRgn(m_hWnd, CreateRoundRectRgn(0, 0, window.right - window.left + 1, window.bottom - window.top + 1, 5, 5),
                 TRUE);
  }
  Invalidate(false);
}

bool CSkinDialog::OnCommand(WORD id, WORD code, HWND control) {
  if (id == IDC_SKIN_CLOSE) {
    // The close button takes the same path as Cancel, so a derived dialog handles both in
    // OnCancel.
    OnCancel();
    return true;
  }
  return CDialog::OnCommand(id, code, control);
}

void CSkinDialog::OnLButtonDown(UINT flags, POINT pt) {
  if (pt.y < GetCaptionHeight()) {
    DragByClientArea(m_hWnd, flags, MAKELPARAM(pt.x, pt.y));
    return;
  }
  Default();
}

bool CSkinDialog::OnEraseBkgnd(HDC) { return true; }  // the paint covers everything

void CSkinDialog::DrawSkin(HDC dc, int width, int height) {
  RECT all{0, 0, width, height};
  // The brush is null until UpdateSkinResource has run, so an earlier paint falls back to white.
  FillRect(dc, &all, m_backBrush ? m_backBrush.Get() : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (HasSkinFrame()) {
    CSkinAide::DrawEncircleFrame(dc, all, m_frame, m_info);
  } else {
    // The plain look: a caption band and a line around.
    const COLORREF frame = CCaskelManager::GetColour(SKIN_COLOUR_FRAME, RGB(48, 120, 176));
    CBrush band(CreateSolidBrush(frame));
    RECT caption{0, 0, width, GetCaptionHeight()};
    FillRect(dc, &caption, band.Get());
    FrameRect(dc, &all, band.Get());
  }
  const std::wstring title = winui::GbkToWide(CaptionText());
  if (!title.empty()) {
    CSelectObject font(dc, CCaskelManager::GetDefaultFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, CCaskelManager::GetColour(SKIN_COLOUR_TITLE, RGB(255, 255, 255)));
    // The 30 pixels at the right keep the title clear of the close button: in a plain dialog 300
    // wide the text ends at 268 and the button starts at 276.
    RECT text{m_info.nLBorder + 8, 0, width - m_info.nRBorder - 30, GetCaptionHeight()};
    DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  }
}

void CSkinDialog::OnPaint(CPaintDC& dc) {
  RECT client{};
  GetClientRect(m_hWnd, &client);
  const int width = client.right, height = client.bottom;
  if (width <= 0 || height <= 0) return;
  CMemoryDC canvas(dc, width, height);
  // Without a memory bitmap the same two steps draw directly on the window, in the same order.
  if (!canvas.Valid()) {
    DrawSkin(dc, width, height);
    OnDrawClientArea(dc, width, height);
    return;
  }
  DrawSkin(canvas, width, height);
  OnDrawClientArea(canvas, width, height);
  ::BitBlt(dc, 0, 0, width, height, canvas, 0, 0, SRCCOPY);
}

void CSkinDialog::OnDrawClientArea(HDC, int, int) {}

LRESULT CSkinDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, CCaskelManager::GetColour(SKIN_COLOUR_TEXT, RGB(0, 0, 0)));
      SetBkColor(dc, BackColour());
      // The system uses this brush without taking ownership; it stays with the dialog until the
      // next skin update.
      return reinterpret_cast<LRESULT>(m_backBrush ? m_backBrush.Get() : GetStockObject(WHITE_BRUSH));
    }
    case WM_SETTEXT: {
      const LRESULT result = Default();
      // The title is part of the client painting, so a new window text shows only after a repaint.
      Invalidate(false);
      return result;
    }
    default:
      return CDialog::WindowProc(msg, wParam, lParam);
  }
}
