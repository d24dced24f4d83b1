// Ferrundo.exe: the frame's application object making Ferrundo's game dialog.
#include "cards/ferrundo/win/table_game_dlg.h"
#include "platform/kaldris/win/kaldris_app.h"

class CTableGameApp : public CKaldrisGameApp<CTableGameDlg> {};

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) { return RunKaldrisProgram<CTableGameApp>(); }
