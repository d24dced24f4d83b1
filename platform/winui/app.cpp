/*
 * Derives the program's folder and name from its module path at construction, then pumps the
 * thread's messages. Run and PumpWaitingMessages both hand messages to DispatchOne, which first
 * lets PreTranslateMessage offer keys to the registered dialogs. Dialogs enter and leave that list
 * through AddModeless and RemoveModeless. An object built while no other is current becomes
 * Current until it is destroyed.
 */
#include "platform/winui/app.h"

#include "platform/winui/text.h"

#include <algorithm>
#include <exception>

namespace {
CWinApp* g_app = nullptr;  // the application object, the one global of the layer
}

CWinApp::CWinApp(HINSTANCE instance) : m_instance(instance ? instance : GetModuleHandleW(nullptr)) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    // A return equal to the buffer size means the path was cut: 260 in a buffer of 260 leads to a
    // retry with 520.
    const DWORD n = GetModuleFileNameW(m_instance, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) {
      path.clear();
      break;
    }
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);  // truncated: try a longer buffer
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  m_folderW = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos) name.resize(dot);
  m_folder = winui::WideToGbk(m_folderW);
  m_programName = winui::WideToGbk(name);
  m_profile.SetProfileName(m_programName.c_str());
  if (g_app == nullptr) g_app = this;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

CWinApp* CWinApp::Current() { return g_app; }

void CWinApp::SetRegistryKey(const char* key) { m_profile.SetRegistryKey(key); }

void CWinApp::AddModeless(HWND dialog) {
  if (dialog != nullptr && std::find(m_modeless.begin(), m_modeless.end(), dialog) == m_modeless.end())
    m_modeless.push_back(dialog);
}

void CWinApp::RemoveModeless(HWND dialog) {
  m_modeless.erase(std::remove(m_modeless.begin(), m_modeless.end(), dialog), m_modeless.end());
}

bool CWinApp::PreTranslateMessage(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  // A copy: a dialog may go away while it handles the key.
  const std::vector<HWND> dialogs = m_modeless;
  for (HWND dialog : dialogs) {
    // IsDialogMessageW translates and dispatches by itself, so after true the message must not be
    // dispatched again. The handle is tested because one dialog's key handling can destroy another
    // in the copied list.
    if (::IsWindow(dialog) && (msg.hwnd == dialog || IsChild(dialog, msg.hwnd)) && IsDialogMessageW(dialog, &msg))
      return true;
  }
  return false;
}

void CWinApp::DispatchOne(MSG& msg) {
  if (PreTranslateMessage(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

bool CWinApp::PumpWaitingMessages(int* exitCode) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      if (exitCode) *exitCode = static_cast<int>(msg.wParam);
      // WM_QUIT is off the queue now, so the caller has to end its own work on false.
      return false;
    }
    DispatchOne(msg);
  }
  return true;
}

int CWinApp::Run() {
  bool started = false;
  try {
    started = InitInstance();
  } catch (const std::exception& e) {
    OutputDebugStringA(e.what());
  }
  if (started) {
    MSG msg;
    BOOL got;
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0) {
      if (got == -1) break;
      DispatchOne(msg);
    }
    if (got == 0) m_exitCode = static_cast<int>(msg.wParam);
  }
  try {
    return ExitInstance();
  } catch (const std::exception& e) {
    OutputDebugStringA(e.what());
    // An exit that threw is not reported as 0.
    return m_exitCode != 0 ? m_exitCode : 1;
  }
}
