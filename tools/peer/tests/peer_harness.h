// Runs the peer as a process on a loopback address of the test's own and talks to it as the
// lobby would, through the connection framing.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sonteral/framing.h"

struct tagPeerMessage {
  WORD main;
  WORD sub;
  std::vector<BYTE> body;
};

// A loopback address of this test process, so tests running side by side on port 9001 do not meet.
inline std::string OwnLoopbackAddress() {
  const unsigned pid = unsigned(getpid());
  return "127." + std::to_string(20 + pid % 200) + "." + std::to_string((pid / 200) % 250) + "." +
         std::to_string(1 + (pid / 50000) % 250);
}

class CPeerProcess {
 public:
  CPeerProcess() = default;
  CPeerProcess(const CPeerProcess&) = delete;
  CPeerProcess& operator=(const CPeerProcess&) = delete;
  ~CPeerProcess() { Stop(); }

  // Starts the peer with `config` as its configuration; true once it says it listens.
  bool Start(const std::string& config, const std::vector<std::string>& extra = {}) {
    address_ = OwnLoopbackAddress();
    const std::string base = "peer_" + std::to_string(getpid());
    configPath_ = base + ".conf";
    recordPath_ = base + ".record";
    std::ofstream(configPath_) << config;
    std::remove(recordPath_.c_str());
    std::vector<std::string> args = {PEER_PROGRAM, "--config", configPath_, "--address", address_,
                                     "--record", recordPath_, "--lifetime", "60"};
    args.insert(args.end(), extra.begin(), extra.end());
    int out[2];
    if (pipe(out) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    std::string said;
    pollfd p{out[0], POLLIN, 0};
    char c;
    while (said.find('\n') == std::string::npos && poll(&p, 1, 5000) > 0 && read(out[0], &c, 1) == 1) said += c;
    close(out[0]);
    return said == "ready\n";
  }

  // Ends the peer and returns its exit status (-1 when it had to be killed or never ran).
  int Stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    return Wait();
  }

  int Wait() {
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    std::remove(configPath_.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  const std::string& Address() const { return address_; }

  // The record file's lines.
  std::vector<std::string> Record() const {
    std::ifstream in(recordPath_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  pid_t pid_ = -1;
  std::string address_;
  std::string configPath_;
  std::string recordPath_;
};

class CPeerClient {
 public:
  ~CPeerClient() {
    if (fd_ >= 0) close(fd_);
  }

  bool Connect(const std::string& address, WORD port = 9001) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &addr.sin_addr);
    return fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
  }

  bool Send(WORD main, WORD sub, const void* body, WORD size) {
    BYTE frame[sonteral::kMaxFrameSize];
    const std::size_t n = sonteral::EncodeFrame(main, sub, body, size, frame);
    return n > 0 && send(fd_, frame, n, MSG_NOSIGNAL) == ssize_t(n);
  }

  // The next message, waiting at most `timeoutMs`; false on timeout, a closed link or a broken stream.
  bool Receive(tagPeerMessage* message, int timeoutMs = 3000) {
    const long long end = NowMs() + timeoutMs;
    while (queue_.empty() && !closed_ && !decoder_.IsBroken()) {
      const int left = int(end - NowMs());
      if (left <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, left) <= 0) return false;
      BYTE buffer[16384];
      const ssize_t n = recv(fd_, buffer, sizeof(buffer), 0);
      if (n <= 0) {
        closed_ = true;
        break;
      }
      decoder_.Feed(buffer, std::size_t(n), [&](WORD main, WORD sub, const void* body, WORD size) {
        const BYTE* b = static_cast<const BYTE*>(body);
        queue_.push_back({main, sub, std::vector<BYTE>(b, b + size)});
        return true;
      });
    }
    if (queue_.empty()) return false;
    *message = std::move(queue_.front());
    queue_.pop_front();
    return true;
  }

  // Ends the link as a lobby that goes away would.
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    closed_ = true;
  }

  bool Closed() const { return closed_; }
  bool Broken() const { return decoder_.IsBroken(); }
  std::size_t PendingBytes() const { return decoder_.Pending(); }

 private:
  // <chrono> cannot be used here: its unit suffixes do not convert to the GBK execution set.
  static long long NowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
  }

  int fd_ = -1;
  bool closed_ = false;
  sonteral::CFrameDecoder decoder_;
  std::deque<tagPeerMessage> queue_;
};
