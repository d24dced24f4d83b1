/*
 * Helpers that bring a table's state onto the screen. GBK text is turned into wide text before it
 * reaches GDI, card rows are assigned between model and view while each side keeps its own card
 * size, and buttons and video windows follow plain values. DrawResultRows builds on the text
 * helpers and places each row from a start and a step in its layout.
 */
#include "cards/shared/win/card_table_draw.h"

#include <string>

#include "cards/shared/card_table.h"
#include "platform/vastrel/win/skin_manager.h"
#include "platform/winui/gdi.h"
#include "platform/winui/text.h"

namespace cards {

// The alignment stays set in the DC afterwards, so a caller's own later TextOut has to set the one
// it needs.
void DrawTextAt(HDC dc, const std::string& gbk, int x, int y, UINT align) {
  const std::wstring text = winui::GbkToWide(gbk);
  ::SetTextAlign(dc, align | TA_TOP);
  ::TextOutW(dc, x, y, text.c_str(), int(text.size()));
}

void DrawOutlined(HDC dc, const std::string& gbk, int x, int y, UINT align, COLORREF face) {
  ::SetTextColor(dc, RGB(0, 0, 0));
  // Eight black copies, one pixel off in each direction. The middle is skipped because the
  // coloured text goes there, and that must come last or the black would cover it.
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if (dx != 0 || dy != 0) DrawTextAt(dc, gbk, x + dx, y + dy, align);
  ::SetTextColor(dc, face);
  DrawTextAt(dc, gbk, x, y, align);
}

// The rectangle is a copy, so a size measured with DT_CALCRECT would not reach the caller.
void DrawTextIn(HDC dc, const std::string& gbk, RECT rect, UINT flags) {
  const std::wstring text = winui::GbkToWide(gbk);
  ::DrawTextW(dc, text.c_str(), int(text.size()), &rect, flags);
}

void CopyRow(CCardStripCtrl& to, const CCardStrip& from, int x, int y, int xMode, int yMode) {
  const int w = to.GetCardWidth(), h = to.GetCardHeight();
  // Only the base part is assigned: the drawn row keeps its bitmap, cursor and gesture. Its card
  // size is saved above and put back below, so that it goes on matching the bitmap's cells.
  static_cast<CCardStrip&>(to) = from;
  to.SetCardSize(w, h);
  to.SetAnchor(x, y, xMode, yMode);
}

void CopyRowBack(CCardStrip& to, const CCardStripCtrl& from) {
  // The same exchange in reverse: the model keeps its own card size, not that of the view's
  // bitmap.
  const int w = to.GetCardWidth(), h = to.GetCardHeight();
  to = static_cast<const CCardStrip&>(from);
  to.SetCardSize(w, h);
}

tagCardSize WindowSize(HWND hwnd) {
  RECT r{};
  // A null window leaves the rectangle zeroed and gives 0 x 0.
  if (hwnd != nullptr) ::GetWindowRect(hwnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

void SyncButton(HWND button, bool visible, bool enabled) {
  if (button == nullptr) return;
  if ((::IsWindowEnabled(button) != FALSE) != enabled) ::EnableWindow(button, enabled);
  // IsWindowVisible is also false while a parent is hidden, so a button that should show gets
  // ShowWindow again on such calls.
  if ((::IsWindowVisible(button) != FALSE) != visible) ::ShowWindow(button, visible ? SW_SHOW : SW_HIDE);
}

bool CreateSeatVideos(HWND parent, CWnd* videos, int count, UINT firstId) {
  for (int s = 0; s < count; ++s) {
    CWnd::tagCreateArgs args;
    args.parent = parent;
    args.style = WS_CHILD | WS_VISIBLE;
    args.x = args.y = 0;
    args.width = args.height = 0;
    args.controlId = UINT(firstId + s);
    // Stops at the first failure; the windows created before it remain.
    if (!videos[s].Create(args)) return false;
  }
  return true;
}

void DrawResultRows(HDC dc, int x, int y, const tagResultRowsLayout& layout, const char (*names)[32],
                    const long long* scores, int rows, const CSkinImage& cells, COLORREF colour) {
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, colour);
  // 14 pixels, not the skin's 12: the CJK font's own 12-pixel strike draws no minus sign, and a
  // lost score shows no sign without it.
  static CFont rowsFont = CreateFontByName("宋体", -14);
  // The font is made on the first call and kept for later ones. If that failed, the skin's default
  // font is used, then the system's stock font.
  HFONT font = rowsFont ? rowsFont.Get() : CCaskelManager::GetDefaultFont();
  if (font == nullptr) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  CSelectObject selected(dc, font);
  for (int k = 0; k < rows; ++k) {
    // Top and bottom have their own steps. With top 40, bottom 58 and both steps 20, row 2 runs
    // from y + 80 to y + 98.
    const int top = y + layout.top + k * layout.topStep;
    const int bottom = y + layout.bottom + k * layout.bottomStep;
    // A name may fill all 32 bytes without a zero; the 33rd byte leaves room for one without
    // cutting the name.
    char name[33] = {};
    CopyGbkText(name, sizeof(name), names[k], 32);
    DrawTextIn(dc, name, RECT{x + layout.nameLeft, top, x + layout.nameRight, bottom}, layout.nameFlags);
    // The C runtime's printf need not know the long long length: the standard library's digits.
    DrawTextIn(dc, std::to_string(scores[k]), RECT{x + layout.scoreLeft, top, x + layout.scoreRight, bottom}, layout.scoreFlags);
    if (!cells.IsNull()) {
      // The cell width comes from the picture: a strip 96 wide with three cells gives 32, and the
      // source starts at 0, 32 or 64.
      const int cw = cells.GetWidth() / RESULT_CELLS, ch = cells.GetHeight();
      cells.AlphaDrawImage(dc, x + layout.iconX, y + layout.iconTop + k * layout.iconStep, cw, ch,
                           ResultCell(scores[k]) * cw, 0, kSkinKeyColour);
    }
  }
}

}  // namespace cards
