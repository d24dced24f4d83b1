/*
 * Hands the shared card settings dialog Ferrundo's template and control ids, plus the number 17;
 * all other behaviour is inherited.
 */
#include "cards/ferrundo/win/settings_dlg.h"

#include "cards/ferrundo/win/ferrundo_win_res.h"

namespace {

cards::tagCardSettingsIds FerrundoIds() {
  cards::tagCardSettingsIds ids;
  ids.dialog = IDD_FER_SETTINGS;
  ids.cardSpace = IDC_FER_CARD_SPACE;
  ids.enableSound = IDC_FER_ENABLE_SOUND;
  ids.allowLookon = IDC_FER_ALLOW_LOOKON;
  return ids;
}

}  // namespace

CSettingsDlg::CSettingsDlg() : cards::CCardSettingsDlg(FerrundoIds(), 17) {}
