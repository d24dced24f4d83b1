/*
 * Runs a single-threaded poll loop that serves the peer's loopback sockets. Listen registers
 * sockets before Run starts; in each turn Run accepts, reads and decodes, lets the services tick,
 * and then sends what was queued. Send and SendRaw only append to a connection's out_, which Flush
 * empties as far as the socket takes it. While the loop runs a connection ends in Drop, and that
 * is where its service hears of it.
 */
#include "tools/peer/peer_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>

// True means queued, not delivered. When EncodeFrame gives 0 there is no frame and the queue stays
// as it was.
bool CPeerConnection::Send(WORD main, WORD sub, const void* body, WORD size) {
  BYTE frame[sonteral::kMaxFrameSize];
  const std::size_t n = sonteral::EncodeFrame(main, sub, body, size, frame);
  if (n == 0) return false;
  out_.insert(out_.end(), frame, frame + n);
  return true;
}

void CPeerConnection::SendRaw(const void* data, std::size_t size) {
  const BYTE* p = static_cast<const BYTE*>(data);
  out_.insert(out_.end(), p, p + size);
}

// Connections still open are closed without OnClosed, and bytes left in their out_ are not sent.
CPeerServer::~CPeerServer() {
  for (auto& [fd, connection] : connections_) close(fd);
  for (auto& [fd, service] : listeners_) close(fd);
  if (record_ != nullptr) std::fclose(record_);
}

bool CPeerServer::Listen(const char* address, WORD port, std::string* error, IPeerService* service) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  if (inet_pton(AF_INET, address, &addr.sin_addr) != 1 || (ntohl(addr.sin_addr.s_addr) >> 24) != 127) {
    *error = std::string("not a loopback address: ") + address;
    return false;
  }
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  int on = 1;
  // Lets a restarted peer bind its port while old connections linger in TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(fd, 16) != 0) {
    *error = std::string("cannot listen on port ") + std::to_string(port) + ": " + std::strerror(errno);
    // The message is built before this close, which could change errno.
    close(fd);
    return false;
  }
  listeners_[fd] = service;
  return true;
}

bool CPeerServer::OpenRecord(const char* path, std::string* error) {
  record_ = std::fopen(path, "a");
  if (record_ == nullptr) {
    *error = std::string("cannot open record file: ") + std::strerror(errno);
    return false;
  }
  return true;
}

void CPeerServer::Record(const char* format, ...) {
  if (record_ == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(record_, format, args);
  va_end(args);
  // Flushing each line lets a reader of the file see it while the peer still runs.
  std::fflush(record_);
}

void CPeerServer::Run(IPeerService& service, int lifetimeSeconds, volatile std::sig_atomic_t* stop) {
  for (auto& [fd, own] : listeners_)
    if (own == nullptr) own = &service;
  const std::time_t end = std::time(nullptr) + lifetimeSeconds;
  while (!*stop && std::time(nullptr) < end) {
    std::vector<pollfd> fds;
    for (auto& [fd, own] : listeners_) fds.push_back({fd, POLLIN, 0});
    const std::size_t first = fds.size();
    // POLLOUT is asked for only while bytes wait. An idle socket is nearly always writable, so
    // asking regardless would make poll return at once and the loop spin.
    for (auto& [fd, connection] : connections_)
      fds.push_back({fd, short(POLLIN | (connection->out_.empty() ? 0 : POLLOUT)), 0});
    // The 50 ms limit keeps ticks, `stop` and the deadline served when no socket stirs. A signal
    // ends the wait early, and `continue` goes back to the check of `stop`.
    if (poll(fds.data(), fds.size(), 50) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // Accepting comes before any drop of this turn, so a new socket cannot get the number of a
    // closed one that is still listed in fds.
    for (std::size_t i = 0; i < first; ++i)
      if (fds[i].revents & POLLIN) Accept(fds[i].fd, *listeners_[fds[i].fd]);
    for (std::size_t i = first; i < fds.size(); ++i) {
      auto it = connections_.find(fds[i].fd);
      if (it == connections_.end()) continue;
      CPeerConnection& connection = *it->second;
      bool keep = true;
      // A hang-up or error is read as well, so that recv reports the end or the failure and the
      // connection is dropped.
      if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) keep = ReadFrom(*connection.service_, connection);
      if (!keep) Drop(fds[i].fd);
    }
    // Game tables run their clocks on this time.
    timespec monotonic;
    clock_gettime(CLOCK_MONOTONIC, &monotonic);
    const std::uint64_t nowMs = std::uint64_t(monotonic.tv_sec) * 1000u + std::uint64_t(monotonic.tv_nsec / 1000000);
    std::vector<IPeerService*> ticked;
    // A service behind several listeners is collected once and so ticks once a turn.
    for (auto& [fd, own] : listeners_)
      if (std::find(ticked.begin(), ticked.end(), own) == ticked.end()) ticked.push_back(own);
    for (IPeerService* own : ticked) own->OnTick(nowMs);
    // A message on one connection may queue messages on others (a room's broadcasts).
    FlushAll();
  }
}

void CPeerServer::FlushAll() {
  // Drop erases from connections_, so the dead ones are gathered first and dropped after the loop
  // over the map.
  std::vector<int> gone;
  for (auto& [fd, connection] : connections_) {
    bool keep = Flush(*connection);
    if (keep && connection->closing_ && connection->out_.empty()) keep = false;
    if (!keep) gone.push_back(fd);
  }
  for (int fd : gone) Drop(fd);
}

// The pointers hold only until the connection is dropped, so fetch the list anew instead of
// keeping it.
std::vector<CPeerConnection*> CPeerServer::ConnectionsOf(const IPeerService* service) {
  std::vector<CPeerConnection*> out;
  for (auto& [fd, connection] : connections_)
    if (connection->service_ == service) out.push_back(connection.get());
  return out;
}

void CPeerServer::Accept(int listener, IPeerService& service) {
  const int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return;
  // A room server answers at once: a game message waits for no acknowledgement of the last one.
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
  auto connection = std::make_unique<CPeerConnection>(nextId_++, fd);
  CPeerConnection& ref = *connection;
  ref.service_ = &service;
  connections_[fd] = std::move(connection);
  Record("%d open\n", ref.Id());
  service.OnAccept(ref);
  // The result can be ignored: after a failure the bytes stay queued, and FlushAll meets the same
  // failure and drops the connection.
  Flush(ref);
}

bool CPeerServer::ReadFrom(IPeerService& service, CPeerConnection& connection) {
  BYTE buffer[16384];
  const ssize_t n = recv(connection.fd_, buffer, sizeof(buffer), 0);
  if (n == 0) return false;
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  const bool sound = connection.decoder_.Feed(buffer, std::size_t(n), [&](WORD main, WORD sub, const void* body, WORD size) {
    const BYTE* bytes = static_cast<const BYTE*>(body);
    // The line is written before the service runs, so it precedes whatever the service records in
    // reply. A byte 0xA7 becomes a7.
    if (record_ != nullptr) {
      std::string hex;
      hex.reserve(size * 2);
      static const char kDigits[] = "0123456789abcdef";
      for (WORD i = 0; i < size; ++i) {
        hex.push_back(kDigits[bytes[i] >> 4]);
        hex.push_back(kDigits[bytes[i] & 15]);
      }
      Record("%d %u %u %u %s\n", connection.Id(), main, sub, size, hex.c_str());
    }
    service.OnMessage(connection, main, sub, bytes, size);
    return true;
  });
  if (!sound) {
    Record("%d broken\n", connection.Id());
    return false;
  }
  return true;
}

bool CPeerServer::Flush(CPeerConnection& connection) {
  while (!connection.out_.empty()) {
    const ssize_t n = send(connection.fd_, connection.out_.data(), connection.out_.size(), MSG_NOSIGNAL);
    // A full socket buffer is no failure: the unsent rest stays at the front of out_ for the next
    // turn.
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    connection.out_.erase(connection.out_.begin(), connection.out_.begin() + n);
  }
  return true;
}

void CPeerServer::Drop(int fd) {
  auto it = connections_.find(fd);
  if (it == connections_.end()) return;
  Record("%d closed\n", it->second->Id());
  // The service is told while the connection and its state still exist; closing and erasing come
  // after.
  it->second->service_->OnClosed(*it->second);
  close(fd);
  connections_.erase(it);
}
