// The card programs' settings dialog ("游戏配置"): the own hand's card spacing (10 to 25, a combo
// of "%2ld" items each carrying its value), sound, and where the program has them, letting
// watchers see the cards and the layout order. Each program gives its template and control ids;
// an id of 0 is a control the program's dialog does not have (its value passes through).
#pragma once

#include <windows.h>

#include "platform/vastrel/win/skin_button.h"
#include "platform/vastrel/win/skin_dialog.h"

namespace cards {

struct tagCardSettingsIds {
  UINT dialog = 0;
  int cardSpace = 0;    // combo box
  int enableSound = 0;  // check boxes
  int allowLookon = 0;
  int deasilOrder = 0;
};

class CCardSettingsDlg : public CSkinDialogEx {
 public:
  // `defaultSpacing` replaces a spacing outside 10-25, on opening and on OK.
  CCardSettingsDlg(const tagCardSettingsIds& ids, DWORD defaultSpacing);

  // Read on opening and written back on OK.
  bool m_bDeasilOrder = true;
  bool m_bEnableSound = true;
  bool m_bAllowLookon = false;
  DWORD m_dwCardSpace;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  tagCardSettingsIds m_ids;
  DWORD m_defaultSpacing;
  CSkinButton m_ok;
  CSkinButton m_cancel;
};

}  // namespace cards
