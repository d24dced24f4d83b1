/*
 * Fills the shared id structure with this game's dialog and control ids and passes it to the base
 * constructor with the value 20.
 */
#include "cards/dove/win/settings_dlg.h"

#include "cards/dove/win/dove_win_res.h"

namespace {

cards::tagCardSettingsIds DoveIds() {
  cards::tagCardSettingsIds ids;
  ids.dialog = IDD_DDZ_SETTINGS;
  ids.cardSpace = IDC_DDZ_CARD_SPACE;
  ids.enableSound = IDC_DDZ_ENABLE_SOUND;
  ids.allowLookon = IDC_DDZ_ALLOW_LOOKON;
  ids.deasilOrder = IDC_DDZ_DEASIL_ORDER;
  return ids;
}

}  // namespace

CSettingsDlg::CSettingsDlg() : cards::CCardSettingsDlg(DoveIds(), 20) {}
