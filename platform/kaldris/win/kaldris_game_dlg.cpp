/*
 * Dresses a game's frame window before the attached model sets itself up: caption, large and small
 * icon, and an options item on the system menu. When the player picks that item, WindowProc
 * catches the command and calls ApplyGameOptions; other messages go on to the base dialog.
 */
#include "platform/kaldris/win/kaldris_game_dlg.h"

#include "platform/winui/text.h"

namespace {

const char kOptionItem[] = "游戏配置...";

// Loaded without LR_SHARED, so the handle belongs to the dialog, which must destroy it.
HICON LoadProgramIcon(UINT id, int cxMetric, int cyMetric) {
  return static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON,
                                         ::GetSystemMetrics(cxMetric), ::GetSystemMetrics(cyMetric), 0));
}

}  // namespace

CKaldrisGameDlg::CKaldrisGameDlg(CKaldrisView& view, UINT iconId, UINT optionCommand, const char* title)
    : CKaldrisDlg(view),
      m_iconId(iconId),
      m_optionCommand(optionCommand),
      m_hasTitle(title != nullptr),
      m_title(title != nullptr ? title : "") {}

CKaldrisGameDlg::~CKaldrisGameDlg() {
  if (IsWindow()) DestroyWindow();
  if (m_bigIcon != nullptr) ::DestroyIcon(m_bigIcon);
  if (m_smallIcon != nullptr) ::DestroyIcon(m_smallIcon);
}

// A second call would add the menu item again and lose the first icon handles.
void CKaldrisGameDlg::DressFrame() {
  if (const char* title = Title()) SetWindowText(title);
  m_bigIcon = LoadProgramIcon(m_iconId, SM_CXICON, SM_CYICON);
  m_smallIcon = LoadProgramIcon(m_iconId, SM_CXSMICON, SM_CYSMICON);
  if (m_bigIcon != nullptr) SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_bigIcon));
  if (m_smallIcon != nullptr) SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon));
  if (HMENU menu = ::GetSystemMenu(m_hWnd, FALSE)) {
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu, MF_STRING, m_optionCommand, winui::GbkToWide(kOptionItem).c_str());
  }
}

bool CKaldrisGameDlg::InitGameWindow() {
  DressFrame();
  return CKaldrisDlg::InitGameWindow();
}

LRESULT CKaldrisGameDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Windows uses the low four bits of wParam itself in WM_SYSCOMMAND, so they are masked off: for
  // id 0x1010, 0x1012 still matches.
  if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == m_optionCommand) {
    ApplyGameOptions();
    return 0;
  }
  return CKaldrisDlg::WindowProc(msg, wParam, lParam);
}
