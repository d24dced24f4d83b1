#include "lobby/hall/win/logon_form.h"

#include "lobby/app/lobby_context.h"
#include "lobby/app/res/lobby_resource.h"
#include "platform/winui/message_box.h"
#include "platform/winui/text.h"

namespace {
constexpr int IDC_LOGON_LABEL = 1026;
constexpr int IDC_LOGON_REMEMBER = 1008;
constexpr int IDC_LOGON_DELETE = 1009;
}  // namespace

CLogonFormWindow::CLogonFormWindow(IProfileStore& store, ISecretProtector& protector, CGlobalSettings& settings,
                                   const char* defaultHost)
    : CDialog(IDD_LOGON), store_(store), protector_(protector), settings_(settings),
      defaultHost_(defaultHost != nullptr ? defaultHost : "") {}

void CLogonFormWindow::ShowLogonDialog() {
  if (!IsWindow()) {
    model_ = std::make_unique<CLogonDialogModel>(store_, protector_, settings_, defaultHost_.c_str());
    if (!Create(owner_)) return;
  }
  ShowWindow(SW_SHOW);
  SetActiveWindow(m_hWnd);
  SetForegroundWindow(m_hWnd);
}

void CLogonFormWindow::FillCombo(int id, const tagComboModel& combo) {
  HWND box = GetDlgItem(id);
  ::SendMessageW(box, CB_RESETCONTENT, 0, 0);
  for (const tagComboItem& item : combo.items) {
    const std::wstring text = winui::GbkToWide(item.text);
    const LRESULT at = ::SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    ::SendMessageW(box, CB_SETITEMDATA, WPARAM(at), LPARAM(item.userId));
  }
  if (combo.selected >= 0)
    ::SendMessageW(box, CB_SETCURSEL, WPARAM(combo.selected), 0);
  else
    SetDlgItemText(id, combo.text.c_str());
}

void CLogonFormWindow::ApplyLogonMode() {
  const bool byAccount = model_->LogonMode() == LOGON_BY_ACCOUNT;
  SetDlgItemText(IDC_LOGON_LABEL, byAccount ? "游戏帐号：" : "游戏 I D：");
  ::ShowWindow(GetDlgItem(IDC_LOGON_ACCOUNT), byAccount ? SW_SHOW : SW_HIDE);
  ::ShowWindow(GetDlgItem(IDC_LOGON_GAME_ID), byAccount ? SW_HIDE : SW_SHOW);
}

bool CLogonFormWindow::OnInitDialog() {
  ::SendMessageW(GetDlgItem(IDC_LOGON_GAME_ID), CB_LIMITTEXT, 11, 0);
  ::SendMessageW(GetDlgItem(IDC_LOGON_ACCOUNT), CB_LIMITTEXT, 31, 0);
  ::SendMessageW(GetDlgItem(IDC_LOGON_PASSWORD), EM_LIMITTEXT, 32, 0);
  model_->Initialise();
  ApplyLogonMode();
  CheckDlgButton(m_hWnd, IDC_LOGON_REMEMBER, model_->RememberChecked() ? BST_CHECKED : BST_UNCHECKED);
  FillCombo(IDC_LOGON_SERVER, model_->serverCombo);
  FillCombo(IDC_LOGON_ACCOUNT, model_->accountCombo);
  FillCombo(IDC_LOGON_GAME_ID, model_->gameIdCombo);
  SetDlgItemText(IDC_LOGON_PASSWORD, model_->PasswordEditText());
  if (HWND focus = GetDlgItem(model_->InitialFocus())) SetFocus(focus);
  return false;
}

bool CLogonFormWindow::OnCommand(WORD id, WORD code, HWND control) {
  if (id == IDC_LOGON_PASSWORD && code == EN_CHANGE) {
    model_->OnPasswordEdited();
    return true;
  }
  if ((id == IDC_LOGON_ACCOUNT || id == IDC_LOGON_GAME_ID) && code == CBN_SELCHANGE) {
    const int index = int(::SendMessageW(control, CB_GETCURSEL, 0, 0));
    model_->SelectAccountItem(id, index);
    FillCombo(IDC_LOGON_ACCOUNT, model_->accountCombo);
    FillCombo(IDC_LOGON_GAME_ID, model_->gameIdCombo);
    SetDlgItemText(IDC_LOGON_PASSWORD, model_->PasswordEditText());
    return true;
  }
  if (id == IDC_LOGON_DELETE) {
    model_->DeleteSavedAccount();
    FillCombo(IDC_LOGON_ACCOUNT, model_->accountCombo);
    FillCombo(IDC_LOGON_GAME_ID, model_->gameIdCombo);
    SetDlgItemText(IDC_LOGON_PASSWORD, model_->PasswordEditText());
    return true;
  }
  return CDialog::OnCommand(id, code, control);
}

void CLogonFormWindow::OnOK() {
  const std::string server = GetDlgItemText(IDC_LOGON_SERVER);
  const std::string account = GetDlgItemText(IDC_LOGON_ACCOUNT);
  const std::string gameId = GetDlgItemText(IDC_LOGON_GAME_ID);
  std::string password = GetDlgItemText(IDC_LOGON_PASSWORD);
  model_->SetRememberChecked(IsDlgButtonChecked(m_hWnd, IDC_LOGON_REMEMBER) == BST_CHECKED);
  tagLogonFormInput input{};
  input.screenWidth = GetSystemMetrics(SM_CXSCREEN);
  input.screenHeight = GetSystemMetrics(SM_CYSCREEN);
  input.server = server.c_str();
  input.account = account.c_str();
  input.gameId = gameId.c_str();
  input.passwordEdit = password.c_str();
  input.proxyKind = 0;
  input.proxyServer = input.proxyPort = input.proxyUser = input.proxyPassword = "";
  const tagFormCheck check = model_->ValidateLogonForm(input);
  SecureZeroMemory(password.data(), password.size());
  if (!check.ok) {
    ShowWindow(SW_SHOW);
    BringWindowToTop(m_hWnd);
    winui::ShowMessageBox(m_hWnd, check.szMessage, nullptr, MB_ICONQUESTION);
    if (HWND focus = GetDlgItem(check.focus)) SetFocus(focus);
    return;
  }
  ShowWindow(SW_HIDE);
  if (owner_ != nullptr) ::PostMessageW(owner_, WM_COMMAND, HALL_CMD_CONNECT, 0);
}

void CLogonFormWindow::OnCancel() {
  DestroyWindow();
  if (HWND main = FindWindowW(L"PelmirantTovarin", nullptr)) ::PostMessageW(main, WM_CLOSE, 0, 0);
}

void CLogonFormWindow::OnLButtonDown(UINT, POINT) {
  ReleaseCapture();
  SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

bool CLogonFormWindow::ReadOpenProxy(BYTE&, tagProxySettings&) {
  // The proxy panel of this window stays closed; the saved proxy is the options' business.
  return false;
}

WORD CLogonFormWindow::BuildLogonRequest(WORD& sub, BYTE (&out)[LS_ACCOUNT_LOGON_SIZE]) {
  if (model_ == nullptr) return 0;
  tagMachineSerial serial{};
  lobby::CLobbyContext::GetMachineSerial(&serial);
  sub = model_->LogonMode() == LOGON_BY_ACCOUNT ? LS_LOGON_ACCOUNT : LS_LOGON_GAME_ID;
  return model_->BuildLogonRequest(serial, out);
}

void CLogonFormWindow::StoreLogonChoices(DWORD userId, const char* passToken) {
  if (model_ != nullptr) model_->StoreLogonChoices(userId, passToken);
  // The model stays: a face reconnect still asks for the server's name.
  DestroyWindow();
}
