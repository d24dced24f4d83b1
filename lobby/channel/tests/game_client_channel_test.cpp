// The lobby side of the channel: the burst after a hello, who may talk to the lobby, the queue
// while the client starts, serving a running client again and closing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lobby/channel/game_client_channel.h"
#include "lobby/channel/tests/channel_fakes.h"
#include "common/arrival.h"

using namespace bridge;

namespace {

// Drives a channel through fake window, process and server ports and checks what it sends, starts,
// stops and refuses. The usual path is to launch the client, write its window into the shared
// block and send the hello, which releases the burst of setup, users, queued messages and tables.
// After that, the client's messages go up to the fake link and the server's go down to the fake
// host. The fixture holds the roster, the block and both fakes, and the tests change them directly
// to stage seats, foreign windows and ended processes. The own user is not added by the fixture,
// so tests that need one add it first.
constexpr DWORD kRoomWnd = 0x2020;
constexpr DWORD kLobbyWnd = 0x1010;
constexpr DWORD kClientWnd = 0x3030;
constexpr DWORD kOwnId = 100;
constexpr WORD kOwnTable = 3;

class GameClientChannelTest : public ::testing::Test {
 protected:
  GameClientChannelTest() : roster(pool), channel(host, link, roster) {
    PrepareBridgeBlock(&block, kLobbyWnd, kRoomWnd);
    channel.Attach(&block, "0x8123456");
    channel.SetOwnUserID(kOwnId);
    tagClientRoomInfo info = {};
    std::strcpy(info.szProgram, "Kestova.exe");
    info.wKindID = 11;
    info.wServerID = 22;
    info.wServerType = BR_SERVER_TYPE_COIN;
    info.wChairCount = 4;
    info.cbHideUserInfo = 0;
    info.dwRoomConfig = 0xA1B2C3D4;
    std::strcpy(info.szKindName, "kind");
    std::strcpy(info.szServerName, "server");
    channel.SetRoomInfo(info);
  }

  IUserEntry* AddUser(DWORD id, WORD table, WORD chair, BYTE status) {
    tagUserData user = EmptyUserData();
    user.dwAccountNo = id;
    std::snprintf(user.szUserName, sizeof(user.szUserName), "user%u", unsigned(id));
    user.wTableNo = table;
    user.wSeatNo = chair;
    user.cbState = status;
    return roster.ActivateUser(&user);
  }

  // Moves the own user in the roster alone; the channel hears of it when the test calls OnOwnSeat.
  // The own user must have been added before.
  void SetOwnSeat(WORD table, WORD chair, BYTE status) {
    tagUserStatus s{table, chair, status};
    roster.UpdateUserStatus(roster.SearchUserByUserID(kOwnId), &s);
  }

  // The process id that goes with the host's latest handle. It changes with a new start, so read
  // it after the launch.
  DWORD StartedPid() const { return DWORD(7000 + host.nextHandle); }

  // Starts the client and lets its frame announce itself the way the frame does.
  void StartAndAnnounce() {
    ASSERT_EQ(channel.LaunchGameClient(), LAUNCH_STARTED);
    host.windowProcess[kClientWnd] = StartedPid();
    block.dwClientWnd = kClientWnd;
    ASSERT_TRUE(channel.OnClientMessage(BR_MAIN_CONTROL, BR_CLIENT_HELLO, nullptr, 0, kClientWnd));
  }

  // An empty body is passed as null with size 0, the form in which the hello is sent.
  bool FromClient(WORD main, WORD sub, const std::vector<BYTE>& body, DWORD sender = kClientWnd) {
    return channel.OnClientMessage(main, sub, body.empty() ? nullptr : body.data(), WORD(body.size()), sender);
  }

  // Builds a relay message: four bytes of main and sub command, then `bodySize` fill bytes.
  // Relay(100, 1, 2) is 6 bytes long.
  static std::vector<BYTE> Relay(WORD main, WORD sub, std::size_t bodySize, BYTE fill = 0x5A) {
    std::vector<BYTE> v(4 + bodySize, fill);
    const tagBridgeRelay relay{main, sub};
    std::memcpy(v.data(), &relay, 4);
    return v;
  }

  // A compact picture of what went to the client: "main/sub" or "add:<id>" or "relay:m/s:size".
  std::vector<std::string> Trace() const {
    std::vector<std::string> out;
    for (const tagSentMessage& m : host.sent) {
      if (m.main == BR_MAIN_ROSTER && m.sub == BR_ROSTER_ADD) {
        tagUserData user;
        tagArrivalContext context{kOwnId, false};
        // EXPECT and not ASSERT, because this function returns a value.
        EXPECT_TRUE(DecodeArrival(m.body.data(), WORD(m.body.size()), enArrivalForm::Channel, &context, &user));
        out.push_back("add:" + std::to_string(user.dwAccountNo));
      } else if (m.main == BR_MAIN_RELAY && m.sub == BR_RELAY_DOWN) {
        tagBridgeRelay relay;
        std::memcpy(&relay, m.body.data(), 4);
        out.push_back("relay:" + std::to_string(relay.wMainCmd) + "/" + std::to_string(relay.wSubCmd) + ":" +
                      std::to_string(m.body.size() - 4));
      } else {
        out.push_back(std::to_string(m.main) + "/" + std::to_string(m.sub));
      }
    }
    return out;
  }

  // Members are built in this order: the roster needs the pool, and the channel takes the host,
  // link and roster by reference. Destruction runs the other way, so the channel goes before what
  // it refers to.
  CUserPool pool;
  CUserRoster roster;
  CFakeHost host;
  CFakeLink link;
  tagBridgeShared block;
  CGameClientChannel channel;
};

TEST_F(GameClientChannelTest, LaunchStartsTheProgramWithItsCommandLine) {
  AddUser(kOwnId, kOwnTable, 1, PLAYER_SEATED);
  EXPECT_EQ(channel.LaunchGameClient(), LAUNCH_STARTED);
  EXPECT_EQ(host.startedProgram, "Kestova.exe");
  EXPECT_EQ(host.startedCommandLine, "Kestova.exe /RoomToken:0x8123456 /ServerType:2 /HideUserInfo:0");
  EXPECT_TRUE(channel.HasClientProcess());
}

TEST_F(GameClientChannelTest, LaunchFailureLeavesNoClient) {
  host.startSucceeds = false;
  EXPECT_EQ(channel.LaunchGameClient(), LAUNCH_FAILED);
  EXPECT_FALSE(channel.HasClientProcess());

  tagClientRoomInfo info = {};
  std::strcpy(info.szProgram, "game.exe /x");
  channel.SetRoomInfo(info);
  // The host would now accept a start, so the failure must come from the program name, and the
  // count of 0 shows the host was not asked.
  host.startSucceeds = true;
  host.starts = 0;
  EXPECT_EQ(channel.LaunchGameClient(), LAUNCH_FAILED);
  EXPECT_EQ(host.starts, 0);
}

// Checks the full burst: setup, own user, the table's other players, its watchers, the 4/1
// message, queued messages in arrival order, then props and gifts. User 500 sits at table 4 and is
// left out.
TEST_F(GameClientChannelTest, HelloBurstGoesOutInOrder) {
  // Roster order puts a watcher and a stranger before the players on purpose.
  AddUser(400, kOwnTable, 1, PLAYER_WATCHING);
  AddUser(200, kOwnTable, 0, PLAYER_READY);
  AddUser(500, 4, 0, PLAYER_SEATED);
  AddUser(kOwnId, kOwnTable, 1, PLAYER_SEATED);
  AddUser(300, kOwnTable, 2, PLAYER_PLAYING);
  AddUser(600, kOwnTable, 2, PLAYER_WATCHING);
  // Both tables are one record too long for a relay of 8176 bytes. 93 props of 88 bytes are 8184,
  // so 92 go first (8096) and one follows (88); 409 gifts of 20 bytes are 8180 and split into 8160
  // and 20.
  std::vector<BYTE> props(93 * BR_PROP_RECORD_SIZE, 1), gifts(409 * BR_GIFT_RECORD_SIZE, 2);
  channel.AppendPropTable(props.data(), WORD(props.size()));
  channel.AppendGiftTable(gifts.data(), WORD(gifts.size()));

  ASSERT_EQ(channel.LaunchGameClient(), LAUNCH_STARTED);
  // The client has started but not announced itself, so these wait in the queue.
  ASSERT_EQ(channel.OnGameGroupMessage(100, 7, "abc", 3), enRelayResult::Queued);
  ASSERT_EQ(channel.OnGameGroupMessage(101, 100, "de", 2), enRelayResult::Queued);
  host.windowProcess[kClientWnd] = StartedPid();
  block.dwClientWnd = kClientWnd;
  ASSERT_TRUE(channel.OnClientMessage(BR_MAIN_CONTROL, BR_CLIENT_HELLO, nullptr, 0, kClientWnd));

  const std::vector<std::string> expected = {
      "2/1",          "add:100",        "add:200",         "add:300",         "add:400",        "add:600", "4/1",
      "relay:100/7:3", "relay:101/100:2", "relay:102/553:8096", "relay:102/553:88", "relay:102/500:8160",
      "relay:102/500:20"};
  EXPECT_EQ(Trace(), expected);
  for (const tagSentMessage& m : host.sent) {
    EXPECT_EQ(m.to, kClientWnd);
    EXPECT_EQ(m.from, kRoomWnd);
  }
  EXPECT_FALSE(channel.IsQueueMarked());
  EXPECT_EQ(channel.GetQueuedCount(), 0u);

  // The setup record carries the own seat and the room.
  ASSERT_EQ(host.sent[0].body.size(), sizeof(tagBridgeRoomSetup));
  tagBridgeRoomSetup setup;
  std::memcpy(&setup, host.sent[0].body.data(), sizeof(setup));
  EXPECT_EQ(setup.dwUserID, kOwnId);
  EXPECT_EQ(setup.wTableNo, kOwnTable);
  EXPECT_EQ(setup.wSeatNo, 1);
  EXPECT_EQ(setup.wKindID, 11);
  EXPECT_EQ(setup.wServerID, 22);
  EXPECT_EQ(setup.wServerType, 2);
  EXPECT_EQ(setup.wChairCount, 4);
  EXPECT_EQ(setup.dwRoomConfig, 0xA1B2C3D4u);
  EXPECT_STREQ(setup.szKindName, "kind");
  EXPECT_STREQ(setup.szServerName, "server");

  // Queued bodies arrive unchanged.
  EXPECT_EQ(std::memcmp(host.sent[7].body.data() + 4, "abc", 3), 0);
  // Once announced, game messages go straight through.
  host.sent.clear();
  EXPECT_EQ(channel.OnGameGroupMessage(100, 8, "x", 1), enRelayResult::Relayed);
  EXPECT_EQ(Trace(), std::vector<std::string>{"relay:100/8:1"});
}

TEST_F(GameClientChannelTest, EmptyTextsStillGiveTheirBlocks) {
  AddUser(kOwnId, kOwnTable, 1, PLAYER_SEATED);
  StartAndAnnounce();
  ASSERT_GE(host.sent.size(), 2u);
  // Entry 0 is the setup record, so entry 1 is the own user's arrival.
  const std::vector<BYTE>& body = host.sent[1].body;
  wire::CPacketReader reader(body.data() + ARRIVAL_HEAD_SIZE, WORD(body.size() - ARRIVAL_HEAD_SIZE));
  std::vector<std::pair<WORD, WORD>> blocks;
  // The loop's comma drops NextBlock's result and tests the block type, so a type of 0 ends the
  // list.
  wire::tagBlockHead head;
  while (reader.NextBlock(&head), head.type != 0) blocks.push_back({head.type, head.size});
  // Sizes count the terminating zero: "user100" takes 8 bytes and an empty text takes 1. Empty
  // texts therefore still produce a block.
  const std::vector<std::pair<WORD, WORD>> expected = {
      {wire::BLOCK_NAME, 8}, {wire::BLOCK_RELATION, 1}, {wire::BLOCK_MOTTO, 1}, {wire::BLOCK_REMARK, 1},
      {wire::BLOCK_CLUB_NAME, 1}};
  EXPECT_EQ(blocks, expected);
}

// One refused hello. Zero in `senderPid` or `slot` stands for the value a valid hello would have,
// so a row can spoil a single condition.
struct HelloCase {
  const char* name;
  bool start;          // a process was started
  bool stillRunning;   // it still runs at the hello
  DWORD senderPid;     // owner of the sending window (0: the started process)
  DWORD slot;          // what the block holds (0: the sender)
  WORD bodySize;
};

// The fixture is already a GoogleTest test class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class HelloRefusal : public GameClientChannelTest, public ::testing::WithParamInterface<HelloCase> {};

TEST_P(HelloRefusal, RefusedAndNothingSent) {
  const HelloCase& c = GetParam();
  AddUser(kOwnId, kOwnTable, 1, PLAYER_SEATED);
  if (c.start) {
    ASSERT_EQ(channel.LaunchGameClient(), LAUNCH_STARTED);
  }
  // The handle is still held by the channel, but the host now reports its process as ended.
  if (c.start && !c.stillRunning) host.running[host.nextHandle] = false;
  const DWORD sender = 0x4444;
  host.windowProcess[sender] = c.senderPid != 0 ? c.senderPid : StartedPid();
  block.dwClientWnd = c.slot != 0 ? c.slot : sender;
  std::vector<BYTE> body(c.bodySize, 0);
  EXPECT_FALSE(FromClient(BR_MAIN_CONTROL, BR_CLIENT_HELLO, body, sender));
  EXPECT_TRUE(host.sent.empty());
  EXPECT_EQ(channel.GetClientWindow(), 0u);
}

// The last two rows have a live process and a window that belongs to it: one is refused because
// the block names 0x5555 instead of 0x4444, the other because a hello must have no body.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelloRefusal,
    ::testing::Values(HelloCase{"NoProcessStarted", false, false, 1234, 0, 0},
                      HelloCase{"ProcessEnded", true, false, 0, 0, 0},
                      HelloCase{"WindowOfAnotherProcess", true, true, 1234, 0, 0},
                      HelloCase{"NotTheWindowInTheBlock", true, true, 0, 0x5555, 0},
                      HelloCase{"WithABody", true, true, 0, 0, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// Belonging to the right process is not enough: the block names another window, so the hello is
// refused and the announced window stays.
TEST_F(GameClientChannelTest, HelloFromAChildOfTheClientIsRefused) {
  AddUser(kOwnId, kOwnTable, 1, PLAYER_SEATED);
  StartAndAnnounce();
  host.sent.clear();
  const DWORD child = 0x3031;
  host.windowProcess[child] = StartedPid();
  EXPECT_FALSE(FromClient(BR_MAIN_CONTROL, BR_CLIENT_HELLO, {}, child));
  EXPECT_TRUE(host.sent.empty());
  EXPECT_EQ(channel.GetClientWindow(), kClientWnd);
}

// After the hello the sender is matched by window and not by process. A refused BR_CLIENT_GONE
// must also leave the client in place, or another window could end the session.
TEST_F(GameClientChannelTest, OnlyTheClientWindowIsHeard) {
  AddUser(kOwnId, kOwnTable, 1, PLAYER_PLAYING);
  StartAndAnnounce();
  const DWORD stranger = 0x9999;
  host.windowProcess[stranger] = StartedPid();  // even a window of the client's own process
  EXPECT_FALSE(FromClient(BR_MAIN_RELAY, BR_RELAY_UP, Relay(100, 1, 2), stranger));
  EXPECT_FALSE(FromClient(BR_MAIN_SESSION, BR_SEAT_WISH, {1, 0, 2, 0}, stranger));
  EXPECT_FALSE(FromClient(BR_MAIN_CONTROL, BR_CLIENT_GONE, {}, stranger));
  EXPECT_TRUE(link.sends.empty());
  EXPECT_TRUE(link.seats.empty());
  EXPECT_EQ(channel.GetClientWindow(), kClientWnd);
  EXPECT_TRUE(channel.HasClientProcess());
}

// A matching process and a filled slot do not open the channel; the window counts from the
// accepted hello on.
TEST_F(GameClientChannelTest, NothingIsHeardBeforeTheHello) {
  AddUser(kOwnId, kOwnTable, 1, PLAYER_SEATED);
  ASSERT_EQ(channel.LaunchGameClient(), LAUNCH_STARTED);
  host.windowProcess[kClientWnd] = StartedPid();
  block.dwClientWnd = kClientWnd;
  EXPECT_FALSE(FromClient(BR_MAIN_RELAY, BR_RELAY_UP, Relay(100, 1, 0)));
  EXPECT_TRUE(link.sends.empty());
}

struct RelayUpCase {
  const char* name;
  WORD main;
  // SIZE_MAX selects a hand-made message of 3 bytes, one short of the relay head.
  std::size_t bodySize;  // behind the relay head; SIZE_MAX: 3 bytes in all
  bool accepted;
};

class RelayUp : public GameClientChannelTest, public ::testing::WithParamInterface<RelayUpCase> {};

TEST_P(RelayUp, OnlyGameGroupsWithinTheBodyLimit) {
  const RelayUpCase& c = GetParam();
  AddUser(kOwnId, kOwnTable, 1, PLAYER_SEATED);
  StartAndAnnounce();
  std::vector<BYTE> msg = c.bodySize == SIZE_MAX ? std::vector<BYTE>{100, 0, 1} : Relay(c.main, 9, c.bodySize);
  EXPECT_EQ(FromClient(BR_MAIN_RELAY, BR_RELAY_UP, msg), c.accepted);
  if (!c.accepted) {
    EXPECT_TRUE(link.sends.empty());
    return;
  }
  ASSERT_EQ(link.sends.size(), 1u);
  EXPECT_EQ(link.sends[0].main, c.main);
  EXPECT_EQ(link.sends[0].sub, 9);
  // The server gets the bytes behind the relay head, without the head itself.
  EXPECT_EQ(link.sends[0].body, std::vector<BYTE>(c.bodySize, 0x5A)) << "sent from the client's data as it came";
}

// Groups 100, 101, 102 and 200 pass, while 5, 2 and 1 are refused whatever their size. A relay
// with an empty body is valid, and 8176 bytes is the last size accepted.
INSTANTIATE_TEST_SUITE_P(Cases, RelayUp,
                         ::testing::Values(RelayUpCase{"ThreeBytes", 100, SIZE_MAX, false},
                                           RelayUpCase{"HeadOnly", 100, 0, true},
                                           RelayUpCase{"Frame", 101, 12, true},
                                           RelayUpCase{"Property", 102, 1, true},
                                           RelayUpCase{"Other", 200, 1, true},
                                           RelayUpCase{"LargestBody", 100, 8176, true},
                                           RelayUpCase{"BodyTooLarge", 100, 8177, false},
                                           RelayUpCase{"ManageGroup", 5, 4, false},
                                           RelayUpCase{"UserGroup", 2, 0, false},
                                           RelayUpCase{"LogonGroup", 1, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A wish with 0xFFFF as table or seat is accepted as a message but asks the server for nothing.
// The body must be exactly 4 bytes, low byte first: {5, 0, 2, 0} means table 5, seat 2.
TEST_F(GameClientChannelTest, SeatWishAsksForARealSeatOnly) {
  AddUser(kOwnId, kOwnTable, 1, PLAYER_SEATED);
  StartAndAnnounce();
  EXPECT_TRUE(FromClient(BR_MAIN_SESSION, BR_SEAT_WISH, {0xFF, 0xFF, 2, 0}));
  EXPECT_TRUE(FromClient(BR_MAIN_SESSION, BR_SEAT_WISH, {5, 0, 0xFF, 0xFF}));
  EXPECT_TRUE(link.seats.empty());
  EXPECT_FALSE(FromClient(BR_MAIN_SESSION, BR_SEAT_WISH, {5, 0, 2}));
  EXPECT_FALSE(FromClient(BR_MAIN_SESSION, BR_SEAT_WISH, {5, 0, 2, 0, 0}));
  EXPECT_TRUE(link.seats.empty());
  EXPECT_TRUE(FromClient(BR_MAIN_SESSION, BR_SEAT_WISH, {5, 0, 2, 0}));
  EXPECT_EQ(link.seats, (std::vector<std::pair<WORD, WORD>>{{5, 2}}));
}

TEST_F(GameClientChannelTest, UnknownCommandsAreRefused) {
  AddUser(kOwnId, kOwnTable, 1, PLAYER_SEATED);
  StartAndAnnounce();
  // Some of these, such as 2/1, 4/1 and 4/2, are commands the lobby itself sends; coming from the
  // client they are refused like the rest.
  const std::pair<WORD, WORD> unknown[] = {{0, 2}, {0, 4}, {1, 2}, {1, 3}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 9}, {9, 1}};
  for (auto [main, sub] : unknown) EXPECT_FALSE(FromClient(main, sub, {})) << main << "/" << sub;
  // BR_CLIENT_GONE is a known command, but one byte of body makes it invalid, and the client must
  // not be forgotten because of it.
  EXPECT_FALSE(FromClient(BR_MAIN_CONTROL, BR_CLIENT_GONE, {0}));
  EXPECT_TRUE(link.sends.empty());
  EXPECT_EQ(channel.GetClientWindow(), kClientWnd);
}

TEST_F(GameClientChannelTest, RelayDownKeepsToTheBodyLimitAndTheGameGroups) {
  AddUser(kOwnId, kOwnTable, 1, PLAYER_SEATED);
  StartAndAnnounce();
  host.sent.clear();
  // One byte over the limit, so the refused call still points at real data.
  std::vector<BYTE> body(8177, 3);
  EXPECT_EQ(channel.OnGameGroupMessage(100, 1, body.data(), 8176), enRelayResult::Relayed);
  EXPECT_EQ(channel.OnGameGroupMessage(100, 1, body.data(), 8177), enRelayResult::Refused);
  EXPECT_EQ(channel.OnGameGroupMessage(3, 1, body.data(), 4), enRelayResult::Refused);
  EXPECT_EQ(Trace(), std::vector<std::string>{"relay:100/1:8176"});
}

// Dropped means the message was valid but had no receiver, while Refused means the message itself
// was wrong. Without an own user, or with one that has no seat, nothing is queued either.
TEST_F(GameClientChannelTest, MessagesWithNobodyToTakeThemAreDroppedNotRefused) {
  EXPECT_EQ(channel.OnGameGroupMessage(102, 500, "x", 1), enRelayResult::Dropped);  // no own user yet
  AddUser(kOwnId, INVALID_TABLE, INVALID_CHAIR, PLAYER_IN_ROOM);
  EXPECT_EQ(channel.OnGameGroupMessage(100, 1, "x", 1), enRelayResult::Dropped);  // no seat
  EXPECT_FALSE(channel.IsQueueMarked());
}

// Queued messages belong to the seat they came for. Changing from seat 1 to seat 2 must empty the
// queue, or the new client would be handed another seat's game.
TEST_F(GameClientChannelTest, QueueOfAnotherSeatIsDiscarded) {
  AddUser(kOwnId, kOwnTable, 1, PLAYER_SEATED);
  ASSERT_EQ(channel.LaunchGameClient(), LAUNCH_STARTED);
  ASSERT_EQ(channel.OnGameGroupMessage(100, 1, "a", 1), enRelayResult::Queued);
  channel.OnOwnSeat(kOwnTable, 1);  // same seat: kept
  EXPECT_EQ(channel.GetQueuedCount(), 1u);
  SetOwnSeat(kOwnTable, 2, PLAYER_SEATED);
  channel.OnOwnSeat(kOwnTable, 2);
  EXPECT_FALSE(channel.IsQueueMarked());
  EXPECT_EQ(channel.GetQueuedCount(), 0u);

  host.windowProcess[kClientWnd] = StartedPid();
  block.dwClientWnd = kClientWnd;
  ASSERT_TRUE(channel.OnClientMessage(BR_MAIN_CONTROL, BR_CLIENT_HELLO, nullptr, 0, kClientWnd));
  // The burst has no relay entry, so the message "a" queued for the old seat did not come back.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"2/1", "add:100", "4/1"}));
}

// A client that has announced itself is reused: the launch shows its window, brings it to the
// front and repeats the setup and users for the new table. User 200 now appears because table 5
// has become the own table. The prop table is not repeated, as this process already got it.
TEST_F(GameClientChannelTest, RunningClientIsServedAgainWithoutQueueOrTables) {
  AddUser(kOwnId, kOwnTable, 1, PLAYER_SEATED);
  AddUser(200, 5, 0, PLAYER_SEATED);
  std::vector<BYTE> props(BR_PROP_RECORD_SIZE, 1);
  channel.AppendPropTable(props.data(), WORD(props.size()));
  StartAndAnnounce();
  host.sent.clear();
  const int starts = host.starts;

  SetOwnSeat(5, 1, PLAYER_SEATED);
  channel.OnOwnSeat(5, 1);
  EXPECT_EQ(channel.LaunchGameClient(), LAUNCH_SERVED);
  EXPECT_EQ(host.starts, starts);
  EXPECT_EQ(host.shown, (std::vector<std::pair<DWORD, bool>>{{kClientWnd, true}}));
  EXPECT_EQ(host.fronted, std::vector<DWORD>{kClientWnd});
  EXPECT_EQ(Trace(), (std::vector<std::string>{"2/1", "add:100", "add:200", "4/1"}));
}

// A client that has not announced itself cannot be served again, so a second launch ends its
// process, closes its handle and starts another.
TEST_F(GameClientChannelTest, ClientStillStartingIsReplacedOnANewSeat) {
  AddUser(kOwnId, kOwnTable, 1, PLAYER_SEATED);
  ASSERT_EQ(channel.LaunchGameClient(), LAUNCH_STARTED);
  const std::uintptr_t first = host.nextHandle;
  EXPECT_EQ(channel.LaunchGameClient(), LAUNCH_STARTED);
  EXPECT_EQ(host.terminated, std::vector<std::uintptr_t>{first});
  EXPECT_TRUE(host.closed[first]);
  EXPECT_NE(host.nextHandle, first);

  // A block slot written by some other process does not count as the client's window.
  const std::uintptr_t second = host.nextHandle;
  // Process 1 is not the started one, so the filled slot does not make this client a running,
  // served one. The launch also clears the slot, so the stale window cannot match a later hello.
  host.windowProcess[0x7777] = 1;
  block.dwClientWnd = 0x7777;
  EXPECT_EQ(channel.LaunchGameClient(), LAUNCH_STARTED);
  EXPECT_EQ(host.terminated.back(), second);
  EXPECT_EQ(block.dwClientWnd, 0u);
}

// A process that ended by itself is not terminated, but its handle must still be closed and its
// window forgotten before the new start.
TEST_F(GameClientChannelTest, EndedClientIsForgottenAndStartedAnew) {
  AddUser(kOwnId, kOwnTable, 1, PLAYER_SEATED);
  StartAndAnnounce();
  const std::uintptr_t first = host.nextHandle;
  host.running[first] = false;
  EXPECT_EQ(channel.LaunchGameClient(), LAUNCH_STARTED);
  EXPECT_TRUE(host.terminated.empty());
  EXPECT_TRUE(host.closed[first]);
  EXPECT_EQ(channel.GetClientWindow(), 0u);
}

// The own user's seat and state when the client leaves, and the user commands the server must then
// receive, in order.
struct GoneCase {
  const char* name;
  WORD table;
  BYTE status;
  std::vector<WORD> serverSubs;
};

class ClientGone : public GameClientChannelTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(ClientGone, StandsUpAndForgetsTheClient) {
  const GoneCase& c = GetParam();
  AddUser(kOwnId, kOwnTable, 1, PLAYER_SEATED);
  StartAndAnnounce();
  // Having no table goes with having no chair, so both are set invalid together. The channel is
  // not told; the row's state is placed in the roster alone.
  SetOwnSeat(c.table, c.table == INVALID_TABLE ? INVALID_CHAIR : 1, c.status);
  const std::uintptr_t handle = host.nextHandle;
  EXPECT_TRUE(FromClient(BR_MAIN_CONTROL, BR_CLIENT_GONE, {}));
  std::vector<WORD> subs;
  for (const tagServerSend& s : link.sends) {
    EXPECT_EQ(s.main, CH_RS_MAIN_USER);
    subs.push_back(s.sub);
  }
  EXPECT_EQ(subs, c.serverSubs);
  EXPECT_EQ(channel.GetClientWindow(), 0u);
  EXPECT_EQ(block.dwClientWnd, 0u);
  EXPECT_FALSE(channel.HasClientProcess());
  EXPECT_TRUE(host.closed[handle]);
  // The client reported its own leaving, so the handle is closed without waiting for the process.
  EXPECT_TRUE(host.waited.empty());
  // Game messages are no longer relayed to the window that left.
  host.sent.clear();
  channel.OnGameGroupMessage(100, 1, "x", 1);
  EXPECT_TRUE(host.sent.empty());
}

// A playing user leaves the game before standing up. Seated and watching users just stand up, and
// without a table there is nothing to tell the server.
INSTANTIATE_TEST_SUITE_P(Cases, ClientGone,
                         ::testing::Values(GoneCase{"Playing", kOwnTable, PLAYER_PLAYING, {CH_RS_LEAVE_GAME, CH_RS_STAND_UP}},
                                           GoneCase{"Seated", kOwnTable, PLAYER_SEATED, {CH_RS_STAND_UP}},
                                           GoneCase{"Watching", kOwnTable, PLAYER_WATCHING, {CH_RS_STAND_UP}},
                                           GoneCase{"NoTable", INVALID_TABLE, PLAYER_IN_ROOM, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// An orderly stop sends 4/2, waits up to 1000 ms on the handle from the launch, closes it and
// clears the slot. Termination is kept for a client that outlasts the wait.
TEST_F(GameClientChannelTest, StopTellsTheClientAndWaitsOnItsOwnHandle) {
  AddUser(kOwnId, kOwnTable, 1, PLAYER_PLAYING);
  StartAndAnnounce();
  const std::uintptr_t handle = host.nextHandle;
  host.sent.clear();
  channel.StopGameClient();
  EXPECT_EQ(Trace(), std::vector<std::string>{"4/2"});
  EXPECT_EQ(host.waited, std::vector<std::uintptr_t>{handle});
  EXPECT_EQ(host.waitMs, 1000u);
  EXPECT_TRUE(host.terminated.empty());
  EXPECT_TRUE(host.closed[handle]);
  EXPECT_FALSE(channel.HasClientProcess());
  EXPECT_EQ(block.dwClientWnd, 0u);
}

// The handle is closed after a forced end as well, so both ways out of the stop release it.
TEST_F(GameClientChannelTest, StopTerminatesAClientThatDoesNotEnd) {
  AddUser(kOwnId, kOwnTable, 1, PLAYER_SEATED);
  StartAndAnnounce();
  const std::uintptr_t handle = host.nextHandle;
  host.endsOnWait = false;
  channel.StopGameClient();
  EXPECT_EQ(host.terminated, std::vector<std::uintptr_t>{handle});
  EXPECT_TRUE(host.closed[handle]);
}

// The client's BR_CLIENT_GONE can arrive while StopGameClient is still running, inside the send or
// the wait. It must be accepted without telling the server and without releasing the handle, which
// the stop still waits on and closes itself. The user is playing, so an ordinary leave would have
// sent two commands.
TEST_F(GameClientChannelTest, GoneWhileStoppingIsOnlyAcknowledged) {
  AddUser(kOwnId, kOwnTable, 1, PLAYER_PLAYING);
  StartAndAnnounce();
  const std::uintptr_t handle = host.nextHandle;
  // The client answers both inside the close message and while the lobby waits.
  bool answeredInSend = false, answeredInWait = false;
  // The fake calls this from within the send, so the channel is entered again before its own call
  // has returned.
  host.onSend = [&](const tagSentMessage& m) {
    if (m.main == BR_MAIN_SESSION && m.sub == BR_CLOSE_NOW) answeredInSend = FromClient(BR_MAIN_CONTROL, BR_CLIENT_GONE, {});
  };
  host.duringWait = [&] { answeredInWait = FromClient(BR_MAIN_CONTROL, BR_CLIENT_GONE, {}); };
  channel.StopGameClient();
  EXPECT_TRUE(answeredInSend);
  EXPECT_TRUE(answeredInWait);
  EXPECT_TRUE(link.sends.empty());
  EXPECT_EQ(host.waited, std::vector<std::uintptr_t>{handle});
  EXPECT_TRUE(host.closed[handle]);  // closed once (the fake fails a second close)
  EXPECT_FALSE(channel.HasClientProcess());
}

TEST_F(GameClientChannelTest, StopWithoutAClientOnlyForgets) {
  channel.StopGameClient();
  EXPECT_TRUE(host.sent.empty());
  EXPECT_TRUE(host.waited.empty());
}

// The value 1 hides the window, while 0 and 7 both show it. The call made before the client exists
// leaves no trace in the list.
TEST_F(GameClientChannelTest, BossKeyHidesAndShowsOnlyTheClientsWindow) {
  AddUser(kOwnId, kOwnTable, 1, PLAYER_SEATED);
  channel.ToggleClientWindow(1);  // no client
  StartAndAnnounce();
  channel.ToggleClientWindow(1);
  channel.ToggleClientWindow(0);
  channel.ToggleClientWindow(7);
  EXPECT_EQ(host.shown, (std::vector<std::pair<DWORD, bool>>{{kClientWnd, false}, {kClientWnd, true}, {kClientWnd, true}}));
  host.shown.clear();
  // The slot no longer names the client's window, so nothing is shown or hidden, not even the
  // window announced earlier.
  block.dwClientWnd = 0x9999;  // written by a stranger
  channel.ToggleClientWindow(1);
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(GameClientChannelTest, TablesAcceptWholeRecordsOnlyAndRestartWithTheRoom) {
  AddUser(kOwnId, kOwnTable, 1, PLAYER_SEATED);
  std::vector<BYTE> bytes(200, 1);
  // 100 is not a multiple of the 88-byte prop record, so the whole piece is left out and not cut
  // to one record.
  channel.AppendPropTable(bytes.data(), 100);  // not whole records
  channel.AppendGiftTable(bytes.data(), 40);
  channel.AppendGiftTable(bytes.data(), 40);   // a table sent twice is kept twice
  StartAndAnnounce();
  // Two pieces of 40 bytes go out joined as 80. The count of 4 is the setup, the own user, 4/1 and
  // this relay, so no prop table was sent.
  EXPECT_EQ(Trace().back(), "relay:102/500:80");
  EXPECT_EQ(Trace().size(), 4u);

  // Attaching again empties the tables but keeps the started process, so a second hello from the
  // same window is accepted. The slot is written again before it, since the hello is checked
  // against it.
  channel.Attach(&block, "0x8999");
  host.sent.clear();
  block.dwClientWnd = kClientWnd;
  ASSERT_TRUE(channel.OnClientMessage(BR_MAIN_CONTROL, BR_CLIENT_HELLO, nullptr, 0, kClientWnd));
  EXPECT_EQ(Trace(), (std::vector<std::string>{"2/1", "add:100", "4/1"}));
}

TEST_F(GameClientChannelTest, UserStateCarriesTheNewTable) {
  AddUser(kOwnId, kOwnTable, 1, PLAYER_SEATED);
  StartAndAnnounce();
  host.sent.clear();
  channel.SendClientUserState(200, 7, PLAYER_SEATED);
  ASSERT_EQ(host.sent.size(), 1u);
  ASSERT_EQ(host.sent[0].body.size(), sizeof(tagBridgeState));
  // The table passed in the call is sent, although user 200 is not in the roster. Layout: id in
  // four bytes, table in two, state in one, then a zero byte.
  const BYTE expected[8] = {200, 0, 0, 0, 7, 0, PLAYER_SEATED, 0};
  EXPECT_EQ(std::memcmp(host.sent[0].body.data(), expected, 8), 0);
}

}  // namespace

TEST_F(GameClientChannelTest, TheQueueIsBounded) {
  AddUser(kOwnId, kOwnTable, 1, PLAYER_SEATED);
  ASSERT_EQ(channel.LaunchGameClient(), LAUNCH_STARTED);
  const std::vector<BYTE> big(8000, 1);
  // The rounds must offer more than the queue holds: 400 messages of 8004 bytes are 3201600 bytes.
  // Raising kQueueLimit far enough would call for more rounds here.
  for (int i = 0; i < 400; ++i) channel.OnGameGroupMessage(100, 1, big.data(), WORD(big.size()));
  // A queued message counts with its 4-byte relay head, so 8000 bytes of body use 8004 of the
  // limit.
  EXPECT_EQ(channel.GetQueuedCount(), CGameClientChannel::kQueueLimit / 8004);
  // Past the bound a message is dropped, which is not a fault of the stream.
  EXPECT_EQ(channel.OnGameGroupMessage(100, 1, big.data(), WORD(big.size())), enRelayResult::Dropped);
}

// The room's port: what the room tells the client reaches it in the channel's records.
TEST_F(GameClientChannelTest, RoomPortSendsTheRosterRecords) {
  AddUser(kOwnId, kOwnTable, 1, PLAYER_SEATED);
  StartAndAnnounce();
  host.sent.clear();
  // The calls go through the interface the room uses, so its mapping to channel messages is tested
  // and not just the class's own methods.
  IGameClientPort& port = channel;
  tagScoreUpdate score{};
  score.lBonusValue = -7;
  score.dwUserID = 55;
  score.score.lPoints = 1234;
  port.SendUserScore(score);
  port.SendTablePlaying(true);
  port.SendTablePlaying(false);
  port.SendMemberOrder(55, 3);
  EXPECT_TRUE(port.OnGameMessage(100, 9, "ab", 2));
  // OnGameMessage reports a refusal as false; here the size is one byte over the relay limit, and
  // nothing is sent.
  EXPECT_FALSE(port.OnGameMessage(100, 9, nullptr, 8177));
  ASSERT_EQ(Trace(), (std::vector<std::string>{"3/3", "3/4", "3/5", "3/7", "relay:100/9:2"}));
  ASSERT_EQ(host.sent[0].body.size(), sizeof(tagScoreUpdate));
  EXPECT_EQ(std::memcmp(host.sent[0].body.data(), &score, sizeof(score)), 0);
  // The order comes first and the user id second, the reverse of the call's arguments, each in
  // four bytes with the low byte first.
  const std::vector<BYTE> vip{3, 0, 0, 0, 55, 0, 0, 0};
  EXPECT_EQ(host.sent[3].body, vip);
}

// The server's tables reach each client the room starts, whether or not one ran when they came.
TEST_F(GameClientChannelTest, ServerTablesAreKeptForLaterClients) {
  std::vector<BYTE> props(93 * 88, 7), gifts(20, 9);
  // The result speaks of delivery alone: with no client to take it the message counts as dropped,
  // yet its records are stored for a later client.
  EXPECT_EQ(channel.OnGameGroupMessage(102, 553, props.data(), 92 * 88), enRelayResult::Dropped);  // before the own user
  EXPECT_EQ(channel.OnGameGroupMessage(102, 553, props.data(), 88), enRelayResult::Dropped);
  EXPECT_EQ(channel.OnGameGroupMessage(102, 500, gifts.data(), 20), enRelayResult::Dropped);
  // Sub 500 is a gift table in group 102 alone. Storing this one too would make the gift relay
  // below 40 bytes long instead of 20.
  EXPECT_EQ(channel.OnGameGroupMessage(100, 500, gifts.data(), 20), enRelayResult::Dropped);  // a game's own sub
  EXPECT_EQ(channel.OnGameGroupMessage(102, 553, props.data(), 100), enRelayResult::Dropped);  // not whole records
  AddUser(kOwnId, kOwnTable, 1, PLAYER_SEATED);
  StartAndAnnounce();
  // The stored props are joined and cut anew for sending: 92 records and 1 record arrived, and 93
  // go out as 8096 and 88 bytes. The 100-byte piece left no trace.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"2/1", "add:100", "4/1", "relay:102/553:8096", "relay:102/553:88",
                                               "relay:102/500:20"}));
}
