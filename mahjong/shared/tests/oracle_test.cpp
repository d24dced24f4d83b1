// The engine against the brute-force reference: exhaustively over small families of hands, and
// over a large random set built around melds and pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

#include "hand_maker.h"
#include "mahjong/shared/game_rules.h"
#include "split_oracle.h"

using namespace mahjong;

namespace {

// Reads exactly 34 entries, so counts must hold at least that many. Kinds 0-26 are the suits and
// 27-33 the honours, a numbering both sides share.
oracle::Counts ToOracle(const std::vector<BYTE>& counts) {
  oracle::Counts c{};
  for (int i = 0; i < 34; ++i) c[i] = counts[i];
  return c;
}

std::vector<BYTE> KindsOf(const std::vector<tagMeldItem>& melds) {
  std::vector<BYTE> kinds;
  for (const tagMeldItem& m : melds) kinds.push_back(m.kind);
  return kinds;
}

// The distinct splits the engine lists, in the reference's terms (found melds only).
std::vector<oracle::Split> EngineSplits(const CGameRules& rules, const std::vector<BYTE>& counts,
                                        const std::vector<tagMeldItem>& melds) {
  CRecordArray<tagMeldSplit> splits;
  rules.SplitIntoMelds(counts.data(), melds.data(), BYTE(melds.size()), splits);
  // The set drops repeats from the engine and yields splits in the order of Split::operator<, the
  // order AllSplits also sorts by, so the two vectors can be compared directly.
  std::set<oracle::Split> distinct;
  for (const tagMeldSplit& s : splits) {
    oracle::Split o{oracle::KindOf(s.pairTile), {}};
    // Slots before melds.size() belong to the melds passed in, so reading starts after them and
    // ends at a zero kind or at the fourth slot: with two given melds only slots 2 and 3 are read.
    // A run has to be reported by its lowest tile to match the reference's low kind.
    for (size_t k = melds.size(); k < 4 && s.kinds[k] != 0; ++k)
      o.melds.push_back({s.kinds[k] == MJ_ACT_PENG, oracle::KindOf(s.centerTiles[k])});
    std::sort(o.melds.begin(), o.melds.end());
    distinct.insert(o);
  }
  return {distinct.begin(), distinct.end()};
}

// Holds one rule object per rule set and puts the same hand to the reference and the engine. The
// ASSERT macros leave just the method they stand in, so a loop that should stop at the first
// mismatch has to test HasFatalFailure itself.
class CChecker {
 public:
  CChecker() : dremasol_(RULES_DREMASOL), bortelan_(RULES_BORTELAN) {}

  // A hand of 3k+2 tiles: the split lists and, for every tile it holds, the winning check.
  void CheckFull(const std::vector<BYTE>& counts, const std::vector<tagMeldItem>& melds, bool splits) {
    const oracle::Verdict want = oracle::Judge(ToOracle(counts), KindsOf(melds));
    if (splits) {
      // AllSplits knows nothing of given melds, so its list counts only when Judge found a win.
      // With one given meld and 14 tiles it may find four melds, five in all; Judge rejects that
      // and the engine's list must be empty.
      const std::vector<oracle::Split> reference = want.win ? oracle::AllSplits(ToOracle(counts)) : std::vector<oracle::Split>{};
      ASSERT_EQ(EngineSplits(bortelan_, counts, melds), reference) << Show(counts, melds);
      ASSERT_EQ(EngineSplits(dremasol_, counts, melds), reference) << Show(counts, melds);
    }
    for (int t = 0; t < MJ_KIND_COUNT; ++t) {
      if (counts[t] == 0) continue;
      // The winning check wants the hand without the last tile and that tile apart, so each held
      // kind takes a turn as the last one; the verdict must not depend on which.
      std::vector<BYTE> without = counts;
      --without[t];
      CHuRightMask rights;
      const BYTE tile = TileFromIndex(BYTE(t));
      ASSERT_EQ(bortelan_.CheckWinningHand(without.data(), melds.data(), BYTE(melds.size()), tile, &rights) != 0,
                want.win)
          << Show(counts, melds);
      ASSERT_EQ(rights.GetWord(), want.rights) << Show(counts, melds);
      // The mask still holds the bits of the Bortelan call, so the comparison below also shows
      // that the engine overwrites them, down to zero when the hand does not win.
      ASSERT_EQ(dremasol_.CheckWinningHand(without.data(), melds.data(), BYTE(melds.size()), tile, &rights) != 0,
                want.win)
          << Show(counts, melds);
      ASSERT_EQ(rights.GetWord(), want.win ? MJ_HU_ZHI_CI : 0u);
      ++checks_;
    }
  }

  // A hand of 3k+1 tiles: its waits.
  void CheckWaiting(const std::vector<BYTE>& counts, const std::vector<tagMeldItem>& melds) {
    const std::vector<int> want = oracle::Waits(ToOracle(counts), KindsOf(melds));
    BYTE out[MJ_KIND_COUNT];
    const BYTE n = dremasol_.FindWaitingTiles(counts.data(), melds.data(), BYTE(melds.size()), out);
    std::vector<int> got;
    for (int i = 0; i < n; ++i) got.push_back(oracle::KindOf(out[i]));
    // The reference lists kinds in ascending order, so the engine has to return them ascending and
    // without repeats to pass.
    ASSERT_EQ(got, want) << Show(counts, melds);
    ++checks_;
  }

  // A hand of 3k+2 tiles: the discards that leave it waiting.
  void CheckListen(const std::vector<BYTE>& counts, const std::vector<tagMeldItem>& melds) {
    // Built from the definition: take one tile of a held kind away and keep the kind if what is
    // left has a wait. Kinds are tried in ascending order, which the engine's list must match.
    std::vector<int> want;
    for (int k = 0; k < 34; ++k) {
      if (counts[k] == 0) continue;
      oracle::Counts c = ToOracle(counts);
      --c[k];
      if (!oracle::Waits(c, KindsOf(melds)).empty()) want.push_back(k);
    }
    BYTE out[MJ_KIND_COUNT];
    const BYTE n = bortelan_.FindListenDiscards(counts.data(), melds.data(), BYTE(melds.size()), out);
    std::vector<int> got;
    for (int i = 0; i < n; ++i) got.push_back(oracle::KindOf(out[i]));
    ASSERT_EQ(got, want) << Show(counts, melds);
    ASSERT_EQ(bortelan_.FindListenTiles(counts.data(), melds.data(), BYTE(melds.size())),
              want.empty() ? 0 : MJ_ACT_LISTEN);
    ++checks_;
  }

  // Rises only past the last assertion of a comparison, so the tests can use it to show that their
  // loops did real work.
  long checks() const { return checks_; }

  static std::string Show(const std::vector<BYTE>& counts, const std::vector<tagMeldItem>& melds) {
    std::string s = "hand";
    char buf[16];
    for (int i = 0; i < MJ_KIND_COUNT; ++i)
      for (int n = 0; n < counts[i]; ++n) {
        std::snprintf(buf, sizeof buf, " %02X", TileFromIndex(BYTE(i)));
        s += buf;
      }
    s += " melds";
    for (const tagMeldItem& m : melds) {
      std::snprintf(buf, sizeof buf, " %02X/%02X", m.kind, m.centerTile);
      s += buf;
    }
    return s;
  }

 private:
  CGameRules dremasol_, bortelan_;
  long checks_ = 0;
};

// Every count array over `kinds` consecutive kinds from `first`, counts 0-4, of a total in `totals`.
void ForEachHand(int first, int kinds, const std::set<int>& totals, int maxTotal,
                 const std::function<void(const std::vector<BYTE>&)>& visit) {
  std::vector<BYTE> counts(MJ_KIND_COUNT, 0);
  // One recursion level per kind, with the tiles used so far passed down as total; a std::function
  // lets the lambda call itself. The visitor gets the working array itself, so it must copy the
  // counts before changing them.
  std::function<void(int, int)> fill = [&](int k, int total) {
    if (k == kinds) {
      if (totals.count(total)) visit(counts);
      return;
    }
    // maxTotal only prunes: with 12 tiles placed and a limit of 14, n stops at 2. It must be no
    // smaller than the largest wanted total, or those hands are silently left out.
    for (int n = 0; n <= 4 && total + n <= maxTotal; ++n) {
      counts[first + k] = BYTE(n);
      fill(k + 1, total + n);
    }
    counts[first + k] = 0;
  };
  fill(0, 0);
}

}  // namespace

TEST(AgainstReference, EveryHandOfOneSuit) {
  CChecker checker;
  long hands = 0;
  ForEachHand(18, 9, {2, 5, 8, 11, 14}, 14, [&](const std::vector<BYTE>& counts) {
    ++hands;
    checker.CheckFull(counts, {}, true);
  });
  EXPECT_GT(hands, 100000);
  EXPECT_GT(checker.checks(), hands);
}

// The reference has no runs among kinds 27-33, so only pungs and a pair can win here; the engine
// must not join neighbouring honours.
TEST(AgainstReference, EveryHonourHandAndItsWaits) {
  CChecker checker;
  ForEachHand(27, 7, {2, 5, 8, 11, 14}, 14, [&](const std::vector<BYTE>& counts) { checker.CheckFull(counts, {}, true); });
  ForEachHand(27, 7, {1, 4, 7, 10, 13}, 13, [&](const std::vector<BYTE>& counts) { checker.CheckWaiting(counts, {}); });
  EXPECT_GT(checker.checks(), 10000);
}

TEST(AgainstReference, EveryWaitingHandOfOneSuitUpToTenTiles) {
  // Thirteen-tile waits come from the random sets; the reference is too slow for all of them.
  CChecker checker;
  ForEachHand(9, 9, {1, 4, 7, 10}, 10, [&](const std::vector<BYTE>& counts) { checker.CheckWaiting(counts, {}); });
  EXPECT_GT(checker.checks(), 20000);
}

TEST(AgainstReference, RandomHandsWithAndWithoutMelds) {
  CChecker checker;
  std::mt19937 rng(20240607);
  for (int round = 0; round < 6000; ++round) {
    // The concealed part shrinks by three per meld: 14, 11, 8, 5 or 2 tiles. The cycles 5, 7 and 3
    // share no factor, so within 105 rounds each meld count meets both the -1 rounds and the split
    // comparison.
    const int melds = round % 5;
    const int changes = round % 7 == 6 ? -1 : int(rng() % 4);
    const handmaker::tagHand full = handmaker::MakeHand(rng, 14 - 3 * melds, melds, changes);
    checker.CheckFull(full.counts, full.melds, round % 3 == 0);
    checker.CheckListen(full.counts, full.melds);
    const handmaker::tagHand waiting = handmaker::MakeHand(rng, 13 - 3 * melds, melds, changes);
    checker.CheckWaiting(waiting.counts, waiting.melds);
    if (HasFatalFailure()) return;
  }
}

TEST(AgainstReference, RandomHandsOfEverySize) {
  // Hands short of melds (the engine splits them all the same) and too long for their melds.
  CChecker checker;
  std::mt19937 rng(77);
  for (int round = 0; round < 3000; ++round) {
    const int melds = int(rng() % 5);
    const int tiles = 1 + int(rng() % 14);
    const handmaker::tagHand hand = handmaker::MakeHand(rng, tiles, melds, int(rng() % 3));
    // A multiple of three can be neither a full hand nor a waiting one and is skipped. The meld
    // count is drawn apart from the size, so 14 tiles may come with four melds, where the
    // reference finds no win.
    if (tiles % 3 == 2) {
      checker.CheckFull(hand.counts, hand.melds, true);
      checker.CheckListen(hand.counts, hand.melds);
    } else if (tiles % 3 == 1) {
      checker.CheckWaiting(hand.counts, hand.melds);
    }
    if (HasFatalFailure()) return;
  }
}

TEST(AgainstReference, WildcardStandsForAnyKind) {
  // With a wildcard kind set, a hand splits exactly when its wildcards can be read as some kinds
  // that make it split (one or two wildcards; the reference tries every reading).
  std::mt19937 rng(5);
  CGameRules rules(RULES_BORTELAN);
  int wins = 0, tried = 0;
  for (int round = 0; round < 320; ++round) {
    const int w = int(rng() % 34);
    ASSERT_TRUE(rules.SetWildcardKind(BYTE(w)));
    const int melds = round % 3;
    handmaker::tagHand h = handmaker::MakeHand(rng, 14 - 3 * melds, melds, int(rng() % 3));
    const int jokers = 1 + round % 2;
    for (int j = 0; j < jokers; ++j) {
      int k;
      // Kinds are redrawn until one is held and is not the wildcard, so a real tile turns into a
      // wildcard and the hand keeps its size.
      do k = int(rng() % 34);
      while (h.counts[k] == 0 || k == w);
      --h.counts[k];
      ++h.counts[w];
    }
    // Wildcards already dealt add to the swapped ones; three plus two would make five of a kind,
    // so such a hand is dropped and not counted in tried.
    if (h.counts[w] > 4) continue;
    oracle::Counts real = ToOracle(h.counts);
    // The reference takes the wildcards as a number, so they leave the counts first; otherwise
    // they would be counted twice.
    const int wc = real[w];
    real[w] = 0;
    const bool want = oracle::WinsWithJokers(real, wc, melds);
    CRecordArray<tagMeldSplit> splits;
    ASSERT_EQ(rules.SplitIntoMelds(h.counts.data(), h.melds.data(), BYTE(melds), splits), want)
        << CChecker::Show(h.counts, h.melds) << " wildcard " << w;
    // The winning check takes the same path for every tile of the hand.
    int t = 0;
    while (h.counts[t] == 0) ++t;
    std::vector<BYTE> without = h.counts;
    --without[t];
    ASSERT_EQ(rules.CheckWinningHand(without.data(), h.melds.data(), BYTE(melds), TileFromIndex(BYTE(t)), nullptr) != 0,
              want);
    wins += want;
    ++tried;
  }
  EXPECT_GT(wins, tried / 10);
}

namespace {

// The wildcard searches against the winning check itself (which the test above holds to the
// reference): the waits are the tiles it takes, the listen discards those that leave a wait.
class CWildcardChecker {
 public:
  // EXPECT, since the ASSERT macros return from the function and cannot be used in a constructor.
  explicit CWildcardChecker(int w) : rules_(RULES_BORTELAN) { EXPECT_TRUE(rules_.SetWildcardKind(BYTE(w))); }

  std::vector<int> ReferenceWaits(const std::vector<BYTE>& counts, const std::vector<tagMeldItem>& melds) const {
    std::vector<int> waits;
    for (int t = 0; t < MJ_KIND_COUNT; ++t)
      if (rules_.CheckWinningHand(counts.data(), melds.data(), BYTE(melds.size()), TileFromIndex(BYTE(t)), nullptr))
        waits.push_back(t);
    return waits;
  }

  void CheckWaiting(const std::vector<BYTE>& counts, const std::vector<tagMeldItem>& melds) {
    BYTE out[MJ_KIND_COUNT];
    const BYTE n = rules_.FindWaitingTiles(counts.data(), melds.data(), BYTE(melds.size()), out);
    std::vector<int> got;
    for (int i = 0; i < n; ++i) got.push_back(TileToIndex(out[i]));
    ASSERT_EQ(got, ReferenceWaits(counts, melds)) << CChecker::Show(counts, melds) << " wildcard " << int(rules_.GetWildcardKind());
    waiting_ += !got.empty();
    ++checks_;
  }

  void CheckListen(const std::vector<BYTE>& counts, const std::vector<tagMeldItem>& melds) {
    std::vector<int> want;
    for (int k = 0; k < MJ_KIND_COUNT; ++k) {
      if (counts[k] == 0) continue;
      std::vector<BYTE> without = counts;
      --without[k];
      if (!ReferenceWaits(without, melds).empty()) want.push_back(k);
    }
    BYTE out[MJ_KIND_COUNT];
    const BYTE n = rules_.FindListenDiscards(counts.data(), melds.data(), BYTE(melds.size()), out);
    std::vector<int> got;
    for (int i = 0; i < n; ++i) got.push_back(TileToIndex(out[i]));
    ASSERT_EQ(got, want) << CChecker::Show(counts, melds) << " wildcard " << int(rules_.GetWildcardKind());
    ASSERT_EQ(rules_.FindListenTiles(counts.data(), melds.data(), BYTE(melds.size())), want.empty() ? 0 : MJ_ACT_LISTEN);
    ++checks_;
  }

  long checks() const { return checks_; }
  long waiting() const { return waiting_; }

 private:
  CGameRules rules_;
  long checks_ = 0, waiting_ = 0;
};

}  // namespace

TEST(AgainstReference, EveryOneSuitHandWithWildcardsWaitsAndListens) {
  // The wildcard kind inside the suit (its tiles there are wildcards), and outside it with one or
  // two wildcards added.
  CWildcardChecker inside(4);
  ForEachHand(0, 9, {1, 4, 7}, 7, [&](const std::vector<BYTE>& counts) { inside.CheckWaiting(counts, {}); });
  ForEachHand(0, 9, {2, 5}, 5, [&](const std::vector<BYTE>& counts) { inside.CheckListen(counts, {}); });
  if (HasFatalFailure()) return;
  CWildcardChecker outside(27);
  for (int jokers = 1; jokers <= 2; ++jokers) {
    // The hand is built short by the number of wildcards: with two, totals 2 and 5 become 4 and 7
    // once kind 27 is filled in. The limit of 7 merely prunes less than it could.
    ForEachHand(9, 9, {4 - jokers, 7 - jokers}, 7, [&](const std::vector<BYTE>& hand) {
      std::vector<BYTE> counts = hand;
      counts[27] = BYTE(jokers);
      outside.CheckWaiting(counts, {});
    });
    ForEachHand(9, 9, {5 - jokers}, 5, [&](const std::vector<BYTE>& hand) {
      std::vector<BYTE> counts = hand;
      counts[27] = BYTE(jokers);
      outside.CheckListen(counts, {});
    });
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(inside.checks() + outside.checks(), 10000);
  EXPECT_GT(inside.waiting() + outside.waiting(), 1000);
}

TEST(AgainstReference, RandomHandsWithOneToFourWildcardsWaitAndListen) {
  std::mt19937 rng(11);
  long waiting = 0, checks = 0;
  for (int round = 0; round < 600; ++round) {
    const int w = int(rng() % 34);
    CWildcardChecker checker(w);
    const int melds = round % 4;
    // Listen references are slow (a winning check per tile per discard): one round in four.
    const int tiles = round % 4 != 0 ? 13 - 3 * melds : 14 - 3 * melds;
    handmaker::tagHand h = handmaker::MakeHand(rng, tiles, melds, int(rng() % 3));
    const int others = tiles - h.counts[w];
    // Dividing first keeps the number from moving in step with the meld count: rounds 0, 4, 8 add
    // 1, 2, 1 wildcards, and rounds 5, 6, 7 add 3, 4, 4. The cap at the other tiles lets the
    // redraw loop below end.
    const int jokers = std::min(tiles % 3 == 1 ? 1 + round / 2 % 4 : 1 + round / 4 % 2, others);
    for (int j = 0; j < jokers; ++j) {
      int k;
      do k = int(rng() % 34);
      while (h.counts[k] == 0 || k == w);
      --h.counts[k];
      ++h.counts[w];
    }
    if (h.counts[w] > 4) continue;
    if (tiles % 3 == 1)
      checker.CheckWaiting(h.counts, h.melds);
    else
      checker.CheckListen(h.counts, h.melds);
    if (HasFatalFailure()) return;
    waiting += checker.waiting();
    checks += checker.checks();
  }
  EXPECT_GT(checks, 200);
  EXPECT_GT(waiting, 20);
}
