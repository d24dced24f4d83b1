// The lobby's message boxes. They go through the window layer's replaceable message box, so a
// test can answer them; a null caption shows none.
#pragma once

#include <windows.h>

// A box with no owner; returns the button pressed (IDOK, IDYES, ...).
int ShowInformation(const char* text, UINT flags = MB_ICONINFORMATION, const char* caption = nullptr);
// The same owned by `owner` (NULL: none).
int ShowInformationEx(HWND owner, const char* text, UINT flags = MB_ICONINFORMATION, const char* caption = nullptr);
