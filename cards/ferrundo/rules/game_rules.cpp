/*
 * Checks, sorts, classifies and compares sets of cards. ClassifyPlay and PlayBeats pass their sets
 * through SortedCopy, which validates a set and sorts a copy by CardRank; ClassifySorted then
 * names the play type from that order, and PlayBeats weighs type, count, rank, run top or suit.
 * The play type numbers carry the order of strength, so their values matter. The level is the only
 * state and changes ranks but not faces: groups go by rank, runs and the point trio by face.
 * Accept joins classifying and beating for the searches in hints.cpp.
 */
#include "cards/ferrundo/rules/game_rules.h"

#include <algorithm>
#include <cstring>

#include "cards/ferrundo/rules/sorted_play.h"
#include "cards/shared/card_ops.h"

namespace ferrundo {

using detail::Face;
using detail::tagSet;

namespace {

// No valid card has this suit value, so callers can tell a mixed set from a set of one suit.
constexpr BYTE MIXED = 0xF0;

}  // namespace

namespace detail {

// A two in the run makes the ace count 1, otherwise it counts 14: A-2-3 tops at 3, Q-K-A at 14.
// The cards must already form a run, since nothing here checks it.
BYTE RunTop(const BYTE* cards, BYTE count) {
  bool two = false;
  for (BYTE i = 0; i < count; ++i) two = two || Face(cards[i]) == 2;
  BYTE top = 0;
  for (BYTE i = 0; i < count; ++i) {
    const BYTE f = Face(cards[i]) == 1 ? (two ? 1 : 14) : Face(cards[i]);
    top = std::max(top, f);
  }
  return top;
}

}  // namespace detail

using detail::RunTop;

bool CGameRules::SetLevel(BYTE face) {
  if (face < 1 || face > 13) return false;
  m_level = face;
  return true;
}

BYTE CGameRules::CardRank(BYTE card) const {
  if (!cards::IsValidCard(card)) return 0;
  if (card == cards::CARD_SMALL_JOKER) return 17;
  if (card == cards::CARD_BIG_JOKER) return 18;
  const BYTE face = Face(card);
  // The level is tested before the ace, so at level 1 the ace ranks 15 and no card ranks 14.
  if (face == m_level) return 15;
  return face == 1 ? 14 : face;
}

BYTE CGameRules::CommonSuit(const BYTE* cards, BYTE count) {
  if (count == 0 || cards == nullptr) return MIXED;
  const BYTE suit = cards::CardSuit(cards[0]);
  for (BYTE i = 1; i < count; ++i)
    if (cards::CardSuit(cards[i]) != suit) return MIXED;
  return suit;
}

void CGameRules::CopyCards(const BYTE* from, BYTE count, BYTE* to) {
  if (count > 0) std::memmove(to, from, count);
}

bool CGameRules::IsValidSet(const BYTE* cards, BYTE count) {
  if (count > FER_MAX_CARDS || (count > 0 && cards == nullptr)) return false;
  BYTE seen[256] = {};
  for (BYTE i = 0; i < count; ++i) {
    if (!cards::IsValidCard(cards[i]) || ++seen[cards[i]] > 2) return false;
  }
  return true;
}

void CGameRules::SortHand(BYTE* cards, BYTE count, BYTE mode) const {
  if (count > FER_MAX_CARDS || count < 2 || mode > FER_SORT_SUIT) return;
  auto key = [&](BYTE c) -> int {
    switch (mode) {
      case FER_SORT_FACE: return Face(c);
      // Ranks end at 18, so 32 per suit keeps the suits apart: a level card of suit 2 gets 2 * 32
      // + 15 = 79, a three of suit 3 at least 99.
      case FER_SORT_SUIT: return (cards::CardSuit(c) >> 4) * 32 + CardRank(c);
      default: return CardRank(c);
    }
  };
  std::sort(cards, cards + count, [&](BYTE a, BYTE b) {
    const int ka = key(a), kb = key(b);
    return ka != kb ? ka > kb : a > b;
  });
  if (mode != FER_SORT_GROUPS) return;
  // CountGroups joins only neighbours, so the rank sort above must come first. The groups are
  // copies, so writing them back over the hand loses nothing: K K Q J J J becomes J J J K K Q when
  // none of them is the level.
  tagFerCardGroups g;
  CountGroups(cards, count, g);
  BYTE at = 0;
  for (int size = FER_MAX_GROUP; size >= 1; --size) {
    const int n = g.groupCounts[size - 1] * size;
    std::memcpy(cards + at, g.groupCards[size - 1], n);
    at = BYTE(at + n);
  }
}

bool CGameRules::RemoveCards(const BYTE* played, BYTE playedCount, BYTE* hand,
                             BYTE handCount) const {
  return cards::RemovePlayedCards(played, playedCount, hand, handCount, FER_MAX_CARDS);
}

// Files each stretch of equal rank under its size. Unsorted input would split one rank into
// several groups; sorted by rank, each row holds its highest group first, which the hint search
// relies on. Too many cards or a null pointer leave all counts at 0.
void CGameRules::CountGroups(const BYTE* sorted, BYTE count, tagFerCardGroups& g) const {
  std::memset(&g, 0, sizeof(g));
  if (count > FER_MAX_CARDS || (count > 0 && sorted == nullptr)) return;
  BYTE used[FER_MAX_GROUP] = {};
  for (BYTE i = 0; i < count;) {
    BYTE run = 1;
    while (i + run < count && CardRank(sorted[i + run]) == CardRank(sorted[i])) ++run;
    // Longer runs than a group holds come only from bad bytes; they are cut, never overrun.
    for (BYTE left = run; left > 0;) {
      // A stretch of 14 would be filed as 12 and then 2.
      const BYTE size = std::min<BYTE>(left, FER_MAX_GROUP);
      std::memcpy(g.groupCards[size - 1] + used[size - 1], sorted + i + (run - left), size);
      used[size - 1] = BYTE(used[size - 1] + size);
      ++g.groupCounts[size - 1];
      left = BYTE(left - size);
    }
    i = BYTE(i + run);
  }
}

void CGameRules::CountFacesBySuit(const BYTE* cards, BYTE count, tagFerFaceCounts& c) {
  std::memset(&c, 0, sizeof(c));
  if (cards == nullptr) return;
  for (BYTE i = 0; i < count; ++i) {
    const BYTE card = cards[i];
    if (!cards::IsValidCard(card)) continue;  // zero (a back) and bad bytes are skipped
    const BYTE face = Face(card), suit = BYTE(cards::CardSuit(card) >> 4);
    ++c.faces[face - 1][suit];
    ++c.faces[face - 1][5];
    ++c.cardCount;
  }
}

bool CGameRules::IsConsecutiveGroups(const BYTE* cards, BYTE count, BYTE width) {
  if (width == 0 || count == 0 || count > FER_MAX_CARDS || cards == nullptr || count % width)
    return false;
  BYTE s[FER_MAX_CARDS];
  std::memcpy(s, cards, count);
  std::sort(s, s + count, [](BYTE a, BYTE b) { return Face(a) != Face(b) ? Face(a) > Face(b) : a > b; });
  const BYTE first = Face(s[0]);
  // Jokers have faces 14 and 15 and sort first, so one look at the first card keeps them out of
  // runs.
  if (first >= 14 || first == 0) return false;
  const BYTE groups = BYTE(count / width);
  for (BYTE i = 0; i < groups; ++i) {
    const BYTE f = Face(s[i * width]);
    for (BYTE w = 1; w < width; ++w)
      if (Face(s[i * width + w]) != f) return false;
    if (i == 0) continue;
    // The ace closes a run above the king only as its last group.
    const bool aceHigh = f == 1 && first == 13 && i == groups - 1;
    // One face down per group keeps f + i equal to the first face: 7-6-5 gives 7 + 0, 6 + 1, 5 +
    // 2. In K-Q-A the ace gives 1 + 2 and passes only through aceHigh; K-A-2 already fails at the
    // two, 2 + 1 against 13.
    if (f + i != first && !aceHigh) return false;
  }
  return true;
}

bool CGameRules::CompareStraights(const BYTE* table, const BYTE* next, BYTE tableCount,
                                  BYTE nextCount) {
  if (table == nullptr || next == nullptr) return false;
  return RunTop(next, nextCount) > RunTop(table, tableCount);
}

namespace {

bool IsPointTrio(const BYTE* s) {
  BYTE f[3] = {Face(s[0]), Face(s[1]), Face(s[2])};
  std::sort(f, f + 3);
  return f[0] == 5 && f[1] == 10 && f[2] == 13;
}

BYTE FirstTripleRank(const CGameRules& rules, const BYTE* s, BYTE n) {
  tagFerCardGroups g;
  rules.CountGroups(s, n, g);
  // The first group in the row is the highest triple, so a plane is measured by its top triple.
  return g.groupCounts[2] ? rules.CardRank(g.groupCards[2][0]) : 0;
}

}  // namespace

namespace detail {

bool SortedCopy(const CGameRules& rules, const BYTE* cards, BYTE count, tagSet& out) {
  if (!CGameRules::IsValidSet(cards, count)) return false;
  out.count = count;
  if (count) std::memcpy(out.cards, cards, count);
  rules.SortHand(out.cards, count, FER_SORT_RANK);
  return true;
}

BYTE ClassifySorted(const CGameRules& rules, const BYTE* s, BYTE n) {
  if (n == 0) return FER_PLAY_INVALID;
  if (n == 1) return FER_PLAY_SINGLE;
  if (n == 2) return Face(s[0]) == Face(s[1]) ? FER_PLAY_PAIR : FER_PLAY_INVALID;
  if (n == 3) {
    if (Face(s[0]) == Face(s[2])) return FER_PLAY_TRIPLE;
    // By the faces alone: a level five, ten or king sorts first, yet the trio stands.
    if (IsPointTrio(s))
      return CGameRules::CommonSuit(s, 3) != MIXED ? FER_PLAY_POINT_TRIO_SUITED
                                                   : FER_PLAY_POINT_TRIO_MIXED;
  }
  tagFerCardGroups g;
  rules.CountGroups(s, n, g);
  const BYTE* count = g.groupCounts;
  if (n == 4) {
    // The two jokers are neighbours in rank and a checked set holds at most two of each, so these
    // ends leave room for nothing but two big and two small jokers.
    if (s[0] == cards::CARD_BIG_JOKER && s[3] == cards::CARD_SMALL_JOKER) return FER_PLAY_FOUR_JOKERS;
    if (count[3] == 1) return FER_PLAY_FOUR;
  }
  if (n == 5 && count[4] == 1) return FER_PLAY_FIVE_OF_A_KIND;
  if (n >= 6 && n <= 8 && count[n - 1] == 1) return BYTE(FER_PLAY_SIX_OF_A_KIND + (n - 6));
  // Only five cards of one suit make a straight flush; six of one suit stay a plain straight. The
  // run test sorts by face again, so at level 7 the rank order 7 9 8 6 5 is still a run.
  if (count[0] == n && CGameRules::IsConsecutiveGroups(s, n, 1))
    return n == 5 && CGameRules::CommonSuit(s, n) != MIXED ? FER_PLAY_STRAIGHT_FLUSH
                                                           : FER_PLAY_STRAIGHT;
  if (n >= 4 && count[1] * 2 == n && CGameRules::IsConsecutiveGroups(s, n, 2))
    return FER_PLAY_PAIR_STRAIGHT;
  if (n >= 6 && count[2] * 3 == n && CGameRules::IsConsecutiveGroups(s, n, 3))
    return FER_PLAY_TRIPLE_STRAIGHT;
  if (n == 5 && count[1] == 1 && count[2] == 1) return FER_PLAY_TRIPLE_WITH_PAIR;
  // The triples and the pairs must each form a run, but the two runs need not touch.
  if (n >= 10 && count[1] >= 2 && count[2] >= 2 &&
      CGameRules::IsConsecutiveGroups(g.groupCards[2], BYTE(count[2] * 3), 3) &&
      CGameRules::IsConsecutiveGroups(g.groupCards[1], BYTE(count[1] * 2), 2))
    return FER_PLAY_PLANE_WITH_PAIRS;
  return FER_PLAY_INVALID;
}

}  // namespace detail

using detail::ClassifySorted;
using detail::SortedCopy;

BYTE CGameRules::ClassifyPlay(const BYTE* cards, BYTE count) const {
  tagSet s;
  if (!SortedCopy(*this, cards, count, s)) return FER_PLAY_INVALID;
  return ClassifySorted(*this, s.cards, s.count);
}

bool CGameRules::PlayBeats(const BYTE* table, const BYTE* next, BYTE tableCount,
                           BYTE nextCount) const {
  tagSet t, x;
  if (!SortedCopy(*this, next, nextCount, x)) return false;
  const BYTE nt = ClassifySorted(*this, x.cards, x.count);
  if (nt == FER_PLAY_INVALID) return false;
  const BYTE tt = SortedCopy(*this, table, tableCount, t) ? ClassifySorted(*this, t.cards, t.count)
                                                          : FER_PLAY_INVALID;
  const BYTE tn = t.count, nn = x.count;
  if (nt >= FER_PLAY_FOUR) {
    if (tt < FER_PLAY_FOUR) return true;
    if (nt != tt) return nt > tt;
    // Bombs of equal cards are compared by any one of them. Two mixed trios hold the same faces,
    // so neither beats the other.
    if (nt != FER_PLAY_POINT_TRIO_SUITED && nt != FER_PLAY_STRAIGHT_FLUSH)
      return CardRank(x.cards[nn - 1]) > CardRank(t.cards[tn - 1]);
  } else if (nt != tt) {
    // Different plain types meet only at equal count: 3 3 4 4 5 5 (type 6) beats a six-card
    // straight (type 3), but a pair does not beat a single.
    return tn == nn && nt > tt;
  }
  switch (nt) {
    case FER_PLAY_SINGLE:
    case FER_PLAY_PAIR:
    case FER_PLAY_TRIPLE:
      return CardRank(x.cards[0]) > CardRank(t.cards[0]);
    case FER_PLAY_STRAIGHT:
    case FER_PLAY_PAIR_STRAIGHT:
    case FER_PLAY_TRIPLE_STRAIGHT:
      return tn == nn && CompareStraights(t.cards, x.cards, tn, nn);
    case FER_PLAY_TRIPLE_WITH_PAIR:
    case FER_PLAY_PLANE_WITH_PAIRS:
      return FirstTripleRank(*this, x.cards, nn) > FirstTripleRank(*this, t.cards, tn);
    case FER_PLAY_POINT_TRIO_SUITED:
      return cards::CardSuit(x.cards[0]) > cards::CardSuit(t.cards[0]);
    case FER_PLAY_STRAIGHT_FLUSH: {
      // The run's top first, the suit only between equal runs: a level card sorting first says
      // nothing about where the run ends.
      const BYTE topT = RunTop(t.cards, tn), topX = RunTop(x.cards, nn);
      if (topT != topX) return topX > topT;
      return cards::CardSuit(x.cards[0]) > cards::CardSuit(t.cards[0]);
    }
    default:
      return false;
  }
}

// The gate for the searches: each candidate is classified and compared here, so a search may
// propose cards that turn out not to win. An empty table takes any valid play. out is written only
// on success.
bool CGameRules::Accept(const BYTE* cards, BYTE count, const BYTE* table, BYTE tableCount,
                        tagFerPlay& out) const {
  if (count == 0 || ClassifyPlay(cards, count) == FER_PLAY_INVALID) return false;
  if (tableCount > 0 && !PlayBeats(table, cards, tableCount, count)) return false;
  out.count = count;
  std::memcpy(out.cards, cards, count);
  return true;
}

}  // namespace ferrundo
