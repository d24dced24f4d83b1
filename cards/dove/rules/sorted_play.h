// The sorted copy of a card set and the play type of a sorted set: what the rules and the
// hint search share.
#pragma once

#include "cards/dove/rules/game_rules.h"
#include "cards/shared/card_byte.h"

namespace dove::detail {

constexpr BYTE RANK_TWO = 15;
constexpr BYTE RANK_COUNT = 18;  // ranks 0..17

// CardRank, inline for the hint's inner loops.
constexpr BYTE RankOf(BYTE card) {
  if (!cards::IsValidCard(card)) return 0;
  const BYTE face = cards::CardFace(card);
  if (cards::CardSuit(card) == cards::SUIT_JOKER) return BYTE(face + 2);
  return face <= 2 ? BYTE(face + 13) : face;
}

struct tagSorted {
  BYTE count = 0;
  BYTE cards[DDZ_MAX_CARDS] = {};
};

// The play type of a set already sorted by rank, highest first.
BYTE ClassifySorted(const CGameRules& rules, const BYTE* s, BYTE n);

// The rank a sorted play of a known type is compared by.
BYTE PlayKey(const CGameRules& rules, const BYTE* s, BYTE n, BYTE type);

// A checked copy of `count` cards, sorted; false (out untouched) for an invalid set.
bool SortedCopy(const CGameRules& rules, const BYTE* cards, BYTE count, tagSorted& out);

}  // namespace dove::detail
