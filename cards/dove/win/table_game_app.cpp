// Dove.exe: the frame's application object making Dove's game dialog.
#include "cards/dove/win/table_game_dlg.h"
#include "platform/kaldris/win/kaldris_app.h"

class CTableGameApp : public CKaldrisGameApp<CTableGameDlg> {};

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) { return RunKaldrisProgram<CTableGameApp>(); }
