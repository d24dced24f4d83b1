// The table's small modal dialogs and its one placeholder child: the option dialog (sound,
// watchers seeing the hand, animations), Dremasol's listen choice, and the hidden picture child
// the picture picker and the game view make.
#pragma once

#include <windows.h>

#include "mahjong/shared/table_widgets.h"
#include "platform/vastrel/win/skin_button.h"
#include "platform/vastrel/win/skin_dialog.h"

constexpr UINT IDD_MJ_SETTINGS = 175;
constexpr UINT IDD_MJ_LISTEN_CHOICE = 218;
constexpr int IDC_MJ_ALLOW_LOOKON = 1000;
constexpr int IDC_MJ_ANIMATION = 1001;
constexpr int IDC_MJ_SOUND = 1002;
constexpr int IDC_MJ_SELF_DRAWN = 1005;
constexpr int IDC_MJ_WIN_ON_DISCARD = 1006;
constexpr int IDC_MJ_ANIMATED_PICTURE = 2010;

// The caller fills the options, runs the dialog and reads them back after IDOK; nothing is kept.
class CSettingsDlg : public CSkinDialogEx {
 public:
  explicit CSettingsDlg(HINSTANCE instance = nullptr) : CSkinDialogEx(IDD_MJ_SETTINGS, instance) {}
  mahjong::tagGameOptions options;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  CSkinButton m_ok;
  CSkinButton m_cancel;
};

// Runs the option dialog over a game's options (sound, allowLookon, animations); they change
// only on OK.
template <class Options>
bool RunTableOptions(HWND owner, Options& options) {
  CSettingsDlg dlg;
  dlg.options.sound = options.sound;
  dlg.options.allowLookon = options.allowLookon;
  dlg.options.animation = options.animations;
  if (dlg.DoModal(owner) != IDOK) return false;
  options.sound = dlg.options.sound;
  options.allowLookon = dlg.options.allowLookon;
  options.animations = dlg.options.animation;
  return true;
}

class CListenChoiceDlg : public CSkinDialogEx {
 public:
  explicit CListenChoiceDlg(HINSTANCE instance = nullptr) : CSkinDialogEx(IDD_MJ_LISTEN_CHOICE, instance) {}
  BYTE winOnDiscard = 1;
  BYTE selfDrawn = 1;
  // The listen mode the game dialog sends: 1 win on a discard only, 2 self-drawn only, 3 both.
  BYTE ListenMode() const { return mahjong::ListenModeFrom(winOnDiscard, selfDrawn); }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  CSkinButton m_ok;
  CSkinButton m_cancel;
};

// The picture child (id 2010, no text) the picker and the view make and hide at once: it paints
// nothing and tells its parent nothing.
HWND CreateAnimatedPicture(HWND parent, DWORD style);
