// Kestova's small windows over the table: the start options and the forced-exit panel. Each is
// a translucent popup shaped by its background and owned by the game's frame window, so it
// hides and shows with the frame; each is made on first use and kept.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "mahjong/kestova/game/kestova_game.h"
#include "platform/vastrel/win/skin_button.h"
#include "platform/vastrel/win/skin_image.h"
#include "platform/winui/gdi.h"
#include "platform/winui/wnd.h"

// The start options: status (2), limited rounds (2) and turn time (3), and the start button,
// which posts UM_MJ_READY to the game dialog and hides the window. Locked: only the fixed
// values are shown and clicks choose nothing.
class CStartDlg : public CWnd {
 public:
  static constexpr BYTE kAlpha = 210;
  static constexpr int kOptions = 7;

  // owner: the frame window; dialog: where the start button's message goes.
  void Offer(HWND owner, HWND dialog, int x, int y, bool locked, int status, int limitOption, int timeOption,
             bool show);
  void Place(int x, int y);
  kestova::tagStartChoice Read() const;
  void Close();
  bool Locked() const { return m_locked; }
  bool Selected(int option) const { return option >= 0 && option < kOptions && m_selected[option]; }
  // Where option i stands in the window (tests click there).
  RECT OptionRect(int option) const;
  HWND StartButton() const { return m_start; }

 protected:
  bool OnCreate(const CREATESTRUCTW& cs) override;
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC) override { return true; }
  void OnLButtonDown(UINT flags, POINT pt) override;
  bool OnCommand(WORD id, WORD code, HWND control) override;

 private:
  void SetMode(bool locked, int status, int limitOption, int timeOption);
  void Render(HDC dc);

  HWND m_dialog = nullptr;
  bool m_locked = false;
  int m_fixed[3] = {-1, -1, -1};
  bool m_selected[kOptions] = {};
  CSkinImage m_back;
  CPngImage m_status, m_limit, m_time, m_titles[3], m_marquee;
  CSkinButton m_start;
};

// The forced-exit panel: request mode asks the player (300 sends the request, 301 cancels);
// vote mode asks about another player's request (302 agrees, 303 refuses). Each button hides it.
class CDlgExit : public CWnd {
 public:
  static constexpr BYTE kAlpha = 220;

  void Show(HWND owner, HWND dialog, int x, int y, bool requestMode, const char* requester, bool show);
  bool RequestMode() const { return m_requestMode; }
  const std::string& Requester() const { return m_requester; }

 protected:
  bool OnCreate(const CREATESTRUCTW& cs) override;
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC) override { return true; }
  bool OnCommand(WORD id, WORD code, HWND control) override;

 private:
  HWND m_dialog = nullptr;
  bool m_requestMode = true;
  std::string m_requester;
  CSkinImage m_back;
  CSkinButton m_buttons[4];
};

// The task panel, opened from the task icon: its title lights while the cursor is over the second
// quarter of it; a click drags the panel.
class CDlgTask : public CWnd {
 public:
  static constexpr BYTE kAlpha = 220;

  // Shows it centred on (x, y / 2) on the screen, or hides it.
  void Show(HWND owner, int x, int y, bool show);
  bool Hovered() const { return m_hovered; }

 protected:
  bool OnCreate(const CREATESTRUCTW& cs) override;
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC) override { return true; }
  void OnMouseMove(UINT flags, POINT pt) override;
  void OnLButtonDown(UINT flags, POINT pt) override;

 private:
  CSkinImage m_back;
  CPngImage m_top;
  bool m_hovered = false;
};

// The end-of-round snapshot: a copy of the table as it stood when a round ended without a
// winner, painted stretched to the window with the drawn-game text; a click drags it, then it
// hides.
class CDlgEnd : public CWnd {
 public:
  // Copies `width` x `height` of `source` (null: keeps the copy it has) and shows or hides it
  // with its top-left corner at (x, y) on the screen.
  void Show(HWND owner, int x, int y, HDC source, int width, int height, bool show);
  bool HasSnapshot() const { return m_copy != nullptr && m_copy->Valid(); }

 protected:
  bool OnCreate(const CREATESTRUCTW& cs) override;
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC) override { return true; }
  void OnLButtonDown(UINT flags, POINT pt) override;

 private:
  CPngImage m_text;
  std::unique_ptr<CMemoryDC> m_copy;
  int m_width = 0, m_height = 0;
};

// Makes a popup translucent (when the system has layered windows) and shapes it by `shape`.
void MakeShapedPopup(HWND hwnd, const CSkinImage& shape, BYTE alpha);
