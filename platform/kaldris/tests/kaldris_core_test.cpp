// The frame's side of the channel: start-up, the lobby's burst, the table's users, seats,
// clocks, game and frame messages, serving again and closing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/arrival.h"
#include "platform/kaldris/kaldris_core.h"

using namespace bridge;
using namespace frame;

namespace {

// Plays the room window, the host and the game around one CKaldrisCore and checks what comes out
// on each side. A test starts the core, feeds it channel messages through Lobby, then looks at the
// messages kept in host.sent, the lines in game.log or the core's getters. The order counts:
// StartKernel, a room set-up, the arrivals, then the init-done message. SeatTable walks that whole
// path and empties both records, so a test that uses it sees just its own effects. WrongSize,
// RosterState and ViewSeats each run one check over a table of cases.
constexpr DWORD kRoomWnd = 0x2020;
constexpr DWORD kFrameWnd = 0x3030;
constexpr DWORD kOwnId = 100;
constexpr WORD kTable = 6;
const char* const kCommandLine = "Kestova.exe /RoomToken:0x8123 /ServerType:2 /HideUserInfo:0";

// Holds a copy of the body, since the pointer given to SendToWindow need not outlive the call.
struct tagSent {
  DWORD to, from;
  WORD main, sub;
  std::vector<BYTE> body;
};

class CFakeHost : public IKaldrisHost {
 public:
  tagBridgeShared* OpenBridgeBlock(const char* token) override {
    opened = token;
    return blockExists ? &block : nullptr;
  }
  void SendToWindow(DWORD to, DWORD from, WORD main, WORD sub, const void* body, WORD size) override {
    tagSent s{to, from, main, sub, {}};
    if (size > 0) s.body.assign(static_cast<const BYTE*>(body), static_cast<const BYTE*>(body) + size);
    sent.push_back(s);
  }
  // Only counts the request. It does not call CloseKernel, so a test that needs the window to
  // close has to do that itself.
  void CloseFrame() override { ++closes; }
  void UpdateView() override { ++updates; }

  // Valid as it stands, so a test of refusal spoils one field at a time. The client window starts
  // at 0, which shows whether StartKernel has written to it.
  tagBridgeShared block = {BR_SHARED_SIZE, 0, 0, 0x1010, kRoomWnd};
  bool blockExists = true;
  std::string opened;
  std::vector<tagSent> sent;
  int closes = 0;
  int updates = 0;
};

// Records the game's calls as short lines.
class CFakeGame : public IKaldrisCoreEvents {
 public:
  void ResetGameState() override { log.push_back("reset"); }
  void ClearSeats() override { log.push_back("clear"); }
  bool OnGameClock(WORD chair, unsigned left, unsigned id) override {
    // The line's order is chair, id, seconds left, unlike the parameters: "clock 0 200 2" is chair
    // 0, clock 200, 2 seconds to go.
    log.push_back("clock " + std::to_string(chair) + " " + std::to_string(id) + " " + std::to_string(left));
    // The function, when set, takes precedence over clockResult and can call back into the core in
    // the middle of a tick.
    if (onClock) return onClock(left);
    return clockResult;
  }
  void OnLookonToggled() override { log.push_back("lookon"); }
  bool OnSubMessage(WORD sub, const void* data, WORD size) override {
    // Marks a null pointer, so a test can tell that an empty message came without a body pointer.
    log.push_back("sub " + std::to_string(sub) + " " + std::to_string(size) + (data == nullptr ? " null" : ""));
    return true;
  }
  bool OnSceneMessage(BYTE status, bool lookon, const void*, WORD size) override {
    log.push_back("scene " + std::to_string(status) + " " + std::to_string(lookon) + " " + std::to_string(size));
    return true;
  }
  void OnUserEnter(const tagUserData& u, WORD chair, bool lookon) override { User("enter", u, chair, lookon); }
  void OnUserLeave(const tagUserData& u, WORD chair, bool lookon) override { User("leave", u, chair, lookon); }
  void OnUserScore(const tagUserData& u, WORD chair, bool lookon) override { User("score", u, chair, lookon); }
  void OnUserStatus(const tagUserData& u, WORD chair, bool lookon) override { User("status", u, chair, lookon); }
  void OnTableChat(const tagUserData* sender, const char* text, COLORREF color) override {
    // A chat whose sender is not at the table comes with a null sender and is logged as user 0.
    log.push_back("chat " + std::to_string(sender != nullptr ? sender->dwAccountNo : 0) + " " + text + " " +
                  std::to_string(color));
  }
  void OnFrameNotice(const char* text) override { log.push_back(std::string("notice ") + text); }

  // The shared form is event, user, chair, an optional w for a watcher, then status: "enter 200 0
  // w 4" is user 200 watching chair 0 with status 4.
  void User(const char* what, const tagUserData& u, WORD chair, bool lookon) {
    log.push_back(std::string(what) + " " + std::to_string(u.dwAccountNo) + " " + std::to_string(chair) +
                  (lookon ? " w" : "") + " " + std::to_string(u.cbState));
  }

  std::vector<std::string> log;
  bool clockResult = true;
  std::function<bool(unsigned)> onClock;
};

class KaldrisCoreTest : public ::testing::Test {
 protected:
  KaldrisCoreTest() : core(host, game) {}

  // A failed ASSERT leaves only this function, not the test that called it. The same goes for
  // SeatTable.
  void Start() { ASSERT_TRUE(core.StartKernel(kCommandLine, kFrameWnd)); }

  // Returns the core's verdict: true for a message it accepted, false for one it refused. An empty
  // body goes in as a null pointer with size 0.
  bool Lobby(WORD main, WORD sub, const std::vector<BYTE>& body = {}, DWORD sender = kRoomWnd) {
    return core.OnChannelMessage(sender, main, sub, body.empty() ? nullptr : body.data(), WORD(body.size()));
  }

  static std::vector<BYTE> Setup(WORD chairs, WORD table = kTable, WORD chair = 1, DWORD userId = kOwnId) {
    tagBridgeRoomSetup s;
    // Clears the strings and the fields not set below, so the record's bytes are the same on each
    // run.
    std::memset(&s, 0, sizeof(s));
    s.dwUserID = userId;
    s.wTableNo = table;
    s.wSeatNo = chair;
    s.wServerType = 2;
    s.wChairCount = chairs;
    std::strcpy(s.szKindName, "kind");
    return Bytes(s);
  }

  static std::vector<BYTE> Arrival(DWORD id, WORD chair, BYTE status, WORD table = kTable) {
    tagUserData u = EmptyUserData();
    u.dwAccountNo = id;
    std::snprintf(u.szUserName, sizeof(u.szUserName), "u%u", unsigned(id));
    u.wTableNo = table;
    u.wSeatNo = chair;
    u.cbState = status;
    // Encoding needs room for the largest arrival; the vector is then cut to the returned length,
    // because the message size must match what was written.
    std::vector<BYTE> out(BR_ROSTER_ADD_MAX);
    out.resize(EncodeArrival(u, enArrivalForm::Channel, out.data(), WORD(out.size())));
    return out;
  }

  // Copies the record byte for byte, so T has to be trivially copyable and laid out as the channel
  // expects.
  template <typename T>
  static std::vector<BYTE> Bytes(const T& record) {
    std::vector<BYTE> v(sizeof(T));
    std::memcpy(v.data(), &record, sizeof(T));
    return v;
  }

  // The head is two WORDs, main and then sub, so the inner body starts at offset 4.
  static std::vector<BYTE> Relay(WORD main, WORD sub, const std::vector<BYTE>& body = {}) {
    std::vector<BYTE> v(4 + body.size());
    const tagBridgeRelay relay{main, sub};
    std::memcpy(v.data(), &relay, 4);
    if (!body.empty()) std::memcpy(v.data() + 4, body.data(), body.size());
    return v;
  }

  static std::vector<BYTE> State(DWORD id, WORD table, BYTE status) { return Bytes(tagBridgeState{id, table, status, 0}); }

  // The usual table: own user in chair 1 of 4, players in 0 and 3, a watcher of chair 0.
  void SeatTable(BYTE ownStatus = PLAYER_SEATED) {
    Start();
    ASSERT_TRUE(Lobby(BR_MAIN_ROOM, BR_ROOM_SETUP, Setup(4)));
    ASSERT_TRUE(Lobby(BR_MAIN_ROSTER, BR_ROSTER_ADD, Arrival(kOwnId, 1, ownStatus)));
    ASSERT_TRUE(Lobby(BR_MAIN_ROSTER, BR_ROSTER_ADD, Arrival(200, 0, PLAYER_READY)));
    ASSERT_TRUE(Lobby(BR_MAIN_ROSTER, BR_ROSTER_ADD, Arrival(300, 3, PLAYER_SEATED)));
    // Shares chair 0 with player 200 without pushing that player out: a chair holds one player,
    // but watchers are kept apart from it.
    ASSERT_TRUE(Lobby(BR_MAIN_ROSTER, BR_ROSTER_ADD, Arrival(400, 0, PLAYER_WATCHING)));
    ASSERT_TRUE(Lobby(BR_MAIN_SESSION, BR_INIT_DONE));
    // Drops the enter lines of the arrivals, as well as the hello and the info request sent during
    // start-up.
    game.log.clear();
    host.sent.clear();
  }

  // Gives 0 for an empty chair, so user ids in these tests must not be 0. A watcher does not count
  // as the chair's player.
  DWORD PlayerAt(WORD chair) const {
    const tagUserData* u = core.GetUserData(chair);
    return u == nullptr ? 0 : u->dwAccountNo;
  }

  // The host and the game are declared before the core because members are built in that order and
  // the core's constructor takes both.
  CFakeHost host;
  CFakeGame game;
  CKaldrisCore core;
};

TEST_F(KaldrisCoreTest, StartWritesTheFrameIntoTheBlockAndSaysHello) {
  Start();
  // The token reaches the host as the text from the command line, not as a parsed number.
  EXPECT_EQ(host.opened, "0x8123");
  EXPECT_EQ(host.block.dwClientWnd, kFrameWnd);
  ASSERT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(host.sent[0].to, kRoomWnd);
  EXPECT_EQ(host.sent[0].from, kFrameWnd);
  EXPECT_EQ(host.sent[0].main, BR_MAIN_CONTROL);
  EXPECT_EQ(host.sent[0].sub, BR_CLIENT_HELLO);
  EXPECT_TRUE(host.sent[0].body.empty());
  // Known from the command line alone, before any room set-up has come.
  EXPECT_EQ(core.GetServerInfo().wServerType, 2);
}

TEST_F(KaldrisCoreTest, StartRefusesAMissingOrWrongBlock) {
  host.blockExists = false;
  EXPECT_FALSE(core.StartKernel(kCommandLine, kFrameWnd));
  host.blockExists = true;
  host.block.wSize = 12;
  EXPECT_FALSE(core.StartKernel(kCommandLine, kFrameWnd));
  host.block.wSize = BR_SHARED_SIZE;
  host.block.dwRoomWnd = 0;
  EXPECT_FALSE(core.StartKernel(kCommandLine, kFrameWnd));
  host.block.dwRoomWnd = kRoomWnd;
  // The block is good again here, so the missing room token is the one reason left to refuse.
  EXPECT_FALSE(core.StartKernel("Kestova.exe", kFrameWnd));
  EXPECT_TRUE(host.sent.empty());
  // A refused start must leave the block untouched; otherwise the lobby would find a frame window
  // that is not listening.
  EXPECT_EQ(host.block.dwClientWnd, 0u);
  EXPECT_FALSE(core.IsStarted());
}

TEST_F(KaldrisCoreTest, BurstBuildsTheTableAndAsksForTheScene) {
  SeatTable();
  EXPECT_TRUE(core.IsInitDone());
  EXPECT_EQ(core.GetMeChairID(), 1);
  EXPECT_EQ(PlayerAt(0), 200u);
  EXPECT_EQ(PlayerAt(1), kOwnId);
  EXPECT_EQ(PlayerAt(2), 0u);
  EXPECT_EQ(PlayerAt(3), 300u);
  EXPECT_EQ(core.GetUserCount(), 4u);  // the watcher is kept, but in no chair
  EXPECT_FALSE(core.IsLookonMode());
  EXPECT_EQ(core.GetOwnUserData()->dwAccountNo, kOwnId);
  EXPECT_EQ(core.GetServerInfo().wChairCount, 4);
}

TEST_F(KaldrisCoreTest, InitDoneSendsTheInfoRequest) {
  Start();
  ASSERT_TRUE(Lobby(BR_MAIN_ROOM, BR_ROOM_SETUP, Setup(4)));
  // Drops the hello, so the request is the one message left to compare.
  host.sent.clear();
  ASSERT_TRUE(Lobby(BR_MAIN_SESSION, BR_INIT_DONE));
  ASSERT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(host.sent[0].main, BR_MAIN_RELAY);
  EXPECT_EQ(host.sent[0].sub, BR_RELAY_UP);
  EXPECT_EQ(host.sent[0].body, Relay(GF_MAIN_FRAME, GF_INFO_REQUEST, {0, 0, 0, 0}));
}

TEST_F(KaldrisCoreTest, OnlyTheRoomWindowIsHeard) {
  Start();
  // The message is well formed and would be accepted from the room window; the sender alone makes
  // it fail.
  EXPECT_FALSE(Lobby(BR_MAIN_ROOM, BR_ROOM_SETUP, Setup(4), 0x9999));
  EXPECT_FALSE(core.HasTable());
  EXPECT_FALSE(Lobby(BR_MAIN_SESSION, BR_CLOSE_NOW, {}, 0x9999));
  EXPECT_EQ(host.closes, 0);
}

TEST_F(KaldrisCoreTest, NothingBeforeStartOrBeforeTheSetup) {
  // Even the right sender is refused here, as the core has not yet been started.
  EXPECT_FALSE(Lobby(BR_MAIN_ROOM, BR_ROOM_SETUP, Setup(4)));
  Start();
  // With no set-up there is no table to place a user at, and init-done and relayed messages are
  // refused for the same reason.
  EXPECT_FALSE(Lobby(BR_MAIN_ROSTER, BR_ROSTER_ADD, Arrival(kOwnId, 1, PLAYER_SEATED)));
  EXPECT_FALSE(Lobby(BR_MAIN_SESSION, BR_INIT_DONE));
  EXPECT_FALSE(Lobby(BR_MAIN_RELAY, BR_RELAY_DOWN, Relay(100, 1)));
  EXPECT_TRUE(game.log.empty());
}

// The numbers are given raw, so a case can also name a main or sub that has no constant.
struct SizeCase {
  const char* name;
  WORD main, sub;
  std::size_t size;
};

class WrongSize : public KaldrisCoreTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(WrongSize, RefusedAndNothingChanges) {
  SeatTable();
  const SizeCase& c = GetParam();
  std::vector<BYTE> body(c.size, 0);
  if (c.size >= 8) std::memcpy(body.data() + 4, &kOwnId, 4);  // names a known user where a record would
  const BYTE status = core.GetGameStatus();
  EXPECT_FALSE(Lobby(c.main, c.sub, body));
  // A refusal has to be free of side effects: no callback, no change to the users, the status or
  // the set-up.
  EXPECT_TRUE(game.log.empty());
  EXPECT_EQ(core.GetUserCount(), 4u);
  EXPECT_EQ(core.GetGameStatus(), status);
  EXPECT_EQ(core.GetRoomSetup().wChairCount, 4);
}

// Sizes sit one byte to either side of what is accepted: 87 and 89 around the 88 of a set-up, 7
// and 9 around the 8 of a state. A relay needs its 4 byte head and may reach 8180, so 3 and 8181
// fail. The last cases are refused for their numbers instead: unknown ones, and messages that do
// not travel down to the frame.
INSTANTIATE_TEST_SUITE_P(Cases, WrongSize,
                         ::testing::Values(SizeCase{"SetupShort", 2, 1, 87}, SizeCase{"SetupLong", 2, 1, 89},
                                           SizeCase{"AddShort", 3, 1, 291}, SizeCase{"AddLong", 3, 1, 4097},
                                           SizeCase{"StateShort", 3, 2, 7}, SizeCase{"StateLong", 3, 2, 9},
                                           SizeCase{"ScoreShort", 3, 3, 39}, SizeCase{"BegunWithBody", 3, 4, 1},
                                           SizeCase{"EndedWithBody", 3, 5, 1}, SizeCase{"AvatarShort", 3, 6, 3},
                                           SizeCase{"VipLong", 3, 7, 9}, SizeCase{"InitWithBody", 4, 1, 1},
                                           SizeCase{"CloseWithBody", 4, 2, 1}, SizeCase{"RelayShort", 1, 2, 3},
                                           SizeCase{"RelayLong", 1, 2, 8181}, SizeCase{"UnknownRoster", 3, 8, 0},
                                           SizeCase{"RelayUpDown", 1, 1, 4}, SizeCase{"HelloDown", 0, 1, 0},
                                           SizeCase{"SeatWishDown", 4, 3, 4}, SizeCase{"UnknownMain", 9, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KaldrisCoreTest, SetupWithoutChairsOrWithTooManyIsRefused) {
  Start();
  EXPECT_FALSE(Lobby(BR_MAIN_ROOM, BR_ROOM_SETUP, Setup(0)));
  EXPECT_FALSE(Lobby(BR_MAIN_ROOM, BR_ROOM_SETUP, Setup(101)));
  EXPECT_FALSE(Lobby(BR_MAIN_ROOM, BR_ROOM_SETUP, Setup(4, kTable, 4)));  // own chair off the table
  EXPECT_FALSE(core.HasTable());
  // 100 chairs is the largest accepted table, one below the 101 refused above. The earlier
  // refusals do not stop a good set-up from being taken.
  EXPECT_TRUE(Lobby(BR_MAIN_ROOM, BR_ROOM_SETUP, Setup(100)));
}

TEST_F(KaldrisCoreTest, ArrivalsOutsideTheTableAreRefused) {
  SeatTable();
  EXPECT_FALSE(Lobby(BR_MAIN_ROSTER, BR_ROSTER_ADD, Arrival(500, 2, PLAYER_SEATED, kTable + 1)));
  // Chairs run from 0, so chair 4 is the first one beyond a table of 4.
  EXPECT_FALSE(Lobby(BR_MAIN_ROSTER, BR_ROSTER_ADD, Arrival(500, 4, PLAYER_SEATED)));
  // A watcher needs a chair too, the one being watched.
  EXPECT_FALSE(Lobby(BR_MAIN_ROSTER, BR_ROSTER_ADD, Arrival(500, INVALID_CHAIR, PLAYER_WATCHING)));
  // Table and chair are good, but a user who is merely in the room does not belong in a chair.
  EXPECT_FALSE(Lobby(BR_MAIN_ROSTER, BR_ROSTER_ADD, Arrival(500, 2, PLAYER_IN_ROOM)));
  std::vector<BYTE> badStatus = Arrival(500, 2, PLAYER_SEATED);
  // One past the highest known status, written into the encoded bytes.
  badStatus[offsetof(tagArrivalHead, cbState)] = 7;
  EXPECT_FALSE(Lobby(BR_MAIN_ROSTER, BR_ROSTER_ADD, badStatus));
  EXPECT_EQ(core.GetUserCount(), 4u);
  EXPECT_TRUE(game.log.empty());
}

TEST_F(KaldrisCoreTest, SecondArrivalOfAUserMovesIt) {
  SeatTable();
  ASSERT_TRUE(Lobby(BR_MAIN_ROSTER, BR_ROSTER_ADD, Arrival(300, 2, PLAYER_SEATED)));
  EXPECT_EQ(PlayerAt(3), 0u);
  EXPECT_EQ(PlayerAt(2), 300u);
  // The leave comes first and still names the old chair 3, so the game can empty that seat before
  // it fills the new one.
  EXPECT_EQ(game.log, (std::vector<std::string>{"leave 300 3 2", "enter 300 2 2"}));
  // The same place again only refreshes the record.
  game.log.clear();
  ASSERT_TRUE(Lobby(BR_MAIN_ROSTER, BR_ROSTER_ADD, Arrival(300, 2, PLAYER_READY)));
  // A lone status line: the game sees no leave and enter when neither chair nor role has changed.
  EXPECT_EQ(game.log, std::vector<std::string>{"status 300 2 3"});
  EXPECT_EQ(core.GetUserCount(), 4u);
}

TEST_F(KaldrisCoreTest, PlayerArrivingInATakenChairReplacesTheOldOne) {
  SeatTable();
  ASSERT_TRUE(Lobby(BR_MAIN_ROSTER, BR_ROSTER_ADD, Arrival(500, 3, PLAYER_SEATED)));
  EXPECT_EQ(PlayerAt(3), 500u);
  // The displaced player is forgotten altogether, not kept as a watcher.
  EXPECT_EQ(core.SearchUser(300), nullptr);
  EXPECT_EQ(game.log, (std::vector<std::string>{"leave 300 3 2", "enter 500 3 2"}));
}

// The expected log, the player of chair 0 and the number of users describe the table after one
// state message has been sent to the usual one.
struct StateCase {
  const char* name;
  DWORD user;
  WORD table;
  BYTE status;
  std::vector<std::string> log;
  DWORD chair0;  // who plays chair 0 afterwards
  std::size_t users;
};

class RosterState : public KaldrisCoreTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(RosterState, TellsStayingFromLeaving) {
  SeatTable();
  const StateCase& c = GetParam();
  // Accepted in each case, even for an unknown user: a well-formed message about a stranger is
  // ignored, not refused.
  EXPECT_TRUE(Lobby(BR_MAIN_ROSTER, BR_ROSTER_STATE, State(c.user, c.table, c.status)));
  EXPECT_EQ(game.log, c.log);
  EXPECT_EQ(PlayerAt(0), c.chair0);
  EXPECT_EQ(core.GetUserCount(), c.users);
}

// A leave line carries the status from before the message: user 200 was ready, so it ends in 3
// whatever the new status is. Turning from player to watcher is a leave followed by an enter, so
// the count stays at 4 while chair 0 falls empty. The own user is kept even when the message puts
// it off the table, and only its status changes.
INSTANTIATE_TEST_SUITE_P(
    Cases, RosterState,
    ::testing::Values(
        StateCase{"ReadyHere", 200, kTable, PLAYER_READY, {"status 200 0 3"}, 200, 4},
        StateCase{"LeftTheRoom", 200, INVALID_TABLE, PLAYER_GONE, {"leave 200 0 3"}, 0, 3},
        StateCase{"SatAtAnotherTable", 200, kTable + 1, PLAYER_SEATED, {"leave 200 0 3"}, 0, 3},
        StateCase{"WatchesAnotherTable", 400, kTable + 1, PLAYER_WATCHING, {"leave 400 0 w 4"}, 200, 3},
        StateCase{"StoodUp", 200, INVALID_TABLE, PLAYER_IN_ROOM, {"leave 200 0 3"}, 0, 3},
        StateCase{"PlayerNowWatches", 200, kTable, PLAYER_WATCHING, {"leave 200 0 3", "enter 200 0 w 4"}, 0, 4},
        StateCase{"StrangerIgnored", 999, kTable, PLAYER_SEATED, {}, 200, 4},
        StateCase{"OwnUserStays", kOwnId, INVALID_TABLE, PLAYER_IN_ROOM, {"status 100 1 1"}, 200, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KaldrisCoreTest, StatusBeyondTheKnownOnesIsRefused) {
  SeatTable();
  EXPECT_FALSE(Lobby(BR_MAIN_ROSTER, BR_ROSTER_STATE, State(200, kTable, 7)));
  // The refused message must not have touched the stored status.
  EXPECT_EQ(core.GetUserData(0)->cbState, PLAYER_READY);
}

TEST_F(KaldrisCoreTest, OwnWatchingSetsLookOnMode) {
  Start();
  ASSERT_TRUE(Lobby(BR_MAIN_ROOM, BR_ROOM_SETUP, Setup(4, kTable, 3)));
  ASSERT_TRUE(Lobby(BR_MAIN_ROSTER, BR_ROSTER_ADD, Arrival(kOwnId, 3, PLAYER_WATCHING)));
  // The own user is already watching chair 3, so this player takes the chair without displacing
  // it.
  ASSERT_TRUE(Lobby(BR_MAIN_ROSTER, BR_ROSTER_ADD, Arrival(200, 3, PLAYER_PLAYING)));
  EXPECT_TRUE(core.IsLookonMode());
  EXPECT_EQ(core.GetMeChairID(), 3);  // the watched chair
  EXPECT_EQ(PlayerAt(3), 200u);
  // The watched chair is drawn where an own chair would be: seat 4 / 2 = 2.
  EXPECT_EQ(core.SwitchViewChairID(3), 2);
}

TEST_F(KaldrisCoreTest, TableStartAndEndSetThePlayersStatuses) {
  SeatTable();
  // Dropped before the start, so the test can show that the start does not overwrite this status.
  ASSERT_TRUE(Lobby(BR_MAIN_ROSTER, BR_ROSTER_STATE, State(300, kTable, PLAYER_DROPPED)));
  game.log.clear();
  ASSERT_TRUE(Lobby(BR_MAIN_ROSTER, BR_TABLE_BEGUN));
  EXPECT_EQ(core.GetUserData(0)->cbState, PLAYER_PLAYING);
  EXPECT_EQ(core.GetUserData(1)->cbState, PLAYER_PLAYING);
  EXPECT_EQ(core.GetUserData(3)->cbState, PLAYER_DROPPED);
  EXPECT_EQ(core.SearchUser(400)->cbState, PLAYER_WATCHING);
  // Two lines only, as the dropped player and the watcher keep their statuses. They do not come in
  // chair order: chair 1 is told before chair 0.
  EXPECT_EQ(game.log, (std::vector<std::string>{"status 100 1 5", "status 200 0 5"}));
  core.SetGameStatus(101);
  ASSERT_TRUE(Lobby(BR_MAIN_ROSTER, BR_TABLE_ENDED));
  EXPECT_EQ(core.GetUserData(0)->cbState, PLAYER_SEATED);
  // The end of the table also sets the game status back to 0, from the 101 set above.
  EXPECT_EQ(core.GetGameStatus(), 0);
}

TEST_F(KaldrisCoreTest, ScoreVipAndAvatarUpdateTheRecords) {
  SeatTable();
  // The bonus and the user id come first, then the nested figures from points to experience. The
  // values differ from one another, so a swapped field would show.
  tagScoreUpdate score{-7, 200, {1000, 11, 12, 5, 6, 7, 8, 99}};
  ASSERT_TRUE(Lobby(BR_MAIN_ROSTER, BR_ROSTER_SCORE, Bytes(score)));
  const tagUserData* u = core.GetUserData(0);
  EXPECT_EQ(u->lBonusValue, -7);
  EXPECT_EQ(u->lPoints, 1000);
  EXPECT_EQ(u->lPointsAux1, 11);
  EXPECT_EQ(u->lPointsAux2, 12);
  EXPECT_EQ(u->lWins, 5);
  EXPECT_EQ(u->lEscapes, 8);
  EXPECT_EQ(u->lExp, 99);
  EXPECT_EQ(game.log, std::vector<std::string>{"score 200 0 3"});
  ASSERT_TRUE(Lobby(BR_MAIN_ROSTER, BR_ROSTER_VIP, Bytes(tagBridgeVip{3, {0, 0, 0}, 300})));
  EXPECT_EQ(core.GetUserData(3)->cbVipLevel, 3);
  const DWORD version = 42;
  // Carries no user id: the four bytes are a stamp that applies to the own user.
  ASSERT_TRUE(Lobby(BR_MAIN_ROSTER, BR_OWN_AVATAR, Bytes(version)));
  EXPECT_EQ(core.GetOwnUserData()->dwAvatarStamp, 42u);
  // A score for someone not at the table changes nothing.
  score.dwUserID = 999;
  game.log.clear();
  EXPECT_TRUE(Lobby(BR_MAIN_ROSTER, BR_ROSTER_SCORE, Bytes(score)));
  EXPECT_TRUE(game.log.empty());
}

// The own chair and the number of chairs decide the whole mapping; the seats list has one entry
// per chair.
struct ViewCase {
  WORD chairs;
  WORD me;
  std::vector<WORD> seats;  // view seat of chair 0, 1, ...
};

class ViewSeats : public KaldrisCoreTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ViewSeats, OwnChairIsFixed) {
  const ViewCase& c = GetParam();
  Start();
  ASSERT_TRUE(Lobby(BR_MAIN_ROOM, BR_ROOM_SETUP, Setup(c.chairs, kTable, c.me)));
  std::vector<WORD> seats;
  for (WORD chair = 0; chair < c.chairs; ++chair) seats.push_back(core.SwitchViewChairID(chair));
  EXPECT_EQ(seats, c.seats);
  // The chair count itself is the first number off the table and must give INVALID_CHAIR, not wrap
  // round to a seat.
  EXPECT_EQ(core.SwitchViewChairID(c.chairs), INVALID_CHAIR);
  EXPECT_EQ(core.SwitchViewChairID(INVALID_CHAIR), INVALID_CHAIR);
}

// The expected seats follow (chair - me + chairs / 2) modulo chairs, with whole division, so the
// own chair lands on seat chairs / 2. With 3 chairs and own chair 2, chair 0 gives 0 - 2 + 1 = -1,
// which wraps to seat 2.
INSTANTIATE_TEST_SUITE_P(Cases, ViewSeats,
                         ::testing::Values(ViewCase{4, 0, {2, 3, 0, 1}}, ViewCase{4, 1, {1, 2, 3, 0}},
                                           ViewCase{4, 2, {0, 1, 2, 3}}, ViewCase{4, 3, {3, 0, 1, 2}},
                                           ViewCase{3, 0, {1, 2, 0}}, ViewCase{3, 1, {0, 1, 2}},
                                           ViewCase{3, 2, {2, 0, 1}}, ViewCase{2, 0, {1, 0}},
                                           ViewCase{2, 1, {0, 1}}));

TEST_F(KaldrisCoreTest, NoSeatsWithoutAnOwnChair) {
  Start();
  // INVALID_CHAIR is accepted as having no chair, while a chair number beyond the table is
  // refused.
  ASSERT_TRUE(Lobby(BR_MAIN_ROOM, BR_ROOM_SETUP, Setup(4, INVALID_TABLE, INVALID_CHAIR)));
  // Seats are counted from the own chair, so without one no chair has a view seat.
  EXPECT_EQ(core.SwitchViewChairID(0), INVALID_CHAIR);
  EXPECT_EQ(core.GetUserInfo(2), nullptr);
}

TEST_F(KaldrisCoreTest, UserInfoFollowsTheViewSeat) {
  SeatTable();
  EXPECT_EQ(core.GetUserInfo(2)->dwAccountNo, kOwnId);  // own chair 1 at the bottom
  EXPECT_EQ(core.GetUserInfo(1)->dwAccountNo, 200u);    // chair 0
  EXPECT_EQ(core.GetUserInfo(0)->dwAccountNo, 300u);    // chair 3
  EXPECT_EQ(core.GetUserInfo(3), nullptr);              // chair 2 is empty
  EXPECT_EQ(core.GetUserInfo(4), nullptr);
}

TEST_F(KaldrisCoreTest, ClockTicksReachTheGameAndShowAtTheSeat) {
  SeatTable();
  core.SetGameTimer(0, 200, 3);
  EXPECT_EQ(core.GetUserTimer(1), 3u);  // chair 0 sits at view seat 1
  EXPECT_EQ(core.GetUserTimer(2), 0u);
  // Two seconds more than the clock has; they must pass without a callback.
  for (int i = 0; i < 5; ++i) core.OnSecond();
  EXPECT_EQ(game.log, (std::vector<std::string>{"clock 0 200 2", "clock 0 200 1", "clock 0 200 0"}));
  EXPECT_EQ(core.GetUserTimer(1), 0u);
}

TEST_F(KaldrisCoreTest, FalseFromTheGameEndsTheClockUnlessItStartedAnother) {
  SeatTable();
  game.clockResult = false;
  core.SetGameTimer(1, 203, 30);
  core.OnSecond();
  // The false at 29 has already ended the clock, so this second adds no line.
  core.OnSecond();
  EXPECT_EQ(game.log, std::vector<std::string>{"clock 1 203 29"});

  game.log.clear();
  // The game replaces the clock while the core is still inside the tick. The false it returns
  // belongs to clock 203 and must not end the new 204.
  game.onClock = [&](unsigned) {
    core.SetGameTimer(1, 204, 5);
    return false;
  };
  core.SetGameTimer(1, 203, 30);
  core.OnSecond();
  game.onClock = nullptr;
  game.clockResult = true;
  // Clock 204 was started with 5 seconds, so its first tick says 4, which proves that it outlived
  // the false.
  core.OnSecond();
  EXPECT_EQ(game.log, (std::vector<std::string>{"clock 1 203 29", "clock 1 204 4"}));
}

TEST_F(KaldrisCoreTest, KillNamesItsClock) {
  SeatTable();
  core.SetGameTimer(1, 200, 30);
  core.KillGameTimer(201);
  // Clock 200 still runs, as 201 does not name it. Own chair 1 is shown at view seat 2.
  EXPECT_EQ(core.GetUserTimer(2), 30u);
  core.KillGameTimer(0);
  EXPECT_EQ(core.GetUserTimer(2), 0u);
  core.OnSecond();
  EXPECT_TRUE(game.log.empty());
}

TEST_F(KaldrisCoreTest, GameMessagesGoToTheGameAndFrameMessagesToTheFrame) {
  SeatTable();
  EXPECT_TRUE(Lobby(BR_MAIN_RELAY, BR_RELAY_DOWN, Relay(100, 5)));
  // The largest body that fits: with the 4 byte relay head it makes 8180.
  EXPECT_TRUE(Lobby(BR_MAIN_RELAY, BR_RELAY_DOWN, Relay(100, 6, std::vector<BYTE>(8176, 1))));
  // Mains 102 and 200 are accepted but not handed on, so they leave no line in the log; main 2
  // below is refused.
  EXPECT_TRUE(Lobby(BR_MAIN_RELAY, BR_RELAY_DOWN, Relay(102, 553, std::vector<BYTE>(88, 1))));
  EXPECT_TRUE(Lobby(BR_MAIN_RELAY, BR_RELAY_DOWN, Relay(200, 1)));
  EXPECT_FALSE(Lobby(BR_MAIN_RELAY, BR_RELAY_DOWN, Relay(2, 100)));
  // The first byte is the game status, the second the look-on permission.
  EXPECT_TRUE(Lobby(BR_MAIN_RELAY, BR_RELAY_DOWN, Relay(GF_MAIN_FRAME, GF_GAME_OPTION, {101, 1, 0, 0})));
  EXPECT_EQ(core.GetGameStatus(), 101);
  EXPECT_TRUE(core.IsAllowLookon());
  EXPECT_TRUE(Lobby(BR_MAIN_RELAY, BR_RELAY_DOWN, Relay(GF_MAIN_FRAME, GF_SCENE, std::vector<BYTE>(30, 0))));
  EXPECT_TRUE(Lobby(BR_MAIN_RELAY, BR_RELAY_DOWN, Relay(GF_MAIN_FRAME, 77)));  // unknown sub: ignored
  // A known frame message of 3 bytes where 4 are needed is refused, unlike the unknown sub before
  // it.
  EXPECT_FALSE(Lobby(BR_MAIN_RELAY, BR_RELAY_DOWN, Relay(GF_MAIN_FRAME, GF_GAME_OPTION, {0, 0, 0})));
  // The scene line shows status 101, which came from the option message before it, not from the
  // scene itself.
  EXPECT_EQ(game.log, (std::vector<std::string>{"sub 5 0 null", "sub 6 8176", "scene 101 0 30"}));
}

TEST_F(KaldrisCoreTest, LookOnControlTellsAWatcherOnlyWhenItChanges) {
  Start();
  ASSERT_TRUE(Lobby(BR_MAIN_ROOM, BR_ROOM_SETUP, Setup(4, kTable, 0)));
  ASSERT_TRUE(Lobby(BR_MAIN_ROSTER, BR_ROSTER_ADD, Arrival(kOwnId, 0, PLAYER_WATCHING)));
  game.log.clear();
  const std::vector<BYTE> allow = Relay(GF_MAIN_FRAME, GF_LOOKON_CONTROL, {1, 0, 0, 0});
  // Sent twice on purpose below: both are accepted, but the second changes nothing and gives no
  // callback.
  EXPECT_TRUE(Lobby(BR_MAIN_RELAY, BR_RELAY_DOWN, allow));
  EXPECT_TRUE(Lobby(BR_MAIN_RELAY, BR_RELAY_DOWN, allow));
  EXPECT_TRUE(core.IsAllowLookon());
  EXPECT_EQ(game.log, std::vector<std::string>{"lookon"});
}

// Length field and message size are given separately, so a test can make them disagree. A size
// beyond the record is filled with zeros.
std::vector<BYTE> Chat(DWORD sender, const char* text, WORD length, std::size_t size) {
  tagFrameChat chat;
  std::memset(&chat, 0, sizeof(chat));
  chat.wLength = length;
  chat.crColor = 255;
  chat.dwSenderID = sender;
  std::memcpy(chat.szText, text, std::strlen(text) + 1);
  std::vector<BYTE> v(size);
  std::memcpy(v.data(), &chat, size < sizeof(chat) ? size : sizeof(chat));
  return v;
}

TEST_F(KaldrisCoreTest, TableChatAndNoticesAreCheckedBeforeUse) {
  SeatTable();
  // The head takes 12 bytes and "hi" with its NUL takes 3, so 15 is the one size that fits.
  EXPECT_TRUE(Lobby(BR_MAIN_RELAY, BR_RELAY_DOWN, Relay(GF_MAIN_FRAME, GF_TABLE_CHAT, Chat(200, "hi", 3, 15))));
  EXPECT_TRUE(Lobby(BR_MAIN_RELAY, BR_RELAY_DOWN, Relay(GF_MAIN_FRAME, GF_TABLE_CHAT, Chat(999, "yo", 3, 15))));
  // One byte more than head plus length is refused, even though the text itself is complete.
  EXPECT_FALSE(Lobby(BR_MAIN_RELAY, BR_RELAY_DOWN, Relay(GF_MAIN_FRAME, GF_TABLE_CHAT, Chat(200, "hi", 3, 16))));
  // The size agrees, 12 + 2 = 14, but the counted text ends before its NUL.
  EXPECT_FALSE(Lobby(BR_MAIN_RELAY, BR_RELAY_DOWN, Relay(GF_MAIN_FRAME, GF_TABLE_CHAT, Chat(200, "hi", 2, 14))));
  EXPECT_FALSE(Lobby(BR_MAIN_RELAY, BR_RELAY_DOWN, Relay(GF_MAIN_FRAME, GF_TABLE_CHAT, Chat(200, "", 0, 12))));
  // Again the size agrees, 12 + 129 = 141, so it is the limit on the text that must refuse it.
  EXPECT_FALSE(Lobby(BR_MAIN_RELAY, BR_RELAY_DOWN, Relay(GF_MAIN_FRAME, GF_TABLE_CHAT, Chat(200, "x", 129, 141))));
  // The length 4 sits at offset 2 and counts the NUL of "abc".
  std::vector<BYTE> notice = {0, 0, 4, 0, 'a', 'b', 'c', 0};
  EXPECT_TRUE(Lobby(BR_MAIN_RELAY, BR_RELAY_DOWN, Relay(GF_MAIN_FRAME, GF_NOTICE, notice)));
  notice[7] = 'd';  // no NUL
  EXPECT_FALSE(Lobby(BR_MAIN_RELAY, BR_RELAY_DOWN, Relay(GF_MAIN_FRAME, GF_NOTICE, notice)));
  EXPECT_EQ(game.log, (std::vector<std::string>{"chat 200 hi 255", "chat 0 yo 255", "notice abc"}));
}

TEST_F(KaldrisCoreTest, SendDataBuildsTheRelayToTheRoom) {
  SeatTable();
  const BYTE body[3] = {7, 8, 9};
  EXPECT_TRUE(core.SendData(12, body, 3));
  EXPECT_TRUE(core.SendData(13));
  // One byte longer than the limit, so both calls below read within it.
  std::vector<BYTE> big(8177, 0);
  EXPECT_TRUE(core.SendData(14, big.data(), 8176));
  EXPECT_FALSE(core.SendData(14, big.data(), 8177));
  EXPECT_TRUE(core.SendUserReady());
  // Four messages from five calls: the one with 8177 bytes must send nothing.
  ASSERT_EQ(host.sent.size(), 4u);
  for (const tagSent& s : host.sent) {
    EXPECT_EQ(s.to, kRoomWnd);
    EXPECT_EQ(s.from, kFrameWnd);
    EXPECT_EQ(s.main, BR_MAIN_RELAY);
    EXPECT_EQ(s.sub, BR_RELAY_UP);
  }
  // SendData supplies main 100 itself; the ready message goes out under the frame's own main.
  EXPECT_EQ(host.sent[0].body, Relay(100, 12, {7, 8, 9}));
  EXPECT_EQ(host.sent[1].body, Relay(100, 13));
  EXPECT_EQ(host.sent[2].body.size(), 8180u);
  EXPECT_EQ(host.sent[3].body, Relay(GF_MAIN_FRAME, GF_USER_READY));
}

TEST_F(KaldrisCoreTest, LookOnPermissionAndChatGoToTheServer) {
  SeatTable();
  // User 0 stands for all watchers, which is why this call changes the general permission.
  EXPECT_TRUE(core.AllowUserLookon(0, true));
  EXPECT_TRUE(core.IsAllowUserLookon());
  EXPECT_TRUE(core.AllowUserLookon(400, false));
  EXPECT_TRUE(core.IsAllowUserLookon());  // one watcher does not change the permission for all
  EXPECT_TRUE(core.SendTableChat("hello", 0x00FF00));
  EXPECT_FALSE(core.SendTableChat("", 0));
  ASSERT_EQ(host.sent.size(), 3u);
  EXPECT_EQ(host.sent[0].body, Relay(GF_MAIN_FRAME, GF_LOOKON_CONFIG, {0, 0, 0, 0, 1, 0, 0, 0}));
  // The id is stored low byte first: 400 = 144 + 1 * 256. The permission flag follows at offset 4.
  EXPECT_EQ(host.sent[1].body, Relay(GF_MAIN_FRAME, GF_LOOKON_CONFIG, {144, 1, 0, 0, 0, 0, 0, 0}));
  const std::vector<BYTE>& chat = host.sent[2].body;
  // The relay head, the chat head, and "hello" with its NUL.
  ASSERT_EQ(chat.size(), 4u + GF_CHAT_HEAD_SIZE + 6);
  WORD length;
  std::memcpy(&length, chat.data() + 4, 2);
  EXPECT_EQ(length, 6);
  EXPECT_STREQ(reinterpret_cast<const char*>(chat.data() + 4 + GF_CHAT_HEAD_SIZE), "hello");
}

TEST_F(KaldrisCoreTest, LongChatIsCutToTheField) {
  SeatTable();
  const std::string text(300, 'x');
  EXPECT_TRUE(core.SendTableChat(text.c_str(), 0));
  ASSERT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(host.sent[0].body.size(), 4u + GF_CHAT_HEAD_SIZE + GF_CHAT_TEXT_MAX);
  // The cut leaves room for the terminator, so the last byte sent is still the NUL.
  EXPECT_EQ(host.sent[0].body.back(), 0);
}

TEST_F(KaldrisCoreTest, SecondSetupForgetsTheOldTable) {
  SeatTable();
  // Status, clock and look-on permission are all set first, so the set-up below has something to
  // forget.
  core.SetGameStatus(102);
  core.SetGameTimer(1, 200, 30);
  ASSERT_TRUE(Lobby(BR_MAIN_RELAY, BR_RELAY_DOWN, Relay(GF_MAIN_FRAME, GF_GAME_OPTION, {102, 1, 0, 0})));
  game.log.clear();
  ASSERT_TRUE(Lobby(BR_MAIN_ROOM, BR_ROOM_SETUP, Setup(4, kTable + 1, 2)));
  // The seats are cleared before the game state is reset, and the old users go without a leave
  // line each.
  EXPECT_EQ(game.log, (std::vector<std::string>{"clear", "reset"}));
  EXPECT_EQ(core.GetUserCount(), 0u);
  EXPECT_EQ(core.GetGameStatus(), 0);
  EXPECT_FALSE(core.IsAllowLookon());
  EXPECT_FALSE(core.IsInitDone());
  core.OnSecond();
  EXPECT_EQ(game.log.size(), 2u);  // the old clock does not tick any more
  // The new table is learnt from scratch; old users are not accepted on it.
  EXPECT_FALSE(Lobby(BR_MAIN_ROSTER, BR_ROSTER_ADD, Arrival(200, 0, PLAYER_SEATED)));
  EXPECT_TRUE(Lobby(BR_MAIN_ROSTER, BR_ROSTER_ADD, Arrival(kOwnId, 2, PLAYER_SEATED, kTable + 1)));
  EXPECT_EQ(core.GetMeChairID(), 2);
  // Init-done had been taken back by the second set-up, so it counts again and asks for the new
  // table's scene.
  EXPECT_TRUE(Lobby(BR_MAIN_SESSION, BR_INIT_DONE));
  EXPECT_EQ(host.sent.back().body, Relay(GF_MAIN_FRAME, GF_INFO_REQUEST, {0, 0, 0, 0}));
}

TEST_F(KaldrisCoreTest, ClosingByThePlayerTellsTheLobby) {
  SeatTable();
  core.CloseKernel();
  ASSERT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(host.sent[0].main, BR_MAIN_CONTROL);
  EXPECT_EQ(host.sent[0].sub, BR_CLIENT_GONE);
  EXPECT_EQ(host.sent[0].from, kFrameWnd);
  // After closing, both directions are shut: nothing is sent and the room window is no longer
  // heard.
  EXPECT_FALSE(core.SendData(1));
  EXPECT_FALSE(Lobby(BR_MAIN_RELAY, BR_RELAY_DOWN, Relay(100, 5)));
  // Closing again must not tell the lobby a second time.
  core.CloseKernel();
  EXPECT_EQ(host.sent.size(), 1u);
}

TEST_F(KaldrisCoreTest, ClosingAskedByTheLobbyClosesWithoutAnswer) {
  SeatTable();
  // The core asks the host to close the frame. The fake host only counts that, so the window's own
  // closing is played by the CloseKernel call below.
  ASSERT_TRUE(Lobby(BR_MAIN_SESSION, BR_CLOSE_NOW));
  EXPECT_EQ(host.closes, 1);
  EXPECT_TRUE(host.sent.empty());
  core.CloseKernel();  // the window closing
  // The lobby asked for the close itself, so no BR_CLIENT_GONE goes back.
  EXPECT_TRUE(host.sent.empty());
}

}  // namespace
