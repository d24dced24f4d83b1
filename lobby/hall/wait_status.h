// The lobby's one wait window while it waits for a server. Each request names its owner (the
// hall page, a room, the custom face dialog) so that only the owner that showed the window can
// hide it; a null owner hides whatever is shown.
#pragma once

#include <string>

// The window behind the holder (Win32: a captionless dialog with a 200 ms animation timer).
class IWaitWindow {
 public:
  virtual ~IWaitWindow() = default;
  // Makes the window and starts its animation timer; false when it cannot be made.
  virtual bool CreateWaitWindow() = 0;
  // Invalidates, sizes to 230 x 41 (position kept), shows, updates and brings it forward.
  virtual void PresentWaitWindow() = 0;
  virtual void DestroyWaitWindow() = 0;
  virtual void RepaintWaitWindow() = 0;
};

inline constexpr int kWaitFrames = 3;
inline constexpr int kWaitWidth = 230;
inline constexpr int kWaitHeight = 41;
inline constexpr unsigned kWaitTimerId = 1;
inline constexpr unsigned kWaitTimerPeriod = 200;

class CStatusHolder {
 public:
  explicit CStatusHolder(IWaitWindow& window) : window_(window) {}

  void ShowWaitStatus(const char* text, const void* owner);
  // True when the window went (owner null or the one that showed it).
  bool HideWaitStatus(const void* owner);
  // Timer 1: the next of the three animation frames.
  void OnAnimationTimer();

  bool IsShown() const { return shown_; }
  const void* Owner() const { return owner_; }
  // Kept with the request; the window draws only its animation.
  const std::string& Text() const { return text_; }
  int Frame() const { return frame_; }

 private:
  IWaitWindow& window_;
  bool shown_ = false;
  const void* owner_ = nullptr;
  std::string text_;
  int frame_ = 0;
};
