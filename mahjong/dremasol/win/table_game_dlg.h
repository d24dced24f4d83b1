// Dremasol's game dialog: Kestova's dialog in Dremasol's variant, with the listen play's model
// around its table, Dremasol's view and the listen-choice dialog.
#pragma once

#include "mahjong/dremasol/win/table_game_view.h"
#include "mahjong/kestova/win/table_game_dlg.h"

namespace dremasol {

class CTableGameDlg : public ::CTableGameDlg, private IListenView {
 public:
  CTableGameDlg();

  CDremasolTable& Game() { return m_game; }
  CTableGameView& DremasolView() { return static_cast<CTableGameView&>(GameView()); }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  const char* Title() const override;

 private:
  // ---- IListenView ----
  bool RunListenChoice(tagListenChoice& choice) override;
  void CloseListenChoice() override;

  CDremasolTable m_game;
  HWND m_listenChoice = nullptr;
};

}  // namespace dremasol
