// Rules of the two-deck partnership game: the level face ranks above the ace, the jokers above
// the level, and a king, a ten and a five together (the point trio) are a bomb. Ranks, play
// types and beating are in game_rules.cpp, the hint search in hints.cpp.
// Sets from outside are checked before use: more cards than a buffer, a byte that is no card or a
// card held more than twice (two decks) gives an invalid result and changes nothing.
#pragma once

#include "cards/shared/card_byte.h"

namespace ferrundo {

constexpr BYTE FER_MAX_HAND = 27;   // cards dealt to each player
constexpr BYTE FER_MAX_CARDS = 28;  // size of every card buffer
constexpr BYTE FER_MAX_GROUP = 12;

constexpr BYTE FER_PLAY_INVALID = 0;
constexpr BYTE FER_PLAY_SINGLE = 1;
constexpr BYTE FER_PLAY_PAIR = 2;
constexpr BYTE FER_PLAY_STRAIGHT = 3;
constexpr BYTE FER_PLAY_TRIPLE = 4;
constexpr BYTE FER_PLAY_TRIPLE_WITH_PAIR = 5;
constexpr BYTE FER_PLAY_PAIR_STRAIGHT = 6;
constexpr BYTE FER_PLAY_TRIPLE_STRAIGHT = 7;
constexpr BYTE FER_PLAY_PLANE_WITH_PAIRS = 8;
constexpr BYTE FER_PLAY_FOUR = 9;  // this and every higher type is a bomb
constexpr BYTE FER_PLAY_POINT_TRIO_MIXED = 10;
constexpr BYTE FER_PLAY_POINT_TRIO_SUITED = 11;
constexpr BYTE FER_PLAY_FIVE_OF_A_KIND = 12;
constexpr BYTE FER_PLAY_STRAIGHT_FLUSH = 13;
constexpr BYTE FER_PLAY_SIX_OF_A_KIND = 14;
constexpr BYTE FER_PLAY_SEVEN_OF_A_KIND = 15;
constexpr BYTE FER_PLAY_EIGHT_OF_A_KIND = 16;
constexpr BYTE FER_PLAY_FOUR_JOKERS = 17;

constexpr BYTE FER_SORT_RANK = 0;
constexpr BYTE FER_SORT_GROUPS = 1;
constexpr BYTE FER_SORT_FACE = 2;
constexpr BYTE FER_SORT_SUIT = 3;

struct tagFerCardGroups {
  BYTE groupCounts[FER_MAX_GROUP];                // groups of 1, 2, ..., 12 equal-rank cards
  BYTE groupCards[FER_MAX_GROUP][FER_MAX_CARDS];  // row k - 1: the groups of size k in order
};
static_assert(sizeof(tagFerCardGroups) == 348);

struct tagFerFaceCounts {
  BYTE cardCount;
  BYTE faces[15][6];  // face 1..15 (jokers 14, 15): count per suit 0-4, then in all suits
};
static_assert(sizeof(tagFerFaceCounts) == 91);

struct tagFerPlay {
  BYTE count;
  BYTE cards[FER_MAX_CARDS];
};
static_assert(sizeof(tagFerPlay) == 29);

class CGameRules {
 public:
  virtual ~CGameRules() = default;

  // The level face 1..13; anything else is refused and the level stays.
  bool SetLevel(BYTE face);
  BYTE GetLevel() const { return m_level; }

  // Level face 15, ace 14, small joker 17, big joker 18, other faces their value; 0 for no card.
  BYTE CardRank(BYTE card) const;
  bool IsHigherRank(BYTE a, BYTE b) const { return CardRank(b) > CardRank(a); }
  static BYTE CommonSuit(const BYTE* cards, BYTE count);
  static BYTE MakeCard(BYTE faceIndex, BYTE suit) { return BYTE(suit << 4 | (faceIndex + 1)); }
  static void CopyCards(const BYTE* from, BYTE count, BYTE* to);
  // At most 28 valid card bytes, none more than twice.
  static bool IsValidSet(const BYTE* cards, BYTE count);

  // Modes: 0 rank, 1 groups from the largest, 2 face, 3 suit then rank; 4 and above keep the order.
  void SortHand(BYTE* cards, BYTE count, BYTE mode) const;
  // Fails, with the hand unchanged, when the hand is over 28 cards or lacks a played card.
  bool RemoveCards(const BYTE* played, BYTE playedCount, BYTE* hand, BYTE handCount) const;
  void CountGroups(const BYTE* sorted, BYTE count, tagFerCardGroups& groups) const;
  static void CountFacesBySuit(const BYTE* cards, BYTE count, tagFerFaceCounts& counts);
  // Groups of `width` equal faces, one face apart; the ace may sit below the two or above the
  // king, never both (K-A-2 is no run).
  static bool IsConsecutiveGroups(const BYTE* cards, BYTE count, BYTE width);
  // The next run's top above the table's (the ace is low in a run that holds a two).
  static bool CompareStraights(const BYTE* table, const BYTE* next, BYTE tableCount, BYTE nextCount);
  // The play type of a set in any order (classified on a copy sorted by rank).
  BYTE ClassifyPlay(const BYTE* cards, BYTE count) const;
  bool PlayBeats(const BYTE* table, const BYTE* next, BYTE tableCount, BYTE nextCount) const;

  // The searches below take the table (may be empty) and only return plays that beat it.
  // Runs of `count` cards, kind 3, 6 or 7, topped above topCard's face (0 any; an ace means an
  // ace-high run, so a run of the next kind of equal count is sought).
  bool FindStraights(const BYTE* hand, BYTE count, BYTE topCard, BYTE kind, tagFerPlay& out,
                     BYTE runCount, const BYTE* table = nullptr, BYTE tableCount = 0) const;
  bool FindPlanes(const BYTE* hand, BYTE count, BYTE tripleCard, tagFerPlay& out, BYTE minCount,
                  const BYTE* table = nullptr, BYTE tableCount = 0) const;
  bool FindTripleWithPair(const BYTE* hand, BYTE count, BYTE tableCard, tagFerPlay& out,
                          BYTE minCount, const BYTE* table = nullptr, BYTE tableCount = 0) const;
  bool FindPointTrio(const BYTE* hand, BYTE count, const BYTE* table, BYTE tableCount,
                     tagFerPlay& out) const;
  bool FindFlushOrBomb(const BYTE* hand, BYTE count, BYTE topCard, tagFerPlay& out,
                       const BYTE* table, BYTE tableCount) const;
  // The hint: a lead on an empty table, else a play that beats it.
  bool SuggestPlay(const BYTE* hand, BYTE count, const BYTE* table, BYTE tableCount,
                   tagFerPlay& out) const;

 private:
  bool FindRun(const BYTE* hand, BYTE count, BYTE topFace, BYTE kind, BYTE runCount, bool escalate,
               const BYTE* table, BYTE tableCount, tagFerPlay& out) const;
  bool Accept(const BYTE* cards, BYTE count, const BYTE* table, BYTE tableCount,
              tagFerPlay& out) const;

  BYTE m_level = 2;
};

}  // namespace ferrundo
