// The hint search: the lowest play of the hand that beats the table, or a lead of the
// lowest rank when the table is empty.
#include "cards/dove/rules/game_rules.h"

#include <cstring>

#include "cards/dove/rules/sorted_play.h"

namespace dove {

using detail::ClassifySorted;
using detail::RANK_COUNT;
using detail::RANK_TWO;
using detail::SortedCopy;
using detail::tagSorted;

// Straights (width 1) and pair straights (width 2) of `links` ranks above tableRank, the
// lowest top first.
bool CGameRules::FindChain(const BYTE* s, BYTE n, BYTE, BYTE tableRank, BYTE width, BYTE links,
                           const BYTE* table, BYTE tableCount, tagSuggestion& out) const {
  const BYTE need = BYTE(width * links);
  if (links == 0 || n < need) return false;
  for (int c = n - need; c >= 0; --c) {
    const BYTE top = CardRank(s[c]);
    if (top >= RANK_TWO) return false;
    if (top <= tableRank) continue;
    BYTE pick[DDZ_MAX_CARDS];
    BYTE taken = 0;
    for (int i = c; i + width - 1 < n && taken < need; ++i) {
      const int want = top - taken / width;
      bool all = true;
      for (BYTE w = 0; w < width; ++w) all = all && CardRank(s[i + w]) == want;
      if (!all) continue;
      for (BYTE w = 0; w < width; ++w) pick[taken++] = s[i + w];
      i += width - 1;
    }
    if (taken == need && Accept(pick, need, table, tableCount, out)) return true;
  }
  return false;
}

// Triple straights and triples with singles or pairs, matching the table's type and count.
bool CGameRules::FindTriples(const BYTE* s, BYTE n, BYTE tableType, const BYTE* table,
                             BYTE tableCount, tagSuggestion& out) const {
  const BYTE per = tableType == DDZ_PLAY_TRIPLE_STRAIGHT ? 3
                   : tableType == DDZ_PLAY_TRIPLE_WITH_SINGLES ? 4
                                                               : 5;
  const BYTE h = BYTE(tableCount / per);
  if (h == 0 || n < tableCount) return false;
  tagSorted t;
  SortedCopy(*this, table, tableCount, t);
  BYTE tableRank = 0;
  for (BYTE i = 0; i + 2 < t.count; ++i) {
    if (CardRank(t.cards[i]) == CardRank(t.cards[i + 2])) {
      tableRank = CardRank(t.cards[i]);
      break;
    }
  }
  for (int c = n - 3 * h; c >= 0; --c) {
    const BYTE top = CardRank(s[c]);
    if (h > 1 && top >= RANK_TWO) return false;
    if (top <= tableRank) continue;
    BYTE pick[DDZ_MAX_CARDS];
    BYTE taken = 0;
    bool chainRank[RANK_COUNT] = {};
    for (int i = c; i + 2 < n && taken < 3 * h; ++i) {
      const int want = top - taken / 3;
      if (CardRank(s[i]) != want || CardRank(s[i + 1]) != want || CardRank(s[i + 2]) != want)
        continue;
      for (int w = 0; w < 3; ++w) pick[taken++] = s[i + w];
      chainRank[want] = true;
      i += 2;
    }
    if (taken < 3 * h) continue;
    // Kickers come from the ranks outside the chain and at most two of a rank, lowest first;
    // a rank of the chain or a third card of one rank would make another play than the table's.
    BYTE rest[DDZ_MAX_CARDS];
    std::memcpy(rest, s, n);
    RemoveCards(pick, taken, rest, n);
    const BYTE restCount = BYTE(n - taken);
    tagCardGroups g;
    CountGroups(rest, restCount, g);
    BYTE perRank[RANK_COUNT] = {};
    auto take = [&](const BYTE* groupCards, BYTE groups, BYTE size, BYTE width) {
      for (int k = groups - 1; k >= 0 && taken < tableCount; --k) {
        const BYTE* grp = groupCards + k * size;
        const BYTE rank = CardRank(grp[0]);
        if (chainRank[rank]) continue;
        for (BYTE w = 0; w < size && taken < tableCount; w = BYTE(w + width)) {
          if (perRank[rank] + width > 2) break;
          for (BYTE j = 0; j < width; ++j) pick[taken++] = grp[w + j];
          perRank[rank] = BYTE(perRank[rank] + width);
        }
      }
    };
    if (tableType == DDZ_PLAY_TRIPLE_WITH_SINGLES) {
      take(g.singleCards, g.singles, 1, 1);
      take(g.pairCards, g.pairs, 2, 1);
      take(g.tripleCards, g.triples, 3, 1);
      take(g.fourCards, g.fours, 4, 1);
    } else if (tableType == DDZ_PLAY_TRIPLE_WITH_PAIRS) {
      take(g.pairCards, g.pairs, 2, 2);
      take(g.tripleCards, g.triples, 3, 2);
      take(g.fourCards, g.fours, 4, 2);
    }
    if (taken == tableCount && Accept(pick, taken, table, tableCount, out)) return true;
  }
  return false;
}

bool CGameRules::SuggestPlay(const BYTE* hand, BYTE handCount, const BYTE* table,
                             BYTE tableCount, tagSuggestion& out) const {
  std::memset(&out, 0, sizeof(out));
  tagSorted h, t;
  if (handCount == 0 || !SortedCopy(*this, hand, handCount, h)) return false;
  if (!SortedCopy(*this, table, tableCount, t)) return false;
  const BYTE* s = h.cards;
  const BYTE n = h.count;

  if (tableCount == 0) {
    const BYTE low = CardRank(s[n - 1]);
    BYTE first = BYTE(n - 1);
    while (first > 0 && CardRank(s[first - 1]) == low) --first;
    return Accept(s + first, BYTE(n - first), nullptr, 0, out);
  }

  const BYTE type = ClassifySorted(*this, t.cards, t.count);
  const BYTE rank = CardRank(t.cards[0]);
  switch (type) {
    case DDZ_PLAY_SINGLE:
    case DDZ_PLAY_PAIR:
    case DDZ_PLAY_TRIPLE: {
      tagCardGroups g;
      CountGroups(s, n, g);
      if (type == DDZ_PLAY_SINGLE)
        for (int k = g.singles - 1; k >= 0; --k)
          if (CardRank(g.singleCards[k]) > rank &&
              Accept(g.singleCards + k, 1, t.cards, t.count, out))
            return true;
      if (type <= DDZ_PLAY_PAIR)
        for (int k = g.pairs - 1; k >= 0; --k)
          if (CardRank(g.pairCards[2 * k]) > rank &&
              Accept(g.pairCards + 2 * k, tableCount, t.cards, t.count, out))
            return true;
      for (int k = g.triples - 1; k >= 0; --k)
        if (CardRank(g.tripleCards[3 * k]) > rank &&
            Accept(g.tripleCards + 3 * k, tableCount, t.cards, t.count, out))
          return true;
      break;
    }
    case DDZ_PLAY_STRAIGHT:
      if (FindChain(s, n, type, rank, 1, tableCount, t.cards, t.count, out)) return true;
      break;
    case DDZ_PLAY_PAIR_STRAIGHT:
      if (FindChain(s, n, type, rank, 2, BYTE(tableCount / 2), t.cards, t.count, out))
        return true;
      break;
    case DDZ_PLAY_TRIPLE_STRAIGHT:
    case DDZ_PLAY_TRIPLE_WITH_SINGLES:
    case DDZ_PLAY_TRIPLE_WITH_PAIRS:
      if (FindTriples(s, n, type, t.cards, t.count, out)) return true;
      break;
    default:
      break;
  }

  // A bomb, the lowest that beats; a table that is not a play at all yields to bombs only.
  if (n >= 4 && type != DDZ_PLAY_ROCKET) {
    const BYTE threshold = type == DDZ_PLAY_BOMB ? rank : 0;
    for (int i = n - 4; i >= 0; --i) {
      const BYTE r = CardRank(s[i]);
      if (r > threshold && CardRank(s[i + 3]) == r &&
          Accept(s + i, 4, t.cards, t.count, out))
        return true;
    }
  }
  if (n >= 2 && s[0] == cards::CARD_BIG_JOKER && s[1] == cards::CARD_SMALL_JOKER &&
      Accept(s, 2, t.cards, t.count, out))
    return true;
  std::memset(&out, 0, sizeof(out));
  return false;
}

}  // namespace dove
