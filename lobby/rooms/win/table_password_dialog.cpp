/*
 * Prepares the password box with its length limit and starting focus. OK refuses an empty text and
 * keeps the dialog open; otherwise the text goes into the caller's buffer before the dialog
 * closes.
 */
#include "lobby/rooms/win/table_password_dialog.h"

#include "common/gbk_field.h"
#include "common/win/window_utils.h"
#include "lobby/rooms/win/room_page_res.h"
#include "platform/winui/message_box.h"

CTablePasswordDialog::CTablePasswordDialog(char* buffer, WORD size)
    : CSkinDialog(IDD_TABLE_PASSWORD), buffer_(buffer), size_(size) {}

bool CTablePasswordDialog::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  SetWindowText("设置密码");
  SendDlgItemMessageW(m_hWnd, IDC_TABLE_PASSWORD_EDIT, EM_LIMITTEXT, kMaxPassword, 0);
  BindOkCancelButtons(m_hWnd, ok_, cancel_);
  SetFocus(GetDlgItem(IDC_TABLE_PASSWORD_EDIT));
  // False tells the dialog manager that the focus is already set, so it leaves it on the password
  // box.
  return false;
}

void CTablePasswordDialog::OnOK() {
  const std::string text = GetDlgItemText(IDC_TABLE_PASSWORD_EDIT);
  if (text.empty()) {
    winui::ShowMessageBox(m_hWnd, kTablePasswordMissing, nullptr, MB_OK | MB_ICONINFORMATION);
    SetFocus(GetDlgItem(IDC_TABLE_PASSWORD_EDIT));
    return;
  }
  // Cut to the caller's buffer without splitting a character.
  if (buffer_ != nullptr) gbk::CopyToField(buffer_, size_, text.c_str());
  EndDialog(IDOK);
}
