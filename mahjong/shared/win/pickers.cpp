/*
 * Two popups, one of pictures and one of phrases, share a base that creates, places, pages and
 * paints them. A choice is posted to the listener and hides the popup, which is kept for the next
 * showing. Changing the page goes through SetPage, which checks the range and then lets the
 * derived class refresh its own controls.
 */
#include "mahjong/shared/win/pickers.h"

#include "mahjong/shared/win/key_region.h"
#include "mahjong/shared/win/table_dialogs.h"
#include "mahjong/shared/win/table_messages.h"
#include "platform/winui/text.h"

using namespace mahjong;

// ---- both --------------------------------------------------------------------------------------

void CPickerPopup::Show(HWND owner, HWND listener, HINSTANCE pictures, int x, int y, bool show) {
  // The window is made on the first showing. Listener and pictures are taken only then, so later
  // calls with other values keep the first ones; they are set before Create because OnCreate loads
  // from them.
  if (!IsWindow()) {
    if (!show) return;
    m_listener = listener;
    m_pictures = pictures;
    tagCreateArgs args;
    args.parent = owner;
    args.style = WS_POPUP | WS_CLIPCHILDREN;
    args.exStyle = WS_EX_TOOLWINDOW;
    args.x = 0;
    args.y = 0;
    args.width = 100;
    args.height = 100;
    if (!Create(args)) return;
  }
  if (!show) {
    Hide();
    return;
  }
  RECT r;
  GetWindowRect(m_hWnd, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  // The popup stands with its bottom edge at y, its middle 30 pixels left of x. With a size of 200
  // by 220 and the point (500, 400), its corner is (370, 180). SWP_NOACTIVATE leaves the focus
  // where it was.
  SetWindowPos(m_hWnd, HWND_TOP, x - w / 2 - 30, y - h, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  ShowWindow(SW_SHOWNOACTIVATE);
}

bool CPickerPopup::OnCreate(const CREATESTRUCTW&) {
  m_selected = -1;
  m_page = 1;
  if (m_background.LoadFromResource(m_pictures, BackgroundFor(1))) ApplyKeyColourRegion(m_hWnd, m_background);
  return true;
}

void CPickerPopup::SetPage(int page) {
  // The back and next handlers pass page - 1 and page + 1 unchecked and rely on this test to drop
  // a page that does not exist.
  if (page < 1 || page > PageCount()) return;
  m_page = page;
  // Only the picture changes here; the window keeps the shape and size cut from page 1's
  // background.
  if (BackgroundFor(page) != m_background.GetResourceId()) m_background.LoadFromResource(m_pictures, BackgroundFor(page));
  OnPageChanged();
  Invalidate(false);
}

void CPickerPopup::OnPaint(CPaintDC& dc) {
  if (!m_background.IsNull()) m_background.TransparentDraw(dc, 0, 0, kSkinKeyColour);
}

// ---- pictures ----------------------------------------------------------------------------------

bool CPicturePicker::OnCreate(const CREATESTRUCTW& cs) {
  if (!CPickerPopup::OnCreate(cs)) return false;
  CreateAnimatedPicture(m_hWnd, WS_CHILD);
  m_back.Create(m_hWnd, IDC_MJ_PAGE_BACK, 0, 0);
  m_back.SetBitmap(m_pictures, 284);
  m_next.Create(m_hWnd, IDC_MJ_PAGE_NEXT, 0, 0);
  m_next.SetBitmap(m_pictures, 285);
  m_close.Create(m_hWnd, IDC_MJ_PICKER_CLOSE, 0, 0);
  m_close.SetBitmap(m_pictures, 329);
  const int w = m_back.FrameWidth(), h = m_back.FrameHeight();
  SetWindowPos(m_back, nullptr, 13, 136, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // Next stands 5 pixels right of back: back starts at 13 and is w wide, so with w = 40 it starts
  // at 58.
  SetWindowPos(m_next, nullptr, w + 18, 136, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowPos(m_close, nullptr, 30 - w, 17 - h, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  m_hidden = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD, 61, 136, 56, h, m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_MJ_PICTURE_HIDDEN)),
                             GetModuleHandleW(nullptr), nullptr);
  OnPageChanged();
  return true;
}

void CPicturePicker::OnPageChanged() {
  ::EnableWindow(m_back, m_page > 1);
  ::EnableWindow(m_next, m_page < PageCount());
  InvalidateRect(m_back, nullptr, TRUE);
  InvalidateRect(m_next, nullptr, TRUE);
}

void CPicturePicker::OnLButtonDown(UINT, POINT pt) {
  const int number = PicturePickAt(m_page, pt.x, pt.y);
  // Zero means that no picture lies under the press; the popup then stays open.
  if (number == 0) return;
  m_selected = number;
  if (m_listener != nullptr) ::PostMessageW(m_listener, UM_MJ_PICTURE, WPARAM(number), 0);
  Hide();
}

bool CPicturePicker::OnCommand(WORD id, WORD code, HWND) {
  if (code != BN_CLICKED) return false;
  switch (id) {
    case IDC_MJ_PAGE_BACK: SetPage(m_page - 1); return true;
    case IDC_MJ_PAGE_NEXT: SetPage(m_page + 1); return true;
    case IDC_MJ_PICKER_CLOSE: Hide(); return true;
    default: return false;
  }
}

// ---- phrases -----------------------------------------------------------------------------------

bool CPhraseButton::Create(HWND parent, UINT id, int x, int y, const CSkinImage& shape) {
  // Only a pointer is kept, so the caller's image must outlive the button.
  m_shape = &shape;
  HWND button = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, x, y, shape.GetWidth(),
                                shape.GetHeight(), parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                GetModuleHandleW(nullptr), nullptr);
  if (button == nullptr || !Attach(button)) return false;
  ApplyKeyColourRegion(button, shape, RGB(0, 0, 0));
  WatchParent();
  return true;
}

bool CPhraseButton::OnParentMessage(UINT msg, WPARAM, LPARAM lParam, LRESULT& result) {
  if (msg != WM_DRAWITEM) return false;
  const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (m_shape != nullptr) m_shape->BitBlt(item->hDC, 0, 0);
  // Room for 63 characters and the closing zero; a longer phrase is cut when drawn.
  wchar_t text[64];
  const int n = GetWindowTextW(m_hWnd, text, 64);
  if (n > 0) {
    SetBkMode(item->hDC, TRANSPARENT);
    SetTextColor(item->hDC, (item->itemState & ODS_DISABLED) ? RGB(150, 150, 150) : RGB(90, 50, 10));
    RECT r = item->rcItem;
    // The text moves one pixel down and right while the button is pressed.
    if (item->itemState & ODS_SELECTED) OffsetRect(&r, 1, 1);
    DrawTextW(item->hDC, text, n, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  result = TRUE;
  return true;
}

bool CPhrasePicker::OnCreate(const CREATESTRUCTW& cs) {
  if (!CPickerPopup::OnCreate(cs)) return false;
  // Loaded before the rows are made, since each row takes its size and outline from this image.
  m_shape.LoadFromResource(m_pictures, 283);
  // Rows are 18 pixels apart, so the third one starts at 25 + 36 = 61.
  for (int i = 0; i < MJ_PHRASES_A_PAGE; ++i) m_phrases[i].Create(m_hWnd, IDC_MJ_PHRASE_FIRST + i, 7, 25 + 18 * i, m_shape);
  m_back.Create(m_hWnd, IDC_MJ_PHRASE_BACK, 10, 190);
  m_back.SetBitmap(m_pictures, 284);
  // In this popup the next button carries IDC_MJ_PICKER_CLOSE, the id that closes the picture
  // popup. OnCommand below treats it as a page turn, and the close button has an id of its own.
  m_next.Create(m_hWnd, IDC_MJ_PICKER_CLOSE, 94, 190);
  m_next.SetBitmap(m_pictures, 285);
  m_close.Create(m_hWnd, IDC_MJ_PHRASE_CLOSE, 135, 10);
  m_close.SetBitmap(m_pictures, 329);
  m_selected = -1;
  OnPageChanged();
  return true;
}

void CPhrasePicker::OnPageChanged() {
  // All rows are emptied first, because a page with fewer phrases would otherwise keep rows of the
  // page before.
  for (CPhraseButton& button : m_phrases) {
    ::EnableWindow(button, FALSE);
    ::SetWindowTextW(button, L"");
  }
  int slot = 0;
  // Phrases fill the rows from the top, and slot is not checked, so PhrasePage must give no more
  // entries than there are rows.
  for (int index : PhrasePage(m_page)) {
    const std::wstring text = winui::GbkToWide(PhraseText(index));
    ::SetWindowTextW(m_phrases[slot], text.c_str());
    ::EnableWindow(m_phrases[slot], TRUE);
    ++slot;
  }
  ::EnableWindow(m_back, m_page > 1);
  ::EnableWindow(m_next, m_page < PageCount());
  for (HWND b : {m_back.GetSafeHwnd(), m_next.GetSafeHwnd()}) InvalidateRect(b, nullptr, TRUE);
}

bool CPhrasePicker::OnCommand(WORD id, WORD code, HWND) {
  if (code != BN_CLICKED) return false;
  if (id >= IDC_MJ_PHRASE_FIRST && id < IDC_MJ_PHRASE_FIRST + MJ_PHRASES_A_PAGE) {
    m_selected = -1;
    const WORD sound = PhraseSoundFor(m_page, id);
    // A row without a sound counts as handled but posts nothing and leaves the popup open, with no
    // selection.
    if (sound == 0) return true;
    m_selected = sound;
    if (m_listener != nullptr) ::PostMessageW(m_listener, UM_MJ_PHRASE, sound, 0);
    Hide();
    return true;
  }
  switch (id) {
    case IDC_MJ_PHRASE_BACK: SetPage(m_page - 1); return true;
    case IDC_MJ_PICKER_CLOSE: SetPage(m_page + 1); return true;
    case IDC_MJ_PHRASE_CLOSE:
      m_selected = -1;
      Hide();
      return true;
    default: return false;
  }
}
