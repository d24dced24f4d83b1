// The frame's application object: makes the game dialog, starts it with the program's command
// line and runs the message loop until the dialog ends the program.
#pragma once

#include "platform/kaldris/win/kaldris_dlg.h"
#include "platform/winui/app.h"

#include <cstdlib>
#include <memory>
#include <new>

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

// The application of a game whose dialog is made without arguments.
template <class Dlg>
class CKaldrisGameApp : public CKaldrisApp {
 public:
  CKaldrisDlg* CreateGameDialog() override { return new (std::nothrow) Dlg; }
};

// A game program's whole run, for its wWinMain: the runtime's errors go to stderr, not a box.
template <class App>
int RunKaldrisProgram() {
  _set_error_mode(_OUT_TO_STDERR);
  App app;
  return app.Run();
}
