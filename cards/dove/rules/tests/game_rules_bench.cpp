/*
 * Times play classification, comparison and the hint search with Google Benchmark. Hands draws its
 * sets from a generator with a fixed seed before the timed loop, so equal arguments give equal
 * hands within a build and the figures can be compared. The loops step through those hands by
 * index, and the hint benchmarks also meet the fixed plays of kTables. Results go through
 * DoNotOptimize, since a call whose value is unused could be dropped.
 */
#include "cards/dove/rules/game_rules.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace dove;

namespace {

// Shuffles the 54 cards again for each hand and takes the first `size`, so a hand holds no card
// twice; size must not exceed 54.
std::vector<std::vector<BYTE>> Hands(int size, int count) {
  std::vector<BYTE> deck;
  for (int suit = 0; suit < 4; ++suit)
    for (int face = 1; face <= 13; ++face) deck.push_back(BYTE(suit << 4 | face));
  deck.push_back(0x4E);
  deck.push_back(0x4F);
  std::mt19937 rng(5);
  std::vector<std::vector<BYTE>> hands;
  for (int i = 0; i < count; ++i) {
    std::shuffle(deck.begin(), deck.end(), rng);
    hands.emplace_back(deck.begin(), deck.begin() + size);
  }
  return hands;
}

const std::vector<std::vector<BYTE>> kTables = {
    {0x07},
    {0x09, 0x19},
    {0x03, 0x14, 0x25, 0x36, 0x07},
    {0x04, 0x14, 0x05, 0x15, 0x06, 0x16},
    {0x03, 0x13, 0x23, 0x04, 0x14, 0x24, 0x0B, 0x0C},
    {0x05, 0x15, 0x25, 0x06, 0x16, 0x26, 0x07, 0x17, 0x08, 0x18},
    {0x0A, 0x1A, 0x2A, 0x3A},
};

void BM_Classify(benchmark::State& state) {
  const auto hands = Hands(int(state.range(0)), 64);
  CGameRules rules;
  size_t i = 0;
  for (auto _ : state) {
    const auto& h = hands[i++ % hands.size()];
    benchmark::DoNotOptimize(rules.ClassifyPlay(h.data(), BYTE(h.size())));
  }
}
BENCHMARK(BM_Classify)->Arg(5)->Arg(17)->Arg(20);

// Both sets are two linked triples with two pairs, sixes on top against tens, so types and lengths
// match and the ranks have to decide.
void BM_PlayBeats(benchmark::State& state) {
  const std::vector<BYTE> table = {0x05, 0x15, 0x25, 0x06, 0x16, 0x26, 0x07, 0x17, 0x08, 0x18};
  const std::vector<BYTE> next = {0x09, 0x19, 0x29, 0x0A, 0x1A, 0x2A, 0x03, 0x13, 0x0D, 0x1D};
  CGameRules rules;
  for (auto _ : state)
    benchmark::DoNotOptimize(rules.PlayBeats(table.data(), next.data(), 10, 10));
}
BENCHMARK(BM_PlayBeats);

// The hint's budget: one answer to a table play costs at most this, the classification of a
// dealt hand, measured here so that both figures come from one run.
void BM_SuggestBudget_Classify17(benchmark::State& state) {
  const auto hands = Hands(17, 64);
  CGameRules rules;
  size_t i = 0;
  for (auto _ : state) {
    const auto& h = hands[i++ % hands.size()];
    benchmark::DoNotOptimize(rules.ClassifyPlay(h.data(), BYTE(h.size())));
  }
}
BENCHMARK(BM_SuggestBudget_Classify17);

void BM_SuggestPlay(benchmark::State& state) {
  const auto hands = Hands(int(state.range(0)), 64);
  CGameRules rules;
  tagSuggestion out;
  size_t i = 0;
  for (auto _ : state) {
    // 64 hands and 7 tables share no factor, so the two indexes run through all 448 pairings
    // before they repeat.
    const auto& h = hands[i % hands.size()];
    const auto& t = kTables[i % kTables.size()];
    ++i;
    benchmark::DoNotOptimize(rules.SuggestPlay(h.data(), BYTE(h.size()), t.data(), BYTE(t.size()), out));
  }
}
BENCHMARK(BM_SuggestPlay)->Arg(17)->Arg(20);

// All table kinds against one hand: the full hint search, leading included.
void BM_SuggestAllTables(benchmark::State& state) {
  const auto hands = Hands(int(state.range(0)), 64);
  CGameRules rules;
  tagSuggestion out;
  size_t i = 0;
  for (auto _ : state) {
    const auto& h = hands[i++ % hands.size()];
    // One iteration makes eight calls, this lead and one for each table, so its time is for the
    // whole round.
    benchmark::DoNotOptimize(rules.SuggestPlay(h.data(), BYTE(h.size()), nullptr, 0, out));
    for (const auto& t : kTables)
      benchmark::DoNotOptimize(rules.SuggestPlay(h.data(), BYTE(h.size()), t.data(), BYTE(t.size()), out));
  }
}
BENCHMARK(BM_SuggestAllTables)->Arg(17)->Arg(20);

}  // namespace
