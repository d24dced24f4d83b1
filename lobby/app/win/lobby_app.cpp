/*
 * Runs the lobby from start to end around one frame window. InitInstance yields to a running copy,
 * prepares the libraries, settings, context and web host, and then builds the frame, which works
 * on the context, logon form, store and settings owned here. Handlers given to the frame save the
 * settings on close and after an accepted options dialog. ExitInstance removes the frame before
 * OLE is ended.
 */
#include "lobby/app/win/lobby_app.h"

#include <commctrl.h>
#include <ole2.h>

#include <cstdio>
#include <string>

#include "lobby/app/win/lobby_context.h"
#include "lobby/options/option_dialog_model.h"
#include "lobby/options/win/system_option_dialog.h"
#include "platform/winui/handle.h"
#include "platform/winui/message_box.h"
#include "platform/winui/text.h"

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

void InstallTestMessageBoxes() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"PELMIRANT_TEST_BOXES", path, MAX_PATH);
  // Zero means unset or empty; a count of MAX_PATH or more is the size needed, and the buffer then
  // holds no usable path.
  if (n == 0 || n >= MAX_PATH) return;
  const std::wstring file(path, n);
  // The file name is captured by value because the handler is called long after this function has
  // returned.
  winui::ReplaceMessageBox([file](HWND, const char* text, const char* caption, UINT flags) {
    std::string line = winui::WideToUtf8(winui::GbkToWide(caption != nullptr ? caption : "")) + "\t";
    // One line a box: line feeds of the text are written as "\n".
    for (char c : winui::WideToUtf8(winui::GbkToWide(text != nullptr ? text : ""))) {
      if (c == '\n')
        line += "\\n";
      else
        line += c;
    }
    line += "\n";
    // The file is opened anew for each box and written at its end; the sharing flags let a test
    // read it while the lobby runs.
    HANDLE out = CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteFile(out, line.data(), DWORD(line.size()), &written, nullptr);
      CloseHandle(out);
    }
    // The mask drops the icon and default-button bits: MB_YESNO | MB_ICONQUESTION is 0x24, which
    // leaves 4, MB_YESNO.
    return (flags & 0x0F) == MB_YESNO || (flags & 0x0F) == MB_YESNOCANCEL ? IDYES : IDOK;
  });
}

// Members are built in the order of their declaration, so the store and protector exist before the
// settings, and all three before the logon form.
CLobbyApp::CLobbyApp(HINSTANCE instance)
    : CWinApp(instance),
      store_(HKEY_CURRENT_USER, "PelmirantGame", "Tovarin"),
      settings_(store_, protector_),
      logonForm_(store_, protector_, settings_, LOBBY_DEFAULT_LOGON_HOST) {}

bool CLobbyApp::InitInstance() {
  // The mutex only guards the start-up: two copies started together cannot both go on.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, LOBBY_WINDOW_CLASS);
  const bool locked = mutex != nullptr && WaitForSingleObject(mutex, 0) == WAIT_OBJECT_0;
  // Released on every return path, so a successful start holds the mutex until the frame can be
  // found by its class.
  struct tagMutexGuard {
    HANDLE handle;
    bool locked;
    ~tagMutexGuard() {
      if (handle == nullptr) return;
      if (locked) ReleaseMutex(handle);
      CloseHandle(handle);
    }
  } guard{mutex, locked};

  if (ActivateRunningCopy() || !locked) return false;

  // Comes before the first step that can show a box, so the failure message below is caught as
  // well.
  InstallTestMessageBoxes();
  oleStarted_ = SUCCEEDED(OleInitialize(nullptr));
  LoadLibraryW(L"riched20.dll");
  LoadLibraryW(L"msftedit.dll");
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_LINK_CLASS};
  InitCommonControlsEx(&controls);

  SetRegistryKey("PelmirantGame");
  settings_.LoadGlobalSettings();

  if (!context_.InitLobbyContext()) {
    winui::ShowMessageBox(nullptr, "澄舟初始化失败，程序即将退出！", nullptr, MB_OK | MB_ICONSTOP);
    return false;
  }
  // The web panels' sites answer for the lobby and hand pages its external object.
  webHost_.Enable();

  CWnd::tagClassArgs cls;
  cls.name = LOBBY_WINDOW_CLASS;
  cls.style = CS_DBLCLKS;
  cls.icon = LoadIconW(Instance(), MAKEINTRESOURCEW(128));
  cls.background = nullptr;
  if (!CWnd::RegisterWindowClass(cls)) return false;

  frame_ = std::make_unique<CLobbyFrame>(context_, logonForm_, store_, settings_);
  frame_->SetCloseHandler([this] { settings_.SaveGlobalSettings(); });
  frame_->SetOptionsHandler([this](HWND frame) {
    // Without a room in front there is no kind or server whose table rules could be set.
    CSystemOptionModel model(settings_, nullptr, nullptr);
    CSystemOptionDialog dialog(model, nullptr, frame);
    // Any answer but OK leaves here, so nothing is saved and the rooms do not reload.
    if (dialog.DoModal(frame) != IDOK) return;
    settings_.SaveGlobalSettings();
    frame_->ReloadRoomOptions();
  });
  if (!frame_->CreateFrame()) return false;
  // The hall page is asked for only after CreateFrame, and it may be null; the logon form then
  // gets no owner here.
  if (CHallPage* hall = frame_->HallPage()) logonForm_.SetOwnerWindow(hall->GetSafeHwnd());
  // The hot key belongs to the frame's window, so it must exist first. The result is not used: a
  // key combination that is already taken does not stop the start-up.
  CLobbyContext::RegisterBossKey(frame_->GetSafeHwnd(), BOSS_HOT_KEY_ID, settings_.m_wBossHotKey);
  return true;
}

int CLobbyApp::ExitInstance() {
  // The frame goes now and not with the other members, so that its windows are gone while OLE is
  // still running.
  frame_.reset();
  if (oleStarted_) OleUninitialize();
  return CWinApp::ExitInstance();
}

}  // namespace lobby
