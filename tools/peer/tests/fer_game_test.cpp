// The peer's Ferrundo table on its own: whole games between automatic players, refused plays,
// scenes per status and the hostile modes, every message through the protocol's checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "tools/peer/tests/fer_table_harness.h"

namespace {

using namespace peer_testing;
using namespace ferrundo;
using Cards = std::vector<BYTE>;

constexpr DWORD kWatcher = 50;
constexpr DWORD kPlayer = 7;

// A table whose four chairs are configured users: it plays on its own while somebody watches.
struct CAutomaticTable : CFerTestTable {
  explicit CAutomaticTable(std::uint32_t seed) : CFerTestTable(FerFastOptions(seed)) {
    for (WORD c = 0; c < 4; ++c) table.SetOccupied(c, true);
    host.forward = [this](DWORD user, const tagHostMessage& m) {
      if (m.main == 100 && !FerSoundEvent(m.sub, m.body)) ++unsound;
      if (m.main == frame::GF_MAIN_FRAME && m.sub == frame::GF_GAME_OPTION) status[user] = m.body.at(0);
      if (m.main == frame::GF_MAIN_FRAME && m.sub == frame::GF_SCENE) {
        const peer::tagTableViewer* v = table.ViewerOf(user);
        if (v == nullptr || !FerSoundScene(status[user], v->chair, m.body)) ++unsound;
      }
    };
  }
  int unsound = 0;
  std::map<DWORD, BYTE> status;
};

TEST(FerGame, AutomaticPlayersPlayWholeGamesAndTheLevelsFollowTheWinners) {
  CAutomaticTable t(3);
  ASSERT_TRUE(t.table.LookOn(kWatcher, 1));
  BYTE sides[2] = {2, 2};
  int seriesReset = 0;
  std::array<unsigned, 18> types = {};
  for (unsigned game = 1; game <= 8; ++game) {
    SCOPED_TRACE(game);
    const BYTE level = t.game->Level();
    ASSERT_TRUE(t.RunUntil([&] { return t.game->Playing(); }));
    EXPECT_EQ(level, t.game->Round().Level());
    // Every chair holds 27 cards of two decks.
    std::map<BYTE, int> seen;
    for (WORD c = 0; c < 4; ++c)
      for (BYTE i = 0; i < t.game->Round().Count(c); ++i) ++seen[t.game->Round().Hand(c)[i]];
    EXPECT_EQ(54u, seen.size());
    for (const auto& [card, n] : seen) EXPECT_EQ(2, n) << int(card);
    if (game > 1) {
      EXPECT_EQ(t.host.Game(kWatcher, FER_EVT_GAME_END).size(), game - 1);
    }
    ASSERT_TRUE(t.RunUntil([&] { return t.game->GamesPlayed() == game; })) << "the game never ended";
    const peer::CFerRound& r = t.game->Round();
    for (int k = 0; k < 18; ++k) types[k] += r.TypesPlayed()[k];
    // The end: both chairs of one side out, and that side won.
    const WORD side = r.WinningSide();
    EXPECT_EQ(0, r.Count(side) + r.Count(WORD(side + 2)));
    const std::vector<LONG>& scores = t.game->LastScores();
    EXPECT_EQ(0, std::accumulate(scores.begin(), scores.end(), 0L));
    const LONG gain = t.game->LastGain();
    const auto place = [&](WORD c) {
      return int(std::find(r.Finished().begin(), r.Finished().end(), c) - r.Finished().begin()) + 1;
    };
    const int places = place(side) + place(WORD(side + 2));
    EXPECT_EQ(places == 3 ? 3 : places == 4 ? 2 : 1, gain);
    for (WORD c = 0; c < 4; ++c) EXPECT_EQ(c % 2 == side ? gain : -gain, scores[c]);
    // Points: every point card of the deck was played or is still in a hand.
    LONG points = std::accumulate(r.Points().begin(), r.Points().end(), 0L) + r.Desk();
    for (WORD c = 0; c < 4; ++c)
      for (BYTE i = 0; i < r.Count(c); ++i) points += peer::CFerRound::CardPoints(r.Hand(c)[i]);
    EXPECT_EQ(200, points);
    // The game end as the watcher got it.
    tagFerGameEnd end;
    const std::vector<BYTE> last = t.host.Game(kWatcher, FER_EVT_GAME_END).back();
    ASSERT_TRUE(CheckGameEnd(last.data(), WORD(last.size()), end));
    for (WORD c = 0; c < 4; ++c) {
      EXPECT_EQ(scores[c], end.lScores[c]);
      EXPECT_EQ(r.Count(c), end.cbCounts[c]);
      EXPECT_EQ(r.Points()[c], end.lPoints[c]);
    }
    // The levels.
    if (sides[side] == 1) {
      sides[0] = sides[1] = 2;
      ++seriesReset;
    } else {
      const int index = std::min(12, (sides[side] == 1 ? 12 : sides[side] - 2) + int(gain));
      sides[side] = index >= 12 ? 1 : BYTE(index + 2);
    }
    EXPECT_EQ(sides[0], t.game->SideLevel(0));
    EXPECT_EQ(sides[1], t.game->SideLevel(1));
    EXPECT_EQ(sides[side], t.game->Level());
    EXPECT_EQ(unsigned(seriesReset), t.game->SeriesWon());
    EXPECT_EQ(FER_STATUS_CONTINUE, t.game->GameStatus());
    // The next game is led by this one's first finisher.
    const WORD leader = r.Finished().front();
    ASSERT_TRUE(t.RunUntil([&] { return t.game->Playing(); }));
    tagFerGameStart start;
    const std::vector<BYTE> s = t.host.Game(kWatcher, FER_EVT_GAME_START).back();
    ASSERT_TRUE(CheckGameStart(s.data(), WORD(s.size()), start));
    EXPECT_EQ(leader, start.wCurrentPlayer);
    EXPECT_EQ(sides[0], start.cbSideLevels[0]);
    EXPECT_EQ(t.game->Level(), start.cbLevel);
    // The watcher of chair 1 got chair 1's cards.
    Cards dealt(start.cbCards, start.cbCards + FER_MAX_HAND), held(r.Hand(1), r.Hand(1) + r.Count(1));
    std::sort(dealt.begin(), dealt.end());
    std::sort(held.begin(), held.end());
    EXPECT_EQ(held, dealt);
  }
  EXPECT_EQ(0, t.unsound);
  // The automatic players lead more than the lowest cards: runs, pairs of runs, full houses.
  for (int k : {FER_PLAY_SINGLE, FER_PLAY_PAIR, FER_PLAY_STRAIGHT, FER_PLAY_TRIPLE, FER_PLAY_TRIPLE_WITH_PAIR,
                FER_PLAY_PAIR_STRAIGHT, FER_PLAY_TRIPLE_STRAIGHT, FER_PLAY_FOUR})
    EXPECT_GT(types[k], 0u) << "type " << k;
  EXPECT_GT(t.host.Game(kWatcher, FER_EVT_PASS).size(), 0u);
  // A won round's play names its own chair as the next.
  int outright = 0;
  for (const auto& p : t.host.Game(kWatcher, FER_EVT_PLAY)) outright += p[2] == p[4] && p[3] == p[5];
  EXPECT_GT(outright, 0);
}

// One player in chair 0 against the engine in the others, up to the player's turn.
struct CPlayerTable : CFerTestTable {
  explicit CPlayerTable(std::uint32_t seed = 11) : CFerTestTable(FerFastOptions(seed)) {
    EXPECT_TRUE(table.SitDown(kPlayer, 0));
    EXPECT_TRUE(Ready(kPlayer));
    EXPECT_TRUE(RunUntil([&] { return game->Playing(); }));
  }
  bool MyTurn() { return RunUntil([&] { return game->Round().Current() == 0 && !game->Pausing(); }, 600000, 10); }
  Cards Hand() const { return Cards(game->Round().Hand(0), game->Round().Hand(0) + game->Round().Count(0)); }
  std::size_t Notices() const { return host.CountFrame(kPlayer, frame::GF_NOTICE); }
};

std::vector<BYTE> PlayBody(const Cards& cards) {
  std::vector<BYTE> b{BYTE(cards.size())};
  b.insert(b.end(), cards.begin(), cards.end());
  return b;
}

TEST(FerGame, PlaysThatDoNotFitAreRefusedWithNothingChanged) {
  CPlayerTable t;
  ASSERT_TRUE(t.MyTurn());
  const peer::CFerRound& r = t.game->Round();
  // A card the player does not hold: one of another chair's it holds no copy of.
  BYTE foreign = 0;
  for (BYTE i = 0; i < r.Count(1) && foreign == 0; ++i) {
    const Cards h = t.Hand();
    if (std::count(h.begin(), h.end(), r.Hand(1)[i]) == 0) foreign = r.Hand(1)[i];
  }
  ASSERT_NE(0, foreign);
  const Cards hand = t.Hand();
  // Two cards of different rank and not a pair: no play type.
  Cards mixed = {hand.front(), hand.back()};
  ASSERT_EQ(FER_PLAY_INVALID, r.Rules().ClassifyPlay(mixed.data(), 2)) << "a hand of one rank only";
  struct {
    const char* what;
    WORD sub;
    std::vector<BYTE> body;
  } cases[] = {
      {"empty play", FER_REQ_PLAY, {}},
      {"count zero", FER_REQ_PLAY, {0}},
      {"count beyond the body", FER_REQ_PLAY, {2, hand[0]}},
      {"body beyond the count", FER_REQ_PLAY, {1, hand[0], hand[1]}},
      {"count above a hand", FER_REQ_PLAY, std::vector<BYTE>(30, 29)},
      {"not held", FER_REQ_PLAY, PlayBody({foreign})},
      {"the same card twice beyond the copies", FER_REQ_PLAY, PlayBody({hand[0], hand[0], hand[0], hand[0], hand[0]})},
      {"no card byte", FER_REQ_PLAY, PlayBody({0x5F})},
      {"no play type", FER_REQ_PLAY, PlayBody(mixed)},
      {"a pass on the lead", FER_REQ_PASS, {}},
      {"a pass with a body", FER_REQ_PASS, {0}},
      {"trustee out of range", FER_REQ_TRUSTEE, {2}},
      {"trustee of the wrong size", FER_REQ_TRUSTEE, {1, 0}},
      {"continue while playing", FER_REQ_CONTINUE, {}},
      {"unknown request", 3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t notices = t.Notices();
    const std::size_t plays = t.host.Game(kPlayer, FER_EVT_PLAY).size();
    EXPECT_FALSE(t.Send(kPlayer, c.sub, c.body));
    EXPECT_EQ(hand, t.Hand());
    EXPECT_EQ(0, r.Current());
    EXPECT_EQ(plays, t.host.Game(kPlayer, FER_EVT_PLAY).size());
    if (c.sub == FER_REQ_PLAY || c.sub == FER_REQ_PASS) {
      // Told why, and the table again so the hand and buttons come back.
      EXPECT_EQ(notices + 1, t.Notices());
      ASSERT_NE(nullptr, t.host.LastFrame(kPlayer, frame::GF_SCENE));
      EXPECT_EQ(sizeof(tagFerScenePlaying), t.host.LastFrame(kPlayer, frame::GF_SCENE)->body.size());
    }
  }
  // The lead: the engine's own suggestion goes through.
  tagFerPlay lead;
  ASSERT_TRUE(r.Suggest(lead));
  const Cards led(lead.cards, lead.cards + lead.count);
  EXPECT_TRUE(t.Send(kPlayer, FER_REQ_PLAY, PlayBody(led)));
  EXPECT_EQ(hand.size() - led.size(), t.Hand().size());
  EXPECT_FALSE(t.Send(kPlayer, FER_REQ_PLAY, PlayBody({t.Hand()[0]}))) << "out of turn";
  // Later: a play that does not beat the table, once the engine's answer lies there.
  for (int tries = 0; tries < 200; ++tries) {
    ASSERT_TRUE(t.MyTurn());
    if (!t.game->Playing()) break;
    if (r.TableCount() > 0 && r.TableType() == FER_PLAY_SINGLE) {
      const Cards h = t.Hand();
      BYTE low = 0;
      for (BYTE c : h)
        if (!r.Rules().IsHigherRank(r.TableCompared()[0], c)) low = c;
      if (low != 0) {
        const std::size_t notices = t.Notices();
        EXPECT_FALSE(t.Send(kPlayer, FER_REQ_PLAY, PlayBody({low})));
        EXPECT_EQ(notices + 1, t.Notices());
        EXPECT_EQ(h, t.Hand());
        return;
      }
    }
    tagFerPlay found;
    if (r.Suggest(found))
      ASSERT_TRUE(t.Send(kPlayer, FER_REQ_PLAY, PlayBody(Cards(found.cards, found.cards + found.count))));
    else
      ASSERT_TRUE(t.Send(kPlayer, FER_REQ_PASS));
  }
  FAIL() << "no single to answer came";
}

TEST(FerGame, AnUnsortedPlayIsJudgedByItsCards) {
  // 5 6 5 in this order would be a triple to a check of the first and third card.
  peer::CFerRound r;
  std::array<BYTE, peer::kFerDeckCards> deck = peer::CFerRound::FreshDeck();
  // Chair 0: both fives and the six of diamonds first.
  std::swap(deck[0], deck[4]);
  std::swap(deck[1], deck[54 + 4]);
  std::swap(deck[2], deck[5]);
  r.Deal(deck, 2, 0);
  const BYTE odd[] = {0x05, 0x06, 0x05};
  EXPECT_EQ(peer::enFerRefusal::Invalid, r.CheckPlay(0, odd, 3));
  peer::tagFerOutcome o;
  EXPECT_FALSE(r.Play(0, odd, 3, o));
  EXPECT_EQ(27, r.Count(0));
  const BYTE pair[] = {0x05, 0x05};
  EXPECT_TRUE(r.Play(0, pair, 2, o));
  EXPECT_EQ(25, r.Count(0));
  EXPECT_EQ(10, o.desk);
}

TEST(FerGame, ScenesFollowTheStatus) {
  CFerTestTable t(FerFastOptions(5));
  ASSERT_TRUE(t.table.SitDown(kPlayer, 2));
  ASSERT_TRUE(t.table.LookOn(kWatcher, 2));
  // Free: the base score and the trustee marks.
  ASSERT_TRUE(t.AskScene(kPlayer));
  tagFerSceneFree free;
  const auto* scene = t.host.LastFrame(kPlayer, frame::GF_SCENE);
  ASSERT_NE(nullptr, scene);
  EXPECT_EQ(FER_STATUS_FREE, t.host.LastFrame(kPlayer, frame::GF_GAME_OPTION)->body[0]);
  ASSERT_TRUE(CheckSceneFree(scene->body.data(), WORD(scene->body.size()), free));
  EXPECT_EQ(1u, free.dwBaseScore);

  ASSERT_TRUE(t.Ready(kPlayer));
  ASSERT_TRUE(t.RunUntil([&] { return t.game->Playing(); }));
  ASSERT_TRUE(t.Send(kPlayer, FER_REQ_TRUSTEE, {1}));
  // Playing: the own hand, the counts, the table; the watcher gets the watched hand.
  ASSERT_TRUE(t.RunUntil([&] { return t.game->Round().TableCount() > 0 && t.game->Round().Current() != 2; }));
  for (DWORD user : {kPlayer, kWatcher}) {
    SCOPED_TRACE(user);
    ASSERT_TRUE(t.AskScene(user));
    EXPECT_EQ(FER_STATUS_PLAYING, t.host.LastFrame(user, frame::GF_GAME_OPTION)->body[0]);
    scene = t.host.LastFrame(user, frame::GF_SCENE);
    tagFerPlayingScene s;
    ASSERT_TRUE(CheckScenePlaying(scene->body.data(), WORD(scene->body.size()), 2, s));
    const peer::CFerRound& r = t.game->Round();
    EXPECT_EQ(r.Current(), s.record.wCurrentPlayer);
    EXPECT_EQ(r.TableChair(), s.record.wTableChair);
    EXPECT_EQ(r.TableCount(), s.record.cbTableCount);
    EXPECT_EQ(0, std::memcmp(r.TableShown(), s.record.cbTableShown, r.TableCount()));
    EXPECT_EQ(r.TableType(), s.record.cbTableType);
    for (WORD c = 0; c < 4; ++c) EXPECT_EQ(r.Count(c), s.record.cbCounts[c]);
    EXPECT_EQ(0, std::memcmp(r.Hand(2), s.record.cbHand, r.Count(2)));
    EXPECT_EQ(r.Count(2), s.cbHandCount);
    EXPECT_EQ(1, s.record.cbTrustee[2]);
    EXPECT_EQ(2, s.record.cbLevel);
  }
  // The player leaves; the engine plays its chair out. Between games: the continue scene.
  t.table.Leave(kPlayer);
  ASSERT_TRUE(t.RunUntil([&] { return t.game->GamesPlayed() == 1; }));
  ASSERT_TRUE(t.table.SitDown(kPlayer, 2));
  ASSERT_TRUE(t.AskScene(kPlayer));
  EXPECT_EQ(FER_STATUS_CONTINUE, t.host.LastFrame(kPlayer, frame::GF_GAME_OPTION)->body[0]);
  scene = t.host.LastFrame(kPlayer, frame::GF_SCENE);
  tagFerSceneContinue between;
  ASSERT_TRUE(CheckSceneContinue(scene->body.data(), WORD(scene->body.size()), between));
  EXPECT_EQ(t.game->Level(), between.cbLevel);
  EXPECT_EQ(t.game->SideLevel(0), between.cbSideLevels[0]);
  EXPECT_EQ(t.game->SideLevel(1), between.cbSideLevels[1]);
  EXPECT_EQ(0, between.cbContinued[2]);
  EXPECT_EQ(1, between.cbContinued[1]) << "an automatic chair is always there";
  EXPECT_EQ(0, between.cbTrustee[2]) << "trustee ends with the game";
  // The continue request: announced, and the chair is ready.
  ASSERT_TRUE(t.Send(kPlayer, FER_REQ_CONTINUE));
  EXPECT_FALSE(t.Send(kPlayer, FER_REQ_CONTINUE)) << "once";
  tagFerContinue cont;
  const auto conts = t.host.Game(kWatcher, FER_EVT_CONTINUE);
  ASSERT_EQ(1u, conts.size());
  ASSERT_TRUE(CheckContinue(conts[0].data(), WORD(conts[0].size()), cont));
  EXPECT_EQ(2, cont.wChair);
  ASSERT_TRUE(t.RunUntil([&] { return t.game->Playing(); }));
  EXPECT_EQ(2u, t.host.Game(kPlayer, FER_EVT_GAME_START).size());
}

TEST(FerGame, AFinishedPlayerGetsItsPartnersHandAndItsSceneCarriesIt) {
  for (std::uint32_t seed = 1; seed < 60; ++seed) {
    CAutomaticTable t(seed);
    ASSERT_TRUE(t.table.LookOn(kWatcher, 0));
    ASSERT_TRUE(t.RunUntil([&] { return t.game->Playing(); }));
    ASSERT_TRUE(t.RunUntil([&] { return !t.game->Playing() || t.game->Round().Count(0) == 0; }));
    if (!t.game->Playing()) continue;
    SCOPED_TRACE(seed);
    const peer::CFerRound& r = t.game->Round();
    const auto partner = t.host.Game(kWatcher, FER_EVT_PARTNER_CARDS);
    ASSERT_EQ(1u, partner.size());
    tagFerPartnerCards cards;
    ASSERT_TRUE(CheckPartnerCards(partner[0].data(), WORD(partner[0].size()), cards));
    EXPECT_EQ(r.Count(2), cards.cbCount);
    EXPECT_EQ(0, std::memcmp(r.Hand(2), cards.cbCards, r.Count(2)));
    ASSERT_TRUE(t.AskScene(kWatcher));
    const auto* scene = t.host.LastFrame(kWatcher, frame::GF_SCENE);
    tagFerPlayingScene s;
    ASSERT_TRUE(CheckScenePlaying(scene->body.data(), WORD(scene->body.size()), 0, s));
    EXPECT_TRUE(s.partnerHand);
    EXPECT_EQ(r.Count(2), s.cbHandCount);
    EXPECT_EQ(0, std::memcmp(r.Hand(2), s.record.cbHand, r.Count(2)));
    EXPECT_EQ(1, s.record.wFinishCount);
    EXPECT_EQ(0, s.record.wFinishOrder[0]);
    EXPECT_EQ(0, t.unsound);
    return;
  }
  FAIL() << "chair 0 never finished first with its partner still in";
}

TEST(FerGame, APlayerOutOfTimePassesOrLeads) {
  CPlayerTable t(13);
  ASSERT_TRUE(t.MyTurn());
  const std::size_t before = t.Hand().size();
  // The clock of the first lead (50 s) and the grace run out: the peer leads for the player.
  t.Advance(50000 + 5000 + 100);
  EXPECT_LT(t.Hand().size(), before);
  EXPECT_NE(0, t.game->Round().Current());
}

TEST(FerGame, HostileModesSendWhatTheClientRefuses) {
  struct {
    const char* mode;
    WORD sub;  // the event that goes wrong; 0 the scene
  } cases[] = {
      {"fer-short-start", FER_EVT_GAME_START}, {"fer-bad-chair", FER_EVT_PLAY}, {"fer-play-count", FER_EVT_PLAY},
      {"fer-end-counts", FER_EVT_GAME_END},    {"fer-wrong-scene", 0},          {"fer-phantom-play", FER_EVT_PLAY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_TRUE(peer::IsFerHostileMode(c.mode));
    peer::tagFerOptions options = FerFastOptions(9);
    options.hostile = c.mode;
    CFerTestTable t(options);
    ASSERT_TRUE(t.table.SitDown(kPlayer, 0));
    ASSERT_TRUE(t.Ready(kPlayer));
    ASSERT_TRUE(t.RunUntil([&] { return t.game->Playing(); }));
    if (c.sub == 0) {
      ASSERT_TRUE(t.AskScene(kPlayer));
      EXPECT_FALSE(FerSoundScene(FER_STATUS_PLAYING, 0, t.host.LastFrame(kPlayer, frame::GF_SCENE)->body));
      continue;
    }
    // Chair 0 plays by the engine until the game ends.
    std::size_t accepted = 0;
    ASSERT_TRUE(t.RunUntil([&] {
      const peer::CFerRound& r = t.game->Round();
      if (t.game->Playing() && r.Current() == 0 && !t.game->Pausing()) {
        tagFerPlay found;
        if (r.Suggest(found))
          accepted += t.Send(kPlayer, FER_REQ_PLAY, PlayBody(Cards(found.cards, found.cards + found.count)));
        else
          t.Send(kPlayer, FER_REQ_PASS);
      }
      return t.game->GamesPlayed() == 1;
    }));
    int refused = 0;
    for (const auto& b : t.host.Game(kPlayer, c.sub)) refused += !FerSoundEvent(c.sub, b);
    if (std::string(c.mode) == "fer-phantom-play") {
      // A well-formed play in the player's name of a card it never held.
      // A well-formed play in the player's name beyond the plays it made.
      std::size_t own = 0;
      for (const auto& p : t.host.Game(kPlayer, FER_EVT_PLAY)) {
        tagFerPlayEvent e;
        ASSERT_TRUE(CheckPlay(p.data(), WORD(p.size()), e));
        own += e.head.wPlayChair == 0;
      }
      EXPECT_EQ(accepted + 1, own);
    } else {
      EXPECT_GT(refused, 0);
    }
  }
  EXPECT_FALSE(peer::IsFerHostileMode("ddz-short-deal"));
}

}  // namespace
