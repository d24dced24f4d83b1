// Ferrundo.exe: the frame's application object making Ferrundo's game dialog.
#include <cstdlib>

#include "cards/ferrundo/win/table_game_dlg.h"
#include "platform/kaldris/win/kaldris_app.h"

class CTableGameApp : public CKaldrisApp {
 public:
  CKaldrisDlg* CreateGameDialog() override { return new CTableGameDlg; }
};

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  _set_error_mode(_OUT_TO_STDERR);
  CTableGameApp app;
  return app.Run();
}
