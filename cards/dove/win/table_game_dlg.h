// Dove's game dialog: the game dialog base with Dove's view and its portable table model, wired
// together. The view's UM_DDZ_* messages go to the model; the model's redraws and its settings
// dialog go to the view.
#pragma once

#include "cards/dove/game/dove_game.h"
#include "cards/dove/win/table_game_view.h"
#include "cards/shared/win/card_view_port.h"
#include "platform/kaldris/win/kaldris_game_dlg.h"

class CTableGameDlg : public CKaldrisGameDlg {
 public:
  CTableGameDlg();
  ~CTableGameDlg() override;

  dove::CTableGameModel& Model() { return m_model; }
  CTableGameView& GameView() { return m_gameView; }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  CTableGameView m_gameView;
  cards::CViewPortOn<dove::IDoveViewPort, dove::tagDoveSettings, CTableGameView> m_port{m_gameView};
  dove::CTableGameModel m_model{*this, m_port};
};
