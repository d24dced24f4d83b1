// The winning-hand check and the listen search on random hands: an automatic player asks them
// for every discard it sees.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "hand_maker.h"
#include "mahjong/shared/game_rules.h"

using namespace mahjong;

namespace {

// Half of the hands built around melds (wins and near wins), half drawn at random.
std::vector<handmaker::tagHand> Hands(int tiles, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<handmaker::tagHand> hands;
  // Odd hands pass -1 as the changes, even ones 0-2. With 1024 hands a benchmark does not time one
  // hand over and over; the seed fixes them for a given caller.
  for (int i = 0; i < 1024; ++i) hands.push_back(handmaker::MakeHand(rng, tiles, 0, i % 2 ? -1 : int(rng() % 3)));
  return hands;
}

void BM_CheckWinningHand(benchmark::State& state) {
  const CGameRules rules(enRuleSet(state.range(0)));
  // 14-tile hands: the tested tile is the last kind the hand holds.
  std::vector<handmaker::tagHand> hands = Hands(14, 1);
  std::vector<BYTE> tiles;
  for (handmaker::tagHand& h : hands) {
    int last = MJ_KIND_COUNT - 1;
    while (h.counts[last] == 0) --last;
    // The check takes the hand and the last tile apart, so one tile moves from the counts into
    // tiles at the same index and 13 stay behind. That is done before the timed loop.
    --h.counts[last];
    tiles.push_back(TileFromIndex(BYTE(last)));
  }
  size_t i = 0, wins = 0;
  for (auto _ : state) {
    CHuRightMask rights;
    // Summing the wins keeps the result in use, and the counter below turns the sum into a share:
    // 256 wins in 1024 iterations show as 0.25.
    wins += rules.CheckWinningHand(hands[i].counts.data(), nullptr, 0, tiles[i], &rights) != 0;
    benchmark::DoNotOptimize(rights);
    // Wraps round after the last hand, since the library chooses the iteration count.
    i = (i + 1) % hands.size();
  }
  state.counters["wins"] = double(wins) / double(state.iterations());
}
// Each Arg becomes a run of its own, read back through state.range(0) and cast to the rule set.
BENCHMARK(BM_CheckWinningHand)->Arg(RULES_DREMASOL)->Arg(RULES_BORTELAN);

void BM_FindWaitingTiles13(benchmark::State& state) {
  const CGameRules rules(RULES_DREMASOL);
  const std::vector<handmaker::tagHand> hands = Hands(13, 2);
  size_t i = 0;
  for (auto _ : state) {
    BYTE out[MJ_KIND_COUNT];
    // Without DoNotOptimize the compiler could drop a call whose result nobody reads.
    benchmark::DoNotOptimize(rules.FindWaitingTiles(hands[i].counts.data(), nullptr, 0, out));
    i = (i + 1) % hands.size();
  }
}
BENCHMARK(BM_FindWaitingTiles13);

void BM_FindListenTiles14(benchmark::State& state) {
  const CGameRules rules(RULES_BORTELAN);
  const std::vector<handmaker::tagHand> hands = Hands(14, 3);
  size_t i = 0;
  for (auto _ : state) {
    // Asks only whether some discard leaves a wait, where the benchmark below collects all such
    // discards.
    benchmark::DoNotOptimize(rules.FindListenTiles(hands[i].counts.data(), nullptr, 0));
    i = (i + 1) % hands.size();
  }
}
BENCHMARK(BM_FindListenTiles14);

void BM_FindListenDiscards14(benchmark::State& state) {
  const CGameRules rules(RULES_BORTELAN);
  const std::vector<handmaker::tagHand> hands = Hands(14, 4);
  size_t i = 0;
  for (auto _ : state) {
    BYTE out[MJ_KIND_COUNT];
    benchmark::DoNotOptimize(rules.FindListenDiscards(hands[i].counts.data(), nullptr, 0, out));
    i = (i + 1) % hands.size();
  }
}
BENCHMARK(BM_FindListenDiscards14);

void BM_SplitIntoMelds14(benchmark::State& state) {
  const CGameRules rules(RULES_BORTELAN);
  const std::vector<handmaker::tagHand> hands = Hands(14, 5);
  CRecordArray<tagMeldSplit> splits;
  size_t i = 0;
  for (auto _ : state) {
    // Empties the list so that a call does not start with the previous hand's splits; the clearing
    // is part of the measured time.
    splits.ClearAll();
    benchmark::DoNotOptimize(rules.SplitIntoMelds(hands[i].counts.data(), nullptr, 0, splits));
    i = (i + 1) % hands.size();
  }
}
BENCHMARK(BM_SplitIntoMelds14);

// The wildcard path lists every split; hands with one to four wildcards.
void BM_CheckWinningHandWildcard(benchmark::State& state) {
  CGameRules rules(RULES_BORTELAN);
  // Tile 0x21 is kind 18, the literal used in the loop below; the two have to change together.
  rules.SetWildcardKind(BYTE(TileToIndex(0x21)));
  std::vector<handmaker::tagHand> hands = Hands(13, 6);
  std::mt19937 rng(6);
  for (handmaker::tagHand& h : hands) {
    for (int j = 0; j < state.range(0); ++j) {
      int k;
      do k = int(rng() % MJ_KIND_COUNT);
      while (h.counts[k] == 0 || k == 18);
      --h.counts[k];
      ++h.counts[18];
    }
  }
  size_t i = 0;
  for (auto _ : state) {
    // The same tile completes each hand to 14, and null says that the rights are not wanted.
    benchmark::DoNotOptimize(rules.CheckWinningHand(hands[i].counts.data(), nullptr, 0, 0x05, nullptr));
    i = (i + 1) % hands.size();
  }
}
BENCHMARK(BM_CheckWinningHandWildcard)->DenseRange(1, 4);

// Hands of `tiles` with `wildcards` of them (at most four of a kind) turned into the wildcard
// kind (the two of the second suit).
std::vector<handmaker::tagHand> WildcardHands(int tiles, unsigned seed, int wildcards) {
  std::vector<handmaker::tagHand> hands = Hands(tiles, seed);
  std::mt19937 rng(seed);
  for (handmaker::tagHand& h : hands) {
    // Stops at four of the kind, counting those already dealt: a hand that holds two of kind 10
    // takes two swaps even if four are asked for. The argument is thus the number of swaps at
    // most, not the exact number of wildcards.
    for (int j = 0; j < wildcards && h.counts[10] < 4; ++j) {
      int k;
      do k = int(rng() % MJ_KIND_COUNT);
      while (h.counts[k] == 0 || k == 10);
      --h.counts[k];
      ++h.counts[10];
    }
  }
  return hands;
}

CGameRules WildcardRules() {
  CGameRules rules(RULES_BORTELAN);
  // Kind 10 must match the literal in WildcardHands, or the benchmarks would time hands whose
  // wildcards are plain tiles.
  rules.SetWildcardKind(10);
  return rules;
}

// The search before it read the waits from the groups' wildcard needs: a winning check per tile.
BYTE WaitsByWinningChecks(const CGameRules& rules, const BYTE* counts, BYTE out[MJ_KIND_COUNT], bool firstOnly) {
  // counts is a hand one tile short of complete, and out needs room for one tile per kind. With
  // firstOnly the loop ends at the first wait, which is enough to know that the hand waits.
  BYTE found = 0;
  for (int t = 0; t < MJ_KIND_COUNT; ++t) {
    if (rules.CheckWinningHand(counts, nullptr, 0, TileFromIndex(BYTE(t)), nullptr) == 0) continue;
    out[found++] = TileFromIndex(BYTE(t));
    if (firstOnly) break;
  }
  return found;
}

void BM_FindWaitingTiles13Wildcard(benchmark::State& state) {
  const CGameRules rules = WildcardRules();
  const std::vector<handmaker::tagHand> hands = WildcardHands(13, 7, int(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    BYTE out[MJ_KIND_COUNT];
    benchmark::DoNotOptimize(rules.FindWaitingTiles(hands[i].counts.data(), nullptr, 0, out));
    i = (i + 1) % hands.size();
  }
}
BENCHMARK(BM_FindWaitingTiles13Wildcard)->DenseRange(1, 4);

// Same size, seed and wildcard argument as the benchmark above, so both time the same hands and
// their results can be compared.
void BM_FindWaitingTiles13WildcardByWinningChecks(benchmark::State& state) {
  const CGameRules rules = WildcardRules();
  const std::vector<handmaker::tagHand> hands = WildcardHands(13, 7, int(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    BYTE out[MJ_KIND_COUNT];
    benchmark::DoNotOptimize(WaitsByWinningChecks(rules, hands[i].counts.data(), out, false));
    i = (i + 1) % hands.size();
  }
}
BENCHMARK(BM_FindWaitingTiles13WildcardByWinningChecks)->DenseRange(1, 4);

void BM_FindListenDiscards14Wildcard(benchmark::State& state) {
  const CGameRules rules = WildcardRules();
  const std::vector<handmaker::tagHand> hands = WildcardHands(14, 8, int(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    BYTE out[MJ_KIND_COUNT];
    benchmark::DoNotOptimize(rules.FindListenDiscards(hands[i].counts.data(), nullptr, 0, out));
    i = (i + 1) % hands.size();
  }
}
BENCHMARK(BM_FindListenDiscards14Wildcard)->DenseRange(1, 4);

void BM_FindListenDiscards14WildcardByWinningChecks(benchmark::State& state) {
  const CGameRules rules = WildcardRules();
  std::vector<handmaker::tagHand> hands = WildcardHands(14, 8, int(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    BYTE out[MJ_KIND_COUNT], waits[MJ_KIND_COUNT];
    BYTE found = 0;
    BYTE* counts = hands[i].counts.data();
    for (int k = 0; k < MJ_KIND_COUNT; ++k) {
      if (counts[k] == 0) continue;
      // Takes the discard out and puts it back after the check, so the next kind starts from the
      // full hand and the hand is intact when the index wraps round to it.
      --counts[k];
      if (WaitsByWinningChecks(rules, counts, waits, true) > 0) out[found++] = TileFromIndex(BYTE(k));
      ++counts[k];
    }
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(out);
    i = (i + 1) % hands.size();
  }
}
BENCHMARK(BM_FindListenDiscards14WildcardByWinningChecks)->DenseRange(1, 4);

void BM_FindListenTiles14Wildcard(benchmark::State& state) {
  const CGameRules rules = WildcardRules();
  const std::vector<handmaker::tagHand> hands = WildcardHands(14, 9, int(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rules.FindListenTiles(hands[i].counts.data(), nullptr, 0));
    i = (i + 1) % hands.size();
  }
}
BENCHMARK(BM_FindListenTiles14Wildcard)->DenseRange(1, 4);

void BM_FindListenTiles14WildcardByWinningChecks(benchmark::State& state) {
  const CGameRules rules = WildcardRules();
  std::vector<handmaker::tagHand> hands = WildcardHands(14, 9, int(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    BYTE waits[MJ_KIND_COUNT];
    bool ready = false;
    BYTE* counts = hands[i].counts.data();
    // Ends at the first discard that leaves a wait. The tile goes back before ready is tested
    // again, so an early end leaves the hand whole too.
    for (int k = 0; k < MJ_KIND_COUNT && !ready; ++k) {
      if (counts[k] == 0) continue;
      --counts[k];
      ready = WaitsByWinningChecks(rules, counts, waits, true) > 0;
      ++counts[k];
    }
    benchmark::DoNotOptimize(ready);
    i = (i + 1) % hands.size();
  }
}
BENCHMARK(BM_FindListenTiles14WildcardByWinningChecks)->DenseRange(1, 4);

}  // namespace
