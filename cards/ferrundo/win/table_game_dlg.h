// Ferrundo's game dialog: the frame dialog with Ferrundo's view and its portable table model, wired
// together. The view's UM_FER_* messages go to the model; the model's redraws and its settings
// dialog go to the view; the system menu offers the settings.
#pragma once

#include "cards/ferrundo/game/ferrundo_game.h"
#include "cards/ferrundo/win/table_game_view.h"
#include "platform/kaldris/win/kaldris_dlg.h"

class CTableGameDlg : public CKaldrisDlg {
 public:
  CTableGameDlg();
  ~CTableGameDlg() override;

  bool InitGameWindow() override;

  ferrundo::CTableGameModel& Model() { return m_model; }
  CTableGameView& GameView() { return m_gameView; }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  class CViewPort : public ferrundo::IFerViewPort {
   public:
    explicit CViewPort(CTableGameView& view) : m_view(view) {}
    void UpdateGameView() override { m_view.Refresh(); }
    bool RunSettingsDialog(ferrundo::tagFerSettings& settings) override { return m_view.RunSettingsDialog(settings); }

   private:
    CTableGameView& m_view;
  };

  CTableGameView m_gameView;
  CViewPort m_port{m_gameView};
  ferrundo::CTableGameModel m_model{*this, m_port};
  HICON m_bigIcon = nullptr;
  HICON m_smallIcon = nullptr;
};
