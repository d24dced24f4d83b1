/*
 * Joins the frame's game dialog to the view and the model: the constructor attaches the model to
 * both, and the window procedure turns the view's messages into model calls.
 */
#include "cards/ferrundo/win/table_game_dlg.h"

#include "cards/ferrundo/win/ferrundo_win_res.h"
#include "ferrundo_res.h"

namespace {

const char kTitle[] = "五十K游戏  --  Ver：1.0.0.1";

}  // namespace

// m_gameView is not yet constructed when the base constructor receives it, so only its address is
// usable there.
CTableGameDlg::CTableGameDlg() : CKaldrisGameDlg(m_gameView, IDI_FER_GAME, IDM_FER_GAME_OPTION, kTitle) {
  m_gameView.AttachModel(m_model);
  AttachGame(m_model);
}

// The window goes while the view and the model still live.
CTableGameDlg::~CTableGameDlg() {
  if (IsWindow()) DestroyWindow();
}

LRESULT CTableGameDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // This is a range test, so each id between the two goes to the model, without lParam.
  if (msg >= ferrundo::UM_FER_START && msg <= ferrundo::UM_FER_TRUSTEE) {
    m_model.OnViewMessage(msg, unsigned(wParam));
    return 0;
  }
  return CKaldrisGameDlg::WindowProc(msg, wParam, lParam);
}
