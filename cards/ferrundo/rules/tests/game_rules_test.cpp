/*
 * Checks the rules engine through its public calls, from card ranks and sorting up to classifying
 * plays, comparing them and suggesting a hint. Most hands are written as card text and turned into
 * bytes by Parse; raw bytes are used for sets the rules must refuse. Classification, comparison
 * and hints are table-driven: a struct holds one case, a parameterized test runs it at its own
 * level, and PrintTo names it when it fails. A new rule case is therefore usually one more row.
 */
#include "cards/ferrundo/rules/game_rules.h"
#include "cards/shared/testing/card_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using card_text::Parse;
using namespace ferrundo;

namespace {

// EXPECT_TRUE reports a refused level but does not stop the test, which would then go on at the
// default level 2.
CGameRules Rules(BYTE level) {
  CGameRules r;
  EXPECT_TRUE(r.SetLevel(level));
  return r;
}

}  // namespace

TEST(FerrundoRank, LevelAboveAceJokersAboveLevel) {
  CGameRules rules = Rules(7);
  const auto order = Parse("2 3 4 5 6 8 9 10 J Q K A 7 sj bj");
  // Listed from lowest to highest. IsHigherRank takes the lower card first and answers whether the
  // second outranks it, so each neighbouring pair is checked in that order.
  for (size_t i = 1; i < order.size(); ++i)
    EXPECT_TRUE(rules.IsHigherRank(order[i - 1], order[i])) << i;
  // The level card ranks 15, just above the ace at 14 and below the jokers at 17 and 18; a card
  // back ranks 0.
  EXPECT_EQ(rules.CardRank(0x07), 15);
  EXPECT_EQ(rules.CardRank(0x01), 14);
  EXPECT_EQ(rules.CardRank(0x4E), 17);
  EXPECT_EQ(rules.CardRank(0x4F), 18);
  EXPECT_EQ(rules.CardRank(0x00), 0);
  EXPECT_FALSE(rules.SetLevel(0));
  EXPECT_FALSE(rules.SetLevel(14));
  EXPECT_EQ(rules.GetLevel(), 7) << "a refused level leaves the level as it was";
  EXPECT_EQ(CGameRules().GetLevel(), 2);
}

TEST(FerrundoHelpers, SuitsCardsAndCounts) {
  // The first argument is the face counted from zero, the second the suit: (0, 3) is face 1 in
  // suit 3, hence 0x31.
  EXPECT_EQ(CGameRules::MakeCard(0, 3), 0x31);
  EXPECT_EQ(CGameRules::MakeCard(12, 0), 0x0D);
  const auto hearts = Parse("3h 9h Kh"), mixed = Parse("3h 9s");
  // The suit comes back in the high nibble, as it stands in the card byte. 0xF0 means no common
  // suit, which also holds for an empty set.
  EXPECT_EQ(CGameRules::CommonSuit(hearts.data(), 3), 0x20);
  EXPECT_EQ(CGameRules::CommonSuit(mixed.data(), 2), 0xF0);
  EXPECT_EQ(CGameRules::CommonSuit(hearts.data(), 0), 0xF0);
  BYTE withBack[] = {0x05, 0x05, 0x35, 0x00, 0x4F};
  tagFerFaceCounts c;
  CGameRules::CountFacesBySuit(withBack, 5, c);
  EXPECT_EQ(c.cardCount, 4) << "a back is skipped";
  // Rows are the face less one, so the fives are in row 4. Columns 0 to 3 count the suits, column
  // 4 the jokers, and column 5 the row's total: two 0x05 and one 0x35 make 3.
  EXPECT_EQ(c.faces[4][0], 2);
  EXPECT_EQ(c.faces[4][3], 1);
  EXPECT_EQ(c.faces[4][5], 3);
  EXPECT_EQ(c.faces[14][4], 1);
  EXPECT_EQ(c.faces[14][5], 1);
}

TEST(FerrundoSort, FiveModes) {
  CGameRules rules = Rules(9);
  const auto hand = Parse("3s 9d Ah 3h bj Kc 9c 3d 2s");
  // At level 9 the nines outrank the ace by rank, and within the clubs 9c goes before Kc. Groups
  // puts the three threes before the two nines, then the singles by rank. Face ignores the level
  // and counts the ace as one, so it comes last. Equal cards follow the suit order spade, heart,
  // club, diamond. Modes 4 and 255 are unknown and must leave the hand as received.
  struct Case { BYTE mode; const char* expected; } cases[] = {
      {FER_SORT_RANK, "bj 9c 9d Ah Kc 3s 3h 3d 2s"},
      {FER_SORT_GROUPS, "3s 3h 3d 9c 9d bj Ah Kc 2s"},
      {FER_SORT_FACE, "bj Kc 9c 9d 3s 3h 3d 2s Ah"},
      {FER_SORT_SUIT, "bj 3s 2s Ah 3h 9c Kc 9d 3d"},
      {4, "3s 9d Ah 3h bj Kc 9c 3d 2s"},
      {255, "3s 9d Ah 3h bj Kc 9c 3d 2s"},
  };
  for (const auto& c : cases) {
    auto v = hand;
    rules.SortHand(v.data(), BYTE(v.size()), c.mode);
    EXPECT_EQ(v, Parse(c.expected)) << "mode " << int(c.mode);
  }
}

TEST(FerrundoRuns, ConsecutiveGroupsAndTops) {
  // The ace may end a run at either side but not link both, so K A 2 fails while A 2 3 and Q K A
  // forms pass. The width is the size of each group: five cards cannot be split into groups of
  // three, and 5 6 6 7 has the right count for pairs but the wrong groups.
  struct Case { const char* cards; BYTE width; bool consecutive; } cases[] = {
      {"3 4 5", 1, true}, {"Q K A", 1, true}, {"10 J Q K A", 1, true}, {"A 2 3 4 5", 1, true},
      {"K A 2", 1, false}, {"3 5 6", 1, false}, {"5 5 6 6", 2, true}, {"5 6 6 7", 2, false},
      {"K K A A", 2, true}, {"A A 2 2 3 3", 2, true}, {"sj bj", 1, false}, {"4 4 4 5 5", 3, false},
      {"K A A", 1, false},
  };
  for (const auto& c : cases) {
    const auto v = Parse(c.cards);
    EXPECT_EQ(CGameRules::IsConsecutiveGroups(v.data(), BYTE(v.size()), c.width), c.consecutive)
        << c.cards;
  }
  // The table's run is the first argument. A 2 3 4 5 tops at 5 and so loses to a run topped by 6,
  // while in 10 J Q K A the ace counts 14 and beats the king's 13.
  const auto low = Parse("A 2 3 4 5"), next = Parse("2 3 4 5 6"), high = Parse("10 J Q K A"),
             below = Parse("9 10 J Q K");
  EXPECT_TRUE(CGameRules::CompareStraights(low.data(), next.data(), 5, 5));
  EXPECT_TRUE(CGameRules::CompareStraights(below.data(), high.data(), 5, 5));
  EXPECT_FALSE(CGameRules::CompareStraights(high.data(), below.data(), 5, 5));
}

struct FerClassifyCase {
  BYTE level;
  const char* cards;
  BYTE type;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const FerClassifyCase& c, std::ostream* os) { *os << "level " << int(c.level) << " [" << c.cards << "]"; }

class FerrundoClassify : public ::testing::TestWithParam<FerClassifyCase> {};

TEST_P(FerrundoClassify, TypeInAnyOrder) {
  const auto& c = GetParam();
  CGameRules rules = Rules(c.level);
  auto v = Parse(c.cards);
  EXPECT_EQ(rules.ClassifyPlay(v.data(), BYTE(v.size())), c.type);
  // The type must not depend on the order received, so the same cards are classified again back to
  // front.
  std::reverse(v.begin(), v.end());
  EXPECT_EQ(rules.ClassifyPlay(v.data(), BYTE(v.size())), c.type) << "reversed";
}

// Rows worth knowing: a small and a big joker are no pair, but two small ones are. A level card
// keeps its natural place in a run, so 5 to 10 is a straight at level 7. Five cards of one suit in
// a run are a straight flush; six are a plain straight. Two triples with two pairs still count as
// a plane when one odd card, the J, is added.
INSTANTIATE_TEST_SUITE_P(
    PlayTypes, FerrundoClassify,
    ::testing::Values(
        FerClassifyCase{2, "9", FER_PLAY_SINGLE}, FerClassifyCase{2, "9 9", FER_PLAY_PAIR},
        FerClassifyCase{2, "sj bj", FER_PLAY_INVALID}, FerClassifyCase{2, "sj sj", FER_PLAY_PAIR},
        FerClassifyCase{2, "3 4 5", FER_PLAY_STRAIGHT}, FerClassifyCase{2, "Q K A", FER_PLAY_STRAIGHT},
        FerClassifyCase{2, "K A 2", FER_PLAY_INVALID}, FerClassifyCase{7, "5 6 7 8 9 10", FER_PLAY_STRAIGHT},
        FerClassifyCase{2, "4 4 4", FER_PLAY_TRIPLE}, FerClassifyCase{2, "4 4 4 9 9", FER_PLAY_TRIPLE_WITH_PAIR},
        FerClassifyCase{2, "4 4 4 sj sj", FER_PLAY_TRIPLE_WITH_PAIR},
        FerClassifyCase{2, "4 4 5 5", FER_PLAY_PAIR_STRAIGHT}, FerClassifyCase{2, "4 4 6 6", FER_PLAY_INVALID},
        FerClassifyCase{2, "4 4 4 5 5 5", FER_PLAY_TRIPLE_STRAIGHT},
        FerClassifyCase{2, "A A A 2 2 2", FER_PLAY_TRIPLE_STRAIGHT},
        FerClassifyCase{2, "4 4 4 5 5 5 8 8 9 9", FER_PLAY_PLANE_WITH_PAIRS},
        FerClassifyCase{2, "4 4 4 5 5 5 8 8 9 9 J", FER_PLAY_PLANE_WITH_PAIRS},
        FerClassifyCase{2, "4 4 4 6 6 6 8 8 9 9", FER_PLAY_INVALID},
        FerClassifyCase{2, "8 8 8 8", FER_PLAY_FOUR},
        FerClassifyCase{2, "Kh 10h 5h", FER_PLAY_POINT_TRIO_SUITED},
        FerClassifyCase{2, "Kh 10s 5s", FER_PLAY_POINT_TRIO_MIXED},
        // A level five, ten or king sorts first; the trio still stands.
        FerClassifyCase{5, "Kh 10h 5h", FER_PLAY_POINT_TRIO_SUITED},
        FerClassifyCase{10, "Kh 10s 5s", FER_PLAY_POINT_TRIO_MIXED},
        FerClassifyCase{13, "Kd 10d 5d", FER_PLAY_POINT_TRIO_SUITED},
        FerClassifyCase{2, "8 8 8 8 8", FER_PLAY_FIVE_OF_A_KIND},
        FerClassifyCase{2, "3s 4s 5s 6s 7s", FER_PLAY_STRAIGHT_FLUSH},
        FerClassifyCase{2, "3s 4s 5s 6s 7s 8s", FER_PLAY_STRAIGHT},
        FerClassifyCase{2, "10c Jc Qc Kc Ac", FER_PLAY_STRAIGHT_FLUSH},
        FerClassifyCase{2, "6 6 6 6 6 6", FER_PLAY_SIX_OF_A_KIND},
        FerClassifyCase{2, "6 6 6 6 6 6 6", FER_PLAY_SEVEN_OF_A_KIND},
        FerClassifyCase{2, "6 6 6 6 6 6 6 6", FER_PLAY_EIGHT_OF_A_KIND},
        FerClassifyCase{2, "sj bj sj bj", FER_PLAY_FOUR_JOKERS},
        FerClassifyCase{2, "sj bj bj 3", FER_PLAY_INVALID}));

TEST(FerrundoClassify, RefusesSetsNoTwoDecksHold) {
  CGameRules rules;
  // Two decks hold each card twice, so a third copy makes the set invalid, although three fives of
  // different suits would be a triple.
  const BYTE thrice[] = {0x05, 0x05, 0x05};
  const BYTE back[] = {0x00};
  const BYTE bad[] = {0x0E};
  EXPECT_EQ(rules.ClassifyPlay(thrice, 3), FER_PLAY_INVALID);
  EXPECT_EQ(rules.ClassifyPlay(back, 1), FER_PLAY_INVALID);
  EXPECT_EQ(rules.ClassifyPlay(bad, 1), FER_PLAY_INVALID);
  BYTE many[29];
  // Fills the set with fifteen copies of 0x03 and fourteen of 0x04, far beyond the two of each
  // that exist.
  for (int i = 0; i < 29; ++i) many[i] = BYTE(0x03 + (i % 2));
  EXPECT_EQ(rules.ClassifyPlay(many, 29), FER_PLAY_INVALID);
  BYTE hand[] = {0x05, 0x06};
  // Removing a card the hand does not hold fails, and the first card must still be in place
  // afterwards.
  EXPECT_FALSE(rules.RemoveCards(back, 1, hand, 2));
  EXPECT_EQ(hand[0], 0x05);
}

struct FerBeatsCase {
  BYTE level;
  const char* table;
  const char* next;
  bool beats;
};
void PrintTo(const FerBeatsCase& c, std::ostream* os) { *os << "level " << int(c.level) << " [" << c.table << "] <- [" << c.next << "]"; }

class FerrundoBeats : public ::testing::TestWithParam<FerBeatsCase> {};

TEST_P(FerrundoBeats, Rule) {
  const auto& c = GetParam();
  CGameRules rules = Rules(c.level);
  const auto t = Parse(c.table), x = Parse(c.next);
  // Both card pointers come first and then both counts, table before next. The counts share one
  // type, so swapping them would compile without complaint.
  EXPECT_EQ(rules.PlayBeats(t.data(), x.data(), BYTE(t.size()), BYTE(x.size())), c.beats);
}

// Plays below the bombs need equal card counts: 6 6 6 beats 3 4 5 but 9 9 9 does not beat 3 4 5 6.
// In a triple with a pair the triple alone decides, so J J 4 4 4 beats K K 3 3 3. A mixed point
// trio beats four of a kind but not another mixed trio; a suited trio beats it. Straight flushes
// compare tops first, then suits: 4d to 8d beats 3s to 7s, and at equal tops spades beat hearts.
INSTANTIATE_TEST_SUITE_P(
    Comparisons, FerrundoBeats,
    ::testing::Values(
        FerBeatsCase{7, "A", "7", true}, FerBeatsCase{7, "7", "sj", true}, FerBeatsCase{7, "8", "6", false},
        FerBeatsCase{2, "9 10 J Q K", "10 J Q K A", true},
        FerBeatsCase{2, "A 2 3 4 5", "2 3 4 5 6", true}, FerBeatsCase{2, "2 3 4 5 6", "A 2 3 4 5", false},
        FerBeatsCase{2, "3 4 5", "6 6 6", true}, FerBeatsCase{2, "3 4 5 6", "9 9 9", false},
        FerBeatsCase{2, "3d 4c 5d 6d 7d", "4 4 4 3 3", true}, FerBeatsCase{2, "3 4 5 6", "5 5 6 6", true},
        FerBeatsCase{2, "5 5 6 6 7 7", "4 4 4 5 5 5", true}, FerBeatsCase{2, "3 4 5 6", "4d 5c 6d 7d 8d", false},
        FerBeatsCase{2, "K K 3 3 3", "J J 4 4 4", true}, FerBeatsCase{2, "9 9 9 9", "Kh 10s 5s", true},
        FerBeatsCase{2, "Kh 10h 5h", "Ks 10s 5s", true}, FerBeatsCase{2, "Ks 10s 5s", "Kh 10h 5h", false},
        FerBeatsCase{2, "Kh 10s 5s", "Kd 10c 5s", false}, FerBeatsCase{2, "Kh 10s 5s", "Kd 10d 5d", true},
        FerBeatsCase{2, "Kh 10h 5h", "8 8 8 8 8", true}, FerBeatsCase{2, "8 8 8 8 8", "Kh 10h 5h", false},
        FerBeatsCase{2, "8 8 8 8", "9 9 9 9", true}, FerBeatsCase{2, "8 8 8 8", "3 3 3 3 3", true},
        FerBeatsCase{2, "3h 4h 5h 6h 7h", "3s 4s 5s 6s 7s", true},
        FerBeatsCase{2, "3s 4s 5s 6s 7s", "4d 5d 6d 7d 8d", true},
        FerBeatsCase{2, "3s 4s 5s 6s 7s", "3h 4h 5h 6h 7h", false},
        // Level 9 sorts a 9 first; the runs' tops still decide (K against A).
        FerBeatsCase{9, "9s 10s Js Qs Ks", "10d Jd Qd Kd Ad", true},
        FerBeatsCase{9, "10d Jd Qd Kd Ad", "9s 10s Js Qs Ks", false},
        FerBeatsCase{2, "3s 4s 5s 6s 7s", "6 6 6 6 6 6", true},
        FerBeatsCase{2, "8 8 8 8 8 8 8 8", "sj sj bj bj", true},
        FerBeatsCase{2, "9", "3 4", false}));

struct FerSuggestCase {
  BYTE level;
  const char* hand;
  const char* table;
  const char* expected;  // nullptr: nothing
};
void PrintTo(const FerSuggestCase& c, std::ostream* os) { *os << "level " << int(c.level) << " [" << c.hand << "] vs [" << c.table << "]"; }

class FerrundoSuggest : public ::testing::TestWithParam<FerSuggestCase> {};

TEST_P(FerrundoSuggest, Hint) {
  const auto& c = GetParam();
  CGameRules rules = Rules(c.level);
  const auto hand = Parse(c.hand), table = Parse(c.table);
  tagFerPlay out;
  // An empty table text gives a count of 0, which asks for an opening play instead of an answer.
  const bool found = rules.SuggestPlay(hand.data(), BYTE(hand.size()), table.data(),
                                       BYTE(table.size()), out);
  if (c.expected == nullptr) {
    EXPECT_FALSE(found);
    // A search that finds nothing must also leave the count at 0, so a caller never takes leftover
    // cards for a hint.
    EXPECT_EQ(out.count, 0);
    return;
  }
  ASSERT_TRUE(found);
  std::vector<BYTE> got(out.cards, out.cards + out.count), want = Parse(c.expected);
  // The order of cards inside a hint is not fixed by these tests. Sorting both sides compares them
  // as sets that still count duplicates.
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

// These rows pin which play is chosen, not just that it is legal. Against 8d the hint is Kh, not
// one of the nines, which would split a pair; against 3d 3c it is the pair of fours, not two of
// the three nines. With no such answer a bomb is offered, as the four nines against a king.
INSTANTIATE_TEST_SUITE_P(
    Hints, FerrundoSuggest,
    ::testing::Values(
        FerSuggestCase{2, "3d 3c 9s Kh", "", "3d 3c"},
        FerSuggestCase{2, "4d 9s 9h Kh", "8d", "Kh"},
        FerSuggestCase{2, "4d 4s 9s 9h 9c", "3d 3c", "4d 4s"},
        FerSuggestCase{2, "3s 4s 5s 6s 7s 8h Kh", "3d 4d 5c 6c 7d", "4s 5s 6s 7s 8h"},
        FerSuggestCase{2, "Js Qs Ks As 10h", "9d 10d Jc Qc Kd", "10h Js Qs Ks As"},
        // An ace-topped run of five: no higher straight and no pair straight of five cards, so
        // a triple with a pair of any rank.
        FerSuggestCase{2, "3d 3c 3h 6d 6c Kh", "10d Jd Qc Kc Ad", "3d 3c 3h 6d 6c"},
        // The pair of the table's triple with a pair sorts first; the triple decides.
        FerSuggestCase{2, "4d 4c 4h 9d 9c", "Kd Kc 3h 3d 3c", "4d 4c 4h 9d 9c"},
        FerSuggestCase{2, "4d 4c 5h 5d 6c 6h", "3d 3c 4s 4c", "4d 4c 5h 5d"},
        FerSuggestCase{2, "9d 9c 9h 9s Jh", "Kd", "9d 9c 9h 9s"},
        FerSuggestCase{2, "Kh 10h 5s 9c", "8d 8c 8h 8s", "Kh 10h 5s"},
        // Against a mixed trio whose first card is a spade a suited trio still beats it.
        FerSuggestCase{2, "Kh 10h 5h 9c", "Ks 10d 5c", "Kh 10h 5h"},
        FerSuggestCase{2, "Kh 10h 5h Ks 10s 5s", "Kc 10c 5c", "Ks 10s 5s"},
        FerSuggestCase{2, "Kh 10h 5h", "Ks 10s 5s", nullptr},
        // The table's flush one suit higher is offered first.
        FerSuggestCase{2, "4c 5c 6c 7c 8c 4d 5d 6d 7d 8d", "4d 5d 6d 7d 8d", "4c 5c 6c 7c 8c"},
        FerSuggestCase{2, "4s 5s 6s 7s 8s 9d 9c 9h 9s 9d", "4h 5h 6h 7h 8h", "4s 5s 6s 7s 8s"},
        // Against a four-card table no fifth table card is read for the flush.
        FerSuggestCase{2, "4c 5c 6c 7c 8c", "3d 3c 3h 3s", "4c 5c 6c 7c 8c"},
        FerSuggestCase{2, "7d 7c 7h 7s 7d 7c 7h", "6d 6c 6h 6s 6d 6c", "7d 7c 7h 7s 7d 7c 7h"},
        FerSuggestCase{2, "sj sj bj bj 3", "8d 8c 8h 8s 8d 8c 8h 8s", "sj sj bj bj"},
        FerSuggestCase{2, "3 4", "sj sj bj bj", nullptr},
        // Received in row order, read by meaning.
        FerSuggestCase{2, "5s 6s 7h 8h 9c", "7d 3d 5c 4c 6d", "5s 6s 7h 8h 9c"}));

TEST(FerrundoSuggest, RefusesBadInput) {
  CGameRules rules;
  tagFerPlay out;
  const BYTE thrice[] = {0x05, 0x05, 0x05};
  const BYTE ok[] = {0x05};
  // 0x3F would be face 15 in suit 3, which is no card; here it stands on the table, so a valid
  // hand alone is not enough.
  const BYTE bad[] = {0x3F};
  EXPECT_FALSE(rules.SuggestPlay(thrice, 3, nullptr, 0, out));
  EXPECT_FALSE(rules.SuggestPlay(ok, 0, nullptr, 0, out));
  EXPECT_FALSE(rules.SuggestPlay(ok, 1, bad, 1, out));
  EXPECT_EQ(out.count, 0);
  EXPECT_FALSE(rules.FindStraights(thrice, 3, 0, FER_PLAY_STRAIGHT, out, 3));
  const auto hand = Parse("3 4 5 6 7");
  EXPECT_FALSE(rules.FindStraights(hand.data(), 5, 0, FER_PLAY_TRIPLE_STRAIGHT, out, 4))
      << "a count that makes no run of triples finds nothing";
  // The hand is itself a run of five, so only the requested count of 0 can make this search fail.
  EXPECT_FALSE(rules.FindStraights(hand.data(), 5, 0, FER_PLAY_STRAIGHT, out, 0));
  EXPECT_EQ(out.count, 0);
}
