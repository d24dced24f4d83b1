/*
 * Moves the lobby's options between memory and a profile store, checking stored values on the way
 * in so that a damaged entry cannot put an option out of range. Global options share one section,
 * while each game kind keeps its rules in a section named after the kind. Kind and server settings
 * are created on first lookup and owned by the global object, which reloads and saves the kinds
 * along with itself. Passwords are wiped from memory when their owners are destroyed.
 */
#include "lobby/options/global_settings.h"

#include <cstring>
#include <string>

#include "common/gbk_field.h"

namespace {

// Names a kind may not use for its section, since its rule keys would then land among the settings
// kept there.
const char* const kOwnSections[] = {"GlobalOption", "OptionLogon", "LogonServer", "UserInfo"};

// Folds only ASCII letters, so the result does not depend on the locale and bytes of double-byte
// characters must match exactly. Testing for the NUL after the comparison means that a mere prefix
// is not equal.
bool EqualsNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
    if (x == '\0') return true;
  }
}

// Each reader keeps `value` when the stored one is missing or out of its range.
void ReadFlag(const IProfileStore& s, const char* section, const char* key, BYTE& value) {
  // The current value serves as the default, and any stored number other than zero becomes 1.
  value = GetProfileInt(s, section, key, value) != 0 ? 1 : 0;
}

// Both limits are allowed values.
void ReadRanged(const IProfileStore& s, const char* section, const char* key, int low, int high, int& value) {
  const int stored = GetProfileInt(s, section, key, value);
  if (stored >= low && stored <= high) value = stored;
}

void ReadWord(const IProfileStore& s, const char* section, const char* key, int low, int high, WORD& value) {
  // The range is checked as an int before narrowing. A stored 70000 would otherwise turn into 4464
  // and pass for a valid value.
  int v = value;
  ReadRanged(s, section, key, low, high, v);
  value = WORD(v);
}

// A colour is 0x00BBGGRR; anything with the top byte set is not one.
void ReadColour(const IProfileStore& s, const char* section, const char* key, COLORREF& value) {
  // A stored -1 has all bits set, so it fails the test and the current colour stays.
  const int stored = GetProfileInt(s, section, key, int(value));
  if ((DWORD(stored) & 0xFF000000u) == 0) value = COLORREF(stored);
}

void ReadLong(const IProfileStore& s, const char* section, const char* key, LONG& value) {
  value = LONG(GetProfileInt(s, section, key, int(value)));
}

}  // namespace

// Decides whether a kind's name can serve as a section name: not empty, no backslash, no control
// characters, and none of the lobby's own sections. The scan steps over double-byte characters
// whole, because a trail byte may equal the backslash: 0x81 0x5C is one character and is accepted.
// The test of p[1] keeps a lone lead byte at the end from carrying the scan past the NUL.
bool IsKindSectionName(const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != '\0'; ++p) {
    if (*p >= 0x81 && *p <= 0xFE && p[1] != '\0') {
      ++p;  // a trail byte is part of its character, never a separator
      continue;
    }
    if (*p == '\\' || *p < 0x20) return false;
  }
  for (const char* own : kOwnSections)
    if (EqualsNoCase(name, own)) return false;
  return true;
}

// The stored copy is checked again, because that copy, and not the name passed in, becomes the
// section. An unusable name leaves the section empty, which turns Load and Save into no-ops while
// the rules still work in memory.
CKindRuleSettings::CKindRuleSettings(WORD kindId, const char* kindName) : m_wKindID(kindId), m_szSection() {
  if (IsKindSectionName(kindName)) gbk::CopyToField(m_szSection, kindName);
  if (!IsKindSectionName(m_szSection)) m_szSection[0] = '\0';
}

void CKindRuleSettings::Load(const IProfileStore& store) {
  if (m_szSection[0] == '\0') return;
  const char* s = m_szSection;
  ReadLong(store, s, "MaxScore", m_lMaxScore);
  ReadLong(store, s, "LessScore", m_lLessScore);
  ReadFlag(store, s, "LimitScore", m_cbLimitScore);
  // Both rates must lie within 0 to 10000; a stored 10001 is ignored and the current rate stays.
  ReadWord(store, s, "FleeRate", 0, 10000, m_wFleeRate);
  ReadFlag(store, s, "LimitFlee", m_cbLimitFlee);
  ReadWord(store, s, "WinRate", 0, 10000, m_wWinRate);
  ReadFlag(store, s, "LimitWin", m_cbLimitWin);
}

// Writes the same seven keys that Load reads; a key changed in one must change in the other, or
// the setting no longer survives a restart.
void CKindRuleSettings::Save(IProfileStore& store) const {
  if (m_szSection[0] == '\0') return;
  const char* s = m_szSection;
  store.WriteInt(s, "LimitScore", m_cbLimitScore);
  store.WriteInt(s, "MaxScore", m_lMaxScore);
  store.WriteInt(s, "LessScore", m_lLessScore);
  store.WriteInt(s, "FleeRate", m_wFleeRate);
  store.WriteInt(s, "LimitFlee", m_cbLimitFlee);
  store.WriteInt(s, "WinRate", m_wWinRate);
  store.WriteInt(s, "LimitWin", m_cbLimitWin);
}

CServerSettings::~CServerSettings() {
  WipeSecret(m_szTablePass, sizeof(m_szTablePass));
  WipeSecret(m_szEnterPass, sizeof(m_szEnterPass));
}

CGlobalSettings::~CGlobalSettings() { WipeSecret(m_Proxy.szPassword, sizeof(m_Proxy.szPassword)); }

// Each reader takes the member's current value as its default, so missing entries change nothing
// and the call can be repeated. Kinds already looked up are reloaded at the end; later ones load
// themselves in FindKindRules.
void CGlobalSettings::LoadGlobalSettings() {
  const IProfileStore& s = store_;
  const char* g = kGlobalOptionSection;
  ReadFlag(s, g, "ExpandedList", m_cbExpandedList);
  // The key's spelling is part of the stored data. Correcting it here would lose the choice users
  // have already saved.
  ReadRanged(s, g, "AcountsRule", ACCOUNTS_SAVE_NOTHING, ACCOUNTS_SAVE_PASSWORD, m_nAcountsRule);
  ReadFlag(s, g, "LimitDetest", m_cbLimitDetest);
  // The key and the member have different names, and SaveGlobalSettings uses the same pair, so
  // both sides must change together.
  ReadFlag(s, g, "AutoHideServerList", m_cbLimitSameIP);
  ReadWord(s, g, "BossHotKey", 0, 0xFFFF, m_wBossHotKey);
  ReadFlag(s, g, "SaveWisper", m_cbSaveWisper);
  ReadFlag(s, g, "ShowInOutMessage", m_cbShowInOutMessage);
  ReadFlag(s, g, "OnlyFriendMessage", m_cbOnlyFriendMessage);
  ReadFlag(s, g, "HideDetestMessage", m_cbHideDetestMessage);
  ReadFlag(s, g, "AutoSit", m_cbAutoSit);
  ReadRanged(s, g, "InviteMode", INVITE_FROM_ALL, INVITE_FROM_NOBODY, m_nInviteMode);
  ReadColour(s, g, "ChatTX", m_crChatTX);
  ReadColour(s, g, "MsgName", m_crMsgName);
  ReadColour(s, g, "MsgNormal", m_crMsgNormal);
  ReadColour(s, g, "MsgSysHead", m_crMsgSysHead);
  ReadColour(s, g, "MsgSysString", m_crMsgSysString);
  ReadColour(s, g, "ServerListTX", m_crServerListTX);
  ReadColour(s, g, "ServerListBK", m_crServerListBK);
  // Unlike the ranged readers, an unknown type falls back to no proxy instead of keeping the
  // current one.
  const int type = GetProfileInt(s, g, "ProxyType", m_Proxy.cbProxyType);
  m_Proxy.cbProxyType = (type >= PROXY_KIND_NONE && type <= PROXY_KIND_SOCKS5) ? BYTE(type) : BYTE(PROXY_KIND_NONE);
  ReadWord(s, g, "ProxyPort", 0, 0xFFFF, m_Proxy.wProxyPort);
  ReadProfileText(s, g, "UserName", m_Proxy.szUserName);
  // The password is read into a local buffer, so the member changes only once the form is known. A
  // sealed, older or empty secret is taken over, an unreadable one clears the password, and any
  // other result leaves it as it was. The buffer is wiped in every case.
  char password[sizeof(m_Proxy.szPassword)];
  const StoredSecretForm form =
      ReadStoredSecret(s, protector_, g, "Password", DecodePlainOlderSecret, password, sizeof(password));
  if (form == SECRET_SEALED || form == SECRET_OLDER_FORM || form == SECRET_EMPTY)
    std::memcpy(m_Proxy.szPassword, password, sizeof(password));
  else if (form == SECRET_UNREADABLE)
    m_Proxy.szPassword[0] = '\0';
  WipeSecret(password, sizeof(password));
  ReadProfileText(s, g, "HttpDomain", m_Proxy.szHttpDomain);
  ReadProfileText(s, g, "ProxyServer", m_Proxy.szProxyServer);
  for (auto& kind : kinds_) kind->Load(store_);
}

bool CGlobalSettings::SaveGlobalSettings() {
  IProfileStore& s = store_;
  const char* g = kGlobalOptionSection;
  // The &= operator does not short-circuit, so one failed write makes the result false but the
  // remaining settings are still written.
  bool ok = true;
  ok &= s.WriteInt(g, "ExpandedList", m_cbExpandedList);
  ok &= s.WriteInt(g, "AcountsRule", m_nAcountsRule);
  ok &= s.WriteInt(g, "BossHotKey", m_wBossHotKey);
  ok &= s.WriteInt(g, "LimitDetest", m_cbLimitDetest);
  ok &= s.WriteInt(g, "AutoHideServerList", m_cbLimitSameIP);
  ok &= s.WriteInt(g, "SaveWisper", m_cbSaveWisper);
  ok &= s.WriteInt(g, "ShowInOutMessage", m_cbShowInOutMessage);
  ok &= s.WriteInt(g, "OnlyFriendMessage", m_cbOnlyFriendMessage);
  ok &= s.WriteInt(g, "HideDetestMessage", m_cbHideDetestMessage);
  ok &= s.WriteInt(g, "AutoSit", m_cbAutoSit);
  ok &= s.WriteInt(g, "InviteMode", m_nInviteMode);
  ok &= s.WriteInt(g, "ChatTX", int(m_crChatTX));
  ok &= s.WriteInt(g, "MsgName", int(m_crMsgName));
  ok &= s.WriteInt(g, "MsgNormal", int(m_crMsgNormal));
  ok &= s.WriteInt(g, "MsgSysHead", int(m_crMsgSysHead));
  ok &= s.WriteInt(g, "MsgSysString", int(m_crMsgSysString));
  ok &= s.WriteInt(g, "ServerListTX", int(m_crServerListTX));
  ok &= s.WriteInt(g, "ServerListBK", int(m_crServerListBK));
  ok &= s.WriteInt(g, "ProxyType", m_Proxy.cbProxyType);
  ok &= s.WriteInt(g, "ProxyPort", m_Proxy.wProxyPort);
  char text[32];
  gbk::CopyToField(text, m_Proxy.szUserName);
  ok &= s.WriteString(g, "UserName", text);
  // The shared buffer now holds the password in plain form, so it is wiped straight after the
  // write and before the next text is copied in. Unlike its neighbours, this value goes through
  // WriteStoredSecret with the protector.
  gbk::CopyToField(text, m_Proxy.szPassword);
  ok &= WriteStoredSecret(s, protector_, g, "Password", text);
  WipeSecret(text, sizeof(text));
  gbk::CopyToField(text, m_Proxy.szHttpDomain);
  ok &= s.WriteString(g, "HttpDomain", text);
  gbk::CopyToField(text, m_Proxy.szProxyServer);
  ok &= s.WriteString(g, "ProxyServer", text);
  for (const auto& kind : kinds_) kind->Save(store_);
  return ok;
}

// Kinds are matched by ID alone; the name matters only on creation, when it picks the section. A
// new entry loads its stored rules at once, so the caller never sees bare defaults where saved
// values exist. Each entry is a separate heap object, so pointers returned earlier stay valid when
// the list grows. A null kind gives null.
CKindRuleSettings* CGlobalSettings::FindKindRules(const CListKind* kind) {
  if (kind == nullptr) return nullptr;
  const WORD kindId = kind->m_ListKind.wKindID;
  for (auto& rules : kinds_)
    if (rules->m_wKindID == kindId) return rules.get();
  kinds_.push_back(std::make_unique<CKindRuleSettings>(kindId, kind->m_ListKind.szKindName));
  kinds_.back()->Load(store_);
  return kinds_.back().get();
}

// Works like FindKindRules, with one entry per server ID that lives as long as this object. No
// load from the store follows here, and LoadGlobalSettings and SaveGlobalSettings do not touch
// these entries.
CServerSettings* CGlobalSettings::FindServerSettings(const CListServer* server) {
  if (server == nullptr) return nullptr;
  const WORD serverId = server->m_ListServer.wServerID;
  for (auto& settings : servers_)
    if (settings->m_wServerID == serverId) return settings.get();
  servers_.push_back(std::make_unique<CServerSettings>(serverId, server));
  return servers_.back().get();
}
