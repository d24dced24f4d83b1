// The wait window (dialog 136): a captionless popup with a three-frame animation, owned by the
// process-wide holder so that only the owner that showed it hides it.
#pragma once

#include "lobby/hall/wait_status.h"
#include "platform/winui/dialog.h"

class CStatusWindow final : public CDialog, public IWaitWindow {
 public:
  CStatusWindow();

  bool CreateWaitWindow() override;
  void PresentWaitWindow() override;
  void DestroyWaitWindow() override;
  void RepaintWaitWindow() override;

 protected:
  bool OnInitDialog() override;
  void OnTimer(UINT_PTR id) override;
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC) override { return true; }
  void OnOK() override {}
  void OnCancel() override {}
};

// The lobby's one holder and its window.
CStatusHolder& StatusHolder();
