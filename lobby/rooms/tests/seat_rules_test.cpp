/*
 * Checks who may sit where, from the plain rules up to what a click does. The first tests call the
 * functions that compute rates, compare a player with the rules and build the request bodies. The
 * others use a room on fake objects, where CanSitAt decides, RequestSitDown and RequestLookOn
 * send, and clicks, automatic seating and invitations lead to those requests. A request stays
 * pending until the server's answer, and that state influences the checks that follow.
 */
#include <gtest/gtest.h>

#include "lobby/rooms/tests/room_fakes.h"

namespace {

// All counts belong to user 2002, so a case differs from the others only in the numbers given
// here.
tagUserData Player(LONG wins, LONG losses, LONG draws, LONG escapes, LONG points = 0, BYTE relation = 0) {
  tagUserData u = User(2002, "bob");
  u.lWins = wins;
  u.lLosses = losses;
  u.lDraws = draws;
  u.lEscapes = escapes;
  u.lPoints = points;
  u.cbRelation = relation;
  return u;
}

TEST(SeatRules, Rates) {
  // Rates are in ten-thousandths of all games, draws and escapes included, and are rounded down: 2
  // wins of 3 games give 6666. With no games both rates are 0, which avoids a division by zero.
  struct {
    LONG w, l, d, e;
    WORD win, flee;
  } const cases[] = {
      {0, 0, 0, 0, 0, 0},
      {1, 1, 1, 1, 2500, 2500},
      {2, 1, 0, 0, 6666, 0},
      {0, 0, 0, 3, 0, 10000},
      {0x7FFFFFFF, 0x7FFFFFFF, 0, 0, 5000, 0},  // no overflow
      {-5, 5, 0, 0, 0, 0},                      // negative counts count as none
  };
  for (const auto& c : cases) {
    const tagUserData u = Player(c.w, c.l, c.d, c.e);
    EXPECT_EQ(WinRateOf(u), c.win) << c.w << " " << c.l << " " << c.d << " " << c.e;
    EXPECT_EQ(FleeRateOf(u), c.flee) << c.w << " " << c.l << " " << c.d << " " << c.e;
  }
}

TEST(SeatRules, CheckSeatPlayerTable) {
  // Every limit is on, so the order of the checks shows. The limits themselves are still allowed:
  // one escape in four games is exactly 2500 and passes, one in three is 3333 and is refused. The
  // row for a detested player breaks the win, flee and score limits as well, yet Detested is the
  // answer.
  tagSeatRuleSettings all{};
  all.cbLimitWin = 1;
  all.wWinRate = 5000;
  all.cbLimitFlee = 1;
  all.wFleeRate = 2500;
  all.cbLimitScore = 1;
  all.lMaxScore = 100;
  all.lLessScore = -100;
  all.cbLimitDetest = 1;
  // The lowest win limit that can refuse anyone: a player without games has rate 0, which is below
  // 1.
  tagSeatRuleSettings winOnly{};
  winOnly.cbLimitWin = 1;
  winOnly.wWinRate = 1;
  tagSeatRuleSettings fleeOnly{};
  fleeOnly.cbLimitFlee = 1;
  fleeOnly.wFleeRate = 0;
  struct {
    const char* what;
    const tagSeatRuleSettings& rules;
    tagUserData other;
    enSeatRefusal result;
  } const cases[] = {
      {"all pass", all, Player(3, 1, 0, 0, 0), enSeatRefusal::None},
      {"win rate exactly at the limit", all, Player(1, 1, 0, 0), enSeatRefusal::None},
      {"win rate below", all, Player(1, 2, 0, 0), enSeatRefusal::WinRateLow},
      {"no games fails any win rate", winOnly, Player(0, 0, 0, 0), enSeatRefusal::WinRateLow},
      {"no games never fails flee", fleeOnly, Player(0, 0, 0, 0), enSeatRefusal::None},
      {"flee exactly at the limit", all, Player(3, 0, 0, 1), enSeatRefusal::None},
      {"flee above", all, Player(2, 0, 0, 1), enSeatRefusal::FleeRateHigh},
      {"flee of zero with limit zero", fleeOnly, Player(4, 0, 0, 0), enSeatRefusal::None},
      {"score exactly max", all, Player(1, 0, 0, 0, 100), enSeatRefusal::None},
      {"score above max", all, Player(1, 0, 0, 0, 101), enSeatRefusal::ScoreHigh},
      {"score exactly less", all, Player(1, 0, 0, 0, -100), enSeatRefusal::None},
      {"score below less", all, Player(1, 0, 0, 0, -101), enSeatRefusal::ScoreLow},
      {"detested first", all, Player(0, 9, 0, 9, 999, RELATION_DETESTED), enSeatRefusal::Detested},
      {"detested without the limit", winOnly, Player(1, 0, 0, 0, 0, RELATION_DETESTED), enSeatRefusal::None},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckSeatPlayer(c.rules, c.other), c.result) << c.what;
  // There is no text for None, so the result must be checked before it is used as a format.
  EXPECT_EQ(SeatRefusalFormat(enSeatRefusal::None), nullptr);
  EXPECT_STREQ(SeatRefusalFormat(enSeatRefusal::WinRateLow), "[ %s ] 的胜率太低了，与你的设置不符！");
}

TEST(SeatRules, SeatRulesBodyIsByteExact) {
  tagSeatRuleSettings s{};
  s.cbPasswordOn = 1;
  s.cbLimitWin = 1;
  s.cbLimitFlee = 1;
  s.cbLimitScore = 1;
  s.cbLimitSameIP = 1;
  s.wWinRate = 0x1234;
  s.wFleeRate = 20000;  // above a whole: sent as the whole
  s.lMaxScore = 1000;
  s.lLessScore = -2;
  std::memset(s.szOwnPassword, 'p', sizeof(s.szOwnPassword));  // no NUL: cut to 32
  const std::vector<BYTE> b = Bytes(BuildSeatRules(s));
  // The flee rate of 20000 is limited to 10000, sent as 0x10 0x27. The score of -2 is sent in
  // two's complement, low byte first.
  const BYTE head[20] = {1, 1, 1, 1, 1, 0, 0x34, 0x12, 0x10, 0x27, 0, 0, 0xE8, 0x03, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(0, std::memcmp(b.data(), head, 20));
  // The password keeps 32 characters from offset 20. The four bytes after them are its NUL and the
  // filler up to 56, and all must be zero.
  for (int i = 20; i < 52; ++i) EXPECT_EQ(b[i], 'p') << i;
  for (int i = 52; i < 56; ++i) EXPECT_EQ(b[i], 0) << i;
}

TEST(SeatRules, SeatRequestBody) {
  tagSeatRequest r;
  // Table and chair take two bytes each, then comes a length byte that counts the NUL. Without a
  // password the length is still 1, so the request has 4 + 1 + 1 = 6 bytes. r starts
  // uninitialised, so only the returned number of bytes may be looked at.
  EXPECT_EQ(BuildSeatRequest(3, 1, nullptr, &r), 6);
  EXPECT_EQ(Bytes(r, 6), (std::vector<BYTE>{3, 0, 1, 0, 1, 0}));
  EXPECT_EQ(BuildSeatRequest(0xFFFF, 0xFFFF, "ab", &r), 8);
  EXPECT_EQ(Bytes(r, 8), (std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF, 3, 'a', 'b', 0}));
  const std::string longer(40, 'x');
  // 40 characters are cut to 32, and with the NUL the length becomes 33.
  EXPECT_EQ(BuildSeatRequest(0, 0, longer.c_str(), &r), 5 + 33);
  EXPECT_EQ(r.cbPasswordLen, 33);
}

// ---- Seat checks of a room --------------------------------------------------------------------

class SeatChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Serve(6, 4);
    h.Arrive(User(kOwnId, "me"));
  }
  // A table status carries both flags, so Lock also clears the play flag and Play also clears the
  // lock. Calling one after the other does not combine them.
  void Lock(WORD table) {
    const tagTableStatus s{table, 1, 0};
    h.Feed(RS_GROUP_TABLE, RS_TABLE_STATUS, Bytes(s));
  }
  void Play(WORD table) {
    const tagTableStatus s{table, 0, 1};
    h.Feed(RS_GROUP_TABLE, RS_TABLE_STATUS, Bytes(s));
  }
  CRoomHarness h{Options()};
  // Static, because it is called while the fixture is still being constructed.
  static tagRoomOptions Options() {
    tagRoomOptions o{};
    o.rules.cbLimitScore = 1;
    o.rules.lMaxScore = 50;
    o.rules.lLessScore = -50;
    o.rules.cbLimitDetest = 1;
    return o;
  }
};

TEST_F(SeatChecks, RangeAndOccupancy) {
  h.Arrive(User(2002, "bob", 0, 1, PLAYER_SEATED));
  // The arguments are table, chair, whether to look on, and whether the user may be asked or told
  // something. Table 6 and chair 4 are the first ones past the end of this room.
  EXPECT_FALSE(h.room.CanSitAt(6, 0, false, true));
  EXPECT_FALSE(h.room.CanSitAt(0, 4, false, true));
  EXPECT_FALSE(h.room.CanSitAt(0, 1, false, true));  // occupied
  EXPECT_FALSE(h.room.CanSitAt(0, 0, true, true));   // nobody to look on at
  EXPECT_TRUE(h.room.CanSitAt(0, 0, false, true));
  // These refusals are silent even in interactive mode.
  EXPECT_TRUE(h.view.messages.empty());
}

TEST_F(SeatChecks, PendingRequestRefusesOnlyWhenInteractive) {
  ASSERT_TRUE(h.room.RequestSitDown(1, 0));
  EXPECT_FALSE(h.room.CanSitAt(2, 0, false, true));
  EXPECT_EQ(h.view.messages.back(), RS_TEXT_PENDING);
  // The quiet check ignores the pending request and looks only at the seat.
  EXPECT_TRUE(h.room.CanSitAt(2, 0, false, false));
}

TEST_F(SeatChecks, PlayingUsersStay) {
  h.Move(kOwnId, 5, 0, PLAYER_PLAYING);
  EXPECT_FALSE(h.room.CanSitAt(1, 0, false, true));
  EXPECT_EQ(h.view.messages.back(), RS_TEXT_PLAYING_NO_MOVE);
}

TEST_F(SeatChecks, LookingOnNeedsAPlayingTableUnlessMaster) {
  h.Arrive(User(2002, "bob", 0, 1, PLAYER_SEATED));
  // Looking on needs an occupied chair as well as a running game; at first only the second is
  // missing.
  EXPECT_FALSE(h.room.CanSitAt(0, 1, true, true));
  Play(0);
  EXPECT_TRUE(h.room.CanSitAt(0, 1, true, true));
  // Looking on skips the player rules even with a player the own rules refuse.
  h.Find(2002)->GetUserRecord()->lPoints = 1000;
  EXPECT_TRUE(h.room.CanSitAt(0, 1, true, true));
}

TEST(SeatChecksMaster, AMasterMayLookOnAtAnIdleTable) {
  CRoomHarness h;
  h.Serve();
  tagUserData own = User(kOwnId, "boss");
  // A single administration bit is enough to count as a master here.
  own.dwAdminBits = 1;
  h.Arrive(own);
  h.Arrive(User(2002, "bob", 0, 1, PLAYER_SEATED));
  EXPECT_TRUE(h.room.CanSitAt(0, 1, true, true));
}

TEST_F(SeatChecks, LockedTablesAskForThePassword) {
  Lock(2);
  EXPECT_FALSE(h.room.CanSitAt(2, 0, false, false));  // quiet: refused, nothing asked
  EXPECT_EQ(h.view.passwordAsked, 0);
  EXPECT_FALSE(h.room.CanSitAt(2, 0, false, true));   // cancelled
  EXPECT_EQ(h.view.passwordAsked, 1);
  // From here on the prompt returns a password, where before it counted as cancelled.
  h.view.typedPassword = "open";
  ASSERT_TRUE(h.room.RequestLookOn(2, 0) == false);  // nobody there to look on at
  ASSERT_TRUE(h.room.RequestSitDown(2, 0));
  const auto sit = h.server.Of(RS_GROUP_USER, RS_SIT_DOWN);
  ASSERT_EQ(sit.size(), 1u);
  // Table 2, chair 0, then length 5 for "open" with its NUL. This is the only sit-down request, so
  // the refused checks before it sent nothing.
  EXPECT_EQ(sit[0].body, (std::vector<BYTE>{2, 0, 0, 0, 5, 'o', 'p', 'e', 'n', 0}));
}

TEST_F(SeatChecks, PlayersAtTheTableAreCheckedInChairOrder) {
  tagUserData high = User(2002, "high", 3, 2, PLAYER_SEATED);
  high.lPoints = 60;
  tagUserData hated = User(3003, "hated", 3, 1, PLAYER_SEATED);
  // Set before the arrivals, so the relation is known when user 3003 enters.
  h.view.relations = {{3003, RELATION_DETESTED}};
  h.Arrive(high);
  h.Arrive(hated);
  // The player with 60 points, above the limit of 50, arrived first but sits at chair 2. The
  // detested one at chair 1 is met first and names the refusal.
  EXPECT_FALSE(h.room.CanSitAt(3, 0, false, true));
  EXPECT_EQ(h.view.messages.back(), "你设置了不与不受欢迎的玩家游戏，此桌有你不欢迎的玩家 [ hated ] ！");
  // With chair 1 empty again, the same check goes on to chair 2 and reports the score.
  h.Move(3003, INVALID_TABLE, INVALID_CHAIR, PLAYER_IN_ROOM);
  EXPECT_FALSE(h.room.CanSitAt(3, 0, false, true));
  EXPECT_EQ(h.view.messages.back(), "[ high ] 的积分太高了，与你的设置不符！");
  EXPECT_TRUE(h.server.Of(RS_GROUP_USER, RS_SIT_DOWN).empty());
}

TEST_F(SeatChecks, ClicksOnChairs) {
  h.Arrive(User(2002, "bob", 0, 1, PLAYER_SEATED));
  Play(0);
  // An occupied chair: look on.
  h.room.OnTableLeftHit(0, 1);
  ASSERT_EQ(h.server.Of(RS_GROUP_USER, RS_LOOK_ON).size(), 1u);
  EXPECT_EQ(h.room.GetPendingTable(), 0);
  // The pending seat itself does nothing.
  h.room.OnTableLeftHit(0, 1);
  EXPECT_EQ(h.server.Of(RS_GROUP_USER, RS_LOOK_ON).size(), 1u);
  // The look-on is granted, which answers the request; then the user sits elsewhere.
  h.Move(kOwnId, 0, 1, PLAYER_WATCHING);
  EXPECT_EQ(h.room.GetPendingTable(), INVALID_TABLE);
  h.Move(kOwnId, 1, 2, PLAYER_READY);
  // The own chair while ready: stand up.
  h.room.OnTableLeftHit(1, 2);
  EXPECT_EQ(h.server.Of(RS_GROUP_USER, RS_STAND_UP).size(), 1u);
  // While playing: nothing.
  h.Move(kOwnId, 1, 2, PLAYER_PLAYING);
  h.room.OnTableLeftHit(1, 2);
  EXPECT_EQ(h.server.Of(RS_GROUP_USER, RS_STAND_UP).size(), 1u);
}

// In a hiding room the clicked chair is not sent. Table and chair go out as 0xFFFF, so the choice
// is left to the server.
TEST(SeatClicks, HidingRoomLetsTheServerChoose) {
  CRoomHarness h;
  h.Serve(4, 4, 1);
  h.Arrive(User(kOwnId, "me"));
  h.room.OnTableLeftHit(0, 2);
  const auto sit = h.server.Of(RS_GROUP_USER, RS_SIT_DOWN);
  ASSERT_EQ(sit.size(), 1u);
  EXPECT_EQ(sit[0].body, (std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF, 1, 0}));
  h.room.OnAutoSeat();
  // The first request has had no answer yet, but automatic seating still sends a second one.
  EXPECT_EQ(h.server.Of(RS_GROUP_USER, RS_SIT_DOWN).size(), 2u);
  ASSERT_EQ(h.view.flashes.size(), 1u);
  // The flash still marks a real place, chair 3 of table 0, since 7 % 4 = 3.
  EXPECT_EQ(h.view.flashes[0], std::make_pair(WORD(0), WORD(7 % 4)));
}

TEST(SeatClicks, ClosedRoomOffersToLeave) {
  CRoomHarness h;
  h.Serve();
  h.room.OnSocketShut(RS_SHUT_NETWORK);
  // Table 9 does not exist, so the click is dropped before the state of the link matters.
  h.room.OnTableLeftHit(9, 0);
  EXPECT_TRUE(h.view.questions.empty());
  h.room.OnTableLeftHit(0, 0);
  EXPECT_EQ(h.view.questions, std::vector<std::string>{RS_TEXT_LINK_GONE_LEAVE});
  EXPECT_EQ(h.view.closeRoom, 1);
}

TEST(AutoSeat, TwoChairTablesAreNotTakenWholeOnTheFirstPass) {
  CRoomHarness h;
  h.Serve(3, 2);
  h.Arrive(User(kOwnId, "me"));
  // Tables 0 and 1 stay empty. With two chairs each they are passed over at first, although they
  // come before table 2.
  h.Arrive(User(2002, "bob", 2, 0, PLAYER_SEATED));
  h.room.OnAutoSeat();
  // Table 2 is half full: the first pass takes its last free chair.
  EXPECT_EQ(h.room.GetPendingTable(), 2);
  EXPECT_EQ(h.room.GetPendingChair(), 1);
  EXPECT_EQ(h.view.flashes.back(), std::make_pair(WORD(2), WORD(1)));
}

TEST(AutoSeat, SecondPassTakesAWholeTable) {
  CRoomHarness h;
  h.Serve(3, 2);
  h.Arrive(User(kOwnId, "me"));
  // No table is half full, so the first pass finds nothing and the second accepts an empty one. It
  // takes chair 1 of table 0, not chair 0.
  h.room.OnAutoSeat();
  EXPECT_EQ(h.room.GetPendingTable(), 0);
  EXPECT_EQ(h.room.GetPendingChair(), 1);
  EXPECT_EQ(h.server.Of(RS_GROUP_USER, RS_SIT_DOWN).size(), 1u);
}

TEST(AutoSeat, NothingFoundAndRefusals) {
  CRoomHarness h;
  h.Serve(2, 2);
  h.Arrive(User(kOwnId, "me"));
  for (WORD t = 0; t < 2; ++t) {
    h.Arrive(User(2000 + t * 2, "a", t, 0, PLAYER_SEATED));
    h.Arrive(User(2001 + t * 2, "b", t, 1, PLAYER_SEATED));
  }
  h.room.OnAutoSeat();
  EXPECT_EQ(h.view.messages.back(), RS_TEXT_NO_TABLE_FOUND);
  // A search without success leaves no table remembered as the last automatic one.
  EXPECT_EQ(h.room.GetLastAutoTable(), INVALID_TABLE);
  // The playing state is checked before the search, so the message now differs although the tables
  // are still full.
  h.Move(kOwnId, 0, 0, PLAYER_PLAYING);
  h.room.OnAutoSeat();
  EXPECT_EQ(h.view.messages.back(), RS_TEXT_PLAYING_NO_AUTO);
}

TEST(Invitations, AcceptedInvitationSitsOrFindsTheTableFull) {
  CRoomHarness h;
  h.Serve(3, 2);
  h.Arrive(User(kOwnId, "me"));
  h.Arrive(User(2002, "bob", 1, 0, PLAYER_SEATED));
  const tagInviteUser invite{1, 0, 2002};
  EXPECT_TRUE(h.Feed(RS_GROUP_USER, RS_INVITE, Bytes(invite)));
  // The question counts tables from 1, so table 1 is shown as 2. Chair 0 belongs to the inviter,
  // which leaves chair 1 for the own user.
  EXPECT_EQ(h.view.questions.back(), "[ bob ] 邀请你加入第 [ 2 ] 游戏桌进行游戏，是否同意？");
  EXPECT_EQ(h.room.GetPendingTable(), 1);
  EXPECT_EQ(h.room.GetPendingChair(), 1);
  // The last chair was just taken.
  CRoomHarness full;
  full.Serve(3, 2);
  full.Arrive(User(kOwnId, "me"));
  full.Arrive(User(2002, "bob", 1, 0, PLAYER_SEATED));
  full.Arrive(User(3003, "carl", 1, 1, PLAYER_SEATED));
  // The invitation is valid in itself and Feed returns true; only the user is told that no chair
  // is left.
  EXPECT_TRUE(full.Feed(RS_GROUP_USER, RS_INVITE, Bytes(invite)));
  EXPECT_EQ(full.view.messages.back(), RS_TEXT_TABLE_FULL);
}

TEST(Invitations, IgnoredCases) {
  // Each row has a single reason to be ignored. Modes 2 and 3 are tried with a neutral inviter,
  // and mode 0 refuses nobody, which leaves the table, the inviter or the relation as the cause.
  struct {
    const char* what;
    BYTE mode;
    BYTE relation;
    WORD table;
    DWORD inviter;
  } const cases[] = {
      {"table beyond the count", 0, 0, 3, 2002},
      {"unknown inviter", 0, 0, 1, 9999},
      {"detested inviter", 0, RELATION_DETESTED, 1, 2002},
      {"no invitations", 3, 0, 1, 2002},
      {"friends only", 2, 0, 1, 2002},
  };
  for (const auto& c : cases) {
    tagRoomOptions options{};
    options.cbInviteMode = c.mode;
    CRoomHarness h(options);
    h.view.relations = {{2002, c.relation}};
    h.Serve(3, 2);
    h.Arrive(User(kOwnId, "me"));
    h.Arrive(User(2002, "bob", 1, 0, PLAYER_SEATED));
    const tagInviteUser invite{c.table, 0, c.inviter};
    // Ignoring an invitation is not a protocol error, even for table 3 in a room whose tables are
    // 0 to 2.
    EXPECT_TRUE(h.Feed(RS_GROUP_USER, RS_INVITE, Bytes(invite))) << c.what;
    EXPECT_TRUE(h.view.questions.empty()) << c.what;
  }
}

}  // namespace
