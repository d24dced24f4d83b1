// The login dialog without its window: the servers and accounts offered again, the saved
// passwords, the checks of the form, the logon request and what a finished logon stores.
// Profile layout (under the program's key):
//   OptionLogon           LogonMode, LogonServer (last server name), LastUserID
//   LogonServer\<name>    ServerAddr (older encoded form)
//   UserInfo\<user id>    UserAccount, UserPassToken (sealed), UserPassword (sealed), GameID
// The typed or remembered password lives only in this object and is wiped with it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "lobby/logon/logon_records.h"
#include "lobby/options/global_settings.h"

inline constexpr const char* kOptionLogonSection = "OptionLogon";
inline constexpr const char* kLogonServerSection = "LogonServer";
inline constexpr const char* kUserInfoSection = "UserInfo";

enum : int {
  LOGON_BY_ACCOUNT = 0,
  LOGON_BY_GAME_ID = 1,
};

// Control ids of the dialog that a failed check focuses.
enum : int {
  IDC_LOGON_SERVER = 1005,
  IDC_LOGON_ACCOUNT = 1006,
  IDC_LOGON_PASSWORD = 1007,
  IDC_LOGON_GAME_ID = 1024,
  IDC_PROXY_ADDRESS = 1019,
  IDC_PROXY_PORT = 1021,
};

// Smallest desktop the games are laid out for.
inline constexpr int kMinScreenWidth = 1024;
inline constexpr int kMinScreenHeight = 720;

// What the edit shows for a remembered password.
inline constexpr const char* kPasswordMask = "**********";

struct tagComboItem {
  std::string text;
  DWORD userId;  // 0 for the server combo
};

struct tagComboModel {
  std::vector<tagComboItem> items;
  int selected = -1;
  std::string text;

  int Find(const std::string& itemText) const;
  int FindUser(DWORD userId) const;
  void Select(int index);
};

// The dialog's fields as the window reads them at OK.
struct tagLogonFormInput {
  int screenWidth;
  int screenHeight;
  const char* server;
  const char* account;
  const char* gameId;
  const char* passwordEdit;  // the edit's text; taken only when the password was edited
  BYTE proxyKind;
  const char* proxyServer;
  const char* proxyPort;
  const char* proxyUser;
  const char* proxyPassword;
};

struct tagFormCheck {
  bool ok;
  char szMessage[128];  // shown with the question icon when errors are shown
  int focus;
  bool openProxyPanel;
};

// The proxy checks of the test button and of the form: kind none (only for the test),
// an empty address, a port outside 1 to 65535.
tagFormCheck CheckProxyFields(BYTE kind, const char* server, const char* port, bool forTest);

// Strips blanks at both ends.
std::string TrimBlanks(const char* text);
// A whole decimal number from 1 to 4294967295 (blanks around allowed); 0 for anything else.
DWORD ParseUserNumber(const char* text);

// The host of a logon server: "ServerAddr" of its key decoded, the name itself when the key has
// no such value, `defaultHost` when there is no key for the name. False when no host results.
bool ResolveLogonHost(const IProfileStore& store, const char* serverName, const char* defaultHost, char (&host)[64]);

class CLogonDialogModel {
 public:
  CLogonDialogModel(IProfileStore& store, ISecretProtector& protector, CGlobalSettings& settings,
                    const char* defaultHost);
  ~CLogonDialogModel();
  CLogonDialogModel(const CLogonDialogModel&) = delete;
  CLogonDialogModel& operator=(const CLogonDialogModel&) = delete;

  // Reads the logon mode, the remember box and fills the three combos.
  void Initialise();

  int LogonMode() const { return logonMode_; }
  bool RememberChecked() const { return remember_; }
  void SetRememberChecked(bool checked) { remember_ = checked; }
  // The control that gets the focus after initialisation.
  int InitialFocus() const;

  tagComboModel serverCombo;
  tagComboModel accountCombo;
  tagComboModel gameIdCombo;

  // The user picked `index` of the account (IDC_LOGON_ACCOUNT) or ID combo (IDC_LOGON_GAME_ID).
  void SelectAccountItem(int combo, int index);
  void SyncAccountSelection(int combo);
  // Reads the remembered password of `userId`; the edit shows the mask or nothing.
  void LoadSavedPassword(DWORD userId);
  const char* PasswordEditText() const { return password_[0] != '\0' ? kPasswordMask : ""; }
  void OnPasswordEdited() { passwordEdited_ = true; }
  bool HasPassword() const { return password_[0] != '\0'; }

  // Button 1009: forgets the account shown in the mode's combo.
  void DeleteSavedAccount();

  // The checks at OK, in order; stops at the first failure. On success the account or ID, the
  // password and the proxy are taken (the proxy into the options).
  tagFormCheck ValidateLogonForm(const tagLogonFormInput& input);

  const char* Account() const { return account_; }
  DWORD GameId() const { return gameId_; }
  const std::string& ServerName() const { return serverName_; }

  // The logon request (1/1 or 1/2) with the password's digest; returns its size.
  WORD BuildLogonRequest(const tagMachineSerial& serial, BYTE (&out)[LS_ACCOUNT_LOGON_SIZE]) const;

  // After the logon finished: the choices go to the profile. `passToken` is the grant's
  // password digest. False when a secret could not be sealed (it is then not stored).
  bool StoreLogonChoices(DWORD userId, const char* passToken);

 private:
  tagComboModel& ComboOf(int combo);
  std::string UserSection(DWORD userId) const;

  IProfileStore& store_;
  ISecretProtector& protector_;
  CGlobalSettings& settings_;
  std::string defaultHost_;
  int logonMode_ = LOGON_BY_ACCOUNT;
  bool remember_ = false;
  bool passwordEdited_ = false;
  DWORD gameId_ = 0;
  char account_[32] = {};
  char password_[33] = {};
  std::string serverName_;
};
