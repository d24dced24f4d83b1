#include "cards/shengji/rules/game_rules.h"

#include <algorithm>
#include <cstring>

namespace shengji {

using cards::CardFace;
using cards::CardSuit;
using cards::CARD_BIG_JOKER;
using cards::CARD_SMALL_JOKER;

namespace {

constexpr BYTE kBaseDefaults[5] = {0, 40, 80, 120, 160};
constexpr int kMaxPairs = SHJ_MAX_CARDS / 2;

int SuitIndex(BYTE card) { return CardSuit(card) >> 4; }

// A byte whose suit nibble can index the suit bases.
bool HasSuitIndex(BYTE card) { return CardSuit(card) <= cards::SUIT_JOKER; }

// Removes one occurrence of each of `remove` from list (n cards), keeping order. Every card to
// remove is known to be present: the callers take them from the list itself.
BYTE RemoveTaken(BYTE* list, BYTE n, const BYTE* remove, BYTE rn) {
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
bool IsSubList(const BYTE* part, BYTE pn, const BYTE* whole, BYTE wn) {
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

}  // namespace

bool IsCardList(const BYTE* cards, BYTE n) {
  if (n > SHJ_MAX_CARDS) return false;
  if (n > 0 && cards == nullptr) return false;
  for (BYTE i = 0; i < n; ++i)
    if (!cards::IsValidCard(cards[i])) return false;
  return true;
}

CGameRules::CGameRules(EShjEdition edition) : m_edition(edition) {}

BYTE CGameRules::GetSuitBase(int suitIndex) const {
  return (suitIndex >= 0 && suitIndex < 5) ? m_suitBases[suitIndex] : 0;
}

void CGameRules::SetDeckCount(BYTE decks) {
  if (decks != 1 && decks != 2) return;
  const int bottom = (decks % 2 == 1) ? 6 : 8;
  m_deckCount = decks;
  m_cardsPerPlayer = BYTE((54 * decks - bottom) / 4);
}

bool CGameRules::SetTrumpSuit(BYTE suit) {
  // Only a suit nibble names a suit; a stray low nibble would make no card a trump-suit card
  // while still counting as "a suit" for the joker run values.
  if (suit != SHJ_TRUMP_UNKNOWN && (suit > SHJ_NO_TRUMP_SUIT || CardFace(suit) != 0)) return false;
  m_trumpSuit = suit;
  RebuildSuitBases();
  return true;
}

bool CGameRules::SetTrumpRank(BYTE rank) {
  if (rank > 13) return false;
  m_trumpRank = rank;
  RebuildSuitBases();
  return true;
}

void CGameRules::RebuildSuitBases() {
  std::memcpy(m_suitBases, kBaseDefaults, sizeof(m_suitBases));
  // Keep the plain suits alternating in colour around the trump suit.
  if (m_trumpSuit == cards::SUIT_CLUBS) m_suitBases[3] = 40;
  if (m_trumpSuit == cards::SUIT_HEARTS) m_suitBases[0] = 80;
}

BYTE CGameRules::SortKey(BYTE card) const {
  const BYTE trumpBase = m_suitBases[4];
  if (card == CARD_SMALL_JOKER) return BYTE(trumpBase + 25);
  if (card == CARD_BIG_JOKER) return BYTE(trumpBase + 26);
  if (!HasSuitIndex(card)) return 0;
  const BYTE s = CardSuit(card);
  const BYTE f = CardFace(card);
  if (f == 0) return BYTE(s == m_trumpSuit ? trumpBase + 19 : trumpBase + 15 + SuitIndex(card));
  if (f > 13) return 0;
  if (f == m_trumpRank)
    return BYTE(s == m_trumpSuit ? trumpBase + 24 : trumpBase + 20 + SuitIndex(card));
  const int v = (f == 1) ? 14 : f;
  return BYTE(s == m_trumpSuit ? trumpBase + v : m_suitBases[SuitIndex(card)] + v);
}

BYTE CGameRules::RunValue(BYTE card) const {
  const BYTE trumpBase = m_suitBases[4];
  const int noSuit = (m_trumpSuit == SHJ_NO_TRUMP_SUIT) ? 1 : 0;
  if (card == CARD_SMALL_JOKER) return BYTE(trumpBase + 17 - noSuit);
  if (card == CARD_BIG_JOKER) return BYTE(trumpBase + 18 - noSuit);
  if (!HasSuitIndex(card)) return 0;
  const BYTE s = CardSuit(card);
  const BYTE f = CardFace(card);
  if (f == 0) return BYTE(trumpBase + 15 + (s == m_trumpSuit ? 1 : 0));
  if (f > 13) return 0;
  if (f == m_trumpRank) return BYTE(trumpBase + (s == m_trumpSuit ? 16 : 15));
  int v = (f == 1) ? 14 : f;
  // Close the gap the trump rank leaves in its suit. The ace ranks above the king here, so at
  // rank ace every other face moves up, and the king of trumps meets the off-suit aces.
  const int rankOrder = (m_trumpRank == 1) ? 14 : m_trumpRank;
  if (f != 1 && f < rankOrder) v += 1;
  return BYTE(s == m_trumpSuit ? trumpBase + v : m_suitBases[SuitIndex(card)] + v);
}

BYTE CGameRules::EffectiveSuit(BYTE card) const {
  const BYTE s = CardSuit(card);
  const BYTE f = CardFace(card);
  if (s == cards::SUIT_JOKER || s == m_trumpSuit || f == 0 || f == m_trumpRank)
    return SHJ_NO_TRUMP_SUIT;
  return s;
}

BYTE CGameRules::PlaySuit(const BYTE* cards, BYTE n) const {
  if (n == 0 || cards == nullptr) return SHJ_SUIT_NONE;
  const BYTE first = EffectiveSuit(cards[0]);
  return first == EffectiveSuit(cards[n - 1]) ? first : SHJ_SUIT_NONE;
}

BYTE CGameRules::CollectSuitRun(const BYTE* cards, BYTE n, BYTE suit, BYTE* out) const {
  BYTE count = 0;
  for (BYTE i = 0; i < n; ++i) {
    if (EffectiveSuit(cards[i]) == suit) {
      out[count++] = cards[i];
    } else if (count > 0) {
      break;
    }
  }
  return count;
}

int CGameRules::CountPoints(const BYTE* cards, BYTE n) {
  int points = 0;
  for (BYTE i = 0; i < n; ++i) {
    if (!cards::IsValidCard(cards[i]) || cards::IsJoker(cards[i])) continue;
    const BYTE f = CardFace(cards[i]);
    if (f == 5) points += 5;
    if (f == 10 || f == 13) points += 10;
  }
  return points;
}

BYTE CGameRules::ExtractPointCards(const BYTE* cards, BYTE n, BYTE* out, BYTE capacity) {
  BYTE count = 0;
  for (BYTE i = 0; i < n && count < capacity; ++i) {
    if (!cards::IsValidCard(cards[i]) || cards::IsJoker(cards[i])) continue;
    const BYTE f = CardFace(cards[i]);
    if (f == 5 || f == 10 || f == 13) out[count++] = cards[i];
  }
  return count;
}

bool CGameRules::RemoveCards(const BYTE* remove, BYTE removeCount, BYTE* hand, BYTE handCount) {
  if (handCount > SHJ_MAX_CARDS || removeCount > handCount) return false;
  if (removeCount > 0 && (remove == nullptr || hand == nullptr)) return false;
  if (!IsSubList(remove, removeCount, hand, handCount)) return false;
  RemoveTaken(hand, handCount, remove, removeCount);
  return true;
}

bool CGameRules::SortHand(BYTE* cards, BYTE n) const {
  if (!IsCardList(cards, n)) return false;
  BYTE keys[SHJ_MAX_CARDS];
  for (BYTE i = 0; i < n; ++i) keys[i] = SortKey(cards[i]);
  for (int end = int(n) - 1; end > 0; --end) {
    bool swapped = false;
    for (int i = 0; i < end; ++i) {
      const bool lower = keys[i] < keys[i + 1] ||
                         (keys[i] == keys[i + 1] && cards[i] < cards[i + 1]);
      if (lower) {
        std::swap(keys[i], keys[i + 1]);
        std::swap(cards[i], cards[i + 1]);
        swapped = true;
      }
    }
    if (!swapped) break;
  }
  return true;
}

bool CGameRules::SortedCopy(const BYTE* cards, BYTE n, BYTE* out) const {
  if (!IsCardList(cards, n)) return false;
  if (n > 0) std::memcpy(out, cards, n);
  return SortHand(out, n);
}

BYTE CGameRules::ClassifyPlay(const BYTE* cards, BYTE n) const {
  BYTE sorted[SHJ_MAX_CARDS];
  if (n == 0 || !SortedCopy(cards, n, sorted)) return SHJ_PLAY_INVALID;
  return ClassifySorted(sorted, n);
}

BYTE CGameRules::ClassifySorted(const BYTE* cards, BYTE n) const {
  if (n == 0 || n > SHJ_MAX_CARDS) return SHJ_PLAY_INVALID;
  if (PlaySuit(cards, n) == SHJ_SUIT_NONE) return SHJ_PLAY_INVALID;
  // No deck holds a card more often than the deck count; such a list is not a play.
  const int maxCopies = (m_deckCount == 1) ? 1 : 2;
  for (BYTE i = 0, run = 1; i + 1 < n; ++i) {
    run = (cards[i] == cards[i + 1]) ? BYTE(run + 1) : BYTE(1);
    if (run > maxCopies) return SHJ_PLAY_INVALID;
  }
  BYTE k = 1;
  while (k < n && cards[k] == cards[0]) ++k;
  if (k == n) return k;
  if (k < 2 || n % k != 0) return SHJ_PLAY_THROW;
  for (BYTE g = 0; g < n; g += k) {
    for (BYTE j = 1; j < k; ++j)
      if (cards[g + j] != cards[g]) return SHJ_PLAY_THROW;
    if (g > 0 && int(RunValue(cards[g])) + 1 != int(RunValue(cards[g - k]))) return SHJ_PLAY_THROW;
  }
  return BYTE(k + 3);
}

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
    if (length > out->longestLength) {
      out->longestLength = BYTE(length);
      out->longestOffset = BYTE(pos);
    }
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
    left = RemoveTaken(rest, left, out->tractors.entries + pos + 2, BYTE(length * width));
    pos += 2 + length * width;
  }
  FindSameCards(rest, left, SHJ_GROUP_WIDTH, &out->pairs);
  left = RemoveTaken(rest, left, out->pairs.cards, out->pairs.total);
  std::memcpy(out->singles, rest, left);
  out->singleCount = out->singleCount2 = left;
  return true;
}

bool CGameRules::IsLegalFollow(const BYTE* follow, BYTE followCount, const BYTE* lead,
                               BYTE leadCount, const BYTE* hand, BYTE handCount) const {
  BYTE f[SHJ_MAX_CARDS], l[SHJ_MAX_CARDS], h[SHJ_MAX_CARDS];
  if (!SortedCopy(follow, followCount, f) || !SortedCopy(lead, leadCount, l) ||
      !SortedCopy(hand, handCount, h))
    return false;
  return LegalFollowSorted(f, followCount, l, leadCount, h, handCount);
}

bool CGameRules::LegalFollowSorted(const BYTE* follow, BYTE fn, const BYTE* lead, BYTE ln,
                                   const BYTE* hand, BYTE hn) const {
  if (fn != ln || ln == 0) return false;
  const BYTE leadType = ClassifySorted(lead, ln);
  // Nothing follows a lead that is no play, nor cards the hand does not hold.
  if (leadType == SHJ_PLAY_INVALID) return false;
  if (!IsSubList(follow, fn, hand, hn)) return false;

  const BYTE leadSuit = PlaySuit(lead, ln);
  if (leadType != SHJ_PLAY_THROW && PlaySuit(follow, fn) == leadSuit &&
      ClassifySorted(follow, fn) == leadType)
    return true;

  BYTE followSuit[SHJ_MAX_CARDS], handSuit[SHJ_MAX_CARDS];
  const BYTE nF = CollectSuitRun(follow, fn, leadSuit, followSuit);
  const BYTE nH = CollectSuitRun(hand, hn, leadSuit, handSuit);
  if (nF < fn) return nF == nH;

  tagShjTractors leadT, followT, handT;
  const int tl = (FindTractors(lead, ln, SHJ_GROUP_WIDTH, &leadT), leadT.total);
  if (tl > 0) {
    FindTractors(followSuit, nF, SHJ_GROUP_WIDTH, &followT);
    FindTractors(handSuit, nH, SHJ_GROUP_WIDTH, &handT);
    const int tf = followT.total;
    if (handT.total > tf) {
      if (tl > tf + 2) return false;
      if (tl == tf + 2 && handT.longestLength * 2 >= tl) return false;
    }
  }

  tagShjSameCards leadP, followP, handP;
  const int pl = FindSameCards(lead, ln, SHJ_GROUP_WIDTH, &leadP);
  if (pl > 0) {
    const int pf = FindSameCards(followSuit, nF, SHJ_GROUP_WIDTH, &followP);
    const int ph = FindSameCards(handSuit, nH, SHJ_GROUP_WIDTH, &handP);
    if (pl > pf && ph > pf) return false;
  }
  return true;
}

bool CGameRules::SuggestPlay(const BYTE* hand, BYTE handCount, const BYTE* lead, BYTE leadCount,
                             tagShjSuggestion* out) const {
  if (out == nullptr) return false;
  std::memset(out, 0, sizeof(*out));
  BYTE h[SHJ_MAX_CARDS], l[SHJ_MAX_CARDS];
  if (!SortedCopy(hand, handCount, h) || !SortedCopy(lead, leadCount, l)) return false;
  if (handCount == 0) return true;

  if (leadCount == 0) {
    tagShjTractors tractors;
    tagShjSameCards pairs;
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
  SortHand(out->cards, out->count);
  return true;
}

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
    const BYTE fill = std::min<BYTE>(BYTE(ln - h), on);
    std::memcpy(out->cards + h, others + (on - fill), fill);
    out->count = BYTE(h + fill);
    return;
  }

  tagShjPlaySplit split;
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
      pos += 2 + tractors.entries[pos] * tractors.entries[pos + 1];
    }
    BYTE taken[SHJ_MAX_CARDS];
    BYTE takenCount = 0;
    for (int e = 0; e < entryCount && needT > 0; ++e) {
      const BYTE* entry = tractors.entries + offsets[e];
      const int cardsIn = entry[0] * entry[1];
      const int take = std::min(cardsIn, needT);
      // Its lowest pairs: the entry lists the highest first.
      std::memcpy(taken + takenCount, entry + 2 + (cardsIn - take), take);
      takenCount = BYTE(takenCount + take);
      needT -= take;
    }
    h = RemoveTaken(suitCards, h, taken, takenCount);
    std::memcpy(out->cards + count, taken, takenCount);
    count = BYTE(count + takenCount);
    needP += needT;
  }

  if (needP > 0) {
    tagShjSameCards pairs;
    FindSameCards(suitCards, h, SHJ_GROUP_WIDTH, &pairs);
    int take = std::min<int>(needP, pairs.total);
    if (take % 2 == 1) --take;
    const BYTE* from = pairs.cards + (pairs.total - take);
    std::memcpy(out->cards + count, from, take);
    count = BYTE(count + take);
    h = RemoveTaken(suitCards, h, from, BYTE(take));
    needS += needP - take;
  }

  if (needS > 0) {
    const int take = std::min<int>(needS, h);
    std::memcpy(out->cards + count, suitCards + (h - take), take);
    count = BYTE(count + take);
  }
  out->count = count;
}

}  // namespace shengji
