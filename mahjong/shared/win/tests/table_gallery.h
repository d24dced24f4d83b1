// Every control of the mahjong table on one window, in every direction, for the Wine tests and
// for looking at: the tile controls drawn from the generated pictures, the claim buttons, the
// operation panel, the dice and the end-score panel. Messages the controls send to the game
// dialog come to this window, which keeps them.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "mahjong/shared/discard_control.h"
#include "mahjong/shared/hand_control.h"
#include "mahjong/shared/tile_controls.h"
#include "mahjong/shared/win/bmp_button.h"
#include "mahjong/shared/win/dice_wnd.h"
#include "mahjong/shared/win/operate_panel.h"
#include "mahjong/shared/win/pickers.h"
#include "mahjong/shared/win/score_panel.h"
#include "mahjong/shared/win/tile_resources.h"
#include "platform/winui/wnd.h"

struct tagGalleryMessage {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

class CTableGallery : public CWnd {
 public:
  static constexpr int kClientW = 1240;
  static constexpr int kClientH = 960;
  static constexpr COLORREF kTable = RGB(18, 92, 58);
  static constexpr UINT kButtonIds[5] = {246, 247, 166, 277, 174};
  static constexpr int kButtonsY = 800;
  static constexpr int kPanelX = 440, kPanelY = 800;
  static constexpr int kDiceX = 940, kDiceY = 800;

  CTableGallery();
  ~CTableGallery() override;

  bool Open();
  // The whole table as painted, in order (what the pixel checks read).
  mahjong::DrawList TableDrawList() const;
  void Render(HDC dc) const;
  void Redraw();

  CTileResources tiles{mahjong::RULES_KESTOVA};
  mahjong::CWallControl walls[4];
  mahjong::CHiddenHandControl hidden[4];  // 2 (the own seat) is unused
  mahjong::CHandControl hand{mahjong::RULES_KESTOVA};
  mahjong::CDiscardControl discards[4];
  mahjong::CMeldControl melds[5];
  mahjong::CRevealedHandControl revealed[4];
  CBmpButton buttons[5];
  COperatePanel panel{mahjong::RULES_DREMASOL};
  CDiceWnd dice{mahjong::RULES_KESTOVA};
  std::unique_ptr<CEndScorePanel> score;
  CPicturePicker pictures;
  CPhrasePicker phrases;
  BYTE highlighted = 0;  // the discarded tile under the mouse, shown enlarged
  std::vector<tagGalleryMessage> received;

 protected:
  bool OnCreate(const CREATESTRUCTW& cs) override;
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC) override { return true; }
  void OnMouseMove(UINT flags, POINT pt) override;
  void OnLButtonDown(UINT flags, POINT pt) override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void SetUpTable();
};
