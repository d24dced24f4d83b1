/*
 * Orders cards under the current trump and names the class of a play. The trump suit, trump rank
 * and suit bases are the shared state: the setters change them, and SortKey, RunValue and
 * EffectiveSuit read them for each card. Lists are checked and sorted first, and the suit and
 * class steps then rely on that order. A list sorted before a trump change must therefore be
 * sorted again.
 */
#include "cards/shengji/rules/game_rules.h"

#include <algorithm>
#include <cstring>

#include "cards/shengji/rules/card_lists.h"

namespace shengji {

using cards::CardFace;
using cards::CardSuit;
using cards::CARD_BIG_JOKER;
using cards::CARD_SMALL_JOKER;
using detail::IsSubList;
using detail::RemoveTaken;

namespace {

// Bases lie 40 apart while plain values reach 14, so suits do not overlap. Index 4 is the trump
// base; its highest key, 160 + 26 = 186, still fits a BYTE.
constexpr BYTE kBaseDefaults[5] = {0, 40, 80, 120, 160};

int SuitIndex(BYTE card) { return CardSuit(card) >> 4; }

// A byte whose suit nibble can index the suit bases.
bool HasSuitIndex(BYTE card) { return CardSuit(card) <= cards::SUIT_JOKER; }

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
  // One deck: (54 - 6) / 4 = 12 cards each; two decks: (108 - 8) / 4 = 25.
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
  // Restoring the defaults first undoes the shift made for an earlier trump suit.
  std::memcpy(m_suitBases, kBaseDefaults, sizeof(m_suitBases));
  // Keep the plain suits alternating in colour around the trump suit.
  if (m_trumpSuit == cards::SUIT_CLUBS) m_suitBases[3] = 40;
  // Hearts leave the plain suits, so diamonds take over 80: spades 120, diamonds 80, clubs 40
  // alternate again. The vacated base cannot clash, because trump-suit cards are keyed from the
  // trump base.
  if (m_trumpSuit == cards::SUIT_HEARTS) m_suitBases[0] = 80;
}

// With hearts as trump and rank 2, the two of hearts gets 184, the two of spades 183, the ace of
// hearts 174 and the ace of spades 134.
BYTE CGameRules::SortKey(BYTE card) const {
  const BYTE trumpBase = m_suitBases[4];
  if (card == CARD_SMALL_JOKER) return BYTE(trumpBase + 25);
  if (card == CARD_BIG_JOKER) return BYTE(trumpBase + 26);
  // A higher suit nibble would index past the five bases.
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

// Unlike SortKey, this gives off-suit trump-rank cards one shared value, so they do not adjoin
// each other. Above the trump ace (174) follow the off-suit rank cards (175), the trump-suit rank
// card (176) and the jokers (177, 178). With no trump suit nothing holds 176, so both jokers move
// down one.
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
  // At rank 5 a four becomes 5 while a six stays 6, so a pair of each forms a tractor.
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
  // Sorting keeps each effective suit together, so equal ends mean one suit throughout. In an
  // unsorted list a stranger in the middle would go unnoticed.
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
  // RemoveTaken skips cards it cannot find, so presence, duplicates included, is settled before
  // the hand is touched.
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
      // Keys are swapped along with their cards, so each key is computed once. Equal keys fall
      // back to the card byte, which keeps identical cards side by side for the pair tests.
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
  // The length check must come before the copy, since callers pass buffers of SHJ_MAX_CARDS bytes.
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
  // All cards are equal here, and the copy count 1 or 2 is itself the code for a single or a pair.
  if (k == n) return k;
  if (k < 2 || n % k != 0) return SHJ_PLAY_THROW;
  for (BYTE g = 0; g < n; g += k) {
    for (BYTE j = 1; j < k; ++j)
      if (cards[g + j] != cards[g]) return SHJ_PLAY_THROW;
    // Groups run from high to low, so each must lie exactly one below the group before it: plain
    // kings and queens of one suit at rank 2 pass with 13 and 12 above their base.
    if (g > 0 && int(RunValue(cards[g])) + 1 != int(RunValue(cards[g - k]))) return SHJ_PLAY_THROW;
  }
  // A width of 2 gives 5, SHJ_PLAY_TRACTOR.
  return BYTE(k + 3);
}

}  // namespace shengji
