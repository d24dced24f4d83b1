// The end-score panel: a half-transparent shaped popup over the table, owned by the game's
// window, with the winning hand, how it was won and every player's score. Dragged by any point
// of its client area; OK clears and hides it.
#pragma once

#include <windows.h>

#include "mahjong/shared/table_widgets.h"
#include "mahjong/shared/win/tile_resources.h"
#include "mahjong/shared/win/bmp_button.h"
#include "platform/vastrel/win/skin_image.h"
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
  virtual void ClearScore();
  const mahjong::CScorePanelModel& Model() const { return m_model; }
  bool IsLayered() const;
  void Render(HDC dc);

 protected:
  bool OnCreate(const CREATESTRUCTW& cs) override;
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC) override { return true; }
  void OnLButtonDown(UINT flags, POINT pt) override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  virtual mahjong::tagScoreLayout CurrentLayout(int width) const { return m_model.Layout(width); }
  virtual void OnPanelCreated() {}
  HINSTANCE Pictures() const { return m_pictures; }

 private:
  const CTileResources& m_tiles;
  mahjong::CScorePanelModel m_model;
  HINSTANCE m_pictures = nullptr;
  CSkinImage m_background;
  CPngImage m_ziMo;
  CPngImage m_fangPao;
  CPngImage m_zhuang;
  CBmpButton m_ok;
  CFont m_font;
};

// Bortelan's panel: one winner at a time; button 1007 steps to the next winner round the table.
class CEndScorePanelEx : public CEndScorePanel {
 public:
  static constexpr UINT kNextWinner = 1007;
  explicit CEndScorePanelEx(const CTileResources& tiles) : CEndScorePanel(tiles, mahjong::RULES_BORTELAN) {}

  bool SetScoreData(const mahjong::tagScorePanelDataEx& data, const mahjong::tagScoreMelds (&melds)[4]);
  void ClearScore() override;
  const mahjong::CScorePanelModelEx& ModelEx() const { return m_modelEx; }

 protected:
  void OnPanelCreated() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  mahjong::tagScoreLayout CurrentLayout(int width) const override { return m_modelEx.Layout(width); }

 private:
  mahjong::CScorePanelModelEx m_modelEx;
  CBmpButton m_next;
};
