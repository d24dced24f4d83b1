// The own hand's mouse gestures over a card row: a click raises or lowers one card, a drag from
// a lowered card selects a range (shown under the overlay until the button comes up), a drag
// from a raised card moves the raised cards as one block. The window layer feeds it the view's
// mouse messages and carries out what each step asks for (capture, redraw, notices).
#pragma once

#include "cards/shared/card_strip.h"

namespace cards {

// What the caller does after a step; several may be set.
struct tagGestureResult {
  bool capture = false;  // take the mouse capture
  bool release = false;  // give it back
  bool redraw = false;
  bool notify = false;   // the selection changed: tell the game dialog
  bool arrange = false;  // Ferrundo: ask the dialog to arrange the hand in `arrangeMode`
  int arrangeMode = 0;
};

// Ferrundo's arrange request after a block move: keep the hand in the player's order.
constexpr int STRIP_ARRANGE_KEEP_ORDER = 4;

class CCardStripGesture {
 public:
  explicit CCardStripGesture(CCardStrip& strip) : m_strip(strip) {}

  tagGestureResult OnLButtonDown(int x, int y);
  tagGestureResult OnMouseMove(int x, int y);
  tagGestureResult OnLButtonUp(int x, int y);
  // The system's double click stands in for the second button-down; the button-up that follows
  // it belongs to no gesture.
  tagGestureResult OnLButtonDblClk(int x, int y);
  // The capture was taken away: the gesture ends where it is and the overlay goes.
  tagGestureResult Cancel();

  bool Active() const { return m_down >= 0; }
  int DownIndex() const { return m_down; }
  int LastIndex() const { return m_last; }
  bool Moved() const { return m_moved; }
  bool BlockMove() const { return m_blockMove; }
  bool RangeSelect() const { return m_rangeSelect; }

 private:
  void Clear();

  CCardStrip& m_strip;
  int m_down = -1;
  int m_last = -1;
  bool m_moved = false;
  bool m_blockMove = false;
  bool m_rangeSelect = false;
};

}  // namespace cards
