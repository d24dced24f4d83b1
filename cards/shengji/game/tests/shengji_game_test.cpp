/*
 * Plays scripted games, scenes and broken messages into the game model and checks what it shows,
 * starts and sends. Message bytes enter through OnSubMessage or OnSceneMessage and clicks through
 * OnViewMessage, while time passes when a test ticks the fake frame's clocks or fires its timers.
 * Results are read from View(), the model's getters and the frame's records of messages, sounds
 * and lines. In the whole-game tests a script server keeps its own hands, trump and points, which
 * must stay in step with what the model is told. Refusals are proved by comparing text snapshots.
 */
#include "cards/shengji/game/shengji_game.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cards/shengji/game/tests/shengji_fixtures.h"
#include "cards/shengji/game/tests/shengji_script.h"
#include "platform/kaldris/testing/fake_frame.h"

namespace shengji {
namespace {

using kaldris_testing::CFakeFrame;
using testing::Bytes;
using testing::CQuietView;
using testing::CScriptServer;

// Everything the model keeps and shows, as text.
std::string Snapshot(CShengjiGame& g, const CFakeFrame& f) {
  std::string s;
  // The comma keeps neighbours apart, so 1 then 12 cannot read the same as 11 then 2.
  auto add = [&s](long v) { s += std::to_string(v) + ","; };
  const tagShjViewState& v = g.View();
  // Two flags become one number from 0 to 3: visible but disabled gives 2, visible and enabled
  // gives 3.
  for (const auto& b : v.buttons) add(b.visible * 2 + b.enabled);
  add(v.trusteeImage); add(v.buryWaitMark); add(v.lastTrickMark); add(v.waitCallMark); add(v.bottomTurnedMark);
  add(v.waitCounterMark); add(v.gamePoints); add(v.bankerSeat); add(v.callSeat); add(v.callSuit); add(v.callCopies);
  for (BYTE r : v.ranks) add(r);
  for (BYTE m : v.trusteeMarks) add(m);
  add(v.pointCount);
  for (BYTE c : v.pointCards) add(c);
  auto row = [&](const cards::CCardStrip& r) {
    s += "[";
    // Doubling the card leaves the low bit free for the raised state: 0x22 gives 68 lying flat and
    // 69 when raised, so a lost selection shows up in a comparison.
    for (WORD i = 0; i < r.GetCount(); ++i) add(r.GetItem(i)->card * 2 + r.GetItem(i)->shot);
    add(r.IsShowFaces()); add(r.IsSelectable());
    s += "]";
  };
  row(v.hand);
  for (const auto& r : v.seatRows) row(r);
  add(v.callBarVisible); add(v.callBarMask); add(v.bottomVisible); add(v.bottomCount);
  for (BYTE c : v.bottomCards) add(c);
  add(v.chooserVisible); add(v.chooserCards[0]); add(v.chooserCards[1]); add(v.scoreVisible);
  add(v.scoreGamePoints); add(v.scoreMultiple);
  for (LONG sc : v.scores) add(sc);
  add(g.HandCount());
  for (int i = 0; i < SHJ_MAX_CARDS; ++i) add(g.Hand()[i]);
  add(g.TrumpSuit()); add(g.TrumpRank()); add(g.Banker()); add(g.Caller()); add(g.CalledCard()); add(g.CallCopies());
  add(g.Current()); add(g.Leader()); add(g.CounterOpen()); add(g.CounterChair()); add(g.PostBottomOpen());
  add(g.Trustee()); add(g.TimeOuts()); add(g.Dealing()); add(g.ThrowPending()); add(g.ShowingLastTrick());
  add(g.LastTrickAuto()); add(g.PointCount()); add(g.BottomCount());
  for (WORD c = 0; c < 4; ++c) {
    add(g.TrickCount(c)); add(g.LastTrickCount(c));
    for (int i = 0; i < g.TrickCount(c); ++i) add(g.TrickCards(c)[i]);
  }
  add(f.gameStatus);
  // Id and chair share one number: id 203 at chair 1 reads 203001, and -1 means no clock runs. The
  // seconds left are not part of the text.
  add(f.clock.IsRunning() ? long(f.clock.GetId() * 1000 + f.clock.GetChair()) : -1);
  for (const auto& [id, ms] : f.windowTimers) add(long(id));
  return s;
}

// The buffer is sized from the row's own count first, so an empty row gives an empty list. Gaps
// between suits are returned like cards; NoGaps takes them out where a test cares about the cards
// alone.
Bytes Row(const cards::CCardStrip& row) {
  Bytes b(row.GetCount());
  row.GetCards(b.data(), WORD(b.size()));
  return b;
}

Bytes NoGaps(const Bytes& b) {
  Bytes out;
  for (BYTE c : b)
    if (c != cards::CARD_GAP) out.push_back(c);
  return out;
}

// Gives a test one player at a table with a fake frame, a recording view, the model and the script
// server. The defaults seat that player at chair 0; derived fixtures choose another edition or
// chair, and with it whether the player leads, follows or banks.
class ShjGame : public ::testing::Test {
 protected:
  explicit ShjGame(EShjEdition edition = EShjEdition::Halvista, WORD me = 0)
      : frame(4, me), game(edition, frame, view), server(edition, frame, game) {
    // The window is set up and the view reset before the test body starts, so a test can send its
    // first message or scene at once.
    EXPECT_TRUE(game.InitGameWindow());
    game.ResetView();
  }
  bool Sub(WORD sub, const Bytes& b) { return game.OnSubMessage(sub, b.data(), WORD(b.size())); }
  // The watcher flag is taken from the frame at the time of the call, so a test that wants to
  // watch has to set frame.lookon before sending the scene.
  bool Scene(BYTE status, const Bytes& b) { return game.OnSceneMessage(status, frame.lookon, b.data(), WORD(b.size())); }
  const tagShjButton& Button(EShjButton b) { return game.View().Button(b); }
  bool ClockSet(WORD chair, unsigned id, unsigned s) {
    // A clock that is not running counts as not set, so the helper fails the expectation and does
    // not follow a null pointer.
    const kaldris_testing::tagRunningClock* c = frame.Clock(id);
    return c != nullptr && c->chair == chair && c->seconds == s;
  }
  bool Sounded(const std::string& name) {
    return std::find(frame.sounds.begin(), frame.sounds.end(), name) != frame.sounds.end();
  }
  bool HasLine(const std::string& text) {
    return std::find(frame.lines.begin(), frame.lines.end(), text) != frame.lines.end();
  }
  const kaldris_testing::tagSentMessage* Sent(WORD sub) { return frame.LastSent(sub); }
  void Deal(const Bytes& hand) {
    ASSERT_TRUE(Sub(SHJ_EVT_DEAL, testing::DealMsg(hand)));
    // Calls the timer handler directly, once for each card, which takes the model to the end of
    // its deal. A test that wants to look at a half-dealt hand has to send the message and tick by
    // itself.
    for (std::size_t i = 0; i < hand.size(); ++i) game.OnWindowTimer(SHJ_TIMER_DEAL);
  }
  void Pick(const Bytes& cards) {
    // Raising the cards alone is not a click. The message after it tells the model that the
    // selection changed, and the button states the tests read afterwards depend on that.
    game.HandRow().SetShootCards(cards.data(), WORD(cards.size()));
    game.OnViewMessage(UM_SHJ_CARD_PICKED, 0);
  }
  void PromptAndPlay() {
    // The prompt raises a legal suggestion and the play click then sends what is raised, so the
    // order cannot be turned round.
    game.OnViewMessage(UM_SHJ_PROMPT, 0);
    game.OnViewMessage(UM_SHJ_PLAY, 1);
  }
  // The rest of the hand in tricks led by the winners `winnerOf` names, down to `leave` cards.
  void PlayOut(WORD leader, std::size_t leave, const std::function<WORD(WORD)>& winnerOf,
               const std::function<void()>& ownPlay) {
    // A trick takes at least one card from a hand and the scripts start with 25 or fewer, so 40
    // rounds are enough. The guard ends the loop if a trick goes wrong and removes nothing.
    for (int guard = 0; guard < 40 && server.hands[0].size() > leave; ++guard) {
      // The winner is worked out from the old leader before the call returns the new one. With a
      // rule of l + 1, leader 3 names chair 0 as the winner, and chair 0 leads next.
      leader = server.PlayTrick(leader, ownPlay, winnerOf(leader));
      // A result outside 0 to 3 is no chair; going on would index the four hands with it. The
      // assertion leaves only this helper, so the calling test continues.
      ASSERT_LT(leader, 4);
      // Points and card count are compared after every trick, which places a difference at the
      // trick that caused it and not at the end of the game.
      EXPECT_EQ(game.View().gamePoints, server.points);
      EXPECT_EQ(game.HandCount(), server.hands[frame.meChair].size());
    }
  }

  // The order of these members matters. They are built from top to bottom, the model takes the
  // frame and the view, and the server takes the frame and the model, so moving game above view
  // would hand over an object that does not exist yet.
  CFakeFrame frame;
  CQuietView view;
  CShengjiGame game;
  CScriptServer server;
};

// Halvista from a free table to the score window: a call, the counter chance passing, the
// bottom exchange, a post-bottom call by another chair, a tractor, a failed throw, the tricks,
// the server's own last trick and the delayed score window.
TEST_F(ShjGame, HalvistaWholeGameFromScript) {
  ASSERT_TRUE(Scene(SHJ_STATUS_FREE, testing::SceneFreeMsg()));
  EXPECT_TRUE(Button(SHJ_BTN_START).visible);
  EXPECT_TRUE(ClockSet(0, SHJ_CLOCK_START, 30));
  game.OnViewMessage(UM_SHJ_START, 0);
  EXPECT_EQ(frame.CountSent(CFakeFrame::kReadySub), 1u);
  EXPECT_FALSE(Button(SHJ_BTN_START).visible);

  // The listed cards must be in the own hand for the later steps: 0x22 is called, 0x4F is the
  // joker shown with it, and the pairs of 0x33 and 0x34 make the tractor.
  server.Shuffle(7, {0x22, 0x4F, 0x33, 0x33, 0x34, 0x34});
  // 0xFFFF says that there is no banker yet. Chair 0 is named as banker later, in the message that
  // fixes the trump.
  ASSERT_TRUE(Sub(SHJ_EVT_GAME_START, testing::GameStartMsg(0xFFFF, 2, 2, 2, 2)));
  EXPECT_EQ(frame.gameStatus, SHJ_STATUS_CALLING);
  EXPECT_TRUE(game.View().waitCallMark);
  EXPECT_TRUE(Button(SHJ_BTN_LEAVE).enabled);
  EXPECT_TRUE(Sounded("GAME_START"));

  // The deal: one card every 400 ms, then the call clock and a pickable hand with suit gaps.
  ASSERT_TRUE(Sub(SHJ_EVT_DEAL, testing::DealMsg(server.hands[0])));
  EXPECT_EQ(frame.windowTimers[SHJ_TIMER_DEAL], 400u);
  EXPECT_TRUE(game.View().callBarVisible);
  EXPECT_EQ(game.View().callBarMask, 0);
  // Two decks are 108 cards: 4 * 25 dealt and 8 in the bottom. After 24 ticks one card is still to
  // come, so the deal must still be on; the 25th tick ends it, stops the timer and starts the call
  // clock.
  for (int i = 0; i < 24; ++i) game.OnWindowTimer(SHJ_TIMER_DEAL);
  EXPECT_TRUE(game.Dealing());
  EXPECT_EQ(NoGaps(Row(game.View().hand)).size(), 24u);
  game.OnWindowTimer(SHJ_TIMER_DEAL);
  EXPECT_FALSE(game.Dealing());
  EXPECT_FALSE(frame.HasWindowTimer(SHJ_TIMER_DEAL));
  EXPECT_TRUE(ClockSet(0, SHJ_CLOCK_CALL, 10));
  EXPECT_EQ(std::count(frame.sounds.begin(), frame.sounds.end(), "DISPATCH_CARD"), 25);
  EXPECT_TRUE(game.View().hand.IsSelectable());
  const Bytes shown = Row(game.View().hand);
  EXPECT_GT(shown.size(), 25u);  // gaps between the suits
  EXPECT_NE(game.View().callBarMask & SHJ_CALL_HEARTS, 0);

  // The own call: one heart of the trump rank, shown beside the big joker.
  game.OnViewMessage(UM_SHJ_CALL, 0x20);
  ASSERT_NE(Sent(SHJ_REQ_CALL), nullptr);
  EXPECT_EQ(Sent(SHJ_REQ_CALL)->body, (Bytes{0x22, 1}));
  // The bar goes blank as soon as the request is out, before the server has confirmed the call.
  EXPECT_EQ(game.View().callBarMask, 0);
  ASSERT_TRUE(Sub(SHJ_EVT_CALL, testing::CallMsg(0x22, 1, 0)));
  const int own = frame.SwitchViewChairID(0);
  EXPECT_EQ(Row(game.View().seatRows[own]), (Bytes{0x4F, 0x22}));
  EXPECT_EQ(game.View().callSeat, own);
  EXPECT_EQ(game.View().callSuit, 0x20);
  EXPECT_TRUE(game.View().waitCounterMark);
  EXPECT_FALSE(game.View().waitCallMark);

  // The other team may counter; it is not the own team's chance, so its clock runs there.
  ASSERT_TRUE(Sub(SHJ_EVT_COUNTER_CHANCE, testing::CounterChanceMsg(1)));
  EXPECT_TRUE(game.CounterOpen());
  EXPECT_TRUE(ClockSet(1, SHJ_CLOCK_CALL, 10));
  // The last argument is the slot of a turned bottom card. Zero means the trump came from a call,
  // so no bottom card is turned up.
  ASSERT_TRUE(Sub(SHJ_EVT_TRUMP_FIXED, testing::TrumpFixedMsg(0, 0x22, 1, 0, 2, 2, 2, 0)));
  EXPECT_FALSE(game.CounterOpen());
  EXPECT_EQ(game.TrumpSuit(), 0x20);
  EXPECT_EQ(game.Banker(), 0);
  EXPECT_EQ(game.View().bankerSeat, own);

  // The bottom comes to the own chair: picked in the hand, buried again after a change.
  frame.sent.clear();
  // The script's hand has to take the bottom as well. Both sides then hold 25 + 8 = 33 cards, and
  // the buried ones can be taken out again later.
  server.hands[0].insert(server.hands[0].end(), server.bottom.begin(), server.bottom.end());
  ASSERT_TRUE(Sub(SHJ_EVT_BOTTOM, testing::BottomMsg(0x20, 0, 0, server.bottom)));
  EXPECT_EQ(frame.gameStatus, SHJ_STATUS_BURYING);
  EXPECT_EQ(game.HandCount(), 33);
  EXPECT_TRUE(Button(SHJ_BTN_BURY).visible && Button(SHJ_BTN_BURY).enabled);
  BYTE picked[40];
  // The model raises the eight cards it received, so a player who changes nothing can bury at
  // once; that is why the button is already enabled above.
  EXPECT_EQ(game.HandRow().GetShootCount(), 8);
  EXPECT_TRUE(ClockSet(0, SHJ_CLOCK_BURY, 40));
  // Seven cards are one short of the bottom's size, and the button has to go off. The eighth then
  // comes from the dealt hand, which shows that a mix of received and dealt cards may be buried.
  Bytes bury(server.bottom.begin(), server.bottom.begin() + 7);
  Pick(bury);
  EXPECT_FALSE(Button(SHJ_BTN_BURY).enabled);
  // The eighth card: one of the own dealt cards.
  bury.push_back(server.hands[0][0]);
  Pick(bury);
  EXPECT_TRUE(Button(SHJ_BTN_BURY).enabled);
  game.OnViewMessage(UM_SHJ_BURY, 0);
  ASSERT_NE(Sent(SHJ_REQ_BURY_BOTTOM), nullptr);
  const Bytes buryBody = Sent(SHJ_REQ_BURY_BOTTOM)->body;
  // One count byte and eight card slots make 9 bytes.
  ASSERT_EQ(buryBody.size(), 9u);
  EXPECT_EQ(buryBody[0], 8);
  Bytes buried(buryBody.begin() + 1, buryBody.end());
  // The request may list the cards in another order than they were picked, so the comparison
  // ignores order.
  EXPECT_TRUE(std::is_permutation(buried.begin(), buried.end(), bury.begin()));
  EXPECT_EQ(game.HandCount(), 25);
  EXPECT_FALSE(Button(SHJ_BTN_BURY).visible);
  EXPECT_FALSE(frame.HasClock(SHJ_CLOCK_BURY));
  // The script drops what was really sent, not what was picked. Without this its hand would stay
  // at 33 and later comparisons with the model's 25 would fail.
  ASSERT_TRUE(testing::TakeCards(server.hands[0], buried));
  (void)picked;

  // The post-bottom window: another chair calls spades with a pair; the own chair (no longer
  // the caller) gets its 5 seconds again and lets them run out.
  ASSERT_TRUE(Sub(SHJ_EVT_BOTTOM_BURIED, testing::BottomBuriedMsg(buried)));
  EXPECT_TRUE(game.PostBottomOpen());
  EXPECT_TRUE(Button(SHJ_BTN_SHOW_BOTTOM).enabled);
  EXPECT_EQ(game.View().bottomCount, 8);
  EXPECT_TRUE(ClockSet(0, SHJ_CLOCK_POST_BOTTOM, 5));
  // A pair of spades beats the single heart: trump moves to 0x30, chair 1 becomes the caller, and
  // the old call's cards leave the own seat.
  ASSERT_TRUE(Sub(SHJ_EVT_COUNTER_CALL, testing::CounterCallMsg(1, 0x32, 2)));
  EXPECT_EQ(game.TrumpSuit(), 0x30);
  EXPECT_EQ(game.Caller(), 1);
  EXPECT_TRUE(Row(game.View().seatRows[own]).empty());
  EXPECT_EQ(Row(game.View().seatRows[frame.SwitchViewChairID(1)]), (Bytes{0x4E, 0x32, 0x32}));
  EXPECT_TRUE(ClockSet(0, SHJ_CLOCK_POST_BOTTOM, 5));
  // Running out of time is an answer too: card 0 with 0 copies tells the server that this chair
  // makes no call.
  frame.RunClockTo(game, SHJ_CLOCK_POST_BOTTOM, 0);
  ASSERT_NE(Sent(SHJ_REQ_POST_BOTTOM_CALL), nullptr);
  EXPECT_EQ(Sent(SHJ_REQ_POST_BOTTOM_CALL)->body, (Bytes{0, 0}));
  // The script chooses the other chairs' cards with its own rules object, so it must learn the new
  // trump before the first trick. With hearts still set there, its follows would be judged by the
  // wrong suit.
  server.SetTrump(0x30, 2);
  server.banker = 0;

  // Play: the own chair leads a tractor of spades (trumps now).
  ASSERT_TRUE(Sub(SHJ_EVT_PLAY_START, testing::PlayStartMsg(0)));
  EXPECT_EQ(frame.gameStatus, SHJ_STATUS_PLAYING);
  EXPECT_FALSE(game.View().callBarVisible);
  EXPECT_EQ(game.View().gamePoints, 0);
  EXPECT_TRUE(Button(SHJ_BTN_PLAY).visible);
  EXPECT_FALSE(Button(SHJ_BTN_PLAY).enabled);
  EXPECT_TRUE(ClockSet(0, SHJ_CLOCK_PLAY, 30));
  const Bytes tractor = {0x34, 0x34, 0x33, 0x33};
  // Chair 0 leads and also wins. The callback runs when it is the own chair's turn, and the final
  // argument is the winner the script announces.
  WORD leader = server.PlayTrick(0, [&] {
    Pick({0x33, 0x34});  // half a tractor is no play of its own kind, but a lead may throw
    EXPECT_TRUE(Button(SHJ_BTN_PLAY).enabled);
    Pick(tractor);
    EXPECT_TRUE(Button(SHJ_BTN_PLAY).enabled);
    EXPECT_EQ(game.Rules().ClassifyPlay(tractor.data(), 4), SHJ_PLAY_TRACTOR);
    game.OnViewMessage(UM_SHJ_PLAY, 1);
    EXPECT_EQ(Row(game.View().seatRows[own]), tractor) << game.HandCount();
    EXPECT_FALSE(Button(SHJ_BTN_PLAY).visible);
  }, 0);
  EXPECT_EQ(leader, 0);
  EXPECT_EQ(game.TrickCount(0), 4);
  EXPECT_EQ(game.Leader(), 0);

  // A throw of two plain singles that fails: the higher card comes back after 2 seconds.
  Bytes plain;
  // Trumps are left out, and so are cards held twice, whose single copy would break up a pair.
  // What remains are singles that can be thrown together if two share a suit.
  for (BYTE c : server.hands[0])
    if (!game.Rules().IsTrump(c) && std::count(server.hands[0].begin(), server.hands[0].end(), c) == 1) plain.push_back(c);
  Bytes thrown;
  // Both loops stop as soon as a pair of the same suit is stored, since their conditions test
  // thrown as well.
  for (std::size_t i = 0; i < plain.size() && thrown.empty(); ++i)
    for (std::size_t j = i + 1; j < plain.size() && thrown.empty(); ++j)
      if (cards::CardSuit(plain[i]) == cards::CardSuit(plain[j])) thrown = {plain[i], plain[j]};
  ASSERT_EQ(thrown.size(), 2u) << "the deal holds no two plain singles of a suit";
  // Sorting puts the higher card first. This fixes thrown[1] as the lower one, which the script
  // then lets stand.
  game.Rules().SortHand(thrown.data(), 2);
  Pick(thrown);
  EXPECT_TRUE(Button(SHJ_BTN_PLAY).enabled);
  game.OnViewMessage(UM_SHJ_PLAY, 1);
  EXPECT_EQ(server.TakeOwnPlay(), thrown);
  // After the tractor 25 - 4 = 21 cards were left, and the two thrown ones leave the hand when
  // sent: 19.
  EXPECT_EQ(game.HandCount(), 19);
  const Bytes standing = {thrown[1]};
  ASSERT_TRUE(Sub(SHJ_EVT_THROW_RESULT, testing::ThrowMsg(0, 1, thrown, standing)));
  EXPECT_TRUE(Sounded("THROW_RESULT"));
  EXPECT_EQ(game.HandCount(), 20);  // the tried card that failed is back
  // The table still shows the failed attempt while TrickCount already says 1. The model holds the
  // real trick and the displayed one apart until the timer fires.
  EXPECT_EQ(Row(game.View().seatRows[own]), thrown);
  EXPECT_EQ(game.TrickCount(0), 1);
  // The first card of a new trick moves the finished one into the last trick, here the tractor's
  // four cards from chair 0.
  EXPECT_EQ(game.LastTrickCount(0), 4);
  EXPECT_TRUE(game.ThrowPending());
  EXPECT_FALSE(Button(SHJ_BTN_LAST_TRICK).enabled);
  EXPECT_FALSE(frame.HasClock(SHJ_CLOCK_PLAY));
  // Until this timer fires neither the next chair's clock nor the last-trick button is active.
  // Firing it swaps the display to the standing card and lets chair 1 play.
  ASSERT_TRUE(frame.FireWindowTimer(game, SHJ_TIMER_THROW));
  EXPECT_FALSE(game.ThrowPending());
  EXPECT_EQ(Row(game.View().seatRows[own]), standing);
  EXPECT_TRUE(Button(SHJ_BTN_LAST_TRICK).enabled);
  EXPECT_TRUE(ClockSet(1, SHJ_CLOCK_PLAY, 30));
  ASSERT_TRUE(testing::TakeCards(server.hands[0], standing));
  // The own lead is already on the table, so the other three follow by hand here and not through
  // PlayTrick. They answer one card, the standing one, and not the two that were tried.
  Bytes lead = standing;
  for (WORD c = 1; c < 4; ++c) {
    tagShjSuggestion s = {};
    server.rules_.SuggestPlay(server.hands[c].data(), BYTE(server.hands[c].size()), lead.data(), 1, &s);
    const Bytes cards(s.cards, s.cards + s.count);
    ASSERT_TRUE(testing::TakeCards(server.hands[c], cards));
    // The second chair in a play message is the one to play next. After chair 3 the trick is full,
    // so 0xFFFF names nobody and the trick-end message chooses the next leader.
    ASSERT_TRUE(Sub(SHJ_EVT_PLAY, testing::PlayMsg(c, c == 3 ? 0xFFFF : WORD(c + 1), cards)));
    server.trick[c] = cards;
  }
  server.trick[0] = standing;
  // Points are added card by card. They count because chair 1 wins and the banker's side is chairs
  // 0 and 2; the card that came back to the hand is not among them.
  for (const Bytes& t : server.trick)
    for (BYTE c : t) server.points += CGameRules::CountPoints(&c, 1);
  ASSERT_TRUE(Sub(SHJ_EVT_TRICK_END, testing::TrickEndMsg(1, 1)));
  EXPECT_EQ(game.View().gamePoints, server.points);

  // The last-trick button shows the trick before for 3 seconds; a play ends the view at once.
  game.OnViewMessage(UM_SHJ_LAST_TRICK, 0);
  EXPECT_TRUE(game.ShowingLastTrick());
  EXPECT_TRUE(game.View().lastTrickMark);
  EXPECT_EQ(Row(game.View().seatRows[own]), tractor);  // the trick before the one on the table

  // The rest, the own plays by the prompt, winners in turn round the table.
  PlayOut(1, 2, [](WORD l) { return WORD((l + 1) % 4); }, [&] { PromptAndPlay(); });
  EXPECT_FALSE(game.ShowingLastTrick());
  // Tricks can take several cards, so the loop could step from three cards to one. The server's
  // closing message needs two in each hand, hence the hard stop if the deal played out
  // differently.
  ASSERT_EQ(server.hands[0].size(), 2u);

  // The server plays the last two cards of each chair itself; the other team takes them.
  std::vector<Bytes> last(server.hands, server.hands + 4);
  for (const Bytes& t : last)
    for (BYTE c : t) server.points += CGameRules::CountPoints(&c, 1);
  // Chair 3 wins this trick against banker 0, so its points go on the same count as before.
  ASSERT_TRUE(Sub(SHJ_EVT_LAST_TRICK, testing::LastTrickMsg(1, 3, last)));
  EXPECT_EQ(game.HandCount(), 0);
  EXPECT_TRUE(Row(game.View().hand).empty());
  EXPECT_EQ(game.View().gamePoints, server.points);
  EXPECT_TRUE(game.LastTrickAuto());
  frame.sounds.clear();
  // The own chair's score picks the sound: +40 at chair 0 gives the winning one. The scores also
  // go to the chat as one line per player, with their sign.
  ASSERT_TRUE(Sub(SHJ_EVT_GAME_END, testing::GameEndMsg({40, -40, 40, -40}, WORD(server.points), 2, 10, buried)));
  EXPECT_TRUE(HasLine("本局结束,成绩统计:"));
  EXPECT_TRUE(HasLine(" 玩家1: +40分"));
  EXPECT_TRUE(HasLine(" 玩家2: -40分"));
  EXPECT_TRUE(Sounded("GAME_WIN"));
  EXPECT_EQ(game.View().scores[1], -40);
  EXPECT_STREQ(game.View().names[3], "玩家4");
  EXPECT_FALSE(game.View().scoreVisible);  // 3 seconds after the automatic last trick
  ASSERT_TRUE(frame.FireWindowTimer(game, SHJ_TIMER_END_DELAY));
  EXPECT_TRUE(game.View().scoreVisible);
  EXPECT_TRUE(Button(SHJ_BTN_START).visible);
  EXPECT_TRUE(ClockSet(0, SHJ_CLOCK_START, 30));
  EXPECT_FALSE(Button(SHJ_BTN_LEAVE).enabled);
  EXPECT_FALSE(game.View().hand.IsSelectable());
}

// Seats the player at chair 2 in the plain edition. Its team is chairs 0 and 2, and with chair 1
// as banker it neither buries the bottom nor leads first.
class ShjRaVedor : public ShjGame {
 protected:
  ShjRaVedor() : ShjGame(EShjEdition::RaVedor, 2) {}
};

// RaVedor, the own chair following: a call overridden by the own counter-call with every copy,
// no further call until the clock passes, the bottom buried by another chair and the tricks.
TEST_F(ShjRaVedor, WholeGameFromScript) {
  // Both copies of 0x05 have to be in the own hand: the trump rank will be 5, and the pair is what
  // overrides another chair's single call.
  server.Shuffle(11, {0x05, 0x05});
  server.banker = 1;
  // Trump rank 5 is followed by the ranks of the two teams, 3 for chairs 0 and 2 and 5 for chairs
  // 1 and 3. The view lists the current rank first, then the own team's.
  ASSERT_TRUE(Sub(SHJ_EVT_GAME_START, testing::GameStartMsg(1, 2, 5, 3, 5)));
  EXPECT_FALSE(game.View().waitCallMark);  // RaVedor has no status pictures
  EXPECT_EQ(game.View().ranks[0], 5);
  EXPECT_EQ(game.View().ranks[1], 3);  // the own team
  EXPECT_EQ(game.View().ranks[2], 5);
  Deal(server.hands[2]);
  EXPECT_TRUE(ClockSet(2, SHJ_CLOCK_CALL, 10));

  ASSERT_TRUE(Sub(SHJ_EVT_CALL, testing::CallMsg(0x35, 1, 3)));
  // In this edition the called card stands alone at the seat, with no joker beside it.
  EXPECT_EQ(Row(game.View().seatRows[frame.SwitchViewChairID(3)]), (Bytes{0x35}));
  EXPECT_NE(game.View().callBarMask & SHJ_CALL_DIAMONDS, 0);
  // Suit 0x00 is diamonds, so the zero here is a real choice and not a missing value. Two copies
  // beat the single spade.
  game.OnViewMessage(UM_SHJ_CALL, 0x00);
  ASSERT_NE(Sent(SHJ_REQ_CALL), nullptr);
  EXPECT_EQ(Sent(SHJ_REQ_CALL)->body, (Bytes{0x05, 2}));
  // Overriding a call goes out as an ordinary call in this edition; the separate counter request
  // stays unused.
  EXPECT_EQ(Sent(SHJ_REQ_COUNTER_CALL), nullptr);
  ASSERT_TRUE(Sub(SHJ_EVT_CALL, testing::CallMsg(0x05, 2, 2)));
  EXPECT_TRUE(Row(game.View().seatRows[frame.SwitchViewChairID(3)]).empty());
  EXPECT_EQ(Row(game.View().seatRows[frame.SwitchViewChairID(2)]), (Bytes{0x05, 0x05}));
  EXPECT_EQ(game.View().callBarMask, 0);  // nothing more to reinforce with
  frame.RunClockTo(game, SHJ_CLOCK_CALL, 0);
  EXPECT_EQ(frame.CountSent(SHJ_REQ_CALL_PASS), 1u);
  EXPECT_FALSE(game.View().callBarVisible);

  // The banker (chair 1) buries; the own seat's call goes from the table.
  ASSERT_TRUE(Sub(SHJ_EVT_BOTTOM, testing::BottomMsg(0x00, 1, 1, Bytes(8, 0))));
  EXPECT_TRUE(game.View().buryWaitMark);
  EXPECT_TRUE(ClockSet(1, SHJ_CLOCK_BURY, 40));
  EXPECT_TRUE(Row(game.View().seatRows[frame.SwitchViewChairID(2)]).empty());
  EXPECT_EQ(game.HandCount(), 25);
  frame.RunClockTo(game, SHJ_CLOCK_BURY, 0);  // another chair's clock: nothing sent
  EXPECT_EQ(Sent(SHJ_REQ_BURY_BOTTOM), nullptr);
  // Halvista's subs mean nothing here.
  EXPECT_TRUE(Sub(SHJ_EVT_COUNTER_CHANCE, testing::CounterChanceMsg(2)));
  EXPECT_FALSE(game.CounterOpen());
  // An unknown sub is ignored with true, while a known sub of the wrong size is refused with
  // false. The 2-byte start belongs to the other edition; this one needs the 12-byte form.
  EXPECT_FALSE(Sub(SHJ_EVT_PLAY_START, testing::PlayStartMsg(1)));
  ASSERT_TRUE(Sub(SHJ_EVT_PLAY_START, testing::PlayStartPlainMsg(1, Bytes(8, 0))));
  EXPECT_FALSE(Button(SHJ_BTN_SHOW_BOTTOM).enabled);  // a bottom told face down
  EXPECT_EQ(game.BottomCount(), 8);
  server.SetTrump(0x00, 5);
  // Adding 3 modulo 4 sends the lead backwards: chair 1, 0, 3, 2. The own chair so meets every
  // place in a trick, leading included.
  PlayOut(1, 0, [](WORD l) { return WORD((l + 3) % 4); }, [&] { PromptAndPlay(); });
  EXPECT_EQ(game.HandCount(), 0);
  frame.sounds.clear();
  // A score of 0 is neither won nor lost and has a sound of its own.
  ASSERT_TRUE(Sub(SHJ_EVT_GAME_END, testing::GameEndMsg({0, 0, 0, 0}, WORD(server.points), 1, 0, {})));
  EXPECT_TRUE(Sounded("GAME_END"));
  EXPECT_TRUE(game.View().scoreVisible);  // at once: the last trick was played by the players
  EXPECT_TRUE(ClockSet(2, SHJ_CLOCK_START, 30));
}

// Chair 1 is neither the banker nor the first to lead in this game, so the own chair mostly reacts
// to what others do while trustee acts for it.
class ShjTrustee : public ShjGame {
 protected:
  ShjTrustee() : ShjGame(EShjEdition::Halvista, 1) {}
};

// Trustee for a whole game: each clock acts at its first tick, every play is one the rules
// accept, and the game end switches trustee off.
TEST_F(ShjTrustee, WholeGameOnItsOwn) {
  // No card is asked for: trustee makes no call and has to manage with any hand.
  server.Shuffle(23, {});
  server.banker = 0;
  ASSERT_TRUE(Sub(SHJ_EVT_GAME_START, testing::GameStartMsg(0, 2, 2, 2, 2)));
  game.OnViewMessage(UM_SHJ_TRUSTEE, 0);
  EXPECT_TRUE(game.Trustee());
  EXPECT_TRUE(HasLine("您选择了托管功能."));
  ASSERT_NE(Sent(SHJ_REQ_TRUSTEE), nullptr);
  EXPECT_EQ(Sent(SHJ_REQ_TRUSTEE)->body, (Bytes{1}));
  EXPECT_EQ(game.View().trusteeImage, IDB_SHJ_TRUSTEE_ON);
  // Reset just before the deal, so that the check below sees only what dealing causes.
  frame.activations = 0;
  Deal(server.hands[1]);
  EXPECT_EQ(frame.activations, 0);  // trustee does not call the player
  // One tick is enough. In trustee mode the model does not wait for the clock to run out; it
  // passes on the first second and makes no call.
  ASSERT_TRUE(frame.TickClocks(game));
  EXPECT_EQ(frame.CountSent(SHJ_REQ_CALL_PASS), 1u);
  EXPECT_EQ(frame.CountSent(SHJ_REQ_CALL), 0u);
  ASSERT_TRUE(Sub(SHJ_EVT_CALL, testing::CallMsg(0x12, 1, 0)));
  ASSERT_TRUE(Sub(SHJ_EVT_TRUMP_FIXED, testing::TrumpFixedMsg(0, 0x12, 1, 0, 2, 2, 2, 3)));
  EXPECT_TRUE(game.View().bottomVisible);
  // The slot in the message counts from one: slot 3 is index 2 of the bottom cards. The other
  // faces are not known at this point.
  EXPECT_EQ(game.View().bottomCards[2], 0x12);
  EXPECT_TRUE(game.View().bottomTurnedMark);
  ASSERT_TRUE(Sub(SHJ_EVT_BOTTOM, testing::BottomMsg(0x10, 0, 0, Bytes(8, 0))));
  ASSERT_TRUE(Sub(SHJ_EVT_BOTTOM_BURIED, testing::BottomBuriedMsg(Bytes(8, 0))));
  EXPECT_FALSE(Button(SHJ_BTN_SHOW_BOTTOM).enabled);
  ASSERT_TRUE(frame.TickClocks(game));  // post-bottom: trustee answers "none" at once
  ASSERT_NE(Sent(SHJ_REQ_POST_BOTTOM_CALL), nullptr);
  EXPECT_EQ(Sent(SHJ_REQ_POST_BOTTOM_CALL)->body, (Bytes{0, 0}));
  ASSERT_TRUE(Sub(SHJ_EVT_PLAY_START, testing::PlayStartMsg(0)));
  server.SetTrump(0x10, 2);
  int ownPlays = 0;
  PlayOut(0, 0, [](WORD l) { return WORD((l + 1) % 4); }, [&] {
    // The full 30 seconds must be on the clock before the tick. Otherwise the play could come from
    // an earlier start and not from this turn.
    ASSERT_TRUE(ClockSet(1, SHJ_CLOCK_PLAY, 30));
    ASSERT_TRUE(frame.TickClocks(game));  // 29 seconds left: trustee plays
    ++ownPlays;
  });
  EXPECT_GE(ownPlays, 12);  // one a trick; a trick takes one card or more of each hand
  EXPECT_EQ(game.HandCount(), 0);
  // Plays made by trustee are not late plays, so the counter that would switch trustee on stays at
  // zero.
  EXPECT_EQ(game.TimeOuts(), 0);
  frame.lines.clear();
  // A negative own score of -10 at chair 1 picks the losing sound. The same message ends trustee,
  // which is reported to the server with a 0.
  ASSERT_TRUE(Sub(SHJ_EVT_GAME_END, testing::GameEndMsg({10, -10, 10, -10}, 0, 1, 0, {})));
  EXPECT_FALSE(game.Trustee());
  EXPECT_TRUE(HasLine("您取消了托管功能."));
  EXPECT_EQ(Sent(SHJ_REQ_TRUSTEE)->body, (Bytes{0}));
  EXPECT_TRUE(Sounded("GAME_LOST"));
  frame.RunClockTo(game, SHJ_CLOCK_START, 0);
  // An ordinary player who lets the start clock run out leaves the table, so exactly one close
  // shows that trustee no longer acts for the chair.
  EXPECT_EQ(frame.closes, 1);  // trustee is off again: the idle table closes
}

// Three own play-clock expiries switch trustee on; the third play is still made.
TEST_F(ShjGame, ThirdTimeOutSwitchesTrusteeOn) {
  testing::tagPlayingScene s;
  // Four cards allow three late plays and one more made by trustee afterwards.
  s.hand = {0x01, 0x03, 0x05, 0x07};
  s.current = s.leader = 0;
  s.banker = 1;
  ASSERT_TRUE(Scene(SHJ_STATUS_PLAYING, testing::ScenePlayingMsg(s)));
  server.SetTrump(0x20, 2);
  server.hands[0] = s.hand;
  for (int i = 1; i <= 3; ++i) {
    frame.RunClockTo(game, SHJ_CLOCK_PLAY, 0);
    // The mode must change on the third expiry and not before. The play of that turn is still
    // sent, which the next lines check.
    EXPECT_EQ(game.Trustee(), i == 3);
    const Bytes played = server.TakeOwnPlay();
    ASSERT_EQ(played.size(), 1u);
    // The script echoes the play, lets the other three follow and gives the trick back to chair 0.
    // That returns the turn to the own chair and starts its clock again for the next round.
    ASSERT_TRUE(Sub(SHJ_EVT_PLAY, testing::PlayMsg(0, 1, played)));
    for (WORD c = 1; c < 4; ++c) ASSERT_TRUE(Sub(SHJ_EVT_PLAY, testing::PlayMsg(c, c == 3 ? 0xFFFF : WORD(c + 1), {0x3D})));
    ASSERT_TRUE(Sub(SHJ_EVT_TRICK_END, testing::TrickEndMsg(0, 0)));
  }
  EXPECT_TRUE(HasLine("由于您多次超时，切换为“系统托管”模式"));
  // The count starts again from zero once trustee has taken over, so turning it off later does not
  // bring it straight back.
  EXPECT_EQ(game.TimeOuts(), 0);
  EXPECT_EQ(Sent(SHJ_REQ_TRUSTEE)->body, (Bytes{1}));
  EXPECT_FALSE(HasLine("您选择了托管功能."));  // switched on quietly
  // In trustee mode the clock acts at 29 seconds.
  ASSERT_TRUE(frame.TickClocks(game));
  EXPECT_EQ(server.TakeOwnPlay().size(), 1u);
}

// The server plays for the own chair otherwise than asked: the hand follows the server.
TEST_F(ShjGame, ServerPlayForTheOwnChairRepairsTheHand) {
  testing::tagPlayingScene s;
  // Chair 0 sends 0x01 and holds 0x03 and 0x05. The server then reports 0x05 instead, so 0x01
  // returns to the hand and 0x05 leaves it: still two cards, but different ones.
  s.hand = {0x01, 0x03, 0x05};
  s.current = s.leader = 0;
  ASSERT_TRUE(Scene(SHJ_STATUS_PLAYING, testing::ScenePlayingMsg(s)));
  Pick({0x01});
  game.OnViewMessage(UM_SHJ_PLAY, 1);
  EXPECT_EQ(game.HandCount(), 2);
  // A card that is neither held nor just sent cannot be explained by a repair. The snapshot proves
  // that the failed attempt did not put the sent card back either.
  const std::string before = Snapshot(game, frame);
  EXPECT_FALSE(Sub(SHJ_EVT_PLAY, testing::PlayMsg(0, 1, {0x07})));  // not held: refused
  EXPECT_EQ(Snapshot(game, frame), before);
  ASSERT_TRUE(Sub(SHJ_EVT_PLAY, testing::PlayMsg(0, 1, {0x05})));
  EXPECT_EQ(game.HandCount(), 2);
  EXPECT_EQ(NoGaps(Row(game.View().hand)), (Bytes{0x01, 0x03}));  // the ace sorts high
  EXPECT_EQ(Row(game.View().seatRows[frame.SwitchViewChairID(0)]), (Bytes{0x05}));
  // The play told back as sent changes nothing more.
  for (WORD c = 1; c < 4; ++c) ASSERT_TRUE(Sub(SHJ_EVT_PLAY, testing::PlayMsg(c, c == 3 ? 0xFFFF : WORD(c + 1), {0x3D})));
  ASSERT_TRUE(Sub(SHJ_EVT_TRICK_END, testing::TrickEndMsg(0, 0)));
  Pick({0x03});
  game.OnViewMessage(UM_SHJ_PLAY, 1);
  // The server repeats exactly what was sent. The card left the hand with the click, so it must
  // not be taken a second time: two cards become one and not fewer.
  ASSERT_TRUE(Sub(SHJ_EVT_PLAY, testing::PlayMsg(0, 1, {0x03})));
  EXPECT_EQ(game.HandCount(), 1);
  EXPECT_EQ(game.Hand()[0], 0x01);
}

// A follow the rules refuse keeps the play button disabled, and the right click does nothing.
TEST_F(ShjGame, IllegalFollowCannotBePlayed) {
  testing::tagPlayingScene s;
  s.suit = 0x20;
  s.hand = {0x39, 0x37, 0x37, 0x03};
  // Chair 3 led a pair of spades, with hearts as trumps. The own hand has the pair 0x37, so a
  // single spade with a diamond does not answer it.
  s.tricks[3] = {0x3A, 0x3A};
  s.current = 0;
  s.leader = 3;
  ASSERT_TRUE(Scene(SHJ_STATUS_PLAYING, testing::ScenePlayingMsg(s)));
  Pick({0x39, 0x03});  // the spades pair must answer the pair
  EXPECT_FALSE(Button(SHJ_BTN_PLAY).enabled);
  // The right click is a shortcut for playing and has to respect the same rule as the button;
  // otherwise it would send what the button refuses.
  game.OnViewMessage(UM_SHJ_RIGHT_CLICK, 0);
  EXPECT_EQ(Sent(SHJ_REQ_PLAY), nullptr);
  Pick({0x37, 0x37});
  EXPECT_TRUE(Button(SHJ_BTN_PLAY).enabled);
  game.OnViewMessage(UM_SHJ_RIGHT_CLICK, 0);
  ASSERT_NE(Sent(SHJ_REQ_PLAY), nullptr);
  // A play request starts with the number of cards, followed by their faces.
  EXPECT_EQ(Sent(SHJ_REQ_PLAY)->body, (Bytes{2, 0x37, 0x37}));
  EXPECT_EQ(game.HandCount(), 2);
}

// Halvista's counter phase on the own team: both team ranks of a suit give the chooser, whose
// pick sends that card's copies; the clock picks the first card for a player who waits.
TEST_F(ShjGame, CounterChooserSendsThePickedCard) {
  // The trump rank is 4; the teams stand at 3 and 4. Both 0x23 and 0x24 are therefore cards of a
  // team rank in hearts, which is why one suit can offer two choices.
  ASSERT_TRUE(Sub(SHJ_EVT_GAME_START, testing::GameStartMsg(0xFFFF, 2, 4, 3, 4)));
  Deal({0x23, 0x23, 0x24, 0x4F, 0x01, 0x11});
  ASSERT_TRUE(Sub(SHJ_EVT_CALL, testing::CallMsg(0x14, 1, 1)));
  // The chance is given to chair 2, the partner of chair 0. The own clock starts all the same,
  // because the whole team may answer.
  ASSERT_TRUE(Sub(SHJ_EVT_COUNTER_CHANCE, testing::CounterChanceMsg(2)));
  EXPECT_TRUE(ClockSet(0, SHJ_CLOCK_CALL, 10));
  EXPECT_EQ(game.View().callBarMask, SHJ_CALL_HEARTS);
  game.OnViewMessage(UM_SHJ_CALL, 0x20);
  EXPECT_TRUE(game.View().chooserVisible);
  EXPECT_EQ(game.View().chooserCards[0], 0x23);  // the own team's rank
  EXPECT_EQ(game.View().chooserCards[1], 0x24);
  EXPECT_EQ(Sent(SHJ_REQ_COUNTER_CALL), nullptr);
  game.OnViewMessage(UM_SHJ_COUNTER_PICK, 0x25);  // not offered
  EXPECT_EQ(Sent(SHJ_REQ_COUNTER_CALL), nullptr);
  // Expiry takes the first card offered. Both copies of 0x23 are held, so the request says 2.
  frame.RunClockTo(game, SHJ_CLOCK_CALL, 0);
  ASSERT_NE(Sent(SHJ_REQ_COUNTER_CALL), nullptr);
  EXPECT_EQ(Sent(SHJ_REQ_COUNTER_CALL)->body, (Bytes{0x23, 2}));
  EXPECT_FALSE(game.View().chooserVisible);
}

// In trustee mode the call clock picks the chooser's first card once, not again a second later.
TEST_F(ShjGame, TrusteeChooserPickIsSentOnce) {
  ASSERT_TRUE(Sub(SHJ_EVT_GAME_START, testing::GameStartMsg(0xFFFF, 2, 4, 3, 4)));
  Deal({0x23, 0x24, 0x4F});
  ASSERT_TRUE(Sub(SHJ_EVT_CALL, testing::CallMsg(0x14, 1, 1)));
  ASSERT_TRUE(Sub(SHJ_EVT_COUNTER_CHANCE, testing::CounterChanceMsg(0)));
  game.OnViewMessage(UM_SHJ_CALL, 0x20);
  ASSERT_TRUE(game.View().chooserVisible);
  // The chooser is opened first and trustee switched on afterwards, so the first tick meets an
  // open choice.
  game.OnViewMessage(UM_SHJ_TRUSTEE, 1);
  // Three ticks give the model two chances to send the choice again if it left the clock running
  // after the first.
  for (int i = 0; i < 3; ++i) frame.TickClocks(game);
  EXPECT_EQ(frame.CountSent(SHJ_REQ_COUNTER_CALL), 1u);
  EXPECT_EQ(frame.LastSent(SHJ_REQ_COUNTER_CALL)->body, (Bytes{0x23, 1}));
  EXPECT_FALSE(frame.HasClock(SHJ_CLOCK_CALL));
}

// After burying, post-bottom calls count the cards held: a buried copy cannot reinforce.
TEST_F(ShjGame, BuriedCardsDoNotCountForLaterCalls) {
  ASSERT_TRUE(Sub(SHJ_EVT_GAME_START, testing::GameStartMsg(0, 1, 2, 2, 2)));
  Deal({0x22, 0x22, 0x4F, 0x01, 0x03, 0x05});
  ASSERT_TRUE(Sub(SHJ_EVT_CALL, testing::CallMsg(0x22, 1, 0)));
  EXPECT_EQ(game.View().callBarMask, SHJ_CALL_HEARTS);  // two held over a call of one
  const Bytes bottom = {0x11, 0x13, 0x15, 0x17, 0x19, 0x1B};
  ASSERT_TRUE(Sub(SHJ_EVT_BOTTOM, testing::BottomMsg(0x20, 0, 0, bottom)));
  // One of the two 0x22 goes into the bottom. The hand has 6 + 6 - 6 = 6 cards with a single 0x22,
  // which is no more than the call already made, so hearts must vanish from the bar.
  Pick({0x22, 0x11, 0x13, 0x15, 0x17, 0x19});
  game.OnViewMessage(UM_SHJ_BURY, 0);
  ASSERT_NE(Sent(SHJ_REQ_BURY_BOTTOM), nullptr);
  ASSERT_TRUE(Sub(SHJ_EVT_BOTTOM_BURIED, testing::BottomBuriedMsg({0x22, 0x11, 0x13, 0x15, 0x17, 0x19})));
  EXPECT_EQ(game.View().callBarMask, 0);
  // The click is sent although the bar offers nothing. The model has to check the cards itself and
  // not rely on the bar being blank.
  game.OnViewMessage(UM_SHJ_CALL, 0x20);
  EXPECT_EQ(Sent(SHJ_REQ_POST_BOTTOM_CALL), nullptr);
}

// The bury clock buries the bottom as it came, in each edition.
TEST_F(ShjGame, BuryClockBuriesTheBottomAsReceived) {
  for (EShjEdition e : {EShjEdition::Halvista, EShjEdition::RaVedor}) {
    // Each edition gets a frame, view and model of its own, so clocks and messages of the first
    // round cannot satisfy the checks of the second.
    CFakeFrame f(4, 2);
    CQuietView v;
    CShengjiGame g(e, f, v);
    const Bytes start = testing::GameStartMsg(2, 1, 3, 3, 3);
    ASSERT_TRUE(g.OnSubMessage(SHJ_EVT_GAME_START, start.data(), 6));
    // With one deck the numbers are smaller: 4 * 12 cards dealt and 6 in the bottom make 54.
    const Bytes deal = testing::DealMsg({0x01, 0x02, 0x11, 0x12, 0x21, 0x22, 0x31, 0x32, 0x4E, 0x4F, 0x0D, 0x1D});
    ASSERT_TRUE(g.OnSubMessage(SHJ_EVT_DEAL, deal.data(), WORD(deal.size())));
    const Bytes bottom = {0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
    const Bytes b = testing::BottomMsg(0x30, 2, 2, bottom);
    ASSERT_TRUE(g.OnSubMessage(SHJ_EVT_BOTTOM, b.data(), 16));
    // No deal tick was fired before the bottom came. The message has to finish the deal by itself,
    // and all 12 + 6 = 18 cards count as held.
    EXPECT_FALSE(g.Dealing());
    EXPECT_EQ(g.HandCount(), 18);
    f.RunClockTo(g, SHJ_CLOCK_BURY, 0);
    const kaldris_testing::tagSentMessage* sent = f.LastSent(SHJ_REQ_BURY_BOTTOM);
    ASSERT_NE(sent, nullptr);
    ASSERT_EQ(sent->body.size(), 9u);
    EXPECT_EQ(sent->body[0], 6);
    EXPECT_TRUE(std::is_permutation(sent->body.begin() + 1, sent->body.begin() + 7, bottom.begin()));
    // The request keeps its 9 bytes with six cards; the slots that are left over are zero.
    EXPECT_EQ(sent->body[7], 0);
    EXPECT_EQ(g.HandCount(), 12);
    EXPECT_FALSE(g.View().Button(SHJ_BTN_BURY).visible);
    EXPECT_EQ(std::count(f.lines.begin(), f.lines.end(), "限定的时间到了，系统为您自动埋底牌"), 1);
  }
}

// The last seconds warn, except on the call clock; other chairs' trustee changes are told.
TEST_F(ShjGame, ClockWarningsAndTrusteeNotices) {
  testing::tagPlayingScene s;
  s.hand = {0x01, 0x03};
  s.current = s.leader = 0;
  s.last = {{0x0D}, {0x1D}, {0x2D}, {0x3D}};
  ASSERT_TRUE(Scene(SHJ_STATUS_PLAYING, testing::ScenePlayingMsg(s)));
  frame.sounds.clear();
  frame.RunClockTo(game, SHJ_CLOCK_PLAY, 4);
  EXPECT_FALSE(Sounded("GAME_WARN"));
  // Going from 4 to 1 passes 3, 2 and 1, and each of them sounds once. At 4 nothing is heard yet.
  frame.RunClockTo(game, SHJ_CLOCK_PLAY, 1);
  EXPECT_EQ(std::count(frame.sounds.begin(), frame.sounds.end(), "GAME_WARN"), 3);
  frame.sounds.clear();
  // The clock is started on the frame directly, since no call is open while playing. Only its id
  // matters for the warning.
  frame.SetGameTimer(0, SHJ_CLOCK_CALL, 10);
  frame.RunClockTo(game, SHJ_CLOCK_CALL, 1);
  EXPECT_FALSE(Sounded("GAME_WARN"));

  // The last-trick view ends by its timer.
  game.OnViewMessage(UM_SHJ_LAST_TRICK, 0);
  EXPECT_EQ(Row(game.View().seatRows[frame.SwitchViewChairID(1)]), (Bytes{0x1D}));
  EXPECT_EQ(frame.windowTimers[SHJ_TIMER_LAST_TRICK], 3000u);
  ASSERT_TRUE(frame.FireWindowTimer(game, SHJ_TIMER_LAST_TRICK));
  EXPECT_FALSE(game.ShowingLastTrick());
  // No cards lie on the table in this scene, so the row has to be empty again when the old trick
  // is taken away.
  EXPECT_TRUE(Row(game.View().seatRows[frame.SwitchViewChairID(1)]).empty());
  EXPECT_FALSE(frame.HasWindowTimer(SHJ_TIMER_LAST_TRICK));

  frame.lines.clear();
  ASSERT_TRUE(Sub(SHJ_EVT_TRUSTEE, testing::TrusteeMsg(2, 1)));
  ASSERT_TRUE(Sub(SHJ_EVT_TRUSTEE, testing::TrusteeMsg(0, 1)));  // the own: no notice
  // Names count from one while chairs count from zero, so chair 2 is the third player. The list
  // has exactly one entry although two messages came, yet both seats get their mark.
  EXPECT_EQ(frame.lines, (std::vector<std::string>{"玩家[ 玩家3 ]选择了托管功能"}));
  EXPECT_EQ(game.View().trusteeMarks[frame.SwitchViewChairID(2)], 1);
  EXPECT_EQ(game.View().trusteeMarks[frame.SwitchViewChairID(0)], 1);
}

// ---- scenes on entry and re-entry ----

struct tagSceneCase {
  const char* name;
  EShjEdition edition;
  WORD me;
  bool lookon;
  BYTE status;
  Bytes scene;
  unsigned clockId;  // 0: none
  WORD clockChair;
  unsigned clockSeconds;
  std::function<void(CShengjiGame&, CFakeFrame&)> check;
};

// Builds the scenes from a few base records; the variants are copies with one or two fields
// changed, so a change to a base also reaches the cases derived from it.
std::vector<tagSceneCase> SceneCases() {
  const Bytes hand = {0x01, 0x11, 0x21, 0x31, 0x05, 0x15, 0x25, 0x35, 0x0A, 0x4E};
  testing::tagCallingScene dealing;
  dealing.hand = hand;
  // A deal that is still running is not continued from the middle: the whole hand is dealt again,
  // so ten cards need ten ticks in the check.
  dealing.dealt = 0;
  testing::tagCallingScene counter;
  counter.hand = {0x22, 0x4F, 0x03};
  counter.dealt = 1;
  counter.caller = 1;
  counter.called = 0x12;
  counter.copies = 1;
  counter.counterOpen = 1;
  counter.counterChair = 2;
  // The own chair comes back marked as trustee. The player is present again, so the model switches
  // it off and tells the server with a 0.
  counter.trustee = {1, 0, 0, 0};
  testing::tagCallingScene other = counter;
  // Chair 1 plays against chair 0, so here the own team has nothing to answer.
  other.counterChair = 1;
  other.banker = 1;
  testing::tagBuryingScene bury;
  bury.hand = hand;
  // The bottom repeats the first eight cards of the hand, because the burying chair already holds
  // them. They are to be raised, not added, which the count of 8 checks.
  bury.bottom = {0x01, 0x11, 0x21, 0x31, 0x05, 0x15, 0x25, 0x35};
  bury.current = 0;
  testing::tagBuryingScene post = bury;
  post.current = 1;
  post.caller = 1;
  // Marks the bottom as already buried with later calls open. The edition with this phase starts
  // the 5-second clock at the own chair; the plain one ignores the byte and shows chair 1 still
  // burying.
  post.postBottom = 1;
  testing::tagPlayingScene play;
  play.hand = hand;
  play.current = 0;
  play.leader = 3;
  play.tricks[3] = {0x3C};
  play.last = {{0x0D}, {0x1D}, {0x2D}, {0x3B}};
  // Fives count 5, tens and kings 10: 5 + 10 + 10 + 5 + 10 + 10 = 50, the total the check expects.
  play.points = {0x05, 0x0A, 0x1D, 0x25, 0x2A, 0x3D};
  play.bottom = {0x02, 0x12, 0x22, 0x32, 0x03, 0x13, 0x23, 0x33};
  play.trustee = {1, 0, 1, 0};
  return {
      {"free", EShjEdition::Halvista, 0, false, 0, testing::SceneFreeMsg({0, 1, 0, 0}), SHJ_CLOCK_START, 0, 30,
       [](CShengjiGame& g, CFakeFrame& f) {
         EXPECT_TRUE(g.View().Button(SHJ_BTN_START).visible);
         EXPECT_TRUE(g.View().Button(SHJ_BTN_TRUSTEE).enabled);
         EXPECT_EQ(g.View().trusteeMarks[f.SwitchViewChairID(1)], 1);
       }},
      {"free watching", EShjEdition::RaVedor, 0, true, 0, testing::SceneFreeMsg(), 0, 0, 0,
       [](CShengjiGame& g, CFakeFrame&) { EXPECT_FALSE(g.View().Button(SHJ_BTN_START).visible); }},
      {"calling while dealing deals again", EShjEdition::Halvista, 0, false, 101,
       testing::SceneCallingMsg(dealing, false), 0, 0, 0,
       [](CShengjiGame& g, CFakeFrame& f) {
         EXPECT_TRUE(g.Dealing());
         EXPECT_EQ(f.windowTimers[SHJ_TIMER_DEAL], 400u);
         EXPECT_TRUE(g.View().callBarVisible);
         for (int i = 0; i < 10; ++i) g.OnWindowTimer(SHJ_TIMER_DEAL);
         EXPECT_FALSE(g.Dealing());
         EXPECT_TRUE(f.HasClock(SHJ_CLOCK_CALL));
       }},
      {"plain calling while dealing deals again", EShjEdition::RaVedor, 1, false, 101,
       testing::SceneCallingMsg(dealing, true), 0, 0, 0,
       [](CShengjiGame& g, CFakeFrame& f) {
         EXPECT_TRUE(g.Dealing());
         for (int i = 0; i < 10; ++i) g.OnWindowTimer(SHJ_TIMER_DEAL);
         EXPECT_FALSE(g.Dealing());
         EXPECT_EQ(NoGaps(Row(g.View().hand)).size(), 10u);
         EXPECT_TRUE(f.HasClock(SHJ_CLOCK_CALL));
       }},
      {"burying, watched chair buries", EShjEdition::Halvista, 0, true, 102, testing::SceneBuryingMsg(bury),
       SHJ_CLOCK_BURY, 0, 40,
       [](CShengjiGame& g, CFakeFrame& f) {
         // The watched chair is the one that buries, but a watcher has no say in it: the waiting
         // mark appears in place of the button, and the expired clock sends nothing.
         EXPECT_TRUE(g.View().buryWaitMark);
         EXPECT_FALSE(g.View().Button(SHJ_BTN_BURY).visible);
         EXPECT_FALSE(g.View().Button(SHJ_BTN_TRUSTEE).enabled);
         f.RunClockTo(g, SHJ_CLOCK_BURY, 0);
         EXPECT_EQ(f.LastSent(SHJ_REQ_BURY_BOTTOM), nullptr);
       }},
      {"calling, own team counters, was trustee", EShjEdition::Halvista, 0, false, 101,
       testing::SceneCallingMsg(counter, false), SHJ_CLOCK_CALL, 0, 10,
       [](CShengjiGame& g, CFakeFrame& f) {
         EXPECT_TRUE(g.CounterOpen());
         EXPECT_FALSE(g.Trustee());
         EXPECT_EQ(f.LastSent(SHJ_REQ_TRUSTEE)->body, (Bytes{0}));
         EXPECT_EQ(std::count(f.lines.begin(), f.lines.end(), "您取消了托管功能."), 1);
         // On entry the caller's seat is rebuilt from the scene and shows the called card by
         // itself.
         EXPECT_EQ(Row(g.View().seatRows[f.SwitchViewChairID(1)]), (Bytes{0x12}));
         EXPECT_TRUE(g.View().callBarVisible);
       }},
      {"calling, the other team counters", EShjEdition::Halvista, 0, false, 101,
       testing::SceneCallingMsg(other, false), 0, 0, 0,
       [](CShengjiGame& g, CFakeFrame&) { EXPECT_EQ(g.CounterChair(), 1); }},
      {"plain calling after the deal starts no clock", EShjEdition::RaVedor, 0, false, 101,
       testing::SceneCallingMsg(counter, true), 0, 0, 0,
       [](CShengjiGame& g, CFakeFrame&) {
         // The 52-byte form has no counter fields, so the open counter chance set in the record
         // never reaches the model.
         EXPECT_FALSE(g.CounterOpen());
         EXPECT_EQ(g.HandCount(), 3);
         EXPECT_FALSE(g.Trustee());
       }},
      {"burying chair", EShjEdition::Halvista, 0, false, 102, testing::SceneBuryingMsg(bury), SHJ_CLOCK_BURY, 0, 40,
       [](CShengjiGame& g, CFakeFrame& f) {
         EXPECT_TRUE(g.View().Button(SHJ_BTN_BURY).visible && g.View().Button(SHJ_BTN_BURY).enabled);
         EXPECT_EQ(g.HandRow().GetShootCount(), 8);
         EXPECT_FALSE(g.View().buryWaitMark);
         EXPECT_EQ(f.gameStatus, SHJ_STATUS_BURYING);
       }},
      {"post-bottom window", EShjEdition::Halvista, 0, false, 102, testing::SceneBuryingMsg(post),
       SHJ_CLOCK_POST_BOTTOM, 0, 5,
       [](CShengjiGame& g, CFakeFrame&) {
         EXPECT_TRUE(g.View().buryWaitMark);
         EXPECT_TRUE(g.View().callBarVisible);
         EXPECT_TRUE(g.PostBottomOpen());
       }},
      {"plain burying ignores the post-bottom byte", EShjEdition::RaVedor, 0, false, 102,
       testing::SceneBuryingMsg(post), SHJ_CLOCK_BURY, 1, 40,
       [](CShengjiGame& g, CFakeFrame&) { EXPECT_FALSE(g.PostBottomOpen()); }},
      {"playing, own turn", EShjEdition::Halvista, 0, false, 103, testing::ScenePlayingMsg(play), SHJ_CLOCK_PLAY, 0,
       30,
       [](CShengjiGame& g, CFakeFrame& f) {
         EXPECT_TRUE(g.View().Button(SHJ_BTN_PLAY).visible);
         EXPECT_TRUE(g.View().Button(SHJ_BTN_PROMPT).visible);
         EXPECT_TRUE(g.View().Button(SHJ_BTN_LAST_TRICK).enabled);
         EXPECT_TRUE(g.View().Button(SHJ_BTN_SHOW_BOTTOM).enabled);
         EXPECT_EQ(g.View().gamePoints, 50);
         EXPECT_EQ(g.View().pointCount, 6);
         EXPECT_EQ(Row(g.View().seatRows[f.SwitchViewChairID(3)]), (Bytes{0x3C}));
         EXPECT_EQ(g.View().trusteeMarks[f.SwitchViewChairID(2)], 1);
         EXPECT_FALSE(g.Trustee());
         EXPECT_EQ(f.LastSent(SHJ_REQ_TRUSTEE)->body, (Bytes{0}));
         // Enables the play button by raising a suggestion that fits the card chair 3 has led.
         g.OnViewMessage(UM_SHJ_PROMPT, 0);
         EXPECT_TRUE(g.View().Button(SHJ_BTN_PLAY).enabled);
       }},
      {"playing, watched without the right", EShjEdition::RaVedor, 0, true, 103, testing::ScenePlayingMsg(play),
       SHJ_CLOCK_PLAY, 0, 30,
       [](CShengjiGame& g, CFakeFrame& f) {
         EXPECT_FALSE(g.View().Button(SHJ_BTN_PLAY).visible);
         EXPECT_FALSE(g.View().Button(SHJ_BTN_SHOW_BOTTOM).enabled);
         EXPECT_FALSE(g.View().hand.IsShowFaces());
         EXPECT_EQ(Row(g.View().hand).size(), 10u);  // no gaps to tell the suits
         EXPECT_EQ(f.LastSent(SHJ_REQ_TRUSTEE), nullptr);
       }},
  };
}

// Runs each case on a new table and checks in order: the scene is taken, the status is set, the
// clock runs for the right chair, and the details hold. The refusals come last and do not depend
// on how far check moved the game.
TEST(ShjScenes, EveryStatusRebuildsTheTable) {
  for (const tagSceneCase& c : SceneCases()) {
    SCOPED_TRACE(c.name);
    CFakeFrame frame(4, c.me);
    frame.lookon = c.lookon;
    CQuietView view;
    CShengjiGame game(c.edition, frame, view);
    game.ResetView();
    ASSERT_TRUE(game.OnSceneMessage(c.status, c.lookon, c.scene.data(), WORD(c.scene.size())));
    EXPECT_EQ(frame.gameStatus, c.status);
    // Cases without a clock id skip this block and leave what they expect about clocks to their
    // own check.
    if (c.clockId != 0) {
      const kaldris_testing::tagRunningClock* clock = frame.Clock(c.clockId);
      ASSERT_NE(clock, nullptr);
      EXPECT_EQ(clock->chair, c.clockChair);
      EXPECT_EQ(clock->seconds, c.clockSeconds);
    }
    c.check(game, frame);
    // The same scene one byte longer, or under another status, is refused.
    Bytes longer = c.scene;
    longer.push_back(0);
    EXPECT_FALSE(game.OnSceneMessage(c.status, c.lookon, longer.data(), WORD(longer.size())));
    EXPECT_FALSE(game.OnSceneMessage(100, c.lookon, c.scene.data(), WORD(c.scene.size())));
  }
}

// ---- malformed messages ----

struct tagBadMessage {
  // The name is more than a label: one that contains "room" makes the test run that message
  // against a full hand.
  const char* name;
  WORD sub;
  Bytes body;
};

// A table mid-play; every malformed message leaves everything as it was.
TEST_F(ShjGame, MalformedMessagesAreRefusedWithNothingChanged) {
  testing::tagPlayingScene s;
  s.hand = {0x01, 0x03, 0x05, 0x07, 0x11, 0x13, 0x21, 0x23, 0x31, 0x33};
  s.current = 1;
  s.leader = 1;
  s.tricks[1] = {0x3C};
  s.points = {0x05};
  ASSERT_TRUE(Scene(SHJ_STATUS_PLAYING, testing::ScenePlayingMsg(s)));
  frame.sent.clear();
  // Taken once for the whole test. The comparison near the end shows that the table is back where
  // it started after all the messages.
  const std::string before = Snapshot(game, frame);
  const std::vector<tagBadMessage> bad = {
      {"game start, no decks", SHJ_EVT_GAME_START, testing::GameStartMsg(0, 0, 2, 2, 2)},
      {"deal of 0", SHJ_EVT_DEAL, {0}},
      {"deal longer than its count", SHJ_EVT_DEAL, {1, 0x01, 0x02}},
      {"call not of the trump rank", SHJ_EVT_CALL, testing::CallMsg(0x23, 1, 1)},
      {"call from chair 4", SHJ_EVT_CALL, testing::CallMsg(0x22, 1, 4)},
      {"bottom, no room in the own hand", SHJ_EVT_BOTTOM,
       testing::BottomMsg(0x20, 0, 0, {0x02, 0x12, 0x22, 0x32, 0x04, 0x14, 0x24, 0x34})},
      {"bottom face down for the burying chair", SHJ_EVT_BOTTOM, testing::BottomMsg(0x20, 0, 0, Bytes(8, 0))},
      {"play start of 12 bytes in Halvista", SHJ_EVT_PLAY_START, testing::PlayStartPlainMsg(0, {})},
      {"play of 10 bytes for 4 cards", SHJ_EVT_PLAY,
       [] {
         // Four cards need 7 + 4 = 11 bytes; dropping the last one gives the length in the case
         // name.
         Bytes b = testing::PlayMsg(2, 3, {1, 2, 3, 4});
         b.pop_back();
         return b;
       }()},
      {"play by chair none", SHJ_EVT_PLAY, testing::PlayMsg(0xFFFF, 3, {0x01})},
      {"throw, nothing stands", SHJ_EVT_THROW_RESULT, testing::ThrowMsg(0, 1, {0x01, 0x03}, {})},
      {"throw, own hand has no room", SHJ_EVT_THROW_RESULT,
       testing::ThrowMsg(0, 1, Bytes(26, 0x09), {0x09})},
      {"trick end won by none", SHJ_EVT_TRICK_END, testing::TrickEndMsg(0xFFFF, 0)},
      {"game end of 31 bytes", SHJ_EVT_GAME_END, Bytes(31, 0)},
      {"trustee of chair 9", SHJ_EVT_TRUSTEE, testing::TrusteeMsg(9, 1)},
      {"leave request of 129 bytes", SHJ_EVT_LEAVE_REQUEST, Bytes(129, 0)},
      {"last trick, 14 bytes for 1 card", SHJ_EVT_LAST_TRICK,
       [] {
         // Two cards a chair make 6 + 8 = 14 bytes. Changing the count to 1 then asks for 10, so
         // length and count disagree.
         Bytes b = testing::LastTrickMsg(0, 1, {{0x01, 0x02}, {0x03, 0x04}, {0x05, 0x06}, {0x07, 0x08}});
         b[0] = 1;
         return b;
       }()},
      {"counter chance of 3 bytes", SHJ_EVT_COUNTER_CHANCE, {1, 0, 0}},
      {"trump fixed, slot 9", SHJ_EVT_TRUMP_FIXED, testing::TrumpFixedMsg(0, 0x22, 1, 0, 2, 2, 2, 9)},
      {"counter call, 3 copies", SHJ_EVT_COUNTER_CALL, testing::CounterCallMsg(1, 0x22, 3)},
      {"bottom buried, 9 cards", SHJ_EVT_BOTTOM_BURIED, [] {
         // The length of 9 is right, but the field has room for eight cards, so a count of 9 must
         // not be believed.
         Bytes b = testing::BottomBuriedMsg({0x01});
         b[0] = 9;
         return b;
       }()},
  };
  // Fill the own hand to 35 so the bottom and the throw find no room.
  testing::tagPlayingScene full = s;
  full.hand.clear();
  // Each card comes twice: i = 0 and 1 give 0x01, 24 and 25 give 0x0D, and 26 starts the next suit
  // with 0x11. The last, i = 34, is a lone 0x15.
  for (int i = 0; i < 35; ++i) full.hand.push_back(BYTE(0x01 + (i / 2) % 13 + 0x10 * (i / 26)));
  for (const tagBadMessage& m : bad) {
    SCOPED_TRACE(m.name);
    const bool needsFull = std::string(m.name).find("room") != std::string::npos;
    if (needsFull) {
      ASSERT_TRUE(Scene(SHJ_STATUS_PLAYING, testing::ScenePlayingMsg(full)));
    }
    // Entering the full table can send messages of its own, so the record is emptied after the
    // setup and right before the bad message.
    frame.sent.clear();
    // A second snapshot is needed because the full table differs from the one saved at the start.
    const std::string at = Snapshot(game, frame);
    EXPECT_FALSE(Sub(m.sub, m.body));
    EXPECT_EQ(Snapshot(game, frame), at);
    EXPECT_TRUE(frame.sent.empty());
    // Puts the ordinary table back, so that the following cases and the final comparison meet the
    // state they expect.
    if (needsFull) {
      ASSERT_TRUE(Scene(SHJ_STATUS_PLAYING, testing::ScenePlayingMsg(s)));
      frame.sent.clear();
    }
  }
  EXPECT_EQ(Snapshot(game, frame), before);
  // Subs the edition does not know are ignored (true) and change nothing.
  EXPECT_TRUE(Sub(99, {1, 2, 3}));
  EXPECT_TRUE(Sub(116, {}));
  EXPECT_EQ(Snapshot(game, frame), before);
}

TEST(ShjWatcher, WatchedBankerTakesTheBottomOnlyWhenShown) {
  for (bool shown : {false, true}) {
    CFakeFrame frame(4, 1);
    frame.lookon = true;
    CQuietView view;
    CShengjiGame game(EShjEdition::Halvista, frame, view);
    const Bytes deal = testing::DealMsg({0x01, 0x02, 0x03});
    ASSERT_TRUE(game.OnSubMessage(SHJ_EVT_DEAL, deal.data(), WORD(deal.size())));
    // Six zeros are a bottom the watcher is not allowed to see, so the hand stays at 3. Known
    // faces are added and make 9.
    const Bytes bottom = shown ? Bytes{0x11, 0x12, 0x13, 0x14, 0x15, 0x16} : Bytes(6, 0);
    const Bytes b = testing::BottomMsg(0x20, 1, 1, bottom);
    ASSERT_TRUE(game.OnSubMessage(SHJ_EVT_BOTTOM, b.data(), 16));
    EXPECT_EQ(game.HandCount(), shown ? 9 : 3);
    // In both rounds the watcher waits for the bury and gets no button, even though it sits behind
    // the banker.
    EXPECT_TRUE(game.View().buryWaitMark);
    EXPECT_FALSE(game.View().Button(SHJ_BTN_BURY).visible);
    EXPECT_EQ(frame.gameStatus, SHJ_STATUS_BURYING);
  }
}

TEST(ShjWatcher, WatcherPlaysOfCardsNotShownAreRefused) {
  CFakeFrame frame(4, 2);
  frame.lookon = true;
  // With this leave the watched hand lies open, so the model knows its cards and can tell whether
  // a reported play is possible.
  frame.allowLookon = true;
  CQuietView view;
  CShengjiGame game(EShjEdition::RaVedor, frame, view);
  testing::tagPlayingScene s;
  s.hand = {0x01, 0x03};
  s.current = 2;
  s.leader = 2;
  Bytes scene = testing::ScenePlayingMsg(s);
  ASSERT_TRUE(game.OnSceneMessage(103, true, scene.data(), WORD(scene.size())));
  const std::string before = Snapshot(game, frame);
  Bytes play = testing::PlayMsg(2, 3, {0x05});
  // For a watcher there is no card of its own that was sent and could come back, so a card missing
  // from the open hand cannot be repaired and is refused.
  EXPECT_FALSE(game.OnSubMessage(SHJ_EVT_PLAY, play.data(), WORD(play.size())));
  EXPECT_EQ(Snapshot(game, frame), before);
  play = testing::PlayMsg(2, 3, {0x03});
  EXPECT_TRUE(game.OnSubMessage(SHJ_EVT_PLAY, play.data(), WORD(play.size())));
  EXPECT_EQ(game.HandCount(), 1);
  EXPECT_EQ(NoGaps(Row(game.View().hand)), (Bytes{0x01}));
  // A watcher sends nothing, whatever it clicks.
  game.OnViewMessage(UM_SHJ_TRUSTEE, 0);
  game.OnViewMessage(UM_SHJ_START, 0);
  game.OnLeaveText("x");
  EXPECT_TRUE(frame.sent.empty());
}

// ---- leave requests and settings ----

TEST_F(ShjGame, LeaveRequestsAndAnswers) {
  game.OnViewMessage(UM_SHJ_LEAVE, 0);
  EXPECT_EQ(view.leaveDialogs, 1);
  // An empty text is replaced by a stock sentence, so the other players do not get a blank reason.
  game.OnLeaveText("");
  ASSERT_NE(Sent(SHJ_REQ_LEAVE), nullptr);
  // The text field has a fixed 128 bytes, and the last must stay zero as the end mark; 127 bytes
  // are left for the reason.
  ASSERT_EQ(Sent(SHJ_REQ_LEAVE)->body.size(), 128u);
  EXPECT_STREQ(reinterpret_cast<const char*>(Sent(SHJ_REQ_LEAVE)->body.data()), "此用户比较懒，没有填写任何离开理由");
  EXPECT_TRUE(HasLine("离开请求已经发送，请耐心等待其他玩家回应。"));
  // 127 characters arrive whole; a longer reason is cut without splitting a character.
  game.OnLeaveText(std::string(127, 'a').c_str());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Sent(SHJ_REQ_LEAVE)->body.data())).size(), 127u);
  // The final character takes more than one byte and would start at offset 126, the last place for
  // text. It is dropped whole, leaving 126 letters, since half of it would be unreadable.
  game.OnLeaveText((std::string(126, 'a') + "离").c_str());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Sent(SHJ_REQ_LEAVE)->body.data())), std::string(126, 'a'));
  EXPECT_EQ(Sent(SHJ_REQ_LEAVE)->body[127], 0);

  // Three requests, three dialogs, each answered once.
  for (WORD c = 1; c <= 3; ++c) ASSERT_TRUE(Sub(SHJ_EVT_LEAVE_REQUEST, testing::LeaveRequestMsg(c, "走了")));
  ASSERT_EQ(view.replies.size(), 3u);
  EXPECT_EQ(view.replies[0].question, "玩家【玩家2】申请离开游戏，您是否同意结束游戏？附言：");
  EXPECT_EQ(view.replies[2].reason, "走了");
  frame.sent.clear();
  // Answered out of order on purpose: the id decides which request is meant. The second dialog
  // belongs to chair 2, so the first message is 2 as a word, followed by a 1 for yes.
  game.OnLeaveReply(view.replies[1].id, true);
  game.OnLeaveReply(view.replies[1].id, false);  // the same dialog again: nothing
  game.OnLeaveReply(view.replies[0].id, false);
  // An id that was never handed out must not send anything, just like one already answered. That
  // leaves two messages from four replies.
  game.OnLeaveReply(999, true);
  ASSERT_EQ(frame.sent.size(), 2u);
  EXPECT_EQ(frame.sent[0].body, (Bytes{2, 0, 1, 0}));
  EXPECT_EQ(frame.sent[1].body, (Bytes{1, 0, 0, 0}));
  // Three dialogs were opened and two answered, so the one from chair 3 is still waiting.
  EXPECT_EQ(game.OpenLeaveReplies(), 1u);
  // An empty chair's request is ignored.
  frame.SetPlayer(3, nullptr);
  ASSERT_TRUE(Sub(SHJ_EVT_LEAVE_REQUEST, testing::LeaveRequestMsg(3, "x")));
  EXPECT_EQ(view.replies.size(), 3u);
}

TEST_F(ShjGame, SettingsSpacingFromProfileAndDialog) {
  frame.profile["GameOption\\CardSpace"] = 30;
  // The fixture already set the window up once without this profile entry. Calling it again makes
  // the model read the stored 30, which is out of range and falls back to 18.
  ASSERT_TRUE(game.InitGameWindow());
  EXPECT_EQ(game.CardSpacing(), 18);
  EXPECT_EQ(game.HandRow().GetHorizontalSpacing(), 18);
  view.answerOk = true;
  // The answer holds the spacing, the sound switch and the leave to watch, in this order. All
  // three differ from what is in force, so a value that is ignored would be noticed.
  view.answer = {22, false, true};
  game.ApplyGameOptions();
  // The dialog has to open with the spacing in use, not with the 30 still in the profile.
  EXPECT_EQ(view.shown.cardSpacing, 18);
  EXPECT_EQ(game.CardSpacing(), 22);
  EXPECT_EQ(game.HandRow().GetHorizontalSpacing(), 22);
  EXPECT_FALSE(frame.soundEnabled);
  EXPECT_TRUE(frame.allowUserLookon);
  EXPECT_EQ(frame.profile["GameOption\\CardSpace"], 22);
  // 40 is too wide and is replaced by 18, not cut to the upper limit and not left at the former
  // 22.
  view.answer = {40, true, false};
  game.ApplyGameOptions();
  EXPECT_EQ(game.CardSpacing(), 18);
  view.answerOk = false;
  // 12 would be an acceptable spacing. That it is not taken shows that cancelling is respected.
  view.answer = {12, true, false};
  game.ApplyGameOptions();
  EXPECT_EQ(game.CardSpacing(), 18);
}

// Show-bottom toggles: twice within 5 s hides at once; the timer hides it too.
TEST_F(ShjGame, ShowBottomTogglesAndHidesByItself) {
  testing::tagPlayingScene s;
  s.hand = {0x01};
  s.bottom = {0x02, 0x12, 0x22, 0x32, 0x03, 0x13, 0x23, 0x33};
  s.current = 1;
  s.leader = 1;
  ASSERT_TRUE(Scene(SHJ_STATUS_PLAYING, testing::ScenePlayingMsg(s)));
  // The scene tells the bottom's faces, but knowing them is not showing them; the player has to
  // ask.
  EXPECT_FALSE(game.View().bottomVisible);
  game.OnViewMessage(UM_SHJ_SHOW_BOTTOM, 0);
  EXPECT_TRUE(game.View().bottomVisible);
  EXPECT_EQ(frame.windowTimers[SHJ_TIMER_HIDE_BOTTOM], 5000u);
  game.OnViewMessage(UM_SHJ_SHOW_BOTTOM, 0);
  EXPECT_FALSE(game.View().bottomVisible);
  // Hiding by hand has to stop the timer as well. If it kept running, it would hide the bottom too
  // early after the next click.
  EXPECT_FALSE(frame.HasWindowTimer(SHJ_TIMER_HIDE_BOTTOM));
  // Shows it once more so that the timer, and not a click, takes it away this time.
  game.OnViewMessage(UM_SHJ_SHOW_BOTTOM, 0);
  ASSERT_TRUE(frame.FireWindowTimer(game, SHJ_TIMER_HIDE_BOTTOM));
  EXPECT_FALSE(game.View().bottomVisible);
  EXPECT_FALSE(frame.HasWindowTimer(SHJ_TIMER_HIDE_BOTTOM));
}

}  // namespace
}  // namespace shengji
