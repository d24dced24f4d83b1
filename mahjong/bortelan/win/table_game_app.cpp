// Bortelan.exe: the frame's application object making Bortelan's game dialog.
#include "mahjong/bortelan/win/table_game_dlg.h"
#include "platform/kaldris/win/kaldris_app.h"

class CTableGameApp : public CKaldrisGameApp<CTableGameDlg> {};

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) { return RunKaldrisProgram<CTableGameApp>(); }
