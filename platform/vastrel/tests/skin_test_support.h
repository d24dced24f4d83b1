// What the skinned-control tests share: a skin provider over the test program's own pictures
// and pixel reading from the screen.
#pragma once

#include <windows.h>

#include "platform/components/component_interfaces.h"

class CTestSkinProvider final : public ISkinProvider {
 public:
  void COMPONENT_CALL Release() override {}
  void* COMPONENT_CALL QueryInterface(const GUID&, DWORD) override { return nullptr; }
  HINSTANCE COMPONENT_CALL GetResourceModule() override { return GetModuleHandleW(nullptr); }
  COLORREF COMPONENT_CALL GetColour(int index) override {
    switch (index) {
      case 1: return RGB(250, 250, 250);  // back
      case 2: return RGB(255, 255, 0);    // title
      case 4: return RGB(0, 0, 160);      // frame lines
      default: return RGB(0, 0, 0);
    }
  }
  int COMPONENT_CALL GetSkinIndex() override { return 0; }
};

// Handles what is waiting now, then for `ms` more.
void PumpMessages(DWORD ms = 50);
// The colour the screen shows at (x, y) of `hwnd`'s client area.
COLORREF ScreenPixel(HWND hwnd, int x, int y);
