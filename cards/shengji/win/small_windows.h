// The Shengji view's four small child windows: the call bar (five buttons posting UM_SHJ_CALL),
// the bottom window (up to 8 cards), Halvista's counter-trump chooser (two cards; a click posts
// UM_SHJ_COUNTER_PICK) and the score window at the end of a hand (draggable).
#pragma once

#include <windows.h>

#include "cards/shengji/game/shengji_layout.h"
#include "platform/vastrel/win/skin_button.h"
#include "platform/vastrel/win/skin_image.h"
#include "platform/winui/wnd.h"

namespace shengji {

class CCallTrumpBar : public CWnd {
 public:
  bool CreateBar(HWND parent, UINT id);
  void SetEnableMask(BYTE mask);
  tagShjSize Size() const { return m_size; }

 protected:
  bool OnCommand(WORD id, WORD code, HWND control) override;

 private:
  CSkinButton m_buttons[5];
  tagShjSize m_size;
};

class CBottomCardWnd : public CWnd {
 public:
  bool CreateWnd(HWND parent, UINT id);
  void SetBottomCards(const BYTE* cards, BYTE count);
  tagShjSize Size() const { return m_size; }

 protected:
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC dc) override { (void)dc; return true; }

 private:
  CSkinImage m_back;
  tagShjSize m_size{291, 140};
  BYTE m_count = 0;
  BYTE m_cards[8] = {};
};

class CCounterPickWnd : public CWnd {
 public:
  bool CreateWnd(HWND parent, UINT id);
  void SetPickCards(const BYTE* cards);  // two cards, or null for none
  BYTE CardAt(int index) const { return index >= 0 && index < 2 ? m_cards[index] : 0; }
  void SetNotifyWindow(HWND window) { m_notify = window; }
  int HitTest(POINT p) const;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC dc) override;
  void OnLButtonDown(UINT flags, POINT pt) override;

 private:
  CSkinImage m_back;
  tagShjSize m_size{228, 140};
  BYTE m_cards[2] = {};
  int m_picked = -1;
  HWND m_notify = nullptr;
};

class CGameResultWnd : public CWnd {
 public:
  bool CreateWnd(HWND parent, UINT id);
  void SetHandResult(WORD gamePoints, WORD multiple, WORD bottomPoints, BYTE count, const BYTE* cards);
  void SetPlayerScore(WORD chair, const char* name, LONG score);
  tagShjSize Size() const { return m_size; }

 protected:
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC dc) override { (void)dc; return true; }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  CSkinImage m_back;
  CSkinImage m_icons;
  tagShjSize m_size{340, 358};
  WORD m_gamePoints = 0, m_multiple = 0, m_bottomPoints = 0;
  BYTE m_count = 0;
  BYTE m_cards[8] = {};
  LONG m_scores[4] = {};
  char m_names[4][32] = {};
};

}  // namespace shengji
