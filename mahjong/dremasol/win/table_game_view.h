// Dremasol's game view: Kestova's view with the operation panel for the claim buttons (listen
// and chow included), the start and round-limit buttons for the start options, a listen flag
// per seat, and no exit, snapshot or fold buttons.
#pragma once

#include "mahjong/dremasol/win/dremasol_table.h"
#include "mahjong/kestova/win/table_game_view.h"
#include "mahjong/shared/win/operate_panel.h"

namespace dremasol {

class CTableGameView : public ::CTableGameView {
 public:
  CTableGameView();

  void AttachListen(CDremasolTable& game) { m_game = &game; }

  // ---- what tests read ----
  const COperatePanel& OperatePanel() const { return m_panel; }
  HWND StartButton(UINT id) const;
  // Where the listen flag of a view seat is drawn.
  POINT ListenFlagPoint(int seat) const;

  void LayoutView(int cx, int cy) override;

 protected:
  const kestova::tagKestovaDisplay& Shown() const override;
  void CreateExtraControls() override;
  void SyncExtras() override;
  void DrawExtras(HDC dc, int cx, int cy) override;
  bool OnExtraCommand(WORD id) override;
  void HoverOption(int index) override;
  // No turn time: every turn runs twenty seconds.
  const char* InfoPanelPicture() const override { return "DREMASOL_LEFT_SHOW"; }
  bool ShowsTurnTime() const override { return false; }

 private:
  void PlaceExtras();

  CDremasolTable* m_game = nullptr;
  mutable kestova::tagKestovaDisplay m_shown = {};
  COperatePanel m_panel{mahjong::RULES_DREMASOL};
  BYTE m_offered = 0;
  CSkinButton m_start, m_startOption, m_noLimit, m_limit;
  CPngImage m_listenFlag;
  int m_cx = 0, m_cy = 0;
};

}  // namespace dremasol
