#include "mahjong/bortelan/win/table_game_dlg.h"

#include <cstring>

#include "mahjong/bortelan/win/bortelan_win_res.h"
#include "mahjong/shared/win/table_dialogs.h"
#include "platform/winui/text.h"

namespace {

const char kOptionItem[] = "游戏配置...";

}  // namespace

CTableGameDlg::CTableGameDlg() : CKaldrisDlg(m_gameView) {
  m_gameView.AttachModel(m_model);
  AttachGame(m_model);
}

CTableGameDlg::~CTableGameDlg() {
  if (IsWindow()) DestroyWindow();
  if (m_bigIcon != nullptr) ::DestroyIcon(m_bigIcon);
  if (m_smallIcon != nullptr) ::DestroyIcon(m_smallIcon);
}

// Bortelan keeps the frame's title.
bool CTableGameDlg::InitGameWindow() {
  const HINSTANCE module = ::GetModuleHandleW(nullptr);
  m_bigIcon = static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(IDI_MJ_GAME), IMAGE_ICON,
                                              ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON), 0));
  m_smallIcon = static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(IDI_MJ_GAME), IMAGE_ICON,
                                                ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0));
  if (m_bigIcon != nullptr) SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_bigIcon));
  if (m_smallIcon != nullptr) SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon));
  if (HMENU menu = ::GetSystemMenu(m_hWnd, FALSE)) {
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu, MF_STRING, IDM_MJ_GAME_OPTION, winui::GbkToWide(kOptionItem).c_str());
  }
  CWavePlayer::SetMainWindow(m_hWnd);
  return m_model.InitGameWindow();
}

void CTableGameDlg::CViewPort::LoadResources() {
  m_dlg.m_gameView.LoadResources();
  m_dlg.m_outCard.LoadWaveResource("OUT_CARD");
  m_dlg.m_sendCard.LoadWaveResource("SEND_CARD");
  m_dlg.m_gameStart.LoadWaveResource("GAME_START");
}

bool CTableGameDlg::CViewPort::RunOptionDialog(bortelan::tagBortelanOptions& options) {
  CSettingsDlg dlg;
  dlg.options.sound = options.sound;
  dlg.options.allowLookon = options.allowLookon;
  dlg.options.animation = options.animations;
  if (dlg.DoModal(m_dlg.m_hWnd) != IDOK) return false;
  options.sound = dlg.options.sound;
  options.allowLookon = dlg.options.allowLookon;
  options.animations = dlg.options.animation;
  return true;
}

void CTableGameDlg::CViewPort::StopWaves() {
  for (CWavePlayer* p : {&m_dlg.m_outCard, &m_dlg.m_sendCard, &m_dlg.m_gameStart}) p->StopWave();
}

void CTableGameDlg::CViewPort::PlayWave(const char* name) {
  if (!m_dlg.IsEnableSound() || name == nullptr) return;
  CWavePlayer* player = std::strcmp(name, "OUT_CARD") == 0    ? &m_dlg.m_outCard
                        : std::strcmp(name, "SEND_CARD") == 0  ? &m_dlg.m_sendCard
                        : std::strcmp(name, "GAME_START") == 0 ? &m_dlg.m_gameStart
                                                               : nullptr;
  if (player != nullptr) player->PlayWave();
  else m_dlg.PlayGameSound(name);
}

LRESULT CTableGameDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case UM_MJ_READY: m_model.RequestStart(); return 0;
    case UM_MJ_DISCARD: m_model.DiscardTile(BYTE(wParam)); return 0;
    case UM_MJ_TRUSTEE: m_model.ToggleTrustee(wParam != 0); return 0;
    case UM_MJ_OPTION_PICKED: m_model.PickClaimOption(); return 0;
    case UM_MJ_ACTION_DONE:
      // The end of a move the queue has already played out is dropped.
      if (wParam == m_gameView.MoveSerial()) m_model.OnMoveDone();
      return 0;
    case UM_MJ_CLAIM: m_model.SubmitClaim(BYTE(wParam)); return 0;
    case UM_MJ_DICE_SOUND: m_model.OnDiceSound(); return 0;
    case UM_MJ_DEAL:
      m_gameView.HideDice();
      m_model.OnDiceDone();
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == IDM_MJ_GAME_OPTION) {
        ApplyGameOptions();
        return 0;
      }
      break;
    default: break;
  }
  return CKaldrisDlg::WindowProc(msg, wParam, lParam);
}
