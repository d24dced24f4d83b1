// Hints: the play suggested for a lead and for a follow.
#include "cards/shengji/rules/game_rules.h"

#include <algorithm>
#include <cstring>

#include "cards/shengji/rules/card_lists.h"

namespace shengji {

using detail::kMaxPairs;
using detail::RemoveTaken;

bool CGameRules::SuggestPlay(const BYTE* hand, BYTE handCount, const BYTE* lead, BYTE leadCount,
                             tagShjSuggestion* out) const {
  if (out == nullptr) return false;
  // Cleared before any check, so a refused hand or lead leaves an empty suggestion.
  std::memset(out, 0, sizeof(*out));
  BYTE h[SHJ_MAX_CARDS], l[SHJ_MAX_CARDS];
  if (!SortedCopy(hand, handCount, h) || !SortedCopy(lead, leadCount, l)) return false;
  if (handCount == 0) return true;

  if (leadCount == 0) {
    tagShjTractors tractors;
    tagShjSameCards pairs;
    // A lead takes the first tractor found, whatever its length, then the highest pair, then the
    // highest card.
    if (FindTractors(h, handCount, SHJ_GROUP_WIDTH, &tractors) > 0) {
      out->count = BYTE(tractors.entries[0] * tractors.entries[1]);
      std::memcpy(out->cards, tractors.entries + 2, out->count);
    } else if (FindSameCards(h, handCount, SHJ_GROUP_WIDTH, &pairs) > 0) {
      out->count = SHJ_GROUP_WIDTH;
      std::memcpy(out->cards, pairs.cards, SHJ_GROUP_WIDTH);
    } else {
      out->count = 1;
      out->cards[0] = h[0];
    }
    return true;
  }
  SuggestFollow(h, handCount, l, leadCount, out);
  // SuggestFollow joins tractors, pairs and singles in that order, so the result needs sorting
  // again.
  SortHand(out->cards, out->count);
  return true;
}

// Fills the lead's tractors, pairs and singles in turn from the hand's suit cards. What one stage
// cannot supply is passed on to the next.
void CGameRules::SuggestFollow(const BYTE* hand, BYTE hn, const BYTE* lead, BYTE ln,
                               tagShjSuggestion* out) const {
  const BYTE leadSuit = EffectiveSuit(lead[0]);
  BYTE suitCards[SHJ_MAX_CARDS];
  BYTE h = CollectSuitRun(hand, hn, leadSuit, suitCards);

  if (h <= ln) {
    // Every card of the suit, then the lowest of the rest.
    std::memcpy(out->cards, suitCards, h);
    BYTE others[SHJ_MAX_CARDS];
    std::memcpy(others, hand, hn);
    const BYTE on = RemoveTaken(others, hn, suitCards, h);
    // A hand shorter than the lead runs out here, and the suggestion is then shorter too.
    const BYTE fill = std::min<BYTE>(BYTE(ln - h), on);
    std::memcpy(out->cards + h, others + (on - fill), fill);
    out->count = BYTE(h + fill);
    return;
  }

  tagShjPlaySplit split;
  // If the split fails, the whole lead is matched as singles.
  int needT = 0, needP = 0, needS = ln;
  if (SplitPlay(lead, ln, &split)) {
    needT = split.tractors.total;
    needP = split.pairs.total;
    needS = split.singleCount;
  }
  BYTE count = 0;

  if (needT > 0) {
    tagShjTractors tractors;
    FindTractors(suitCards, h, SHJ_GROUP_WIDTH, &tractors);
    // The longest tractor first, then the others in the order found.
    int offsets[kMaxPairs];
    int entryCount = 0;
    if (tractors.count > 0) offsets[entryCount++] = tractors.longestOffset;
    for (int e = 0, pos = 0; e < tractors.count; ++e) {
      if (pos != tractors.longestOffset) offsets[entryCount++] = pos;
      // An entry is two head bytes plus its cards; one of two pairs takes 2 + 4 = 6 bytes.
      pos += 2 + tractors.entries[pos] * tractors.entries[pos + 1];
    }
    BYTE taken[SHJ_MAX_CARDS];
    BYTE takenCount = 0;
    for (int e = 0; e < entryCount && needT > 0; ++e) {
      const BYTE* entry = tractors.entries + offsets[e];
      const int cardsIn = entry[0] * entry[1];
      // Needing 4 cards from a three-pair tractor, it skips the top pair and copies the last 4.
      const int take = std::min(cardsIn, needT);
      // Its lowest pairs: the entry lists the highest first.
      std::memcpy(taken + takenCount, entry + 2 + (cardsIn - take), take);
      takenCount = BYTE(takenCount + take);
      needT -= take;
    }
    // Taken cards leave the pool, or the pair and single stages could suggest them twice.
    h = RemoveTaken(suitCards, h, taken, takenCount);
    std::memcpy(out->cards + count, taken, takenCount);
    count = BYTE(count + takenCount);
    // Tractor cards still missing are asked for as pairs.
    needP += needT;
  }

  if (needP > 0) {
    tagShjSameCards pairs;
    FindSameCards(suitCards, h, SHJ_GROUP_WIDTH, &pairs);
    int take = std::min<int>(needP, pairs.total);
    // An odd number would split a pair; the card dropped here is made up among the singles.
    if (take % 2 == 1) --take;
    const BYTE* from = pairs.cards + (pairs.total - take);
    std::memcpy(out->cards + count, from, take);
    count = BYTE(count + take);
    h = RemoveTaken(suitCards, h, from, BYTE(take));
    needS += needP - take;
  }

  if (needS > 0) {
    const int take = std::min<int>(needS, h);
    // The pool is sorted downwards, so its tail holds the lowest cards. It began with more than ln
    // cards, which leaves enough for the singles.
    std::memcpy(out->cards + count, suitCards + (h - take), take);
    count = BYTE(count + take);
  }
  out->count = count;
}

}  // namespace shengji
