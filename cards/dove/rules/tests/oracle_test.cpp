// The engine against the independent reading in play_oracle: classification and comparison of
// every play of random hands, and the hint over many random hands and tables.
#include "cards/dove/rules/game_rules.h"
#include "cards/dove/rules/tests/play_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace dove;
using dove_oracle::Histogram;

namespace {

std::vector<BYTE> Deck() {
  std::vector<BYTE> deck;
  for (int suit = 0; suit < 4; ++suit)
    for (int face = 1; face <= 13; ++face) deck.push_back(BYTE(suit << 4 | face));
  deck.push_back(cards::CARD_SMALL_JOKER);
  deck.push_back(cards::CARD_BIG_JOKER);
  return deck;
}

// Real cards of the hand for a sub-multiset of its ranks, in a shuffled order.
std::vector<BYTE> Realise(const std::vector<BYTE>& hand, const Histogram& pick, std::mt19937& rng) {
  // Takes the first cards of each rank in hand order until the wanted number is reached. A hand
  // that has fewer gives a shorter set without any sign, so pick must fit the hand.
  Histogram left = pick;
  std::vector<BYTE> out;
  for (BYTE c : hand) {
    int& want = left[dove_oracle::RankOf(c)];
    if (want > 0) {
      out.push_back(c);
      --want;
    }
  }
  std::shuffle(out.begin(), out.end(), rng);
  return out;
}

// A hand of n cards and, from the rest of the deck, a random play of a random type to beat.
struct tagDeal {
  std::vector<BYTE> hand;
  // Empty when no draw fitted; no card here is in the hand.
  std::vector<BYTE> table;
};

// Builds a play of the wanted type from the ranks of `rest`; empty when the draw did not fit.
Histogram DrawPlay(const Histogram& rest, int type, std::mt19937& rng) {
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Histogram pick{};
  auto chain = [&](int width, int minLen, int maxLen) {
    // The top is at least len + 2 and at most the ace, so the chain starts at 3 or higher and
    // holds no twos. With len 12 just top 14 is left; a longer chain would give the distribution
    // an empty range.
    const int len = uni(minLen, maxLen), top = uni(3 + len - 1, 14);
    for (int r = top - len + 1; r <= top; ++r) pick[r] = width;
    return len;
  };
  auto kickers = [&](int count, int width) {
    for (int k = 0; k < count; ++k) {
      int r = uni(3, 17);
      // Looks for a free rank that rest can fill, redrawing at most 20 times. After that the rank
      // is used as it is and may overwrite part of the play, so the checks at the end of DrawPlay
      // decide whether the draw still counts.
      for (int tries = 0; tries < 20 && (pick[r] != 0 || rest[r] < width); ++tries) r = uni(3, 17);
      pick[r] = width;
    }
  };
  // Cases carry the DDZ_PLAY_ numbers, and the length limits keep a play within 20 cards: five
  // triples with singles are 5 x 4, four triples with pairs 4 x 5.
  switch (type) {
    // A pair or triple may be drawn at rank 16 or 17, where one card exists; the count check below
    // then rejects it.
    case 1: case 2: case 3: case 11: pick[uni(3, type == 11 ? 15 : 17)] = type == 11 ? 4 : type; break;
    case 4: chain(1, 5, 12); break;
    case 5: chain(2, 3, 10); break;
    case 6: chain(3, 2, 6); break;
    case 7: kickers(chain(3, 1, 5), 1); break;
    case 8: kickers(chain(3, 1, 4), 2); break;
    case 9: pick[uni(3, 15)] = 4; kickers(2, 1); break;
    case 10: pick[uni(3, 15)] = 4; kickers(2, 2); break;
    default: pick[16] = pick[17] = 1; break;
  }
  for (int r = 3; r <= 17; ++r)
    if (pick[r] > rest[r]) return Histogram{};
  return dove_oracle::Classify(pick).type == type ? pick : Histogram{};
}

tagDeal Deal(std::mt19937& rng, int handSize) {
  auto deck = Deck();
  std::shuffle(deck.begin(), deck.end(), rng);
  tagDeal d;
  d.hand.assign(deck.begin(), deck.begin() + handSize);
  std::vector<BYTE> rest(deck.begin() + handSize, deck.end());
  const Histogram restHist = dove_oracle::HistogramOf(rest.data(), int(rest.size()));
  const int type = 1 + int(rng() % 12);
  // The type stays the same through the 50 tries, since a fresh type at each try would favour
  // those that fit easily.
  for (int tries = 0; tries < 50 && d.table.empty(); ++tries) {
    const Histogram pick = DrawPlay(restHist, type, rng);
    if (dove_oracle::Classify(pick).type != 0) d.table = Realise(rest, pick, rng);
  }
  return d;
}

bool IsSubsetOf(const BYTE* cards, int count, const std::vector<BYTE>& hand) {
  std::vector<BYTE> left = hand;
  for (int i = 0; i < count; ++i) {
    auto it = std::find(left.begin(), left.end(), cards[i]);
    if (it == left.end()) return false;
    // Erasing the match makes a card returned twice fail on its second turn.
    left.erase(it);
  }
  return true;
}

}  // namespace

TEST(DoveOracle, EveryPlayOfRandomHandsClassifiesAlike) {
  std::mt19937 rng(1201);
  CGameRules rules;
  int valid = 0, total = 0;
  for (int round = 0; round < 60; ++round) {
    auto deck = Deck();
    std::shuffle(deck.begin(), deck.end(), rng);
    // Hands rich in equal ranks reach the four and triple types often.
    std::vector<BYTE> hand(deck.begin(), deck.begin() + 12);
    if (round % 3 == 0) {
      hand.clear();
      // Rounds 0, 3, 6 and so on use four full ranks and both jokers, 18 cards; round 3 starts at
      // 6 and holds the ranks 6 to 9.
      const int start = 3 + round % 8;
      for (int r = start; r < start + 4; ++r)
        for (int s = 0; s < 4; ++s) hand.push_back(BYTE(s << 4 | (r > 13 ? r - 13 : r)));
      hand.push_back(cards::CARD_SMALL_JOKER);
      hand.push_back(cards::CARD_BIG_JOKER);
    }
    const Histogram h = dove_oracle::HistogramOf(hand.data(), int(hand.size()));
    dove_oracle::ForEachSubset(h, 0x1FFFFFu, [&](const Histogram& pick) {
      const auto expected = dove_oracle::Classify(pick);
      const auto cards = Realise(hand, pick, rng);
      // EXPECT is needed here because a fatal ASSERT returns void, which a lambda that yields bool
      // does not allow; the return below passes the failure on instead.
      EXPECT_EQ(rules.ClassifyPlay(cards.data(), BYTE(cards.size())), expected.type)
          << ::testing::PrintToString(cards);
      ++total;
      valid += expected.type != 0;
      return !::testing::Test::HasFailure();
    });
  }
  EXPECT_GT(valid, 1000) << "too few valid plays to mean anything, of " << total;
}

TEST(DoveOracle, ComparisonsAgreeOnPlaysOfOneDeal) {
  std::mt19937 rng(77);
  CGameRules rules;
  for (int round = 0; round < 20; ++round) {
    auto deck = Deck();
    std::shuffle(deck.begin(), deck.end(), rng);
    // Both hands come from one deck, so no card is on both sides of a comparison.
    std::vector<BYTE> a(deck.begin(), deck.begin() + 13), b(deck.begin() + 13, deck.begin() + 26);
    std::vector<std::vector<BYTE>> pa, pb;
    auto collect = [&](const std::vector<BYTE>& hand, std::vector<std::vector<BYTE>>& out) {
      dove_oracle::ForEachSubset(dove_oracle::HistogramOf(hand.data(), int(hand.size())),
                                 0x1FFFFFu, [&](const Histogram& pick) {
                                   if (dove_oracle::Classify(pick).type != 0)
                                     out.push_back(Realise(hand, pick, rng));
                                   return true;
                                 });
    };
    collect(a, pa);
    collect(b, pb);
    // Needed before the distributions are built: for an empty list size() - 1 would wrap to a huge
    // index.
    ASSERT_FALSE(pa.empty());
    ASSERT_FALSE(pb.empty());
    std::uniform_int_distribution<size_t> ia(0, pa.size() - 1), ib(0, pb.size() - 1);
    for (int k = 0; k < 3000; ++k) {
      const auto& t = pa[ia(rng)];
      // Half the time a play of the same length, so that equal types meet often.
      const auto* x = &pb[ib(rng)];
      // Odd k keep their first draw, and even k give up after 40 more, so plays of unequal length
      // are compared too.
      for (int tries = 0; tries < 40 && k % 2 == 0 && x->size() != t.size(); ++tries)
        x = &pb[ib(rng)];
      const auto ht = dove_oracle::HistogramOf(t.data(), int(t.size()));
      const auto hx = dove_oracle::HistogramOf(x->data(), int(x->size()));
      const bool expected = dove_oracle::Beats(dove_oracle::Classify(ht), dove_oracle::Classify(hx));
      ASSERT_EQ(rules.PlayBeats(t.data(), x->data(), BYTE(t.size()), BYTE(x->size())), expected)
          << ::testing::PrintToString(t) << " <- " << ::testing::PrintToString(*x);
    }
  }
}

// Every hint is a legal play of the hand that beats the table, and the search is complete:
// whenever some play of the hand beats the table, the hint finds one.
TEST(DoveOracle, HintsAreLegalBeatTheTableAndMissNothing) {
  std::mt19937 rng(20240);
  CGameRules rules;
  int beaten = 0, unbeatable = 0;
  // Indexed by the table's play type, 1 to 12, not by the hint's: a bomb laid on a single counts
  // under 1.
  int foundOfType[13] = {};
  for (int round = 0; round < 4000; ++round) {
    const int handSize = 1 + int(rng() % 20);
    const tagDeal d = Deal(rng, handSize);
    tagSuggestion out;
    // Leading always finds a play.
    ASSERT_TRUE(rules.SuggestPlay(d.hand.data(), BYTE(d.hand.size()), nullptr, 0, out));
    ASSERT_NE(rules.ClassifyPlay(out.cards, out.count), DDZ_PLAY_INVALID);
    ASSERT_TRUE(IsSubsetOf(out.cards, out.count, d.hand));
    // No draw fitted this deal, so the lead was all there was to check.
    if (d.table.empty()) continue;

    const auto tableHist = dove_oracle::HistogramOf(d.table.data(), int(d.table.size()));
    const auto tablePlay = dove_oracle::Classify(tableHist);
    const bool can = dove_oracle::CanBeat(dove_oracle::HistogramOf(d.hand.data(), handSize), tablePlay);
    const bool found = rules.SuggestPlay(d.hand.data(), BYTE(d.hand.size()), d.table.data(),
                                         BYTE(d.table.size()), out);
    // Equality tests both directions: a hint the oracle thinks impossible and a beatable table the
    // search gives up on.
    ASSERT_EQ(found, can) << "hand " << ::testing::PrintToString(d.hand) << " table "
                          << ::testing::PrintToString(d.table);
    if (!found) {
      EXPECT_EQ(out.count, 0);
      ++unbeatable;
      continue;
    }
    ++beaten;
    ASSERT_TRUE(IsSubsetOf(out.cards, out.count, d.hand));
    ASSERT_TRUE(rules.PlayBeats(d.table.data(), out.cards, BYTE(d.table.size()), out.count));
    const auto outPlay = dove_oracle::Classify(dove_oracle::HistogramOf(out.cards, out.count));
    // The engine's verdict and the oracle's are asked separately, so an error shared by
    // SuggestPlay and PlayBeats can still show.
    ASSERT_TRUE(dove_oracle::Beats(tablePlay, outPlay));
    ++foundOfType[tablePlay.type];
  }
  EXPECT_GT(beaten, 600);
  EXPECT_GT(unbeatable, 100);
  // Type 12, the rocket, is left out because nothing beats it.
  for (int type = 1; type <= 11; ++type)
    EXPECT_GT(foundOfType[type], 10) << "tables of type " << type << " were rarely beaten";
}
