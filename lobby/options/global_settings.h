// The lobby's options: the "GlobalOption" section of the profile, the table rules of each game
// kind (a section named after the kind) and the table passwords of each server (memory only).
// Every stored value is read with the current one as default and checked before it is taken.
#pragma once

#include <memory>
#include <vector>

#include "lobby/options/profile_store.h"
#include "lobby/options/secret_store.h"
#include "lobby/serverlist/list_entry.h"

inline constexpr const char* kGlobalOptionSection = "GlobalOption";

enum : int {
  ACCOUNTS_SAVE_NOTHING = 1,
  ACCOUNTS_SAVE_ACCOUNT = 2,
  ACCOUNTS_SAVE_PASSWORD = 3,  // account and password
};

enum : int {
  INVITE_FROM_ALL = 1,
  INVITE_FROM_FRIENDS = 2,
  INVITE_FROM_NOBODY = 3,
};

enum : BYTE {
  PROXY_KIND_NONE = 0,
  PROXY_KIND_HTTP = 1,
  PROXY_KIND_SOCKS4 = 2,
  PROXY_KIND_SOCKS5 = 3,
};

// The proxy as the options keep it; the login dialog fills it.
struct tagProxyOption {
  BYTE cbProxyType;
  WORD wProxyPort;
  char szUserName[32];
  char szPassword[32];
  char szHttpDomain[32];
  char szProxyServer[32];
};

// Colour as COLORREF: 0x00BBGGRR.
constexpr COLORREF MakeColour(BYTE r, BYTE g, BYTE b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }

// Table rules of one game kind.
class CKindRuleSettings {
 public:
  CKindRuleSettings(WORD kindId, const char* kindName);

  // The profile section; empty when the kind's name cannot serve as one (the rules then live
  // in memory only).
  const char* Section() const { return m_szSection; }
  void Load(const IProfileStore& store);
  void Save(IProfileStore& store) const;

  WORD m_wKindID;
  char m_szSection[32];
  LONG m_lMaxScore = 2147483647;
  LONG m_lLessScore = -2147483646;
  BYTE m_cbLimitScore = 0;
  WORD m_wFleeRate = 5000;  // hundredths of a percent
  BYTE m_cbLimitFlee = 0;
  WORD m_wWinRate = 0;
  BYTE m_cbLimitWin = 0;
};

// Table passwords of one server, never stored.
class CServerSettings {
 public:
  CServerSettings(WORD serverId, const CListServer* server) : m_wServerID(serverId), m_pListServer(server) {}
  ~CServerSettings();
  CServerSettings(const CServerSettings&) = delete;
  CServerSettings& operator=(const CServerSettings&) = delete;

  WORD m_wServerID;
  const CListServer* m_pListServer;
  BYTE m_cbPassOn = 0;
  char m_szTablePass[33] = {};  // for the own table
  char m_szEnterPass[33] = {};  // last typed for a locked table
};

// True when a kind name may name a profile section: not empty, no '\' and none of the lobby's
// own sections.
bool IsKindSectionName(const char* name);

class CGlobalSettings {
 public:
  CGlobalSettings(IProfileStore& store, ISecretProtector& protector) : store_(store), protector_(protector) {}
  ~CGlobalSettings();
  CGlobalSettings(const CGlobalSettings&) = delete;
  CGlobalSettings& operator=(const CGlobalSettings&) = delete;

  // Also re-reads the rules of every kind already known.
  void LoadGlobalSettings();
  // False when some value could not be written (the proxy password is then not stored at all).
  bool SaveGlobalSettings();

  // The rules of the kind (created with the defaults and loaded when new); null for null.
  CKindRuleSettings* FindKindRules(const CListKind* kind);
  // The settings of the server (created empty when new); null for null.
  CServerSettings* FindServerSettings(const CListServer* server);
  int KindRuleCount() const { return int(kinds_.size()); }

  // The stored key names are kept as they have always been: "AcountsRule" (sic) and
  // "AutoHideServerList", which holds the same-IP rule.
  BYTE m_cbExpandedList = 1;
  int m_nAcountsRule = ACCOUNTS_SAVE_ACCOUNT;
  BYTE m_cbLimitDetest = 1;
  BYTE m_cbLimitSameIP = 0;
  WORD m_wBossHotKey = 635;  // control + F12
  BYTE m_cbSaveWisper = 1;
  BYTE m_cbShowInOutMessage = 0;
  BYTE m_cbOnlyFriendMessage = 0;
  BYTE m_cbHideDetestMessage = 1;
  BYTE m_cbAutoSit = 1;
  int m_nInviteMode = INVITE_FROM_ALL;
  COLORREF m_crChatTX = 0;
  COLORREF m_crMsgName = MakeColour(0, 0, 200);
  COLORREF m_crMsgNormal = 0;
  COLORREF m_crMsgSysHead = MakeColour(200, 0, 0);
  COLORREF m_crMsgSysString = MakeColour(0, 0, 200);
  COLORREF m_crServerListTX = 0;
  COLORREF m_crServerListBK = MakeColour(200, 200, 200);
  tagProxyOption m_Proxy = {};

 private:
  IProfileStore& store_;
  ISecretProtector& protector_;
  std::vector<std::unique_ptr<CKindRuleSettings>> kinds_;
  std::vector<std::unique_ptr<CServerSettings>> servers_;
};
