// Real mouse input through the system for the Wine tests of windows: absolute moves and button
// changes at client points, each followed by pumping so the window sees it before the next.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

namespace clientharness {

inline void Pump(DWORD ms) {
  const DWORD end = GetTickCount() + ms;
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(5);
  } while (int(GetTickCount() - end) < 0);
}

class CMouse {
 public:
  explicit CMouse(HWND hwnd) : m_hwnd(hwnd) {}
  void MoveTo(POINT client) {
    POINT screen = client;
    ClientToScreen(m_hwnd, &screen);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = LONG((screen.x * 65535LL + GetSystemMetrics(SM_CXSCREEN) / 2) / (GetSystemMetrics(SM_CXSCREEN) - 1));
    in.mi.dy = LONG((screen.y * 65535LL + GetSystemMetrics(SM_CYSCREEN) / 2) / (GetSystemMetrics(SM_CYSCREEN) - 1));
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    Send(in);
  }
  void Button(DWORD flag) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flag;
    Send(in);
  }
  void Click(POINT client) {
    MoveTo(client);
    Button(MOUSEEVENTF_LEFTDOWN);
    Button(MOUSEEVENTF_LEFTUP);
    // Past the double-click time, so the next click is a click of its own.
    Pump(GetDoubleClickTime() + 50);
  }

 private:
  void Send(INPUT& in) {
    ASSERT_EQ(SendInput(1, &in, sizeof(in)), 1u);
    Pump(60);
  }
  HWND m_hwnd;
};

}  // namespace clientharness
