// The dialog's behaviours one at a time: refusals, claims, clocks, trustee, scenes, the queue.
#include "mahjong/bortelan/game/tests/table_fixture.h"

namespace bortelan::testing {
namespace {

using mahjong::MJ_ACT_CHI_ANY;
using mahjong::MJ_ACT_CHI_CENTER;
using mahjong::MJ_ACT_CHI_LEFT;
using mahjong::MJ_ACT_GANG;
using mahjong::MJ_ACT_HU;
using mahjong::MJ_ACT_PENG;

class BortelanGame : public CTableFixture {};

// In the own turn after the deal (banker, chair 0), every malformed or unfitting record is
// refused and leaves every part of the game as it was.
TEST_F(BortelanGame, RefusedRecordsChangeNothing) {
  StartRound(0, 0);
  struct Case {
    const char* name;
    WORD sub;
    CBytes body;
  } cases[] = {
      {"short round start", MJ_EVT_ROUND_START, CBytes(35)},
      {"round start, 13 tiles for the banker", MJ_EVT_ROUND_START, RoundStart(0, 0, 0, kPlayerHand, 1, 2, kWall)},
      {"long discard", MJ_EVT_DISCARD, CBytes(5)},
      {"discard of chair 4", MJ_EVT_DISCARD, Discard(4, 0x05)},
      {"draw of no tile to the own hand", MJ_EVT_DRAW, Draw(0, 0, 0, 0)},
      {"a fifth 0x01 drawn", MJ_EVT_DRAW, Draw(0x01, 0, 0, 0)},
      {"draw, wall end 2", MJ_EVT_DRAW, Draw(0x05, 0, 1, 1, 2)},
      {"prompt of no tile", MJ_EVT_CLAIM_PROMPT, Prompt(MJ_ACT_PENG, 0x0A)},
      {"prompt of 5 bytes", MJ_EVT_CLAIM_PROMPT, CBytes(5)},
      {"own pung without the tiles", MJ_EVT_CLAIM_RESULT, Result(0, 1, MJ_ACT_PENG, 0x09, 0x09, 0x09)},
      {"own chow without the tiles", MJ_EVT_CLAIM_RESULT, Result(0, 3, MJ_ACT_CHI_LEFT, 0x15, 0x16, 0x17)},
      {"chow not a run", MJ_EVT_CLAIM_RESULT, Result(2, 1, MJ_ACT_CHI_LEFT, 0x05, 0x07, 0x08)},
      {"own concealed kong of three", MJ_EVT_CLAIM_RESULT, Result(0, 0, MJ_ACT_GANG, 0x01)},
      {"claim result of 8 bytes", MJ_EVT_CLAIM_RESULT, CBytes(8)},
      {"round end of 116 bytes", MJ_EVT_ROUND_END, CBytes(116)},
      {"round end, fled chair 5", MJ_EVT_ROUND_END, RoundEnd(0xFFFF, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 5)},
      {"trustee of chair 7", MJ_EVT_TRUSTEE, Trustee(1, 7)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const tagState before = Snapshot();
    EXPECT_FALSE(Sub(c.sub, c.body));
    ExpectUnchanged(before);
  }
  const tagState before = Snapshot();
  EXPECT_FALSE(Scene(MJ_STATUS_PLAYING, CBytes(455)));
  EXPECT_FALSE(Scene(MJ_STATUS_PLAYING, CBytes(457)));
  EXPECT_FALSE(Scene(MJ_STATUS_IDLE, CBytes(13)));
  EXPECT_FALSE(Scene(100, IdleScene(0)));
  EXPECT_FALSE(Scene(MJ_STATUS_PLAYING, PlayScene(0, 0, {0x01, 0x02}, 0x09)));  // drawn tile not in hand
  ExpectUnchanged(before);
  // Sub commands Bortelan does not know are taken and ignored.
  EXPECT_TRUE(Sub(103, CBytes(2)));
  EXPECT_TRUE(Sub(109, CBytes(0)));
  ExpectUnchanged(before);
}

TEST_F(BortelanGame, ChowWithTwoRunsAsksTheHand) {
  StartRound(1, 0);
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(0, 0x07)));
  ASSERT_TRUE(Sub(MJ_EVT_CLAIM_PROMPT, Prompt(MJ_ACT_CHI_ANY, 0x07)));
  ClearRecords(frame);
  // 05 06 07 08 in hand: 0x07 goes high (05 06), centre (06 08) or low (08 09: no 09).
  game.SubmitClaim(MJ_ACT_CHI_ANY);
  const tagBortelanDisplay& show = game.Display();
  ASSERT_TRUE(show.choiceMode);
  ASSERT_EQ(2, show.optionCount);
  EXPECT_EQ(MJ_ACT_CHI_CENTER, show.options[0].action);
  EXPECT_EQ(0x04, show.options[1].action);
  EXPECT_TRUE(frame.sent.empty());
  EXPECT_TRUE(frame.HasClock(MJ_CLOCK_TURN));
  // The clock runs out: the hovered (else the first) option is taken.
  game.SetHoveredOption(1);
  frame.RunClockTo(game, MJ_CLOCK_TURN, 0);
  ASSERT_EQ(1u, frame.CountSent(MJ_REQ_CLAIM));
  EXPECT_EQ((std::vector<BYTE>{0x04, 0x07, 0x05, 0x06}), frame.LastSent(MJ_REQ_CLAIM)->body);
  EXPECT_FALSE(show.choiceMode);
  EXPECT_EQ(1, game.GetTimeouts());
}

TEST_F(BortelanGame, OnlyOfferedClaimsThatTheHandCanMake) {
  StartRound(1, 0);
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(0, 0x09)));
  ASSERT_TRUE(Sub(MJ_EVT_CLAIM_PROMPT, Prompt(MJ_ACT_PENG, 0x09)));
  ClearRecords(frame);
  // Not offered: nothing.
  game.SubmitClaim(MJ_ACT_HU);
  EXPECT_TRUE(frame.sent.empty());
  EXPECT_EQ(MJ_ACT_PENG, game.Display().panelBits);
  // Offered, but the hand has no 0x09: the panel stays, nothing is sent.
  game.SubmitClaim(MJ_ACT_PENG);
  EXPECT_TRUE(frame.sent.empty());
  EXPECT_FALSE(game.Display().choiceMode);
  EXPECT_EQ(MJ_ACT_PENG, game.Display().panelBits);
  // Giving up on a discard is sent.
  game.SubmitClaim(0);
  EXPECT_EQ((std::vector<BYTE>{0, 0, 0, 0}), frame.LastSent(MJ_REQ_CLAIM)->body);
  EXPECT_FALSE(frame.HasClock(MJ_CLOCK_TURN));
}

TEST_F(BortelanGame, GivingUpInTheOwnTurnSendsNothing) {
  StartRound(1, 0);
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(0, 0x31)));
  ASSERT_TRUE(Sub(MJ_EVT_DRAW, Draw(0x05, MJ_ACT_GANG | MJ_ACT_HU, 1, 1)));
  EXPECT_EQ(MJ_ACT_GANG | MJ_ACT_HU, game.Display().panelBits);
  ClearRecords(frame);
  game.SubmitClaim(0);
  EXPECT_TRUE(frame.sent.empty());
  EXPECT_EQ(0, game.Display().panelBits);
  EXPECT_EQ(1, game.GetCurrentChair());
  // A tile the hand lacks is no discard: the turn stays open.
  game.DiscardTile(0x29);
  EXPECT_TRUE(frame.sent.empty());
  EXPECT_EQ(1, game.GetCurrentChair());
  EXPECT_TRUE(frame.HasClock(MJ_CLOCK_TURN));
  game.DiscardTile(0x05);
  EXPECT_EQ((std::vector<BYTE>{0x05}), frame.LastSent(MJ_REQ_DISCARD)->body);
  EXPECT_EQ(MJ_NO_CHAIR, game.GetCurrentChair());
}

// Three time-outs switch trustee on; trustee then moves at the first tick, never claiming.
TEST_F(BortelanGame, TimeoutsSwitchTrusteeOnAndTrusteeNeverClaims) {
  StartRound(1, 0);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(0, 0x31)));
    ASSERT_TRUE(Sub(MJ_EVT_CLAIM_PROMPT, Prompt(MJ_ACT_PENG, 0x05)));
    ClearRecords(frame);
    frame.RunClockTo(game, MJ_CLOCK_TURN, 3);
    EXPECT_TRUE(HasSound(frame, "GAME_WARN"));
    frame.RunClockTo(game, MJ_CLOCK_TURN, 0);
    EXPECT_EQ((std::vector<BYTE>{0, 0, 0, 0}), frame.LastSent(MJ_REQ_CLAIM)->body);
    EXPECT_FALSE(game.IsTrustee());
  }
  EXPECT_EQ(2, game.GetTimeouts());
  // The third: the own turn after a draw; the drawn tile goes.
  ASSERT_TRUE(Sub(MJ_EVT_DRAW, Draw(0x27, MJ_ACT_HU, 1, 1)));
  ClearRecords(frame);
  frame.RunClockTo(game, MJ_CLOCK_TURN, 0);
  EXPECT_TRUE(game.IsTrustee());
  EXPECT_TRUE(HasLine(frame, "由于您多次超时，切换为“系统托管”模式."));
  EXPECT_EQ((std::vector<BYTE>{1}), frame.LastSent(MJ_REQ_TRUSTEE)->body);
  EXPECT_EQ((std::vector<BYTE>{0x27}), frame.LastSent(MJ_REQ_DISCARD)->body);
  EXPECT_EQ(0u, frame.CountSent(MJ_REQ_CLAIM));  // the offered win is not taken
  EXPECT_EQ(MJ_TRUSTEE_IMAGE_ON, game.Display().trusteeImage);
  // With trustee on a claim window is given up at the first tick.
  ASSERT_TRUE(Sub(MJ_EVT_CLAIM_PROMPT, Prompt(MJ_ACT_HU, 0x05)));
  ClearRecords(frame);
  ASSERT_TRUE(frame.TickClocks(game));
  EXPECT_EQ((std::vector<BYTE>{0, 0, 0, 0}), frame.LastSent(MJ_REQ_CLAIM)->body);
  // The round end switches it off with its line and request.
  ClearRecords(frame);
  ASSERT_TRUE(Sub(MJ_EVT_ROUND_END, RoundEnd(0xFFFF, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0})));
  EXPECT_FALSE(game.IsTrustee());
  EXPECT_TRUE(HasLine(frame, "您取消了托管功能."));
  EXPECT_EQ((std::vector<BYTE>{0}), frame.LastSent(MJ_REQ_TRUSTEE)->body);
}

TEST_F(BortelanGame, OwnMovesResetTheTimeoutCount) {
  StartRound(1, 0);
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(0, 0x31)));
  ASSERT_TRUE(Sub(MJ_EVT_CLAIM_PROMPT, Prompt(MJ_ACT_PENG, 0x05)));
  frame.RunClockTo(game, MJ_CLOCK_TURN, 0);
  EXPECT_EQ(1, game.GetTimeouts());
  ASSERT_TRUE(Sub(MJ_EVT_DRAW, Draw(0x27, 0, 1, 1)));
  game.DiscardTile(0x27);
  EXPECT_EQ(0, game.GetTimeouts());
}

TEST_F(BortelanGame, ReadyClockTrusteeAndClose) {
  frame.meChair = 2;
  ASSERT_TRUE(Scene(MJ_STATUS_IDLE, IdleScene(0)));
  game.ToggleTrustee(false);
  EXPECT_TRUE(HasLine(frame, "您选择了托管功能."));
  ClearRecords(frame);
  ASSERT_TRUE(frame.TickClocks(game));
  EXPECT_EQ(1u, frame.CountSent(CFakeFrame::kReadySub));
  EXPECT_FALSE(frame.HasClock(MJ_CLOCK_READY));
  // Without trustee the clock warns in its last five seconds and closes the client at 0.
  game.ToggleTrustee(true);
  ASSERT_TRUE(Scene(MJ_STATUS_IDLE, IdleScene(0)));
  ClearRecords(frame);
  frame.RunClockTo(game, MJ_CLOCK_READY, 6);
  EXPECT_FALSE(HasSound(frame, "GAME_WARN"));
  frame.RunClockTo(game, MJ_CLOCK_READY, 1);
  EXPECT_TRUE(HasSound(frame, "GAME_WARN"));
  EXPECT_EQ(0, frame.closes);
  frame.RunClockTo(game, MJ_CLOCK_READY, 0);
  EXPECT_EQ(1, frame.closes);
}

TEST_F(BortelanGame, TrusteeNoticesWriteLinesForOthers) {
  StartRound(0, 0);
  ASSERT_TRUE(Sub(MJ_EVT_TRUSTEE, Trustee(1, 1)));
  EXPECT_TRUE(game.Display().seats[3].trustee);
  EXPECT_TRUE(HasLine(frame, "玩家[P1]选择了托管功能."));
  ClearRecords(frame);
  ASSERT_TRUE(Sub(MJ_EVT_TRUSTEE, Trustee(1, 0)));
  EXPECT_TRUE(game.Display().seats[2].trustee);
  EXPECT_TRUE(frame.lines.empty());
  frame.SetPlayer(3, nullptr);
  ASSERT_TRUE(Sub(MJ_EVT_TRUSTEE, Trustee(0, 3)));
  EXPECT_TRUE(frame.lines.empty());
}

TEST_F(BortelanGame, KongsConcealedAndFromAnExposedPung) {
  StartRound(0, 0);
  // The banker's own three 0x01 and a drawn fourth.
  game.DiscardTile(0x35);
  ASSERT_TRUE(Sub(MJ_EVT_DRAW, Draw(0, 0, 1, 1)));
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(1, 0x27)));
  ASSERT_TRUE(Sub(MJ_EVT_DRAW, Draw(0, 0, 2, 2)));
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(2, 0x28)));
  ASSERT_TRUE(Sub(MJ_EVT_DRAW, Draw(0, 0, 3, 3)));
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(3, 0x29)));
  ASSERT_TRUE(Sub(MJ_EVT_DRAW, Draw(0x01, MJ_ACT_GANG, 0, 0)));
  EXPECT_EQ(MJ_ACT_GANG, game.Display().panelBits);
  ClearRecords(frame);
  game.SubmitClaim(MJ_ACT_GANG);
  EXPECT_EQ((std::vector<BYTE>{MJ_ACT_GANG, 0x01, 0x01, 0x01}), frame.LastSent(MJ_REQ_CLAIM)->body);
  ASSERT_TRUE(Sub(MJ_EVT_CLAIM_RESULT, Result(0, 0, MJ_ACT_GANG, 0x01)));
  ASSERT_EQ(1, game.GetMeldCount(0));
  EXPECT_EQ(0, game.GetMelds(0)[0].exposed);
  EXPECT_TRUE(game.Display().seats[2].melds[0].faceDown);
  EXPECT_EQ(0, game.GetHandCount(0x01));
  EXPECT_EQ(MJ_NO_CHAIR, game.GetCurrentChair());
  // Chair 1 pungs chair 0's later discard and then kongs on it with its own fourth.
  ASSERT_TRUE(Sub(MJ_EVT_DRAW, Draw(0x32, 0, 0, 0, 1)));
  game.DiscardTile(0x32);
  ASSERT_TRUE(Sub(MJ_EVT_CLAIM_RESULT, Result(1, 0, MJ_ACT_PENG, 0x32, 0x32, 0x32)));
  EXPECT_EQ(0, game.Display().seats[2].discardCount - 1);  // only 0x35 stays
  EXPECT_EQ(11, game.Display().seats[3].hiddenCount + 1);
  ASSERT_TRUE(Sub(MJ_EVT_CLAIM_RESULT, Result(1, 1, MJ_ACT_GANG, 0x32)));
  ASSERT_EQ(1, game.GetMeldCount(1));
  EXPECT_EQ(MJ_ACT_GANG, game.GetMelds(1)[0].kind);
  EXPECT_EQ(0x32, game.GetMelds(1)[0].tiles[3]);
  EXPECT_FALSE(game.Display().seats[3].melds[0].faceDown);
}

TEST_F(BortelanGame, PlaySceneRestoresAClaimWindow) {
  frame.meChair = 1;
  CBytes scene = PlayScene(0, 0xFFFF, {0x05, 0x05, 0x06, 0x07, 0x08, 0x14, 0x15, 0x16, 0x24, 0x25, 0x26, 0x33, 0x33}, 0,
                           MJ_ACT_PENG, 0x05);
  scene.U8(11 + 1, 1).U16(16, 0).U8(19, 1).U8(23, 0x05);
  SetSceneMeld(scene, 2, 0, {MJ_ACT_GANG, 0x09, 0, 2, {0x09, 0x09, 0x09, 0x09}});
  scene.U8(279 + 2, 1);
  ASSERT_TRUE(Scene(MJ_STATUS_PLAYING, scene));
  const tagBortelanDisplay& show = game.Display();
  EXPECT_EQ(MJ_STATUS_PLAYING, frame.gameStatus);
  EXPECT_EQ(MJ_ACT_PENG, show.panelBits);
  EXPECT_EQ(1, ClockChair(MJ_CLOCK_TURN));
  EXPECT_EQ(13, show.handCount);
  EXPECT_EQ(0, show.drawnTile);
  EXPECT_TRUE(show.handActive);
  // The own trustee comes back on with its line and request.
  EXPECT_TRUE(game.IsTrustee());
  EXPECT_EQ((std::vector<BYTE>{1}), frame.LastSent(MJ_REQ_TRUSTEE)->body);
  EXPECT_EQ(MJ_TRUSTEE_IMAGE_ON, show.trusteeImage);
  EXPECT_EQ(1, show.lastDiscardSeat);
  EXPECT_EQ(0x05, show.seats[1].discards[0]);
  EXPECT_TRUE(show.seats[3].melds[0].faceDown);
  EXPECT_EQ(10, show.seats[3].hiddenCount);
  EXPECT_EQ(4, show.seats[0].wallHead);
  // The restored window is answered as any other.
  game.SubmitClaim(MJ_ACT_PENG);
  EXPECT_EQ((std::vector<BYTE>{MJ_ACT_PENG, 0x05, 0x05, 0x05}), frame.LastSent(MJ_REQ_CLAIM)->body);
}

TEST_F(BortelanGame, WatcherSeesTheWatchedHandOnlyWhenAllowed) {
  frame.meChair = 3;
  frame.lookon = true;
  frame.allowLookon = false;
  ASSERT_TRUE(Scene(MJ_STATUS_PLAYING, PlayScene(0, 3, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x11, 0x12, 0x13, 0x14, 0x15}, 0x15)));
  EXPECT_FALSE(game.Display().handFaceUp);
  EXPECT_FALSE(game.Display().handActive);
  EXPECT_EQ(0x15, game.Display().drawnTile);
  EXPECT_TRUE(frame.sent.empty());
  frame.allowLookon = true;
  game.OnLookonToggled();
  EXPECT_TRUE(game.Display().handFaceUp);
  // The watched chair's discard is played from the shown hand; the watcher sends nothing.
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(3, 0x15)));
  EXPECT_EQ(0, game.GetHandCount(0x15));
  EXPECT_EQ(1, game.Display().seats[2].discardCount);
  game.DiscardTile(0x01);
  game.SubmitClaim(0);
  EXPECT_TRUE(frame.sent.empty());
  // One it does not show is dropped, and the queue goes on.
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(3, 0x37)));
  EXPECT_EQ(1, game.Display().seats[2].discardCount);
  EXPECT_EQ(0u, game.QueuedSteps());
}

TEST_F(BortelanGame, FlushEndsEvenWhenTheViewLosesItsNotices) {
  view.animations = true;
  StartRound(1, 0);  // dealt at once: the dice window is not running yet
  view.reportMoves = false;
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(0, 0x31)));
  ASSERT_TRUE(Sub(MJ_EVT_DRAW, Draw(0, 0, 2, 2)));
  ASSERT_TRUE(game.IsMoving());
  ASSERT_TRUE(Sub(MJ_EVT_CLAIM_PROMPT, Prompt(MJ_ACT_PENG, 0x31)));
  EXPECT_EQ(0u, game.QueuedSteps());
  EXPECT_FALSE(game.IsMoving());
  EXPECT_EQ(1, game.Display().seats[1].discardCount);
}

TEST_F(BortelanGame, AFullQueueRefusesMoreSteps) {
  view.animations = true;
  view.reportMoves = false;
  frame.meChair = 1;
  for (std::size_t i = 0; i < MJ_MAX_QUEUED_STEPS; ++i) ASSERT_TRUE(Sub(MJ_EVT_DRAW, Draw(0, 0, 2, 2))) << i;
  const tagState before = Snapshot();
  EXPECT_FALSE(Sub(MJ_EVT_DRAW, Draw(0, 0, 2, 2)));
  EXPECT_FALSE(Sub(MJ_EVT_DISCARD, Discard(2, 0x05)));
  ExpectUnchanged(before);
}

TEST_F(BortelanGame, TurningAnimationsOffLandsTheRunningMove) {
  view.animations = true;
  StartRound(1, 0);
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(0, 0x31)));
  ASSERT_TRUE(game.IsMoving());
  view.optionChoice = {true, false, false};
  game.ApplyGameOptions();
  EXPECT_FALSE(game.IsMoving());
  EXPECT_EQ(1, game.Display().seats[1].discardCount);
  EXPECT_FALSE(frame.allowUserLookon);
}

TEST_F(BortelanGame, TwoWinnersEachGetTheirMeldsOnThePanel) {
  StartRound(1, 0);
  // Chair 2 pungs 0x31 from chair 0; chair 3 has a concealed kong of 0x19.
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(0, 0x31)));
  ASSERT_TRUE(Sub(MJ_EVT_CLAIM_RESULT, Result(2, 0, MJ_ACT_PENG, 0x31, 0x31, 0x31)));
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(2, 0x27)));
  ASSERT_TRUE(Sub(MJ_EVT_DRAW, Draw(0, 0, 3, 3)));
  ASSERT_TRUE(Sub(MJ_EVT_CLAIM_RESULT, Result(3, 3, MJ_ACT_GANG, 0x19)));
  ASSERT_TRUE(game.Display().seats[0].melds[0].faceDown);  // chair 3 sits opposite chair 1
  CBytes end = RoundEnd(1, 0x28, {0, 0, 4, 8}, {0, 0, 0x01, 0x04}, {-20, 0, 10, 10});
  SetRoundEndHand(end, 2, {0x28, 0x29, 0x28});
  ASSERT_TRUE(Sub(MJ_EVT_ROUND_END, end));
  ASSERT_TRUE(view.scoreShown);
  const tagBortelanScore& score = view.score;
  EXPECT_EQ(0, score.meldCount[0]);
  EXPECT_EQ(0, score.meldCount[1]);
  ASSERT_EQ(1, score.meldCount[2]);
  EXPECT_EQ(3, score.melds[2][0].count);
  EXPECT_EQ(1, score.melds[2][0].exposed);
  ASSERT_EQ(1, score.meldCount[3]);
  EXPECT_EQ(4, score.melds[3][0].count);
  EXPECT_EQ(0, score.melds[3][0].exposed);
  EXPECT_EQ(0x04u, score.winRights[3]);
  // The first copy of the winning tile moves to the end; the later ones move up.
  EXPECT_EQ((std::vector<BYTE>{0x29, 0x28, 0x28}), std::vector<BYTE>(score.handTiles[2], score.handTiles[2] + 3));
  EXPECT_EQ(MJ_ACT_HU, game.Display().seats[3].operation);  // chair 2
  EXPECT_EQ(MJ_ACT_HU, game.Display().seats[0].operation);  // chair 3
  EXPECT_FALSE(game.Display().seats[0].melds[0].faceDown);  // every meld face up at the end
  EXPECT_TRUE(HasSound(frame, "BOY_CHI_HU"));
}

TEST_F(BortelanGame, PlaySceneInTheOwnTurnShowsTheDrawnTileApart) {
  frame.meChair = 0;
  ASSERT_TRUE(Scene(MJ_STATUS_PLAYING, PlayScene(0, 0, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x11, 0x12, 0x13, 0x14, 0x15}, 0x05, MJ_ACT_GANG, 0x05)));
  const tagBortelanDisplay& show = game.Display();
  EXPECT_EQ(0x05, show.drawnTile);
  EXPECT_EQ(13, show.handCount);
  EXPECT_EQ(TIP_DISCARD, show.tip);
  EXPECT_EQ(MJ_ACT_GANG, show.panelBits);
  EXPECT_EQ(0, ClockChair(MJ_CLOCK_TURN));
  EXPECT_EQ(2, show.currentSeat);
  EXPECT_TRUE(show.seats[0].hiddenDrawn == false && show.seats[0].hiddenCount == 13);
  // The re-entered player plays on: the time-out discards the drawn tile.
  ClearRecords(frame);
  frame.RunClockTo(game, MJ_CLOCK_TURN, 0);
  EXPECT_EQ((std::vector<BYTE>{0x05}), frame.LastSent(MJ_REQ_DISCARD)->body);
}

TEST(BortelanDeal, SeventeenStepsDownTheWall) {
  const BYTE shuffled[14] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0x11, 0x12, 0x13, 0x14, 0x15};
  tagQueuedStep steps[MJ_DEAL_STEPS];
  ASSERT_EQ(17, BuildDealSteps(2, 1, 5, 2, shuffled, steps));
  // Receivers: banker first, then the chairs before it.
  EXPECT_EQ(2, steps[0].chair);
  EXPECT_EQ(1, steps[1].chair);
  EXPECT_EQ(0, steps[2].chair);
  EXPECT_EQ(3, steps[3].chair);
  EXPECT_EQ(4, steps[0].wallPlace);
  EXPECT_EQ(1, steps[0].wallChair);
  // Place 4 - 4 = 0, then past 3 the next section from place 30.
  EXPECT_EQ(0, steps[1].wallPlace);
  EXPECT_EQ(2, steps[2].wallChair);
  EXPECT_EQ(30, steps[2].wallPlace);
  EXPECT_EQ(0x09, steps[8].tiles[0]);  // the banker's third four
  EXPECT_EQ(1, steps[12].count);
  EXPECT_EQ(0x14, steps[12].tiles[0]);
  EXPECT_TRUE(steps[16].lastStep);
  EXPECT_EQ(2, steps[16].chair);
  EXPECT_EQ(0x15, steps[16].tiles[0]);
  for (int i = 0; i < 16; ++i) EXPECT_FALSE(steps[i].lastStep);
  EXPECT_EQ(0, BuildDealSteps(2, 1, 0, 2, shuffled, steps));
  EXPECT_EQ(0, BuildDealSteps(4, 1, 5, 2, shuffled, steps));
}

}  // namespace
}  // namespace bortelan::testing
