// The table's steps through the one action queue: flights one at a time, landings applied when
// they end, the flush before claims and round ends, and the deal built from the round start.
#include <array>

#include "mahjong/kestova/game/tests/table_fixture.h"

namespace kestova::testing {
namespace {

using mahjong::MJ_ACT_PENG;

class KestovaQueue : public CTableFixture {};

TEST_F(KestovaQueue, WithFlightsADrawLandsOnlyWhenItsFlightEnds) {
  StartRound(1, 0);  // own chair 1, banker 0 discards first
  view.fly = true;
  view.flights.clear();
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(0, 0x31)));
  ASSERT_EQ(1u, view.flights.size());
  const WORD seat0 = frame.SwitchViewChairID(0);
  EXPECT_EQ(0, game.Display().seats[seat0].discardCount) << "landed before its flight ended";
  EXPECT_EQ(FLY_DISCARD, view.flights[0].toKind);
  EXPECT_EQ(0x31, view.flights[0].tile);
  // The draw waits behind the flying discard.
  ASSERT_TRUE(Sub(MJ_EVT_DRAW, Draw(0x09, 0, 1, 1)));
  EXPECT_EQ(1u, view.flights.size());
  game.OnActionDone();
  EXPECT_EQ(1, game.Display().seats[seat0].discardCount);
  ASSERT_EQ(2u, view.flights.size());
  EXPECT_EQ(FLY_WALL, view.flights[1].fromKind);
  EXPECT_EQ(MJ_FLY_HEAD_END, view.flights[1].fromPlace);
  EXPECT_EQ(0, game.GetHandCount(0x09));
  game.OnActionDone();
  EXPECT_EQ(1, game.GetHandCount(0x09));
  EXPECT_EQ(0x09, game.Display().drawnTile);
  EXPECT_TRUE(game.QueueIdle());
}

TEST_F(KestovaQueue, AClaimPromptDuringADrawFlightSeesTheDrawLanded) {
  StartRound(1, 0);
  view.fly = true;
  view.flights.clear();
  ASSERT_TRUE(Sub(MJ_EVT_DRAW, Draw(0x09, 0, 0, 0)));  // banker's chair draws, flying
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(0, 0x05)));
  const WORD seat0 = frame.SwitchViewChairID(0);
  EXPECT_EQ(0, game.Display().seats[seat0].discardCount);
  ASSERT_TRUE(Sub(MJ_EVT_CLAIM_PROMPT, Prompt(MJ_ACT_PENG, 0x05)));
  EXPECT_TRUE(game.QueueIdle());
  EXPECT_EQ(1, game.Display().seats[seat0].discardCount);
  EXPECT_EQ(MJ_ACT_PENG, game.GetActionMask());
  EXPECT_GE(view.flightEnds, 1);
  // The ended flight's late report changes nothing.
  game.OnActionDone();
  EXPECT_EQ(1, game.Display().seats[seat0].discardCount);
}

TEST_F(KestovaQueue, TheOwnDiscardQueuedBehindAFlightStillFliesAndLands) {
  StartRound(0, 0);  // own chair is the banker and discards
  view.fly = true;
  view.flights.clear();
  const WORD me = frame.SwitchViewChairID(0);
  // Another chair's draw is still flying when the player discards (a late notice).
  ASSERT_TRUE(Sub(MJ_EVT_DRAW, Draw(0, 0, 0, 2)));
  ASSERT_EQ(1u, view.flights.size());
  game.DiscardTile(0x31);
  EXPECT_EQ(1u, SentOf(frame, MJ_REQ_DISCARD).size());
  EXPECT_EQ(1u, view.flights.size()) << "the own discard flew over the running flight";
  game.OnActionDone();
  ASSERT_EQ(2u, view.flights.size());
  EXPECT_EQ(FLY_HAND, view.flights[1].fromKind);
  EXPECT_EQ(me, view.flights[1].fromSeat);
  EXPECT_EQ(0x31, view.flights[1].tile);
  game.OnActionDone();
  EXPECT_EQ(1, game.Display().seats[me].discardCount);
  EXPECT_EQ(0x31, game.Display().seats[me].discards[0]);
  EXPECT_TRUE(game.QueueIdle());
}

TEST_F(KestovaQueue, WithoutFlightsEveryStepLandsInsideTheNotice) {
  StartRound(1, 0);
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(0, 0x31)));
  ASSERT_TRUE(Sub(MJ_EVT_DRAW, Draw(0x09, 0, 1, 1)));
  EXPECT_TRUE(game.QueueIdle());
  EXPECT_EQ(1, game.Display().seats[frame.SwitchViewChairID(0)].discardCount);
  EXPECT_EQ(1, game.GetHandCount(0x09));
  EXPECT_EQ(0, view.flightEnds);
}

TEST_F(KestovaQueue, ADiscardBehindTheQueueThatNoLongerFitsLandsAsNothing) {
  StartRound(1, 0);
  frame.lookon = true;  // a watcher of chair 1: its discards come from the shown hand
  view.fly = true;
  view.flights.clear();
  ASSERT_TRUE(Sub(MJ_EVT_DRAW, Draw(0x09, 0, 1, 1)));
  // 0x31 is not in the watched hand; behind the queue it is accepted and checked at its start.
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(1, 0x31)));
  game.OnActionDone();
  EXPECT_TRUE(game.QueueIdle());
  EXPECT_EQ(0, game.Display().seats[frame.SwitchViewChairID(1)].discardCount);
}

TEST_F(KestovaQueue, ThreeAndFourEqualDiscardsInARowPlayTheirPictureOnceEachInTheDiscardersVoice) {
  StartRound(0, 0);
  const WORD runs = game.Display().equalRuns;
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(1, 0x31)));
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(1, 0x31)));
  EXPECT_EQ(0, game.Display().equalDiscards);
  EXPECT_EQ(runs, game.Display().equalRuns);
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(1, 0x31)));
  EXPECT_EQ(3, game.Display().equalDiscards);
  EXPECT_TRUE(game.Display().equalByWoman) << "chair 1 is a woman";
  EXPECT_EQ(runs + 1, game.Display().equalRuns);
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(1, 0x31)));
  EXPECT_EQ(4, game.Display().equalDiscards);
  EXPECT_EQ(runs + 2, game.Display().equalRuns);
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(2, 0x31)));
  EXPECT_EQ(0, game.Display().equalDiscards) << "another area starts its own run";
  EXPECT_EQ(runs + 2, game.Display().equalRuns);
}

// The deal of a round whose tail chair has taken `tail` places at its tail end.
class KestovaDeal : public CTableFixture {
 protected:
  void Deal(WORD me, WORD banker, BYTE tailChair, BYTE tail, bool fly) {
    frame.meChair = me;
    ASSERT_TRUE(Scene(MJ_STATUS_IDLE, IdleScene(banker, 10)));
    game.RequestStart();
    std::array<std::array<BYTE, 2>, 4> wall = {};
    wall[tailChair][1] = tail;
    ASSERT_TRUE(Sub(MJ_EVT_ROUND_START, RoundStart(banker, banker, 0, me == banker ? kBankerHand : kPlayerHand, 1,
                                                   tailChair, {{wall[0][0], wall[0][1]}, {wall[1][0], wall[1][1]},
                                                               {wall[2][0], wall[2][1]}, {wall[3][0], wall[3][1]}})));
    view.fly = fly;
    game.OnDiceDone();
    frame.RunClockTo(game, MJ_CLOCK_CHALLENGE, 0);
  }
};

TEST_F(KestovaDeal, SeventeenStepsDealThirteenTilesEachAndFourteenToTheBanker) {
  Deal(0, 0, 2, 20, false);
  EXPECT_EQ(17u, view.flights.size());
  int four = 0, one = 0;
  for (const tagFlight& f : view.flights) (f.count == 4 ? four : one)++;
  EXPECT_EQ(12, four);
  EXPECT_EQ(5, one);
  const tagKestovaDisplay& d = game.Display();
  const int own = d.handCount + (d.drawnTile != 0 ? 1 : 0);
  EXPECT_EQ(14, own);
  for (WORD chair = 1; chair < 4; ++chair) EXPECT_EQ(13, d.seats[frame.SwitchViewChairID(chair)].hiddenCount);
  for (const tagSeatShow& seat : d.seats) EXPECT_EQ(0u, seat.wallGone) << "the deal's marks outlive it";
  EXPECT_TRUE(d.ownTurn);
}

TEST_F(KestovaDeal, StepsLandOneAtATimeAndTheWallLosesItsPlacesFromTheTailEnd) {
  // Tail chair 2 has taken 3 places: the deal starts at place 2, a block of four crosses the end.
  Deal(1, 0, 2, 3, true);
  ASSERT_EQ(1u, view.flights.size());
  const tagKestovaDisplay& d = game.Display();
  const WORD tailSeat = frame.SwitchViewChairID(2), nextSeat = frame.SwitchViewChairID(3);
  EXPECT_EQ(0b111u, d.seats[tailSeat].wallGone) << "places 2, 1, 0";
  EXPECT_EQ(std::uint64_t(1) << 33, d.seats[nextSeat].wallGone) << "and place 33 of the next section";
  EXPECT_EQ(nextSeat, view.flights[0].fromSeat);
  EXPECT_EQ(31, view.flights[0].fromPlace);
  EXPECT_EQ(frame.SwitchViewChairID(0), view.flights[0].toSeat) << "the banker is served first";
  EXPECT_EQ(0, d.seats[frame.SwitchViewChairID(0)].hiddenCount);
  game.OnActionDone();
  EXPECT_EQ(4, d.seats[frame.SwitchViewChairID(0)].hiddenCount);
  ASSERT_EQ(2u, view.flights.size());
  EXPECT_EQ(frame.SwitchViewChairID(3), view.flights[1].toSeat) << "then the chair before the banker";
  EXPECT_EQ(nextSeat, view.flights[1].fromSeat);
  EXPECT_EQ(32 - 3, view.flights[1].fromPlace) << "block 32..29 flies from place 29";
  for (int i = 0; i < 16; ++i) game.OnActionDone();
  EXPECT_TRUE(game.QueueIdle());
  EXPECT_EQ(13, d.handCount);
  EXPECT_EQ(13, d.seats[frame.SwitchViewChairID(0)].hiddenCount);
  EXPECT_TRUE(d.seats[frame.SwitchViewChairID(0)].hiddenDrawn);
  EXPECT_TRUE(d.waiting);
}

TEST_F(KestovaDeal, TheSingleTilesComeFromTheOtherTileOfTheirStack) {
  Deal(0, 0, 2, 30, false);
  // p starts at 29: three rounds of four for four chairs take 48 places, so the single tiles
  // start at a place the test computes the same way as the rule.
  int c = 2, p = 29;
  for (int k = 0; k < 12; ++k) {
    if (p <= 3) c = (c + 1) % 4, p += 30;
    else p -= 4;
  }
  const tagFlight& single = view.flights[12];
  EXPECT_EQ(1, single.count);
  EXPECT_EQ(frame.SwitchViewChairID(WORD(c)), single.fromSeat);
  EXPECT_EQ(p % 2 == 1 ? p - 1 : p + 1, single.fromPlace);
}

}  // namespace
}  // namespace kestova::testing
