// Dremasol's and Bortelan's operation panel: a shaped child of the game view with one shaped
// button per claim and a give-up button (five-frame strips, as the skin buttons take them). A button posts UM_MJ_CLAIM with its action bit to the
// game dialog.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "mahjong/shared/table_widgets.h"
#include "mahjong/shared/win/bmp_button.h"
#include "platform/vastrel/win/skin_image.h"
#include "platform/winui/wnd.h"

class COperatePanel : public CWnd {
 public:
  explicit COperatePanel(mahjong::enRuleSet program) : m_program(program) {}

  // `main` gets the claims; `pictures` holds the panel's bitmaps.
  bool Create(HWND parent, int x, int y, HINSTANCE pictures, HWND main);
  // Enables the buttons of the offered claims; shows the panel when anything is offered.
  void UpdateButtons(BYTE offered);
  HWND Button(WORD id) const;

 protected:
  bool OnCreate(const CREATESTRUCTW& cs) override;
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC) override { return true; }
  bool OnCommand(WORD id, WORD code, HWND control) override;

 private:
  mahjong::enRuleSet m_program;
  HINSTANCE m_pictures = nullptr;
  HWND m_main = nullptr;
  CSkinImage m_background;
  std::vector<mahjong::tagPanelButton> m_layout;
  std::vector<std::unique_ptr<CBmpButton>> m_buttons;
};
