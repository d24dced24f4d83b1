// A panel that shows a web page in the system's browser control. Where the system has no
// working web engine the panel stays an empty pane in the back colour: creation still gives a
// window (so layouts hold), Navigate does nothing and says so, and nothing is ever shown to
// the user about it.
#pragma once

#include <windows.h>

#include <string>

#include "platform/winui/wnd.h"

struct IWebBrowser2;

class CWebBrowser {
 public:
  CWebBrowser() = default;
  virtual ~CWebBrowser();
  CWebBrowser(const CWebBrowser&) = delete;
  CWebBrowser& operator=(const CWebBrowser&) = delete;

  // A child of `parent`; false only when not even the pane could be made.
  bool Create(HWND parent, UINT controlId, const RECT& rect, DWORD style = WS_CHILD | WS_VISIBLE);
  void DestroyBrowser();

  // Goes to `address` (GBK): only http, https and about addresses are taken. False when there
  // is no engine, the address is refused or the engine refuses it.
  bool Navigate(const char* address);
  // The last address taken by Navigate.
  const std::string& LocationURL() const { return m_location; }

  bool HasEngine() const { return m_browser != nullptr; }
  HWND GetSafeHwnd() const { return m_pane; }
  bool MoveWindow(int x, int y, int cx, int cy);
  void ShowWindow(int how);

  // Whether an address may be opened at all (scheme and characters).
  static bool IsWebAddress(const char* address);

 private:
  bool CreateEngine(UINT controlId, const RECT& rect, DWORD style);

  HWND m_parent = nullptr;
  HWND m_pane = nullptr;     // the browser's host window, or the empty pane
  bool m_ownPane = false;    // the empty pane is our own window
  IWebBrowser2* m_browser = nullptr;
  std::string m_location;
};

// The hall page's browser view: the same panel that can also be enabled or disabled.
class CHtmlBrower : public CWebBrowser {
 public:
  void EnableBrowser(bool enable);
  bool IsBrowserEnabled() const { return m_enabled; }

 private:
  bool m_enabled = true;
};
