// Ferrundo's settings dialog (dialog 207, "游戏配置"): the card programs' settings dialog with
// sound, letting watchers see the cards and the own hand's card spacing (10 to 25, else 17).
#pragma once

#include "cards/shared/win/card_settings_dlg.h"

class CSettingsDlg : public cards::CCardSettingsDlg {
 public:
  CSettingsDlg();
};
