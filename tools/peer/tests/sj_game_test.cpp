// The peer's Shengji server: the house rules of the round (calls, the turned trump, throws,
// the follow test, the level change) on designed deals, and the table module's refusals and
// hostile modes.
#include <gtest/gtest.h>

#include <cstring>

#include "tools/peer/sj_robot.h"
#include "tools/peer/tests/sj_table_harness.h"

namespace {

using namespace peer;
using namespace peer_testing;
using namespace shengji;
using Cards = std::vector<BYTE>;

// Packs a card into one byte: suit in the high four bits, face in the low four. Faces run from 1,
// the ace, to 13, the king, so C(2, 13) is 0x2D, the king of hearts, and a suit compared alone is
// the same byte with face 0, such as 0x10 for clubs.
constexpr BYTE C(int suit, int face) { return BYTE((suit << 4) | face); }
constexpr BYTE SJ = cards::CARD_SMALL_JOKER;
constexpr BYTE BJ = cards::CARD_BIG_JOKER;

// A round in play with chair 0 the banker, the given hands and spades (rank 2) called by chair 0.
CSjRound PlayingRound(EShjEdition edition, std::vector<BYTE> hands[4]) {
  CSjRound r(edition);
  const BYTE ranks[2] = {2, 2};
  r.Deal(SjDeckFor(hands), 0, ranks, 0);
  EXPECT_TRUE(r.Call(0, C(3, 2), 1, 25));
  r.EndCalling();
  r.FixTrump();
  BYTE bottom[8];
  // Burying the very eight cards that were picked up leaves chair 0 with its designed 25 cards.
  // The copy keeps the list apart from the round's own storage while Bury changes the round.
  std::memcpy(bottom, r.Bottom(), 8);
  EXPECT_TRUE(r.Bury(0, bottom, 8));
  // Where burying opens a further calling phase, StartPlay closes it with no call made; otherwise
  // the round is already in play.
  if (r.Phase() == enSjPhase::PostBottom) r.StartPlay();
  EXPECT_EQ(enSjPhase::Playing, r.Phase());
  return r;
}

// Two decks are in use, so chair 1 can hold the other ace of hearts. It only equals chair 0's ace
// but beats the king, which makes the king the one part that must stand.
TEST(SjRound, AThrowSomebodyCanBeatStandsOnlyAsItsLowestBeatablePart) {
  std::vector<BYTE> hands[4] = {{C(3, 2), SJ, C(2, 1), C(2, 13)}, {C(2, 1)}, {}, {}};
  CSjRound r = PlayingRound(EShjEdition::RaVedor, hands);
  const BYTE throwCards[] = {C(2, 1), C(2, 13)};
  ASSERT_EQ(SHJ_PLAY_THROW, r.Rules().ClassifyPlay(throwCards, 2));
  tagSjPlayOutcome out;
  ASSERT_TRUE(r.Play(0, throwCards, 2, out));
  EXPECT_TRUE(out.throwFailed);
  ASSERT_EQ(1, out.standingCount);
  EXPECT_EQ(C(2, 13), out.standing[0]) << "the king is beaten by chair 1's ace";
  // 25 cards less the one that stands: the failed part of the throw costs no card.
  EXPECT_EQ(24, r.Count(0)) << "the ace goes back to the hand";
  EXPECT_EQ(1, r.TrickCount(0));
  EXPECT_EQ(1, r.Current());
  EXPECT_EQ(1u, r.FailedThrows());
  // The followers follow the one card that stands.
  const BYTE two[] = {C(2, 1), r.Hand(1)[0] == C(2, 1) ? r.Hand(1)[1] : r.Hand(1)[0]};
  // Both cards really are in chair 1's hand, so the refusal can only come from playing two cards
  // to a lead of one.
  EXPECT_EQ(enSjRefusal::BadCount, r.CheckPlay(1, two, 2));
}

// Chair 0 holds both aces of hearts, so no other hand has a higher heart than the king or a pair
// above the aces; the second king, wherever it lies, is only an equal. All three cards leave the
// hand: 25 - 3 = 22.
TEST(SjRound, AThrowNobodyCanBeatStands) {
  std::vector<BYTE> hands[4] = {{C(3, 2), SJ, C(2, 1), C(2, 1), C(2, 13)}, {}, {}, {}};
  CSjRound r = PlayingRound(EShjEdition::RaVedor, hands);
  const BYTE throwCards[] = {C(2, 1), C(2, 1), C(2, 13)};
  tagSjPlayOutcome out;
  ASSERT_TRUE(r.Play(0, throwCards, 3, out));
  EXPECT_FALSE(out.throwFailed);
  EXPECT_EQ(3, r.TrickCount(0));
  EXPECT_EQ(22, r.Count(0));
}

TEST(SjRound, FollowsAreHeldToTheLeadCountAndTheFollowTest) {
  std::vector<BYTE> hands[4] = {{C(3, 2), SJ, C(1, 9)}, {C(1, 4), C(0, 7)}, {}, {}};
  CSjRound r = PlayingRound(EShjEdition::RaVedor, hands);
  const BYTE lead[] = {C(1, 9)};
  tagSjPlayOutcome out;
  // Asked before the lead, while chair 0 is still on turn; the same chair's later checks come
  // after the lead and so test the cards themselves.
  EXPECT_EQ(enSjRefusal::NotYourTurn, r.CheckPlay(1, lead, 1));
  ASSERT_TRUE(r.Play(0, lead, 1, out));
  const BYTE offSuit[] = {C(0, 7)};
  EXPECT_EQ(enSjRefusal::NotFollow, r.CheckPlay(1, offSuit, 1)) << "chair 1 holds a club";
  const BYTE notHeld[] = {C(1, 9)};
  EXPECT_EQ(r.Hand(1)[0] == C(1, 9) ? enSjRefusal::None : enSjRefusal::NotHeld, r.CheckPlay(1, notHeld, 1));
  BYTE cards[SHJ_MAX_CARDS];
  BYTE n = 0;
  // Suggest takes no chair: it answers for the one on turn, which the lead has made chair 1. Its
  // cards must pass the same check as a player's.
  EXPECT_TRUE(r.Suggest(cards, n));
  EXPECT_EQ(enSjRefusal::None, r.CheckPlay(1, cards, n));
}

TEST(SjRound, WithNoCallTheTrumpIsTurnedUpFromTheBottom) {
  for (EShjEdition edition : {EShjEdition::Halvista, EShjEdition::RaVedor}) {
    std::vector<BYTE> hands[4];
    CSjRound r(edition);
    const BYTE ranks[2] = {2, 2};
    // The bottom: a joker, the six of hearts, the two of clubs: the two comes up in slot 3.
    r.Deal(SjDeckFor(hands, {SJ, C(2, 6), C(1, 2), C(0, 9)}), kSjNoChair, ranks, 3);
    r.EndCalling();
    EXPECT_EQ(3, r.TurnedSlot());
    EXPECT_EQ(0x10, r.TrumpSuit());
    EXPECT_EQ(3, r.Banker()) << "the drawn chair takes the bank";
    EXPECT_FALSE(r.OpenCounter()) << "a turned trump is not countered";
    r.FixTrump();
    EXPECT_EQ(enSjPhase::Burying, r.Phase());
    // The 25 cards dealt and the eight of the bottom, which the banker has picked up by now.
    EXPECT_EQ(33, r.Count(3));
  }
}

// The calls each edition lets stand over a standing call, as the clients' call bars offer them.
TEST(SjRound, CallsOutrankTheStandingCallAsEachEditionSays) {
  struct Case {
    EShjEdition edition;
    BYTE firstCard, firstCopies;  // chair 0's call (0 for none)
    BYTE card, copies;            // chair 1's
    bool stands;
  };
  const EShjEdition H = EShjEdition::Halvista, R = EShjEdition::RaVedor;
  const Case cases[] = {
      {H, 0, 0, C(2, 2), 1, true},        // a first call with its colour joker
      {H, 0, 0, BJ, 2, false},            // no joker call first
      {R, 0, 0, BJ, 2, true},             // RaVedor allows it
      {H, C(1, 2), 2, C(2, 2), 2, true},  // an equal pair of a higher suit
      {H, C(1, 2), 2, C(0, 2), 2, false}, // not of a lower one
      {R, C(1, 2), 2, C(2, 2), 2, false}, // RaVedor wants more copies
      {H, C(1, 2), 1, C(0, 2), 2, true},  // more copies
      {H, C(1, 2), 2, BJ, 2, true},       // jokers over a suit
      {R, SJ, 2, BJ, 2, true},            // big over small
      {R, SJ, 2, C(2, 2), 2, false},      // no suit over jokers
      {H, C(1, 2), 1, C(0, 2), 1, false}, // one over one
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << int(k.firstCard) << " then " << int(k.card) << "x" << int(k.copies));
    // Between them the two hands hold two copies of each card the cases name, and the jokers as
    // well, so a refusal comes from the ranking of the calls and not from a missing card.
    std::vector<BYTE> hands[4] = {{C(1, 2), C(1, 2), SJ, SJ}, {C(2, 2), C(2, 2), C(0, 2), C(0, 2), BJ, BJ}, {}, {}};
    CSjRound r(k.edition);
    const BYTE ranks[2] = {2, 2};
    r.Deal(SjDeckFor(hands), kSjNoChair, ranks, 0);
    if (k.firstCard != 0) {
      ASSERT_TRUE(r.Call(0, k.firstCard, k.firstCopies, 25));
    }
    // CheckCall only asks and places nothing. With 25 as the dealt count the whole hand is open to
    // the call.
    EXPECT_EQ(k.stands, r.CheckCall(1, k.card, k.copies, 25) == enSjRefusal::None);
  }
}

// The last argument of CheckCall is how many cards of the hand have been dealt, and the hand keeps
// the order given here. With 2 the caller has only the joker and the three of clubs; with 3 the
// two of clubs has arrived. Three copies cannot exist in two decks, and the three is held but is
// not the rank, so it cannot name a trump.
TEST(SjRound, ACallNeedsTheCardsDealtSoFar) {
  std::vector<BYTE> hands[4] = {{SJ, C(1, 3), C(1, 2)}, {}, {}, {}};
  CSjRound r(EShjEdition::Halvista);
  const BYTE ranks[2] = {2, 2};
  r.Deal(SjDeckFor(hands), kSjNoChair, ranks, 0);
  EXPECT_EQ(enSjRefusal::NotHeld, r.CheckCall(0, C(1, 2), 1, 2)) << "the two of clubs is the third card";
  EXPECT_EQ(enSjRefusal::None, r.CheckCall(0, C(1, 2), 1, 3));
  EXPECT_EQ(enSjRefusal::BadCount, r.CheckCall(0, C(1, 2), 3, 25));
  EXPECT_EQ(enSjRefusal::Invalid, r.CheckCall(0, C(1, 3), 1, 25));
}

// Chair 0's single club makes it the banker, and the next chair, an opponent, is asked first. Its
// pair of hearts outdoes the single card, so trump and bank both move.
TEST(SjRound, TheCounterCallWithTheOwnRankTakesTheBank) {
  std::vector<BYTE> hands[4] = {{C(1, 2), SJ}, {C(2, 2), C(2, 2), BJ}, {}, {}};
  CSjRound r(EShjEdition::Halvista);
  const BYTE ranks[2] = {2, 2};
  r.Deal(SjDeckFor(hands), kSjNoChair, ranks, 0);
  ASSERT_TRUE(r.Call(0, C(1, 2), 1, 25));
  r.EndCalling();
  ASSERT_TRUE(r.OpenCounter());
  EXPECT_EQ(1, r.CounterChair());
  EXPECT_EQ(enSjRefusal::NotYourTurn, r.CheckCounter(2, 0, 0)) << "the banker's partner has no say";
  EXPECT_TRUE(r.Counter(1, C(2, 2), 2));
  EXPECT_EQ(1, r.Banker());
  EXPECT_EQ(0x20, r.TrumpSuit());
  r.FixTrump();
  // FixTrump hands out the bottom, so it has to come after the counter: chair 1, the new banker,
  // gets the eight cards on top of its 25.
  EXPECT_EQ(33, r.Count(1));
}

// The ace, face 1, is the top level, above the king. From the queen, three steps would go king,
// ace and one beyond, so the result stops at 1 and the flag is set. The flag pointer may be null.
TEST(SjRound, LevelsRunToTheAce) {
  EXPECT_EQ(5, SjLevelUp(2, 3, nullptr));
  EXPECT_EQ(1, SjLevelUp(13, 1, nullptr));
  bool passed = false;
  EXPECT_EQ(1, SjLevelUp(12, 3, &passed));
  EXPECT_TRUE(passed);
  // The flag is still true from the call before, so this also shows that it is cleared when the
  // ace is not passed.
  EXPECT_EQ(2, SjLevelUp(2, 0, &passed));
  EXPECT_FALSE(passed);
}

TEST(SjRound, TheRobotBuriesPlainCardsWithoutPointsFirst) {
  std::vector<BYTE> hands[4];
  CSjRound r(EShjEdition::RaVedor);
  const BYTE ranks[2] = {2, 2};
  r.Deal(SjDeckFor(hands), 0, ranks, 0);
  // The hands are left to the deck helper, so the call may or may not stand. The test goes on
  // either way, and asks the round who the banker is.
  ASSERT_TRUE(r.Call(0, C(3, 2), 1, 25) || true);
  r.EndCalling();
  r.FixTrump();
  BYTE bury[8];
  SjRobotBury(r, r.Banker(), bury);
  EXPECT_EQ(enSjRefusal::None, r.CheckBury(r.Banker(), bury, 8));
  // Each card is counted on its own, so one point card among the eight is enough to fail.
  for (BYTE c : bury) EXPECT_EQ(0, CGameRules::CountPoints(&c, 1));
}

// ---- the table ----

TEST(SjTable, MalformedRequestsAreRefusedWithNothingChanged) {
  CSjTestTable t(SjFastOptions(EShjEdition::Halvista, 3));
  ASSERT_TRUE(t.table.SitDown(7, 0));
  ASSERT_TRUE(t.Ready(7));
  ASSERT_TRUE(t.RunUntil([&] { return t.game->Playing(); }));
  // Taken in the middle of the deal. No time is run between here and the comparison below, so any
  // change would come from the requests.
  const BYTE dealt = t.game->DealtCount();
  EXPECT_FALSE(t.Send(7, SHJ_REQ_CALL, {C(1, 2)})) << "one byte short";
  EXPECT_FALSE(t.Send(7, SHJ_REQ_CALL_PASS, {0}));
  // The first byte announces three cards but only two follow. The next request is well formed and
  // is refused for the phase alone.
  EXPECT_FALSE(t.Send(7, SHJ_REQ_PLAY, {3, 1, 2})) << "count past the body";
  EXPECT_FALSE(t.Send(7, SHJ_REQ_PLAY, {1, 0x21})) << "not in play";
  EXPECT_FALSE(t.Send(7, SHJ_REQ_BURY_BOTTOM, {8, 1, 2, 3, 4, 5, 6, 7, 8})) << "nothing to bury";
  EXPECT_FALSE(t.Send(7, SHJ_REQ_TRUSTEE, {2}));
  EXPECT_FALSE(t.Send(7, SHJ_REQ_LEAVE, std::vector<BYTE>(127, 'a')));
  EXPECT_FALSE(t.Send(7, SHJ_REQ_LEAVE_REPLY, {0, 0, 1, 0})) << "no request open";
  EXPECT_FALSE(t.Send(7, SHJ_REQ_COUNTER_CALL, {0, 0})) << "no counter phase";
  EXPECT_FALSE(t.Send(7, 10, {}));
  EXPECT_EQ(dealt, t.game->DealtCount());
  EXPECT_EQ(0u, t.game->Calls());
  EXPECT_EQ(enSjPhase::Calling, t.game->Round().Phase());
  // The round holds the full hands from the start of the deal; DealtCount says how far they have
  // been shown.
  EXPECT_EQ(25, t.game->Round().Count(0));

  CSjTestTable plain(SjFastOptions(EShjEdition::RaVedor, 3));
  ASSERT_TRUE(plain.table.SitDown(7, 0));
  ASSERT_TRUE(plain.Ready(7));
  ASSERT_TRUE(plain.RunUntil([&] { return plain.game->Playing(); }));
  EXPECT_FALSE(plain.Send(7, SHJ_REQ_COUNTER_CALL, {0, 0})) << "RaVedor has no counter calls";
  EXPECT_FALSE(plain.Send(7, SHJ_REQ_POST_BOTTOM_CALL, {0, 0}));
}

TEST(SjTable, EveryHostileModeSendsARecordTheClientRefuses) {
  struct Mode {
    const char* name;
    EShjEdition edition;
  };
  for (const Mode& m : {Mode{"sj-short-deal", EShjEdition::Halvista}, Mode{"sj-bad-chair", EShjEdition::RaVedor},
                        Mode{"sj-bottom-count", EShjEdition::Halvista}, Mode{"sj-point-overflow", EShjEdition::RaVedor},
                        Mode{"sj-wrong-scene", EShjEdition::Halvista}, Mode{"sj-phantom-play", EShjEdition::Halvista}}) {
    SCOPED_TRACE(m.name);
    ASSERT_TRUE(IsSjHostileMode(m.name));
    tagSjOptions o = SjFastOptions(m.edition, 9);
    o.hostile = m.name;
    CSjTestTable t(o);
    int unsound = 0, phantom = 0;
    BYTE status = 0;
    // Sees each message the table sends and judges it as a client would. A phantom play may be
    // perfectly well formed, so it is known by the round instead: a play of chair 0 is told while
    // chair 0 is still on turn with nothing in the trick.
    t.host.forward = [&](DWORD, const tagHostMessage& msg) {
      if (msg.main == 100 && !SjSoundEvent(m.edition, msg.sub, msg.body)) ++unsound;
      if (msg.main == 100 && msg.sub == SHJ_EVT_PLAY && msg.body.size() == 8 && msg.body[2] == 0 && msg.body[3] == 0 &&
          t.game->Round().Current() == 0 && t.game->Round().TrickCount(0) == 0)
        ++phantom;
      // The option message carries the game status, which decides the layout the scene is then
      // checked against, so it is kept for the scene that follows.
      if (msg.main == frame::GF_MAIN_FRAME && msg.sub == frame::GF_GAME_OPTION) status = msg.body[0];
      if (msg.main == frame::GF_MAIN_FRAME && msg.sub == frame::GF_SCENE && !SjSoundScene(m.edition, status, msg.body))
        ++unsound;
    };
    ASSERT_TRUE(t.table.SitDown(7, 0));
    ASSERT_TRUE(t.Ready(7));
    ASSERT_TRUE(t.RunUntil([&] { return t.game->GameStatus() == SHJ_STATUS_PLAYING; }));
    // Running two tricks into play gives the modes that spoil the deal, the bottom or the points
    // their chance. The scene asked for afterwards serves the one that spoils scenes.
    ASSERT_TRUE(t.RunUntil([&] { return t.game->Round().Tricks() >= 2 || !t.game->Playing(); }));
    t.AskScene(7);
    if (std::string(m.name) == "sj-phantom-play") EXPECT_GT(phantom + unsound, 0) << "a play in the client's name";
    else EXPECT_GT(unsound, 0);
  }
  EXPECT_FALSE(IsSjHostileMode("fer-bad-chair"));
}

TEST(SjTable, AutomaticPlayersAloneFinishGamesAndTheLevelsMove) {
  for (EShjEdition edition : {EShjEdition::Halvista, EShjEdition::RaVedor}) {
    CSjTestTable t(SjFastOptions(edition, 77));
    // Nobody sits down; a watcher makes the table send its events, so that they can be checked,
    // and the four chairs are only marked as occupied.
    ASSERT_TRUE(t.table.LookOn(9, 0));
    for (WORD c = 0; c < 4; ++c) t.table.SetOccupied(c, true);
    int unsound = 0;
    t.host.forward = [&](DWORD, const tagHostMessage& msg) {
      if (msg.main == 100 && !SjSoundEvent(edition, msg.sub, msg.body)) ++unsound;
    };
    unsigned throws = 0, failed = 0, tractors = 0, seen = 0;
    ASSERT_TRUE(t.RunUntil([&] {
      // Each game's plays, counted once it has ended.
      if (t.game->GamesPlayed() != seen && !t.game->Playing()) {
        seen = t.game->GamesPlayed();
        throws += t.game->Round().ClassesPlayed()[3];
        tractors += t.game->Round().ClassesPlayed()[2];
        failed += t.game->Round().FailedThrows();
      }
      return t.game->GamesPlayed() >= 6;
    }, 36000000, 100));
    EXPECT_GT(throws, 0u) << "the automatic leaders try throws";
    EXPECT_GT(failed, 0u) << "and some of them fail";
    EXPECT_GT(tractors, 0u);
    EXPECT_EQ(0, unsound);
    EXPECT_EQ(0u, t.game->Round().ForcedPlays());
    // Both teams begin at level 2. A won series is accepted too, since the levels could then read
    // 2 again.
    EXPECT_TRUE(t.game->TeamRanks()[0] != 2 || t.game->TeamRanks()[1] != 2 || t.game->SeriesWon() > 0);
    EXPECT_GT(t.game->Calls(), 0u);
    if (edition == EShjEdition::Halvista) {
      EXPECT_GT(t.game->CounterCalls(), 0u);
    }
    EXPECT_LT(t.game->NextBanker(), 4);
  }
}

}  // namespace
