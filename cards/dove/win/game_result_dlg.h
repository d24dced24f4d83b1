// The end-of-game window (dialog 156, a child of the view): shaped by its background bitmap's
// key colour, dragged from anywhere, showing each chair's name, score and a win, loss or draw
// picture, and the tax.
#pragma once

#include <windows.h>

#include "platform/vastrel/win/skin_image.h"
#include "platform/winui/dialog.h"

class CGameResultDlg : public CDialog {
 public:
  static constexpr int kChairs = 3;

  CGameResultDlg();

  // Chairs beyond the table are ignored; the name is cut to 31 bytes (never in the middle of a
  // double-byte character).
  void SetScore(WORD chair, const char* name, LONG score);
  void SetTax(LONG tax) { m_lTax = tax; }
  LONG GetScore(WORD chair) const { return chair < kChairs ? m_lScores[chair] : 0; }
  const char* GetName(WORD chair) const { return chair < kChairs ? m_szNames[chair] : ""; }
  // Centres the window on its parent.
  void CentreOnParent();

 protected:
  bool OnInitDialog() override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC dc) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void Draw(HDC dc);

  LONG m_lTax = 0;
  LONG m_lScores[kChairs] = {};
  char m_szNames[kChairs][32] = {};
  CSkinImage m_back;
  CSkinImage m_cells;
};
