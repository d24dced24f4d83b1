// The three proxy handshakes (HTTP CONNECT with Basic authorisation, SOCKS 4, SOCKS 5 without
// authentication or with user and password) as byte state machines: bytes from the proxy in,
// bytes for the proxy out. Every answer of the proxy is outside input and is checked before use.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/sonteral/proxy_settings.h"
#include "wire/types.h"

namespace sonteral {

// Text of a fixed field, up to its NUL or its end.
std::string FieldText(const char* field, std::size_t size);
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  return FieldText(field, N);
}

// Reads a dotted IPv4 address ("a.b.c.d", each number 0-255, decimal) into network byte order.
bool ParseDottedAddress(const std::string& text, DWORD* address);
std::string DottedAddress(DWORD address);

std::string Base64(const std::string& text);

enum class HandshakeStatus {
  kPending,  // more bytes of the proxy are needed
  kDone,     // the proxy has connected to the target; later bytes belong to the target
  kFailed,   // refused or not understood; the link must be dropped
};

class CProxyHandshake {
 public:
  // The target is `host` (a name or a dotted address) and `port`. SOCKS 4 needs an address:
  // `host` must then be dotted (the caller resolves names first).
  //
  // A probe only finds out whether the proxy works: it speaks its protocol and takes our
  // credentials. SOCKS 5 is then done once the authentication is accepted, without a request;
  // SOCKS 4 and HTTP still ask for the target, and a refusal that concerns only the target
  // (SOCKS 4 code 0x5B, any HTTP status but 407) counts as working.
  CProxyHandshake(BYTE kind, const tagProxySettings& proxy, const std::string& host, WORD port, bool probe = false);

  // The first bytes to send once the TCP link to the proxy is up; empty (and Failed) when the
  // kind is unknown or the target does not fit the kind.
  std::vector<BYTE> Start();

  // Takes bytes from the proxy. Sets *used to how many of them belong to the handshake (the
  // rest already come from the target) and appends to *reply what must be sent next.
  HandshakeStatus Feed(const BYTE* data, std::size_t n, std::size_t* used, std::vector<BYTE>* reply);

  HandshakeStatus Status() const { return status_; }

 private:
  enum class Step { kIdle, kHttpReply, kSocks4Reply, kSocks5Method, kSocks5Auth, kSocks5ReplyHead, kSocks5ReplyTail, kOver };

  std::vector<BYTE> Socks5Request() const;
  HandshakeStatus Done();
  HandshakeStatus Fail();
  // Moves bytes from the input into `got_` until it holds `want` bytes; true when it does.
  bool Gather(const BYTE* data, std::size_t n, std::size_t* at, std::size_t want);
  bool HttpStep(const BYTE* data, std::size_t n, std::size_t* at);

  BYTE kind_;
  bool probe_;
  std::string user_;
  std::string password_;
  std::string host_;
  WORD port_;
  Step step_ = Step::kIdle;
  HandshakeStatus status_ = HandshakeStatus::kPending;
  std::vector<BYTE> got_;
  std::size_t tail_ = 0;
};

}  // namespace sonteral
