#include "platform/kaldris/win/kaldris_app.h"

#include "platform/winui/message_box.h"
#include "platform/winui/text.h"

bool CKaldrisApp::InitInstance() {
  // Settings live in the program's own profile, beside the lobby's.
  SetRegistryKey("PelmirantGame");
  m_dialog.reset(CreateGameDialog());
  if (!m_dialog) {
    ReportStartFailure("游戏窗口创建失败");
    return false;
  }
  const std::string commandLine = winui::WideToGbk(::GetCommandLineW());
  if (!m_dialog->CreateFrame(commandLine.c_str())) {
    m_dialog.reset();
    ReportStartFailure("游戏框架初始化失败，请从大厅进入游戏");
    return false;
  }
  return true;
}

int CKaldrisApp::ExitInstance() {
  // The dialog ended the loop with its close reason (0 the player, 1 the lobby).
  m_dialog.reset();
  return m_exitCode;
}

void CKaldrisApp::ReportStartFailure(const char* text) {
  m_exitCode = 2;
  winui::ShowMessageBox(nullptr, text, nullptr, MB_OK | MB_ICONERROR);
}
