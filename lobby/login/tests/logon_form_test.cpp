/*
 * Tests the logon form model against a profile in memory. Most tests start from the valid form of
 * Input, change the fields in question, run Validate and then look at the model, the options or
 * the finished request. Initialise has to run after the profile is prepared, because it is what
 * reads the logon mode and the saved users.
 */
#include "lobby/login/logon_dialog_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/md5.h"
#include "lobby/options/memory_profile.h"
#include "lobby/options/tests/fake_protector.h"

namespace {

class LogonFormTest : public ::testing::Test {
 protected:
  tagLogonFormInput Input() const {
    // Valid in account mode; the blanks around server and account are there to be trimmed.
    return {1280, 1024, " 电信一区 ", "  player1  ", "", "pw", PROXY_KIND_NONE, "", "", "", ""};
  }
  void UseGameIdMode() {
    // Written before Initialise, which takes the mode from the profile.
    profile.WriteInt(kOptionLogonSection, "LogonMode", LOGON_BY_GAME_ID);
    model.Initialise();
  }
  tagFormCheck Validate(const tagLogonFormInput& input) {
    // Without this mark the model would ignore passwordEdit and use its own buffer, which is empty
    // for a fresh profile.
    model.OnPasswordEdited();
    return model.ValidateLogonForm(input);
  }

  // Members are built in this order, and settings and model take references to the ones above
  // them.
  CMemoryProfile profile;
  CFakeProtector protector;
  CGlobalSettings settings{profile, protector};
  CLogonDialogModel model{profile, protector, settings, "logon.example"};
};

TEST_F(LogonFormTest, ValidFormTrimsAndTakesTheFields) {
  model.Initialise();
  const tagFormCheck check = Validate(Input());
  ASSERT_TRUE(check.ok) << check.szMessage;
  EXPECT_STREQ(model.Account(), "player1");
  EXPECT_EQ(model.ServerName(), "电信一区");
  BYTE request[LS_ACCOUNT_LOGON_SIZE];
  ASSERT_EQ(model.BuildLogonRequest(tagMachineSerial{}, request), LS_ACCOUNT_LOGON_SIZE);
  tagAccountLogon body;
  // Copied out because a byte array need not be aligned for the struct.
  std::memcpy(&body, request, sizeof(body));
  EXPECT_STREQ(body.szAccount, "player1");
  char digest[33];
  MD5HexText("pw", digest);
  // The request carries the MD5 hex text of the password, not the password itself.
  EXPECT_STREQ(body.szPassword, digest);
}

// Each case changes a copy of the valid form and names the message, focus and panel flag expected
// for it.
struct FailCase {
  const char* name;
  tagLogonFormInput (*change)(tagLogonFormInput);
  const char* message;
  int focus;
  bool openProxy;
};

TEST_F(LogonFormTest, ChecksStopAtTheFirstFailure) {
  // Some cases break a later field as well: the small screen also has no server, and the empty
  // server also has no account. The expected message therefore proves the order of the checks, not
  // just their presence.
  const FailCase cases[] = {
      {"small screen", [](tagLogonFormInput i) { i.screenWidth = 1000; i.server = ""; return i; },
       "屏幕像素需要在1024*720或以上才可以正常游戏!", 0, false},
      {"short screen", [](tagLogonFormInput i) { i.screenHeight = 719; return i; },
       "屏幕像素需要在1024*720或以上才可以正常游戏!", 0, false},
      {"no server", [](tagLogonFormInput i) { i.server = "  "; i.account = ""; return i; },
       "登录服务器不能为空，请重新选择或者输入登录服务器！", IDC_LOGON_SERVER, false},
      {"no account", [](tagLogonFormInput i) { i.account = " \t"; i.passwordEdit = ""; return i; },
       "用户登录帐号不能为空，请重新输入登录帐号！", IDC_LOGON_ACCOUNT, false},
      {"no password", [](tagLogonFormInput i) { i.passwordEdit = ""; return i; },
       "登录密码不能为空，请重新输入登录密码！", IDC_LOGON_PASSWORD, false},
      {"proxy without address", [](tagLogonFormInput i) { i.proxyKind = PROXY_KIND_HTTP; i.proxyPort = "8080"; return i; },
       "代理服务器地址不能为空，请重新输入！", IDC_PROXY_ADDRESS, true},
      {"proxy port 0", [](tagLogonFormInput i) { i.proxyKind = PROXY_KIND_HTTP; i.proxyServer = "p"; i.proxyPort = "0"; return i; },
       "请输入代理服务器端口号，例如：1080！", IDC_PROXY_PORT, true},
      {"proxy port too big", [](tagLogonFormInput i) { i.proxyKind = PROXY_KIND_SOCKS5; i.proxyServer = "p"; i.proxyPort = "65536"; return i; },
       "请输入代理服务器端口号，例如：1080！", IDC_PROXY_PORT, true},
      {"proxy port negative", [](tagLogonFormInput i) { i.proxyKind = PROXY_KIND_SOCKS4; i.proxyServer = "p"; i.proxyPort = "-1"; return i; },
       "请输入代理服务器端口号，例如：1080！", IDC_PROXY_PORT, true},
  };
  model.Initialise();
  // One model serves all cases. That works because Validate marks the password as edited each
  // time, so no case falls back on the password of the one before.
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.name);
    const tagFormCheck check = Validate(c.change(Input()));
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(std::string(check.szMessage), c.message);
    EXPECT_EQ(check.focus, c.focus);
    EXPECT_EQ(check.openProxyPanel, c.openProxy);
    EXPECT_EQ(model.ServerName(), "");  // nothing taken
  }
}

TEST_F(LogonFormTest, GameIdMustBeAWholeNumberThatFits) {
  UseGameIdMode();
  // The values fail for different reasons: 4294967296 has ten digits but exceeds a DWORD,
  // 99999999999 is too long with eleven, "12abc" and "-5" contain other characters, and 0 is the
  // parser's own sign of failure.
  for (const char* id : {"", "0", "4294967296", "12abc", "-5", "99999999999"}) {
    SCOPED_TRACE(id);
    tagLogonFormInput input = Input();
    input.gameId = id;
    const tagFormCheck check = Validate(input);
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(std::string(check.szMessage), "用户登录 ID 不能为空，请重新输入登录 ID ！");
    EXPECT_EQ(check.focus, IDC_LOGON_GAME_ID);
  }
  tagLogonFormInput input = Input();
  input.gameId = " 4294967295 ";
  ASSERT_TRUE(Validate(input).ok);
  EXPECT_EQ(model.GameId(), 4294967295u);
  BYTE request[LS_ACCOUNT_LOGON_SIZE];
  // The shorter game ID request shows that the mode picks the request type, although the buffer is
  // sized for the account form.
  EXPECT_EQ(model.BuildLogonRequest(tagMachineSerial{}, request), LS_GAME_ID_LOGON_SIZE);
}

TEST_F(LogonFormTest, AccountIsCutTo31Bytes) {
  model.Initialise();
  tagLogonFormInput input = Input();
  // The field holds 31 bytes and a terminator. After 30 letters one byte is free, too little for
  // the next character, so that character is dropped whole instead of being split.
  const std::string longAccount = std::string(30, 'a') + "帐号";
  input.account = longAccount.c_str();
  ASSERT_TRUE(Validate(input).ok);
  EXPECT_EQ(std::string(model.Account()), std::string(30, 'a'));
}

TEST_F(LogonFormTest, ValidProxyGoesToTheOptions) {
  model.Initialise();
  tagLogonFormInput input = Input();
  input.proxyKind = PROXY_KIND_SOCKS5;
  input.proxyServer = " 10.0.0.1 ";
  input.proxyPort = "1080";
  input.proxyUser = "u";
  input.proxyPassword = "ppw";
  ASSERT_TRUE(Validate(input).ok);
  EXPECT_EQ(settings.m_Proxy.cbProxyType, PROXY_KIND_SOCKS5);
  EXPECT_EQ(settings.m_Proxy.wProxyPort, 1080);
  EXPECT_STREQ(settings.m_Proxy.szProxyServer, "10.0.0.1");
  EXPECT_STREQ(settings.m_Proxy.szPassword, "ppw");
  // Not a field of the form; it is empty because the model resets the whole proxy record before
  // filling it.
  EXPECT_STREQ(settings.m_Proxy.szHttpDomain, "");
}

TEST(ProxyTest, TestButtonNeedsAProxyKind) {
  const tagFormCheck none = CheckProxyFields(PROXY_KIND_NONE, "", "", true);
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(std::string(none.szMessage), "请先配置代理服务器连接信息！");
  EXPECT_TRUE(CheckProxyFields(PROXY_KIND_NONE, "", "", false).ok);
  EXPECT_TRUE(CheckProxyFields(PROXY_KIND_HTTP, "proxy", "3128", true).ok);
  // Kind 7 lies above PROXY_KIND_SOCKS5 and is refused even with a good address and port.
  EXPECT_FALSE(CheckProxyFields(7, "proxy", "3128", false).ok);
}

TEST_F(LogonFormTest, UneditedRememberedPasswordIsUsed) {
  // User 5 has an account but no GameID, so Initialise selects through the account combo and loads
  // this password on the way.
  ASSERT_TRUE(WriteStoredSecret(profile, protector, "UserInfo\\5", "UserPassword", "remembered"));
  profile.WriteString("UserInfo\\5", "UserAccount", "player1");
  model.Initialise();
  EXPECT_STREQ(model.PasswordEditText(), kPasswordMask);
  tagLogonFormInput input = Input();
  input.passwordEdit = kPasswordMask;  // the mask is not the password
  // Called directly, because the Validate helper would mark the password as edited and the mask
  // would be taken as the password.
  ASSERT_TRUE(model.ValidateLogonForm(input).ok);
  BYTE request[LS_ACCOUNT_LOGON_SIZE];
  model.BuildLogonRequest(tagMachineSerial{}, request);
  tagAccountLogon body;
  std::memcpy(&body, request, sizeof(body));
  char digest[33];
  MD5HexText("remembered", digest);
  EXPECT_STREQ(body.szPassword, digest);
}

}  // namespace
