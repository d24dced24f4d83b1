#include "mahjong/bortelan/win/table_game_dlg.h"

#include "mahjong/bortelan/win/bortelan_win_res.h"
#include "mahjong/shared/win/table_dialogs.h"

// Bortelan keeps the frame's title.
CTableGameDlg::CTableGameDlg() : CKaldrisGameDlg(m_gameView, IDI_MJ_GAME, IDM_MJ_GAME_OPTION) {
  m_gameView.AttachModel(m_model);
  AttachGame(m_model);
}

// The window goes while the view and the model still live.
CTableGameDlg::~CTableGameDlg() {
  if (IsWindow()) DestroyWindow();
}

bool CTableGameDlg::InitGameWindow() {
  DressFrame();
  CWavePlayer::SetMainWindow(m_hWnd);
  return m_model.InitGameWindow();
}

bool CTableGameDlg::CViewPort::RunOptionDialog(bortelan::tagBortelanOptions& options) {
  return RunTableOptions(m_dlg.m_hWnd, options);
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
    default: break;
  }
  return CKaldrisGameDlg::WindowProc(msg, wParam, lParam);
}
