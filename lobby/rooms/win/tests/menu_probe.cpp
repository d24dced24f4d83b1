// A test-only hook DLL that reads a popup menu of another process. Menus are the process's own
// objects (GetMenuItemCount on another process's menu fails under Wine), so the test hooks the
// menu's thread with this DLL and asks it, by a sent message to the menu window, to copy the
// entries into a named mapping the test made.
#include <windows.h>

#include <cwchar>

#include "lobby/rooms/win/tests/menu_probe.h"

namespace {

void CopyEntries(HWND menuWindow) {
  HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, MENU_PROBE_MAPPING);
  if (mapping == nullptr) return;
  auto* out = static_cast<tagMenuProbe*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(tagMenuProbe)));
  if (out != nullptr) {
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    const int count = menu != nullptr ? GetMenuItemCount(menu) : -1;
    out->count = count;
    for (int i = 0; i < count && i < MENU_PROBE_ENTRIES; ++i) {
      tagMenuProbeEntry& entry = out->entries[i];
      entry.id = GetMenuItemID(menu, i);
      entry.state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
      entry.text[0] = L'\0';
      GetMenuStringW(menu, UINT(i), entry.text, MENU_PROBE_TEXT, MF_BYPOSITION);
    }
    out->done = 1;
    UnmapViewOfFile(out);
  }
  CloseHandle(mapping);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK MenuProbeHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    static const UINT probe = RegisterWindowMessageW(MENU_PROBE_MESSAGE);
    if (sent != nullptr && sent->message == probe) CopyEntries(sent->hwnd);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
