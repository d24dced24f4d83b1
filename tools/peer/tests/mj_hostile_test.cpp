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
    EXPECT_TRUE(game == "bmj" ? peer::IsBmjHostileMode(c.mode) : peer::IsMjHostileMode(c.mode));
    peer::tagMjOptions options = MjFastOptions(3);
    options.hostile = c.mode;
    CMjWiredTable w(c.game, options, MjClients(game));
    w.expectRefusals = true;
    CMjClientBase& me = w.Sit(0);
    ASSERT_TRUE(w.t.Ready(MjUserOf(0)));
    // The server plays on by its own clocks whatever the client makes of it: hands end.
    ASSERT_TRUE(w.RunUntil([&] {
      if (!w.t.game()->Playing()) w.t.Ready(MjUserOf(0));
      return w.t.game()->HandsPlayed() >= 2;
    })) << "the table stopped";
    if (c.sub == 0) {
      ASSERT_TRUE(w.t.game()->Playing() || w.t.Ready(MjUserOf(0)));
      ASSERT_TRUE(w.RunUntil([&] { return w.t.game()->Playing(); }, 60000));
      const std::size_t before = me.refused;
      ASSERT_TRUE(w.t.AskScene(MjUserOf(0)));
      EXPECT_FALSE(MjSoundScene(c.game, 101, w.t.host.LastFrame(MjUserOf(0), frame::GF_SCENE)->body));
      w.Pump();
      EXPECT_GT(me.refused, int(before)) << "the model refuses the scene";
      continue;
    }
    int bad = 0;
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
    for (DWORD user : {MjUserOf(2), DWORD(77)})
      for (const tagHostMessage& m : t.host.inbox[user])
        if (m.main == 100) EXPECT_TRUE(MjSoundEvent(game, m.sub, m.body)) << "sub " << m.sub;
  }
}

}  // namespace
