// The Shengji game dialog of Halvista and RaVedor: the game dialog base with the Shengji view and the
// portable game model of the program's edition, wired together. The view's, rows' and small
// windows' UM_SHJ_* messages go to the model; the model's redraws, its settings dialog and the
// leave dialogs go through the view port below.
#pragma once

#include <map>
#include <memory>

#include "cards/shengji/game/shengji_game.h"
#include "cards/shengji/win/shj_dialogs.h"
#include "cards/shengji/win/table_game_view.h"
#include "platform/kaldris/win/kaldris_game_dlg.h"

namespace shengji {

class CTableGameDlg : public CKaldrisGameDlg {
 public:
  // `title`: the window's caption (GBK).
  CTableGameDlg(EShjEdition edition, const char* title);
  ~CTableGameDlg() override;

  bool InitGameWindow() override;

  CShengjiGame& Model() { return m_model; }
  CTableGameView& GameView() { return m_gameView; }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  class CViewPort : public IShjViewPort {
   public:
    explicit CViewPort(CTableGameDlg& dlg) : m_dlg(dlg) {}
    void UpdateGameView() override { m_dlg.m_gameView.Refresh(); }
    bool RunSettingsDialog(tagShjSettings& settings) override;
    void ShowLeaveRequestDialog() override;
    void OpenLeaveReply(unsigned id, const char* question, const char* reason) override;

   private:
    CTableGameDlg& m_dlg;
  };

  CTableGameView m_gameView;
  CViewPort m_port{*this};
  CShengjiGame m_model;
  CLeaveRequestDlg m_leaveRequest;
  std::map<unsigned, std::unique_ptr<CLeaveReplyDlg>> m_replies;
};

}  // namespace shengji
