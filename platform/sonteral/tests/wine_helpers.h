// Test helpers for the Winsock part: a message pump, a framing server on a loopback address run
// by a thread of the test, and a real proxy server run as a native process.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace sonteral_test {

// Dispatches this thread's messages until `done` holds or `millis` pass; returns `done()`.
bool PumpUntil(const std::function<bool()>& done, DWORD millis);
void PumpFor(DWORD millis);

// Winsock for the test's own sockets.
class CWinsock {
 public:
  CWinsock();
  ~CWinsock();
};

// A blocking socket helper for the server side.
class CPeer {
 public:
  CPeer(SOCKET s, const std::atomic<bool>* stop) : s_(s), stop_(stop) {}
  bool SendBytes(const std::vector<BYTE>& bytes);
  bool SendFrame(WORD main, WORD sub, const std::vector<BYTE>& body = {});
  // Reads the next frame; false at the end of the stream, on a broken frame or after 10 s.
  bool ReadFrame(WORD* main, WORD* sub, std::vector<BYTE>* body);
  // True when the other side closed (recv gives 0 or an error) within `millis`.
  bool SeesClose(DWORD millis);
  SOCKET Socket() const { return s_; }

 private:
  // Waits for data until `millis` pass or the server stops; true when there is some.
  bool WaitData(DWORD millis);

  SOCKET s_;
  const std::atomic<bool>* stop_;
  std::vector<BYTE> pending_;
};

// Listens on address:0 and runs `serve` for each accepted connection, one at a time, on its own
// thread. Stops (and joins) when destroyed: a serve function that still waits on its client is
// woken; waits also end by themselves after 10 s.
class CLoopbackServer {
 public:
  CLoopbackServer(const char* address, std::function<void(CPeer&)> serve);
  ~CLoopbackServer();
  WORD Port() const { return port_; }
  int Accepted() const { return accepted_; }

 private:
  SOCKET listener_ = INVALID_SOCKET;
  WORD port_ = 0;
  std::function<void(CPeer&)> serve_;
  std::atomic<int> accepted_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A real proxy (danted for "socks", tinyproxy for "http") on `address`, started by the native
// helper script and stopped on destruction. Port() is 0 when it did not come up.
class CProxyProcess {
 public:
  CProxyProcess(const char* kind, const char* address, const char* name, const char* user = nullptr,
                const char* password = nullptr);
  ~CProxyProcess();
  WORD Port() const { return port_; }
  std::string Log() const;

 private:
  std::string unix_dir_;
  std::string dos_dir_;
  WORD port_ = 0;
};

DWORD Address(const char* dotted);

}  // namespace sonteral_test
