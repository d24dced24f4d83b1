// The system configuration dialog driven by messages, with the skin library's real pictures.
#include <windows.h>
#include <commctrl.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/component_loader.h"
#include "lobby/login/win/dpapi_protector.h"
#include "lobby/options/win/registry_profile_store.h"
#include "lobby/options/win/option_dialog_res.h"
#include "lobby/options/win/system_option_dialog.h"
#include "platform/components/component_interfaces.h"
#include "platform/vastrel/win/skin_manager.h"
#include "platform/winui/message_box.h"
#include "platform/winui/text.h"
#include "tools/drive/win/drive.h"

namespace {

// The same name is spelled out in the wide paths of SetUp and TearDown, so a change here must be
// made there too.
constexpr char kTestKey[] = "PelmirantOptionTest";

// Runs the message loop for about `ms` milliseconds, with at least one pass. The signed difference
// survives the tick count wrapping: started at 0xFFFFFFF8 with 30, `end` is 0x16 and the
// difference is still 30.
void Pump(DWORD ms = 30) {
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

class SystemOptionDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The key name is fixed, so values left by a run that broke off are removed before the
    // settings load.
    SHDeleteKeyW(HKEY_CURRENT_USER, L"Software\\PelmirantOptionTest");
    ASSERT_TRUE(skins_.LoadComponent()) << skins_.GetError();
    auto* provider = static_cast<ISkinProvider*>(
        skins_.Get<ISkinLibrary>()->GetSkinProvider(IID_ISkinProvider, VER_INTERFACE_DEFAULT));
    ASSERT_TRUE(CCaskelManager::LoadCaskel(provider));
    store_ = std::make_unique<CRegistryProfileStore>(HKEY_CURRENT_USER, kTestKey, "Tovarin");
    settings_ = std::make_unique<CGlobalSettings>(*store_, protector_);
    settings_->LoadGlobalSettings();
  }
  void TearDown() override {
    // The dialog goes first because it draws with the skin's pictures, which the next call
    // unloads.
    dialog_.reset();
    CCaskelManager::UnloadCaskel();
    SHDeleteKeyW(HKEY_CURRENT_USER, L"Software\\PelmirantOptionTest");
  }
  // Without a room the model gets null rule and server settings, and the dialog then has the
  // system page alone. The dialog keeps a reference to the model, so model_ must outlive it.
  void Open(bool withRoom) {
    model_ = std::make_unique<CSystemOptionModel>(*settings_, withRoom ? &kind_ : nullptr, withRoom ? &server_ : nullptr);
    dialog_ = std::make_unique<CSystemOptionDialog>(*model_);
    ASSERT_TRUE(dialog_->Create(nullptr));
    // A fixed place at the top of the window order keeps the dialog uncovered for the tests that
    // read pixels from the screen.
    SetWindowPos(*dialog_, HWND_TOP, 150, 120, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    Pump(60);
  }
  // The page must be in the bar, since its pointer is used unchecked. Its controls exist only once
  // its window has been made.
  HWND PageItem(int page, int id) { return GetDlgItem(*dialog_->Bar().Page(page), id); }
  void Type(HWND edit, const char* text) {
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(winui::GbkToWide(text).c_str()));
  }
  // BM_CLICK is sent, so the parent's command handler has finished when it returns; the pump then
  // delivers what was posted and painted.
  void Click(HWND control) {
    SendMessageW(control, BM_CLICK, 0, 0);
    Pump();
  }
  // Reads the screen itself at a client position of `hwnd`, so the window must be visible and
  // already painted.
  COLORREF Screen(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    HDC dc = GetDC(nullptr);
    const COLORREF c = GetPixel(dc, p.x, p.y);
    ReleaseDC(nullptr, dc);
    return c;
  }

  // Members are destroyed in reverse order, so the settings go before the store and protector they
  // refer to, and the skin library goes last.
  CComponentLoader skins_{IID_ISkinLibrary, VER_INTERFACE_DEFAULT, CASKEL_FACTORY, CASKEL_MODULE};
  CDpapiProtector protector_;
  std::unique_ptr<CRegistryProfileStore> store_;
  std::unique_ptr<CGlobalSettings> settings_;
  CKindRuleSettings kind_{3, "TestKind"};
  CServerSettings server_{9, nullptr};
  std::unique_ptr<CSystemOptionModel> model_;
  std::unique_ptr<CSystemOptionDialog> dialog_;
  std::vector<std::string> boxes_;
  // Stands in for message boxes so that no test waits for a user. It keeps each text, expects the
  // information icon and answers OK.
  winui::CMessageBoxOverride recorder_{[this](HWND, const char* text, const char*, UINT flags) {
    boxes_.push_back(text);
    EXPECT_EQ(UINT(MB_ICONINFORMATION), flags & MB_ICONMASK);
    return IDOK;
  }};
};

TEST_F(SystemOptionDialogTest, WithoutARoomOnlyTheSystemPageAndOkWritesTheOptions) {
  // Set before Open, because the page's controls are filled from the settings when the dialog is
  // made.
  settings_->m_nAcountsRule = ACCOUNTS_SAVE_PASSWORD;
  Open(false);
  COptionBar& bar = dialog_->Bar();
  ASSERT_EQ(1, bar.PageCount());
  EXPECT_EQ(0, bar.SelectedPage());
  ASSERT_TRUE(bar.Page(0)->IsWindow());
  EXPECT_TRUE(IsWindowVisible(*bar.Page(0)));
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(*bar.Page(0), IDC_SAVE_PASSWORD));
  EXPECT_EQ(settings_->m_wBossHotKey, SendMessageW(PageItem(0, IDC_BOSS_KEY), HKM_GETHOTKEY, 0, 0));

  Click(PageItem(0, IDC_SAVE_NOTHING));
  Click(PageItem(0, IDC_INVITE_FRIENDS));
  Click(PageItem(0, IDC_SHOW_IN_OUT));
  // The hot key control packs the virtual key in the low byte and the modifiers in the high byte:
  // F11 is 0x7A and Ctrl is 0x02, giving 0x027A.
  SendMessageW(PageItem(0, IDC_BOSS_KEY), HKM_SETHOTKEY, MAKEWORD(VK_F11, HOTKEYF_CONTROL), 0);
  Click(GetDlgItem(*dialog_, IDOK));
  EXPECT_TRUE(boxes_.empty());
  // The window is gone but the C++ object stays, so BossKeyChanged can still be asked.
  EXPECT_FALSE(dialog_->IsWindow());
  EXPECT_TRUE(dialog_->BossKeyChanged());
  EXPECT_EQ(ACCOUNTS_SAVE_NOTHING, settings_->m_nAcountsRule);
  EXPECT_EQ(INVITE_FROM_FRIENDS, settings_->m_nInviteMode);
  EXPECT_EQ(1, settings_->m_cbShowInOutMessage);
  EXPECT_EQ(MAKEWORD(VK_F11, HOTKEYF_CONTROL), settings_->m_wBossHotKey);
  // OK has changed only the settings object; the registry is checked after this separate save.
  ASSERT_TRUE(settings_->SaveGlobalSettings());
  EXPECT_EQ(ACCOUNTS_SAVE_NOTHING, GetProfileInt(*store_, kGlobalOptionSection, "AcountsRule", 0));
  EXPECT_EQ(INVITE_FROM_FRIENDS, GetProfileInt(*store_, kGlobalOptionSection, "InviteMode", 0));
}

TEST_F(SystemOptionDialogTest, TableRulePageRefusesABadRangeThenTakesTheRules) {
  Open(true);
  COptionBar& bar = dialog_->Bar();
  ASSERT_EQ(2, bar.PageCount());
  // Rows start at y 10 and repeat every 25 pixels. So 12 is in row 0, 36 is in row 1 which starts
  // at 35, 34 is the gap before it, and 61 would belong to a third row from 60.
  EXPECT_EQ(0, bar.HitTest(10, 12));
  EXPECT_EQ(1, bar.HitTest(10, 36));
  EXPECT_EQ(-1, bar.HitTest(10, 34));  // between rows
  EXPECT_EQ(-1, bar.HitTest(1, 12));   // left of the rows
  EXPECT_EQ(-1, bar.HitTest(10, 61));  // no third page
  EXPECT_FALSE(bar.Page(1)->IsWindow());  // made on first use
  SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 40));
  Pump();
  ASSERT_EQ(1, bar.SelectedPage());
  ASSERT_TRUE(bar.Page(1)->IsWindow());
  EXPECT_FALSE(IsWindowVisible(*bar.Page(0)));
  EXPECT_EQ("50.00", winui::WideToGbk([&] {
              wchar_t b[16] = {};
              GetWindowTextW(PageItem(1, IDC_FLEE_RATE), b, 16);
              return std::wstring(b);
            }()));

  Click(PageItem(1, IDC_LIMIT_SCORE));
  // Equal bounds are refused too: the maximum must be above the minimum.
  Type(PageItem(1, IDC_LESS_SCORE), "100");
  Type(PageItem(1, IDC_MAX_SCORE_EDIT), "100");
  Click(GetDlgItem(*dialog_, IDOK));
  ASSERT_EQ(1u, boxes_.size());
  EXPECT_EQ("积分限制范围参数不正确，请正确设置积分限制范围！", boxes_[0]);
  EXPECT_TRUE(dialog_->IsWindow());
  EXPECT_EQ(PageItem(1, IDC_MAX_SCORE_EDIT), GetFocus());
  EXPECT_EQ(2147483647, kind_.m_lMaxScore);  // nothing taken yet

  // With the range now 100 to 200 the score check passes, so the next OK reaches the password
  // check and adds one more box.
  Click(PageItem(1, IDC_PASS_ON));
  Type(PageItem(1, IDC_MAX_SCORE_EDIT), "200");
  Click(GetDlgItem(*dialog_, IDOK));
  ASSERT_EQ(2u, boxes_.size());
  EXPECT_EQ("桌子携带密码没有设置，请输入设置桌子携带密码！", boxes_[1]);
  EXPECT_EQ(PageItem(1, IDC_PASS_EDIT), GetFocus());

  Type(PageItem(1, IDC_PASS_EDIT), "tablepw");
  Click(PageItem(1, IDC_LIMIT_WIN));
  // The rate is kept in hundredths and further digits are dropped, not rounded: 12.345 is stored
  // as 1234.
  Type(PageItem(1, IDC_WIN_RATE), "12.345");
  Click(PageItem(1, IDC_LIMIT_SAME_IP));
  // Gives the page and the list time to paint before the picture is saved and pixels are read.
  Pump(80);
  drive::SaveWindowPng(*dialog_, drive::ArtifactFolder() + L"system_option_dialog.png");
  // The page's header band and the list's selected row come from the skin.
  EXPECT_EQ(RGB(0x56, 0xC5, 0xF3), Screen(*bar.Page(1), 200, 35));
  CSkinImage selectedRow;
  ASSERT_TRUE(selectedRow.LoadFromResource(CCaskelManager::GetResourceModule(),
                                           CCaskelManager::GetPictureId(SKIN_PANEL_BASE, SKIN_PANEL_OPTION_ROW_SELECTED)));
  // Pixel (5, 20) of the picture is expected at (6, 55) of the bar: the row's left edge is 1, and
  // row 1 starts at 10 + 25.
  EXPECT_EQ(selectedRow.GetPixel(5, 20), Screen(bar, 1 + 5, 10 + 25 + 20));

  Click(GetDlgItem(*dialog_, IDOK));
  EXPECT_EQ(2u, boxes_.size());
  EXPECT_FALSE(dialog_->IsWindow());
  // The one page feeds three places: the score and win limits go to the kind's rules, the table
  // password to the server's settings and the same-address limit to the global settings.
  EXPECT_EQ(1, kind_.m_cbLimitScore);
  EXPECT_EQ(100, kind_.m_lLessScore);
  EXPECT_EQ(200, kind_.m_lMaxScore);
  EXPECT_EQ(1, kind_.m_cbLimitWin);
  EXPECT_EQ(1234, kind_.m_wWinRate);
  EXPECT_EQ(1, server_.m_cbPassOn);
  EXPECT_STREQ("tablepw", server_.m_szTablePass);
  EXPECT_EQ(1, settings_->m_cbLimitSameIP);
}

TEST_F(SystemOptionDialogTest, EscapeOnAPageClosesTheDialogAsCancel) {
  Open(false);
  const int rule = settings_->m_nAcountsRule;
  Click(PageItem(0, IDC_SAVE_PASSWORD));
  // What the dialog manager does with Escape inside the page.
  SendMessageW(*dialog_->Bar().Page(0), WM_COMMAND, IDCANCEL, 0);
  Pump(60);
  EXPECT_FALSE(dialog_->IsWindow());
  EXPECT_EQ(rule, settings_->m_nAcountsRule);
}

}  // namespace
