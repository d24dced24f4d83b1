// Dremasol's hands played from scripts: listen play, the challenge during the deal, the scenes.
#include <gtest/gtest.h>

#include "mahjong/dremasol/game/tests/dremasol_messages.h"

namespace dremasol::testing {
namespace {

using kaldris_testing::CFakeFrame;
using kestova::testing::ClearRecords;
using kestova::testing::Discard;
using kestova::testing::Draw;
using kestova::testing::HasLine;
using kestova::testing::Prompt;
using kestova::testing::RoundEnd;
using kestova::testing::RoundStart;
using mahjong::MJ_ACT_HU;
using mahjong::MJ_ACT_LISTEN;

// 123 456 789 characters, a pair of 0x11 and 0x21 0x22: after any one more tile, discarding it
// again (or the stray) waits on 0x23.
const std::initializer_list<BYTE> kHand = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x11, 0x11, 0x21, 0x22};

class DremasolGame : public ::testing::Test {
 protected:
  DremasolGame() { kestova::testing::SeatFourPlayers(frame); }
  bool Sub(WORD sub, const CBytes& b) { return game.OnSubMessage(sub, b.data(), b.size()); }
  bool Scene(BYTE status, const CBytes& b) { return game.OnSceneMessage(status, frame.lookon, b.data(), b.size()); }
  std::vector<BYTE> Last(WORD sub) const {
    const kaldris_testing::tagSentMessage* m = frame.LastSent(sub);
    return m != nullptr ? m->body : std::vector<BYTE>{};
  }

  // Chair 1 dealt, the challenge window over, chair 0 (the banker) to discard.
  void StartRound() {
    ASSERT_TRUE(Scene(kestova::MJ_STATUS_IDLE, IdleScene(0)));
    EXPECT_EQ(0, view.offers);  // no start options window
    game.RequestStart();
    ASSERT_TRUE(Sub(kestova::MJ_EVT_ROUND_START, RoundStart(0, 0, 0, kHand, 1, 2, {{2, 0}, {0, 0}, {0, 20}, {0, 0}})));
    game.OnDiceDone();
    // Dealt when the dice end; the challenge window runs ten seconds during the deal.
    EXPECT_EQ(13, game.Display().handCount);
    EXPECT_TRUE(game.Display().challengeButton);
    ASSERT_NE(nullptr, frame.Clock(kestova::MJ_CLOCK_CHALLENGE));
    EXPECT_EQ(10u, frame.Clock(kestova::MJ_CLOCK_CHALLENGE)->seconds);
    frame.RunClockTo(game, kestova::MJ_CLOCK_CHALLENGE, 0);
    ASSERT_NE(nullptr, frame.Clock(kestova::MJ_CLOCK_TURN));
    EXPECT_EQ(20u, frame.Clock(kestova::MJ_CLOCK_TURN)->seconds);
    ClearRecords(frame);
  }

  // Draws 0x35 with listen offered and listens with the given boxes: 0x35 is the only discard.
  void Listen(tagListenChoice choice) {
    ASSERT_TRUE(Sub(kestova::MJ_EVT_DISCARD, Discard(0, 0x31)));
    ASSERT_TRUE(Sub(kestova::MJ_EVT_DRAW, Draw(0x35, MJ_ACT_LISTEN, 1, 1)));
    listenView.choice = choice;
    ClearRecords(frame);
    game.SubmitClaim(MJ_ACT_LISTEN, false);
    ASSERT_EQ(2u, frame.sent.size());
    EXPECT_EQ(MJ_REQ_LISTEN_MODE, frame.sent[0].sub);
    EXPECT_EQ(kestova::MJ_REQ_DISCARD, frame.sent[1].sub);
    EXPECT_EQ((std::vector<BYTE>{0x35}), frame.sent[1].body);
    EXPECT_FALSE(game.IsListenPending());
    EXPECT_TRUE(game.Listen().listenFlag[2]);
    ClearRecords(frame);
  }

  CFakeFrame frame{4, 1};
  kestova::testing::CFakeView view;
  CFakeListenView listenView;
  CDremasolGame game{frame, view, listenView};
};

TEST_F(DremasolGame, ListenerWinsOnADiscardByItself) {
  StartRound();
  Listen({true, true});
  EXPECT_EQ(MJ_LISTEN_BOTH, game.GetListenMode());
  EXPECT_EQ(1, listenView.runs);
  EXPECT_TRUE(listenView.offered.selfDrawn && listenView.offered.onDiscard);  // both ticked at start
  ASSERT_TRUE(Sub(MJ_EVT_LISTEN, ListenNote(1)));
  EXPECT_EQ(std::vector<std::string>{"GIRL_TING"}, frame.sounds);
  EXPECT_EQ(MJ_ACT_LISTEN, game.Display().seats[2].operation);
  EXPECT_EQ(kestova::MJ_NO_SEAT, game.Display().highlightSeat);
  EXPECT_TRUE(game.Display().waiting);
  // Another chair's notice flags its seat.
  ASSERT_TRUE(Sub(MJ_EVT_LISTEN, ListenNote(3)));
  EXPECT_TRUE(game.Listen().listenFlag[0]);
  EXPECT_EQ(MJ_ACT_LISTEN, game.Display().seats[0].operation);
  EXPECT_EQ(0, game.Display().seats[2].operation);
  ASSERT_TRUE(Sub(kestova::MJ_EVT_DRAW, Draw(0, 0, 2, 2)));
  ASSERT_TRUE(Sub(kestova::MJ_EVT_DISCARD, Discard(2, 0x23)));
  ASSERT_TRUE(Sub(kestova::MJ_EVT_CLAIM_PROMPT, Prompt(MJ_ACT_HU, 0x23)));
  ClearRecords(frame);
  ASSERT_TRUE(frame.TickClocks(game));
  EXPECT_EQ((std::vector<BYTE>{MJ_ACT_HU, 0, 0, 0}), Last(kestova::MJ_REQ_CLAIM));
  // The listen stays through the round end, until the next ready.
  ASSERT_TRUE(Sub(kestova::MJ_EVT_ROUND_END, RoundEnd(2, 0x23, {0, 1, 0, 0}, 1, {-8, 8, 0, 0})));
  EXPECT_EQ(MJ_LISTEN_BOTH, game.GetListenMode());
  EXPECT_TRUE(frame.HasClock(kestova::MJ_CLOCK_READY));
  game.RequestStart();
  EXPECT_EQ(0, game.GetListenMode());
  EXPECT_FALSE(game.Listen().listenFlag[2]);
}

TEST_F(DremasolGame, SelfDrawnListenerPassesDiscardsAndTakesItsOwnWin) {
  StartRound();
  Listen({true, false});
  EXPECT_EQ(MJ_LISTEN_SELF_DRAWN, game.GetListenMode());
  ASSERT_TRUE(Sub(kestova::MJ_EVT_CLAIM_PROMPT, Prompt(MJ_ACT_HU, 0x23)));
  ASSERT_TRUE(frame.TickClocks(game));
  EXPECT_EQ((std::vector<BYTE>{0, 0, 0, 0}), Last(kestova::MJ_REQ_CLAIM));
  ClearRecords(frame);
  ASSERT_TRUE(Sub(kestova::MJ_EVT_DRAW, Draw(0x23, MJ_ACT_HU, 1, 1)));
  ASSERT_TRUE(frame.TickClocks(game));
  EXPECT_EQ((std::vector<BYTE>{MJ_ACT_HU, 0, 0, 0}), Last(kestova::MJ_REQ_CLAIM));
}

TEST_F(DremasolGame, DiscardsThatBreakTheWaitAreRefused) {
  StartRound();
  Listen({false, true});
  ASSERT_TRUE(Sub(kestova::MJ_EVT_DRAW, Draw(0x31, 0, 1, 1)));
  game.DiscardTile(0x01);
  EXPECT_TRUE(HasLine(frame, "出此牌不符合游戏规则!"));
  EXPECT_TRUE(frame.sent.empty());
  EXPECT_EQ(1, game.Table().GetCurrentChair());
  EXPECT_TRUE(frame.HasClock(kestova::MJ_CLOCK_TURN));
  // The first tick of the clock plays the drawn tile, which keeps the wait.
  ASSERT_TRUE(frame.TickClocks(game));
  EXPECT_EQ((std::vector<BYTE>{0x31}), Last(kestova::MJ_REQ_DISCARD));
  // Listening, the automatic moves count no time-outs.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Sub(kestova::MJ_EVT_CLAIM_PROMPT, Prompt(mahjong::MJ_ACT_PENG, 0x05)));
    ASSERT_TRUE(frame.TickClocks(game));
  }
  EXPECT_FALSE(game.Table().IsTrustee());
  EXPECT_EQ(0, game.GetTimeouts());
}

TEST_F(DremasolGame, TimeoutsSwitchTrusteeOnForAPlayerWhoDoesNotListen) {
  StartRound();
  ASSERT_TRUE(Sub(kestova::MJ_EVT_DISCARD, Discard(0, 0x31)));
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Sub(kestova::MJ_EVT_CLAIM_PROMPT, Prompt(mahjong::MJ_ACT_PENG, 0x11)));
    frame.RunClockTo(game, kestova::MJ_CLOCK_TURN, 1);
    EXPECT_EQ(0u, frame.CountSent(kestova::MJ_REQ_CLAIM)) << "moves only at 0";
    frame.RunClockTo(game, kestova::MJ_CLOCK_TURN, 0);
    EXPECT_EQ((std::vector<BYTE>{0, 0, 0, 0}), Last(kestova::MJ_REQ_CLAIM));
    ClearRecords(frame);
  }
  EXPECT_TRUE(game.Table().IsTrustee());
  // Trustee takes no win of its own: the prompt is given up at the first tick.
  ASSERT_TRUE(Sub(kestova::MJ_EVT_CLAIM_PROMPT, Prompt(MJ_ACT_HU, 0x23)));
  ClearRecords(frame);
  ASSERT_TRUE(frame.TickClocks(game));
  EXPECT_EQ((std::vector<BYTE>{0, 0, 0, 0}), Last(kestova::MJ_REQ_CLAIM));
}

TEST_F(DremasolGame, SceneRestoresTheListenAndKeepsTheWait) {
  const std::initializer_list<BYTE> hand = {0x01, 0x02, 0x03, 0x04, 0x05, 0x05, 0x06, 0x07, 0x08, 0x09, 0x11, 0x11, 0x21, 0x22};
  ASSERT_TRUE(Scene(kestova::MJ_STATUS_PLAYING, PlayScene(0, 1, hand, 0, {0, MJ_LISTEN_SELF_DRAWN, 1, 0})));
  EXPECT_EQ(MJ_LISTEN_SELF_DRAWN, game.GetListenMode());
  EXPECT_TRUE(game.Listen().listenFlag[2]);
  EXPECT_TRUE(game.Listen().listenFlag[3]);  // chair 2
  EXPECT_FALSE(game.Listen().listenFlag[0]);
  ASSERT_NE(nullptr, frame.Clock(kestova::MJ_CLOCK_TURN));
  EXPECT_EQ(20u, frame.Clock(kestova::MJ_CLOCK_TURN)->seconds);
  // No drawn tile is known: the last tile breaks the wait, so the last kind keeping it goes.
  EXPECT_FALSE(game.KeepsListening(0x22));
  BYTE expected = 0;
  for (int i = 33; i >= 0 && expected == 0; --i) {
    const BYTE kind = mahjong::TileFromIndex(BYTE(i));
    if (game.Table().GetHandCount(kind) > 0 && game.KeepsListening(kind)) expected = kind;
  }
  ASSERT_EQ(0x05, expected);
  ClearRecords(frame);
  ASSERT_TRUE(frame.TickClocks(game));
  EXPECT_EQ((std::vector<BYTE>{0x05}), Last(kestova::MJ_REQ_DISCARD));
}

TEST_F(DremasolGame, ListenNeedsTheOfferAndOwnRecordsAreChecked) {
  StartRound();
  ASSERT_TRUE(Sub(kestova::MJ_EVT_DISCARD, Discard(0, 0x31)));
  ASSERT_TRUE(Sub(kestova::MJ_EVT_DRAW, Draw(0x35, 0, 1, 1)));
  game.SubmitClaim(MJ_ACT_LISTEN, false);
  EXPECT_EQ(0, listenView.runs);
  EXPECT_EQ(0, game.GetListenMode());
  ClearRecords(frame);
  // Kestova's turn time, exit vote and dice text are taken and ignored; Dremasol's own records
  // are checked.
  EXPECT_TRUE(Sub(kestova::MJ_EVT_TURN_TIME, CBytes(4).U32(0, 15)));
  EXPECT_TRUE(Sub(kestova::MJ_EVT_EXIT_VOTE, CBytes(6)));
  EXPECT_TRUE(Sub(kestova::MJ_EVT_DICE_TEXT, CBytes(6)));
  EXPECT_FALSE(Sub(MJ_EVT_LISTEN, CBytes(3)));
  EXPECT_FALSE(Sub(MJ_EVT_LISTEN, ListenNote(4)));
  EXPECT_FALSE(Scene(kestova::MJ_STATUS_IDLE, kestova::testing::IdleScene(0, 10)));  // 28 bytes
  EXPECT_FALSE(Scene(kestova::MJ_STATUS_PLAYING, PlayScene(0, 1, {0x01}, 0, {0, 5, 0, 0})));
  EXPECT_TRUE(frame.sent.empty());
  EXPECT_TRUE(frame.lines.empty());
  EXPECT_TRUE(frame.sounds.empty());
  EXPECT_EQ(1, game.Table().GetCurrentChair());
  for (bool flag : game.Listen().listenFlag) EXPECT_FALSE(flag);
}

TEST_F(DremasolGame, CancelledListenLeavesThePlayerAsBefore) {
  StartRound();
  ASSERT_TRUE(Sub(kestova::MJ_EVT_DISCARD, Discard(0, 0x31)));
  ASSERT_TRUE(Sub(kestova::MJ_EVT_DRAW, Draw(0x35, MJ_ACT_LISTEN, 1, 1)));
  ClearRecords(frame);
  listenView.ok = false;
  game.SubmitClaim(MJ_ACT_LISTEN, false);
  EXPECT_EQ(1, listenView.runs);
  EXPECT_TRUE(frame.sent.empty());
  EXPECT_EQ(0, game.GetListenMode());
  listenView.ok = true;
  listenView.choice = {false, false};
  game.SubmitClaim(MJ_ACT_LISTEN, false);
  EXPECT_TRUE(frame.sent.empty());
  EXPECT_EQ(1, game.Table().GetCurrentChair());
  // Without a listen any discard goes.
  game.DiscardTile(0x01);
  EXPECT_EQ((std::vector<BYTE>{0x01}), Last(kestova::MJ_REQ_DISCARD));
}

TEST_F(DremasolGame, SeveralListenDiscardsAskTheHand) {
  StartRound();
  ASSERT_TRUE(Sub(kestova::MJ_EVT_DISCARD, Discard(0, 0x31)));
  // With 0x23 drawn: 0x21 (waiting 0x22 and 0x11), 0x23 or others keep a wait.
  ASSERT_TRUE(Sub(kestova::MJ_EVT_DRAW, Draw(0x23, MJ_ACT_LISTEN, 1, 1)));
  ClearRecords(frame);
  game.SubmitClaim(MJ_ACT_LISTEN, false);
  ASSERT_TRUE(game.Listen().listenChoice);
  ASSERT_GT(game.Listen().optionCount, 1);
  EXPECT_TRUE(game.IsListenPending());
  EXPECT_TRUE(HasLine(frame, "请选择胡口牌"));
  EXPECT_EQ(1u, frame.sent.size());  // the mode only
  const BYTE second = game.Listen().options[1].tile;
  game.SetHoveredOption(1);
  game.PickClaimOption();
  EXPECT_EQ((std::vector<BYTE>{second}), Last(kestova::MJ_REQ_DISCARD));
  EXPECT_FALSE(game.IsListenPending());
  EXPECT_FALSE(game.Listen().listenChoice);
}

TEST_F(DremasolGame, StartAndRoundLimitButtons) {
  ASSERT_TRUE(Scene(kestova::MJ_STATUS_IDLE, IdleScene(0)));
  EXPECT_TRUE(game.Listen().startButton);
  EXPECT_TRUE(game.Listen().startWithOptionButton);
  EXPECT_FALSE(game.Listen().limitButtons);
  // Fixed options with the ready option: only the button that carries it.
  ASSERT_TRUE(Sub(kestova::MJ_EVT_TABLE_RULES, kestova::testing::TableRules(1, 1, 0, 1, 0)));
  EXPECT_FALSE(game.Listen().startButton);
  EXPECT_TRUE(game.Listen().startWithOptionButton);
  ASSERT_TRUE(Sub(kestova::MJ_EVT_TABLE_RULES, kestova::testing::TableRules(1, 0, 0, 1, 0)));
  EXPECT_TRUE(game.Listen().startButton);
  EXPECT_FALSE(game.Listen().startWithOptionButton);
  // After the own ready the round-limit buttons show (the table lets the player choose); a
  // press sends the choice and hides both.
  ClearRecords(frame);
  game.RequestStartWithOption();
  EXPECT_EQ((std::vector<BYTE>{1, 0, 0, 0}), Last(CFakeFrame::kReadySub));
  EXPECT_FALSE(game.Listen().startButton);
  EXPECT_FALSE(game.Listen().startWithOptionButton);
  ASSERT_TRUE(game.Listen().limitButtons);
  game.ChooseRoundLimit(true);
  EXPECT_EQ((std::vector<BYTE>{0, 1, 0, 0, 0, 0, 0, 0}), Last(kestova::MJ_REQ_ROUND_LIMIT));
  EXPECT_FALSE(game.Listen().limitButtons);
  ClearRecords(frame);
  game.ChooseRoundLimit(false);
  EXPECT_TRUE(frame.sent.empty());
}

TEST_F(DremasolGame, ChowsThroughTheSharedOptions) {
  StartRound();
  // 0x03 on chair 0's discard: 01 02 (high), 02 04 (centre), 04 05 (low).
  ASSERT_TRUE(Sub(kestova::MJ_EVT_DISCARD, Discard(0, 0x03)));
  ASSERT_TRUE(Sub(kestova::MJ_EVT_CLAIM_PROMPT, Prompt(mahjong::MJ_ACT_CHI_LEFT, 0x03)));
  ClearRecords(frame);
  game.SubmitClaim(mahjong::MJ_ACT_CHI_ANY, false);
  EXPECT_EQ((std::vector<BYTE>{mahjong::MJ_ACT_CHI_LEFT, 0x03, 0x04, 0x05}), Last(kestova::MJ_REQ_CLAIM));
  ASSERT_TRUE(Sub(kestova::MJ_EVT_DISCARD, Discard(1, 0x11)));
  ASSERT_TRUE(Sub(kestova::MJ_EVT_CLAIM_PROMPT, Prompt(mahjong::MJ_ACT_CHI_ANY, 0x03)));
  ClearRecords(frame);
  game.SubmitClaim(mahjong::MJ_ACT_CHI_ANY, false);
  ASSERT_TRUE(game.Display().choiceMode);
  EXPECT_EQ(3, game.Display().optionCount);
  game.SetHoveredOption(2);
  game.PickClaimOption();
  EXPECT_EQ((std::vector<BYTE>{mahjong::MJ_ACT_CHI_RIGHT, 0x03, 0x01, 0x02}), Last(kestova::MJ_REQ_CLAIM));
}

// The panel's chow button sends the first chow bit; it claims whichever chow the prompt offers.
TEST_F(DremasolGame, TheChowButtonTakesTheOfferedChow) {
  StartRound();
  // 0x03 on chair 0's discard, only the centre chow (02 04) offered.
  ASSERT_TRUE(Sub(kestova::MJ_EVT_DISCARD, Discard(0, 0x03)));
  ASSERT_TRUE(Sub(kestova::MJ_EVT_CLAIM_PROMPT, Prompt(mahjong::MJ_ACT_CHI_CENTER, 0x03)));
  ClearRecords(frame);
  game.SubmitClaim(mahjong::MJ_ACT_CHI_LEFT, false);
  EXPECT_EQ((std::vector<BYTE>{mahjong::MJ_ACT_CHI_CENTER, 0x03, 0x02, 0x04}), Last(kestova::MJ_REQ_CLAIM));
}

// While the challenge window holds the turn clocks no discard can follow a listen: the listen
// button asks nothing and sends nothing until the window closes.
TEST_F(DremasolGame, ListenWaitsForTheChallengeWindowToClose) {
  ASSERT_TRUE(Scene(kestova::MJ_STATUS_IDLE, IdleScene(0)));
  game.RequestStart();
  ASSERT_TRUE(Sub(kestova::MJ_EVT_ROUND_START, RoundStart(0, 0, 0, kHand, 1, 2, {{2, 0}, {0, 0}, {0, 20}, {0, 0}})));
  game.OnDiceDone();
  ASSERT_TRUE(Sub(kestova::MJ_EVT_DISCARD, Discard(0, 0x31)));
  ASSERT_TRUE(Sub(kestova::MJ_EVT_DRAW, Draw(0x35, MJ_ACT_LISTEN, 1, 1)));
  ClearRecords(frame);
  game.SubmitClaim(MJ_ACT_LISTEN, false);
  EXPECT_EQ(0, listenView.runs);
  EXPECT_EQ(0, game.GetListenMode());
  EXPECT_FALSE(game.IsListenPending());
  EXPECT_TRUE(frame.sent.empty());
  frame.RunClockTo(game, kestova::MJ_CLOCK_CHALLENGE, 0);
  ClearRecords(frame);
  game.SubmitClaim(MJ_ACT_LISTEN, false);
  EXPECT_EQ(1, listenView.runs);
  ASSERT_EQ(2u, frame.sent.size());
  EXPECT_EQ(MJ_REQ_LISTEN_MODE, frame.sent[0].sub);
  EXPECT_EQ((std::vector<BYTE>{0x35}), frame.sent[1].body);
}

}  // namespace
}  // namespace dremasol::testing
