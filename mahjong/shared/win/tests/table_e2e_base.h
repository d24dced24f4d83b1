// What the mahjong programs' end-to-end tests share: the game end-to-end fixture with the
// program's window brought to the top, tile faces counted in screenshots, and the program's
// popups.
#pragma once

#include "lobby/tests/tovarin_e2e.h"

#include <cstdint>
#include <vector>

#include "tools/drive/png_image.h"

namespace mj_e2e {

using namespace e2e;

// The share of ivory pixels (tile faces) in a rectangle; the backs are green.
inline double IvoryShare(const drive::tagRgbImage& image, int left, int top, int right, int bottom) {
  if (left < 0 || top < 0 || right > image.width || bottom > image.height || right <= left || bottom <= top) return 0;
  int ivory = 0, all = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x, ++all) {
      const std::uint32_t p = image.Pixel(x, y);
      if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 195 && (p & 0xFF) > 170) ++ivory;
    }
  return double(ivory) / all;
}

struct tagFoundPopups {
  DWORD pid;
  std::vector<HWND> windows;
};

inline BOOL CALLBACK CollectPopups(HWND hwnd, LPARAM lp) {
  auto* f = reinterpret_cast<tagFoundPopups*>(lp);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner == f->pid && IsWindowVisible(hwnd) && (GetWindowLongW(hwnd, GWL_STYLE) & WS_POPUP) != 0)
    f->windows.push_back(hwnd);
  return TRUE;
}

inline std::vector<HWND> PopupsOf(DWORD pid) {
  tagFoundPopups found{pid, {}};
  EnumWindows(CollectPopups, reinterpret_cast<LPARAM>(&found));
  return found.windows;
}

class CMahjongEndToEnd : public CGameEndToEnd {
 protected:
  using CGameEndToEnd::CGameEndToEnd;

  // The program's main window once it shows, brought to the top; null when it does not.
  HWND OpenProgram(DWORD ms = 40000) {
    HWND window = WaitForGameWindow(ms);
    if (window != nullptr) SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return window;
  }

  // Waits for the discards of the hand so far in the view's screenshot: faces around the
  // table's middle.
  bool DiscardsShow(HWND view, const wchar_t* shot, drive::tagRgbImage& image) {
    return WaitFor(
        [&] {
          if (!Shoot(view, shot, image)) return false;
          const int cx = image.width / 2, cy = image.height / 2;
          return IvoryShare(image, cx - 200, cy - 200, cx + 200, cy + 200) > 0.03;
        },
        60000);
  }
};

}  // namespace mj_e2e
