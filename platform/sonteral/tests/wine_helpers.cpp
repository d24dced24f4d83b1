/*
 * Gives the Winsock tests a message pump, a server thread with a framed peer, and a native proxy
 * process. A test pumps its own thread while the server thread accepts a connection, wraps it in a
 * peer and hands it to the test's serve function. The peer's waits poll the server's stop flag,
 * which is how the destructor gets the thread back. The proxy process is driven only through files
 * in its folder: one announces the port, one asks it to stop and one confirms the end.
 */
#include "platform/sonteral/tests/wine_helpers.h"

#include <ws2tcpip.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/sonteral/framing.h"

namespace sonteral_test {

// Waits in slices of at most 20 ms, because `done` may depend on another thread or a file that
// posts no message here. With 50 ms allowed and 45 spent, the slice is 5 ms. The unsigned tick
// subtraction stays right when GetTickCount wraps.
bool PumpUntil(const std::function<bool()>& done, DWORD millis) {
  DWORD start = GetTickCount();
  while (!done()) {
    DWORD spent = GetTickCount() - start;
    if (spent >= millis) return done();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, millis - spent > 20 ? 20 : millis - spent, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return true;
}

// The condition is never true, so the pump runs for the whole time.
void PumpFor(DWORD millis) {
  PumpUntil([] { return false; }, millis);
}

CWinsock::CWinsock() {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
}
CWinsock::~CWinsock() { WSACleanup(); }

DWORD Address(const char* dotted) {
  in_addr a{};
  inet_pton(AF_INET, dotted, &a);
  DWORD out;
  memcpy(&out, &a, 4);
  return out;
}

// send may accept only part of the bytes, so the loop goes on from `at` until all are handed over.
bool CPeer::SendBytes(const std::vector<BYTE>& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    int n = send(s_, reinterpret_cast<const char*>(bytes.data() + at), int(bytes.size() - at), 0);
    if (n <= 0) return false;
    at += std::size_t(n);
  }
  return true;
}

bool CPeer::SendFrame(WORD main, WORD sub, const std::vector<BYTE>& body) {
  std::vector<BYTE> out(sonteral::kFrameHeadSize + body.size());
  if (sonteral::EncodeFrame(main, sub, body.data(), WORD(body.size()), out.data()) == 0) return false;
  return SendBytes(out);
}

// TCP keeps no frame borders, so one recv may bring half a frame or several. Bytes beyond the
// current frame stay in pending_ for the next call.
bool CPeer::ReadFrame(WORD* main, WORD* sub, std::vector<BYTE>* body) {
  for (;;) {
    if (pending_.size() >= sonteral::kFrameHeadSize) {
      std::size_t total = sonteral::kFrameHeadSize + sonteral::GetWord(pending_.data() + 2);
      // The mark and the length are tested before the body has arrived, so a broken head fails at
      // once instead of waiting for bytes that may never come.
      if (pending_[0] != sonteral::kFrameMark || total > sonteral::kMaxFrameSize) return false;
      if (pending_.size() >= total) {
        sonteral::CFrameDecoder decoder;
        bool got = false;
        bool ok = decoder.Feed(pending_.data(), total, [&](WORD m, WORD s, const void* b, WORD n) {
          *main = m;
          *sub = s;
          body->assign(static_cast<const BYTE*>(b), static_cast<const BYTE*>(b) + n);
          got = true;
          return true;
        });
        // The frame leaves the buffer even if decoding failed; the next call starts behind it.
        pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(total));
        return ok && got;
      }
    }
    char buffer[8192];
    if (!WaitData(10000)) return false;
    int n = recv(s_, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    pending_.insert(pending_.end(), buffer, buffer + n);
  }
}

// Selects for 20 ms at a time so that a set stop flag is noticed soon. A closed connection also
// counts as readable; the recv that follows tells the difference.
bool CPeer::WaitData(DWORD millis) {
  DWORD start = GetTickCount();
  while (!*stop_ && GetTickCount() - start < millis) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s_, &set);
    timeval tv{0, 20000};
    if (select(0, &set, nullptr, nullptr, &tv) > 0) return true;
  }
  return false;
}

// Data that still arrives is read and thrown away, without passing through pending_, until recv
// reports the end. Testing `spent` first keeps `millis - spent` from going below zero.
bool CPeer::SeesClose(DWORD millis) {
  DWORD start = GetTickCount();
  char buffer[256];
  for (;;) {
    DWORD spent = GetTickCount() - start;
    if (spent >= millis || !WaitData(millis - spent)) return false;
    int n = recv(s_, buffer, sizeof buffer, 0);
    if (n <= 0) return true;
  }
}

// Binds to port 0, so the system picks a free port and getsockname reads it back. If bind or
// listen fails, the port stays 0 and no thread starts.
CLoopbackServer::CLoopbackServer(const char* address, std::function<void(CPeer&)> serve) : serve_(std::move(serve)) {
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  inet_pton(AF_INET, address, &at.sin_addr);
  if (bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || listen(listener_, 4) != 0) return;
  int len = sizeof at;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &len);
  port_ = ntohs(at.sin_port);
  thread_ = std::thread([this] {
    while (!stop_) {
      fd_set set;
      FD_ZERO(&set);
      FD_SET(listener_, &set);
      timeval tv{0, 50000};
      if (select(0, &set, nullptr, nullptr, &tv) <= 0) continue;
      SOCKET s = accept(listener_, nullptr, nullptr);
      if (s == INVALID_SOCKET) continue;
      ++accepted_;
      // The peer lives only for this call and does not close the socket itself, so serve_ must not
      // keep a reference to it.
      CPeer peer(s, &stop_);
      serve_(peer);
      closesocket(s);
    }
  });
}

// The thread selects and accepts on listener_, so it is joined before the socket is closed. It is
// not joinable when the constructor gave up early.
CLoopbackServer::~CLoopbackServer() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  closesocket(listener_);
}

namespace {

// A file that cannot be opened gives an empty string, which Log and the port reading rely on.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Wine maps Z: to the Unix root by default, so "/tmp/a" becomes "Z:\tmp\a".
std::string DosPath(std::string unix_path) {
  for (char& c : unix_path)
    if (c == '/') c = '\\';
  return "Z:" + unix_path;
}

}  // namespace

CProxyProcess::CProxyProcess(const char* kind, const char* address, const char* name, const char* user,
                             const char* password) {
  unix_dir_ = std::string(SONTERAL_TEST_DIR) + "/proxy-" + name;
  dos_dir_ = DosPath(unix_dir_);
  CreateDirectoryA(dos_dir_.c_str(), nullptr);
  // The folder outlives a run. A leftover "ready" would end the wait below at once with an old
  // port, and a leftover "gone" would end the destructor's wait too early.
  DeleteFileA((dos_dir_ + "\\ready").c_str());
  DeleteFileA((dos_dir_ + "\\gone").c_str());
  std::string command = "Z:\\usr\\bin\\python3 \"" + std::string(SONTERAL_PROXY_HOST) + "\" " + kind + " " + address +
                        " \"" + unix_dir_ + "\"";
  if (user != nullptr) command += std::string(" ") + user + " " + password;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  // A native program started from Wine gives no process handle to wait on; the script reports
  // through files in its folder instead.
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
  if (pi.hProcess) CloseHandle(pi.hProcess);
  if (pi.hThread) CloseHandle(pi.hThread);
  std::string ready = dos_dir_ + "\\ready";
  PumpUntil([&] { return GetFileAttributesA(ready.c_str()) != INVALID_FILE_ATTRIBUTES; }, 15000);
  // The file can exist a moment before its number is written. If it never came, the text is empty
  // and atoi gives port 0.
  Sleep(20);
  port_ = WORD(std::atoi(ReadFile(ready).c_str()));
}

CProxyProcess::~CProxyProcess() {
  std::string stop = dos_dir_ + "\\stop";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // wait for "gone" begins.
  std::ofstream(stop.c_str()) << "1\n";
  std::string gone = dos_dir_ + "\\gone";
  PumpUntil([&] { return GetFileAttributesA(gone.c_str()) != INVALID_FILE_ATTRIBUTES; }, 5000);
}

std::string CProxyProcess::Log() const {
  return ReadFile(dos_dir_ + "\\server.out") + ReadFile(dos_dir_ + "\\danted.log") +
         ReadFile(dos_dir_ + "\\tinyproxy.log");
}

}  // namespace sonteral_test
