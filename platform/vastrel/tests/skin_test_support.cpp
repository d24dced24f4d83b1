/*
 * Keeps the window queue running for a given time and reads pixels from the screen itself, so
 * tests judge what is displayed.
 */
#include "platform/vastrel/tests/skin_test_support.h"

void PumpMessages(DWORD ms) {
  // The loop compares by signed difference, which stays right when the tick count wraps.
  const DWORD end = GetTickCount() + ms;
  MSG msg;
  do {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(5);
  } while (static_cast<LONG>(end - GetTickCount()) > 0);
}

COLORREF ScreenPixel(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  HDC screen = GetDC(nullptr);
  const COLORREF colour = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
  return colour;
}
