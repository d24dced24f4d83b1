/*
 * Gives a room master the dialogs that warn or restrict one user, send a system message and set
 * the room's options. What was typed, ticked or clicked goes to the room through room_, and the
 * enAdminSend that comes back decides between a message box, a cleared field and a closed window.
 * The window can be gone while the dialog object lives on, so the target is kept in members and
 * written into the controls again when a window is made. For the dialogs about one user, the
 * target is to be set before the dialog is shown.
 */
#include "lobby/rooms/win/admin_dialogs.h"

#include <cstdio>

#include "common/gbk_field.h"
#include "common/win/window_utils.h"
#include "lobby/app/win/lobby_context.h"
#include "lobby/rooms/win/admin_dialogs_res.h"
#include "platform/winui/message_box.h"
#include "platform/winui/text.h"

namespace lobby {

namespace {

// What a typed text becomes when sent: 127 bytes at most, cut on a character.
std::string SentText(const std::string& text) {
  // The array's size bounds the copy. Preview, sending and the clipboard all go through this
  // function, so all three work with the same shortened text.
  char field[RS_CHAT_TEXT_MAX];
  gbk::CopyToField(field, text.c_str());
  return field;
}

void Check(HWND dialog, int id, bool checked) {
  ::SendDlgItemMessageW(dialog, id, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// A box counts as ticked at BST_CHECKED alone; a control that does not exist answers 0 and so
// reads as not ticked.
bool Checked(HWND dialog, int id) { return ::SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }

}  // namespace

// ---- Common ---------------------------------------------------------------------------------

bool CAdminDialog::ShowAdmin(HWND owner) {
  // IsCreated asks IsWindow as well as testing the handle, so a window destroyed by Cancel leads
  // to a new Create. False comes back only when that Create fails.
  if (!IsCreated() && !Create(owner)) return false;
  ::ShowWindow(m_hWnd, SW_SHOW);
  ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  ::SetForegroundWindow(m_hWnd);
  return true;
}

bool CAdminDialog::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  // The window is made again after each Cancel: the buttons follow the new controls.
  ok_.Detach();
  cancel_.Detach();
  // Both buttons are bound together, and only when the template has an OK button; without one they
  // stay detached.
  if (GetDlgItem(IDOK) != nullptr) BindOkCancelButtons(m_hWnd, ok_, cancel_);
  return false;
}

void CAdminDialog::Tell(const char* text, const char* caption) {
  winui::ShowMessageBox(m_hWnd, text, caption, MB_OK | MB_ICONQUESTION);
}

std::string CAdminDialog::Text(int control) const { return GetDlgItemText(control); }

void CAdminDialog::ClearAndFocus(int control) {
  SetDlgItemText(control, "");
  ::SetFocus(GetDlgItem(control));
}

// The members are set first, so the target can be given before there is a window. The call then
// stops early, and OnInitDialog calls it again with the kept values to fill the controls. A null
// name is kept as an empty one.
void CUserAdminDialog::SetTarget(DWORD userId, const char* name) {
  target_ = userId;
  name_ = name != nullptr ? name : "";
  if (!IsCreated()) return;
  char id[16];
  std::snprintf(id, sizeof(id), "%lu", static_cast<unsigned long>(userId));
  SetDlgItemText(IDC_ADMIN_USER_ID, id);
  SetDlgItemText(IDC_ADMIN_USER_NAME, name_.c_str());
}

bool CUserAdminDialog::OnInitDialog() {
  CAdminDialog::OnInitDialog();
  // The window exists by now, so this time the kept target reaches the controls.
  SetTarget(target_, name_.c_str());
  return false;
}

// ---- Warning --------------------------------------------------------------------------------

CSendWarningDlg::CSendWarningDlg(IRoomAdminPort& room) : CUserAdminDialog(IDD_ADMIN_WARNING, room) {}

// Uses the same SentText as OnOK, so 150 ASCII letters are previewed as the 127 that would be
// sent.
bool CSendWarningDlg::OnCommand(WORD id, WORD code, HWND control) {
  if (id != IDC_ADMIN_PREVIEW) return CUserAdminDialog::OnCommand(id, code, control);
  // A preview only shows: nothing is sent.
  const std::string text = SentText(Text(IDC_ADMIN_WARNING_TEXT));
  if (text.empty()) Tell(RS_TEXT_WARNING_EMPTY);
  else Tell(text.c_str(), "警告预览：");
  return true;
}

// The field is cleared after Sent alone. After a refusal the typed text stays for another try, and
// nothing is put on the clipboard.
void CSendWarningDlg::OnOK() {
  const std::string text = SentText(Text(IDC_ADMIN_WARNING_TEXT));
  switch (room_.SendWarning(target_, text.c_str())) {
    case enAdminSend::TargetGone: Tell(RS_TEXT_WARNING_GONE); return;
    case enAdminSend::EmptyText: Tell(RS_TEXT_WARNING_EMPTY); return;
    case enAdminSend::NoRight: Tell(RS_TEXT_ADMIN_NO_RIGHT); return;
    case enAdminSend::Sent:
      CLobbyContext::CopyToClipboard(m_hWnd, text.c_str());
      ClearAndFocus(IDC_ADMIN_WARNING_TEXT);
      return;
    default: return;
  }
}

// ---- Rights ---------------------------------------------------------------------------------

CUserRightDlg::CUserRightDlg(IRoomAdminPort& room) : CUserAdminDialog(IDD_ADMIN_RIGHTS, room) {}

bool CUserRightDlg::OnInitDialog() {
  CUserAdminDialog::OnInitDialog();
  Refresh();
  return false;
}

// Draws on two sources: the own master bits decide which boxes can be changed, the target's
// restrict bits which are ticked. A target no longer found in the room is read with restrict bits
// 0. Whoever shows the dialog for another user must call this after SetTarget, since a window that
// is already open is only raised and OnInitDialog does not run again.
void CUserRightDlg::Refresh() {
  if (!IsCreated()) return;
  const DWORD bits = room_.OwnMasterBits();
  const tagRightBoxes may = RightBoxesEnabled(bits);
  tagUserData user{};
  const tagRightBoxes now = RightBoxesChecked(room_.FindRoomUser(target_, &user) ? user.dwRestrictBits : 0);
  const struct {
    int id;
    bool enabled, checked;
  } boxes[] = {
      {IDC_RIGHT_BIND_GAME, may.bindGame, now.bindGame},       {IDC_RIGHT_NO_PLAY, may.noPlay, now.noPlay},
      {IDC_RIGHT_BIND_ACCOUNT, may.bindAccount, now.bindAccount}, {IDC_RIGHT_NO_HALL_CHAT, may.noHallChat, now.noHallChat},
      {IDC_RIGHT_NO_GAME_CHAT, may.noGameChat, now.noGameChat}, {IDC_RIGHT_NO_WHISPER, may.noWhisper, now.noWhisper},
      {IDC_RIGHT_NO_LOOK_ON, may.noLookOn, now.noLookOn},
  };
  // A box the master may not change still shows the user's state.
  for (const auto& box : boxes) {
    ::EnableWindow(GetDlgItem(box.id), box.enabled);
    Check(m_hWnd, box.id, box.checked);
  }
  ::EnableWindow(GetDlgItem(IDOK), MayChangeRights(bits));
}

// Reads all seven boxes, the greyed ones too. A disabled box still carries the tick Refresh gave
// it, so a right this master may not change is sent as it was shown and not as cleared.
void CUserRightDlg::OnOK() {
  tagRightBoxes boxes{};
  boxes.noPlay = Checked(m_hWnd, IDC_RIGHT_NO_PLAY);
  boxes.noLookOn = Checked(m_hWnd, IDC_RIGHT_NO_LOOK_ON);
  boxes.noWhisper = Checked(m_hWnd, IDC_RIGHT_NO_WHISPER);
  boxes.noHallChat = Checked(m_hWnd, IDC_RIGHT_NO_HALL_CHAT);
  boxes.noGameChat = Checked(m_hWnd, IDC_RIGHT_NO_GAME_CHAT);
  boxes.bindGame = Checked(m_hWnd, IDC_RIGHT_BIND_GAME);
  boxes.bindAccount = Checked(m_hWnd, IDC_RIGHT_BIND_ACCOUNT);
  switch (room_.SendUserRights(target_, boxes)) {
    case enAdminSend::TargetGone: Tell(RS_TEXT_RIGHTS_GONE); return;
    case enAdminSend::NoRight: Tell(RS_TEXT_ADMIN_NO_RIGHT); return;
    // Only the window goes; the object and its target stay, and the next ShowAdmin makes a window
    // again.
    case enAdminSend::Sent: ::DestroyWindow(m_hWnd); return;
    default: return;
  }
}

// ---- System message -------------------------------------------------------------------------

CSystemMessageDlg::CSystemMessageDlg(IRoomAdminPort& room) : CAdminDialog(IDD_ADMIN_SYSTEM_MESSAGE, room) {}

bool CSystemMessageDlg::OnCommand(WORD id, WORD code, HWND control) {
  if (id != IDC_ADMIN_PREVIEW) return CAdminDialog::OnCommand(id, code, control);
  const std::string text = SentText(Text(IDC_SYSTEM_TEXT));
  if (text.empty()) Tell(RS_TEXT_SYSTEM_EMPTY);
  else Tell(text.c_str(), "消息预览：");
  return true;
}

void CSystemMessageDlg::OnOK() {
  const std::string text = SentText(Text(IDC_SYSTEM_TEXT));
  switch (room_.SendSystemMessage(Checked(m_hWnd, IDC_SYSTEM_TO_GAME), Checked(m_hWnd, IDC_SYSTEM_TO_ROOM), text.c_str())) {
    case enAdminSend::EmptyText: Tell(RS_TEXT_SYSTEM_EMPTY); return;
    case enAdminSend::NoType: Tell(RS_TEXT_SYSTEM_NO_TYPE); return;
    case enAdminSend::NoRight: Tell(RS_TEXT_ADMIN_NO_RIGHT); return;
    case enAdminSend::Sent:
      CLobbyContext::CopyToClipboard(m_hWnd, text.c_str());
      ClearAndFocus(IDC_SYSTEM_TEXT);
      return;
    default: return;
  }
}

// ---- Room management ------------------------------------------------------------------------

CRoomManageDlg::CRoomManageDlg(IRoomAdminPort& room) : CAdminDialog(IDD_ADMIN_ROOM_MANAGE, room) {}

bool CRoomManageDlg::OnInitDialog() {
  CAdminDialog::OnInitDialog();
  const tagRoomOptionButton* table = RoomOptionButtons();
  for (int i = 0; i < RS_ROOM_OPTION_BUTTONS; ++i) {
    // The button may still be attached to a control of a destroyed window. An option whose button
    // is not in the template stays detached.
    buttons_[i].Detach();
    if (HWND button = GetDlgItem(table[i].wButton)) buttons_[i].Attach(button);
  }
  return false;
}

bool CRoomManageDlg::OnCommand(WORD id, WORD code, HWND control) {
  // The button's control id is itself the option that is sent. Clicks on ids outside the option
  // table, Cancel among them, go to the base class.
  if (code != BN_CLICKED || FindRoomOptionButton(id) == nullptr) return CAdminDialog::OnCommand(id, code, control);
  // Each button sends at once.
  if (room_.SendRoomOption(id) == enAdminSend::NoRight) Tell(RS_TEXT_ADMIN_NO_RIGHT);
  return true;
}

}  // namespace lobby
