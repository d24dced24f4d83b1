/*
 * Shows the options dialog: a bar listing the pages, the page in front, and OK and Cancel. Values
 * come from the model when the dialog is built and live in the pages while it is open; only OK
 * hands them back, through Confirm. COptionBar creates a page's window when it is first selected
 * and has the old page save before leaving it, so a page with refused input stays in front. Pages
 * pass OK and Escape up to the dialog as posted messages. On OK the dialog also registers the hot
 * key anew.
 */
#include "lobby/options/win/system_option_dialog.h"

#include <commctrl.h>

#include <climits>
#include <cstdio>
#include <string>

#include "common/win/window_utils.h"
#include "lobby/options/secret_store.h"
#include "lobby/options/win/option_dialog_res.h"
#include "platform/belcrest/information.h"
#include "platform/vastrel/win/skin_manager.h"
#include "platform/winui/text.h"

namespace {

// Names the hot key within m_hotKeyWindow: unregistering and registering must use the same id, and
// WM_HOTKEY brings it in wParam.
constexpr int kBossKeyId = 256;
// Row i of the page bar starts at y = 10 + 25 * i and is 23 high, which leaves a 2-pixel gap.
// HitTest and OnPaint must agree on this.
constexpr int kRowTop = 10, kRowStep = 25, kRowHeight = 23;

COLORREF SkinBack() { return CCaskelManager::GetColour(SKIN_COLOUR_BACK, RGB(230, 249, 255)); }
COLORREF SkinFrame() { return CCaskelManager::GetColour(SKIN_COLOUR_FRAME, RGB(48, 120, 176)); }
constexpr COLORREF kPanelColour = RGB(86, 197, 243);

// The pages and the page bar share one look, drawn into a memory canvas: the skin's back colour
// under a rounded panel `panelHeight` high (a page's title band, the whole bar), framed in the
// skin's frame colour. `draw` paints the rest onto the canvas.
template <class Draw>
void PaintOptionPanel(HWND wnd, CPaintDC& dc, int panelHeight, Draw draw) {
  RECT client{};
  GetClientRect(wnd, &client);
  const int w = client.right, h = client.bottom;
  if (w <= 0 || h <= 0) return;
  CMemoryDC canvas(dc, w, h);
  HDC target = canvas.Valid() ? canvas.Get() : dc.Get();
  CBrush back(CreateSolidBrush(SkinBack()));
  FillRect(target, &client, back.Get());
  CPen frame(CreatePen(PS_SOLID, 1, SkinFrame()));
  CBrush panel(CreateSolidBrush(kPanelColour));
  {
    CSelectObject pen(target, frame.Get());
    CSelectObject brush(target, panel.Get());
    RoundRect(target, 0, 0, w, panelHeight < h ? panelHeight : h, 10, 10);
  }
  // A page's title band ends at 40: the rest gets the back colour again, then the hollow brush
  // frames the whole window without filling over the band.
  if (panelHeight < h) {
    RECT below{0, panelHeight, w, h};
    FillRect(target, &below, back.Get());
    CSelectObject pen(target, frame.Get());
    CSelectObject brush(target, GetStockObject(NULL_BRUSH));
    RoundRect(target, 0, 0, w, h, 10, 10);
  }
  CSelectObject font(target, CCaskelManager::GetDefaultFont());
  SetBkMode(target, TRANSPARENT);
  draw(target, w, h);
  if (canvas.Valid()) ::BitBlt(dc, 0, 0, w, h, canvas, 0, 0, SRCCOPY);
}

// At most 63 characters come back, more than the text limits set in CTableRulePage let a user
// type; the text becomes GBK, as the model takes it.
std::string ItemText(HWND dialog, int id) {
  wchar_t buffer[64] = {};
  GetDlgItemTextW(dialog, id, buffer, 64);
  return winui::WideToGbk(buffer);
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void Check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

void DrawTextGbk(HDC dc, const char* text, RECT rect, UINT format) {
  const std::wstring wide = winui::GbkToWide(text);
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &rect, format);
}

// The hot-key control's code (virtual key, HOTKEYF_* in the high byte) as RegisterHotKey takes it.
UINT HotKeyModifiers(WORD code) {
  // The bits cannot be passed on as they are: HOTKEYF_SHIFT is 1 and HOTKEYF_ALT 4, while MOD_ALT
  // is 1 and MOD_SHIFT 4, so Alt and Shift would change places.
  const BYTE flags = HIBYTE(code);
  UINT mods = 0;
  if (flags & HOTKEYF_ALT) mods |= MOD_ALT;
  if (flags & HOTKEYF_CONTROL) mods |= MOD_CONTROL;
  if (flags & HOTKEYF_SHIFT) mods |= MOD_SHIFT;
  return mods;
}

}  // namespace

// ---- pages ------------------------------------------------------------------------------------

void COptionPage::OnOK() { ::PostMessageW(::GetParent(m_hWnd), WM_COMMAND, IDOK, 0); }

// Escape in a page is IDCANCEL there; the whole dialog closes as Cancel would.
void COptionPage::OnCancel() { ::PostMessageW(::GetParent(m_hWnd), WM_CLOSE, 0, 0); }

// OnPaint covers the whole client area; erasing first would only flicker.
bool COptionPage::OnEraseBkgnd(HDC) { return true; }

void COptionPage::OnPaint(CPaintDC& dc) {
  PaintOptionPanel(m_hWnd, dc, 40, [this](HDC target, int w, int) {
    SetTextColor(target, 0x000A0A0A);
    DrawTextGbk(target, PageTitle(), RECT{10, 0, w - 20, 30}, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  });
}

LRESULT COptionPage::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN || msg == WM_CTLCOLORDLG) {
    // Windows paints with the brush after this returns, so the page keeps it in a member instead
    // of a local. It is made once, in the skin's colour of that moment.
    if (!m_backBrush) m_backBrush.Reset(CreateSolidBrush(SkinBack()));
    HDC dc = reinterpret_cast<HDC>(wParam);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, CCaskelManager::GetColour(SKIN_COLOUR_TEXT, RGB(0, 0, 0)));
    return reinterpret_cast<LRESULT>(m_backBrush.Get());
  }
  return CDialog::WindowProc(msg, wParam, lParam);
}

CSystemPage::CSystemPage(const tagSystemPageValues& values, HINSTANCE instance)
    : COptionPage(IDD_SYSTEM_PAGE, instance), m_values(values) {}

bool CSystemPage::OnInitDialog() {
  // One radio button in each group gets checked; a value that fits neither named rule falls to the
  // last, saving nothing or inviting nobody.
  Check(m_hWnd, m_values.nAcountsRule == ACCOUNTS_SAVE_PASSWORD  ? IDC_SAVE_PASSWORD
                : m_values.nAcountsRule == ACCOUNTS_SAVE_ACCOUNT ? IDC_SAVE_ACCOUNT
                                                                 : IDC_SAVE_NOTHING,
        true);
  Check(m_hWnd, m_values.nInviteMode == INVITE_FROM_ALL       ? IDC_INVITE_ALL
                : m_values.nInviteMode == INVITE_FROM_FRIENDS ? IDC_INVITE_FRIENDS
                                                              : IDC_INVITE_NONE,
        true);
  Check(m_hWnd, IDC_SHOW_IN_OUT, m_values.cbShowInOutMessage != 0);
  ::SendDlgItemMessageW(m_hWnd, IDC_BOSS_KEY, HKM_SETHOTKEY, m_values.wBossHotKey, 0);
  return true;
}

bool CSystemPage::SavePage() {
  // A page never opened has no controls to read; the values it was built with stand.
  if (m_hWnd == nullptr) return true;
  const WORD hotKey = static_cast<WORD>(::SendDlgItemMessageW(m_hWnd, IDC_BOSS_KEY, HKM_GETHOTKEY, 0, 0));
  m_values = CSystemOptionModel::SaveSystemPage(Checked(m_hWnd, IDC_SAVE_PASSWORD), Checked(m_hWnd, IDC_SAVE_ACCOUNT),
                                                Checked(m_hWnd, IDC_INVITE_ALL), Checked(m_hWnd, IDC_INVITE_FRIENDS),
                                                Checked(m_hWnd, IDC_SHOW_IN_OUT), hotKey);
  return true;
}

CTableRulePage::CTableRulePage(const tagTableRuleValues& values, HINSTANCE instance)
    : COptionPage(IDD_TABLE_RULE_PAGE, instance), m_values(values) {}

// The page's copy holds the table password in clear, so it is overwritten before the memory is
// given back.
CTableRulePage::~CTableRulePage() { WipeSecret(m_values.szPassword, sizeof(m_values.szPassword)); }

bool CTableRulePage::OnInitDialog() {
  ::SendDlgItemMessageW(m_hWnd, IDC_PASS_EDIT, EM_LIMITTEXT, 32, 0);
  ::SendDlgItemMessageW(m_hWnd, IDC_WIN_RATE, EM_LIMITTEXT, 5, 0);
  ::SendDlgItemMessageW(m_hWnd, IDC_FLEE_RATE, EM_LIMITTEXT, 5, 0);
  ::SendDlgItemMessageW(m_hWnd, IDC_LESS_SCORE, EM_LIMITTEXT, 11, 0);
  ::SendDlgItemMessageW(m_hWnd, IDC_MAX_SCORE_EDIT, EM_LIMITTEXT, 10, 0);
  // The limits above bind typing only, not text set by the program: a full rate shows as "100.00",
  // 6 characters, in a field of 5. For the scores, 11 and 10 characters fit "-2147483648" and
  // "2147483647".
  Check(m_hWnd, IDC_PASS_ON, m_values.cbPassOn != 0);
  Check(m_hWnd, IDC_LIMIT_WIN, m_values.cbLimitWin != 0);
  Check(m_hWnd, IDC_LIMIT_FLEE, m_values.cbLimitFlee != 0);
  Check(m_hWnd, IDC_LIMIT_SCORE, m_values.cbLimitScore != 0);
  Check(m_hWnd, IDC_LIMIT_DETEST, m_values.cbLimitDetest != 0);
  Check(m_hWnd, IDC_LIMIT_SAME_IP, m_values.cbLimitSameIP != 0);
  char text[16];
  FormatRateText(m_values.wWinRate, text);
  SetDlgItemText(IDC_WIN_RATE, text);
  FormatRateText(m_values.wFleeRate, text);
  SetDlgItemText(IDC_FLEE_RATE, text);
  char score[16];
  std::snprintf(score, sizeof(score), "%ld", static_cast<long>(m_values.lMaxScore));
  SetDlgItemText(IDC_MAX_SCORE_EDIT, score);
  std::snprintf(score, sizeof(score), "%ld", static_cast<long>(m_values.lLessScore));
  SetDlgItemText(IDC_LESS_SCORE, score);
  SetDlgItemText(IDC_PASS_EDIT, m_values.szPassword);
  return true;
}

bool CTableRulePage::SavePage() {
  if (m_hWnd == nullptr) return true;
  // `input` holds bare pointers into these strings, so they must live until SaveTableRulePage
  // returns.
  const std::string win = ItemText(m_hWnd, IDC_WIN_RATE), flee = ItemText(m_hWnd, IDC_FLEE_RATE);
  const std::string less = ItemText(m_hWnd, IDC_LESS_SCORE), most = ItemText(m_hWnd, IDC_MAX_SCORE_EDIT);
  std::string password = ItemText(m_hWnd, IDC_PASS_EDIT);
  tagTableRuleInput input{};
  input.passOn = Checked(m_hWnd, IDC_PASS_ON);
  input.limitWin = Checked(m_hWnd, IDC_LIMIT_WIN);
  input.limitFlee = Checked(m_hWnd, IDC_LIMIT_FLEE);
  input.limitScore = Checked(m_hWnd, IDC_LIMIT_SCORE);
  input.limitDetest = Checked(m_hWnd, IDC_LIMIT_DETEST);
  input.limitSameIP = Checked(m_hWnd, IDC_LIMIT_SAME_IP);
  input.winRate = win.c_str();
  input.fleeRate = flee.c_str();
  input.lessScore = less.c_str();
  input.maxScore = most.c_str();
  input.password = password.c_str();
  // Worked on as a copy, so a refused page keeps its last accepted values.
  tagTableRuleValues values = m_values;
  const tagPageCheck check = CSystemOptionModel::SaveTableRulePage(input, values);
  // Done before the result is looked at, so both ways out leave this string wiped.
  if (!password.empty()) WipeSecret(password.data(), password.size());
  if (!check.ok) {
    // The model names fields by its own ids; these are turned into the template's controls, and 0
    // means no field to focus.
    m_refusedFocus = check.focus == IDC_MAX_SCORE ? IDC_MAX_SCORE_EDIT : check.focus == IDC_TABLE_PASSWORD ? IDC_PASS_EDIT : 0;
    ShowInformationEx(m_hWnd, check.message, MB_ICONINFORMATION);
    if (m_refusedFocus != 0) SetFocus(GetDlgItem(m_refusedFocus));
    WipeSecret(values.szPassword, sizeof(values.szPassword));
    return false;
  }
  m_values = values;
  WipeSecret(values.szPassword, sizeof(values.szPassword));
  return true;
}

// ---- the page list ----------------------------------------------------------------------------

bool COptionBar::CreateBar(HWND parent, const RECT& rect) {
  tagClassArgs cls;
  cls.name = L"LobbyOptionBar";
  cls.background = nullptr;
  if (!RegisterWindowClass(cls)) return false;
  tagCreateArgs args;
  args.parent = parent;
  args.className = cls.name;
  args.style = WS_CHILD | WS_VISIBLE;
  args.x = rect.left;
  args.y = rect.top;
  args.width = rect.right - rect.left;
  args.height = rect.bottom - rect.top;
  args.controlId = IDC_OPTION_BAR;
  return Create(args);
}

void COptionBar::AddPage(COptionPage* page) {
  if (page == nullptr) return;
  // The bar keeps a bare pointer; the dialog owns the page and must keep it alive while the bar
  // uses it.
  m_pages.push_back(page);
  // The first page is selected at once, and SelectPage creates its window only if the dialog is
  // known. So SetPageRect must come before AddPage; otherwise the page counts as selected without
  // a window, and selecting it again does nothing.
  if (m_selected < 0) SelectPage(PageCount() - 1);
  if (m_hWnd != nullptr) Invalidate(false);
}

void COptionBar::SetPageRect(const RECT& rect, HWND dialog) {
  m_pageRect = rect;
  m_dialog = dialog;
  for (COptionPage* page : m_pages)
    if (page->IsWindow())
      SetWindowPos(*page, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  HINSTANCE module = CCaskelManager::GetResourceModule();
  for (int i = 0; i < 4; ++i) {
    // Pictures 0 to 2 are a row at rest, under the pointer and selected, 3 the foot of the bar. A
    // picture without an id is not loaded, and OnPaint leaves out the empty ones.
    const DWORD id = CCaskelManager::GetPictureId(SKIN_PANEL_BASE, SKIN_PANEL_OPTION_ROW + i);
    if (id != 0) m_pictures[i].LoadFromResource(module, id);
  }
}

bool COptionBar::SelectPage(int index) {
  if (index < 0 || index >= PageCount() || index == m_selected) return false;
  COptionPage* old = Page(m_selected);
  if (old != nullptr && old->IsWindow() && !old->SavePage()) return false;  // the old page refuses to go
  COptionPage* page = m_pages[index];
  if (!page->IsWindow() && m_dialog != nullptr) {
    // The selection is still the old one here, so a failed Create leaves the old page in front.
    if (!page->Create(m_dialog)) return false;
    SetWindowPos(*page, nullptr, m_pageRect.left, m_pageRect.top, m_pageRect.right - m_pageRect.left,
                 m_pageRect.bottom - m_pageRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  m_selected = index;
  // The new page takes the focus before the old one is hidden, so the focus does not rest in a
  // hidden window.
  if (page->IsWindow()) {
    page->ShowWindow(SW_SHOW);
    SetFocus(*page);
  }
  if (old != nullptr && old->IsWindow()) old->ShowWindow(SW_HIDE);
  if (m_hWnd != nullptr) Invalidate(false);
  return true;
}

int COptionBar::HitTest(int x, int y) const {
  RECT client{};
  GetClientRect(m_hWnd, &client);
  // The check of y against the top is needed: at y = 5, -5 / 25 is 0, which would hit row 0.
  if (x < 3 || x > client.right - 3 || y < kRowTop) return -1;
  const int row = (y - kRowTop) / kRowStep;
  // At y = 34 the offset 24 lies in the gap under row 0; y = 35 is row 1.
  if ((y - kRowTop) % kRowStep >= kRowHeight) return -1;
  return row < PageCount() ? row : -1;
}

bool COptionBar::OnEraseBkgnd(HDC) { return true; }

void COptionBar::OnPaint(CPaintDC& dc) {
  PaintOptionPanel(m_hWnd, dc, INT_MAX, [this](HDC target, int, int h) {
    const CSkinImage& bottom = m_pictures[3];
    if (!bottom.IsNull()) bottom.BitBlt(target, 1, h - bottom.GetHeight() - 3);
    SetTextColor(target, RGB(0, 0, 0));
    for (int i = 0; i < PageCount(); ++i) {
      const int y = kRowTop + kRowStep * i;
      const CSkinImage& row = i == m_selected ? m_pictures[2] : i == m_hover ? m_pictures[1] : m_pictures[0];
      if (!row.IsNull()) row.BitBlt(target, 1, y);
      DrawTextGbk(target, m_pages[i]->ListTitle(), RECT{1, y, 1 + 117, y + 23},
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
  });
}

void COptionBar::OnLButtonDown(UINT, POINT pt) {
  const int row = HitTest(pt.x, pt.y);
  if (row >= 0 && row != m_selected) SelectPage(row);
}

LRESULT COptionBar::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SETCURSOR) {
    // WM_SETCURSOR comes as the mouse moves over the bar, so the hovered row is tracked here;
    // repainting only on a change keeps those moves cheap.
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(m_hWnd, &p);
    const int row = HitTest(p.x, p.y);
    if (row != m_hover) {
      m_hover = row;
      Invalidate(false);
    }
    HCURSOR cursor = row >= 0 ? LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDC_OPTION_CURSOR)) : nullptr;
    SetCursor(cursor ? cursor : LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(row >= 0 ? IDC_HAND : IDC_ARROW)));
    return TRUE;
  }
  return CWnd::WindowProc(msg, wParam, lParam);
}

// ---- the dialog -------------------------------------------------------------------------------

CSystemOptionDialog::CSystemOptionDialog(CSystemOptionModel& model, HINSTANCE instance, HWND hotKeyWindow)
    : CSkinDialog(IDD_SYSTEM_OPTION, instance), m_model(model), m_hotKeyWindow(hotKeyWindow) {
  HINSTANCE pages = instance ? instance : GetModuleHandleW(nullptr);
  m_systemPage = std::make_unique<CSystemPage>(model.LoadSystemPage(), pages);
  tagTableRuleValues table{};
  // Fails without a room in front; m_tablePage then stays null and the dialog has one page.
  if (model.LoadTableRulePage(table)) m_tablePage = std::make_unique<CTableRulePage>(table, pages);
  WipeSecret(table.szPassword, sizeof(table.szPassword));
}

CSystemOptionDialog::~CSystemOptionDialog() = default;

bool CSystemOptionDialog::OnInitDialog() {
  // Must precede the page windows: the hot-key control's class has to exist when AddPage below
  // creates the system page from its template.
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_HOTKEY_CLASS};
  InitCommonControlsEx(&icc);
  CSkinDialog::OnInitDialog();
  SetWindowText("系统配置");
  const int w = 480, h = 380;
  SetWindowPos(m_hWnd, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Measured after the resize, since buttons and pages are placed from the right and bottom edges.
  RECT client{};
  GetClientRect(m_hWnd, &client);
  const int y0 = GetCaptionHeight();
  BindOkCancelButtons(m_hWnd, m_ok, m_cancel);
  SetWindowPos(m_ok, nullptr, client.right - 170, client.bottom - 30, 72, 24, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(m_cancel, nullptr, client.right - 90, client.bottom - 30, 72, 24, SWP_NOZORDER | SWP_NOACTIVATE);
  m_bar.CreateBar(m_hWnd, RECT{8, y0 + 8, 8 + 119, y0 + 8 + 290});
  m_bar.SetPageRect(RECT{132, y0 + 8, client.right - 10, client.bottom - 35}, m_hWnd);
  m_bar.AddPage(m_systemPage.get());
  if (m_tablePage) m_bar.AddPage(m_tablePage.get());
  return false;  // the selected page has the focus
}

bool CSystemOptionDialog::OnCommand(WORD id, WORD code, HWND control) {
  return CSkinDialog::OnCommand(id, code, control);
}

LRESULT CSystemOptionDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CLOSE) {
    // Closing counts as Cancel; Escape in a page arrives here too, as a posted WM_CLOSE.
    OnCancel();
    return 0;
  }
  return CSkinDialog::WindowProc(msg, wParam, lParam);
}

void CSystemOptionDialog::OnOK() {
  // Same order as the AddPage calls, so `i` is also the index in the bar.
  COptionPage* pages[2] = {m_systemPage.get(), m_tablePage.get()};
  for (int i = 0; i < 2; ++i) {
    if (pages[i] == nullptr || pages[i]->SavePage()) continue;
    m_bar.SelectPage(i);  // the refusing page comes to the front with its field focused
    // SelectPage puts the focus on the page itself, so the field has to be given it again.
    if (pages[i]->RefusedFocus() != 0) SetFocus(pages[i]->GetDlgItem(pages[i]->RefusedFocus()));
    return;
  }
  m_bossKeyChanged = m_model.Confirm(m_systemPage->Values(), m_tablePage ? &m_tablePage->Values() : nullptr);
  if (m_hotKeyWindow != nullptr) {
    const WORD code = m_systemPage->Values().wBossHotKey;
    // The old key goes first, freeing the id. A code with low byte 0 means no key, and then none
    // is registered; 0x0270 registers key 0x70 with MOD_CONTROL.
    UnregisterHotKey(m_hotKeyWindow, kBossKeyId);
    // Without a display that takes hot keys the registration fails; the option still stands.
    if (LOBYTE(code) != 0) RegisterHotKey(m_hotKeyWindow, kBossKeyId, HotKeyModifiers(code), LOBYTE(code));
  }
  EndDialog(IDOK);
}
