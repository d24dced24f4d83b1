/*
 * Moves choices between check boxes and plain fields: OnInitDialog sets the boxes, OnOK reads them
 * back and then ends the dialog, so the caller finds the result in the fields once DoModal
 * returns. The animated picture is a separate helper that makes a hidden static child.
 */
#include "mahjong/shared/win/table_dialogs.h"

#include "common/win/window_utils.h"

using namespace mahjong;

bool CSettingsDlg::OnInitDialog() {
  CSkinDialogEx::OnInitDialog();
  BindOkCancelButtons(m_hWnd, m_ok, m_cancel);
  SetWindowText("游戏配置");
  const tagOptionBoxes boxes = OptionBoxesFor(options);
  CheckDlgButton(m_hWnd, IDC_MJ_ALLOW_LOOKON, boxes.allowLookon ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(m_hWnd, IDC_MJ_SOUND, boxes.sound ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(m_hWnd, IDC_MJ_ANIMATION, boxes.animation ? BST_CHECKED : BST_UNCHECKED);
  return true;
}

void CSettingsDlg::OnOK() {
  // The values go in by position: sound, watching, animation. Two swapped here would still
  // compile.
  options = OptionsFromBoxes({IsDlgButtonChecked(m_hWnd, IDC_MJ_SOUND) == BST_CHECKED,
                              IsDlgButtonChecked(m_hWnd, IDC_MJ_ALLOW_LOOKON) == BST_CHECKED,
                              IsDlgButtonChecked(m_hWnd, IDC_MJ_ANIMATION) == BST_CHECKED});
  EndDialog(IDOK);
}

bool CListenChoiceDlg::OnInitDialog() {
  CSkinDialogEx::OnInitDialog();
  BindOkCancelButtons(m_hWnd, m_ok, m_cancel);
  SetWindowText("玩家听牌");
  // Both boxes start ticked, whatever the fields held before.
  CheckDlgButton(m_hWnd, IDC_MJ_SELF_DRAWN, BST_CHECKED);
  CheckDlgButton(m_hWnd, IDC_MJ_WIN_ON_DISCARD, BST_CHECKED);
  return true;
}

void CListenChoiceDlg::OnOK() {
  // With only the self-drawn box ticked, the fields become 1 and 0 and ListenMode gives 2.
  selfDrawn = IsDlgButtonChecked(m_hWnd, IDC_MJ_SELF_DRAWN) == BST_CHECKED ? 1 : 0;
  winOnDiscard = IsDlgButtonChecked(m_hWnd, IDC_MJ_WIN_ON_DISCARD) == BST_CHECKED ? 1 : 0;
  EndDialog(IDOK);
}

HWND CreateAnimatedPicture(HWND parent, DWORD style) {
  HWND picture = CreateWindowExW(0, L"STATIC", L"", style, 0, 0, 0, 0, parent,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_MJ_ANIMATED_PICTURE)),
                                 GetModuleHandleW(nullptr), nullptr);
  // Hidden even if the caller's style has WS_VISIBLE.
  if (picture != nullptr) ShowWindow(picture, SW_HIDE);
  return picture;
}
