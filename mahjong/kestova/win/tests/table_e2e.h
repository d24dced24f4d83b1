// The harness of a mahjong program's end-to-end tests: Tovarin.exe against the native test peer
// with a room of the program, the room's table grid, the program's process and windows, and
// screenshots read back.
#pragma once

#include "mahjong/shared/win/tests/table_e2e_base.h"

#include <cstdint>
#include <string>

#include "mahjong/kestova/game/kestova_layout.h"
#include "mahjong/shared/hand_control.h"
#include "tools/drive/png_image.h"

namespace table_e2e {

using namespace mj_e2e;

constexpr UINT kViewId = 100;
constexpr WORD kTrustee = 104;
constexpr WORD kStartButton = 100;

// The own hand's row, right-aligned at the layout's anchor: its right half shows faces.
inline bool OwnHandShown(const drive::tagRgbImage& image, mahjong::enRuleSet rules) {
  const kestova::tagKestovaLayout l = kestova::LayoutKestova(image.width, image.height, kestova::tagKestovaMetrics{});
  mahjong::CHandControl hand(rules);
  hand.SetPosition(l.handAnchor.x, l.handAnchor.y, 1, 2);
  const mahjong::tagTablePoint o = hand.GetOrigin();
  const int row = hand.Metrics().rowRight;
  return IvoryShare(image, o.x + row / 2, o.y + 30, o.x + row - 4, o.y + hand.Metrics().height - 4) > 0.3;
}

// The end-score panel: a visible layered popup with its OK button.
inline HWND ScorePanelOf(DWORD pid) {
  for (HWND w : PopupsOf(pid))
    if ((GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_LAYERED) != 0 && GetDlgItem(w, IDOK) != nullptr) return w;
  return nullptr;
}

class CTableEndToEnd : public CMahjongEndToEnd {
 protected:
  // exe: the program's file; name: the screenshots' prefix.
  CTableEndToEnd(const wchar_t* exe, const wchar_t* name, mahjong::enRuleSet rules)
      : CMahjongEndToEnd(exe, name), m_rules(rules) {}

  bool OwnHandShown(const drive::tagRgbImage& image) const { return table_e2e::OwnHandShown(image, m_rules); }

  mahjong::enRuleSet m_rules;
};

}  // namespace table_e2e
