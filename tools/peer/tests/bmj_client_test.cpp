// The peer's Bortelan server and Bortelan's real table model in one process: whole hands on
// trustee with the table's animations off and on (the queued steps landing as their moves end),
// chows and the listen claim made through the model, every win kind of Bortelan's rules reaching
// the end-score panel, a watcher and a returning player.
#include <gtest/gtest.h>

#include <set>

#include "mahjong/bortelan/game/bortelan_game.h"
#include "mahjong/bortelan/game/tests/fake_view.h"
#include "tools/peer/bmj_game.h"
#include "tools/peer/tests/mj_clients.h"

namespace {

using namespace peer_testing;
using namespace mahjong;
using namespace bortelan;

// The cast is unchecked, so it holds only for clients that really are CBortelanClient, as on a
// table wired for "bmj".
CBortelanClient& B(CMjClientBase& c) { return static_cast<CBortelanClient&>(c); }

// Compares the server's record of its last hand with what the client shows. A winner of 0xFFFF is
// a drawn hand, which has no winner to index the rights with, so it is checked by the model's flag
// alone.
void ExpectEnd(const CBortelanClient& c, const peer::CMjGame& g) {
  const peer::tagMjHandEnd& end = g.LastEnd();
  if (end.winner == 0xFFFF) {
    EXPECT_TRUE(c.model.Display().drawnGame);
    return;
  }
  ASSERT_TRUE(c.view.scoreShown) << "no end-score panel";
  EXPECT_EQ(end.provider, c.view.score.provider);
  EXPECT_EQ(end.winTile, c.view.score.winTile);
  EXPECT_EQ(end.rights, c.view.score.winRights[end.winner]) << "the win kinds reach the panel";
  for (WORD ch = 0; ch < 4; ++ch) EXPECT_EQ(end.scores[ch], c.view.score.score[ch]) << ch;
}

// Plays up to `hands` hands on trustee and checks each end. `enough` is asked before every hand,
// the first included, so it must cope with a game that has no finished hand yet. A failed ASSERT
// leaves this helper only, and the calling test goes on.
void PlayHands(CMjWiredTable& w, CBortelanClient& me, int hands, const std::function<bool()>& enough) {
  for (int hand = 0; hand < hands && !enough(); ++hand) {
    SCOPED_TRACE(hand);
    // Taken before the start request, so the hand's end shows as the count rising above it.
    const unsigned played = w.t.game()->HandsPlayed();
    me.model.RequestStart();
    w.Pump();
    ASSERT_TRUE(w.RunUntil([&] { return w.t.game()->Playing(); }, 60000));
    // The call is a toggle: without the test, a trustee still on from the previous hand would be
    // switched off.
    if (!me.model.IsTrustee()) me.model.ToggleTrustee(false);
    w.Pump();
    ASSERT_TRUE(w.RunUntil([&] { return w.t.game()->HandsPlayed() > played; })) << "the hand never ended";
    // Gives the client time to land its queued steps before the panel is compared. Running out of
    // time is no failure here.
    w.RunUntil([&] { return me.Settled(); }, 5000);
    ExpectEnd(me, *w.t.game());
    EXPECT_EQ(0, me.refused);
    EXPECT_EQ(0, w.refusedRequests);
    EXPECT_TRUE(me.notices.empty()) << me.notices.front();
  }
}

// The automatic players chow and listen, so a drawn wall is rare: the seed is one that has it.
TEST(BmjClient, OnTrusteeWholeHandsReachEveryWinKind) {
  CMjWiredTable w("bmj", MjFastOptions(1), MjClients("bmj", false));
  CBortelanClient& me = B(w.Sit(3));
  std::set<DWORD> kinds;
  std::set<int> ends;
  // Rights are a bit mask, so one hand can add several kinds. Ends are coded 0 for a drawn wall, 1
  // for a win on another chair's tile and 2 when provider and winner are the same chair.
  PlayHands(w, me, 300, [&] {
    if (w.t.game()->HandsPlayed() > 0) {
      const peer::tagMjHandEnd& e = w.t.game()->LastEnd();
      for (DWORD k : {MJ_HU_MIXED, MJ_HU_ALL_CHOWS, MJ_HU_ALL_PUNGS})
        if (e.rights & k) kinds.insert(k);
      ends.insert(e.winner == 0xFFFF ? 0 : e.provider == e.winner ? 2 : 1);
    }
    return kinds.size() == 3 && ends.size() == 3;
  });
  EXPECT_EQ(3u, kinds.size()) << "mixed, all chows and all pungs";
  EXPECT_EQ(3u, ends.size()) << "a drawn wall, a win on a discard and a self-drawn win";
  EXPECT_GT(w.t.game()->ClaimsMade(MJ_ACT_PENG), 0u);
}

TEST(BmjClient, WithAnimationsOnTheQueuedStepsFollowTheServer) {
  CMjWiredTable w("bmj", MjFastOptions(19), MjClients("bmj", true));
  CBortelanClient& me = B(w.Sit(0));
  CMjClientBase& watcher = w.Watch(70, 0);
  PlayHands(w, me, 2, [] { return false; });
  EXPECT_GT(me.view.moves.size(), 17u) << "the deal's seventeen moves and the hand's";
  EXPECT_EQ(0, watcher.refused);
  ExpectEnd(B(watcher), *w.t.game());
}

// The player claims every chow, pung and kong and declares listen when the hand can.
TEST(BmjClient, APlayerChowsAndListensThroughTheModel) {
  CMjWiredTable w("bmj", MjFastOptions(27), MjClients("bmj", false));
  // A pointer, because Reenter destroys this client and makes another. The step handler captures
  // it by reference and so follows the change.
  CMjClientBase* me = &w.Sit(1);
  int chows = 0, listens = 0, reentries = 0;
  // Runs at the end of every time step and takes at most one action, in order: win, chow, listen,
  // discard, pass.
  w.onStep = [&] {
    CBortelanGame& m = B(*me).model;
    if (!w.t.game()->Playing() || !B(*me).Settled()) return;
    const BYTE mask = m.GetActionMask();
    if (mask & MJ_ACT_HU) {
      m.SubmitClaim(MJ_ACT_HU);
    } else if (m.GetCurrentChair() == 0xFFFF && (mask & MJ_ACT_CHI_ANY)) {
      // The mask may hold several chow bits at once. They are submitted together, and if the model
      // then asks for a choice, the pick settles it.
      m.SubmitClaim(mask & MJ_ACT_CHI_ANY);
      if (m.Display().choiceMode) m.PickClaimOption();
      ++chows;
    } else if (m.GetCurrentChair() == 1 && (mask & MJ_ACT_LISTEN)) {
      m.SubmitClaim(MJ_ACT_LISTEN);
      if (m.Display().choiceMode) m.PickClaimOption();
      ++listens;
    } else if (m.GetCurrentChair() == 1 && m.Display().handActive && m.TotalHand() + 3 * m.GetMeldCount(1) == 14) {
      // Reached when the hand counts 14 with three for each meld: 11 tiles and one meld give 14,
      // while 10 and one meld give 13 and wait. With no drawn tile the first tile of the hand
      // goes.
      m.DiscardTile(m.Display().drawnTile != 0 ? m.Display().drawnTile : m.Display().hand[0]);
    } else if (mask != 0 && m.GetCurrentChair() == 0xFFFF) {
      // Other offers on a discard, such as a pung without a chow, are declined with 0.
      m.SubmitClaim(0);
    }
    // Delivers the answer now; otherwise the next step would advance the table's timers before
    // sending it.
    w.Pump();
  };
  for (int hand = 0; hand < 40 && (chows == 0 || listens == 0 || reentries == 0); ++hand) {
    SCOPED_TRACE(hand);
    const unsigned played = w.t.game()->HandsPlayed();
    B(*me).model.RequestStart();
    w.Pump();
    ASSERT_TRUE(w.RunUntil([&] {
      if (w.t.game()->Playing() && w.t.game()->Round().MeldCount(1) > 0 && reentries == 0) {
        // Done once, in the middle of a hand with a meld on the table, so the new client must
        // rebuild that meld from the scene. The old client is gone after this call.
        me = &w.Reenter(MjUserOf(1));
        ++reentries;
      }
      return w.t.game()->HandsPlayed() > played;
    })) << "the hand never ended";
    EXPECT_EQ(0, me->refused);
    EXPECT_EQ(0, w.refusedRequests);
    ExpectEnd(B(*me), *w.t.game());
  }
  EXPECT_GT(chows, 0);
  EXPECT_GT(listens, 0);
  EXPECT_GT(reentries, 0);
  // The local counter holds what the test submitted; this sum is the server's own count over the
  // three chow positions.
  EXPECT_GT(w.t.game()->ClaimsMade(MJ_ACT_CHI_LEFT) + w.t.game()->ClaimsMade(MJ_ACT_CHI_CENTER) +
                w.t.game()->ClaimsMade(MJ_ACT_CHI_RIGHT),
            0u);
}

}  // namespace

namespace {

TEST(BmjClient, MalformedRequestsAreRefusedWithNothingChanged) {
  CMjWiredTable w("bmj", MjFastOptions(29), MjClients("bmj"));
  CBortelanClient& me = B(w.Sit(0));
  me.model.RequestStart();
  w.Pump();
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game()->Playing() && !w.t.game()->Opening(); }, 60000));
  ASSERT_EQ(0, w.t.game()->Current());
  // A copy, since a reference would change along with the round and the comparisons below would
  // prove nothing.
  const peer::CMjRound before = w.t.game()->Round();
  // 0 means none found yet, and the loop stops at the first kind the hand lacks.
  BYTE absent = 0;
  for (BYTE i = 0; i < MJ_KIND_COUNT && absent == 0; ++i)
    if (before.Count(0, TileFromIndex(i)) == 0) absent = TileFromIndex(i);
  const BYTE offers = w.t.game()->Offers(0);
  struct tagCase {
    WORD sub;
    std::vector<BYTE> body;
  };
  std::vector<tagCase> cases = {
      {MJ_REQ_DISCARD, {0x3F}},                      // a flower
      {MJ_REQ_DISCARD, {absent}},                    // not in the hand
      {MJ_REQ_CLAIM, {MJ_ACT_CHI_LEFT, absent, 0, 0}},  // no chow in the own turn
      {MJ_REQ_CLAIM, {0x40, 0, 0}},                  // short
      {MJ_REQ_TRUSTEE, {}},
      {5, {0, 0, 0, 0, 0x0F, 6, 0, 0}},              // Kestova's phrase: not Bortelan's
  };
  // Listen and win are added only when not offered, as an offered one could be accepted and change
  // the round.
  if ((offers & MJ_ACT_LISTEN) == 0) cases.push_back({MJ_REQ_CLAIM, {MJ_ACT_LISTEN, absent, absent, 0}});
  if ((offers & MJ_ACT_HU) == 0) cases.push_back({MJ_REQ_CLAIM, {MJ_ACT_HU, 0, 0, 0}});
  for (const tagCase& c : cases) {
    SCOPED_TRACE(c.sub);
    // Sent straight to the table rather than through the model. All cases share one round, so the
    // state is compared after each and a change is traced to the request that caused it.
    EXPECT_FALSE(w.t.Send(MjUserOf(0), c.sub, c.body));
    const peer::CMjRound& after = w.t.game()->Round();
    for (BYTE i = 0; i < MJ_KIND_COUNT; ++i)
      EXPECT_EQ(before.Count(0, TileFromIndex(i)), after.Count(0, TileFromIndex(i)));
    EXPECT_EQ(before.TilesLeft(), after.TilesLeft());
    EXPECT_EQ(before.MeldCount(0), after.MeldCount(0));
    EXPECT_EQ(0, w.t.game()->Current());
    EXPECT_EQ(offers, w.t.game()->Offers(0));
    EXPECT_EQ(0, w.t.game()->HandsPlayed());
  }
}

}  // namespace
