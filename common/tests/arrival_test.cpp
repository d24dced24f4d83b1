/*
 * Checks the user arrival record in both directions: DecodeArrival turning a body into
 * tagUserData, and EncodeArrival writing one. Bodies are a 292-byte head, which Head fills with
 * telling values, followed by typed blocks. The tests cover what the Server and Channel forms each
 * carry, the refusal of malformed bodies, the hiding of other users' details through a
 * tagArrivalContext, and the size limits of the text fields. Offsets and sizes are mostly written
 * out as numbers, so a change in the wire layout shows up here.
 */
#include "common/arrival.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "wire/testing/byte_builder.h"
#include "wire/packet.h"

namespace {

constexpr DWORD kOwnId = 500;

// A head at the offsets of the arrival table, every field with its own value.
CBytes Head(DWORD userId) {
  CBytes head(292);
  head.U16(0, 17).U32(4, userId).U32(8, 9001).U32(12, 33).U32(16, 0x40).U32(20, 250).U32(24, 0x80);
  head.U8(28, 1).U8(29, 3).U8(30, 0).U16(32, 7).U16(34, 2).U8(36, PLAYER_READY);
  head.U32(40, 1200).U32(44, 11).U32(48, 12).U32(52, 40).U32(56, 30).U32(60, 5).U32(64, 2).U32(68, 777);
  // The prop holdings start at 76, four bytes each; entry 12 sits at 124 and ends where the age at
  // 128 begins, so an index slip would show.
  head.U32(72, 9).U32(76, 21).U32(76 + 12 * 4, 22).U32(128, 28);
  return head;
}

TEST(Arrival, ServerFormHeadFillsTheRecord) {
  CBytes body = Head(42);
  body.TextBlock(wire::BLOCK_NAME, "Alice").TextBlock(wire::BLOCK_CLUB_NAME, "Club");
  tagArrivalContext context{kOwnId, false};
  tagUserData user;
  ASSERT_TRUE(DecodeArrival(body.data(), body.size(), enArrivalForm::Server, &context, &user));
  EXPECT_EQ(user.wAvatar, 17);
  EXPECT_EQ(user.dwAccountNo, 42u);
  EXPECT_EQ(user.dwPlayNo, 9001u);
  EXPECT_EQ(user.dwAuxNumber, 33u);
  EXPECT_EQ(user.dwRestrictBits, 0x40u);
  EXPECT_EQ(user.lBonusValue, 250);
  EXPECT_EQ(user.dwAdminBits, 0x80u);
  EXPECT_EQ(user.cbSex, 1);
  EXPECT_EQ(user.cbVipLevel, 3);
  EXPECT_EQ(user.wTableNo, 7);
  EXPECT_EQ(user.wSeatNo, 2);
  EXPECT_EQ(user.cbState, PLAYER_READY);
  EXPECT_EQ(user.lPoints, 1200);
  EXPECT_EQ(user.lPointsAux1, 11);
  EXPECT_EQ(user.lPointsAux2, 12);
  EXPECT_EQ(user.lWins, 40);
  EXPECT_EQ(user.lLosses, 30);
  EXPECT_EQ(user.lDraws, 5);
  EXPECT_EQ(user.lEscapes, 2);
  EXPECT_EQ(user.lExp, 777);
  EXPECT_EQ(user.dwAvatarStamp, 9u);
  EXPECT_EQ(user.dwAge, 28u);
  EXPECT_EQ(user.dwOwnedProps[0], 0u) << "the server form carries no prop holdings";
  EXPECT_STREQ(user.szUserName, "Alice");
  EXPECT_STREQ(user.szClubName, "Club");
  EXPECT_EQ(user.cbRelation, 0);
}

TEST(Arrival, ChannelFormCarriesPropsAndRelationButNoAgeOrPersonalFields) {
  CBytes body = Head(42);
  // The city block is well formed but belongs to the server form, so this decode must pass over
  // it.
  body.TextBlock(wire::BLOCK_NAME, "Bob").Block(wire::BLOCK_RELATION, "\x02").TextBlock(wire::BLOCK_CITY, "city");
  tagArrivalContext context{kOwnId, false};
  tagUserData user;
  ASSERT_TRUE(DecodeArrival(body.data(), body.size(), enArrivalForm::Channel, &context, &user));
  EXPECT_EQ(user.dwOwnedProps[0], 21u);
  EXPECT_EQ(user.dwOwnedProps[12], 22u);
  EXPECT_EQ(user.dwAge, 0u);
  EXPECT_EQ(user.cbRelation, RELATION_DETESTED);
  EXPECT_STREQ(user.szCity, "");
}

TEST(Arrival, RefusesShortBodiesAndUnknownStatusWithNothingChanged) {
  tagUserData user{};
  user.dwAccountNo = 1234;
  tagArrivalContext context{kOwnId, true};
  CBytes shortBody = Head(kOwnId);
  // One byte less than the fixed head is already too short.
  shortBody.bytes().resize(291);
  EXPECT_FALSE(DecodeArrival(shortBody.data(), shortBody.size(), enArrivalForm::Server, &context, &user));
  CBytes badStatus = Head(kOwnId);
  // Status 7 is what gets the body refused. Master order 3 with the own id would switch hiding off
  // in an accepted body, so the context check below shows that the order takes no effect when the
  // status is bad.
  badStatus.U8(36, 7).U8(30, 3);
  EXPECT_FALSE(DecodeArrival(badStatus.data(), badStatus.size(), enArrivalForm::Server, &context, &user));
  EXPECT_EQ(user.dwAccountNo, 1234u);
  EXPECT_TRUE(context.bHideUserInfo) << "a refused arrival must not clear the hiding";
  EXPECT_FALSE(DecodeArrival(nullptr, 300, enArrivalForm::Server, &context, &user));
}

TEST(Arrival, HidingRoomBlanksOtherUsersButNotTheOwnUser) {
  // Hiding blanks the name, motto, scores, avatar, play number and age, while the account id,
  // rights bits, table, seat and status must come through.
  tagArrivalContext context{kOwnId, true};
  CBytes other = Head(42);
  other.TextBlock(wire::BLOCK_NAME, "Carol").TextBlock(wire::BLOCK_MOTTO, "secret");
  tagUserData user;
  ASSERT_TRUE(DecodeArrival(other.data(), other.size(), enArrivalForm::Server, &context, &user));
  EXPECT_STREQ(user.szUserName, kHiddenUserName);
  EXPECT_STREQ(user.szMotto, "");
  EXPECT_EQ(user.lPoints, 0);
  EXPECT_EQ(user.lWins, 0);
  EXPECT_EQ(user.wAvatar, 0);
  EXPECT_EQ(user.dwAvatarStamp, 0u);
  EXPECT_EQ(user.dwPlayNo, 0u);
  EXPECT_EQ(user.dwAge, 0u);
  EXPECT_EQ(user.dwAccountNo, 42u);
  EXPECT_EQ(user.dwRestrictBits, 0x40u);
  EXPECT_EQ(user.dwAdminBits, 0x80u);
  EXPECT_EQ(user.wTableNo, 7);
  EXPECT_EQ(user.wSeatNo, 2);
  EXPECT_EQ(user.cbState, PLAYER_READY);

  // The same record is decoded into again, so the own user's values must replace the blanked ones.
  CBytes own = Head(kOwnId);
  own.TextBlock(wire::BLOCK_NAME, "Me");
  ASSERT_TRUE(DecodeArrival(own.data(), own.size(), enArrivalForm::Server, &context, &user));
  EXPECT_STREQ(user.szUserName, "Me");
  EXPECT_EQ(user.lPoints, 1200);
  EXPECT_TRUE(context.bHideUserInfo) << "an own user without master order keeps the hiding";
}

TEST(Arrival, OwnMasterOfOrderTwoSwitchesHidingOff) {
  struct Case {
    DWORD id;
    BYTE order;
    bool hideAfter;
  } cases[] = {{kOwnId, 2, false}, {kOwnId, 1, true}, {42, 5, true}};
  for (const Case& c : cases) {
    tagArrivalContext context{kOwnId, true};
    CBytes body = Head(c.id);
    body.U8(30, c.order);
    tagUserData user;
    ASSERT_TRUE(DecodeArrival(body.data(), body.size(), enArrivalForm::Server, &context, &user));
    EXPECT_EQ(context.bHideUserInfo, c.hideAfter) << "id " << c.id << " order " << int(c.order);
  }
  // The lifted hiding lives in the context, not in the record: once the own user's arrival has
  // cleared it, a later arrival of user 42 through the same context shows its name and points.
  tagArrivalContext context{kOwnId, true};
  CBytes master = Head(kOwnId);
  master.U8(30, 2);
  tagUserData user;
  ASSERT_TRUE(DecodeArrival(master.data(), master.size(), enArrivalForm::Server, &context, &user));
  CBytes later = Head(42);
  later.TextBlock(wire::BLOCK_NAME, "Dave");
  ASSERT_TRUE(DecodeArrival(later.data(), later.size(), enArrivalForm::Server, &context, &user));
  EXPECT_STREQ(user.szUserName, "Dave");
  EXPECT_EQ(user.lPoints, 1200);
}

// One text field: its block type, its size in tagUserData including the NUL, and its offset there.
struct LimitCase {
  WORD type;
  std::size_t limit;
  std::size_t offset;
};

class ArrivalBlockLimits : public ::testing::TestWithParam<LimitCase> {};

// A block of the field's size is taken (its last byte given up for the NUL); one byte more is skipped.
TEST_P(ArrivalBlockLimits, BlockUpToTheFieldSizeIsTakenLargerIsSkipped) {
  const LimitCase& c = GetParam();
  tagArrivalContext context{kOwnId, false};
  tagUserData user;
  CBytes fits = Head(42);
  fits.Block(c.type, std::string(c.limit, 'q'));
  ASSERT_TRUE(DecodeArrival(fits.data(), fits.size(), enArrivalForm::Server, &context, &user));
  const char* field = reinterpret_cast<const char*>(&user) + c.offset;
  EXPECT_EQ(std::string(field), std::string(c.limit - 1, 'q'));

  // Two-byte characters up to the field's end: the one that would hold the NUL goes whole.
  std::string wide(c.limit % 2, 'q');
  while (wide.size() < c.limit) wide += "\xD6\xD0";
  // For a 32-byte field, wide is 16 pairs; the NUL needs byte 31, so the pair at 30 and 31 is
  // dropped and 30 bytes remain. An odd limit starts with one q, so there too the last pair ends
  // exactly at the field's end.
  CBytes full = Head(42);
  full.Block(c.type, wide);
  ASSERT_TRUE(DecodeArrival(full.data(), full.size(), enArrivalForm::Server, &context, &user));
  EXPECT_EQ(std::string(field), wide.substr(0, c.limit - 2));

  CBytes tooLong = Head(42);
  // The block that follows the oversized one must fill a different field; for the name case that
  // is the motto.
  const bool name = c.type == wire::BLOCK_NAME;
  tooLong.Block(c.type, std::string(c.limit + 1, 'q')).TextBlock(name ? wire::BLOCK_MOTTO : wire::BLOCK_NAME, "after");
  ASSERT_TRUE(DecodeArrival(tooLong.data(), tooLong.size(), enArrivalForm::Server, &context, &user));
  EXPECT_STREQ(field, "");
  EXPECT_STREQ(name ? user.szMotto : user.szUserName, "after") << "blocks behind a skipped one are still read";
}

// Takes size and offset from the struct itself, so a resized field changes its test case along
// with it.
#define LIMIT(type, field) LimitCase{type, sizeof(tagUserData::field), offsetof(tagUserData, field)}
INSTANTIATE_TEST_SUITE_P(
    Fields, ArrivalBlockLimits,
    ::testing::Values(LIMIT(3, szUserName), LIMIT(9, szMotto), LIMIT(11, szRemark), LIMIT(301, szClubName),
                      LIMIT(400, szFriendAim), LIMIT(401, szMarriage), LIMIT(402, szFavFood), LIMIT(403, szFavPlace),
                      LIMIT(404, szHobbies), LIMIT(405, szOtherContact), LIMIT(406, szProvince), LIMIT(407, szCity),
                      LIMIT(408, szMobile), LIMIT(409, szNickname)));
#undef LIMIT

// Sets fields that just one form carries: relation and props for the channel form, city and age
// for the server form. Starting from EmptyUserData leaves the remark and club name empty.
tagUserData SampleUser() {
  tagUserData user = EmptyUserData();
  user.wAvatar = 4;
  user.dwAccountNo = 77;
  user.dwPlayNo = 7007;
  user.lPoints = -30;
  user.lWins = 3;
  user.wTableNo = 1;
  user.wSeatNo = 0;
  user.cbState = PLAYER_PLAYING;
  user.cbRelation = RELATION_FRIEND;
  user.dwOwnedProps[5] = 8;
  user.dwAge = 30;
  std::strcpy(user.szUserName, "Eve");
  std::strcpy(user.szMotto, "m");
  std::strcpy(user.szCity, "c");
  return user;
}

TEST(Arrival, ChannelFormWritesBlocksInOrderAndReadsBack) {
  const tagUserData user = SampleUser();
  BYTE out[4096];
  const WORD size = EncodeArrival(user, enArrivalForm::Channel, out, sizeof(out));
  // Blocks: name "Eve" (4), relation (1), motto "m" (2), empty remark (1), empty club (1).
  ASSERT_EQ(size, 292 + (4 + 4) + (4 + 1) + (4 + 2) + (4 + 1) + (4 + 1));
  const WORD expectTypes[] = {3, 304, 9, 11, 301};
  wire::CPacketReader reader(out + 292, WORD(size - 292));
  for (WORD type : expectTypes) {
    wire::tagBlockHead head;
    reader.NextBlock(&head);
    EXPECT_EQ(head.type, type);
  }
  DWORD age;
  std::memcpy(&age, out + 128, 4);
  EXPECT_EQ(age, 0u) << "the channel form carries no age";

  tagArrivalContext context{0, false};
  tagUserData back;
  ASSERT_TRUE(DecodeArrival(out, size, enArrivalForm::Channel, &context, &back));
  EXPECT_EQ(back.dwAccountNo, 77u);
  EXPECT_EQ(back.lPoints, -30);
  EXPECT_EQ(back.dwOwnedProps[5], 8u);
  EXPECT_EQ(back.cbRelation, RELATION_FRIEND);
  EXPECT_STREQ(back.szUserName, "Eve");
  EXPECT_STREQ(back.szCity, "");
}

TEST(Arrival, ServerFormRoundTripsPersonalFields) {
  const tagUserData user = SampleUser();
  BYTE out[1024];
  const WORD size = EncodeArrival(user, enArrivalForm::Server, out, sizeof(out));
  tagArrivalContext context{0, false};
  tagUserData back;
  ASSERT_TRUE(DecodeArrival(out, size, enArrivalForm::Server, &context, &back));
  EXPECT_STREQ(back.szCity, "c");
  EXPECT_EQ(back.dwAge, 30u);
  // Relation and props were set in the sample, but the server form drops them, so they read back
  // as zero.
  EXPECT_EQ(back.cbRelation, 0);
  EXPECT_EQ(back.dwOwnedProps[5], 0u);
}

TEST(Arrival, EncodeSkipsBlocksThatDoNotFitAndTriesTheNext) {
  tagUserData user = SampleUser();
  std::memset(user.szUserName, 'n', 31);
  user.szUserName[31] = 'X';  // no NUL inside the field: cut to 31 characters
  BYTE out[292 + 20];
  // Name needs 36 bytes and does not fit the 20; relation (5), motto (6), remark (5) do; club not.
  const WORD size = EncodeArrival(user, enArrivalForm::Channel, out, sizeof(out));
  // Those three take 16 of the 20 bytes; the 4 left cannot hold an empty club block of 5.
  EXPECT_EQ(size, 292 + 5 + 6 + 5);
  // A buffer one byte short of the head gives size 0 rather than a cut head.
  EXPECT_EQ(EncodeArrival(user, enArrivalForm::Channel, out, 291), 0);

  BYTE big[400];
  const WORD full = EncodeArrival(user, enArrivalForm::Channel, big, sizeof(big));
  WORD nameSize;
  std::memcpy(&nameSize, big + 292, 2);
  // This is 31 characters and the NUL; the X in the field's last byte gives way to it, which the
  // next check finds at offset 31 of the block's data.
  EXPECT_EQ(nameSize, 32);
  EXPECT_EQ(big[292 + 4 + 31], 0);
  // With room for all five blocks the size is 292 + 57 = 349, against 308 above.
  EXPECT_GT(full, size);
}

}  // namespace
