/*
 * Runs one connection as a state machine over stage_, while the socket itself stays outside. Begin
 * and Resolved return the next step to carry out, and Opened, Received, Ended and SendFailed move
 * the stage on. Handshake bytes and frames leave through the same buffer, out_, which the socket
 * side drains with Outgoing and Written. Failures after the start go through Fail or Shut, which
 * reset the link first and then queue one event. Sink handlers are called from Deliver alone, so
 * the socket side has to call it after its reports.
 */
#include "platform/sonteral/link_core.h"

#include <cstring>

#include "wire/packet.h"

namespace sonteral {

CLinkCore::CLinkCore(IUnknownEx* owner, ILinkSocket* socket) : owner_(owner), socket_(socket) {}

// The sink is replaced only once the query has succeeded; after a false return the earlier one
// stays in use.
bool CLinkCore::SetSink(IUnknownEx* sink) {
  if (sink == nullptr) return false;
  auto* events = static_cast<ISocketEvents*>(sink->QueryInterface(IID_ISocketEvents, VER_SOCKET_EVENTS));
  if (events == nullptr) return false;
  sink_ = events;
  return true;
}

// An unknown kind or missing settings fall back to a direct connection. Plan, Dial and Opened each
// read these fields again, so the proxy has to be set before Begin and left alone during an
// attempt.
void CLinkCore::SetProxy(BYTE kind, const tagProxySettings* proxy) {
  if (kind > PROXY_SOCKS5 || proxy == nullptr) kind = PROXY_NONE;
  proxy_kind_ = kind;
  if (kind != PROXY_NONE)
    std::memcpy(&proxy_, proxy, sizeof proxy_);
  else
    std::memset(&proxy_, 0, sizeof proxy_);
}

// Leaves events_ untouched, which is what lets Shut deliver messages that were already read; Close
// clears them as well.
void CLinkCore::Reset() {
  bool had_socket = stage_ != Stage::kIdle;
  stage_ = Stage::kIdle;
  state_ = SOCKET_STATE_IDLE;
  handshake_.reset();
  decoder_.Reset();
  out_.clear();
  out_at_ = 0;
  ++generation_;
  // Comes last, when the stage is already idle, so a report made from inside Drop is ignored.
  // Whether a socket was in use had to be noted before the stage was overwritten.
  if (had_socket) socket_->Drop();
}

void CLinkCore::Close() {
  Reset();
  events_.clear();
}

tagLinkStep CLinkCore::Begin(const std::string& host, WORD port, bool* failed) {
  Close();
  *failed = false;
  std::string proxy_server = FieldText(proxy_.server);
  // A refusal here queues no event: the caller learns of it through *failed alone, and the earlier
  // link is already closed.
  if (host.empty() || host.size() > 255 || port == 0 ||
      (proxy_kind_ != PROXY_NONE && (proxy_server.empty() || proxy_.port == 0))) {
    *failed = true;
    return {};
  }
  target_host_ = host;
  target_port_ = port;
  state_ = SOCKET_STATE_LINKING;
  DWORD address;
  // SOCKS 4 carries only an address, so a target name is looked up here first.
  if (proxy_kind_ == PROXY_SOCKS4 && !ParseDottedAddress(host, &address)) {
    stage_ = Stage::kResolveTarget;
    return {tagLinkStep::kResolve, host, 0, 0};
  }
  return Plan();
}

// The dotted text parses back to the same address, so the target itself never needs a lookup on
// this path.
tagLinkStep CLinkCore::Begin(DWORD address, WORD port, bool* failed) {
  return Begin(DottedAddress(address), port, failed);
}

// The next step once the target is known: the dial host is the proxy, or else the target.
tagLinkStep CLinkCore::Plan() {
  std::string dial = proxy_kind_ == PROXY_NONE ? target_host_ : FieldText(proxy_.server);
  WORD port = proxy_kind_ == PROXY_NONE ? target_port_ : proxy_.port;
  DWORD address;
  if (ParseDottedAddress(dial, &address)) return Dial(address);
  stage_ = Stage::kResolveDial;
  return {tagLinkStep::kResolve, dial, 0, port};
}

tagLinkStep CLinkCore::Dial(DWORD address) {
  stage_ = Stage::kConnecting;
  WORD port = proxy_kind_ == PROXY_NONE ? target_port_ : proxy_.port;
  return {tagLinkStep::kConnect, std::string(), address, port};
}

tagLinkStep CLinkCore::Resolved(bool found, DWORD address) {
  if (stage_ == Stage::kResolveTarget) {
    if (!found) return LookupFailed(LINK_ERROR_NO_ADDRESS);
    // From here on the target is a dotted address, the only form CProxyHandshake::Start accepts
    // for SOCKS 4.
    target_host_ = DottedAddress(address);
    return Plan();
  }
  if (stage_ == Stage::kResolveDial) {
    if (!found) return LookupFailed(LINK_ERROR_NO_ADDRESS);
    return Dial(address);
  }
  return {};
}

tagLinkStep CLinkCore::LookupFailed(int error) {
  // A lookup that ends late, in another stage, is ignored. Error 0 is replaced because OnLink with
  // 0 means that the link stands.
  if (stage_ == Stage::kResolveTarget || stage_ == Stage::kResolveDial) Fail(error ? error : LINK_ERROR_NO_ADDRESS);
  return {};
}

void CLinkCore::Opened(int error) {
  if (stage_ != Stage::kConnecting) return;
  if (error != 0) {
    Fail(error);
    return;
  }
  if (proxy_kind_ == PROXY_NONE) {
    stage_ = Stage::kLinked;
    state_ = SOCKET_STATE_LINKED;
    Push(tagEvent(tagEvent::kLink));
    return;
  }
  // Only the proxy has been reached so far. The state stays at linking, and the link event waits
  // until Received sees the handshake finish.
  handshake_ = std::make_unique<CProxyHandshake>(proxy_kind_, proxy_, target_host_, target_port_);
  std::vector<BYTE> hello = handshake_->Start();
  if (hello.empty()) {
    Fail(LINK_ERROR_PROXY_REFUSED);
    return;
  }
  stage_ = Stage::kHandshake;
  out_.insert(out_.end(), hello.begin(), hello.end());
}

bool CLinkCore::Received(const void* data, std::size_t n) {
  const BYTE* in = static_cast<const BYTE*>(data);
  if (stage_ == Stage::kHandshake) {
    std::size_t used = 0;
    std::vector<BYTE> reply;
    HandshakeStatus status = handshake_->Feed(in, n, &used, &reply);
    if (status == HandshakeStatus::kFailed) {
      Fail(LINK_ERROR_PROXY_REFUSED);
      return false;
    }
    // Queued before the pending check, since a SOCKS 5 proxy goes on only after it has this reply.
    out_.insert(out_.end(), reply.begin(), reply.end());
    if (status == HandshakeStatus::kPending) return true;
    handshake_.reset();
    stage_ = Stage::kLinked;
    state_ = SOCKET_STATE_LINKED;
    Push(tagEvent(tagEvent::kLink));
    in += used;
    // Bytes behind the proxy's answer already belong to the frame stream. If a chunk of 20 bytes
    // starts with an 8-byte SOCKS 4 answer, the other 12 go to TakeFrames.
    n -= used;
  }
  if (stage_ != Stage::kLinked) return stage_ != Stage::kIdle;
  return TakeFrames(in, n);
}

bool CLinkCore::TakeFrames(const BYTE* data, std::size_t n) {
  if (n == 0) return true;
  // The callback only copies and queues. Calling the sink from here could lead to Close, which
  // would reset the decoder in the middle of Feed.
  bool ok = decoder_.Feed(data, n, [this](WORD main, WORD sub, const void* body, WORD size) {
    tagEvent e(tagEvent::kRead);
    e.command = wire::PackCommand(main, sub);
    const BYTE* p = static_cast<const BYTE*>(body);
    e.body.assign(p, p + size);
    Push(std::move(e));
    return true;
  });
  if (!ok) Shut(SHUT_BROKEN_MESSAGE);
  return ok;
}

void CLinkCore::Ended(int error) {
  switch (stage_) {
    case Stage::kIdle:
      return;
    case Stage::kLinked:
      Shut(error == 0 ? SHUT_BY_PEER : SHUT_NETWORK_ERROR);
      return;
    default:
      // Before the link stands, an orderly close is a failed attempt too, reported through OnLink
      // and not OnShut.
      Fail(error == 0 ? LINK_ERROR_CLOSED_EARLY : error);
      return;
  }
}

void CLinkCore::SendFailed(int error) {
  if (stage_ == Stage::kLinked)
    Shut(SHUT_NETWORK_ERROR);
  else if (stage_ != Stage::kIdle)
    Fail(error ? error : LINK_ERROR_CLOSED_EARLY);
}

void CLinkCore::Fail(int error) {
  Reset();
  tagEvent e(tagEvent::kLink);
  e.error = error;
  Push(std::move(e));
}

void CLinkCore::Shut(BYTE reason) {
  Reset();
  // Messages already taken from the stream are still handed out, then the shut.
  tagEvent e(tagEvent::kShut);
  e.reason = reason;
  Push(std::move(e));
}

bool CLinkCore::Send(WORD main, WORD sub, const void* data, WORD size) {
  if (stage_ != Stage::kLinked || size > wire::kMaxBody || (size > 0 && data == nullptr)) return false;
  // The limit is 4194304 bytes. 512 unwritten frames of the full 8184 bytes (4190208) fit, and one
  // more drops the whole link, not just this message.
  if (OutgoingSize() + kFrameHeadSize + size > kMaxOutgoing) {
    Shut(SHUT_NETWORK_ERROR);
    return false;
  }
  if (out_at_ > 0 && out_at_ == out_.size()) {
    out_.clear();
    out_at_ = 0;
  }
  std::size_t at = out_.size();
  out_.resize(at + kFrameHeadSize + size);
  // The result needs no check: the conditions on which EncodeFrame returns 0 were ruled out at the
  // top.
  EncodeFrame(main, sub, data, size, out_.data() + at);
  return true;
}

void CLinkCore::Written(std::size_t n) {
  if (n > OutgoingSize()) n = OutgoingSize();
  out_at_ += n;
  if (out_at_ == out_.size()) {
    out_.clear();
    out_at_ = 0;
  } else if (out_at_ > 65536 && out_at_ * 2 > out_.size()) {
    // Moves the rest to the front only when more than half is written, to keep copying rare: 70000
    // of 100000 bytes moves 30000, while 70000 of 200000 waits. Pointers from Outgoing do not
    // survive this.
    out_.erase(out_.begin(), out_.begin() + std::ptrdiff_t(out_at_));
    out_at_ = 0;
  }
}

void CLinkCore::Deliver() {
  if (delivering_ || sink_ == nullptr) return;
  delivering_ = true;
  while (!events_.empty()) {
    // Taken off the queue before the call, because the handler may call Close and clear events_.
    tagEvent e = std::move(events_.front());
    events_.pop_front();
    unsigned generation = generation_;
    switch (e.kind) {
      case tagEvent::kLink:
        sink_->OnLink(e.error, owner_);
        break;
      case tagEvent::kShut:
        sink_->OnShut(e.reason, owner_);
        break;
      case tagEvent::kRead: {
        WORD size = WORD(e.body.size());
        bool ok = sink_->OnRead(e.command, size > 0 ? e.body.data() : nullptr, size, owner_);
        // A refusal from a handler that has since closed or reconnected concerns the old link.
        if (!ok && generation == generation_ && stage_ == Stage::kLinked) {
          // After a refusal the sink gets no further messages of this link, only the shut.
          events_.clear();
          Shut(SHUT_BROKEN_MESSAGE);
        }
        break;
      }
    }
  }
  delivering_ = false;
}

}  // namespace sonteral
