// The lobby's three small web windows: the community dialog (frame button 1012), the account
// notice (shown when the logon server cannot be reached) and the community view of the frame's
// left panel. Each holds one browser (child 100) on a page of the service site; where the
// system has no web engine the browser is an empty pane.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "platform/orvane/win/web_browser.h"
#include "platform/vastrel/win/skin_dialog.h"

// A skinned dialog of a fixed size, centred on its owner, with its browser at (skin left + 4,
// skin top + 5).
class CWebPageDialog : public CSkinDialog {
 public:
  CWebPageDialog(UINT templateId, SIZE dialog, SIZE page, std::string address, HINSTANCE instance = nullptr);
  const CWebBrowser& Browser() const { return browser_; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override { EndDialog(IDOK); }
  void OnCancel() override { EndDialog(IDCANCEL); }

 private:
  SIZE dialog_;
  SIZE page_;
  std::string address_;
  CWebBrowser browser_;
};

// "青禾社区": 990 x 590, its page 980 x 550.
class CCommunityDialog final : public CWebPageDialog {
 public:
  explicit CCommunityDialog(const char* site, HINSTANCE instance = nullptr);
};

// "消息提示": 360 x 190, its page 350 x 150.
class CAccountNoticeDialog final : public CWebPageDialog {
 public:
  explicit CAccountNoticeDialog(const char* site, HINSTANCE instance = nullptr);
};

// The community view: a tree control (item height 20, black on white) used as the container of
// a browser that fills it on every size change. A click in it calls `onClick` (the frame shows
// the hall page on the partner site).
class CCommunionView {
 public:
  CCommunionView() = default;
  ~CCommunionView();
  CCommunionView(const CCommunionView&) = delete;
  CCommunionView& operator=(const CCommunionView&) = delete;

  bool Create(HWND parent, UINT id, const char* address, std::function<void()> onClick);
  HWND GetSafeHwnd() const { return hwnd_; }
  const CWebBrowser& Browser() const { return browser_; }

 private:
  static LRESULT CALLBACK ViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR self);

  HWND hwnd_ = nullptr;
  CWebBrowser browser_;
  std::function<void()> onClick_;
};
