// The harness of Kestova's and Dremasol's Wine tests: the mahjong programs' harness (a lobby side
// with the lobby's real rendezvous block, process start and copy-data channel, a roster of four
// players and a recording room link) with Kestova's layout and the own hand as its view lays it
// out; the test plays the game server, and reads the program's windows and screenshots.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mahjong/kestova/game/kestova_layout.h"
#include "mahjong/shared/hand_control.h"
#include "mahjong/shared/win/tests/game_client_harness.h"

namespace table_test {

using namespace mjharness;
using kestova::LayoutKestova;
using kestova::tagKestovaLayout;
using kestova::tagKestovaMetrics;

inline const int kErrorModeSet = (_set_error_mode(_OUT_TO_STDERR), 0);

// A record written at its offsets.
class CRecord {
 public:
  explicit CRecord(std::size_t n) : b_(n, 0) {}
  CRecord& U8(std::size_t at, BYTE v) { b_.at(at) = v; return *this; }
  CRecord& U16(std::size_t at, WORD v) { U8(at, BYTE(v)); return U8(at + 1, BYTE(v >> 8)); }
  CRecord& U32(std::size_t at, DWORD v) { U16(at, WORD(v)); return U16(at + 2, WORD(v >> 16)); }
  CRecord& Run(std::size_t at, const Bytes& v) {
    for (std::size_t i = 0; i < v.size(); ++i) U8(at + i, v[i]);
    return *this;
  }
  const Bytes& Get() const { return b_; }

 private:
  Bytes b_;
};

inline BOOL CALLBACK PrintWindowOf(HWND w, LPARAM) {
  RECT r{};
  GetWindowRect(w, &r);
  std::printf("window %p style %08lx ex %08lx vis %d %ld,%ld %ldx%ld\n", static_cast<void*>(w), GetWindowLongW(w, GWL_STYLE),
              GetWindowLongW(w, GWL_EXSTYLE), int(IsWindowVisible(w)), r.left, r.top, r.right - r.left, r.bottom - r.top);
  return TRUE;
}

inline BOOL CALLBACK FindDialogOf(HWND w, LPARAM p) {
  wchar_t cls[16] = {};
  GetClassNameW(w, cls, 16);
  if (IsWindowVisible(w) && std::wstring(cls) == L"#32770") {
    *reinterpret_cast<HWND*>(p) = w;
    return FALSE;
  }
  return TRUE;
}

class CTableProgramTest : public CGameClientTest {
 protected:
  CTableProgramTest(const char* program, const char* kindName, mahjong::enRuleSet rules)
      : m_program(program), m_kindName(kindName), m_rules(rules) {}

  const char* Program() const override { return m_program; }
  const char* KindName() const override { return m_kindName; }
  void OnLaunched() override { m_layout = LayoutKestova(m_cx, m_cy, tagKestovaMetrics{}); }

  // The own hand as the view lays it out: thirteen in the row, the fourteenth apart.
  mahjong::CHandControl OwnHand(const Bytes& tiles) const {
    mahjong::CHandControl hand(m_rules);
    hand.SetPosition(m_layout.handAnchor.x, m_layout.handAnchor.y, 1, 2);
    Bytes sorted = tiles;
    std::sort(sorted.begin(), sorted.end());
    const BYTE apart = sorted.size() > 13 ? sorted.back() : 0;
    hand.SetTiles(sorted.data(), WORD(sorted.size() > 13 ? 13 : sorted.size()), apart);
    return hand;
  }

  const char* m_program;
  const char* m_kindName;
  mahjong::enRuleSet m_rules;
  tagKestovaLayout m_layout = {};
};

}  // namespace table_test
