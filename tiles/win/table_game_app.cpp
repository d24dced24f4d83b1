// Quivane.exe: prepares the process, makes the main window with the lobby's command line and
// runs it; a start-up that fails says why and ends.
#include <windows.h>
#include <objbase.h>
#include <commctrl.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/winui/app.h"
#include "tiles/win/table_game_dlg.h"

namespace {

std::wstring Wide(const std::string& gbk) {
  std::wstring out(gbk.size() + 1, L'\0');
  const int n = MultiByteToWideChar(936, 0, gbk.c_str(), -1, out.data(), int(out.size()));
  out.resize(n > 0 ? std::size_t(n - 1) : 0);
  return out;
}

class CTableGameApp : public CWinApp {
 public:
  bool InitInstance() override {
    OleInitialize(nullptr);
    InitCommonControls();
    std::srand(unsigned(std::time(nullptr)));
    // The program's folder: the component modules and the face pictures are found there.
    SetCurrentDirectoryW(ModuleFolderW().c_str());
    m_dialog = new tiles::CTableGameDlg;
    const wchar_t* line = GetCommandLineW();
    char gbk[2048] = {};
    WideCharToMultiByte(936, 0, line, -1, gbk, sizeof(gbk) - 1, nullptr, nullptr);
    m_dialog->SetCommandLine(gbk);
    if (!m_dialog->Create(nullptr) || !m_dialog->Failure().empty()) {
      const std::string reason = m_dialog->Failure().empty() ? "游戏主窗口创建失败" : m_dialog->Failure();
      const std::wstring text = L"由于 [ " + Wide(reason) + L" ] 游戏程序即将退出。";
      MessageBoxW(nullptr, text.c_str(), L"连连看游戏", MB_OK | MB_ICONERROR);
      delete m_dialog;
      m_dialog = nullptr;
      return false;
    }
    return true;
  }
  int ExitInstance() override {
    delete m_dialog;
    m_dialog = nullptr;
    OleUninitialize();
    return CWinApp::ExitInstance();
  }

 private:
  tiles::CTableGameDlg* m_dialog = nullptr;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  _set_error_mode(_OUT_TO_STDERR);
  CTableGameApp app;
  return app.Run();
}
