// The peer's Shengji server and the Shengji programs' real game model in one process, in both
// editions: the model runs on the frame's fake, its sends go to the peer's table, the table's
// messages come back to it as the frame would hand them over, and time (the table's timers, the
// frame's clocks, the model's window timers) is the test's own. Whole games on trustee and by
// the buttons, players and watchers entering at every status, a leave request.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "cards/shengji/game/shengji_game.h"
#include "cards/shengji/game/tests/shengji_script.h"
#include "tools/peer/tests/client_harness.h"
#include "tools/peer/tests/sj_table_harness.h"

namespace {

using namespace peer_testing;
using namespace shengji;
using Cards = std::vector<BYTE>;

struct CClient : CFramedClient {
  CClient(EShjEdition edition, WORD chair, bool lookon, const std::vector<bool>& held)
      : CFramedClient(4, chair, lookon, held), model(edition, frame, view) {
    EXPECT_TRUE(model.InitGameWindow());
  }
  IKaldrisGame& Model() override { return model; }

  shengji::testing::CQuietView view;
  CShengjiGame model;
};

class CWiredTable : public CWiredTableBase<CSjTestTable, CClient> {
 public:
  CWiredTable(EShjEdition edition, std::uint32_t seed)
      : CWiredTableBase(4, {50, 3600000, true}, SjFastOptions(edition, seed)), edition(edition) {}

  // Every client's table is the server's: the own (or watched) hand card for card once the deal
  // is shown, and the cards of the trick.
  void CheckClients() override {
    const peer::CSjRound& r = t.game->Round();
    if (!t.game->Playing() || r.Phase() != peer::enSjPhase::Playing) return;
    for (auto& [user, c] : clients) {
      if (c->frame.gameStatus != SHJ_STATUS_PLAYING || c->model.ShowingLastTrick() || c->model.ThrowPending()) continue;
      const WORD own = c->frame.meChair;
      const Cards known(c->model.Hand(), c->model.Hand() + c->model.HandCount());
      EXPECT_EQ(Sorted(known), Sorted(Cards(r.Hand(own), r.Hand(own) + r.Count(own)))) << "user " << user;
      // A finished trick stays on the clients' table until the next lead.
      bool open = false;
      for (WORD ch = 0; ch < 4; ++ch) open = open || r.TrickCount(ch) != 0;
      for (WORD ch = 0; ch < 4; ++ch) {
        const BYTE shown = c->model.TrickCount(ch);
        if (open || shown != 0) {
          EXPECT_EQ(open ? r.TrickCount(ch) : r.LastCount(ch), shown) << "user " << user << " chair " << ch;
        }
      }
    }
  }

  EShjEdition edition;

 private:
  std::unique_ptr<CClient> MakeClient(WORD chair, bool lookon) override {
    return std::make_unique<CClient>(edition, chair, lookon, held);
  }
  void OnServerMessage(DWORD, const tagHostMessage& m) override {
    if (m.main == 100 && !SjSoundEvent(edition, m.sub, m.body)) ADD_FAILURE() << "unsound event " << m.sub;
  }
};

void ExpectResult(const CClient& c, const CWiredTable& w) {
  const tagShjViewState& v = c.model.View();
  EXPECT_TRUE(v.scoreVisible);
  const peer::tagSjResult& r = w.t.game->LastResult();
  EXPECT_EQ(r.gamePoints, v.scoreGamePoints);
  EXPECT_EQ(r.bottomMultiple, v.scoreMultiple);
  EXPECT_EQ(r.bottomPoints, v.scoreBottomPoints);
  for (WORD ch = 0; ch < 4; ++ch)
    if (c.frame.GetUserData(ch) != nullptr) {
      EXPECT_EQ(w.t.game->LastScores()[ch], v.scores[ch]) << ch;
    }
}

class SjClient : public ::testing::TestWithParam<EShjEdition> {};

INSTANTIATE_TEST_SUITE_P(Editions, SjClient, ::testing::Values(EShjEdition::Halvista, EShjEdition::RaVedor),
                         [](const auto& info) { return info.param == EShjEdition::Halvista ? "Halvista" : "RaVedor"; });

TEST_P(SjClient, OnTrusteeTheClientPlaysWholeGamesAgainstTheAutomaticPlayers) {
  CWiredTable w(GetParam(), 21);
  CClient& me = w.Sit(0);
  EXPECT_TRUE(me.model.View().Button(SHJ_BTN_START).visible) << "the free scene offers start";
  for (unsigned game = 1; game <= 3; ++game) {
    SCOPED_TRACE(game);
    me.model.OnStart();
    w.Pump();
    ASSERT_TRUE(w.RunUntil([&] { return w.t.game->Playing(); }, 60000));
    me.model.OnTrustee(false);
    w.Pump();
    ASSERT_TRUE(me.model.Trustee());
    ASSERT_TRUE(w.t.game->Trustee(0));
    ASSERT_TRUE(w.RunUntil([&] { return w.t.game->GamesPlayed() == game; }, 1200000)) << "the game never ended";
    ASSERT_TRUE(w.RunUntil([&] { return me.model.View().scoreVisible; }, 10000));
    EXPECT_EQ(0, me.refused);
    EXPECT_EQ(0, w.refusedRequests);
    EXPECT_TRUE(me.notices.empty()) << "trustee only sends what the server accepts: " << me.notices.front();
    EXPECT_EQ(0u, w.t.game->Round().ForcedPlays()) << "the engine found a legal play every time";
    ExpectResult(me, w);
    EXPECT_FALSE(me.model.Trustee()) << "trustee ends with the game";
    EXPECT_TRUE(me.model.View().Button(SHJ_BTN_START).visible);
  }
  // The client played its part: the server told plays of chair 0 that the client had sent.
  std::size_t own = 0;
  for (const auto& p : w.t.host.Game(UserOf(0), SHJ_EVT_PLAY)) own += p[2] == 0 && p[3] == 0;
  EXPECT_GT(own, 0u);
  EXPECT_GE(std::size_t(std::count(me.sentSubs.begin(), me.sentSubs.end(), SHJ_REQ_PLAY)), own);
  EXPECT_GT(w.t.game->Calls(), 0u);
  EXPECT_GT(w.t.host.Game(UserOf(0), SHJ_EVT_THROW_RESULT).size(), 0u) << "failed throws were shown to the client";
  // Each game's level change reached the next game's start.
  const auto starts = w.t.host.Game(UserOf(0), SHJ_EVT_GAME_START);
  ASSERT_EQ(3u, starts.size());
  EXPECT_EQ(w.t.game->TeamRanks()[0], me.model.View().ranks[1]);
}

TEST_P(SjClient, APlayerPlaysAWholeGameByTheButtons) {
  CWiredTable w(GetParam(), 64);
  CClient& me = w.Sit(1);
  me.model.OnStart();
  w.Pump();
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game->Playing(); }));
  int plays = 0, buries = 0, calls = 0;
  ASSERT_TRUE(w.RunUntil([&] {
    const tagShjViewState& v = me.model.View();
    if (v.callBarVisible && v.callBarMask != 0 && me.frame.gameStatus == SHJ_STATUS_CALLING) {
      for (BYTE suit : {BYTE(0x30), BYTE(0x20), BYTE(0x10), BYTE(0x00), BYTE(0x40)}) {
        const BYTE bit = suit == 0x40 ? BYTE(SHJ_CALL_JOKERS) : BYTE(1u << (3 - (suit >> 4)));
        if (v.callBarMask & bit) {
          me.model.OnCall(suit);
          ++calls;
          break;
        }
      }
      if (v.chooserVisible) me.model.OnCounterPick(v.chooserCards[0]);
      w.Pump();
    }
    if (v.Button(SHJ_BTN_BURY).visible && v.Button(SHJ_BTN_BURY).enabled) {
      me.model.OnBury();
      ++buries;
      w.Pump();
    }
    if (v.Button(SHJ_BTN_PLAY).visible && me.model.Current() == 1) {
      me.model.OnPrompt();
      if (v.Button(SHJ_BTN_PLAY).enabled) {
        me.model.OnPlay();
        ++plays;
      }
      w.Pump();
    }
    return w.t.game->GamesPlayed() == 1;
  }));
  ASSERT_TRUE(w.RunUntil([&] { return me.model.View().scoreVisible; }, 10000));
  EXPECT_GT(plays, 5);
  EXPECT_EQ(0, w.refusedRequests) << "the peer takes every play the prompt offers";
  EXPECT_TRUE(me.notices.empty()) << me.notices.front();
  EXPECT_EQ(0, me.refused);
  EXPECT_EQ(0u, w.t.game->Round().ForcedPlays());
  if (w.t.game->Round().Banker() == 1) {
    EXPECT_EQ(1, buries) << "the banker buried by the button";
  }
  ExpectResult(me, w);
}

// A player who comes back, and a watcher who comes in, at each status of the game.
TEST_P(SjClient, EveryStatusHasAScenePlayersAndWatchersComeBackTo) {
  CWiredTable w(GetParam(), 33);
  CClient* me = &w.Sit(2);
  me->model.OnStart();
  w.Pump();
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game->Playing(); }));
  DWORD watcher = 500;
  const BYTE statuses[] = {SHJ_STATUS_CALLING, SHJ_STATUS_CALLING, SHJ_STATUS_BURYING, SHJ_STATUS_PLAYING,
                           SHJ_STATUS_PLAYING};
  for (int i = 0; i < 5; ++i) {
    const BYTE status = statuses[i];
    SCOPED_TRACE(int(status));
    // Mid-deal, after the deal, at the bottom, early in play and late in play.
    ASSERT_TRUE(w.RunUntil([&] {
      if (w.t.game->GameStatus() != status) return false;
      if (i == 0) return w.t.game->DealtCount() >= 8;
      if (i == 1) return w.t.game->DealDone();
      if (i == 4) return w.t.game->Round().Tricks() >= 12;
      return true;
    }));
    me = &w.Reenter(UserOf(2));
    EXPECT_EQ(status, me->frame.gameStatus);
    CClient& seen = w.Watch(watcher++, WORD(i % 4));
    EXPECT_EQ(status, seen.frame.gameStatus);
    EXPECT_EQ(0, me->refused);
    EXPECT_EQ(0, seen.refused);
    const peer::CSjRound& r = w.t.game->Round();
    if (status == SHJ_STATUS_PLAYING) {
      w.CheckClients();
      EXPECT_EQ(r.Current(), me->model.Current());
      EXPECT_EQ(r.PointCards().size(), me->model.PointCount());
    }
    if (status != SHJ_STATUS_CALLING) {
      EXPECT_EQ(r.TrumpSuit(), me->model.TrumpSuit());
      EXPECT_EQ(r.Banker(), me->model.Banker());
    }
    if (i == 0) {
      EXPECT_TRUE(me->model.Dealing()) << "the deal goes on from the scene";
    }
  }
  // Whoever comes in plays on to the end: the player on trustee.
  me->model.OnTrustee(false);
  w.Pump();
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game->GamesPlayed() == 1; }));
  ASSERT_TRUE(w.RunUntil([&] { return me->model.View().scoreVisible; }, 10000));
  EXPECT_EQ(0, w.refusedRequests);
  for (auto& [user, c] : w.clients) {
    if (!c->frame.lookon) continue;
    EXPECT_TRUE(c->sentSubs.empty()) << "a watcher sends nothing";
  }
  ExpectResult(*me, w);
}

TEST_P(SjClient, AReturningTrusteePlayerIsTakenOffTrustee) {
  CWiredTable w(GetParam(), 12);
  CClient* me = &w.Sit(3);
  me->model.OnStart();
  w.Pump();
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game->GameStatus() == SHJ_STATUS_PLAYING; }));
  me->model.OnTrustee(false);
  w.Pump();
  ASSERT_TRUE(w.t.game->Trustee(3));
  me = &w.Reenter(UserOf(3));
  w.Pump();
  EXPECT_FALSE(me->model.Trustee());
  EXPECT_FALSE(w.t.game->Trustee(3)) << "the returning client said trustee off";
}

TEST_P(SjClient, ALeaveRequestTheOthersGrantEndsTheGame) {
  CWiredTable w(GetParam(), 5);
  CClient& me = w.Sit(0);
  CClient& other = w.Sit(1);
  me.model.OnStart();
  other.model.OnStart();
  w.Pump();
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game->GameStatus() == SHJ_STATUS_PLAYING; }));
  me.model.OnLeaveText("家里有事");
  w.Pump();
  EXPECT_EQ(1u, w.t.host.Game(UserOf(1), SHJ_EVT_LEAVE_REQUEST).size());
  EXPECT_EQ(0u, w.t.host.Game(UserOf(0), SHJ_EVT_LEAVE_REQUEST).size());
  ASSERT_EQ(1u, other.model.OpenLeaveReplies());
  ASSERT_EQ(1u, other.view.replies.size());
  EXPECT_EQ("家里有事", other.view.replies[0].reason);
  EXPECT_TRUE(w.t.game->Playing()) << "one answer still missing";
  other.model.OnLeaveReply(other.view.replies[0].id, true);
  // A second answer of the same dialog is not sent again.
  other.model.OnLeaveReply(other.view.replies[0].id, false);
  w.Pump();
  EXPECT_EQ(1, std::count(other.sentSubs.begin(), other.sentSubs.end(), SHJ_REQ_LEAVE_REPLY));
  EXPECT_FALSE(w.t.game->Playing());
  EXPECT_EQ(1u, w.t.game->LeavesGranted());
  EXPECT_EQ(std::vector<LONG>(4, 0), w.t.game->LastScores());
  EXPECT_EQ(0, w.refusedRequests);
}

}  // namespace
