/*
 * Shows the login dialog and carries texts between its controls and a CLogonDialogModel, which
 * keeps the saved accounts and judges the form. OnInitDialog() shapes the window, loads the model
 * and fills the controls from it. User actions go through OnCommand() to the model, and
 * ShowAccountState() then shows what the model holds. OnOK() hides the window and hands a valid
 * form to the sink; the window stays alive until StoreLogonChoices() or OnCancel() destroys it.
 * Controls hold wide characters and the model GBK, so texts are converted on the way.
 */
#include "lobby/login/win/logon_dialog.h"

#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/component_loader.h"
#include "common/win/window_utils.h"
#include "lobby/login/win/logon_dialog_res.h"
#include "lobby/options/secret_store.h"
#include "platform/belcrest/information.h"
#include "platform/sonteral/sonteral.h"
#include "platform/winui/app.h"
#include "platform/winui/text.h"

namespace {

// Height added below the picture while the proxy panel is open. With the fallback picture height
// of 248 the window grows to 328, and the lowest edits and the test button end at 322.
constexpr int kProxyPanelHeight = 80;

// For a combo box cy includes the dropped list, hence heights such as 200 for a control that looks
// about 20 high.
struct tagPlace {
  int id;
  int x, y, cx, cy;
};

// Pixel places; the picture buttons take their picture's size afterwards.
const tagPlace kPlaces[] = {
    {IDC_TAB_FIRST, 10, 101, 58, 22},       {IDC_TAB_SECOND, 70, 101, 58, 22},
    {IDC_TAB_THIRD, 130, 101, 58, 22},      {IDC_SERVER_LABEL, 188, 105, 44, 16},
    {IDC_SERVER_COMBO, 232, 101, 116, 200}, {IDC_ACCOUNT_LABEL, 0, 130, 56, 16},
    {IDC_ACCOUNT_COMBO, 56, 126, 196, 200}, {IDC_GAME_ID_COMBO, 56, 126, 196, 200},
    {IDC_REGISTER, 257, 123, 80, 22},       {IDC_PASSWORD_LABEL, 0, 156, 56, 16},
    {IDC_PASSWORD_EDIT, 56, 152, 196, 22},  {IDC_LOGON_HOME, 257, 153, 80, 22},
    {IDC_REMEMBER, 59, 182, 120, 16},       {IDC_DELETE_ACCOUNT, 212, 180, 40, 20},
    {IDC_SITE_LINK1, 10, 214, 56, 20},      {IDC_SITE_LINK2, 70, 214, 56, 20},
    {IDC_SITE_LINK3, 130, 214, 56, 20},     {IDC_PROXY_TOGGLE, 190, 214, 56, 20},
    {IDOK, 255, 210, 90, 30},               {IDCANCEL, 330, 5, 18, 18},
    {IDC_PROXY_KIND_LABEL, 0, 256, 66, 16}, {IDC_PROXY_KIND, 70, 252, 100, 120},
    {IDC_PROXY_SERVER_LABEL, 176, 256, 40, 16}, {IDC_PROXY_SERVER, 216, 252, 128, 20},
    {IDC_PROXY_PORT_LABEL, 0, 280, 66, 16}, {IDC_PROXY_PORT_EDIT, 70, 278, 50, 20},
    {IDC_PROXY_USER_LABEL, 126, 280, 40, 16}, {IDC_PROXY_USER, 166, 278, 80, 20},
    {IDC_PROXY_PASSWORD_LABEL, 0, 304, 66, 16}, {IDC_PROXY_PASSWORD, 70, 302, 100, 20},
    {IDC_PROXY_TEST, 262, 300, 80, 22},
};

struct tagButtonPicture {
  int id;
  UINT picture;  // 0: the skin's push button
};

// The position in this table is also the index into m_buttons. Entry 0 must stay the OK button,
// whose text colour is set by index, and entries 9 to 11 must stay the tabs, which SetTabImages()
// reaches as 9 + i. The 13 is repeated in the loop of SetSkinImages().
const tagButtonPicture kButtons[13] = {
    {IDOK, 338},          {IDC_LOGON_HOME, 339}, {IDC_REGISTER, 340},   {IDCANCEL, 341},
    {IDC_DELETE_ACCOUNT, 320}, {IDC_SITE_LINK1, 321}, {IDC_SITE_LINK2, 326}, {IDC_SITE_LINK3, 324},
    {IDC_PROXY_TOGGLE, 328}, {IDC_TAB_FIRST, 333}, {IDC_TAB_SECOND, 330}, {IDC_TAB_THIRD, 332},
    {IDC_PROXY_TEST, 0},
};

// These are disabled while the panel is closed, so the Tab key cannot move the focus into the part
// of the dialog that is out of sight.
const int kProxyControls[] = {IDC_PROXY_KIND, IDC_PROXY_PORT_EDIT, IDC_PROXY_USER, IDC_PROXY_PASSWORD,
                              IDC_PROXY_TEST, IDC_PROXY_SERVER};

// Gives a control's text in GBK, or an empty string if the control does not exist. The length
// asked for first may be larger than the real one, so the text is cut by the count
// GetWindowTextW() returns.
std::string ItemText(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) return {};
  const int n = GetWindowTextLengthW(control);
  std::vector<wchar_t> text(static_cast<std::size_t>(n > 0 ? n : 0) + 1);
  const int got = GetWindowTextW(control, text.data(), n + 1);
  return winui::WideToGbk(std::wstring_view(text.data(), got > 0 ? static_cast<std::size_t>(got) : 0));
}

// Wipes what a text edit held before its text is dropped.
void WipeString(std::string& text) {
  if (!text.empty()) WipeSecret(text.data(), text.size());
  text.clear();
}

}  // namespace

// The sink may be null; OnOK() and OnCancel() check it before calling.
CLogonDialog::CLogonDialog(CLogonDialogModel& model, CGlobalSettings& settings, ILogonDialogSink* sink, tagLogonSite site,
                           HINSTANCE resources)
    : CDialog(IDD_LOGON_DIALOG, resources),
      m_model(model),
      m_settings(settings),
      m_sink(sink),
      m_site(std::move(site)) {}

CLogonDialog::~CLogonDialog() = default;

// The order matters. The picture sets m_width and m_collapsedHeight, which SetProxyPanel() and the
// window region need, and the model must be initialised before any control is filled from it.
bool CLogonDialog::OnInitDialog() {
  // The picture is the whole window: no caption or frame of the system's.
  SetWindowLongPtrW(m_hWnd, GWL_STYLE,
                    (GetWindowLongPtrW(m_hWnd, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_CAPTION | WS_THICKFRAME | WS_SYSMENU)) |
                        WS_POPUP);
  SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE,
                    GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE));
  // Windows keeps the old frame measurements after a style change until SWP_FRAMECHANGED makes it
  // work them out again.
  SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  SetTimer(1, 200);
  // WM_SETFONT only lends the font to a control, so it is kept in a member instead of a local.
  m_labelFont = CreateFontByName("宋体", -11);
  for (int id : {IDC_SERVER_LABEL, IDC_ACCOUNT_LABEL, IDC_PASSWORD_LABEL})
    if (m_labelFont) ::SendDlgItemMessageW(m_hWnd, id, WM_SETFONT, reinterpret_cast<WPARAM>(m_labelFont.Get()), FALSE);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (CWinApp* app = CWinApp::Current()) instance = app->Instance();
  m_back.LoadFromResource(instance, IDB_LOGON_BACK);
  // Without the picture the dialog still gets a workable size, one that matches the places in
  // kPlaces.
  m_width = m_back.IsNull() ? 354 : m_back.GetWidth();
  m_collapsedHeight = m_back.IsNull() ? 248 : m_back.GetHeight();

  // WindowProc() returns these brushes to the system, which uses them after the call and does not
  // free them, so they are created once and kept.
  m_rememberBrush.Reset(CreateSolidBrush(RGB(14, 137, 187)));
  m_staticBrush.Reset(CreateSolidBrush(RGB(105, 197, 214)));
  m_panelBrush.Reset(CreateSolidBrush(RGB(200, 232, 250)));

  // The page area is 352 by 70 pixels and ends at y = 99, just above the tabs at 101.
  m_browser.Create(m_hWnd, IDC_LOGON_BROWSER, RECT{1, 29, 1 + 352, 29 + 70});
  m_browser.Navigate((m_site.home + "/ad/logonAd.asp").c_str());

  ::SendDlgItemMessageW(m_hWnd, IDC_GAME_ID_COMBO, CB_LIMITTEXT, 11, 0);
  ::SendDlgItemMessageW(m_hWnd, IDC_ACCOUNT_COMBO, CB_LIMITTEXT, 31, 0);
  ::SendDlgItemMessageW(m_hWnd, IDC_PASSWORD_EDIT, EM_LIMITTEXT, 32, 0);
  ::SendDlgItemMessageW(m_hWnd, IDC_SERVER_COMBO, CB_LIMITTEXT, 31, 0);
  // The limits count characters, not bytes. A Chinese character becomes two bytes in GBK, so 31
  // characters can be up to 62 bytes once ItemText() has converted them.
  for (int id : {IDC_PROXY_SERVER, IDC_PROXY_USER, IDC_PROXY_PASSWORD})
    ::SendDlgItemMessageW(m_hWnd, id, EM_LIMITTEXT, 31, 0);
  ::SendDlgItemMessageW(m_hWnd, IDC_PROXY_PORT_EDIT, EM_LIMITTEXT, 5, 0);

  m_model.Initialise();
  SetLogonMode(m_model.LogonMode());
  CheckDlgButton(m_hWnd, IDC_REMEMBER, m_model.RememberChecked() ? BST_CHECKED : BST_UNCHECKED);
  FillCombo(IDC_SERVER_COMBO, m_model.serverCombo);
  ShowAccountState();
  FillProxyFields();

  PlaceControls();
  SetSkinImages();
  SetProxyPanel(false);
  // The region already covers the open panel, so it need not change when the panel opens; the
  // window's own height hides the rest. The right and bottom edges are exclusive, hence the + 1.
  // After success the system owns the region, so it is not deleted here.
  SetWindowRgn(m_hWnd, CreateRoundRectRgn(0, 0, m_width + 1, m_collapsedHeight + kProxyPanelHeight + 1, 5, 5), TRUE);

  const int focus = m_model.InitialFocus();
  HWND focusWindow = GetDlgItem(focus);
  if (focusWindow != nullptr) {
    SetFocus(focusWindow);
    // Selects the whole text, so the first key typed replaces the mask instead of adding to it.
    if (focus == IDC_PASSWORD_EDIT) ::SendMessageW(focusWindow, EM_SETSEL, 0, -1);
  }
  return false;  // the focus is set
}

void CLogonDialog::PlaceControls() {
  for (const tagPlace& p : kPlaces) {
    HWND control = GetDlgItem(p.id);
    if (control != nullptr) SetWindowPos(control, nullptr, p.x, p.y, p.cx, p.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Ties each control to its drawing object. A button that is missing or cannot be attached is
// skipped and keeps its index, so the fixed indices used here and in SetTabImages() still fit.
void CLogonDialog::SetSkinImages() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (CWinApp* app = CWinApp::Current()) instance = app->Instance();
  for (int i = 0; i < 13; ++i) {
    HWND control = GetDlgItem(kButtons[i].id);
    if (control == nullptr || !m_buttons[i].Attach(control)) continue;
    if (kButtons[i].picture != 0) m_buttons[i].SetButtonImage(kButtons[i].picture, instance);
  }
  m_buttons[0].SetTextColor(RGB(255, 255, 255));
  // Replaces the tab pictures just set from the table with those for the current tab.
  SetTabImages();
  m_serverCombo.SetResourceInstance(instance);
  m_accountCombo.SetResourceInstance(instance);
  m_gameIdCombo.SetResourceInstance(instance);
  if (m_serverCombo.Attach(GetDlgItem(IDC_SERVER_COMBO))) m_serverCombo.SetComboBitmaps(347, 348, 346);
  if (m_accountCombo.Attach(GetDlgItem(IDC_ACCOUNT_COMBO))) m_accountCombo.SetComboBitmaps(347, 345, 346);
  // The ID combo sits where the account combo sits and looks the same.
  if (m_gameIdCombo.Attach(GetDlgItem(IDC_GAME_ID_COMBO))) m_gameIdCombo.SetComboBitmaps(347, 345, 346);
}

// The row is the chosen tab and the column the button. With m_tab = 1 the row {334, 329, 332}
// gives the second tab its chosen picture 329 and the others their plain ones, 334 and 332. m_tab
// must stay within 0 to 2.
void CLogonDialog::SetTabImages() {
  static const UINT images[3][3] = {{333, 330, 332}, {334, 329, 332}, {334, 330, 331}};
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (CWinApp* app = CWinApp::Current()) instance = app->Instance();
  for (int i = 0; i < 3; ++i) m_buttons[9 + i].SetButtonImage(images[m_tab][i], instance);
}

// Both combos lie on the same spot, so exactly one is shown. Any mode other than the game ID
// counts as the account.
void CLogonDialog::SetLogonMode(int mode) {
  SetDlgItemText(IDC_ACCOUNT_LABEL, mode == LOGON_BY_GAME_ID ? "游戏 I D：" : "游戏帐号：");
  ::ShowWindow(GetDlgItem(IDC_ACCOUNT_COMBO), mode == LOGON_BY_GAME_ID ? SW_HIDE : SW_SHOW);
  ::ShowWindow(GetDlgItem(IDC_GAME_ID_COMBO), mode == LOGON_BY_GAME_ID ? SW_SHOW : SW_HIDE);
}

// Items are added in the model's order, and OnCommand() hands the control's index straight back to
// SelectAccountItem(). The combo must therefore not sort its list, or a pick would load another
// user. A negative selection means that the text matches no item and is shown as typed.
void CLogonDialog::FillCombo(int id, const tagComboModel& combo) {
  HWND control = GetDlgItem(id);
  if (control == nullptr) return;
  ::SendMessageW(control, CB_RESETCONTENT, 0, 0);
  for (const tagComboItem& item : combo.items) {
    const std::wstring text = winui::GbkToWide(item.text);
    const LRESULT index = ::SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // A negative index is an error from CB_ADDSTRING, and there is then no item to attach the user
    // ID to.
    if (index >= 0) ::SendMessageW(control, CB_SETITEMDATA, index, item.userId);
  }
  if (combo.selected >= 0)
    ::SendMessageW(control, CB_SETCURSEL, combo.selected, 0);
  else
    SetDlgItemText(id, combo.text.c_str());
}

// Setting the text makes the edit send EN_CHANGE before SetDlgItemText() returns. The flag is up
// for just that time, and OnCommand() then does not call OnPasswordEdited(), which would make the
// model take the shown text for a newly typed password.
void CLogonDialog::SetPasswordEdit(const char* text) {
  m_settingPassword = true;  // showing the mask is no edit of the password
  SetDlgItemText(IDC_PASSWORD_EDIT, text);
  m_settingPassword = false;
}

// Choosing or deleting an account can change both lists and the password, so all three are
// refreshed together after each such step.
void CLogonDialog::ShowAccountState() {
  FillCombo(IDC_ACCOUNT_COMBO, m_model.accountCombo);
  FillCombo(IDC_GAME_ID_COMBO, m_model.gameIdCombo);
  SetPasswordEdit(m_model.PasswordEditText());
}

void CLogonDialog::FillProxyFields() {
  HWND kind = GetDlgItem(IDC_PROXY_KIND);
  ::SendMessageW(kind, CB_RESETCONTENT, 0, 0);
  // The position is the proxy kind stored as item data and compared with cbProxyType, so the order
  // must follow the kind values. A saved type outside 0 to 3 leaves the first entry selected.
  const char* names[] = {"不使用代理", "HTTP 代理", "SOCKS 4", "SOCKS 5"};
  const tagProxyOption& proxy = m_settings.m_Proxy;
  int selected = 0;
  for (int i = 0; i < 4; ++i) {
    const std::wstring text = winui::GbkToWide(names[i]);
    const LRESULT index = ::SendMessageW(kind, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    ::SendMessageW(kind, CB_SETITEMDATA, index, i);
    if (i == proxy.cbProxyType) selected = static_cast<int>(index);
  }
  ::SendMessageW(kind, CB_SETCURSEL, selected, 0);
  SetDlgItemText(IDC_PROXY_USER, proxy.szUserName);
  SetDlgItemText(IDC_PROXY_PASSWORD, proxy.szPassword);
  SetDlgItemText(IDC_PROXY_SERVER, proxy.szProxyServer);
  // Port 0 means none is set and is shown as an empty field, not as "0".
  if (proxy.wProxyPort != 0) {
    char port[8];
    std::snprintf(port, sizeof(port), "%u", static_cast<unsigned>(proxy.wProxyPort));
    SetDlgItemText(IDC_PROXY_PORT_EDIT, port);
  } else {
    SetDlgItemText(IDC_PROXY_PORT_EDIT, "");
  }
}

// Opens or closes the panel by changing the window's height alone; the controls stay where they
// are. With a picture 248 high it switches between 248 and 328.
void CLogonDialog::SetProxyPanel(bool open) {
  m_proxyOpen = open;
  for (int id : kProxyControls) EnableWindow(GetDlgItem(id), open);
  RECT r{};
  GetWindowRect(m_hWnd, &r);
  SetWindowPos(m_hWnd, nullptr, 0, 0, m_width, m_collapsedHeight + (open ? kProxyPanelHeight : 0),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Brings the user to the field that failed. The window is shown first because it may be hidden,
// and a check without a message may still open the panel or move the focus.
void CLogonDialog::ShowFormCheck(const tagFormCheck& check) {
  if (check.szMessage[0] != '\0') {
    ShowWindow(SW_SHOW);
    SetForegroundWindow(m_hWnd);
    if (check.openProxyPanel) SetProxyPanel(true);
    // The form's own checks ask with a question mark; the proxy's say what is wrong.
    ShowInformationEx(m_hWnd, check.szMessage, check.openProxyPanel ? MB_ICONINFORMATION : MB_ICONQUESTION);
  } else if (check.openProxyPanel) {
    SetProxyPanel(true);
  }
  // This comes last: the message box has taken the focus in the meantime, and a proxy field can
  // only receive it once SetProxyPanel() has enabled it.
  if (check.focus != 0) {
    HWND focus = GetDlgItem(check.focus);
    if (focus != nullptr) SetFocus(focus);
  }
}

// Tries the proxy with what the fields hold now and leaves the saved settings alone. The fields
// are checked first, so the network component is only loaded for input that passes.
void CLogonDialog::TestProxy() {
  HWND kindCombo = GetDlgItem(IDC_PROXY_KIND);
  const LRESULT sel = ::SendMessageW(kindCombo, CB_GETCURSEL, 0, 0);
  // The kind comes from the item data, not from the index. With nothing selected it is 0, the
  // entry for no proxy.
  const BYTE kind = sel >= 0 ? static_cast<BYTE>(::SendMessageW(kindCombo, CB_GETITEMDATA, sel, 0)) : 0;
  const std::string server = ItemText(m_hWnd, IDC_PROXY_SERVER);
  const std::string port = ItemText(m_hWnd, IDC_PROXY_PORT_EDIT);
  const tagFormCheck check = CheckProxyFields(kind, server.c_str(), port.c_str(), true);
  if (!check.ok) {
    if (check.openProxyPanel) SetProxyPanel(true);
    ShowInformationEx(m_hWnd, check.szMessage, MB_ICONINFORMATION);
    if (check.focus != 0) SetFocus(GetDlgItem(check.focus));
    return;
  }
  CComponentLoader loader(IID_INetworkHub, VER_NETWORK_HUB, "CreateNetworkManager", "Sonteral");
  if (!loader.LoadComponent() || loader.Get<INetworkHub>() == nullptr) {
    ShowInformationEx(m_hWnd, "网络服务管理组件创建失败，测试失败！", MB_ICONINFORMATION);
    return;
  }
  tagProxySettings settings{};
  std::string user = ItemText(m_hWnd, IDC_PROXY_USER), password = ItemText(m_hWnd, IDC_PROXY_PASSWORD);
  settings.port = static_cast<WORD>(ParseUserNumber(port.c_str()));
  // snprintf() cuts a text that is too long and still terminates it, so the fixed fields cannot
  // overflow.
  std::snprintf(settings.user, sizeof(settings.user), "%s", user.c_str());
  std::snprintf(settings.password, sizeof(settings.password), "%s", password.c_str());
  std::snprintf(settings.server, sizeof(settings.server), "%s", TrimBlanks(server.c_str()).c_str());
  const int failed = loader.Get<INetworkHub>()->CheckProxy(kind, &settings);
  // Both copies of the password are wiped before the message box, which would otherwise keep them
  // in memory until the user closes it.
  WipeSecret(settings.password, sizeof(settings.password));
  WipeString(password);
  ShowInformationEx(m_hWnd, failed != 0 ? "无法连接代理服务器！" : "代理服务器工作正常！", MB_ICONINFORMATION);
}

// Collects the form, lets the model judge it and passes a valid one on. The remember box is handed
// over before validation, so the model already knows the choice.
void CLogonDialog::OnOK() {
  m_model.SetRememberChecked(IsDlgButtonChecked(m_hWnd, IDC_REMEMBER) == BST_CHECKED);
  const std::string server = ItemText(m_hWnd, IDC_SERVER_COMBO);
  const std::string account = ItemText(m_hWnd, IDC_ACCOUNT_COMBO);
  const std::string gameId = ItemText(m_hWnd, IDC_GAME_ID_COMBO);
  std::string password = ItemText(m_hWnd, IDC_PASSWORD_EDIT);
  HWND kindCombo = GetDlgItem(IDC_PROXY_KIND);
  const LRESULT sel = ::SendMessageW(kindCombo, CB_GETCURSEL, 0, 0);
  const BYTE kind = sel >= 0 ? static_cast<BYTE>(::SendMessageW(kindCombo, CB_GETITEMDATA, sel, 0)) : 0;
  const std::string proxyServer = ItemText(m_hWnd, IDC_PROXY_SERVER);
  const std::string proxyPort = ItemText(m_hWnd, IDC_PROXY_PORT_EDIT);
  const std::string proxyUser = ItemText(m_hWnd, IDC_PROXY_USER);
  std::string proxyPassword = ItemText(m_hWnd, IDC_PROXY_PASSWORD);

  tagLogonFormInput input{};
  // A screen size set in the members takes precedence; the real one is asked for only when they
  // are not positive.
  input.screenWidth = m_screenWidth > 0 ? m_screenWidth : GetSystemMetrics(SM_CXSCREEN);
  input.screenHeight = m_screenHeight > 0 ? m_screenHeight : GetSystemMetrics(SM_CYSCREEN);
  input.server = server.c_str();
  input.account = account.c_str();
  input.gameId = gameId.c_str();
  input.passwordEdit = password.c_str();
  input.proxyKind = kind;
  input.proxyServer = proxyServer.c_str();
  input.proxyPort = proxyPort.c_str();
  input.proxyUser = proxyUser.c_str();
  input.proxyPassword = proxyPassword.c_str();
  const tagFormCheck check = m_model.ValidateLogonForm(input);
  // Wiped only now because the form was given pointers into these strings, but before
  // ShowFormCheck(), which can wait in a message box for any length of time.
  WipeString(password);
  WipeString(proxyPassword);
  if (!check.ok) {
    ShowFormCheck(check);
    return;
  }
  // Only hidden, not destroyed: StoreLogonChoices() still reads the remember box after the logon,
  // and ShowFormCheck() can show the window again.
  ShowWindow(SW_HIDE);
  if (m_sink != nullptr) m_sink->PostLogonRequest(*this);
}

void CLogonDialog::OnCancel() {
  // Copied first so that no member is touched after DestroyWindow(), even if the dialog object
  // ends with its window.
  ILogonDialogSink* sink = m_sink;
  DestroyWindow();
  if (sink != nullptr) sink->OnLogonCancelled();
}

// Called once the logon has succeeded. The box must be read while the window exists; without a
// window it counts as unchecked. The window is destroyed even if storing failed, and the caller
// learns of that from the result.
bool CLogonDialog::StoreLogonChoices(DWORD userId, const char* passToken) {
  m_model.SetRememberChecked(m_hWnd != nullptr && IsDlgButtonChecked(m_hWnd, IDC_REMEMBER) == BST_CHECKED);
  const bool stored = m_model.StoreLogonChoices(userId, passToken);
  DestroyWindow();
  return stored;
}

void CLogonDialog::OpenSitePage(const char* path) {
  const std::string address = m_site.home + path;
  // ShellExecuteW() opens files and programs as readily as pages, so anything that is not a web
  // address is dropped here.
  if (!CWebBrowser::IsWebAddress(address.c_str())) return;
  const std::wstring wide = winui::GbkToWide(address);
  ShellExecuteW(m_hWnd, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool CLogonDialog::OnCommand(WORD id, WORD code, HWND control) {
  switch (id) {
    case IDC_PASSWORD_EDIT:
      if (code == EN_CHANGE && !m_settingPassword) m_model.OnPasswordEdited();
      return true;
    case IDC_ACCOUNT_COMBO:
    case IDC_GAME_ID_COMBO:
      // At this point the combo's edit part still shows the old text, so the pick is taken by
      // index. Refilling through ShowAccountState() does not come back here, because CB_SETCURSEL
      // sends no CBN_SELCHANGE.
      if (code == CBN_SELCHANGE) {
        const LRESULT index = ::SendMessageW(control, CB_GETCURSEL, 0, 0);
        if (index >= 0) {
          m_model.SelectAccountItem(id, static_cast<int>(index));
          ShowAccountState();
        }
      }
      return true;
    case IDC_DELETE_ACCOUNT: {
      // Only the combo of the current mode is visible, so its text decides which user is deleted.
      const int combo = m_model.LogonMode() == LOGON_BY_GAME_ID ? IDC_GAME_ID_COMBO : IDC_ACCOUNT_COMBO;
      // The model deletes what the combo shows now, typed or picked.
      (combo == IDC_GAME_ID_COMBO ? m_model.gameIdCombo : m_model.accountCombo).text = ItemText(m_hWnd, combo);
      m_model.DeleteSavedAccount();
      ShowAccountState();
      SetFocus(GetDlgItem(combo));
      return true;
    }
    case IDC_PROXY_TOGGLE:
      SetProxyPanel(!m_proxyOpen);
      return true;
    case IDC_PROXY_TEST:
      TestProxy();
      return true;
    case IDC_TAB_FIRST:
    case IDC_TAB_SECOND:
    case IDC_TAB_THIRD:
      // Choosing a tab changes only the pictures; no other control depends on it.
      m_tab = id == IDC_TAB_FIRST ? 0 : id == IDC_TAB_SECOND ? 1 : 2;
      SetTabImages();
      return true;
    case IDC_REGISTER:
      OpenSitePage("/reg.asp");
      return true;
    case IDC_LOGON_HOME:
    case IDC_SITE_LINK1:
    case IDC_SITE_LINK2:
    case IDC_SITE_LINK3:
      OpenSitePage("/");
      return true;
    default:
      return CDialog::OnCommand(id, code, control);
  }
}

// Supplies text colours and background brushes for labels and buttons, so that they blend into the
// picture behind them.
LRESULT CLogonDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    const int id = GetDlgCtrlID(control);
    // Disabled edits also ask through WM_CTLCOLORSTATIC and should keep their normal look. The
    // ES_READONLY bit means something else for other classes, so the class name has to confirm
    // that it is an edit.
    if (msg == WM_CTLCOLORSTATIC && (GetWindowLongPtrW(control, GWL_STYLE) & ES_READONLY) == 0 &&
        GetClassLongPtrW(control, GCW_ATOM) != 0) {
      wchar_t name[16];
      GetClassNameW(control, name, 16);
      if (lstrcmpiW(name, L"Edit") == 0) return CDialog::WindowProc(msg, wParam, lParam);  // disabled edits
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, id == IDC_REMEMBER ? RGB(255, 255, 255) : RGB(0, 40, 80));
    if (id == IDC_REMEMBER) return reinterpret_cast<LRESULT>(m_rememberBrush.Get());
    // The position picks the brush, not the ID. With a picture height of 248, the password label
    // at y = 156 gets the picture's colour and the proxy label at 256 the panel's.
    RECT r{};
    GetWindowRect(control, &r);
    POINT p{r.left, r.top};
    ScreenToClient(m_hWnd, &p);
    // The proxy panel lies below the picture, on its own colour.
    return reinterpret_cast<LRESULT>(p.y >= m_collapsedHeight ? m_panelBrush.Get() : m_staticBrush.Get());
  }
  return CDialog::WindowProc(msg, wParam, lParam);
}

// OnPaint() covers the whole client area, so erasing it beforehand would only cause flicker.
bool CLogonDialog::OnEraseBkgnd(HDC) { return true; }

// The panel colour goes on first over everything, then the picture on top, which leaves the strip
// below the picture in the panel's colour. Without a picture the whole window has that colour.
void CLogonDialog::OnPaint(CPaintDC& dc) {
  RECT client{};
  GetClientRect(m_hWnd, &client);
  FillRect(dc, &client, m_panelBrush.Get());
  if (!m_back.IsNull()) m_back.TransparentDraw(dc, 0, 0);
}

// The window has lost its caption, so its own surface serves as the handle for moving it.
void CLogonDialog::OnLButtonDown(UINT flags, POINT pt) { DragByClientArea(m_hWnd, flags, MAKELPARAM(pt.x, pt.y)); }

void CLogonDialog::OnTimer(UINT_PTR) {}

// Runs while the child controls still exist, so their texts can be cleared. The password edit is
// emptied through SetPasswordEdit(), so that the model does not take this for the user deleting
// the password.
void CLogonDialog::OnDestroy() {
  KillTimer(1);
  // What the edits held goes with them; the model keeps the password only until it is wiped.
  SetPasswordEdit("");
  SetDlgItemText(IDC_PROXY_PASSWORD, "");
  m_browser.DestroyBrowser();
  Default();
}
