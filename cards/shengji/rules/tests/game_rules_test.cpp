/*
 * Checks CGameRules against tables of small hands written as text, going from setup and card order
 * through play types and searches to follows and suggestions. Rules() builds an object with decks,
 * trump suit and rank set, and Sorted() puts a hand in SortHand order before it is searched.
 * Hearts trump at rank 5 is the usual setting, so fives are trumps and the four and six are
 * neighbours. The last test chains the parts over random deals: a suggested lead is classified,
 * answered by a second suggestion, and that answer is judged as a follow.
 */
#include "cards/shengji/rules/game_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cards/shared/testing/card_text.h"

using card_text::Parse;
using card_text::Text;
using shengji::CGameRules;
using shengji::EShjEdition;

namespace {

using List = std::vector<BYTE>;

// The setters are checked with EXPECT because ASSERT needs a function that returns void. A refused
// suit or rank therefore fails the test but still returns the object.
CGameRules Rules(BYTE suit, BYTE rank, BYTE decks = 2,
                 EShjEdition edition = EShjEdition::Halvista) {
  CGameRules rules(edition);
  rules.SetDeckCount(decks);
  EXPECT_TRUE(rules.SetTrumpSuit(suit));
  EXPECT_TRUE(rules.SetTrumpRank(rank));
  return rules;
}

// Works on its own copy, so the caller's list keeps its order.
List Sorted(const CGameRules& rules, List cards) {
  EXPECT_TRUE(rules.SortHand(cards.data(), BYTE(cards.size())));
  return cards;
}

// A suit is the high nibble of a card byte and the face is the low one, so 0x38 is the 8 of
// spades. NT is both the setting for no trump suit and the effective suit of every trump card.
constexpr BYTE D = 0x00, C = 0x10, H = 0x20, S = 0x30, NT = 0x40, UNKNOWN = 255;

}  // namespace

TEST(ShjSetup, ConstructionDefaults) {
  CGameRules rules;
  EXPECT_EQ(rules.GetDeckCount(), 0);
  EXPECT_EQ(rules.GetCardsPerPlayer(), 0);
  EXPECT_EQ(rules.GetTrumpSuit(), UNKNOWN);
  EXPECT_EQ(rules.GetTrumpRank(), 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rules.GetSuitBase(i), 40 * i);
}

TEST(ShjSetup, DeckCountSetsCardsPerPlayer) {
  struct Case { BYTE decks; BYTE wantDecks; BYTE wantCards; };
  for (const Case& c : {Case{1, 1, 12}, Case{2, 2, 25}, Case{3, 2, 25}, Case{0, 2, 25}}) {
    CGameRules rules;
    // Two decks are set first, so the 2 and 25 expected for the counts 3 and 0 are the values
    // already in place.
    rules.SetDeckCount(2);
    rules.SetDeckCount(c.decks);
    EXPECT_EQ(rules.GetDeckCount(), c.wantDecks) << int(c.decks);
    EXPECT_EQ(rules.GetCardsPerPlayer(), c.wantCards) << int(c.decks);
  }
}

TEST(ShjSetup, TrumpSuitAndRankAcceptOnlyTheirRange) {
  struct Case { BYTE value; bool suitOk; bool rankOk; };
  const Case cases[] = {
      {0x00, true, true},  {0x10, true, false},  {0x30, true, false}, {0x40, true, false},
      {255, true, false},  {0x50, false, false}, {0x05, false, true}, {13, false, true},
      {14, false, false},  {0x41, false, false},
  };
  for (const Case& c : cases) {
    // Every row starts from spades and 7, so a refused value must leave exactly those behind. Both
    // setters get the same byte: 0x10 is a suit but no rank, 0x05 a rank but no suit, and 0x00 is
    // valid for both.
    CGameRules rules = Rules(S, 7);
    EXPECT_EQ(rules.SetTrumpSuit(c.value), c.suitOk) << int(c.value);
    EXPECT_EQ(rules.GetTrumpSuit(), c.suitOk ? c.value : S) << int(c.value);
    EXPECT_EQ(rules.SetTrumpRank(c.value), c.rankOk) << int(c.value);
    EXPECT_EQ(rules.GetTrumpRank(), c.rankOk ? c.value : 7) << int(c.value);
  }
}

// Plain suits from low to high under each trump suit: alternating colours around the trump.
TEST(ShjOrder, PlainSuitOrderFollowsTheTrumpSuit) {
  struct Case { BYTE trump; const char* lowToHigh; };
  const Case cases[] = {
      {D, "9c 9h 9s"}, {C, "9d 9s 9h"}, {H, "9c 9d 9s"}, {S, "9d 9c 9h"},
      {NT, "9d 9c 9h 9s"}, {UNKNOWN, "9d 9c 9h 9s"},
  };
  for (const Case& c : cases) {
    CGameRules rules = Rules(c.trump, 5);
    const List cards = Parse(c.lowToHigh);
    for (size_t i = 1; i < cards.size(); ++i)
      EXPECT_LT(rules.SortKey(cards[i - 1]), rules.SortKey(cards[i]))
          << int(c.trump) << " " << c.lowToHigh;
    // The last card of the row is the highest plain nine, and even with no trump suit set the
    // small joker must rank above it.
    EXPECT_GT(rules.SortKey(0x4E), rules.SortKey(cards.back()));
  }
}

// Off-suit rank cards do not follow the plain suit order. In the first row the fives run spades,
// clubs, diamonds, while the plain suits run spades, diamonds, clubs.
TEST(ShjOrder, SortHandPutsTrumpsFirst) {
  struct Case { BYTE trump; BYTE rank; const char* hand; const char* sorted; };
  const Case cases[] = {
      {H, 5, "2c 2h 5d As sj Kh 6h 2s 5c Ad 4h bj Ac 5s 2d 5h Ah",
       "bj sj 5h 5s 5c 5d Ah Kh 6h 4h 2h As 2s Ad 2d Ac 2c"},
      {C, 2, "Ad As Ah Ac 2c 2h sj", "sj 2c 2h Ac Ah As Ad"},
      {NT, 2, "3d As 2h bj 2s", "bj 2s 2h As 3d"},
      {UNKNOWN, 0, "3s 3d sj Kd", "sj 3s Kd 3d"},
  };
  for (const Case& c : cases) {
    CGameRules rules = Rules(c.trump, c.rank);
    EXPECT_EQ(Text(Sorted(rules, Parse(c.hand))), c.sorted) << c.hand;
  }
  CGameRules rules = Rules(H, 5);
  List empty;
  // An empty vector may hand over a null pointer, so a length of zero has to succeed without the
  // list being read.
  EXPECT_TRUE(rules.SortHand(empty.data(), 0));
}

// A value is a suit base plus a step. With hearts trump at rank 5 clubs start at 40, diamonds at
// 80, spades at 120 and trumps at 160. Faces below the rank move up by one, so 4c is 40 + 5 and 6c
// is 40 + 6, which makes them consecutive; the ace is step 14.
TEST(ShjOrder, RunValues) {
  struct Case { BYTE trump; BYTE rank; const char* card; int value; };
  const Case cases[] = {
      // Hearts trump at rank 5: the rank's gap is closed, off-suit fives share one value.
      {H, 5, "6h", 166}, {H, 5, "4h", 165}, {H, 5, "Ah", 174}, {H, 5, "5s", 175},
      {H, 5, "5c", 175}, {H, 5, "5h", 176}, {H, 5, "sj", 177}, {H, 5, "bj", 178},
      {H, 5, "4c", 45},  {H, 5, "6c", 46},  {H, 5, "Ac", 54},  {H, 5, "2c", 43},
      {H, 5, "4d", 85},  {S, 5, "4d", 5},
      {H, 5, "6s", 126}, {H, 5, "4s", 125},
      // No trump suit: the jokers follow the off-suit rank cards directly.
      {NT, 2, "2s", 175}, {NT, 2, "sj", 176}, {NT, 2, "bj", 177},
      {S, 2, "2s", 176},  {S, 2, "2h", 175},  {S, 2, "sj", 177},
      // Rank king: the ace meets the queen below and the rank cards above.
      {S, 13, "As", 174}, {S, 13, "Qs", 173}, {S, 13, "Kh", 175}, {S, 13, "Ad", 14},
      // Rank ace: the king of trumps meets the off-suit aces.
      {S, 1, "Ks", 174},  {S, 1, "Ah", 175},  {S, 1, "2s", 163}, {S, 1, "Kd", 14},
      // Trump suit not yet known: the jokers keep their own values.
      {UNKNOWN, 5, "5c", 175}, {UNKNOWN, 5, "sj", 177},
  };
  for (const Case& c : cases) {
    CGameRules rules = Rules(c.trump, c.rank);
    EXPECT_EQ(rules.RunValue(card_text::Card(c.card)), c.value)
        << int(c.trump) << "/" << int(c.rank) << " " << c.card;
  }
}

// Without a trump suit the 9 of hearts stays in hearts, but the 5 of diamonds is still a trump by
// its rank.
TEST(ShjOrder, EffectiveSuit) {
  struct Case { BYTE trump; BYTE rank; const char* card; BYTE suit; };
  const Case cases[] = {
      {H, 5, "9h", NT}, {H, 5, "5s", NT}, {H, 5, "sj", NT}, {H, 5, "9s", S},
      {H, 5, "9d", D},  {NT, 5, "9h", H}, {NT, 5, "5d", NT}, {UNKNOWN, 0, "9c", C},
  };
  for (const Case& c : cases) {
    CGameRules rules = Rules(c.trump, c.rank);
    EXPECT_EQ(rules.EffectiveSuit(card_text::Card(c.card)), c.suit) << c.card;
  }
}

// Copying starts at the first spade and ends at the 7 of diamonds, so the 3 of spades behind it is
// left out. The result is a whole suit only when the hand is grouped by suit.
TEST(ShjOrder, CollectSuitRunStopsAfterTheRun) {
  CGameRules rules = Rules(H, 5);
  const List cards = Parse("sj 9h 9s 8s 7d 3s");
  BYTE out[shengji::SHJ_MAX_CARDS];
  const BYTE n = rules.CollectSuitRun(cards.data(), BYTE(cards.size()), S, out);
  EXPECT_EQ(Text(List(out, out + n)), "9s 8s");
  EXPECT_EQ(rules.CollectSuitRun(cards.data(), BYTE(cards.size()), C, out), 0);
}

struct ClassifyCase {
  BYTE trump;
  BYTE rank;
  BYTE decks;
  const char* cards;
  BYTE type;
};

// The parameter is the edition, and the expected types are the same for both.
class ShjClassify : public ::testing::TestWithParam<EShjEdition> {};

// Tractors need pairs whose run values differ by exactly one. At rank 5, 6s and 4s are 126 and 125
// and fit; 5s and 5c are both 175 and do not; bj and 5h are 178 and 176, with the small joker
// missing between them. A 5s beside a 9s is invalid because the five counts as a trump.
TEST_P(ShjClassify, PlayTypes) {
  using namespace shengji;
  const ClassifyCase cases[] = {
      {H, 5, 2, "9s", SHJ_PLAY_SINGLE},
      {H, 5, 2, "bj", SHJ_PLAY_SINGLE},
      {H, 5, 2, "9s 9s", SHJ_PLAY_PAIR},
      {H, 5, 2, "5s 5s", SHJ_PLAY_PAIR},
      {H, 5, 2, "9s 8s", SHJ_PLAY_THROW},
      {H, 5, 2, "9s 9h", SHJ_PLAY_INVALID},
      {H, 5, 2, "9s 5s", SHJ_PLAY_INVALID},
      {H, 5, 2, "9s 9s 8s 8s", SHJ_PLAY_TRACTOR},
      {H, 5, 2, "8s 9s 8s 9s", SHJ_PLAY_TRACTOR},  // order given does not matter
      {H, 5, 2, "9s 9s 7s 7s", SHJ_PLAY_THROW},
      {H, 5, 2, "9s 9s 8s 7s", SHJ_PLAY_THROW},
      {H, 5, 2, "9s 9s 8s 8s 7s", SHJ_PLAY_THROW},
      {H, 5, 2, "6s 6s 4s 4s", SHJ_PLAY_TRACTOR},
      {H, 5, 2, "6h 6h 4h 4h", SHJ_PLAY_TRACTOR},
      {H, 5, 2, "5s 5s Ah Ah", SHJ_PLAY_TRACTOR},
      {H, 5, 2, "5s 5s 5c 5c", SHJ_PLAY_THROW},
      {H, 5, 2, "5h 5h 5s 5s", SHJ_PLAY_TRACTOR},
      {H, 5, 2, "sj sj 5h 5h", SHJ_PLAY_TRACTOR},
      {H, 5, 2, "bj bj sj sj 5h 5h", SHJ_PLAY_TRACTOR},
      {H, 5, 2, "bj bj 5h 5h", SHJ_PLAY_THROW},
      {NT, 2, 2, "sj sj 2s 2s", SHJ_PLAY_TRACTOR},
      {S, 2, 2, "sj sj 2s 2s", SHJ_PLAY_TRACTOR},
      {S, 2, 2, "sj sj 2h 2h", SHJ_PLAY_THROW},
      {S, 1, 2, "Ks Ks Ah Ah", SHJ_PLAY_TRACTOR},
      {H, 5, 2, "9s 9s 9s", SHJ_PLAY_INVALID},  // no deck holds three
      {H, 5, 1, "9s 9s", SHJ_PLAY_INVALID},     // one deck holds one
      {H, 5, 1, "9s 8s", SHJ_PLAY_THROW},
  };
  for (const ClassifyCase& c : cases) {
    CGameRules rules = Rules(c.trump, c.rank, c.decks, GetParam());
    const List cards = Parse(c.cards);
    EXPECT_EQ(rules.ClassifyPlay(cards.data(), BYTE(cards.size())), c.type)
        << int(c.trump) << "/" << int(c.rank) << " " << c.cards;
  }
}

TEST_P(ShjClassify, RefusesBadLists) {
  CGameRules rules = Rules(H, 5, 2, GetParam());
  std::vector<BYTE> many(36, card_text::Card("9s"));
  // Overwrites the list with the diamonds from ace to king in turn, so each byte is a real card
  // and the refusal is not due to a bad code.
  for (size_t i = 0; i < many.size(); ++i) many[i] = BYTE(0x01 + i % 13);
  EXPECT_EQ(rules.ClassifyPlay(many.data(), 36), shengji::SHJ_PLAY_INVALID);
  EXPECT_EQ(rules.ClassifyPlay(many.data(), 0), shengji::SHJ_PLAY_INVALID);
  EXPECT_EQ(rules.ClassifyPlay(nullptr, 2), shengji::SHJ_PLAY_INVALID);
  // These codes have face zero, a face above the king, a joker nibble without a joker's face, or a
  // suit nibble above 0x40. Each is tried as a pair and as a single, so the refusal does not hang
  // on the length.
  for (BYTE bad : {BYTE(0x00), BYTE(0x0E), BYTE(0x4D), BYTE(0x41), BYTE(0x5E), BYTE(0xFF)}) {
    const BYTE cards[2] = {bad, bad};
    EXPECT_EQ(rules.ClassifyPlay(cards, 2), shengji::SHJ_PLAY_INVALID) << int(bad);
    EXPECT_EQ(rules.ClassifyPlay(cards, 1), shengji::SHJ_PLAY_INVALID) << int(bad);
  }
}

// Without this instantiation neither TEST_P body would run; with it, each runs once per edition.
INSTANTIATE_TEST_SUITE_P(Editions, ShjClassify,
                         ::testing::Values(EShjEdition::Halvista, EShjEdition::RaVedor));

TEST(ShjSearch, FindSameCardsFindsEachPairOnce) {
  CGameRules rules = Rules(H, 5);
  const List cards = Sorted(rules, Parse("9s 9s 8s 3d 3d bj bj 2c"));
  shengji::tagShjSameCards same;
  EXPECT_EQ(rules.FindSameCards(cards.data(), BYTE(cards.size()), 2, &same), 3);
  EXPECT_EQ(same.total, 6);
  EXPECT_EQ(Text(List(same.cards, same.cards + same.total)), "bj bj 9s 9s 3d 3d");
  // The record still holds the three pairs from the call before, so a search that finds nothing
  // must also set the total back to zero.
  EXPECT_EQ(rules.FindSameCards(cards.data(), BYTE(cards.size()), 3, &same), 0);
  EXPECT_EQ(same.total, 0);
  EXPECT_EQ(rules.FindSameCards(cards.data(), 1, 2, &same), 0);
}

// An entry is the tractor's length in pairs, the copies per card, then the cards. Two pairs take 2
// + 4 bytes, which is why the longer second tractor in the fourth row starts at offset 6. On equal
// lengths the first one stays the longest, at offset 0. The total counts cards without the two
// leading bytes.
TEST(ShjSearch, FindTractors) {
  struct Case {
    BYTE trump;
    BYTE rank;
    const char* cards;
    int count;
    int total;
    int longestOffset;
    int longestLength;
    const char* firstEntry;
  };
  const Case cases[] = {
      // An off-suit rank pair that does not fit is passed over without ending the run.
      {H, 5, "5h 5h 5s 5s 5c 5c Ah Ah", 1, 6, 0, 3, "5h 5h 5s 5s Ah Ah"},
      {H, 5, "9s 9s 7s 7s 6s 6s", 1, 4, 0, 2, "7s 7s 6s 6s"},
      {H, 5, "9s 9s 8s 8s 6s 6s 4s 4s", 2, 8, 0, 2, "9s 9s 8s 8s"},
      {H, 5, "9s 9s 8s 8s 6s 6s 4s 4s 3s 3s", 2, 10, 6, 3, "9s 9s 8s 8s"},
      {H, 5, "9s 9s 7s 7s", 0, 0, 0, 0, ""},
      {H, 5, "9s 9s", 0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    CGameRules rules = Rules(c.trump, c.rank);
    const List cards = Sorted(rules, Parse(c.cards));
    shengji::tagShjTractors t;
    EXPECT_EQ(rules.FindTractors(cards.data(), BYTE(cards.size()), 2, &t), c.count) << c.cards;
    EXPECT_EQ(t.count, c.count) << c.cards;
    EXPECT_EQ(t.total, c.total) << c.cards;
    EXPECT_EQ(t.longestOffset, c.longestOffset) << c.cards;
    EXPECT_EQ(t.longestLength, c.longestLength) << c.cards;
    if (c.count > 0) {
      EXPECT_EQ(t.entries[1], 2);
      EXPECT_EQ(Text(List(t.entries + 2, t.entries + 2 + t.entries[0] * 2)), c.firstEntry);
    }
  }
}

// Eight tractors in 35 cards: more than the 39 entry bytes a smaller record would hold.
TEST(ShjSearch, EightTractorsFitTheRecord) {
  CGameRules rules = Rules(H, 5);
  const List cards = Sorted(rules, Parse(
      "As As Ks Ks Js Js 10s 10s 8s 8s 7s 7s 4s 4s 3s 3s 9d 9d 3d "
      "Ac Ac Kc Kc Jc Jc 10c 10c 8c 8c 7c 7c 4c 4c 3c 3c"));
  ASSERT_EQ(cards.size(), 35u);
  shengji::tagShjTractors t;
  EXPECT_EQ(rules.FindTractors(cards.data(), 35, 2, &t), 8);
  EXPECT_EQ(t.total, 32);
  // Each two-pair entry takes 6 bytes, so the eighth starts at 7 * 6 = 42 and its cards fill 44 to
  // 47. The pair of 9d has no neighbour and adds nothing to the total of 8 * 4 = 32.
  EXPECT_EQ(t.entries[42], 2);
  EXPECT_EQ(Text(List(t.entries + 44, t.entries + 48)), "4c 4c 3c 3c");
}

TEST(ShjSearch, SplitPlay) {
  CGameRules rules = Rules(H, 5);
  // The throw is given unsorted. Tractors are taken out first, then pairs, then singles, so the
  // aces and kings do not appear again among the pairs.
  const List throwCards = Parse("3s As Qs Ks As 9s Ks 9s");
  shengji::tagShjPlaySplit split;
  ASSERT_TRUE(rules.SplitPlay(throwCards.data(), BYTE(throwCards.size()), &split));
  EXPECT_EQ(split.suit, S);
  EXPECT_EQ(split.tractors.count, 1);
  EXPECT_EQ(Text(List(split.tractors.entries + 2, split.tractors.entries + 6)), "As As Ks Ks");
  EXPECT_EQ(split.pairs.groupCount, 1);
  EXPECT_EQ(Text(List(split.pairs.cards, split.pairs.cards + 2)), "9s 9s");
  EXPECT_EQ(split.singleCount, 2);
  EXPECT_EQ(split.singleCount2, 2);
  EXPECT_EQ(Text(List(split.singles, split.singles + 2)), "Qs 3s");

  const List mixed = Parse("9s 9d");
  EXPECT_FALSE(rules.SplitPlay(mixed.data(), 2, &split));
  // The split before left two singles here, so a refused play must clear the record as well as
  // return false.
  EXPECT_EQ(split.singleCount, 0);
}

// Removal is all or nothing: if one card is missing, the hand keeps its contents and order. On
// success the remaining cards move to the front in their old order.
TEST(ShjCards, RemoveCards) {
  struct Case { const char* hand; const char* remove; bool ok; const char* after; };
  const Case cases[] = {
      {"9s 9s 8s 5h", "9s", true, "9s 8s 5h"},
      {"9s 9s 8s 5h", "5h 9s 9s", true, "8s"},
      {"9s 9s 8s 5h", "", true, "9s 9s 8s 5h"},
      {"9s 9s 8s 5h", "7s", false, "9s 9s 8s 5h"},
      {"9s 9s 8s 5h", "8s 8s", false, "9s 9s 8s 5h"},
      {"9s 8s", "9s 8s 7s", false, "9s 8s"},
  };
  for (const Case& c : cases) {
    List hand = Parse(c.hand);
    const List remove = Parse(c.remove);
    EXPECT_EQ(CGameRules::RemoveCards(remove.data(), BYTE(remove.size()), hand.data(),
                                      BYTE(hand.size())),
              c.ok)
        << c.hand << " - " << c.remove;
    // RemoveCards gets only a pointer and a length, so the caller has to drop the tail itself.
    hand.resize(hand.size() - (c.ok ? remove.size() : 0));
    EXPECT_EQ(Text(hand), c.after) << c.hand << " - " << c.remove;
  }
  List big(36, 0x09);
  const BYTE one = 0x09;
  EXPECT_FALSE(CGameRules::RemoveCards(&one, 1, big.data(), 36));
  EXPECT_EQ(big, List(36, 0x09));
}

TEST(ShjCards, PointsAndPointCards) {
  const List cards = Parse("5s 10h Kd bj sj 2c 5d Qc");
  // Fives count 5, tens and kings 10: 5 + 10 + 10 + 5 = 30. The jokers, the two and the queen add
  // nothing.
  EXPECT_EQ(CGameRules::CountPoints(cards.data(), BYTE(cards.size())), 30);
  EXPECT_EQ(CGameRules::CountPoints(cards.data(), 0), 0);
  BYTE out[24];
  EXPECT_EQ(CGameRules::ExtractPointCards(cards.data(), BYTE(cards.size()), out, 24), 4);
  EXPECT_EQ(Text(List(out, out + 4)), "5s 10h Kd 5d");
  // The filler shows whether a byte past the capacity of 2 is touched, although four point cards
  // are available.
  std::memset(out, 0xEE, sizeof(out));
  EXPECT_EQ(CGameRules::ExtractPointCards(cards.data(), BYTE(cards.size()), out, 2), 2);
  EXPECT_EQ(Text(List(out, out + 2)), "5s 10h");
  EXPECT_EQ(out[2], 0xEE) << "nothing written past the capacity";
}

struct FollowCase {
  const char* lead;
  const char* hand;  // without the follow
  const char* follow;
  bool legal;
};

// Following with some pairs is not enough while more are held: 8s 8s 3s 2s on a two-pair tractor
// is illegal with 6s 6s kept back, but legal when only 2d is left. A three-pair tractor need not
// be matched by a hand whose tractors have two pairs at most.
TEST(ShjFollow, LegalFollows) {
  const FollowCase cases[] = {
      // A pair lead: a held pair of the suit must be played.
      {"9s 9s", "Js Js 2d 3d", "7s 3s", false},
      {"9s 9s", "2d 3d 4d", "7s 3s", true},
      {"9s 9s", "Js Js 2d", "Qs Qs", true},
      // Every card of the lead suit goes before any other suit.
      {"9s 9s", "3s 3d", "7s 2d", false},
      {"9s 9s", "3d", "7s 2d", true},
      {"9s 9s", "3c", "2d 2d", true},
      {"9s", "4s", "9h", false},
      {"9s", "4d", "9h", true},
      {"9s", "4s", "3s", true},
      // A tractor lead: a held tractor goes out before pairs and singles.
      {"Ks Ks Qs Qs", "8s 8s 7s 7s 2d", "3s 3s 2s 6s", false},
      {"Ks Ks Qs Qs", "3s 2s 2d", "8s 8s 7s 7s", true},
      {"Ks Ks Qs Qs", "3s 2s", "8s 8s 6s 6s", true},
      {"Ks Ks Qs Qs", "6s 6s", "8s 8s 3s 2s", false},
      {"Ks Ks Qs Qs", "2d", "8s 8s 3s 2s", true},
      // A three-pair lead against a held three-pair tractor, and against two short ones.
      {"Ks Ks Qs Qs Js Js", "7s 7s 2d", "9s 9s 8s 8s 3s 3s", false},
      {"Ks Ks Qs Qs Js Js", "2s 2s 2d", "9s 9s 8s 8s 3s 3s", true},
      // Trumps led: trumps follow.
      {"sj sj", "Ad 3c", "2h 2h", true},
      {"sj sj", "2h 2h", "Ad 3c", false},
      {"sj sj", "", "Ad 3c", true},
      {"5h 5h 5s 5s", "9h", "Ah Ah Kh Kh", true},
      // Throw lead: its pairs must be met where the hand can.
      {"As As Ks", "9s 2d", "Qs Qs 3s", true},
      {"As As Ks", "Qs Qs", "9s 8s 3s", false},
  };
  for (const FollowCase& c : cases) {
    CGameRules rules = Rules(H, 5);
    const List lead = Sorted(rules, Parse(c.lead));
    const List follow = Sorted(rules, Parse(c.follow));
    List hand = Parse(c.hand);
    // IsLegalFollow expects the hand as it was before the play, so the follow is put back and the
    // whole hand is sorted again.
    hand.insert(hand.end(), follow.begin(), follow.end());
    hand = Sorted(rules, hand);
    EXPECT_EQ(rules.IsLegalFollow(follow.data(), BYTE(follow.size()), lead.data(),
                                  BYTE(lead.size()), hand.data(), BYTE(hand.size())),
              c.legal)
        << "lead " << c.lead << ", follow " << c.follow << ", rest " << c.hand;
  }
}

TEST(ShjFollow, RefusesWhatCannotBeAFollow) {
  CGameRules rules = Rules(H, 5);
  const List lead = Parse("9s");
  const List hand = Parse("8s 7s");
  const List notHeld = Parse("6s");
  const List two = Parse("8s 7s");
  EXPECT_FALSE(rules.IsLegalFollow(notHeld.data(), 1, lead.data(), 1, hand.data(), 2));
  EXPECT_FALSE(rules.IsLegalFollow(two.data(), 2, lead.data(), 1, hand.data(), 2));
  EXPECT_FALSE(rules.IsLegalFollow(nullptr, 0, nullptr, 0, hand.data(), 2));
  const List mixedLead = Parse("9s 9d");
  EXPECT_FALSE(rules.IsLegalFollow(two.data(), 2, mixedLead.data(), 2, hand.data(), 2));
  // The zero byte is in the hand as well as in the follow, so checking that the follow is held
  // would not refuse it.
  const BYTE badHand[2] = {0x38, 0x00};
  const BYTE badFollow[1] = {0x00};
  EXPECT_FALSE(rules.IsLegalFollow(badFollow, 1, lead.data(), 1, badHand, 2));
  // An 8 of spades does follow a led 9 of spades, so what is refused here is the hand of 36 equal
  // cards.
  const List longHand(36, 0x38);
  EXPECT_FALSE(rules.IsLegalFollow(longHand.data(), 1, lead.data(), 1, longHand.data(), 36));
}

struct SuggestCase {
  const char* lead;
  const char* hand;
  const char* suggestion;
};

// An empty lead asks for a card to lead. Fillers from other suits are taken by sort order, not by
// face: with hearts trump clubs lie below diamonds, so 4c is given up before 3d. Against the throw
// As As Ks the pair is met first, then the lowest spade, 3s, fills the single.
TEST(ShjSuggest, Suggestions) {
  const SuggestCase cases[] = {
      // Leads: the first tractor, else the first pair, else the top card.
      {"", "bj 9s 9s 8s 8s 3d", "9s 9s 8s 8s"},
      {"", "bj 9s 9s 3d 3d", "9s 9s"},
      {"", "3d 9s bj", "bj"},
      {"", "", ""},
      // A two-pair tractor led against a three-pair tractor: its lowest two pairs.
      {"Ks Ks Qs Qs", "9s 9s 8s 8s 7s 7s 2s 3d", "8s 8s 7s 7s"},
      // Short of the suit: all of it, then the lowest other cards.
      {"9s 9s 8s 8s", "As 2s Kd 3d 4c 2c", "As 2s 4c 2c"},
      {"9s", "Kd 3d 4c", "4c"},
      {"9s", "As 3s 2d", "3s"},
      {"Ks Ks", "As As 9s 9s 3s 2d", "9s 9s"},
      {"As As Ks", "Qs Qs 9s 8s 3s 2d", "Qs Qs 3s"},
      // Too few tractor cards: the rest of the need is met by pairs.
      {"Ks Ks Qs Qs Js Js", "9s 9s 8s 8s 6s 6s 2s 4d", "9s 9s 8s 8s 6s 6s"},
      {"sj sj", "Ah Kh 9s 9s", "Kh Ah"},
  };
  for (const SuggestCase& c : cases) {
    CGameRules rules = Rules(H, 5);
    const List lead = Sorted(rules, Parse(c.lead));
    const List hand = Sorted(rules, Parse(c.hand));
    shengji::tagShjSuggestion out;
    ASSERT_TRUE(rules.SuggestPlay(hand.data(), BYTE(hand.size()), lead.data(),
                                  BYTE(lead.size()), &out));
    const List got(out.cards, out.cards + out.count);
    // Only the expected text is sorted, so the suggestion itself has to come out in SortHand
    // order.
    EXPECT_EQ(Text(got), Text(Sorted(rules, Parse(c.suggestion))))
        << "lead " << c.lead << ", hand " << c.hand;
  }
}

TEST(ShjSuggest, RefusesBadLists) {
  CGameRules rules = Rules(H, 5);
  const BYTE hand[3] = {0x38, 0x00, 0x37};
  const BYTE lead[1] = {0x39};
  shengji::tagShjSuggestion out;
  // A count left over from earlier use must not survive a refusal, or a caller could read nine
  // cards that were never suggested.
  out.count = 9;
  EXPECT_FALSE(rules.SuggestPlay(hand, 3, lead, 1, &out));
  EXPECT_EQ(out.count, 0);
  const List longHand(36, 0x38);
  EXPECT_FALSE(rules.SuggestPlay(longHand.data(), 36, lead, 1, &out));
  EXPECT_EQ(out.count, 0);
  const BYTE badLead[1] = {0x5A};
  // hand + 2 passes just the valid 7 of spades, which leaves the lead as the only bad list.
  EXPECT_FALSE(rules.SuggestPlay(hand + 2, 1, badLead, 1, &out));
  EXPECT_EQ(out.count, 0);
}

namespace {

// Every suggestion is a play the rules accept: a lead of a valid type, or a legal follow (the
// automatic play on trustee sends nothing else). Random deals of two decks under every trump.
TEST(ShjSuggest, EverySuggestionIsPlayable) {
  // The fixed seed repeats the same deals on every run with one standard library; std::shuffle may
  // order them differently in another.
  std::mt19937 rng(20261227);
  List deck;
  for (int d = 0; d < 2; ++d) {
    for (BYTE s = 0; s <= 0x30; s = BYTE(s + 0x10))
      for (BYTE f = 1; f <= 13; ++f) deck.push_back(BYTE(s | f));
    deck.push_back(0x4E);
    deck.push_back(0x4F);
  }
  const BYTE suits[] = {0x00, 0x10, 0x20, 0x30, 0x40};
  int follows = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    std::shuffle(deck.begin(), deck.end(), rng);
    // 5 and 13 share no factor, so every 65 trials cover each pairing of trump setting and rank
    // once.
    const CGameRules rules = Rules(suits[trial % 5], BYTE(1 + trial % 13));
    const BYTE n = BYTE(1 + rng() % 25);
    // Both hands come from separate parts of one shuffled deck, so together they never hold more
    // than two copies of a card. They stay in dealt order, unlike the sorted hands in the tables.
    List leader(deck.begin(), deck.begin() + 25), hand(deck.begin() + 25, deck.begin() + 25 + n);
    shengji::tagShjSuggestion lead{};
    ASSERT_TRUE(rules.SuggestPlay(leader.data(), 25, nullptr, 0, &lead));
    ASSERT_GT(lead.count, 0);
    ASSERT_NE(shengji::SHJ_PLAY_INVALID, rules.ClassifyPlay(lead.cards, lead.count)) << Text(List(lead.cards, lead.cards + lead.count));
    // A follow must have as many cards as the lead, which a shorter hand cannot supply.
    if (lead.count > n) continue;
    shengji::tagShjSuggestion follow{};
    ASSERT_TRUE(rules.SuggestPlay(hand.data(), n, lead.cards, lead.count, &follow));
    ASSERT_EQ(lead.count, follow.count);
    EXPECT_TRUE(rules.IsLegalFollow(follow.cards, follow.count, lead.cards, lead.count, hand.data(), n))
        << "hand " << Text(hand) << " lead " << Text(List(lead.cards, lead.cards + lead.count)) << " follow "
        << Text(List(follow.cards, follow.cards + follow.count));
    ++follows;
  }
  // Skipped deals check no follow, so this makes sure that enough of the 3000 trials got that far.
  EXPECT_GT(follows, 1000);
}

}  // namespace
