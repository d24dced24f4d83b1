// A dialog without the system's caption: its border and caption come from the skin's dialog
// frame picture, the title is drawn in the caption, a skinned close button sits at its right
// end, and the caption drags the dialog. Static texts and the back take the skin's colours.
// Derived dialogs call CSkinDialog::OnInitDialog first and draw their own parts in
// OnDrawClientArea.
#pragma once

#include <windows.h>

#include "platform/vastrel/win/skin_aide.h"
#include "platform/vastrel/win/skin_button.h"
#include "platform/winui/dialog.h"

// The caption's close button.
inline constexpr UINT IDC_SKIN_CLOSE = 0xFF00;

class CSkinDialog : public CDialog {
 public:
  explicit CSkinDialog(UINT templateId, HINSTANCE instance = nullptr);

  // Height of the caption (the frame picture's top border); 24 without a skin.
  int GetCaptionHeight() const;
  const tagEncircleInfo& GetFrameInfo() const { return m_info; }
  bool HasSkinFrame() const { return !m_frame.ImageFrame.IsNull(); }
  COLORREF BackColour() const;
  HBRUSH BackBrush() const { return m_backBrush.Get(); }
  // Reloads the skin's pictures and colours (after a skin switch).
  void UpdateSkinResource();

 protected:
  bool OnInitDialog() override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC dc) override;
  void OnLButtonDown(UINT flags, POINT pt) override;
  void OnSize(UINT type, int width, int height) override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  // Draws over the skinned back and frame, in the client's coordinates.
  virtual void OnDrawClientArea(HDC dc, int width, int height);
  // The caption's title text (GBK); the window text by default.
  virtual std::string CaptionText() const { return GetWindowText(); }
  // A rounded window region of the dialog's size; derived dialogs with a shape of their own
  // return false.
  virtual bool WantsRoundRegion() const { return true; }

 private:
  void PlaceCloseButton(int width);
  void DrawSkin(HDC dc, int width, int height);

  tagEncircleImage m_frame;
  tagEncircleInfo m_info{24, 2, 2, 2};
  CSkinButton m_close;
  CBrush m_backBrush;
};

// The same dialog under the name the game clients' settings dialogs use.
using CSkinDialogEx = CSkinDialog;
