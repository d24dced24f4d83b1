/*
 * Joins the game model to its window. Window messages from the table arrive in WindowProc and
 * become single calls on the model, while the model reaches sounds and the option dialog through
 * the view port. The constructor creates the view first, then the model, and then makes each known
 * to the other.
 */
#include "mahjong/kestova/win/table_game_dlg.h"

#include <cstdio>

#include "mahjong/kestova/win/kestova_win_res.h"
#include "mahjong/shared/win/table_dialogs.h"

namespace {

const char kTitle[] = "呲牌麻将  --  Ver：1.0.0.1";

}  // namespace

CTableGameDlg::CTableGameDlg() : CTableGameDlg(std::make_unique<CTableGameView>(), kestova::kKestovaVariant) {}

// The base class takes a reference to the view before m_ownView takes ownership. Moving the
// pointer leaves the view where it is, so that reference stays valid.
CTableGameDlg::CTableGameDlg(std::unique_ptr<CTableGameView> view, const kestova::tagKestovaVariant& variant)
    : CKaldrisGameDlg(*view, IDI_MJ_GAME, IDM_MJ_GAME_OPTION),
      m_ownView(std::move(view)),
      m_gameView(*m_ownView),
      m_model(*this, m_port, variant) {
  m_gameView.AttachModel(m_model);
  AttachGame(m_model);
}

// The window goes while the view and the model still live.
CTableGameDlg::~CTableGameDlg() {
  if (IsWindow()) DestroyWindow();
}

const char* CTableGameDlg::Title() const { return kTitle; }

bool CTableGameDlg::InitGameWindow() {
  DressFrame();
  CWavePlayer::SetMainWindow(m_hWnd);
  return m_model.InitGameWindow();
}

bool CTableGameDlg::CViewPort::RunOptionDialog(kestova::tagKestovaOptions& options) {
  return RunTableOptions(m_dlg.m_hWnd, options);
}

void CTableGameDlg::CViewPort::StopWaves() {
  m_dlg.m_waves.Stop();
  m_dlg.m_phrase.StopWave();
}

// The phrase player follows the sound switch too.
void CTableGameDlg::CViewPort::PlayPhrase(DWORD phraseId) {
  // Only ids 1551 to 1561 are played. The name takes the Windows "#number" form, such as #1551,
  // and even a ten-digit id fits the 16 bytes.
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
      // The dice are hidden before the model goes on, because OnDiceDone opens the challenge
      // window on the same table.
      m_gameView.HideDice();
      m_model.OnDiceDone();
      return 0;
    default: break;
  }
  return CKaldrisGameDlg::WindowProc(msg, wParam, lParam);
}
