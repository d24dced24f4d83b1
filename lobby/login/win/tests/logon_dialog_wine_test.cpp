// The login dialog driven by messages, over the registry and the system's data protection.
#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lobby/login/win/dpapi_protector.h"
#include "lobby/login/win/logon_dialog.h"
#include "lobby/login/win/logon_dialog_res.h"
#include "lobby/options/win/registry_profile_store.h"
#include "lobby/options/secret_store.h"
#include "platform/winui/message_box.h"
#include "platform/winui/text.h"
#include "tools/drive/win/drive.h"

namespace {

// DeleteTestKey and RegistryHolds spell this name out again; the three must stay the same, or
// cleanup and search look at another key.
constexpr char kTestKey[] = "PelmirantLogonTest";
constexpr char kProgram[] = "Tovarin";
constexpr char kDefaultHost[] = "logon.pelmirant.example";

// The result is ignored because the key need not exist yet.
void DeleteTestKey() { SHDeleteKeyW(HKEY_CURRENT_USER, L"Software\\PelmirantLogonTest"); }

// Handles queued messages for about `ms` milliseconds, so that posted messages and timers have run
// before a test looks at the window. Even 0 gives one pass.
void Pump(DWORD ms = 30) {
  // The tick count may wrap: with an end of 0x10 and a present count of 0xFFFFFFF8, the signed
  // difference in the loop condition is still 24 ms to go.
  const DWORD end = GetTickCount() + ms;
  MSG msg;
  do {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(5);
  } while (static_cast<LONG>(end - GetTickCount()) > 0);
}

// Only counts the calls: no connection is opened, and a test that wants the logon request asks the
// dialog for it.
class CRecordingSink : public ILogonDialogSink {
 public:
  void PostLogonRequest(CLogonDialog&) override { ++requests; }
  void OnLogonCancelled() override { ++cancels; }
  int requests = 0;
  int cancels = 0;
};

// One message box the dialog tried to show, as the recorder caught it.
struct tagShownBox {
  std::string text;
  UINT flags;
};

// Runs a real dialog window over a registry key of its own. A test first writes the values it
// wants into store_, then calls Open, which loads settings and model from them and creates the
// window. Message boxes end up in boxes_ and the dialog's outcome in sink_.
class LogonDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears what an interrupted earlier run may have left, so that each test starts from an empty
    // key.
    DeleteTestKey();
    store_ = std::make_unique<CRegistryProfileStore>(HKEY_CURRENT_USER, kTestKey, kProgram);
  }
  void TearDown() override {
    // The dialog refers to the model, the settings and the sink, so it goes first, while they
    // still exist.
    dialog_.reset();
    DeleteTestKey();
  }

  // Opens the dialog over what the registry holds now.
  void Open() {
    settings_ = std::make_unique<CGlobalSettings>(*store_, protector_);
    settings_->LoadGlobalSettings();
    model_ = std::make_unique<CLogonDialogModel>(*store_, protector_, *settings_, kDefaultHost);
    // A loopback address replaces the default home page, which keeps the tests off the real site.
    dialog_ = std::make_unique<CLogonDialog>(*model_, *settings_, &sink_, tagLogonSite{"http://127.0.0.1:9"});
    // Passes the screen check whatever the real screen is; 0 would mean the real size.
    dialog_->SetScreenSizeForChecks(1280, 1024);
    ASSERT_TRUE(dialog_->Create(nullptr));
    // SWP_NOSIZE ignores the two zeros and keeps the size the dialog gave itself, which the tests
    // measure.
    SetWindowPos(*dialog_, HWND_TOP, 200, 150, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    Pump();
  }
  HWND Item(int id) { return GetDlgItem(*dialog_, id); }
  std::string Text(int id) {
    wchar_t buffer[256] = {};
    GetWindowTextW(Item(id), buffer, 256);
    // The expected texts are compared as GBK bytes, so the window's wide text is converted first.
    return winui::WideToGbk(buffer);
  }
  // Replaces the whole text in one step. The temporary wide string lives until SendMessageW
  // returns, which is long enough because the call is synchronous.
  void Type(int id, const char* text) {
    SendMessageW(Item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(winui::GbkToWide(text).c_str()));
  }
  // BM_CLICK makes the button notify its parent as a mouse click would; the pump then handles
  // whatever the handler posted.
  void Click(int id) {
    SendMessageW(Item(id), BM_CLICK, 0, 0);
    Pump();
  }
  // CB_SETCURSEL sends the parent no selection message, so the dialog learns the new kind only
  // when it reads the combo itself, at the next click.
  void SelectProxyKind(int kind) {
    SendMessageW(Item(IDC_PROXY_KIND), CB_SETCURSEL, kind, 0);
  }
  int ComboCount(int id) { return static_cast<int>(SendMessageW(Item(id), CB_GETCOUNT, 0, 0)); }
  // CB_GETLBTEXT is told no buffer size, so an item must stay below 128 characters.
  std::string ComboItem(int id, int index) {
    wchar_t buffer[128] = {};
    SendMessageW(Item(id), CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer));
    return winui::WideToGbk(buffer);
  }
  // Every string value below the test key, for the "nothing in the clear" checks.
  static void CollectStrings(HKEY key, std::vector<std::wstring>& out, std::vector<std::vector<BYTE>>& blobs) {
    // The values of this key come first; the second loop then descends into the subkeys, so the
    // whole tree is gathered.
    for (DWORD i = 0;; ++i) {
      wchar_t name[256];
      DWORD nameLength = 256, type = 0, size = 0;
      // This first call passes no data buffer and only learns type and size.
      if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
      // Two spare zero bytes end a string that was stored without its NUL.
      std::vector<BYTE> data(size + 2);
      // The first call replaced the capacity with the name's length, which leaves no room for the
      // NUL; without the reset the second call would fail.
      nameLength = 256;
      RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data.data(), &size);
      if (type == REG_SZ) out.emplace_back(reinterpret_cast<const wchar_t*>(data.data()));
      // Strings go in here as well, so the byte search covers values of every type.
      blobs.push_back(data);
    }
    for (DWORD i = 0;; ++i) {
      wchar_t name[256];
      DWORD nameLength = 256;
      if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      HKEY sub = nullptr;
      if (RegOpenKeyExW(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS) {
        CollectStrings(sub, out, blobs);
        RegCloseKey(sub);
      }
    }
  }
  // Searches for the secret in three forms: as wide text in string values, and as GBK bytes and as
  // UTF-16 bytes in the raw data. A key that cannot be opened counts as not holding it.
  bool RegistryHolds(const std::string& secret) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\PelmirantLogonTest", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    std::vector<std::wstring> strings;
    std::vector<std::vector<BYTE>> blobs;
    CollectStrings(key, strings, blobs);
    RegCloseKey(key);
    const std::wstring wide = winui::GbkToWide(secret);
    for (const auto& s : strings)
      if (s.find(wide) != std::wstring::npos) return true;
    for (const auto& b : blobs) {
      const std::string bytes(b.begin(), b.end());
      if (bytes.find(secret) != std::string::npos) return true;
      // wchar_t has two bytes on Windows, hence the factor.
      const std::string wideBytes(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
      if (bytes.find(wideBytes) != std::string::npos) return true;
    }
    return false;
  }

  // Members are destroyed from the last to the first, so the model goes before the settings, store
  // and protector it was built on. The sink and the recorder would go before the dialog, were it
  // not for the reset in TearDown.
  CDpapiProtector protector_;
  std::unique_ptr<CRegistryProfileStore> store_;
  std::unique_ptr<CGlobalSettings> settings_;
  std::unique_ptr<CLogonDialogModel> model_;
  std::unique_ptr<CLogonDialog> dialog_;
  CRecordingSink sink_;
  std::vector<tagShownBox> boxes_;
  // Answers every box with IDOK at once; a real modal box would wait for a user and block the
  // test.
  winui::CMessageBoxOverride recorder_{[this](HWND, const char* text, const char*, UINT flags) {
    boxes_.push_back({text, flags});
    return IDOK;
  }};
};

// With an empty registry the dialog must fall back to the built-in host and the account mode, with
// the proxy panel closed and its fields disabled.
TEST_F(LogonDialogTest, FreshStartOffersTheDefaultHostAndTakesTheImageSize) {
  Open();
  EXPECT_EQ(kDefaultHost, Text(IDC_SERVER_COMBO));
  EXPECT_EQ("游戏帐号：", Text(IDC_ACCOUNT_LABEL));
  EXPECT_TRUE(IsWindowVisible(Item(IDC_ACCOUNT_COMBO)));
  EXPECT_FALSE(IsWindowVisible(Item(IDC_GAME_ID_COMBO)));
  RECT r{};
  GetWindowRect(*dialog_, &r);
  EXPECT_EQ(354, r.right - r.left);
  EXPECT_EQ(248, r.bottom - r.top);
  EXPECT_FALSE(IsWindowEnabled(Item(IDC_PROXY_SERVER)));
  // The places the layout fixes.
  struct {
    int id, x, y;
  } places[] = {{IDC_ACCOUNT_COMBO, 56, 126}, {IDC_PASSWORD_EDIT, 56, 152}, {IDC_REGISTER, 257, 123},
                {IDC_LOGON_HOME, 257, 153},   {IDOK, 255, 210},            {IDC_REMEMBER, 59, 182}};
  for (const auto& p : places) {
    RECT c{};
    GetWindowRect(Item(p.id), &c);
    // GetWindowRect gives screen coordinates; the layout is fixed in client coordinates, so the
    // corner is converted.
    POINT at{c.left, c.top};
    ScreenToClient(*dialog_, &at);
    EXPECT_EQ(p.x, at.x) << p.id;
    EXPECT_EQ(p.y, at.y) << p.id;
  }
  // The OK button carries its picture's size (a fifth of the five-state strip).
  GetWindowRect(Item(IDOK), &r);
  EXPECT_EQ(90, r.right - r.left);
  // What the screen shows: the background picture's title band, the OK picture.
  Pump(100);
  POINT band{100, 10};
  ClientToScreen(*dialog_, &band);
  // Reading from the screen rather than the window's own DC checks what is really visible, so the
  // window must not be covered here.
  HDC screen = GetDC(nullptr);
  const COLORREF title = GetPixel(screen, band.x, band.y);
  ReleaseDC(nullptr, screen);
  EXPECT_GT(GetBValue(title), 180);  // blue band
  EXPECT_LT(GetRValue(title), 120);
  // Keeps a picture for a person to look at; nothing is compared with it.
  drive::SaveWindowPng(*dialog_, drive::ArtifactFolder() + L"logon_dialog.png");
}

// One form that must be refused, with the expected box. A `focus` of 0 skips the focus check, and
// `panelOpens` tells whether the refusal must unfold the proxy panel.
struct tagFormCase {
  const char* name;
  int screenWidth;
  const char* server;
  const char* account;
  const char* password;
  int proxyKind;
  const char* proxyServer;
  const char* proxyPort;
  const char* message;
  int focus;
  UINT icon;
  bool panelOpens;
};

class LogonFormTest : public LogonDialogTest, public ::testing::WithParamInterface<tagFormCase> {};

TEST_P(LogonFormTest, RefusedFormSaysWhyAndKeepsTheDialog) {
  const tagFormCase& c = GetParam();
  Open();
  // Replaces the size set by Open. The height of 768 is above the required 720, so only the width
  // decides: 800 is refused, 1280 passes.
  dialog_->SetScreenSizeForChecks(c.screenWidth, 768);
  Type(IDC_SERVER_COMBO, c.server);
  Type(IDC_ACCOUNT_COMBO, c.account);
  Type(IDC_PASSWORD_EDIT, c.password);
  SelectProxyKind(c.proxyKind);
  Type(IDC_PROXY_SERVER, c.proxyServer);
  Type(IDC_PROXY_PORT_EDIT, c.proxyPort);
  Click(IDOK);
  ASSERT_EQ(1u, boxes_.size());
  EXPECT_EQ(c.message, boxes_[0].text);
  // Only the icon bits are compared; the button bits may differ.
  EXPECT_EQ(c.icon, boxes_[0].flags & MB_ICONMASK);
  EXPECT_EQ(0, sink_.requests);
  EXPECT_TRUE(IsWindowVisible(*dialog_));
  if (c.focus != 0) {
    HWND focus = GetFocus();  // a combo's focus is its edit
    EXPECT_TRUE(focus == Item(c.focus) || IsChild(Item(c.focus), focus)) << c.name;
  }
  EXPECT_EQ(c.panelOpens, dialog_->IsProxyPanelOpen());
  if (c.panelOpens) {
    RECT r{};
    GetWindowRect(*dialog_, &r);
    // The open panel adds 80 pixels to the collapsed 248, which makes 328.
    EXPECT_EQ(248 + 80, r.bottom - r.top);
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_PROXY_SERVER)));
  }
}

// Each case fills in what the earlier checks need and breaks the next one, so the cases also fix
// the order of the checks. The first leaves everything empty and still must report the screen.
// Server and account texts of blanks alone count as empty, and port 0 counts as no port.
INSTANTIATE_TEST_SUITE_P(
    Checks, LogonFormTest,
    ::testing::Values(
        tagFormCase{"screen_first", 800, "", "", "", 0, "", "", "屏幕像素需要在1024*720或以上才可以正常游戏!", 0,
                    MB_ICONQUESTION, false},
        tagFormCase{"no_server", 1280, "  ", "a", "p", 0, "", "", "登录服务器不能为空，请重新选择或者输入登录服务器！",
                    IDC_SERVER_COMBO, MB_ICONQUESTION, false},
        tagFormCase{"no_account", 1280, "s", " ", "p", 0, "", "", "用户登录帐号不能为空，请重新输入登录帐号！",
                    IDC_ACCOUNT_COMBO, MB_ICONQUESTION, false},
        tagFormCase{"no_password", 1280, "s", "a", "", 0, "", "", "登录密码不能为空，请重新输入登录密码！",
                    IDC_PASSWORD_EDIT, MB_ICONQUESTION, false},
        tagFormCase{"http_proxy_port_0", 1280, "s", "a", "p", 1, "10.0.0.1", "0",
                    "请输入代理服务器端口号，例如：1080！", IDC_PROXY_PORT_EDIT, MB_ICONINFORMATION, true},
        tagFormCase{"proxy_without_address", 1280, "s", "a", "p", 3, "", "1080", "代理服务器地址不能为空，请重新输入！",
                    IDC_PROXY_SERVER, MB_ICONINFORMATION, true}),
    [](const ::testing::TestParamInfo<tagFormCase>& info) { return std::string(info.param.name); });

TEST_F(LogonDialogTest, AcceptedLogonIsHandedOnAndStoredSealed) {
  Open();
  // Ticked, so that there is a remembered password to look for below.
  CheckDlgButton(*dialog_, IDC_REMEMBER, BST_CHECKED);
  Type(IDC_SERVER_COMBO, "线路一");
  Type(IDC_ACCOUNT_COMBO, "  player1 ");
  Type(IDC_PASSWORD_EDIT, "Secret#42");
  Click(IDOK);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(1, sink_.requests);
  EXPECT_FALSE(IsWindowVisible(*dialog_));
  EXPECT_STREQ("player1", model_->Account());  // blanks around are not sent

  // An all-zero serial is enough, since only the length of the request is checked.
  tagMachineSerial serial{};
  BYTE request[LS_ACCOUNT_LOGON_SIZE] = {};
  EXPECT_GT(dialog_->BuildLogonRequest(serial, request), 0);

  // OK only hid the window; this call stores the choices under the user id, in the section
  // UserInfo\4321, and then destroys it.
  ASSERT_TRUE(dialog_->StoreLogonChoices(4321, "0123456789abcdef0123456789abcdef"));
  // The window is gone but the C++ object lives on, so it can still be asked.
  EXPECT_FALSE(dialog_->IsWindow());
  EXPECT_EQ(4321, GetProfileInt(*store_, kOptionLogonSection, "LastUserID", 0));
  EXPECT_EQ("线路一", GetProfileString(*store_, kOptionLogonSection, "LogonServer"));
  EXPECT_EQ("player1", GetProfileString(*store_, "UserInfo\\4321", "UserAccount"));
  EXPECT_EQ(SECRET_SEALED, ClassifyStoredSecret(*store_, "UserInfo\\4321", "UserPassword"));
  // Neither the password nor the digest token is anywhere in the clear.
  EXPECT_FALSE(RegistryHolds("Secret#42"));
  EXPECT_FALSE(RegistryHolds("0123456789abcdef0123456789abcdef"));
  // And they open again for this user.
  char opened[40] = {};
  EXPECT_EQ(SECRET_SEALED, ReadStoredSecret(*store_, protector_, "UserInfo\\4321", "UserPassword", nullptr, opened,
                                            sizeof(opened)));
  EXPECT_STREQ("Secret#42", opened);
}

// Writes the registry as an earlier logon would leave it, then checks that the form is filled from
// it, that the stored password is accepted, and that deleting the account clears both the form and
// the registry.
TEST_F(LogonDialogTest, SavedAccountIsOfferedAgainAndCanBeForgotten) {
  ASSERT_TRUE(store_->WriteString("UserInfo\\77", "UserAccount", "saved"));
  ASSERT_TRUE(store_->WriteInt("UserInfo\\77", "GameID", 5555));
  ASSERT_TRUE(WriteStoredSecret(*store_, protector_, "UserInfo\\77", "UserPassword", "kept"));
  ASSERT_TRUE(store_->WriteInt(kOptionLogonSection, "LastUserID", 77));
  ASSERT_TRUE(store_->WriteInt(kOptionLogonSection, "LogonMode", 5));  // unknown: account mode
  ASSERT_TRUE(store_->WriteString(kOptionLogonSection, "LogonServer", "S2"));
  // The section names alone, S1 and S2, supply the server list; the addresses may be empty.
  ASSERT_TRUE(store_->WriteString("LogonServer\\S1", "ServerAddr", ""));
  ASSERT_TRUE(store_->WriteString("LogonServer\\S2", "ServerAddr", ""));
  ASSERT_TRUE(store_->WriteInt(kGlobalOptionSection, "AcountsRule", 3));
  Open();
  EXPECT_EQ("游戏帐号：", Text(IDC_ACCOUNT_LABEL));
  EXPECT_EQ("S2", Text(IDC_SERVER_COMBO));
  // S2 is both the last server and a listed one, so a list without the duplicate check would have
  // three items.
  ASSERT_EQ(2, ComboCount(IDC_SERVER_COMBO));  // the last one first, no copies
  EXPECT_EQ("S2", ComboItem(IDC_SERVER_COMBO, 0));
  EXPECT_EQ("S1", ComboItem(IDC_SERVER_COMBO, 1));
  EXPECT_EQ("saved", Text(IDC_ACCOUNT_COMBO));
  EXPECT_EQ("5555", Text(IDC_GAME_ID_COMBO));
  // Within one process the edit gives its real content, so these ten characters are a placeholder.
  // The stored "kept" has four, so neither the text nor its length shows.
  EXPECT_EQ("**********", Text(IDC_PASSWORD_EDIT));
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(*dialog_, IDC_REMEMBER));
  EXPECT_EQ(Item(IDC_PASSWORD_EDIT), GetFocus());

  // The remembered password logs on without being typed again.
  Click(IDOK);
  EXPECT_EQ(1, sink_.requests);
  EXPECT_TRUE(boxes_.empty());

  // The accepted logon hid the dialog; it is shown again to go on with the same form.
  ShowWindow(*dialog_, SW_SHOW);
  Click(IDC_DELETE_ACCOUNT);
  EXPECT_EQ(0, ComboCount(IDC_ACCOUNT_COMBO));
  EXPECT_EQ(0, ComboCount(IDC_GAME_ID_COMBO));
  EXPECT_EQ("", Text(IDC_ACCOUNT_COMBO));
  EXPECT_EQ("", Text(IDC_PASSWORD_EDIT));
  // The section itself must be gone, not just the entries in the lists.
  EXPECT_TRUE(store_->ListSubsections("UserInfo").empty());
  // With the account emptied, OK must stop at the account check; this is the first box of the
  // test.
  Click(IDOK);
  ASSERT_EQ(1u, boxes_.size());
  EXPECT_EQ("用户登录帐号不能为空，请重新输入登录帐号！", boxes_[0].text);
}

TEST_F(LogonDialogTest, ProxyTestChecksFieldsBeforeAnyConnection) {
  Open();
  Click(IDC_PROXY_TOGGLE);
  EXPECT_TRUE(dialog_->IsProxyPanelOpen());
  // Kind 0 means no proxy, so there is nothing to test and the first box asks for the settings.
  SelectProxyKind(0);
  Click(IDC_PROXY_TEST);
  SelectProxyKind(2);
  Type(IDC_PROXY_SERVER, "10.1.1.1");
  // Cut to 16 bits, 70000 would become 4464 and pass as a port, so the range must be checked on
  // the full number.
  Type(IDC_PROXY_PORT_EDIT, "70000");
  Click(IDC_PROXY_TEST);
  ASSERT_EQ(2u, boxes_.size());
  EXPECT_EQ("请先配置代理服务器连接信息！", boxes_[0].text);
  EXPECT_EQ("请输入代理服务器端口号，例如：1080！", boxes_[1].text);  // beyond 65535 is no port
  EXPECT_EQ(UINT(MB_ICONINFORMATION), boxes_[1].flags & MB_ICONMASK);
  Click(IDC_PROXY_TOGGLE);
  EXPECT_FALSE(dialog_->IsProxyPanelOpen());
  // Closing the panel must disable its controls too, or the Tab key could still reach them.
  EXPECT_FALSE(IsWindowEnabled(Item(IDC_PROXY_TEST)));
}

TEST_F(LogonDialogTest, CancelEndsTheDialogAndTellsTheCaller) {
  Open();
  Click(IDCANCEL);
  // The caller must be told exactly once, because it ends the lobby on this call.
  EXPECT_EQ(1, sink_.cancels);
  EXPECT_FALSE(dialog_->IsWindow());
}

TEST_F(LogonDialogTest, TabsChangeOnlyTheirPictures) {
  Open();
  EXPECT_EQ(0, dialog_->SelectedTab());
  // Taken before the clicks, to show that switching tabs leaves the form's content alone.
  const std::string server = Text(IDC_SERVER_COMBO);
  Click(IDC_TAB_THIRD);
  EXPECT_EQ(2, dialog_->SelectedTab());
  Click(IDC_TAB_SECOND);
  EXPECT_EQ(1, dialog_->SelectedTab());
  EXPECT_EQ(server, Text(IDC_SERVER_COMBO));
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
