// Whole hands played from scripts of server messages, checking what the game sends and shows.
#include "mahjong/bortelan/game/tests/table_fixture.h"

namespace bortelan::testing {
namespace {

using mahjong::MJ_ACT_CHI_CENTER;
using mahjong::MJ_ACT_CHI_LEFT;
using mahjong::MJ_ACT_GANG;
using mahjong::MJ_ACT_HU;
using mahjong::MJ_ACT_LISTEN;
using mahjong::MJ_ACT_PENG;

class BortelanRound : public CTableFixture {};

std::vector<BYTE> ClaimBody(BYTE a, BYTE b, BYTE c, BYTE d) { return {a, b, c, d}; }

TEST_F(BortelanRound, BankerListensAndWinsOnADiscard) {
  frame.meChair = 0;
  ASSERT_TRUE(Scene(MJ_STATUS_IDLE, IdleScene(3)));
  EXPECT_TRUE(game.Display().startButton);
  EXPECT_EQ(0, ClockChair(MJ_CLOCK_READY));
  EXPECT_EQ(30u, ClockSeconds(MJ_CLOCK_READY));
  game.RequestStart();
  EXPECT_EQ(1u, frame.CountSent(CFakeFrame::kReadySub));
  EXPECT_TRUE(frame.LastSent(CFakeFrame::kReadySub)->body.empty());
  EXPECT_FALSE(frame.HasClock(MJ_CLOCK_READY));
  EXPECT_FALSE(game.Display().startButton);

  ClearRecords(frame);
  ASSERT_TRUE(Sub(MJ_EVT_ROUND_START, RoundStart(0, 0, 0, kBankerHand, 1, 2, kWall)));
  EXPECT_EQ(MJ_STATUS_PLAYING, frame.gameStatus);
  EXPECT_TRUE(view.diceRunning);
  EXPECT_EQ(0x0203, view.diceFirst);
  EXPECT_EQ(0x0405, view.diceSecond);
  EXPECT_EQ(std::vector<std::string>{"GAME_START"}, view.waves);
  EXPECT_EQ(std::vector<std::string>{"DRAW_SICE"}, frame.sounds);
  EXPECT_EQ(0, ShownHand());

  // The dice end: seventeen deal steps land one by one (animations off).
  game.OnDiceSound();
  EXPECT_EQ(2, game.Display().bankerSeat);
  view.moves.clear();
  game.OnDiceDone();
  ASSERT_EQ(17u, view.moves.size());
  int fours = 0, ones = 0;
  for (const tagTileMove& m : view.moves) (m.count == 4 ? fours : ones)++;
  EXPECT_EQ(12, fours);
  EXPECT_EQ(5, ones);
  const tagBortelanDisplay& show = game.Display();
  EXPECT_EQ(13, show.handCount);
  EXPECT_NE(0, show.drawnTile);
  for (int i = 1; i < show.handCount; ++i) EXPECT_LE(show.hand[i - 1], show.hand[i]) << "sorted once dealt";
  for (int seat : {0, 1, 3}) EXPECT_EQ(13, show.seats[seat].hiddenCount) << seat;
  EXPECT_EQ(20, show.seats[0].wallTail);  // chair 2 sits opposite
  EXPECT_TRUE(show.handActive);
  EXPECT_EQ(TIP_DISCARD, show.tip);
  // Without 0x35 (or 0x31) the dealt hand waits: listen is offered.
  EXPECT_EQ(MJ_ACT_LISTEN, show.panelBits);
  EXPECT_EQ(0, ClockChair(MJ_CLOCK_TURN));
  EXPECT_EQ(20u, ClockSeconds(MJ_CLOCK_TURN));

  // Listen: two discards keep a wait; the hovered one is played here and carried by the claim.
  ClearRecords(frame);
  game.SubmitClaim(MJ_ACT_LISTEN);
  ASSERT_TRUE(show.choiceMode);
  ASSERT_EQ(2, show.optionCount);
  EXPECT_EQ(0x31, show.options[0].tile);
  EXPECT_EQ(0x35, show.options[1].tile);
  EXPECT_TRUE(frame.sent.empty());
  game.SetHoveredOption(1);
  game.PickClaimOption();
  ASSERT_EQ(1u, frame.sent.size());
  EXPECT_EQ(MJ_REQ_CLAIM, frame.sent[0].sub);
  EXPECT_EQ(ClaimBody(MJ_ACT_LISTEN, 0x35, 0x35, 0), frame.sent[0].body);
  EXPECT_EQ(0, game.GetHandCount(0x35));
  EXPECT_EQ(1, show.seats[2].discardCount);
  EXPECT_EQ(0x35, show.seats[2].discards[0]);
  EXPECT_EQ(13, ShownHand());
  EXPECT_FALSE(frame.HasClock(MJ_CLOCK_TURN));
  EXPECT_TRUE(HasSound(frame, "BOY_F_5"));

  // The server's echo of the discard is not played twice.
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(0, 0x35)));
  EXPECT_EQ(1, show.seats[2].discardCount);
  ASSERT_TRUE(Sub(MJ_EVT_CLAIM_RESULT, Result(0, 0, MJ_ACT_LISTEN, 0)));
  EXPECT_EQ(MJ_ACT_LISTEN, show.seats[2].operation);
  EXPECT_TRUE(HasSound(frame, "BOY_TING"));

  // Chair 1 draws and lets 0x31 go; the own client may win on it.
  ASSERT_TRUE(Sub(MJ_EVT_DRAW, Draw(0, 0, 1, 1)));
  EXPECT_TRUE(show.seats[3].hiddenDrawn);
  EXPECT_EQ(1, game.GetWallTaken(1, 0));
  EXPECT_EQ(1, ClockChair(MJ_CLOCK_TURN));
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(1, 0x31)));
  EXPECT_EQ(0x31, show.seats[3].discards[0]);
  EXPECT_TRUE(HasSound(frame, "GIRL_F_1"));
  EXPECT_FALSE(show.seats[3].hiddenDrawn);
  ClearRecords(frame);
  ASSERT_TRUE(Sub(MJ_EVT_CLAIM_PROMPT, Prompt(MJ_ACT_HU, 0x31)));
  EXPECT_EQ(MJ_ACT_HU, show.panelBits);
  EXPECT_EQ(0, ClockChair(MJ_CLOCK_TURN));
  game.SubmitClaim(MJ_ACT_HU);
  ASSERT_EQ(1u, frame.sent.size());
  EXPECT_EQ(ClaimBody(MJ_ACT_HU, 0, 0, 0), frame.sent[0].body);

  // The round end: the panel with the winning tile last, the scores, the ready clock.
  ClearRecords(frame);
  CBytes end = RoundEnd(1, 0x31, {0x10, 0, 0, 0}, {0x02, 0, 0, 0}, {30, -30, 0, 0});
  SetRoundEndHand(end, 0, {0x01, 0x01, 0x01, 0x02, 0x03, 0x04, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x31});
  SetRoundEndHand(end, 1, {0x05, 0x06});
  ASSERT_TRUE(Sub(MJ_EVT_ROUND_END, end));
  EXPECT_EQ(MJ_STATUS_IDLE, frame.gameStatus);
  ASSERT_TRUE(view.scoreShown);
  EXPECT_EQ(14, view.score.handCount[0]);
  EXPECT_EQ(0x31, view.score.handTiles[0][13]);
  EXPECT_EQ(0x31, view.score.handTiles[0][12]);
  EXPECT_EQ(0x02u, view.score.winRights[0]);
  EXPECT_EQ(0x10u, view.score.winKind[0]);
  EXPECT_EQ(30, view.score.score[0]);
  EXPECT_EQ(std::string("P1"), view.score.names[1]);
  EXPECT_EQ(0, view.score.banker);
  EXPECT_EQ(1, view.score.provider);
  EXPECT_EQ(0xFFFF, view.score.fled);
  EXPECT_TRUE(HasLine(frame, "本局结束,成绩统计:\r\nP0: +30\nP1: -30\nP2: +0\nP3: +0\n"));
  EXPECT_TRUE(HasSound(frame, "BOY_CHI_HU"));
  EXPECT_EQ(MJ_ACT_HU, show.seats[2].operation);
  EXPECT_EQ(2, show.seats[3].revealedCount);
  EXPECT_EQ(0, ShownHand());
  EXPECT_FALSE(show.handActive);
  EXPECT_TRUE(show.startButton);
  EXPECT_EQ(0, ClockChair(MJ_CLOCK_READY));
  EXPECT_FALSE(show.drawnGame);
}

// A player's hand with animations on: every step waits for its move, and claims see the table
// settled.
TEST_F(BortelanRound, PlayerPungsAndKongsWithAnimations) {
  view.animations = true;
  frame.meChair = 1;
  ASSERT_TRUE(Scene(MJ_STATUS_IDLE, IdleScene(0)));
  game.RequestStart();
  ASSERT_TRUE(Sub(MJ_EVT_ROUND_START, RoundStart(0, 0, 0, kPlayerHand, 1, 2, kWall)));
  game.OnDiceDone();
  EXPECT_EQ(17u, game.QueuedSteps());
  EXPECT_TRUE(game.IsMoving());
  EXPECT_EQ(1u, view.moves.size());
  // Four steps land one at a time: the banker's first four, then chairs 3, 2 and 1.
  for (int i = 0; i < 3; ++i) view.FinishMove();
  EXPECT_EQ(0, game.Display().handCount);
  view.FinishMove();
  EXPECT_EQ(13u, game.QueuedSteps());
  EXPECT_EQ(4, game.Display().handCount);
  // The banker's discard waits behind the deal; the prompt lands everything first.
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(0, 0x05)));
  EXPECT_EQ(14u, game.QueuedSteps());
  ClearRecords(frame);
  ASSERT_TRUE(Sub(MJ_EVT_CLAIM_PROMPT, Prompt(MJ_ACT_PENG | MJ_ACT_CHI_LEFT, 0x05)));
  EXPECT_EQ(0u, game.QueuedSteps());
  EXPECT_FALSE(game.IsMoving());
  EXPECT_EQ(13, game.Display().handCount);
  EXPECT_EQ(0x05, game.Display().seats[1].discards[0]);  // chair 0 sits at seat 1
  EXPECT_EQ(MJ_ACT_PENG | MJ_ACT_CHI_LEFT, game.Display().panelBits);

  // A pung has one way: it goes at once.
  game.SubmitClaim(MJ_ACT_PENG);
  ASSERT_EQ(1u, frame.sent.size());
  EXPECT_EQ(ClaimBody(MJ_ACT_PENG, 0x05, 0x05, 0x05), frame.sent[0].body);
  ASSERT_TRUE(Sub(MJ_EVT_CLAIM_RESULT, Result(1, 0, MJ_ACT_PENG, 0x05, 0x05, 0x05)));
  EXPECT_EQ(1, game.GetMeldCount(1));
  EXPECT_EQ(0, game.GetHandCount(0x05));
  EXPECT_EQ(0, game.Display().seats[1].discardCount);
  EXPECT_EQ(1, game.GetCurrentChair());
  EXPECT_EQ(TIP_DISCARD, game.Display().tip);
  EXPECT_EQ(11, ShownHand());
  EXPECT_NE(0, game.Display().drawnTile);  // 14 - 3: the last tile stands apart

  // The own discard flies when it reaches the head of the queue.
  ClearRecords(frame);
  const std::size_t movesBefore = view.moves.size();
  game.DiscardTile(0x33);
  EXPECT_EQ(1u, frame.CountSent(MJ_REQ_DISCARD));
  EXPECT_TRUE(game.IsMoving());
  ASSERT_EQ(movesBefore + 1, view.moves.size());
  EXPECT_EQ(MOVE_DISCARDS, view.moves.back().to);
  EXPECT_EQ(0, game.Display().seats[2].discardCount);
  view.FinishMove();
  EXPECT_EQ(1, game.Display().seats[2].discardCount);

  // Chair 2 draws; the claim result of chair 3's kong on it comes while the move runs.
  ASSERT_TRUE(Sub(MJ_EVT_DRAW, Draw(0, 0, 2, 2)));
  EXPECT_TRUE(game.IsMoving());
  EXPECT_FALSE(game.Display().seats[3].hiddenDrawn);
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(2, 0x19)));
  ASSERT_TRUE(Sub(MJ_EVT_CLAIM_RESULT, Result(3, 2, MJ_ACT_GANG, 0x19)));
  EXPECT_EQ(0u, game.QueuedSteps());
  EXPECT_EQ(0, game.Display().seats[3].discardCount);  // the kong took it
  EXPECT_EQ(1, game.GetMeldCount(3));
  EXPECT_EQ(1, game.GetMelds(3)[0].exposed);
  EXPECT_EQ(MJ_NO_CHAIR, game.GetCurrentChair());
  EXPECT_EQ(10, game.Display().seats[0].hiddenCount);
  // The replacement comes from the tail end.
  ASSERT_TRUE(Sub(MJ_EVT_DRAW, Draw(0, 0, 3, 3, 1)));
  view.FinishMove();
  EXPECT_EQ(21, game.GetWallTaken(2, 1));
  EXPECT_EQ(3, ClockChair(MJ_CLOCK_TURN));

  // A drawn game: the picture, no panel, the game-end sound.
  ClearRecords(frame);
  ASSERT_TRUE(Sub(MJ_EVT_ROUND_END, RoundEnd(0xFFFF, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0})));
  EXPECT_TRUE(game.Display().drawnGame);
  EXPECT_FALSE(view.scoreShown);
  EXPECT_TRUE(HasSound(frame, "GAME_END"));
}

// The same script with animations on and off ends at the same table.
TEST_F(BortelanRound, AnimationsChangeNothingOfTheOutcome) {
  auto play = [](bool animations) {
    CFakeFrame f(4, 2);
    SeatFourPlayers(f);
    CFakeView v;
    v.animations = animations;
    CBortelanGame g(f, v);
    v.game = &g;
    auto sub = [&](WORD s, const CBytes& b) { return g.OnSubMessage(s, b.data(), b.size()); };
    const CBytes idle = IdleScene(0);
    g.OnSceneMessage(MJ_STATUS_IDLE, false, idle.data(), idle.size());
    g.RequestStart();
    EXPECT_TRUE(sub(MJ_EVT_ROUND_START, RoundStart(0, 0, 0, kPlayerHand, 1, 2, kWall)));
    g.OnDiceDone();
    EXPECT_TRUE(sub(MJ_EVT_DISCARD, Discard(0, 0x31)));
    EXPECT_TRUE(sub(MJ_EVT_DRAW, Draw(0, 0, 1, 1)));
    EXPECT_TRUE(sub(MJ_EVT_DISCARD, Discard(1, 0x32)));
    EXPECT_TRUE(sub(MJ_EVT_DRAW, Draw(0x27, 0x10, 2, 2)));
    // The queue runs out before the comparison.
    EXPECT_TRUE(sub(MJ_EVT_CLAIM_PROMPT, Prompt(0, 0)));
    tagBortelanDisplay show;
    std::memcpy(&show, &g.Display(), sizeof(show));
    return show;
  };
  const tagBortelanDisplay off = play(false);
  const tagBortelanDisplay on = play(true);
  const BYTE* a = reinterpret_cast<const BYTE*>(&off);
  const BYTE* b = reinterpret_cast<const BYTE*>(&on);
  for (std::size_t i = 0; i < sizeof(off); ++i) EXPECT_EQ(a[i], b[i]) << "display byte " << i;
  EXPECT_EQ(14, off.handCount + (off.drawnTile != 0));
  EXPECT_EQ(MJ_ACT_GANG, off.panelBits);
}

}  // namespace
}  // namespace bortelan::testing
