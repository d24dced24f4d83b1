// Dove's game dialog: the frame dialog with Dove's view and its portable table model, wired
// together. The view's UM_DDZ_* messages go to the model; the model's redraws and its settings
// dialog go to the view; the system menu offers the settings.
#pragma once

#include "cards/dove/game/dove_game.h"
#include "cards/dove/win/table_game_view.h"
#include "platform/kaldris/win/kaldris_dlg.h"

class CTableGameDlg : public CKaldrisDlg {
 public:
  CTableGameDlg();
  ~CTableGameDlg() override;

  bool InitGameWindow() override;

  dove::CTableGameModel& Model() { return m_model; }
  CTableGameView& GameView() { return m_gameView; }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  class CViewPort : public dove::IDoveViewPort {
   public:
    explicit CViewPort(CTableGameView& view) : m_view(view) {}
    void UpdateGameView() override { m_view.Refresh(); }
    bool RunSettingsDialog(dove::tagDoveSettings& settings) override { return m_view.RunSettingsDialog(settings); }

   private:
    CTableGameView& m_view;
  };

  CTableGameView m_gameView;
  CViewPort m_port{m_gameView};
  dove::CTableGameModel m_model{*this, m_port};
  HICON m_bigIcon = nullptr;
  HICON m_smallIcon = nullptr;
};
