// Operations on card lists that every card engine needs the same way.
#pragma once

#include "cards/shared/card_byte.h"

namespace cards {

// Takes each played card out of the hand (one slot per card, so two decks' equal bytes are two
// different cards) and closes the hand up, zeroing the freed tail. A played card the hand does
// not hold, an invalid byte or a count above `maxCards` refuses with the hand unchanged.
inline bool RemovePlayedCards(const BYTE* played, BYTE playedCount, BYTE* hand, BYTE handCount, BYTE maxCards) {
  if (handCount > maxCards || playedCount > handCount) return false;
  if (playedCount > 0 && (played == nullptr || hand == nullptr)) return false;
  // A separate mark per slot, so that a zero in the hand (a hidden card) is never taken for a
  // removed one and a zero among the played cards never matches.
  bool taken[256] = {};
  for (BYTE p = 0; p < playedCount; ++p) {
    if (!IsValidCard(played[p])) return false;
    bool found = false;
    for (BYTE h = 0; h < handCount && !found; ++h)
      if (!taken[h] && hand[h] == played[p]) taken[h] = found = true;
    if (!found) return false;
  }
  BYTE at = 0;
  for (BYTE h = 0; h < handCount; ++h)
    if (!taken[h]) hand[at++] = hand[h];
  for (BYTE h = at; h < handCount; ++h) hand[h] = 0;
  return true;
}

}  // namespace cards
