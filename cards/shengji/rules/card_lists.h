// Card-list steps the rules, the tractor search, the follow check and the hints share.
#pragma once

#include "cards/shengji/rules/game_rules.h"

namespace shengji::detail {

constexpr int kMaxPairs = SHJ_MAX_CARDS / 2;

// Removes one occurrence of each of `remove` from list (n cards), keeping order. Every card to
// remove is known to be present: the callers take them from the list itself.
inline BYTE RemoveTaken(BYTE* list, BYTE n, const BYTE* remove, BYTE rn) {
  bool gone[SHJ_MAX_CARDS] = {};
  for (BYTE r = 0; r < rn; ++r) {
    for (BYTE i = 0; i < n; ++i) {
      if (!gone[i] && list[i] == remove[r]) {
        gone[i] = true;
        break;
      }
    }
  }
  BYTE kept = 0;
  for (BYTE i = 0; i < n; ++i)
    if (!gone[i]) list[kept++] = list[i];
  return kept;
}

// True when every card of part occurs in whole at least as often.
inline bool IsSubList(const BYTE* part, BYTE pn, const BYTE* whole, BYTE wn) {
  bool taken[SHJ_MAX_CARDS] = {};
  for (BYTE p = 0; p < pn; ++p) {
    bool found = false;
    for (BYTE w = 0; w < wn && !found; ++w) {
      if (!taken[w] && whole[w] == part[p]) taken[w] = found = true;
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace shengji::detail
