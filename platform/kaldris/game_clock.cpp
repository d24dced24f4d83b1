#include "platform/kaldris/game_clock.h"

void CGameClock::Set(WORD chair, unsigned id, unsigned seconds) {
  ++generation_;
  if (id == 0 || seconds == 0) {
    running_ = false;
    return;
  }
  running_ = true;
  chair_ = chair;
  id_ = id;
  left_ = seconds;
}

bool CGameClock::Kill(unsigned id) {
  if (!running_ || (id != 0 && id != id_)) return false;
  running_ = false;
  ++generation_;
  return true;
}

bool CGameClock::Tick(tagClockTick* tick) {
  if (!running_) return false;
  --left_;
  *tick = {chair_, id_, left_};
  if (left_ == 0) {
    running_ = false;
    ++generation_;
  }
  return true;
}
