// The peer's Ferrundo server and Ferrundo's real table model in one process: the model runs on
// the frame's fake, its sends go to the peer's table, the table's messages come back to it as
// the frame would hand them over, and time (the table's timers, the frame's clocks, the model's
// window timers) is the test's own. Whole games on trustee, a player re-entering mid-game, a
// watcher, and the continue request between games.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "cards/ferrundo/game/ferrundo_game.h"
#include "cards/ferrundo/game/tests/ferrundo_fixtures.h"
#include "tools/peer/tests/client_harness.h"
#include "tools/peer/tests/fer_table_harness.h"

namespace {

using namespace peer_testing;
using namespace ferrundo;
using Cards = std::vector<BYTE>;

struct CClient : CFramedClient {
  CClient(WORD chair, bool lookon, const std::vector<bool>& held, BYTE ownState)
      : CFramedClient(4, chair, lookon, held), model(frame, view) {
    if (!lookon) {
      tagUserData me = *frame.GetUserData(chair);
      me.cbState = ownState;
      frame.SetPlayer(chair, &me);
    }
    EXPECT_TRUE(model.InitGameWindow());
  }
  IKaldrisGame& Model() override { return model; }

  ferrundo::testing::CFakeView view;
  CTableGameModel model;
};

class CWiredTable : public CWiredTableBase<CFerTestTable, CClient> {
 public:
  explicit CWiredTable(std::uint32_t seed) : CWiredTableBase(4, {50, 3600000, true}, FerFastOptions(seed)) {}

  // Every client's table is the server's: the counts of every chair, the own (or watched) hand
  // card for card, the finishers.
  void CheckClients() override {
    const peer::CFerRound& r = t.game->Round();
    if (!t.game->Playing()) return;
    for (auto& [user, c] : clients) {
      if (c->frame.gameStatus != FER_STATUS_PLAYING) continue;
      const WORD own = c->frame.meChair;
      for (WORD ch = 0; ch < 4; ++ch) EXPECT_EQ(c->model.CardCount(ch), r.Count(ch)) << "user " << user << " chair " << ch;
      const WORD shown = r.Active(own) ? own : PartnerOf(own);
      if (!r.Active(own) && c->model.CardCount(shown) != 0 && c->model.OwnHandCount() == 0) continue;
      const Cards known(c->model.OwnHand(), c->model.OwnHand() + c->model.OwnHandCount());
      EXPECT_EQ(Sorted(known), Sorted(Cards(r.Hand(shown), r.Hand(shown) + r.Count(shown)))) << "user " << user;
      EXPECT_EQ(r.Finished().size(), c->model.FinishCount());
    }
  }

  BYTE ownState = PLAYER_SEATED;

 private:
  std::unique_ptr<CClient> MakeClient(WORD chair, bool lookon) override {
    return std::make_unique<CClient>(chair, lookon, held, ownState);
  }
};

void ExpectResult(const CClient& c, const CWiredTable& w) {
  const tagFerViewState& v = c.model.View();
  EXPECT_TRUE(v.resultShown);
  // The panel shows the chairs with a user in them.
  for (WORD ch = 0; ch < 4; ++ch)
    EXPECT_EQ(c.frame.GetUserData(ch) != nullptr ? w.t.game->LastScores()[ch] : 0, v.result.scores[ch]) << ch;
  for (WORD ch = 0; ch < 4; ++ch) EXPECT_EQ(w.t.game->Round().Count(ch), c.model.CardCount(ch));
}

TEST(FerClient, OnTrusteeTheClientPlaysWholeGamesAgainstTheAutomaticPlayers) {
  CWiredTable w(21);
  CClient& me = w.Sit(0);
  EXPECT_TRUE(me.model.View().start.visible) << "the free scene offers start";
  for (unsigned game = 1; game <= 2; ++game) {
    SCOPED_TRACE(game);
    me.model.OnStart();
    w.Pump();
    ASSERT_TRUE(w.RunUntil([&] { return w.t.game->Playing(); }, 60000))
        << "sent " << me.sentSubs.size() << " last " << (me.sentSubs.empty() ? 0 : me.sentSubs.back());
    me.model.OnTrustee();
    w.Pump();
    ASSERT_TRUE(me.model.Trustee());
    ASSERT_TRUE(w.t.game->Trustee(0));
    ASSERT_TRUE(w.RunUntil([&] { return w.t.game->GamesPlayed() == game; })) << "the game never ended";
    w.Pump();
    EXPECT_EQ(0, me.refused);
    EXPECT_EQ(0, w.refusedRequests);
    EXPECT_TRUE(me.notices.empty()) << "trustee only plays what the rules accept: " << me.notices.front();
    ExpectResult(me, w);
    EXPECT_FALSE(me.model.Trustee()) << "trustee ends with the game";
    EXPECT_FALSE(w.t.game->Trustee(0));
    EXPECT_TRUE(me.model.View().start.visible);
  }
  // The client played its part (trustee answers by passing and plays its leads): its plays and
  // passes are those of chair 0.
  std::size_t plays = 0, passes = 0;
  for (const auto& p : w.t.host.Game(UserOf(0), FER_EVT_PLAY)) plays += p[4] == 0 && p[5] == 0;
  for (const auto& p : w.t.host.Game(UserOf(0), FER_EVT_PASS)) passes += p[4] == 0 && p[5] == 0;
  EXPECT_GT(plays + passes, 0u);
  EXPECT_EQ(std::size_t(std::count(me.sentSubs.begin(), me.sentSubs.end(), FER_REQ_PLAY)), plays);
  EXPECT_EQ(std::size_t(std::count(me.sentSubs.begin(), me.sentSubs.end(), FER_REQ_PASS)), passes);
  EXPECT_EQ(2u, w.t.host.Game(UserOf(0), FER_EVT_GAME_START).size());
  EXPECT_EQ(0u, w.t.host.Game(UserOf(0), FER_EVT_CONTINUE).size()) << "a seated player says ready";
}

TEST(FerClient, APlayerPlaysAWholeGameByTheHintAndTheButtons) {
  CWiredTable w(64);
  CClient& me = w.Sit(1);
  me.model.OnStart();
  w.Pump();
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game->Playing(); }));
  int plays = 0, passes = 0;
  ASSERT_TRUE(w.RunUntil([&] {
    const tagFerViewState& v = me.model.View();
    if (w.t.game->Playing() && me.model.CurrentPlayer() == 1 && v.play.visible) {
      me.model.OnHint();
      if (v.play.enabled) {
        me.model.OnPlay();
        ++plays;
      } else if (v.pass.enabled) {
        me.model.OnPass();
        ++passes;
      }
      w.Pump();
    }
    return w.t.game->GamesPlayed() == 1;
  }));
  w.Pump();
  EXPECT_GT(plays, 0);
  EXPECT_EQ(0, w.refusedRequests) << "the peer takes every play the hint offers";
  EXPECT_TRUE(me.notices.empty());
  EXPECT_EQ(0, me.refused);
  ExpectResult(me, w);
}

TEST(FerClient, APlayerWhoComesBackMidGameFollowsTheTableFromTheScene) {
  CWiredTable w(33);
  CClient* me = &w.Sit(1);
  me->model.OnStart();
  w.Pump();
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game->Playing(); }));
  me->model.OnTrustee();
  w.Pump();
  // Re-entered twice: once early, once later in the game.
  for (std::size_t plays : {std::size_t(5), std::size_t(16)}) {
    ASSERT_TRUE(w.RunUntil([&] {
      return !w.t.game->Playing() || w.t.host.Game(UserOf(1), FER_EVT_PLAY).size() >= plays;
    }));
    ASSERT_TRUE(w.t.game->Playing()) << "the game ended too soon";
    me = &w.Reenter(UserOf(1));
    EXPECT_EQ(FER_STATUS_PLAYING, me->frame.gameStatus);
    w.CheckClients();
    EXPECT_EQ(w.t.game->Round().Current(), me->model.CurrentPlayer());
    EXPECT_EQ(w.t.game->Round().TableCount(), me->model.TableCount());
    EXPECT_EQ(w.t.game->Level(), me->model.Level());
    if (!me->model.Trustee()) me->model.OnTrustee();
    w.Pump();
  }
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game->GamesPlayed() == 1; }));
  w.Pump();
  EXPECT_EQ(0, me->refused);
  EXPECT_TRUE(me->notices.empty());
  ExpectResult(*me, w);
}

TEST(FerClient, AWatcherEntersMidGameAndFollowsTheWatchedChair) {
  CWiredTable w(45);
  CClient& me = w.Sit(2);
  me.model.OnStart();
  w.Pump();
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game->Playing(); }));
  me.model.OnTrustee();
  w.Pump();
  ASSERT_TRUE(w.RunUntil([&] { return w.t.host.Game(UserOf(2), FER_EVT_PLAY).size() >= 20; }));
  CClient& watcher = w.Watch(77, 2);
  EXPECT_EQ(FER_STATUS_PLAYING, watcher.frame.gameStatus);
  w.CheckClients();
  EXPECT_FALSE(watcher.model.View().trustee.enabled);
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game->GamesPlayed() == 1; }));
  w.Pump();
  EXPECT_EQ(0, watcher.refused);
  ExpectResult(watcher, w);
  EXPECT_TRUE(watcher.sentSubs.empty()) << "a watcher sends nothing";
}

TEST(FerClient, APlayerStillPlayingContinuesToTheNextGame) {
  CWiredTable w(57);
  w.ownState = PLAYER_PLAYING;
  CClient& me = w.Sit(3);
  // The first game: the table is free, so the frame's ready starts it.
  ASSERT_TRUE(w.t.Ready(UserOf(3)));
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game->Playing(); }));
  me.model.OnTrustee();
  w.Pump();
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game->GamesPlayed() == 1; }));
  w.Pump();
  EXPECT_EQ(FER_STATUS_CONTINUE, w.t.game->GameStatus());
  // The start button of a player whose status still says playing sends the continue request.
  me.model.OnStart();
  w.Pump();
  EXPECT_EQ(1, std::count(me.sentSubs.begin(), me.sentSubs.end(), FER_REQ_CONTINUE));
  const auto conts = w.t.host.Game(UserOf(3), FER_EVT_CONTINUE);
  ASSERT_EQ(1u, conts.size());
  EXPECT_EQ(Cards({3, 0}), conts[0]);
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game->Playing(); }));
  EXPECT_EQ(2u, w.t.host.Game(UserOf(3), FER_EVT_GAME_START).size());
  EXPECT_EQ(w.t.game->Level(), me.model.Level());
  EXPECT_EQ(0, me.refused);
}

}  // namespace
