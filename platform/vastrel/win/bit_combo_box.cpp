/*
 * Paints the closed face of a combo box from bitmaps and draws its list items in set colours. The
 * two bitmap setters store a mode and resource ids, load the pictures and ask for a repaint;
 * WindowProc then answers WM_PAINT with PaintFace, which gets the places of the pieces from
 * ComboFacePieces. Items take another path: their measure and draw messages go to the parent, so
 * OnAttached starts watching it and OnParentMessage answers. Until a setter has been called the
 * mode is 0 and the face stays the system's.
 */
#include "platform/vastrel/win/bit_combo_box.h"

#include <string>
#include <vector>

#include "platform/vastrel/combo_geometry.h"
#include "platform/vastrel/win/skin_manager.h"

// The system colours are read once, here; a later change of the system's scheme does not reach the
// items.
BitComboBoxVorleen::BitComboBoxVorleen()
    : m_crSelectBack(GetSysColor(COLOR_HIGHLIGHT)),
      m_crSelectText(GetSysColor(COLOR_HIGHLIGHTTEXT)),
      m_crNormalBack(GetSysColor(COLOR_WINDOW)),
      m_crNormalText(GetSysColor(COLOR_WINDOWTEXT)) {}

// Refuses a second call while a window is attached. The caller's type and owner-draw bits are
// replaced, while others such as WS_VSCROLL are kept.
bool BitComboBoxVorleen::Create(HWND parent, UINT id, const RECT& rect, DWORD style) {
  if (parent == nullptr || m_hWnd != nullptr) return false;
  // The face is ours and the items are drawn by us: a list that holds its strings.
  style = (style & ~static_cast<DWORD>(0x4 | 0x8 | CBS_DROPDOWN | CBS_SIMPLE | CBS_OWNERDRAWFIXED)) |
          CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS;
  HWND hwnd = CreateWindowExW(0, L"COMBOBOX", L"", style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                              GetModuleHandleW(nullptr), nullptr);
  if (hwnd == nullptr) return false;
  // WM_MEASUREITEM arrives during creation, before anything could be attached: the items are
  // sized again now.
  if (!Attach(hwnd)) {
    ::DestroyWindow(hwnd);
    // The window was made here, so it is destroyed again when it cannot be attached.
    return false;
  }
  SendMessageW(hwnd, CB_SETITEMHEIGHT, 0, 18);
  // Index -1 means the closed field, not a list item.
  SendMessageW(hwnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 18);
  return true;
}

void BitComboBoxVorleen::OnAttached() { WatchParent(); }

// Tries `first`, or the program's module when that is null, and then the skin's module. Id 0 means
// no picture: it empties the image and returns false.
bool BitComboBoxVorleen::AttachBitmapResource(CSkinImage& image, UINT id, HINSTANCE first) {
  if (id == 0) {
    image.Destroy();
    return false;
  }
  if (image.LoadFromResource(first ? first : GetModuleHandleW(nullptr), id)) return true;
  HINSTANCE skin = CCaskelManager::GetResourceModule();
  return skin != nullptr && image.LoadFromResource(skin, id);
}

// A picture already loaded under the same id is kept. SetResourceInstance therefore has to be
// called before the setters to have an effect on them.
void BitComboBoxVorleen::LoadPictures() {
  for (int i = 0; i < 4; ++i) {
    if (m_ids[i] == 0)
      m_images[i].Destroy();
    else if (m_images[i].GetResourceId() != m_ids[i] || m_images[i].IsNull())
      AttachBitmapResource(m_images[i], m_ids[i], m_instance);
  }
  Invalidate(false);
}

// The fourth id is not touched, so one set earlier through SetComboBitmapsEx remains.
void BitComboBoxVorleen::SetComboBitmaps(UINT left, UINT right, UINT middle) {
  m_mode = 1;
  m_ids[COMBO_PIECE_LEFT] = left;
  m_ids[COMBO_PIECE_RIGHT] = right;
  m_ids[COMBO_PIECE_MIDDLE] = middle;
  LoadPictures();
}

void BitComboBoxVorleen::SetComboBitmapsEx(UINT left, UINT fourth, UINT middle) {
  m_mode = 2;
  m_ids[COMBO_PIECE_LEFT] = left;
  m_ids[COMBO_PIECE_FOURTH] = fourth;
  m_ids[COMBO_PIECE_MIDDLE] = middle;
  LoadPictures();
}

// A picture that is not loaded counts with width 0, and the geometry leaves its piece out. The
// text comes last so that it lies over the pictures.
void BitComboBoxVorleen::PaintFace(HDC dc) {
  RECT client{};
  GetClientRect(m_hWnd, &client);
  int width[4], height[4];
  for (int i = 0; i < 4; ++i) {
    width[i] = m_images[i].GetWidth();
    height[i] = m_images[i].GetHeight();
  }
  tagComboPiece pieces[4];
  const int count = ComboFacePieces(m_mode, client.left, client.top, client.right, client.bottom, width, height, pieces);
  for (int i = 0; i < count; ++i) {
    const tagComboPiece& p = pieces[i];
    const CSkinImage& image = m_images[p.piece];
    // The middle piece is stretched to the room between the others; the rest are drawn in their
    // own size.
    if (p.piece == COMBO_PIECE_MIDDLE)
      image.StretchBlt(dc, p.x, p.y, p.width, p.height);
    else
      image.BitBlt(dc, p.x, p.y);
  }
  const int n = GetWindowTextLengthW(m_hWnd);
  if (n > 0) {
    std::vector<wchar_t> text(static_cast<std::size_t>(n) + 1);
    const int got = GetWindowTextW(m_hWnd, text.data(), n + 1);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    CSelectObject select(dc, font);
    SetBkMode(dc, TRANSPARENT);
    RECT textRect = client;
    OffsetRect(&textRect, 2, 0);
    DrawTextW(dc, text.data(), got, &textRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  }
}

// In mode 0 WM_PAINT goes to the base class like other messages, so a combo without bitmaps looks
// as usual.
LRESULT BitComboBoxVorleen::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT && m_mode != 0) {
    {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(m_hWnd, &ps);
      if (dc != nullptr) PaintFace(dc);
      EndPaint(m_hWnd, &ps);
    }
    // The combo's own painting follows; what it finds left to paint is nothing of the face.
    return Default();
  }
  return CSubclassWnd::WindowProc(msg, wParam, lParam);
}

// Returns true when the message is dealt with, with the answer in result; messages for other
// control types are left alone.
bool BitComboBoxVorleen::OnParentMessage(UINT msg, WPARAM, LPARAM lParam, LRESULT& result) {
  if (msg == WM_MEASUREITEM) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (mis->CtlType != ODT_COMBOBOX) return false;
    mis->itemHeight = 18;
    result = TRUE;
    return true;
  }
  if (msg != WM_DRAWITEM) return false;
  const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (dis->CtlType != ODT_COMBOBOX) return false;
  result = TRUE;
  if (static_cast<int>(dis->itemID) == -1) return true;  // nothing to draw for no item
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  CBrush back(CreateSolidBrush(selected ? m_crSelectBack : m_crNormalBack));
  FillRect(dis->hDC, &dis->rcItem, back.Get());
  // The length does not count the final zero, hence the extra element below. An error is negative
  // and fails the test that follows, as does a text of 4096 characters or more; such items show
  // just their back.
  const LRESULT length = SendMessageW(m_hWnd, CB_GETLBTEXTLEN, dis->itemID, 0);
  if (length > 0 && length < 4096) {
    std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1);
    const LRESULT got = SendMessageW(m_hWnd, CB_GETLBTEXT, dis->itemID, reinterpret_cast<LPARAM>(text.data()));
    if (got > 0) {
      SetBkMode(dis->hDC, TRANSPARENT);
      SetTextColor(dis->hDC, selected ? m_crSelectText : m_crNormalText);
      RECT r = dis->rcItem;
      DrawTextW(dis->hDC, text.data(), static_cast<int>(got), &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    }
  }
  return true;
}
