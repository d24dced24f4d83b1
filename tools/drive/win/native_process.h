// Starting native (Linux) helper programs, such as the test peer, from a Win32 test under Wine.
// Wine runs a Unix program through CreateProcess but gives no handle to wait on, so the program
// runs in the background with its output in a log file and its process id in a file.
#pragma once

#include <string>
#include <vector>

namespace drive {

class CNativeProcess {
 public:
  CNativeProcess() = default;
  ~CNativeProcess() { Stop(); }
  CNativeProcess(const CNativeProcess&) = delete;
  CNativeProcess& operator=(const CNativeProcess&) = delete;

  // `program` and `args` are Unix paths and words (UTF-8). `logPath` receives its output.
  // Waits up to `readyMs` for `readyText` to appear in the log; false when it does not.
  bool Start(const std::string& program, const std::vector<std::string>& args, const std::string& logPath,
             const std::string& readyText, unsigned readyMs);
  // Sends SIGTERM (and waits a moment for the program to go).
  void Stop();
  bool Running() const { return !pidPath_.empty(); }
  std::string ReadLog() const;

 private:
  std::string logPath_;
  std::string pidPath_;
};

// Runs a shell command line (Unix sh) and waits for it to finish; its output goes to `outPath`
// when given. True when it ran; the exit status is not available under Wine.
bool RunUnixShell(const std::string& command, unsigned waitMs);

// The Unix path of a Windows path (Z:\tmp\x -> /tmp/x), and back.
std::string UnixPathOf(const std::wstring& windowsPath);
std::wstring WindowsPathOf(const std::string& unixPath);

// Single-quoted for sh.
std::string ShellQuote(const std::string& word);

// A text file's contents ("" when missing), by Unix path.
std::string ReadUnixFile(const std::string& unixPath);

}  // namespace drive
