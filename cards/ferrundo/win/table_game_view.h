// Ferrundo's game view: draws the model's view state (the four seats, the card rows, the points
// panel, the desk score, the marks and finishing places, the bomb effect, the last-round banner
// and the result panel), hosts the nine buttons, the start button's tooltip and the seats' video
// windows, and turns the player's clicks and the own hand's gestures into the dialog's UM_FER_*
// messages.
#pragma once

#include <windows.h>

#include <memory>

#include "cards/ferrundo/game/ferrundo_game.h"
#include "cards/ferrundo/game/ferrundo_layout.h"
#include "cards/shared/win/card_strip_ctrl.h"
#include "cards/shared/win/card_table_view.h"
#include "platform/vastrel/win/skin_button.h"
#include "platform/vastrel/win/skin_image.h"
#include "platform/winui/wnd.h"

constexpr UINT FER_TIMER_BOMB = 101;
constexpr UINT FER_BOMB_MS = 100;
constexpr int FER_BOMB_FRAMES = 6;
constexpr int FER_BUTTON_COUNT = 9;

class CTableGameView : public cards::CCardTableView {
 public:
  CTableGameView();
  ~CTableGameView() override;

  void AttachModel(ferrundo::CTableGameModel& model) { m_model = &model; }
  // The model's state changed: rows, buttons and windows follow it, then the view redraws.
  void Refresh();
  bool RunSettingsDialog(ferrundo::tagFerSettings& settings);

  const ferrundo::tagFerLayout& Layout() const { return m_layout; }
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
  CSkinButton* Button(WORD id);
  // ---- CCardTableView ----
  cards::CCardStripCtrl& OwnRow() override { return *m_handRows[ferrundo::FER_OWN_SEAT]; }
  void SyncRows() override;
  void SyncButtons();
  void PlaceWindows();
  void AfterGesture(const cards::tagGestureResult& result) override;
  void StartBombEffect(bool start);

  void DrawDigits(HDC dc, long long value, int x, int y);
  void DrawSeats(HDC dc, const ferrundo::tagFerViewState& state);
  void DrawRows(HDC dc, const ferrundo::tagFerViewState& state);
  void DrawMarks(HDC dc, const ferrundo::tagFerViewState& state, int cx, int cy);
  void DrawResult(HDC dc, const ferrundo::tagFerViewState& state);

  ferrundo::CTableGameModel* m_model = nullptr;
  ferrundo::tagFerMetrics m_metrics;
  ferrundo::tagFerLayout m_layout;

  std::unique_ptr<cards::CCardStripCtrl> m_handRows[ferrundo::FER_SEATS];
  std::unique_ptr<cards::CCardStripCtrl> m_playedRows[ferrundo::FER_SEATS];
  std::unique_ptr<cards::CCardStripCtrl> m_listRows[ferrundo::FER_CARD_LISTS];

  CSkinButton m_buttons[FER_BUTTON_COUNT];
  WORD m_trusteeImage = ferrundo::IDB_FER_TRUSTEE_OFF;
  bool m_startFocused = false;
  HWND m_tooltip = nullptr;
  CWnd m_videos[ferrundo::FER_SEATS];

  CSkinImage m_viewBack;
  CSkinImage m_viewTable;
  CSkinImage m_pointsPanel;
  CSkinImage m_digits;
  CSkinImage m_deskBadge;
  CSkinImage m_passMark;
  CSkinImage m_lastRound;
  CSkinImage m_bomb;
  CSkinImage m_result;
  CSkinImage m_resultIcons;
  CPngImage m_trustee;
  CPngImage m_winOrder;

  bool m_bombRunning = false;
  int m_bombFrame = 0;
  unsigned m_bombEffectsSeen = 0;
};
