// The frame's application object: makes the game dialog, starts it with the program's command
// line and runs the message loop until the dialog ends the program.
#pragma once

#include "platform/kaldris/win/kaldris_dlg.h"
#include "platform/winui/app.h"

#include <memory>

class CKaldrisApp : public CWinApp {
 public:
  // The game's slot: a new game dialog, null when it cannot be made.
  virtual CKaldrisDlg* CreateGameDialog() = 0;

  CKaldrisDlg* GetGameDialog() const { return m_dialog.get(); }

 protected:
  bool InitInstance() override;
  int ExitInstance() override;
  // Start-up failed (no lobby, no block, no dialog): said in a box, then the program ends.
  virtual void ReportStartFailure(const char* text);

 private:
  std::unique_ptr<CKaldrisDlg> m_dialog;
};
