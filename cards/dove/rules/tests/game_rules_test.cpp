/*
 * Checks the rules against small cases written as card text, which Parse turns into card bytes.
 * The larger suites keep their cases in tables: a parameterised test takes one row, calls
 * CGameRules and compares the type, the verdict or the chosen ranks with the row's last field.
 * Plain tests add raw bytes that are no card, sets above 20 cards and null input. CGameRules has
 * no data members, so the tests share no state and can run in any order.
 */
#include "cards/dove/rules/game_rules.h"
#include "cards/shared/testing/card_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using card_text::Parse;
using namespace dove;

namespace {

// Takes the cards by value, because SortHand works in place and the caller's hand has to stay as
// it was.
std::vector<BYTE> Sorted(std::vector<BYTE> v, bool byGroups = false) {
  CGameRules().SortHand(v.data(), BYTE(v.size()), byGroups);
  return v;
}

// Which card of a rank the hint takes is free; the ranks it takes are not.
std::vector<BYTE> Ranks(const BYTE* cards, size_t count) {
  // Sorting drops the order of the cards but keeps repeats, so 9 5 5 5 and 5 5 9 5 both become 5 5
  // 5 9.
  std::vector<BYTE> r;
  for (size_t i = 0; i < count; ++i) r.push_back(CGameRules::CardRank(cards[i]));
  std::sort(r.begin(), r.end());
  return r;
}

bool Beats(const std::string& table, const std::string& next) {
  const auto t = Parse(table), x = Parse(next);
  return CGameRules().PlayBeats(t.data(), x.data(), BYTE(t.size()), BYTE(x.size()));
}

}  // namespace

// The expected ranks show the shifts: 0x21 has face 1 and gives 1 + 13 = 14, and the joker 0x4E
// has face 14 and gives 14 + 2 = 16. The zeros include near misses: face 14 outside the joker
// suit, face 13 inside it, and a suit above the jokers.
TEST(DoveRank, FacesJokersAndNonCards) {
  struct Case { BYTE card; BYTE rank; } cases[] = {
      {0x03, 3}, {0x3D, 13}, {0x21, 14}, {0x12, 15}, {0x4E, 16}, {0x4F, 17},
      {0x00, 0}, {0x0E, 0}, {0x4D, 0},   {0x51, 0},
  };
  // The cast prints the byte as a number; a BYTE would be streamed as a character.
  for (const auto& c : cases) EXPECT_EQ(CGameRules::CardRank(c.card), c.rank) << int(c.card);
}

struct ClassifyCase {
  const char* cards;
  BYTE type;
};
// GoogleTest finds PrintTo through the type's namespace; without it a failing row would be shown
// as raw bytes.
void PrintTo(const ClassifyCase& c, std::ostream* os) { *os << "[" << c.cards << "]"; }

class DoveClassify : public ::testing::TestWithParam<ClassifyCase> {};

// Each row is classified three times: 3 4 5 6 7 is tried as given, then as 7 6 5 4 3, then as 6 5
// 4 3 7.
TEST_P(DoveClassify, TypeInAnyOrder) {
  const auto& c = GetParam();
  auto v = Parse(c.cards);
  CGameRules rules;
  EXPECT_EQ(rules.ClassifyPlay(v.data(), BYTE(v.size())), c.type) << c.cards;
  // The order on the wire carries no meaning: reversed and rotated sets classify alike.
  std::reverse(v.begin(), v.end());
  EXPECT_EQ(rules.ClassifyPlay(v.data(), BYTE(v.size())), c.type) << "reversed " << c.cards;
  // An empty set has no first card to step over, and turning a reversed pair would just restore
  // the first order.
  if (v.size() > 2) std::rotate(v.begin(), v.begin() + 1, v.end());
  EXPECT_EQ(rules.ClassifyPlay(v.data(), BYTE(v.size())), c.type) << "rotated " << c.cards;
}

// Some rows fix less obvious rules. A chain stops at the ace, so K K A A 2 2 is refused, yet 2 2 2
// alone is a triple. Two equal kickers count as singles after two triples (8 cards, 2 x 4), but 4
// 4 4 4 5 5 is refused. Four linked triples could also be three triples with three singles and
// must be read as the plain chain, while 3 3 3 4 4 4 5 5 5 7 7 7 is refused because its kickers
// are three of a rank.
INSTANTIATE_TEST_SUITE_P(
    PlayTypes, DoveClassify,
    ::testing::Values(
        ClassifyCase{"", DDZ_PLAY_INVALID}, ClassifyCase{"7", DDZ_PLAY_SINGLE},
        ClassifyCase{"bj", DDZ_PLAY_SINGLE}, ClassifyCase{"9 9", DDZ_PLAY_PAIR},
        ClassifyCase{"9 10", DDZ_PLAY_INVALID}, ClassifyCase{"sj bj", DDZ_PLAY_ROCKET},
        ClassifyCase{"2 sj", DDZ_PLAY_INVALID}, ClassifyCase{"2 2 2", DDZ_PLAY_TRIPLE},
        ClassifyCase{"3 4 5 6 7", DDZ_PLAY_STRAIGHT},
        ClassifyCase{"10 J Q K A", DDZ_PLAY_STRAIGHT},
        ClassifyCase{"3 4 5 6 7 8 9 10 J Q K A", DDZ_PLAY_STRAIGHT},
        ClassifyCase{"J Q K A 2", DDZ_PLAY_INVALID}, ClassifyCase{"3 4 5 6", DDZ_PLAY_INVALID},
        ClassifyCase{"3 4 5 6 8", DDZ_PLAY_INVALID},
        ClassifyCase{"3 3 4 4", DDZ_PLAY_INVALID},
        ClassifyCase{"3 3 4 4 5 5", DDZ_PLAY_PAIR_STRAIGHT},
        ClassifyCase{"Q Q K K A A", DDZ_PLAY_PAIR_STRAIGHT},
        ClassifyCase{"K K A A 2 2", DDZ_PLAY_INVALID},
        ClassifyCase{"3 3 4 4 6 6", DDZ_PLAY_INVALID},
        ClassifyCase{"3 3 4 4 5 5 6", DDZ_PLAY_INVALID},
        ClassifyCase{"3 3 3 4 4 4", DDZ_PLAY_TRIPLE_STRAIGHT},
        ClassifyCase{"K K K A A A 2 2 2", DDZ_PLAY_INVALID},
        ClassifyCase{"2 2 2 3", DDZ_PLAY_TRIPLE_WITH_SINGLES},
        ClassifyCase{"2 2 2 A A A 3 4", DDZ_PLAY_INVALID},
        ClassifyCase{"3 3 3 4 4 4 5 5", DDZ_PLAY_TRIPLE_WITH_SINGLES},
        ClassifyCase{"3 3 3 4 4 4 sj bj", DDZ_PLAY_TRIPLE_WITH_SINGLES},
        ClassifyCase{"3 3 3 5 5 5 7 8", DDZ_PLAY_INVALID},
        ClassifyCase{"3 3 3 4 4", DDZ_PLAY_TRIPLE_WITH_PAIRS},
        ClassifyCase{"3 3 3 4 4 4 5 5 6 6", DDZ_PLAY_TRIPLE_WITH_PAIRS},
        ClassifyCase{"3 3 3 4 4 4 5 5 6 7", DDZ_PLAY_INVALID},
        ClassifyCase{"3 3 3 4 4 4 5 5 5 6", DDZ_PLAY_INVALID},
        ClassifyCase{"3 3 3 4 4 4 5 5 5 6 6 6", DDZ_PLAY_TRIPLE_STRAIGHT},
        ClassifyCase{"3 3 3 4 4 4 5 5 5 7 7 7", DDZ_PLAY_INVALID},
        ClassifyCase{"4 4 4 4", DDZ_PLAY_BOMB},
        ClassifyCase{"4 4 4 4 5 5", DDZ_PLAY_INVALID},
        ClassifyCase{"4 4 4 4 5 6", DDZ_PLAY_FOUR_WITH_SINGLES},
        ClassifyCase{"4 4 4 4 sj bj", DDZ_PLAY_FOUR_WITH_SINGLES},
        ClassifyCase{"4 4 4 4 5 5 6 6", DDZ_PLAY_FOUR_WITH_PAIRS},
        ClassifyCase{"4 4 4 4 5 5 5 5", DDZ_PLAY_INVALID},
        ClassifyCase{"4 4 4 4 5", DDZ_PLAY_INVALID}));

// The suite name may match the parameterised class, because those tests are registered under the
// prefix PlayTypes.
TEST(DoveClassify, RefusesSetsNoDeckHolds) {
  CGameRules rules;
  const BYTE twice[] = {0x05, 0x05};
  const BYTE zero[] = {0x00};
  const BYTE faceZero[] = {0x10, 0x20};
  const BYTE badSuit[] = {0x53};
  const BYTE badJoker[] = {0x4D};
  EXPECT_EQ(rules.ClassifyPlay(twice, 2), DDZ_PLAY_INVALID);
  EXPECT_EQ(rules.ClassifyPlay(zero, 1), DDZ_PLAY_INVALID);
  EXPECT_EQ(rules.ClassifyPlay(faceZero, 2), DDZ_PLAY_INVALID);
  EXPECT_EQ(rules.ClassifyPlay(badSuit, 1), DDZ_PLAY_INVALID);
  EXPECT_EQ(rules.ClassifyPlay(badJoker, 1), DDZ_PLAY_INVALID);
  // Twelve ranks and then nine of them again make 21 cards, one above DDZ_MAX_CARDS.
  const auto straight = Parse("3 4 5 6 7 8 9 10 J Q K A 3 4 5 6 7 8 9 10 J");
  EXPECT_EQ(rules.ClassifyPlay(straight.data(), 21), DDZ_PLAY_INVALID) << "21 cards";
  EXPECT_EQ(rules.ClassifyPlay(nullptr, 3), DDZ_PLAY_INVALID);
}

struct BeatsCase {
  const char* table;
  const char* next;
  bool beats;
};
void PrintTo(const BeatsCase& c, std::ostream* os) { *os << "[" << c.table << "] <- [" << c.next << "]"; }

class DoveBeats : public ::testing::TestWithParam<BeatsCase> {};

TEST_P(DoveBeats, Rule) {
  const auto& c = GetParam();
  EXPECT_EQ(Beats(c.table, c.next), c.beats) << c.table << " <- " << c.next;
}

// Triples are compared by their own rank, not by the kickers: 3 3 3 9 yields to 4 4 4 2, while 5 5
// 5 9 holds against it. Lengths must match, so a straight of five does not yield to one of six. A
// bomb is free of this and beats even a twelve-card straight.
INSTANTIATE_TEST_SUITE_P(
    Comparisons, DoveBeats,
    ::testing::Values(
        BeatsCase{"7", "8", true}, BeatsCase{"8", "8", false}, BeatsCase{"A", "2", true},
        BeatsCase{"2", "sj", true}, BeatsCase{"sj", "bj", true}, BeatsCase{"bj", "sj", false},
        BeatsCase{"9 9", "10 10", true}, BeatsCase{"9 9", "10", false},
        BeatsCase{"3 4 5 6 7", "4 5 6 7 8", true}, BeatsCase{"3 4 5 6 7", "4 5 6 7 8 9", false},
        BeatsCase{"4 5 6 7 8", "3 4 5 6 7", false},
        BeatsCase{"3 3 4 4 5 5", "4 4 5 5 6 6", true},
        BeatsCase{"3 3 3 9", "4 4 4 2", true}, BeatsCase{"5 5 5 9", "4 4 4 2", false},
        BeatsCase{"3 3 3 9 9", "4 4 4 5 5", true}, BeatsCase{"3 3 3 9 9", "4 4 4 5", false},
        BeatsCase{"3 3 3 4 4 4 A K", "4 4 4 5 5 5 6 7", true},
        BeatsCase{"3 3 3 4 4 4 A K", "4 4 4 5 5 5 6 6 7 7", false},
        BeatsCase{"5 5 5 5 3 4", "6 6 6 6 3 4", true},
        BeatsCase{"5 5 5 5 3 3 4 4", "6 6 6 6 7 7 8 8", true},
        BeatsCase{"2 2 2", "3 3 3 3", true}, BeatsCase{"3 4 5 6 7 8 9 10 J Q K A", "3 3 3 3", true},
        BeatsCase{"5 5 5 5", "4 4 4 4", false}, BeatsCase{"5 5 5 5", "6 6 6 6", true},
        BeatsCase{"5 5 5 5", "2 2 2", false}, BeatsCase{"2 2 2 2", "sj bj", true},
        BeatsCase{"sj bj", "2 2 2 2", false}, BeatsCase{"sj bj", "bj sj", false},
        BeatsCase{"7", "3 4", false},
        // A received play in hand-row order is compared by its meaning, not its order.
        BeatsCase{"7 3 5 4 6", "8 4 6 5 7", true}, BeatsCase{"3 3 3 9", "2 4 4 4", true},
        BeatsCase{"9 9 9 3", "3 4 4 4", false}));

// Suits decide within a rank: the fives come as 0x35, 0x15, 0x05. By groups, the triple of fives
// moves ahead of the pairs of twos and threes, and the jokers, having ranks 17 and 16, are two
// singles after them.
TEST(DoveSort, ByRankThenByGroups) {
  const auto hand = Parse("3d 5s bj 2h 5d Ah 5c 3s 2c sj 7h");
  std::vector<BYTE> byRank = {0x4F, 0x4E, 0x22, 0x12, 0x21, 0x07 | 0x20, 0x35, 0x15, 0x05,
                              0x33, 0x03};
  EXPECT_EQ(Sorted(hand), byRank);
  std::vector<BYTE> byGroups = {0x35, 0x15, 0x05, 0x22, 0x12, 0x33, 0x03,
                                0x4F, 0x4E, 0x21, 0x27};
  EXPECT_EQ(Sorted(hand, true), byGroups);
}

// The counters count groups, while the arrays hold single cards, so the one triple fills
// tripleCards[0] to [2] and index 2 is its last ace.
TEST(DoveGroups, RunsFiledByLength) {
  const auto s = Sorted(Parse("bj sj 2 2 2 2 A A A 9 9 4"));
  tagCardGroups g;
  CGameRules().CountGroups(s.data(), BYTE(s.size()), g);
  EXPECT_EQ(g.fours, 1);
  EXPECT_EQ(g.triples, 1);
  EXPECT_EQ(g.pairs, 1);
  EXPECT_EQ(g.singles, 3) << "the two jokers are two singles";
  EXPECT_EQ(CGameRules::CardRank(g.fourCards[0]), 15);
  EXPECT_EQ(CGameRules::CardRank(g.tripleCards[2]), 14);
  EXPECT_EQ(CGameRules::CardRank(g.pairCards[0]), 9);
  EXPECT_EQ(g.singleCards[0], 0x4F);
  EXPECT_EQ(g.singleCards[2], 0x04);
}

// A card can be taken once: 3d 3d fails against 3d 4d though the first 3d is there, and the hand
// must come back whole.
TEST(DoveRemove, RemovesOrLeavesHandAsItWas) {
  CGameRules rules;
  struct Case {
    const char* hand;
    const char* played;
    bool ok;
    const char* left;
  } cases[] = {
      {"3d 4d 5d 6d", "4d 6d", true, "3d 5d"},
      {"3d 4d 5d 6d", "3d 4d 5d 6d", true, ""},
      {"3d 4d 5d 6d", "4d 7d", false, "3d 4d 5d 6d"},
      {"3d 4d", "3d 3d", false, "3d 4d"},
      {"3d 4d", "3d 4d 5d", false, "3d 4d"},
  };
  for (const auto& c : cases) {
    auto hand = Parse(c.hand);
    const auto played = Parse(c.played);
    EXPECT_EQ(rules.RemoveCards(played.data(), BYTE(played.size()), hand.data(), BYTE(hand.size())),
              c.ok)
        << c.hand << " - " << c.played;
    auto left = Parse(c.left);
    // RemoveCards gets a bare pointer and cannot shorten the vector, so the tail is cut here: 3d
    // 4d 5d 6d less 4d 6d leaves two cards that count. In a failing row left is as long as the
    // hand, so the whole hand is compared.
    hand.resize(left.size());
    EXPECT_EQ(hand, left) << c.hand << " - " << c.played;
  }
}

TEST(DoveRemove, ZerosAreNeverMatched) {
  CGameRules rules;
  // A known hand of another chair holds zeros for its hidden cards.
  BYTE hand[] = {0x05, 0x00, 0x00, 0x07};
  const BYTE zero[] = {0x00};
  EXPECT_FALSE(rules.RemoveCards(zero, 1, hand, 4));
  const BYTE seven[] = {0x07};
  ASSERT_TRUE(rules.RemoveCards(seven, 1, hand, 4));
  EXPECT_EQ(hand[0], 0x05);
  EXPECT_EQ(hand[1], 0x00);
  EXPECT_EQ(hand[2], 0x00);
  BYTE big[21] = {};
  // These bytes run from 3 to 12 over and over and big[4] is 0x07, so the refusal comes from the
  // count, not from a lacking card.
  for (int i = 0; i < 21; ++i) big[i] = BYTE(0x03 + i % 10);
  EXPECT_FALSE(rules.RemoveCards(seven, 1, big, 21)) << "more than a hand";
}

struct SuggestCase {
  const char* hand;
  const char* table;
  const char* expected;  // nullptr: nothing found
};
void PrintTo(const SuggestCase& c, std::ostream* os) { *os << "[" << c.hand << "] vs [" << c.table << "]"; }

class DoveSuggest : public ::testing::TestWithParam<SuggestCase> {};

TEST_P(DoveSuggest, ChoosesLowestBeatingPlay) {
  const auto& c = GetParam();
  const auto hand = Parse(c.hand), table = Parse(c.table);
  CGameRules rules;
  tagSuggestion out;
  const bool found =
      rules.SuggestPlay(hand.data(), BYTE(hand.size()), table.data(), BYTE(table.size()), out);
  if (c.expected == nullptr) {
    EXPECT_FALSE(found) << c.hand << " vs " << c.table;
    // A failed search must report no cards, and out is handed in uninitialised, so the zero has to
    // come from SuggestPlay.
    EXPECT_EQ(out.count, 0);
    return;
  }
  ASSERT_TRUE(found) << c.hand << " vs " << c.table;
  const auto expected = Parse(c.expected);
  EXPECT_EQ(Ranks(out.cards, out.count), Ranks(expected.data(), expected.size()))
      << c.hand << " vs " << c.table;
  // Equal ranks do not prove that the cards are the hand's own, so they are taken from a copy byte
  // by byte.
  auto left = hand;
  EXPECT_TRUE(rules.RemoveCards(out.cards, out.count, left.data(), BYTE(left.size())))
      << "the hint holds cards the hand does not";
}

// Over a 7, the hand 4 4 8 8 8 has no whole single and its pair is too low, so the triple is split
// for an 8. Against three linked triples with three singles twelve cards are needed: 4 4 4 5 5 5 6
// 6 6 7 7 7 gives nine plus two sevens, eleven, and the chain from 5 to 7 also ends at eleven, so
// nothing is found. One extra 9 fills the gap.
INSTANTIATE_TEST_SUITE_P(
    Hints, DoveSuggest,
    ::testing::Values(
        // Leading: every card of the lowest rank.
        SuggestCase{"3d 3c 3h 3s 9 K", "", "3d 3c 3h 3s"},
        SuggestCase{"5 9 9 K", "", "5"}, SuggestCase{"bj sj", "", "sj"},
        // Singles before split pairs and triples; fours stay whole and answer as bombs.
        SuggestCase{"4 4 8 8 8 9 K", "7", "9"}, SuggestCase{"4 4 8 8 8", "7", "8"},
        SuggestCase{"4 4 9 9 9 9", "7", "9 9 9 9"},
        SuggestCase{"6 6 J J 9 9 9", "10 10", "J J"},
        SuggestCase{"5 5 5 K K K", "Q Q Q", "K K K"},
        SuggestCase{"3 4 5 6 7 8 9", "4 5 6 7 8", "5 6 7 8 9"},
        SuggestCase{"3 3 4 4 5 5 6 6 7 7", "4 4 5 5 6 6", "5 5 6 6 7 7"},
        SuggestCase{"10 J Q K A 2", "9 10 J Q K", "10 J Q K A"},
        SuggestCase{"J Q K A 2 sj", "9 10 J Q K", nullptr},
        // Kickers stay off the chain's ranks: the fourth 5 would make a bomb.
        SuggestCase{"5d 5c 5h 5s 9 10", "4 4 4 3", "5d 5c 5h 9"},
        // Without other cards the four itself is the answer.
        SuggestCase{"5d 5c 5h 5s", "4 4 4 3", "5d 5c 5h 5s"},
        // Kickers from one rank never form a further triple (a longer chain or a stray triple).
        SuggestCase{"4 4 4 5 5 5 6 6 6 7 7 7", "3 3 3 4 4 4 5 5 5 8 9 10", nullptr},
        SuggestCase{"4 4 4 5 5 5 6 6 6 9 9 9", "3 3 3 4 4 4 5 5 5 8 10 Q", nullptr},
        SuggestCase{"4 4 4 5 5 5 6 6 6 7 7 7 9", "3 3 3 4 4 4 5 5 5 8 10 Q",
                    "4 4 4 5 5 5 6 6 6 9 7 7"},
        SuggestCase{"4 4 4 5 5 5 6 6 6 9 9 9 J", "3 3 3 4 4 4 5 5 5 8 10 Q",
                    "4 4 4 5 5 5 6 6 6 9 9 J"},
        SuggestCase{"6 6 6 7 7 7 8 8 9 9", "3 3 3 4 4 4 5 5 10 10",
                    "6 6 6 7 7 7 8 8 9 9"},
        SuggestCase{"6 6 6 7 7 7 8 8 8 8", "3 3 3 4 4 4 5 5 10 10", "8 8 8 8"},
        SuggestCase{"A A A 2 2 2 3 4", "K K K Q Q Q 5 6", nullptr},
        SuggestCase{"2 2 2 3", "A A A K", "2 2 2 3"},
        SuggestCase{"6 6 6 6 7", "3 3 3 3 4 5", "6 6 6 6"},
        SuggestCase{"6 6 6 6 bj sj", "9 9 9 9", "sj bj"},
        SuggestCase{"6 6 6 6 bj sj", "sj bj", nullptr},
        // A received table in row order is read by its meaning.
        SuggestCase{"sj bj 4", "7 3 5 4 6", "sj bj"},
        SuggestCase{"3 4 5 6 7 8 9", "8 4 6 5 7", "5 6 7 8 9"}));

TEST(DoveSuggest, RefusesBadInputWithNothingChosen) {
  CGameRules rules;
  tagSuggestion out;
  const BYTE dup[] = {0x05, 0x05, 0x06};
  const BYTE bad[] = {0x05, 0x60};
  const BYTE ok[] = {0x05, 0x06};
  EXPECT_FALSE(rules.SuggestPlay(dup, 3, nullptr, 0, out));
  EXPECT_FALSE(rules.SuggestPlay(bad, 2, nullptr, 0, out));
  EXPECT_FALSE(rules.SuggestPlay(ok, 0, nullptr, 0, out));
  EXPECT_FALSE(rules.SuggestPlay(ok, 2, bad, 2, out)) << "a table that holds no cards";
  BYTE many[21];
  // Thirteen cards of one suit and eight of the next, 0x11 following 0x0D, are all real and
  // distinct, so the count alone is refused.
  for (int i = 0; i < 21; ++i) many[i] = BYTE((i / 13) << 4 | (i % 13 + 1));
  EXPECT_FALSE(rules.SuggestPlay(many, 21, nullptr, 0, out));
  EXPECT_EQ(out.count, 0);
  // A table of cards that make no play yields to bombs only.
  const BYTE junk[] = {0x03, 0x05};
  const auto hand = Parse("6 6 6 6 9");
  // 3 and 5 make no play, so the search goes straight to bombs, from rank 3 up; the 9 is not
  // offered though it is higher than both.
  ASSERT_TRUE(rules.SuggestPlay(hand.data(), 5, junk, 2, out));
  EXPECT_EQ(out.count, 4);
}
