// The peer's Dremasol server and Dremasol's real table model in one process: whole hands on
// trustee, listen play declared through the model (the mode, the listen discard, the automatic
// moves after it) and brought back by the scene, the challenge during the deal, and the exit vote
// and turn-time choice Dremasol does not have.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "mahjong/dremasol/game/dremasol_game.h"
#include "mahjong/kestova/game/tests/fake_view.h"
#include "tools/peer/dmj_game.h"
#include "tools/peer/tests/mj_clients.h"

namespace {

using namespace peer_testing;
using namespace mahjong;

CDremasolClient& D(CMjClientBase& c) { return static_cast<CDremasolClient&>(c); }

void ExpectEnd(const CDremasolClient& c, const peer::CMjGame& g) {
  const peer::tagMjHandEnd& end = g.LastEnd();
  if (end.winner == 0xFFFF) {
    EXPECT_TRUE(c.model.Display().drawnGame);
    return;
  }
  ASSERT_TRUE(c.view.scoreShown || c.view.scoreKept) << "no end-score panel";
  EXPECT_EQ(end.winner, c.view.score.winner);
  for (WORD ch = 0; ch < 4; ++ch) EXPECT_EQ(end.scores[ch], c.view.score.score[ch]) << ch;
}

TEST(DmjClient, OnTrusteeTheClientPlaysWholeHandsAgainstTheAutomaticPlayers) {
  CMjWiredTable w("dmj", MjFastOptions(7), MjClients("dmj"));
  CDremasolClient& me = D(w.Sit(1));
  unsigned discardWins = 0, selfWins = 0, chows = 0;
  for (int hand = 0; hand < 40 && (discardWins == 0 || selfWins == 0); ++hand) {
    SCOPED_TRACE(hand);
    const unsigned played = w.t.game()->HandsPlayed();
    if (w.t.game()->HandsPlayed() == 0 || !w.t.game()->Playing()) me.model.RequestStart();
    w.Pump();
    ASSERT_TRUE(w.RunUntil([&] { return w.t.game()->Playing(); }, 60000));
    if (!me.model.Table().IsTrustee()) me.model.ToggleTrustee(false);
    w.Pump();
    ASSERT_TRUE(w.RunUntil([&] { return w.t.game()->HandsPlayed() > played; })) << "the hand never ended";
    const peer::tagMjHandEnd& end = w.t.game()->LastEnd();
    if (end.winner != 0xFFFF) (end.provider == end.winner ? selfWins : discardWins)++;
    ExpectEnd(me, *w.t.game());
    EXPECT_EQ(0, me.refused);
    EXPECT_EQ(0, w.refusedRequests);
    EXPECT_TRUE(me.notices.empty()) << me.notices.front();
  }
  chows = w.t.game()->ClaimsMade(MJ_ACT_CHI_LEFT) + w.t.game()->ClaimsMade(MJ_ACT_CHI_CENTER) +
          w.t.game()->ClaimsMade(MJ_ACT_CHI_RIGHT);
  EXPECT_GT(discardWins, 0u);
  EXPECT_GT(selfWins, 0u);
  EXPECT_GT(chows, 0u) << "the automatic players chow where it brings them nearer a win";
  EXPECT_GT(w.t.game()->ClaimsMade(MJ_ACT_PENG), 0u);
}

// A lone honour first, then a suit tile without neighbours, else the drawn tile.
BYTE TowardsAWait(const kestova::CKestovaGame& m) {
  BYTE counts[MJ_KIND_COUNT];
  for (BYTE i = 0; i < MJ_KIND_COUNT; ++i) counts[i] = m.GetHandCount(TileFromIndex(i));
  for (BYTE i = 27; i < MJ_KIND_COUNT; ++i)
    if (counts[i] == 1) return TileFromIndex(i);
  for (BYTE i = 0; i < 27; ++i) {
    if (counts[i] != 1) continue;
    const int v = i % 9;
    const bool lone = (v < 1 || counts[i - 1] == 0) && (v > 7 || counts[i + 1] == 0) && (v < 2 || counts[i - 2] == 0) &&
                      (v > 6 || counts[i + 2] == 0);
    if (lone) return TileFromIndex(i);
  }
  return m.Display().drawnTile;
}

// The player declares listen whenever a draw offers it, picks the listen discard, and from then
// on its own client discards and wins by itself.
TEST(DmjClient, AListenDeclaredThroughTheModelIsTheServersAndPlaysOnByItself) {
  CMjWiredTable w("dmj", MjFastOptions(13), MjClients("dmj"));
  CDremasolClient* me = &D(w.Sit(0));
  int declared = 0, reentered = 0;
  unsigned listenerWins = 0;
  w.onStep = [&] {
    dremasol::CDremasolGame& m = me->model;
    if (!w.t.game()->Playing() || !m.Table().TurnClocksRun()) return;
    if (m.GetListenMode() == 0 && !m.IsListenPending() && (m.Table().GetActionMask() & MJ_ACT_LISTEN) &&
        m.Table().GetCurrentChair() == 0) {
      m.SubmitClaim(MJ_ACT_LISTEN, false);
      ++declared;
      if (m.IsListenPending() && m.Display().choiceMode) m.PickClaimOption();
      w.Pump();
      return;
    }
    // Before the listen the player moves at once (no time-outs, so trustee stays off): a win, a
    // pass on a claim, the discard the rules find for a wait, else the drawn tile.
    if (m.GetListenMode() != 0 || m.IsListenPending()) return;
    const BYTE mask = m.Table().GetActionMask();
    if (mask & MJ_ACT_HU) {
      m.SubmitClaim(MJ_ACT_HU, false);
    } else if (m.Table().GetCurrentChair() == 0xFFFF && mask != 0) {
      m.SubmitClaim(0, false);
    } else if (m.Table().GetCurrentChair() == 0 && m.Display().handActive && m.Display().drawnTile != 0) {
      m.DiscardTile(TowardsAWait(m.Table()));
    } else {
      return;
    }
    w.Pump();
  };
  for (int hand = 0; hand < 40 && (declared < 2 || listenerWins == 0 || reentered == 0); ++hand) {
    SCOPED_TRACE(hand);
    const unsigned played = w.t.game()->HandsPlayed();
    me->model.RequestStart();
    w.Pump();
    ASSERT_TRUE(w.RunUntil([&] {
      // Once listening, the client comes back once from the scene with its mode.
      if (w.t.game()->ListenMode(0) != 0 && reentered < declared && w.t.game()->Playing()) {
        EXPECT_EQ(w.t.game()->ListenMode(0), me->model.GetListenMode());
        me = &D(w.Reenter(MjUserOf(0)));
        EXPECT_EQ(w.t.game()->ListenMode(0), me->model.GetListenMode()) << "the scene brings the listen back";
        EXPECT_TRUE(me->model.Listen().listenFlag[2]);
        ++reentered;
      }
      return w.t.game()->HandsPlayed() > played;
    })) << "the hand never ended";
    const peer::tagMjHandEnd& end = w.t.game()->LastEnd();
    if (end.winner == 0 && w.t.game()->ListenMode(0) != 0) ++listenerWins;
    EXPECT_EQ(0, me->refused);
    EXPECT_EQ(0, w.refusedRequests) << "a listening client only discards what keeps its wait";
    EXPECT_TRUE(me->notices.empty()) << me->notices.front();
    ExpectEnd(*me, *w.t.game());
  }
  EXPECT_GE(declared, 2);
  EXPECT_GT(reentered, 0);
  EXPECT_GT(listenerWins, 0u) << "a listener wins by itself";
  // Every declaration went out as the mode, then a discard, then the notice to the table; the
  // automatic players' own declarations name their chairs.
  std::size_t own = 0, others = 0;
  for (const std::vector<BYTE>& note : w.t.host.Game(MjUserOf(0), dremasol::MJ_EVT_LISTEN)) {
    ASSERT_EQ(note.size(), sizeof(dremasol::tagListenNote));
    const WORD chair = WORD(note[0] | note[1] << 8);
    ASSERT_LT(chair, 4);
    ++(chair == 0 ? own : others);
  }
  EXPECT_EQ(std::size_t(declared), own);
  EXPECT_GT(others, 0u);
}

TEST(DmjClient, TheChallengeRunsDuringTheDealAndThereIsNoExitVote) {
  CMjWiredTable w("dmj", MjFastOptions(17), MjClients("dmj"));
  CDremasolClient& me = D(w.Sit(2));
  me.model.RequestStart();
  w.Pump();
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game()->Playing() && !me.view.diceRunning; }, 60000));
  ASSERT_NE(2, w.t.game()->Banker());
  // The deal is out and the window still open: ten seconds beside it.
  EXPECT_TRUE(me.model.Display().challengeButton);
  EXPECT_GT(me.model.Display().handCount, 0);
  me.model.ChallengeBanker();
  w.Pump();
  EXPECT_TRUE(static_cast<peer::CDmjGame*>(w.t.game())->Challenged(2));
  EXPECT_FALSE(w.t.Send(MjUserOf(2), kestova::MJ_REQ_EXIT, {2, 0, 0xFF, 0xFF, 0, 0}));
  EXPECT_FALSE(w.t.Send(MjUserOf(2), kestova::MJ_REQ_TURN_TIME, {1}));
  EXPECT_FALSE(w.t.Send(MjUserOf(2), dremasol::MJ_REQ_LISTEN_MODE, {3})) << "not in its turn";
  EXPECT_FALSE(w.t.Send(MjUserOf(2), dremasol::MJ_REQ_LISTEN_MODE, {4}));
  EXPECT_EQ(0, w.t.game()->ListenMode(2));
  EXPECT_EQ(0, w.refusedRequests);
}

}  // namespace
