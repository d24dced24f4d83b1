#include "cards/dove/win/settings_dlg.h"

#include <cstdio>

#include "cards/dove/win/dove_win_res.h"
#include "common/win/window_utils.h"

namespace {

DWORD Clamp(DWORD spacing) { return spacing < 10 || spacing > 25 ? 20 : spacing; }

void SetCheck(HWND dialog, int id, bool on) {
  ::SendDlgItemMessageW(dialog, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool GetCheck(HWND dialog, int id) { return ::SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }

}  // namespace

CSettingsDlg::CSettingsDlg() : CSkinDialogEx(IDD_DDZ_SETTINGS) {}

bool CSettingsDlg::OnInitDialog() {
  CSkinDialogEx::OnInitDialog();
  SetWindowText("游戏配置");
  BindOkCancelButtons(m_hWnd, m_ok, m_cancel);
  m_dwCardSpace = Clamp(m_dwCardSpace);
  SetCheck(m_hWnd, IDC_DDZ_DEASIL_ORDER, m_bDeasilOrder);
  SetCheck(m_hWnd, IDC_DDZ_ENABLE_SOUND, m_bEnableSound);
  SetCheck(m_hWnd, IDC_DDZ_ALLOW_LOOKON, m_bAllowLookon);
  const HWND combo = GetDlgItem(IDC_DDZ_CARD_SPACE);
  for (DWORD value = 10; value <= 25; ++value) {
    wchar_t text[8];
    std::swprintf(text, 8, L"%2ld", long(value));
    const LRESULT at = ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at < 0) continue;
    ::SendMessageW(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(value));
    if (value == m_dwCardSpace) ::SendMessageW(combo, CB_SETCURSEL, WPARAM(at), 0);
  }
  return true;
}

void CSettingsDlg::OnOK() {
  m_bDeasilOrder = GetCheck(m_hWnd, IDC_DDZ_DEASIL_ORDER);
  m_bEnableSound = GetCheck(m_hWnd, IDC_DDZ_ENABLE_SOUND);
  m_bAllowLookon = GetCheck(m_hWnd, IDC_DDZ_ALLOW_LOOKON);
  const HWND combo = GetDlgItem(IDC_DDZ_CARD_SPACE);
  const LRESULT at = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (at != CB_ERR) m_dwCardSpace = Clamp(DWORD(::SendMessageW(combo, CB_GETITEMDATA, WPARAM(at), 0)));
  CSkinDialogEx::OnOK();
}
