// Kestova's game view: draws the model's display record on the mahjong table's controls at the
// layout's places, hosts the claim and side buttons, the dice, the end-score panel, the pickers
// and the start options and exit popups, flies the table's tiles, and turns clicks into the game
// dialog's messages. A program on Kestova's rules derives from it and changes its hooks.
#pragma once

#include <windows.h>

#include <memory>

#include "mahjong/kestova/game/kestova_game.h"
#include "mahjong/kestova/game/kestova_layout.h"
#include "mahjong/kestova/win/table_popups.h"
#include "mahjong/shared/discard_control.h"
#include "mahjong/shared/hand_control.h"
#include "mahjong/shared/tile_controls.h"
#include "mahjong/shared/win/bmp_button.h"
#include "mahjong/shared/win/dice_wnd.h"
#include "mahjong/shared/win/pickers.h"
#include "mahjong/shared/win/score_panel.h"
#include "mahjong/shared/win/seat_tiles.h"
#include "mahjong/shared/win/tile_resources.h"
#include "platform/kaldris/win/kaldris_view.h"
#include "platform/vastrel/win/skin_button.h"
#include "platform/vastrel/win/skin_image.h"

class CTableGameView : public CKaldrisView {
 public:
  static constexpr int kFlightSteps = 4;
  static constexpr UINT kFlightMs = 5;

  explicit CTableGameView(mahjong::enRuleSet program = mahjong::RULES_KESTOVA);
  ~CTableGameView() override;

  void AttachModel(kestova::CKestovaGame& model) { m_model = &model; }
  // The display record changed: the controls and buttons follow it, then the view redraws.
  void Refresh();

  // ---- what the model asks through the dialog ----
  void LoadResources();
  bool AnimationsOn() const { return m_animations; }
  void SetAnimations(bool on);
  bool StartFlight(const kestova::tagFlight& flight);
  void EndFlight();
  bool Flying() const { return m_flying; }
  void StartDice(BYTE first, BYTE second);
  void AbortDice();
  void HideDice();
  void ShowScore(const kestova::tagKestovaScore& score, bool afterCiFlash);
  void HideScore();
  bool ScoreVisible() const;
  void OfferStartOptions(bool locked, int status, int limitOption, int timeOption, bool show);
  kestova::tagStartChoice ReadStartOptions() const { return m_start.Read(); }
  void CloseStartOptions() { m_start.Close(); }
  // The start options window made hidden at a round end shows.
  void ShowStartWindow();
  void ShowExitPanel(bool requestMode, const char* requester, bool show);
  void ShowPicture(WORD seat, DWORD picture);
  void HideTaskPanel() { m_task.Show(nullptr, 0, 0, false); }
  const CDlgTask& TaskPanel() const { return m_task; }
  // The end-of-round snapshot: hidden on false; on true shown again where button 122 opens it.
  void ShowSnapshot(bool show);
  const CDlgEnd& Snapshot() const { return m_snapshotWnd; }
  void StartCiFlash();

  // ---- what tests read ----
  const kestova::tagKestovaLayout& Layout() const { return m_layout; }
  const CTileResources& Tiles() const { return m_tiles; }
  const mahjong::CHandControl& Hand() const { return m_hand; }
  const mahjong::CWallControl& Wall(int seat) const { return m_seats.walls[seat & 3]; }
  const mahjong::CDiscardControl& Discards(int seat) const { return m_seats.discards[seat & 3]; }
  const CStartDlg& StartOptions() const { return m_start; }
  const CDlgExit& ExitPanel() const { return m_exit; }
  HWND ClaimButton(kestova::enClaimButton b) const { return m_claims[b]; }
  HWND DiceWindow() const { return m_dice; }
  HWND ScorePanel() const { return m_score ? m_score->GetSafeHwnd() : nullptr; }
  // Rows of the claim buttons as last placed.
  const kestova::tagClaimRow& ClaimRow() const { return m_claimRow; }

  // ---- CKaldrisView ----
  void ResetView() override;
  void LayoutView(int cx, int cy) override;
  void DrawTable(HDC dc, int cx, int cy) override;

 protected:
  // Hooks of a program on Kestova's rules.
  virtual kestova::tagKestovaLayoutVariant ClaimRowVariant() const { return kestova::kKestovaLayout; }
  virtual void CreateExtraControls() {}
  virtual void DrawExtras(HDC dc, int cx, int cy) { (void)dc, (void)cx, (void)cy; }
  virtual bool OnExtraCommand(WORD id) { (void)id; return false; }
  // What the view shows: the model's display record, or a program's own reading of it.
  virtual const kestova::tagKestovaDisplay& Shown() const { return m_model->Display(); }
  // The controls of CreateExtraControls follow the display record (after the view's own).
  virtual void SyncExtras() {}
  // The option under the mouse while the own hand chooses.
  virtual void HoverOption(int index) { m_model->SetHoveredOption(index); }
  // The information panel's picture, and whether it shows the turn time.
  virtual const char* InfoPanelPicture() const { return "LEFT_SHOW"; }
  virtual bool ShowsTurnTime() const { return true; }

  bool OnCreate(const CREATESTRUCTW& cs) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  void OnLButtonDown(UINT flags, POINT pt) override;
  void OnMouseMove(UINT flags, POINT pt) override;
  void OnTimer(UINT_PTR id) override;

  HWND Dialog() const;
  kestova::CKestovaGame* Model() const { return m_model; }

 private:
  void SyncControls();
  void SyncButtons();
  void PlaceClaimButtons(BYTE mask);
  void PlaceSideButtons();
  mahjong::tagTablePoint FlightPoint(BYTE kind, WORD seat, WORD place, bool from) const;
  void DrawSeats(HDC dc, const kestova::tagKestovaDisplay& d);
  void DrawTiles(HDC dc, const kestova::tagKestovaDisplay& d);
  void DrawTips(HDC dc, const kestova::tagKestovaDisplay& d, int cx, int cy);
  void DrawFlight(HDC dc);
  void DrawInfoPanel(HDC dc, const kestova::tagKestovaDisplay& d);
  bool HoveredTileIsNew(const kestova::tagKestovaDisplay& d) const;
  void DrawTaskCorner(HDC dc, const kestova::tagKestovaDisplay& d, int cx);
  void DrawDigits(HDC dc, const CPngImage& strip, DWORD value, int unitsX, int y);
  void FinishFlight(bool report);
  void ShowKeptScore();

  mahjong::enRuleSet m_program;
  kestova::CKestovaGame* m_model = nullptr;
  kestova::tagKestovaMetrics m_metrics;
  kestova::tagKestovaLayout m_layout = {};
  kestova::tagClaimRow m_claimRow = {};
  BYTE m_claimMask = 0;

  CTileResources m_tiles;
  mahjong::CSeatTiles m_seats;
  mahjong::CHandControl m_hand;
  BYTE m_hoverDiscard = 0;

  CBmpButton m_claims[kestova::CLAIM_BUTTONS];
  CSkinButton m_trustee, m_phrase, m_picture, m_exitButton, m_challenge, m_snapshot, m_fold;
  WORD m_trusteeImage = 0;
  CDiceWnd m_dice;
  std::unique_ptr<CEndScorePanel> m_score;
  bool m_scoreKept = false;
  kestova::tagKestovaScore m_keptScore = {};
  CPicturePicker m_pictures;
  CPhrasePicker m_phrases;
  CStartDlg m_start;
  CDlgExit m_exit;
  CDlgEnd m_snapshotWnd;
  CDlgTask m_task;
  bool m_taskHovered = false;
  CPngImage m_taskIcon, m_taskOver, m_taskLink;
  // "SHENG_ZHANG" over a hovered tile nobody has shown; the equal-discards pictures.
  CPngImage m_newTile, m_equal[4];  // man four, woman four, man three, woman three
  bool m_newTileRunning = false;
  int m_newTileFrame = 0;
  WORD m_equalSeen = 0;
  int m_equalPlaying = -1;
  int m_equalFrame = 0;
  bool m_snapshotPending = false;
  bool m_snapshotShown = false;
  bool m_folded = false;

  CSkinImage m_background, m_table, m_drawnGame;
  CPngImage m_userFlag, m_trusteeMark, m_challengeMark, m_waitTip, m_outCardTip, m_challengeTip, m_trusteeText;
  CPngImage m_disc, m_arrow, m_timeBack, m_timeNumber, m_userReady, m_leftShow, m_ciDigits, m_limitNumber,
      m_limitText, m_statusChoice, m_ciPicture, m_actionAni, m_expression;
  bool m_loaded = false;
  HCURSOR m_handCursor = nullptr;

  // Table animations.
  bool m_animations = false;
  bool m_flying = false;
  kestova::tagFlight m_flight = {};
  mahjong::tagTablePoint m_flightAt = {}, m_flightStep = {};
  int m_flightStepsLeft = 0;
  int m_flashStep = 0;
  bool m_flashRunning = false;
  bool m_ciFlash = false;
  int m_discStep = 0;
  WORD m_expressionSeat = 0xFFFF;
  int m_expressionFrame = 0;
};
