#include "tools/peer/peer_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>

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

CPeerServer::~CPeerServer() {
  for (auto& [fd, connection] : connections_) close(fd);
  if (listen_ >= 0) close(listen_);
  if (record_ != nullptr) std::fclose(record_);
}

bool CPeerServer::Listen(const char* address, WORD port, std::string* error) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  if (inet_pton(AF_INET, address, &addr.sin_addr) != 1 || (ntohl(addr.sin_addr.s_addr) >> 24) != 127) {
    *error = std::string("not a loopback address: ") + address;
    return false;
  }
  listen_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listen_ < 0) {
    *error = std::strerror(errno);
    return false;
  }
  int on = 1;
  setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
  if (bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(listen_, 16) != 0) {
    *error = std::string("cannot listen: ") + std::strerror(errno);
    return false;
  }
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
  std::fflush(record_);
}

void CPeerServer::Run(IPeerService& service, int lifetimeSeconds, volatile std::sig_atomic_t* stop) {
  const std::time_t end = std::time(nullptr) + lifetimeSeconds;
  while (!*stop && std::time(nullptr) < end) {
    std::vector<pollfd> fds;
    fds.push_back({listen_, POLLIN, 0});
    for (auto& [fd, connection] : connections_)
      fds.push_back({fd, short(POLLIN | (connection->out_.empty() ? 0 : POLLOUT)), 0});
    if (poll(fds.data(), fds.size(), 200) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents & POLLIN) Accept(service);
    for (std::size_t i = 1; i < fds.size(); ++i) {
      auto it = connections_.find(fds[i].fd);
      if (it == connections_.end()) continue;
      CPeerConnection& connection = *it->second;
      bool keep = true;
      if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) keep = ReadFrom(service, connection);
      if (keep) keep = Flush(connection);
      if (keep && connection.closing_ && connection.out_.empty()) keep = false;
      if (!keep) Drop(service, fds[i].fd);
    }
  }
}

void CPeerServer::Accept(IPeerService& service) {
  const int fd = accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return;
  auto connection = std::make_unique<CPeerConnection>(nextId_++, fd);
  CPeerConnection& ref = *connection;
  connections_[fd] = std::move(connection);
  Record("%d open\n", ref.Id());
  service.OnAccept(ref);
  Flush(ref);
}

bool CPeerServer::ReadFrom(IPeerService& service, CPeerConnection& connection) {
  BYTE buffer[16384];
  const ssize_t n = recv(connection.fd_, buffer, sizeof(buffer), 0);
  if (n == 0) return false;
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  const bool sound = connection.decoder_.Feed(buffer, std::size_t(n), [&](WORD main, WORD sub, const void* body, WORD size) {
    const BYTE* bytes = static_cast<const BYTE*>(body);
    std::string hex;
    hex.reserve(size * 2);
    static const char kDigits[] = "0123456789abcdef";
    for (WORD i = 0; i < size; ++i) {
      hex.push_back(kDigits[bytes[i] >> 4]);
      hex.push_back(kDigits[bytes[i] & 15]);
    }
    Record("%d %u %u %u %s\n", connection.Id(), main, sub, size, hex.c_str());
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
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    connection.out_.erase(connection.out_.begin(), connection.out_.begin() + n);
  }
  return true;
}

void CPeerServer::Drop(IPeerService& service, int fd) {
  auto it = connections_.find(fd);
  if (it == connections_.end()) return;
  Record("%d closed\n", it->second->Id());
  service.OnClosed(*it->second);
  close(fd);
  connections_.erase(it);
}
