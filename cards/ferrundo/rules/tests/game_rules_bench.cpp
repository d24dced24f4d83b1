/*
 * Times two calls of the rules engine with Google Benchmark: classifying one fixed ten-card play,
 * and searching a hint for dealt hands against a fixed list of tables. Hands and rules are built
 * before the timed loops, so only the calls and a little indexing are measured.
 */
#include "cards/ferrundo/rules/game_rules.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace ferrundo;

namespace {

// The fixed seed gives the same hands on each run of a build, so timings stay comparable. One deck
// vector is reshuffled for each hand.
std::vector<std::vector<BYTE>> Hands(int count) {
  std::vector<BYTE> deck;
  for (int d = 0; d < 2; ++d) {
    for (int s = 0; s < 4; ++s)
      for (int f = 1; f <= 13; ++f) deck.push_back(BYTE(s << 4 | f));
    deck.push_back(0x4E);
    deck.push_back(0x4F);
  }
  std::mt19937 rng(9);
  std::vector<std::vector<BYTE>> hands;
  for (int i = 0; i < count; ++i) {
    std::shuffle(deck.begin(), deck.end(), rng);
    hands.emplace_back(deck.begin(), deck.begin() + FER_MAX_HAND);
  }
  return hands;
}

void BM_FerClassify(benchmark::State& state) {
  const std::vector<BYTE> plane = {0x06, 0x16, 0x26, 0x07, 0x17, 0x27, 0x09, 0x19, 0x0A, 0x1A};
  CGameRules rules;
  for (auto _ : state) benchmark::DoNotOptimize(rules.ClassifyPlay(plane.data(), BYTE(plane.size())));
}
BENCHMARK(BM_FerClassify);

void BM_FerSuggest(benchmark::State& state) {
  const auto hands = Hands(64);
  const std::vector<std::vector<BYTE>> tables = {
      {}, {0x07}, {0x09, 0x19}, {0x03, 0x14, 0x25, 0x36, 0x07}, {0x05, 0x15, 0x25, 0x0B, 0x1B},
      {0x04, 0x14, 0x05, 0x15}, {0x08, 0x18, 0x28, 0x38}, {0x2D, 0x2A, 0x25}};
  CGameRules rules;
  tagFerPlay out;
  size_t i = 0;
  // The index steps hands and tables together; 64 is a multiple of the 8 tables, so hand 9 meets
  // table 1 on each pass.
  for (auto _ : state) {
    const auto& h = hands[i % hands.size()];
    const auto& t = tables[i % tables.size()];
    ++i;
    benchmark::DoNotOptimize(rules.SuggestPlay(h.data(), BYTE(h.size()), t.data(), BYTE(t.size()), out));
  }
}
BENCHMARK(BM_FerSuggest);

}  // namespace
