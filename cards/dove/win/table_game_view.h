// Dove's game view: draws the model's view state (seats, card rows, marks, panels, the bomb
// effect), hosts the sixteen buttons, the result window and the seats' video windows, and turns
// the player's clicks and the own hand's gestures into the dialog's UM_DDZ_* messages.
#pragma once

#include <windows.h>

#include <memory>

#include "cards/dove/game/dove_game.h"
#include "cards/dove/game/dove_layout.h"
#include "cards/dove/win/game_result_dlg.h"
#include "cards/shared/win/card_strip_ctrl.h"
#include "cards/shared/win/card_table_view.h"
#include "platform/vastrel/win/skin_button.h"
#include "platform/vastrel/win/skin_image.h"
#include "platform/winui/wnd.h"

constexpr UINT DDZ_TIMER_BOMB = 101;
constexpr UINT DDZ_BOMB_MS = 100;
constexpr int DDZ_BOMB_FRAMES = 6;

class CTableGameView : public cards::CCardTableView {
 public:
  CTableGameView();
  ~CTableGameView() override;

  // The model whose state the view draws and whose own hand row the gestures change.
  void AttachModel(dove::CTableGameModel& model) { m_model = &model; }
  // The model's state changed: rows, buttons and windows follow it, then the view redraws.
  void Refresh();
  // Runs the settings dialog over the view's frame; true with the choices on OK.
  bool RunSettingsDialog(dove::tagDoveSettings& settings);

  const dove::tagDoveLayout& Layout() const { return m_layout; }
  const dove::tagDoveMetrics& Metrics() const { return m_metrics; }
  bool BombEffectRunning() const { return m_bombRunning; }

  // ---- CKaldrisView ----
  void ResetView() override;
  void LayoutView(int cx, int cy) override;
  void DrawTable(HDC dc, int cx, int cy) override;

 protected:
  bool OnCreate(const CREATESTRUCTW& cs) override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  void OnLButtonDblClk(UINT flags, POINT pt) override;
  void OnRButtonUp(UINT flags, POINT pt) override;
  void OnTimer(UINT_PTR id) override;

 private:
  // ---- CCardTableView ----
  cards::CCardStripCtrl& OwnRow() override { return *m_handRows[dove::DDZ_OWN_SEAT]; }
  void SyncRows() override;
  void SyncButtons();
  void SyncResult();
  void PlaceWindows();
  void AfterGesture(const cards::tagGestureResult& result) override;
  void StartBombEffect(bool start);

  void DrawSeats(HDC dc, const dove::tagDoveViewState& state);
  void DrawAnswers(HDC dc, const dove::tagDoveViewState& state);
  void DrawBankerPanel(HDC dc, const dove::tagDoveViewState& state);
  void DrawTrustees(HDC dc, const dove::tagDoveViewState& state);
  void DrawMultiplePanel(HDC dc, const dove::tagDoveViewState& state, int cx);
  void DrawScoreCell(HDC dc, int cell, int x, int y);

  dove::CTableGameModel* m_model = nullptr;
  dove::tagDoveMetrics m_metrics;
  dove::tagDoveLayout m_layout;
  bool m_layoutDeasil = false;

  std::unique_ptr<cards::CCardStripCtrl> m_backRow;
  std::unique_ptr<cards::CCardStripCtrl> m_playedRows[dove::DDZ_SEATS];
  std::unique_ptr<cards::CCardStripCtrl> m_handRows[dove::DDZ_SEATS];

  CSkinButton m_buttons[dove::DDZ_BUTTON_COUNT];
  WORD m_noImage = 0;
  WORD m_sortImage = 0;
  CWnd m_videos[dove::DDZ_SEATS];
  CGameResultDlg m_result;
  bool m_resultCreated = false;

  CSkinImage m_viewBack;
  CSkinImage m_viewTable;
  CSkinImage m_bomb;
  CPngImage m_score;
  CPngImage m_banker;
  CPngImage m_trustee;
  CPngImage m_oneCard;
  CPngImage m_twoCards;
  CPngImage m_landTimes;
  CFont m_bannerFont;

  bool m_bombRunning = false;
  int m_bombFrame = 0;
  unsigned m_bombEffectsSeen = 0;
};
