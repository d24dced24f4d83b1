// Bortelan's game view: draws the model's display record on the mahjong table's controls at the
// layout's places, hosts the operation panel, the dice, the end-score panel and the start and
// trustee buttons, moves the queued steps' tiles across the table, and turns clicks into the
// game dialog's messages.
#pragma once

#include <windows.h>

#include <memory>

#include "mahjong/bortelan/game/bortelan_game.h"
#include "mahjong/bortelan/game/bortelan_layout.h"
#include "mahjong/shared/discard_control.h"
#include "mahjong/shared/hand_control.h"
#include "mahjong/shared/tile_controls.h"
#include "mahjong/shared/win/dice_wnd.h"
#include "mahjong/shared/win/operate_panel.h"
#include "mahjong/shared/win/score_panel.h"
#include "mahjong/shared/win/seat_tiles.h"
#include "mahjong/shared/win/tile_resources.h"
#include "platform/kaldris/win/kaldris_view.h"
#include "platform/vastrel/win/skin_button.h"
#include "platform/vastrel/win/skin_image.h"

class CTableGameView : public CKaldrisView {
 public:
  static constexpr int kMoveSteps = 4;
  static constexpr UINT kMoveMs = 5;

  CTableGameView();
  ~CTableGameView() override;

  void AttachModel(bortelan::CBortelanGame& model) { m_model = &model; }
  // The display record changed: the controls and buttons follow it, then the view redraws.
  void Refresh();

  // ---- what the model asks through the dialog ----
  void LoadResources();
  bool AnimationsOn() const { return m_animations; }
  void SetAnimations(bool on);
  void StartMove(const bortelan::tagTileMove& move);
  // Ends a running move and reports it at once (sent, not posted); false when none ran.
  bool FinishMove();
  bool Moving() const { return m_moving; }
  // Each move's number, carried by its UM_MJ_ACTION_DONE: a posted end that a flush has
  // overtaken names a move that is no longer the running one.
  WPARAM MoveSerial() const { return m_moveSerial; }
  void StartDice(WORD first, WORD second);
  void AbortDice();
  void HideDice();
  void ShowScore(const bortelan::tagBortelanScore& score);
  void HideScore();
  bool ScoreVisible() const;

  // ---- what tests read ----
  const bortelan::tagBortelanLayout& Layout() const { return m_layout; }
  const mahjong::CHandControl& Hand() const { return m_hand; }
  const mahjong::CWallControl& Wall(int seat) const { return m_seats.walls[seat & 3]; }
  const mahjong::CDiscardControl& Discards(int seat) const { return m_seats.discards[seat & 3]; }
  HWND OperatePanel() const { return m_operate.GetSafeHwnd(); }
  HWND DiceWindow() const { return m_dice; }
  HWND ScorePanel() const { return m_score ? m_score->GetSafeHwnd() : nullptr; }

  // ---- CKaldrisView ----
  void ResetView() override;
  void LayoutView(int cx, int cy) override;
  void DrawTable(HDC dc, int cx, int cy) override;

 protected:
  bool OnCreate(const CREATESTRUCTW& cs) override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  void OnLButtonDown(UINT flags, POINT pt) override;
  void OnMouseMove(UINT flags, POINT pt) override;
  void OnTimer(UINT_PTR id) override;

 private:
  HWND Dialog() const;
  void SyncControls();
  void SyncButtons();
  mahjong::tagTablePoint MovePoint(BYTE place, WORD seat, WORD wallSeat, BYTE wallPlace) const;
  void DrawSeats(HDC dc, const bortelan::tagBortelanDisplay& d, int cx, int cy);
  void DrawTiles(HDC dc);
  void DrawTips(HDC dc, const bortelan::tagBortelanDisplay& d, int cx, int cy);
  void DrawMove(HDC dc);
  void EndMove(bool send);

  bortelan::CBortelanGame* m_model = nullptr;
  bortelan::tagBortelanMetrics m_metrics;
  bortelan::tagBortelanLayout m_layout = {};

  CTileResources m_tiles;
  mahjong::CSeatTiles m_seats;
  mahjong::CHandControl m_hand;

  COperatePanel m_operate;
  BYTE m_panelBits = 0;
  CSkinButton m_start, m_trustee;
  WORD m_trusteeImage = 0;
  CDiceWnd m_dice;
  std::unique_ptr<CEndScorePanelEx> m_score;
  HWND m_video[4] = {};

  CSkinImage m_background, m_table, m_drawnGame;
  CPngImage m_waitTip, m_userFlag, m_outCardTip, m_actionBack, m_trusteeMark, m_actionAni, m_disc, m_arrow,
      m_drawWind, m_listenFlag, m_timeBack, m_timeNumber, m_userReady;
  bool m_loaded = false;

  // Table animations.
  bool m_animations = true;
  bool m_moving = false;
  WPARAM m_moveSerial = 0;
  bortelan::tagTileMove m_move = {};
  mahjong::tagTablePoint m_moveAt = {}, m_moveStep = {};
  int m_moveStepsLeft = 0;
  int m_flashStep = 0;
  bool m_flashRunning = false;
  int m_discStep = 0;
};
