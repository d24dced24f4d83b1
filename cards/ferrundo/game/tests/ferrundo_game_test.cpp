/*
 * Drives the table model as the server, the clocks and the player would, and compares what it
 * shows, sends and sounds with exact values. Messages come from the byte builders of the fixtures
 * and enter through the model's own message handlers; a fake frame and a fake view record what
 * comes out. Most tests first put the model in mid-game with a playing scene, then clear the
 * recordings, act, and read the view state and the sent bodies. The clearing must come before the
 * action, since the recordings pile up over a test. Refused messages are checked by comparing a
 * printed picture of the model from before and after.
 */
#include "cards/ferrundo/game/ferrundo_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cards/ferrundo/game/tests/ferrundo_fixtures.h"
#include "platform/kaldris/testing/fake_frame.h"

namespace ferrundo {
namespace {

using kaldris_testing::CFakeFrame;
using testing::Bytes;
using testing::RowCards;
using testing::Snapshot;

// Chair 1 plays: its partner is chair 3 (seat 0), chair 0 sits left (seat 1), chair 2 right (3).
constexpr WORD kMe = 1;
constexpr WORD kPartner = 3;
constexpr WORD kLeft = 0;
constexpr WORD kRight = 2;

// 27 cards, one short of the 28-byte slot. The low half of a byte is the face and the high half
// the suit, with 0x4E and 0x4F as jokers; the order is deliberately not the one SortHand gives for
// every level.
const Bytes kDeal = {0x4F, 0x4E, 0x02, 0x12, 0x01, 0x31, 0x0D, 0x1D, 0x2D, 0x0C, 0x1C, 0x0B, 0x1B, 0x0A,
                     0x1A, 0x09, 0x08, 0x07, 0x06, 0x05, 0x15, 0x25, 0x35, 0x04, 0x03, 0x13, 0x23};

// googletest builds a fresh fixture for each test, so no model state, profile entry or recording
// carries over from one test to the next.
class FerrundoGame : public ::testing::Test {
 protected:
  // Hands back the model's verdict, false for a refused message, so callers check it before they
  // look at the state.
  bool Sub(WORD sub, const Bytes& b) { return model.OnSubMessage(sub, b.data(), WORD(b.size())); }
  // The watcher flag is read from the frame at the call, so a test changes roles by setting
  // frame.lookon before it sends the scene.
  bool Scene(BYTE status, const Bytes& b) { return model.OnSceneMessage(status, frame.lookon, b.data(), WORD(b.size())); }
  const tagFerViewState& V() { return model.View(); }
  // With chair 1 as the own chair, chairs 0, 1, 2 and 3 map to seats 1, 2, 3 and 0. View arrays
  // are indexed by seat, the model's counts and the message fields by chair.
  int Seat(WORD chair) const { return int(frame.SwitchViewChairID(chair)); }
  Bytes OwnRow() { return RowCards(V().handRows[FER_OWN_SEAT]); }
  // Takes a copy and sorts it with the model's own rules, so the order follows the level in force
  // at the call. Call it after the message that sets the level. Sorting both sides of a comparison
  // makes it independent of order.
  Bytes Sorted(Bytes b) {
    model.Rules().SortHand(b.data(), BYTE(b.size()), FER_SORT_RANK);
    return b;
  }
  // False when the clock is not running at all, so a single check covers the clock's id, its chair
  // and the seconds left.
  bool ClockSet(WORD chair, unsigned id, unsigned s) {
    const kaldris_testing::tagRunningClock* c = frame.Clock(id);
    return c != nullptr && c->chair == chair && c->seconds == s;
  }
  bool Sounded(const std::string& name) {
    return std::find(frame.sounds.begin(), frame.sounds.end(), name) != frame.sounds.end();
  }
  // Packs the running clock, the window timers and the game status into one string that can be
  // compared. With no clock, no timers and status 0 it reads -/0.
  std::string ClockState() const {
    std::string s = frame.clock.IsRunning() ? std::to_string(frame.clock.GetId()) + "/" +
                                                  std::to_string(frame.clock.GetChair()) + "/" +
                                                  std::to_string(frame.clock.GetSecondsLeft())
                                            : "-";
    for (const auto& [id, ms] : frame.windowTimers) s += "," + std::to_string(id) + ":" + std::to_string(ms);
    return s + "/" + std::to_string(frame.gameStatus);
  }
  // Empties what the frame recorded and takes the present clock state as the new zero point.
  // Running clocks and timers go on, and the profile is kept.
  void Clear() {
    frame.sent.clear();
    frame.sounds.clear();
    frame.lines.clear();
    frame.activations = frame.closes = 0;
    clockBaseline = ClockState();
  }
  // Counts what came out since the last Clear. A change of clock, timers or status adds one in
  // total, however many of them moved. Without an earlier Clear the baseline is empty and the
  // clock part counts as changed.
  std::size_t Emitted() const {
    return frame.sent.size() + frame.sounds.size() + frame.lines.size() + std::size_t(frame.activations) +
           (ClockState() != clockBaseline ? 1u : 0u);
  }
  // A game in play from a scene: the own hand, whose turn, the table and the counts.
  void Playing(const Bytes& hand, WORD current, const Bytes& table = {}, WORD tableChair = FER_NO_CHAIR,
               std::array<BYTE, 4> counts = {20, 20, 20, 20}) {
    testing::tagScene s;
    s.current = current;
    s.hand = hand;
    // The own count is taken from the hand, overriding the caller's entry, because the scene
    // carries the hand without a length of its own.
    counts[kMe] = BYTE(hand.size());
    s.counts = counts;
    s.table = table;
    s.tableChair = tableChair;
    // The scene must name the type of the table cards, and the rules work it out here so that a
    // test lists just the cards. The scene itself then sets level 2, the default of the record.
    s.tableType = model.Rules().ClassifyPlay(table.data(), BYTE(table.size()));
    // A failed ASSERT leaves this helper but not the test that called it, so later checks may fail
    // as a consequence of the first one.
    ASSERT_TRUE(Scene(FER_STATUS_PLAYING, testing::ScenePlayingMsg(s)));
  }
  // Replaces the selection, then reports a click, which is the step that makes the model judge the
  // play button again.
  void Select(const Bytes& cards) {
    model.OwnHandRow().SetShootCards(cards.data(), WORD(cards.size()));
    model.OnCardClicked();
  }
  // The buffer starts at the largest size and is cut to the number returned. Cards come in row
  // order, not in the order they were selected.
  Bytes Selected() {
    Bytes b(FER_MAX_CARDS);
    b.resize(model.OwnHandRow().GetShootCards(b.data(), FER_MAX_CARDS));
    return b;
  }
  // The body of a play request is a count byte followed by that many cards: two cards give three
  // bytes.
  Bytes PlayBody(const Bytes& cards) {
    Bytes b = {BYTE(cards.size())};
    b.insert(b.end(), cards.begin(), cards.end());
    return b;
  }

  CFakeFrame frame{4, kMe};
  std::string clockBaseline;
  testing::CFakeView view;
  // Declared after frame and view because it is built from both; members are constructed in the
  // order of their declaration.
  CTableGameModel model{frame, view};
};

TEST_F(FerrundoGame, SettingsAreReadBackAtStartAndWrittenByTheDialog) {
  frame.profile["GameOption\\CardSpace"] = 22;
  frame.profile["GameOption\\AllowLookon"] = 1;
  ASSERT_TRUE(model.InitGameWindow());
  EXPECT_EQ(22u, model.CardSpacing());
  EXPECT_EQ(22, V().handRows[FER_OWN_SEAT].GetHorizontalSpacing());
  EXPECT_EQ(20, V().handRows[FER_OWN_SEAT].GetRise());
  EXPECT_TRUE(frame.lookonRights[0]);

  // A value the settings cannot have written falls back to the default.
  frame.profile["GameOption\\CardSpace"] = 40;
  // 40 is out of range: the fuzz target holds the spacing between 10 and 25. The value is replaced
  // by 17, not cut down to the nearest limit.
  model.InitGameWindow();
  EXPECT_EQ(17u, model.CardSpacing());

  // Cancel changes nothing.
  frame.profile.clear();
  // answerOk is still false, so the dialog reports a cancel. The profile was emptied just before
  // so that a single written entry would show.
  model.ApplyGameOptions();
  EXPECT_EQ(1, view.settingsRuns);
  EXPECT_TRUE(frame.profile.empty());

  view.answerOk = true;
  view.answer = {12, false, false};
  model.ApplyGameOptions();
  // The dialog opens with the values in force, 17 and both switches on, although the profile is
  // empty by now: they come from the running state, not from a new read.
  EXPECT_EQ(17u, view.shown.cardSpacing);
  EXPECT_TRUE(view.shown.sound);
  EXPECT_TRUE(view.shown.allowLookon);
  EXPECT_EQ(12u, model.CardSpacing());
  EXPECT_EQ(12, V().handRows[FER_OWN_SEAT].GetHorizontalSpacing());
  EXPECT_FALSE(frame.soundEnabled);
  EXPECT_FALSE(frame.lookonRights[0]);
  EXPECT_EQ(12, frame.profile["GameOption\\CardSpace"]);
  EXPECT_EQ(0, frame.profile["GameOption\\AllowLookon"]);
  // A restart reads what was written.
  CTableGameModel again(frame, view);
  // The second model shares the frame and therefore its profile, which is how 12 reaches it.
  again.InitGameWindow();
  EXPECT_EQ(12u, again.CardSpacing());
}

TEST_F(FerrundoGame, GameStartDealsAndOffersTheOwnLead) {
  Clear();
  // Level 5, with 3 for the side of chairs 0 and 2 and 7 for the side of chairs 1 and 3. Three
  // different numbers show which one lands where.
  ASSERT_TRUE(Sub(FER_EVT_GAME_START, testing::GameStartMsg(5, 3, 7, kMe, kDeal)));
  EXPECT_EQ(FER_STATUS_PLAYING, frame.gameStatus);
  EXPECT_EQ(5, model.Level());
  EXPECT_EQ(5, model.Rules().GetLevel());
  EXPECT_EQ(7, V().sideLevels[0]);  // chair 1 sits on the side of chairs 1 and 3
  EXPECT_EQ(3, V().sideLevels[1]);
  EXPECT_EQ(Sorted(kDeal), OwnRow());
  EXPECT_TRUE(V().handRows[FER_OWN_SEAT].IsShowFaces());
  EXPECT_TRUE(V().handRows[FER_OWN_SEAT].IsSelectable());
  for (WORD c = 0; c < 4; ++c) EXPECT_EQ(27, model.CardCount(c));
  for (int s : {0, 1, 3}) {
    // The other three seats, without the own seat 2, hold 27 backs, which read as zeros.
    EXPECT_EQ(Bytes(27, 0), RowCards(V().handRows[s]));
    EXPECT_FALSE(V().handRows[s].IsShowFaces());
  }
  // Record words are 10c + 1 and 10c + 2: chair 1 starts with 11 and chair 3 ends with 32.
  EXPECT_EQ(11, V().records[Seat(1)].wValues[0]);
  EXPECT_EQ(32, V().records[Seat(3)].wValues[1]);
  EXPECT_TRUE(V().play.visible);
  EXPECT_FALSE(V().play.enabled);  // nothing selected yet
  EXPECT_TRUE(V().pass.visible);
  EXPECT_FALSE(V().pass.enabled);  // leading: no pass
  EXPECT_TRUE(V().sort.enabled && V().trio.enabled && V().flush.enabled && V().front.enabled);
  // The leader gets 50 seconds; a chair that answers a play gets 30.
  EXPECT_TRUE(ClockSet(kMe, FER_CLOCK_PLAY, 50));
  EXPECT_EQ(1, frame.activations);
  EXPECT_EQ(std::vector<std::string>{"GAME_START"}, frame.sounds);
  Select({0x03});
  EXPECT_TRUE(V().play.enabled);
  // Two different faces form no set, so the button goes off again although each card alone could
  // be led.
  Select({0x03, 0x04});
  EXPECT_FALSE(V().play.enabled);
}

// Every play type of the rules, led from the own hand and confirmed by the server.
TEST_F(FerrundoGame, EachPlayTypeIsLedSentSortedAndTakenFromTheHand) {
  struct tagCase {
    BYTE type;
    Bytes cards;
  };
  const tagCase cases[] = {
      {FER_PLAY_SINGLE, {0x03}},
      {FER_PLAY_PAIR, {0x13, 0x03}},
      {FER_PLAY_STRAIGHT, {0x05, 0x03, 0x14}},
      {FER_PLAY_TRIPLE, {0x03, 0x13, 0x23}},
      {FER_PLAY_TRIPLE_WITH_PAIR, {0x04, 0x03, 0x13, 0x23, 0x14}},
      {FER_PLAY_PAIR_STRAIGHT, {0x03, 0x13, 0x04, 0x14}},
      {FER_PLAY_TRIPLE_STRAIGHT, {0x03, 0x13, 0x23, 0x04, 0x14, 0x24}},
      {FER_PLAY_PLANE_WITH_PAIRS, {0x03, 0x13, 0x23, 0x04, 0x14, 0x24, 0x06, 0x16, 0x07, 0x17}},
      {FER_PLAY_FOUR, {0x03, 0x13, 0x23, 0x33}},
      {FER_PLAY_POINT_TRIO_MIXED, {0x05, 0x1A, 0x2D}},
      {FER_PLAY_POINT_TRIO_SUITED, {0x35, 0x3A, 0x3D}},
      {FER_PLAY_FIVE_OF_A_KIND, {0x03, 0x13, 0x23, 0x33, 0x03}},
      {FER_PLAY_STRAIGHT_FLUSH, {0x33, 0x34, 0x35, 0x36, 0x37}},
      {FER_PLAY_SIX_OF_A_KIND, {0x03, 0x13, 0x23, 0x33, 0x03, 0x13}},
      {FER_PLAY_SEVEN_OF_A_KIND, {0x03, 0x13, 0x23, 0x33, 0x03, 0x13, 0x23}},
      {FER_PLAY_EIGHT_OF_A_KIND, {0x03, 0x13, 0x23, 0x33, 0x03, 0x13, 0x23, 0x33}},
      {FER_PLAY_FOUR_JOKERS, {0x4E, 0x4F, 0x4E, 0x4F}},
  };
  // None of these faces, 9, J and Q, occurs in a case above, so they join no set and must be
  // exactly what remains after the play.
  const Bytes rest = {0x09, 0x0B, 0x1C};
  for (const tagCase& c : cases) {
    SCOPED_TRACE(int(c.type));
    Bytes hand = c.cards;
    hand.insert(hand.end(), rest.begin(), rest.end());
    // Each case starts from a new scene, which replaces the hand and the table left by the case
    // before.
    Playing(hand, kMe);
    ASSERT_TRUE(V().play.visible);
    Select(c.cards);
    ASSERT_TRUE(V().play.enabled);
    Clear();
    model.OnPlay();
    ASSERT_EQ(1u, frame.sent.size());
    EXPECT_EQ(FER_REQ_PLAY, frame.sent[0].sub);
    // The request carries the cards in rank order, whatever order they were selected in.
    EXPECT_EQ(PlayBody(Sorted(c.cards)), frame.sent[0].body);
    EXPECT_EQ(Sorted(rest), OwnRow());
    // The hand shrinks as soon as the play is sent, before the server has answered.
    EXPECT_EQ(BYTE(rest.size()), model.CardCount(kMe));
    EXPECT_FALSE(V().play.visible || V().pass.visible);
    // The sound follows the numeric order of the play types: those above five of a kind sound as
    // bombs. Four and five of a kind still sound as ordinary plays.
    EXPECT_EQ(std::vector<std::string>{c.type > FER_PLAY_FIVE_OF_A_KIND ? "BOMB" : "OUT_CARD"}, frame.sounds);
    // The server confirms: the table holds the play, the next chair answers on a 30-s clock.
    const unsigned bombs = V().bombEffects;
    // The server's echo of the own play must not take the cards off a second time, so the count
    // stays at three, and it must not repeat the sound.
    ASSERT_TRUE(Sub(FER_EVT_PLAY, testing::PlayMsg(kMe, kRight, Sorted(c.cards))));
    EXPECT_EQ(c.type, model.TableType());
    EXPECT_EQ(BYTE(c.cards.size()), model.TableCount());
    EXPECT_EQ(BYTE(rest.size()), model.CardCount(kMe));
    EXPECT_EQ(Sorted(c.cards), RowCards(V().playedRows[FER_OWN_SEAT]));
    EXPECT_EQ(CRoundHistory::kPlayed, model.History().GetThisState(kMe));
    EXPECT_EQ(c.type > FER_PLAY_FIVE_OF_A_KIND ? bombs + 1 : bombs, V().bombEffects);
    EXPECT_TRUE(ClockSet(kRight, FER_CLOCK_PLAY, 30));
    EXPECT_EQ(1u, frame.sounds.size());  // the own play's sound only
  }
}

TEST_F(FerrundoGame, AnswersMustBeatTheTableAndThePassIsMarked) {
  // The left chair's pair of sixes is on the table; the hand holds a lower pair, a higher pair and
  // a single, one for each outcome below.
  Playing({0x03, 0x13, 0x08, 0x18, 0x0C}, kMe, {0x06, 0x16}, kLeft);
  EXPECT_EQ(Bytes({0x06, 0x16}), RowCards(V().playedRows[Seat(kLeft)]));
  EXPECT_TRUE(V().pass.enabled);
  Select({0x03, 0x13});
  EXPECT_FALSE(V().play.enabled);  // a lower pair
  // The call goes straight to the model with the button off and still sends nothing: the handler
  // keeps to the button's state by itself.
  model.OnPlay();
  EXPECT_TRUE(frame.sent.empty());
  Select({0x0C});
  EXPECT_FALSE(V().play.enabled);  // a single against a pair
  Select({0x08, 0x18});
  EXPECT_TRUE(V().play.enabled);
  Clear();
  model.OnPass();
  ASSERT_EQ(1u, frame.sent.size());
  EXPECT_EQ(FER_REQ_PASS, frame.sent[0].sub);
  EXPECT_TRUE(frame.sent[0].body.empty());
  EXPECT_EQ(std::vector<std::string>{"PASS_CARD"}, frame.sounds);
  // Mark, history and stopped clock follow the click at once, without waiting for the server's
  // pass event.
  EXPECT_EQ(1, V().passMarks[FER_OWN_SEAT]);
  EXPECT_EQ(CRoundHistory::kPassed, model.History().GetThisState(kMe));
  EXPECT_FALSE(frame.HasClock(FER_CLOCK_PLAY));
  model.OnPass();
  EXPECT_EQ(1u, frame.sent.size());  // the pass button is gone
  Clear();
  // Desk score 10, and 5 points in the slot of chair 1. The points are listed by chair and have to
  // arrive at the own seat.
  ASSERT_TRUE(Sub(FER_EVT_PASS, testing::PassMsg(kMe, kRight, 0, 10, {0, 5, 0, 0})));
  EXPECT_TRUE(frame.sounds.empty());  // the own pass sounded already
  EXPECT_EQ(10, V().deskScore);
  EXPECT_EQ(5, V().points[FER_OWN_SEAT]);
  EXPECT_TRUE(ClockSet(kRight, FER_CLOCK_PLAY, 30));
  // Another chair's pass: its mark and its sound.
  ASSERT_TRUE(Sub(FER_EVT_PASS, testing::PassMsg(kRight, kPartner, 0)));
  EXPECT_EQ(1, V().passMarks[Seat(kRight)]);
  EXPECT_TRUE(Sounded("PASS_CARD"));
}

TEST_F(FerrundoGame, APlayNobodyAnswersWinsTheRoundAfterThePause) {
  Playing({0x03, 0x04, 0x05}, kLeft);
  Clear();
  // The chair to move is the one that just played, which tells the model that nobody can answer.
  // The table is emptied for the rules, while the played card stays in view until the pause ends.
  ASSERT_TRUE(Sub(FER_EVT_PLAY, testing::PlayMsg(kLeft, kLeft, {0x4F}, 0)));
  EXPECT_EQ(FER_NO_CHAIR, model.CurrentPlayer());
  EXPECT_EQ(kLeft, model.PendingLeader());
  EXPECT_EQ(0, model.TableCount());
  // The other three chairs are marked as passed although no pass events came for them.
  for (WORD c : {kMe, kRight, kPartner}) EXPECT_EQ(1, V().passMarks[Seat(c)]) << c;
  EXPECT_EQ(0, V().passMarks[Seat(kLeft)]);
  EXPECT_EQ(Bytes{0x4F}, RowCards(V().playedRows[Seat(kLeft)]));
  EXPECT_EQ(std::vector<std::string>{"MOST_CARD"}, frame.sounds);
  EXPECT_EQ(FER_PAUSE_MS, frame.windowTimers[FER_TIMER_ROUND_PAUSE]);
  // The count was 20 and one card was played; the row of backs follows the count.
  EXPECT_EQ(19, model.CardCount(kLeft));
  EXPECT_EQ(Bytes(19, 0), RowCards(V().handRows[Seat(kLeft)]));
  // The pause timer completes the change of round: it makes the pending leader the current player,
  // clears rows and marks, and moves this round's history into the last round.
  ASSERT_TRUE(frame.FireWindowTimer(model, FER_TIMER_ROUND_PAUSE));
  EXPECT_FALSE(frame.HasWindowTimer(FER_TIMER_ROUND_PAUSE));
  EXPECT_EQ(kLeft, model.CurrentPlayer());
  EXPECT_TRUE(ClockSet(kLeft, FER_CLOCK_PLAY, 50));
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(0, V().passMarks[s]);
    EXPECT_EQ(0, V().playedRows[s].GetCount());
  }
  EXPECT_TRUE(V().lastRound.enabled);
  EXPECT_EQ(CRoundHistory::kPlayed, model.History().GetLastState(kLeft));
  EXPECT_EQ(CRoundHistory::kPassed, model.History().GetLastState(kMe));
}

TEST_F(FerrundoGame, OnlyLongEnoughTimeOutsCountAndTheThirdSwitchesTrusteeOn) {
  struct tagCase {
    Bytes hand;
    Bytes table;
    bool counted;
  };
  const tagCase cases[] = {
      {{0x03, 0x04, 0x05, 0x06}, {0x07}, true},               // more than 3 cards
      {{0x03, 0x04, 0x05}, {0x07, 0x17}, true},               // 3 cards, not fewer than the table
      {{0x03, 0x04}, {0x07, 0x17, 0x27}, false},              // short and fewer than the table
      {{0x03}, {}, true},                                      // leading: the table holds none
  };
  for (const tagCase& c : cases) {
    // Sets the time-out counter back to zero, so that each case reads either 0 or 1.
    model.ResetGameState();
    Playing(c.hand, kMe, c.table, c.table.empty() ? FER_NO_CHAIR : kLeft);
    frame.RunClockTo(model, FER_CLOCK_PLAY, 0);
    EXPECT_EQ(c.counted ? 1 : 0, model.TimeOuts()) << c.hand.size();
  }
  model.ResetGameState();
  Clear();
  // No reset inside the loop: the count has to survive the scenes that rebuild the table, or the
  // third time-out would not be reached.
  for (int i = 0; i < 3; ++i) {
    Playing({0x03, 0x04, 0x05, 0x06, 0x07}, kMe, {0x4F}, kLeft);
    frame.RunClockTo(model, FER_CLOCK_PLAY, 5);
    EXPECT_TRUE(Sounded("GAME_WARN"));
    frame.RunClockTo(model, FER_CLOCK_PLAY, 0);
    // On the third turn the pass is still the last request, so the one that switches trustee on
    // goes out ahead of it.
    EXPECT_EQ(FER_REQ_PASS, frame.sent.back().sub);  // the table holds cards: automatic pass
  }
  EXPECT_TRUE(model.Trustee());
  // Switching over starts the count again from zero.
  EXPECT_EQ(0, model.TimeOuts());
  EXPECT_EQ(IDB_FER_TRUSTEE_ON, V().trusteeImage);
  ASSERT_NE(nullptr, frame.LastSent(FER_REQ_TRUSTEE));
  EXPECT_EQ(Bytes{1}, frame.LastSent(FER_REQ_TRUSTEE)->body);
  EXPECT_NE(frame.lines.end(), std::find(frame.lines.begin(), frame.lines.end(), "由于您多次超时，切换为“系统托管”模式"));
}

TEST_F(FerrundoGame, TrusteeNeverSearchesAnAnswer) {
  // Switched on before any game; the scenes below leave it on.
  model.OnTrustee();
  EXPECT_TRUE(model.Trustee());
  // A beatable table: trustee passes at the first tick, though the hand holds an answer.
  Playing({0x08, 0x18, 0x09, 0x0C}, kMe, {0x06, 0x16}, kLeft);
  Clear();
  // One tick is enough: with trustee on, the model acts at the first clock call and does not wait
  // for the time to run out.
  ASSERT_TRUE(frame.TickClocks(model));
  ASSERT_EQ(1u, frame.sent.size());
  EXPECT_EQ(FER_REQ_PASS, frame.sent[0].sub);
  // A playable selection is played.
  Playing({0x08, 0x18, 0x09, 0x0C}, kMe, {0x06, 0x16}, kLeft);
  Select({0x18, 0x08});
  Clear();
  frame.TickClocks(model);
  ASSERT_EQ(1u, frame.sent.size());
  EXPECT_EQ(PlayBody({0x18, 0x08}), frame.sent[0].body);
  // A selection that does not beat the table is not sent; the pass is.
  Playing({0x03, 0x13, 0x0C}, kMe, {0x06, 0x16}, kLeft);
  Select({0x03, 0x13});
  Clear();
  frame.TickClocks(model);
  ASSERT_EQ(1u, frame.sent.size());
  EXPECT_EQ(FER_REQ_PASS, frame.sent[0].sub);
  // Leading: the engine's lead, the lowest cards.
  Playing({0x0C, 0x03, 0x13, 0x09}, kMe);
  Clear();
  frame.TickClocks(model);
  ASSERT_EQ(1u, frame.sent.size());
  // The lead is the whole pair of threes, not one three, sent in the sorted order 0x13, 0x03.
  EXPECT_EQ(PlayBody({0x13, 0x03}), frame.sent[0].body);
  // Not the own turn: nothing.
  Playing({0x0C, 0x03}, kLeft);
  Clear();
  // The clock call names the own chair, but the left chair is to move, so the model has to check
  // whose turn it is and not just the chair it is handed.
  model.OnGameClock(kMe, 10, FER_CLOCK_PLAY);
  EXPECT_TRUE(frame.sent.empty());
  // Trustee is toggled off again by the button.
  model.OnTrustee();
  EXPECT_FALSE(model.Trustee());
  EXPECT_EQ(Bytes{0}, frame.LastSent(FER_REQ_TRUSTEE)->body);
}

TEST_F(FerrundoGame, PointTrioButtonWalksEverySetAndStartsAgain) {
  // Two fives, one ten, two kings (one a double of the other): sets {K,10,5} distinct by bytes.
  Playing({0x05, 0x15, 0x0A, 0x0D, 0x0D, 0x03}, kMe);
  std::vector<Bytes> seen;
  // Three presses for two sets: the third comes back to the first, which is why the first and last
  // selections must be equal.
  for (int i = 0; i < 3; ++i) {
    model.OnArrange(FER_ARRANGE_POINT_TRIO);
    seen.push_back(Selected());
    EXPECT_TRUE(V().play.enabled);  // a point trio leads
  }
  EXPECT_EQ(2u, model.TrioListCount());  // the two kings are one card twice: one set per five
  EXPECT_EQ(seen[0], seen[2]);
  EXPECT_NE(seen[0], seen[1]);
  // The hand is scanned from its last card: all three of diamonds first, then the five of clubs.
  EXPECT_EQ(FER_PLAY_POINT_TRIO_SUITED, model.Rules().ClassifyPlay(seen[0].data(), 3));
  EXPECT_EQ(FER_PLAY_POINT_TRIO_MIXED, model.Rules().ClassifyPlay(seen[1].data(), 3));
  EXPECT_EQ(FER_ARRANGE_POINT_TRIO, model.Arrangement());
  // The own play empties the list; the hand keeps its order.
  const Bytes before = OwnRow();
  model.OnPlay();
  EXPECT_EQ(0u, model.TrioListCount());
  Bytes kept = before;
  // Removes one copy per played card, so one of the two kings stays in the expected row.
  for (BYTE c : seen[2]) kept.erase(std::find(kept.begin(), kept.end(), c));
  EXPECT_EQ(kept, OwnRow());
  // A hand without a trio selects nothing.
  Playing({0x05, 0x0A, 0x03}, kMe);
  // Something is selected beforehand, so the empty selection afterwards shows that the button
  // cleared it.
  Select({0x03});
  model.OnArrange(FER_ARRANGE_POINT_TRIO);
  EXPECT_TRUE(Selected().empty());
}

TEST_F(FerrundoGame, PointTrioWithALevelFaceIsPlayable) {
  // Level 10: the ten sorts first, the trio stands all the same.
  testing::tagScene s;
  s.current = kMe;
  // Playing would leave the level at 2, so this scene is filled in by hand, with the own count set
  // to the four cards of the hand.
  s.level = 10;
  s.hand = {0x25, 0x2A, 0x2D, 0x03};
  s.counts = {20, 4, 20, 20};
  ASSERT_TRUE(Scene(FER_STATUS_PLAYING, testing::ScenePlayingMsg(s)));
  model.OnArrange(FER_ARRANGE_POINT_TRIO);
  EXPECT_TRUE(V().play.enabled);
}

TEST_F(FerrundoGame, FlushButtonFindsAceHighRunsToo) {
  // One suit holds 10 to ace, where the ace 0x31 counts above the king. The other holds 3 to 8,
  // six cards in a row that give two runs of five, so three runs in all.
  Playing({0x3A, 0x3B, 0x3C, 0x3D, 0x31, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28}, kMe);
  model.OnArrange(FER_ARRANGE_FLUSH);
  EXPECT_EQ(Sorted({0x23, 0x24, 0x25, 0x26, 0x27}), Sorted(Selected()));
  model.OnArrange(FER_ARRANGE_FLUSH);
  EXPECT_EQ(Sorted({0x24, 0x25, 0x26, 0x27, 0x28}), Sorted(Selected()));
  model.OnArrange(FER_ARRANGE_FLUSH);
  EXPECT_EQ(Sorted({0x3A, 0x3B, 0x3C, 0x3D, 0x31}), Sorted(Selected()));
  EXPECT_EQ(3u, model.FlushListCount());
  EXPECT_TRUE(V().play.enabled);
  // The fourth press wraps around to the run found first.
  model.OnArrange(FER_ARRANGE_FLUSH);
  EXPECT_EQ(Sorted({0x23, 0x24, 0x25, 0x26, 0x27}), Sorted(Selected()));
}

TEST_F(FerrundoGame, ArrangementsKeepThePlayersOrderAfterAPlay) {
  Playing({0x03, 0x04, 0x05, 0x0C, 0x0D}, kMe);
  Select({0x0D, 0x04});
  model.OnArrange(FER_ARRANGE_FRONT);
  // By rank the row was 0D 0C 05 04 03. The selected 0D and 04 move to the front and keep their
  // order; the rest close up behind them.
  EXPECT_EQ(Bytes({0x0D, 0x04, 0x0C, 0x05, 0x03}), OwnRow());
  EXPECT_TRUE(Selected().empty());
  EXPECT_FALSE(V().play.enabled);
  Select({0x0C});
  model.OnPlay();
  // The row is not sorted again after the play; the queen just drops out of the player's own
  // order.
  EXPECT_EQ(Bytes({0x0D, 0x04, 0x05, 0x03}), OwnRow());
  // Sorting by face (mode 2) re-sorts and keeps the selection.
  Playing({0x03, 0x04, 0x4E, 0x0D}, kMe);
  Select({0x04});
  model.OnArrange(FER_SORT_FACE);
  EXPECT_EQ(Bytes({0x4E, 0x0D, 0x04, 0x03}), OwnRow());
  EXPECT_EQ(Bytes{0x04}, Selected());
  // Dragged (mode 4): the row's order becomes the hand's.
  model.OwnHandRow().SetShootCards(Bytes{0x4E}.data(), 1);
  model.OwnHandRow().MoveShootBlock(3);
  model.OnArrange(FER_ARRANGE_OWN_ORDER);
  Select({0x03});
  model.OnPlay();
  EXPECT_EQ(Bytes({0x0D, 0x04, 0x4E}), OwnRow());
  // Row and stored hand are two copies of the order, and both must have taken over the drag.
  EXPECT_EQ(Bytes({0x0D, 0x04, 0x4E}), Bytes(model.OwnHand(), model.OwnHand() + 3));
}

TEST_F(FerrundoGame, LastRoundShowsTheRoundBeforeAndReturns) {
  Playing({0x03, 0x04, 0x05}, kLeft, {}, FER_NO_CHAIR, {20, 3, 20, 20});
  // No round has been completed yet, so there is nothing to look back at.
  EXPECT_FALSE(V().lastRound.enabled);
  ASSERT_TRUE(Sub(FER_EVT_PLAY, testing::PlayMsg(kLeft, kMe, {0x07})));
  ASSERT_TRUE(Sub(FER_EVT_PASS, testing::PassMsg(kMe, kRight, 0)));  // the server passed for the player
  ASSERT_TRUE(Sub(FER_EVT_PASS, testing::PassMsg(kRight, kPartner, 0)));
  ASSERT_TRUE(Sub(FER_EVT_PLAY, testing::PlayMsg(kPartner, kLeft, {0x09})));
  // The flag 1 marks the end of the round: the table is emptied and the partner, whose nine stood,
  // is to lead.
  ASSERT_TRUE(Sub(FER_EVT_PASS, testing::PassMsg(kLeft, kPartner, 1)));
  EXPECT_EQ(0, model.TableCount());
  EXPECT_TRUE(V().lastRound.enabled);
  // The partner leads the next round.
  ASSERT_TRUE(Sub(FER_EVT_PLAY, testing::PlayMsg(kPartner, kLeft, {0x0B})));
  model.OnLastRound();
  EXPECT_TRUE(model.ShowingLastRound());
  EXPECT_TRUE(V().lastRoundBanner);
  EXPECT_EQ(FER_PAUSE_MS, frame.windowTimers[FER_TIMER_LAST_ROUND]);
  EXPECT_EQ(Bytes{0x09}, RowCards(V().playedRows[Seat(kPartner)]));
  // Each chair's last act of that round: the left chair passed at its end.
  EXPECT_EQ(0, V().playedRows[Seat(kLeft)].GetCount());
  EXPECT_EQ(1, V().passMarks[Seat(kLeft)]);
  EXPECT_EQ(1, V().passMarks[FER_OWN_SEAT]);
  EXPECT_EQ(1, V().passMarks[Seat(kRight)]);
  ASSERT_TRUE(frame.FireWindowTimer(model, FER_TIMER_LAST_ROUND));
  EXPECT_FALSE(model.ShowingLastRound());
  EXPECT_FALSE(V().lastRoundBanner);
  EXPECT_FALSE(frame.HasWindowTimer(FER_TIMER_LAST_ROUND));
  // Going back restores the round in progress, here the partner's jack, and not an empty table.
  EXPECT_EQ(Bytes{0x0B}, RowCards(V().playedRows[Seat(kPartner)]));
  EXPECT_EQ(0, V().playedRows[Seat(kLeft)].GetCount());
  EXPECT_EQ(0, V().passMarks[FER_OWN_SEAT]);
  // A play event ends the showing too.
  model.OnLastRound();
  ASSERT_TRUE(Sub(FER_EVT_PLAY, testing::PlayMsg(kLeft, kMe, {0x0C})));
  EXPECT_FALSE(model.ShowingLastRound());
  EXPECT_EQ(Bytes{0x0C}, RowCards(V().playedRows[Seat(kLeft)]));
}

// An own lead reaches the model twice, first from the button and then as the server's echo.
// Neither may push it into the last round, so that state stays at nothing.
TEST_F(FerrundoGame, TheOwnLeadStaysInThisRound) {
  Playing({0x03, 0x04, 0x05}, kMe);
  Select({0x03});
  model.OnPlay();
  ASSERT_TRUE(Sub(FER_EVT_PLAY, testing::PlayMsg(kMe, kRight, {0x03})));
  EXPECT_EQ(CRoundHistory::kPlayed, model.History().GetThisState(kMe));
  EXPECT_EQ(CRoundHistory::kNothing, model.History().GetLastState(kMe));
}

TEST_F(FerrundoGame, AFinishedPlayerTakesThePartnersHand) {
  // One card left, so this play empties the hand. The partner's count of 5 is the start for the
  // counts below.
  Playing({0x0C}, kMe, {}, FER_NO_CHAIR, {20, 1, 20, 5});
  Select({0x0C});
  model.OnPlay();
  ASSERT_TRUE(Sub(FER_EVT_PLAY, testing::PlayMsg(kMe, kRight, {0x0C})));
  EXPECT_EQ(0, model.CardCount(kMe));
  EXPECT_EQ(1, model.FinishCount());
  EXPECT_EQ(1, V().finishPlaces[FER_OWN_SEAT]);
  // Before the server shows the partner's hand, its plays leave backs.
  ASSERT_TRUE(Sub(FER_EVT_PLAY, testing::PlayMsg(kPartner, kLeft, {0x4E})));
  EXPECT_EQ(4, model.CardCount(kPartner));
  EXPECT_EQ(Bytes(4, 0), RowCards(V().handRows[FER_PARTNER_SEAT]));
  const Bytes partner = {0x03, 0x13, 0x08, 0x09};
  // Accepted because the own hand is empty; the same event is refused while the player still holds
  // cards.
  ASSERT_TRUE(Sub(FER_EVT_PARTNER_CARDS, testing::PartnerCardsMsg(partner)));
  EXPECT_EQ(Sorted(partner), RowCards(V().handRows[FER_PARTNER_SEAT]));
  EXPECT_TRUE(V().handRows[FER_PARTNER_SEAT].IsShowFaces());
  // The partner plays: the cards leave the shown hand.
  ASSERT_TRUE(Sub(FER_EVT_PLAY, testing::PlayMsg(kPartner, kLeft, {0x13, 0x03})));
  EXPECT_EQ(2, model.CardCount(kPartner));
  EXPECT_EQ(Sorted({0x08, 0x09}), RowCards(V().handRows[FER_PARTNER_SEAT]));
  // A play of cards the partner does not hold is refused.
  const std::string before = Snapshot(model);
  // The partner still has two cards, so the count alone would allow this single. It is refused
  // because the face is not in the shown hand.
  EXPECT_FALSE(Sub(FER_EVT_PLAY, testing::PlayMsg(kPartner, kLeft, {0x05})));
  EXPECT_EQ(before, Snapshot(model));
}

TEST_F(FerrundoGame, GameEndShowsTheResultAndOffersTheNextGame) {
  frame.Player(kMe)->cbState = PLAYER_PLAYING;
  // 36 characters go into 32 bytes: snprintf keeps 31 and ends them with a zero, the length the
  // result has to show.
  std::snprintf(frame.Player(kRight)->szUserName, 32, "%s", "abcdefghijklmnopqrstuvwxyz0123456789");
  // An empty seat at the end of the game: the message carries a score of 3 for this chair, yet its
  // line in the result stays blank.
  frame.SetPlayer(kPartner, nullptr);
  Playing({0x03, 0x04}, kMe);
  // Trustee is on when the game ends, so the model has to switch it off and tell the server.
  model.OnTrustee();
  Clear();
  ASSERT_TRUE(Sub(FER_EVT_GAME_END, testing::GameEndMsg(0, {10, 20, 30, 40}, {-3, 3, -3, 3},
                                                        {Bytes{0x05}, Bytes{0x03, 0x04}, Bytes{}, Bytes{0x4F}})));
  EXPECT_EQ(FER_STATUS_FREE, frame.gameStatus);
  EXPECT_TRUE(V().resultShown);
  EXPECT_EQ(3, V().result.scores[kMe]);
  EXPECT_EQ(-3, V().result.scores[kLeft]);
  EXPECT_EQ(0, V().result.scores[kPartner]);  // an empty chair stays zero
  EXPECT_STREQ("", V().result.names[kPartner]);
  EXPECT_STREQ("玩家2", V().result.names[kMe]);
  EXPECT_EQ(31u, std::strlen(V().result.names[kRight]));
  EXPECT_EQ(std::vector<std::string>{"GAME_WIN"}, frame.sounds);
  EXPECT_EQ(Bytes{0x05}, RowCards(V().handRows[Seat(kLeft)]));
  EXPECT_TRUE(V().handRows[Seat(kLeft)].IsShowFaces());
  EXPECT_EQ(Bytes{0x4F}, RowCards(V().handRows[Seat(kPartner)]));
  EXPECT_FALSE(model.Trustee());
  EXPECT_EQ(Bytes{0}, frame.LastSent(FER_REQ_TRUSTEE)->body);
  EXPECT_TRUE(V().start.visible && V().start.enabled && V().startFocused);
  EXPECT_FALSE(V().play.visible || V().sort.enabled || V().lastRound.enabled);
  EXPECT_FALSE(V().handRows[FER_OWN_SEAT].IsSelectable());
  EXPECT_TRUE(ClockSet(kMe, FER_CLOCK_CONTINUE, 30));
  // The start clock runs out: the player continues.
  Clear();
  // The player still counts as playing, so the expired clock sends a continue request; the ready
  // request further down belongs to another player state.
  frame.RunClockTo(model, FER_CLOCK_CONTINUE, 0);
  ASSERT_EQ(1u, frame.sent.size());
  EXPECT_EQ(FER_REQ_CONTINUE, frame.sent[0].sub);
  EXPECT_TRUE(Sounded("GAME_WARN"));
  EXPECT_FALSE(V().resultShown);
  EXPECT_FALSE(V().start.visible);
  // Not playing: the start button sends ready.
  frame.Player(kMe)->cbState = 2;
  Clear();
  model.OnStart();
  EXPECT_EQ(1u, frame.CountSent(CFakeFrame::kReadySub));
}

TEST_F(FerrundoGame, ScenesRebuildTheTable) {
  // Free: trustee marks by chair at their seats; the start clock unless ready.
  ASSERT_TRUE(Scene(FER_STATUS_FREE, testing::SceneFreeMsg(5, {1, 0, 0, 1})));
  EXPECT_EQ(1, V().trusteeMarks[Seat(0)]);
  EXPECT_EQ(1, V().trusteeMarks[Seat(3)]);
  EXPECT_EQ(0, V().trusteeMarks[FER_OWN_SEAT]);
  EXPECT_EQ(5u, V().baseScore);
  EXPECT_TRUE(V().trustee.enabled);
  EXPECT_TRUE(V().start.visible);
  EXPECT_TRUE(ClockSet(kMe, FER_CLOCK_CONTINUE, 30));
  model.ResetGameState();
  // Stops the start clock of the first scene; otherwise it would still be running when the check
  // below asks whether the second one set it.
  frame.KillGameTimer(0);
  frame.Player(kMe)->cbState = PLAYER_READY;
  ASSERT_TRUE(Scene(FER_STATUS_FREE, testing::SceneFreeMsg(5)));
  EXPECT_FALSE(V().start.visible);
  EXPECT_FALSE(frame.HasClock(FER_CLOCK_CONTINUE));

  // Between games: levels, ready marks of those who continued.
  ASSERT_TRUE(Scene(FER_STATUS_CONTINUE, testing::SceneContinueMsg(2, {1, 0, 1, 0}, 9, 9, 4)));
  EXPECT_EQ(9, model.Rules().GetLevel());
  EXPECT_EQ(4, V().sideLevels[0]);
  EXPECT_EQ(1, V().readyMarks[Seat(0)]);
  EXPECT_EQ(1, V().readyMarks[Seat(2)]);
  EXPECT_EQ(0, V().readyMarks[FER_OWN_SEAT]);
  EXPECT_TRUE(V().start.visible);

  // Playing, after the own hand is out: the partner's hand face up, the places, the table.
  testing::tagScene s;
  s.current = kLeft;
  // The own count is zero, so the four cards in the scene belong to the partner, whose count is 4.
  s.counts = {9, 0, 12, 4};
  s.finished = {kMe};
  s.hand = {0x03, 0x13, 0x4E, 0x08};
  s.tableChair = kRight;
  s.table = {0x0A, 0x1A};
  s.tableType = FER_PLAY_PAIR;
  s.lists = {Bytes{0x05, 0x15}, Bytes{}, Bytes{0x0D}};
  s.trustee = {0, 0, 1, 0};
  ASSERT_TRUE(Scene(FER_STATUS_PLAYING, testing::ScenePlayingMsg(s)));
  EXPECT_EQ(FER_STATUS_PLAYING, frame.gameStatus);
  EXPECT_EQ(Sorted(s.hand), RowCards(V().handRows[FER_PARTNER_SEAT]));
  EXPECT_TRUE(V().handRows[FER_PARTNER_SEAT].IsShowFaces());
  EXPECT_EQ(0, V().handRows[FER_OWN_SEAT].GetCount());
  EXPECT_EQ(Bytes(9, 0), RowCards(V().handRows[Seat(kLeft)]));
  EXPECT_EQ(1, V().finishPlaces[FER_OWN_SEAT]);
  EXPECT_EQ(s.table, RowCards(V().playedRows[Seat(kRight)]));
  EXPECT_EQ(Bytes({0x05, 0x15}), RowCards(V().cardListRows[0]));
  EXPECT_EQ(Bytes{0x0D}, RowCards(V().cardListRows[2]));
  EXPECT_EQ(1, V().trusteeMarks[Seat(kRight)]);
  // Cards lie on the table, so the chair to move is answering and gets 30 seconds instead of 50.
  EXPECT_TRUE(ClockSet(kLeft, FER_CLOCK_PLAY, 30));
  EXPECT_FALSE(V().play.visible);

  // A watcher without permission: the hand by its backs, nothing to press.
  frame.lookon = true;
  frame.allowLookon = false;
  // With an own count of 4 the same four cards are now the watched chair's hand, and the list of
  // finished chairs has to be emptied to match.
  s.counts = {9, 4, 12, 4};
  s.finished = {};
  s.current = kMe;
  ASSERT_TRUE(Scene(FER_STATUS_PLAYING, testing::ScenePlayingMsg(s)));
  // The row holds the real cards even when it shows their backs; turning the permission on
  // therefore needs no new message.
  EXPECT_EQ(Sorted(s.hand), OwnRow());
  EXPECT_FALSE(V().handRows[FER_OWN_SEAT].IsShowFaces());
  EXPECT_FALSE(V().handRows[FER_OWN_SEAT].IsSelectable());
  EXPECT_FALSE(V().play.visible);
  frame.allowLookon = true;
  model.OnLookonToggled();
  EXPECT_TRUE(V().handRows[FER_OWN_SEAT].IsShowFaces());
  // The watched player's plays come off the shown hand.
  ASSERT_TRUE(Sub(FER_EVT_PLAY, testing::PlayMsg(kMe, kRight, {0x4E})));
  EXPECT_EQ(Sorted({0x03, 0x13, 0x08}), OwnRow());
  EXPECT_EQ(3, model.CardCount(kMe));
  // The recordings were not cleared in this test, so this covers every scene and event above.
  EXPECT_TRUE(frame.sent.empty());
}

TEST_F(FerrundoGame, AWatcherSeesTheDealOnlyWithPermissionAndCannotAct) {
  frame.lookon = true;
  frame.allowLookon = false;
  Clear();
  ASSERT_TRUE(Sub(FER_EVT_GAME_START, testing::GameStartMsg(2, 2, 2, kMe, kDeal)));
  EXPECT_EQ(Sorted(kDeal), OwnRow());
  EXPECT_FALSE(V().handRows[FER_OWN_SEAT].IsShowFaces());
  EXPECT_FALSE(V().handRows[FER_OWN_SEAT].IsSelectable());
  EXPECT_FALSE(V().play.visible || V().pass.visible);
  // A player to move had the window activated once; for a watcher it stays at zero.
  EXPECT_EQ(0, frame.activations);
  EXPECT_TRUE(ClockSet(kMe, FER_CLOCK_PLAY, 50));
  // The clock runs out at the watched chair: a watcher sends nothing.
  frame.RunClockTo(model, FER_CLOCK_PLAY, 0);
  model.OnTrustee();
  model.OnStart();
  EXPECT_TRUE(frame.sent.empty());
  EXPECT_EQ(0, model.TimeOuts());
}

TEST_F(FerrundoGame, TrusteeAndContinueEventsMarkTheChairsSeats) {
  // One byte per chair. Chairs 0 and 2 are set and appear at seats 1 and 3.
  const Bytes flags = {1, 0, 1, 0};
  ASSERT_TRUE(Sub(FER_EVT_TRUSTEE, flags));
  EXPECT_EQ(1, V().trusteeMarks[Seat(0)]);
  EXPECT_EQ(1, V().trusteeMarks[Seat(2)]);
  EXPECT_EQ(0, V().trusteeMarks[Seat(1)]);
  EXPECT_EQ(0, V().trusteeMarks[Seat(3)]);
  ASSERT_TRUE(Sub(FER_EVT_CONTINUE, testing::ContinueMsg(kPartner)));
  EXPECT_EQ(1, V().readyMarks[FER_PARTNER_SEAT]);
  EXPECT_EQ(0, V().readyMarks[FER_OWN_SEAT]);
}

TEST_F(FerrundoGame, TheHintMessageSelectsAnAnswerOrPasses) {
  Playing({0x03, 0x08, 0x18, 0x0C}, kMe, {0x06, 0x16}, kLeft);
  // The pair of eights is the one set in this hand that beats the sixes. The hint selects it but
  // sends nothing yet.
  model.OnViewMessage(UM_FER_HINT, 0);
  EXPECT_EQ(Bytes({0x18, 0x08}), Selected());
  EXPECT_TRUE(V().play.enabled);
  Clear();
  model.OnViewMessage(UM_FER_PLAY, 0);
  ASSERT_EQ(1u, frame.sent.size());
  EXPECT_EQ(PlayBody({0x18, 0x08}), frame.sent[0].body);
  // Nothing beats a pair of big jokers but a bomb: the hint passes.
  Playing({0x03, 0x08, 0x0C}, kMe, {0x4F, 0x4F}, kLeft);
  Clear();
  // With no answer to be found the hint does not just clear the selection, it sends the pass
  // itself.
  model.OnViewMessage(UM_FER_HINT, 0);
  ASSERT_EQ(1u, frame.sent.size());
  EXPECT_EQ(FER_REQ_PASS, frame.sent[0].sub);
}

TEST_F(FerrundoGame, MalformedOrUnfittingMessagesChangeNothing) {
  // The counts prepare the cases: the left chair holds two cards, so a play of three must fail,
  // and the own hand is known, so a foreign card can be spotted.
  Playing({0x03, 0x13, 0x04, 0x05}, kLeft, {0x07}, kRight, {2, 4, 20, 20});
  // A raised card belongs to the picture, so a refused message that dropped the selection would be
  // noticed.
  Select({0x13});
  const std::string before = Snapshot(model);
  Clear();
  const Bytes start = testing::GameStartMsg(2, 2, 2, 0, kDeal);
  struct tagCase {
    const char* what;
    WORD sub;
    Bytes body;
  };
  const tagCase events[] = {
      {"start short", FER_EVT_GAME_START, Bytes(start.begin(), start.end() - 1)},
      {"start level 0", FER_EVT_GAME_START, [&] { Bytes b = start; b[0] = 0; return b; }()},
      {"play shorter than its head", FER_EVT_PLAY, Bytes(36, 0)},
      {"play by chair 4", FER_EVT_PLAY, testing::PlayMsg(4, 0, {0x08})},
      {"play of more cards than the chair holds", FER_EVT_PLAY, testing::PlayMsg(kLeft, kMe, {0x08, 0x18, 0x28})},
      {"watched chair's play of a card not held", FER_EVT_PLAY, testing::PlayMsg(kMe, kRight, {0x0D})},
      {"play card 0", FER_EVT_PLAY, testing::PlayMsg(kLeft, kMe, {0x00})},
      {"pass by chair 7", FER_EVT_PASS, testing::PassMsg(7, 0, 0)},
      {"pass long", FER_EVT_PASS, Bytes(29, 0)},
      {"partner cards while the own hand holds cards", FER_EVT_PARTNER_CARDS, testing::PartnerCardsMsg({0x03})},
      {"partner cards empty", FER_EVT_PARTNER_CARDS, Bytes{}},
      {"end count 30", FER_EVT_GAME_END, [] { Bytes b = testing::GameEndMsg(0, {}, {}, {}); b[52] = 30; return b; }()},
      {"continue chair 4", FER_EVT_CONTINUE, testing::ContinueMsg(4)},
      {"trustee flag 9", FER_EVT_TRUSTEE, Bytes{0, 9, 0, 0}},
  };
  // The picture covers the model and Emitted covers the frame. Both are needed, because a refused
  // message could leave the state alone and still make a sound or start a clock.
  for (const tagCase& c : events) {
    EXPECT_FALSE(Sub(c.sub, c.body)) << c.what;
    EXPECT_EQ(before, Snapshot(model)) << c.what;
    EXPECT_EQ(0u, Emitted()) << c.what;
  }
  struct tagSceneCase {
    const char* what;
    BYTE status;
    Bytes body;
  };
  testing::tagScene bad;
  // 28 is one more than a full hand of 27, the smallest count that must be refused.
  bad.counts = {20, 28, 20, 20};
  const tagSceneCase scenes[] = {
      {"free long", FER_STATUS_FREE, Bytes(9, 0)},
      {"continue short", FER_STATUS_CONTINUE, Bytes(35, 0)},
      {"playing count 28", FER_STATUS_PLAYING, testing::ScenePlayingMsg(bad)},
      {"unknown status", 102, testing::SceneFreeMsg(1)},
  };
  for (const tagSceneCase& c : scenes) {
    EXPECT_FALSE(Scene(c.status, c.body)) << c.what;
    EXPECT_EQ(before, Snapshot(model)) << c.what;
    EXPECT_EQ(0u, Emitted()) << c.what;
  }
  // A sub code of a later server is accepted and ignored.
  EXPECT_TRUE(Sub(150, Bytes{1, 2, 3}));
  EXPECT_EQ(before, Snapshot(model));
  EXPECT_EQ(0u, Emitted());
  // Before any game a play has no table to land on.
  model.ResetGameState();
  // The status is kept in the frame, so the test puts it back by hand next to the model's reset.
  frame.gameStatus = FER_STATUS_FREE;
  const std::string idle = Snapshot(model);
  // Chair, card and length are all in order here; what is left to refuse it is that no game is
  // running.
  EXPECT_FALSE(Sub(FER_EVT_PLAY, testing::PlayMsg(kLeft, kMe, {0x08})));
  EXPECT_EQ(idle, Snapshot(model));
}

}  // namespace
}  // namespace ferrundo
