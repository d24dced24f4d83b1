/*
 * Runs the game window by taking the table messages before Kestova's dialog sees them and turning
 * them into calls on the listen-play model built around the same table. The constructor makes that
 * model from the base dialog's parts, then hands it to the view and makes its game object the one
 * the dialog drives. Messages not taken here go on to the base. While the modal listen choice
 * runs, game messages still arrive, and the model can end it through CloseListenChoice.
 */
#include "mahjong/dremasol/win/table_game_dlg.h"

#include <memory>

#include "mahjong/dremasol/game/dremasol_protocol.h"
#include "mahjong/dremasol/win/dremasol_win_res.h"
#include "mahjong/shared/win/table_dialogs.h"

namespace dremasol {

namespace {

const char kTitle[] = "听牌麻将  --  Ver：1.0.0.1";

// The listen choice, known to the dialog while it runs so that a discard can close it.
class CTrackedListenChoice : public CListenChoiceDlg {
 public:
  explicit CTrackedListenChoice(HWND& slot) : m_slot(slot) {}
  ~CTrackedListenChoice() override { m_slot = nullptr; }

 protected:
  bool OnInitDialog() override {
    m_slot = m_hWnd;
    return CListenChoiceDlg::OnInitDialog();
  }

 private:
  // Refers to the dialog's m_listenChoice: OnInitDialog fills it and the destructor empties it, so
  // it is set just while the choice is open.
  HWND& m_slot;
};

}  // namespace

CTableGameDlg::CTableGameDlg()
    : ::CTableGameDlg(std::make_unique<CTableGameView>(), kDremasolVariant), m_game(*this, Port(), *this, Model()) {
  DremasolView().AttachListen(m_game);
  AttachGame(m_game.Game());
}

const char* CTableGameDlg::Title() const { return kTitle; }

bool CTableGameDlg::RunListenChoice(tagListenChoice& choice) {
  // Game traffic goes on while it runs; a discard closes it as cancelled.
  CTrackedListenChoice dlg(m_listenChoice);
  dlg.selfDrawn = choice.selfDrawn;
  dlg.winOnDiscard = choice.onDiscard;
  // Any answer but OK leaves the caller's choice as it was.
  if (dlg.DoModal(m_hWnd) != IDOK) return false;
  choice.selfDrawn = dlg.selfDrawn;
  choice.onDiscard = dlg.winOnDiscard;
  return true;
}

void CTableGameDlg::CloseListenChoice() {
  // Posted rather than sent, so the modal loop handles it in its own time and RunListenChoice then
  // returns false.
  if (m_listenChoice != nullptr && ::IsWindow(m_listenChoice)) ::PostMessageW(m_listenChoice, WM_COMMAND, IDCANCEL, 0);
}

LRESULT CTableGameDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case UM_MJ_READY: m_game.RequestStart(); return 0;
    case UM_MJ_READY_WITH_OPTION: m_game.RequestStartWithOption(); return 0;
    case UM_MJ_ROUND_LIMIT: m_game.ChooseRoundLimit(wParam != 0); return 0;
    case UM_MJ_DISCARD: m_game.DiscardTile(BYTE(wParam)); return 0;
    case UM_MJ_OPTION_PICKED: m_game.PickClaimOption(); return 0;
    case UM_MJ_CLAIM: m_game.SubmitClaim(BYTE(wParam), lParam == MJ_CI_CLAIM_PARAM); return 0;
    // Dremasol has no exit vote.
    case UM_MJ_EXIT_VOTE: return 0;
    case UM_MJ_DEAL:
      GameView().HideDice();
      m_game.OnDiceDone();
      return 0;
    default: break;
  }
  return ::CTableGameDlg::WindowProc(msg, wParam, lParam);
}

}  // namespace dremasol
