// Resource ids of the skin pictures in the skin module: a block per window, entries in order,
// and a block of ids per skin. The art generator writes the pictures under these ids.
#pragma once

#include "wire/types.h"

constexpr int SKIN_COUNT = 3;
constexpr DWORD SKIN_STRIDE = 1000;  // ids of skin n start at SKIN_STRIDE * (n + 1)
constexpr DWORD SKIN_HALL_BASE = 0;
constexpr DWORD SKIN_ROOM_BASE = 100;
constexpr DWORD SKIN_FRAME_BASE = 200;
constexpr DWORD SKIN_LIST_BASE = 300;
constexpr DWORD SKIN_PANEL_BASE = 400;
constexpr DWORD SKIN_CHAT_BASE = 500;
constexpr DWORD SKIN_CONTROL_BASE = 600;
constexpr DWORD SKIN_BOARD_BASE = 700;

constexpr DWORD SkinResourceId(int skin, DWORD base, int entry) {
  return SKIN_STRIDE * DWORD(skin + 1) + base + DWORD(entry);
}

// Colours of a skin: 0 window text, 1 window back, 2 title text, 3 link.
constexpr COLORREF SkinColour(int skin, int index) {
  constexpr COLORREF colours[SKIN_COUNT][4] = {
      {0x00000000, 0x00FFF9E6, 0x00FFFFFF, 0x00CC6600},
      {0x00000000, 0x00E6F5FF, 0x00FFFFFF, 0x000066CC},
      {0x00000000, 0x00EAFFEA, 0x00FFFFFF, 0x00008800},
  };
  if (skin < 0 || skin >= SKIN_COUNT || index < 0 || index >= 4) return 0;
  return colours[skin][index];
}
