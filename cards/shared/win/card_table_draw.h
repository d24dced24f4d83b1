// What the card programs' views share in drawing their tables: texts at a point (plain or
// outlined), the model's card rows copied into the drawn rows at their anchors, the buttons
// following the model's state, the seats' video windows, and the result rows (a name, a score
// and a win, loss or draw picture per chair).
#pragma once

#include <windows.h>

#include <string>

#include "cards/shared/card_strip.h"
#include "cards/shared/win/card_strip_ctrl.h"
#include "platform/vastrel/win/skin_image.h"
#include "platform/winui/wnd.h"

namespace cards {

// A GBK text at (x, y) with the given horizontal alignment (TA_LEFT, TA_CENTER, TA_RIGHT), top.
void DrawTextAt(HDC dc, const std::string& gbk, int x, int y, UINT align);
// The text in `face` with a black outline one pixel around it.
void DrawOutlined(HDC dc, const std::string& gbk, int x, int y, UINT align, COLORREF face);
// A GBK text in a rectangle with DrawText's flags.
void DrawTextIn(HDC dc, const std::string& gbk, RECT rect, UINT flags);

// The model's row into the drawn row: the drawn row keeps its card size and takes the anchor.
void CopyRow(CCardStripCtrl& to, const CCardStrip& from, int x, int y, int xMode, int yMode);
// The drawn own row's order and selection back into the model's row (after a gesture).
void CopyRowBack(CCardStrip& to, const CCardStripCtrl& from);

struct tagCardSize {
  int cx = 0;
  int cy = 0;
};
tagCardSize WindowSize(HWND hwnd);

// A button shown and enabled as asked, touched only when it differs.
void SyncButton(HWND button, bool visible, bool enabled);

// The seats' video windows (the video component fills them; empty until then): `count`
// children of `parent` with ids from `firstId`.
bool CreateSeatVideos(HWND parent, CWnd* videos, int count, UINT firstId);

// Where a result table's rows go: row k spans the name and score columns from top + k x
// topStep to bottom + k x bottomStep; its picture's top left is (iconX, iconTop + k x iconStep).
struct tagResultRowsLayout {
  int nameLeft = 0, nameRight = 0;
  int scoreLeft = 0, scoreRight = 0;
  int top = 0, topStep = 0;
  int bottom = 0, bottomStep = 0;
  int iconX = 0, iconTop = 0, iconStep = 0;
  UINT nameFlags = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;
  UINT scoreFlags = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
};

// Draws `rows` rows of names (GBK, 32 bytes each) and scores at (x, y), the pictures' cells from
// `cells` (three side by side: win, loss, draw; keyed) when it is loaded.
void DrawResultRows(HDC dc, int x, int y, const tagResultRowsLayout& layout, const char (*names)[32],
                    const long long* scores, int rows, const CSkinImage& cells, COLORREF colour);

}  // namespace cards
