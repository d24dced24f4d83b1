/*
 * Starts, watches and stops Unix programs from a Windows process under Wine, with the file system
 * as the only link between the two sides. CNativeProcess::Start builds a sh command line, runs it
 * through RunUnixShell and then polls the helper's log for the ready text. Stop reads the process
 * id back from a file inside a second shell command. A non-empty `pidPath_` is the mark that there
 * is a helper to stop.
 */
#include "tools/drive/win/native_process.h"

#include <windows.h>

#include <cstdio>

#include "platform/winui/text.h"

namespace drive {

// Single quotes in sh allow no escape inside them, so each quote closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'. An empty word becomes '' and so still
// counts as an argument.
std::string ShellQuote(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

std::string UnixPathOf(const std::wstring& windowsPath) {
  // Wine maps Z: to the Unix root; other drives are left to wine's own mapping.
  if (windowsPath.size() >= 2 && (windowsPath[0] == L'Z' || windowsPath[0] == L'z') && windowsPath[1] == L':') {
    // Dropping the two characters of "Z:" leaves `\tmp\x`, which becomes /tmp/x; a bare "Z:"
    // becomes the root.
    std::string rest = winui::WideToUtf8(windowsPath.substr(2));
    for (char& c : rest)
      if (c == '\\') c = '/';
    return rest.empty() ? "/" : rest;
  }
  wchar_t full[MAX_PATH];
  if (GetFullPathNameW(windowsPath.c_str(), MAX_PATH, full, nullptr) == 0) return {};
  // A relative path is completed first and goes round once more if it lies on Z:. Paths on other
  // drives give an empty string.
  if (full[0] == L'Z' || full[0] == L'z') return UnixPathOf(full);
  return {};
}

std::wstring WindowsPathOf(const std::string& unixPath) {
  std::wstring out = L"Z:" + winui::Utf8ToWide(unixPath);
  for (wchar_t& c : out)
    if (c == L'/') c = L'\\';
  return out;
}

std::string ReadUnixFile(const std::string& unixPath) {
  HANDLE file = CreateFileW(WindowsPathOf(unixPath).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) text.append(buffer, read);
  CloseHandle(file);
  return text;
}

bool RunUnixShell(const std::string& command, unsigned waitMs) {
  // A marker file tells when the command is done: Wine gives no process handle to wait on.
  char marker[64];
  std::snprintf(marker, sizeof(marker), "/tmp/drive-done-%lu-%lu", GetCurrentProcessId(), GetTickCount());
  // The subshell keeps an `exit` in the command from skipping the marker, and the semicolon
  // creates it after failure as well as success.
  const std::string line = "(" + command + "); : > " + marker;
  // Wine passes the command line to sh split on blanks outside double quotes; quote it whole.
  std::wstring cmd = L"Z:\\bin\\sh -c \"" + winui::Utf8ToWide(line) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi))
    return false;
  if (pi.hProcess) CloseHandle(pi.hProcess);
  if (pi.hThread) CloseHandle(pi.hThread);
  const std::wstring markerPath = WindowsPathOf(marker);
  const DWORD start = GetTickCount();
  // The unsigned difference stays right when the tick count wraps to 0.
  while (GetTickCount() - start < waitMs) {
    if (GetFileAttributesW(markerPath.c_str()) != INVALID_FILE_ATTRIBUTES) {
      DeleteFileW(markerPath.c_str());
      return true;
    }
    Sleep(10);
  }
  return false;
}

bool CNativeProcess::Start(const std::string& program, const std::vector<std::string>& args,
                           const std::string& logPath, const std::string& readyText, unsigned readyMs) {
  // One object holds one helper; starting over the old pid path would leave the earlier program
  // out of Stop's reach.
  Stop();
  char pid[64];
  std::snprintf(pid, sizeof(pid), "/tmp/drive-pid-%lu-%lu", GetCurrentProcessId(), GetTickCount());
  // `exec` puts the program in the shell's own process, so the id that `$!` records is the
  // program's and Stop signals the right one.
  std::string line = "exec " + ShellQuote(program);
  for (const auto& a : args) line += " " + ShellQuote(a);
  // setsid: the helper must not hold the test runner's pipes or die with the shell.
  const std::string command = "setsid sh -c " + ShellQuote(line) + " > " + ShellQuote(logPath) +
                              " 2>&1 < /dev/null & echo $! > " + ShellQuote(pid);
  if (!RunUnixShell(command, 10000)) return false;
  // Set before the wait, so a helper that never becomes ready can still be stopped and its log
  // read.
  pidPath_ = pid;
  logPath_ = logPath;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < readyMs) {
    if (ReadLog().find(readyText) != std::string::npos) return true;
    Sleep(20);
  }
  // A last look catches text written after the final poll, and is the only one when `readyMs` is
  // 0.
  return ReadLog().find(readyText) != std::string::npos;
}

void CNativeProcess::Stop() {
  if (pidPath_.empty()) return;
  RunUnixShell("kill $(cat " + ShellQuote(pidPath_) + ") 2>/dev/null; sleep 0.1; rm -f " + ShellQuote(pidPath_),
               5000);
  pidPath_.clear();
}

std::string CNativeProcess::ReadLog() const { return logPath_.empty() ? std::string() : ReadUnixFile(logPath_); }

}  // namespace drive
