// The glue every game dialog on the frame repeats: the caption, the program's icon on the frame
// window, the options item on the system menu and its command to the options slot. A game's
// dialog derives from this instead of the frame dialog, embeds its view and model as before, and
// keeps only what its own game adds.
#pragma once

#include <windows.h>

#include <string>

#include "platform/kaldris/win/kaldris_dlg.h"

class CKaldrisGameDlg : public CKaldrisDlg {
 public:
  // `iconId`: the program's icon resource; `optionCommand`: the system menu item's id (its low
  // four bits clear); `title`: the caption (GBK), nullptr keeps the frame's.
  CKaldrisGameDlg(CKaldrisView& view, UINT iconId, UINT optionCommand, const char* title = nullptr);
  // A derived dialog destroys the window itself first while its view and model still live; the
  // icons go after the window that shows them.
  ~CKaldrisGameDlg() override;

  // Dresses the frame, then the attached model sets up its window.
  bool InitGameWindow() override;

 protected:
  // The caption set on the frame; nullptr keeps the frame's.
  virtual const char* Title() const { return m_hasTitle ? m_title.c_str() : nullptr; }
  // Caption, icons and the options item, once: a dialog with its own InitGameWindow calls it first.
  void DressFrame();
  // The options item runs the options slot; everything else goes to the frame.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  UINT m_iconId;
  UINT m_optionCommand;
  bool m_hasTitle;
  std::string m_title;
  HICON m_bigIcon = nullptr;
  HICON m_smallIcon = nullptr;
};
