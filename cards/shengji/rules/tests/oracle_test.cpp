// The engine against the independent model in follow_oracle.h, on random deals from two decks:
// every possible follow of small hands is judged by both, and every suggestion must be a legal
// follow of the hand it was made for.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "cards/shengji/rules/game_rules.h"
#include "cards/shared/testing/card_text.h"
#include "cards/shengji/rules/tests/follow_oracle.h"

namespace {

using oracle::Cards;
using shengji::CGameRules;

struct Deal {
  oracle::Trump trump;
  Cards lead;
  Cards hand;
};

// Gives 108 cards, two copies of 54. The high nibble holds the suit and the low nibble the face,
// so suit 2, face 5 is 0x25; 0x4E and 0x4F sit outside the four suits.
Cards DoubleDeck() {
  Cards deck;
  for (int copy = 0; copy < 2; ++copy) {
    for (int suit = 0; suit < 4; ++suit)
      for (int face = 1; face <= 13; ++face) deck.push_back(std::uint8_t(suit << 4 | face));
    deck.push_back(0x4E);
    deck.push_back(0x4F);
  }
  return deck;
}

// Moves one copy and leaves a twin behind, as erase removes only the first match. The card must be
// present in the source, because erasing the end iterator is undefined. It is passed by value so
// that it stays valid while the source vector shifts.
void Take(Cards& from, std::uint8_t card, Cards& to) {
  from.erase(std::find(from.begin(), from.end(), card));
  to.push_back(card);
}

// A lead of one effective suit: a single, a pair, a tractor or a throw, drawn from the deck.
Cards MakeLead(const oracle::Trump& t, std::uint8_t suit, Cards& deck, std::mt19937& rng) {
  // The pool is a shuffled copy of the suit's cards, so the loops below can walk it while Take
  // removes cards from the deck itself.
  Cards pool;
  for (std::uint8_t c : deck)
    if (oracle::SuitOf(t, c) == suit) pool.push_back(c);
  Cards lead;
  if (pool.empty()) return lead;
  std::shuffle(pool.begin(), pool.end(), rng);
  // Counts what is left in the deck at the moment of the call, so the result falls as cards are
  // moved to the lead.
  auto copies = [&](std::uint8_t c) { return std::count(deck.begin(), deck.end(), c); };
  switch (rng() % 4) {
    case 0:
      Take(deck, pool[0], lead);
      break;
    case 1:
      // The pool is in random order, so the first card that still has both copies is a random
      // pair.
      for (std::uint8_t c : pool) {
        if (copies(c) == 2) {
          Take(deck, c, lead);
          Take(deck, c, lead);
          break;
        }
      }
      break;
    case 2: {
      // Pairs on consecutive ladder steps, as long as the deck allows.
      const int want = 2 + int(rng() % 3);
      // Each card is tried as the top of a run that grows downwards. A run holds one card per
      // pair, so the target of 2 to 4 entries means 4 to 8 cards in the lead.
      for (std::uint8_t top : pool) {
        Cards run{top};
        while (int(run.size()) < want) {
          bool found = false;
          for (std::uint8_t c : pool) {
            // The candidate must lie exactly one step below the last card of the run: after
            // position 9 only position 8 fits, then 7. Steps strictly fall, so no card can enter a
            // run twice.
            if (copies(c) == 2 && oracle::LadderPos(t, c) + 1 == oracle::LadderPos(t, run.back())) {
              run.push_back(c);
              found = true;
              break;
            }
          }
          if (!found) break;
        }
        // The lower cards were checked for a twin when they joined, but the top was not, so it is
        // checked here. A run shorter than the target is still taken if it has two pairs.
        if (int(run.size()) >= 2 && copies(top) == 2) {
          for (std::uint8_t c : run) {
            Take(deck, c, lead);
            Take(deck, c, lead);
          }
          break;
        }
      }
      break;
    }
    default: {
      const int want = 2 + int(rng() % 5);
      // Takes 2 to 6 random cards, or fewer if the pool runs out. They may happen to include both
      // copies of a card, so pairs turn up inside these leads as well.
      for (int i = 0; i < want && i < int(pool.size()); ++i)
        if (std::count(deck.begin(), deck.end(), pool[i]) > 0) Take(deck, pool[i], lead);
      break;
    }
  }
  // Reached when no pair or no run was found above. A single card then stands in, so a suit with
  // cards in the deck never yields an empty lead.
  if (lead.empty()) Take(deck, pool[0], lead);
  return lead;
}

// The lead is taken out of the deck before the hand is dealt, so lead and hand together never hold
// more than two copies of a card. The hand size limits are inclusive.
Deal MakeDeal(std::mt19937& rng, int minHand, int maxHand) {
  static const std::uint8_t kSuits[] = {0x00, 0x10, 0x20, 0x30, 0x40};
  Deal d;
  d.trump = {kSuits[rng() % 5], std::uint8_t(1 + rng() % 13)};
  Cards deck = DoubleDeck();
  std::uint8_t leadSuit = kSuits[rng() % 5];
  if (leadSuit == d.trump.suit) leadSuit = 0x40;  // the trump suit's cards are trumps
  d.lead = MakeLead(d.trump, leadSuit, deck, rng);
  // A follow needs as many cards as the lead, so the hand is never smaller than it: with a lead of
  // 8 and a roll of 3 the hand gets 8 cards.
  const int handSize = std::max<int>(int(d.lead.size()), minHand + int(rng() % (maxHand - minHand + 1)));
  // Mostly cards of the lead suit, often in pairs, so that the duties of the follow come into
  // play.
  std::shuffle(deck.begin(), deck.end(), rng);
  // About two thirds of the remaining lead suit cards go to the front group; the rest are mixed
  // with the other suits behind it. The hand is filled from the front, so short hands can consist
  // of the lead suit alone.
  Cards suited, others;
  for (std::uint8_t c : deck)
    (oracle::SuitOf(d.trump, c) == leadSuit && rng() % 3 != 0 ? suited : others).push_back(c);
  suited.insert(suited.end(), others.begin(), others.end());
  while (int(d.hand.size()) < handSize && !suited.empty()) {
    const std::uint8_t c = suited.front();
    Take(suited, c, d.hand);
    // Looked up after the first copy has been taken, so a match is the second copy. It follows its
    // twin into the hand half the time, unless the hand is already full.
    const bool twin = std::find(suited.begin(), suited.end(), c) != suited.end();
    if (twin && int(d.hand.size()) < handSize && rng() % 2 == 0) Take(suited, c, d.hand);
  }
  return d;
}

// The deck count must agree with DoubleDeck, and suit and rank with the model's trump, or the two
// sides would judge different games.
CGameRules EngineFor(const oracle::Trump& t) {
  CGameRules rules;
  rules.SetDeckCount(2);
  rules.SetTrumpSuit(t.suit);
  rules.SetTrumpRank(t.rank);
  return rules;
}

// Whatever is not one of the four named kinds becomes the invalid play, so the comparison also
// checks that the engine refuses what the model refuses.
BYTE EngineKind(oracle::Kind k) {
  switch (k) {
    case oracle::Kind::Single: return shengji::SHJ_PLAY_SINGLE;
    case oracle::Kind::Pair: return shengji::SHJ_PLAY_PAIR;
    case oracle::Kind::Tractor: return shengji::SHJ_PLAY_TRACTOR;
    case oracle::Kind::Throw: return shengji::SHJ_PLAY_THROW;
    default: return shengji::SHJ_PLAY_INVALID;
  }
}

// The trump suit is printed as its decimal byte value: suit 0x10 with rank 5 reads "trump 16/5".
std::string Describe(const Deal& d) {
  return "trump " + std::to_string(d.trump.suit) + "/" + std::to_string(d.trump.rank) +
         " lead [" + card_text::Text(d.lead) + "] hand [" + card_text::Text(d.hand) + "]";
}

// Orders selections of one size card by card.
struct SelectionLess {
  bool operator()(const Cards& a, const Cards& b) const {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
      if (a[i] != b[i]) return a[i] < b[i];
    return a.size() < b.size();
  }
};

// Every distinct selection of n cards of the hand.
std::set<Cards, SelectionLess> Selections(const Cards& hand, std::size_t n) {
  std::set<Cards, SelectionLess> out;
  std::vector<char> pick(hand.size(), 0);
  // Starting with all ones in front gives the highest arrangement, so prev_permutation visits
  // every mask once before it returns false. For 2 of 4 cards: 1100, 1010, 1001, 0110, 0101, 0011.
  std::fill(pick.begin(), pick.begin() + std::min(n, hand.size()), 1);
  do {
    Cards s(n, 0);
    std::size_t k = 0;
    for (std::size_t i = 0; i < hand.size() && k < n; ++i)
      if (pick[i]) s[k++] = hand[i];
    // Sorting makes selections that differ only in which copy of a card they use compare equal, so
    // the set keeps one. From A A B, two of the three picks give A B, stored once.
    std::sort(s.begin(), s.end());
    out.insert(std::move(s));
  } while (std::prev_permutation(pick.begin(), pick.end()));
  return out;
}

}  // namespace

TEST(ShjOracle, EveryFollowOfSmallHandsIsJudgedAlike) {
  // The fixed seed lets a failure be repeated with the same standard library; std::shuffle may
  // order the cards differently in another one.
  std::mt19937 rng(20240611);
  int legal = 0, illegal = 0, dutyRefusals = 0;
  for (int trial = 0; trial < 400; ++trial) {
    // The cap of 11 cards keeps the full enumeration affordable: a hand has at most 462
    // selections, reached with 5 or 6 cards out of 11.
    const Deal d = MakeDeal(rng, 1, 11);
    const CGameRules rules = EngineFor(d.trump);
    const Cards lead = oracle::Ordered(d.trump, d.lead);
    const Cards hand = oracle::Ordered(d.trump, d.hand);
    ASSERT_NE(rules.ClassifyPlay(lead.data(), BYTE(lead.size())), shengji::SHJ_PLAY_INVALID)
        << Describe(d);
    for (const Cards& sel : Selections(hand, lead.size())) {
      const Cards follow = oracle::Ordered(d.trump, sel);
      const bool want = oracle::IsLegalFollow(d.trump, follow, lead, hand);
      const bool got = rules.IsLegalFollow(follow.data(), BYTE(follow.size()), lead.data(),
                                           BYTE(lead.size()), hand.data(), BYTE(hand.size()));
      ASSERT_EQ(got, want) << Describe(d) << " follow [" << card_text::Text(follow) << "]";
      ASSERT_EQ(rules.ClassifyPlay(follow.data(), BYTE(follow.size())),
                EngineKind(oracle::Classify(d.trump, follow)))
          << Describe(d) << " play [" << card_text::Text(follow) << "]";
      (want ? legal : illegal)++;
      // Illegal although every card is of the lead suit: a pair or tractor duty refused it.
      if (!want && std::all_of(follow.begin(), follow.end(), [&](std::uint8_t c) {
            return oracle::SuitOf(d.trump, c) == oracle::SuitOf(d.trump, lead[0]);
          }))
        ++dutyRefusals;
    }
  }
  // The deals must reach every branch, not just the easy ones.
  EXPECT_GT(legal, 1000);
  EXPECT_GT(illegal, 1000);
  EXPECT_GT(dutyRefusals, 100);
}

// Compares the number of cards in tractors and the longest run for each suit, not which cards were
// chosen, so the two searches may pick different but equally good runs.
TEST(ShjOracle, TractorSearchAgreesOnWholeHands) {
  std::mt19937 rng(77);
  int withTractors = 0;
  for (int trial = 0; trial < 500; ++trial) {
    const Deal d = MakeDeal(rng, 10, 33);
    const CGameRules rules = EngineFor(d.trump);
    const Cards hand = oracle::Ordered(d.trump, d.hand);
    for (std::uint8_t suit : {0x00, 0x10, 0x20, 0x30, 0x40}) {
      // Filtering keeps the order of the sorted hand, which the engine needs because it finds
      // pairs only among neighbouring cards.
      Cards part;
      for (std::uint8_t c : hand)
        if (oracle::SuitOf(d.trump, c) == suit) part.push_back(c);
      shengji::tagShjTractors t;
      rules.FindTractors(part.data(), BYTE(part.size()), 2, &t);
      const oracle::TractorInfo want = oracle::Tractors(d.trump, part);
      // The total counts cards while the longest length counts pairs: one tractor of three pairs
      // gives 6 and 3.
      ASSERT_EQ(t.total, want.cards) << Describe(d) << " suit " << int(suit);
      ASSERT_EQ(t.longestLength, want.longest) << Describe(d) << " suit " << int(suit);
      if (want.cards > 0) ++withTractors;
    }
  }
  EXPECT_GT(withTractors, 100);
}

TEST(ShjOracle, EverySuggestionIsALegalFollow) {
  std::mt19937 rng(4242);
  int fullSuitFollows = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    const Deal d = MakeDeal(rng, 1, 25);
    const CGameRules rules = EngineFor(d.trump);
    const Cards lead = oracle::Ordered(d.trump, d.lead);
    const Cards hand = oracle::Ordered(d.trump, d.hand);
    shengji::tagShjSuggestion out;
    ASSERT_TRUE(rules.SuggestPlay(hand.data(), BYTE(hand.size()), lead.data(), BYTE(lead.size()),
                                  &out));
    const Cards got(out.cards, out.cards + out.count);
    ASSERT_EQ(got.size(), lead.size()) << Describe(d);
    // The suggestion is judged by the model first and then by the engine's own check, so a mistake
    // shared by the engine's suggestion and its check still shows up against the model.
    ASSERT_TRUE(oracle::IsLegalFollow(d.trump, got, lead, hand))
        << Describe(d) << " suggested [" << card_text::Text(got) << "]";
    ASSERT_TRUE(rules.IsLegalFollow(out.cards, out.count, lead.data(), BYTE(lead.size()),
                                    hand.data(), BYTE(hand.size())))
        << Describe(d) << " suggested [" << card_text::Text(got) << "]";
    if (std::all_of(got.begin(), got.end(), [&](std::uint8_t c) {
          return oracle::SuitOf(d.trump, c) == oracle::SuitOf(d.trump, lead[0]);
        }))
      ++fullSuitFollows;
  }
  // Guards against a run in which nearly all hands are short of the lead suit, where the follow
  // duties would hardly be tested.
  EXPECT_GT(fullSuitFollows, 1000);
}

TEST(ShjOracle, EveryLeadSuggestionIsAPlay) {
  std::mt19937 rng(99);
  for (int trial = 0; trial < 1000; ++trial) {
    const Deal d = MakeDeal(rng, 1, 33);
    const CGameRules rules = EngineFor(d.trump);
    const Cards hand = oracle::Ordered(d.trump, d.hand);
    shengji::tagShjSuggestion out;
    // A null lead of length zero asks for a card or group to open the trick with.
    ASSERT_TRUE(rules.SuggestPlay(hand.data(), BYTE(hand.size()), nullptr, 0, &out));
    const Cards got(out.cards, out.cards + out.count);
    const oracle::Kind kind = oracle::Classify(d.trump, got);
    ASSERT_TRUE(kind == oracle::Kind::Single || kind == oracle::Kind::Pair ||
                kind == oracle::Kind::Tractor)
        << Describe(d) << " suggested [" << card_text::Text(got) << "]";
    // A held pair is never led as a single card.
    if (kind == oracle::Kind::Single) {
      ASSERT_EQ(oracle::PairCount(d.trump, hand), 0) << Describe(d);
    }
  }
}
