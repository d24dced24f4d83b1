// The framed-connection core of the test peer: one listening socket on a loopback address, every
// accepted connection read through the connection framing, each whole message handed to the
// service module, and everything received written to a record file for the tests to check.
#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sonteral/framing.h"
#include "wire/types.h"

class IPeerService;

class CPeerConnection {
 public:
  CPeerConnection(int id, int fd) : id_(id), fd_(fd) {}

  int Id() const { return id_; }

  // Queues one framed message.
  bool Send(WORD main, WORD sub, const void* body, WORD size);
  // Queues bytes as they are: hostile frames.
  void SendRaw(const void* data, std::size_t size);
  // Closes once the queued bytes are out.
  void CloseAfterSend() { closing_ = true; }

  // Service-private state of the connection.
  template <typename T>
  T& State() {
    if (!state_) state_ = std::make_shared<T>();
    return *std::static_pointer_cast<T>(state_);
  }

 private:
  friend class CPeerServer;
  int id_;
  int fd_;
  IPeerService* service_ = nullptr;
  bool closing_ = false;
  std::vector<BYTE> out_;
  sonteral::CFrameDecoder decoder_;
  std::shared_ptr<void> state_;
};

// One service (logon server, later room servers) behind the core.
class IPeerService {
 public:
  virtual ~IPeerService() = default;
  virtual void OnAccept(CPeerConnection& connection) = 0;
  virtual void OnMessage(CPeerConnection& connection, WORD main, WORD sub, const BYTE* body, WORD size) = 0;
  virtual void OnClosed(CPeerConnection& connection) = 0;
  // Every turn of the loop (at least five times a second): the time in milliseconds.
  virtual void OnTick(std::uint64_t nowMs) { (void)nowMs; }
};

class CPeerServer {
 public:
  CPeerServer() = default;
  CPeerServer(const CPeerServer&) = delete;
  CPeerServer& operator=(const CPeerServer&) = delete;
  ~CPeerServer();

  // Refuses any address outside 127.0.0.0/8. A listener without a service serves the one given
  // to Run; each room server has its own.
  bool Listen(const char* address, WORD port, std::string* error, IPeerService* service = nullptr);
  // Appends "<connection> <main> <sub> <size> <hex body>" per message, and open/closed/broken lines.
  bool OpenRecord(const char* path, std::string* error);

  // Serves until `stop` is set or `lifetimeSeconds` have passed.
  void Run(IPeerService& service, int lifetimeSeconds, volatile std::sig_atomic_t* stop);
  // The connections of one service, for messages to every user of a room.
  std::vector<CPeerConnection*> ConnectionsOf(const IPeerService* service);
  // One line of the record file (none without one).
  void Record(const char* format, ...);

 private:
  void Accept(int listener, IPeerService& service);
  // False when the connection is to go.
  bool ReadFrom(IPeerService& service, CPeerConnection& connection);
  bool Flush(CPeerConnection& connection);
  void FlushAll();
  void Drop(int fd);

  std::map<int, IPeerService*> listeners_;
  int nextId_ = 1;
  std::FILE* record_ = nullptr;
  std::map<int, std::unique_ptr<CPeerConnection>> connections_;
};
