// Dremasol.exe: the frame's application object making Dremasol's game dialog.
#include "mahjong/dremasol/win/table_game_dlg.h"
#include "platform/kaldris/win/kaldris_app.h"

class CTableGameApp : public CKaldrisGameApp<dremasol::CTableGameDlg> {};

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) { return RunKaldrisProgram<CTableGameApp>(); }
