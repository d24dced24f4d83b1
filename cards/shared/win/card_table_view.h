// The game view of the card tables whose own hand is a card row drawn by the view (Dove,
// Ferrundo): the mouse goes to the own row's gestures and the hand cursor, and the view's
// requests go to the game dialog. The game's view keeps what its table draws and says.
#pragma once

#include <windows.h>

#include <cstddef>

#include "cards/shared/card_gesture.h"
#include "cards/shared/win/card_strip_ctrl.h"
#include "platform/kaldris/win/kaldris_view.h"

namespace cards {

// A button of a card table: its control id, its picture, its text while it has no picture, and
// the message and wParam a click sends the game dialog.
struct tagViewButton {
  WORD id;
  WORD bitmap;
  const char* label;
  UINT message;
  WPARAM wParam;
};

// The button of `buttons` with control id `id`; null when none has it.
template <std::size_t N>
const tagViewButton* FindViewButton(const tagViewButton (&buttons)[N], WORD id) {
  for (const tagViewButton& b : buttons)
    if (b.id == id) return &b;
  return nullptr;
}

class CCardTableView : public CKaldrisView {
 public:
  using CKaldrisView::CKaldrisView;

 protected:
  // The own hand's row, which the gestures act on.
  virtual CCardStripCtrl& OwnRow() = 0;
  // The rows take the model's state before a press is tested against them.
  virtual void SyncRows() = 0;
  // What a gesture changed: the game's view copies the row back, tells the dialog, redraws.
  virtual void AfterGesture(const tagGestureResult& result) = 0;

  // A message to the game dialog (the view's parent), lParam 0.
  void SendToDialog(UINT message, WPARAM wParam = 0);

  void OnLButtonDown(UINT flags, POINT pt) override;
  void OnMouseMove(UINT flags, POINT pt) override;
  void OnLButtonUp(UINT flags, POINT pt) override;
  // The hand cursor over the own cards; a lost capture ends the gesture.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace cards
