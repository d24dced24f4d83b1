// What the menu probe DLL copies out of a popup menu of another process, and how the test asks.
#pragma once

#include <windows.h>

#define MENU_PROBE_MAPPING L"Local\\PelmirantMenuProbe"
#define MENU_PROBE_MESSAGE L"PelmirantMenuProbe"
#define MENU_PROBE_DLL L"lobby_menu_probe.dll"

constexpr int MENU_PROBE_ENTRIES = 64;
constexpr int MENU_PROBE_TEXT = 96;

struct tagMenuProbeEntry {
  UINT id;     // 0xFFFFFFFF for a submenu, 0 for a separator or a line without command
  UINT state;  // GetMenuState: MF_GRAYED, MF_CHECKED, MF_SEPARATOR...
  wchar_t text[MENU_PROBE_TEXT];
};

struct tagMenuProbe {
  LONG done;
  int count;  // GetMenuItemCount in the menu's process; -1 when it had no menu
  tagMenuProbeEntry entries[MENU_PROBE_ENTRIES];
};
