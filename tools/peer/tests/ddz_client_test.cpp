// The peer's Doudizhu server and Dove's real table model in one process: the model runs on the
// frame's fake, its sends go to the peer's table, the table's messages come back to it as the
// frame would hand them over, and time (the table's timers, the frame's clocks, the model's
// window timers) is the test's own. Whole games: on trustee, re-entering at every status, a
// watcher, and a player who bids, shows, doubles and plays by the buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "cards/dove/game/dove_game.h"
#include "tools/peer/tests/client_harness.h"
#include "tools/peer/tests/ddz_table_harness.h"

namespace {

using namespace peer_testing;
using namespace dove;
using Stage = peer::CDdzGame::enStage;
using Cards = std::vector<BYTE>;

// One Dove client: the fake frame, the model and its view port.
struct CClient : CFramedClient, IDoveViewPort {
  CClient(WORD chair, bool lookon, const std::vector<bool>& held)
      : CFramedClient(3, chair, lookon, held), model(frame, *this) {
    EXPECT_TRUE(model.InitGameWindow());
    model.ResetGameState();
    model.ResetView();
  }
  IKaldrisGame& Model() override { return model; }
  void UpdateGameView() override { ++redraws; }
  bool RunSettingsDialog(tagDoveSettings&) override { return false; }

  CTableGameModel model;
  int redraws = 0;
};

class CWiredTable : public CWiredTableBase<CDdzTestTable, CClient> {
 public:
  explicit CWiredTable(const peer::tagDdzOptions& options = FastOptions(21))
      : CWiredTableBase(3, {50, 900000, false}, options) {}

  // The other clients see the player take its chair.
  CClient& Sit(WORD chair) {
    for (auto& [user, c] : clients) c->frame.SetPlayer(chair, Player(chair));
    return CWiredTableBase::Sit(chair);
  }
  const tagUserData* Player(WORD chair) {
    static tagUserData users[3];
    users[chair] = {};
    users[chair].dwAccountNo = UserOf(chair);
    std::snprintf(users[chair].szUserName, sizeof(users[chair].szUserName), "玩家%u", unsigned(chair + 1));
    users[chair].cbState = PLAYER_SEATED;
    return &users[chair];
  }

  // Every client knows what the server says it may: the counts of every chair, and the own (or
  // watched) hand card for card; hidden hands stay zeros.
  void CheckClients() override {
    const peer::CDdzGame& g = *t.game;
    if (g.Stage() == Stage::Free) return;
    for (auto& [user, c] : clients) {
      const WORD own = c->frame.meChair;
      if (c->model.Dealing() || g.Stage() == Stage::Bidding) continue;
      for (WORD ch = 0; ch < 3; ++ch) EXPECT_EQ(c->model.CardCount(ch), g.Count(ch)) << "user " << user << " chair " << ch;
      Cards known(c->model.KnownHand(own), c->model.KnownHand(own) + c->model.KnownCount(own));
      Cards truth(g.Hand(own), g.Hand(own) + g.Count(own));
      std::sort(known.begin(), known.end());
      std::sort(truth.begin(), truth.end());
      EXPECT_EQ(known, truth) << "user " << user;
      for (WORD ch = 0; ch < 3; ++ch) {
        if (ch == own || g.Shown(ch)) continue;
        const BYTE* hand = c->model.KnownHand(ch);
        for (BYTE i = 0; i < c->model.KnownCount(ch); ++i)
          if (!(ch == g.Banker() && std::find(g.BackCards(), g.BackCards() + 3, hand[i]) != g.BackCards() + 3)) {
            EXPECT_EQ(hand[i], 0) << "user " << user << " knows a hidden card of chair " << ch;
          }
      }
    }
  }

 private:
  std::unique_ptr<CClient> MakeClient(WORD chair, bool lookon) override {
    return std::make_unique<CClient>(chair, lookon, held);
  }
};

// ---- trustee --------------------------------------------------------------------------------------

TEST(DdzClient, OnTrusteeTheClientPlaysWholeGamesAgainstTheAutomaticPlayers) {
  CWiredTable w;
  CClient& me = w.Sit(0);
  EXPECT_TRUE(me.model.View().Button(IDC_DDZ_START).visible) << "the free scene offers start";
  for (int game = 1; game <= 3; ++game) {
    SCOPED_TRACE(game);
    me.model.OnStart();
    me.model.OnTrustee(true);
    w.Pump();
    ASSERT_TRUE(w.t.game->Trustee(0));
    ASSERT_TRUE(w.RunUntil([&] { return w.t.game->GamesPlayed() == unsigned(game); })) << "the game never ended";
    EXPECT_EQ(me.refused, 0);
    EXPECT_TRUE(me.notices.empty()) << "trustee only plays what the rules accept: " << me.notices.front();
    // The result: scores as the server counted them, every hand shown.
    EXPECT_TRUE(me.model.View().resultVisible);
    for (WORD c = 0; c < 3; ++c) EXPECT_EQ(me.model.View().resultScores[c], w.t.game->LastScores()[c]);
    EXPECT_TRUE(me.model.View().Button(IDC_DDZ_START).visible);
    EXPECT_FALSE(me.model.Trustee()) << "trustee ends with the game";
    EXPECT_FALSE(w.t.game->Trustee(0));
  }
  // The client played its part: its plays are the plays of chair 0.
  std::size_t own = 0;
  for (const auto& p : w.t.host.Game(UserOf(0), DDZ_EVT_PLAY)) own += p[4] == 0;
  EXPECT_GT(own, 0u);
  EXPECT_EQ(std::size_t(std::count(me.sentSubs.begin(), me.sentSubs.end(), DDZ_REQ_PLAY)), own);
}

TEST(DdzClient, APlayerBidsShowsDoublesAndPlaysByTheButtons) {
  CWiredTable w(FastOptions(4));
  CClient& me = w.Sit(1);
  me.model.OnStart();
  w.Pump();
  // Show the cards while the deal runs.
  ASSERT_TRUE(w.RunUntil([&] { return me.model.Dealing(); }));
  ASSERT_TRUE(me.model.View().Button(IDC_DDZ_SHOW_CARDS).visible);
  me.model.OnBid(DDZ_ANSWER_SHOW);
  w.Pump();
  EXPECT_TRUE(w.t.game->Shown(1));
  EXPECT_EQ(w.t.game->ShowMultiple(), 4);
  // Call when asked, snatch when asked, double; play the hint or pass.
  int plays = 0;
  ASSERT_TRUE(w.RunUntil([&] {
    const tagDoveViewState& v = me.model.View();
    if (v.Button(IDC_DDZ_CALL).visible && v.Button(IDC_DDZ_CALL).enabled) me.model.OnBid(DDZ_ANSWER_CALL);
    else if (v.Button(IDC_DDZ_SNATCH).visible) me.model.OnBid(DDZ_ANSWER_SNATCH);
    else if (v.Button(IDC_DDZ_DOUBLE).visible && v.Button(IDC_DDZ_DOUBLE).enabled) me.model.OnDouble(0);
    else if (v.Button(IDC_DDZ_HINT).visible && v.Button(IDC_DDZ_HINT).enabled && w.t.game->Current() == 1) {
      me.model.OnHint();
      if (me.model.View().Button(IDC_DDZ_PLAY).enabled) {
        me.model.OnPlay();
        ++plays;
      }
    }
    w.Pump();
    return w.t.game->GamesPlayed() == 1;
  }));
  EXPECT_EQ(me.refused, 0);
  EXPECT_TRUE(me.notices.empty());
  EXPECT_GT(plays, 0);
  EXPECT_EQ(w.t.game->Banker(), 1) << "it called first or snatched back";
  EXPECT_GE(w.t.game->BankLevel(), 2) << "it doubled";
  EXPECT_TRUE(me.model.View().resultVisible);
}

// ---- re-entry -----------------------------------------------------------------------------------

TEST(DdzClient, AClientReenteringAtEachStatusGoesOnWithTheGame) {
  struct {
    const char* status;
    BYTE expect;
    std::function<bool(const peer::CDdzGame&)> when;
  } const moments[] = {
      {"free", DDZ_STATUS_FREE, [](const peer::CDdzGame& g) { return g.Stage() == Stage::Free; }},
      {"bidding while dealing", DDZ_STATUS_BIDDING,
       [](const peer::CDdzGame& g) { return g.Stage() == Stage::Bidding && g.Phase() == DDZ_PHASE_CALL; }},
      {"showing", DDZ_STATUS_BIDDING,
       [](const peer::CDdzGame& g) { return g.Stage() == Stage::Bidding && g.Phase() == DDZ_PHASE_BRIGHT; }},
      {"doubling", DDZ_STATUS_DOUBLING, [](const peer::CDdzGame& g) { return g.Stage() == Stage::Doubling; }},
      {"playing", DDZ_STATUS_PLAYING,
       [](const peer::CDdzGame& g) { return g.Stage() == Stage::Playing && g.TableCount() > 0; }},
  };
  for (const auto& m : moments) {
    SCOPED_TRACE(m.status);
    CWiredTable w(FastOptions(9));
    CClient* me = &w.Sit(1);
    // Chair 0 holds the strong hand: it calls and shows, so the re-entered client sees it.
    w.t.game->SetNextDeal(DesignedDeal().deck);
    if (m.expect != DDZ_STATUS_FREE) {
      me->model.OnStart();
      me->model.OnTrustee(true);
      w.Pump();
      ASSERT_TRUE(w.RunUntil([&] { return m.when(*w.t.game); }));
    }
    me = &w.Reenter(UserOf(1));
    EXPECT_EQ(me->frame.gameStatus, m.expect);
    EXPECT_EQ(me->refused, 0);
    w.CheckClients();
    if (m.expect == DDZ_STATUS_FREE) {
      EXPECT_TRUE(me->model.View().Button(IDC_DDZ_START).visible);
      me->model.OnStart();
      me->model.OnTrustee(true);
      w.Pump();
    } else {
      EXPECT_TRUE(me->model.Trustee()) << "the scene gives trustee back";
      const auto& hand = me->model.View().handRows[DDZ_OWN_SEAT];
      EXPECT_EQ(hand.GetCount(), w.t.game->Count(1)) << "the own hand is back";
      if (w.t.game->Shown(0) && m.expect != DDZ_STATUS_BIDDING) {
        // A shown hand comes with the scene.
        Cards known(me->model.KnownHand(0), me->model.KnownHand(0) + me->model.KnownCount(0));
        Cards truth(w.t.game->Hand(0), w.t.game->Hand(0) + w.t.game->Count(0));
        std::sort(known.begin(), known.end());
        std::sort(truth.begin(), truth.end());
        EXPECT_EQ(known, truth);
      }
    }
    if (m.expect == DDZ_STATUS_DOUBLING || m.expect == DDZ_STATUS_PLAYING) {
      EXPECT_EQ(me->model.Banker(), w.t.game->Banker());
    }
    if (m.expect == DDZ_STATUS_PLAYING) {
      EXPECT_EQ(me->model.TableCount(), w.t.game->TableCount());
      EXPECT_EQ(me->model.BombMultiple(), w.t.game->BombMultiple());
    }
    // The new client plays the game to its end.
    ASSERT_TRUE(w.RunUntil([&] { return w.t.game->GamesPlayed() == 1; }));
    EXPECT_EQ(me->refused, 0);
    EXPECT_TRUE(me->notices.empty());
    EXPECT_TRUE(me->model.View().resultVisible);
    EXPECT_EQ(me->model.View().resultScores[1], w.t.game->LastScores()[1]);
  }
}

// ---- a watcher ----------------------------------------------------------------------------------

TEST(DdzClient, AWatcherEnteringMidGameFollowsItToTheEnd) {
  CWiredTable w(FastOptions(13));
  CClient& player = w.Sit(2);
  player.model.OnStart();
  player.model.OnTrustee(true);
  w.Pump();
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game->Stage() == Stage::Playing && w.t.game->TableCount() > 0; }));
  // The player lets watchers see its cards; the watcher of chair 2 comes in now.
  const frame::tagFrameLookonConfig allow = {0, 1, {}};
  ASSERT_TRUE(w.t.table.OnFrameMessage(UserOf(2), frame::GF_LOOKON_CONFIG, reinterpret_cast<const BYTE*>(&allow), 8));
  CClient& watcher = w.Watch(4000, 2);
  EXPECT_TRUE(watcher.frame.allowLookon);
  EXPECT_EQ(watcher.refused, 0);
  EXPECT_FALSE(watcher.model.View().Button(IDC_DDZ_PLAY).visible) << "a watcher never gets the buttons";
  EXPECT_EQ(watcher.model.View().handRows[DDZ_OWN_SEAT].GetCount(), w.t.game->Count(2));
  EXPECT_TRUE(watcher.model.View().handRows[DDZ_OWN_SEAT].IsShowFaces());
  w.CheckClients();
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game->GamesPlayed() == 1; }));
  EXPECT_EQ(watcher.refused, 0);
  EXPECT_TRUE(watcher.model.View().resultVisible);
  for (WORD c = 0; c < 3; ++c) EXPECT_EQ(watcher.model.View().resultScores[c], w.t.game->LastScores()[c]);
  EXPECT_FALSE(watcher.model.View().Button(IDC_DDZ_START).visible);
  EXPECT_TRUE(watcher.sentSubs.empty()) << "a watcher sends nothing";
}

}  // namespace
