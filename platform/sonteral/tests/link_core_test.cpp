/*
 * Drives CLinkCore without a network, with the test playing both the socket and the window thread.
 * Begin and Resolved return the next step to carry out (look up a name or connect), and Opened,
 * Received, Ended and SendFailed report what the socket did. Bytes to send wait in Outgoing until
 * Written takes them off. Events only queue up until Deliver hands them to the sink, which records
 * each as a line of text, so most tests end by comparing those lines.
 */
#include "platform/sonteral/link_core.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using sonteral::CLinkCore;
using sonteral::tagLinkStep;

using Bytes = std::vector<BYTE>;

Bytes Frame(WORD main, WORD sub, const Bytes& body = {}) {
  Bytes out(sonteral::kFrameHeadSize + body.size());
  sonteral::EncodeFrame(main, sub, body.data(), WORD(body.size()), out.data());
  return out;
}

// The result is in network byte order, as the core's steps carry it. A text that does not parse
// fails the running test.
DWORD Address(const char* dotted) {
  DWORD a = 0;
  EXPECT_TRUE(sonteral::ParseDottedAddress(dotted, &a));
  return a;
}

// Counts the drops the core asks for, which tells a link the core cut itself from one that had
// already ended.
class CFakeSocket : public sonteral::ILinkSocket {
 public:
  void Drop() override { ++drops; }
  int drops = 0;
};

// Records every event as text; hooks let a test act from inside a handler.
class CRecordingSink : public ISocketEvents {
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
    // The low half of the command is main and the high half sub, so 0x00640001 reads "1/100". Of
    // the body only the size and the first byte are kept: one byte of value 7 gives "read 1/100
    // 1:7".
    std::string line = "read " + std::to_string(command & 0xFFFF) + "/" + std::to_string(command >> 16) + " " +
                       std::to_string(size);
    if (size > 0) line += ":" + std::to_string(static_cast<const BYTE*>(data)[0]);
    Enter(line);
    // A prefix test: rfind from position 0 can match only at the start. The line is already
    // recorded by then, so a refused message still appears in `seen`.
    return refuse.empty() || line.rfind(refuse, 0) != 0;
  }

  std::vector<std::string> seen;
  std::string refuse;                               // OnRead lines starting so are refused
  std::function<void(const std::string&)> during;  // called inside every handler
  // `depth` counts the handlers now running and `deepest` keeps its peak; a peak above 1 means an
  // event arrived inside another one.
  int depth = 0;
  int deepest = 0;

 private:
  void Enter(const std::string& line) {
    ++depth;
    deepest = std::max(deepest, depth);
    // Recorded before the hook runs, so a hook can already find its own event in `seen`.
    seen.push_back(line);
    if (during) during(line);
    --depth;
  }
};

// Answers every interface query with null. It stands in for the connection's owner and for a sink
// that has no events interface.
class CNoEvents : public IUnknownEx {
 public:
  void COMPONENT_CALL Release() override {}
  void* COMPONENT_CALL QueryInterface(const GUID&, DWORD) override { return nullptr; }
};

class LinkCore : public ::testing::Test {
 public:
  LinkCore() : core(&owner, &socket) { EXPECT_TRUE(core.SetSink(&sink)); }

  // A direct link to 10.0.0.1:9001, up and reported.
  void Link() {
    // Starts as true so that the check below proves Begin cleared it.
    bool failed = true;
    tagLinkStep step = core.Begin("10.0.0.1", 9001, &failed);
    ASSERT_FALSE(failed);
    ASSERT_EQ(step.kind, tagLinkStep::kConnect);
    EXPECT_EQ(step.address, Address("10.0.0.1"));
    EXPECT_EQ(step.port, 9001);
    core.Opened(0);
    core.Deliver();
    ASSERT_EQ(core.GetState(), SOCKET_STATE_LINKED);
    // Forgets "link 0", so that tests built on Link() compare only what happens afterwards.
    sink.seen.clear();
  }
  void Receive(const Bytes& bytes) { core.Received(bytes.data(), bytes.size()); }

 protected:
  CNoEvents owner;
  CFakeSocket socket;
  CRecordingSink sink;

 public:
  // Declared last, so it is built after the owner, socket and sink it points to and destroyed
  // before them. It is public, like Receive, because the table of
  // PeerCloseNetworkErrorAndBrokenStreamHaveTheirReasons reaches both through a LinkCore pointer,
  // which protected access would not allow.
  CLinkCore core;
};

TEST_F(LinkCore, SinkWithoutEventsInterfaceIsRefused) {
  CNoEvents none;
  EXPECT_FALSE(core.SetSink(&none));
  EXPECT_FALSE(core.SetSink(nullptr));
}

TEST_F(LinkCore, DirectLinkThenMessagesInOrder) {
  bool failed = true;
  core.Begin("10.0.0.1", 9001, &failed);
  EXPECT_EQ(core.GetState(), SOCKET_STATE_LINKING);
  core.Opened(0);
  Bytes stream = Frame(1, 100, {7});
  Bytes second = Frame(3, 2, {9, 9});
  stream.insert(stream.end(), second.begin(), second.end());
  // The frames arrive before "link 0" has been delivered; the queue has to keep the link event
  // ahead of them.
  Receive(stream);
  EXPECT_TRUE(sink.seen.empty());  // nothing is delivered before Deliver()
  core.Deliver();
  EXPECT_EQ(sink.seen, (std::vector<std::string>{"link 0", "read 1/100 1:7", "read 3/2 2:9"}));
}

TEST_F(LinkCore, SendFramesOnlyWhileLinked) {
  EXPECT_FALSE(core.Send(1, 2, nullptr, 0));
  Link();
  Bytes body(8176, 5);
  EXPECT_TRUE(core.Send(1, 2, body.data(), 8176));
  // A refused message must leave nothing in the queue: the bytes expected below hold only the
  // first and the third message.
  EXPECT_FALSE(core.Send(1, 2, body.data(), 8177));
  EXPECT_TRUE(core.Send(4, 5, nullptr, 0));
  Bytes want = Frame(1, 2, body);
  Bytes tail = Frame(4, 5);
  want.insert(want.end(), tail.begin(), tail.end());
  ASSERT_EQ(core.OutgoingSize(), want.size());
  EXPECT_EQ(Bytes(core.Outgoing(), core.Outgoing() + core.OutgoingSize()), want);
  // A partial write keeps the rest in order.
  core.Written(100);
  EXPECT_EQ(Bytes(core.Outgoing(), core.Outgoing() + core.OutgoingSize()), Bytes(want.begin() + 100, want.end()));
  core.Written(core.OutgoingSize());
  EXPECT_EQ(core.OutgoingSize(), 0u);
}

// A refused attempt shows at once in `failed`, with no step to carry out and the state still idle.
// An empty host, port 0 and a proxy without a server name all count as such.
TEST_F(LinkCore, RefusedAttempts) {
  struct {
    const char* host;
    WORD port;
  } cases[] = {{"", 9001}, {"10.0.0.1", 0}};
  for (const auto& c : cases) {
    bool failed = false;
    tagLinkStep step = core.Begin(c.host, c.port, &failed);
    EXPECT_TRUE(failed) << c.host;
    EXPECT_EQ(step.kind, tagLinkStep::kNothing);
    EXPECT_EQ(core.GetState(), SOCKET_STATE_IDLE);
  }
  tagProxySettings p{};
  p.port = 1080;  // no server name
  core.SetProxy(PROXY_SOCKS5, &p);
  bool failed = false;
  core.Begin("10.0.0.1", 9001, &failed);
  EXPECT_TRUE(failed);
}

TEST_F(LinkCore, NameIsLookedUpFirst) {
  bool failed = true;
  tagLinkStep step = core.Begin("logon.example", 9001, &failed);
  ASSERT_EQ(step.kind, tagLinkStep::kResolve);
  EXPECT_EQ(step.name, "logon.example");
  step = core.Resolved(true, Address("10.0.0.7"));
  ASSERT_EQ(step.kind, tagLinkStep::kConnect);
  EXPECT_EQ(step.address, Address("10.0.0.7"));
}

TEST_F(LinkCore, FailedLookupAndFailedConnectReportLinkErrors) {
  bool failed = true;
  core.Begin("nowhere.example", 9001, &failed);
  // Queues a link error that is left undelivered on purpose, so that the next Begin has something
  // to discard.
  core.Resolved(false, 0);
  core.Begin("10.0.0.1", 9001, &failed);
  core.Opened(10061);
  core.Deliver();
  // The first attempt's error was dropped by the second Begin, which closes first.
  EXPECT_EQ(sink.seen, (std::vector<std::string>{"link 10061"}));
  EXPECT_EQ(core.GetState(), SOCKET_STATE_IDLE);
}

// An end with code 0 is the peer's doing (2), any other code tried here a network error (3), and
// eight bytes that do not start with the mark a broken message (4).
TEST_F(LinkCore, PeerCloseNetworkErrorAndBrokenStreamHaveTheirReasons) {
  struct {
    const char* name;
    std::function<void(LinkCore*)> act;
    const char* want;
  } cases[] = {
      {"orderly", [](LinkCore* t) { t->core.Ended(0); }, "shut 2"},
      {"reset", [](LinkCore* t) { t->core.Ended(10054); }, "shut 3"},
      {"send", [](LinkCore* t) { t->core.SendFailed(10053); }, "shut 3"},
      {"garbage", [](LinkCore* t) { t->Receive({1, 2, 3, 4, 5, 6, 7, 8}); }, "shut 4"},
  };
  for (auto& c : cases) {
    Link();
    // The cases share one socket, so drops are counted from here rather than from zero.
    int drops = socket.drops;
    c.act(this);
    core.Deliver();
    EXPECT_EQ(sink.seen, (std::vector<std::string>{c.want})) << c.name;
    EXPECT_EQ(core.GetState(), SOCKET_STATE_IDLE) << c.name;
    // After Ended the socket is already finished and its drops are not checked. After a failed
    // send or garbage the core has to drop it itself, exactly once.
    if (std::string(c.name) != "orderly" && std::string(c.name) != "reset") {
      EXPECT_EQ(socket.drops, drops + 1) << c.name;
    }
    sink.seen.clear();
  }
}

// Messages that came before the damage are still handed out, then the shut.
TEST_F(LinkCore, GoodFramesBeforeDamageComeFirst) {
  Link();
  Bytes stream = Frame(1, 1);
  stream.push_back(0);  // a head that does not start with the mark
  // Fills the bad head up to its eight bytes, so that the decoder has a whole head to judge.
  stream.resize(stream.size() + 7, 0);
  Receive(stream);
  core.Deliver();
  EXPECT_EQ(sink.seen, (std::vector<std::string>{"read 1/1 0", "shut 4"}));
}

// The same Ended(0) that gives "shut 2" on a live link must come as OnLink here, because the
// attempt has not yet been reported as linked.
TEST_F(LinkCore, EndBeforeLinkedIsALinkError) {
  bool failed;
  core.Begin("10.0.0.1", 9001, &failed);
  core.Ended(0);
  core.Deliver();
  EXPECT_EQ(sink.seen, (std::vector<std::string>{"link " + std::to_string(LINK_ERROR_CLOSED_EARLY)}));
}

TEST_F(LinkCore, RefusedReadDropsTheLinkAndWhatFollows) {
  Link();
  sink.refuse = "read 2/";
  Bytes stream = Frame(1, 1);
  for (WORD main : {2, 3}) {
    Bytes f = Frame(main, 1);
    stream.insert(stream.end(), f.begin(), f.end());
  }
  int drops = socket.drops;
  // All three frames are queued before the first is delivered, so the refusal of the second has to
  // discard the third from the queue as well.
  Receive(stream);
  core.Deliver();
  EXPECT_EQ(sink.seen, (std::vector<std::string>{"read 1/1 0", "read 2/1 0", "shut 4"}));
  EXPECT_EQ(socket.drops, drops + 1);
  EXPECT_EQ(core.GetState(), SOCKET_STATE_IDLE);
}

TEST_F(LinkCore, NothingAfterClose) {
  Link();
  Bytes stream = Frame(1, 1);
  Bytes more = Frame(1, 2);
  stream.insert(stream.end(), more.begin(), more.end());
  Receive(stream);
  // Both messages are already queued here; Close has to discard them and adds no shut event of its
  // own.
  core.Close();
  core.Deliver();
  EXPECT_TRUE(sink.seen.empty());
  // Late reports of the closed socket change nothing either.
  core.Ended(0);
  core.Received(stream.data(), stream.size());
  core.Opened(0);
  core.Deliver();
  EXPECT_TRUE(sink.seen.empty());
  EXPECT_EQ(core.GetState(), SOCKET_STATE_IDLE);
}

// A handler that closes: the events queued behind it never arrive.
TEST_F(LinkCore, CloseInsideAHandlerDropsTheRest) {
  Link();
  // Close runs while Deliver is still at work, so Deliver cannot rely on what was queued before it
  // called the handler.
  sink.during = [this](const std::string& line) {
    if (line == "read 1/1 0") core.Close();
  };
  Bytes stream = Frame(1, 1);
  Bytes more = Frame(1, 2);
  stream.insert(stream.end(), more.begin(), more.end());
  Receive(stream);
  core.Deliver();
  EXPECT_EQ(sink.seen, (std::vector<std::string>{"read 1/1 0"}));
}

// A handler that closes and refuses: the refusal concerns the closed link, no shut follows.
TEST_F(LinkCore, RefusalAfterOwnCloseIsQuiet) {
  Link();
  sink.refuse = "read";
  // The hook closes before OnRead returns its refusal, so Deliver learns of the refusal when the
  // link it concerns is gone. A "shut 4" here would blame a link the owner has already given up.
  sink.during = [this](const std::string&) { core.Close(); };
  Receive(Frame(1, 1));
  core.Deliver();
  EXPECT_EQ(sink.seen, (std::vector<std::string>{"read 1/1 0"}));
}

// A handler that reconnects gets the new link's events after it returns.
TEST_F(LinkCore, ReconnectInsideAHandler) {
  Link();
  sink.during = [this](const std::string& line) {
    if (line == "read 1/1 0") {
      bool failed;
      // Begin closes the old link, which discards "read 1/2 0", and Opened queues "link 0" for the
      // new one. The Deliver call already running hands that out once this handler returns.
      core.Begin("10.0.0.2", 9001, &failed);
      core.Opened(0);
    }
  };
  Bytes stream = Frame(1, 1);
  Bytes more = Frame(1, 2);
  stream.insert(stream.end(), more.begin(), more.end());
  Receive(stream);
  core.Deliver();
  EXPECT_EQ(sink.seen, (std::vector<std::string>{"read 1/1 0", "link 0"}));
  EXPECT_EQ(core.GetState(), SOCKET_STATE_LINKED);
}

// A handler that pumps (as a message box does) while more data arrives: no re-entry, and the
// new messages follow in order once it returns.
TEST_F(LinkCore, NoReentryDuringAModalLoop) {
  Link();
  bool pumped = false;
  sink.during = [&](const std::string& line) {
    if (line == "read 1/1 0" && !pumped) {
      pumped = true;
      Bytes later = Frame(1, 3);
      core.Received(later.data(), later.size());
      // This nested call has to return without delivering, though two messages are waiting; the
      // outer Deliver hands them out afterwards.
      core.Deliver();  // what the window procedure does for the socket message
      EXPECT_EQ(sink.seen.size(), 1u);
    }
  };
  Bytes stream = Frame(1, 1);
  Bytes more = Frame(1, 2);
  stream.insert(stream.end(), more.begin(), more.end());
  Receive(stream);
  core.Deliver();
  EXPECT_EQ(sink.seen, (std::vector<std::string>{"read 1/1 0", "read 1/2 0", "read 1/3 0"}));
  EXPECT_EQ(sink.deepest, 1);
}

// `hello` is only what must go out right after the connection opens; the later SOCKS 5 request is
// not compared.
struct tagProxyCase {
  const char* name;
  BYTE kind;
  Bytes hello;
  Bytes answer;  // the proxy's whole answer, then the first frame of the server
};

void PrintTo(const tagProxyCase& c, std::ostream* os) { *os << c.name; }

class LinkCoreProxy : public LinkCore, public ::testing::WithParamInterface<tagProxyCase> {};

// Through each proxy kind: the dial goes to the proxy, the handshake bytes go out first, and a
// frame that arrives in the same chunk as the proxy's last answer is not lost.
TEST_P(LinkCoreProxy, HandshakeThenFrames) {
  const tagProxyCase& c = GetParam();
  tagProxySettings p{};
  p.port = 1080;
  std::strcpy(p.server, "10.9.9.9");
  core.SetProxy(c.kind, &p);
  bool failed = true;
  tagLinkStep step = core.Begin("10.0.0.1", 9001, &failed);
  ASSERT_EQ(step.kind, tagLinkStep::kConnect);
  EXPECT_EQ(step.address, Address("10.9.9.9"));
  EXPECT_EQ(step.port, 1080);
  core.Opened(0);
  EXPECT_EQ(Bytes(core.Outgoing(), core.Outgoing() + core.OutgoingSize()), c.hello);
  core.Written(core.OutgoingSize());
  EXPECT_EQ(core.GetState(), SOCKET_STATE_LINKING);
  Bytes answer = c.answer;
  // The server's first message is joined to the proxy's answer, so one Received call has to end
  // the handshake and pass the remaining nine bytes on to the frame decoder.
  Bytes frame = Frame(1, 100, {42});
  answer.insert(answer.end(), frame.begin(), frame.end());
  // SOCKS 5 answers in two rounds; feed the method choice alone.
  if (c.kind == PROXY_SOCKS5) {
    // The two bytes 5, 0 choose "no authentication". The core then has its connect request to
    // send, which Written takes off before the ten-byte reply is fed.
    core.Received(answer.data(), 2);
    core.Written(core.OutgoingSize());
    answer.erase(answer.begin(), answer.begin() + 2);
  }
  EXPECT_TRUE(core.Received(answer.data(), answer.size()));
  core.Deliver();
  EXPECT_EQ(sink.seen, (std::vector<std::string>{"link 0", "read 1/100 1:42"}));
  EXPECT_TRUE(core.Send(1, 2, nullptr, 0));
}

// Port 9001 is 0x2329 and travels high byte first in SOCKS 4. The proxy record has no user, so
// HTTP sends no authorisation line, SOCKS 4 ends with an empty user name (the last 0), and SOCKS 5
// offers the single method 0.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LinkCoreProxy,
    ::testing::Values(
        tagProxyCase{"Http",
                     PROXY_HTTP,
                     Bytes{'C', 'O', 'N', 'N', 'E', 'C', 'T', ' ', '1', '0', '.', '0', '.', '0', '.', '1', ':', '9', '0',
                           '0', '1', ' ', 'H', 'T', 'T', 'P', '/', '1', '.', '1', '\r', '\n', 'H', 'o', 's', 't', ':',
                           ' ', '1', '0', '.', '0', '.', '0', '.', '1', ':', '9', '0', '0', '1', '\r', '\n', '\r', '\n'},
                     Bytes{'H', 'T', 'T', 'P', '/', '1', '.', '1', ' ', '2', '0', '0', ' ', 'O', 'K', '\r', '\n', '\r', '\n'}},
        tagProxyCase{"Socks4", PROXY_SOCKS4, Bytes{4, 1, 0x23, 0x29, 10, 0, 0, 1, 0}, Bytes{0, 0x5A, 0, 0, 0, 0, 0, 0}},
        tagProxyCase{"Socks5", PROXY_SOCKS5, Bytes{5, 1, 0}, Bytes{5, 0, 5, 0, 0, 1, 0, 0, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkCore, ProxyRefusalIsALinkError) {
  tagProxySettings p{};
  p.port = 1080;
  std::strcpy(p.server, "10.9.9.9");
  core.SetProxy(PROXY_SOCKS4, &p);
  bool failed;
  core.Begin("10.0.0.1", 9001, &failed);
  core.Opened(0);
  Bytes refused = {0, 0x5B, 0, 0, 0, 0, 0, 0};
  // False tells the caller that the link is gone. Code 0x5B passes as working only for a probe; a
  // real link must fail on it.
  EXPECT_FALSE(core.Received(refused.data(), refused.size()));
  core.Deliver();
  EXPECT_EQ(sink.seen, (std::vector<std::string>{"link " + std::to_string(LINK_ERROR_PROXY_REFUSED)}));
  EXPECT_EQ(core.GetState(), SOCKET_STATE_IDLE);
}

// SOCKS 4 carries only an address: a target name is looked up before the proxy is dialled, and
// the proxy's own name after.
TEST_F(LinkCore, Socks4LooksUpTargetThenProxy) {
  tagProxySettings p{};
  p.port = 1080;
  std::strcpy(p.server, "proxy.example");
  core.SetProxy(PROXY_SOCKS4, &p);
  bool failed;
  tagLinkStep step = core.Begin("logon.example", 9001, &failed);
  ASSERT_EQ(step.kind, tagLinkStep::kResolve);
  EXPECT_EQ(step.name, "logon.example");
  // Resolved does not say which name it answers; the core has to remember that the target's lookup
  // was pending and now ask for the proxy's.
  step = core.Resolved(true, Address("10.0.0.5"));
  ASSERT_EQ(step.kind, tagLinkStep::kResolve);
  EXPECT_EQ(step.name, "proxy.example");
  step = core.Resolved(true, Address("10.9.9.9"));
  ASSERT_EQ(step.kind, tagLinkStep::kConnect);
  core.Opened(0);
  Bytes want = {4, 1, 0x23, 0x29, 10, 0, 0, 5, 0};
  EXPECT_EQ(Bytes(core.Outgoing(), core.Outgoing() + core.OutgoingSize()), want);
}

TEST_F(LinkCore, ProxyKindOutOfRangeMeansDirect) {
  tagProxySettings p{};
  p.port = 1080;
  std::strcpy(p.server, "10.9.9.9");
  core.SetProxy(9, &p);
  bool failed;
  tagLinkStep step = core.Begin("10.0.0.1", 9001, &failed);
  EXPECT_EQ(step.address, Address("10.0.0.1"));
}

}  // namespace
