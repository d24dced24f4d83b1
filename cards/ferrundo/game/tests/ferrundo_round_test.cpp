// Whole games against the table server's logic: the client plays its chair (by hint and play,
// or on trustee), the server checks every play with the rules, and after every message the
// client's table must be the server's.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "cards/ferrundo/game/ferrundo_game.h"
#include "cards/ferrundo/game/tests/table_server.h"
#include "platform/kaldris/testing/fake_frame.h"

namespace ferrundo::testing {
namespace {

using kaldris_testing::CFakeFrame;

enum class Policy { Hint, Trustee, Watch };

Bytes SortedCopy(Bytes b) {
  std::sort(b.begin(), b.end());
  return b;
}

class CGameRun {
 public:
  CGameRun(unsigned seed, WORD me, WORD first, Policy policy, BYTE level = 2)
      : CGameRun(CTableServer::ShuffledDeck(seed), me, first, policy, level) {}
  CGameRun(const CTableServer::Deck& deck, WORD me, WORD first, Policy policy, BYTE level = 2)
      : frame(4, me), server(deck, level, first, me), policy(policy) {
    frame.lookon = policy == Policy::Watch;
    frame.allowLookon = true;
    model = std::make_unique<CTableGameModel>(frame, view);
    model->InitGameWindow();
    if (policy == Policy::Trustee) model->OnTrustee();
    frame.sent.clear();
  }

  // Hands the server's messages to the client and checks that both see the same table.
  void Deliver() {
    while (!server.out.empty()) {
      const tagMessage m = server.out.front();
      server.out.pop_front();
      ASSERT_TRUE(model->OnSubMessage(m.sub, m.body.data(), WORD(m.body.size()))) << m.sub;
      ++messages;
      partnerKnown = partnerKnown || m.sub == FER_EVT_PARTNER_CARDS;
      CheckSameTable();
    }
  }

  void CheckSameTable() {
    const WORD me = frame.meChair;
    for (WORD c = 0; c < 4; ++c) ASSERT_EQ(server.hands[c].size(), model->CardCount(c)) << "chair " << c;
    if (server.over) return;
    const cards::CCardStrip& own = model->View().handRows[FER_OWN_SEAT];
    ASSERT_EQ(SortedCopy(server.hands[me]), SortedCopy(RowCards(own)));
    // Once the own hand is out, the partner's arrives with its own message.
    if (partnerKnown && server.hands[me].empty() && !server.hands[PartnerOf(me)].empty()) {
      const cards::CCardStrip& partner = model->View().handRows[FER_PARTNER_SEAT];
      ASSERT_EQ(SortedCopy(server.hands[PartnerOf(me)]), SortedCopy(RowCards(partner)));
      ASSERT_TRUE(partner.IsShowFaces());
    }
    ASSERT_EQ(server.finished.size(), model->FinishCount());
  }

  // The client's turn: what it sends goes to the server, which must accept it.
  void ClientTurn() {
    const WORD me = frame.meChair;
    frame.sent.clear();
    if (policy == Policy::Hint) {
      model->OnHint();
      if (model->View().play.enabled) model->OnPlay();
    } else {
      // Trustee acts on its own as the clock runs.
      for (int i = 0; i < 60 && frame.sent.empty(); ++i) ASSERT_TRUE(frame.TickClocks(*model));
    }
    std::size_t acts = 0;
    for (const kaldris_testing::tagSentMessage& m : frame.sent) {
      if (m.sub == FER_REQ_PLAY) {
        ASSERT_FALSE(m.body.empty());
        ASSERT_EQ(m.body.size(), std::size_t(m.body[0]) + 1);
        const Bytes cards(m.body.begin() + 1, m.body.end());
        ASSERT_TRUE(server.Play(me, cards)) << "the server refused the client's play";
        ++plays;
        ++acts;
      } else if (m.sub == FER_REQ_PASS) {
        ASSERT_TRUE(server.Pass(me)) << "the server refused the client's pass";
        ++passes;
        ++acts;
      }
    }
    ASSERT_EQ(1u, acts) << "one act per turn";
  }

  // Plays to the end; `sceneAt` > 0 hands the client a re-entry scene after that many turns.
  void PlayToEnd(int sceneAt = 0) {
    Deliver();
    int turns = 0;
    while (!server.over) {
      ASSERT_LT(turns, 2000) << "the game does not end";
      if (server.pausing) {
        ASSERT_TRUE(frame.FireWindowTimer(*model, FER_TIMER_ROUND_PAUSE));
        server.EndPause();
        ASSERT_EQ(server.current, model->CurrentPlayer());
      }
      if (sceneAt > 0 && turns == sceneAt) Reenter();
      const WORD c = server.current;
      ASSERT_EQ(c, model->CurrentPlayer());
      if (c == frame.meChair && policy != Policy::Watch) {
        ClientTurn();
        if (::testing::Test::HasFatalFailure()) return;
      } else {
        server.Auto(c);
      }
      Deliver();
      if (::testing::Test::HasFatalFailure()) return;
      ++turns;
    }
  }

  // A new client for the same chair enters the table as it stands.
  void Reenter() {
    model = std::make_unique<CTableGameModel>(frame, view);
    model->InitGameWindow();
    frame.gameStatus = 0;
    frame.KillGameTimer(0);
    frame.windowTimers.clear();
    const Bytes scene = server.Scene();
    ASSERT_TRUE(model->OnSceneMessage(FER_STATUS_PLAYING, frame.lookon, scene.data(), WORD(scene.size())));
    partnerKnown = server.hands[frame.meChair].empty();
    CheckSameTable();
    if (policy == Policy::Trustee) model->OnTrustee();
    frame.sent.clear();
    ++reentries;
  }

  void CheckEnd() {
    const tagFerViewState& v = model->View();
    ASSERT_TRUE(v.resultShown);
    for (WORD c = 0; c < 4; ++c) {
      EXPECT_EQ(server.scores[c], v.result.scores[c]);
      EXPECT_STREQ(frame.GetUserData(c)->szUserName, v.result.names[c]);
      const cards::CCardStrip& row = v.handRows[frame.SwitchViewChairID(c)];
      EXPECT_EQ(server.hands[c], RowCards(row));
    }
    EXPECT_EQ(FER_STATUS_FREE, frame.gameStatus);
    EXPECT_FALSE(model->Trustee());
    if (policy != Policy::Watch) {
      EXPECT_TRUE(v.start.visible);
      EXPECT_TRUE(frame.HasClock(FER_CLOCK_CONTINUE));
    }
  }

  CFakeFrame frame;
  CFakeView view;
  CTableServer server;
  Policy policy;
  std::unique_ptr<CTableGameModel> model;
  int messages = 0;
  int plays = 0;
  int passes = 0;
  int reentries = 0;
  bool partnerKnown = false;
};

TEST(FerrundoRound, WholeGamesPlayedByHintAndPlay) {
  int ownPlays = 0, ownPasses = 0, outright = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    CGameRun run(seed, WORD(seed % 4), WORD(seed * 7 % 4), Policy::Hint, BYTE(2 + seed % 12));
    run.PlayToEnd();
    if (::testing::Test::HasFatalFailure()) return;
    run.CheckEnd();
    EXPECT_GT(run.plays, 0);
    ownPlays += run.plays;
    ownPasses += run.passes;
    outright += run.server.roundsWonOutright;
  }
  EXPECT_GT(ownPasses, 0);
  EXPECT_GT(outright, 0);  // rounds that nobody could answer, won after the pause
  EXPECT_GT(ownPlays, 12);
}

// Every play type, led by the player's own selection and the play button in a game whose deal
// gives the own chair those cards; the server's rules take each one, and the game is then played
// to its end by hint and play.
TEST(FerrundoRound, EachPlayTypeIsPlayedAgainstTheServer) {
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
  std::array<unsigned, 18> played = {};
  for (const tagCase& c : cases) {
    SCOPED_TRACE(int(c.type));
    const WORD me = WORD(c.type % 4);
    CGameRun run(CTableServer::StackedDeck(100 + c.type, me, c.cards), me, me, Policy::Hint);
    run.Deliver();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_TRUE(run.model->View().play.visible) << "the own chair leads";
    run.model->OwnHandRow().SetShootCards(c.cards.data(), WORD(c.cards.size()));
    run.model->OnCardClicked();
    ASSERT_TRUE(run.model->View().play.enabled);
    run.frame.sent.clear();
    run.model->OnPlay();
    ASSERT_EQ(1u, run.frame.sent.size());
    const Bytes body = run.frame.sent[0].body;
    ASSERT_TRUE(run.server.Play(me, Bytes(body.begin() + 1, body.end()))) << "the server refused the lead";
    run.Deliver();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(1u, run.server.round.TypesPlayed()[c.type]);
    // A play nobody can answer has already won the round: the table is clear on both sides.
    if (!run.server.pausing) {
      EXPECT_EQ(c.type, run.model->TableType());
      EXPECT_EQ(c.type, run.server.round.TableType());
    } else {
      EXPECT_EQ(0, run.model->TableCount());
      EXPECT_EQ(me, run.model->PendingLeader());
    }
    EXPECT_EQ(SortedCopy(c.cards), SortedCopy(RowCards(run.model->View().playedRows[FER_OWN_SEAT])));
    run.PlayToEnd();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    run.CheckEnd();
    for (std::size_t t = 0; t < played.size(); ++t) played[t] += run.server.round.TypesPlayed()[t];
  }
  for (const tagCase& c : cases) EXPECT_GT(played[c.type], 0u) << "type " << int(c.type);
}

TEST(FerrundoRound, TrusteePlaysAWholeGameAndOnlySendsWhatTheRulesAccept) {
  for (unsigned seed = 20; seed < 26; ++seed) {
    SCOPED_TRACE(seed);
    const WORD me = WORD(seed % 4);
    CGameRun run(seed, me, me, Policy::Trustee);
    ASSERT_TRUE(run.model->Trustee());
    run.PlayToEnd();
    if (::testing::Test::HasFatalFailure()) return;
    run.CheckEnd();
    EXPECT_GT(run.plays, 0);  // it led at least the first round
    // Trustee ended with the game and was announced to the server.
    ASSERT_NE(nullptr, run.frame.LastSent(FER_REQ_TRUSTEE));
    EXPECT_EQ(Bytes{0}, run.frame.LastSent(FER_REQ_TRUSTEE)->body);
  }
}

TEST(FerrundoRound, AReturningPlayerAndAWatcherFollowTheTableFromAScene) {
  for (unsigned seed = 40; seed < 46; ++seed) {
    SCOPED_TRACE(seed);
    CGameRun back(seed, 2, 0, Policy::Hint);
    back.PlayToEnd(int(8 + seed % 5 * 4));
    if (::testing::Test::HasFatalFailure()) return;
    back.CheckEnd();
    EXPECT_EQ(1, back.reentries);

    CGameRun watcher(seed, 1, 3, Policy::Watch);
    watcher.PlayToEnd(int(6 + seed % 3 * 7));
    EXPECT_EQ(1, watcher.reentries);
    if (::testing::Test::HasFatalFailure()) return;
    watcher.CheckEnd();
    std::size_t sends = 0;
    for (const auto& m : watcher.frame.sent) sends += m.sub == FER_REQ_PLAY || m.sub == FER_REQ_PASS ? 1 : 0;
    EXPECT_EQ(0u, sends);
  }
}

TEST(FerrundoRound, AReturnAfterTheOwnHandIsOutShowsThePartnersHand) {
  // Played until the own chair is out, then re-entered: the partner's hand is shown face up and
  // the game ends from there.
  for (unsigned seed = 60; seed < 80; ++seed) {
    CGameRun run(seed, 0, 0, Policy::Hint);
    run.Deliver();
    int turns = 0;
    while (!run.server.over && !run.server.hands[0].empty() && turns < 2000) {
      if (run.server.pausing) {
        ASSERT_TRUE(run.frame.FireWindowTimer(*run.model, FER_TIMER_ROUND_PAUSE));
        run.server.EndPause();
      }
      if (run.server.current == 0)
        run.ClientTurn();
      else
        run.server.Auto(run.server.current);
      run.Deliver();
      ASSERT_FALSE(::testing::Test::HasFatalFailure());
      ++turns;
    }
    if (run.server.over || !run.server.hands[0].empty()) continue;
    SCOPED_TRACE(seed);
    if (run.server.pausing) {
      ASSERT_TRUE(run.frame.FireWindowTimer(*run.model, FER_TIMER_ROUND_PAUSE));
      run.server.EndPause();
    }
    run.Reenter();
    ASSERT_EQ(0, run.model->View().handRows[FER_OWN_SEAT].GetCount());
    ASSERT_EQ(SortedCopy(run.server.hands[2]), SortedCopy(RowCards(run.model->View().handRows[FER_PARTNER_SEAT])));
    run.PlayToEnd();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    run.CheckEnd();
    return;
  }
  FAIL() << "no seed left the own chair out before the end";
}

}  // namespace
}  // namespace ferrundo::testing
