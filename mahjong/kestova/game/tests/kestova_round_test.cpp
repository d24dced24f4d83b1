// Whole rounds played from scripts of server messages, checking what the game sends and shows.
#include "mahjong/kestova/game/tests/table_fixture.h"

namespace kestova::testing {
namespace {

using mahjong::MJ_ACT_GANG;
using mahjong::MJ_ACT_HU;
using mahjong::MJ_ACT_PENG;

// Each test gets a new fixture with its own frame, view and game, so the offer, sound and packet
// counts below start from nothing.
class KestovaRound : public CTableFixture {};

// Plays one round from the table rules to the score panel and checks the model after each message.
// Own chair 0 is the banker. View seats follow (chair - own + 2) % 4, so chair 0 shows at seat 2,
// chair 1 at 3, chair 2 at 0 and chair 3 at 1.
TEST_F(KestovaRound, BankerRoundFromRulesToScorePanel) {
  frame.meChair = 0;
  // Table set-up and the idle scene: the start options are offered, the ready clock runs.
  ASSERT_TRUE(Sub(MJ_EVT_TABLE_RULES, TableRules(0, 1, 0, 0, 0)));
  EXPECT_EQ(1, view.offers);
  EXPECT_TRUE(view.offerShown);
  EXPECT_FALSE(view.locked);
  ASSERT_TRUE(Scene(MJ_STATUS_IDLE, IdleScene(3, 15)));
  // The rules message made the first offer and the idle scene makes it again, so the counter runs
  // on to 2.
  EXPECT_EQ(2, view.offers);
  EXPECT_EQ(2, view.offerTime);  // 15 s
  EXPECT_EQ(1, view.offerLimit);  // not limited
  EXPECT_EQ(0, ClockChair(MJ_CLOCK_READY));
  EXPECT_TRUE(game.Display().trusteeEnabled);

  // Ready.
  ClearRecords(frame);
  game.RequestStart();
  ASSERT_EQ(1u, Readies());
  EXPECT_EQ((std::vector<BYTE>{1, 0, 0, 0}), frame.LastSent(CFakeFrame::kReadySub)->body);
  EXPECT_FALSE(frame.HasClock(MJ_CLOCK_READY));
  EXPECT_TRUE(game.Display().seats[2].readySent);

  // Round start: the dice, then the challenge window, then the deal.
  ClearRecords(frame);
  ASSERT_TRUE(Sub(MJ_EVT_ROUND_START, RoundStart(0, 0, MJ_ACT_GANG, kBankerHand, 1, 2, {{2, 0}, {0, 0}, {0, 6}, {0, 0}},
                                                 0x15, 42, 2, 5)));
  EXPECT_EQ(MJ_STATUS_PLAYING, frame.gameStatus);
  EXPECT_TRUE(view.diceRunning);
  EXPECT_EQ(2, view.diceFirst);
  EXPECT_EQ(5, view.diceSecond);
  EXPECT_EQ(std::vector<std::string>{"GAME_START"}, view.waves);
  EXPECT_EQ(std::vector<std::string>{"DRAW_SICE"}, frame.sounds);
  // The wall pairs are per chair, head end first: 2 tiles are gone from chair 0's head end and 6
  // from chair 2's tail end. The model keeps the hand and the kong mask back until the challenge
  // window closes.
  EXPECT_TRUE(game.Display().exitButton);
  EXPECT_EQ(2, game.Display().bankerSeat);
  EXPECT_EQ(0x15, game.Display().ciTile);
  EXPECT_EQ(42u, game.Display().ciNumber);
  EXPECT_EQ(0, game.Display().handCount);  // nothing is shown before the deal
  ASSERT_TRUE(Sub(MJ_EVT_DICE_TEXT, DiceText(0, 2, 5)));
  EXPECT_TRUE(HasLine(frame, " [ P0 ]  骰子点数2 5 骰子和7 "));

  // The dice animation has to report its end before the challenge clock starts. In the running
  // program this call comes from the dialog's dice message.
  game.OnDiceDone();
  EXPECT_FALSE(game.Display().challengeButton);  // the banker does not challenge itself
  EXPECT_EQ(0, ClockChair(MJ_CLOCK_CHALLENGE));
  EXPECT_EQ(5u, ClockSeconds(MJ_CLOCK_CHALLENGE));
  ASSERT_TRUE(Sub(MJ_EVT_BANKER_CHALLENGE, Challenge(1, 3)));
  EXPECT_TRUE(game.Display().seats[1].challenge);
  // Stopping at one second proves that the deal waits for the whole window. The single tick after
  // ClearRecords then closes it and deals.
  frame.RunClockTo(game, MJ_CLOCK_CHALLENGE, 1);
  EXPECT_FALSE(game.TurnClocksRun());
  EXPECT_EQ(0, game.Display().handCount);
  ClearRecords(frame);
  ASSERT_TRUE(frame.TickClocks(game));

  // Dealt: 14 own tiles, 13 backs at every other seat with the banker's place, the walls.
  const tagKestovaDisplay& show = game.Display();
  EXPECT_TRUE(game.TurnClocksRun());
  // The fourteenth tile may stand apart as the drawn tile, so the sum holds wherever the model
  // puts it.
  EXPECT_EQ(14, show.handCount + (show.drawnTile != 0));
  EXPECT_TRUE(show.handActive);
  EXPECT_TRUE(show.ownTurn);
  // This is the mask that came with the round start, offered only now that the hand is on the
  // table.
  EXPECT_EQ(MJ_ACT_GANG, show.claimButtons);
  for (int seat : {0, 1, 3}) {
    EXPECT_EQ(13, show.seats[seat].hiddenCount) << seat;
    EXPECT_FALSE(show.seats[seat].hiddenDrawn) << seat;
  }
  EXPECT_EQ(6, show.seats[0].wallTail);  // chair 2 sits opposite
  EXPECT_EQ(2, show.seats[2].wallHead);
  // Tail end at chair 2 with 6 taken: p = 5, the mark lies 16 beyond the stack below.
  EXPECT_EQ(2 * ((5 - 1) / 2) + 16, show.seats[0].wallMark);
  EXPECT_EQ(1, show.seats[0].wallShowCi);
  EXPECT_EQ(0, ClockChair(MJ_CLOCK_TURN));
  EXPECT_EQ(15u, ClockSeconds(MJ_CLOCK_TURN));
  EXPECT_EQ(2, show.clockSeat);

  // The banker passes its kong and discards.
  ClearRecords(frame);
  game.SubmitClaim(0, false);
  game.DiscardTile(0x31);
  // Declining the kong on the own turn sends no packet, so the discard is the only one recorded.
  ASSERT_EQ(1u, frame.sent.size());
  EXPECT_EQ(MJ_REQ_DISCARD, frame.sent[0].sub);
  // The tile leaves the hand when it is played, before the server confirms it. The confirmation
  // that follows only adds it to the discards; the hand must not shrink a second time, which the
  // count of 11 after the pung confirms.
  EXPECT_EQ(13, show.handCount);
  EXPECT_TRUE(Sub(MJ_EVT_DISCARD, Discard(0, 0x31)));
  EXPECT_EQ(1, show.seats[2].discardCount);

  // Chair 1 draws from the head end and discards 0x01; the banker pungs it.
  ASSERT_TRUE(Sub(MJ_EVT_DRAW, Draw(0x22, 0, 1, 1)));
  EXPECT_TRUE(show.seats[3].hiddenDrawn);
  // Chair 1 is the head chair and nothing was taken from its head end before, so this draw brings
  // the count to 1.
  EXPECT_EQ(1, game.GetWallTaken(1, 0));
  EXPECT_EQ(3, show.clockSeat);
  EXPECT_FALSE(show.ownTurn);
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(1, 0x01)));
  EXPECT_FALSE(show.seats[3].hiddenDrawn);
  EXPECT_EQ(3, show.lastDiscardSeat);
  EXPECT_EQ(3, show.highlightSeat);
  ASSERT_TRUE(Sub(MJ_EVT_CLAIM_PROMPT, Prompt(MJ_ACT_PENG | MJ_ACT_GANG, 0x01)));
  ClearRecords(frame);
  // The records were cleared after the prompt, so the packet checked next can only come from this
  // claim. Its body is the action byte followed by the three tiles of the set.
  game.SubmitClaim(MJ_ACT_PENG, false);
  ASSERT_EQ(1u, frame.sent.size());
  EXPECT_EQ((std::vector<BYTE>{0x08, 0x01, 0x01, 0x01}), frame.sent[0].body);
  ASSERT_TRUE(Sub(MJ_EVT_CLAIM_RESULT, Result(0, 1, MJ_ACT_PENG, 0x01, 0x01, 0x01)));
  EXPECT_EQ(1, show.seats[2].meldCount);
  EXPECT_EQ(3, show.seats[2].melds[0].providerSeat);
  // The claimed tile moves out of the provider's discards and into the meld, so chair 1 goes from
  // one discard back to none.
  EXPECT_EQ(0, show.seats[3].discardCount);
  // Two of the three 0x01 tiles leave the hand for the meld, 13 - 2 = 11, and the third set tile
  // is the claimed discard. The claimer then has to discard, so the turn is its own without a
  // draw.
  EXPECT_EQ(11, show.handCount);
  EXPECT_TRUE(show.ownTurn);

  // The banker lets its clock run out: the last tile goes, one time-out is counted.
  ClearRecords(frame);
  frame.RunClockTo(game, MJ_CLOCK_TURN, 0);
  ASSERT_EQ(1u, SentOf(frame, MJ_REQ_DISCARD).size());
  EXPECT_EQ(1, game.GetTimeouts());
  EXPECT_EQ(10, show.handCount);

  // The player switches trustee on; chair 2 wins by itself.
  game.ToggleTrustee(false);
  ASSERT_TRUE(Sub(MJ_EVT_DRAW, Draw(0x00, 0, 2, 2)));
  // This drops the packet that switched trustee on, so the one trustee packet found after the
  // round end must be the one switching it off.
  ClearRecords(frame);
  // The one nonzero entry in the third argument marks chair 2 as winner. The provider is chair 2
  // as well, which makes it a win by its own draw. The scores balance: 24 - 3 * 8 = 0.
  CBytes end = RoundEnd(2, 0x27, {0, 0, 0x10, 0}, 0x10, {-8, -8, 24, -8});
  SetRoundEndHand(end, 0, {0x02, 0x03, 0x04, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31});
  // The winning tile 0x27 is put first on purpose, to check that the score panel moves it behind
  // the other thirteen.
  SetRoundEndHand(end, 2, {0x27, 0x05, 0x05, 0x06, 0x07, 0x08, 0x14, 0x15, 0x16, 0x24, 0x25, 0x26, 0x33, 0x33});
  ASSERT_TRUE(Sub(MJ_EVT_ROUND_END, end));
  EXPECT_EQ(MJ_STATUS_IDLE, frame.gameStatus);
  EXPECT_FALSE(game.TurnClocksRun());
  EXPECT_FALSE(frame.HasClock(MJ_CLOCK_TURN));
  EXPECT_EQ((std::vector<std::string>{"本局结束,成绩统计:\r\n", "P0: -8\n", "P1: -8\n", "P2: +24\n", "P3: -8\n",
                                      "您取消了托管功能."}),
            frame.lines);
  // Ending the round cancels trustee, tells the server with a zero byte and adds the last chat
  // line, all without a call from the player.
  ASSERT_EQ(1u, SentOf(frame, MJ_REQ_TRUSTEE).size());
  EXPECT_EQ((std::vector<BYTE>{0}), SentOf(frame, MJ_REQ_TRUSTEE)[0].body);
  EXPECT_FALSE(game.IsTrustee());
  EXPECT_TRUE(view.scoreShown);
  EXPECT_EQ(2, view.score.winner);
  EXPECT_EQ(2, view.score.provider);
  EXPECT_EQ(0x27, view.score.winTile);
  EXPECT_EQ(14, view.score.handCount);
  EXPECT_EQ(0x05, view.score.handTiles[0]);
  EXPECT_EQ(0x27, view.score.handTiles[13]);  // the winning tile moved to the end
  EXPECT_EQ(24, view.score.score[2]);
  EXPECT_STREQ("P2", view.score.names[2]);
  // These values are the constants the RoundEnd builder writes: 34 at offset 8, 12 at offset 4 and
  // 0xA1 at offset 36.
  EXPECT_EQ(34u, view.score.concealedKong);
  EXPECT_EQ(12u, view.score.exposedKong);
  EXPECT_EQ(0xA1, view.score.extra[0]);
  EXPECT_EQ(std::vector<std::string>{"BOY_CHI_HU"}, frame.sounds);
  EXPECT_EQ(14, show.seats[0].revealedCount);
  EXPECT_EQ(MJ_ACT_HU, show.seats[0].operation);
  // The hands now lie open as revealed tiles, so the own hand row and the backs at the other seats
  // must be empty or tiles would show twice.
  EXPECT_EQ(0, show.handCount);
  EXPECT_EQ(0, show.seats[1].hiddenCount);
  EXPECT_FALSE(show.seats[2].readySent);
  EXPECT_FALSE(show.exitButton);
  EXPECT_FALSE(show.handActive);
  // No rounds left: the options again and the ready clock.
  EXPECT_EQ(3, view.offers);
  EXPECT_FALSE(view.offerShown);  // not while the score panel is up
  EXPECT_EQ(0, ClockChair(MJ_CLOCK_READY));
  EXPECT_EQ(30u, ClockSeconds(MJ_CLOCK_READY));
}

// With rounds left under a limit, the end of a round starts a short restart clock instead of
// offering the options again.
TEST_F(KestovaRound, LimitedRoundsRestartByThemselvesAfterADrawnGame) {
  StartRound(1, 0);
  ASSERT_TRUE(Sub(MJ_EVT_ROUND_LIMIT, RoundLimit(0, 1, 2)));
  EXPECT_EQ(2u, game.Display().roundsLeft);
  ClearRecords(frame);
  // StartRound has already caused offers, so the test compares with the count at this point and
  // not with a fixed number.
  const int offers = view.offers;
  // No winner is marked and the provider is 0xFFFF, which the model takes as a drawn game: no
  // score panel, another sound and the snapshot button.
  ASSERT_TRUE(Sub(MJ_EVT_ROUND_END, RoundEnd(0xFFFF, 0, {0, 0, 0, 0}, 0, {0, 0, 0, 0})));
  EXPECT_TRUE(game.Display().drawnGame);
  EXPECT_TRUE(game.Display().snapshotButton);
  EXPECT_FALSE(view.scoreShown);
  EXPECT_EQ(std::vector<std::string>{"GAME_END"}, frame.sounds);
  EXPECT_EQ(offers, view.offers);
  EXPECT_EQ(1, ClockChair(MJ_CLOCK_AUTO_RESTART));
  EXPECT_EQ(1u, ClockSeconds(MJ_CLOCK_AUTO_RESTART));
  // The clock was set to one second, so one tick is enough to send the ready signal. Getting ready
  // also clears the drawn-game picture and the revealed hands.
  ASSERT_TRUE(frame.TickClocks(game));
  EXPECT_EQ(1u, Readies());
  EXPECT_EQ(0, view.snapshot);
  EXPECT_FALSE(game.Display().drawnGame);
  EXPECT_EQ(0, game.Display().seats[0].revealedCount);
}

// The round end arrives while the flash of the ci claim is still running. The view must be given
// the score but keep it back until the flash is over.
TEST_F(KestovaRound, CiClaimRoundEndWaitsForTheFlash) {
  StartRound(1, 0);
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(0, 0x05)));
  ASSERT_TRUE(Sub(MJ_EVT_CLAIM_PROMPT, Prompt(MJ_ACT_HU | mahjong::MJ_ACT_CI, 0x05)));
  game.SubmitClaim(MJ_ACT_HU, true);
  // This message has no body, so the model has to accept a length of zero here.
  ASSERT_TRUE(Sub(MJ_EVT_CI_CLAIMED, CBytes(0)));
  EXPECT_EQ(1, view.ciFlashes);
  ASSERT_TRUE(Sub(MJ_EVT_ROUND_END, RoundEnd(0, 0x05, {0, 1, 0, 0}, 0x01, {-10, 10, 0, 0})));
  EXPECT_TRUE(view.scoreKept);
  EXPECT_FALSE(view.scoreShown);
  EXPECT_EQ(1, view.score.winner);
  EXPECT_EQ(1, view.score.handCount);  // a hand without the winning tile gets it appended
  EXPECT_EQ(0x05, view.score.handTiles[0]);
}

// A watcher allowed to see the hand follows chair 2 through messages alone, and every action the
// watcher tries must leave the packet list empty.
TEST_F(KestovaRound, WatcherSeesTheWatchedHandAndPlaysItsDiscards) {
  frame.meChair = 2;
  frame.lookon = true;
  frame.allowLookon = true;
  ASSERT_TRUE(Sub(MJ_EVT_ROUND_START, RoundStart(0, 0, 0, kPlayerHand, 1, 2, {{0, 0}, {0, 0}, {0, 20}, {0, 0}})));
  EXPECT_FALSE(game.Display().exitButton);
  game.OnDiceDone();
  EXPECT_FALSE(game.Display().challengeButton);
  frame.RunClockTo(game, MJ_CLOCK_CHALLENGE, 0);
  EXPECT_EQ(13, game.Display().handCount);
  EXPECT_FALSE(game.Display().handActive);
  // The watcher's round gets as far as the deal without the frame being brought to the front.
  EXPECT_EQ(0, frame.activations);
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(0, 0x07)));
  ASSERT_TRUE(Sub(MJ_EVT_DRAW, Draw(0x09, 0, 2, 2)));
  EXPECT_EQ(0x09, game.Display().drawnTile);
  EXPECT_FALSE(game.Display().ownTurn);
  ClearRecords(frame);
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(2, 0x05)));  // the watched chair's discard is played
  // The watched hand had two 0x05. A player's own tile is gone before the confirmation, but for a
  // watcher the message itself must take it out, which leaves one.
  EXPECT_EQ(1, game.GetHandCount(0x05));
  EXPECT_EQ(1, game.Display().seats[2].discardCount);
  EXPECT_FALSE(Sub(MJ_EVT_DISCARD, Discard(2, 0x29)));  // a tile the watched hand lacks
  // Watchers send nothing, whatever the clock or the buttons do.
  game.OnGameClock(2, 0, MJ_CLOCK_TURN);
  game.SubmitClaim(MJ_ACT_PENG, false);
  game.RequestStart();
  game.ToggleTrustee(false);
  EXPECT_TRUE(frame.sent.empty());  // nor the ready signal
}

// Joining a running round rebuilds everything from one scene message. Own chair is 1, so chair 0
// shows at seat 1, chair 2 at seat 3 and chair 3, the banker, at seat 0.
TEST_F(KestovaRound, PlayingSceneRebuildsTheTableOnReEntry) {
  frame.meChair = 1;
  CBytes scene = PlayScene(3, 1, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x11, 0x12}, 0x12, MJ_ACT_HU, 0x12, 0, 8);
  scene.U8(23 + 1, 1);  // own trustee
  // Chair 0 was the last to discard; its discard count is at offset 35 and its tiles start at 39.
  // The last discard then shows at seat 1.
  scene.U16(32, 0).U8(35, 2).Run(39, {0x31, 0x32});
  // Meld counts lie at 295 + chair and must be set beside the melds themselves, here for chair 1
  // and below for chair 2 at 297.
  scene.U8(296, 1);
  SetSceneMeld(scene, 1, 0, {MJ_ACT_PENG, 0x25, 1, 0, {0x25, 0x25, 0x25, 0}});
  scene.U8(297, 1);
  SetSceneMeld(scene, 2, 0, {MJ_ACT_GANG, 0x33, 0, 2, {0x33, 0x33, 0x33, 0x33}});
  ASSERT_TRUE(Scene(MJ_STATUS_PLAYING, scene));
  const tagKestovaDisplay& show = game.Display();
  // The scene's hand has 11 tiles including the drawn 0x12. That one is shown apart, which leaves
  // 10 in the row.
  EXPECT_EQ(10, show.handCount);
  EXPECT_EQ(0x12, show.drawnTile);
  EXPECT_TRUE(show.ownTurn);
  EXPECT_EQ(MJ_ACT_HU, show.claimButtons);
  EXPECT_EQ(2, show.seats[1].discardCount);
  EXPECT_EQ(1, show.lastDiscardSeat);
  EXPECT_EQ(1, show.seats[2].meldCount);
  EXPECT_EQ(1, show.seats[2].melds[0].providerSeat);  // own chair at seat 2, chair 0 at seat 1
  EXPECT_TRUE(show.seats[3].melds[0].faceDown);       // chair 2's concealed kong
  // A meld takes three tiles off the thirteen backs even when it is a kong, so 13 - 3 = 10.
  EXPECT_EQ(10, show.seats[3].hiddenCount);
  EXPECT_EQ(13, show.seats[0].hiddenCount);
  EXPECT_FALSE(show.seats[0].hiddenDrawn);
  EXPECT_EQ(0, show.bankerSeat);
  EXPECT_EQ(8u, game.GetTurnSeconds());
  EXPECT_TRUE(show.exitButton);
  EXPECT_TRUE(show.phrasePictureEnabled);
  // The own trustee mark switches trustee on once.
  ASSERT_EQ(1u, SentOf(frame, MJ_REQ_TRUSTEE).size());
  EXPECT_EQ((std::vector<BYTE>{1}), SentOf(frame, MJ_REQ_TRUSTEE)[0].body);
  EXPECT_EQ(std::vector<std::string>{"您选择了托管功能."}, frame.lines);
  EXPECT_EQ(MJ_TRUSTEE_IMAGE_ON, show.trusteeImage);
  // Turn clocks not yet running: the current chair's clock starts all the same.
  EXPECT_FALSE(game.TurnClocksRun());
  EXPECT_EQ(1, ClockChair(MJ_CLOCK_TURN));
  EXPECT_EQ(8u, ClockSeconds(MJ_CLOCK_TURN));
  // The same scene again must not send a second trustee request; the records were not cleared, so
  // the count stays at 1.
  ASSERT_TRUE(Scene(MJ_STATUS_PLAYING, scene));
  EXPECT_EQ(1u, SentOf(frame, MJ_REQ_TRUSTEE).size());
}

// One scene with an open claim and whether the own clock is expected. Its name serves both the
// test name and the failure output.
struct tagClaimWindowCase {
  const char* name;
  BYTE clocksRun;
  int ownClocks;
};
void PrintTo(const tagClaimWindowCase& c, std::ostream* os) { *os << c.name; }

class KestovaClaimWindowScene : public CTableFixture, public ::testing::WithParamInterface<tagClaimWindowCase> {};

// A current chair of 0xFFFF means nobody has the turn while claims are open. Unlike the scene with
// a current chair, the own clock starts here only if the scene says the clocks run; the buttons
// show either way.
TEST_P(KestovaClaimWindowScene, OpenClaimWindowShowsButtonsAndTheOwnClockWhenClocksRun) {
  frame.meChair = 1;
  ASSERT_TRUE(Scene(MJ_STATUS_PLAYING, PlayScene(0, 0xFFFF, {0x05, 0x05, 0x06}, 0, MJ_ACT_PENG, 0x05, GetParam().clocksRun)));
  EXPECT_EQ(MJ_ACT_PENG, game.Display().claimButtons);
  EXPECT_EQ(0x05, game.GetActionTile());
  EXPECT_EQ(GetParam().ownClocks ? WORD(1) : INVALID_CHAIR, ClockChair(MJ_CLOCK_TURN));
  EXPECT_FALSE(game.Display().ownTurn);
}

INSTANTIATE_TEST_SUITE_P(Cases, KestovaClaimWindowScene,
                         ::testing::Values(tagClaimWindowCase{"clocks_run", 1, 1}, tagClaimWindowCase{"challenge_window", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KestovaRound, DrawsMoveToTheNextSectionWhenOneIsUsedUp) {
  StartRound(1, 0);
  // The head chair 1 and the tail chair 3 have used up their sections; both ends go on at chair 2.
  CBytes scene = PlayScene(0, 0, {0x01, 0x02}, 0);
  // Offset 466 is chair 1's pair, so the bytes read: chair 1 head 34, chair 2 tail 20, chair 3
  // tail 34. With 34 taken a section is empty. The head then moves up from chair 1 to 2 and the
  // tail down from chair 3 to 2.
  scene.U16(462, 3).Run(466, {34, 0, 0, 20, 0, 34});
  ASSERT_TRUE(Scene(MJ_STATUS_PLAYING, scene));
  ASSERT_TRUE(Sub(MJ_EVT_DRAW, Draw(0x00, 0, 0, 0, 0)));
  EXPECT_EQ(2, game.GetHeadChair());
  EXPECT_EQ(1, game.GetWallTaken(2, 0));
  // The last argument 1 draws from the tail end, so chair 2's tail count goes from 20 to 21 and
  // its head count is left alone.
  ASSERT_TRUE(Sub(MJ_EVT_DRAW, Draw(0x00, 0, 0, 0, 1)));
  EXPECT_EQ(2, game.GetTailChair());
  EXPECT_EQ(21, game.GetWallTaken(2, 1));
  EXPECT_EQ(21, game.Display().seats[3].wallTail);  // chair 2 sits left of own chair 1
}

// One count of tiles taken from the tail end and the marks it must give. A mark of -1 means that
// the seat has none.
struct tagMarkCase {
  const char* name;
  BYTE tailTaken;
  int tailSeatMark;
  BYTE tailSeatShow;
  int previousSeatMark;  // the view seat before the tail chair's
};
void PrintTo(const tagMarkCase& c, std::ostream* os) { *os << c.name; }

class KestovaDealMarks : public CTableFixture, public ::testing::WithParamInterface<tagMarkCase> {};

// With p = taken - 1 the mark is 2 * ((p - 1) / 2) + 16. For 8 taken, p = 7 gives 6 + 16 = 22. For
// 20 taken, p = 19 gives 18 + 16 = 34, one past the last place of a 34-tile section, so it becomes
// place 0 of the seat before.
TEST_P(KestovaDealMarks, TheDealMarksTheWallFromTheTailEnd) {
  const tagMarkCase& c = GetParam();
  frame.meChair = 0;
  // Tail chair 3 sits at view seat 1; the seat before it is 0.
  ASSERT_TRUE(Sub(MJ_EVT_ROUND_START, RoundStart(0, 0, 0, kBankerHand, 1, 3, {{0, 0}, {0, 0}, {0, 0}, {0, c.tailTaken}})));
  game.OnDiceDone();
  frame.RunClockTo(game, MJ_CLOCK_CHALLENGE, 0);
  EXPECT_EQ(c.tailSeatMark, game.Display().seats[1].wallMark);
  EXPECT_EQ(c.tailSeatShow, game.Display().seats[1].wallShowCi);
  EXPECT_EQ(c.previousSeatMark, game.Display().seats[0].wallMark);
  EXPECT_EQ(c.tailTaken, game.Display().seats[1].wallTail);
}

INSTANTIATE_TEST_SUITE_P(Cases, KestovaDealMarks,
                         ::testing::Values(tagMarkCase{"first_place", 1, 16, 1, -1},   // p 0: (0-1)/2 rounds toward zero
                                           tagMarkCase{"mid_section", 8, 22, 1, -1},   // p 7
                                           tagMarkCase{"edge_of_16", 19, 32, 1, -1},   // p 18: 34-18 = 16
                                           tagMarkCase{"beyond", 20, -1, 1, 0}),       // p 19: 2*9-18
                         [](const auto& info) { return std::string(info.param.name); });

// Without permission the watcher gets the tile count but no faces, and the open claim shows
// neither buttons nor a clock, although the same scene gives a player both.
TEST_F(KestovaRound, WatcherReEntersWithTheHandHiddenUnlessAllowed) {
  frame.meChair = 2;
  frame.lookon = true;
  ASSERT_TRUE(Scene(MJ_STATUS_PLAYING, PlayScene(0, 0xFFFF, {0x05, 0x05, 0x06}, 0, MJ_ACT_PENG, 0x05)));
  const tagKestovaDisplay& show = game.Display();
  EXPECT_FALSE(show.handFaceUp);
  EXPECT_FALSE(show.handActive);
  EXPECT_FALSE(show.exitButton);
  EXPECT_EQ(0, show.claimButtons);
  EXPECT_EQ(3, show.handCount);
  EXPECT_FALSE(frame.HasClock(MJ_CLOCK_TURN));
  EXPECT_TRUE(frame.sent.empty());
}

// The model reads the permission from the frame when it is told of the toggle, so the hand must
// turn both ways.
TEST_F(KestovaRound, LookonToggleTurnsTheWatchedHandFaceUp) {
  frame.lookon = true;
  frame.allowLookon = true;
  game.OnLookonToggled();
  EXPECT_TRUE(game.Display().handFaceUp);
  frame.allowLookon = false;
  game.OnLookonToggled();
  EXPECT_FALSE(game.Display().handFaceUp);
}

}  // namespace
}  // namespace kestova::testing
