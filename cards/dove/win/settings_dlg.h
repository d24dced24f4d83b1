// Dove's settings dialog (dialog 175, "游戏配置"): the layout order (present, not shown), sound,
// letting watchers see the cards and the own hand's card spacing (10 to 25).
#pragma once

#include <windows.h>

#include "platform/vastrel/win/skin_button.h"
#include "platform/vastrel/win/skin_dialog.h"

class CSettingsDlg : public CSkinDialogEx {
 public:
  CSettingsDlg();

  // Read on init and written back on OK; a spacing outside 10-25 becomes 20.
  bool m_bDeasilOrder = true;
  bool m_bEnableSound = true;
  bool m_bAllowLookon = false;
  DWORD m_dwCardSpace = 20;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  CSkinButton m_ok;
  CSkinButton m_cancel;
};
