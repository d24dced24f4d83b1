// The whole logon road under Wine: the real connection component (Sonteral.dll, loaded as the
// lobby loads it) against the native test peer, with the lobby's own request builders and
// message handlers.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "common/component_loader.h"
#include "lobby/logon/logon_protocol.h"
#include "lobby/logon/logon_requests.h"
#include "platform/sonteral/sonteral.h"
#include "tools/drive/win/native_process.h"

namespace {

// The tests depend on these values: user 1001 for alice, one type, one kind, one station, and two
// servers of which the first has port 9100. Change them together with the expectations in the
// account logon test.
const char* kConfig =
    "account alice secret 1001 2001 5 2 0 Club the motto\n"
    "type 1 10 Cards\n"
    "kind 1 10 200 6.0.1.2 35 Dove.exe Doudizhu\n"
    "station 1 200 0 31 East\n"
    "server 1 200 900 31 9100 127.0.0.1 17 Room one\n"
    "server 2 200 901 0 9101 127.0.0.1 4 Room two\n"
    "version 1\n"
    "task 8:00 9:30 4,12\n";

tagMachineSerial Serial() {
  tagMachineSerial serial{};
  serial.dwSystemVersion = 0x00010006;
  serial.cbSerial[0] = 0x5E;
  serial.cbSerial[11] = 0xA1;
  return serial;
}

// Two lower-case digits per byte without separators, the form in which the peer's record is
// compared. The buffer holds the two digits and the NUL of snprintf.
std::string Hex(const BYTE* data, std::size_t n) {
  std::string hex;
  char two[3];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(two, sizeof(two), "%02x", data[i]);
    hex += two;
  }
  return hex;
}

// Runs the thread's message loop until the condition holds or the time is up, so that window
// messages get dispatched while a test waits. The 20 ms limit on each wait makes the condition get
// polled even when no message arrives. Subtracting unsigned tick counts stays right when
// GetTickCount wraps. The last call to done() lets a condition met just at the deadline still
// count.
bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
  const DWORD start = GetTickCount();
  while (!done() && GetTickCount() - start < ms) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return done();
}

// The hall page's part, reduced to what the test checks: it logs on once linked and keeps
// everything the handlers hand over.
class CHallSide final : public ISocketEvents, public ILogonEvents {
 public:
  explicit CHallSide(ITcpConnection* link) : link_(link), protocol_(*this) {}

  // ISocketEvents
  void COMPONENT_CALL Release() override {}
  // The cast to IUnknownEx goes through ISocketEvents, so the pointer comes from the same base
  // that the tests pass to SetSink. Release above does nothing because the object lives on the
  // test's stack.
  void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) override {
    if (InterfaceMatches(iid, version, IID_ISocketEvents, VER_SOCKET_EVENTS)) return static_cast<ISocketEvents*>(this);
    if (AsksForUnknown(iid, version)) return static_cast<IUnknownEx*>(static_cast<ISocketEvents*>(this));
    return nullptr;
  }
  // Records the outcome first, then starts the logon only on a good link. BeginLogon comes before
  // the send, so the protocol is ready when the first answer arrives. The request is kept as hex
  // for comparison with what the peer recorded.
  void COMPONENT_CALL OnLink(int error, IUnknownEx*) override {
    linkError = error;
    linked = error == 0;
    if (!linked) return;
    protocol_.BeginLogon();
    BYTE request[LS_ACCOUNT_LOGON_SIZE];
    BuildAccountLogon("alice", password.c_str(), Serial(), request);
    sent = Hex(request, sizeof(request));
    link_->Send(LS_GROUP_LOGON, LS_LOGON_ACCOUNT, request, sizeof(request));
  }
  void COMPONENT_CALL OnShut(BYTE reason, IUnknownEx*) override { shutReason = reason; }
  // The handler's verdict goes back to the connection unchanged. Keeping it in refused lets the
  // tests tell a message turned down here from a link closed for another reason.
  bool COMPONENT_CALL OnRead(DWORD command, const void* data, WORD size, IUnknownEx*) override {
    ++reads;
    const bool ok = protocol_.OnHallSocketRead(command, data, size);
    if (!ok) refused = true;
    return ok;
  }

  // ILogonEvents
  const tagOwnUserBlock& GetOwnUser() override { return own; }
  // The only place that writes own, so a user ID still at zero proves that no grant was handed
  // over.
  void OnLogonGrant(const tagOwnUserBlock& user, const char*) override {
    own = user;
    granted = true;
  }
  void OnLogonError(const char* text) override { error = text; }
  void OnLogonFinish() override {
    finished = true;
    link_->Close();  // as the hall page does on the finish
  }
  void OnOfflineTask(const tagOfflineTask&) override {}
  void OnListTypes(const tagListType*, int n) override { types += n; }
  void OnListKinds(const tagListKind*, int n) override { kinds += n; }
  void OnListStations(const tagListStation*, int n) override { stations += n; }
  // The records are copied and appended, so they outlive the call and a list arriving in several
  // parts adds up.
  void OnListServers(const tagListServer* r, int n) override { servers.insert(servers.end(), r, r + n); }
  void OnListFinish() override { listFinished = true; }
  void OnListOnlineFlag() override {}
  void OnVersionNotice(bool) override {}
  void OnFaceReceived(DWORD, const BYTE*, DWORD) override {}
  void OnFaceUploadResult(const tagFaceResult&) override {}
  void OnFaceDeleteResult(const tagFaceResult&) override {}

  std::string password = "secret";
  // Stays at -1 until OnLink runs, which separates no answer yet from success (0) and failure
  // (above 0) in the wait conditions.
  int linkError = -1;
  bool linked = false, granted = false, finished = false, listFinished = false, refused = false;
  int shutReason = 0, reads = 0, types = 0, kinds = 0, stations = 0;
  std::vector<tagListServer> servers;
  tagOwnUserBlock own{};
  std::string error, sent;

 private:
  ITcpConnection* link_;
  CLogonProtocol protocol_;
};

class LogonWine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(loader_.LoadComponent()) << loader_.GetError();
    link = loader_.Get<ITcpConnection>();
    const unsigned pid = unsigned(GetCurrentProcessId());
    char address[32];
    std::snprintf(address, sizeof(address), "127.%u.%u.%u", 40 + pid % 200, (pid / 200) % 250, 1 + counter_++ % 250);
    address_ = address;
    base_ = "/tmp/logon-wine-" + std::to_string(pid) + "-" + std::to_string(counter_);
    record_ = base_ + ".record";
  }
  void TearDown() override {
    // The peer is stopped before its files are deleted, so it is not still writing to them. Delete
    // results are ignored because a test without a peer has no such files.
    peer_.Stop();
    for (const char* ext : {".conf", ".record", ".log"}) DeleteFileW(drive::WindowsPathOf(base_ + ext).c_str());
  }

  // Writes the configuration and starts the peer on this test's address. The file is opened here
  // by its Windows path, while the native peer gets the Unix one. Binary mode keeps the line ends
  // as plain newlines. Extra arguments go after the common ones, and a failed start prints the
  // peer's log.
  void StartPeer(const std::vector<std::string>& extra = {}) {
    const std::wstring conf = drive::WindowsPathOf(base_ + ".conf");
    FILE* f = _wfopen(conf.c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    std::fputs(kConfig, f);
    std::fclose(f);
    std::vector<std::string> args = {"--config", base_ + ".conf", "--address", address_, "--record", record_,
                                     "--lifetime", "60"};
    args.insert(args.end(), extra.begin(), extra.end());
    ASSERT_TRUE(peer_.Start(PEER_PROGRAM, args, base_ + ".log", "ready", 10000)) << peer_.ReadLog();
  }

  std::vector<std::string> Record() const {
    std::vector<std::string> lines;
    std::istringstream in(drive::ReadUnixFile(record_));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  ITcpConnection* link = nullptr;
  std::string address_;

 private:
  CComponentLoader loader_{IID_ITcpConnection, VER_TCP_CONNECTION, "CreateTCPSocket", "Sonteral"};
  drive::CNativeProcess peer_;
  std::string base_, record_;
  // Static because GoogleTest creates a new fixture object for each test; a plain member would
  // start from zero every time and repeat the address and file names.
  static inline unsigned counter_ = 0;
};

}  // namespace

TEST_F(LogonWine, AccountLogonThroughTheConnectionComponent) {
  StartPeer();
  CHallSide hall(link);
  ASSERT_TRUE(link->SetSink(static_cast<ISocketEvents*>(&hall)));
  ASSERT_EQ(link->Connect(address_.c_str(), 9001), 0);
  // A link failure or an early shutdown also ends the wait, so a broken run fails at once instead
  // of using up the 15 seconds.
  ASSERT_TRUE(PumpUntil([&] { return hall.finished || hall.shutReason != 0 || hall.linkError > 0; }, 15000));
  ASSERT_TRUE(hall.linked) << "link error " << hall.linkError;
  EXPECT_TRUE(hall.granted);
  EXPECT_EQ(hall.own.dwUserID, 1001u);
  EXPECT_STREQ(hall.own.szAccount, "alice");
  EXPECT_EQ(hall.types, 1);
  EXPECT_EQ(hall.kinds, 1);
  EXPECT_EQ(hall.stations, 1);
  ASSERT_EQ(hall.servers.size(), 2u);
  EXPECT_EQ(hall.servers[0].wServerPort, 9100);
  EXPECT_TRUE(hall.listFinished);
  EXPECT_TRUE(hall.finished);
  EXPECT_FALSE(hall.refused);
  EXPECT_EQ(link->GetState(), SOCKET_STATE_IDLE) << "closed on the finish";
  // The peer saw exactly the request the lobby built, byte for byte.
  const auto record = Record();
  ASSERT_GE(record.size(), 2u);
  // The 92 is the size of the account logon request, and the hex of those bytes follows it.
  EXPECT_EQ(record[1], "1 1 1 92 " + hall.sent);
}

TEST_F(LogonWine, WrongPasswordBringsTheServersText) {
  StartPeer();
  CHallSide hall(link);
  hall.password = "wrong";
  ASSERT_TRUE(link->SetSink(static_cast<ISocketEvents*>(&hall)));
  ASSERT_EQ(link->Connect(address_.c_str(), 9001), 0);
  // The error text itself is the awaited event; a shutdown ends the wait too, and then the empty
  // text fails the first check.
  ASSERT_TRUE(PumpUntil([&] { return !hall.error.empty() || hall.shutReason != 0; }, 15000));
  EXPECT_FALSE(hall.error.empty());
  EXPECT_FALSE(hall.granted);
  EXPECT_FALSE(hall.finished);
}

// StartPeer is left out on purpose. Connect still returns 0, since it only begins the attempt, and
// the failure arrives later through OnLink, so the messages must be pumped before linkError is
// checked.
TEST_F(LogonWine, NoServerIsALinkError) {
  CHallSide hall(link);
  ASSERT_TRUE(link->SetSink(static_cast<ISocketEvents*>(&hall)));
  ASSERT_EQ(link->Connect(address_.c_str(), 9001), 0);
  ASSERT_TRUE(PumpUntil([&] { return hall.linkError >= 0; }, 15000));
  EXPECT_NE(hall.linkError, 0);
  EXPECT_FALSE(hall.linked);
}

// One way for the peer to misbehave, with the outcome expected on this side. The mode is passed to
// the peer after --hostile and also gives the test its name.
struct HostileCase {
  const char* mode;
  bool brokenByUs;   // a handler refuses: the link closes with the broken-message reason
  int shutReason;    // what the sink sees (0: nothing, the logon finishes)
  bool granted;      // the grant was taken
};

class LogonWineHostile : public LogonWine, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(LogonWineHostile, NoCrashAndNothingHalfApplied) {
  const HostileCase& c = GetParam();
  StartPeer({"--hostile", c.mode});
  CHallSide hall(link);
  ASSERT_TRUE(link->SetSink(static_cast<ISocketEvents*>(&hall)));
  ASSERT_EQ(link->Connect(address_.c_str(), 9001), 0);
  // The result is not asserted because the checks below tell more: after a timeout shutReason is
  // still 0, which fails every case that expects a shutdown.
  PumpUntil([&] { return hall.finished || hall.shutReason != 0; }, 15000);
  EXPECT_EQ(hall.refused, c.brokenByUs) << c.mode;
  EXPECT_EQ(hall.shutReason, c.shutReason) << c.mode;
  EXPECT_EQ(hall.granted, c.granted) << c.mode;
  if (!c.granted) {
    EXPECT_EQ(hall.own.dwUserID, 0u) << "a refused grant leaves the own user untouched";
  }
  // A logon must not report its finish and also end in a shutdown that the case expects.
  EXPECT_FALSE(hall.finished && c.shutReason != 0) << c.mode;
}

// The first three modes are refused by the message handlers. An oversized frame and a bad check
// close with the same reason while refused stays false, so they never get as far as a refusal
// there. Modes that break after the grant keep it, whereas a truncated grant or a cut connection
// leaves none. An unknown command is tolerated.
INSTANTIATE_TEST_SUITE_P(
    Modes, LogonWineHostile,
    ::testing::Values(HostileCase{"truncated-grant", true, SHUT_BROKEN_MESSAGE, false},
                      HostileCase{"bad-list-size", true, SHUT_BROKEN_MESSAGE, true},
                      HostileCase{"bad-task-size", true, SHUT_BROKEN_MESSAGE, true},
                      HostileCase{"oversized-frame", false, SHUT_BROKEN_MESSAGE, true},
                      HostileCase{"bad-check", false, SHUT_BROKEN_MESSAGE, true},
                      HostileCase{"disconnect-mid-message", false, SHUT_BY_PEER, false},
                      HostileCase{"unknown-command", false, 0, true}),
    [](const ::testing::TestParamInfo<HostileCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in parameter names, so
      // truncated-grant becomes truncated_grant.
      std::string name = info.param.mode;
      for (char& ch : name)
        if (ch == '-') ch = '_';
      return name;
    });
