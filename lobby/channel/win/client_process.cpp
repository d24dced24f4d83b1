/*
 * Creates the named shared block through which the lobby's and the client's windows find each
 * other, runs the client's process and passes its copy-data messages on. CreateNamed builds a
 * block in locals and moves it into the members only once both windows are written, so a
 * CBridgeMapping is either complete or closed. Windows and processes travel as plain integers,
 * with 0 for none, and become Win32 handles again at each call. The handles StartProcess fills in
 * belong to its caller, who may wait on or terminate the process and must call CloseProcess last.
 */
#include "lobby/channel/win/client_process.h"

#include <cstdlib>
#include <ctime>

#include "lobby/serverlist/program_name.h"
#include "platform/winui/text.h"

using namespace bridge;

// ---- CBridgeMapping ----

bool CBridgeMapping::CreateNamed(const char* token, HWND lobbyWnd, HWND roomWnd) {
  // A failed call therefore leaves the object closed, not on its earlier block. Passing the
  // object's own Token() fails, as Close empties it before it is read.
  Close();
  if (token == nullptr || token[0] == '\0') return false;
  const std::wstring name = winui::GbkToWide(token);
  HANDLE mapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, BR_SHARED_SIZE, name.c_str());
  if (mapping == nullptr) return false;
  // CreateFileMappingW also returns a handle when the name exists, and only the last error tells
  // the two cases apart. The handle is owned first so that each early return below releases it.
  CHandle owned(mapping);
  // Someone else's block under our name: using it would hand our windows to a stranger.
  if (::GetLastError() == ERROR_ALREADY_EXISTS) return false;
  CMappedView view(::MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, BR_SHARED_SIZE));
  if (!view) return false;
  PrepareBridgeBlock(static_cast<tagBridgeShared*>(view.Get()), WindowValue(lobbyWnd), WindowValue(roomWnd));
  m_mapping = std::move(owned);
  m_view = std::move(view);
  std::size_t n = 0;
  while (n < BR_TOKEN_MAX && token[n] != '\0') ++n;
  // n is at most BR_TOKEN_MAX, the last index of m_token, so the terminator fits.
  for (std::size_t i = 0; i < n; ++i) m_token[i] = token[i];
  m_token[n] = '\0';
  return true;
}

bool CBridgeMapping::Create(DWORD serverAddress, WORD serverPort, HWND lobbyWnd, HWND roomWnd) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    // The random number is drawn before the time is read. After a collision the draw is mixed
    // with this process and the clock, so two lobbies started alike do not collide again.
    int random = std::rand();
    // The sum is taken as unsigned, where it wraps; in int it could overflow, which is undefined.
    if (attempt > 0) random = int(unsigned(random) + ::GetCurrentProcessId() + ::GetTickCount());
    const long now = long(std::time(nullptr));
    char token[BR_TOKEN_MAX + 1];
    if (!FormatBridgeToken(token, sizeof(token), serverAddress, serverPort, now, random)) return false;
    // Any failure here, not just a taken name, costs one attempt; a token that cannot be formatted
    // ends the call at once.
    if (CreateNamed(token, lobbyWnd, roomWnd)) return true;
  }
  return false;
}

// Pointers taken from Block() are dead after this, so their holders must let go first.
void CBridgeMapping::Close() {
  m_view.Reset();
  m_mapping.Reset();
  m_token[0] = '\0';
}

// ---- CClientHost ----

CClientHost::CClientHost(std::wstring folder) : m_folder(std::move(folder)) {
  // StartProcess appends the program name directly, so "C:\lobby" must become "C:\lobby\". An
  // empty folder stays empty, and the client then inherits the lobby's working directory.
  if (!m_folder.empty() && m_folder.back() != L'\\' && m_folder.back() != L'/') m_folder += L'\\';
}

void CClientHost::SendToWindow(DWORD to, DWORD from, WORD main, WORD sub, const void* body, WORD size) {
  CIPCSendCopyData(WindowFromValue(to), WindowFromValue(from)).SendData(main, sub, body, size);
}

DWORD CClientHost::GetWindowProcessId(DWORD wnd) {
  HWND hwnd = WindowFromValue(wnd);
  if (wnd == 0 || !::IsWindow(hwnd)) return 0;
  DWORD process = 0;
  ::GetWindowThreadProcessId(hwnd, &process);
  return process;
}

void CClientHost::ShowWindow(DWORD wnd, bool show) {
  HWND hwnd = WindowFromValue(wnd);
  if (wnd != 0 && ::IsWindow(hwnd)) ::ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
}

void CClientHost::BringToFront(DWORD wnd) {
  HWND hwnd = WindowFromValue(wnd);
  if (wnd == 0 || !::IsWindow(hwnd)) return;
  // SetForegroundWindow does not restore a minimized window, so that comes first.
  if (::IsIconic(hwnd)) ::ShowWindow(hwnd, SW_RESTORE);
  ::SetForegroundWindow(hwnd);
}

bool CClientHost::StartProcess(const char* program, const char* commandLine, tagClientProcess* process) {
  if (process == nullptr || program == nullptr || commandLine == nullptr || !IsBareFileName(program)) return false;
  // The program file is named outright, so nothing on the command line decides what runs.
  const std::wstring application = m_folder + winui::GbkToWide(program);
  // CreateProcessW may write into its command line, so it gets this writable copy.
  std::wstring line = winui::GbkToWide(commandLine);
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr,
                        m_folder.empty() ? nullptr : m_folder.c_str(), &si, &pi))
    return false;
  process->hProcess = reinterpret_cast<std::uintptr_t>(pi.hProcess);
  process->hThread = reinterpret_cast<std::uintptr_t>(pi.hThread);
  process->dwProcessId = pi.dwProcessId;
  process->dwThreadId = pi.dwThreadId;
  return true;
}

bool CClientHost::IsProcessRunning(std::uintptr_t hProcess) {
  // The zero wait returns at once; a failed wait also counts as not running.
  return hProcess != 0 && ::WaitForSingleObject(reinterpret_cast<HANDLE>(hProcess), 0) == WAIT_TIMEOUT;
}

bool CClientHost::WaitProcessEnd(std::uintptr_t hProcess, DWORD ms) {
  if (hProcess == 0) return true;
  HANDLE handle = reinterpret_cast<HANDLE>(hProcess);
  const DWORD start = ::GetTickCount();
  for (;;) {
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32 ms
    // spent, so 68 of 100 are left.
    const DWORD spent = ::GetTickCount() - start;
    const DWORD left = spent >= ms ? 0 : ms - spent;
    // Only messages other threads send are answered here: a client that talks while it closes
    // is heard, and nothing of the lobby's own input runs inside the wait.
    const DWORD woke = ::MsgWaitForMultipleObjects(1, &handle, FALSE, left, QS_SENDMESSAGE);
    if (woke == WAIT_OBJECT_0) return true;
    if (woke != WAIT_OBJECT_0 + 1) return ::WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
    // The peek itself delivers the pending sent messages to their window procedures; msg is not
    // used.
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    // Without this exit, a steady stream of sent messages could keep the loop going past ms.
    if (left == 0) return ::WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
  }
}

void CClientHost::TerminateProcess(std::uintptr_t hProcess) {
  // The call returns before the process has ended, and hProcess stays open, so the end can still
  // be waited for.
  if (hProcess != 0) ::TerminateProcess(reinterpret_cast<HANDLE>(hProcess), 0);
}

void CClientHost::CloseProcess(const tagClientProcess& process) {
  // The caller's struct keeps its old values, so this must run only once for each started process.
  if (process.hProcess != 0) ::CloseHandle(reinterpret_cast<HANDLE>(process.hProcess));
  if (process.hThread != 0) ::CloseHandle(reinterpret_cast<HANDLE>(process.hThread));
}

// ---- CClientChannelSink ----

CClientChannelSink::CClientChannelSink(CGameClientChannel& channel) : m_channel(channel) {
  m_receiver.SetChannelMessageSink(this);
}

void* CClientChannelSink::QueryInterface(const GUID& iid, DWORD version) {
  // The cast matters because the result leaves as void*: the caller turns it back into an
  // interface pointer.
  if (InterfaceMatches(iid, version, IID_IChannelEvents, VER_INTERFACE_DEFAULT) || AsksForUnknown(iid, version))
    return static_cast<IChannelEvents*>(this);
  return nullptr;
}

bool CClientChannelSink::OnClientMessage(const tagBridgeHead* head, const void* body, WORD size, HWND sender) {
  if (head == nullptr || sender == nullptr) return false;
  return m_channel.OnClientMessage(head->wMainCmd, head->wSubCmd, body, size, WindowValue(sender));
}
