// Doudizhu rules: ranks, sorting, grouping, play types, beating (game_rules.cpp) and the hint
// search (hints.cpp).
// Every set that comes from outside (the server, another client) is checked here before use:
// a count above a hand, a byte that is no card or a card held twice gives an invalid result.
#pragma once

#include "cards/shared/card_byte.h"

namespace dove {

constexpr BYTE DDZ_MAX_CARDS = 20;  // 17 dealt plus the 3 back cards of the landlord

constexpr BYTE DDZ_PLAY_INVALID = 0;
constexpr BYTE DDZ_PLAY_SINGLE = 1;
constexpr BYTE DDZ_PLAY_PAIR = 2;
constexpr BYTE DDZ_PLAY_TRIPLE = 3;
constexpr BYTE DDZ_PLAY_STRAIGHT = 4;
constexpr BYTE DDZ_PLAY_PAIR_STRAIGHT = 5;
constexpr BYTE DDZ_PLAY_TRIPLE_STRAIGHT = 6;
constexpr BYTE DDZ_PLAY_TRIPLE_WITH_SINGLES = 7;
constexpr BYTE DDZ_PLAY_TRIPLE_WITH_PAIRS = 8;
constexpr BYTE DDZ_PLAY_FOUR_WITH_SINGLES = 9;
constexpr BYTE DDZ_PLAY_FOUR_WITH_PAIRS = 10;
constexpr BYTE DDZ_PLAY_BOMB = 11;
constexpr BYTE DDZ_PLAY_ROCKET = 12;

struct tagCardGroups {
  BYTE fours;
  BYTE triples;
  BYTE pairs;
  BYTE singles;
  BYTE fourCards[DDZ_MAX_CARDS];
  BYTE tripleCards[DDZ_MAX_CARDS];
  BYTE pairCards[DDZ_MAX_CARDS];
  BYTE singleCards[DDZ_MAX_CARDS];
};
static_assert(sizeof(tagCardGroups) == 84);

// Cards chosen by the hint: count, then the cards.
struct tagSuggestion {
  BYTE count;
  BYTE cards[DDZ_MAX_CARDS];
};
static_assert(sizeof(tagSuggestion) == 21);

class CGameRules {
 public:
  virtual ~CGameRules() = default;

  // 3..13 for faces 3..K, ace 14, two 15, small joker 16, big joker 17; 0 for a byte that is no card.
  static BYTE CardRank(BYTE card);
  // At most 20 cards of one deck: valid card bytes, none twice.
  static bool IsValidSet(const BYTE* cards, BYTE count);

  // Descending rank, equal ranks by descending byte; with byGroups the fours come first, then
  // triples, pairs and singles. More than 20 cards are left as they are.
  void SortHand(BYTE* cards, BYTE count, bool byGroups) const;
  // Removes the played cards from the hand; fails, with the hand unchanged, when the hand holds
  // more than 20 cards or lacks any of them. The caller lowers its count by playedCount.
  bool RemoveCards(const BYTE* played, BYTE playedCount, BYTE* hand, BYTE handCount) const;
  // Runs of equal rank in the given (sorted) order, filed by length. More than 20 cards give
  // an empty result.
  void CountGroups(const BYTE* sorted, BYTE count, tagCardGroups& groups) const;
  // The play type of a set in any order: it is classified on a sorted copy, because the order
  // a play arrives in (a dragged hand row) is not its meaning.
  BYTE ClassifyPlay(const BYTE* cards, BYTE count) const;
  // True when next may be laid on the table's play.
  bool PlayBeats(const BYTE* table, const BYTE* next, BYTE tableCount, BYTE nextCount) const;
  // Cards of the hand for the hint and for automatic play: a lead when the table is empty, else
  // a play that beats the table. Whatever it returns passes ClassifyPlay and PlayBeats.
  bool SuggestPlay(const BYTE* hand, BYTE handCount, const BYTE* table, BYTE tableCount,
                   tagSuggestion& out) const;

 private:
  // The final check of the one answer (cards of a checked hand) against the table's play, known
  // by type, key and count.
  bool Accept(const BYTE* cards, BYTE count, BYTE tableType, BYTE tableKey, BYTE tableCount,
              tagSuggestion& out) const;
};

}  // namespace dove
