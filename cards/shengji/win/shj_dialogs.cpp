/*
 * Runs three small dialogs of the game: asking to leave, answering another player's request, and
 * the settings. The two leave dialogs report to their owner window by message, while the settings
 * dialog keeps its results in its own fields. The request is sent synchronously because it carries
 * a text pointer; the reply is posted because it carries only an id and a yes or no. Text that
 * must fit a byte limit is cut on character borders.
 */
#include "cards/shengji/win/shj_dialogs.h"

#include <cstdio>

#include "cards/shengji/game/shengji_game.h"
#include "cards/shengji/win/shj_win_res.h"
#include "common/win/window_utils.h"
#include "platform/winui/text.h"

namespace shengji {

namespace {

constexpr UINT_PTR kReplyTimer = 500;
const char kReplyCaption[] = "玩家请求离开";
const char kLazyReason[] = "此用户比较懒，没有填写任何离开理由";

void SetCheck(HWND dialog, int id, bool on) {
  ::SendDlgItemMessageW(dialog, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}
bool GetCheck(HWND dialog, int id) { return ::SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }
// A value outside 10 to 25 becomes the default 18, not the nearest limit: 9 and 26 both give 18,
// while 25 stays.
int Clamp(int spacing) { return spacing < 10 || spacing > 25 ? 18 : spacing; }

}  // namespace

// Keeps as many whole characters as fit. A byte from 0x81 up with another byte behind it counts as
// a two-byte character, so cutting two such characters to 3 bytes leaves 2 rather than half a
// character.
std::string CutGbk(const std::string& text, std::size_t bytes) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t step = (static_cast<unsigned char>(text[at]) >= 0x81 && at + 1 < text.size()) ? 2 : 1;
    if (at + step > bytes) break;
    at += step;
  }
  return text.substr(0, at);
}

// ---- leave request ----

CLeaveRequestDlg::CLeaveRequestDlg() : CSkinDialogEx(IDD_SHJ_LEAVE_REQUEST) {}

bool CLeaveRequestDlg::OnInitDialog() {
  CSkinDialogEx::OnInitDialog();
  SetWindowText("请求离开：");
  BindOkCancelButtons(m_hWnd, m_ok, m_cancel);
  ::SendDlgItemMessageW(m_hWnd, IDC_SHJ_LEAVE_REASON, EM_LIMITTEXT, 127, 0);
  return true;
}

void CLeaveRequestDlg::OnOK() {
  // The edit box limits characters, but this limit is in bytes: 100 double-byte characters pass
  // the box as 200 bytes and are cut to 126 here.
  std::string reason = CutGbk(GetDlgItemText(IDC_SHJ_LEAVE_REASON), 127);
  if (reason.empty()) reason = kLazyReason;
  // Synchronous: the text lives until the game dialog has taken it.
  if (m_owner != nullptr) ::SendMessageW(m_owner, UM_SHJ_LEAVE, 1, reinterpret_cast<LPARAM>(reason.c_str()));
  DestroyWindow();
}

void CLeaveRequestDlg::OnCancel() { DestroyWindow(); }

// ---- leave reply ----

CLeaveReplyDlg::CLeaveReplyDlg(HWND owner, unsigned id) : CSkinDialogEx(IDD_SHJ_LEAVE_REPLY), m_owner(owner), m_id(id) {}

bool CLeaveReplyDlg::OnInitDialog() {
  CSkinDialogEx::OnInitDialog();
  SetWindowText(kReplyCaption);
  BindOkCancelButtons(m_hWnd, m_ok, m_cancel);
  return true;
}

// Fills in the request and starts the countdown. The plain caption stays for the first second; the
// first tick then shows 14.
void CLeaveReplyDlg::ShowRequest(const char* question, const char* reason) {
  SetDlgItemText(IDC_SHJ_REPLY_QUESTION, question);
  SetDlgItemText(IDC_SHJ_REPLY_REASON, reason);
  m_seconds = 15;
  SetTimer(kReplyTimer, 1000);
  ShowWindow(SW_SHOW);
}

void CLeaveReplyDlg::OnTimer(UINT_PTR id) {
  if (id != kReplyTimer) return CSkinDialogEx::OnTimer(id);
  // The fifteenth tick brings the count to zero and answers no on the user's behalf.
  if (--m_seconds <= 0) {
    Answer(false);
    return;
  }
  char title[64];
  std::snprintf(title, sizeof(title), "%s(%d)", kReplyCaption, m_seconds);
  SetWindowText(title);
}

void CLeaveReplyDlg::Answer(bool agree) {
  // OK, cancel and the timeout all end here, and only the first of them may send an answer. The id
  // goes along so that the owner can tell which request was answered.
  if (m_answered) return;
  m_answered = true;
  KillTimer(kReplyTimer);
  ShowWindow(SW_HIDE);
  // The owner sends the answer and destroys this dialog when it takes the message.
  if (m_owner != nullptr) ::PostMessageW(m_owner, UM_SHJ_LEAVE_REPLY, m_id, agree ? 1 : 0);
}

void CLeaveReplyDlg::OnOK() { Answer(true); }
void CLeaveReplyDlg::OnCancel() { Answer(false); }

// ---- settings ----

CSettingsDlg::CSettingsDlg() : CSkinDialogEx(IDD_SHJ_SETTINGS) {}

bool CSettingsDlg::OnInitDialog() {
  CSkinDialogEx::OnInitDialog();
  SetWindowText("游戏配置");
  BindOkCancelButtons(m_hWnd, m_ok, m_cancel);
  // Brought into range before the list is filled, so that one of the entries matches and gets
  // selected.
  m_nCardSpace = Clamp(m_nCardSpace);
  SetCheck(m_hWnd, IDC_SHJ_ENABLE_SOUND, m_bSound);
  SetCheck(m_hWnd, IDC_SHJ_ALLOW_LOOKON, m_bAllowLookon);
  const HWND combo = GetDlgItem(IDC_SHJ_CARD_SPACE);
  for (int value = 10; value <= 25; ++value) {
    wchar_t text[8];
    std::swprintf(text, 8, L"%2ld", long(value));
    const LRESULT at = ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at < 0) continue;
    ::SendMessageW(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(value));
    if (value == m_nCardSpace) ::SendMessageW(combo, CB_SETCURSEL, WPARAM(at), 0);
  }
  return true;
}

void CSettingsDlg::OnOK() {
  m_bSound = GetCheck(m_hWnd, IDC_SHJ_ENABLE_SOUND);
  m_bAllowLookon = GetCheck(m_hWnd, IDC_SHJ_ALLOW_LOOKON);
  const HWND combo = GetDlgItem(IDC_SHJ_CARD_SPACE);
  const LRESULT at = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
  // With nothing selected the previous spacing is kept.
  if (at != CB_ERR) m_nCardSpace = Clamp(int(::SendMessageW(combo, CB_GETITEMDATA, WPARAM(at), 0)));
  CSkinDialogEx::OnOK();
}

}  // namespace shengji
