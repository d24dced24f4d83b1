// The harness of a mahjong program's Wine tests: the game programs' lobby side with a roster of
// four players, and the pixel measures and popups of a mahjong table.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lobby/channel/win/testing/game_client_harness.h"

namespace mjharness {

using clientharness::kViewId;
using clientharness::Folder;
using clientharness::PumpOnce;
using clientharness::PumpUntil;
using clientharness::PumpFor;
using clientharness::tagServerMessage;
using clientharness::CLinkRecorder;
using clientharness::CRoomWnd;
using clientharness::Room;
using clientharness::tagLobbySide;
using clientharness::tagShot;
using clientharness::Shoot;
using clientharness::Changed;
using clientharness::ChildRect;
using Bytes = std::vector<BYTE>;

inline tagUserData User(DWORD id, const char* name, WORD table, WORD chair, BYTE state) {
  tagUserData user = clientharness::User(id, name, table, chair, state);
  user.cbSex = 1;
  return user;
}

// The share of ivory pixels (a tile's face) in a rectangle; the felt is blue, the backs green.
inline double IvoryShare(const tagShot& shot, int left, int top, int right, int bottom) {
  int ivory = 0, all = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x, ++all) {
      const std::uint32_t p = shot.At(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (p != 0xFFFFFFFF && r > 200 && g > 195 && b > 170) ++ivory;
    }
  return all > 0 ? double(ivory) / all : 0.0;
}

inline BOOL CALLBACK CollectPopup(HWND w, LPARAM p) {
  if (IsWindowVisible(w) && (GetWindowLongW(w, GWL_STYLE) & WS_POPUP) != 0)
    reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
  return TRUE;
}

// The popups of the client: visible top-level windows of its thread.
inline std::vector<HWND> ClientPopups(HWND client) {
  std::vector<HWND> out;
  EnumThreadWindows(GetWindowThreadProcessId(client, nullptr), CollectPopup, reinterpret_cast<LPARAM>(&out));
  return out;
}

inline HWND PopupOfSize(HWND client, int w, int h) {
  for (HWND p : ClientPopups(client)) {
    RECT r{};
    GetWindowRect(p, &r);
    if (r.right - r.left == w && r.bottom - r.top == h) return p;
  }
  return nullptr;
}

// A mahjong program at a table of four, chair 1 the own one.
class CGameClientTest : public clientharness::CGameClientTest {
 protected:
  virtual const char* KindName() const = 0;
  static constexpr DWORD kOwnId = 2001;
  // The own user watches chair 1 instead of playing in it.
  virtual bool Watching() const { return false; }

  DWORD OwnId() const override { return kOwnId; }
  tagClientRoomInfo RoomInfo() const override { return Room(Program(), 1, 2, 2, 4, KindName()); }
  std::vector<tagUserData> Users() const override {
    std::vector<tagUserData> users = {User(2002, "东家", 3, 0, PLAYER_READY), User(2003, "西家", 3, 2, PLAYER_READY),
                                      User(2004, "北家", 3, 3, PLAYER_READY)};
    if (Watching()) {
      users.insert(users.begin(), User(kOwnId, "看客", 3, 1, PLAYER_WATCHING));
      users.push_back(User(2005, "牌手", 3, 1, PLAYER_PLAYING));
    } else {
      users.insert(users.begin(), User(kOwnId, "自己", 3, 1, PLAYER_SEATED));
    }
    return users;
  }

  void ClickView(int x, int y) {
    drive::PostWindowMessage(m_view, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    Settle(100);
    drive::PostWindowMessage(m_view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    drive::PostWindowMessage(m_view, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    Settle(200);
  }
};

}  // namespace mjharness
