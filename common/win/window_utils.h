// Small window routines shared by the lobby and the game clients.
#pragma once

#include <windows.h>

// Left button down in a window without a caption: after the default handling, the window is
// dragged from wherever the click was (the caption hit is posted with the client position).
void DragByClientArea(HWND window, WPARAM keys, LPARAM position);

// Erase-background handler of windows whose paint handler draws everything, background
// included: repaints at once without erasing and reports the background as handled.
BOOL RepaintOnErase(HWND window);

// Draws `text` (GBK) with an outline: eight times in `outline` around (x, y), then in `colour`
// at (x, y), with the DC's current font, background mode and alignment. Leaves the text colour
// set to `colour` and returns the last text output's result.
BOOL DrawOutlinedText(HDC dc, const char* text, COLORREF colour, COLORREF outline, int x, int y);

// The data exchange of a dialog whose only bound controls are its OK and Cancel buttons: binds
// IDOK and IDCANCEL to the dialog's two button objects (anything with Attach(HWND)).
template <typename Button>
bool BindOkCancelButtons(HWND dialog, Button& ok, Button& cancel) {
  HWND okWindow = GetDlgItem(dialog, IDOK);
  HWND cancelWindow = GetDlgItem(dialog, IDCANCEL);
  if (okWindow == nullptr || cancelWindow == nullptr) return false;
  ok.Attach(okWindow);
  cancel.Attach(cancelWindow);
  return true;
}
