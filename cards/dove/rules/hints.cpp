// The hint search: the lowest play of the hand that beats the table, or a lead of the
// lowest rank when the table is empty.
// Against a table the hand is read once into its cards by rank, and only plays of the table's
// type (then bombs and the rocket) are put together from those counts; the one answer is
// checked at the end. Within a rank the cards keep the sorted order (higher byte first).
#include "cards/dove/rules/game_rules.h"

#include <cstring>

#include "cards/dove/rules/sorted_play.h"

namespace dove {

using detail::ClassifySorted;
using detail::PlayKey;
using detail::RANK_COUNT;
using detail::RANK_TWO;
using detail::RankOf;
using detail::SortedCopy;
using detail::tagSorted;

namespace {

constexpr BYTE RANK_LOW = 3;
constexpr BYTE RANK_ACE = 14;
constexpr BYTE RANK_SMALL_JOKER = 16;
constexpr BYTE RANK_BIG_JOKER = 17;

// A valid set holds at most four cards of a rank.
struct tagByRank {
  BYTE count[RANK_COUNT] = {};
  BYTE cards[RANK_COUNT][4];
};

// Also the hand's check: false for a byte that is no card or a card held twice.
bool FillByRank(const BYTE* hand, BYTE n, tagByRank& r) {
  if (n > DDZ_MAX_CARDS || hand == nullptr) return false;
  for (BYTE i = 0; i < n; ++i) {
    const BYTE c = hand[i];
    const BYTE rank = RankOf(c);
    if (rank == 0 || c >= 0x80 || r.count[rank] >= 4) return false;
    BYTE* at = r.cards[rank];
    BYTE j = r.count[rank]++;
    for (; j > 0 && at[j - 1] <= c; --j) {
      if (at[j - 1] == c) return false;
      at[j] = at[j - 1];
    }
    at[j] = c;
  }
  return true;
}

// The lowest top of `links` ranks in a row, each with at least `width` cards, above
// tableRank and at most maxTop; 0 when there is none.
BYTE LowestRun(const tagByRank& r, BYTE width, BYTE links, BYTE tableRank, BYTE maxTop,
               BYTE from = RANK_LOW) {
  BYTE run = 0;
  for (BYTE q = RANK_LOW; q <= maxTop; ++q) {
    run = r.count[q] >= width ? BYTE(run + 1) : 0;
    if (run >= links && q > tableRank && q >= from) return q;
  }
  return 0;
}

// The chain's cards as the sorted scan takes them: the top rank's last `width` cards, then the
// first `width` of each rank below.
BYTE PutChain(const tagByRank& r, BYTE top, BYTE width, BYTE links, BYTE* pick) {
  BYTE taken = 0;
  for (BYTE w = 0; w < width; ++w) pick[taken++] = r.cards[top][r.count[top] - width + w];
  for (BYTE k = 1; k < links; ++k)
    for (BYTE w = 0; w < width; ++w) pick[taken++] = r.cards[top - k][w];
  return taken;
}

}  // namespace

bool CGameRules::SuggestPlay(const BYTE* hand, BYTE handCount, const BYTE* table,
                             BYTE tableCount, tagSuggestion& out) const {
  std::memset(&out, 0, sizeof(out));
  tagByRank r;
  if (handCount == 0 || !FillByRank(hand, handCount, r)) return false;
  tagSorted t;
  if (!SortedCopy(*this, table, tableCount, t)) return false;

  if (tableCount == 0) {
    tagSorted h;
    SortedCopy(*this, hand, handCount, h);
    const BYTE* s = h.cards;
    const BYTE n = h.count;
    const BYTE low = RankOf(s[n - 1]);
    BYTE first = BYTE(n - 1);
    while (first > 0 && RankOf(s[first - 1]) == low) --first;
    return Accept(s + first, BYTE(n - first), DDZ_PLAY_INVALID, 0, 0, out);
  }

  const BYTE type = ClassifySorted(*this, t.cards, t.count);
  const BYTE key = PlayKey(*this, t.cards, t.count, type);
  const BYTE rank = RankOf(t.cards[0]);
  BYTE pick[DDZ_MAX_CARDS];
  auto answer = [&](BYTE count) { return Accept(pick, count, type, key, tableCount, out); };

  switch (type) {
    case DDZ_PLAY_SINGLE:
    case DDZ_PLAY_PAIR:
    case DDZ_PLAY_TRIPLE: {
      // Whole singles before split pairs before split triples; fours stay whole for bombs.
      BYTE found = 0;
      for (BYTE size = tableCount; size <= 3 && found == 0; ++size)
        for (BYTE q = BYTE(rank + 1); q < RANK_COUNT && found == 0; ++q)
          if (r.count[q] == size) found = q;
      if (found != 0) {
        std::memcpy(pick, r.cards[found], tableCount);
        if (answer(tableCount)) return true;
      }
      break;
    }
    case DDZ_PLAY_STRAIGHT:
    case DDZ_PLAY_PAIR_STRAIGHT: {
      const BYTE width = type == DDZ_PLAY_STRAIGHT ? 1 : 2;
      const BYTE links = BYTE(tableCount / width);
      const BYTE top = LowestRun(r, width, links, rank, RANK_ACE);
      if (top != 0 && answer(PutChain(r, top, width, links, pick))) return true;
      break;
    }
    case DDZ_PLAY_TRIPLE_STRAIGHT:
    case DDZ_PLAY_TRIPLE_WITH_SINGLES:
    case DDZ_PLAY_TRIPLE_WITH_PAIRS: {
      const BYTE per = type == DDZ_PLAY_TRIPLE_STRAIGHT ? 3
                       : type == DDZ_PLAY_TRIPLE_WITH_SINGLES ? 4
                                                              : 5;
      const BYTE links = BYTE(tableCount / per);
      if (links == 0 || handCount < tableCount) break;
      // A lone triple may be of twos; a chain stops below them.
      const BYTE maxTop = links > 1 ? RANK_ACE : RANK_TWO;
      for (BYTE top = LowestRun(r, 3, links, key, maxTop); top != 0;
           top = LowestRun(r, 3, links, key, maxTop, BYTE(top + 1))) {
        BYTE taken = PutChain(r, top, 3, links, pick);
        // Kickers from the ranks outside the chain, at most two of a rank, from the smallest
        // groups and lowest ranks first; a rank of the chain or a third card of one rank would
        // make another play than the table's.
        const BYTE width = per == 4 ? 1 : 2;
        for (BYTE size = width; size <= 4 && per > 3 && taken < tableCount; ++size)
          for (BYTE q = RANK_LOW; q < RANK_COUNT && taken < tableCount; ++q) {
            if (r.count[q] != size || (q <= top && q + links > top)) continue;
            for (BYTE w = 0; w < size && w < 2 && taken < tableCount; ++w) pick[taken++] = r.cards[q][w];
          }
        if (taken == tableCount && answer(taken)) return true;
      }
      break;
    }
    default:
      break;
  }

  // A bomb, the lowest that beats; a table that is not a play at all yields to bombs only.
  if (type != DDZ_PLAY_ROCKET) {
    const BYTE threshold = type == DDZ_PLAY_BOMB ? rank : 0;
    for (BYTE q = BYTE(threshold < RANK_LOW ? RANK_LOW : threshold + 1); q <= RANK_TWO; ++q)
      if (r.count[q] == 4) {
        std::memcpy(pick, r.cards[q], 4);
        if (answer(4)) return true;
        break;
      }
  }
  if (r.count[RANK_BIG_JOKER] == 1 && r.count[RANK_SMALL_JOKER] == 1) {
    pick[0] = r.cards[RANK_BIG_JOKER][0];
    pick[1] = r.cards[RANK_SMALL_JOKER][0];
    if (answer(2)) return true;
  }
  std::memset(&out, 0, sizeof(out));
  return false;
}

}  // namespace dove
