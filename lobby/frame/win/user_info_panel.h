// The own user panel above the left views: the own face and "account[member title]" once
// somebody is logged on, the panel picture alone before.
#pragma once

#include "platform/winui/wnd.h"

class CUserInfoPanel final : public CWnd {
 public:
  bool CreatePanel(HWND parent);
  int GetPanelHeight() const { return 46; }
  void SetLogonState(bool loggedOn);
  bool LoggedOn() const { return loggedOn_; }
  void RefreshPanel() { Invalidate(true); }

 protected:
  bool OnEraseBkgnd(HDC dc) override;
  void OnPaint(CPaintDC&) override {}

 private:
  bool loggedOn_ = false;
};
