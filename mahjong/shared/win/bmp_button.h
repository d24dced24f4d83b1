// Kestova's claim button: an owner-drawn push button shaped like its picture (five frames in a
// row on magenta: normal, pressed, hover, unused, disabled) that fades between its normal, hover
// and pressed frames. A click is an ordinary BN_CLICKED to the parent.
#pragma once

#include <windows.h>

#include "platform/vastrel/win/skin_image.h"
#include "platform/vastrel/win/subclass_wnd.h"

class CBmpButton : public CSubclassWnd {
 public:
  static constexpr int kFrames = 5;
  static constexpr int kFadeTop = 250;
  static constexpr int kFadeStep = 25;

  CBmpButton() = default;
  ~CBmpButton() override;

  // A child button of `parent` at (x, y), sized by SetBitmap.
  bool Create(HWND parent, UINT id, int x, int y);
  // Bitmap `id` of `instance`: the window takes the normal frame's shape and one frame's size.
  bool SetBitmap(HINSTANCE instance, UINT id);

  int FrameWidth() const { return m_frameWidth; }
  int FrameHeight() const { return m_frameHeight; }
  int FadeAlpha() const { return m_fadeAlpha; }
  int FadeSourceX() const { return m_fadeSource; }
  int FadeTicks() const { return m_fadeTicks; }
  bool Pressed() const { return m_pressed; }
  const CSkinImage& Picture() const { return m_picture; }

 protected:
  void OnAttached() override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool OnParentMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void StartFade(int frame, UINT interval);
  void FadeStep();
  void ReleasePictureDC();

  CSkinImage m_picture;
  HDC m_pictureDC = nullptr;
  HGDIOBJ m_oldBitmap = nullptr;
  int m_frameWidth = 0;
  int m_frameHeight = 0;
  bool m_enabled = true;
  bool m_pressed = false;
  bool m_tracking = true;
  int m_fadeSource = 0;
  int m_fadeAlpha = 0;
  int m_fadeTicks = 0;  // fade steps drawn since the last fade began
};
