// Halvista.exe: the frame's application object making the Shengji game dialog of its edition.
#include <cstdlib>

#include "cards/shengji/win/table_game_dlg.h"
#include "platform/kaldris/win/kaldris_app.h"

class CTableGameApp : public CKaldrisApp {
 public:
  CKaldrisDlg* CreateGameDialog() override {
    return new shengji::CTableGameDlg(shengji::EShjEdition::Halvista, "升级游戏  --  Ver：1.0.0.1");
  }
};

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  _set_error_mode(_OUT_TO_STDERR);
  CTableGameApp app;
  return app.Run();
}
