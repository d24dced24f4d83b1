/*
 * Stateless helpers: one turns a client click into a caption drag, one repaints from the erase
 * handler, and one builds an outline by overprinting.
 */
#include "common/win/window_utils.h"

#include <cstring>
#include <string>

void DragByClientArea(HWND window, WPARAM keys, LPARAM position) {
  DefWindowProcW(window, WM_LBUTTONDOWN, keys, position);
  const POINTS pt = MAKEPOINTS(position);
  PostMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(pt.x, pt.y));
}

BOOL RepaintOnErase(HWND window) {
  // FALSE keeps this invalidation from requesting another erase.
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
  return TRUE;
}

BOOL DrawOutlinedText(HDC dc, const char* text, COLORREF colour, COLORREF outline, int x, int y) {
  const int length = text ? int(std::strlen(text)) : 0;
  std::wstring wide;
  if (length > 0) {
    // The first call only measures: two bytes in code page 936 can become one wide character, so
    // the byte length cannot serve as TextOutW's count.
    const int n = MultiByteToWideChar(936, 0, text, length, nullptr, 0);
    wide.resize(std::size_t(n > 0 ? n : 0));
    if (n > 0) MultiByteToWideChar(936, 0, text, length, wide.data(), n);
  }
  static const int offsets[8][2] = {{1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}};
  SetTextColor(dc, outline);
  for (const auto& d : offsets) TextOutW(dc, x + d[0], y + d[1], wide.c_str(), int(wide.size()));
  SetTextColor(dc, colour);
  return TextOutW(dc, x, y, wide.c_str(), int(wide.size()));
}
