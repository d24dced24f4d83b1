// The Shengji card row: a child window showing one row of the game model (the hand or a seat's
// played cards) from the program's card bitmap, sized around its cards and clipped to their
// shapes by a window region (clicks between and above cards fall through to the view). A click
// on a card of a pickable row flips its pick in the model's row and tells the notify window
// (UM_SHJ_CARD_PICKED); a right click tells it UM_SHJ_RIGHT_CLICK.
#pragma once

#include <windows.h>

#include <vector>

#include "cards/shared/card_strip.h"
#include "cards/shared/win/card_pictures.h"
#include "cards/shengji/game/shengji_layout.h"
#include "platform/winui/wnd.h"

namespace shengji {

// The program's card bitmap (resource 200), loaded once and shared by every window.
const cards::CCardBitmap& ShjCardBitmap();

class CCardStripWnd : public CWnd {
 public:
  bool CreateRow(HWND parent, UINT id);
  // The model's row this window shows and changes.
  void Bind(cards::CCardStrip* row) { m_row = row; }
  void SetNotifyWindow(HWND window) { m_notify = window; }
  void SetAnchor(const tagShjAnchor& anchor);
  // The model's row changed: size, place, region and picture follow it.
  void Sync();
  tagShjRowGeometry Geometry() const;
  int HitTest(POINT p) const;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC dc) override { (void)dc; return true; }
  void OnLButtonDown(UINT flags, POINT pt) override;
  void OnLButtonUp(UINT flags, POINT pt) override;
  void OnRButtonUp(UINT flags, POINT pt) override;

 private:
  std::vector<tagShjRowItem> Items() const;

  cards::CCardStrip* m_row = nullptr;
  HWND m_notify = nullptr;
  tagShjAnchor m_anchor;
  int m_pressed = -1;
  // What the window last showed, so an unchanged row is not laid out again.
  std::vector<tagShjRowItem> m_shown;
  tagShjRowGeometry m_shownGeometry;
  bool m_shownFaces = false;
  tagShjPoint m_origin;
  tagShjSize m_size;
};

}  // namespace shengji
