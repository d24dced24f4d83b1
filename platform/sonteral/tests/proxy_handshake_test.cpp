#include "platform/sonteral/proxy_handshake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using sonteral::CProxyHandshake;
using sonteral::HandshakeStatus;

using Bytes = std::vector<BYTE>;

Bytes B(std::initializer_list<int> v) {
  Bytes out;
  for (int x : v) out.push_back(BYTE(x));
  return out;
}
Bytes S(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

tagProxySettings Settings(const char* user = "", const char* password = "") {
  tagProxySettings p{};
  p.port = 1080;
  std::memcpy(p.user, user, std::min<std::size_t>(std::strlen(user), sizeof p.user));
  std::memcpy(p.password, password, std::min<std::size_t>(std::strlen(password), sizeof p.password));
  std::memcpy(p.server, "127.0.0.1", 9);
  return p;
}

// One exchange: what the proxy says, what we must answer and where the handshake then stands.
struct tagExchange {
  Bytes in;
  Bytes reply;
  HandshakeStatus status;
  std::size_t used;  // bytes of `in` that belong to the handshake
};

struct tagScript {
  const char* name;
  BYTE kind;
  const char* user;
  const char* password;
  const char* host;
  WORD port;
  Bytes hello;
  std::vector<tagExchange> steps;
  bool probe = false;
};

const Bytes kSocks5Ip = B({5, 1, 0, 1, 10, 1, 2, 3, 0x23, 0x29});               // 10.1.2.3:9001
const Bytes kBoundIp = B({5, 0, 0, 1, 127, 0, 0, 1, 0x04, 0x38});
const Bytes kHttpHello = S("CONNECT 10.1.2.3:9001 HTTP/1.1\r\nHost: 10.1.2.3:9001\r\n\r\n");

std::vector<tagScript> Scripts() {
  using HS = HandshakeStatus;
  return {
      {"Socks4Granted", PROXY_SOCKS4, "bob", "", "10.1.2.3", 9001,
       B({4, 1, 0x23, 0x29, 10, 1, 2, 3, 'b', 'o', 'b', 0}),
       {{B({0, 0x5A, 0, 0, 0, 0, 0, 0, 0xA7}), {}, HS::kDone, 8}}},
      {"Socks4ReplyInChunks", PROXY_SOCKS4, "", "", "10.1.2.3", 9001, B({4, 1, 0x23, 0x29, 10, 1, 2, 3, 0}),
       {{B({0, 0x5A, 0}), {}, HS::kPending, 3}, {B({0, 0, 0, 0, 0}), {}, HS::kDone, 5}}},
      {"Socks4Rejected", PROXY_SOCKS4, "", "", "10.1.2.3", 9001, B({4, 1, 0x23, 0x29, 10, 1, 2, 3, 0}),
       {{B({0, 0x5B, 0, 0, 0, 0, 0, 0}), {}, HS::kFailed, 8}}},
      {"Socks4WrongVersionByte", PROXY_SOCKS4, "", "", "10.1.2.3", 9001, B({4, 1, 0x23, 0x29, 10, 1, 2, 3, 0}),
       {{B({4, 0x5A, 0, 0, 0, 0, 0, 0}), {}, HS::kFailed, 8}}},
      {"Socks5NoAuth", PROXY_SOCKS5, "", "", "10.1.2.3", 9001, B({5, 1, 0}),
       {{B({5, 0}), kSocks5Ip, HS::kPending, 2}, {Cat(kBoundIp, B({1, 2})), {}, HS::kDone, 10}}},
      {"Socks5UserPassword", PROXY_SOCKS5, "al", "pw!", "10.1.2.3", 9001, B({5, 2, 0, 2}),
       {{B({5, 2}), B({1, 2, 'a', 'l', 3, 'p', 'w', '!'}), HS::kPending, 2},
        {B({1, 0}), kSocks5Ip, HS::kPending, 2},
        {kBoundIp, {}, HS::kDone, 10}}},
      {"Socks5ProxyWaivesAuth", PROXY_SOCKS5, "al", "pw", "10.1.2.3", 9001, B({5, 2, 0, 2}),
       {{B({5, 0}), kSocks5Ip, HS::kPending, 2}, {kBoundIp, {}, HS::kDone, 10}}},
      {"Socks5BadPassword", PROXY_SOCKS5, "al", "pw", "10.1.2.3", 9001, B({5, 2, 0, 2}),
       {{B({5, 2}), B({1, 2, 'a', 'l', 2, 'p', 'w'}), HS::kPending, 2}, {B({1, 1}), {}, HS::kFailed, 2}}},
      {"Socks5NoAcceptableMethod", PROXY_SOCKS5, "", "", "10.1.2.3", 9001, B({5, 1, 0}),
       {{B({5, 0xFF}), {}, HS::kFailed, 2}}},
      {"Socks5AsksAuthWeCannotGive", PROXY_SOCKS5, "", "", "10.1.2.3", 9001, B({5, 1, 0}),
       {{B({5, 2}), {}, HS::kFailed, 2}}},
      {"Socks5NotSocks5", PROXY_SOCKS5, "", "", "10.1.2.3", 9001, B({5, 1, 0}), {{B({4, 0}), {}, HS::kFailed, 2}}},
      {"Socks5ConnectRefused", PROXY_SOCKS5, "", "", "10.1.2.3", 9001, B({5, 1, 0}),
       {{B({5, 0}), kSocks5Ip, HS::kPending, 2}, {B({5, 5, 0, 1, 0, 0, 0, 0, 0, 0}), {}, HS::kFailed, 5}}},
      {"Socks5UnknownAddressType", PROXY_SOCKS5, "", "", "10.1.2.3", 9001, B({5, 1, 0}),
       {{B({5, 0}), kSocks5Ip, HS::kPending, 2}, {B({5, 0, 0, 9, 0, 0, 0, 0, 0, 0}), {}, HS::kFailed, 5}}},
      {"Socks5NameTargetAndNameBound", PROXY_SOCKS5, "", "", "logon.example", 80, B({5, 1, 0}),
       {{B({5, 0}), Cat(B({5, 1, 0, 3, 13}), Cat(S("logon.example"), B({0, 80}))), HS::kPending, 2},
        {B({5, 0, 0, 3, 3, 'a', 'b'}), {}, HS::kPending, 7},
        {B({'c', 0, 1, 0xA7}), {}, HS::kDone, 3}}},
      {"Socks5Ipv6Bound", PROXY_SOCKS5, "", "", "10.1.2.3", 9001, B({5, 1, 0}),
       {{B({5, 0}), kSocks5Ip, HS::kPending, 2},
        {Cat(B({5, 0, 0, 4}), Bytes(18, 0)), {}, HS::kDone, 22}}},
      {"HttpOk", PROXY_HTTP, "", "", "10.1.2.3", 9001, kHttpHello,
       {{S("HTTP/1.1 200 Connection established\r\n"), {}, HandshakeStatus::kPending, 37},
        {S("Proxy-agent: x\r\n\r\n\xA7"), {}, HandshakeStatus::kDone, 18}}},
      {"HttpBasicAuthorisation", PROXY_HTTP, "Aladdin", "open sesame", "10.1.2.3", 9001,
       S("CONNECT 10.1.2.3:9001 HTTP/1.1\r\nHost: 10.1.2.3:9001\r\n"
         "Proxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n"),
       {{S("HTTP/1.0 200 OK\r\n\r\n"), {}, HandshakeStatus::kDone, 19}}},
      {"Http407", PROXY_HTTP, "a", "b", "10.1.2.3", 9001,
       S("CONNECT 10.1.2.3:9001 HTTP/1.1\r\nHost: 10.1.2.3:9001\r\nProxy-Authorization: Basic YTpi\r\n\r\n"),
       {{S("HTTP/1.1 407 Proxy Authentication Required\r\n\r\n"), {}, HandshakeStatus::kFailed, 46}}},
      {"HttpNotHttp", PROXY_HTTP, "", "", "10.1.2.3", 9001, kHttpHello,
       {{S("SSH-2.0-OpenSSH\r\n\r\n"), {}, HandshakeStatus::kFailed, 19}}},
      {"HttpStatusCutShort", PROXY_HTTP, "", "", "10.1.2.3", 9001, kHttpHello,
       {{S("HTTP/1.1 2\r\n\r\n"), {}, HandshakeStatus::kFailed, 14}}},
      // Probes: working is enough, the target may be refused.
      {"ProbeSocks5StopsAfterMethod", PROXY_SOCKS5, "", "", "10.1.2.3", 9001, B({5, 1, 0}),
       {{B({5, 0}), {}, HS::kDone, 2}}, true},
      {"ProbeSocks5StopsAfterAuth", PROXY_SOCKS5, "al", "pw", "10.1.2.3", 9001, B({5, 2, 0, 2}),
       {{B({5, 2}), B({1, 2, 'a', 'l', 2, 'p', 'w'}), HS::kPending, 2}, {B({1, 0}), {}, HS::kDone, 2}}, true},
      {"ProbeSocks5BadPassword", PROXY_SOCKS5, "al", "pw", "10.1.2.3", 9001, B({5, 2, 0, 2}),
       {{B({5, 2}), B({1, 2, 'a', 'l', 2, 'p', 'w'}), HS::kPending, 2}, {B({1, 1}), {}, HS::kFailed, 2}}, true},
      {"ProbeSocks4TargetRefused", PROXY_SOCKS4, "", "", "10.1.2.3", 9001, B({4, 1, 0x23, 0x29, 10, 1, 2, 3, 0}),
       {{B({0, 0x5B, 0, 0, 0, 0, 0, 0}), {}, HS::kDone, 8}}, true},
      {"ProbeSocks4IdentRefused", PROXY_SOCKS4, "", "", "10.1.2.3", 9001, B({4, 1, 0x23, 0x29, 10, 1, 2, 3, 0}),
       {{B({0, 0x5D, 0, 0, 0, 0, 0, 0}), {}, HS::kFailed, 8}}, true},
      {"ProbeHttpForbiddenTarget", PROXY_HTTP, "", "", "10.1.2.3", 9001, kHttpHello,
       {{S("HTTP/1.0 403 Forbidden\r\n\r\n"), {}, HS::kDone, 26}}, true},
      {"ProbeHttp407", PROXY_HTTP, "", "", "10.1.2.3", 9001, kHttpHello,
       {{S("HTTP/1.0 407 Who\r\n\r\n"), {}, HS::kFailed, 20}}, true},
  };
}

void PrintTo(const tagScript& s, std::ostream* os) { *os << s.name; }

class ProxyScript : public ::testing::TestWithParam<tagScript> {};

TEST_P(ProxyScript, AnswersAndVerdicts) {
  const tagScript& s = GetParam();
  CProxyHandshake h(s.kind, Settings(s.user, s.password), s.host, s.port, s.probe);
  EXPECT_EQ(h.Start(), s.hello);
  for (std::size_t i = 0; i < s.steps.size(); ++i) {
    const tagExchange& x = s.steps[i];
    std::size_t used = 99;
    Bytes reply;
    EXPECT_EQ(h.Feed(x.in.data(), x.in.size(), &used, &reply), x.status) << "step " << i;
    EXPECT_EQ(reply, x.reply) << "step " << i;
    EXPECT_EQ(used, x.used) << "step " << i;
  }
}

// Every script again with the proxy's bytes arriving one at a time: same answers, same verdict.
TEST_P(ProxyScript, SameVerdictByteByByte) {
  const tagScript& s = GetParam();
  CProxyHandshake h(s.kind, Settings(s.user, s.password), s.host, s.port, s.probe);
  h.Start();
  for (const tagExchange& x : s.steps) {
    Bytes reply;
    HandshakeStatus status = HandshakeStatus::kPending;
    std::size_t total = 0;
    for (std::size_t i = 0; i < x.in.size() && status == HandshakeStatus::kPending; ++i) {
      std::size_t used = 0;
      status = h.Feed(&x.in[i], 1, &used, &reply);
      total += used;
    }
    EXPECT_EQ(status, x.status);
    EXPECT_EQ(reply, x.reply);
    EXPECT_EQ(total, x.used);
  }
}

INSTANTIATE_TEST_SUITE_P(Handshakes, ProxyScript, ::testing::ValuesIn(Scripts()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProxyHandshake, HttpHeadWithoutEndIsRefusedAtItsLimit) {
  CProxyHandshake h(PROXY_HTTP, Settings(), "10.1.2.3", 9001);
  h.Start();
  Bytes junk = S("HTTP/1.1 200 OK\r\n");
  junk.resize(9000, 'x');
  std::size_t used = 0;
  Bytes reply;
  EXPECT_EQ(h.Feed(junk.data(), junk.size(), &used, &reply), HandshakeStatus::kFailed);
  EXPECT_LE(used, 8192u);
}

TEST(ProxyHandshake, StartRefusesWhatTheKindCannotCarry) {
  struct {
    BYTE kind;
    const char* host;
  } cases[] = {{PROXY_SOCKS4, "logon.example"}, {PROXY_NONE, "10.1.2.3"}, {7, "10.1.2.3"}, {PROXY_HTTP, ""}};
  for (const auto& c : cases) {
    CProxyHandshake h(c.kind, Settings(), c.host, 9001);
    EXPECT_TRUE(h.Start().empty()) << int(c.kind) << c.host;
    EXPECT_EQ(h.Status(), HandshakeStatus::kFailed);
  }
}

// Fields of 32 characters without a NUL are taken whole and never read past.
TEST(ProxyHandshake, FullFieldsWithoutNul) {
  tagProxySettings p = Settings();
  std::memset(p.user, 'u', sizeof p.user);
  std::memset(p.password, 'p', sizeof p.password);
  CProxyHandshake h(PROXY_SOCKS5, p, "10.1.2.3", 9001);
  h.Start();
  Bytes in = B({5, 2}), reply;
  std::size_t used = 0;
  h.Feed(in.data(), in.size(), &used, &reply);
  Bytes want = Cat(Cat(B({1, 32}), Bytes(32, 'u')), Cat(B({32}), Bytes(32, 'p')));
  EXPECT_EQ(reply, want);
}

TEST(DottedAddress, ParsesOnlyFourDecimalParts) {
  DWORD a = 0;
  ASSERT_TRUE(sonteral::ParseDottedAddress("127.0.3.201", &a));
  BYTE b[4];
  std::memcpy(b, &a, 4);
  EXPECT_EQ(b[0], 127);
  EXPECT_EQ(b[3], 201);
  EXPECT_EQ(sonteral::DottedAddress(a), "127.0.3.201");
  for (const char* bad : {"", "1.2.3", "1.2.3.4.", "1.2.3.256", "1..2.3", "a.b.c.d", "1.2.3.4 ", "1234.1.1.1", "01.2.3.0004"})
    EXPECT_FALSE(sonteral::ParseDottedAddress(bad, &a)) << bad;
}

TEST(Base64, Padding) {
  EXPECT_EQ(sonteral::Base64(""), "");
  EXPECT_EQ(sonteral::Base64("a"), "YQ==");
  EXPECT_EQ(sonteral::Base64("ab"), "YWI=");
  EXPECT_EQ(sonteral::Base64("abc"), "YWJj");
  EXPECT_EQ(sonteral::Base64("\xff\xfe"), "//4=");
}

}  // namespace
