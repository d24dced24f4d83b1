// Every message box of the programs goes through ShowMessageBox, so tests can put a recorder in
// place of the modal box (which would block a test with nobody to close it).
#pragma once

#include <windows.h>

#include <functional>

namespace winui {

// text and caption are GBK; a null caption gives the system's default caption.
using MessageBoxHandler = std::function<int(HWND owner, const char* text, const char* caption, UINT flags)>;

int ShowMessageBox(HWND owner, const char* text, const char* caption = nullptr, UINT flags = MB_OK);

// Puts `handler` in place of the system box and returns the one it replaces; an empty handler
// brings back the system box.
MessageBoxHandler ReplaceMessageBox(MessageBoxHandler handler);

// Replaces the box for one scope and puts the previous one back after it.
class CMessageBoxOverride {
 public:
  explicit CMessageBoxOverride(MessageBoxHandler handler) : m_previous(ReplaceMessageBox(std::move(handler))) {}
  ~CMessageBoxOverride() { ReplaceMessageBox(std::move(m_previous)); }
  CMessageBoxOverride(const CMessageBoxOverride&) = delete;
  CMessageBoxOverride& operator=(const CMessageBoxOverride&) = delete;

 private:
  MessageBoxHandler m_previous;
};

}  // namespace winui
