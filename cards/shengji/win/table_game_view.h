// The Shengji game view of Halvista and RaVedor: draws the table from the game model's view state
// (seats, info panel with ranks, caller, points and point cards, banker and status marks), hosts
// the card rows, buttons and small windows and keeps them as the state says, and turns the
// player's clicks into the game dialog's UM_SHJ_* messages.
#pragma once

#include <windows.h>

#include "cards/shengji/game/shengji_game.h"
#include "cards/shengji/game/shengji_layout.h"
#include "cards/shengji/win/card_strip_wnd.h"
#include "cards/shengji/win/small_windows.h"
#include "platform/kaldris/win/kaldris_view.h"
#include "platform/vastrel/win/skin_button.h"
#include "platform/vastrel/win/skin_image.h"

namespace shengji {

class CTableGameView : public CKaldrisView {
 public:
  explicit CTableGameView(EShjEdition edition);
  ~CTableGameView() override;

  void AttachModel(CShengjiGame& model);
  // The model's state changed: rows, buttons and windows follow it, then the view redraws.
  void Refresh();

  const tagShjLayout& Layout() const { return m_layout; }
  CCardStripWnd& HandRow() { return m_hand; }

  // ---- CKaldrisView ----
  void ResetView() override;
  void LayoutView(int cx, int cy) override;
  void DrawTable(HDC dc, int cx, int cy) override;

 protected:
  bool OnCreate(const CREATESTRUCTW& cs) override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  void OnRButtonUp(UINT flags, POINT pt) override;
  void OnLButtonDblClk(UINT flags, POINT pt) override;

 private:
  HWND Dialog() const;
  void SyncWindows();
  void Show(CWnd& wnd, bool visible);
  void DrawSeats(HDC dc, const tagShjViewState& state);
  void DrawInfoPanel(HDC dc, const tagShjViewState& state);
  void DrawMarks(HDC dc, const tagShjViewState& state, int cx, int cy);

  EShjEdition m_edition;
  CShengjiGame* m_model = nullptr;
  tagShjLayout m_layout;
  CCardStripWnd m_hand;
  CCardStripWnd m_seatRows[SHJ_SEATS];
  CSkinButton m_buttons[SHJ_BTN_COUNT];
  WORD m_trusteeImage = IDB_SHJ_TRUSTEE_OFF;
  HWND m_tooltip = nullptr;
  CCallTrumpBar m_callBar;
  CBottomCardWnd m_bottom;
  CCounterPickWnd m_chooser;
  CGameResultWnd m_result;

  CSkinImage m_back, m_table, m_info, m_points, m_suits, m_banker, m_buryWait, m_lastTrick;
  CPngImage m_trustee, m_waitCall, m_waitCounter, m_bottomTurned;
};

}  // namespace shengji
