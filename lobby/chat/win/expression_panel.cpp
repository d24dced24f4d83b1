/*
 * Draws the emoticons as a grid in a popup and turns a click or Enter into a message to the owner.
 * HitTest and OnPaint use the same cell arithmetic, so the cell drawn for an index is the cell
 * that returns it. The mouse sets hover_, which OnPaint highlights and Enter picks.
 * CreateExpression must succeed before ShowAt does anything.
 */
#include "lobby/chat/win/expression_panel.h"

#include "platform/winui/text.h"

namespace lobby {

namespace {
// Rounds up so a partly filled last row still counts: with 8 columns, 24 items give 3 rows and 25
// give 4.
constexpr int kRows = (EXPRESSION_COUNT + CExpressionPanel::kColumns - 1) / CExpressionPanel::kColumns;
constexpr COLORREF kBack = RGB(255, 253, 240);
constexpr COLORREF kHover = RGB(255, 226, 150);
constexpr COLORREF kLine = RGB(200, 190, 160);
}  // namespace

bool CExpressionPanel::CreateExpression(HWND owner) {
  // A second call keeps the existing window and its first owner.
  if (IsWindow()) return true;
  tagClassArgs cls;
  cls.name = L"PelmirantExpression";
  cls.style = CS_DROPSHADOW;
  if (!RegisterWindowClass(cls)) return false;
  owner_ = owner;
  const SIZE size = GetFixSize();
  tagCreateArgs args;
  args.parent = owner;
  args.className = cls.name;
  // The style has no WS_VISIBLE: the panel is made hidden at 0,0, and ShowAt gives it its place.
  args.style = WS_POPUP | WS_BORDER;
  args.exStyle = WS_EX_TOOLWINDOW;
  args.x = args.y = 0;
  args.width = size.cx;
  args.height = size.cy;
  return Create(args);
}

SIZE CExpressionPanel::GetFixSize() const {
  // The border's two pixels on each axis.
  return SIZE{kColumns * kCellWidth + 2, kRows * kCellHeight + 2};
}

void CExpressionPanel::ShowAt(POINT screen, bool rightAligned) {
  if (!IsWindow()) return;
  const SIZE size = GetFixSize();
  // The point is the panel's bottom corner, so the height is always taken off y, and the width off
  // x only when right-aligned. The focus set afterwards brings Escape and Enter here and makes its
  // later loss hide the panel.
  const int x = rightAligned ? screen.x - size.cx : screen.x;
  ::SetWindowPos(m_hWnd, HWND_TOP, x, screen.y - size.cy, size.cx, size.cy, SWP_SHOWWINDOW);
  ::SetFocus(m_hWnd);
}

int CExpressionPanel::HitTest(POINT p) const {
  // Division rounds toward zero, so without this test x = -5 would fall in column 0.
  if (p.x < 0 || p.y < 0) return -1;
  const int column = p.x / kCellWidth, row = p.y / kCellHeight;
  if (column >= kColumns || row >= kRows) return -1;
  const int index = row * kColumns + column;
  // The last row may have cells without an item. For example, point (49, 29) is column 1, row 1
  // and so index 9.
  return index < EXPRESSION_COUNT ? index : -1;
}

void CExpressionPanel::OnPaint(CPaintDC& dc) {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  // This fill covers the whole client area, which OnEraseBkgnd leaves untouched.
  HBRUSH back = ::CreateSolidBrush(kBack);
  ::FillRect(dc, &client, back);
  ::DeleteObject(back);
  HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  HPEN line = ::CreatePen(PS_SOLID, 1, kLine);
  // The old pen must be selected again before the new one is deleted, as a pen still selected into
  // a device context must not be deleted. The stock font needs no deletion.
  HGDIOBJ oldPen = ::SelectObject(dc, line);
  ::SetBkMode(dc, TRANSPARENT);
  for (int i = 0; i < EXPRESSION_COUNT; ++i) {
    RECT cell{(i % kColumns) * kCellWidth, (i / kColumns) * kCellHeight, 0, 0};
    cell.right = cell.left + kCellWidth;
    cell.bottom = cell.top + kCellHeight;
    if (i == hover_) {
      HBRUSH hover = ::CreateSolidBrush(kHover);
      ::FillRect(dc, &cell, hover);
      ::DeleteObject(hover);
    }
    ::MoveToEx(dc, cell.right - 1, cell.top, nullptr);
    ::LineTo(dc, cell.right - 1, cell.bottom - 1);
    ::LineTo(dc, cell.left - 1, cell.bottom - 1);
    const tagExpressItem* item = GetExpressItem(i);
    // Without the slash: the word is the picture.
    const std::wstring text = winui::GbkToWide(std::string(item->szText + 1, item->wTextLength - 1));
    ::DrawTextW(dc, text.c_str(), -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  ::SelectObject(dc, oldPen);
  ::DeleteObject(line);
  ::SelectObject(dc, oldFont);
}

void CExpressionPanel::OnMouseMove(UINT, POINT pt) {
  const int hover = HitTest(pt);
  // Moves within one cell cause no repaint; a change repaints everything, so the old highlight
  // goes as the new one appears.
  if (hover == hover_) return;
  hover_ = hover;
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CExpressionPanel::OnLButtonUp(UINT, POINT pt) { Pick(HitTest(pt)); }

void CExpressionPanel::Pick(int index) {
  // A click on an empty cell, or Enter with no item hovered, leaves the panel open.
  if (index < 0) return;
  ::ShowWindow(m_hWnd, SW_HIDE);
  // Posted, not sent, so the owner handles the pick after this mouse or key handler has returned.
  if (owner_ != nullptr) ::PostMessageW(owner_, WM_EXPRESSION_PICK, WPARAM(index), 0);
}

LRESULT CExpressionPanel::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        ::ShowWindow(m_hWnd, SW_HIDE);
        return 0;
      }
      if (wParam == VK_RETURN) {
        Pick(hover_);
        return 0;
      }
      break;
    case WM_KILLFOCUS:
      ::ShowWindow(m_hWnd, SW_HIDE);
      return 0;
    // A click on the panel does not activate it, but the mouse message is still delivered.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: break;
  }
  return CWnd::WindowProc(msg, wParam, lParam);
}

}  // namespace lobby
