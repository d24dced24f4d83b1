// The harness of a mahjong program's end-to-end tests: Tovarin.exe against the native test peer
// with a room of the program, the room's table grid, the program's process and windows, and
// screenshots read back.
#pragma once

#include "lobby/tests/tovarin_e2e.h"

#include <cstdint>
#include <string>

#include "mahjong/kestova/game/kestova_layout.h"
#include "mahjong/shared/hand_control.h"
#include "tools/drive/png_image.h"

namespace table_e2e {

using namespace e2e;

constexpr UINT kViewId = 100;
constexpr WORD kTrustee = 104;
constexpr WORD kStartButton = 100;

// The share of ivory pixels (tile faces) in a rectangle; the felt and the backs are green.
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

// The own hand's row, right-aligned at the layout's anchor: its right half shows faces.
inline bool OwnHandShown(const drive::tagRgbImage& image, mahjong::enRuleSet rules) {
  const kestova::tagKestovaLayout l = kestova::LayoutKestova(image.width, image.height, kestova::tagKestovaMetrics{});
  mahjong::CHandControl hand(rules);
  hand.SetPosition(l.handAnchor.x, l.handAnchor.y, 1, 2);
  const mahjong::tagTablePoint o = hand.GetOrigin();
  const int row = hand.Metrics().rowRight;
  return IvoryShare(image, o.x + row / 2, o.y + 30, o.x + row - 4, o.y + hand.Metrics().height - 4) > 0.3;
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

// The end-score panel: a visible layered popup with its OK button.
inline HWND ScorePanelOf(DWORD pid) {
  for (HWND w : PopupsOf(pid))
    if ((GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_LAYERED) != 0 && GetDlgItem(w, IDOK) != nullptr) return w;
  return nullptr;
}

class CTableEndToEnd : public CGameEndToEnd {
 protected:
  // exe: the program's file; name: the screenshots' prefix.
  CTableEndToEnd(const wchar_t* exe, const wchar_t* name, mahjong::enRuleSet rules)
      : CGameEndToEnd(exe, name), m_rules(rules) {}

  bool OwnHandShown(const drive::tagRgbImage& image) const { return table_e2e::OwnHandShown(image, m_rules); }

  HWND OpenProgram(DWORD ms = 40000) {
    HWND window = WaitForGameWindow(ms);
    if (window != nullptr) SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return window;
  }

  mahjong::enRuleSet m_rules;
};

}  // namespace table_e2e
