// Sees a window's messages before its own procedure does. A comctl32 subclass looks its data up
// as a window property on every message, and a dialog's own procedure stores the message result
// in the window: under Wine each of these is a round trip to the window server, on the path of
// every channel message. The tap finds its data in this process and answers through the
// procedure's return value.
#pragma once

#include <windows.h>

namespace winui {

class CWindowTap {
 public:
  // True when the handler took the message (its answer in *result); false passes it on to the
  // window's own procedure.
  using Handler = bool (*)(void* context, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

  CWindowTap() = default;
  CWindowTap(const CWindowTap&) = delete;
  CWindowTap& operator=(const CWindowTap&) = delete;
  ~CWindowTap() { Detach(); }

  // A window of this thread, one tap on it at a time.
  bool Attach(HWND hwnd, Handler handler, void* context);
  // Puts the window's procedure back when the tap is still the outermost one; otherwise the tap
  // only passes messages on from now until the window ends. Safe inside the handler.
  void Detach();
  HWND Window() const { return m_hWnd; }

 private:
  static LRESULT CALLBACK TapProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  HWND m_hWnd = nullptr;
};

}  // namespace winui
