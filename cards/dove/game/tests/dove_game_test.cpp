/*
 * Drives the game model through a scripted server, clock and player, and checks what it shows,
 * what it sends and what it asks of the frame. The own chair is 1 of three, and messages come as
 * raw bytes from the fixtures. A test usually brings the table to a state with a deal or a scene,
 * calls Clear() to forget what that produced, and then checks the effect of one step. Refusal
 * tests compare a snapshot of the model before and after, and expect nothing emitted.
 */
#include "cards/dove/game/dove_game.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cards/dove/game/tests/dove_fixtures.h"
#include "platform/kaldris/testing/fake_frame.h"

namespace dove {
namespace {

using testing::Bytes;
using kaldris_testing::CFakeFrame;
using testing::CFakeView;
using testing::Hands;
using testing::Snapshot;
using testing::tagSent;

// Seventeen different cards in no order of rank, so a test can tell the sorted own row from the
// order dealt. A zero byte stands for a hidden card and does not occur here.
const Bytes kOwnHand = {0x03, 0x13, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
                        0x0B, 0x0C, 0x0D, 0x01, 0x02, 0x22, 0x23, 0x4F};
// Shares no card with kOwnHand, so a banker holding both has 20 different cards, and a back card
// added twice or left out can be noticed.
const Bytes kBack = {0x33, 0x34, 0x4E};

class DoveGame : public ::testing::Test {
 protected:
  DoveGame() {
    // The score and trustee lines quote these names, so the expected texts depend on this pattern.
    for (WORD c = 0; c < 3; ++c)
      std::snprintf(frame.Player(c)->szUserName, sizeof(frame.Player(c)->szUserName), "player%u", unsigned(c));
  }
  bool Sub(WORD sub, const Bytes& b) { return model.OnSubMessage(sub, b.data(), WORD(b.size())); }
  bool Scene(BYTE status, const Bytes& b) {
    return model.OnSceneMessage(status, frame.lookon, b.data(), WORD(b.size()));
  }
  const tagDoveButton& Button(WORD id) { return model.View().Button(id); }
  // Converts with the frame's own mapping, so no test assumes at which seat of the view a chair is
  // drawn.
  int Seat(WORD chair) const { return int(frame.SwitchViewChairID(chair)); }
  // Returns the cards in the order the strip holds them; tests that compare with it directly also
  // check the sorting.
  Bytes Row(const cards::CCardStrip& row) {
    Bytes b(row.GetCount());
    row.GetCards(b.data(), WORD(b.size()));
    return b;
  }
  // The game messages sent (ready requests apart).
  std::vector<tagSent> SentList() const {
    std::vector<tagSent> out;
    // Ready requests are left out so that tests can compare the whole list of game messages
    // exactly; Readies() counts them instead.
    for (const auto& m : frame.sent)
      if (m.sub != CFakeFrame::kReadySub) out.push_back({m.sub, m.body});
    return out;
  }
  int Readies() const { return int(frame.CountSent(CFakeFrame::kReadySub)); }
  bool Sent(WORD sub, const Bytes& body) {
    const std::vector<tagSent> sent = SentList();
    return std::find(sent.begin(), sent.end(), tagSent{sub, body}) != sent.end();
  }
  // The running clock is `id` for `chair` with `s` seconds.
  bool ClockSet(WORD chair, unsigned id, unsigned s) {
    // A null result means that no clock with this id is running, which counts as a mismatch and
    // not as an error.
    const kaldris_testing::tagRunningClock* c = frame.Clock(id);
    return c != nullptr && c->chair == chair && c->seconds == s;
  }
  bool Sounded(const std::string& name) {
    return std::find(frame.sounds.begin(), frame.sounds.end(), name) != frame.sounds.end();
  }
  std::string ClockState() const {
    // Describes the running clock as id/chair/seconds, or "-" when none runs, followed by each
    // window timer with its interval. Two equal strings mean the same timing state.
    std::string s = frame.clock.IsRunning() ? std::to_string(frame.clock.GetId()) + "/" +
                                                  std::to_string(frame.clock.GetChair()) + "/" +
                                                  std::to_string(frame.clock.GetSecondsLeft())
                                            : "-";
    for (const auto& [id, ms] : frame.windowTimers) s += "," + std::to_string(id) + ":" + std::to_string(ms);
    return s;
  }
  // Forgets what the frame recorded; Emitted() counts what comes after.
  void Clear() {
    frame.sent.clear();
    frame.sounds.clear();
    frame.lines.clear();
    frame.chats.clear();
    frame.activations = frame.closes = 0;
    // Clocks are a state and not a list that can be emptied, so the present state is kept for
    // Emitted() to compare with.
    clockBaseline = ClockState();
  }
  // Everything the model asked of the frame since Clear(), a changed clock or timer counting one.
  std::size_t Emitted() const {
    // A clock set again to the same id, chair and seconds gives the same text and is not counted.
    return frame.sent.size() + frame.sounds.size() + frame.lines.size() + frame.chats.size() +
           std::size_t(frame.activations + frame.closes) + (ClockState() != clockBaseline ? 1u : 0u);
  }
  void Deal(WORD firstBidder, Bytes shown = {0, 0, 0}) {
    // Deals as one client sees it: the own cards are real and the other two hands are 17 zeros. A
    // failed ASSERT in this helper leaves only the helper, so the test body still runs on.
    Hands hands = {Bytes(17, 0), Bytes(17, 0), Bytes(17, 0)};
    hands[frame.meChair] = kOwnHand;
    ASSERT_TRUE(Sub(DDZ_EVT_DEAL, testing::DealMsg(firstBidder, hands, shown)));
  }
  void FinishDealTicks(int ticks = 17) {
    // One tick shows one card, so the default of 17 completes a deal and a smaller number stops in
    // the middle of it.
    for (int i = 0; i < ticks; ++i) model.OnWindowTimer(DDZ_TIMER_DEAL);
  }
  // A game in play: the own chair holds `own`, the others hidden cards, the table as given.
  void Playing(const Bytes& own, WORD current, const Bytes& table = {}, WORD tableChair = 0, WORD bomb = 1,
               BYTE otherCount = 10) {
    // Chair 0 is the banker, with bank level and base score 1. An empty table means that the
    // current chair leads. The own count follows from the length of `own`, while otherCount
    // applies to both other chairs.
    Hands hands = {Bytes(otherCount, 0), Bytes(otherCount, 0), Bytes(otherCount, 0)};
    hands[frame.meChair] = own;
    const Bytes b = testing::ScenePlayingMsg(0, bomb, 1, 1, tableChair, current, kBack, hands, table,
                                             {0, 0, 0}, 1, {0, 0, 0});
    ASSERT_TRUE(Scene(DDZ_STATUS_PLAYING, b));
  }
  void SelectOwn(const Bytes& cards) {
    // Raises exactly these cards and then reports the click, since it is the click that makes the
    // model judge the selection and enable or disable the play button.
    model.OwnHandRow().SetShootCards(cards.data(), WORD(cards.size()));
    model.OnCardClicked();
  }

  // The model is built from references to the frame and the view, so both are declared before it;
  // members are constructed in this order and destroyed in reverse.
  CFakeFrame frame{3, 1};
  std::string clockBaseline;
  CFakeView view;
  CTableGameModel model{frame, view};
  // A rules object apart from the model, used to judge whether an automatic play really beats the
  // table.
  CGameRules rules;
};

// One whole round as the server tells it, from a free table to the result.
TEST_F(DoveGame, WholeRoundFromScript) {
  // Needed for the tax line expected at the end; on other server types the result has four lines
  // and not five.
  frame.serverType = DDZ_SERVER_TYPE_TAXED;
  ASSERT_TRUE(Scene(DDZ_STATUS_FREE, testing::SceneFreeMsg(10)));
  EXPECT_TRUE(Button(IDC_DDZ_START).visible);
  EXPECT_TRUE(Button(IDC_DDZ_BRIGHT_START).visible);
  EXPECT_EQ(model.View().baseScore, 10);
  EXPECT_TRUE(ClockSet(1, DDZ_CLOCK_READY, 30));

  model.OnViewMessage(UM_DDZ_START, 0);
  EXPECT_EQ(Readies(), 1);
  EXPECT_FALSE(Button(IDC_DDZ_START).visible);
  EXPECT_TRUE(model.View().multiplePanel);

  // Deal: one card a tick, then the call for the first bidder (the own chair).
  Clear();
  Deal(1);
  EXPECT_TRUE(model.Dealing());
  ASSERT_EQ(frame.windowTimers.size(), 1u);
  EXPECT_EQ(frame.windowTimers[DDZ_TIMER_DEAL], 120u);
  EXPECT_TRUE(model.View().biddingBanner);
  EXPECT_EQ(model.View().backRow.GetCount(), 3);
  // Five ticks and then twelve make the 17. Stopping in between shows that the call is not offered
  // while cards are still coming, even though the own chair bids first.
  FinishDealTicks(5);
  EXPECT_EQ(model.OwnHandRow().GetCount(), 5);
  EXPECT_FALSE(Button(IDC_DDZ_CALL).visible);
  FinishDealTicks(12);
  EXPECT_FALSE(model.Dealing());
  EXPECT_EQ(std::count(frame.sounds.begin(), frame.sounds.end(), "DISPATCH_CARD"), 17);
  EXPECT_TRUE(Sounded("GAME_START"));
  Bytes own = Row(model.OwnHandRow());
  ASSERT_EQ(own.size(), 17u);
  // This form of is_permutation trusts both ranges to be equally long, which is why the size is
  // asserted first.
  EXPECT_TRUE(std::is_permutation(own.begin(), own.end(), kOwnHand.begin()));
  for (std::size_t i = 1; i < own.size(); ++i) EXPECT_GE(CGameRules::CardRank(own[i - 1]), CGameRules::CardRank(own[i]));
  EXPECT_TRUE(model.OwnHandRow().IsShowFaces());
  EXPECT_TRUE(model.OwnHandRow().IsSelectable());
  EXPECT_TRUE(Button(IDC_DDZ_CALL).visible);
  EXPECT_TRUE(Button(IDC_DDZ_NO).visible);
  EXPECT_EQ(model.View().noButtonImage, IDB_DDZ_NO_CALL);
  EXPECT_TRUE(Button(IDC_DDZ_SORT).enabled);
  EXPECT_EQ(model.View().cardCounts[Seat(0)], 17);
  EXPECT_TRUE(ClockSet(1, DDZ_CLOCK_BID, 30));

  // Bidding: call, two refusals to snatch, then the show-cards round.
  Clear();
  model.OnViewMessage(UM_DDZ_BID, 3);
  EXPECT_EQ(SentList(), (std::vector<tagSent>{{DDZ_REQ_BID, {3}}}));
  EXPECT_FALSE(Button(IDC_DDZ_CALL).visible);
  // Chair 1's call closes phase 0 and opens the snatch phase at chair 2. The clock is then 10
  // seconds, where the first call had 30.
  ASSERT_TRUE(Sub(DDZ_EVT_BID, testing::BidMsg(1, 2, 3, 3, 0, 1)));
  EXPECT_EQ(model.View().answers[Seat(1)], 3);
  EXPECT_TRUE(ClockSet(2, DDZ_CLOCK_BID, 10));
  EXPECT_TRUE(Sounded("CALL_CARD"));
  ASSERT_TRUE(Sub(DDZ_EVT_BID, testing::BidMsg(2, 0, 255, 3, 1, 1)));
  EXPECT_TRUE(Sounded("NOT_SNATCH_LAND"));
  EXPECT_FALSE(Button(IDC_DDZ_SNATCH).visible);
  // The second refusal leads to phase 2, and the own chair gets the show-cards button. The shared
  // refusal button stays visible but changes its image to match.
  ASSERT_TRUE(Sub(DDZ_EVT_BID, testing::BidMsg(0, 1, 255, 3, 1, 2)));
  EXPECT_TRUE(Button(IDC_DDZ_SHOW_CARDS).visible);
  EXPECT_TRUE(Button(IDC_DDZ_NO).visible);
  EXPECT_EQ(model.View().noButtonImage, IDB_DDZ_NO_SHOW);
  EXPECT_TRUE(ClockSet(1, DDZ_CLOCK_BID, 10));
  Clear();
  // After the deal the answer 5 goes out unchanged, and as a bid answer, while the call above went
  // out as a bid.
  model.OnViewMessage(UM_DDZ_BID, 5);
  EXPECT_EQ(SentList(), (std::vector<tagSent>{{DDZ_REQ_BID_ANSWER, {5}}}));
  ASSERT_TRUE(Sub(DDZ_EVT_BID, testing::BidMsg(1, 2, 5, 3, 2, 2, {0, 1, 0})));
  EXPECT_TRUE(Sounded("BRIGHT_CARD"));
  ASSERT_TRUE(Sub(DDZ_EVT_SNATCH_RESULT, testing::SnatchResultMsg(1, 5, 2, 2)));
  EXPECT_EQ(model.View().shownMarks[Seat(1)], 1);
  EXPECT_EQ(model.View().multiple, 2);

  // Back cards to the own chair, then doubling.
  Clear();
  // The own chair becomes banker and its 17 cards grow to 20. This message also ends the bidding:
  // the banner goes and the phase value becomes DDZ_PHASE_OVER.
  ASSERT_TRUE(Sub(DDZ_EVT_BACK_CARDS, testing::BackCardsMsg(1, kBack, 1, 4)));
  EXPECT_EQ(model.Banker(), 1);
  EXPECT_EQ(model.KnownCount(1), 20);
  EXPECT_EQ(model.OwnHandRow().GetCount(), 20);
  EXPECT_TRUE(Button(IDC_DDZ_DOUBLE).visible && Button(IDC_DDZ_DOUBLE).enabled);
  EXPECT_TRUE(Button(IDC_DDZ_NO_DOUBLE).visible);
  EXPECT_FALSE(model.View().biddingBanner);
  EXPECT_EQ(model.View().phaseValue, DDZ_PHASE_OVER);
  EXPECT_EQ(model.View().bankerSeat, Seat(1));
  EXPECT_EQ(Row(model.View().backRow), kBack);
  EXPECT_TRUE(ClockSet(1, DDZ_CLOCK_DOUBLE, 10));
  // The view's argument 1 is sent as the byte 0, the same request that an expired doubling clock
  // sends.
  model.OnViewMessage(UM_DDZ_DOUBLE, 1);
  EXPECT_EQ(SentList(), (std::vector<tagSent>{{DDZ_REQ_DOUBLE, {0}}}));
  EXPECT_FALSE(Button(IDC_DDZ_DOUBLE).visible);
  ASSERT_TRUE(Sub(DDZ_EVT_DOUBLE_RESULT, testing::DoubleResultMsg(0, 1, 5)));
  EXPECT_EQ(model.View().doubleMarks[Seat(0)], 1);
  EXPECT_EQ(model.View().bankLevel, 5);

  // The own chair leads.
  Clear();
  // The start repeats the back cards the banker already received. They must not be added again:
  // the hand is still 20, as the 19 after the first single card shows.
  ASSERT_TRUE(Sub(DDZ_EVT_GAME_START, testing::GameStartMsg(1, 5, 1, 0, kBack)));
  EXPECT_TRUE(Button(IDC_DDZ_PLAY).visible);
  EXPECT_FALSE(Button(IDC_DDZ_PLAY).enabled);
  EXPECT_TRUE(Button(IDC_DDZ_PASS).visible);
  EXPECT_FALSE(Button(IDC_DDZ_PASS).enabled);
  EXPECT_FALSE(model.View().multiplePanel);
  EXPECT_TRUE(ClockSet(1, DDZ_CLOCK_PLAY, 30));
  EXPECT_GE(frame.activations, 1);

  SelectOwn({0x03, 0x04});  // not a play
  EXPECT_FALSE(Button(IDC_DDZ_PLAY).enabled);
  SelectOwn({0x03});
  EXPECT_TRUE(Button(IDC_DDZ_PLAY).enabled);
  Clear();
  // The play takes effect before the server answers: the card leaves the hand, lies on the table
  // and the buttons go. The request is the count followed by the cards.
  model.OnViewMessage(UM_DDZ_PLAY, 0);
  EXPECT_EQ(SentList(), (std::vector<tagSent>{{DDZ_REQ_PLAY, {1, 0x03}}}));
  EXPECT_TRUE(Sounded("OUT_CARD"));
  EXPECT_EQ(model.KnownCount(1), 19);
  EXPECT_EQ(model.OwnHandRow().GetCount(), 19);
  EXPECT_EQ(Row(model.View().playedRows[Seat(1)]), Bytes{0x03});
  EXPECT_FALSE(Button(IDC_DDZ_PLAY).visible);

  // The server confirms; the next chair beats it; the third passes and the turn comes back.
  ASSERT_TRUE(Sub(DDZ_EVT_PLAY, testing::PlayMsg(1, 2, {0x03})));
  // The confirmation of a play already made must not take the card a second time, so 19 stays 19.
  EXPECT_EQ(model.KnownCount(1), 19);
  EXPECT_EQ(model.CardCount(1), 19);
  ASSERT_TRUE(Sub(DDZ_EVT_PLAY, testing::PlayMsg(2, 0, {0x2A})));
  EXPECT_EQ(model.CardCount(2), 16);
  EXPECT_EQ(model.TableType(), DDZ_PLAY_SINGLE);
  EXPECT_EQ(Row(model.View().playedRows[Seat(2)]), Bytes{0x2A});
  Clear();
  // Both other chairs have acted and the ten of chair 2 still lies there, so the own chair may
  // pass, unlike when it led.
  ASSERT_TRUE(Sub(DDZ_EVT_PASS, testing::PassMsg(0, 1, 0)));
  EXPECT_EQ(model.View().passMarks[Seat(0)], 1);
  EXPECT_TRUE(Sounded("PASS_CARD"));
  EXPECT_TRUE(Button(IDC_DDZ_PASS).visible && Button(IDC_DDZ_PASS).enabled);
  EXPECT_TRUE(Button(IDC_DDZ_HINT).enabled);
  EXPECT_TRUE(ClockSet(1, DDZ_CLOCK_PLAY, 30));

  // The clock runs out: the hint's cards are played.
  Clear();
  // False tells the frame that the clock has been dealt with. Which card goes out is left to the
  // hint, so the test only asks that it beats the ten.
  EXPECT_FALSE(model.OnGameClock(1, 0, DDZ_CLOCK_PLAY));
  const std::vector<tagSent> sent = SentList();
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(sent[0].sub, DDZ_REQ_PLAY);
  // Skips the leading count byte to get at the cards themselves.
  const Bytes played(sent[0].body.begin() + 1, sent[0].body.end());
  ASSERT_EQ(sent[0].body[0], played.size());
  const Bytes table = {0x2A};
  EXPECT_TRUE(rules.PlayBeats(table.data(), played.data(), 1, BYTE(played.size())));
  EXPECT_EQ(model.TimeOuts(), 1);
  EXPECT_EQ(model.KnownCount(1), 19 - played.size());
  ASSERT_TRUE(Sub(DDZ_EVT_PLAY, testing::PlayMsg(1, 2, played)));

  ASSERT_TRUE(Sub(DDZ_EVT_PLAY, testing::PlayMsg(2, 0, {0x32})));
  ASSERT_TRUE(Sub(DDZ_EVT_PASS, testing::PassMsg(0, 1, 0)));
  // A pass chosen by the player proves that someone is there, so the time-out counted above is
  // forgotten.
  model.OnViewMessage(UM_DDZ_PASS, 0);
  EXPECT_EQ(model.TimeOuts(), 0);
  EXPECT_TRUE(Sent(DDZ_REQ_PASS, {}));
  EXPECT_EQ(model.View().passMarks[Seat(1)], 1);
  // The cleared flag empties the table, so the next chair is free to lead.
  ASSERT_TRUE(Sub(DDZ_EVT_PASS, testing::PassMsg(1, 2, 1)));
  EXPECT_EQ(model.TableCount(), 0);

  // Nobody can beat the pair: the same chair leads after the pause.
  Clear();
  // Next chair and playing chair are both 2, so nobody beats the pair. The others are marked as
  // passed, and the lead waits in PendingLeader until the 3000 ms timer fires. Chair 2 had 17
  // cards and played 1, 1 and 2, which leaves 13.
  ASSERT_TRUE(Sub(DDZ_EVT_PLAY, testing::PlayMsg(2, 2, {0x2C, 0x3C})));
  EXPECT_EQ(model.PendingLeader(), 2);
  EXPECT_EQ(model.CardCount(2), 13);
  EXPECT_TRUE(Sounded("MOST_CARD"));
  ASSERT_TRUE(frame.HasWindowTimer(DDZ_TIMER_MOST_CARD));
  EXPECT_EQ(frame.windowTimers[DDZ_TIMER_MOST_CARD], 3000u);
  EXPECT_EQ(model.View().passMarks[Seat(0)], 1);
  EXPECT_EQ(model.View().passMarks[Seat(1)], 1);
  model.OnWindowTimer(DDZ_TIMER_MOST_CARD);
  EXPECT_EQ(model.PendingLeader(), DDZ_NO_CHAIR);
  EXPECT_EQ(model.View().passMarks[Seat(0)], 0);
  EXPECT_TRUE(ClockSet(2, DDZ_CLOCK_PLAY, 30));

  // The end: scores, tax, the remaining cards face up, the start buttons again.
  Clear();
  // Copied before the end message is built, because the message has to name the cards that are
  // still in the own hand.
  const Bytes ownLeft(model.KnownHand(1), model.KnownHand(1) + model.KnownCount(1));
  // The packed cards belong to chairs 0 and 1, and chair 2 has none left. The own score of -10
  // picks the losing sound.
  ASSERT_TRUE(Sub(DDZ_EVT_GAME_END, testing::GameEndMsg(5, {-10, -10, 20}, {{0x15, 0x16}, ownLeft, {}})));
  EXPECT_EQ(frame.lines, (std::vector<std::string>{" 本局结束，成绩统计：", " player0 ：-10", " player1 ：-10",
                                                        " player2 ：20", "扣税：5"}));
  EXPECT_TRUE(model.View().resultVisible);
  EXPECT_EQ(model.View().resultTax, 5);
  EXPECT_EQ(model.View().resultScores[2], 20);
  EXPECT_STREQ(model.View().resultNames[0], "player0");
  EXPECT_EQ(Row(model.View().handRows[Seat(0)]), (Bytes{0x15, 0x16}));
  EXPECT_TRUE(model.View().handRows[Seat(0)].IsShowFaces());
  EXPECT_TRUE(Sounded("GAME_LOST"));
  EXPECT_TRUE(Button(IDC_DDZ_START).visible);
  EXPECT_FALSE(Button(IDC_DDZ_PLAY).visible);
  EXPECT_FALSE(Button(IDC_DDZ_SORT).enabled);
  EXPECT_TRUE(ClockSet(1, DDZ_CLOCK_READY, 30));
  EXPECT_GT(view.updates, 0);
}

// The profile's settings at start: spacing outside 10-25 falls back to 20; the look-on
// permission written by the settings dialog is applied to the frame at once.
TEST_F(DoveGame, StartSettingsComeFromTheProfile) {
  struct {
    int spacing;  // -1: not in the profile
    int deasil;
    int lookon;
    DWORD expectSpacing;
  } cases[] = {{-1, -1, -1, 20}, {9, 0, 0, 20}, {10, 1, 1, 10}, {25, 0, 1, 25}, {26, 1, 0, 20}, {-5, 0, 0, 20}};
  // 10 and 25 are themselves accepted, while 9 and 26 give the default 20 and not the nearer
  // limit. A fresh frame and model for each case keep one profile from leaking into the next.
  for (const auto& c : cases) {
    CFakeFrame f{3, 1};
    CFakeView v;
    if (c.spacing != -1) f.profile["GameOption\\CardSpace"] = c.spacing;
    if (c.deasil >= 0) f.profile["GameOption\\DeasilOrder"] = c.deasil;
    if (c.lookon >= 0) f.profile["GameOption\\AllowLookon"] = c.lookon;
    CTableGameModel m{f, v};
    EXPECT_TRUE(m.InitGameWindow());
    EXPECT_EQ(m.CardSpacing(), c.expectSpacing) << c.spacing;
    EXPECT_EQ(m.OwnHandRow().GetHorizontalSpacing(), int(c.expectSpacing)) << c.spacing;
    EXPECT_EQ(m.OwnHandRow().GetRise(), 20);
    EXPECT_EQ(m.DeasilOrder(), c.deasil == 1) << c.deasil;
    EXPECT_EQ(m.View().deasilOrder, c.deasil == 1);
    // The right is set even when the profile has no entry, and is then off, so the frame does not
    // keep a permission nobody chose.
    ASSERT_EQ(f.lookonRights.count(0), 1u) << c.lookon;
    EXPECT_EQ(f.lookonRights[0], c.lookon == 1) << c.lookon;
    EXPECT_EQ(f.IsAllowUserLookon(), c.lookon == 1);
  }
}

TEST_F(DoveGame, SettingsDialogAppliesAndStoresTheChoices) {
  // Differs from the default 20, so the 15 seen in the dialog can only come from the profile.
  frame.profile["GameOption\\CardSpace"] = 15;
  ASSERT_TRUE(model.InitGameWindow());
  frame.soundEnabled = true;
  view.answerOk = true;
  // Spacing 24 with sound off and both other choices on: each value differs from the present one,
  // so a setting that was not applied shows up.
  view.answer = {24, false, true, true};
  model.ApplyGameOptions();
  EXPECT_EQ(view.settingsRuns, 1);
  EXPECT_EQ(view.shown.cardSpacing, 15u);
  EXPECT_TRUE(view.shown.sound);
  EXPECT_FALSE(view.shown.deasilOrder);
  EXPECT_FALSE(view.shown.allowLookon);
  EXPECT_EQ(model.CardSpacing(), 24u);
  EXPECT_EQ(model.OwnHandRow().GetHorizontalSpacing(), 24);
  EXPECT_TRUE(model.View().deasilOrder);
  EXPECT_FALSE(frame.IsEnableSound());
  EXPECT_TRUE(frame.lookonRights[0]);
  EXPECT_EQ(frame.profile["GameOption\\CardSpace"], 24);
  EXPECT_EQ(frame.profile["GameOption\\DeasilOrder"], 1);
  EXPECT_EQ(frame.profile["GameOption\\AllowLookon"], 1);

  // The next start reads the same choices back.
  CFakeFrame again{3, 1};
  // Only the profile is carried over, so whatever the new model knows must have been stored there.
  again.profile = frame.profile;
  CFakeView v;
  CTableGameModel next{again, v};
  ASSERT_TRUE(next.InitGameWindow());
  EXPECT_EQ(next.CardSpacing(), 24u);
  EXPECT_TRUE(next.DeasilOrder());
  EXPECT_TRUE(again.IsAllowUserLookon());

  // A spacing out of range from the dialog is clamped before it is stored; the permission goes off.
  view.answer = {40, true, false, false};
  // 40 becomes the default 20 and not the limit 25, and it is the corrected value that is stored.
  // The dialog was opened with the 24 and the permission applied before.
  model.ApplyGameOptions();
  EXPECT_EQ(view.shown.cardSpacing, 24u);
  EXPECT_TRUE(view.shown.allowLookon);
  EXPECT_EQ(model.CardSpacing(), 20u);
  EXPECT_EQ(frame.profile["GameOption\\CardSpace"], 20);
  EXPECT_EQ(frame.profile["GameOption\\DeasilOrder"], 0);
  EXPECT_EQ(frame.profile["GameOption\\AllowLookon"], 0);
  EXPECT_FALSE(frame.IsAllowUserLookon());
  EXPECT_TRUE(frame.IsEnableSound());
}

// The unused answer holds an allowed spacing and differs from the defaults, so applying any of it
// in spite of the cancel would change the profile, the snapshot or the frame.
TEST_F(DoveGame, CancelledSettingsChangeNothing) {
  ASSERT_TRUE(model.InitGameWindow());
  const auto profile = frame.profile;
  const std::string before = Snapshot(model);
  view.answerOk = false;
  view.answer = {12, false, true, true};
  model.ApplyGameOptions();
  EXPECT_EQ(view.settingsRuns, 1);
  EXPECT_EQ(frame.profile, profile);
  EXPECT_EQ(Snapshot(model), before);
  EXPECT_EQ(model.CardSpacing(), 20u);
  EXPECT_TRUE(frame.IsEnableSound());
  EXPECT_FALSE(frame.IsAllowUserLookon());
}

TEST_F(DoveGame, TaxLineOnlyForTaxedServers) {
  for (WORD type : {0, 1, 2, 3}) {
    frame.serverType = type;
    // Lines pile up in the frame from one round to the next, so the count below needs an empty
    // list each time.
    Clear();
    ASSERT_TRUE(Sub(DDZ_EVT_GAME_END, testing::GameEndMsg(9, {1, 0, -1}, {{}, {}, {}})));
    const bool taxLine = std::find(frame.lines.begin(), frame.lines.end(), "扣税：9") != frame.lines.end();
    EXPECT_EQ(taxLine, type == DDZ_SERVER_TYPE_TAXED) << type;
    // The heading and three scores make four lines; the tax line is the fifth.
    EXPECT_EQ(frame.lines.size(), type == DDZ_SERVER_TYPE_TAXED ? 5u : 4u);
  }
}

TEST_F(DoveGame, EndSoundFollowsOwnScore) {
  // A score of zero counts as neither won nor lost and has a sound of its own.
  struct { LONG own; const char* sound; } cases[] = {{5, "GAME_WIN"}, {-5, "GAME_LOST"}, {0, "GAME_END"}};
  for (const auto& c : cases) {
    Clear();
    ASSERT_TRUE(Sub(DDZ_EVT_GAME_END, testing::GameEndMsg(0, {0, c.own, 0}, {{}, {}, {}})));
    EXPECT_TRUE(Sounded(c.sound)) << c.own;
  }
}

TEST_F(DoveGame, GameEndFinishesRunningDeal) {
  Deal(1);
  // Stops after 3 of 17 cards, so the end arrives while the deal timer is still running.
  FinishDealTicks(3);
  Clear();
  ASSERT_TRUE(Sub(DDZ_EVT_GAME_END, testing::GameEndMsg(0, {0, 0, 0}, {{}, {}, {}})));
  EXPECT_FALSE(model.Dealing());
  EXPECT_FALSE(frame.HasWindowTimer(DDZ_TIMER_DEAL));
  // The first bidder's call is not offered once the game is over.
  EXPECT_FALSE(Button(IDC_DDZ_CALL).visible);
  // Finishing the deal early must skip what normally follows it, so the window is not brought
  // forward for a call that will not be made.
  EXPECT_EQ(frame.activations, 0);
  const std::string before = Snapshot(model);
  model.OnWindowTimer(DDZ_TIMER_DEAL);  // a late tick changes nothing
  EXPECT_EQ(Snapshot(model), before);
}

// The button reports 5 in both cases; while the deal is running the model sends
// DDZ_ANSWER_SHOW_DEALING, which is 4, in its place.
TEST_F(DoveGame, ShowCardsWhileDealingSendsFour) {
  Deal(0);
  FinishDealTicks(4);
  Clear();
  model.OnViewMessage(UM_DDZ_BID, 5);
  EXPECT_EQ(SentList(), (std::vector<tagSent>{{DDZ_REQ_BID_ANSWER, {4}}}));
  EXPECT_FALSE(Button(IDC_DDZ_SHOW_CARDS).visible);
}

TEST_F(DoveGame, ReentryInShowPhaseAnswersWithBidAnswer) {
  Hands hands = {Bytes(17, 0), kOwnHand, Bytes(17, 0)};
  // The scene is sent again for each answer because answering uses up the buttons. The current
  // chair is 0, yet the own chair 1 is asked: in the show phase the offer does not depend on whose
  // turn it is. No deal is running, so 5 stays 5.
  for (BYTE answer : {BYTE(5), BYTE(255)}) {
    ASSERT_TRUE(Scene(DDZ_STATUS_BIDDING,
                      testing::SceneBiddingMsg(3, 2, 0, {0, 0, 0}, hands, {0, 0, 0}, 2, 1, {0, 0, 0})));
    EXPECT_TRUE(Button(IDC_DDZ_SHOW_CARDS).visible);
    EXPECT_EQ(model.View().noButtonImage, IDB_DDZ_NO_SHOW);
    EXPECT_EQ(model.OwnHandRow().GetCount(), 17);
    Clear();
    model.OnViewMessage(UM_DDZ_BID, answer);
    EXPECT_EQ(SentList(), (std::vector<tagSent>{{DDZ_REQ_BID_ANSWER, {answer}}}));
  }
}

TEST_F(DoveGame, BiddingSceneOfOwnTurnOffersTheCall) {
  Hands hands = {Bytes(17, 0), kOwnHand, Bytes(17, 0)};
  ASSERT_TRUE(Scene(DDZ_STATUS_BIDDING,
                    testing::SceneBiddingMsg(0, 2, 1, {255, 0, 0}, hands, {0, 1, 0}, 0, 1, {0, 0, 0})));
  EXPECT_TRUE(Button(IDC_DDZ_CALL).visible);
  EXPECT_TRUE(Button(IDC_DDZ_NO).visible);
  EXPECT_EQ(model.View().answers[Seat(0)], 255);
  EXPECT_EQ(model.BidPhase(), DDZ_PHASE_CALL);
  // The own trustee flag switches trustee on, with its line and request.
  EXPECT_TRUE(model.Trustee());
  EXPECT_TRUE(Button(IDC_DDZ_CANCEL_TRUSTEE).visible);
  EXPECT_FALSE(Button(IDC_DDZ_TRUSTEE).visible);
  // The body is chair 1 as a little-endian word, the flag 1 and a zero filler byte.
  EXPECT_TRUE(Sent(DDZ_REQ_TRUSTEE, {1, 0, 1, 0}));
  EXPECT_EQ(frame.lines, (std::vector<std::string>{"使用托管功能, 程序进入自动代打状态!"}));
  EXPECT_TRUE(ClockSet(1, DDZ_CLOCK_BID, 30));
  // With trustee on the answer comes at the first tick.
  Clear();
  EXPECT_FALSE(model.OnGameClock(1, 27, DDZ_CLOCK_BID));
  EXPECT_EQ(SentList(), (std::vector<tagSent>{{DDZ_REQ_BID, {255}}}));
}

// Automatic answers: with trustee on at the first tick the clock allows, else at 0.
struct tagClockCase {
  unsigned id;
  bool trustee;
  unsigned waitAt;  // a tick that must not act
  // The tick that must act; OnGameClock then returns false, while the waiting tick returns true.
  unsigned actAt;
  WORD sub;
  Bytes body;
};

// Joins the model fixture with the parameter, so each case starts with a fresh table.
class DoveGameClock : public DoveGame, public ::testing::WithParamInterface<tagClockCase> {};

// Brings the table to the step the clock belongs to: the own lead for playing, a finished deal
// with the own chair bidding first, or the back cards for doubling.
TEST_P(DoveGameClock, AnswersAtItsTick) {
  const tagClockCase& c = GetParam();
  if (c.id == DDZ_CLOCK_PLAY) {
    // With no card on the table the expected lead is the lowest card, 0x05.
    Playing({0x05, 0x06, 0x17}, 1);
  } else if (c.id == DDZ_CLOCK_BID) {
    Deal(1);
    FinishDealTicks();
  } else {
    Deal(1);
    FinishDealTicks();
    // Chair 0 is the banker here, which shows that the own chair has to answer the doubling
    // without being banker.
    ASSERT_TRUE(Sub(DDZ_EVT_BACK_CARDS, testing::BackCardsMsg(1, kBack, 0, 3)));
  }
  // Done before Clear(), so that the trustee's own request is not taken for the clock's answer.
  if (c.trustee) model.OnViewMessage(UM_DDZ_TRUSTEE, 1);
  Clear();
  EXPECT_TRUE(model.OnGameClock(1, c.waitAt, c.id));
  EXPECT_TRUE(SentList().empty());
  EXPECT_FALSE(model.OnGameClock(1, c.actAt, c.id));
  EXPECT_EQ(SentList(), (std::vector<tagSent>{{c.sub, c.body}}));
}

// With trustee on, a play waits until 28 seconds are left, while bidding and doubling wait until
// 27; without it all three wait for 0. The automatic bid is a refusal and the automatic double is
// 0.
INSTANTIATE_TEST_SUITE_P(
    Clocks, DoveGameClock,
    ::testing::Values(tagClockCase{DDZ_CLOCK_PLAY, true, 29, 28, DDZ_REQ_PLAY, {1, 0x05}},
                      tagClockCase{DDZ_CLOCK_PLAY, false, 1, 0, DDZ_REQ_PLAY, {1, 0x05}},
                      tagClockCase{DDZ_CLOCK_BID, true, 28, 27, DDZ_REQ_BID, {255}},
                      tagClockCase{DDZ_CLOCK_BID, false, 1, 0, DDZ_REQ_BID, {255}},
                      tagClockCase{DDZ_CLOCK_DOUBLE, true, 28, 27, DDZ_REQ_DOUBLE, {0}},
                      tagClockCase{DDZ_CLOCK_DOUBLE, false, 1, 0, DDZ_REQ_DOUBLE, {0}}),
    [](const ::testing::TestParamInfo<tagClockCase>& info) {
      // Test names must be unique and hold only letters, digits and underscores; three clock ids
      // with two suffixes give six different names.
      return "Clock" + std::to_string(info.param.id) + (info.param.trustee ? "Trustee" : "Plain");
    });

// Even at 0 seconds another chair's clock runs on without a message, a sound or a close. The same
// holds for the own chair's clock while looking on, since a watcher must not act for the player.
TEST_F(DoveGame, OtherChairsClocksAndLookonNeverAct) {
  Playing({0x05, 0x06, 0x17}, 0);
  Clear();
  EXPECT_TRUE(model.OnGameClock(0, 0, DDZ_CLOCK_PLAY));
  EXPECT_TRUE(model.OnGameClock(2, 0, DDZ_CLOCK_READY));
  frame.lookon = true;
  EXPECT_TRUE(model.OnGameClock(1, 0, DDZ_CLOCK_PLAY));
  EXPECT_TRUE(model.OnGameClock(1, 0, DDZ_CLOCK_READY));
  EXPECT_EQ(Emitted(), 0u);
  // An id the model does not know gives false, in contrast to the known clocks above, which give
  // true.
  EXPECT_FALSE(model.OnGameClock(1, 5, 999));
}

// At 10 seconds only the warning sounds. At 0 the client is closed, and just once.
TEST_F(DoveGame, ReadyClockClosesTheClient) {
  ASSERT_TRUE(Scene(DDZ_STATUS_FREE, testing::SceneFreeMsg(1)));
  EXPECT_TRUE(model.OnGameClock(1, 10, DDZ_CLOCK_READY));
  EXPECT_TRUE(Sounded("GAME_WARN"));
  EXPECT_EQ(frame.closes, 0);
  EXPECT_FALSE(model.OnGameClock(1, 0, DDZ_CLOCK_READY));
  EXPECT_EQ(frame.closes, 1);
}


TEST_F(DoveGame, ThirdTimeOutSwitchesTrusteeOn) {
  // Enough single cards for three automatic leads; the missing nine keeps the hand free of a run
  // of five.
  Playing({0x05, 0x06, 0x07, 0x08, 0x0A, 0x0B, 0x0C, 0x0D}, 1);
  for (int i = 0; i < 3; ++i) {
    Clear();
    EXPECT_FALSE(model.OnGameClock(1, 0, DDZ_CLOCK_PLAY));
    ASSERT_FALSE(SentList().empty());
    // The play is the last message even on the third time-out, so the trustee request goes out
    // before it.
    const tagSent play = SentList().back();
    ASSERT_EQ(play.sub, DDZ_REQ_PLAY);
    const Bytes played(play.body.begin() + 1, play.body.end());
    if (i < 2) {
      EXPECT_FALSE(model.Trustee()) << i;
      EXPECT_EQ(model.TimeOuts(), i + 1);
      // Naming the own chair as next player means nobody beats the play. The timer then gives the
      // lead back, ready for the next time-out.
      ASSERT_TRUE(Sub(DDZ_EVT_PLAY, testing::PlayMsg(1, 1, played)));
      model.OnWindowTimer(DDZ_TIMER_MOST_CARD);
    }
  }
  EXPECT_TRUE(model.Trustee());
  // Switching over starts the count anew, so three more time-outs would be needed after trustee is
  // cancelled.
  EXPECT_EQ(model.TimeOuts(), 0);
  EXPECT_TRUE(Sent(DDZ_REQ_TRUSTEE, {1, 0, 1, 0}));
  EXPECT_EQ(frame.lines, (std::vector<std::string>{"由于您多次超时，切换为“系统托管”模式"}));
  EXPECT_TRUE(Button(IDC_DDZ_CANCEL_TRUSTEE).visible);
  EXPECT_FALSE(Button(IDC_DDZ_TRUSTEE).visible);
}

TEST_F(DoveGame, PlayersPassResetsTimeOutsButAutomaticPassDoesNot) {
  // The table holds a two: nothing in this hand beats it, so time-outs pass.
  Playing({0x05, 0x06, 0x07, 0x08}, 1, {0x32}, 0);
  for (int i = 0; i < 2; ++i) {
    Clear();
    // The clock's pass raises the count, while the same pass from the button below sets it to 0.
    // After two time-outs, a pass by the player and another time-out the count is 1, and trustee
    // stays off.
    EXPECT_FALSE(model.OnGameClock(1, 0, DDZ_CLOCK_PLAY));
    EXPECT_EQ(SentList(), (std::vector<tagSent>{{DDZ_REQ_PASS, {}}}));
    // Gives the turn back to the own chair without clearing the table, so the two still has to be
    // beaten.
    ASSERT_TRUE(Sub(DDZ_EVT_PASS, testing::PassMsg(2, 1, 0)));
  }
  EXPECT_EQ(model.TimeOuts(), 2);
  model.OnViewMessage(UM_DDZ_PASS, 0);
  EXPECT_EQ(model.TimeOuts(), 0);
  ASSERT_TRUE(Sub(DDZ_EVT_PASS, testing::PassMsg(2, 1, 0)));
  EXPECT_FALSE(model.OnGameClock(1, 0, DDZ_CLOCK_PLAY));
  EXPECT_FALSE(model.Trustee());
  EXPECT_EQ(model.TimeOuts(), 1);
}

// The automatic turn never stalls: when the own row no longer shows the hand, the row is shown
// again and the hint's cards go; a lead always sends a play the rules accept.
TEST_F(DoveGame, AutomaticTurnPlaysEvenWhenTheRowLostTheHand) {
  // An empty table asks for a lead. The ten can be beaten only by the small joker 0x4E. The big
  // joker 0x4F cannot be beaten with this hand, so a pass is right there.
  struct {
    Bytes table;
    WORD sub;
  } cases[] = {{{}, DDZ_REQ_PLAY}, {{0x2A}, DDZ_REQ_PLAY}, {{0x4F}, DDZ_REQ_PASS}};
  for (const auto& c : cases) {
    Playing({0x05, 0x06, 0x4E}, 1, c.table, 0);
    const Bytes stranger = {0x33, 0x34};  // cards the own hand does not hold
    // Replaces what the row shows while the known hand keeps its three cards. The hint's cards can
    // no longer be raised in the row until it is filled again from the hand.
    model.OwnHandRow().SetCards(stranger.data(), WORD(stranger.size()));
    Clear();
    EXPECT_FALSE(model.OnGameClock(1, 0, DDZ_CLOCK_PLAY));
    std::vector<tagSent> sent = SentList();
    // The third time-out also switches trustee on; that request is not the turn's.
    sent.erase(std::remove_if(sent.begin(), sent.end(), [](const tagSent& m) { return m.sub == DDZ_REQ_TRUSTEE; }),
               sent.end());
    ASSERT_EQ(sent.size(), 1u) << c.table.size();
    EXPECT_EQ(sent[0].sub, c.sub);
    if (c.sub == DDZ_REQ_PLAY) {
      // One count byte and one card. In the lead any single card of the hand will do; against the
      // ten it must also beat it.
      ASSERT_EQ(sent[0].body.size(), 2u);
      const BYTE card = sent[0].body[1];
      EXPECT_TRUE(card == 0x05 || card == 0x06 || card == 0x4E) << int(card);
      if (!c.table.empty()) EXPECT_TRUE(rules.PlayBeats(c.table.data(), &card, 1, 1));
    }
    EXPECT_FALSE(Button(IDC_DDZ_PLAY).visible);
  }
}

TEST_F(DoveGame, PassIgnoredWhenPassIsNotAllowed) {
  Playing({0x05, 0x06}, 1);  // leading: pass is shown but disabled
  EXPECT_TRUE(Button(IDC_DDZ_PASS).visible);
  EXPECT_FALSE(Button(IDC_DDZ_PASS).enabled);
  Clear();
  // The message is sent directly, as if the view had not respected the button state, so the model
  // itself has to check whether passing or playing is allowed.
  model.OnViewMessage(UM_DDZ_PASS, 0);
  model.OnViewMessage(UM_DDZ_PLAY, 0);  // nothing selected: play stays disabled
  EXPECT_TRUE(SentList().empty());
}

TEST_F(DoveGame, HintSelectsOrPasses) {
  // Only the small joker beats the ten, so the hint raises that card and leaves the decision to
  // the player. Once the big joker lies there nothing can beat it, and the same button sends a
  // pass.
  Playing({0x05, 0x06, 0x07, 0x4E}, 1, {0x3A}, 0);
  model.OnViewMessage(UM_DDZ_HINT, 0);
  BYTE shot[20];
  const WORD n = model.OwnHandRow().GetShootCards(shot, 20);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(shot[0], 0x4E);
  EXPECT_TRUE(Button(IDC_DDZ_PLAY).enabled);
  ASSERT_TRUE(Sub(DDZ_EVT_PLAY, testing::PlayMsg(0, 1, {0x4F})));
  Clear();
  model.OnViewMessage(UM_DDZ_HINT, 0);
  EXPECT_EQ(SentList(), (std::vector<tagSent>{{DDZ_REQ_PASS, {}}}));
}

TEST_F(DoveGame, UnbeatableOwnPlayWaitsBeforeTheLead) {
  Playing({0x4F, 0x4E, 0x05, 0x06}, 1);
  SelectOwn({0x4E, 0x4F});
  model.OnViewMessage(UM_DDZ_PLAY, 0);
  // The cards were selected as 4E, 4F but go out in the order of the sorted row, highest first.
  EXPECT_TRUE(Sent(DDZ_REQ_PLAY, {2, 0x4F, 0x4E}));
  Clear();
  ASSERT_TRUE(Sub(DDZ_EVT_PLAY, testing::PlayMsg(1, 1, {0x4F, 0x4E})));
  // The rocket doubles the multiple from 1 to 2. The lead does not start at once: the play button
  // stays hidden until the timer has fired.
  EXPECT_EQ(model.BombMultiple(), 2);
  EXPECT_FALSE(Button(IDC_DDZ_PLAY).visible);
  EXPECT_FALSE(frame.HasClock(0));
  model.OnWindowTimer(DDZ_TIMER_MOST_CARD);
  EXPECT_TRUE(Button(IDC_DDZ_PLAY).visible);
  EXPECT_TRUE(Button(IDC_DDZ_PASS).visible);
  EXPECT_FALSE(Button(IDC_DDZ_PASS).enabled);
  EXPECT_TRUE(ClockSet(1, DDZ_CLOCK_PLAY, 30));
}

TEST_F(DoveGame, BombsDoubleFromTheScenesMultiple) {
  // The scene says 4, so the first bomb gives 8 and the rocket 16; counting from 1 would give 2
  // and 4.
  Playing({0x08, 0x09}, 0, {}, 0, 4, 10);
  ASSERT_TRUE(Sub(DDZ_EVT_PLAY, testing::PlayMsg(0, 1, {0x05, 0x15, 0x25, 0x35})));
  EXPECT_EQ(model.BombMultiple(), 8);
  EXPECT_EQ(model.View().bombMultiple, 8);
  EXPECT_EQ(model.View().bombEffects, 1u);
  EXPECT_TRUE(Sounded("BOMB_CARD"));
  // A rocket that arrives small joker first is still a rocket.
  ASSERT_TRUE(Sub(DDZ_EVT_PLAY, testing::PlayMsg(2, 0, {0x4E, 0x4F})));
  EXPECT_EQ(model.TableType(), DDZ_PLAY_ROCKET);
  EXPECT_EQ(model.BombMultiple(), 16);
}

TEST_F(DoveGame, ShortHandGetsShortClockAndNoWarning) {
  // Three cards cannot answer a play of five, so the turn gets 3 seconds instead of 30, and no
  // warning sounds in that short time. With six cards the normal clock and its warning return.
  Playing({0x08, 0x09, 0x0A}, 0, {}, 0, 1, 10);
  Clear();
  ASSERT_TRUE(Sub(DDZ_EVT_PLAY, testing::PlayMsg(0, 1, {0x13, 0x14, 0x15, 0x16, 0x17})));
  EXPECT_TRUE(ClockSet(1, DDZ_CLOCK_PLAY, 3));
  Clear();
  EXPECT_TRUE(model.OnGameClock(1, 2, DDZ_CLOCK_PLAY));
  EXPECT_FALSE(Sounded("GAME_WARN"));
  // Holding enough cards: the long clock, and a warning at 10 s.
  Playing({0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D}, 0, {}, 0, 1, 10);
  Clear();
  ASSERT_TRUE(Sub(DDZ_EVT_PLAY, testing::PlayMsg(0, 1, {0x13, 0x14, 0x15, 0x16, 0x17})));
  EXPECT_TRUE(ClockSet(1, DDZ_CLOCK_PLAY, 30));
  EXPECT_TRUE(model.OnGameClock(1, 10, DDZ_CLOCK_PLAY));
  EXPECT_TRUE(Sounded("GAME_WARN"));
}

TEST_F(DoveGame, WarningMarkAndSoundForAnotherChairWithTwoCards) {
  // Chair 0 goes from 3 cards to 2, which sets its warning mark to 2. The list has a single entry,
  // so the warning is heard instead of the usual sound of a play.
  Playing({0x08, 0x09}, 0, {}, 0, 1, 3);
  Clear();
  ASSERT_TRUE(Sub(DDZ_EVT_PLAY, testing::PlayMsg(0, 1, {0x13})));
  EXPECT_EQ(model.View().warningMarks[Seat(0)], 2);
  EXPECT_EQ(frame.sounds, (std::vector<std::string>{"WARMING_CARD"}));
}

TEST_F(DoveGame, ServerPlayForOwnChairLeavesTheOwnHand) {
  // A play the server made for the own chair (not through the play button).
  Playing({0x08, 0x09, 0x0A}, 1);
  // No button was pressed, so the card is still in the hand and this message has to remove it,
  // unlike the confirmation in the whole round.
  ASSERT_TRUE(Sub(DDZ_EVT_PLAY, testing::PlayMsg(1, 2, {0x09})));
  EXPECT_EQ(model.KnownCount(1), 2);
  EXPECT_EQ(Row(model.OwnHandRow()), (Bytes{0x0A, 0x08}));
}

TEST_F(DoveGame, OtherKnownHandsLoseHiddenCards) {
  // Chair 2's five cards are known only as zeros, so the named cards cannot be found among them.
  // Hidden ones go in their place, one for each card played: 5 - 2 = 3.
  Playing({0x08}, 1, {}, 0, 1, 5);
  ASSERT_TRUE(Sub(DDZ_EVT_PLAY, testing::PlayMsg(2, 0, {0x13, 0x23})));
  EXPECT_EQ(model.KnownCount(2), 3);
  EXPECT_EQ(model.View().cardCounts[Seat(2)], 3);
  EXPECT_EQ(model.View().handRows[Seat(2)].GetCount(), 3);
}

TEST_F(DoveGame, TrusteeEventLinesForOthersAndWatchers) {
  ASSERT_TRUE(Sub(DDZ_EVT_TRUSTEE, testing::TrusteeMsg(0, 1)));
  EXPECT_EQ(model.View().trusteeMarks[Seat(0)], 1);
  ASSERT_TRUE(Sub(DDZ_EVT_TRUSTEE, testing::TrusteeMsg(1, 1)));  // own: no line
  // A player does not need to be told of the own switch, but a watcher does, so the same chair now
  // produces a line.
  frame.lookon = true;
  ASSERT_TRUE(Sub(DDZ_EVT_TRUSTEE, testing::TrusteeMsg(1, 0)));
  EXPECT_EQ(frame.lines,
            (std::vector<std::string>{"[ player0 ] 玩家选择了托管", "[ player1 ] 玩家取消了托管"}));
}

TEST_F(DoveGame, TrusteeButtonTogglesOnceAndGameEndSwitchesItOff) {
  // The second press finds trustee already on and sends nothing, so the server gets one request
  // for two presses.
  model.OnViewMessage(UM_DDZ_TRUSTEE, 1);
  model.OnViewMessage(UM_DDZ_TRUSTEE, 1);
  EXPECT_EQ(SentList(), (std::vector<tagSent>{{DDZ_REQ_TRUSTEE, {1, 0, 1, 0}}}));
  Clear();
  // The end of the game switches trustee off, with a request carrying flag 0 and one line after
  // those of the result.
  ASSERT_TRUE(Sub(DDZ_EVT_GAME_END, testing::GameEndMsg(0, {0, 0, 0}, {{}, {}, {}})));
  EXPECT_FALSE(model.Trustee());
  EXPECT_EQ(SentList(), (std::vector<tagSent>{{DDZ_REQ_TRUSTEE, {1, 0, 0, 0}}}));
  ASSERT_FALSE(frame.lines.empty());
  EXPECT_EQ(frame.lines.back(), "取消托管功能. ");
  EXPECT_EQ(std::count(frame.lines.begin(), frame.lines.end(), "取消托管功能. "), 1);
}

TEST_F(DoveGame, WatcherSeesBacksUnlessAllowed) {
  frame.lookon = true;
  Deal(0);
  EXPECT_FALSE(Button(IDC_DDZ_SHOW_CARDS).visible);
  FinishDealTicks();
  EXPECT_FALSE(model.OwnHandRow().IsShowFaces());
  EXPECT_FALSE(model.OwnHandRow().IsSelectable());
  // The permission is changed at the frame; the model learns of it through OnLookonToggled and
  // turns the cards over then.
  frame.allowLookon = true;
  model.OnLookonToggled();
  EXPECT_TRUE(model.OwnHandRow().IsShowFaces());
  // A player always sees the own hand.
  frame.lookon = false;
  frame.allowLookon = false;
  model.OnLookonToggled();
  EXPECT_TRUE(model.OwnHandRow().IsShowFaces());
}

TEST_F(DoveGame, PlayingSceneRebuildsTheTable) {
  // The scene carries no play type, so the pair has to be recognised from its cards. The multiple
  // continues from 4, and a table laid by chair 2 lets the own chair pass or ask for a hint.
  Playing({0x08, 0x09, 0x0A}, 1, {0x25, 0x35}, 2, 4, 6);
  EXPECT_EQ(model.TableType(), DDZ_PLAY_PAIR);
  EXPECT_EQ(model.BombMultiple(), 4);
  EXPECT_EQ(Row(model.View().playedRows[Seat(2)]), (Bytes{0x25, 0x35}));
  EXPECT_EQ(Row(model.OwnHandRow()), (Bytes{0x0A, 0x09, 0x08}));
  EXPECT_TRUE(Button(IDC_DDZ_PASS).visible && Button(IDC_DDZ_PASS).enabled);
  EXPECT_TRUE(Button(IDC_DDZ_HINT).enabled);
  EXPECT_TRUE(ClockSet(1, DDZ_CLOCK_PLAY, 30));
  EXPECT_EQ(model.View().cardCounts[Seat(0)], 6);
}

// A client that saw a free table and a deal, then the table in play (a scene after the link came
// back), shows neither the bidding banner nor the start buttons.
TEST_F(DoveGame, ScenesInPlayClearTheBannerAndTheStartButtons) {
  for (BYTE status : {DDZ_STATUS_DOUBLING, DDZ_STATUS_PLAYING}) {
    // Each pass starts from a free table and a deal, which puts back the banner and the start
    // buttons that the scene in play has to remove.
    ASSERT_TRUE(Scene(DDZ_STATUS_FREE, testing::SceneFreeMsg(1)));
    Deal(0);
    ASSERT_TRUE(model.View().biddingBanner);
    ASSERT_TRUE(Button(IDC_DDZ_START).visible);
    if (status == DDZ_STATUS_PLAYING) {
      Playing({0x08, 0x09, 0x0A}, 0);
    } else {
      // Chair 2 is the banker and already has the back cards, hence 20 cards against 17 for the
      // others.
      Hands hands = {Bytes(17, 0), kOwnHand, Bytes(20, 0)};
      ASSERT_TRUE(Scene(status, testing::SceneDoublingMsg(2, 3, 4, kBack, hands, {0, 0, 0}, 1, {0, 0, 0}, {0, 0, 0})));
    }
    EXPECT_FALSE(model.View().biddingBanner) << int(status);
    EXPECT_FALSE(Button(IDC_DDZ_START).visible) << int(status);
    EXPECT_FALSE(Button(IDC_DDZ_BRIGHT_START).visible) << int(status);
  }
}

// A watcher entering a table in play or doubling gets no trustee and no sort buttons.
TEST_F(DoveGame, WatcherEnteringMidGameHasNoTrusteeOrSort) {
  frame.lookon = true;
  // It is the watched chair's turn, so a player would get the play and pass buttons here.
  Playing({0x08, 0x09, 0x0A}, 1);
  for (WORD id : {IDC_DDZ_TRUSTEE, IDC_DDZ_CANCEL_TRUSTEE, IDC_DDZ_SORT, IDC_DDZ_PLAY, IDC_DDZ_PASS})
    EXPECT_FALSE(Button(id).visible) << id;
  Hands hands = {Bytes(17, 0), kOwnHand, Bytes(20, 0)};
  // Clears what the first scene left behind, so the checks below speak for the doubling scene
  // alone.
  model.ResetView();
  ASSERT_TRUE(Scene(DDZ_STATUS_DOUBLING, testing::SceneDoublingMsg(2, 3, 4, kBack, hands, {0, 0, 0}, 1, {0, 0, 0},
                                                                   {0, 0, 0})));
  for (WORD id : {IDC_DDZ_TRUSTEE, IDC_DDZ_SORT, IDC_DDZ_DOUBLE, IDC_DDZ_NO_DOUBLE}) EXPECT_FALSE(Button(id).visible) << id;
  // A player keeps them.
  frame.lookon = false;
  model.ResetView();
  // The same scene again with only the look-on flag changed, so the missing buttons above are due
  // to watching.
  Playing({0x08, 0x09, 0x0A}, 1);
  EXPECT_TRUE(Button(IDC_DDZ_TRUSTEE).visible);
  EXPECT_TRUE(Button(IDC_DDZ_SORT).visible);
}

TEST_F(DoveGame, SortTogglesBetweenGroupsAndRank) {
  Playing({0x08, 0x09, 0x19, 0x29}, 1);
  model.OnViewMessage(UM_DDZ_SORT, 0);
  Bytes row = Row(model.OwnHandRow());
  EXPECT_EQ(CGameRules::CardRank(row.back()), 8);  // the triple of nines first
  // The button's image offers the other order and does not name the present one: while the row is
  // in groups it offers sorting by rank.
  EXPECT_EQ(model.View().sortButtonImage, IDB_DDZ_SORT_BY_RANK);
  model.OnViewMessage(UM_DDZ_SORT, 0);
  EXPECT_EQ(model.View().sortButtonImage, IDB_DDZ_SORT_BY_COUNT);
}

TEST_F(DoveGame, BrightStartSendsItsRequestThenReady) {
  ASSERT_TRUE(Scene(DDZ_STATUS_FREE, testing::SceneFreeMsg(1)));
  Clear();
  model.OnViewMessage(UM_DDZ_BRIGHT_START, 0);
  EXPECT_EQ(SentList(), (std::vector<tagSent>{{DDZ_REQ_BRIGHT_START, {}}}));
  // The ready request is not part of SentList(), so it is checked by its own count.
  EXPECT_EQ(Readies(), 1);
  EXPECT_TRUE(Sounded("BRIGHT_CARD"));
  EXPECT_FALSE(Button(IDC_DDZ_BRIGHT_START).visible);
  EXPECT_TRUE(model.View().multiplePanel);
}

TEST_F(DoveGame, ShownCardsAndTheirRefusal) {
  Deal(0);
  FinishDealTicks();
  ASSERT_TRUE(Sub(DDZ_EVT_SHOW_CARDS, testing::ShowCardsMsg(2, 1)));
  EXPECT_EQ(model.View().shownMarks[Seat(2)], 1);
  // The event itself carries no multiple; the 8 is set by the model.
  EXPECT_EQ(model.View().multiple, 8);
  // In the show phase a refusal marks the chair as not shown and keeps its cards hidden.
  ASSERT_TRUE(Sub(DDZ_EVT_SNATCH_RESULT, testing::SnatchResultMsg(0, 255, 4, 2)));
  EXPECT_EQ(model.View().answers[Seat(0)], 255);
  EXPECT_EQ(model.View().answerPhases[Seat(0)], 2);
  EXPECT_FALSE(model.View().handRows[Seat(0)].IsShowFaces());
  EXPECT_EQ(model.View().multiple, 8);
  ASSERT_TRUE(Sub(DDZ_EVT_SNATCH_RESULT, testing::SnatchResultMsg(0, 5, 4, 2)));
  EXPECT_TRUE(model.View().handRows[Seat(0)].IsShowFaces());
  EXPECT_EQ(model.View().multiple, 4);
}

TEST_F(DoveGame, DoublingSceneOffersTheDouble) {
  Hands hands = {Bytes(17, 0), kOwnHand, Bytes(20, 0)};
  // Double permission is 0, so the double button is shown but disabled while the refusal can still
  // be pressed. Chair 0's earlier choice comes back as its mark.
  ASSERT_TRUE(Scene(DDZ_STATUS_DOUBLING, testing::SceneDoublingMsg(2, 3, 4, kBack, hands, {0, 0, 0}, 0, {1, 0, 0},
                                                                   {0, 0, 0})));
  EXPECT_TRUE(Button(IDC_DDZ_DOUBLE).visible);
  EXPECT_FALSE(Button(IDC_DDZ_DOUBLE).enabled);
  EXPECT_TRUE(Button(IDC_DDZ_NO_DOUBLE).visible);
  EXPECT_EQ(model.Banker(), 2);
  EXPECT_EQ(model.View().bankerSeat, Seat(2));
  EXPECT_EQ(model.View().doubleMarks[Seat(0)], 1);
  EXPECT_EQ(model.View().cardCounts[Seat(2)], 20);
  EXPECT_EQ(Row(model.View().backRow), kBack);
  EXPECT_TRUE(model.OwnHandRow().IsSelectable());
  // Entering through the scene gives 30 seconds, while the back cards event gives 10.
  EXPECT_TRUE(ClockSet(1, DDZ_CLOCK_DOUBLE, 30));
  Clear();
  EXPECT_FALSE(model.OnGameClock(1, 0, DDZ_CLOCK_DOUBLE));
  EXPECT_EQ(SentList(), (std::vector<tagSent>{{DDZ_REQ_DOUBLE, {0}}}));
}

TEST_F(DoveGame, WatcherLearnsTheBankersBackCardsAtGameStart) {
  frame.lookon = true;
  frame.allowLookon = true;
  Deal(0);
  FinishDealTicks();
  // No back cards event came before, so the start has to add the three cards to the banker's 17
  // itself.
  ASSERT_TRUE(Sub(DDZ_EVT_GAME_START, testing::GameStartMsg(1, 3, 1, 0, kBack)));
  EXPECT_EQ(model.KnownCount(1), 20);
  const Bytes row = Row(model.OwnHandRow());
  for (BYTE c : kBack) EXPECT_NE(std::find(row.begin(), row.end(), c), row.end());
  // A watcher gets no buttons and never plays.
  EXPECT_FALSE(Button(IDC_DDZ_PLAY).visible);
  EXPECT_FALSE(model.OwnHandRow().IsSelectable());
  EXPECT_TRUE(ClockSet(1, DDZ_CLOCK_PLAY, 30));
}

TEST_F(DoveGame, WatcherKeepsEachBackCardOnceAfterBackCardsAndGameStart) {
  frame.lookon = true;
  frame.allowLookon = true;
  Deal(0);
  FinishDealTicks();
  ASSERT_TRUE(Sub(DDZ_EVT_BACK_CARDS, testing::BackCardsMsg(0, kBack, 1, 3)));
  // Both messages bring the same three cards. They must go in once, giving 20 and not 23, more
  // than a hand has places for.
  ASSERT_TRUE(Sub(DDZ_EVT_GAME_START, testing::GameStartMsg(1, 3, 1, 0, kBack)));
  EXPECT_EQ(model.KnownCount(1), 20);
  Bytes expected = kOwnHand;
  expected.insert(expected.end(), kBack.begin(), kBack.end());
  const Bytes row = Row(model.OwnHandRow());
  // The four-iterator form also compares the lengths, so a doubled or missing card fails the
  // check.
  EXPECT_TRUE(std::is_permutation(row.begin(), row.end(), expected.begin(), expected.end()));
}

// Every event at a size other than its own is refused and changes nothing.
TEST_F(DoveGame, WrongSizesAreRefusedWithNothingChanged) {
  Deal(1);
  FinishDealTicks();
  // One body per event that is valid in its place in this sequence; the same bodies, cut or
  // lengthened by one byte, are the refused ones. For a play the extra byte also disagrees with
  // its count.
  const std::vector<std::pair<WORD, Bytes>> valid = {
      {DDZ_EVT_TRUSTEE, testing::TrusteeMsg(0, 1)},
      {DDZ_EVT_DEAL, testing::DealMsg(0, {Bytes(17, 0), kOwnHand, Bytes(17, 0)})},
      {DDZ_EVT_BID, testing::BidMsg(1, 2, 3, 3, 0, 1)},
      {DDZ_EVT_GAME_START, testing::GameStartMsg(1, 1, 1, 0, kBack)},
      {DDZ_EVT_PLAY, testing::PlayMsg(0, 1, {0x15})},
      {DDZ_EVT_PASS, testing::PassMsg(0, 1, 0)},
      {DDZ_EVT_GAME_END, testing::GameEndMsg(0, {0, 0, 0}, {{}, {}, {}})},
      {DDZ_EVT_SHOW_CARDS, testing::ShowCardsMsg(0, 1)},
      {DDZ_EVT_SNATCH_RESULT, testing::SnatchResultMsg(0, 5, 2, 1)},
      {DDZ_EVT_BACK_CARDS, testing::BackCardsMsg(1, kBack, 0, 3)},
      {DDZ_EVT_DOUBLE_RESULT, testing::DoubleResultMsg(0, 1, 3)},
  };
  const std::string before = Snapshot(model);
  Clear();
  for (const auto& [sub, body] : valid) {
    Bytes shorter(body.begin(), body.end() - 1);
    Bytes longer = body;
    longer.push_back(0);
    EXPECT_FALSE(Sub(sub, shorter)) << sub;
    EXPECT_FALSE(Sub(sub, longer)) << sub;
    EXPECT_FALSE(model.OnSubMessage(sub, nullptr, 0)) << sub;
  }
  // 1, 2, 3 and 5 are numbers of client requests, which the server does not send, and 99 and 110
  // lie just outside the events. The number 4 is missing because it is an event as well.
  for (WORD sub : {0, 1, 2, 3, 5, 99, 110, 0xFFFF}) EXPECT_FALSE(Sub(sub, testing::TrusteeMsg(0, 1))) << sub;
  EXPECT_EQ(Snapshot(model), before);
  EXPECT_EQ(Emitted(), 0u);
  // The valid bodies themselves pass, so the refusals above were for their size.
  for (const auto& [sub, body] : valid) EXPECT_TRUE(Sub(sub, body)) << sub;
}

TEST_F(DoveGame, ScenesOfWrongSizeOrStatusAreRefused) {
  Playing({0x08}, 1);
  const std::string before = Snapshot(model);
  Clear();
  // A well-formed 84-byte record, sent under the three statuses whose records are 88, 108 and 8
  // bytes long.
  const Bytes bidding = testing::SceneBiddingMsg(0, 1, 0, {0, 0, 0}, {{}, {}, {}}, {0, 0, 0}, 0, 1, {0, 0, 0});
  EXPECT_FALSE(Scene(DDZ_STATUS_DOUBLING, bidding));  // 84 bytes for the 88-byte record
  EXPECT_FALSE(Scene(DDZ_STATUS_PLAYING, bidding));
  EXPECT_FALSE(Scene(DDZ_STATUS_FREE, bidding));
  // The body would be a valid free scene, so the status alone causes these refusals.
  for (BYTE status : {1, 99, 103, 255}) EXPECT_FALSE(Scene(status, testing::SceneFreeMsg(1))) << int(status);
  EXPECT_EQ(Snapshot(model), before);
  EXPECT_EQ(Emitted(), 0u);
}

TEST_F(DoveGame, PlaysBeyondAChairsCardsAreRefused) {
  Playing({0x08}, 1, {}, 0, 1, 2);
  const std::string before = Snapshot(model);
  Clear();
  // The record is well formed; it is refused because chair 0 holds only 2 cards. The next one asks
  // 2 cards of the own chair, which holds 1. The check therefore needs the model's counts and must
  // come before any change.
  EXPECT_FALSE(Sub(DDZ_EVT_PLAY, testing::PlayMsg(0, 1, {0x13, 0x14, 0x15})));
  EXPECT_FALSE(Sub(DDZ_EVT_PLAY, testing::PlayMsg(1, 2, {0x13, 0x14})));
  EXPECT_EQ(Snapshot(model), before);
  EXPECT_EQ(Emitted(), 0u);
  // Playing exactly the last two cards is allowed and leaves the chair with none.
  EXPECT_TRUE(Sub(DDZ_EVT_PLAY, testing::PlayMsg(0, 1, {0x13, 0x23})));
}

TEST_F(DoveGame, BackCardsRefusedWhenTheBankerHasNoRoom) {
  Playing({0x08}, 1, {}, 0, 1, 20);
  const std::string before = Snapshot(model);
  Clear();
  // Chair 0 is the banker and already holds 20 cards, so three more would need 23 places. The
  // message is refused as a whole, with neither banker nor bank level taken from it.
  EXPECT_FALSE(Sub(DDZ_EVT_BACK_CARDS, testing::BackCardsMsg(1, kBack, 0, 3)));
  EXPECT_EQ(Snapshot(model), before);
  EXPECT_EQ(Emitted(), 0u);
}

}  // namespace
}  // namespace dove
