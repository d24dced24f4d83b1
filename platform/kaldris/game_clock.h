// The frame's game clock: one count-down of whole seconds for one chair at a time, as the games
// use it (a new clock replaces the running one). The host calls Tick once a second.
#pragma once

#include "wire/types.h"

struct tagClockTick {
  WORD wChair;
  unsigned uId;
  unsigned uSecondsLeft;
};

class CGameClock {
 public:
  // Starts clock `id` for `chair` with `seconds` to run; the first tick comes a second later
  // with seconds - 1 left. A clock of 0 seconds, or of id 0, only stops the running one.
  void Set(WORD chair, unsigned id, unsigned seconds);
  // Stops the running clock when it is `id`, or whatever runs for id 0. True when one stopped.
  bool Kill(unsigned id);
  // A second passed: the tick to hand to the game, false when no clock runs. After the tick of
  // 0 seconds the clock has ended.
  bool Tick(tagClockTick* tick);

  bool IsRunning() const { return running_; }
  WORD GetChair() const { return chair_; }
  unsigned GetId() const { return id_; }
  unsigned GetSecondsLeft() const { return running_ ? left_ : 0; }
  // Grows with every start and stop, so a caller can tell whether the game replaced the clock
  // while handling a tick.
  unsigned GetGeneration() const { return generation_; }

 private:
  bool running_ = false;
  WORD chair_ = 0xFFFF;
  unsigned id_ = 0;
  unsigned left_ = 0;
  unsigned generation_ = 0;
};
