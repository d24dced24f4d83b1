// The tractor search: same cards (pairs, triples), runs of them, and a play split into tractors, pairs and singles.
#include "cards/shengji/rules/game_rules.h"

#include <algorithm>
#include <cstring>

#include "cards/shengji/rules/card_lists.h"

namespace shengji {

using cards::CardFace;
using detail::kMaxPairs;
using detail::RemoveTaken;

// Equal cards must be neighbours in the input. Groups are stored back to back, so group g starts
// at g * width; a rejected input leaves the output zeroed and returns 0.
BYTE CGameRules::FindSameCards(const BYTE* cards, BYTE n, BYTE width,
                               tagShjSameCards* out) const {
  if (out == nullptr) return 0;
  std::memset(out, 0, sizeof(*out));
  if (width != SHJ_GROUP_WIDTH || n < width || !IsCardList(cards, n)) return 0;
  int i = 0;
  while (i < int(n) - width + 1) {
    int count = 1;
    while (count < width && i + count < n && cards[i + count] == cards[i]) ++count;
    if (count == width) {
      std::memcpy(out->cards + out->total, cards + i, width);
      out->total = BYTE(out->total + width);
      ++out->groupCount;
    }
    // Skips the whole group or the failed start, so no card is counted twice. For A A A B with
    // width 2, the first step stores A A, the next finds a lone A, and the loop ends with one
    // pair.
    i += count;
  }
  return out->groupCount;
}

BYTE CGameRules::FindTractors(const BYTE* cards, BYTE n, BYTE width, tagShjTractors* out) const {
  if (out == nullptr) return 0;
  std::memset(out, 0, sizeof(*out));
  if (width != SHJ_GROUP_WIDTH) return 0;
  tagShjSameCards same;
  const int pairCount = FindSameCards(cards, n, width, &same);
  if (pairCount < 2) return 0;
  BYTE pairs[kMaxPairs];
  for (int p = 0; p < pairCount; ++p) pairs[p] = same.cards[p * width];

  bool used[kMaxPairs] = {};
  int pos = 0;
  // Greedy search from the front: each pair not yet used starts a run and collects the pairs
  // behind it whose run value drops by one each time. Pairs that were passed over stay free and
  // can start a run of their own later.
  for (int p = 0; p + 1 < pairCount; ++p) {
    if (used[p]) continue;
    int run[kMaxPairs];
    int length = 0;
    run[length++] = p;
    for (int q = p + 1; q < pairCount; ++q) {
      if (used[q]) continue;
      const BYTE last = pairs[run[length - 1]];
      if (int(RunValue(last)) == int(RunValue(pairs[q])) + 1) {
        run[length++] = q;
      } else if (pairs[q] != last && CardFace(pairs[q]) != 0 &&
                 CardFace(pairs[q]) != m_trumpRank) {
        break;
      }
      // A trump-rank pair that does not fit is passed over: the run may go on behind it.
    }
    if (length < 2) continue;
    const int need = 2 + length * width;
    if (pos + need > SHJ_TRACTOR_AREA) break;  // cannot happen within SHJ_MAX_CARDS
    // Only a strictly longer run replaces the record, so among equal lengths the first one found
    // is kept.
    if (length > out->longestLength) {
      out->longestLength = BYTE(length);
      out->longestOffset = BYTE(pos);
    }
    // Each entry is a length byte, a width byte and then the cards: three pairs take 2 + 3 * 2 = 8
    // bytes. Readers must step by that size to reach the next entry.
    out->entries[pos++] = BYTE(length);
    out->entries[pos++] = width;
    for (int r = 0; r < length; ++r) {
      used[run[r]] = true;
      for (int w = 0; w < width; ++w) out->entries[pos++] = pairs[run[r]];
    }
    out->total = BYTE(out->total + length * width);
    ++out->count;
  }
  return out->count;
}

// Takes the cards apart in a fixed order, tractors before pairs before singles, each from what the
// previous step left. Returns false for an empty or unusable list and for cards that have no
// common play suit.
bool CGameRules::SplitPlay(const BYTE* cards, BYTE n, tagShjPlaySplit* out) const {
  if (out == nullptr) return false;
  std::memset(out, 0, sizeof(*out));
  BYTE rest[SHJ_MAX_CARDS];
  if (n == 0 || !SortedCopy(cards, n, rest)) return false;
  out->suit = PlaySuit(rest, n);
  if (out->suit == SHJ_SUIT_NONE) {
    out->suit = 0;
    return false;
  }
  BYTE left = n;
  FindTractors(rest, left, SHJ_GROUP_WIDTH, &out->tractors);
  for (int e = 0, pos = 0; e < out->tractors.count; ++e) {
    const BYTE length = out->tractors.entries[pos];
    const BYTE width = out->tractors.entries[pos + 1];
    // The tractor's cards must leave the list before the pair search, or its pairs would be
    // reported again. If 5 and 6 are adjacent and 8 is not, 5 5 6 6 8 8 9 splits into a tractor of
    // 4 cards, the pair 8 8 and the single 9.
    left = RemoveTaken(rest, left, out->tractors.entries + pos + 2, BYTE(length * width));
    pos += 2 + length * width;
  }
  FindSameCards(rest, left, SHJ_GROUP_WIDTH, &out->pairs);
  left = RemoveTaken(rest, left, out->pairs.cards, out->pairs.total);
  std::memcpy(out->singles, rest, left);
  out->singleCount = out->singleCount2 = left;
  return true;
}

}  // namespace shengji
