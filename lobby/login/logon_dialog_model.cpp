/*
 * Implements the logon form's logic without any window code. Initialise fills the combos from the
 * profile, and the selection methods keep the account combo, the game ID combo and the password
 * buffer on one user. ValidateLogonForm then takes the typed values into the members, from which
 * BuildLogonRequest makes the request and StoreLogonChoices writes the profile, so both need a
 * validated form first. The flag passwordEdited_ decides whether the password comes from the edit
 * or from the buffer that LoadSavedPassword filled.
 */
#include "lobby/login/logon_dialog_model.h"

#include <cstdio>
#include <cstring>

#include "common/gbk_field.h"
#include "lobby/login/xor_encrypt.h"
#include "lobby/logon/logon_requests.h"

namespace {

tagFormCheck Passed() { return tagFormCheck{true, {}, 0, false}; }

// A focus of 0 names no control; a message longer than the field is cut by snprintf, which still
// terminates it.
tagFormCheck Failed(const char* message, int focus, bool openProxyPanel = false) {
  tagFormCheck check{false, {}, focus, openProxyPanel};
  std::snprintf(check.szMessage, sizeof(check.szMessage), "%s", message);
  return check;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A registry key name of one level: not empty and no '\' outside a double-byte character.
bool IsKeyName(const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != '\0'; ++p) {
    // The second byte of a double-byte character may itself be 0x5C, so the pair is skipped as a
    // whole: 0x81 0x5C passes, a lone 0x5C does not. Testing p[1] keeps the skip from running over
    // the terminator.
    if (*p >= 0x81 && *p <= 0xFE && p[1] != '\0') {
      ++p;
      continue;
    }
    if (*p == '\\' || *p < 0x20) return false;
  }
  return true;
}

// A host name or address: no blanks or control bytes.
bool IsHostText(const char* host) {
  // Unsigned bytes matter here: as signed chars, bytes from 0x80 up would be negative and count as
  // control bytes.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(host); *p != '\0'; ++p)
    if (*p <= 0x20 || *p == 0x7F) return false;
  return true;
}

// Registry names compare without regard to ASCII case.
bool SameKeyName(const std::string& a, const char* b) {
  // Equal lengths make every b[i] below a valid read.
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

int tagComboModel::Find(const std::string& itemText) const {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].text == itemText) return int(i);
  return -1;
}

int tagComboModel::FindUser(DWORD userId) const {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].userId == userId) return int(i);
  return -1;
}

void tagComboModel::Select(int index) {
  // An index out of range, such as the -1 of a failed Find, leaves selection and text as they
  // were.
  if (index < 0 || index >= int(items.size())) return;
  selected = index;
  text = items[index].text;
}

std::string TrimBlanks(const char* text) {
  if (text == nullptr) return std::string();
  const char* begin = text;
  while (IsBlank(*begin)) ++begin;
  const char* end = begin + std::strlen(begin);
  while (end > begin && IsBlank(end[-1])) --end;
  return std::string(begin, end);
}

DWORD ParseUserNumber(const char* text) {
  const std::string number = TrimBlanks(text);
  // Ten digits are enough for 4294967295 and cannot overflow the 64-bit sum. Leading zeros count
  // too, so an eleven-digit "00000000001" gives 0.
  if (number.empty() || number.size() > 10) return 0;
  unsigned long long value = 0;
  for (char c : number) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + unsigned(c - '0');
  }
  // Ten digits can still exceed a DWORD: 4294967296 ends here as 0 instead of wrapping round.
  return value <= 0xFFFFFFFFull ? DWORD(value) : 0;
}

tagFormCheck CheckProxyFields(BYTE kind, const char* server, const char* port, bool forTest) {
  // No proxy is a valid choice for the form, but leaves the test button nothing to test.
  if (kind == PROXY_KIND_NONE) return forTest ? Failed("请先配置代理服务器连接信息！", 0) : Passed();
  if (kind > PROXY_KIND_SOCKS5) return Failed("请先配置代理服务器连接信息！", 0, true);
  if (TrimBlanks(server).empty()) return Failed("代理服务器地址不能为空，请重新输入！", IDC_PROXY_ADDRESS, true);
  const DWORD number = ParseUserNumber(port);
  // ParseUserNumber returns 0 for text that is no number, so "", "0" and "-1" are all refused
  // here, and "65536" by the upper bound.
  if (number == 0 || number > 65535) return Failed("请输入代理服务器端口号，例如：1080！", IDC_PROXY_PORT, true);
  return Passed();
}

bool ResolveLogonHost(const IProfileStore& store, const char* serverName, const char* defaultHost,
                      char (&host)[64]) {
  host[0] = '\0';
  bool hasKey = false;
  // The name becomes part of a section path below, so one with a '\' that would reach another
  // level is treated as having no key.
  if (IsKeyName(serverName))
    for (const std::string& name : store.ListSubsections(kLogonServerSection))
      hasKey = hasKey || SameKeyName(name, serverName);
  if (!hasKey) {
    gbk::CopyToField(host, defaultHost);
    return host[0] != '\0';
  }
  const std::string section = std::string(kLogonServerSection) + "\\" + serverName;
  std::string stored;
  // The order of the tests matters: host is filled by CrevasseData and only then checked by
  // IsHostText. If any test fails, the name overwrites whatever was decoded.
  if (store.ReadString(section.c_str(), "ServerAddr", stored) && stored.size() < 1024 &&
      CXOREncrypt::CrevasseData(stored.c_str(), host, sizeof(host)) > 0 && IsHostText(host))
    return true;
  // No usable address: the name is the host.
  gbk::CopyToField(host, serverName);
  return host[0] != '\0';
}

CLogonDialogModel::CLogonDialogModel(IProfileStore& store, ISecretProtector& protector, CGlobalSettings& settings,
                                     const char* defaultHost)
    : store_(store), protector_(protector), settings_(settings), defaultHost_(defaultHost ? defaultHost : "") {}

CLogonDialogModel::~CLogonDialogModel() { WipeSecret(password_, sizeof(password_)); }

std::string CLogonDialogModel::UserSection(DWORD userId) const {
  return std::string(kUserInfoSection) + "\\" + std::to_string(userId);
}

tagComboModel& CLogonDialogModel::ComboOf(int combo) {
  // Any id other than IDC_LOGON_GAME_ID means the account combo.
  return combo == IDC_LOGON_GAME_ID ? gameIdCombo : accountCombo;
}

void CLogonDialogModel::Initialise() {
  const int mode = GetProfileInt(store_, kOptionLogonSection, "LogonMode", LOGON_BY_ACCOUNT);
  // Any stored value other than LOGON_BY_GAME_ID, say 7, becomes LOGON_BY_ACCOUNT, so the rest of
  // the class meets only these two modes.
  logonMode_ = mode == LOGON_BY_GAME_ID ? LOGON_BY_GAME_ID : LOGON_BY_ACCOUNT;
  remember_ = settings_.m_nAcountsRule == ACCOUNTS_SAVE_PASSWORD;

  // Servers: the last one first (and shown), then every known one once.
  serverCombo = tagComboModel();
  const std::string last = TrimBlanks(GetProfileString(store_, kOptionLogonSection, "LogonServer").c_str());
  if (!last.empty() && last.size() < 128) {
    serverCombo.items.push_back({last, 0});
    // Only the text is set; selected stays -1 although the name is item 0.
    serverCombo.text = last;
  }
  // Find skips the last server, which is already in the list.
  for (const std::string& name : store_.ListSubsections(kLogonServerSection))
    if (name.size() <= 127 && serverCombo.Find(name) < 0) serverCombo.items.push_back({name, 0});
  if (serverCombo.text.empty() && !serverCombo.items.empty()) serverCombo.Select(0);
  if (serverCombo.items.empty() && !defaultHost_.empty()) {
    serverCombo.items.push_back({defaultHost_, 0});
    serverCombo.Select(0);
  }

  // Accounts and game IDs of the saved users.
  accountCombo = tagComboModel();
  gameIdCombo = tagComboModel();
  for (const std::string& name : store_.ListSubsections(kUserInfoSection)) {
    const DWORD userId = ParseUserNumber(name.c_str());
    // Only the canonical spelling counts. A key "007" parses to 7, but UserSection(7) would then
    // read the key "7" instead.
    if (userId == 0 || name != std::to_string(userId)) continue;
    const std::string section = UserSection(userId);
    char account[32] = {};
    ReadProfileText(store_, section.c_str(), "UserAccount", account);
    // Two users with the same account text give one item, which keeps the user ID of the first.
    if (account[0] != '\0' && accountCombo.Find(account) < 0) accountCombo.items.push_back({account, userId});
    const DWORD gameId = DWORD(GetProfileInt(store_, section.c_str(), "GameID", 0));
    if (gameId != 0) gameIdCombo.items.push_back({std::to_string(gameId), userId});
  }
  const DWORD lastUser = DWORD(GetProfileInt(store_, kOptionLogonSection, "LastUserID", 0));
  const int lastItem = lastUser != 0 ? gameIdCombo.FindUser(lastUser) : -1;
  if (lastItem >= 0) {
    gameIdCombo.Select(lastItem);
    // Carries the user of the chosen game ID over to the account combo and loads that user's
    // password.
    SyncAccountSelection(IDC_LOGON_GAME_ID);
  } else if (!gameIdCombo.items.empty()) {
    gameIdCombo.Select(0);
    SyncAccountSelection(IDC_LOGON_GAME_ID);
  }
  // Reached when the game ID step selected no account, for instance when no saved user has a
  // GameID.
  if (accountCombo.selected < 0 && !accountCombo.items.empty()) {
    accountCombo.Select(0);
    SyncAccountSelection(IDC_LOGON_ACCOUNT);
  }
}

int CLogonDialogModel::InitialFocus() const {
  const tagComboModel& combo = logonMode_ == LOGON_BY_GAME_ID ? gameIdCombo : accountCombo;
  // With an account or ID already filled in, the password is the next thing to type or confirm.
  if (!combo.text.empty()) return IDC_LOGON_PASSWORD;
  return logonMode_ == LOGON_BY_GAME_ID ? IDC_LOGON_GAME_ID : IDC_LOGON_ACCOUNT;
}

void CLogonDialogModel::SelectAccountItem(int combo, int index) {
  tagComboModel& model = ComboOf(combo);
  if (index < 0 || index >= int(model.items.size())) return;
  model.Select(index);
  SyncAccountSelection(combo);
}

void CLogonDialogModel::SyncAccountSelection(int combo) {
  const tagComboModel& model = ComboOf(combo);
  if (model.selected < 0) return;
  // The user ID links the two combos, because the same user can stand at a different index in
  // each.
  const DWORD userId = model.items[model.selected].userId;
  LoadSavedPassword(userId);
  for (tagComboModel* each : {&accountCombo, &gameIdCombo}) {
    const int item = each->FindUser(userId);
    if (item >= 0) each->Select(item);
  }
}

void CLogonDialogModel::LoadSavedPassword(DWORD userId) {
  // Wiping first means that user 0, who has nothing to read, does not keep the password of the
  // user selected before.
  WipeSecret(password_, sizeof(password_));
  if (userId != 0)
    ReadStoredSecret(store_, protector_, UserSection(userId).c_str(), "UserPassword", DecodeOlderPassword, password_,
                     sizeof(password_));
  // From here the buffer counts, not the edit, which shows only the mask.
  passwordEdited_ = false;
}

void CLogonDialogModel::DeleteSavedAccount() {
  tagComboModel& combo = logonMode_ == LOGON_BY_GAME_ID ? gameIdCombo : accountCombo;
  // Copied before the clear, because the lookup goes by the shown text. Text typed by hand that
  // matches no item is just removed.
  const std::string text = combo.text;
  combo.text.clear();
  const int item = combo.Find(text);
  if (item >= 0) {
    const DWORD userId = combo.items[item].userId;
    store_.DeleteSection(UserSection(userId).c_str());
    for (tagComboModel* each : {&accountCombo, &gameIdCombo}) {
      // Runs backwards so that an erase does not shift items still to be visited.
      for (int i = int(each->items.size()) - 1; i >= 0; --i) {
        if (each->items[i].userId != userId) continue;
        each->items.erase(each->items.begin() + i);
        if (each->selected == i) {
          each->selected = -1;
          each->text.clear();
        } else if (each->selected > i) {
          // Items behind the erased one move up: with item 3 selected and item 1 erased, the
          // selection becomes 2.
          --each->selected;
        }
      }
    }
  }
  if (combo.items.empty()) {
    WipeSecret(password_, sizeof(password_));
    passwordEdited_ = false;
  } else {
    // The first remaining user takes over in both combos, along with the saved password.
    combo.Select(0);
    SyncAccountSelection(&combo == &gameIdCombo ? IDC_LOGON_GAME_ID : IDC_LOGON_ACCOUNT);
  }
}

tagFormCheck CLogonDialogModel::ValidateLogonForm(const tagLogonFormInput& input) {
  if (input.screenWidth < kMinScreenWidth || input.screenHeight < kMinScreenHeight) {
    tagFormCheck check{false, {}, 0, false};
    std::snprintf(check.szMessage, sizeof(check.szMessage), "屏幕像素需要在%d*%d或以上才可以正常游戏!", kMinScreenWidth,
                  kMinScreenHeight);
    return check;
  }
  const std::string server = TrimBlanks(input.server);
  if (server.empty()) return Failed("登录服务器不能为空，请重新选择或者输入登录服务器！", IDC_LOGON_SERVER);

  // Account and ID stay in locals until the last check has passed, so a refused form leaves the
  // members of an earlier accepted one alone.
  char account[32] = {};
  DWORD gameId = 0;
  if (logonMode_ == LOGON_BY_ACCOUNT) {
    const std::string typed = TrimBlanks(input.account);
    if (typed.empty()) return Failed("用户登录帐号不能为空，请重新输入登录帐号！", IDC_LOGON_ACCOUNT);
    gbk::CopyToField(account, typed.c_str());
  } else {
    gameId = ParseUserNumber(input.gameId);
    if (gameId == 0) return Failed("用户登录 ID 不能为空，请重新输入登录 ID ！", IDC_LOGON_GAME_ID);
  }

  // Unlike the other fields, an edited password is taken before the proxy check. If that check
  // fails, the flag is already cleared and the next OK uses the buffer, unless the user edits the
  // password again.
  if (passwordEdited_) {
    WipeSecret(password_, sizeof(password_));
    gbk::CopyToField(password_, input.passwordEdit);
    passwordEdited_ = false;
  }
  if (password_[0] == '\0') return Failed("登录密码不能为空，请重新输入登录密码！", IDC_LOGON_PASSWORD);

  const tagFormCheck proxy = CheckProxyFields(input.proxyKind, input.proxyServer, input.proxyPort, false);
  if (!proxy.ok) return proxy;

  tagProxyOption& stored = settings_.m_Proxy;
  // The old proxy password is wiped explicitly before the record is reset, and the reset also
  // empties the fields that the form does not fill.
  WipeSecret(stored.szPassword, sizeof(stored.szPassword));
  stored = tagProxyOption{};
  stored.cbProxyType = input.proxyKind;
  const DWORD port = ParseUserNumber(input.proxyPort);
  // With no proxy chosen the port was not checked, so 70000 can arrive here; it is stored as 0
  // rather than cut to 16 bits.
  stored.wProxyPort = port <= 65535 ? WORD(port) : WORD(0);
  gbk::CopyToField(stored.szUserName, input.proxyUser);
  gbk::CopyToField(stored.szPassword, input.proxyPassword);
  gbk::CopyToField(stored.szProxyServer, TrimBlanks(input.proxyServer).c_str());

  serverName_ = server;
  std::memcpy(account_, account, sizeof(account_));
  gameId_ = gameId;
  return Passed();
}

WORD CLogonDialogModel::BuildLogonRequest(const tagMachineSerial& serial, BYTE (&out)[LS_ACCOUNT_LOGON_SIZE]) const {
  if (logonMode_ == LOGON_BY_GAME_ID) {
    // The game ID request has its own size, so it is built in an array of that size and copied to
    // the front of out. It must fit into LS_ACCOUNT_LOGON_SIZE, and the caller may use only the
    // returned number of bytes.
    BYTE request[LS_GAME_ID_LOGON_SIZE];
    const WORD size = BuildGameIdLogon(gameId_, password_, serial, request);
    std::memcpy(out, request, size);
    return size;
  }
  return BuildAccountLogon(account_, password_, serial, out);
}

bool CLogonDialogModel::StoreLogonChoices(DWORD userId, const char* passToken) {
  store_.WriteInt(kOptionLogonSection, "LogonMode", logonMode_);
  store_.WriteString(kOptionLogonSection, "LogonServer", serverName_.c_str());
  // Clearing the box lowers the rule only from saving the password to saving the account; a rule
  // of saving nothing stays as it is.
  if (remember_)
    settings_.m_nAcountsRule = ACCOUNTS_SAVE_PASSWORD;
  else if (settings_.m_nAcountsRule == ACCOUNTS_SAVE_PASSWORD)
    settings_.m_nAcountsRule = ACCOUNTS_SAVE_ACCOUNT;
  store_.WriteInt(kOptionLogonSection, "LastUserID", int(userId));
  // User 0 has no section of its own; mode, server and last user are already written by now.
  if (userId == 0) return true;
  const std::string section = UserSection(userId);
  if (settings_.m_nAcountsRule == ACCOUNTS_SAVE_NOTHING) {
    // Under the rule to save nothing, what earlier logons stored for this user goes too.
    store_.DeleteSection(section.c_str());
    return true;
  }
  store_.WriteString(section.c_str(), "UserAccount", account_);
  // The digest logs on by itself: it is kept only where the password is kept too.
  char token[LS_DIGEST_LEN] = {};
  if (remember_ && passToken != nullptr) gbk::CopyToField(token, passToken);
  // Without the remember box the token is empty, and writing it replaces one stored earlier.
  bool ok = WriteStoredSecret(store_, protector_, section.c_str(), "UserPassToken", token);
  WipeSecret(token, sizeof(token));
  // The call stands before ok, so the password is written even when the token failed; the other
  // order would skip it.
  ok = WriteStoredSecret(store_, protector_, section.c_str(), "UserPassword", remember_ ? password_ : "") && ok;
  // A logon by account has gameId_ 0 and leaves a GameID stored earlier in place.
  if (gameId_ != 0) store_.WriteInt(section.c_str(), "GameID", int(gameId_));
  return ok;
}
