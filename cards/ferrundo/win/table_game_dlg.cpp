#include "cards/ferrundo/win/table_game_dlg.h"

#include "cards/ferrundo/win/ferrundo_win_res.h"
#include "ferrundo_res.h"
#include "platform/winui/text.h"

namespace {

const char kTitle[] = "五十K游戏  --  Ver：1.0.0.1";
const char kOptionItem[] = "游戏配置...";

}  // namespace

CTableGameDlg::CTableGameDlg() : CKaldrisDlg(m_gameView) {
  m_gameView.AttachModel(m_model);
  AttachGame(m_model);
}

CTableGameDlg::~CTableGameDlg() {
  // The window goes before the icons it shows.
  if (IsWindow()) DestroyWindow();
  if (m_bigIcon != nullptr) ::DestroyIcon(m_bigIcon);
  if (m_smallIcon != nullptr) ::DestroyIcon(m_smallIcon);
}

bool CTableGameDlg::InitGameWindow() {
  SetWindowText(kTitle);
  const HINSTANCE module = ::GetModuleHandleW(nullptr);
  m_bigIcon = static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(IDI_FER_GAME), IMAGE_ICON,
                                              ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON), 0));
  m_smallIcon = static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(IDI_FER_GAME), IMAGE_ICON,
                                                ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0));
  if (m_bigIcon != nullptr) SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_bigIcon));
  if (m_smallIcon != nullptr) SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon));
  if (HMENU menu = ::GetSystemMenu(m_hWnd, FALSE)) {
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu, MF_STRING, IDM_FER_GAME_OPTION, winui::GbkToWide(kOptionItem).c_str());
  }
  return m_model.InitGameWindow();
}

LRESULT CTableGameDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg >= ferrundo::UM_FER_START && msg <= ferrundo::UM_FER_TRUSTEE) {
    m_model.OnViewMessage(msg, unsigned(wParam));
    return 0;
  }
  if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == IDM_FER_GAME_OPTION) {
    ApplyGameOptions();
    return 0;
  }
  return CKaldrisDlg::WindowProc(msg, wParam, lParam);
}
