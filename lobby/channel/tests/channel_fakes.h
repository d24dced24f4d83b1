// Recording ports for the lobby side of the channel.
#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "lobby/channel/game_client_channel.h"

// The body is copied because the channel builds many of its messages in buffers on the stack.
struct tagSentMessage {
  DWORD to;
  DWORD from;
  WORD main;
  WORD sub;
  std::vector<BYTE> body;
};

class CFakeHost : public IClientHostPort {
 public:
  void SendToWindow(DWORD to, DWORD from, WORD main, WORD sub, const void* body, WORD size) override {
    tagSentMessage m{to, from, main, sub, {}};
    if (size > 0) m.body.assign(static_cast<const BYTE*>(body), static_cast<const BYTE*>(body) + size);
    // Recorded before the hook runs, so onSend already finds the message in sent.
    sent.push_back(m);
    if (onSend) onSend(sent.back());
  }
  DWORD GetWindowProcessId(DWORD wnd) override {
    auto it = windowProcess.find(wnd);
    // A window that the test has not entered belongs to no process, which the channel treats as
    // not the client's.
    return it == windowProcess.end() ? 0 : it->second;
  }
  void ShowWindow(DWORD wnd, bool show) override { shown.push_back({wnd, show}); }
  void BringToFront(DWORD wnd) override { fronted.push_back(wnd); }
  bool StartProcess(const char* program, const char* commandLine, tagClientProcess* process) override {
    startedProgram = program;
    startedCommandLine = commandLine;
    ++starts;
    if (!startSucceeds) return false;
    // Counted up before use, so the first start gives handle 1, thread handle 1001 and process id
    // 7001, and no start gives 0, which the channel reads as no process.
    ++nextHandle;
    *process = {nextHandle, nextHandle + 1000, DWORD(7000 + nextHandle), DWORD(8000 + nextHandle)};
    running[nextHandle] = true;
    return true;
  }
  // The count comes first because running[h] would add an entry for an unknown handle.
  bool IsProcessRunning(std::uintptr_t h) override { return running.count(h) != 0 && running[h] && !closed.count(h); }
  bool WaitProcessEnd(std::uintptr_t h, DWORD ms) override {
    waited.push_back(h);
    waitMs = ms;
    EXPECT_EQ(closed.count(h), 0u) << "waited on a closed handle";
    // Runs before the process is marked as ended, so a test can deliver a client message in the
    // middle of StopGameClient.
    if (duringWait) duringWait();
    if (endsOnWait) running[h] = false;
    return !running[h];
  }
  void TerminateProcess(std::uintptr_t h) override {
    EXPECT_EQ(closed.count(h), 0u) << "terminated a closed handle";
    terminated.push_back(h);
    running[h] = false;
  }
  void CloseProcess(const tagClientProcess& p) override {
    // Handles are tracked by hProcess alone; a second close, or a wait or terminate after it,
    // fails the test.
    EXPECT_EQ(closed.count(p.hProcess), 0u) << "closed twice";
    closed[p.hProcess] = true;
  }

  std::vector<tagSentMessage> sent;
  std::function<void(const tagSentMessage&)> onSend;
  // Window to owning process id, filled by the test; a hello is accepted only if this matches the
  // started process.
  std::map<DWORD, DWORD> windowProcess;
  std::vector<std::pair<DWORD, bool>> shown;
  std::vector<DWORD> fronted;
  std::string startedProgram, startedCommandLine;
  int starts = 0;
  bool startSucceeds = true;
  std::uintptr_t nextHandle = 0;
  std::map<std::uintptr_t, bool> running;
  std::map<std::uintptr_t, bool> closed;
  std::vector<std::uintptr_t> waited, terminated;
  DWORD waitMs = 0;
  // Set to false to make the wait fail and bring StopGameClient to TerminateProcess.
  bool endsOnWait = true;
  std::function<void()> duringWait;
};

struct tagServerSend {
  WORD main;
  WORD sub;
  std::vector<BYTE> body;
};

class CFakeLink : public IRoomLinkPort {
 public:
  void SendToServer(WORD main, WORD sub, const void* body, WORD size) override {
    tagServerSend s{main, sub, {}};
    if (size > 0) s.body.assign(static_cast<const BYTE*>(body), static_cast<const BYTE*>(body) + size);
    sends.push_back(s);
  }
  // Only records the request, without any seat checks.
  void RequestSitDown(WORD table, WORD chair) override { seats.push_back({table, chair}); }

  std::vector<tagServerSend> sends;
  std::vector<std::pair<WORD, WORD>> seats;
};
