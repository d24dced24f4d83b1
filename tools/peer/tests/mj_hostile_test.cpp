// The mahjong tables' hostile modes: each sends one kind of record the program's own checks and
// its real table model refuse, and the table plays on.
#include <gtest/gtest.h>

#include "tools/peer/bmj_game.h"
#include "tools/peer/kmj_game.h"
#include "tools/peer/tests/mj_record_checks.h"
#include "tools/peer/tests/mj_clients.h"

namespace {

using namespace peer_testing;

TEST(MjHostile, EachModeSendsWhatTheProgramRefuses) {
  struct {
    const char* game;
    const char* mode;
    WORD sub;  // the record that goes wrong; 0 the scene
  } cases[] = {
      {"kmj", "kmj-short-start", kestova::MJ_EVT_ROUND_START}, {"kmj", "kmj-bad-chair", kestova::MJ_EVT_DRAW},
      {"kmj", "kmj-loose-tile", kestova::MJ_EVT_CLAIM_PROMPT}, {"kmj", "kmj-end-counts", kestova::MJ_EVT_ROUND_END},
      {"kmj", "kmj-wrong-scene", 0},                           {"dmj", "kmj-wrong-scene", 0},
      {"dmj", "kmj-bad-chair", kestova::MJ_EVT_DRAW},          {"bmj", "bmj-short-result", bortelan::MJ_EVT_CLAIM_RESULT},
      {"bmj", "bmj-bad-chair", bortelan::MJ_EVT_ROUND_END},    {"bmj", "bmj-wrong-scene", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.game) + " " + c.mode);
    const std::string game = c.game;
    // The dmj cases use kmj mode names, so they go through the same predicate as kmj. Only bmj has
    // its own.
    EXPECT_TRUE(game == "bmj" ? peer::IsBmjHostileMode(c.mode) : peer::IsMjHostileMode(c.mode));
    peer::tagMjOptions options = MjFastOptions(3);
    options.hostile = c.mode;
    CMjWiredTable w(c.game, options, MjClients(game));
    // Set before the client sits, so that refusals are expected from the first record it gets.
    w.expectRefusals = true;
    CMjClientBase& me = w.Sit(0);
    // Sent straight to the table and not through the model's RequestStart, so the hand does not
    // depend on a model that may have refused its scene.
    ASSERT_TRUE(w.t.Ready(MjUserOf(0)));
    // The server plays on by its own clocks whatever the client makes of it: hands end.
    ASSERT_TRUE(w.RunUntil([&] {
      // The step function runs again and again, so it readies the player whenever no hand is on.
      // Its result is ignored; the count of ended hands decides.
      if (!w.t.game()->Playing()) w.t.Ready(MjUserOf(0));
      return w.t.game()->HandsPlayed() >= 2;
    })) << "the table stopped";
    if (c.sub == 0) {
      // The two hands may have left the table idle, but the check below is for the playing scene,
      // status 101. A new hand is started if needed.
      ASSERT_TRUE(w.t.game()->Playing() || w.t.Ready(MjUserOf(0)));
      ASSERT_TRUE(w.RunUntil([&] { return w.t.game()->Playing(); }, 60000));
      const std::size_t before = me.refused;
      ASSERT_TRUE(w.t.AskScene(MjUserOf(0)));
      // The frame is judged by the record checks first. Only the Pump after it brings the scene to
      // the model, whose refusal count must then rise above before.
      EXPECT_FALSE(MjSoundScene(c.game, 101, w.t.host.LastFrame(MjUserOf(0), frame::GF_SCENE)->body));
      w.Pump();
      EXPECT_GT(me.refused, int(before)) << "the model refuses the scene";
      continue;
    }
    int bad = 0;
    // Counts the unsound records of this kind. One is enough, since a mode need not spoil every
    // record it sends.
    for (const auto& b : w.t.host.Game(MjUserOf(0), c.sub)) bad += !MjSoundEvent(c.game, c.sub, b);
    EXPECT_GT(bad, 0);
    EXPECT_GT(me.refused, 0) << "the model refuses it";
  }
  EXPECT_FALSE(peer::IsMjHostileMode("fer-bad-chair"));
  EXPECT_FALSE(peer::IsBmjHostileMode("kmj-bad-chair"));
}

// An honest table sends only records the programs take, to players and watchers alike.
TEST(MjHostile, AnHonestTableSendsOnlySoundRecords) {
  for (const char* game : {"kmj", "dmj", "bmj"}) {
    SCOPED_TRACE(game);
    CMjTestTable t(game, MjFastOptions(8));
    ASSERT_TRUE(t.table.SitDown(MjUserOf(2), 2));
    ASSERT_TRUE(t.table.LookOn(77, 2));
    ASSERT_TRUE(t.Ready(MjUserOf(2)));
    ASSERT_TRUE(t.RunUntil([&] {
      if (!t.game()->Playing()) t.Ready(MjUserOf(2));
      return t.game()->HandsPlayed() >= 3;
    }));
    // The watcher at chair 2 has its own inbox, so its records are checked apart from the
    // player's. Only main 100, the game messages, is looked at; scenes are not.
    for (DWORD user : {MjUserOf(2), DWORD(77)})
      for (const tagHostMessage& m : t.host.inbox[user])
        if (m.main == 100) {
          EXPECT_TRUE(MjSoundEvent(game, m.sub, m.body)) << "sub " << m.sub;
        }
  }
}

}  // namespace

namespace {

// The order of this list sets the priority, not the numeric value of the bits. An offer of pung
// and left chow gives the pung, and no offer gives 0.
BYTE TopBit(BYTE bits) {
  for (BYTE b : {mahjong::MJ_ACT_HU, mahjong::MJ_ACT_GANG, mahjong::MJ_ACT_PENG, mahjong::MJ_ACT_CHI_LEFT,
                 mahjong::MJ_ACT_CHI_CENTER, mahjong::MJ_ACT_CHI_RIGHT})
    if (bits & b) return b;
  return 0;
}

// Kong and pung share rank 2, so between two chairs holding them only the distance from the
// discarder decides.
int RankOf(BYTE action) {
  if (action == mahjong::MJ_ACT_HU) return 3;
  if (action == mahjong::MJ_ACT_GANG || action == mahjong::MJ_ACT_PENG) return 2;
  return action != 0 ? 1 : 0;
}

}  // namespace

// Four players at a Bortelan table answer every claim open to them: the window goes to the best
// claim, a win before a kong or pung before a chow, the nearest chair after the discarder first.
TEST(MjTable, ClaimWindowsGoByPriority) {
  CMjTestTable t("bmj", MjFastOptions(12));
  for (WORD c = 0; c < 4; ++c) ASSERT_TRUE(t.table.SitDown(MjUserOf(c), c));
  int contested = 0, windows = 0, overtaken = 0;
  // Runs until three windows had several claimers, a farther chair has won one and six hands are
  // over. The step limit only stops a table that never gets there.
  for (int step = 0; step < 400000 && (contested < 3 || overtaken == 0 || t.game()->HandsPlayed() < 6); ++step) {
    peer::CMjGame& g = *t.game();
    if (!g.Playing()) {
      for (WORD c = 0; c < 4; ++c) t.Ready(MjUserOf(c));
      t.Advance(600);
      continue;
    }
    if (g.ClaimWindow()) {
      const WORD from = g.Round().LastDiscarder();
      // The claimed tile is the newest in the discarder's row. An open window follows a discard,
      // so the count is at least 1 here.
      const BYTE tile = g.Round().Discards(from)[g.Round().DiscardCount(from) - 1];
      WORD expected = 0xFFFF, first = 0xFFFF;
      int best = 0, claimers = 0;
      BYTE answers[4] = {};
      for (int k = 1; k < 4; ++k) {
        // Walks the chairs in turn order after the discarder: from chair 2 it visits 3, 0 and 1.
        const WORD c = WORD((from + k) % 4);
        answers[c] = TopBit(g.Offers(c));
        if (answers[c] == 0) continue;
        ++claimers;
        if (first == 0xFFFF) first = c;
        // The strict comparison keeps the nearer chair on a tie. With chair 0 discarding, a chow
        // at 1 and pungs at 2 and 3 give expected 2 and first 1, which counts as overtaken.
        if (RankOf(answers[c]) > best) {
          best = RankOf(answers[c]);
          expected = c;
        }
      }
      ++windows;
      contested += claimers > 1;
      overtaken += expected != first;  // a farther chair's better claim
      // Taken before any answer goes out, because the last answer can close the window and even
      // end the hand.
      const unsigned hands = g.HandsPlayed();
      const std::size_t results = t.host.Game(MjUserOf(0), bortelan::MJ_EVT_CLAIM_RESULT).size();
      for (int k = 1; k < 4; ++k) {
        const WORD c = WORD((from + k) % 4);
        // Offers are read afresh for each chair, so one whose offer has gone by now sends nothing.
        if (g.Offers(c) != 0) {
          ASSERT_TRUE(t.Send(MjUserOf(c), bortelan::MJ_REQ_CLAIM, {answers[c], tile, 0, 0}));
        }
      }
      ASSERT_FALSE(g.ClaimWindow()) << "every answer given: the window closes";
      // A win shows as one more ended hand, with the discarder as provider. Any other claim shows
      // as one new claim result.
      if (best == 3) {
        ASSERT_EQ(hands + 1, g.HandsPlayed());
        EXPECT_EQ(expected, g.LastEnd().winner);
        EXPECT_EQ(from, g.LastEnd().provider);
      } else {
        const auto all = t.host.Game(MjUserOf(0), bortelan::MJ_EVT_CLAIM_RESULT);
        ASSERT_EQ(results + 1, all.size());
        // The chair is a little-endian word in bytes 0 and 1, so 3, 0 reads as chair 3. Byte 6
        // holds the action granted.
        EXPECT_EQ(expected, WORD(all.back()[0] | all.back()[1] << 8));
        EXPECT_EQ(answers[expected], all.back()[6]);
      }
      continue;
    }
    const WORD c = g.Current();
    // With no current chair the value is 0xFFFF, which fails c < 4. During the opening nobody
    // discards yet, so both cases fall through to letting time pass.
    if (c < 4 && !g.Opening()) {
      BYTE tiles[14];
      const BYTE n = g.Round().HandTiles(c, tiles);
      ASSERT_GT(n, 0);
      ASSERT_TRUE(t.Send(MjUserOf(c), bortelan::MJ_REQ_DISCARD, {tiles[n - 1]}));
      continue;
    }
    // Time moves only when no player can act, so the players answer before their clocks run.
    t.Advance(100);
  }
  EXPECT_GE(contested, 3) << "windows with more than one claimer, of " << windows;
  EXPECT_GT(overtaken, 0) << "a better claim from a farther chair";
}
