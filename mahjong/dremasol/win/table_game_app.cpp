// Dremasol.exe: the frame's application object making Dremasol's game dialog.
#include <cstdlib>

#include "mahjong/dremasol/win/table_game_dlg.h"
#include "platform/kaldris/win/kaldris_app.h"

class CTableGameApp : public CKaldrisApp {
 public:
  CKaldrisDlg* CreateGameDialog() override { return new dremasol::CTableGameDlg; }
};

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  _set_error_mode(_OUT_TO_STDERR);
  CTableGameApp app;
  return app.Run();
}
