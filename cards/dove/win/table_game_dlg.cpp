/*
 * Joins the view and the model in one dialog: the constructor attaches the model to both the view
 * and the frame, and WindowProc hands the view's messages to the model, leaving the others to the
 * base.
 */
#include "cards/dove/win/table_game_dlg.h"

#include "cards/dove/win/dove_win_res.h"

namespace {

const char kTitle[] = "斗地主游戏  --  Ver：6.0.1.0";

}  // namespace

CTableGameDlg::CTableGameDlg() : CKaldrisGameDlg(m_gameView, IDI_DDZ_GAME, IDM_DDZ_GAME_OPTION, kTitle) {
  m_gameView.AttachModel(m_model);
  AttachGame(m_model);
}

// The window goes while the view and the model still live.
CTableGameDlg::~CTableGameDlg() {
  if (IsWindow()) DestroyWindow();
}

LRESULT CTableGameDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg >= dove::UM_DDZ_START && msg <= dove::UM_DDZ_CARD_CLICKED) {
    m_model.OnViewMessage(msg, unsigned(wParam));
    return 0;
  }
  return CKaldrisGameDlg::WindowProc(msg, wParam, lParam);
}
