// The mahjong tables' automatic player: the hand's distance to a win, the chows that bring it
// nearer, the discard after one, the listen declaration; and seeded tables of automatic players
// that chow and listen where their program lets them.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>
#include <string>

#include "mahjong/dremasol/game/dremasol_protocol.h"
#include "tools/peer/mj_robot.h"
#include "tools/peer/tests/mj_record_checks.h"
#include "tools/peer/tests/mj_test_table.h"

namespace {

using namespace mahjong;
using peer_testing::CMjTestTable;
using peer_testing::MjFastOptions;
using peer_testing::MjUserOf;

// Tiles: 0x01-0x09 characters, 0x11-0x19 bamboos, 0x21-0x29 dots, 0x31-0x37 honours.
struct tagHand {
  BYTE counts[MJ_KIND_COUNT] = {};
  tagHand(std::initializer_list<BYTE> tiles) {
    for (BYTE t : tiles) counts[TileToIndex(t)]++;
  }
};

TEST(MjRobot, DistanceToAWin) {
  struct tagCase {
    const char* what;
    tagHand hand;
    BYTE melds;
    int distance;
  };
  const tagCase cases[] = {
      {"won", {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x21, 0x22, 0x23, 0x15, 0x15}, 0, -1},
      {"waits on a pair", {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x21, 0x22, 0x23, 0x15}, 0, 0},
      {"waits on a run", {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x21, 0x22, 0x15, 0x15}, 0, 0},
      {"one away", {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x21, 0x23, 0x15, 0x19}, 0, 1},
      {"nothing fits", {0x01, 0x09, 0x11, 0x19, 0x21, 0x29, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37}, 0, 8},
      {"honours pung and pair", {0x31, 0x31, 0x31, 0x32, 0x32, 0x01, 0x02, 0x03, 0x24, 0x25, 0x26, 0x17, 0x18}, 0, 0},
      {"four melds made, one tile", {0x33}, 4, 0},
      {"four melds made, the pair", {0x33, 0x33}, 4, -1},
      {"two made, two apart", {0x01, 0x02, 0x03, 0x11, 0x13, 0x35, 0x36}, 2, 1},
      {"a run does not leave its suit", {0x08, 0x09, 0x11, 0x28, 0x29, 0x21, 0x31}, 2, 2},
  };
  for (const tagCase& c : cases) EXPECT_EQ(peer::WinDistance(c.hand.counts, c.melds), c.distance) << c.what;
  // What cannot be a hand is far from a win, whatever it holds.
  BYTE five[MJ_KIND_COUNT] = {};
  five[0] = 5;
  EXPECT_EQ(peer::WinDistance(five, 0), 8);
  BYTE fifteen[MJ_KIND_COUNT] = {};
  for (int i = 0; i < 5; ++i) fifteen[i] = 3;
  EXPECT_EQ(peer::WinDistance(fifteen, 0), 8);
  EXPECT_EQ(peer::WinDistance(tagHand{0x01}.counts, 5), 8);
}

// Hands built from four melds and a pair, one tile taken out and another put in: the distance
// says "waits" exactly where the rule object finds a waiting tile, and "won" where it finds a win.
TEST(MjRobot, DistanceAgreesWithTheRuleObject) {
  for (enRuleSet set : {RULES_DREMASOL, RULES_BORTELAN}) {
    const CGameRules rules(set);
    std::uint32_t rng = 12345u + set;
    auto next = [&](std::uint32_t n) {
      rng = rng * 1664525u + 1013904223u;
      return (rng >> 8) % n;
    };
    int waiting = 0, notWaiting = 0, won = 0;
    for (int round = 0; round < 3000; ++round) {
      BYTE counts[MJ_KIND_COUNT] = {};
      int tiles = 0;
      while (tiles < 12) {
        const int k = int(next(MJ_KIND_COUNT));
        if (next(2) == 0 && IsRunStartIndex(k) && counts[k] < 4 && counts[k + 1] < 4 && counts[k + 2] < 4) {
          ++counts[k], ++counts[k + 1], ++counts[k + 2];
          tiles += 3;
        } else if (counts[k] <= 1) {
          counts[k] += 3;
          tiles += 3;
        }
      }
      int pair;
      do pair = int(next(MJ_KIND_COUNT));
      while (counts[pair] > 2);
      counts[pair] += 2;
      BYTE none[MJ_KIND_COUNT];
      EXPECT_EQ(peer::WinDistance(counts, 0), -1);
      --counts[pair];
      CHuRightMask rights;
      EXPECT_EQ(rules.CheckWinningHand(counts, nullptr, 0, TileFromIndex(BYTE(pair)), &rights), MJ_ACT_HU);
      ++counts[pair];
      ++won;
      // One out: waiting; one other in: maybe.
      int out;
      do out = int(next(MJ_KIND_COUNT));
      while (counts[out] == 0);
      --counts[out];
      EXPECT_EQ(peer::WinDistance(counts, 0), 0);
      EXPECT_GT(rules.FindWaitingTiles(counts, nullptr, 0, none), 0);
      int swap;
      do swap = int(next(MJ_KIND_COUNT));
      while (counts[swap] == 0);
      int in;
      do in = int(next(MJ_KIND_COUNT));
      while (counts[in] >= 4 || in == swap);
      --counts[swap];
      ++counts[in];
      const bool waits = rules.FindWaitingTiles(counts, nullptr, 0, none) > 0;
      const int distance = peer::WinDistance(counts, 0);
      EXPECT_EQ(distance == 0, waits) << "distance " << distance;
      EXPECT_LE(distance, 2) << "one tile changed twice";
      ++(waits ? waiting : notWaiting);
      if (HasFailure()) return;
    }
    EXPECT_GT(waiting, 100);
    EXPECT_GT(notWaiting, 100);
    EXPECT_EQ(won, 3000);
  }
}

TEST(MjRobot, NearestDiscardLeavesTheHandNearestAWin) {
  struct tagCase {
    const char* what;
    tagHand hand;
    BYTE melds;
    std::vector<BYTE> discards;  // any of these
  };
  const tagCase cases[] = {
      // East, 5 dots and 5 bamboos each leave one away; the lone honour is needed least.
      {"lone honour", {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x21, 0x22, 0x25, 0x31, 0x15}, 0, {0x31}},
      // Either single leaves the hand waiting on the other; a tile of a run would not.
      {"keeps the wait", {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x21, 0x22, 0x23, 0x15, 0x17}, 0,
       {0x15, 0x17}},
      // Both leave a waiting hand; the honour has no neighbours.
      {"after two melds", {0x01, 0x02, 0x03, 0x11, 0x12, 0x13, 0x27, 0x35}, 2, {0x35}},
      // A pair broken is a pair the hand would miss: the 1 of characters goes.
      {"keeps the pair", {0x01, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x21, 0x22, 0x23, 0x16, 0x16, 0x24, 0x25}, 0, {0x01}},
  };
  for (const tagCase& c : cases) {
    const BYTE discard = peer::NearestDiscard(c.hand.counts, c.melds);
    EXPECT_NE(std::find(c.discards.begin(), c.discards.end(), discard), c.discards.end())
        << c.what << ": " << int(discard);
  }
  const BYTE none[MJ_KIND_COUNT] = {};
  EXPECT_EQ(peer::NearestDiscard(none, 0), 0);
}

TEST(MjRobot, ChowsOnlyWhenTheHandComesNearerAWin) {
  struct tagCase {
    const char* what;
    tagHand hand;
    BYTE melds;
    BYTE offers;
    BYTE tile;
    BYTE chow;
  };
  const BYTE all = MJ_ACT_CHI_ANY;
  const tagCase cases[] = {
      {"completes a partial run", {0x01, 0x02, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x21, 0x22, 0x23, 0x31, 0x32}, 0,
       MJ_ACT_CHI_RIGHT, 0x03, MJ_ACT_CHI_RIGHT},
      {"breaks two runs of a waiting hand", {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x21, 0x22, 0x23, 0x15},
       0, MJ_ACT_CHI_CENTER, 0x04, 0},
      // 3m 5m 6m 6m with 4m: 345 leaves the 6m pair and the hand waits; 456 leaves 3m and 6m apart.
      {"of the two, the one that helps", {0x03, 0x05, 0x06, 0x06, 0x14, 0x15, 0x16, 0x21, 0x22, 0x23, 0x31, 0x31, 0x35},
       0, MJ_ACT_CHI_LEFT | MJ_ACT_CHI_CENTER, 0x04, MJ_ACT_CHI_CENTER},
      {"only the one that does not", {0x03, 0x05, 0x06, 0x06, 0x14, 0x15, 0x16, 0x21, 0x22, 0x23, 0x31, 0x31, 0x35}, 0,
       MJ_ACT_CHI_LEFT, 0x04, 0},
      {"a chow the hand cannot make", {0x01, 0x09, 0x11, 0x19, 0x21, 0x29, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37}, 0,
       all, 0x05, 0},
      {"no chow offered", {0x01, 0x02, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x21, 0x22, 0x23, 0x31, 0x32}, 0,
       MJ_ACT_PENG, 0x03, 0},
      {"a run past the suit", {0x08, 0x09, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x21, 0x22, 0x23, 0x31, 0x32}, 0,
       MJ_ACT_CHI_LEFT, 0x09, 0},
      {"with melds made", {0x02, 0x03, 0x31, 0x32}, 3, all, 0x01, MJ_ACT_CHI_LEFT},
      {"no fifth meld", {0x02, 0x03}, 4, all, 0x01, 0},
  };
  for (const tagCase& c : cases) EXPECT_EQ(peer::HelpfulChow(c.hand.counts, c.melds, c.offers, c.tile), c.chow) << c.what;
}

TEST(MjRobot, ListenDiscardWaitsOnTheMostTilesStillLive) {
  const CGameRules rules(RULES_BORTELAN);
  // 123m 456m 789m 123p with 5s and 9s: either single waits on the other.
  const tagHand hand{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x21, 0x22, 0x23, 0x15, 0x19};
  struct tagCase {
    const char* what;
    BYTE seen5, seen9;  // of each, seen on the table with the own one
    BYTE discard;
  };
  const tagCase cases[] = {
      {"every 9s seen: wait on 5s", 1, 4, 0x19},
      {"every 5s seen: wait on 9s", 4, 1, 0x15},
      {"more 9s left", 3, 1, 0x15},
  };
  for (const tagCase& c : cases) {
    BYTE seen[MJ_KIND_COUNT] = {};
    for (int i = 0; i < MJ_KIND_COUNT; ++i) seen[i] = hand.counts[i];
    seen[TileToIndex(0x15)] = c.seen5;
    seen[TileToIndex(0x19)] = c.seen9;
    EXPECT_EQ(peer::ListenDiscard(rules, hand.counts, nullptr, 0, seen), c.discard) << c.what;
  }
  const tagHand far{0x01, 0x09, 0x11, 0x19, 0x21, 0x29, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x02};
  const BYTE seen[MJ_KIND_COUNT] = {};
  EXPECT_EQ(peer::ListenDiscard(rules, far.counts, nullptr, 0, seen), 0) << "no discard keeps a wait";
}

// Seeded tables of four automatic players and a watcher: Bortelan's and Dremasol's players chow
// and declare listen, Kestova's (no chows, no listen) never; a listening hand always waits; the
// watcher gets only records its program takes.
TEST(MjRobot, AutomaticPlayersChowAndListenWhereTheProgramHasIt) {
  for (const char* game : {"bmj", "dmj", "kmj"}) {
    SCOPED_TRACE(game);
    const bool chowsAndListens = std::string(game) != "kmj";
    unsigned chows = 0, listens = 0, hands = 0;
    for (std::uint32_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(seed);
      CMjTestTable t(game, MjFastOptions(seed));
      for (WORD c = 0; c < 4; ++c) t.table.SetOccupied(c, true);
      ASSERT_TRUE(t.table.LookOn(77, 1));
      bool listened[4] = {};
      bool waits = true;
      unsigned ended = 0, declared = 0;  // chairs of a hand that listened
      ASSERT_TRUE(t.RunUntil([&] {
        const peer::CMjGame& g = *t.game();
        for (WORD c = 0; c < 4 && g.Playing(); ++c) {
          if (g.ListenMode(c) == 0) continue;
          listened[c] = true;
          const peer::CMjRound& r = g.Round();
          if (r.HandSize(c) % 3 != 1) continue;
          BYTE out[MJ_KIND_COUNT];
          waits &= r.Rules().FindWaitingTiles(r.Counts(c), r.Melds(c), r.MeldCount(c), out) > 0;
        }
        if (g.HandsPlayed() != ended) {
          ended = g.HandsPlayed();
          for (bool& l : listened) {
            declared += l ? 1 : 0;
            l = false;
          }
        }
        return g.HandsPlayed() >= 6;
      }));
      listens += declared;
      EXPECT_TRUE(waits) << "a listening hand keeps its wait";
      const peer::CMjGame& g = *t.game();
      chows += g.ClaimsMade(MJ_ACT_CHI_LEFT) + g.ClaimsMade(MJ_ACT_CHI_CENTER) + g.ClaimsMade(MJ_ACT_CHI_RIGHT);
      hands += g.HandsPlayed();
      for (const peer_testing::tagHostMessage& m : t.host.inbox[77]) {
        if (m.main == 100) EXPECT_TRUE(peer_testing::MjSoundEvent(game, m.sub, m.body)) << "sub " << m.sub;
      }
      if (std::string(game) == "dmj") {
        // Every declaration reaches the table.
        EXPECT_EQ(t.host.Game(77, dremasol::MJ_EVT_LISTEN).size(), declared);
      }
    }
    if (chowsAndListens) {
      EXPECT_GT(chows, 0u) << "in " << hands << " hands";
      EXPECT_GT(listens, 0u) << "in " << hands << " hands";
    } else {
      EXPECT_EQ(chows, 0u);
      EXPECT_EQ(listens, 0u);
    }
  }
}

// A player whose clock runs out is moved by the automatic player, but never into a listen.
TEST(MjRobot, APlayerOutOfTimeIsNeverDeclaredListening) {
  for (const char* game : {"bmj", "dmj"}) {
    SCOPED_TRACE(game);
    CMjTestTable t(game, MjFastOptions(2));
    ASSERT_TRUE(t.table.SitDown(MjUserOf(0), 0));
    bool everListening = false;
    unsigned robotListens = 0;
    ASSERT_TRUE(t.RunUntil(
        [&] {
          const peer::CMjGame& g = *t.game();
          if (!g.Playing()) t.Ready(MjUserOf(0));
          everListening |= g.ListenMode(0) != 0;
          for (WORD c = 1; c < 4; ++c) robotListens += g.ListenMode(c) != 0;
          return g.HandsPlayed() >= 4;
        },
        36000000, 500));
    EXPECT_FALSE(everListening);
    EXPECT_GT(robotListens, 0u) << "the automatic chairs do";
  }
}

}  // namespace
