#include "cards/dove/rules/game_rules.h"

#include <algorithm>
#include <cstring>

#include "cards/dove/rules/sorted_play.h"
#include "cards/shared/card_ops.h"

namespace dove {

using detail::RANK_TWO;
using detail::tagSorted;

BYTE CGameRules::CardRank(BYTE card) { return detail::RankOf(card); }

bool CGameRules::IsValidSet(const BYTE* cards, BYTE count) {
  if (count > DDZ_MAX_CARDS) return false;
  if (count > 0 && cards == nullptr) return false;
  // Valid card bytes are below 0x80: two words hold one bit each.
  unsigned long long seen[2] = {0, 0};
  for (BYTE i = 0; i < count; ++i) {
    const BYTE c = cards[i];
    if (!cards::IsValidCard(c) || c >= 0x80) return false;
    const unsigned long long bit = 1ull << (c & 63);
    if (seen[c >> 6] & bit) return false;
    seen[c >> 6] |= bit;
  }
  return true;
}

void CGameRules::SortHand(BYTE* cards, BYTE count, bool byGroups) const {
  if (count > DDZ_MAX_CARDS || count < 2) return;
  // Higher rank first, then the higher byte: one key a card, ranked once, and an insertion
  // sort, which is the quickest for a hand's few cards.
  WORD keys[DDZ_MAX_CARDS];
  for (BYTE i = 0; i < count; ++i) {
    const WORD key = WORD(CardRank(cards[i]) << 8 | cards[i]);
    BYTE j = i;
    for (; j > 0 && keys[j - 1] < key; --j) keys[j] = keys[j - 1];
    keys[j] = key;
  }
  for (BYTE i = 0; i < count; ++i) cards[i] = BYTE(keys[i] & 0xFF);
  if (!byGroups) return;
  tagCardGroups g;
  CountGroups(cards, count, g);
  BYTE at = 0;
  std::memcpy(cards + at, g.fourCards, g.fours * 4u);
  at = BYTE(at + g.fours * 4);
  std::memcpy(cards + at, g.tripleCards, g.triples * 3u);
  at = BYTE(at + g.triples * 3);
  std::memcpy(cards + at, g.pairCards, g.pairs * 2u);
  at = BYTE(at + g.pairs * 2);
  std::memcpy(cards + at, g.singleCards, g.singles);
}

bool CGameRules::RemoveCards(const BYTE* played, BYTE playedCount, BYTE* hand,
                             BYTE handCount) const {
  return cards::RemovePlayedCards(played, playedCount, hand, handCount, DDZ_MAX_CARDS);
}

void CGameRules::CountGroups(const BYTE* sorted, BYTE count, tagCardGroups& g) const {
  std::memset(&g, 0, sizeof(g));
  if (count > DDZ_MAX_CARDS || (count > 0 && sorted == nullptr)) return;
  for (BYTE i = 0; i < count;) {
    BYTE run = 1;
    while (i + run < count && CardRank(sorted[i + run]) == CardRank(sorted[i])) ++run;
    // A run of more than four can only come from bytes of several decks; it is filed as fours
    // and what is left, so no area is overrun.
    for (BYTE left = run; left > 0;) {
      const BYTE take = std::min<BYTE>(left, 4);
      const BYTE* from = sorted + i + (run - left);
      switch (take) {
        case 4: std::memcpy(g.fourCards + g.fours++ * 4, from, 4); break;
        case 3: std::memcpy(g.tripleCards + g.triples++ * 3, from, 3); break;
        case 2: std::memcpy(g.pairCards + g.pairs++ * 2, from, 2); break;
        default: g.singleCards[g.singles++] = *from; break;
      }
      left = BYTE(left - take);
    }
    i = BYTE(i + run);
  }
}

namespace {

// Each group's rank one below the one before, the first below the two.
bool IsChain(const BYTE* groupCards, BYTE groups, BYTE width) {
  const BYTE top = CGameRules::CardRank(groupCards[0]);
  if (top >= RANK_TWO) return false;
  for (BYTE k = 1; k < groups; ++k)
    if (CGameRules::CardRank(groupCards[k * width]) + k != top) return false;
  return true;
}

}  // namespace

namespace detail {

// The rank a play is compared by.
BYTE PlayKey(const CGameRules& rules, const BYTE* s, BYTE n, BYTE type) {
  if (type == DDZ_PLAY_TRIPLE_WITH_SINGLES || type == DDZ_PLAY_TRIPLE_WITH_PAIRS ||
      type == DDZ_PLAY_FOUR_WITH_SINGLES || type == DDZ_PLAY_FOUR_WITH_PAIRS) {
    tagCardGroups g;
    rules.CountGroups(s, n, g);
    const bool four = type == DDZ_PLAY_FOUR_WITH_SINGLES || type == DDZ_PLAY_FOUR_WITH_PAIRS;
    return CGameRules::CardRank(four ? g.fourCards[0] : g.tripleCards[0]);
  }
  return CGameRules::CardRank(s[0]);
}

BYTE ClassifySorted(const CGameRules& rules, const BYTE* s, BYTE n) {
  if (n == 0) return DDZ_PLAY_INVALID;
  if (n == 1) return DDZ_PLAY_SINGLE;
  if (n == 2) {
    if (s[0] == cards::CARD_BIG_JOKER && s[1] == cards::CARD_SMALL_JOKER) return DDZ_PLAY_ROCKET;
    return CGameRules::CardRank(s[0]) == CGameRules::CardRank(s[1]) ? DDZ_PLAY_PAIR
                                                                    : DDZ_PLAY_INVALID;
  }
  tagCardGroups g;
  rules.CountGroups(s, n, g);
  if (g.fours > 0) {
    if (g.fours != 1) return DDZ_PLAY_INVALID;
    if (n == 4) return DDZ_PLAY_BOMB;
    if (n == 6 && g.singles == 2) return DDZ_PLAY_FOUR_WITH_SINGLES;
    if (n == 8 && g.pairs == 2) return DDZ_PLAY_FOUR_WITH_PAIRS;
    return DDZ_PLAY_INVALID;
  }
  if (g.triples == 0) {
    if (g.pairs >= 3)
      return g.pairs * 2 == n && IsChain(g.pairCards, g.pairs, 2) ? DDZ_PLAY_PAIR_STRAIGHT
                                                                  : DDZ_PLAY_INVALID;
    return g.singles >= 5 && g.singles == n && IsChain(g.singleCards, g.singles, 1)
               ? DDZ_PLAY_STRAIGHT
               : DDZ_PLAY_INVALID;
  }
  const BYTE t = g.triples;
  if (t == 1 && n == 3) return DDZ_PLAY_TRIPLE;
  if (t >= 2 && !IsChain(g.tripleCards, t, 3)) return DDZ_PLAY_INVALID;
  if (n == 3 * t) return DDZ_PLAY_TRIPLE_STRAIGHT;
  if (n == 4 * t) return DDZ_PLAY_TRIPLE_WITH_SINGLES;
  if (n == 5 * t && g.pairs == t) return DDZ_PLAY_TRIPLE_WITH_PAIRS;
  return DDZ_PLAY_INVALID;
}

bool SortedCopy(const CGameRules& rules, const BYTE* cards, BYTE count, tagSorted& out) {
  if (!CGameRules::IsValidSet(cards, count)) return false;
  out.count = count;
  if (count > 0) std::memcpy(out.cards, cards, count);
  rules.SortHand(out.cards, count, false);
  return true;
}

}  // namespace detail

using detail::ClassifySorted;
using detail::PlayKey;
using detail::SortedCopy;

namespace {

// Whether a play of a known valid type beats the table's play, given by type, key and count.
bool BeatsTable(BYTE tableType, BYTE tableKey, BYTE tableCount, BYTE nextType, BYTE nextKey,
                BYTE nextCount) {
  // Nothing beats a rocket, not even another one.
  if (tableType == DDZ_PLAY_ROCKET) return false;
  if (nextType == DDZ_PLAY_ROCKET) return true;
  if (tableType == DDZ_PLAY_BOMB) {
    if (nextType != DDZ_PLAY_BOMB) return false;
  } else {
    if (nextType == DDZ_PLAY_BOMB) return true;
    if (nextType != tableType) return false;
  }
  if (tableCount != nextCount) return false;
  return nextKey > tableKey;
}

// Whether a sorted play of a known valid type beats the table.
bool SortedBeats(const CGameRules& rules, const BYTE* table, BYTE tableCount, const tagSorted& x, BYTE nextType) {
  tagSorted t;
  const BYTE tableType = SortedCopy(rules, table, tableCount, t) ? ClassifySorted(rules, t.cards, t.count)
                                                                 : DDZ_PLAY_INVALID;
  return BeatsTable(tableType, PlayKey(rules, t.cards, t.count, tableType), t.count, nextType,
                    PlayKey(rules, x.cards, x.count, nextType), x.count);
}

}  // namespace


BYTE CGameRules::ClassifyPlay(const BYTE* cards, BYTE count) const {
  tagSorted s;
  if (!SortedCopy(*this, cards, count, s)) return DDZ_PLAY_INVALID;
  return ClassifySorted(*this, s.cards, s.count);
}

bool CGameRules::PlayBeats(const BYTE* table, const BYTE* next, BYTE tableCount,
                           BYTE nextCount) const {
  tagSorted x;
  if (!SortedCopy(*this, next, nextCount, x)) return false;
  const BYTE nextType = ClassifySorted(*this, x.cards, x.count);
  if (nextType == DDZ_PLAY_INVALID) return false;
  return SortedBeats(*this, table, tableCount, x, nextType);
}

bool CGameRules::Accept(const BYTE* cards, BYTE count, BYTE tableType, BYTE tableKey,
                        BYTE tableCount, tagSuggestion& out) const {
  // The cards come from a hand already checked, so a sorted copy is all the check needs.
  if (count > DDZ_MAX_CARDS) return false;
  tagSorted x;
  x.count = count;
  std::memcpy(x.cards, cards, count);
  // Most answers are put together in sorted order already; only those with kickers need it.
  for (BYTE i = 1; i < count; ++i) {
    const WORD before = WORD(CardRank(x.cards[i - 1]) << 8 | x.cards[i - 1]);
    if (before < WORD(CardRank(x.cards[i]) << 8 | x.cards[i])) {
      SortHand(x.cards, count, false);
      break;
    }
  }
  const BYTE type = ClassifySorted(*this, x.cards, x.count);
  if (type == DDZ_PLAY_INVALID) return false;
  if (tableCount > 0 &&
      !BeatsTable(tableType, tableKey, tableCount, type, PlayKey(*this, x.cards, x.count, type), count))
    return false;
  out.count = count;
  std::memcpy(out.cards, cards, count);
  return true;
}

}  // namespace dove
