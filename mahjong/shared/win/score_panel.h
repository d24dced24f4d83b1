// The end-score panel: a half-transparent shaped popup over the table, owned by the game's
// window, with the winning hand, how it was won and every player's score. Dragged by any point
// of its client area; OK clears and hides it.
#pragma once

#include <windows.h>

#include "mahjong/shared/table_widgets.h"
#include "mahjong/shared/win/tile_resources.h"
#include "mahjong/shared/win/bmp_button.h"
#include "platform/vastrel/skin_image.h"
#include "platform/winui/gdi.h"
#include "platform/winui/wnd.h"

class CEndScorePanel : public CWnd {
 public:
  static constexpr BYTE kAlpha = 220;
  static constexpr COLORREF kTextColour = RGB(250, 250, 250);
  static constexpr COLORREF kFigureColour = RGB(252, 255, 0);

  CEndScorePanel(const CTileResources& tiles, mahjong::enRuleSet program = mahjong::RULES_KESTOVA)
      : m_tiles(tiles), m_model(program) {}

  // Hidden until SetScoreData; `owner` is the game's top-level window.
  bool Create(HWND owner, HINSTANCE pictures);
  // Refused (nothing shown) when a count of the round end does not fit.
  bool SetScoreData(const mahjong::tagScorePanelData& data, const mahjong::tagScoreMelds& melds, DWORD rights);
  void ClearScore();
  const mahjong::CScorePanelModel& Model() const { return m_model; }
  bool IsLayered() const;
  void Render(HDC dc);

 protected:
  bool OnCreate(const CREATESTRUCTW& cs) override;
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC) override { return true; }
  void OnLButtonDown(UINT flags, POINT pt) override;
  bool OnCommand(WORD id, WORD code, HWND control) override;

 private:
  const CTileResources& m_tiles;
  mahjong::CScorePanelModel m_model;
  HINSTANCE m_pictures = nullptr;
  CSkinImage m_background;
  CPngImage m_ziMo;
  CPngImage m_fangPao;
  CBmpButton m_ok;
  CFont m_font;
};
