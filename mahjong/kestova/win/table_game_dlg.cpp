#include "mahjong/kestova/win/table_game_dlg.h"

#include <cstdio>
#include <cstring>

#include "mahjong/kestova/win/kestova_win_res.h"
#include "mahjong/shared/win/table_dialogs.h"
#include "platform/winui/text.h"

namespace {

const char kTitle[] = "呲牌麻将  --  Ver：1.0.0.1";
const char kOptionItem[] = "游戏配置...";

}  // namespace

CTableGameDlg::CTableGameDlg() : CTableGameDlg(std::make_unique<CTableGameView>(), kestova::kKestovaVariant) {}

CTableGameDlg::CTableGameDlg(std::unique_ptr<CTableGameView> view, const kestova::tagKestovaVariant& variant)
    : CKaldrisDlg(*view), m_ownView(std::move(view)), m_gameView(*m_ownView), m_model(*this, m_port, variant) {
  m_gameView.AttachModel(m_model);
  AttachGame(m_model);
}

CTableGameDlg::~CTableGameDlg() {
  if (IsWindow()) DestroyWindow();
  if (m_bigIcon != nullptr) ::DestroyIcon(m_bigIcon);
  if (m_smallIcon != nullptr) ::DestroyIcon(m_smallIcon);
}

const char* CTableGameDlg::Title() const { return kTitle; }

bool CTableGameDlg::InitGameWindow() {
  SetWindowText(Title());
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

bool CTableGameDlg::CViewPort::RunOptionDialog(kestova::tagKestovaOptions& options) {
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
  for (CWavePlayer* p : {&m_dlg.m_outCard, &m_dlg.m_sendCard, &m_dlg.m_gameStart, &m_dlg.m_phrase}) p->StopWave();
}

// Every player follows the sound switch, the phrase player too.
void CTableGameDlg::CViewPort::PlayWave(const char* name) {
  if (!m_dlg.IsEnableSound() || name == nullptr) return;
  CWavePlayer* player = std::strcmp(name, "OUT_CARD") == 0   ? &m_dlg.m_outCard
                        : std::strcmp(name, "SEND_CARD") == 0 ? &m_dlg.m_sendCard
                        : std::strcmp(name, "GAME_START") == 0 ? &m_dlg.m_gameStart
                                                               : nullptr;
  if (player != nullptr) player->PlayWave();
  else m_dlg.PlayGameSound(name);
}

void CTableGameDlg::CViewPort::PlayPhrase(DWORD phraseId) {
  if (!m_dlg.IsEnableSound() || phraseId < 1551 || phraseId > 1561) return;
  char name[16];
  std::snprintf(name, sizeof(name), "#%lu", static_cast<unsigned long>(phraseId));
  m_dlg.m_phrase.StopWave();
  if (m_dlg.m_phrase.LoadWaveResource(name)) m_dlg.m_phrase.PlayWave();
}

LRESULT CTableGameDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case UM_MJ_READY: m_model.RequestStart(); return 0;
    case UM_MJ_DISCARD: m_model.DiscardTile(BYTE(wParam)); return 0;
    case UM_MJ_TRUSTEE: m_model.ToggleTrustee(wParam != 0); return 0;
    case UM_MJ_OPTION_PICKED: m_model.PickClaimOption(); return 0;
    case UM_MJ_ACTION_DONE: m_model.OnActionDone(); return 0;
    case UM_MJ_PHRASE: m_model.SendPhrase(DWORD(wParam)); return 0;
    case UM_MJ_PICTURE: m_model.SendPicture(DWORD(wParam)); return 0;
    case UM_MJ_BANKER_CHALLENGE: m_model.ChallengeBanker(); return 0;
    case UM_MJ_EXIT_VOTE: m_model.ExitVote(int(wParam)); return 0;
    case UM_MJ_CLAIM: m_model.SubmitClaim(BYTE(wParam), lParam == MJ_CI_CLAIM_PARAM); return 0;
    case UM_MJ_DICE_DONE:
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
