// The login dialog (dialog 132, a popup owned by the hall page) as the hall drives it: a thin
// window over CLogonDialogModel, which keeps the servers, accounts and saved passwords, checks
// the form and builds the request. Cancel ends the lobby.
#pragma once

#include <memory>

#include "lobby/hall/hall_logon.h"
#include "lobby/login/logon_dialog_model.h"
#include "platform/winui/dialog.h"

class CLogonFormWindow final : public CDialog, public ILogonForm {
 public:
  CLogonFormWindow(IProfileStore& store, ISecretProtector& protector, CGlobalSettings& settings,
                   const char* defaultHost);

  // The window the dialog is made for (the hall page).
  void SetOwnerWindow(HWND owner) { owner_ = owner; }

  // ILogonForm.
  void ShowLogonDialog() override;
  std::string LogonServerName() override { return model_ != nullptr ? model_->ServerName() : std::string(); }
  bool ReadOpenProxy(BYTE& kind, tagProxySettings& proxy) override;
  WORD BuildLogonRequest(WORD& sub, BYTE (&out)[LS_ACCOUNT_LOGON_SIZE]) override;
  void StoreLogonChoices(DWORD userId, const char* passToken) override;

 protected:
  bool OnInitDialog() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  void OnOK() override;
  void OnCancel() override;
  void OnLButtonDown(UINT flags, POINT pt) override;

 private:
  void FillCombo(int id, const tagComboModel& combo);
  void ApplyLogonMode();

  IProfileStore& store_;
  ISecretProtector& protector_;
  CGlobalSettings& settings_;
  std::string defaultHost_;
  std::unique_ptr<CLogonDialogModel> model_;
  HWND owner_ = nullptr;
};
