/*
 * Moves the settings between the dialog's public members and its controls, filling the controls on
 * opening and reading them back on OK. A control that is absent leaves its member unchanged. The
 * spacing goes through ClampCardSpacing in both directions, and each combo item carries its number
 * as item data, so the text is never parsed.
 */
#include "cards/shared/win/card_settings_dlg.h"

#include <cstdio>

#include "cards/shared/card_table.h"
#include "common/win/window_utils.h"

namespace cards {
namespace {

void SetCheck(HWND dialog, int id, bool on) {
  if (id != 0) ::SendDlgItemMessageW(dialog, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool GetCheck(HWND dialog, int id, bool keep) {
  // A message to a missing control returns 0, which would read as unchecked and switch the setting
  // off.
  if (id == 0 || ::GetDlgItem(dialog, id) == nullptr) return keep;
  return ::SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

}  // namespace

CCardSettingsDlg::CCardSettingsDlg(const tagCardSettingsIds& ids, DWORD defaultSpacing)
    : CSkinDialogEx(ids.dialog), m_dwCardSpace(defaultSpacing), m_ids(ids), m_defaultSpacing(defaultSpacing) {}

bool CCardSettingsDlg::OnInitDialog() {
  CSkinDialogEx::OnInitDialog();
  SetWindowText("游戏配置");
  BindOkCancelButtons(m_hWnd, m_ok, m_cancel);
  // Done before the combo is filled, so that the comparison below looks for the corrected value: a
  // spacing of 9 selects the default's item.
  m_dwCardSpace = ClampCardSpacing(long(m_dwCardSpace), m_defaultSpacing);
  SetCheck(m_hWnd, m_ids.deasilOrder, m_bDeasilOrder);
  SetCheck(m_hWnd, m_ids.enableSound, m_bEnableSound);
  SetCheck(m_hWnd, m_ids.allowLookon, m_bAllowLookon);
  const HWND combo = m_ids.cardSpace != 0 ? GetDlgItem(m_ids.cardSpace) : nullptr;
  if (combo == nullptr) return true;
  for (long value = CARD_SPACING_MIN; value <= CARD_SPACING_MAX; ++value) {
    wchar_t text[8];
    std::swprintf(text, 8, L"%2ld", value);
    // The index comes from the combo, since a sorted one may insert elsewhere than at the end. A
    // negative answer is an error, and that value is left out.
    const LRESULT at = ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at < 0) continue;
    ::SendMessageW(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(value));
    if (DWORD(value) == m_dwCardSpace) ::SendMessageW(combo, CB_SETCURSEL, WPARAM(at), 0);
  }
  return true;
}

void CCardSettingsDlg::OnOK() {
  m_bDeasilOrder = GetCheck(m_hWnd, m_ids.deasilOrder, m_bDeasilOrder);
  m_bEnableSound = GetCheck(m_hWnd, m_ids.enableSound, m_bEnableSound);
  m_bAllowLookon = GetCheck(m_hWnd, m_ids.allowLookon, m_bAllowLookon);
  const HWND combo = m_ids.cardSpace != 0 ? GetDlgItem(m_ids.cardSpace) : nullptr;
  const LRESULT at = combo != nullptr ? ::SendMessageW(combo, CB_GETCURSEL, 0, 0) : CB_ERR;
  // With no combo or no selection the spacing stays as it was on opening.
  if (at != CB_ERR)
    m_dwCardSpace = ClampCardSpacing(long(::SendMessageW(combo, CB_GETITEMDATA, WPARAM(at), 0)), m_defaultSpacing);
  CSkinDialogEx::OnOK();
}

}  // namespace cards
