// Driving another program's windows by messages alone (no synthetic input): find windows, read
// and set control text, click buttons, send messages and take screenshots. Used by drive.exe and
// linked by tests that drive a program in-process.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace drive {

struct tagWindowQuery {
  std::wstring className;  // empty: any class
  std::wstring title;      // empty: any title
};

struct tagWindowInfo {
  HWND hwnd = nullptr;
  DWORD processId = 0;
  std::wstring className;
  std::wstring title;
  RECT rect{};
};

// A top-level window matching the query (visible or not), or NULL. A query with neither class
// nor title matches nothing.
HWND FindTopWindow(const tagWindowQuery& query);
// Polls until the window exists and is visible, or the timeout ends (NULL).
HWND WaitForTopWindow(const tagWindowQuery& query, DWORD timeoutMs);

// A descendant of `parent` by control id, or the `index`-th (from 0) descendant of a class in
// the order the system enumerates them.
HWND FindControl(HWND parent, int id);
HWND FindControlByClass(HWND parent, const std::wstring& className, int index);

// Cross-process text through WM_SETTEXT / WM_GETTEXT, with a timeout so a hung target cannot
// hang the driver.
bool SetControlText(HWND control, const std::wstring& text);
bool GetControlText(HWND control, std::wstring& text);

// BM_CLICK. Sent, and waited for up to `waitMs`, so what the click does has happened when this
// returns; a click that opens a modal loop outlives the wait and still counts as done. Posted
// instead when `post` is set.
bool ClickControl(HWND control, bool post, DWORD waitMs = 2000);

bool SendWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result, DWORD waitMs = 5000);
bool PostWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

std::vector<tagWindowInfo> ListVisibleWindows();

// The window's rectangle as the screen shows it, copied from the screen DC, saved as PNG.
bool SaveWindowPng(HWND hwnd, const std::wstring& path);

// "0x1A2B" or decimal; NULL for anything that is no window handle of this session.
HWND ParseWindowHandle(const std::wstring& text);
// Decimal or 0x-hex into `value`; false for any other text or a value beyond 32 bits.
bool ParseNumber(const std::wstring& text, unsigned long long& value);

// Where tests put screenshots: $PROJ_ARTIFACTS when set, else the working folder; ends in '\'
// or is empty.
std::wstring ArtifactFolder();

}  // namespace drive
