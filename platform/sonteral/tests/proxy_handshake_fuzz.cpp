// Feeds arbitrary proxy answers, in chunks, to every handshake kind; the byte counts it reports
// must stay inside what it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/sonteral/proxy_handshake.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  BYTE kind = BYTE(1 + data[0] % 3);
  bool probe = (data[0] & 0x80) != 0;
  std::size_t step = 1 + data[1] % 32;
  tagProxySettings p{};
  p.port = 1080;
  p.user[0] = (data[0] & 0x40) ? 'u' : '\0';
  const char* host = (data[0] & 0x20) ? "logon.example" : "10.0.0.1";
  if (kind == PROXY_SOCKS4) host = "10.0.0.1";
  sonteral::CProxyHandshake h(kind, p, host, 9001, probe);
  if (h.Start().empty()) std::abort();
  std::vector<BYTE> reply;
  for (std::size_t at = 2; at < size && h.Status() == sonteral::HandshakeStatus::kPending; at += step) {
    std::size_t n = step < size - at ? step : size - at;
    std::size_t used = 0;
    h.Feed(data + at, n, &used, &reply);
    if (used > n) std::abort();
    if (h.Status() == sonteral::HandshakeStatus::kPending && used != n) std::abort();
  }
  return 0;
}
