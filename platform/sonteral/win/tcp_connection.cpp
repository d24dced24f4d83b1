/*
 * Drives a TCP link from window messages and, in a second class, checks a proxy with blocking
 * waits. For a link, the core returns steps and Start carries them out; the answers arrive in
 * WindowProc, go through OnLookup or OnSocket into the core, and Settle then delivers the
 * resulting events. These methods share the socket, the lookup and the core without locks, so
 * calls belong on the thread that created the window. The proxy check uses no window and shares no
 * state with a link.
 */
#include "platform/sonteral/win/tcp_connection.h"

#include <ws2tcpip.h>

#include <cstring>
#include <new>
#include <vector>

namespace sonteral {

namespace {

constexpr UINT kLookupMessage = WM_APP + 1;
constexpr UINT kKickMessage = WM_APP + 2;
// Socket notices use the numbers 0x8100 to 0x84FF, clear of the lookup and kick messages at 0x8001
// and 0x8002.
constexpr UINT kSocketMessageFirst = WM_APP + 0x100;
constexpr UINT kSocketMessageCount = 0x400;
constexpr wchar_t kWindowClass[] = L"SonteralLinkWindow";

// Finds the module that contains this very function, whether DLL or program. The reference count
// is left unchanged, so there is nothing to free.
HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

bool StartWinsock() {
  WSADATA data;
  return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

}  // namespace

CTcpConnection::CTcpConnection() : core_(this, this) {}

// The object passes itself as the window's creation parameter, and WindowProc stores it on
// WM_NCCREATE. A Winsock failure leaves hwnd_ null too, so one test covers both failures, and the
// destructor undoes only what was achieved.
CTcpConnection* CTcpConnection::Create() {
  CTcpConnection* self = new (std::nothrow) CTcpConnection();
  if (self == nullptr) return nullptr;
  self->winsock_ = StartWinsock();
  HINSTANCE module = ThisModule();
  WNDCLASSW wc{};
  wc.lpfnWndProc = &CTcpConnection::WindowProc;
  wc.hInstance = module;
  wc.lpszClassName = kWindowClass;
  RegisterClassW(&wc);  // fails harmlessly when the class is there already
  if (self->winsock_)
    self->hwnd_ = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, self);
  if (self->hwnd_ == nullptr) {
    delete self;
    return nullptr;
  }
  return self;
}

CTcpConnection::~CTcpConnection() {
  core_.Close();
  if (hwnd_ != nullptr) {
    // DestroyWindow sends messages to the window procedure; with the pointer cleared they no
    // longer reach an object that is being destroyed.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  // Lookups still running would write into their buffers after we are gone.
  if (lookup_ != nullptr) lookup_buffer_.release();
  for (auto& entry : abandoned_) entry.second.release();
  if (winsock_) WSACleanup();
}

// There is no reference count: one call ends the object, at once or, when busy_ shows a handler on
// the stack, in the outermost Settle.
void CTcpConnection::Release() {
  if (busy_ > 0) {
    // Called from inside a handler: the stack above still uses the object.
    released_ = true;
    core_.Close();
    return;
  }
  delete this;
}

void* CTcpConnection::QueryInterface(const GUID& iid, DWORD version) {
  if (InterfaceMatches(iid, version, IID_ITcpConnection, VER_TCP_CONNECTION) || AsksForUnknown(iid, version))
    return static_cast<ITcpConnection*>(this);
  return nullptr;
}

bool CTcpConnection::SetSink(IUnknownEx* sink) { return core_.SetSink(sink); }

BYTE CTcpConnection::GetState() { return core_.GetState(); }

void CTcpConnection::SetProxy(BYTE kind, const tagProxySettings* proxy) { core_.SetProxy(kind, proxy); }

void CTcpConnection::Close() { core_.Close(); }

// A null host is passed on as an empty string. The core judges the request first; only an accepted
// one reaches Start.
int CTcpConnection::Connect(const char* host, WORD port) {
  if (released_) return WSAENOTSOCK;
  bool failed = false;
  tagLinkStep step = core_.Begin(host != nullptr ? std::string(host) : std::string(), port, &failed);
  if (failed) return WSAEINVAL;
  return Start(step, true);
}

int CTcpConnection::Connect(DWORD address, WORD port) {
  if (released_) return WSAENOTSOCK;
  bool failed = false;
  tagLinkStep step = core_.Begin(address, port, &failed);
  if (failed) return WSAEINVAL;
  return Start(step, true);
}

// Carries out a step of the core. Inside a Connect call a step that cannot start makes the call
// fail (and leaves nothing to report); later, the failure is reported as OnLink.
int CTcpConnection::Start(const tagLinkStep& step, bool fromCall) {
  int error = 0;
  if (step.kind == tagLinkStep::kResolve) {
    // The system writes the answer into this buffer later, so it must stay alive until the lookup
    // message arrives or Drop moves it to abandoned_.
    lookup_buffer_.reset(new (std::nothrow) char[MAXGETHOSTSTRUCT]);
    lookup_ = lookup_buffer_ ? WSAAsyncGetHostByName(hwnd_, kLookupMessage, step.name.c_str(), lookup_buffer_.get(),
                                                     MAXGETHOSTSTRUCT)
                             : nullptr;
    if (lookup_ != nullptr) return 0;
    error = WSAGetLastError();
    lookup_buffer_.reset();
    if (error == 0) error = WSAENOBUFS;
    if (fromCall) {
      core_.Close();
      return error;
    }
    core_.LookupFailed(error);
    return error;
  }
  if (step.kind != tagLinkStep::kConnect) return 0;
  socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (socket_ == INVALID_SOCKET) {
    error = WSAGetLastError();
  } else {
    // Takes the next number in the range and wraps at its end: 0x8401 is followed by 0x8402, and
    // 0x84FF by 0x8100. From the initial 0 the unsigned arithmetic gives 0x8401, which is also
    // inside the range.
    socket_message_ = kSocketMessageFirst + (socket_message_ + 1 - kSocketMessageFirst) % kSocketMessageCount;
    BOOL on = TRUE;
    setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    // Asking for notices before connect means the outcome cannot be missed. It also makes the
    // socket nonblocking, so WSAEWOULDBLOCK below is the normal answer and FD_CONNECT brings the
    // result.
    if (WSAAsyncSelect(socket_, hwnd_, socket_message_, FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE) != 0) {
      error = WSAGetLastError();
    } else {
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(step.port);
      std::memcpy(&to.sin_addr, &step.address, 4);
      if (connect(socket_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        error = WSAGetLastError();
        if (error == WSAEWOULDBLOCK) error = 0;
      }
    }
  }
  if (error == 0) return 0;
  if (fromCall) {
    core_.Close();
    return error;
  }
  core_.Opened(error);
  return error;
}

// Kick comes last because Flush may itself raise an event through SendFailed. A refused send kicks
// too, in case the core has events waiting.
bool CTcpConnection::Send(WORD main, WORD sub, const void* data, WORD size) {
  if (!core_.Send(main, sub, data, size)) {
    Kick();
    return false;
  }
  Flush();
  Kick();
  return true;
}

bool CTcpConnection::Send(WORD main, WORD sub) { return Send(main, sub, nullptr, 0); }

// Sends until the queue is empty or Winsock reports WSAEWOULDBLOCK. It must go that far, since
// FD_WRITE is posted again only after a send has failed that way.
void CTcpConnection::Flush() {
  while (socket_ != INVALID_SOCKET && core_.OutgoingSize() > 0) {
    std::size_t left = core_.OutgoingSize();
    int chunk = left > 65536 ? 65536 : int(left);
    int sent = send(socket_, reinterpret_cast<const char*>(core_.Outgoing()), chunk, 0);
    if (sent > 0) {
      core_.Written(std::size_t(sent));
      continue;
    }
    int error = WSAGetLastError();
    if (error == WSAEWOULDBLOCK) return;  // FD_WRITE tells when there is room again
    core_.SendFailed(error);
    return;
  }
}

// One read per FD_READ (Winsock posts another while data remains); all that is left on FD_CLOSE.
void CTcpConnection::ReadSome(bool drain) {
  char buffer[16384];
  do {
    // Tested on every pass, because Drop may have run while the previous bytes were handled.
    if (socket_ == INVALID_SOCKET) return;
    int got = recv(socket_, buffer, sizeof buffer, 0);
    if (got > 0) {
      core_.Received(buffer, std::size_t(got));
      // Sends at once whatever the core queued in answer to these bytes.
      Flush();
      // In a do-while, continue jumps to the condition, so without `drain` the loop ends after
      // this one read.
      continue;
    }
    // An orderly end is not reported here; FD_CLOSE does that.
    if (got == 0) return;
    int error = WSAGetLastError();
    if (error != WSAEWOULDBLOCK) core_.Ended(error);
    return;
  } while (drain);
}

void CTcpConnection::OnSocket(WORD event, WORD error) {
  switch (event) {
    case FD_CONNECT:
      core_.Opened(error);
      Flush();
      break;
    case FD_READ:
      if (error != 0) {
        core_.Ended(error);
        break;
      }
      ReadSome(false);
      break;
    case FD_WRITE:
      Flush();
      break;
    case FD_CLOSE:
      // Data may still be waiting when the close is announced, so it is read before the core hears
      // of the end.
      if (error == 0) ReadSome(true);
      core_.Ended(error);
      break;
    default:
      break;
  }
}

void CTcpConnection::OnLookup(HANDLE task, WORD error) {
  // The answer to a lookup that Drop gave up: erasing the entry frees its buffer, and the core is
  // not told.
  auto old = abandoned_.find(task);
  if (old != abandoned_.end()) {
    abandoned_.erase(old);
    return;
  }
  if (task != lookup_) return;
  lookup_ = nullptr;
  // Moving the buffer to a local leaves the members free for a new lookup and keeps the host data
  // alive until this function returns.
  std::unique_ptr<char[]> buffer = std::move(lookup_buffer_);
  const hostent* host = reinterpret_cast<const hostent*>(buffer.get());
  DWORD address = 0;
  // `error` is tested first, because the buffer holds a valid hostent only after success. Only a
  // 4-byte IPv4 address counts as found.
  bool found = error == 0 && host->h_addrtype == AF_INET && host->h_length == 4 && host->h_addr_list != nullptr &&
               host->h_addr_list[0] != nullptr;
  if (found) std::memcpy(&address, host->h_addr_list[0], 4);
  tagLinkStep step = error != 0 ? core_.LookupFailed(error) : core_.Resolved(found, address);
  Start(step, false);
}

// Notices already queued for the closed socket are ignored, since WindowProc compares both the
// socket and its message number. A running lookup may still write to its buffer, so the buffer is
// moved aside and not freed.
void CTcpConnection::Drop() {
  if (socket_ != INVALID_SOCKET) {
    closesocket(socket_);
    socket_ = INVALID_SOCKET;
  }
  if (lookup_ != nullptr) {
    WSACancelAsyncRequest(lookup_);
    abandoned_[lookup_] = std::move(lookup_buffer_);
    lookup_ = nullptr;
  }
}

void CTcpConnection::Kick() {
  if (core_.HasEvents()) PostMessageW(hwnd_, kKickMessage, 0, 0);
}

// A sink may pump messages and so enter WindowProc again. Only the outermost call brings busy_
// back to 0 and may delete, so callers must not touch the object afterwards.
void CTcpConnection::Settle() {
  ++busy_;
  core_.Deliver();
  --busy_;
  if (released_ && busy_ == 0) delete this;
}

LRESULT CALLBACK CTcpConnection::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
  auto* self = reinterpret_cast<CTcpConnection*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // No object is known before WM_NCCREATE or once the destructor has cleared the pointer.
  if (self == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  if (message == kKickMessage) {
    self->Settle();
    return 0;
  }
  if (message == kLookupMessage) {
    // The raised count makes a Release during the handler wait; Settle below then does the
    // deletion.
    ++self->busy_;
    self->OnLookup(reinterpret_cast<HANDLE>(wparam), WSAGETASYNCERROR(lparam));
    --self->busy_;
    self->Settle();
    return 0;
  }
  if (message >= kSocketMessageFirst && message < kSocketMessageFirst + kSocketMessageCount) {
    if (message == self->socket_message_ && SOCKET(wparam) == self->socket_ && !self->released_) {
      ++self->busy_;
      self->OnSocket(WSAGETSELECTEVENT(lparam), WSAGETSELECTERROR(lparam));
      --self->busy_;
    }
    self->Settle();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// The hub: a blocking check with one deadline for the whole talk with the proxy.

CNetworkHub* CNetworkHub::Create() {
  CNetworkHub* self = new (std::nothrow) CNetworkHub();
  if (self == nullptr) return nullptr;
  self->winsock_ = StartWinsock();
  if (!self->winsock_) {
    delete self;
    return nullptr;
  }
  return self;
}

CNetworkHub::~CNetworkHub() {
  if (winsock_) WSACleanup();
}

void CNetworkHub::Release() { delete this; }

void* CNetworkHub::QueryInterface(const GUID& iid, DWORD version) {
  if (InterfaceMatches(iid, version, IID_INetworkHub, VER_NETWORK_HUB) || AsksForUnknown(iid, version))
    return static_cast<INetworkHub*>(this);
  return nullptr;
}

void CNetworkHub::SetCheckTarget(const char* host, WORD port) {
  check_host_ = host != nullptr ? host : "";
  check_port_ = port;
}

namespace {

// A dotted address needs no resolver. Otherwise the first result is used, and the AF_INET hint is
// what makes the cast to sockaddr_in valid.
bool LookUp(const std::string& name, DWORD* address) {
  if (ParseDottedAddress(name, address)) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
  std::memcpy(address, &reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr, 4);
  freeaddrinfo(found);
  return true;
}

// Waits until the socket can be read (or written) or the deadline passes.
bool WaitFor(SOCKET s, bool write, DWORD deadline) {
  DWORD now = GetTickCount();
  // The signed difference works across a tick wrap: 5000 ms after 0xFFFFFF00 is 0x1288, and the
  // subtraction still gives 5000. A deadline passed 10 ms ago gives -10.
  if (LONG(deadline - now) <= 0) return false;
  DWORD left = deadline - now;
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  // Winsock reports a failed nonblocking connect in the exception set. Without it a refused
  // connection would wait until the deadline; with it select returns early and the FD_ISSET test
  // gives false.
  fd_set failed;
  FD_ZERO(&failed);
  FD_SET(s, &failed);
  timeval tv{LONG(left / 1000), LONG((left % 1000) * 1000)};
  int n = select(0, write ? nullptr : &set, write ? &set : nullptr, write ? &failed : nullptr, &tv);
  return n > 0 && FD_ISSET(s, &set);
}

bool SendAll(SOCKET s, const std::vector<BYTE>& bytes, DWORD deadline) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (!WaitFor(s, true, deadline)) return false;
    int sent = send(s, reinterpret_cast<const char*>(bytes.data() + at), int(bytes.size() - at), 0);
    if (sent <= 0) {
      if (WSAGetLastError() == WSAEWOULDBLOCK) continue;
      return false;
    }
    at += std::size_t(sent);
  }
  return true;
}

}  // namespace

// Returns 0 only when the handshake finishes. All waits share one deadline, so a proxy that
// answers in small pieces gains no extra time.
int CNetworkHub::CheckProxy(BYTE kind, const tagProxySettings* proxy) {
  if (proxy == nullptr || kind < PROXY_HTTP || kind > PROXY_SOCKS5) return WSAEINVAL;
  std::string server = FieldText(proxy->server);
  DWORD proxy_address = 0;
  if (server.empty() || proxy->port == 0) return WSAEINVAL;
  if (!LookUp(server, &proxy_address)) return LINK_ERROR_NO_ADDRESS;
  // With no check target set, the proxy's own address and port serve as the target.
  std::string target = check_host_.empty() ? DottedAddress(proxy_address) : check_host_;
  WORD target_port = check_host_.empty() ? proxy->port : check_port_;
  DWORD target_address;
  // SOCKS4 requests carry an IPv4 address, so a host name is resolved here first.
  if (kind == PROXY_SOCKS4 && !ParseDottedAddress(target, &target_address)) {
    if (!LookUp(target, &target_address)) return LINK_ERROR_NO_ADDRESS;
    target = DottedAddress(target_address);
  }

  DWORD deadline = GetTickCount() + kCheckMillis;
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return WSAGetLastError();
  u_long nonblocking = 1;
  ioctlsocket(s, FIONBIO, &nonblocking);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(proxy->port);
  std::memcpy(&to.sin_addr, &proxy_address, 4);
  // Stays the result when the connection stood but the handshake broke off, timed out or was
  // turned down.
  int result = LINK_ERROR_PROXY_REFUSED;
  if (connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 && WSAGetLastError() != WSAEWOULDBLOCK) {
    result = WSAGetLastError();
  } else if (!WaitFor(s, true, deadline)) {
    result = WSAECONNREFUSED;
  } else {
    CProxyHandshake handshake(kind, *proxy, target, target_port, check_host_.empty());
    std::vector<BYTE> out = handshake.Start();
    bool ok = !out.empty() && SendAll(s, out, deadline);
    while (ok && handshake.Status() == HandshakeStatus::kPending) {
      if (!WaitFor(s, false, deadline)) break;
      BYTE buffer[512];
      int got = recv(s, reinterpret_cast<char*>(buffer), sizeof buffer, 0);
      if (got <= 0) {
        if (got < 0 && WSAGetLastError() == WSAEWOULDBLOCK) continue;
        break;
      }
      std::size_t used = 0;
      out.clear();
      handshake.Feed(buffer, std::size_t(got), &used, &out);
      if (!out.empty()) ok = SendAll(s, out, deadline);
    }
    if (handshake.Status() == HandshakeStatus::kDone) result = 0;
  }
  closesocket(s);
  return result;
}

}  // namespace sonteral
