// The peer's Kestova server and Kestova's real table model in one process: whole hands on
// trustee and played by hand (discards and claims through the model's own handlers), every end
// of a hand (a win on a discard, a self-drawn win, a drawn-out wall), every claim kind, the
// banker challenge, the exit vote, a watcher and a returning player at each status, and
// malformed requests refused with nothing changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "mahjong/kestova/game/kestova_game.h"
#include "mahjong/kestova/game/tests/fake_view.h"
#include "tools/peer/kmj_game.h"
#include "tools/peer/tests/mj_table_harness.h"

namespace {

using namespace peer_testing;
using namespace kestova;
using namespace mahjong;

// The dice window of the real view reports its end also when a notice cuts it short.
struct CDiceView : kestova::testing::CFakeView {
  void AbortDice() override {
    if (diceRunning) cutShort = true;
    CFakeView::AbortDice();
  }
  bool cutShort = false;
};

struct CKestovaClient : CMjClientBase {
  CKestovaClient(WORD chair, bool lookon, const std::vector<bool>& held)
      : CMjClientBase(chair, lookon, held), model(frame, view) {
    view.animations = false;
    EXPECT_TRUE(model.InitGameWindow());
  }
  IKaldrisGame& Model() override { return model; }
  bool DiceRunning() const override { return view.diceRunning; }
  bool DiceCutShort() override { return std::exchange(view.cutShort, false); }
  void EndDice() override {
    view.diceRunning = false;
    model.OnDiceDone();
  }
  BYTE HandCount(BYTE tile) const override { return model.GetHandCount(tile); }
  BYTE MeldCount(WORD chair) const override { return model.GetMeldCount(chair); }

  CDiceView view;
  CKestovaGame model;
};

CMjWiredTable::Factory KestovaClients() {
  return [](WORD chair, bool lookon, const std::vector<bool>& held) -> std::unique_ptr<CMjClientBase> {
    return std::make_unique<CKestovaClient>(chair, lookon, held);
  };
}

CKestovaClient& K(CMjClientBase& c) { return static_cast<CKestovaClient&>(c); }

peer::CKmjGame& Kmj(CMjWiredTable& w) { return *static_cast<peer::CKmjGame*>(w.t.game()); }

std::vector<BYTE> Bytes(std::initializer_list<BYTE> b) { return std::vector<BYTE>(b); }

// The client's end-score panel says what the server decided.
void ExpectEnd(const CKestovaClient& c, const peer::CMjGame& g) {
  const peer::tagMjHandEnd& end = g.LastEnd();
  if (end.winner == 0xFFFF) {
    EXPECT_TRUE(c.model.Display().drawnGame);
    return;
  }
  ASSERT_TRUE(c.view.scoreShown || c.view.scoreKept) << "no end-score panel";
  EXPECT_EQ(end.winner, c.view.score.winner);
  EXPECT_EQ(end.provider, c.view.score.provider);
  EXPECT_EQ(end.winTile, c.view.score.winTile);
  for (WORD ch = 0; ch < 4; ++ch) EXPECT_EQ(end.scores[ch], c.view.score.score[ch]) << ch;
}

// A hand with the own chair on trustee from its first move.
void PlayHandOnTrustee(CMjWiredTable& w, CKestovaClient& me) {
  const unsigned hand = w.t.game()->HandsPlayed();
  me.model.RequestStart();
  w.Pump();
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game()->Playing(); }, 60000));
  if (!me.model.IsTrustee()) me.model.ToggleTrustee(false);
  w.Pump();
  ASSERT_TRUE(w.t.game()->Trustee(me.frame.meChair));
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game()->HandsPlayed() > hand; }, 3600000)) << "the hand never ended";
  w.Pump();
}

TEST(KmjClient, OnTrusteeTheClientPlaysWholeHandsToEveryEnd) {
  CMjWiredTable w("kmj", MjFastOptions(5), KestovaClients());
  CKestovaClient& me = K(w.Sit(0));
  std::set<int> ends;  // 0 drawn, 1 on a discard, 2 self-drawn
  unsigned ciWins = 0;
  for (int hand = 0; hand < 300 && (ends.size() < 3 || w.t.game()->ClaimsMade(MJ_ACT_GANG) == 0 ||
                                   w.t.game()->OwnKongs() == 0 || ciWins == 0);
       ++hand) {
    SCOPED_TRACE(hand);
    PlayHandOnTrustee(w, me);
    ASSERT_FALSE(::testing::Test::HasFailure());
    const peer::tagMjHandEnd& end = w.t.game()->LastEnd();
    ends.insert(end.winner == 0xFFFF ? 0 : end.provider == end.winner ? 2 : 1);
    ciWins += end.ci ? 1 : 0;
    ExpectEnd(me, *w.t.game());
    EXPECT_FALSE(me.model.IsTrustee()) << "trustee ends with the hand";
    EXPECT_EQ(0, me.refused);
    EXPECT_EQ(0, w.refusedRequests) << "trustee only sends what the rules accept";
    EXPECT_TRUE(me.notices.empty()) << me.notices.front();
  }
  EXPECT_EQ(3u, ends.size()) << "a drawn wall, a win on a discard and a self-drawn win";
  EXPECT_GT(w.t.game()->ClaimsMade(MJ_ACT_PENG), 0u);
  EXPECT_GT(w.t.game()->ClaimsMade(MJ_ACT_GANG), 0u);
  EXPECT_GT(w.t.game()->OwnKongs(), 0u);
  EXPECT_GT(ciWins, 0u);
  // The client played its part: its discards are those of chair 0.
  std::size_t discards = 0;
  for (const auto& d : w.t.host.Game(MjUserOf(0), MJ_EVT_DISCARD)) discards += d[0] == 0 && d[1] == 0;
  EXPECT_EQ(std::size_t(std::count(me.sentSubs.begin(), me.sentSubs.end(), MJ_REQ_DISCARD)), discards);
}

// A discard that keeps a wait when one does, else a lone honour, else the drawn tile.
BYTE PlayerDiscard(const CKestovaGame& m) {
  BYTE counts[MJ_KIND_COUNT];
  for (BYTE i = 0; i < MJ_KIND_COUNT; ++i) counts[i] = m.GetHandCount(TileFromIndex(i));
  const CGameRules rules(RULES_DREMASOL);
  BYTE out[MJ_KIND_COUNT];
  const WORD own = 2;
  if (rules.FindListenDiscards(counts, m.GetMelds(own), m.GetMeldCount(own), out) > 0) return out[0];
  for (BYTE i = 27; i < MJ_KIND_COUNT; ++i)
    if (counts[i] == 1) return TileFromIndex(i);
  return m.Display().drawnTile != 0 ? m.Display().drawnTile : m.Display().hand[0];
}

// The player moves through the model's handlers: discards the drawn tile, claims every pung and
// kong and every win it is offered.
TEST(KmjClient, APlayerDiscardsAndClaimsThroughTheModel) {
  CMjWiredTable w("kmj", MjFastOptions(11), KestovaClients());
  CKestovaClient& me = K(w.Sit(2));
  int claims = 0, wins = 0, discards = 0;
  w.onStep = [&] {
    CKestovaGame& m = me.model;
    if (!w.t.game()->Playing() || !m.TurnClocksRun()) return;
    const BYTE mask = m.GetActionMask();
    if (mask & (MJ_ACT_HU | MJ_ACT_CI)) {
      m.SubmitClaim(MJ_ACT_HU, (mask & MJ_ACT_CI) != 0);
      ++wins;
    } else if (m.GetCurrentChair() == 0xFFFF && (mask & (MJ_ACT_PENG | MJ_ACT_GANG))) {
      m.SubmitClaim((mask & MJ_ACT_GANG) ? MJ_ACT_GANG : MJ_ACT_PENG, false);
      if (m.Display().choiceMode) m.PickClaimOption();
      ++claims;
    } else if (m.GetCurrentChair() == 2 && m.Display().handActive) {
      m.DiscardTile(PlayerDiscard(m));
      ++discards;
    }
    w.Pump();
  };
  for (int hand = 0; hand < 60 && (claims == 0 || wins == 0); ++hand) {
    SCOPED_TRACE(hand);
    const unsigned played = w.t.game()->HandsPlayed();
    me.model.RequestStart();
    w.Pump();
    ASSERT_TRUE(w.RunUntil([&] { return w.t.game()->HandsPlayed() > played; })) << "the hand never ended";
    ExpectEnd(me, *w.t.game());
    EXPECT_EQ(0, w.refusedRequests);
    EXPECT_EQ(0, me.refused);
  }
  EXPECT_GT(discards, 0);
  EXPECT_GT(claims, 0);
  EXPECT_GT(wins, 0);
  EXPECT_FALSE(me.model.IsTrustee());
}

TEST(KmjClient, AWatcherAndAReturningPlayerFollowTheTableAtEachStatus) {
  CMjWiredTable w("kmj", MjFastOptions(23), KestovaClients());
  CMjClientBase* me = &w.Sit(1);
  // The idle scene.
  CMjClientBase& early = w.Watch(77, 1);
  EXPECT_EQ(0, early.frame.gameStatus);
  K(*me).model.RequestStart();
  w.Pump();
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game()->Playing(); }));
  K(*me).model.ToggleTrustee(false);
  w.Pump();
  // In the opening, mid-hand, and in a claim window.
  me = &w.Reenter(MjUserOf(1));
  EXPECT_EQ(101, me->frame.gameStatus);
  EXPECT_TRUE(K(*me).model.IsTrustee()) << "the scene brings the own trustee back";
  w.CheckClients();
  ASSERT_TRUE(w.RunUntil([&] { return !w.t.game()->Playing() || w.t.game()->Round().DiscardCount(1) >= 3; }));
  ASSERT_TRUE(w.t.game()->Playing());
  CMjClientBase& mid = w.Watch(78, 1);
  EXPECT_EQ(101, mid.frame.gameStatus);
  me = &w.Reenter(MjUserOf(1));
  w.CheckClients();
  EXPECT_EQ(w.t.game()->Current() , K(*me).model.GetCurrentChair());
  bool sawWindow = false;
  ASSERT_TRUE(w.RunUntil([&] {
    if (w.t.game()->ClaimWindow() && !sawWindow) {
      sawWindow = true;
      me = &w.Reenter(MjUserOf(1));
      EXPECT_EQ(0xFFFF, K(*me).model.GetCurrentChair()) << "a claim window has no current chair";
    }
    return w.t.game()->HandsPlayed() == 1;
  }));
  w.Pump();
  for (DWORD u : {77u, 78u}) {
    EXPECT_EQ(0, w.clients[u]->refused);
    EXPECT_TRUE(w.clients[u]->sentSubs.empty()) << "a watcher sends nothing";
    ExpectEnd(K(*w.clients[u]), *w.t.game());
  }
  EXPECT_EQ(0, me->refused);
  ExpectEnd(K(*me), *w.t.game());
  // The idle scene after the hand.
  me = &w.Reenter(MjUserOf(1));
  EXPECT_EQ(0, me->frame.gameStatus);
  EXPECT_EQ(0, me->refused);
}

TEST(KmjClient, TheBankerChallengeDoublesAndTheExitVoteEndsTheHand) {
  CMjWiredTable w("kmj", MjFastOptions(31), KestovaClients());
  CKestovaClient& me = K(w.Sit(3));
  CKestovaClient& other = K(w.Sit(1));
  me.model.RequestStart();
  other.model.RequestStart();
  w.Pump();
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game()->Playing() && me.view.diceRunning == false; }, 60000));
  ASSERT_TRUE(w.t.game()->Opening());
  ASSERT_NE(3, w.t.game()->Banker());
  me.model.ChallengeBanker();
  w.Pump();
  EXPECT_TRUE(Kmj(w).Challenged(3));
  EXPECT_TRUE(other.model.Display().seats[other.frame.SwitchViewChairID(3)].challenge);
  // A second challenge, or one outside the opening, is refused.
  EXPECT_FALSE(w.t.Send(MjUserOf(3), MJ_REQ_BANKER_CHALLENGE, Bytes({1, 0, 3, 0})));
  // The exit vote: the automatic players agree at once, the other player is asked.
  me.model.ExitVote(1);
  w.Pump();
  EXPECT_EQ(3, Kmj(w).ExitRequester());
  EXPECT_TRUE(other.view.exitPanelShown);
  EXPECT_EQ(3, other.model.GetExitRequester());
  other.model.ExitVote(2);
  w.Pump();
  EXPECT_EQ(1u, w.t.game()->HandsPlayed()) << "all agreed: the hand ends";
  EXPECT_EQ(0xFFFF, w.t.game()->LastEnd().winner);
  EXPECT_TRUE(me.model.Display().drawnGame);
  EXPECT_EQ(0, w.refusedRequests);
  EXPECT_EQ(0, me.refused);
  EXPECT_EQ(0, other.refused);
}

TEST(KmjClient, MalformedRequestsAreRefusedWithNothingChanged) {
  CMjWiredTable w("kmj", MjFastOptions(41), KestovaClients());
  CKestovaClient& me = K(w.Sit(0));
  me.model.RequestStart();
  w.Pump();
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game()->Playing() && !w.t.game()->Opening(); }, 60000));
  ASSERT_EQ(0, w.t.game()->Current()) << "the banker's turn";
  const peer::CMjRound before = w.t.game()->Round();
  const std::size_t sent = w.t.host.inbox[MjUserOf(0)].size();
  BYTE absent = 0;
  for (BYTE i = 0; i < MJ_KIND_COUNT && absent == 0; ++i)
    if (before.Count(0, TileFromIndex(i)) == 0) absent = TileFromIndex(i);
  struct tagCase {
    WORD sub;
    std::vector<BYTE> body;
  };
  const tagCase cases[] = {
      {MJ_REQ_DISCARD, {}},                           // no tile
      {MJ_REQ_DISCARD, {0x01, 0x02}},                 // too long
      {MJ_REQ_DISCARD, {0x38}},                       // a flower: no index
      {MJ_REQ_DISCARD, {0x0A}},                       // no tile at all
      {MJ_REQ_DISCARD, {absent}},                     // a tile the hand lacks
      {MJ_REQ_CLAIM, {0x08, 0, 0}},                   // short
      {MJ_REQ_CLAIM, {0x03, 0, 0, 0}},                // two bits
      {MJ_REQ_CLAIM, {0x10, absent, 0, 0}},           // a kong the hand cannot make
      {MJ_REQ_TRUSTEE, {2}},                          // not a switch
      {MJ_REQ_PHRASE, {0, 0, 0, 0, 0x0E, 0x06, 0, 0}},  // id 1550
      {MJ_REQ_PHRASE, {1, 0, 0, 0, 0x0F, 0x06, 0, 0}},  // another chair's
      {MJ_REQ_PICTURE, {0, 0, 0, 0, 29, 0, 0, 0}},    // past the pictures
      {MJ_REQ_TURN_TIME, {4}},
      {MJ_REQ_EXIT, {1, 0, 0xFF, 0xFF, 0, 0}},        // in another chair's name
      {MJ_REQ_CI_CLAIM, {2, 0, 0, 0, 0, 0, 0, 0}},    // no ci offered
      {200, {1}},                                     // unknown
  };
  for (const tagCase& c : cases) {
    SCOPED_TRACE(c.sub);
    w.t.host.inbox[MjUserOf(0)].resize(sent);
    EXPECT_FALSE(w.t.Send(MjUserOf(0), c.sub, c.body));
    const peer::CMjRound& after = w.t.game()->Round();
    for (BYTE i = 0; i < MJ_KIND_COUNT; ++i) EXPECT_EQ(before.Count(0, TileFromIndex(i)), after.Count(0, TileFromIndex(i)));
    EXPECT_EQ(before.TilesLeft(), after.TilesLeft());
    EXPECT_EQ(before.DiscardCount(0), after.DiscardCount(0));
    EXPECT_EQ(0, w.t.game()->Current());
    EXPECT_FALSE(w.t.game()->Trustee(0));
    // Nothing went to the table; a refused move only brings the player's own scene back.
    for (std::size_t i = sent; i < w.t.host.inbox[MjUserOf(0)].size(); ++i)
      EXPECT_NE(100, w.t.host.inbox[MjUserOf(0)][i].main);
  }
  // A watcher's game messages are refused by the table.
  w.Watch(90, 0);
  EXPECT_FALSE(w.t.Send(90, MJ_REQ_DISCARD, {before.Drawn(0)}));
  EXPECT_EQ(before.DiscardCount(0), w.t.game()->Round().DiscardCount(0));
}

TEST(KmjClient, AFastTableFixesTheTurnTimeForItsClients) {
  peer::tagMjOptions o = MjFastOptions(3);
  o.turnSeconds = 2;
  CMjWiredTable w("kmj", o, KestovaClients());
  CKestovaClient& me = K(w.Sit(0));
  EXPECT_EQ(2u, me.model.GetTurnSeconds());
  EXPECT_TRUE(me.model.OptionsFixed());
  me.model.RequestStart();
  w.Pump();
  EXPECT_EQ(0u, std::count(me.sentSubs.begin(), me.sentSubs.end(), MJ_REQ_TURN_TIME)) << "fixed options send none";
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game()->Playing(); }, 60000));
  // Without trustee the banker's own clock moves for it two seconds after its dice (2 s) and
  // its challenge window (5 s).
  const std::uint64_t start = w.t.now;
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game()->Round().DiscardCount(0) > 0; }, 12000));
  EXPECT_LE(w.t.now - start, 10000u);
  EXPECT_EQ(1, std::count(me.sentSubs.begin(), me.sentSubs.end(), MJ_REQ_DISCARD));
  EXPECT_EQ(0, w.refusedRequests);
}

}  // namespace
