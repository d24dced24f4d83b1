/*
 * Turns show and hide requests into calls on one window, made on the first show and destroyed on
 * hide.
 */
#include "lobby/hall/wait_status.h"

void CStatusHolder::ShowWaitStatus(const char* text, const void* owner) {
  if (!shown_) {
    if (!window_.CreateWaitWindow()) return;
    shown_ = true;
    frame_ = 0;
  }
  owner_ = owner;
  text_ = text != nullptr ? text : "";
  window_.PresentWaitWindow();
}

bool CStatusHolder::HideWaitStatus(const void* owner) {
  // With nothing shown owner_ is null, so a named owner gets false while null still gets true.
  if (owner != nullptr && owner != owner_) return false;
  if (shown_) window_.DestroyWaitWindow();
  shown_ = false;
  owner_ = nullptr;
  text_.clear();
  return true;
}

void CStatusHolder::OnAnimationTimer() {
  if (!shown_) return;
  frame_ = (frame_ + 1) % kWaitFrames;
  window_.RepaintWaitWindow();
}
