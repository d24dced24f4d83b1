/*
 * Drives a room through its life by feeding it server messages and checks what it tells its ports.
 * The tests cover the path from connecting to serving, shutting, arrivals and moves, seats,
 * forwarded game messages, chat and leaving. Most begin with Serve and then use Arrive and Move;
 * those about the connection itself play the steps by hand. Each test builds its own harness, so
 * counters and recorded vectors start empty.
 */
#include <gtest/gtest.h>

#include "lobby/rooms/tests/room_fakes.h"

namespace {

TEST(RoomModel, StatusRunsFromConnectingToServing) {
  CRoomHarness h;
  EXPECT_EQ(h.room.GetStatus(), ROOM_STATUS_NONE);
  EXPECT_TRUE(h.room.ConnectGameServer());
  EXPECT_EQ(h.room.GetStatus(), ROOM_STATUS_CONNECTING);
  h.room.OnSocketLink(0);
  EXPECT_EQ(h.room.GetStatus(), ROOM_STATUS_LINKED);
  h.Feed(RS_GROUP_LOGON, RS_LOGON_GRANT, {});
  EXPECT_EQ(h.room.GetStatus(), ROOM_STATUS_LOGGED_ON);
  // Five tables of three chairs with server type 2, none of them Config's or Serve's defaults, so
  // the values checked below must come from this message.
  ASSERT_TRUE(h.Feed(RS_GROUP_CONFIG, RS_ROOM_CONFIG, Config(5, 3, 0, 2)));
  EXPECT_EQ(h.room.GetServerType(), 2);
  EXPECT_EQ(h.room.GetConfigValue(), 0xC0FFEEu);
  EXPECT_EQ(h.room.GetGrid().GetTableCount(), 5);
  h.Feed(RS_GROUP_CONFIG, RS_CONFIG_FINISH, {});
  EXPECT_EQ(h.room.GetStatus(), ROOM_STATUS_CONFIGURED);
  // Made from the program name "Dove.exe" in Identity by leaving out the extension.
  EXPECT_EQ(h.view.finishFolder, "Dove");
  EXPECT_EQ(h.view.shown, 1);
  // The tables are known since the configuration, but the grid does not count as ready until the
  // logon has finished.
  EXPECT_FALSE(h.room.GetGrid().IsReady());
  h.Feed(RS_GROUP_LOGON, RS_LOGON_FINISH, {});
  EXPECT_EQ(h.room.GetStatus(), ROOM_STATUS_SERVING);
  EXPECT_TRUE(h.room.GetGrid().IsReady());
  // The seat rules go out once the room is served.
  EXPECT_EQ(h.server.Of(RS_GROUP_USER, RS_SEAT_RULES).size(), 1u);
  // The own user never arrived, so there is no seat to launch a game for.
  EXPECT_EQ(h.client.launches, 0);
}

TEST(RoomModel, FailedLinkClosesTheRoom) {
  CRoomHarness h;
  h.room.ConnectGameServer();
  // Any code other than 0 is a failed link: the room shows one message, asks to be closed and
  // sends nothing.
  h.room.OnSocketLink(10061);
  EXPECT_EQ(h.view.messages, std::vector<std::string>{RS_TEXT_LINK_FAILED});
  EXPECT_EQ(h.view.closeRoom, 1);
  EXPECT_TRUE(h.server.sent.empty());
}

// A room that was serving stays on screen after a shut, while one that was still connecting is
// closed. A network shut adds a chat line to the message, and reason 9 gives the message alone. A
// shut by the lobby itself is silent and asks for no closing.
TEST(RoomModel, ShutKeepsAServedRoomOpenOnly) {
  struct {
    bool served;
    BYTE reason;
    int messages, closeRoom, lines;
  } const cases[] = {
      {true, RS_SHUT_NETWORK, 1, 0, 1},  {false, RS_SHUT_NETWORK, 1, 1, 1}, {true, 9, 1, 0, 0},
      {false, 9, 1, 1, 0},               {false, RS_SHUT_BY_LOBBY, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // A fresh harness per case, because the counts below are totals since construction.
    CRoomHarness h;
    if (c.served) h.Serve();
    else h.room.ConnectGameServer();
    h.room.OnSocketShut(c.reason);
    EXPECT_EQ(h.room.GetStatus(), ROOM_STATUS_CLOSED);
    // The game client is stopped once whatever the reason, even if the room never served.
    EXPECT_EQ(h.client.stops, 1);
    EXPECT_EQ(int(h.view.messages.size()), c.messages) << int(c.reason);
    EXPECT_EQ(h.view.closeRoom, c.closeRoom) << c.served << int(c.reason);
    EXPECT_EQ(int(h.chat.lines.size()), c.lines);
  }
}

TEST(RoomModel, OwnUserIsTheLogonIdNotTheFirstArrival) {
  CRoomHarness h;
  h.Serve();
  ASSERT_TRUE(h.Arrive(User(2002, "bob", 0, 0, PLAYER_SEATED)));
  // Bob came first and even has a seat, but the own user stays null until the id from the identity
  // arrives.
  EXPECT_EQ(h.room.GetOwnUser(), nullptr);
  ASSERT_TRUE(h.Arrive(User(kOwnId, "me")));
  ASSERT_NE(h.room.GetOwnUser(), nullptr);
  EXPECT_EQ(h.room.GetOwnUser()->GetUserID(), kOwnId);
  EXPECT_EQ(h.room.GetGrid().GetChairUser(0, 0), h.Find(2002));
  EXPECT_EQ(h.view.userCount, 2);
  // A second arrival keeps the first record and only refreshes the row.
  tagUserData again = User(2002, "renamed", 3, 3, PLAYER_SEATED);
  ASSERT_TRUE(h.Arrive(again));
  EXPECT_STREQ(h.Find(2002)->GetUserName(), "bob");
  EXPECT_EQ(h.room.GetRoster().GetUserCount(), 2);
  EXPECT_EQ(h.view.updated.back(), 2002u);
}

TEST(RoomModel, WatchersAreNotPlacedInChairs) {
  CRoomHarness h;
  h.Serve();
  // A watcher carries the table and chair being watched, so placing by those numbers alone would
  // put bob in a player's chair.
  h.Arrive(User(2002, "bob", 1, 2, PLAYER_WATCHING));
  EXPECT_EQ(h.room.GetGrid().GetChairUser(1, 2), nullptr);
  EXPECT_NE(h.Find(2002), nullptr);
}

TEST(RoomModel, ArrivalLinesForFriendsAndMasters) {
  tagRoomOptions options{};
  options.cbShowInOutMessage = 1;
  CRoomHarness h(options);
  // Set before anyone arrives, because the relation decides how the arrival line is written: bob,
  // a friend, gets a system line and carl a notice.
  h.view.relations = {{2002, RELATION_FRIEND}};
  h.Serve();
  h.Arrive(User(2002, "bob"));
  h.Arrive(User(3003, "carl"));
  EXPECT_EQ(h.chat.lines, (std::vector<std::string>{"system:[ bob ] 进来了", "notice:[ carl ] 进来了"}));
}

TEST(RoomModel, OwnSeatLaunchesTheClientAndClearsThePendingSeat) {
  CRoomHarness h;
  h.Serve();
  h.Arrive(User(kOwnId, "me"));
  // Asking only marks the seat as pending; the own user is not seated until the server's status
  // message comes.
  ASSERT_TRUE(h.room.RequestSitDown(1, 2));
  EXPECT_EQ(h.room.GetPendingTable(), 1);
  const auto sit = h.server.Of(RS_GROUP_USER, RS_SIT_DOWN);
  ASSERT_EQ(sit.size(), 1u);
  // The first two words are the table and the chair, low byte first: 1, 0 is table 1 and 2, 0 is
  // chair 2.
  EXPECT_EQ(sit[0].body, (std::vector<BYTE>{1, 0, 2, 0, 1, 0}));
  ASSERT_TRUE(h.Move(kOwnId, 1, 2, PLAYER_SEATED));
  // The server's answer clears the pending seat, so a later request starts afresh.
  EXPECT_EQ(h.room.GetPendingTable(), INVALID_TABLE);
  EXPECT_EQ(h.client.launches, 1);
  EXPECT_EQ(h.client.states.back(), (CFakeClient::tagState{kOwnId, 1, PLAYER_SEATED}));
  // Ready in the same chair: no new launch.
  ASSERT_TRUE(h.Move(kOwnId, 1, 2, PLAYER_READY));
  EXPECT_EQ(h.client.launches, 1);
}

TEST(RoomModel, UsersOfTheOwnTableReachTheClient) {
  CRoomHarness h;
  h.Serve();
  h.Arrive(User(kOwnId, "me", 0, 0, PLAYER_SEATED));
  h.Arrive(User(2002, "bob"));
  h.Arrive(User(3003, "carl", 2, 0, PLAYER_SEATED));
  ASSERT_TRUE(h.Move(2002, 0, 1, PLAYER_SEATED));
  // Just bob, who sat down at the own table 0. Carl's seat at table 2 was not reported.
  EXPECT_EQ(h.client.users, std::vector<DWORD>{2002});
  EXPECT_EQ(h.room.GetGrid().GetChairUser(0, 1), h.Find(2002));
  // Another table's moves are none of the client's business.
  ASSERT_TRUE(h.Move(3003, 2, 1, PLAYER_SEATED));
  EXPECT_EQ(h.client.users.size(), 1u);
  // A move has to empty the old chair as well as fill the new one, or carl would sit in two
  // places.
  EXPECT_EQ(h.room.GetGrid().GetChairUser(2, 0), nullptr);
  // Bob leaves the own table for another: the client hears the state with the new table.
  ASSERT_TRUE(h.Move(2002, 3, 0, PLAYER_SEATED));
  // This last state at another table is how the client learns that bob is no longer at its own.
  EXPECT_EQ(h.client.states.back(), (CFakeClient::tagState{2002, 3, PLAYER_SEATED}));
  EXPECT_EQ(h.room.GetGrid().GetChairUser(0, 1), nullptr);
  // Bob comes back, then leaves the room from the own table.
  ASSERT_TRUE(h.Move(2002, 0, 1, PLAYER_SEATED));
  IUserEntry* bob = h.Find(2002);
  ASSERT_TRUE(h.Move(2002, 0, 1, PLAYER_GONE));
  // The message still names table 0 and chair 1, but the client is told INVALID_TABLE because a
  // user who is gone has no seat.
  EXPECT_EQ(h.client.states.back(), (CFakeClient::tagState{2002, INVALID_TABLE, PLAYER_GONE}));
  EXPECT_EQ(h.Find(2002), nullptr);
  EXPECT_EQ(h.view.deleted, std::vector<DWORD>{2002});
  // The chair does not keep the recycled item.
  EXPECT_EQ(h.room.GetGrid().GetChairUser(0, 1), nullptr);
  (void)bob;
}

TEST(RoomModel, GameMessagesGoToTheChannelUnchanged) {
  CRoomHarness h;
  h.Serve();
  // Before the own user arrives too: the channel decides to drop them.
  EXPECT_TRUE(h.Feed(RS_GROUP_PROPERTY, 500, {1, 2, 3}));
  h.Arrive(User(kOwnId, "me", 2, 1, PLAYER_SEATED));
  EXPECT_TRUE(h.Feed(RS_GROUP_FORWARD_101, 100, {1, 0, 0, 0}));
  EXPECT_TRUE(h.Feed(RS_GROUP_FORWARD_100, 7, {}));
  // A body of exactly the maximum size must still pass; the next test covers one byte more.
  EXPECT_TRUE(h.Feed(RS_GROUP_FORWARD_200, 3, std::vector<BYTE>(wire::kMaxBody, 9)));
  ASSERT_EQ(h.client.games.size(), 4u);
  EXPECT_EQ(h.client.games[0].main, RS_GROUP_PROPERTY);
  EXPECT_EQ(h.client.games[0].sub, 500);
  EXPECT_EQ(h.client.games[0].body, (std::vector<BYTE>{1, 2, 3}));
  EXPECT_EQ(h.client.games[1].body, (std::vector<BYTE>{1, 0, 0, 0}));
  EXPECT_EQ(h.client.games[2].sub, 7);
  // An empty message is forwarded as well, with no bytes in it.
  EXPECT_TRUE(h.client.games[2].body.empty());
  EXPECT_EQ(h.client.games[3].body.size(), wire::kMaxBody);
}

TEST(RoomModel, GameMessagesTheChannelRefusesBreakTheStream) {
  CRoomHarness h;
  h.Serve();
  h.Arrive(User(kOwnId, "me", 0, 0, PLAYER_SEATED));
  // Larger than a body may be: refused before the channel sees it.
  EXPECT_FALSE(h.Feed(RS_GROUP_FORWARD_100, 1, std::vector<BYTE>(wire::kMaxBody + 1, 1)));
  EXPECT_TRUE(h.client.games.empty());
  // Now the refusal comes from the client: the room returns its false to the caller, and the
  // message is still recorded because the fake stores it before answering.
  h.client.accepts = false;
  EXPECT_FALSE(h.Feed(RS_GROUP_FORWARD_100, 1, {1}));
  EXPECT_EQ(h.client.games.size(), 1u);
}

TEST(RoomModel, EveryOwnSeatChangeReachesTheChannel) {
  CRoomHarness h;
  h.Serve();
  h.Arrive(User(kOwnId, "me", 0, 0, PLAYER_SEATED));
  h.Arrive(User(2002, "bob"));
  h.Move(kOwnId, 0, 0, PLAYER_READY);  // same chair
  h.Move(2002, 1, 1, PLAYER_SEATED);   // another user: not the own seat
  h.Move(kOwnId, 0, 3, PLAYER_SEATED);
  h.Move(kOwnId, INVALID_TABLE, INVALID_CHAIR, PLAYER_IN_ROOM);
  // Three entries for five messages: the seated arrival, the change to chair 3 at the same table
  // and standing up, which is reported with the invalid numbers. Getting ready in the same chair
  // adds none.
  const std::vector<std::pair<WORD, WORD>> expected{{0, 0}, {0, 3}, {INVALID_TABLE, INVALID_CHAIR}};
  EXPECT_EQ(h.client.seats, expected);
}

TEST(RoomModel, LogonFinishLaunchesForASeatedOwnUser) {
  CRoomHarness h;
  h.room.ConnectGameServer();
  h.room.OnSocketLink(0);
  h.Feed(RS_GROUP_CONFIG, RS_ROOM_CONFIG, Config(4, 4));
  // The own user is already at a table before the logon finishes, as after a dropped connection,
  // so no later move would start the client.
  h.Arrive(User(kOwnId, "me", 1, 1, PLAYER_DROPPED));
  h.Feed(RS_GROUP_LOGON, RS_LOGON_FINISH, {});
  // Counted over arrival and finish together, so the client must not be started twice.
  EXPECT_EQ(h.client.launches, 1);
}

TEST(RoomModel, ChatLinesAreThrottled) {
  CRoomHarness h;
  EXPECT_EQ(h.room.SendChatLine("early"), enChatSend::NotServing);
  h.Serve();
  // An empty line does not start the waiting time: "hello" goes out at the same tick.
  EXPECT_EQ(h.room.SendChatLine(""), enChatSend::Empty);
  EXPECT_EQ(h.room.SendChatLine("hello"), enChatSend::Sent);
  // The interval is 1200 ms: 1199 is too soon and one more is enough. The refused attempt must not
  // restart it, or the line after it would be refused too.
  h.clock.now += 1199;
  EXPECT_EQ(h.room.SendChatLine("again"), enChatSend::TooSoon);
  h.clock.now += 1;
  EXPECT_EQ(h.room.SendChatLine("again"), enChatSend::Sent);
  const auto chat = h.server.Of(RS_GROUP_USER, RS_CHAT);
  ASSERT_EQ(chat.size(), 2u);
  // A head of 16 bytes, then "hello" with its terminator; the unused rest of the text field is not
  // sent.
  ASSERT_EQ(chat[0].body.size(), 16u + 6u);
  // Zeroed first, because the copy below fills only the 22 bytes received.
  tagChatLine line{};
  std::memcpy(&line, chat[0].body.data(), chat[0].body.size());
  EXPECT_EQ(line.wTextLen, 6);
  // The own user has not arrived in this test, so the sender id must come from the identity.
  EXPECT_EQ(line.dwSenderID, kOwnId);
  EXPECT_EQ(line.dwTargetID, 0u);
  EXPECT_STREQ(line.szText, "hello");
}

TEST(RoomModel, ChatTargetLeavingResetsToEverybody) {
  CRoomHarness h;
  h.Serve();
  h.Arrive(User(2002, "bob"));
  h.room.SetChatTarget(h.Find(2002));
  EXPECT_EQ(h.room.GetChatTarget(), 2002u);
  h.clock.now += 5000;
  h.room.SendChatLine("hi");
  tagChatLine line{};
  const auto chat = h.server.Of(RS_GROUP_USER, RS_CHAT);
  std::memcpy(&line, chat.back().body.data(), chat.back().body.size());
  EXPECT_EQ(line.dwTargetID, 2002u);
  // The target's departure must reset the id, or the next line would be addressed to a user who is
  // no longer there.
  h.Move(2002, INVALID_TABLE, INVALID_CHAIR, PLAYER_GONE);
  EXPECT_EQ(h.room.GetChatTarget(), 0u);
  EXPECT_EQ(h.view.target, 0u);
  // The line names the user who left, so the name has to be read before the entry is recycled.
  EXPECT_EQ(h.chat.lines.back(), "system:[ bob ] 离开了，聊天对象设置为所有人");
}

TEST(RoomModel, LeavingWhilePlayingAsksAndLeavesTheGame) {
  CRoomHarness h;
  h.Serve();
  h.Arrive(User(kOwnId, "me", 0, 0, PLAYER_PLAYING));
  h.view.answer = false;
  // Answering no keeps the user in the room, and nothing is sent to the server.
  EXPECT_FALSE(h.room.ConfirmLeaveRoom());
  EXPECT_TRUE(h.server.Of(RS_GROUP_USER, RS_LEAVE_GAME).empty());
  h.view.answer = true;
  EXPECT_TRUE(h.room.ConfirmLeaveRoom());
  EXPECT_EQ(h.server.Of(RS_GROUP_USER, RS_LEAVE_GAME).size(), 1u);
  EXPECT_EQ(h.view.questions.back(), RS_TEXT_CONFIRM_LEAVE);
  // Seated but no longer playing: leaving is confirmed without a question, so the count below
  // stays at the two asked before.
  h.Move(kOwnId, 0, 0, PLAYER_SEATED);
  EXPECT_TRUE(h.room.ConfirmLeaveRoom());
  EXPECT_EQ(h.view.questions.size(), 2u);
}

TEST(RoomModel, TitleCountsTheUsers) {
  CRoomHarness h;
  h.Serve();
  h.Arrive(User(2002, "bob"));
  char title[128];
  h.room.FormatTitle(title, sizeof(title));
  // Kind and room names come from Identity. The count is 1 because bob alone has arrived; the own
  // user is not added on its own.
  EXPECT_STREQ(title, "[ Doudizhu ] - [ Room one ] （1 人）");
}

}  // namespace
