// An edit control with a one-pixel frame in the skin's frame colour and its own text and back
// colours, whatever window it sits in.
#pragma once

#include <windows.h>

#include "platform/vastrel/win/subclass_wnd.h"
#include "platform/winui/gdi.h"

class CSkinEdit : public CSubclassWnd {
 public:
  void SetEditColours(COLORREF text, COLORREF back, COLORREF frame);
  COLORREF FrameColour() const;

 protected:
  void OnAttached() override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool OnParentMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void DrawFrame();

  COLORREF m_text = RGB(0, 0, 0);
  COLORREF m_back = RGB(255, 255, 255);
  COLORREF m_frame = CLR_INVALID;  // CLR_INVALID: the skin's frame colour
  CBrush m_backBrush;
};
