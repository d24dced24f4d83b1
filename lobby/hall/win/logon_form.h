// The login dialog as the hall drives it: the login window (CLogonDialog on CLogonDialogModel),
// made on first use as a popup of the hall page, made anew after each finished logon.
#pragma once

#include <memory>

#include "lobby/hall/hall_logon.h"
#include "lobby/login/win/logon_dialog.h"

class CLogonFormWindow final : public ILogonForm, public ILogonDialogSink {
 public:
  CLogonFormWindow(IProfileStore& store, ISecretProtector& protector, CGlobalSettings& settings,
                   const char* defaultHost);
  ~CLogonFormWindow() override;

  // The window the dialog belongs to and reports to (the hall page).
  void SetOwnerWindow(HWND owner) { owner_ = owner; }
  CLogonDialog* Dialog() { return dialog_.get(); }

  // ILogonForm.
  void ShowLogonDialog() override;
  std::string LogonServerName() override { return model_ != nullptr ? model_->ServerName() : std::string(); }
  bool ReadOpenProxy(BYTE& kind, tagProxySettings& proxy) override;
  WORD BuildLogonRequest(WORD& sub, BYTE (&out)[LS_ACCOUNT_LOGON_SIZE]) override;
  void StoreLogonChoices(DWORD userId, const char* passToken) override;

  // ILogonDialogSink.
  void PostLogonRequest(CLogonDialog& dialog) override;
  void OnLogonCancelled() override;

 private:
  IProfileStore& store_;
  ISecretProtector& protector_;
  CGlobalSettings& settings_;
  std::string defaultHost_;
  std::unique_ptr<CLogonDialogModel> model_;
  std::unique_ptr<CLogonDialog> dialog_;
  HWND owner_ = nullptr;
};
