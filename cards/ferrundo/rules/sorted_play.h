// The sorted copy of a card set, the play type of a sorted set and the top of a run: what the
// rules and the hint search share.
#pragma once

#include "cards/ferrundo/rules/game_rules.h"

namespace ferrundo::detail {

struct tagSet {
  BYTE count = 0;
  BYTE cards[FER_MAX_CARDS] = {};
};

inline BYTE Face(BYTE card) { return cards::CardFace(card); }

// Top face of a run; the ace counts 1 in a run that holds a two, else 14.
BYTE RunTop(const BYTE* cards, BYTE count);

// A checked copy of `count` cards, sorted by rank; false (out untouched) for an invalid set.
bool SortedCopy(const CGameRules& rules, const BYTE* cards, BYTE count, tagSet& out);

// The play type of a set already sorted by rank.
BYTE ClassifySorted(const CGameRules& rules, const BYTE* s, BYTE n);

}  // namespace ferrundo::detail
