/*
 * Checks how RoomOptionsFrom turns lobby settings into the tagRoomOptions a room works with.
 * Values reach the settings by two routes: written to a profile and then read by
 * LoadGlobalSettings, or set directly on the settings object. The kind rules and the server
 * settings are separate pointers, and either may be null, in which case defaults take their place.
 */
#include "lobby/rooms/room_options.h"

#include <gtest/gtest.h>

#include <cstring>

#include "lobby/options/memory_profile.h"
#include "lobby/options/tests/fake_protector.h"
#include "lobby/serverlist/tests/serverlist_fakes.h"

namespace {

// Members are built in declaration order, so profile and protector exist before settings, which is
// constructed from both. Keep settings last.
class RoomOptionsTest : public ::testing::Test {
 protected:
  CMemoryProfile profile;
  CFakeProtector protector;
  CGlobalSettings settings{profile, protector};
};

TEST_F(RoomOptionsTest, StoredOptionsReachTheRoom) {
  profile.WriteInt(kGlobalOptionSection, "ShowInOutMessage", 1);
  profile.WriteInt(kGlobalOptionSection, "InviteMode", INVITE_FROM_FRIENDS);
  profile.WriteInt(kGlobalOptionSection, "ChatTX", 0x123456);
  profile.WriteInt(kGlobalOptionSection, "MsgName", 0x00AA01);
  profile.WriteInt(kGlobalOptionSection, "MsgSysHead", 0x0000BB);
  profile.WriteInt(kGlobalOptionSection, "MsgSysString", 0xCC0000);
  profile.WriteInt(kGlobalOptionSection, "LimitDetest", 0);
  profile.WriteInt(kGlobalOptionSection, "AutoHideServerList", 1);
  // Kind rules are stored in a section named after the kind, so this name must equal the one given
  // to MakeKind below.
  profile.WriteInt("斗地主", "LimitWin", 1);
  profile.WriteInt("斗地主", "WinRate", 4500);
  profile.WriteInt("斗地主", "LimitScore", 1);
  profile.WriteInt("斗地主", "MaxScore", 900);
  profile.WriteInt("斗地主", "LessScore", -50);
  settings.LoadGlobalSettings();
  CListKind kind(nullptr, MakeKind(1, 10, "斗地主", "Dove.exe"));
  const tagRoomOptions options = RoomOptionsFrom(settings, settings.FindKindRules(&kind), nullptr);
  EXPECT_EQ(options.cbShowInOutMessage, 1);
  EXPECT_EQ(options.cbInviteMode, INVITE_FROM_FRIENDS);
  EXPECT_EQ(options.crChat, COLORREF(0x123456));
  // The four chat colours: the own text, names, and the head and text of system lines.
  EXPECT_EQ(options.crName, COLORREF(0x00AA01));
  EXPECT_EQ(options.crSysHead, COLORREF(0x0000BB));
  EXPECT_EQ(options.crSysText, COLORREF(0xCC0000));
  // LimitDetest was written to the global section, yet it arrives among the rules. cbLimitSameIP
  // was never written, so its 1 is a default.
  EXPECT_EQ(options.rules.cbLimitDetest, 0);
  EXPECT_EQ(options.rules.cbLimitSameIP, 1);
  EXPECT_EQ(options.rules.cbLimitWin, 1);
  EXPECT_EQ(options.rules.wWinRate, 4500);
  // No flee values were stored, so the limit is off and the rate is the default 5000.
  EXPECT_EQ(options.rules.cbLimitFlee, 0);
  EXPECT_EQ(options.rules.wFleeRate, 5000);
  EXPECT_EQ(options.rules.cbLimitScore, 1);
  EXPECT_EQ(options.rules.lMaxScore, 900);
  EXPECT_EQ(options.rules.lLessScore, -50);
  EXPECT_EQ(options.rules.cbPasswordOn, 0);
  EXPECT_STREQ(options.rules.szOwnPassword, "");
}

TEST_F(RoomOptionsTest, WithoutKindTheDefaultRulesAndServerPassword) {
  CListKind kind(nullptr, MakeKind(1, 10, "斗地主", "Dove.exe"));
  CListServer server(nullptr, &kind, MakeServer(10, 7, 1, 1, "一区"));
  CServerSettings* own = settings.FindServerSettings(&server);
  ASSERT_NE(own, nullptr);
  own->m_cbPassOn = 1;
  std::memset(own->m_szTablePass, 'x', sizeof(own->m_szTablePass));  // no terminator
  const tagRoomOptions options = RoomOptionsFrom(settings, nullptr, own);
  EXPECT_EQ(options.cbInviteMode, INVITE_FROM_ALL);
  EXPECT_EQ(options.rules.cbLimitWin, 0);
  // The default score bounds shut out practically nobody: the largest 32-bit value above, and two
  // more than the smallest below.
  EXPECT_EQ(options.rules.lMaxScore, 2147483647);
  EXPECT_EQ(options.rules.lLessScore, -2147483646);
  EXPECT_EQ(options.rules.cbPasswordOn, 1);
  // The source array is filled to its last byte, so the copy has to give up one character for its
  // NUL.
  EXPECT_EQ(std::strlen(options.rules.szOwnPassword), sizeof(options.rules.szOwnPassword) - 1);
}

// The first number of a pair is the stored mode, the second the mode the room must get.
class InviteModeTest : public RoomOptionsTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(InviteModeTest, UnknownModesInviteFromAll) {
  settings.m_nInviteMode = GetParam().first;
  EXPECT_EQ(RoomOptionsFrom(settings, nullptr, nullptr).cbInviteMode, GetParam().second);
}

// Modes 1 to 3 pass unchanged and the others become 1. 258 is 0x102, so narrowing it to a byte
// before the range check would wrongly yield mode 2.
INSTANTIATE_TEST_SUITE_P(Modes, InviteModeTest,
                         ::testing::Values(std::make_pair(1, 1), std::make_pair(2, 2), std::make_pair(3, 3),
                                           std::make_pair(0, 1), std::make_pair(4, 1), std::make_pair(-2, 1),
                                           std::make_pair(258, 1)));

}  // namespace
