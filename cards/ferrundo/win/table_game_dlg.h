// Ferrundo's game dialog: the game dialog base with Ferrundo's view and its portable table model,
// wired together. The view's UM_FER_* messages go to the model; the model's redraws and its
// settings dialog go to the view.
#pragma once

#include "cards/ferrundo/game/ferrundo_game.h"
#include "cards/ferrundo/win/table_game_view.h"
#include "cards/shared/win/card_view_port.h"
#include "platform/kaldris/win/kaldris_game_dlg.h"

class CTableGameDlg : public CKaldrisGameDlg {
 public:
  CTableGameDlg();
  ~CTableGameDlg() override;

  ferrundo::CTableGameModel& Model() { return m_model; }
  CTableGameView& GameView() { return m_gameView; }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  CTableGameView m_gameView;
  cards::CViewPortOn<ferrundo::IFerViewPort, ferrundo::tagFerSettings, CTableGameView> m_port{m_gameView};
  ferrundo::CTableGameModel m_model{*this, m_port};
};
