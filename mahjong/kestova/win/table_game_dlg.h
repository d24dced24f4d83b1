// Kestova's game dialog: the game dialog base with Kestova's view and its portable table model
// wired together. The view's and popups' UM_MJ_* messages go to the model; the model's view
// requests go to the view, the option dialog and the dialog's own WAVE players.
#pragma once

#include <memory>

#include "common/win/wave_player.h"
#include "mahjong/kestova/game/kestova_game.h"
#include "mahjong/kestova/win/table_game_view.h"
#include "mahjong/shared/win/table_waves.h"
#include "platform/kaldris/win/kaldris_game_dlg.h"

class CTableGameDlg : public CKaldrisGameDlg {
 public:
  // A program on Kestova's rules passes its own view, variant and title.
  CTableGameDlg();
  ~CTableGameDlg() override;

  bool InitGameWindow() override;

  kestova::CKestovaGame& Model() { return m_model; }
  CTableGameView& GameView() { return m_gameView; }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // Kestova's title; a program on its rules has its own.
  const char* Title() const override;
  // A program on Kestova's rules: its own view and its variant of the table.
  CTableGameDlg(std::unique_ptr<CTableGameView> view, const kestova::tagKestovaVariant& variant);
  kestova::IKestovaView& Port() { return m_port; }

 private:
  class CViewPort : public kestova::IKestovaView {
   public:
    CViewPort(CTableGameDlg& dlg) : m_dlg(dlg) {}
    void LoadResources() override {
      m_dlg.m_gameView.LoadResources();
      m_dlg.m_waves.Load();
    }
    bool RunOptionDialog(kestova::tagKestovaOptions& options) override;
    bool AnimationsOn() const override { return m_dlg.m_gameView.AnimationsOn(); }
    void SetAnimations(bool on) override { m_dlg.m_gameView.SetAnimations(on); }
    void StopWaves() override;
    void UpdateView() override { m_dlg.m_gameView.Refresh(); }
    void PlayWave(const char* name) override { m_dlg.m_waves.Play(name); }
    void PlayPhrase(DWORD phraseId) override;
    void StartDice(BYTE first, BYTE second) override { m_dlg.m_gameView.StartDice(first, second); }
    void AbortDice() override { m_dlg.m_gameView.AbortDice(); }
    void OfferStartOptions(bool locked, int status, int limitOption, int timeOption, bool show) override {
      m_dlg.m_gameView.OfferStartOptions(locked, status, limitOption, timeOption, show);
    }
    kestova::tagStartChoice ReadStartOptions() override { return m_dlg.m_gameView.ReadStartOptions(); }
    void CloseStartOptions() override { m_dlg.m_gameView.CloseStartOptions(); }
    void ShowExitPanel(bool requestMode, const char* requester, bool show) override {
      m_dlg.m_gameView.ShowExitPanel(requestMode, requester, show);
    }
    void HideTaskPanel() override { m_dlg.m_gameView.HideTaskPanel(); }
    void ShowScorePanel(const kestova::tagKestovaScore& score, bool afterCiFlash) override {
      m_dlg.m_gameView.ShowScore(score, afterCiFlash);
    }
    void HideScorePanel() override { m_dlg.m_gameView.HideScore(); }
    bool IsScorePanelVisible() const override { return m_dlg.m_gameView.ScoreVisible(); }
    void ShowSnapshot(bool show) override { m_dlg.m_gameView.ShowSnapshot(show); }
    void ShowPicture(WORD viewSeat, DWORD picture) override { m_dlg.m_gameView.ShowPicture(viewSeat, picture); }
    void StartCiFlash() override { m_dlg.m_gameView.StartCiFlash(); }
    bool StartFlight(const kestova::tagFlight& flight) override { return m_dlg.m_gameView.StartFlight(flight); }
    void EndFlight() override { m_dlg.m_gameView.EndFlight(); }

   private:
    CTableGameDlg& m_dlg;
  };

  std::unique_ptr<CTableGameView> m_ownView;
  CTableGameView& m_gameView;
  CViewPort m_port{*this};
  kestova::CKestovaGame m_model;
  CTableWaves m_waves{*this};
  CWavePlayer m_phrase;
};
