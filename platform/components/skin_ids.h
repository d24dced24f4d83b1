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

// Entries of the hall record (tagHallSkin): the hall page's pictures and its browser buttons.
enum : int {
  SKIN_HALL_TOOLBAR_BAND = 0,   // band behind the browser buttons, stretched
  SKIN_HALL_TOOLBAR_LEFT = 1,   // left end of that band
  SKIN_HALL_BORDER = 2,         // page border; its widths place the web panel
  SKIN_HALL_TOOLBAR_RIGHT = 3,  // right end of that band
  SKIN_HALL_WEB_FRAME = 4,      // thin border around the web panel
  SKIN_HALL_BUSY = 5,           // sign shown while a page loads
  SKIN_HALL_STATUS_BAND = 6,    // band under the web panel, stretched
  SKIN_HALL_BACK_TILE = 7,      // back of the page, tiled
  SKIN_HALL_BUTTON_BACK = 8,    // five-state buttons from here on
  SKIN_HALL_BUTTON_FORWARD = 9,
  SKIN_HALL_BUTTON_STOP = 10,
  SKIN_HALL_BUTTON_HOME = 11,
  SKIN_HALL_BUTTON_REFRESH = 12,
  SKIN_HALL_ENTRY_COUNT = 13,
};

// Entries of the frame record (tagFrameSkin): borders and panes 0-15, then buttons.
enum : int {
  SKIN_FRAME_CAPTION_BAND = 0,
  SKIN_FRAME_TAB_BAND = 1,
  SKIN_FRAME_BORDER = 2,  // the frame's border; its widths are the frame layout's T, B, L, R
  SKIN_FRAME_CAPTION_AD_FRAME = 3,
  SKIN_FRAME_HALL_AD_FRAME = 4,
  SKIN_FRAME_LEFT_TAB_BAND = 5,
  SKIN_FRAME_TREE_BACK = 6,
  SKIN_FRAME_STATUS_BAND = 7,
  SKIN_FRAME_EMBLEM = 8,  // the service's mark at the caption's left, key-coloured around
  SKIN_FRAME_TOOLBAR_BAND = 9,
  SKIN_FRAME_PANEL_BORDER = 10,  // left panel border; its top and bottom are T2 and B2
  SKIN_FRAME_PANEL_TOP = 11,
  SKIN_FRAME_PANEL_BOTTOM = 12,
  SKIN_FRAME_CORNER_LEFT = 13,
  SKIN_FRAME_CORNER_RIGHT = 14,
  SKIN_FRAME_SPLITTER_BAR = 15,
  SKIN_FRAME_BUTTON_MINIMIZE = 16,  // five-state buttons from here on, except 29 and 30
  SKIN_FRAME_BUTTON_CLOSE = 17,
  SKIN_FRAME_BUTTON_MAXIMIZE = 18,
  SKIN_FRAME_BUTTON_RESTORE = 19,
  SKIN_FRAME_BUTTON_SWITCH = 20,
  SKIN_FRAME_BUTTON_PERSONAL = 21,
  SKIN_FRAME_BUTTON_OPTIONS = 22,
  SKIN_FRAME_TAB1_ACTIVE = 23,  // left tabs: servers, friends, community
  SKIN_FRAME_TAB1_INACTIVE = 24,
  SKIN_FRAME_TAB2_ACTIVE = 25,
  SKIN_FRAME_TAB2_INACTIVE = 26,
  SKIN_FRAME_TAB3_ACTIVE = 27,
  SKIN_FRAME_TAB3_INACTIVE = 28,
  SKIN_FRAME_SPLITTER_COLLAPSED = 29,  // single splitter buttons, key-coloured around
  SKIN_FRAME_SPLITTER_EXPANDED = 30,
  SKIN_FRAME_PAGE_TAB = 31,
  SKIN_FRAME_PAGE_TAB_ACTIVE = 32,
  SKIN_FRAME_BUTTON_WEB1 = 33,
  SKIN_FRAME_BUTTON_FACE = 34,
  SKIN_FRAME_BUTTON_WEB3 = 35,
  SKIN_FRAME_BUTTON_WEB4 = 36,
  SKIN_FRAME_BUTTON_WEB5 = 37,
  SKIN_FRAME_BUTTON_WEB6 = 38,
  SKIN_FRAME_ENTRY_COUNT = 39,
};

// Entries of the room record (tagRoomSkin): borders, splitters, the nine buttons, then entries
// kept for later pictures (each holds a plain pane of the skin).
enum : int {
  SKIN_ROOM_TABLE_BORDER = 0,  // around the table area; its top holds the title and buttons
  SKIN_ROOM_LIST_BORDER = 1,
  SKIN_ROOM_CHAT_BORDER = 2,
  SKIN_ROOM_SPLITTER_NORMAL = 3,      // splitter button with the lists shown, key-coloured around
  SKIN_ROOM_SPLITTER_TABLE_ONLY = 4,  // and in table-only mode
  SKIN_ROOM_VSPLITTER_BAR = 5,
  SKIN_ROOM_HSPLITTER_BAR = 6,
  SKIN_ROOM_TITLE_BAND = 7,
  SKIN_ROOM_INPUT_FRAME = 8,
  SKIN_ROOM_PROP_BAR_BACK = 9,
  SKIN_ROOM_BUTTON_AUTO_SEAT = 10,  // five-state buttons 10-18
  SKIN_ROOM_BUTTON_SEND = 11,
  SKIN_ROOM_BUTTON_EMOTICON = 12,
  SKIN_ROOM_BUTTON_COLOUR = 13,
  SKIN_ROOM_BUTTON_CLEAR = 14,
  SKIN_ROOM_BUTTON_FIND = 15,
  SKIN_ROOM_BUTTON_LEAVE = 16,
  SKIN_ROOM_BUTTON_BUGLE = 17,
  SKIN_ROOM_BUTTON_SPARE = 18,
  SKIN_ROOM_RESERVED_FIRST = 19,
  SKIN_ROOM_ENTRY_COUNT = 35,
};

// Entries of the list record (tagListSkin): header, scroll bars and rows of the skinned list.
enum : int {
  SKIN_LIST_HEADER_BACK = 0,
  SKIN_LIST_HEADER_HOVER = 1,
  SKIN_LIST_HEADER_PRESSED = 2,
  SKIN_LIST_HEADER_DIVIDER = 3,
  SKIN_LIST_SORT_UP = 4,  // key-coloured around
  SKIN_LIST_SORT_DOWN = 5,
  SKIN_LIST_VSCROLL_UP = 6,  // five-state
  SKIN_LIST_VSCROLL_DOWN = 7,
  SKIN_LIST_VSCROLL_TRACK = 8,
  SKIN_LIST_VSCROLL_THUMB = 9,  // five-state, stretched along the bar
  SKIN_LIST_VSCROLL_GRIP = 10,
  SKIN_LIST_HSCROLL_LEFT = 11,
  SKIN_LIST_HSCROLL_RIGHT = 12,
  SKIN_LIST_HSCROLL_TRACK = 13,
  SKIN_LIST_HSCROLL_THUMB = 14,
  SKIN_LIST_HSCROLL_GRIP = 15,
  SKIN_LIST_SIZE_BOX = 16,
  SKIN_LIST_BORDER = 17,
  SKIN_LIST_ROW_SELECTED = 18,
  SKIN_LIST_ROW_HOVER = 19,
  SKIN_LIST_ROW_ALTERNATE = 20,
  SKIN_LIST_RESERVED_FIRST = 21,
  SKIN_LIST_ENTRY_COUNT = 33,
};

// Entries of the chat record (tagChatSkin): the bugle picture, one picture per gift index, the
// whisper window's emoticon button.
constexpr int SKIN_GIFT_COUNT = 11;
enum : int {
  SKIN_CHAT_BUGLE = 0,
  SKIN_CHAT_GIFT_FIRST = 1,  // gift index i at SKIN_CHAT_GIFT_FIRST + i
  SKIN_CHAT_WHISPER_EMOTICON = 12,  // five-state
  SKIN_CHAT_RESERVED_FIRST = 13,
  SKIN_CHAT_ENTRY_COUNT = 45,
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
