// The working of one connection without its socket: the steps of an attempt (name lookups, the
// TCP connect, the proxy handshake), the frames in and out, the send queue and the delivery of
// events to the sink. The socket side (Winsock in the component, a script in tests) reports what
// its socket did and carries out the steps the core asks for.
//
// Delivery rules: events go to the sink in the order they arose and never re-enter it; an event
// raised while a handler runs waits until that handler returns. Close() drops the events not yet
// delivered, so nothing of a closed link reaches the sink after Close() returns.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/sonteral/framing.h"
#include "platform/sonteral/proxy_handshake.h"
#include "platform/sonteral/sonteral.h"

namespace sonteral {

// What the socket side is to do next.
struct tagLinkStep {
  enum Kind {
    kNothing,  // wait for the socket
    kResolve,  // look `name` up, then call Resolved()
    kConnect,  // open a TCP connection to address:port, then call Opened()
  } kind = kNothing;
  std::string name;
  DWORD address = 0;  // network byte order
  WORD port = 0;
};

// The socket side, as the core sees it.
class ILinkSocket {
 public:
  virtual ~ILinkSocket() = default;
  // Drop the socket (and any lookup in flight) now; no more reports of it are wanted.
  virtual void Drop() = 0;
};

class CLinkCore {
 public:
  // `owner` is handed to the sink with every event; `socket` carries out drops.
  CLinkCore(IUnknownEx* owner, ILinkSocket* socket);

  bool SetSink(IUnknownEx* sink);
  void SetProxy(BYTE kind, const tagProxySettings* proxy);
  BYTE GetState() const { return state_; }

  // Starts an attempt after closing any earlier link. `failed` is set when it cannot start
  // (bad host, port 0); the step is then kNothing.
  tagLinkStep Begin(const std::string& host, WORD port, bool* failed);
  tagLinkStep Begin(DWORD address, WORD port, bool* failed);
  void Close();

  // Reports of the socket side. The returned step says what to do next.
  tagLinkStep Resolved(bool found, DWORD address);
  tagLinkStep LookupFailed(int error);
  // The TCP connect ended (0: connected).
  void Opened(int error);
  // Bytes received. Returns false when the link was dropped because of them.
  bool Received(const void* data, std::size_t n);
  // The socket ended: error 0 is an orderly close by the other side.
  void Ended(int error);
  // A send failed for good.
  void SendFailed(int error);

  bool Send(WORD main, WORD sub, const void* data, WORD size);

  // Bytes waiting to be written, in order.
  const BYTE* Outgoing() const { return out_.data() + out_at_; }
  std::size_t OutgoingSize() const { return out_.size() - out_at_; }
  void Written(std::size_t n);

  // Delivers queued events unless a delivery is already running further up the stack.
  void Deliver();
  bool IsDelivering() const { return delivering_; }
  bool HasEvents() const { return !events_.empty(); }

  // More than this many unwritten bytes mean the server does not read: the link is dropped.
  static constexpr std::size_t kMaxOutgoing = 1u << 22;

 private:
  struct tagEvent {
    enum Kind { kLink, kShut, kRead };
    explicit tagEvent(Kind k) : kind(k) {}
    Kind kind;
    int error = 0;
    BYTE reason = 0;
    DWORD command = 0;
    std::vector<BYTE> body;
  };

  enum class Stage { kIdle, kResolveTarget, kResolveDial, kConnecting, kHandshake, kLinked };

  tagLinkStep Plan();
  tagLinkStep Dial(DWORD address);
  void Fail(int error);             // the attempt failed: OnLink(error)
  void Shut(BYTE reason);           // the link went down: OnShut(reason)
  void Reset();                     // back to idle, socket dropped, queue of bytes emptied
  bool TakeFrames(const BYTE* data, std::size_t n);
  void Push(tagEvent event) { events_.push_back(std::move(event)); }

  IUnknownEx* owner_;
  ILinkSocket* socket_;
  ISocketEvents* sink_ = nullptr;
  BYTE proxy_kind_ = PROXY_NONE;
  tagProxySettings proxy_{};

  Stage stage_ = Stage::kIdle;
  BYTE state_ = SOCKET_STATE_IDLE;
  std::string target_host_;  // name or dotted address
  WORD target_port_ = 0;
  std::unique_ptr<CProxyHandshake> handshake_;
  CFrameDecoder decoder_;
  std::vector<BYTE> out_;
  std::size_t out_at_ = 0;

  std::deque<tagEvent> events_;
  bool delivering_ = false;
  unsigned generation_ = 0;  // grows with every Close or drop; a handler that closed is noticed
};

}  // namespace sonteral
