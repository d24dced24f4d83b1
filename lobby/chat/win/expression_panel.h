// The emoticon panel: a small popup of the emoticons in a grid, made once per owner and then
// shown beside its button. A click on an item posts WM_EXPRESSION_PICK with the item's index to
// the owner and hides the panel; so does Enter on the item under the mouse; Escape or leaving
// the panel for another window hides it.
#pragma once

#include <windows.h>

#include "lobby/chat/expressions.h"
#include "platform/winui/wnd.h"

namespace lobby {

constexpr UINT WM_EXPRESSION_PICK = WM_USER + 100;

class CExpressionPanel final : public CWnd {
 public:
  static constexpr int kColumns = 8;
  static constexpr int kCellWidth = 44;
  static constexpr int kCellHeight = 24;

  bool CreateExpression(HWND owner);
  // The panel's whole size.
  SIZE GetFixSize() const;
  // Shows the panel with its bottom-left (or bottom-right) corner at a point of the screen.
  void ShowAt(POINT screen, bool rightAligned);
  // The item under a point of the panel's client area, -1 for none.
  int HitTest(POINT client) const;

 protected:
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC) override { return true; }
  void OnLButtonUp(UINT flags, POINT pt) override;
  void OnMouseMove(UINT flags, POINT pt) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Pick(int index);
  HWND owner_ = nullptr;
  int hover_ = -1;
};

}  // namespace lobby
