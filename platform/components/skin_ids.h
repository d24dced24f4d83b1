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

// Entries of the control record (tagControlSkin), the pictures of the skinned controls.
enum : int {
  SKIN_CONTROL_DIALOG_FRAME = 0,  // dialog border; its key-coloured middle is the inside, its top the caption
  SKIN_CONTROL_CLOSE_BUTTON = 1,  // five-state strip of the caption's close button
  SKIN_CONTROL_PUSH_BUTTON = 2,   // five-state strip of a plain push button, stretched to the button
  SKIN_CONTROL_SPLITTER = 3,      // splitter bar, stretched
};

// Entries of the panel record (tagPanelSkin): the own user panel, then the option list.
enum : int {
  SKIN_PANEL_USER_LEFT = 0,
  SKIN_PANEL_USER_MIDDLE = 1,
  SKIN_PANEL_USER_RIGHT = 2,
  SKIN_PANEL_USER_FACE = 3,
  SKIN_PANEL_OPTION_ROW = 4,
  SKIN_PANEL_OPTION_ROW_HOVER = 5,
  SKIN_PANEL_OPTION_ROW_SELECTED = 6,
  SKIN_PANEL_OPTION_BOTTOM = 7,
};

constexpr DWORD SkinResourceId(int skin, DWORD base, int entry) {
  return SKIN_STRIDE * DWORD(skin + 1) + base + DWORD(entry);
}

// Colours of a skin: 0 window text, 1 window back, 2 title text, 3 link, 4 frame lines.
constexpr int SKIN_COLOUR_COUNT = 5;
constexpr COLORREF SkinColour(int skin, int index) {
  constexpr COLORREF colours[SKIN_COUNT][SKIN_COLOUR_COUNT] = {
      {0x00000000, 0x00FFF9E6, 0x00FFFFFF, 0x00CC6600, 0x00B07830},
      {0x00000000, 0x00E6F5FF, 0x00FFFFFF, 0x000066CC, 0x003070B0},
      {0x00000000, 0x00EAFFEA, 0x00FFFFFF, 0x00008800, 0x00308C30},
  };
  if (skin < 0 || skin >= SKIN_COUNT || index < 0 || index >= SKIN_COLOUR_COUNT) return 0;
  return colours[skin][index];
}
