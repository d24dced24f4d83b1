// The engine against the independent reading in play_oracle, over random two-deck hands.
#include "cards/ferrundo/rules/game_rules.h"
#include "cards/shared/testing/card_text.h"
#include "cards/ferrundo/rules/tests/play_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace ferrundo;

namespace {

// Two decks; with `faces` > 0 only that many faces (and the jokers), so that groups, runs, point
// trios and flushes come up often in small hands.
std::vector<BYTE> Pool(std::mt19937& rng, int faces) {
  std::vector<int> pick;
  for (int f = 1; f <= 13; ++f) pick.push_back(f);
  std::shuffle(pick.begin(), pick.end(), rng);
  if (faces > 0) {
    pick.resize(faces);
    if (rng() % 2) {  // a window of neighbouring faces instead, for runs
      const int start = 1 + int(rng() % (14 - faces));
      for (int i = 0; i < faces; ++i) pick[i] = start + i;
    }
  }
  std::vector<BYTE> pool;
  for (int deck = 0; deck < 2; ++deck) {
    for (int f : pick)
      for (int s = 0; s < 4; ++s) pool.push_back(BYTE(s << 4 | f));
    pool.push_back(cards::CARD_SMALL_JOKER);
    pool.push_back(cards::CARD_BIG_JOKER);
  }
  std::shuffle(pool.begin(), pool.end(), rng);
  return pool;
}

// Bombs built from the cards left in the pool: point trios, five and six of a kind, flushes.
std::vector<std::vector<BYTE>> BombsOf(const std::vector<BYTE>& rest) {
  auto has = [&](BYTE c) { return std::find(rest.begin(), rest.end(), c) != rest.end(); };
  std::vector<std::vector<BYTE>> out;
  for (int s1 = 0; s1 < 4; ++s1)
    for (int s2 = 0; s2 < 4; ++s2) {
      const BYTE k = BYTE(s1 << 4 | 13), t = BYTE(s2 << 4 | 10), f = BYTE(s2 << 4 | 5);
      if (has(k) && has(t) && has(f)) out.push_back({k, t, f});
    }
  for (int face = 1; face <= 13; ++face) {
    std::vector<BYTE> same;
    for (BYTE c : rest)
      if ((c & 0x0F) == face && c != 0x4E && c != 0x4F) same.push_back(c);
    for (size_t k = 5; k <= std::min<size_t>(6, same.size()); ++k)
      out.emplace_back(same.begin(), same.begin() + k);
  }
  for (int suit = 0; suit < 4; ++suit)
    for (int low = 1; low <= 9; ++low) {
      std::vector<BYTE> run;
      for (int f = low; f < low + 5; ++f)
        if (has(BYTE(suit << 4 | f))) run.push_back(BYTE(suit << 4 | f));
      if (run.size() == 5) out.push_back(run);
    }
  return out;
}

bool IsSubsetOf(const BYTE* cards, int count, std::vector<BYTE> hand) {
  for (int i = 0; i < count; ++i) {
    auto it = std::find(hand.begin(), hand.end(), cards[i]);
    if (it == hand.end()) return false;
    hand.erase(it);
  }
  return true;
}

}  // namespace

TEST(FerrundoOracle, EverySubsetClassifiesAlike) {
  std::mt19937 rng(314);
  CGameRules rules;
  int counts[18] = {};
  for (int round = 0; round < 200; ++round) {
    const int level = 1 + int(rng() % 13);
    ASSERT_TRUE(rules.SetLevel(BYTE(level)));
    const auto pool = Pool(rng, round % 4 == 0 ? 0 : 1 + int(rng() % 6));
    std::vector<BYTE> hand(pool.begin(), pool.begin() + 11);
    // Hands that hold planes and flushes, which random draws seldom make.
    if (round % 10 == 1) hand = card_text::Parse("4d 4c 4h 5d 5c 5h 7d 7c 8d 8c 9s");
    if (round % 10 == 2) hand = card_text::Parse("3s 4s 5s 6s 7s 8s 9h 9d Kh 10h 5h");
    for (unsigned mask = 1; mask < (1u << hand.size()); ++mask) {
      std::vector<BYTE> pick;
      for (size_t i = 0; i < hand.size(); ++i)
        if (mask >> i & 1u) pick.push_back(hand[i]);
      std::shuffle(pick.begin(), pick.end(), rng);
      const int expected = fer_oracle::Classify(pick, level);
      ASSERT_EQ(rules.ClassifyPlay(pick.data(), BYTE(pick.size())), expected)
          << "level " << level << " " << ::testing::PrintToString(pick);
      ++counts[expected];
    }
  }
  for (int type = 1; type <= 16; ++type) EXPECT_GT(counts[type], 0) << "type " << type << " never seen";

}

TEST(FerrundoOracle, ComparisonsAgree) {
  std::mt19937 rng(2718);
  CGameRules rules;
  for (int round = 0; round < 150; ++round) {
    const int level = 1 + int(rng() % 13);
    rules.SetLevel(BYTE(level));
    const auto pool = Pool(rng, 3 + int(rng() % 5));
    const std::vector<BYTE> a(pool.begin(), pool.begin() + 10), b(pool.begin() + 10, pool.begin() + 20);
    const auto pa = fer_oracle::AllPlays(a, level), pb = fer_oracle::AllPlays(b, level);
    if (pa.empty() || pb.empty()) continue;
    for (int k = 0; k < 400; ++k) {
      const auto& t = pa[rng() % pa.size()].cards;
      const std::vector<BYTE>* x = &pb[rng() % pb.size()].cards;
      for (int tries = 0; tries < 30 && k % 2 == 0 && x->size() != t.size(); ++tries)
        x = &pb[rng() % pb.size()].cards;
      ASSERT_EQ(rules.PlayBeats(t.data(), x->data(), BYTE(t.size()), BYTE(x->size())),
                fer_oracle::Beats(t, *x, level))
          << "level " << level << " " << ::testing::PrintToString(t) << " <- "
          << ::testing::PrintToString(*x);
    }
  }
}

// Every hint is a play of the hand that beats the table. Where the search is meant to be
// complete it misses nothing: against singles, pairs, triples and every bomb; against any play
// that is no bomb when the hand holds a bomb; against runs when a run of the same kind beats;
// against a triple with a pair when one beats whose pair is no joker pair. Not asserted: planes
// (only three triples with three pairs are sought) and the joker pair in a triple with a pair.
TEST(FerrundoOracle, HintsAreLegalAndMissNothingTheyShouldFind) {
  std::mt19937 rng(161);
  CGameRules rules;
  int found = 0, checked = 0, byType[18] = {};
  for (int round = 0; round < 1500; ++round) {
    const int level = 1 + int(rng() % 13);
    rules.SetLevel(BYTE(level));
    // Every third round a bomb on the table from the whole pool, and a hand that may hold one.
    const bool bombRound = round % 3 == 0;
    const auto pool = Pool(rng, bombRound || round % 5 == 0 ? 0 : 2 + int(rng() % 6));
    const int handSize = bombRound ? 1 + int(rng() % 5) : 1 + int(rng() % 10);
    std::vector<BYTE> hand(pool.begin(), pool.begin() + handSize);
    const std::vector<BYTE> other(pool.begin() + handSize, pool.begin() + handSize + 9);
    std::vector<BYTE> bombTable;
    if (bombRound) {
      std::vector<BYTE> rest(pool.begin() + handSize, pool.end());
      const auto bombs = BombsOf(rest);
      if (!bombs.empty()) {
        bombTable = bombs[rng() % bombs.size()];
        for (BYTE c : bombTable) rest.erase(std::find(rest.begin(), rest.end(), c));
        const auto more = BombsOf(rest);
        if (!more.empty() && rng() % 4 != 0) {
          const auto& b = more[rng() % more.size()];
          hand.insert(hand.end(), b.begin(), b.end());
        }
      }
    }

    tagFerPlay out;
    ASSERT_TRUE(rules.SuggestPlay(hand.data(), BYTE(hand.size()), nullptr, 0, out));
    ASSERT_TRUE(IsSubsetOf(out.cards, out.count, hand));
    ASSERT_NE(fer_oracle::Classify(std::vector<BYTE>(out.cards, out.cards + out.count), level), 0);

    const auto tablePlays = fer_oracle::AllPlays(other, level);
    if (tablePlays.empty()) continue;
    // A random type first, then a random play of it, so that rare types come up.
    std::vector<int> types;
    for (const auto& p : tablePlays)
      if (std::find(types.begin(), types.end(), p.type) == types.end()) types.push_back(p.type);
    const int wanted = types[rng() % types.size()];
    std::vector<const fer_oracle::tagPlay*> ofType;
    for (const auto& p : tablePlays)
      if (p.type == wanted) ofType.push_back(&p);
    std::vector<BYTE> table = ofType[rng() % ofType.size()]->cards;
    if (!bombTable.empty()) table = bombTable;
    const int t = fer_oracle::Classify(table, level);

    const bool got = rules.SuggestPlay(hand.data(), BYTE(hand.size()), table.data(),
                                       BYTE(table.size()), out);
    const std::vector<BYTE> hint(out.cards, out.cards + out.count);
    if (got) {
      ++found;
      ASSERT_TRUE(IsSubsetOf(out.cards, out.count, hand));
      ASSERT_TRUE(fer_oracle::Beats(table, hint, level))
          << "level " << level << " table " << ::testing::PrintToString(table) << " hint "
          << ::testing::PrintToString(hint);
      ASSERT_TRUE(rules.PlayBeats(table.data(), out.cards, BYTE(table.size()), out.count));
    } else {
      ASSERT_EQ(out.count, 0);
    }
    bool anyBeats = false, bomb = false, sameKind = false, plainTripleWithPair = false;
    for (const auto& p : fer_oracle::AllPlays(hand, level)) {
      bomb = bomb || p.type >= 9;
      if (!fer_oracle::Beats(table, p.cards, level)) continue;
      anyBeats = true;
      sameKind = sameKind || p.type == t;
      if (p.type == 5) {
        int jokers = 0;
        for (BYTE c : p.cards) jokers += c == 0x4E || c == 0x4F;
        plainTripleWithPair = plainTripleWithPair || jokers == 0;
      }
    }
    const bool must = ((t == 1 || t == 2 || t == 4 || t >= 9) && anyBeats) || (t < 9 && bomb) ||
                      ((t == 3 || t == 6 || t == 7) && sameKind) || (t == 5 && plainTripleWithPair);
    if (must) {
      ++checked;
      ++byType[t];
      ASSERT_TRUE(got) << "level " << level << " hand " << ::testing::PrintToString(hand)
                       << " table " << ::testing::PrintToString(table);
    }
  }
  EXPECT_GT(found, 300);
  EXPECT_GT(checked, 300);
  for (int type : {1, 2, 3, 4, 5, 6, 9})
    EXPECT_GT(byType[type], 5) << "tables of type " << type << " rarely checked";
  for (int type : {10, 11, 12, 13})
    EXPECT_GT(byType[type], 0) << "tables of type " << type << " never checked";
}
