/*
 * Lets the hall drive a logon through one dialog and the model behind it. ShowLogonDialog builds
 * the pair on demand; on OK the dialog calls PostLogonRequest, which posts HALL_CMD_CONNECT to the
 * owner window, and the proxy, request and store calls then read what the form left in the model
 * and the options. SetOwnerWindow has to come first, since both sink calls do nothing without an
 * owner.
 */
#include "lobby/hall/win/logon_form.h"

#include <cstring>

#include "common/gbk_field.h"
#include "lobby/app/win/lobby_context.h"

CLogonFormWindow::CLogonFormWindow(IProfileStore& store, ISecretProtector& protector, CGlobalSettings& settings,
                                   const char* defaultHost)
    : store_(store), protector_(protector), settings_(settings), defaultHost_(defaultHost != nullptr ? defaultHost : "") {}

CLogonFormWindow::~CLogonFormWindow() {
  dialog_.reset();
  model_.reset();
}

void CLogonFormWindow::ShowLogonDialog() {
  if (dialog_ == nullptr || !dialog_->IsWindow()) {
    // The old dialog was built on the old model, so it goes before the next line replaces that
    // model.
    dialog_.reset();
    model_ = std::make_unique<CLogonDialogModel>(store_, protector_, settings_, defaultHost_.c_str());
    dialog_ = std::make_unique<CLogonDialog>(*model_, settings_, this, tagLogonSite{LOBBY_SERVICE_SITE});
    // After a failed Create the object stays without a window, so the next call builds both anew.
    if (!dialog_->Create(owner_)) return;
  }
  dialog_->ShowWindow(SW_SHOW);
  SetActiveWindow(dialog_->GetSafeHwnd());
  SetForegroundWindow(dialog_->GetSafeHwnd());
}

bool CLogonFormWindow::ReadOpenProxy(BYTE& kind, tagProxySettings& proxy) {
  if (dialog_ == nullptr || !dialog_->IsProxyPanelOpen()) return false;
  // The accepted form put its proxy into the options.
  const tagProxyOption& option = settings_.m_Proxy;
  kind = option.cbProxyType;
  proxy = tagProxySettings{};
  proxy.port = option.wProxyPort;
  gbk::CopyToField(proxy.user, option.szUserName);
  gbk::CopyToField(proxy.password, option.szPassword);
  gbk::CopyToField(proxy.server, option.szProxyServer);
  return kind != PROXY_NONE;
}

WORD CLogonFormWindow::BuildLogonRequest(WORD& sub, BYTE (&out)[LS_ACCOUNT_LOGON_SIZE]) {
  if (model_ == nullptr) return 0;
  tagMachineSerial serial{};
  lobby::CLobbyContext::GetMachineSerial(&serial);
  // The sub command has to match the request body, so both follow the model's logon mode.
  sub = model_->LogonMode() == LOGON_BY_ACCOUNT ? LS_LOGON_ACCOUNT : LS_LOGON_GAME_ID;
  return model_->BuildLogonRequest(serial, out);
}

void CLogonFormWindow::StoreLogonChoices(DWORD userId, const char* passToken) {
  // The model stays: a face reconnect still asks for the server's name.
  if (dialog_ != nullptr) dialog_->StoreLogonChoices(userId, passToken);
}

void CLogonFormWindow::PostLogonRequest(CLogonDialog&) {
  if (owner_ != nullptr) PostMessageW(owner_, WM_COMMAND, HALL_CMD_CONNECT, 0);
}

void CLogonFormWindow::OnLogonCancelled() {
  // The lobby ends: its main window is the hall page's frame.
  if (HWND main = owner_ != nullptr ? GetAncestor(owner_, GA_ROOT) : nullptr) PostMessageW(main, WM_CLOSE, 0, 0);
}
