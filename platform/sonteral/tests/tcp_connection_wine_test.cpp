// The connection component under Wine against servers on loopback addresses: a framing server
// run by a thread of the test, and real SOCKS and HTTP proxies run as native processes. Every
// test has its own 127.x.y.z address, so the tests can run side by side.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/sonteral/sonteral.h"
#include "platform/sonteral/win/tcp_connection.h"
#include "platform/sonteral/tests/wine_helpers.h"

namespace {

using sonteral_test::CLoopbackServer;
using sonteral_test::CPeer;
using sonteral_test::CProxyProcess;
using sonteral_test::PumpFor;
using sonteral_test::PumpUntil;

class CSink : public ISocketEvents {
 public:
  void COMPONENT_CALL Release() override {}
  void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) override {
    if (InterfaceMatches(iid, version, IID_ISocketEvents, VER_SOCKET_EVENTS) || AsksForUnknown(iid, version))
      return static_cast<ISocketEvents*>(this);
    return nullptr;
  }
  void COMPONENT_CALL OnLink(int error, IUnknownEx*) override { Enter("link " + std::to_string(error)); }
  void COMPONENT_CALL OnShut(BYTE reason, IUnknownEx*) override { Enter("shut " + std::to_string(reason)); }
  bool COMPONENT_CALL OnRead(DWORD command, const void* data, WORD size, IUnknownEx*) override {
    std::string line = "read " + std::to_string(command & 0xFFFF) + "/" + std::to_string(command >> 16) + " " +
                       std::to_string(size);
    if (size > 0) line += ":" + std::to_string(static_cast<const BYTE*>(data)[size - 1]);
    Enter(line);
    return line != refuse;
  }

  std::vector<std::string> seen;
  std::string refuse;
  std::function<void(const std::string&)> during;
  int depth = 0;
  int deepest = 0;

  bool Has(std::size_t n, DWORD millis = 5000) {
    return PumpUntil([&] { return seen.size() >= n; }, millis);
  }

 private:
  void Enter(const std::string& line) {
    ++depth;
    deepest = depth > deepest ? depth : deepest;
    seen.push_back(line);
    if (during) during(line);
    --depth;
  }
};

std::vector<BYTE> Body(std::size_t n, BYTE last) {
  std::vector<BYTE> b(n, 0x11);
  if (n > 0) b[n - 1] = last;
  return b;
}

// Echoes every frame back with its sub command raised by one, until the client closes.
void Echo(CPeer& peer) {
  WORD main, sub;
  std::vector<BYTE> body;
  while (peer.ReadFrame(&main, &sub, &body)) peer.SendFrame(main, WORD(sub + 1), body);
}

class Connection : public ::testing::Test {
 protected:
  void SetUp() override {
    link = sonteral::CTcpConnection::Create();
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(link->SetSink(&sink));
  }
  void TearDown() override {
    if (link) link->Release();
  }

  sonteral_test::CWinsock winsock;
  CSink sink;
  ITcpConnection* link = nullptr;
};

TEST_F(Connection, EchoRoundTripInOrder) {
  CLoopbackServer server("127.0.41.1", Echo);
  ASSERT_NE(server.Port(), 0);
  ASSERT_EQ(link->Connect("127.0.41.1", server.Port()), 0);
  EXPECT_NE(link->GetState(), SOCKET_STATE_LINKED);
  ASSERT_TRUE(sink.Has(1));
  EXPECT_EQ(sink.seen[0], "link 0");
  EXPECT_EQ(link->GetState(), SOCKET_STATE_LINKED);
  std::vector<BYTE> big = Body(8176, 0x5E);
  EXPECT_TRUE(link->Send(1, 100, big.data(), 8176));
  EXPECT_FALSE(link->Send(1, 100, big.data(), 8177));
  EXPECT_TRUE(link->Send(3, 7));
  for (int i = 0; i < 50; ++i) {
    BYTE b = BYTE(i);
    EXPECT_TRUE(link->Send(2, WORD(i * 2), &b, 1));
  }
  ASSERT_TRUE(sink.Has(53));
  EXPECT_EQ(sink.seen[1], "read 1/101 8176:94");
  EXPECT_EQ(sink.seen[2], "read 3/8 0");
  for (int i = 0; i < 50; ++i) EXPECT_EQ(sink.seen[3 + i], "read 2/" + std::to_string(i * 2 + 1) + " 1:" + std::to_string(i));
  EXPECT_EQ(sink.deepest, 1);
}

// A burst much larger than one read: every frame arrives whole and in order, however the
// reads split the stream.
TEST_F(Connection, BurstArrivesWholeAndInOrder) {
  constexpr int kFrames = 60;
  CLoopbackServer server("127.0.41.31", [](CPeer& peer) {
    for (int i = 0; i < kFrames; ++i) {
      const std::vector<BYTE> body = Body(std::size_t(8176 - i * 97), BYTE(i));
      if (!peer.SendFrame(5, WORD(i), body)) return;
    }
    WORD main, sub;
    std::vector<BYTE> body;
    peer.ReadFrame(&main, &sub, &body);
  });
  ASSERT_NE(server.Port(), 0);
  ASSERT_EQ(link->Connect("127.0.41.31", server.Port()), 0);
  ASSERT_TRUE(sink.Has(1 + kFrames, 20000));
  EXPECT_EQ(sink.seen[0], "link 0");
  for (int i = 0; i < kFrames; ++i)
    EXPECT_EQ(sink.seen[1 + i], "read 5/" + std::to_string(i) + " " + std::to_string(8176 - i * 97) + ":" +
                                    std::to_string(i));
  EXPECT_TRUE(link->Send(1, 1));
}

TEST_F(Connection, AddressFormAndNameForm) {
  CLoopbackServer server("127.0.0.1", Echo);
  ASSERT_EQ(link->Connect(sonteral_test::Address("127.0.0.1"), server.Port()), 0);
  ASSERT_TRUE(sink.Has(1));
  EXPECT_EQ(sink.seen[0], "link 0");
  ASSERT_EQ(link->Connect("localhost", server.Port()), 0);
  ASSERT_TRUE(sink.Has(2));
  EXPECT_EQ(sink.seen[1], "link 0");
  EXPECT_TRUE(link->Send(5, 5));
  ASSERT_TRUE(sink.Has(3));
  EXPECT_EQ(sink.seen[2], "read 5/6 0");
}

TEST_F(Connection, RefusedAttempts) {
  EXPECT_NE(link->Connect("", 9001), 0);
  EXPECT_NE(link->Connect(static_cast<const char*>(nullptr), 9001), 0);
  EXPECT_NE(link->Connect("127.0.41.3", 0), 0);
  EXPECT_FALSE(link->Send(1, 1));
  // Nothing listens on this port.
  SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = sonteral_test::Address("127.0.41.3");
  bind(probe, reinterpret_cast<sockaddr*>(&at), sizeof at);
  int len = sizeof at;
  getsockname(probe, reinterpret_cast<sockaddr*>(&at), &len);
  closesocket(probe);
  ASSERT_EQ(link->Connect("127.0.41.3", ntohs(at.sin_port)), 0);
  ASSERT_TRUE(sink.Has(1));
  EXPECT_EQ(sink.seen[0], "link " + std::to_string(WSAECONNREFUSED));
  EXPECT_EQ(link->GetState(), SOCKET_STATE_IDLE);
}

struct tagServerEnd {
  const char* name;
  std::function<void(CPeer&)> serve;
  std::vector<std::string> want;
};

void PrintTo(const tagServerEnd& c, std::ostream* os) { *os << c.name; }

class ServerEnds : public Connection, public ::testing::WithParamInterface<tagServerEnd> {};

// How the server ends the link decides the shut reason; messages before the end still come.
TEST_P(ServerEnds, ReasonAndMessagesBefore) {
  CLoopbackServer server("127.0.41.4", GetParam().serve);
  ASSERT_EQ(link->Connect("127.0.41.4", server.Port()), 0);
  ASSERT_TRUE(sink.Has(GetParam().want.size()));
  PumpFor(100);
  EXPECT_EQ(sink.seen, GetParam().want);
  EXPECT_EQ(link->GetState(), SOCKET_STATE_IDLE);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ServerEnds,
    ::testing::Values(
        tagServerEnd{"Orderly", [](CPeer& p) { p.SendFrame(1, 2, {7}); }, {"link 0", "read 1/2 1:7", "shut 2"}},
        tagServerEnd{"Garbage",
                     [](CPeer& p) {
                       p.SendFrame(1, 2);
                       p.SendBytes({0x55, 0, 0, 0, 0, 0, 0, 0});
                       p.SeesClose(3000);
                     },
                     {"link 0", "read 1/2 0", "shut 4"}},
        tagServerEnd{"BodyAboveLimit",
                     [](CPeer& p) {
                       std::vector<BYTE> head = {0xA7, 0, 0xF1, 0x1F, 1, 0, 2, 0};
                       head.resize(8 + 8177, 0);
                       p.SendBytes(head);
                       p.SeesClose(3000);
                     },
                     {"link 0", "shut 4"}},
        tagServerEnd{"LargestBody",
                     [](CPeer& p) { p.SendFrame(1, 2, Body(8176, 3)); },
                     {"link 0", "read 1/2 8176:3", "shut 2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Connection, RefusedReadDropsTheLink) {
  bool closed_seen = false;
  CLoopbackServer server("127.0.41.5", [&](CPeer& p) {
    p.SendFrame(1, 1);
    p.SendFrame(9, 9);
    p.SendFrame(1, 2);
    closed_seen = p.SeesClose(5000);
  });
  sink.refuse = "read 9/9 0";
  ASSERT_EQ(link->Connect("127.0.41.5", server.Port()), 0);
  ASSERT_TRUE(sink.Has(4));
  PumpFor(200);
  EXPECT_EQ(sink.seen, (std::vector<std::string>{"link 0", "read 1/1 0", "read 9/9 0", "shut 4"}));
  EXPECT_EQ(link->GetState(), SOCKET_STATE_IDLE);
  PumpUntil([&] { return closed_seen; }, 5000);
  EXPECT_TRUE(closed_seen);
}

// After Close() returns nothing more arrives, though the server keeps sending; the object then
// links again.
TEST_F(Connection, NothingAfterCloseThenReuse) {
  CLoopbackServer server("127.0.41.6", [](CPeer& p) {
    for (int i = 0; i < 200; ++i)
      if (!p.SendFrame(1, WORD(i))) return;
    p.SeesClose(5000);
  });
  ASSERT_EQ(link->Connect("127.0.41.6", server.Port()), 0);
  ASSERT_TRUE(sink.Has(2));
  link->Close();
  std::size_t at_close = sink.seen.size();
  EXPECT_EQ(link->GetState(), SOCKET_STATE_IDLE);
  PumpFor(400);
  EXPECT_EQ(sink.seen.size(), at_close);

  ASSERT_EQ(link->Connect("127.0.41.6", server.Port()), 0);
  ASSERT_TRUE(sink.Has(at_close + 2));
  EXPECT_EQ(sink.seen[at_close], "link 0");
  EXPECT_EQ(sink.seen[at_close + 1], "read 1/0 0");
}

// A handler that closes gets nothing of the link after it, even what had already arrived.
TEST_F(Connection, CloseInsideAHandler) {
  CLoopbackServer server("127.0.41.7", [](CPeer& p) {
    std::vector<BYTE> all;
    for (int i = 0; i < 20; ++i) p.SendFrame(1, WORD(i));
    p.SeesClose(5000);
  });
  sink.during = [&](const std::string& line) {
    if (line == "read 1/0 0") {
      PumpFor(200);  // let the rest arrive first
      link->Close();
    }
  };
  ASSERT_EQ(link->Connect("127.0.41.7", server.Port()), 0);
  ASSERT_TRUE(sink.Has(2));
  PumpFor(300);
  EXPECT_EQ(sink.seen, (std::vector<std::string>{"link 0", "read 1/0 0"}));
}

// A handler that releases the connection: the object goes once the handler has returned.
TEST_F(Connection, ReleaseInsideAHandler) {
  CLoopbackServer server("127.0.41.8", [](CPeer& p) {
    p.SendFrame(1, 1);
    p.SendFrame(1, 2);
    p.SeesClose(5000);
  });
  sink.during = [&](const std::string& line) {
    if (line == "read 1/1 0") {
      link->Release();
      link = nullptr;
    }
  };
  ASSERT_EQ(link->Connect("127.0.41.8", server.Port()), 0);
  ASSERT_TRUE(sink.Has(2));
  PumpFor(300);
  EXPECT_EQ(sink.seen, (std::vector<std::string>{"link 0", "read 1/1 0"}));
}

BOOL CALLBACK PressOk(HWND hwnd, LPARAM) {
  wchar_t name[16] = {};
  GetClassNameW(hwnd, name, 16);
  if (std::wcscmp(name, L"#32770") == 0) PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
  return TRUE;
}

// Closes the message box of this thread after a while, as a user would.
VOID CALLBACK DismissBox(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  EnumThreadWindows(GetCurrentThreadId(), PressOk, 0);
}

// A handler that shows a message box (a modal loop that dispatches the socket's notices): the
// messages arriving meanwhile are held and follow in order once the handler returns.
TEST_F(Connection, NoReentryDuringAMessageBox) {
  HANDLE box_open = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  CLoopbackServer server("127.0.41.9", [&](CPeer& p) {
    p.SendFrame(1, 1);
    WaitForSingleObject(box_open, 5000);
    for (WORD i = 2; i <= 4; ++i) p.SendFrame(1, i);
    p.SeesClose(5000);
  });
  std::size_t seen_when_box_closed = 0;
  sink.during = [&](const std::string& line) {
    if (line != "read 1/1 0") return;
    SetEvent(box_open);
    SetTimer(nullptr, 0, 600, DismissBox);
    MessageBoxW(nullptr, L"modal", L"test", MB_OK);
    seen_when_box_closed = sink.seen.size();
  };
  ASSERT_EQ(link->Connect("127.0.41.9", server.Port()), 0);
  ASSERT_TRUE(sink.Has(5, 10000));
  EXPECT_EQ(seen_when_box_closed, 2u);
  EXPECT_EQ(sink.seen, (std::vector<std::string>{"link 0", "read 1/1 0", "read 1/2 0", "read 1/3 0", "read 1/4 0"}));
  EXPECT_EQ(sink.deepest, 1);
  CloseHandle(box_open);
}

TEST_F(Connection, SinkMustOfferTheEventsInterface) {
  struct CBare : IUnknownEx {
    void COMPONENT_CALL Release() override {}
    void* COMPONENT_CALL QueryInterface(const GUID&, DWORD) override { return nullptr; }
  } bare;
  EXPECT_FALSE(link->SetSink(&bare));
}

// Through real proxies to the framing server.
struct tagProxyRun {
  const char* name;
  const char* program;  // "socks" or "http"
  const char* address;
  BYTE kind;
  const char* server_user;  // what the proxy insists on (null: nothing)
  const char* server_password;
  const char* user;  // what we give
  const char* password;
  bool links;
};

void PrintTo(const tagProxyRun& r, std::ostream* os) { *os << r.name; }

void Put(char (&field)[32], const char* text) {
  if (text != nullptr) std::memcpy(field, text, std::min<std::size_t>(std::strlen(text), sizeof field));
}

tagProxySettings ProxySettings(const char* address, WORD port, const char* user, const char* password) {
  tagProxySettings p{};
  p.port = port;
  Put(p.server, address);
  Put(p.user, user);
  Put(p.password, password);
  return p;
}

class ThroughProxy : public Connection, public ::testing::WithParamInterface<tagProxyRun> {};

TEST_P(ThroughProxy, LinksOrIsRefused) {
  const tagProxyRun& r = GetParam();
  CLoopbackServer server(r.address, Echo);
  CProxyProcess proxy(r.program, r.address, r.name, r.server_user, r.server_password);
  ASSERT_NE(proxy.Port(), 0) << proxy.Log();
  tagProxySettings settings = ProxySettings(r.address, proxy.Port(), r.user, r.password);
  link->SetProxy(r.kind, &settings);
  ASSERT_EQ(link->Connect(r.address, server.Port()), 0);
  ASSERT_TRUE(sink.Has(1, 10000)) << proxy.Log();
  if (!r.links) {
    EXPECT_NE(sink.seen[0], "link 0");
    EXPECT_EQ(link->GetState(), SOCKET_STATE_IDLE);
    EXPECT_EQ(server.Accepted(), 0);
    return;
  }
  ASSERT_EQ(sink.seen[0], "link 0") << proxy.Log();
  std::vector<BYTE> big = Body(8176, 0x42);
  EXPECT_TRUE(link->Send(7, 1, big.data(), 8176));
  EXPECT_TRUE(link->Send(7, 3));
  ASSERT_TRUE(sink.Has(3, 10000));
  EXPECT_EQ(sink.seen[1], "read 7/2 8176:66");
  EXPECT_EQ(sink.seen[2], "read 7/4 0");

  // The same proxy asked by the hub.
  sonteral::CNetworkHub* hub = sonteral::CNetworkHub::Create();
  ASSERT_NE(hub, nullptr);
  hub->SetCheckTarget(r.address, server.Port());
  link->Close();  // the framing server serves one client at a time
  EXPECT_EQ(hub->CheckProxy(r.kind, &settings), 0);
  hub->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ThroughProxy,
    ::testing::Values(
        tagProxyRun{"Socks4", "socks", "127.0.42.1", PROXY_SOCKS4, nullptr, nullptr, "bob", nullptr, true},
        tagProxyRun{"Socks5", "socks", "127.0.42.2", PROXY_SOCKS5, nullptr, nullptr, nullptr, nullptr, true},
        tagProxyRun{"Socks5UserPassword", "socks", "127.0.42.3", PROXY_SOCKS5, "sontest", "Kx9-pass", "sontest",
                    "Kx9-pass", true},
        tagProxyRun{"Socks5WrongPassword", "socks", "127.0.42.4", PROXY_SOCKS5, "sontest", "Kx9-pass", "sontest",
                    "wrong", false},
        tagProxyRun{"Socks5NoCredentials", "socks", "127.0.42.5", PROXY_SOCKS5, "sontest", "Kx9-pass", nullptr,
                    nullptr, false},
        tagProxyRun{"Http", "http", "127.0.42.6", PROXY_HTTP, nullptr, nullptr, nullptr, nullptr, true},
        tagProxyRun{"HttpBasic", "http", "127.0.42.7", PROXY_HTTP, "hu", "hp-77", "hu", "hp-77", true},
        tagProxyRun{"HttpWrongPassword", "http", "127.0.42.8", PROXY_HTTP, "hu", "hp-77", "hu", "nope", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NetworkHub, CheckProxyVerdicts) {
  sonteral_test::CWinsock winsock;
  CLoopbackServer server("127.0.42.9", Echo);
  CProxyProcess socks("socks", "127.0.42.9", "HubSocks", "sontest", "Kx9-pass");
  ASSERT_NE(socks.Port(), 0) << socks.Log();
  sonteral::CNetworkHub* hub = sonteral::CNetworkHub::Create();
  ASSERT_NE(hub, nullptr);
  // Without a check target the proxy need only take the credentials.
  tagProxySettings good = ProxySettings("127.0.42.9", socks.Port(), "sontest", "Kx9-pass");
  EXPECT_EQ(hub->CheckProxy(PROXY_SOCKS5, &good), 0) << socks.Log();
  tagProxySettings bad = ProxySettings("127.0.42.9", socks.Port(), "sontest", "nope");
  EXPECT_NE(hub->CheckProxy(PROXY_SOCKS5, &bad), 0);
  // With a target the proxy must reach it.
  hub->SetCheckTarget("127.0.42.9", server.Port());
  EXPECT_EQ(hub->CheckProxy(PROXY_SOCKS5, &good), 0);
  hub->SetCheckTarget("127.0.42.9", server.Port() == 65535 ? 65534 : WORD(server.Port() + 1));
  EXPECT_NE(hub->CheckProxy(PROXY_SOCKS5, &good), 0);
  hub->SetCheckTarget(nullptr, 0);
  // An HTTP request to a SOCKS server is not understood.
  EXPECT_NE(hub->CheckProxy(PROXY_HTTP, &good), 0);
  tagProxySettings nobody = ProxySettings("127.0.42.9", WORD(socks.Port() == 65535 ? 65534 : socks.Port() + 1), "", "");
  EXPECT_NE(hub->CheckProxy(PROXY_SOCKS5, &nobody), 0);
  EXPECT_NE(hub->CheckProxy(PROXY_NONE, &good), 0);
  EXPECT_NE(hub->CheckProxy(PROXY_SOCKS5, nullptr), 0);
  tagProxySettings empty = ProxySettings("", 1080, "", "");
  EXPECT_NE(hub->CheckProxy(PROXY_SOCKS5, &empty), 0);
  hub->Release();
}

// The module as the lobby loads it: by name, through its two factory exports.
TEST(Module, FactoriesAndInterfaceVersions) {
  HMODULE module = LoadLibraryW(L"Sonteral.dll");
  ASSERT_NE(module, nullptr);
  auto tcp = reinterpret_cast<ComponentFactory>(reinterpret_cast<void*>(GetProcAddress(module, "CreateTCPSocket")));
  auto hub = reinterpret_cast<ComponentFactory>(reinterpret_cast<void*>(GetProcAddress(module, "CreateNetworkManager")));
  ASSERT_NE(tcp, nullptr);
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(tcp(IID_ITcpConnection, 0x08020100), nullptr);
  EXPECT_EQ(tcp(IID_INetworkHub, VER_NETWORK_HUB), nullptr);
  auto* link = static_cast<ITcpConnection*>(tcp(IID_ITcpConnection, 0x08010000));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->QueryInterface(IID_IUnknownEx, VER_INTERFACE_DEFAULT), static_cast<void*>(link));
  EXPECT_EQ(link->GetState(), SOCKET_STATE_IDLE);
  link->Release();
  auto* net = static_cast<INetworkHub*>(hub(IID_INetworkHub, VER_NETWORK_HUB));
  ASSERT_NE(net, nullptr);
  EXPECT_NE(net->CheckProxy(PROXY_NONE, nullptr), 0);
  net->Release();
  FreeLibrary(module);
}

}  // namespace
