/*
 * Drives a room through its link to the game server by feeding it message bodies and observing the
 * results. The harness h holds the room together with fake server, client, chat and view objects,
 * which record what the room sends, shows or asks. A test either connects step by step with
 * ConnectGameServer and OnSocketLink, or calls Serve to get a serving room, then lets users arrive
 * before feeding messages about them. Feed returns false for a refused message and true for one
 * that was handled or deliberately ignored, so the tests check the recorded effects as well as the
 * result.
 */
#include <gtest/gtest.h>

#include "lobby/rooms/tests/room_fakes.h"

namespace {

std::vector<BYTE> Sized(std::size_t n, BYTE fill = 0) { return std::vector<BYTE>(n, fill); }

// Overwrites the first two bytes, so the body must hold at least two. It is taken by value, which
// leaves the caller's vector unchanged.
std::vector<BYTE> WithWord(std::vector<BYTE> body, WORD value) {
  std::memcpy(body.data(), &value, 2);
  return body;
}

TEST(RoomProtocol, LogonRequestIsByteExact) {
  CRoomHarness h;
  h.room.ConnectGameServer();
  // The loopback address with its first octet in the lowest byte, which is network byte order as a
  // little-endian machine reads it.
  EXPECT_EQ(h.server.address, 0x0100007Fu);
  EXPECT_EQ(h.server.port, 9100);
  h.room.OnSocketLink(0);
  EXPECT_EQ(h.room.GetStatus(), ROOM_STATUS_LINKED);
  const auto logon = h.server.Of(RS_GROUP_LOGON, RS_LOGON_REQUEST);
  ASSERT_EQ(logon.size(), 1u);
  const std::vector<BYTE>& b = logon[0].body;
  ASSERT_EQ(b.size(), 68u);
  // Numbers go out with the low byte first: the last four bytes here are 0x000003E9, which is
  // 1001.
  const BYTE head[12] = {0x01, 0x00, 0x17, 0x00, 0, 0, 0, 0, 0xE9, 0x03, 0, 0};
  EXPECT_EQ(0, std::memcmp(b.data(), head, 12));
  // 33 bytes are compared, the 32 characters and their NUL, so the text fills offsets 12 to 44.
  EXPECT_EQ(0, std::memcmp(b.data() + 12, "0123456789abcdef0123456789abcdef", 33));
  // Offsets 45 to 47 lie between the text and the next part at 48. They must be zero, so that no
  // leftover memory is sent.
  for (int i = 45; i < 48; ++i) EXPECT_EQ(b[i], 0) << i;
  const BYTE serial[20] = {16, 0, 0xE8, 0x03, 0x06, 0, 0x01, 0, 0xA0, 0xA1, 0xA2, 0xA3,
                           0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB};
  // Offset 48 plus these 20 bytes gives the 68 checked above, so every byte of the request is
  // covered.
  EXPECT_EQ(0, std::memcmp(b.data() + 48, serial, 20));
}

// One message and the value Feed must return for it. The field what names the row when a check
// fails.
struct tagSizeCase {
  const char* what;
  WORD main;
  WORD sub;
  std::vector<BYTE> body;
  bool result;
};

// Every size and range check, on a served room with the own user and one other at table 0.
TEST(RoomProtocol, MalformedBodiesAreRefusedAndChangeNothing) {
  // A two-byte count followed by 20 bytes per column. Three columns would need 62 bytes, but the
  // body has 42.
  std::vector<BYTE> columns = Sized(2 + 20 * 2);
  columns[0] = 3;  // claims three columns, carries two
  // A two-byte count followed by two bytes per table. The count of 4 would need 10 bytes, but the
  // body has 8.
  std::vector<BYTE> tables = Sized(2 + 2 * 3);
  tables[0] = 4;
  std::vector<BYTE> system = Sized(4 + 5);
  system[2] = 6;  // text length 6, five bytes follow
  // The rows that expect true are not malformed: unknown commands, and a status for table 4 in a
  // room whose tables are 0 to 3, are passed over without effect. The rows that expect false fail
  // a size, length or range check. Both sorts must leave the room untouched.
  const tagSizeCase cases[] = {
      {"logon error of 3", RS_GROUP_LOGON, RS_LOGON_ERROR, Sized(3), false},
      {"user come of 291", RS_GROUP_USER, RS_USER_COME, Sized(291), false},
      {"status of 11", RS_GROUP_USER, RS_USER_STATUS, Sized(11), false},
      {"status beyond dropped", RS_GROUP_USER, RS_USER_STATUS, Status(2002, 1, 1, 7), false},
      {"seat at a table beyond the count", RS_GROUP_USER, RS_USER_STATUS, Status(2002, 4, 0, PLAYER_SEATED), false},
      {"seat at a chair beyond the count", RS_GROUP_USER, RS_USER_STATUS, Status(2002, 1, 4, PLAYER_SEATED), false},
      {"own seat at a chair beyond the count", RS_GROUP_USER, RS_USER_STATUS, Status(kOwnId, 0, 9, PLAYER_READY), false},
      {"looking on at a table beyond the count", RS_GROUP_USER, RS_USER_STATUS, Status(2002, 7, 0, PLAYER_WATCHING), false},
      {"score of 39", RS_GROUP_USER, RS_USER_SCORE, Sized(39), false},
      {"right of 7", RS_GROUP_USER, RS_USER_RIGHT, Sized(7), false},
      {"right of 9", RS_GROUP_USER, RS_USER_RIGHT, Sized(9), false},
      {"member order of 9", RS_GROUP_USER, RS_MEMBER_ORDER, Sized(9), false},
      {"chat of 15", RS_GROUP_USER, RS_CHAT, Sized(15), false},
      {"chat length above size", RS_GROUP_USER, RS_CHAT, Chat(2002, 0, "hello", 1), false},
      {"chat length below size", RS_GROUP_USER, RS_CHAT, Chat(2002, 0, "hello", -1), false},
      {"chat length 0", RS_GROUP_USER, RS_CHAT, Sized(16), false},
      {"whisper of 15", RS_GROUP_USER, RS_WHISPER, Sized(15), false},
      {"invite of 7", RS_GROUP_USER, RS_INVITE, Sized(7), false},
      {"config of 15", RS_GROUP_CONFIG, RS_ROOM_CONFIG, Sized(15), false},
      {"config with no chairs", RS_GROUP_CONFIG, RS_ROOM_CONFIG, Config(4, 0), false},
      {"config with 101 chairs", RS_GROUP_CONFIG, RS_ROOM_CONFIG, Config(4, 101), false},
      {"columns of 1", RS_GROUP_CONFIG, RS_LIST_COLUMNS, Sized(1), false},
      {"columns count mismatch", RS_GROUP_CONFIG, RS_LIST_COLUMNS, columns, false},
      {"tables of 1", RS_GROUP_TABLE, RS_TABLE_STATUS_ALL, Sized(1), false},
      {"tables count mismatch", RS_GROUP_TABLE, RS_TABLE_STATUS_ALL, tables, false},
      {"table status of 3", RS_GROUP_TABLE, RS_TABLE_STATUS, Sized(3), false},
      {"system of 4", RS_GROUP_SYSTEM, RS_SYSTEM_MESSAGE, Sized(4), false},
      {"system length mismatch", RS_GROUP_SYSTEM, RS_SYSTEM_MESSAGE, system, false},
      {"online of 12", RS_GROUP_ONLINE, RS_ONLINE_COUNT, Sized(12), false},
      {"game body of 8177", RS_GROUP_FORWARD_100, 1, Sized(8177), false},
      {"unknown main", 77, 1, Sized(3), true},
      {"unknown user sub", RS_GROUP_USER, 999, Sized(1), true},
      {"system sub other than 100", RS_GROUP_SYSTEM, 5, Sized(1), true},
      {"table beyond the count", RS_GROUP_TABLE, RS_TABLE_STATUS, WithWord(Sized(4, 1), 4), true},
  };
  for (const tagSizeCase& c : cases) {
    // Each row gets a new room, so a change made by one message cannot hide or cause a failure in
    // the next.
    CRoomHarness h;
    h.Serve();
    ASSERT_TRUE(h.Arrive(User(kOwnId, "me", 0, 0, PLAYER_SEATED)));
    ASSERT_TRUE(h.Arrive(User(2002, "bob", 0, 1, PLAYER_SEATED)));
    // The counts are taken after the arrivals, which may themselves send, announce or report
    // something. Only what the tested message adds is compared.
    const std::size_t sent = h.server.sent.size(), lines = h.chat.lines.size(), messages = h.view.messages.size();
    const std::size_t states = h.client.states.size(), updated = h.view.updated.size();
    EXPECT_EQ(h.Feed(c.main, c.sub, c.body), c.result) << c.what;
    // Even a refused message leaves the room serving; the false result is the only sign of it
    // here.
    EXPECT_EQ(h.room.GetStatus(), ROOM_STATUS_SERVING) << c.what;
    EXPECT_EQ(h.room.GetRoster().GetUserCount(), 2) << c.what;
    EXPECT_EQ(h.room.GetGrid().GetTableCount(), 4) << c.what;
    // The seat is kept in two places, the grid and the user record. Both are checked, because a
    // status refused halfway could change one and not the other.
    EXPECT_EQ(h.room.GetGrid().GetChairUser(0, 0), h.room.GetOwnUser()) << c.what;
    EXPECT_EQ(h.room.GetGrid().GetChairUser(0, 1), h.Find(2002)) << c.what;
    EXPECT_EQ(h.Find(2002)->GetUserRecord()->wSeatNo, 1) << c.what;
    EXPECT_EQ(h.Find(2002)->GetUserRecord()->cbState, PLAYER_SEATED) << c.what;
    EXPECT_EQ(h.room.GetOwnUser()->GetUserRecord()->wSeatNo, 0) << c.what;
    EXPECT_EQ(h.client.states.size(), states) << c.what;
    EXPECT_EQ(h.view.updated.size(), updated) << c.what;
    EXPECT_FALSE(h.room.GetGrid().QueryPlayFlag(0)) << c.what;
    EXPECT_TRUE(h.client.games.empty()) << c.what;
    EXPECT_EQ(h.server.sent.size(), sent) << c.what;
    EXPECT_EQ(h.chat.lines.size(), lines) << c.what;
    EXPECT_EQ(h.view.messages.size(), messages) << c.what;
    EXPECT_EQ(h.view.closeRoom, 0) << c.what;
  }
}

// Four bytes are the smallest accepted logon error, with no text after them. The room then closes
// itself without showing an empty message box, while the three-byte body in the table above is
// refused.
TEST(RoomProtocol, LogonErrorOfFourBytesClosesWithoutMessage) {
  CRoomHarness h;
  h.room.ConnectGameServer();
  h.room.OnSocketLink(0);
  EXPECT_TRUE(h.Feed(RS_GROUP_LOGON, RS_LOGON_ERROR, Sized(4)));
  EXPECT_EQ(h.room.GetStatus(), ROOM_STATUS_CLOSED);
  EXPECT_EQ(h.server.closed, 1);
  EXPECT_EQ(h.view.closeRoom, 1);
  EXPECT_TRUE(h.view.messages.empty());
}

TEST(RoomProtocol, LogonErrorTextEndsWithinTheBody) {
  CRoomHarness h;
  h.room.ConnectGameServer();
  h.room.OnSocketLink(0);
  // The text starts after the first four bytes.
  std::vector<BYTE> body = Sized(4);
  for (char c : std::string("refusedX")) body.push_back(BYTE(c));  // no NUL: the last byte stands for it
  // The last byte is replaced by the terminator, not followed by one, so "refusedX" comes out as
  // "refused".
  EXPECT_TRUE(h.Feed(RS_GROUP_LOGON, RS_LOGON_ERROR, body));
  ASSERT_EQ(h.view.messages.size(), 1u);
  EXPECT_EQ(h.view.messages[0], "refused");
}

TEST(RoomProtocol, ChatFromDetestedUsersIsDroppedButTheOwnLineShows) {
  CRoomHarness h;
  // The own user is marked as detested too, to show that the filter makes an exception for the own
  // lines.
  h.view.relations = {{2002, RELATION_DETESTED}, {kOwnId, RELATION_DETESTED}};
  h.Serve();
  h.Arrive(User(kOwnId, "me"));
  h.Arrive(User(2002, "bob"));
  h.Arrive(User(3003, "carl"));
  EXPECT_TRUE(h.Feed(RS_GROUP_USER, RS_CHAT, Chat(2002, 0, "spam")));
  EXPECT_TRUE(h.Feed(RS_GROUP_USER, RS_CHAT, Chat(kOwnId, 0, "mine")));
  EXPECT_TRUE(h.Feed(RS_GROUP_USER, RS_CHAT, Chat(3003, kOwnId, "hi you")));
  // Neither an unknown target nor an unknown sender is an error: the line is dropped and Feed
  // still returns true.
  EXPECT_TRUE(h.Feed(RS_GROUP_USER, RS_CHAT, Chat(3003, 9999, "to nobody")));
  EXPECT_TRUE(h.Feed(RS_GROUP_USER, RS_CHAT, Chat(9999, 0, "stranger")));
  // Two of the five lines remain. The one addressed to the own user names both sender and target.
  const std::vector<std::string> expected = {"chat:me:mine", "to:carl>me:hi you"};
  // Only lines after the arrivals (which the room does not announce without the option).
  std::vector<std::string> chat;
  for (const std::string& l : h.chat.lines)
    if (l.rfind("chat:", 0) == 0 || l.rfind("to:", 0) == 0) chat.push_back(l);
  EXPECT_EQ(chat, expected);
}

TEST(RoomProtocol, ChatTextIsCutAtItsLengthAndRichTextIsPassedAsText) {
  CRoomHarness h;
  h.Serve();
  h.Arrive(User(2002, "bob"));
  // A full 128-byte text whose last byte is not a NUL: the room ends it there.
  std::string text(127, 'a');
  // The 127 characters and their NUL make a text of 128 bytes, and the next line overwrites that
  // NUL. The length in the body stays right, so the size check passes and only the terminator is
  // missing.
  std::vector<BYTE> body = Chat(2002, 0, text.c_str());
  body.back() = 'Z';
  ASSERT_EQ(body.size(), 16u + 128u);
  EXPECT_TRUE(h.Feed(RS_GROUP_USER, RS_CHAT, body));
  EXPECT_TRUE(h.Feed(RS_GROUP_USER, RS_CHAT, Chat(2002, 0, "{\\rtf1 x}")));
  ASSERT_GE(h.chat.lines.size(), 2u);
  // Counted from the end, so lines that the arrival might have added do not matter.
  EXPECT_EQ(h.chat.lines[h.chat.lines.size() - 2], "chat:bob:" + text);
  EXPECT_EQ(h.chat.lines.back(), "chat:bob:{\\rtf1 x}");
}

// A start moves the ready players to playing but leaves a dropped one dropped, and the own client
// is told because the own user sits at that table. Only a change of the play flag has these
// effects.
TEST(RoomProtocol, TableStartLeavesDroppedUsersAndTellsTheOwnClient) {
  CRoomHarness h;
  h.Serve();
  h.Arrive(User(kOwnId, "me", 1, 0, PLAYER_READY));
  h.Arrive(User(2002, "bob", 1, 1, PLAYER_DROPPED));
  h.Arrive(User(3003, "carl", 1, 2, PLAYER_READY));
  // The values are table, lock flag and play flag: table 1, unlocked, playing.
  const tagTableStatus start{1, 0, 1};
  EXPECT_TRUE(h.Feed(RS_GROUP_TABLE, RS_TABLE_STATUS, Bytes(start)));
  EXPECT_EQ(h.Find(kOwnId)->GetUserRecord()->cbState, PLAYER_PLAYING);
  EXPECT_EQ(h.Find(2002)->GetUserRecord()->cbState, PLAYER_DROPPED);
  EXPECT_EQ(h.Find(3003)->GetUserRecord()->cbState, PLAYER_PLAYING);
  EXPECT_TRUE(h.room.GetGrid().QueryPlayFlag(1));
  EXPECT_EQ(h.client.tablePlaying, std::vector<bool>{true});
  // The same flag again changes nobody and tells nothing.
  EXPECT_TRUE(h.Feed(RS_GROUP_TABLE, RS_TABLE_STATUS, Bytes(start)));
  EXPECT_EQ(h.client.tablePlaying.size(), 1u);
  const tagTableStatus stop{1, 1, 0};
  EXPECT_TRUE(h.Feed(RS_GROUP_TABLE, RS_TABLE_STATUS, Bytes(stop)));
  // After a game the players are seated, not ready again as they were before it.
  EXPECT_EQ(h.Find(3003)->GetUserRecord()->cbState, PLAYER_SEATED);
  EXPECT_TRUE(h.room.GetGrid().QueryLockFlag(1));
  EXPECT_EQ(h.client.tablePlaying, (std::vector<bool>{true, false}));
}

TEST(RoomProtocol, AllTableStatesStopAtTheRoomsTables) {
  CRoomHarness h;
  h.Serve(3, 4);
  // A count of 5, then a lock and a play byte for each table: table 0 is locked, table 1 plays,
  // table 2 is both. The count agrees with the size, so the body is accepted, but the last two
  // pairs have no table in a room of three and are skipped.
  std::vector<BYTE> body = {5, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_TRUE(h.Feed(RS_GROUP_TABLE, RS_TABLE_STATUS_ALL, body));
  EXPECT_TRUE(h.room.GetGrid().QueryLockFlag(0));
  EXPECT_FALSE(h.room.GetGrid().QueryPlayFlag(0));
  EXPECT_TRUE(h.room.GetGrid().QueryPlayFlag(1));
  EXPECT_TRUE(h.room.GetGrid().QueryLockFlag(2));
}

TEST(RoomProtocol, SystemMessageFlags) {
  // Bit 0x0001 shows a chat line and 0x0002 a message box. 0x4000 closes the link and stops the
  // client, and 0x1000 also closes the room. The bits combine, so 0x4001 gives a line and then
  // ends the connection.
  struct {
    WORD flags;
    int line, box, close, stop, closeRoom;
  } const cases[] = {
      {0x0001, 1, 0, 0, 0, 0},
      {0x0002, 0, 1, 0, 0, 0},
      {0x4001, 1, 0, 1, 1, 0},
      {0x1002, 0, 1, 1, 1, 1},
  };
  for (const auto& c : cases) {
    CRoomHarness h;
    h.Serve();
    // Flags and text length are words with the low byte first. The length of 4 includes the final
    // '!', which gives way to the terminator, leaving "bye".
    std::vector<BYTE> body = {BYTE(c.flags & 0xFF), BYTE(c.flags >> 8), 4, 0, 'b', 'y', 'e', '!'};
    EXPECT_TRUE(h.Feed(RS_GROUP_SYSTEM, RS_SYSTEM_MESSAGE, body)) << c.flags;
    EXPECT_EQ(int(h.chat.lines.size()), c.line) << c.flags;
    if (c.line) {
      EXPECT_EQ(h.chat.lines[0], "system:bye") << c.flags;
    }
    EXPECT_EQ(int(h.view.messages.size()), c.box) << c.flags;
    EXPECT_EQ(h.server.closed, c.close) << c.flags;
    EXPECT_EQ(h.client.stops, c.stop) << c.flags;
    EXPECT_EQ(h.view.closeRoom, c.closeRoom) << c.flags;
  }
}

TEST(RoomProtocol, OnlineCountsAreSummed) {
  CRoomHarness h;
  h.Serve();
  std::vector<BYTE> body;
  // Only the low word of the first field names the entry: 0x000100C8 becomes 0x00C8, which is 200.
  // The total is 30 + 12 = 42.
  const tagOnlineCount counts[] = {{0x000100C8, 30}, {201, 12}};
  for (const tagOnlineCount& c : counts) {
    const std::vector<BYTE> b = Bytes(c);
    body.insert(body.end(), b.begin(), b.end());
  }
  EXPECT_TRUE(h.Feed(RS_GROUP_ONLINE, RS_ONLINE_COUNT, body));
  ASSERT_EQ(h.view.online_.size(), 2u);
  EXPECT_EQ(h.view.online_[0], std::make_pair(WORD(200), DWORD(30)));
  EXPECT_EQ(h.view.total, 42u);
}

// The third argument of Serve makes the room a hiding one. There, scores of other users are
// neither stored nor passed to the client, while the own score still is.
TEST(RoomProtocol, ScoreOfAnotherUserInAHidingRoomChangesNothing) {
  CRoomHarness h;
  h.Serve(4, 4, 1);
  h.Arrive(User(kOwnId, "me", 0, 0, PLAYER_SEATED));
  h.Arrive(User(2002, "bob", 0, 1, PLAYER_SEATED));
  tagScoreUpdate score{};
  score.lBonusValue = 5;
  score.dwUserID = 2002;
  score.score.lPoints = 999;
  EXPECT_TRUE(h.Feed(RS_GROUP_USER, RS_USER_SCORE, Bytes(score)));
  EXPECT_EQ(h.Find(2002)->GetUserRecord()->lPoints, 0);
  EXPECT_TRUE(h.client.scores.empty());
  // The same structure is sent again under the own id, so the 999 and the 5 set above are expected
  // in the own record.
  score.dwUserID = kOwnId;
  score.score.lPointsAux1 = 7;
  EXPECT_TRUE(h.Feed(RS_GROUP_USER, RS_USER_SCORE, Bytes(score)));
  EXPECT_EQ(h.Find(kOwnId)->GetUserRecord()->lPoints, 999);
  EXPECT_EQ(h.Find(kOwnId)->GetUserRecord()->lPointsAux1, 7);
  EXPECT_EQ(h.Find(kOwnId)->GetUserRecord()->lBonusValue, 5);
  EXPECT_EQ(h.client.scores, std::vector<DWORD>{kOwnId});
}

// An order for another user updates that user's record and is reported to the client, but ownOrder
// stays at -1 until a message carries the own id.
TEST(RoomProtocol, MemberOrderOfAnotherUserIsNotTheOwnOrder) {
  CRoomHarness h;
  h.Serve();
  h.Arrive(User(kOwnId, "me", 2, 0, PLAYER_SEATED));
  h.Arrive(User(2002, "bob", 2, 1, PLAYER_SEATED));
  const tagMemberOrder other{2002, 2, {}};
  EXPECT_TRUE(h.Feed(RS_GROUP_USER, RS_MEMBER_ORDER, Bytes(other)));
  EXPECT_EQ(h.Find(2002)->GetUserRecord()->cbVipLevel, 2);
  EXPECT_EQ(h.view.ownOrder, -1);
  EXPECT_EQ(h.client.orders, (std::vector<std::pair<DWORD, BYTE>>{{2002, 2}}));
  const tagMemberOrder own{kOwnId, 3, {}};
  EXPECT_TRUE(h.Feed(RS_GROUP_USER, RS_MEMBER_ORDER, Bytes(own)));
  EXPECT_EQ(h.view.ownOrder, 3);
  const tagUserRight right{2002, 0x40};
  EXPECT_TRUE(h.Feed(RS_GROUP_USER, RS_USER_RIGHT, Bytes(right)));
  EXPECT_EQ(h.Find(2002)->GetUserRecord()->dwRestrictBits, 0x40u);
}

TEST(RoomProtocol, ListColumnsKeepThirtyTwo) {
  CRoomHarness h;
  h.Serve();
  // 40 columns of 20 bytes and a matching count, 802 bytes in all. The body is therefore valid,
  // and the excess is cut, not refused.
  std::vector<BYTE> body = Sized(2 + 20 * 40);
  body[0] = 40;
  for (int i = 0; i < 40; ++i) {
    // Within a column, the id is at offset 2 and the 16-byte title at offset 4.
    body[2 + 20 * i + 2] = BYTE(i);
    std::memset(&body[2 + 20 * i + 4], 'T', 16);  // titles without a NUL
  }
  EXPECT_TRUE(h.Feed(RS_GROUP_CONFIG, RS_LIST_COLUMNS, body));
  EXPECT_EQ(h.room.GetColumnCount(), 32);
  EXPECT_EQ(h.view.columns, 32);
  // The id equals the index, which proves that the first 32 columns are kept in their order.
  EXPECT_EQ(h.room.GetColumns()[31].wColumnID, 31);
  // A title that fills all 16 bytes loses its last character to the NUL.
  EXPECT_EQ(std::strlen(h.room.GetColumns()[0].szTitle), 15u);
}

TEST(RoomProtocol, MissingTableResourcesOfferTheDownloadAndClose) {
  CRoomHarness h;
  h.view.skinLoads = false;
  h.room.ConnectGameServer();
  h.room.OnSocketLink(0);
  // The body itself is valid. Feed returns false because the room cannot go on without its table
  // resources, and the room closes the link itself.
  EXPECT_FALSE(h.Feed(RS_GROUP_CONFIG, RS_ROOM_CONFIG, Config(4, 4)));
  EXPECT_EQ(h.view.skinFolder, "Dove");
  EXPECT_EQ(h.server.closed, 1);
  EXPECT_EQ(h.view.downloads, 1);
  EXPECT_EQ(h.view.closeRoom, 1);
  ASSERT_EQ(h.view.questions.size(), 1u);
  EXPECT_EQ(h.view.questions[0], RS_TEXT_RESOURCES_MISSING);
}

TEST(RoomProtocol, RequestFailureEmptiesThePendingChair) {
  CRoomHarness h;
  h.Serve();
  h.Arrive(User(kOwnId, "me"));
  ASSERT_TRUE(h.room.RequestSitDown(2, 3));
  // The own user is put in the chair as soon as the request is made, before the server answers. A
  // failure therefore has to take the user out again and forget the pending seat.
  EXPECT_EQ(h.room.GetGrid().GetChairUser(2, 3), h.Find(kOwnId));
  const std::string text = "seat taken";
  // This text has no NUL either, but unlike logon errors and chat it is shown whole, with no byte
  // given up for a terminator.
  EXPECT_TRUE(h.Feed(RS_GROUP_USER, RS_REQUEST_FAILED, std::vector<BYTE>(text.begin(), text.end())));
  EXPECT_EQ(h.room.GetGrid().GetChairUser(2, 3), nullptr);
  EXPECT_EQ(h.room.GetPendingTable(), INVALID_TABLE);
  EXPECT_EQ(h.view.messages.back(), text);
}

TEST(RoomProtocol, WhisperIsCheckedLikeChat) {
  CRoomHarness h;
  h.Serve();
  h.Arrive(User(kOwnId, "me"));  // the target of a whisper must be in the room too
  h.Arrive(User(2002, "bob"));
  EXPECT_TRUE(h.Feed(RS_GROUP_USER, RS_WHISPER, Chat(2002, kOwnId, "psst")));
  EXPECT_EQ(h.view.whispers, std::vector<std::string>{"psst"});
}

}  // namespace
