/*
 * Tests loading and saving of the lobby's options against a profile in memory and a fake
 * protector. Most tests put values into the profile, load, and look at the settings, or change the
 * settings, save, and look at the profile or its write log. Between them they cover defaults,
 * range checks, the forms of the proxy password, and the rules and server settings made on first
 * request.
 */
#include "lobby/options/global_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/options/memory_profile.h"
#include "lobby/options/tests/fake_protector.h"
#include "lobby/serverlist/tests/serverlist_fakes.h"

namespace {

const char* const G = kGlobalOptionSection;

// Each test gets a fresh fixture and so starts with an empty profile. `settings` holds references
// to the other two members and must be declared after them, so that it is built last and destroyed
// first.
class GlobalSettingsTest : public ::testing::Test {
 protected:
  CMemoryProfile profile;
  CFakeProtector protector;
  CGlobalSettings settings{profile, protector};
};

TEST_F(GlobalSettingsTest, SaveWritesEveryKeyInOrder) {
  CListKind kind(nullptr, MakeKind(1, 10, "斗地主", "Dove.exe"));
  settings.FindKindRules(&kind);
  // A password that is not empty sends the save through sealing; the key is logged at the same
  // place either way.
  settings.m_Proxy.szPassword[0] = 'p';
  ASSERT_TRUE(settings.SaveGlobalSettings());
  std::vector<std::string> want;
  for (const char* key :
       {"ExpandedList", "AcountsRule", "BossHotKey", "LimitDetest", "AutoHideServerList", "SaveWisper",
        "ShowInOutMessage", "OnlyFriendMessage", "HideDetestMessage", "AutoSit", "InviteMode", "ChatTX", "MsgName",
        "MsgNormal", "MsgSysHead", "MsgSysString", "ServerListTX", "ServerListBK", "ProxyType", "ProxyPort",
        "UserName", "Password", "HttpDomain", "ProxyServer"})
    want.push_back(std::string(G) + "|" + key);
  for (const char* key : {"LimitScore", "MaxScore", "LessScore", "FleeRate", "LimitFlee", "WinRate", "LimitWin"})
    want.push_back(std::string("斗地主|") + key);
  // Comparing the whole log catches a missing, extra or moved write: 24 global keys first, then
  // the seven rules of the kind.
  EXPECT_EQ(profile.WriteLog(), want);
}

// Stores values that mostly differ from the defaults, loads and saves them, and expects the same
// numbers back.
TEST_F(GlobalSettingsTest, DefaultsAndKeptValuesRoundTrip) {
  // Values the lobby only keeps come back as they were read.
  const std::pair<const char*, int> stored[] = {
      {"ExpandedList", 0}, {"SaveWisper", 0},          {"OnlyFriendMessage", 1}, {"HideDetestMessage", 0},
      {"AutoSit", 0},      {"MsgNormal", 0x123456},    {"ServerListTX", 0x0000FF}, {"ServerListBK", 0x010203},
      {"InviteMode", 3},   {"AutoHideServerList", 1}, {"BossHotKey", 0x0241}};
  for (const auto& [key, value] : stored) profile.WriteInt(G, key, value);
  settings.LoadGlobalSettings();
  EXPECT_EQ(settings.m_nAcountsRule, ACCOUNTS_SAVE_ACCOUNT);  // missing: default
  EXPECT_EQ(settings.m_crMsgName, MakeColour(0, 0, 200));
  EXPECT_EQ(settings.m_cbLimitSameIP, 1);
  EXPECT_EQ(settings.m_wBossHotKey, 0x0241);
  settings.SaveGlobalSettings();
  for (const auto& [key, value] : stored) {
    SCOPED_TRACE(key);
    // None of the expected values is -1, so a key that was not written fails here.
    EXPECT_EQ(GetProfileInt(profile, G, key, -1), value);
  }
  // This key was never stored, so the save must have written the default.
  EXPECT_EQ(GetProfileInt(profile, G, "AcountsRule", -1), 2);
  // Red is the low byte of a COLORREF, so MakeColour(200, 0, 0) is stored as plain 200.
  EXPECT_EQ(GetProfileInt(profile, G, "MsgSysHead", -1), 200);
}

// Each number is outside what its field may hold. Port 70000, for instance, would wrap to 4464 if
// it were simply cast to a WORD, and the colour has bits set above 0x00BBGGRR.
TEST_F(GlobalSettingsTest, OutOfRangeValuesAreNotTaken) {
  const std::pair<const char*, int> stored[] = {{"ProxyType", 7},   {"AcountsRule", 9}, {"InviteMode", 0},
                                                {"ProxyPort", 70000}, {"BossHotKey", -1}, {"ChatTX", int(0xFF000000)}};
  for (const auto& [key, value] : stored) profile.WriteInt(G, key, value);
  // Set to a valid kind first, so the check below shows that an unknown stored type resets it to
  // none; the other fields keep their current value.
  settings.m_Proxy.cbProxyType = PROXY_KIND_SOCKS5;
  settings.LoadGlobalSettings();
  EXPECT_EQ(settings.m_Proxy.cbProxyType, PROXY_KIND_NONE);
  EXPECT_EQ(settings.m_nAcountsRule, ACCOUNTS_SAVE_ACCOUNT);
  EXPECT_EQ(settings.m_nInviteMode, INVITE_FROM_ALL);
  EXPECT_EQ(settings.m_Proxy.wProxyPort, 0);
  EXPECT_EQ(settings.m_wBossHotKey, 635);
  EXPECT_EQ(settings.m_crChatTX, 0u);
}

// The proxy fields have 32 bytes, so 31 characters and the NUL fit and the rest of the 40 is cut.
TEST_F(GlobalSettingsTest, TextsAreReadAsAtMost31Characters) {
  profile.WriteString(G, "ProxyServer", std::string(40, 's').c_str());
  profile.WriteString(G, "UserName", "用户");
  settings.LoadGlobalSettings();
  EXPECT_EQ(std::string(settings.m_Proxy.szProxyServer), std::string(31, 's'));
  EXPECT_EQ(std::string(settings.m_Proxy.szUserName), "用户");
}

TEST_F(GlobalSettingsTest, ProxyPasswordIsSealedAndReadBack) {
  std::strcpy(settings.m_Proxy.szPassword, "proxy-pw");
  ASSERT_TRUE(settings.SaveGlobalSettings());
  EXPECT_EQ(ClassifyStoredSecret(profile, G, "Password"), SECRET_SEALED);
  // A second object starts with an empty password, so the text can only come from the profile. It
  // shares the protector because the sealed bytes open only with the same key.
  CGlobalSettings again(profile, protector);
  again.LoadGlobalSettings();
  EXPECT_STREQ(again.m_Proxy.szPassword, "proxy-pw");
}

// A plain string is read as the password itself, and the next save replaces it with the sealed
// form under the same entry.
TEST_F(GlobalSettingsTest, OlderPlainProxyPasswordIsStillRead) {
  profile.WriteString(G, "Password", "old-pw");
  settings.LoadGlobalSettings();
  EXPECT_STREQ(settings.m_Proxy.szPassword, "old-pw");
  // Saved again, it is sealed.
  settings.SaveGlobalSettings();
  EXPECT_EQ(ClassifyStoredSecret(profile, G, "Password"), SECRET_SEALED);
}

// A sealing failure makes the save report false and leaves no password entry, neither plain nor
// sealed.
TEST_F(GlobalSettingsTest, ProxyPasswordIsDroppedWhenSealingFails) {
  std::strcpy(settings.m_Proxy.szPassword, "proxy-pw");
  protector.failProtect = true;
  EXPECT_FALSE(settings.SaveGlobalSettings());
  EXPECT_EQ(profile.Find(G, "Password"), nullptr);
  // The default "missing" tells a stored empty string from an entry that was never written.
  EXPECT_EQ(GetProfileString(profile, G, "ProxyServer", "missing"), "");  // the rest still saved
}

TEST_F(GlobalSettingsTest, NewKindGetsDefaultsUnlessItsSectionSaysOtherwise) {
  CListKind plain(nullptr, MakeKind(1, 10, "斗地主", "Dove.exe"));
  CKindRuleSettings* rules = settings.FindKindRules(&plain);
  ASSERT_NE(rules, nullptr);
  EXPECT_EQ(rules->m_lMaxScore, 2147483647);
  EXPECT_EQ(rules->m_lLessScore, -2147483646);
  EXPECT_EQ(rules->m_wFleeRate, 5000);
  // The three bytes are added as int, so the sum is 0 only when every limit is off.
  EXPECT_EQ(rules->m_cbLimitScore + rules->m_cbLimitFlee + rules->m_cbLimitWin, 0);
  // Asking again must give the same object, not a second set of rules.
  EXPECT_EQ(settings.FindKindRules(&plain), rules);

  // Written before the kind is first asked for, because the rules are loaded when they are
  // created.
  profile.WriteInt("升级", "MaxScore", 500);
  profile.WriteInt("升级", "LimitWin", 1);
  profile.WriteInt("升级", "WinRate", 20000);  // beyond 100 %: not taken
  CListKind stored(nullptr, MakeKind(1, 11, "升级", "Halvista.exe"));
  CKindRuleSettings* other = settings.FindKindRules(&stored);
  EXPECT_EQ(other->m_lMaxScore, 500);
  EXPECT_EQ(other->m_cbLimitWin, 1);
  EXPECT_EQ(other->m_wWinRate, 0);
  EXPECT_EQ(settings.KindRuleCount(), 2);
  EXPECT_EQ(settings.FindKindRules(nullptr), nullptr);

  // Loading again re-reads the known kinds.
  profile.WriteInt("斗地主", "FleeRate", 1234);
  settings.LoadGlobalSettings();
  // The pointer from the start of the test still serves: the rules are held by unique_ptr, so
  // adding the second kind did not move them, and loading updates them in place.
  EXPECT_EQ(rules->m_wFleeRate, 1234);
}

// A kind name with a backslash would lead into a nested section such as UserInfo, and one equal to
// a lobby section would mix rules with options. Such a kind still gets a rules object, but saving
// must write nothing for it.
TEST_F(GlobalSettingsTest, KindNamesThatAreNoSectionStayInMemory) {
  for (const char* name : {"", "UserInfo\\12", "GlobalOption", "optionlogon", "a\x01"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(IsKindSectionName(name));
  }
  EXPECT_TRUE(IsKindSectionName("斗地主"));
  CListKind hostile(nullptr, MakeKind(1, 12, "UserInfo\\12", "x.exe"));
  CKindRuleSettings* rules = settings.FindKindRules(&hostile);
  ASSERT_NE(rules, nullptr);
  // Clears the log so that only the writes of the save below are examined.
  profile.ClearWriteLog();
  settings.SaveGlobalSettings();
  // rfind with position 0 matches only at the start, so this requires each write to begin with the
  // global section's name.
  for (const std::string& write : profile.WriteLog()) EXPECT_EQ(write.rfind(G, 0), 0u) << write;
}

// Settings belong to one server: the same server gives the same object again, another server of
// the same kind gets its own, and null gives null.
TEST_F(GlobalSettingsTest, ServerSettingsAreMadeOncePerServer) {
  CListServer a(nullptr, nullptr, MakeServer(10, 1, 0, 1, "a"));
  CListServer b(nullptr, nullptr, MakeServer(10, 2, 0, 1, "b"));
  CServerSettings* first = settings.FindServerSettings(&a);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_cbPassOn, 0);
  EXPECT_STREQ(first->m_szTablePass, "");
  EXPECT_EQ(settings.FindServerSettings(&a), first);
  EXPECT_NE(settings.FindServerSettings(&b), first);
  EXPECT_EQ(settings.FindServerSettings(nullptr), nullptr);
  std::strcpy(first->m_szTablePass, "tablepw");
  settings.SaveGlobalSettings();
  for (const std::string& write : profile.WriteLog()) EXPECT_EQ(write.find("tablepw"), std::string::npos);
}

}  // namespace
