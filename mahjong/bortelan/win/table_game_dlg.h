// Bortelan's game dialog: the game dialog base with Bortelan's view and its portable table model
// wired together. The view's and panels' UM_MJ_* messages go to the model; the model's view
// requests go to the view, the option dialog and the dialog's own WAVE players.
#pragma once

#include "mahjong/bortelan/game/bortelan_game.h"
#include "mahjong/bortelan/win/table_game_view.h"
#include "mahjong/shared/win/table_waves.h"
#include "platform/kaldris/win/kaldris_game_dlg.h"

class CTableGameDlg : public CKaldrisGameDlg {
 public:
  CTableGameDlg();
  ~CTableGameDlg() override;

  bool InitGameWindow() override;

  bortelan::CBortelanGame& Model() { return m_model; }
  CTableGameView& GameView() { return m_gameView; }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  class CViewPort : public bortelan::IBortelanView {
   public:
    explicit CViewPort(CTableGameDlg& dlg) : m_dlg(dlg) {}
    void LoadResources() override {
      m_dlg.m_gameView.LoadResources();
      m_dlg.m_waves.Load();
    }
    bool RunOptionDialog(bortelan::tagBortelanOptions& options) override;
    bool AnimationsOn() const override { return m_dlg.m_gameView.AnimationsOn(); }
    void SetAnimations(bool on) override { m_dlg.m_gameView.SetAnimations(on); }
    void StopWaves() override { m_dlg.m_waves.Stop(); }
    void UpdateView() override { m_dlg.m_gameView.Refresh(); }
    void PlayWave(const char* name) override { m_dlg.m_waves.Play(name); }
    void StartDice(WORD first, WORD second) override { m_dlg.m_gameView.StartDice(first, second); }
    void AbortDice() override { m_dlg.m_gameView.AbortDice(); }
    void StartMove(const bortelan::tagTileMove& move) override { m_dlg.m_gameView.StartMove(move); }
    void FinishMove() override { m_dlg.m_gameView.FinishMove(); }
    void ShowScorePanel(const bortelan::tagBortelanScore& score) override { m_dlg.m_gameView.ShowScore(score); }
    void HideScorePanel() override { m_dlg.m_gameView.HideScore(); }

   private:
    CTableGameDlg& m_dlg;
  };

  CTableGameView m_gameView;
  CViewPort m_port{*this};
  bortelan::CBortelanGame m_model{*this, m_port};
  CTableWaves m_waves{*this};
};
