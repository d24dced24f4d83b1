/*
 * Asks a proxy for a tunnel by HTTP CONNECT, SOCKS 4 or SOCKS 5, working on bytes alone without a
 * socket. Start returns the first request and sets the step that waits for its answer. Feed takes
 * the answer in chunks of any length, appends further requests to reply and reports in used how
 * many bytes it consumed. Unfinished answers collect in got_, which has to be empty whenever a new
 * step begins. Done and Fail end the exchange, after which Feed consumes nothing and repeats the
 * result.
 */
#include "platform/sonteral/proxy_handshake.h"

#include <cstring>

namespace sonteral {

namespace {

// An HTTP answer head longer than this is not a proxy talking.
constexpr std::size_t kMaxHttpHead = 8192;

// High byte first, as all three protocols' binary fields need it: port 8080 (0x1F90) goes out as
// 1F 90.
void PutPort(std::vector<BYTE>* out, WORD port) {
  out->push_back(BYTE(port >> 8));
  out->push_back(BYTE(port & 0xFF));
}

// The address is already in network byte order in memory, so its bytes are copied without a swap.
void PutAddress(std::vector<BYTE>* out, DWORD address) {
  BYTE b[4];
  std::memcpy(b, &address, 4);
  out->insert(out->end(), b, b + 4);
}

}  // namespace

// Stops at size, so a field filled to its last byte needs no closing zero.
std::string FieldText(const char* field, std::size_t size) {
  std::size_t n = 0;
  while (n < size && field[n] != '\0') ++n;
  return std::string(field, n);
}

// Accepts exactly four decimal parts of 0 to 255 and nothing behind them; "1.2.3" or "1.2.3.4.net"
// is left to be treated as a name. *address is written only on success.
bool ParseDottedAddress(const std::string& text, DWORD* address) {
  BYTE parts[4];
  std::size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      if (at >= text.size() || text[at] != '.') return false;
      ++at;
    }
    unsigned value = 0;
    std::size_t digits = 0;
    // A fourth digit is let in so that the check below can refuse the part: "1234" stops with
    // digits at 4.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 4) {
      value = value * 10 + unsigned(text[at] - '0');
      ++at;
      ++digits;
    }
    if (digits == 0 || digits > 3 || value > 255) return false;
    parts[i] = BYTE(value);
  }
  if (at != text.size()) return false;
  std::memcpy(address, parts, 4);
  return true;
}

std::string DottedAddress(DWORD address) {
  BYTE b[4];
  std::memcpy(b, &address, 4);
  return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
         std::to_string(b[3]);
}

std::string Base64(const std::string& text) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < text.size(); i += 3) {
    // The BYTE casts keep characters above 0x7F from sign-extending into the other bits. "a:b"
    // gives 0x613A62, which splits into 24, 19, 41, 34, or "YTpi".
    unsigned v = (BYTE(text[i]) << 16) | (BYTE(text[i + 1]) << 8) | BYTE(text[i + 2]);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  // One or two bytes left over are filled up with zero bits and padded to four characters: "a"
  // becomes "YQ==" and "a:" becomes "YTo=".
  if (text.size() - i == 1) {
    unsigned v = BYTE(text[i]) << 16;
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += "==";
  } else if (text.size() - i == 2) {
    unsigned v = (BYTE(text[i]) << 16) | (BYTE(text[i + 1]) << 8);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

CProxyHandshake::CProxyHandshake(BYTE kind, const tagProxySettings& proxy, const std::string& host, WORD port,
                                 bool probe)
    : kind_(kind), probe_(probe), user_(FieldText(proxy.user)), password_(FieldText(proxy.password)), host_(host), port_(port) {}

HandshakeStatus CProxyHandshake::Done() {
  step_ = Step::kOver;
  got_.clear();
  return status_ = HandshakeStatus::kDone;
}

HandshakeStatus CProxyHandshake::Fail() {
  step_ = Step::kOver;
  got_.clear();
  return status_ = HandshakeStatus::kFailed;
}

std::vector<BYTE> CProxyHandshake::Start() {
  std::vector<BYTE> out;
  // One object serves one exchange, so a second Start fails it. The empty result is how the caller
  // learns of a failure.
  if (step_ != Step::kIdle || host_.empty()) {
    Fail();
    return {};
  }
  switch (kind_) {
    case PROXY_HTTP: {
      std::string target = host_ + ":" + std::to_string(port_);
      std::string request = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n";
      if (!user_.empty())
        request += "Proxy-Authorization: Basic " + Base64(user_ + ":" + password_) + "\r\n";
      request += "\r\n";
      out.assign(request.begin(), request.end());
      step_ = Step::kHttpReply;
      break;
    }
    case PROXY_SOCKS4: {
      DWORD address;
      // This request has no room for a name. CLinkCore therefore looks the target up before it
      // dials a SOCKS 4 proxy.
      if (!ParseDottedAddress(host_, &address)) {
        Fail();
        return {};
      }
      out = {4, 1};
      PutPort(&out, port_);
      PutAddress(&out, address);
      out.insert(out.end(), user_.begin(), user_.end());
      // The zero ends the user field and is sent even when there is no user; the request is then 9
      // bytes long.
      out.push_back(0);
      step_ = Step::kSocks4Reply;
      break;
    }
    case PROXY_SOCKS5: {
      DWORD address;
      if (host_.size() > 255 && !ParseDottedAddress(host_, &address)) {
        Fail();
        return {};
      }
      // Version, number of methods, methods: 0 is no authentication and 2 is user and password,
      // offered only when there is a user to send.
      if (user_.empty())
        out = {5, 1, 0};
      else
        out = {5, 2, 0, 2};
      step_ = Step::kSocks5Method;
      break;
    }
    default:
      Fail();
      return {};
  }
  return out;
}

// A name is sent as it is, so the proxy does the lookup. Host "ab" and port 80 give 5 1 0 3 2 'a'
// 'b' 0 80; the one length byte is why Start limits names to 255.
std::vector<BYTE> CProxyHandshake::Socks5Request() const {
  std::vector<BYTE> out = {5, 1, 0};
  DWORD address;
  if (ParseDottedAddress(host_, &address)) {
    out.push_back(1);
    PutAddress(&out, address);
  } else {
    out.push_back(3);
    out.push_back(BYTE(host_.size()));
    out.insert(out.end(), host_.begin(), host_.end());
  }
  PutPort(&out, port_);
  return out;
}

// Takes no byte beyond want and carries on across calls, so an answer may arrive one byte at a
// time. What is left in data belongs to the next step or to the tunnel.
bool CProxyHandshake::Gather(const BYTE* data, std::size_t n, std::size_t* at, std::size_t want) {
  while (got_.size() < want && *at < n) got_.push_back(data[(*at)++]);
  return got_.size() == want;
}

// Reads the answer head up to its empty line; true when it is complete.
bool CProxyHandshake::HttpStep(const BYTE* data, std::size_t n, std::size_t* at) {
  while (*at < n) {
    // Goes byte by byte to stop right behind the empty line, because what follows is tunnel data.
    got_.push_back(data[(*at)++]);
    std::size_t k = got_.size();
    if (k >= 4 && got_[k - 4] == '\r' && got_[k - 3] == '\n' && got_[k - 2] == '\r' && got_[k - 1] == '\n')
      return true;
    // Tested after the empty line, so a head of exactly 8192 bytes still passes. Feed tells this
    // false from an unfinished head by the size of got_.
    if (k >= kMaxHttpHead) return false;
  }
  return false;
}

HandshakeStatus CProxyHandshake::Feed(const BYTE* data, std::size_t n, std::size_t* used, std::vector<BYTE>* reply) {
  std::size_t at = 0;
  *used = 0;
  // Each pass either returns or moves to the next step, so one chunk that holds several answers is
  // worked through in a single call.
  while (status_ == HandshakeStatus::kPending) {
    switch (step_) {
      case Step::kIdle:
      case Step::kOver:
        *used = at;
        return Fail();
      case Step::kHttpReply: {
        if (!HttpStep(data, n, &at)) {
          *used = at;
          if (got_.size() >= kMaxHttpHead) return Fail();
          return status_;
        }
        // "HTTP/1.x 2yz": any 2xx status means the tunnel stands.
        std::string head(got_.begin(), got_.end());
        auto digit = [&](std::size_t i) { return head[i] >= '0' && head[i] <= '9'; };
        // The length test comes first and guards the fixed positions: "HTTP/1.1 200" has 12
        // characters, with the status at 9 to 11.
        bool status_line = head.size() >= 12 && head.compare(0, 7, "HTTP/1.") == 0 && head[8] == ' ' && digit(9) &&
                           digit(10) && digit(11);
        *used = at;
        if (!status_line) return Fail();
        // A probe only asks whether the proxy answers and lets us in, so a 403 or 502 counts as
        // success, but 407, a demand for credentials, does not.
        bool ok = head[9] == '2' || (probe_ && head.compare(9, 3, "407") != 0);
        return ok ? Done() : Fail();
      }
      case Step::kSocks4Reply:
        if (!Gather(data, n, &at, 8)) {
          *used = at;
          return status_;
        }
        *used = at;
        // 0x5A grants the request and 0x5B rejects it. A probe takes either, since both come from
        // a working proxy.
        if (got_[0] != 0 || (got_[1] != 0x5A && !(probe_ && got_[1] == 0x5B))) return Fail();
        return Done();
      case Step::kSocks5Method:
        if (!Gather(data, n, &at, 2)) {
          *used = at;
          return status_;
        }
        if (got_[0] != 5) {
          *used = at;
          return Fail();
        }
        // A probe stops here, before the proxy is asked to connect to the host.
        if (got_[1] == 0 && probe_) {
          *used = at;
          return Done();
        }
        if (got_[1] == 0) {
          auto request = Socks5Request();
          reply->insert(reply->end(), request.begin(), request.end());
          step_ = Step::kSocks5ReplyHead;
        } else if (got_[1] == 2 && !user_.empty()) {
          // User and password, each at most 255 bytes (ours are at most 32).
          reply->push_back(1);
          reply->push_back(BYTE(user_.size()));
          reply->insert(reply->end(), user_.begin(), user_.end());
          reply->push_back(BYTE(password_.size()));
          reply->insert(reply->end(), password_.begin(), password_.end());
          step_ = Step::kSocks5Auth;
        } else {
          *used = at;
          return Fail();
        }
        // Gather compares the size of got_ with its target, so two stale bytes would be read as
        // the start of the next answer.
        got_.clear();
        break;
      case Step::kSocks5Auth:
        if (!Gather(data, n, &at, 2)) {
          *used = at;
          return status_;
        }
        // This sub-exchange has its own version number, 1 and not 5; any status but 0 is a
        // refusal.
        if (got_[0] != 1 || got_[1] != 0) {
          *used = at;
          return Fail();
        }
        if (probe_) {
          *used = at;
          return Done();
        }
        {
          auto request = Socks5Request();
          reply->insert(reply->end(), request.begin(), request.end());
        }
        step_ = Step::kSocks5ReplyHead;
        got_.clear();
        break;
      case Step::kSocks5ReplyHead:
        // VER REP RSV ATYP, then the first byte of the bound address (a length for names).
        if (!Gather(data, n, &at, 5)) {
          *used = at;
          return status_;
        }
        if (got_[0] != 5 || got_[1] != 0 || got_[2] != 0) {
          *used = at;
          return Fail();
        }
        // One byte behind the type is already read. IPv4 leaves 3 address bytes and 2 of port, so
        // 5; a name of length 10 leaves 12, its length byte being the one read; IPv6 leaves 17.
        if (got_[3] == 1)
          tail_ = 4 - 1 + 2;
        else if (got_[3] == 3)
          tail_ = std::size_t(got_[4]) + 2;
        else if (got_[3] == 4)
          tail_ = 16 - 1 + 2;
        else {
          *used = at;
          return Fail();
        }
        got_.clear();
        step_ = Step::kSocks5ReplyTail;
        break;
      case Step::kSocks5ReplyTail:
        // The bound address is not used but must be consumed, or the frame decoder would take it
        // for the first frame.
        if (!Gather(data, n, &at, tail_)) {
          *used = at;
          return status_;
        }
        *used = at;
        return Done();
    }
  }
  *used = at;
  return status_;
}

}  // namespace sonteral
