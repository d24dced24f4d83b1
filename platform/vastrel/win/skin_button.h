// A push button drawn from a picture of five states side by side (normal, pressed, hover,
// focused, disabled), each a fifth of the picture's width. Without a picture of its own it
// stretches the skin's push-button picture over itself; without a skin it draws a flat face.
// The window text is drawn centred over the picture.
#pragma once

#include <windows.h>

#include "platform/vastrel/win/skin_image.h"
#include "platform/vastrel/win/subclass_wnd.h"

enum : int {
  SKIN_BUTTON_NORMAL = 0,
  SKIN_BUTTON_PRESSED = 1,
  SKIN_BUTTON_HOVER = 2,
  SKIN_BUTTON_FOCUSED = 3,
  SKIN_BUTTON_DISABLED = 4,
  SKIN_BUTTON_STATES = 5,
};

class CSkinButton : public CSubclassWnd {
 public:
  // Which state picture a button shows.
  static int StateFor(bool enabled, bool pressed, bool hovered, bool focused);

  // Makes a child button of `parent` and attaches to it.
  bool Create(HWND parent, UINT id, const char* text, int x, int y, int cx, int cy, DWORD style = WS_VISIBLE);

  // The five-state picture `resourceId` of `instance` (NULL: the skin's module). With `resize`
  // the button takes the size of one state (its position stays) and, when the picture has
  // key-coloured pixels, their shape. False when the picture cannot be loaded.
  bool SetButtonImage(UINT resourceId, HINSTANCE instance, bool resize = true);
  // Back to the skin's push-button picture.
  void ClearButtonImage();
  void SetTextColor(COLORREF colour);
  // Text is drawn with this font (NULL: the skin's default font).
  void SetTextFont(HFONT font);

  bool IsHovered() const { return m_hovered; }
  int CurrentState() const;
  const CSkinImage& Image() const { return m_image; }

 protected:
  void OnAttached() override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool OnParentMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void DrawButton(HDC dc, const RECT& rect, int state);

 private:
  CSkinImage m_image;
  CSkinImage m_skinImage;  // the skin's picture, loaded on first use
  COLORREF m_textColour = RGB(0, 0, 0);
  HFONT m_font = nullptr;
  bool m_hovered = false;
  bool m_tracking = false;
};
