// A combo box whose closed face is painted from up to four bitmaps, matching the skinned
// dialogs. Combos made by Create are drop-down lists with owner-drawn items; combos of a
// dialog template are subclassed as they are, so an editable one stays editable.
#pragma once

#include <windows.h>

#include "platform/vastrel/win/skin_image.h"
#include "platform/vastrel/win/subclass_wnd.h"

class BitComboBoxVorleen : public CSubclassWnd {
 public:
  bool Create(HWND parent, UINT id, const RECT& rect, DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP);

  // Where the bitmaps are found first (NULL: the program's module; the skin's module after it).
  void SetResourceInstance(HINSTANCE instance) { m_instance = instance; }
  // Mode 1: left, right, middle.
  void SetComboBitmaps(UINT left, UINT right, UINT middle);
  // Mode 2: left, fourth, middle (the right one stays as it was).
  void SetComboBitmapsEx(UINT left, UINT fourth, UINT middle);
  void EnableCombo(bool enable) { EnableWindow(enable); }
  int DrawMode() const { return m_mode; }

  // Loads bitmap `id` from the program's module, then the skin's; false when neither has it.
  static bool AttachBitmapResource(CSkinImage& image, UINT id, HINSTANCE first = nullptr);

  // Item colours (the system's selection colours unless set).
  COLORREF m_crSelectBack;
  COLORREF m_crSelectText;
  COLORREF m_crNormalBack;
  COLORREF m_crNormalText;

  BitComboBoxVorleen();

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool OnParentMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void OnAttached() override;

 private:
  void LoadPictures();
  void PaintFace(HDC dc);

  HINSTANCE m_instance = nullptr;
  int m_mode = 0;
  UINT m_ids[4] = {0, 0, 0, 0};  // left, right, middle, fourth
  CSkinImage m_images[4];
};
