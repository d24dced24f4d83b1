/*
 * Checks private whispers of a room in both directions: sends are judged by their result code and
 * by the bytes the fake server recorded, receipts by what the fake view and chat were given. The
 * WhisperRoom fixture starts each test with a fresh serving room that holds the own user and two
 * peers. Incoming bodies come from RawWhisper, which lets a test claim a length that disagrees
 * with the text that follows.
 */
#include <gtest/gtest.h>

#include "lobby/rooms/tests/room_fakes.h"

namespace {

// A whisper body given byte by byte: head, then `text` as it stands (no NUL added).
std::vector<BYTE> RawWhisper(DWORD sender, DWORD target, WORD length, const std::string& text) {
  tagChatLine line{};
  line.wTextLen = length;
  line.crColor = 0x00112233;
  line.dwSenderID = sender;
  line.dwTargetID = target;
  std::vector<BYTE> out(RS_CHAT_HEAD + text.size());
  // Only the head is taken from the struct. The text follows straight after it, so the body is as
  // long as its text and not as the struct's full text field.
  std::memcpy(out.data(), &line, RS_CHAT_HEAD);
  std::memcpy(out.data() + RS_CHAT_HEAD, text.data(), text.size());
  return out;
}

class WhisperRoom : public ::testing::Test {
 protected:
  WhisperRoom() : h(Options()) {
    h.Serve();
    h.Arrive(User(kOwnId, "me"));
    h.Arrive(User(2002, "bob"));
    // A third user, so that a whisper between two others can be fed with both ends present.
    h.Arrive(User(3003, "cat"));
  }
  static tagRoomOptions Options() {
    tagRoomOptions options{};
    options.crChat = 0x00ABCDEF;
    return options;
  }
  CRoomHarness h;
};

TEST_F(WhisperRoom, SentWhisperIsByteExact) {
  EXPECT_EQ(h.room.SendWhisper(2002, "hi\r\n"), enWhisperSend::Sent);
  const auto sent = h.server.Of(RS_GROUP_USER, RS_WHISPER);
  ASSERT_EQ(sent.size(), 1u);
  // The length 5 counts the four text bytes and the NUL. Numbers are little-endian: the colour
  // 0x00ABCDEF of the options goes out as EF CD AB 00, the sender 1001 as E9 03 and the target
  // 2002 as D2 07.
  const BYTE expected[] = {5, 0, 0, 0, 0xEF, 0xCD, 0xAB, 0x00, 0xE9, 0x03, 0, 0, 0xD2, 0x07, 0, 0,
                           'h', 'i', '\r', '\n', 0};
  EXPECT_EQ(sent[0].body, std::vector<BYTE>(std::begin(expected), std::end(expected)));
}

TEST_F(WhisperRoom, LongTextIsCutWithoutSplittingACharacter) {
  // 126 single bytes and a two-byte character: the character would end at byte 128, so it goes.
  const std::string text = std::string(126, 'a') + "\xC4\xE3" + "tail";
  ASSERT_EQ(h.room.SendWhisper(2002, text.c_str()), enWhisperSend::Sent);
  const auto sent = h.server.Of(RS_GROUP_USER, RS_WHISPER);
  ASSERT_EQ(sent.size(), 1u);
  // 126 letters and the NUL make 127 bytes. The "tail" after the dropped character must not move
  // up into the free byte.
  ASSERT_EQ(sent[0].body.size(), RS_CHAT_HEAD + 127u);
  EXPECT_EQ(sent[0].body[0], 127);
  EXPECT_EQ(sent[0].body.back(), 0);
  EXPECT_EQ(sent[0].body[RS_CHAT_HEAD + 125], 'a');
}

struct tagSendCase {
  const char* what;
  DWORD peer;
  std::string text;
  enWhisperSend result;
};

TEST_F(WhisperRoom, RefusedSendsSendNothing) {
  const tagSendCase cases[] = {
      {"empty", 2002, "", enWhisperSend::Empty},
      {"a peer who left", 4004, "hi", enWhisperSend::PeerGone},
      {"no peer", 0, "hi", enWhisperSend::PeerGone},
      {"a TAB", 2002, "a\tb", enWhisperSend::Illegal},
      {"byte 0x1D", 2002, "a\x1D", enWhisperSend::Illegal},
      {"byte 0xFF", 2002, "a\xFF", enWhisperSend::Illegal},
      {"rich text", 2002, "x{\\rtf1 y}", enWhisperSend::Illegal},
  };
  for (const tagSendCase& c : cases)
    EXPECT_EQ(h.room.SendWhisper(c.peer, c.text.c_str()), c.result) << c.what;
  // Checked once after the loop, so one stray message from any of the cases fails the test.
  EXPECT_TRUE(h.server.Of(RS_GROUP_USER, RS_WHISPER).empty());
  // Chinese text and byte 30 pass.
  EXPECT_EQ(h.room.SendWhisper(2002, "你好\x1E"), enWhisperSend::Sent);
}

TEST(Whisper, NotSentBeforeTheRoomServes) {
  CRoomHarness h;
  // Nobody has arrived here either, so the result also shows that the serving check comes before
  // the peer check.
  EXPECT_EQ(h.room.SendWhisper(2002, "hi"), enWhisperSend::NotServing);
  EXPECT_TRUE(h.server.sent.empty());
}

TEST_F(WhisperRoom, PeerWhoCameBackGetsTheNextSend) {
  // The peer is judged anew at each send: leaving refuses the next one, and a new arrival under
  // the same id is enough to allow it again.
  h.Move(2002, 0, 0, PLAYER_GONE);
  EXPECT_EQ(h.room.SendWhisper(2002, "hi"), enWhisperSend::PeerGone);
  h.Arrive(User(2002, "bob"));
  EXPECT_EQ(h.room.SendWhisper(2002, "hi"), enWhisperSend::Sent);
}

TEST_F(WhisperRoom, ReceivedWhisperGoesToThePeersWindow) {
  // The explicit size 3 keeps the NUL inside the std::string; a plain "yo" literal would lose it
  // and the body would be malformed.
  EXPECT_TRUE(h.Feed(RS_GROUP_USER, RS_WHISPER, RawWhisper(2002, kOwnId, 3, std::string("yo\0", 3))));
  // The own line echoed by the server belongs to the target's window.
  EXPECT_TRUE(h.Feed(RS_GROUP_USER, RS_WHISPER, RawWhisper(kOwnId, 2002, 4, std::string("ack\0", 4))));
  EXPECT_EQ(h.view.whispers, (std::vector<std::string>{"yo", "ack"}));
  // Both entries name the other user, 2002, as the peer. The flag tells whether the own user wrote
  // the line.
  EXPECT_EQ(h.view.whisperPeers, (std::vector<std::pair<DWORD, bool>>{{2002, false}, {2002, true}}));
}

struct tagReceiveCase {
  const char* what;
  std::vector<BYTE> body;
  bool result;
};

TEST_F(WhisperRoom, MalformedOrStrayWhispersChangeNothing) {
  std::vector<BYTE> full = RawWhisper(2002, kOwnId, 128, std::string(127, 'x') + '\0');
  // False marks a body whose form is wrong. True marks a well-formed one that is taken and then
  // ignored because of who sent it or whom it is for. In the case of 129 the size agrees with the
  // length, so only the limit of the field can refuse it.
  const tagReceiveCase cases[] = {
      {"head of 15", std::vector<BYTE>(15, 0), false},
      {"head only", RawWhisper(2002, kOwnId, 0, ""), false},
      {"length above the field", RawWhisper(2002, kOwnId, 129, std::string(128, 'x') + '\0'), false},
      {"length short of the size", RawWhisper(2002, kOwnId, 2, std::string("yo\0", 3)), false},
      {"length past the size", RawWhisper(2002, kOwnId, 4, std::string("yo\0", 3)), false},
      {"text without its end", RawWhisper(2002, kOwnId, 3, "yo!"), false},
      {"text of one byte, not a NUL", RawWhisper(2002, kOwnId, 1, "y"), false},
      {"sender not in the room", RawWhisper(4004, kOwnId, 3, std::string("yo\0", 3)), true},
      {"target not in the room", RawWhisper(2002, 4004, 3, std::string("yo\0", 3)), true},
      {"neither from nor to the own user", RawWhisper(2002, 3003, 3, std::string("yo\0", 3)), true},
  };
  for (const tagReceiveCase& c : cases) EXPECT_EQ(h.Feed(RS_GROUP_USER, RS_WHISPER, c.body), c.result) << c.what;
  EXPECT_TRUE(h.view.whispers.empty());
  EXPECT_TRUE(h.chat.lines.empty());
  // The longest text the field holds is taken whole.
  EXPECT_TRUE(h.Feed(RS_GROUP_USER, RS_WHISPER, full));
  ASSERT_EQ(h.view.whispers.size(), 1u);
  EXPECT_EQ(h.view.whispers[0], std::string(127, 'x'));
}

TEST_F(WhisperRoom, DetestedSenderIsDroppedUnlessAMaster) {
  h.Find(2002)->GetUserRecord()->cbRelation = RELATION_DETESTED;
  EXPECT_TRUE(h.Feed(RS_GROUP_USER, RS_WHISPER, RawWhisper(2002, kOwnId, 3, std::string("yo\0", 3))));
  EXPECT_TRUE(h.view.whispers.empty());
  // The relation stays detested, so the admin level alone lets the second whisper through.
  h.Find(2002)->GetUserRecord()->cbAdminLevel = 1;
  EXPECT_TRUE(h.Feed(RS_GROUP_USER, RS_WHISPER, RawWhisper(2002, kOwnId, 3, std::string("yo\0", 3))));
  EXPECT_EQ(h.view.whispers, std::vector<std::string>{"yo"});
  // The own echo to a detested user still lands in that window.
  h.Find(2002)->GetUserRecord()->cbAdminLevel = 0;
  EXPECT_TRUE(h.Feed(RS_GROUP_USER, RS_WHISPER, RawWhisper(kOwnId, 2002, 3, std::string("ok\0", 3))));
  EXPECT_EQ(h.view.whispers.size(), 2u);
}

}  // namespace
