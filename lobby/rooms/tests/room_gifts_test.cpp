/*
 * Checks gifts, bugle lines and property tables on two levels. The GiftRecords tests call the
 * build, read and text functions directly and pin the byte layout. The GiftRoom tests push the
 * same records through a serving room and read the effects from the fakes: chat lines, bar
 * records, sounds, messages to the server and messages to the game client. A property message goes
 * to the game client before the room interprets it, so several tests look at both sides.
 */
#include <gtest/gtest.h>

#include "lobby/rooms/room_gifts.h"
#include "lobby/rooms/tests/room_fakes.h"

namespace {

// Reads two digits per byte and skips spaces between pairs: "0200 0300" gives 02 00 03 00. A
// single digit left at the end is dropped, because the loop needs two characters.
std::vector<BYTE> Hex(const char* text) {
  std::vector<BYTE> out;
  for (const char* p = text; p[0] != '\0' && p[1] != '\0';) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    // Stays 0 when the pair is not hexadecimal, so a typing slip in a fixture turns into a zero
    // byte.
    unsigned value = 0;
    std::sscanf(p, "%2x", &value);
    out.push_back(BYTE(value));
    p += 2;
  }
  return out;
}

// Records follow each other without a count in front, so the length of the body alone tells how
// many there are.
std::vector<BYTE> FlowerTable(std::initializer_list<std::pair<DWORD, LONG>> gifts) {
  std::vector<BYTE> out;
  for (const auto& [index, charm] : gifts) {
    tagFlowerInfo info{};
    info.dwIndex = index;
    info.lCharm = charm;
    const auto b = Bytes(info);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

class GiftRoom : public ::testing::Test {
 protected:
  // Options is static because it is called while h is still being constructed.
  GiftRoom() : h(Options()) {
    h.Serve();
    // The own user has to be present for holdings and for sending; bob and cat serve as the two
    // ends of gifts between others.
    h.Arrive(User(kOwnId, "me", 0, 0, PLAYER_SEATED));
    h.Arrive(User(2002, "bob"));
    h.Arrive(User(3003, "cat"));
    // Drops whatever the arrivals wrote, so the tests can compare the whole chat.
    h.chat.lines.clear();
  }
  static tagRoomOptions Options() {
    tagRoomOptions options{};
    // The colour of sent bugle lines. Its low byte 0x56 is expected at offset 36 of the body.
    options.crChat = 0x00123456;
    return options;
  }
  bool Property(WORD sub, const std::vector<BYTE>& body) { return h.Feed(RS_GROUP_PROPERTY, sub, body); }
  CRoomHarness h;
};

// The numbers are little-endian: e9030000 is 0x3E9, or 1001, and d2070000 is 0x7D2, or 2002. The
// whole record takes 4 + 4 + 4 + 2 + 2 = 16 bytes.
TEST(GiftRecords, GiftSentFixtureReadsTheFieldsAtTheirOffsets) {
  // kind 2, three fillers, sender 1001, receiver 2002, gift 2, count 3
  const std::vector<BYTE> body = Hex("02000000 e9030000 d2070000 0200 0300");
  ASSERT_EQ(body.size(), sizeof(tagGiftSent));
  tagGiftSent gift;
  std::memcpy(&gift, body.data(), sizeof(gift));
  EXPECT_EQ(gift.cbKind, 2);
  EXPECT_EQ(gift.dwSenderID, 1001u);
  EXPECT_EQ(gift.dwReceiverID, 2002u);
  EXPECT_EQ(gift.wGiftIndex, 2);
  EXPECT_EQ(gift.wCount, 3);
  tagGiftSent built;
  ASSERT_TRUE(BuildGiftSent(1001, 2002, 2, 3, &built));
  // Comparing all bytes also proves that the fillers are written as zeros, since built was not
  // initialised.
  EXPECT_EQ(Bytes(built), body);
}

TEST(GiftRecords, GiftsThatCannotBeGivenAreNotBuilt) {
  tagGiftSent gift;
  // Refused in turn: an index one past the last gift, a count of 0, a count above the maximum and
  // a receiver of 0.
  EXPECT_FALSE(BuildGiftSent(1, 2, RS_GIFT_COUNT, 1, &gift));
  EXPECT_FALSE(BuildGiftSent(1, 2, 0, 0, &gift));
  EXPECT_FALSE(BuildGiftSent(1, 2, 0, RS_GIFT_COUNT_MAX + 1, &gift));
  EXPECT_FALSE(BuildGiftSent(1, 0, 0, 1, &gift));
  // The largest count is itself allowed, together with index 10.
  EXPECT_TRUE(BuildGiftSent(1, 2, 10, RS_GIFT_COUNT_MAX, &gift));
}

TEST(GiftRecords, BugleLineIsBuiltAndReadWithinItsFields) {
  tagBugleLine line;
  // The top byte 0xFF must not reach the record. The colour is stored low byte first from offset
  // 36, so 0x56 comes first and offset 39 stays 0.
  ASSERT_TRUE(BuildBugleLine("me", 0xFF123456, "hello all", &line));
  const auto bytes = Bytes(line);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[1])), "me");
  EXPECT_EQ(bytes[36], 0x56);
  EXPECT_EQ(bytes[39], 0x00);  // only the colour's three bytes
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[40])), "hello all");
  // Empty text, a control character and rich text markup are each refused.
  EXPECT_FALSE(BuildBugleLine("me", 0, "", &line));
  EXPECT_FALSE(BuildBugleLine("me", 0, "tab\there", &line));
  EXPECT_FALSE(BuildBugleLine("me", 0, "{\\rtf1 x}", &line));

  // From outside: neither field ends; a lead byte that lost its trail at the end goes too.
  tagBugleLine hostile;
  std::memset(&hostile, 'x', sizeof(hostile));
  // The text field has 120 bytes and the last is reserved for the terminator, which leaves 119.
  // The last of these is now a lead byte without its trail, so it is dropped and 118 remain. The
  // sender field of 35 bytes gives 34 in the same way.
  hostile.szText[sizeof(hostile.szText) - 2] = char(0xC4);
  std::string sender, text;
  ReadBugleLine(hostile, &sender, &text);
  EXPECT_EQ(sender, std::string(34, 'x'));
  EXPECT_EQ(text, std::string(118, 'x'));
}

TEST(GiftRecords, ShortNamesAndTextsOfEveryGift) {
  EXPECT_EQ(GiftShortName(0), "掌声");
  EXPECT_EQ(GiftShortName(7), "别墅");
  EXPECT_EQ(GiftShortName(10), "炸弹");
  EXPECT_EQ(GiftShortName(11), "");
  // Past the last gift the name is an empty string but the text entry is null, so callers must
  // test it before reading a member.
  EXPECT_EQ(GiftText(11), nullptr);
  EXPECT_STREQ(GiftText(8)->verb, " 狠狠地砸了 ");
  EXPECT_STREQ(GiftText(10)->verb, " 狠狠地扔了 ");
  EXPECT_STREQ(GiftText(9)->charmLine, " 魅力值减少 %ld 点！");
}

TEST_F(GiftRoom, GiftOfThreeWithNegativeCharmReportsFifteenPoints) {
  // The charm per gift comes from this table, so it must arrive before the gift.
  ASSERT_TRUE(Property(RS_FLOWER_TABLE, FlowerTable({{2, -5}})));
  tagGiftSent gift;
  ASSERT_TRUE(BuildGiftSent(2002, 3003, 2, 3, &gift));
  ASSERT_TRUE(Property(RS_GIFT_SENT, Bytes(gift)));
  // The charm is -5 * 3 = -15, but the line shows the magnitude 15; whether it speaks of gain or
  // loss depends on the gift's own text.
  const std::vector<std::string> expected = {
      "notice:[bob]", "notice: 深情地赠送 ", "notice:[cat]", "notice: 鲜花1朵", "picture:3",
      "notice:，共3朵 ，恭喜 [ cat ]", "notice: 魅力值增加 15 点！"};
  EXPECT_EQ(h.chat.lines, expected);
  // The game client had it first.
  ASSERT_FALSE(h.client.games.empty());
  EXPECT_EQ(h.client.games.back().sub, RS_GIFT_SENT);
}

TEST_F(GiftRoom, HugeCharmTimesCountIsHeldWithoutOverflow) {
  // The lowest 32-bit value: its magnitude 2147483648 times 999 is far beyond a LONG, so the shown
  // figure is held at 2147483647.
  ASSERT_TRUE(Property(RS_FLOWER_TABLE, FlowerTable({{1, LONG(0x80000000u)}})));
  tagGiftSent gift;
  ASSERT_TRUE(BuildGiftSent(2002, 3003, 1, 999, &gift));
  ASSERT_TRUE(Property(RS_GIFT_SENT, Bytes(gift)));
  EXPECT_EQ(h.chat.lines.back(), "notice: 魅力值增加 2147483647 点！");
}

TEST_F(GiftRoom, GiftsThatCannotBeShownAreSilentlyTaken) {
  struct tagCase {
    const char* what;
    BYTE kind;
    DWORD sender, receiver;
    WORD index;
  } cases[] = {
      {"not a gift", 1, 2002, 3003, 2},
      {"index 11", 2, 2002, 3003, 11},
      {"sender gone", 2, 9999, 3003, 2},
      {"receiver gone", 2, 2002, 9999, 2},
  };
  for (const auto& c : cases) {
    // Filled by hand because BuildGiftSent would refuse index 11 and sets the kind itself.
    tagGiftSent gift{};
    gift.cbKind = c.kind;
    gift.dwSenderID = c.sender;
    gift.dwReceiverID = c.receiver;
    gift.wGiftIndex = c.index;
    gift.wCount = 1;
    // True means the message was consumed: a gift that cannot be shown is no reason to reject the
    // stream.
    EXPECT_TRUE(Property(RS_GIFT_SENT, Bytes(gift))) << c.what;
  }
  EXPECT_TRUE(h.chat.lines.empty());
}

// Gift, holdings and bugle bodies must be exactly 16, 52 and 160 bytes. Tables of any length are
// accepted, but one that is not a whole number of records is dropped entirely: 100 bytes would
// hold one 88-byte property record and 12 more, yet nothing is reported. An unknown sub is
// accepted too.
TEST_F(GiftRoom, MalformedPropertyMessagesAreRefusedAfterForwarding) {
  struct tagCase {
    WORD sub;
    std::size_t size;
    bool accepted;
  } cases[] = {
      {RS_GIFT_SENT, 15, false},     {RS_GIFT_SENT, 17, false},    {RS_PROP_HOLDINGS, 51, false},
      {RS_PROP_HOLDINGS, 53, false}, {RS_BUGLE_LINE, 159, false},  {RS_BUGLE_LINE, 161, false},
      {RS_BUGLE_LINE, 0, false},     {RS_FLOWER_TABLE, 21, true},  {RS_PROP_TABLE, 100, true},
      {RS_PROP_TABLE, 0, true},      {RS_FLOWER_TABLE, 0, true},   {600, 3, true},
  };
  for (const auto& c : cases) {
    // The client's list grows across the cases, so each case compares with its own starting size.
    const std::size_t before = h.client.games.size();
    EXPECT_EQ(Property(c.sub, std::vector<BYTE>(c.size, 0x41)), c.accepted) << c.sub << " of " << c.size;
    EXPECT_EQ(h.client.games.size(), before + 1) << "forwarded first: " << c.sub;
  }
  EXPECT_TRUE(h.chat.lines.empty());
  EXPECT_TRUE(h.view.giftRecords.empty());
  EXPECT_TRUE(h.view.propRecords.empty());
  EXPECT_EQ(h.view.bugleSounds, 0);
}

TEST_F(GiftRoom, TablesReachTheBarRecordByRecordAndEveryTimeTheyCome) {
  ASSERT_TRUE(Property(RS_FLOWER_TABLE, FlowerTable({{0, 1}, {5, 50}})));
  ASSERT_TRUE(Property(RS_FLOWER_TABLE, FlowerTable({{0, 1}, {5, 50}})));
  // The second table is passed on again in full; nothing filters repeated indexes.
  EXPECT_EQ(h.view.giftRecords, (std::vector<DWORD>{0, 5, 0, 5}));
  EXPECT_EQ(h.room.GetGiftCharm(5), 50);
  std::vector<BYTE> props(2 * sizeof(tagPropertyInfo), 0);
  props[0] = 7;
  // The second record starts at offset 88, and the two low bytes FF FF make its index 0xFFFF.
  props[88] = 0xFF;  // an index beyond any bar: the bar decides what it keeps
  props[89] = 0xFF;
  ASSERT_TRUE(Property(RS_PROP_TABLE, props));
  EXPECT_EQ(h.view.propRecords, (std::vector<DWORD>{7, 0xFFFF}));
}

TEST_F(GiftRoom, AGameOwnSubOfTheSameNumberIsNotAGift) {
  tagGiftSent gift;
  ASSERT_TRUE(BuildGiftSent(2002, 3003, 2, 1, &gift));
  EXPECT_TRUE(h.Feed(RS_GROUP_FORWARD_100, RS_GIFT_SENT, Bytes(gift)));
  // Three bytes would be refused as a bugle line in the property group; here the main command
  // keeps the body from being read as one.
  EXPECT_TRUE(h.Feed(RS_GROUP_FORWARD_100, RS_BUGLE_LINE, std::vector<BYTE>(3, 0)));
  EXPECT_TRUE(h.chat.lines.empty());
}

TEST_F(GiftRoom, HoldingsBecomeTheOwnUsersProps) {
  tagPropHoldings holdings{};
  // Each slot gets a different value, so a shifted copy would be noticed: slot 12 holds 12 * 10 +
  // 1 = 121.
  for (int i = 0; i < USER_PROP_SLOTS; ++i) holdings.dwCount[i] = DWORD(i * 10 + 1);
  ASSERT_TRUE(Property(RS_PROP_HOLDINGS, Bytes(holdings)));
  const tagUserData& own = *h.room.GetOwnUser()->GetUserRecord();
  EXPECT_EQ(own.dwOwnedProps[0], 1u);
  EXPECT_EQ(own.dwOwnedProps[12], 121u);
  EXPECT_EQ(h.Find(2002)->GetUserRecord()->dwOwnedProps[12], 0u);
}

TEST_F(GiftRoom, BugleLineShowsPictureLineAndPlaysTheSound) {
  tagBugleLine line;
  // Nobody called "far away" is in the room; the line carries the sender's name, so no lookup is
  // needed.
  ASSERT_TRUE(BuildBugleLine("far away", 0x0000FF, "anyone here?", &line));
  ASSERT_TRUE(Property(RS_BUGLE_LINE, Bytes(line)));
  EXPECT_EQ(h.chat.lines, (std::vector<std::string>{"picture:0", "chat:far away:anyone here?"}));
  EXPECT_EQ(h.view.bugleSounds, 1);
}

TEST_F(GiftRoom, SendingAGiftAndABugle) {
  // Only this call reaches the server. The three after it are the own user, a user who is not in
  // the room and an index past the last gift.
  EXPECT_EQ(h.room.SendGift(2002, 2, 3), enGiftSend::Sent);
  EXPECT_EQ(h.room.SendGift(kOwnId, 2, 1), enGiftSend::Self);
  EXPECT_EQ(h.room.SendGift(4444, 2, 1), enGiftSend::PeerGone);
  EXPECT_EQ(h.room.SendGift(2002, 11, 1), enGiftSend::Invalid);
  const auto gifts = h.server.Of(RS_GROUP_PROPERTY, RS_GIFT_SENT);
  ASSERT_EQ(gifts.size(), 1u);
  EXPECT_EQ(gifts[0].body, Hex("02000000 e9030000 d2070000 0200 0300"));

  EXPECT_EQ(h.room.SendBugle("hello"), enBugleSend::Sent);
  EXPECT_EQ(h.room.SendBugle(""), enBugleSend::Empty);
  EXPECT_EQ(h.room.SendBugle("bad\x01"), enBugleSend::Illegal);
  const auto bugles = h.server.Of(RS_GROUP_PROPERTY, RS_BUGLE_LINE);
  ASSERT_EQ(bugles.size(), 1u);
  // Stops the test here on a wrong size, since the offsets below index into the body.
  ASSERT_EQ(bugles[0].body.size(), 160u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bugles[0].body[1])), "me");
  EXPECT_EQ(bugles[0].body[36], 0x56);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bugles[0].body[40])), "hello");
}

TEST(GiftRoomNotServing, NothingIsSentBeforeTheRoomServes) {
  CRoomHarness h;
  // User 2002 is absent as well, yet the answer is NotServing, so the status is checked before the
  // receiver is looked up.
  EXPECT_EQ(h.room.SendGift(2002, 1, 1), enGiftSend::NotServing);
  EXPECT_EQ(h.room.SendBugle("x"), enBugleSend::NotServing);
  EXPECT_TRUE(h.server.sent.empty());
}

}  // namespace
