/*
 * Brings the lobby up as a single copy and ends it again. InitInstance first yields to a running
 * copy, then prepares OLE, the control libraries, the settings, the context and the window class
 * before it creates the frame. A false return stops the sequence, and ExitInstance balances OLE
 * only if it was started.
 */
#include "lobby/app/lobby_app.h"

#include <commctrl.h>
#include <ole2.h>

#include "lobby/app/lobby_context.h"
#include "lobby/app/lobby_settings.h"
#include "platform/winui/handle.h"
#include "platform/winui/message_box.h"

namespace lobby {

namespace {

// Another copy's frame: restored if minimised and brought to the front.
bool ActivateRunningCopy() {
  HWND other = FindWindowW(LOBBY_WINDOW_CLASS, nullptr);
  if (other == nullptr) return false;
  if (IsIconic(other)) ShowWindow(other, SW_RESTORE);
  SetActiveWindow(other);
  BringWindowToTop(other);
  SetForegroundWindow(other);
  return true;
}

}  // namespace

bool CLobbyApp::InitInstance() {
  // The mutex only guards the start-up: two copies started together cannot both go on.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, LOBBY_WINDOW_CLASS);
  const bool locked = mutex != nullptr && WaitForSingleObject(mutex, 0) == WAIT_OBJECT_0;
  // The guard acts on every return path, so the mutex stays held until the frame exists and a
  // later copy can find it by class.
  struct tagMutexGuard {
    HANDLE handle;
    bool locked;
    ~tagMutexGuard() {
      if (handle == nullptr) return;
      if (locked) ReleaseMutex(handle);
      CloseHandle(handle);
    }
  } guard{mutex, locked};

  // The frame is sought even without the mutex, so a late copy still raises the first one; a copy
  // with neither just quits.
  if (ActivateRunningCopy() || !locked) return false;

  m_oleStarted = SUCCEEDED(OleInitialize(nullptr));
  LoadLibraryW(L"riched20.dll");
  LoadLibraryW(L"msftedit.dll");
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_LINK_CLASS};
  InitCommonControlsEx(&controls);

  SetRegistryKey(LOBBY_REGISTRY_KEY);
  LobbySettings().LoadGlobalSettings();

  if (!LobbyContext().InitLobbyContext()) {
    winui::ShowMessageBox(nullptr, "澄舟初始化失败，程序即将退出！", nullptr, MB_OK | MB_ICONSTOP);
    return false;
  }

  CWnd::tagClassArgs cls;
  cls.name = LOBBY_WINDOW_CLASS;
  cls.style = CS_DBLCLKS;
  cls.icon = LoadIconW(Instance(), MAKEINTRESOURCEW(128));
  cls.background = nullptr;
  if (!CWnd::RegisterWindowClass(cls)) return false;

  return m_frame.CreateFrame();
}

int CLobbyApp::ExitInstance() {
  if (m_oleStarted) OleUninitialize();
  return CWinApp::ExitInstance();
}

}  // namespace lobby
