/*
 * Plays the lobby's side of a logon against a real peer process: a request goes out through
 * CPeerClient, and the answers are fed to CLogonProtocol, which reports to a CCollector that the
 * checks then read. A test starts the peer, sends, pumps the answers and only then looks at what
 * was collected. Pumping also ends without failure when the link goes quiet, so the collected
 * state, not the pump's result, shows that an answer came. The hostile runs reuse the same path
 * with a peer told to misbehave in one named way.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <string>
#include <vector>

#include "lobby/logon/logon_protocol.h"
#include "lobby/logon/logon_requests.h"
#include "common/md5.h"
#include "tools/peer/tests/peer_harness.h"

namespace {

const char* kConfig =
    "account alice secret 1001 2001 5 2 0 Club the motto\n"
    "type 1 10 Cards\n"
    "kind 1 10 200 6.0.1.2 35 Dove.exe Doudizhu\n"
    "kind 2 10 201 0.0.0.0 0 none.exe Later\n"
    "station 1 200 0 31 East\n"
    "server 1 200 900 31 9100 127.0.0.1 17 Room one\n"
    "server 2 200 901 0 9101 127.0.0.1 4 Room two\n"
    "portal http://portal.test/\n"
    "version 1\n"
    "task 8:00 9:30 4,12\n";

// Keeps what the handlers report. The list callbacks append, so a list delivered in several calls
// still adds up to one vector.
class CCollector : public ILogonEvents {
 public:
  const tagOwnUserBlock& GetOwnUser() override { return own; }
  // Replaces the whole of own, so a field set beforehand survives only if the handler carried it
  // over from GetOwnUser(). A null portal becomes an empty string, because a std::string cannot be
  // assigned from null.
  void OnLogonGrant(const tagOwnUserBlock& user, const char* p) override {
    own = user;
    granted = true;
    portal = p != nullptr ? p : "";
  }
  void OnLogonError(const char* text) override { error = text; }
  void OnLogonFinish() override { finished = true; }
  void OnOfflineTask(const tagOfflineTask& task) override { tasks.push_back(task); }
  void OnListTypes(const tagListType* r, int n) override { types.insert(types.end(), r, r + n); }
  void OnListKinds(const tagListKind* r, int n) override { kinds.insert(kinds.end(), r, r + n); }
  void OnListStations(const tagListStation* r, int n) override { stations.insert(stations.end(), r, r + n); }
  void OnListServers(const tagListServer* r, int n) override { servers.insert(servers.end(), r, r + n); }
  void OnListFinish() override { listFinished = true; }
  void OnListOnlineFlag() override { onlineFlag = true; }
  void OnVersionNotice(bool allow) override { version = allow ? 1 : 0; }
  void OnFaceReceived(DWORD userId, const BYTE* data, DWORD size) override {
    faceUser = userId;
    face.assign(data, data + size);
  }
  void OnFaceUploadResult(const tagFaceResult& r) override { upload = r; }
  void OnFaceDeleteResult(const tagFaceResult& r) override { removed = r; }

  tagOwnUserBlock own{};
  bool granted = false, finished = false, listFinished = false, onlineFlag = false;
  // Stays -1 until a notice arrives, which tells "no notice" apart from 0, not allowed, and 1,
  // allowed.
  int version = -1;
  std::string portal, error;
  std::vector<tagOfflineTask> tasks;
  std::vector<tagListType> types;
  std::vector<tagListKind> kinds;
  std::vector<tagListStation> stations;
  std::vector<tagListServer> servers;
  DWORD faceUser = 0;
  std::vector<BYTE> face;
  tagFaceResult upload{}, removed{};
};

// Fixed values, so a request built a second time has the same bytes as the one sent and can be
// compared with the peer's record.
tagMachineSerial Serial() {
  tagMachineSerial serial{};
  serial.dwSystemVersion = 0x00010006;
  serial.cbSerial[0] = 0x5E;
  return serial;
}

// The protocol is built on events, so events is declared before it. Members are destroyed in
// reverse, which closes the client's socket before the peer is stopped.
class PeerLogon : public ::testing::Test {
 protected:
  // Connecting has to wait for Start, which returns true only after the peer has said it is ready.
  // An ASSERT that fails here ends this helper alone; the calling test runs on with the failure
  // recorded.
  void StartPeer(const std::string& config, const std::vector<std::string>& extra = {}) {
    ASSERT_TRUE(peer.Start(config, extra)) << "peer did not come up on " << peer.Address();
    ASSERT_TRUE(client.Connect(peer.Address())) << peer.Address();
  }

  void SendAccountLogon(const char* account, const char* password) {
    BYTE request[LS_ACCOUNT_LOGON_SIZE];
    BuildAccountLogon(account, password, Serial(), request);
    ASSERT_TRUE(client.Send(LS_GROUP_LOGON, LS_LOGON_ACCOUNT, request, sizeof(request)));
  }

  // Feeds what arrives through the lobby's handlers until `until` (main, sub) or the link ends;
  // returns false at the first message the handlers refuse.
  bool Pump(WORD untilMain, WORD untilSub, std::vector<std::pair<WORD, WORD>>* seen = nullptr) {
    tagPeerMessage m;
    while (client.Receive(&m, 1500)) {
      // Noted before the handlers see it, so after a refusal the last entry is the refused
      // message.
      if (seen != nullptr) seen->push_back({m.main, m.sub});
      // A message without a body is passed as null with size 0, since data() of an empty vector
      // need not be null.
      if (!protocol.OnHallSocketRead(m.main, m.sub, m.body.empty() ? nullptr : m.body.data(), WORD(m.body.size())))
        return false;
      if (m.main == untilMain && m.sub == untilSub) return true;
    }
    // Also reached after 1.5 seconds of silence, on a closed link and on a broken stream, so true
    // means only that nothing was refused.
    return true;
  }

  CPeerProcess peer;
  CPeerClient client;
  CCollector events;
  CLogonProtocol protocol{events};
};

TEST_F(PeerLogon, AccountLogonBringsGrantServerListAndFinish) {
  StartPeer(kConfig);
  SendAccountLogon("alice", "secret");
  std::vector<std::pair<WORD, WORD>> seen;
  ASSERT_TRUE(Pump(LS_GROUP_LOGON, LS_LOGON_FINISH, &seen));
  ASSERT_TRUE(events.granted);
  EXPECT_EQ(events.own.dwUserID, 1001u);
  EXPECT_EQ(events.own.dwGameID, 2001u);
  EXPECT_EQ(events.own.wFaceID, 5);
  EXPECT_EQ(events.own.cbMemberOrder, 2);
  EXPECT_STREQ(events.own.szAccount, "alice");
  // 32 hex digits and the terminating zero. The granted block holds the digest text, not the
  // password as typed.
  char digest[33];
  MD5HexText("secret", digest);
  EXPECT_STREQ(events.own.szPassword, digest);
  EXPECT_STREQ(events.own.szMotto, "the motto");
  EXPECT_STREQ(events.own.szClubName, "Club");
  EXPECT_EQ(events.portal, "http://portal.test/");
  ASSERT_EQ(events.types.size(), 1u);
  ASSERT_EQ(events.kinds.size(), 2u);
  EXPECT_EQ(KindVersionWord(events.kinds[0]), 0x02010006u);
  EXPECT_EQ(KindVersionWord(events.kinds[1]), 0u);
  ASSERT_EQ(events.stations.size(), 1u);
  ASSERT_EQ(events.servers.size(), 2u);
  // The server address is kept in network byte order, so its four bytes are compared with what
  // inet_pton writes rather than as a number.
  in_addr loopback{};
  inet_pton(AF_INET, "127.0.0.1", &loopback);
  EXPECT_EQ(std::memcmp(&events.servers[0].dwServerAddr, &loopback, 4), 0);
  EXPECT_EQ(events.servers[1].wServerPort, 9101);
  EXPECT_TRUE(events.listFinished);
  EXPECT_TRUE(events.onlineFlag);
  EXPECT_EQ(events.version, 1);
  ASSERT_EQ(events.tasks.size(), 1u);
  EXPECT_EQ(events.tasks[0].wEndMinute, 30);
  EXPECT_TRUE(events.finished);
  EXPECT_EQ(seen.front(), std::make_pair(WORD(1), WORD(100))) << "the grant comes first";

  // The record holds the request byte for byte.
  BYTE request[LS_ACCOUNT_LOGON_SIZE];
  BuildAccountLogon("alice", "secret", Serial(), request);
  std::string hex;
  char two[3];
  for (BYTE b : request) {
    std::snprintf(two, sizeof(two), "%02x", b);
    hex += two;
  }
  const std::vector<std::string> record = peer.Record();
  ASSERT_GE(record.size(), 2u);
  EXPECT_EQ(record[0], "1 open");
  // After the leading number shared with the open line come main 1, sub 1, the body size 92 and
  // the body in hex.
  EXPECT_EQ(record[1], "1 1 1 92 " + hex);
}

TEST_F(PeerLogon, GameIdLogonIsServedToo) {
  StartPeer(kConfig);
  BYTE request[LS_GAME_ID_LOGON_SIZE];
  BuildGameIdLogon(2001, "secret", Serial(), request);
  ASSERT_TRUE(client.Send(LS_GROUP_LOGON, LS_LOGON_GAME_ID, request, sizeof(request)));
  ASSERT_TRUE(Pump(LS_GROUP_LOGON, LS_LOGON_FINISH));
  EXPECT_EQ(events.own.dwUserID, 1001u);
  EXPECT_TRUE(events.finished);
}

TEST_F(PeerLogon, WrongPasswordOrAccountIsRefusedWithAText) {
  for (const char* who : {"alice", "mallory"}) {
    // Each round has its own peer, on the same address and with the same file names as the last.
    // That works because the destructor at the end of the round stops the peer and waits for it.
    CPeerProcess onePeer;
    ASSERT_TRUE(onePeer.Start(kConfig));
    CPeerClient oneClient;
    ASSERT_TRUE(oneClient.Connect(onePeer.Address()));
    BYTE request[LS_ACCOUNT_LOGON_SIZE];
    BuildAccountLogon(who, "wrong", Serial(), request);
    ASSERT_TRUE(oneClient.Send(LS_GROUP_LOGON, LS_LOGON_ACCOUNT, request, sizeof(request)));
    tagPeerMessage m;
    ASSERT_TRUE(oneClient.Receive(&m)) << who;
    EXPECT_EQ(m.main, LS_GROUP_LOGON);
    EXPECT_EQ(m.sub, LS_LOGON_ERROR);
    CCollector collector;
    CLogonProtocol lobby(collector);
    ASSERT_TRUE(lobby.OnHallSocketRead(m.main, m.sub, m.body.data(), WORD(m.body.size())));
    EXPECT_FALSE(collector.error.empty());
    EXPECT_FALSE(collector.granted);
    // A closed link and 300 ms of silence both give false here.
    EXPECT_FALSE(oneClient.Receive(&m, 300)) << "nothing follows a refusal";
  }
}

TEST_F(PeerLogon, RequestOfAWrongSizeIsRefused) {
  StartPeer(kConfig);
  BYTE request[LS_ACCOUNT_LOGON_SIZE];
  BuildAccountLogon("alice", "secret", Serial(), request);
  // One byte short, 91 instead of 92, in a frame that is itself well formed, so it is the peer's
  // size check that answers and not the framing.
  ASSERT_TRUE(client.Send(LS_GROUP_LOGON, LS_LOGON_ACCOUNT, request, sizeof(request) - 1));
  tagPeerMessage m;
  ASSERT_TRUE(client.Receive(&m));
  EXPECT_EQ(m.sub, LS_LOGON_ERROR);
}

// What each hostile mode must make the lobby's side see.
struct HostileCase {
  // Passed to the peer after --hostile and also used to name the test.
  const char* mode;
  WORD refusedMain, refusedSub;  // the message the handlers refuse; 0/0 when none
  bool broken;                   // the stream breaks
  bool finished;                 // the logon still finishes
};

class PeerHostile : public PeerLogon, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(PeerHostile, LobbySideRefusesOrIgnoresWhatIsWrong) {
  const HostileCase& c = GetParam();
  StartPeer(kConfig, {"--hostile", c.mode});
  SendAccountLogon("alice", "secret");
  std::vector<std::pair<WORD, WORD>> seen;
  // True for the modes that break or drop the link too; those are told apart by Broken() and
  // events.finished below.
  const bool sound = Pump(LS_GROUP_LOGON, LS_LOGON_FINISH, &seen);
  if (c.refusedMain != 0) {
    ASSERT_FALSE(sound) << c.mode;
    EXPECT_EQ(seen.back(), std::make_pair(c.refusedMain, c.refusedSub)) << c.mode;
  } else {
    EXPECT_TRUE(sound) << c.mode;
  }
  EXPECT_EQ(client.Broken(), c.broken) << c.mode;
  EXPECT_EQ(events.finished, c.finished) << c.mode;
}

// Two rows traced: with bad-list-size the handlers refuse message 2/101, so Pump returns false
// before the finish. With oversized-frame the decoder breaks, Receive gives nothing more, and Pump
// returns true with finished still false.
INSTANTIATE_TEST_SUITE_P(
    Modes, PeerHostile,
    ::testing::Values(HostileCase{"truncated-grant", 1, 100, false, false},
                      HostileCase{"bad-list-size", 2, 101, false, false},
                      HostileCase{"bad-task-size", 1, 103, false, false},
                      HostileCase{"block-past-end", 0, 0, false, true},
                      HostileCase{"unknown-command", 0, 0, false, true},
                      HostileCase{"oversized-frame", 0, 0, true, false},
                      HostileCase{"bad-check", 0, 0, true, false},
                      HostileCase{"disconnect-mid-message", 0, 0, false, false},
                      HostileCase{"silent", 0, 0, false, false},
                      HostileCase{"error", 0, 0, false, false}),
    [](const ::testing::TestParamInfo<HostileCase>& info) {
      // Test names may hold only letters, digits and underscores, so truncated-grant becomes
      // truncated_grant.
      std::string name = info.param.mode;
      for (char& ch : name)
        if (ch == '-') ch = '_';
      return name;
    });

TEST_F(PeerLogon, BlockPastTheEndLeavesTheEarlierBlocks) {
  StartPeer(kConfig, {"--hostile", "block-past-end"});
  // Set before the logon as a marker: it must still be there after the grant has replaced own.
  std::strcpy(events.own.szRemark, "kept");
  SendAccountLogon("alice", "secret");
  ASSERT_TRUE(Pump(LS_GROUP_LOGON, LS_LOGON_FINISH));
  EXPECT_STREQ(events.own.szClubName, "Club");
  EXPECT_STREQ(events.own.szRemark, "kept");
}

TEST_F(PeerLogon, DisconnectMidMessageLeavesHalfAFrame) {
  StartPeer(kConfig, {"--hostile", "disconnect-mid-message"});
  SendAccountLogon("alice", "secret");
  // True because the link ended with nothing refused; the finish never comes, as the checks below
  // confirm.
  ASSERT_TRUE(Pump(LS_GROUP_LOGON, LS_LOGON_FINISH));
  EXPECT_TRUE(client.Closed());
  // The bytes of the unfinished frame stay in the decoder, which hands over whole messages only.
  EXPECT_GT(client.PendingBytes(), 0u);
  EXPECT_FALSE(events.granted);
}

TEST_F(PeerLogon, FaceUploadIsServedBackOnRequest) {
  StartPeer(kConfig);
  std::vector<BYTE> file(5000);
  // Neighbouring bytes differ by 31 modulo 256, so a single lost or doubled byte shifts the rest
  // and fails the comparison.
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = BYTE(i * 31);
  CFaceUploadChunker chunker(1001, file.data(), file.size());
  BYTE chunk[LS_FACE_UPLOAD_MAX];
  while (WORD n = chunker.NextChunk(chunk)) ASSERT_TRUE(client.Send(LS_GROUP_FACE, LS_FACE_UPLOAD, chunk, n));
  ASSERT_TRUE(Pump(LS_GROUP_FACE, LS_FACE_UPLOAD_RESULT));
  EXPECT_EQ(events.upload.dwSuccess, 1u);
  // One above the account's configured face version, which is 0 for alice.
  EXPECT_EQ(events.upload.dwFaceVer, 1u);

  BYTE request[4];
  BuildFaceRequest(1001, request);
  protocol.ExpectFace(1001);
  ASSERT_TRUE(client.Send(LS_GROUP_FACE, LS_FACE_REQUEST, request, sizeof(request)));
  tagPeerMessage m;
  // A face may take several messages; the loop ends when the handlers deliver it whole, or when
  // Receive gives up.
  while (events.face.empty() && client.Receive(&m))
    ASSERT_TRUE(protocol.OnHallSocketRead(m.main, m.sub, m.body.data(), WORD(m.body.size())));
  EXPECT_EQ(events.faceUser, 1001u);
  EXPECT_EQ(events.face, file);

  BYTE del[8];
  // The delete names version 1, the one the upload was just given, because the peer refuses a
  // delete of another version.
  BuildFaceDelete(1001, 1, del);
  ASSERT_TRUE(client.Send(LS_GROUP_FACE, LS_FACE_DELETE, del, sizeof(del)));
  ASSERT_TRUE(Pump(LS_GROUP_FACE, LS_FACE_DELETE_RESULT));
  EXPECT_EQ(events.removed.dwFaceVer, 1u);
  EXPECT_EQ(events.removed.dwSuccess, 1u);
}

TEST_F(PeerLogon, OversizedFaceTotalIsRefusedByTheLobby) {
  StartPeer(std::string(kConfig), {"--hostile", "big-face"});
  // Give the peer a face to serve first.
  CFaceUploadChunker chunker(1001, reinterpret_cast<const BYTE*>("png"), 3);
  BYTE chunk[LS_FACE_UPLOAD_MAX];
  const WORD n = chunker.NextChunk(chunk);
  ASSERT_TRUE(client.Send(LS_GROUP_FACE, LS_FACE_UPLOAD, chunk, n));
  // Takes the upload result off the link, so that the Receive below gets the answer to the face
  // request.
  ASSERT_TRUE(Pump(LS_GROUP_FACE, LS_FACE_UPLOAD_RESULT));
  BYTE request[4];
  BuildFaceRequest(1001, request);
  ASSERT_TRUE(client.Send(LS_GROUP_FACE, LS_FACE_REQUEST, request, sizeof(request)));
  tagPeerMessage m;
  ASSERT_TRUE(client.Receive(&m));
  EXPECT_FALSE(protocol.OnHallSocketRead(m.main, m.sub, m.body.data(), WORD(m.body.size())));
  EXPECT_TRUE(events.face.empty());
}

TEST(PeerProgram, RefusesAnAddressOutsideLoopbackAndEndsByItself) {
  CPeerProcess outside;
  // The extra arguments follow the harness's own, so this address comes after the loopback one.
  // Start returns false because the output ends without the ready line.
  EXPECT_FALSE(outside.Start("type 1 1 x\n", {"--address", "10.1.2.3"}));
  // Status 2 comes from the peer itself; a program that could not be run would give 127.
  EXPECT_EQ(outside.Wait(), 2);

  CPeerProcess shortLived;
  ASSERT_TRUE(shortLived.Start("type 1 1 x\n", {"--lifetime", "1"}));
  // Wait sends no signal, unlike Stop, so the status 0 is that of a peer that ended by itself.
  EXPECT_EQ(shortLived.Wait(), 0) << "the peer stops after its lifetime";
}

}  // namespace
