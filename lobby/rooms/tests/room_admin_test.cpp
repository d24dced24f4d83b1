/*
 * Checks the administrator requests of a room at two levels. The AdminRecords tests call the body
 * builders and the right and button tables directly and compare bytes. The AdminRoom tests send
 * through a CRoomHarness and look at both the returned enAdminSend and what its server received,
 * so a refusal must also leave nothing sent.
 */
#include <gtest/gtest.h>

#include "lobby/rooms/room_admin.h"
#include "lobby/rooms/tests/room_fakes.h"

namespace {

class AdminRoom : public ::testing::Test {
 protected:
  // The own user arrives with the given master bits, which decide what each test may send. Bob
  // starts with two restrictions, so that a test can tell a lifted one from a kept one. Clearing
  // the sent list last leaves only the requests of the test itself to count.
  void Serve(DWORD masterBits) {
    h.Serve();
    tagUserData own = User(kOwnId, "me");
    own.dwAdminBits = masterBits;
    h.Arrive(own);
    tagUserData bob = User(2002, "bob");
    bob.dwRestrictBits = RIGHT_NO_WHISPER | RIGHT_NO_PLAY;
    h.Arrive(bob);
    h.server.sent.clear();
  }
  CRoomHarness h;
};

TEST(AdminRecords, WarningBodyIsByteExactAndCutOnACharacter) {
  tagWarningSend warning;
  const WORD size = BuildWarningSend(2002, "stop", &warning);
  // 8 bytes of head, 4 of text and the NUL. The length field counts the NUL, hence 5, and 2002 is
  // 0x07D2, low byte first.
  ASSERT_EQ(size, 13);
  const BYTE expected[] = {5, 0, 0, 0, 0xD2, 0x07, 0, 0, 's', 't', 'o', 'p', 0};
  EXPECT_EQ(Bytes(warning, size), std::vector<BYTE>(std::begin(expected), std::end(expected)));
  // 126 bytes and a two-byte character: the character would reach byte 128, so it goes.
  const std::string text = std::string(126, 'a') + "\xBE\xAF" + "tail";
  // What remains is 126 letters and the NUL. "tail" must go too, although some of it would fit
  // once the character is dropped.
  EXPECT_EQ(BuildWarningSend(1, text.c_str(), &warning), 8 + 127);
  EXPECT_EQ(warning.wTextLen, 127);
  EXPECT_EQ(BuildWarningSend(1, "", &warning), 0);
}

TEST(AdminRecords, SystemMessageBodyCarriesBothFlags) {
  tagSystemMessageSend message;
  const WORD size = BuildSystemMessageSend(true, true, "hi", &message);
  const BYTE expected[] = {1, 1, 3, 0, 'h', 'i', 0};
  ASSERT_EQ(size, 7);
  EXPECT_EQ(Bytes(message, size), std::vector<BYTE>(std::begin(expected), std::end(expected)));
  // Different values for the two flags show that they are not swapped, which the first call with
  // both set cannot.
  BuildSystemMessageSend(false, true, "hi", &message);
  EXPECT_EQ(message.cbToGame, 0);
  EXPECT_EQ(message.cbToRoom, 1);
}

// Each of the seven bits must enable exactly one box. The last row holds bits that enable none,
// and MayChangeRights must agree with whether at least one box is enabled.
TEST(AdminRecords, RightBoxesFollowTheMasterAndUserBits) {
  struct {
    DWORD bits;
    tagRightBoxes enabled;
  } cases[] = {
      {0, {false, false, false, false, false, false, false}},
      {0x01, {true, false, false, false, false, false, false}},
      {0x02, {false, true, false, false, false, false, false}},
      {0x04, {false, false, true, false, false, false, false}},
      {0x08, {false, false, false, true, false, false, false}},
      {0x10, {false, false, false, false, true, false, false}},
      {0x800, {false, false, false, false, false, true, false}},
      {0x1000, {false, false, false, false, false, false, true}},
      {0x20 | 0x40 | 0x2000, {false, false, false, false, false, false, false}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RightBoxesEnabled(c.bits), c.enabled) << c.bits;
    const bool any = c.enabled.noPlay || c.enabled.noLookOn || c.enabled.noWhisper || c.enabled.noHallChat ||
                     c.enabled.noGameChat || c.enabled.bindGame || c.enabled.bindAccount;
    EXPECT_EQ(MayChangeRights(c.bits), any) << c.bits;
  }
  // The user's restriction bits are read here, not the master's: the low five check the first five
  // boxes, and neither binding box gets checked.
  EXPECT_EQ(RightBoxesChecked(0x1F | 0x10000000), (tagRightBoxes{true, true, true, true, true, false, false}));
}

TEST(AdminRecords, ABoxTheMasterMayNotChangeKeepsTheUsersState) {
  // The user may not play; the master lacks bit 0x01 and the box shows unchecked: still sent set.
  const tagRightBoxes boxes{false, true, true, false, false, true, true};
  // The master may change only look-on and bind game, so those two follow the boxes. Whisper and
  // bind account are checked too but go out as 0, the user's present state.
  const tagUserRightSet set = BuildUserRightSet(2002, boxes, MASTER_NO_LOOK_ON | MASTER_BIND_GAME, RIGHT_NO_PLAY);
  const BYTE expected[] = {0xD2, 0x07, 0, 0, /*bind game*/ 1, /*bind account*/ 0, /*hall*/ 0, /*game*/ 0,
                           /*play*/ 1, /*whisper*/ 0, /*look on*/ 1, 0};
  EXPECT_EQ(Bytes(set), std::vector<BYTE>(std::begin(expected), std::end(expected)));
}

TEST(AdminRecords, FourteenRoomOptionButtons) {
  const tagRoomOptionButton* buttons = RoomOptionButtons();
  int closing = 0;
  for (int i = 0; i < RS_ROOM_OPTION_BUTTONS; ++i) {
    // Comparing addresses also catches a button id used twice, since the lookup could return only
    // one of the two entries.
    ASSERT_EQ(FindRoomOptionButton(buttons[i].wButton), &buttons[i]);
    EXPECT_GE(buttons[i].cbOption, 1);
    EXPECT_LE(buttons[i].cbOption, 7);
    if (buttons[i].cbOption == 6) ++closing;
  }
  EXPECT_EQ(closing, 2);
  EXPECT_EQ(FindRoomOptionButton(1082)->cbValue, 1);
  EXPECT_STREQ(FindRoomOptionButton(1101)->text, "允许“定时赠送”");
  EXPECT_EQ(FindRoomOptionButton(1101)->cbOption, 7);
  // An id between two that exist, so the lookup must match exactly and not by range.
  EXPECT_EQ(FindRoomOptionButton(1093), nullptr);
}

TEST_F(AdminRoom, EachRequestNeedsItsOwnMasterBit) {
  // Bit 0x20 matches none of the four requests below. Target, texts and button are otherwise
  // valid, so the refusal comes from the missing right.
  Serve(0x20);  // kicking only
  tagRightBoxes boxes{};
  EXPECT_EQ(h.room.SendWarning(2002, "x"), enAdminSend::NoRight);
  EXPECT_EQ(h.room.SendSystemMessage(true, true, "x"), enAdminSend::NoRight);
  EXPECT_EQ(h.room.SendUserRights(2002, boxes), enAdminSend::NoRight);
  EXPECT_EQ(h.room.SendRoomOption(1082), enAdminSend::NoRight);
  EXPECT_TRUE(h.server.sent.empty());
}

TEST_F(AdminRoom, WarningReachesAUserWhoLeftAndCameBack) {
  Serve(MASTER_WARNING);
  EXPECT_EQ(h.room.SendWarning(2002, ""), enAdminSend::EmptyText);
  // The same user id is tried while present, gone and back, so the target must be looked up at
  // each send. The ASSERTs stop the test if a move fails, as the later results would then mean
  // nothing.
  ASSERT_TRUE(h.Move(2002, INVALID_TABLE, INVALID_CHAIR, PLAYER_GONE));
  EXPECT_EQ(h.room.SendWarning(2002, "stop"), enAdminSend::TargetGone);
  ASSERT_TRUE(h.Arrive(User(2002, "bob")));
  EXPECT_EQ(h.room.SendWarning(2002, "stop"), enAdminSend::Sent);
  const auto sent = h.server.Of(RS_GROUP_MANAGE, RS_SEND_WARNING);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body.size(), 13u);
}

TEST_F(AdminRoom, SystemMessageNeedsATextAndAType) {
  Serve(MASTER_SYSTEM_MESSAGE);
  EXPECT_EQ(h.room.SendSystemMessage(true, false, ""), enAdminSend::EmptyText);
  // With a text given, the missing type is the only reason left to refuse. Both refusals must send
  // nothing before the valid message goes out.
  EXPECT_EQ(h.room.SendSystemMessage(false, false, "hello"), enAdminSend::NoType);
  EXPECT_TRUE(h.server.sent.empty());
  EXPECT_EQ(h.room.SendSystemMessage(true, true, "hello"), enAdminSend::Sent);
  const auto sent = h.server.Of(RS_GROUP_MANAGE, RS_SEND_SYSTEM_MESSAGE);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body[0], 1);
  EXPECT_EQ(sent[0].body[1], 1);
}

TEST_F(AdminRoom, RightsAndRoomOptionsAreSentWithTheirBodies) {
  Serve(MASTER_NO_WHISPER | MASTER_ROOM_OPTIONS);
  tagRightBoxes boxes{};  // all unchecked: only the whisper restriction may be lifted
  EXPECT_EQ(h.room.SendUserRights(2002, boxes), enAdminSend::Sent);
  // No user has this id. The single record counted below shows that the refused request was not
  // sent.
  EXPECT_EQ(h.room.SendUserRights(9999, boxes), enAdminSend::TargetGone);
  const auto rights = h.server.Of(RS_GROUP_MANAGE, RS_SET_USER_RIGHT);
  ASSERT_EQ(rights.size(), 1u);
  ASSERT_EQ(rights[0].body.size(), 12u);
  EXPECT_EQ(rights[0].body[8], 1);  // no play stays: the master may not change it
  EXPECT_EQ(rights[0].body[9], 0);  // no whisper lifted

  EXPECT_EQ(h.room.SendRoomOption(1087), enAdminSend::Sent);
  // Not the id of a button, so it is refused although the master has the right. The one body sent
  // is that of button 1087: option 5, value 0.
  EXPECT_EQ(h.room.SendRoomOption(1000), enAdminSend::NoType);
  const auto options = h.server.Of(RS_GROUP_MANAGE, RS_ROOM_OPTION);
  ASSERT_EQ(options.size(), 1u);
  EXPECT_EQ(options[0].body, (std::vector<BYTE>{5, 0}));
}

// Serve is not called, so there is no user 2002 and no master bit either; NotServing must be
// reported ahead of those reasons.
TEST(AdminRoomNotServing, NothingGoesBeforeTheRoomServes) {
  CRoomHarness h;
  EXPECT_EQ(h.room.SendWarning(2002, "x"), enAdminSend::NotServing);
  EXPECT_EQ(h.room.SendRoomOption(1082), enAdminSend::NotServing);
  EXPECT_TRUE(h.server.sent.empty());
}

}  // namespace
