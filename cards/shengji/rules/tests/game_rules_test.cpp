#include "cards/shengji/rules/game_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cards/shengji/rules/tests/card_text.h"

using cardtext::Cards;
using cardtext::Text;
using shengji::CGameRules;
using shengji::EShjEdition;

namespace {

using List = std::vector<BYTE>;

CGameRules Rules(BYTE suit, BYTE rank, BYTE decks = 2,
                 EShjEdition edition = EShjEdition::Halvista) {
  CGameRules rules(edition);
  rules.SetDeckCount(decks);
  EXPECT_TRUE(rules.SetTrumpSuit(suit));
  EXPECT_TRUE(rules.SetTrumpRank(rank));
  return rules;
}

List Sorted(const CGameRules& rules, List cards) {
  EXPECT_TRUE(rules.SortHand(cards.data(), BYTE(cards.size())));
  return cards;
}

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
      {D, "C9 H9 S9"}, {C, "D9 S9 H9"}, {H, "C9 D9 S9"}, {S, "D9 C9 H9"},
      {NT, "D9 C9 H9 S9"}, {UNKNOWN, "D9 C9 H9 S9"},
  };
  for (const Case& c : cases) {
    CGameRules rules = Rules(c.trump, 5);
    const List cards = Cards(c.lowToHigh);
    for (size_t i = 1; i < cards.size(); ++i)
      EXPECT_LT(rules.SortKey(cards[i - 1]), rules.SortKey(cards[i]))
          << int(c.trump) << " " << c.lowToHigh;
    EXPECT_GT(rules.SortKey(0x4E), rules.SortKey(cards.back()));
  }
}

TEST(ShjOrder, SortHandPutsTrumpsFirst) {
  struct Case { BYTE trump; BYTE rank; const char* hand; const char* sorted; };
  const Case cases[] = {
      {H, 5, "C2 H2 D5 SA XS HK H6 S2 C5 DA H4 XB CA S5 D2 H5 HA",
       "XB XS H5 S5 C5 D5 HA HK H6 H4 H2 SA S2 DA D2 CA C2"},
      {C, 2, "DA SA HA CA C2 H2 XS", "XS C2 H2 CA HA SA DA"},
      {NT, 2, "D3 SA H2 XB S2", "XB S2 H2 SA D3"},
      {UNKNOWN, 0, "S3 D3 XS DK", "XS S3 DK D3"},
  };
  for (const Case& c : cases) {
    CGameRules rules = Rules(c.trump, c.rank);
    EXPECT_EQ(Text(Sorted(rules, Cards(c.hand))), c.sorted) << c.hand;
  }
  CGameRules rules = Rules(H, 5);
  List empty;
  EXPECT_TRUE(rules.SortHand(empty.data(), 0));
}

TEST(ShjOrder, RunValues) {
  struct Case { BYTE trump; BYTE rank; const char* card; int value; };
  const Case cases[] = {
      // Hearts trump at rank 5: the rank's gap is closed, off-suit fives share one value.
      {H, 5, "H6", 166}, {H, 5, "H4", 165}, {H, 5, "HA", 174}, {H, 5, "S5", 175},
      {H, 5, "C5", 175}, {H, 5, "H5", 176}, {H, 5, "XS", 177}, {H, 5, "XB", 178},
      {H, 5, "C4", 45},  {H, 5, "C6", 46},  {H, 5, "CA", 54},  {H, 5, "C2", 43},
      {H, 5, "D4", 85},  {S, 5, "D4", 5},
      {H, 5, "S6", 126}, {H, 5, "S4", 125},
      // No trump suit: the jokers follow the off-suit rank cards directly.
      {NT, 2, "S2", 175}, {NT, 2, "XS", 176}, {NT, 2, "XB", 177},
      {S, 2, "S2", 176},  {S, 2, "H2", 175},  {S, 2, "XS", 177},
      // Rank king: the ace meets the queen below and the rank cards above.
      {S, 13, "SA", 174}, {S, 13, "SQ", 173}, {S, 13, "HK", 175}, {S, 13, "DA", 14},
      // Rank ace: the king of trumps meets the off-suit aces.
      {S, 1, "SK", 174},  {S, 1, "HA", 175},  {S, 1, "S2", 163}, {S, 1, "DK", 14},
      // Trump suit not yet known: the jokers keep their own values.
      {UNKNOWN, 5, "C5", 175}, {UNKNOWN, 5, "XS", 177},
  };
  for (const Case& c : cases) {
    CGameRules rules = Rules(c.trump, c.rank);
    EXPECT_EQ(rules.RunValue(cardtext::Card(c.card)), c.value)
        << int(c.trump) << "/" << int(c.rank) << " " << c.card;
  }
}

TEST(ShjOrder, EffectiveSuit) {
  struct Case { BYTE trump; BYTE rank; const char* card; BYTE suit; };
  const Case cases[] = {
      {H, 5, "H9", NT}, {H, 5, "S5", NT}, {H, 5, "XS", NT}, {H, 5, "S9", S},
      {H, 5, "D9", D},  {NT, 5, "H9", H}, {NT, 5, "D5", NT}, {UNKNOWN, 0, "C9", C},
  };
  for (const Case& c : cases) {
    CGameRules rules = Rules(c.trump, c.rank);
    EXPECT_EQ(rules.EffectiveSuit(cardtext::Card(c.card)), c.suit) << c.card;
  }
}

TEST(ShjOrder, CollectSuitRunStopsAfterTheRun) {
  CGameRules rules = Rules(H, 5);
  const List cards = Cards("XS H9 S9 S8 D7 S3");
  BYTE out[shengji::SHJ_MAX_CARDS];
  const BYTE n = rules.CollectSuitRun(cards.data(), BYTE(cards.size()), S, out);
  EXPECT_EQ(Text(List(out, out + n)), "S9 S8");
  EXPECT_EQ(rules.CollectSuitRun(cards.data(), BYTE(cards.size()), C, out), 0);
}

struct ClassifyCase {
  BYTE trump;
  BYTE rank;
  BYTE decks;
  const char* cards;
  BYTE type;
};

class ShjClassify : public ::testing::TestWithParam<EShjEdition> {};

TEST_P(ShjClassify, PlayTypes) {
  using namespace shengji;
  const ClassifyCase cases[] = {
      {H, 5, 2, "S9", SHJ_PLAY_SINGLE},
      {H, 5, 2, "XB", SHJ_PLAY_SINGLE},
      {H, 5, 2, "S9 S9", SHJ_PLAY_PAIR},
      {H, 5, 2, "S5 S5", SHJ_PLAY_PAIR},
      {H, 5, 2, "S9 S8", SHJ_PLAY_THROW},
      {H, 5, 2, "S9 H9", SHJ_PLAY_INVALID},
      {H, 5, 2, "S9 S5", SHJ_PLAY_INVALID},
      {H, 5, 2, "S9 S9 S8 S8", SHJ_PLAY_TRACTOR},
      {H, 5, 2, "S8 S9 S8 S9", SHJ_PLAY_TRACTOR},  // order given does not matter
      {H, 5, 2, "S9 S9 S7 S7", SHJ_PLAY_THROW},
      {H, 5, 2, "S9 S9 S8 S7", SHJ_PLAY_THROW},
      {H, 5, 2, "S9 S9 S8 S8 S7", SHJ_PLAY_THROW},
      {H, 5, 2, "S6 S6 S4 S4", SHJ_PLAY_TRACTOR},
      {H, 5, 2, "H6 H6 H4 H4", SHJ_PLAY_TRACTOR},
      {H, 5, 2, "S5 S5 HA HA", SHJ_PLAY_TRACTOR},
      {H, 5, 2, "S5 S5 C5 C5", SHJ_PLAY_THROW},
      {H, 5, 2, "H5 H5 S5 S5", SHJ_PLAY_TRACTOR},
      {H, 5, 2, "XS XS H5 H5", SHJ_PLAY_TRACTOR},
      {H, 5, 2, "XB XB XS XS H5 H5", SHJ_PLAY_TRACTOR},
      {H, 5, 2, "XB XB H5 H5", SHJ_PLAY_THROW},
      {NT, 2, 2, "XS XS S2 S2", SHJ_PLAY_TRACTOR},
      {S, 2, 2, "XS XS S2 S2", SHJ_PLAY_TRACTOR},
      {S, 2, 2, "XS XS H2 H2", SHJ_PLAY_THROW},
      {S, 1, 2, "SK SK HA HA", SHJ_PLAY_TRACTOR},
      {H, 5, 2, "S9 S9 S9", SHJ_PLAY_INVALID},  // no deck holds three
      {H, 5, 1, "S9 S9", SHJ_PLAY_INVALID},     // one deck holds one
      {H, 5, 1, "S9 S8", SHJ_PLAY_THROW},
  };
  for (const ClassifyCase& c : cases) {
    CGameRules rules = Rules(c.trump, c.rank, c.decks, GetParam());
    const List cards = Cards(c.cards);
    EXPECT_EQ(rules.ClassifyPlay(cards.data(), BYTE(cards.size())), c.type)
        << int(c.trump) << "/" << int(c.rank) << " " << c.cards;
  }
}

TEST_P(ShjClassify, RefusesBadLists) {
  CGameRules rules = Rules(H, 5, 2, GetParam());
  std::vector<BYTE> many(36, cardtext::Card("S9"));
  for (size_t i = 0; i < many.size(); ++i) many[i] = BYTE(0x01 + i % 13);
  EXPECT_EQ(rules.ClassifyPlay(many.data(), 36), shengji::SHJ_PLAY_INVALID);
  EXPECT_EQ(rules.ClassifyPlay(many.data(), 0), shengji::SHJ_PLAY_INVALID);
  EXPECT_EQ(rules.ClassifyPlay(nullptr, 2), shengji::SHJ_PLAY_INVALID);
  for (BYTE bad : {BYTE(0x00), BYTE(0x0E), BYTE(0x4D), BYTE(0x41), BYTE(0x5E), BYTE(0xFF)}) {
    const BYTE cards[2] = {bad, bad};
    EXPECT_EQ(rules.ClassifyPlay(cards, 2), shengji::SHJ_PLAY_INVALID) << int(bad);
    EXPECT_EQ(rules.ClassifyPlay(cards, 1), shengji::SHJ_PLAY_INVALID) << int(bad);
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, ShjClassify,
                         ::testing::Values(EShjEdition::Halvista, EShjEdition::RaVedor));

TEST(ShjSearch, FindSameCardsFindsEachPairOnce) {
  CGameRules rules = Rules(H, 5);
  const List cards = Sorted(rules, Cards("S9 S9 S8 D3 D3 XB XB C2"));
  shengji::tagShjSameCards same;
  EXPECT_EQ(rules.FindSameCards(cards.data(), BYTE(cards.size()), 2, &same), 3);
  EXPECT_EQ(same.total, 6);
  EXPECT_EQ(Text(List(same.cards, same.cards + same.total)), "XB XB S9 S9 D3 D3");
  EXPECT_EQ(rules.FindSameCards(cards.data(), BYTE(cards.size()), 3, &same), 0);
  EXPECT_EQ(same.total, 0);
  EXPECT_EQ(rules.FindSameCards(cards.data(), 1, 2, &same), 0);
}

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
      {H, 5, "H5 H5 S5 S5 C5 C5 HA HA", 1, 6, 0, 3, "H5 H5 S5 S5 HA HA"},
      {H, 5, "S9 S9 S7 S7 S6 S6", 1, 4, 0, 2, "S7 S7 S6 S6"},
      {H, 5, "S9 S9 S8 S8 S6 S6 S4 S4", 2, 8, 0, 2, "S9 S9 S8 S8"},
      {H, 5, "S9 S9 S8 S8 S6 S6 S4 S4 S3 S3", 2, 10, 6, 3, "S9 S9 S8 S8"},
      {H, 5, "S9 S9 S7 S7", 0, 0, 0, 0, ""},
      {H, 5, "S9 S9", 0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    CGameRules rules = Rules(c.trump, c.rank);
    const List cards = Sorted(rules, Cards(c.cards));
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
  const List cards = Sorted(rules, Cards(
      "SA SA SK SK SJ SJ ST ST S8 S8 S7 S7 S4 S4 S3 S3 D9 D9 D3 "
      "CA CA CK CK CJ CJ CT CT C8 C8 C7 C7 C4 C4 C3 C3"));
  ASSERT_EQ(cards.size(), 35u);
  shengji::tagShjTractors t;
  EXPECT_EQ(rules.FindTractors(cards.data(), 35, 2, &t), 8);
  EXPECT_EQ(t.total, 32);
  EXPECT_EQ(t.entries[42], 2);
  EXPECT_EQ(Text(List(t.entries + 44, t.entries + 48)), "C4 C4 C3 C3");
}

TEST(ShjSearch, SplitPlay) {
  CGameRules rules = Rules(H, 5);
  const List throwCards = Cards("S3 SA SQ SK SA S9 SK S9");
  shengji::tagShjPlaySplit split;
  ASSERT_TRUE(rules.SplitPlay(throwCards.data(), BYTE(throwCards.size()), &split));
  EXPECT_EQ(split.suit, S);
  EXPECT_EQ(split.tractors.count, 1);
  EXPECT_EQ(Text(List(split.tractors.entries + 2, split.tractors.entries + 6)), "SA SA SK SK");
  EXPECT_EQ(split.pairs.groupCount, 1);
  EXPECT_EQ(Text(List(split.pairs.cards, split.pairs.cards + 2)), "S9 S9");
  EXPECT_EQ(split.singleCount, 2);
  EXPECT_EQ(split.singleCount2, 2);
  EXPECT_EQ(Text(List(split.singles, split.singles + 2)), "SQ S3");

  const List mixed = Cards("S9 D9");
  EXPECT_FALSE(rules.SplitPlay(mixed.data(), 2, &split));
  EXPECT_EQ(split.singleCount, 0);
}

TEST(ShjCards, RemoveCards) {
  struct Case { const char* hand; const char* remove; bool ok; const char* after; };
  const Case cases[] = {
      {"S9 S9 S8 H5", "S9", true, "S9 S8 H5"},
      {"S9 S9 S8 H5", "H5 S9 S9", true, "S8"},
      {"S9 S9 S8 H5", "", true, "S9 S9 S8 H5"},
      {"S9 S9 S8 H5", "S7", false, "S9 S9 S8 H5"},
      {"S9 S9 S8 H5", "S8 S8", false, "S9 S9 S8 H5"},
      {"S9 S8", "S9 S8 S7", false, "S9 S8"},
  };
  for (const Case& c : cases) {
    List hand = Cards(c.hand);
    const List remove = Cards(c.remove);
    EXPECT_EQ(CGameRules::RemoveCards(remove.data(), BYTE(remove.size()), hand.data(),
                                      BYTE(hand.size())),
              c.ok)
        << c.hand << " - " << c.remove;
    hand.resize(hand.size() - (c.ok ? remove.size() : 0));
    EXPECT_EQ(Text(hand), c.after) << c.hand << " - " << c.remove;
  }
  List big(36, 0x09);
  const BYTE one = 0x09;
  EXPECT_FALSE(CGameRules::RemoveCards(&one, 1, big.data(), 36));
  EXPECT_EQ(big, List(36, 0x09));
}

TEST(ShjCards, PointsAndPointCards) {
  const List cards = Cards("S5 HT DK XB XS C2 D5 CQ");
  EXPECT_EQ(CGameRules::CountPoints(cards.data(), BYTE(cards.size())), 30);
  EXPECT_EQ(CGameRules::CountPoints(cards.data(), 0), 0);
  BYTE out[24];
  EXPECT_EQ(CGameRules::ExtractPointCards(cards.data(), BYTE(cards.size()), out, 24), 4);
  EXPECT_EQ(Text(List(out, out + 4)), "S5 HT DK D5");
  std::memset(out, 0xEE, sizeof(out));
  EXPECT_EQ(CGameRules::ExtractPointCards(cards.data(), BYTE(cards.size()), out, 2), 2);
  EXPECT_EQ(Text(List(out, out + 2)), "S5 HT");
  EXPECT_EQ(out[2], 0xEE) << "nothing written past the capacity";
}

struct FollowCase {
  const char* lead;
  const char* hand;  // without the follow
  const char* follow;
  bool legal;
};

TEST(ShjFollow, LegalFollows) {
  const FollowCase cases[] = {
      // A pair lead: a held pair of the suit must be played.
      {"S9 S9", "SJ SJ D2 D3", "S7 S3", false},
      {"S9 S9", "D2 D3 D4", "S7 S3", true},
      {"S9 S9", "SJ SJ D2", "SQ SQ", true},
      // Every card of the lead suit goes before any other suit.
      {"S9 S9", "S3 D3", "S7 D2", false},
      {"S9 S9", "D3", "S7 D2", true},
      {"S9 S9", "C3", "D2 D2", true},
      {"S9", "S4", "H9", false},
      {"S9", "D4", "H9", true},
      {"S9", "S4", "S3", true},
      // A tractor lead: a held tractor goes out before pairs and singles.
      {"SK SK SQ SQ", "S8 S8 S7 S7 D2", "S3 S3 S2 S6", false},
      {"SK SK SQ SQ", "S3 S2 D2", "S8 S8 S7 S7", true},
      {"SK SK SQ SQ", "S3 S2", "S8 S8 S6 S6", true},
      {"SK SK SQ SQ", "S6 S6", "S8 S8 S3 S2", false},
      {"SK SK SQ SQ", "D2", "S8 S8 S3 S2", true},
      // A three-pair lead against a held three-pair tractor, and against two short ones.
      {"SK SK SQ SQ SJ SJ", "S7 S7 D2", "S9 S9 S8 S8 S3 S3", false},
      {"SK SK SQ SQ SJ SJ", "S2 S2 D2", "S9 S9 S8 S8 S3 S3", true},
      // Trumps led: trumps follow.
      {"XS XS", "DA C3", "H2 H2", true},
      {"XS XS", "H2 H2", "DA C3", false},
      {"XS XS", "", "DA C3", true},
      {"H5 H5 S5 S5", "H9", "HA HA HK HK", true},
      // Throw lead: its pairs must be met where the hand can.
      {"SA SA SK", "S9 D2", "SQ SQ S3", true},
      {"SA SA SK", "SQ SQ", "S9 S8 S3", false},
  };
  for (const FollowCase& c : cases) {
    CGameRules rules = Rules(H, 5);
    const List lead = Sorted(rules, Cards(c.lead));
    const List follow = Sorted(rules, Cards(c.follow));
    List hand = Cards(c.hand);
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
  const List lead = Cards("S9");
  const List hand = Cards("S8 S7");
  const List notHeld = Cards("S6");
  const List two = Cards("S8 S7");
  EXPECT_FALSE(rules.IsLegalFollow(notHeld.data(), 1, lead.data(), 1, hand.data(), 2));
  EXPECT_FALSE(rules.IsLegalFollow(two.data(), 2, lead.data(), 1, hand.data(), 2));
  EXPECT_FALSE(rules.IsLegalFollow(nullptr, 0, nullptr, 0, hand.data(), 2));
  const List mixedLead = Cards("S9 D9");
  EXPECT_FALSE(rules.IsLegalFollow(two.data(), 2, mixedLead.data(), 2, hand.data(), 2));
  const BYTE badHand[2] = {0x38, 0x00};
  const BYTE badFollow[1] = {0x00};
  EXPECT_FALSE(rules.IsLegalFollow(badFollow, 1, lead.data(), 1, badHand, 2));
  const List longHand(36, 0x38);
  EXPECT_FALSE(rules.IsLegalFollow(longHand.data(), 1, lead.data(), 1, longHand.data(), 36));
}

struct SuggestCase {
  const char* lead;
  const char* hand;
  const char* suggestion;
};

TEST(ShjSuggest, Suggestions) {
  const SuggestCase cases[] = {
      // Leads: the first tractor, else the first pair, else the top card.
      {"", "XB S9 S9 S8 S8 D3", "S9 S9 S8 S8"},
      {"", "XB S9 S9 D3 D3", "S9 S9"},
      {"", "D3 S9 XB", "XB"},
      {"", "", ""},
      // A two-pair tractor led against a three-pair tractor: its lowest two pairs.
      {"SK SK SQ SQ", "S9 S9 S8 S8 S7 S7 S2 D3", "S8 S8 S7 S7"},
      // Short of the suit: all of it, then the lowest other cards.
      {"S9 S9 S8 S8", "SA S2 DK D3 C4 C2", "SA S2 C4 C2"},
      {"S9", "DK D3 C4", "C4"},
      {"S9", "SA S3 D2", "S3"},
      {"SK SK", "SA SA S9 S9 S3 D2", "S9 S9"},
      {"SA SA SK", "SQ SQ S9 S8 S3 D2", "SQ SQ S3"},
      // Too few tractor cards: the rest of the need is met by pairs.
      {"SK SK SQ SQ SJ SJ", "S9 S9 S8 S8 S6 S6 S2 D4", "S9 S9 S8 S8 S6 S6"},
      {"XS XS", "HA HK S9 S9", "HK HA"},
  };
  for (const SuggestCase& c : cases) {
    CGameRules rules = Rules(H, 5);
    const List lead = Sorted(rules, Cards(c.lead));
    const List hand = Sorted(rules, Cards(c.hand));
    shengji::tagShjSuggestion out;
    ASSERT_TRUE(rules.SuggestPlay(hand.data(), BYTE(hand.size()), lead.data(),
                                  BYTE(lead.size()), &out));
    const List got(out.cards, out.cards + out.count);
    EXPECT_EQ(Text(got), Text(Sorted(rules, Cards(c.suggestion))))
        << "lead " << c.lead << ", hand " << c.hand;
  }
}

TEST(ShjSuggest, RefusesBadLists) {
  CGameRules rules = Rules(H, 5);
  const BYTE hand[3] = {0x38, 0x00, 0x37};
  const BYTE lead[1] = {0x39};
  shengji::tagShjSuggestion out;
  out.count = 9;
  EXPECT_FALSE(rules.SuggestPlay(hand, 3, lead, 1, &out));
  EXPECT_EQ(out.count, 0);
  const List longHand(36, 0x38);
  EXPECT_FALSE(rules.SuggestPlay(longHand.data(), 36, lead, 1, &out));
  EXPECT_EQ(out.count, 0);
  const BYTE badLead[1] = {0x5A};
  EXPECT_FALSE(rules.SuggestPlay(hand + 2, 1, badLead, 1, &out));
  EXPECT_EQ(out.count, 0);
}
