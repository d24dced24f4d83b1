// Follow check and suggestion on 25-card hands (two decks), the sizes a player holds in play.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "cards/shengji/rules/game_rules.h"

namespace {

using shengji::CGameRules;

// Times the follow check and the play suggestion, both for following and for leading. MakeTable
// prepares 64 deals with one configured rules object, and the three benchmarks share them through
// Shared and walk over them in a cycle. Each deal keeps a sorted hand, a lead and the follow the
// rules suggested for it, so the timed loops do no dealing or sorting of their own.
struct Deal {
  std::vector<BYTE> hand;  // sorted, 25 cards
  std::vector<BYTE> lead;  // sorted, one effective suit
  std::vector<BYTE> follow;  // the suggested follow, sorted
};

struct Table {
  CGameRules rules;
  std::vector<Deal> deals;
};

Table MakeTable() {
  Table t;
  // Deck count, trump suit and rank are set before any card is sorted, since the order of a hand
  // and the effective suit of a card depend on them.
  t.rules.SetDeckCount(2);
  t.rules.SetTrumpSuit(0x20);
  t.rules.SetTrumpRank(5);
  // The fixed seed gives the same deals on each run of a build, so timings can be compared.
  std::mt19937 rng(1234);
  std::vector<BYTE> deck;
  for (int copy = 0; copy < 2; ++copy) {
    for (int s = 0; s < 4; ++s)
      for (int f = 1; f <= 13; ++f) deck.push_back(BYTE(s << 4 | f));
    deck.push_back(0x4E);
    deck.push_back(0x4F);
  }
  while (t.deals.size() < 64) {
    std::shuffle(deck.begin(), deck.end(), rng);
    Deal d;
    d.hand.assign(deck.begin(), deck.begin() + 25);
    t.rules.SortHand(d.hand.data(), 25);
    // Lead: the top pairs or cards of one suit from the other hands.
    const BYTE suit = t.rules.EffectiveSuit(deck[25]);
    // Takes up to four cards of that suit in deck order, starting behind the hand. Card 25 itself
    // matches, so a lead is never empty.
    for (size_t i = 25; i < deck.size() && d.lead.size() < 4; ++i)
      if (t.rules.EffectiveSuit(deck[i]) == suit) d.lead.push_back(deck[i]);
    t.rules.SortHand(d.lead.data(), BYTE(d.lead.size()));
    shengji::tagShjSuggestion s;
    t.rules.SuggestPlay(d.hand.data(), 25, d.lead.data(), BYTE(d.lead.size()), &s);
    // The follow check is thus timed on plays that the rules themselves suggested.
    d.follow.assign(s.cards, s.cards + s.count);
    t.deals.push_back(d);
  }
  return t;
}

const Table& Shared() {
  // Built on the first call, which each benchmark makes before its timed loop.
  static const Table table = MakeTable();
  return table;
}

void BM_IsLegalFollow(benchmark::State& state) {
  const Table& t = Shared();
  size_t i = 0;
  for (auto _ : state) {
    // The index wraps after 64 deals, so one unusual hand does not decide the result.
    const Deal& d = t.deals[i++ % t.deals.size()];
    benchmark::DoNotOptimize(t.rules.IsLegalFollow(d.follow.data(), BYTE(d.follow.size()),
                                                   d.lead.data(), BYTE(d.lead.size()),
                                                   d.hand.data(), 25));
  }
}
BENCHMARK(BM_IsLegalFollow);

void BM_SuggestFollow(benchmark::State& state) {
  const Table& t = Shared();
  size_t i = 0;
  shengji::tagShjSuggestion out;
  for (auto _ : state) {
    const Deal& d = t.deals[i++ % t.deals.size()];
    t.rules.SuggestPlay(d.hand.data(), 25, d.lead.data(), BYTE(d.lead.size()), &out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_SuggestFollow);

void BM_SuggestLead(benchmark::State& state) {
  const Table& t = Shared();
  size_t i = 0;
  shengji::tagShjSuggestion out;
  for (auto _ : state) {
    const Deal& d = t.deals[i++ % t.deals.size()];
    // A null lead of length 0 asks for a leading play.
    t.rules.SuggestPlay(d.hand.data(), 25, nullptr, 0, &out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_SuggestLead);

}  // namespace
