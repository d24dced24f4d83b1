#include "cards/ferrundo/rules/game_rules.h"

#include <algorithm>
#include <cstring>

#include "cards/shared/card_ops.h"

namespace ferrundo {
namespace {

constexpr BYTE MIXED = 0xF0;
constexpr BYTE SUIT_ORDER[4] = {3, 0, 1, 2};  // the order in which a face's suits are taken

struct tagSet {
  BYTE count = 0;
  BYTE cards[FER_MAX_CARDS] = {};
};

BYTE Face(BYTE card) { return cards::CardFace(card); }

// Top face of a run; the ace counts 1 in a run that holds a two, else 14.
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

}  // namespace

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
      case FER_SORT_SUIT: return (cards::CardSuit(c) >> 4) * 32 + CardRank(c);
      default: return CardRank(c);
    }
  };
  std::sort(cards, cards + count, [&](BYTE a, BYTE b) {
    const int ka = key(a), kb = key(b);
    return ka != kb ? ka > kb : a > b;
  });
  if (mode != FER_SORT_GROUPS) return;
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

void CGameRules::CountGroups(const BYTE* sorted, BYTE count, tagFerCardGroups& g) const {
  std::memset(&g, 0, sizeof(g));
  if (count > FER_MAX_CARDS || (count > 0 && sorted == nullptr)) return;
  BYTE used[FER_MAX_GROUP] = {};
  for (BYTE i = 0; i < count;) {
    BYTE run = 1;
    while (i + run < count && CardRank(sorted[i + run]) == CardRank(sorted[i])) ++run;
    // Longer runs than a group holds come only from bad bytes; they are cut, never overrun.
    for (BYTE left = run; left > 0;) {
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
  if (first >= 14 || first == 0) return false;
  const BYTE groups = BYTE(count / width);
  for (BYTE i = 0; i < groups; ++i) {
    const BYTE f = Face(s[i * width]);
    for (BYTE w = 1; w < width; ++w)
      if (Face(s[i * width + w]) != f) return false;
    if (i == 0) continue;
    // The ace closes a run above the king only as its last group.
    const bool aceHigh = f == 1 && first == 13 && i == groups - 1;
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

bool SortedCopy(const CGameRules& rules, const BYTE* cards, BYTE count, tagSet& out) {
  if (!CGameRules::IsValidSet(cards, count)) return false;
  out.count = count;
  if (count) std::memcpy(out.cards, cards, count);
  rules.SortHand(out.cards, count, FER_SORT_RANK);
  return true;
}

bool IsPointTrio(const BYTE* s) {
  BYTE f[3] = {Face(s[0]), Face(s[1]), Face(s[2])};
  std::sort(f, f + 3);
  return f[0] == 5 && f[1] == 10 && f[2] == 13;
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
    if (s[0] == cards::CARD_BIG_JOKER && s[3] == cards::CARD_SMALL_JOKER) return FER_PLAY_FOUR_JOKERS;
    if (count[3] == 1) return FER_PLAY_FOUR;
  }
  if (n == 5 && count[4] == 1) return FER_PLAY_FIVE_OF_A_KIND;
  if (n >= 6 && n <= 8 && count[n - 1] == 1) return BYTE(FER_PLAY_SIX_OF_A_KIND + (n - 6));
  if (count[0] == n && CGameRules::IsConsecutiveGroups(s, n, 1))
    return n == 5 && CGameRules::CommonSuit(s, n) != MIXED ? FER_PLAY_STRAIGHT_FLUSH
                                                           : FER_PLAY_STRAIGHT;
  if (n >= 4 && count[1] * 2 == n && CGameRules::IsConsecutiveGroups(s, n, 2))
    return FER_PLAY_PAIR_STRAIGHT;
  if (n >= 6 && count[2] * 3 == n && CGameRules::IsConsecutiveGroups(s, n, 3))
    return FER_PLAY_TRIPLE_STRAIGHT;
  if (n == 5 && count[1] == 1 && count[2] == 1) return FER_PLAY_TRIPLE_WITH_PAIR;
  if (n >= 10 && count[1] >= 2 && count[2] >= 2 &&
      CGameRules::IsConsecutiveGroups(g.groupCards[2], BYTE(count[2] * 3), 3) &&
      CGameRules::IsConsecutiveGroups(g.groupCards[1], BYTE(count[1] * 2), 2))
    return FER_PLAY_PLANE_WITH_PAIRS;
  return FER_PLAY_INVALID;
}

BYTE FirstTripleRank(const CGameRules& rules, const BYTE* s, BYTE n) {
  tagFerCardGroups g;
  rules.CountGroups(s, n, g);
  return g.groupCounts[2] ? rules.CardRank(g.groupCards[2][0]) : 0;
}

}  // namespace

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
    if (nt != FER_PLAY_POINT_TRIO_SUITED && nt != FER_PLAY_STRAIGHT_FLUSH)
      return CardRank(x.cards[nn - 1]) > CardRank(t.cards[tn - 1]);
  } else if (nt != tt) {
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

bool CGameRules::Accept(const BYTE* cards, BYTE count, const BYTE* table, BYTE tableCount,
                        tagFerPlay& out) const {
  if (count == 0 || ClassifyPlay(cards, count) == FER_PLAY_INVALID) return false;
  if (tableCount > 0 && !PlayBeats(table, cards, tableCount, count)) return false;
  out.count = count;
  std::memcpy(out.cards, cards, count);
  return true;
}

namespace {

// Takes `width` cards of the face (1..13), suits in the search order; false when too few.
bool TakeFace(tagFerFaceCounts& fc, BYTE face, BYTE width, BYTE* to, BYTE& at) {
  if (fc.faces[face - 1][5] < width) return false;
  BYTE need = width;
  for (BYTE k = 0; k < 4 && need > 0; ++k) {
    const BYTE suit = SUIT_ORDER[k];
    while (fc.faces[face - 1][suit] > 0 && need > 0) {
      --fc.faces[face - 1][suit];
      --fc.faces[face - 1][5];
      to[at++] = CGameRules::MakeCard(BYTE(face - 1), suit);
      --need;
    }
  }
  return true;
}

BYTE RunWidth(BYTE kind) {
  return kind == FER_PLAY_STRAIGHT ? 1 : kind == FER_PLAY_PAIR_STRAIGHT ? 2
         : kind == FER_PLAY_TRIPLE_STRAIGHT ? 3 : 0;
}

}  // namespace

bool CGameRules::FindRun(const BYTE* hand, BYTE n, BYTE topFace, BYTE kind, BYTE runCount,
                         bool escalate, const BYTE* table, BYTE tableCount, tagFerPlay& out) const {
  for (;;) {
    const BYTE w = RunWidth(kind);
    if (w == 0) return false;
    const BYTE g = BYTE(runCount / w);
    const bool fits = runCount % w == 0 && g >= (w == 1 ? 3 : 2) && g <= 13 && n >= runCount;
    // An ace-high table run has nothing above it of its own kind.
    if (fits && topFace != 1) {
      tagFerFaceCounts fc;
      CountFacesBySuit(hand, n, fc);
      const int start = topFace ? topFace - g + 1 : 0;
      int run = 0;
      for (int i = 0; i <= 12; ++i) {
        run = fc.faces[i][5] >= w ? run + 1 : 0;
        if (i < start || run < g || i - g + 1 < start) continue;
        tagFerFaceCounts left = fc;
        BYTE pick[FER_MAX_CARDS], at = 0;
        for (int f = i + 1; f > i + 1 - g; --f) TakeFace(left, BYTE(f), w, pick, at);
        if (Accept(pick, at, table, tableCount, out)) return true;
      }
      // Ten to ace and the like: the ace above the king.
      if (run >= g - 1 && fc.faces[0][5] >= w) {
        tagFerFaceCounts left = fc;
        BYTE pick[FER_MAX_CARDS], at = 0;
        TakeFace(left, 1, w, pick, at);
        for (int f = 13; f > 14 - g; --f) TakeFace(left, BYTE(f), w, pick, at);
        if (Accept(pick, at, table, tableCount, out)) return true;
      }
    }
    // A run of the next kind and equal count beats any run of this kind, whatever its top.
    if (!escalate) return false;
    if (kind == FER_PLAY_STRAIGHT && runCount % 2 == 0) kind = FER_PLAY_PAIR_STRAIGHT;
    else if (kind == FER_PLAY_PAIR_STRAIGHT && runCount % 3 == 0) kind = FER_PLAY_TRIPLE_STRAIGHT;
    else return false;
    topFace = 0;
  }
}

bool CGameRules::FindStraights(const BYTE* hand, BYTE n, BYTE topCard, BYTE kind, tagFerPlay& out,
                               BYTE runCount, const BYTE* table, BYTE tableCount) const {
  std::memset(&out, 0, sizeof(out));
  if (!IsValidSet(hand, n) || !IsValidSet(table, tableCount)) return false;
  return FindRun(hand, n, topCard ? Face(topCard) : 0, kind, runCount, true, table, tableCount, out);
}

bool CGameRules::FindPlanes(const BYTE* hand, BYTE n, BYTE tripleCard, tagFerPlay& out,
                            BYTE minCount, const BYTE* table, BYTE tableCount) const {
  std::memset(&out, 0, sizeof(out));
  if (!IsValidSet(hand, n) || !IsValidSet(table, tableCount) || n < minCount || n < 15)
    return false;
  tagFerPlay triples, pairs;
  if (!FindRun(hand, n, tripleCard ? Face(tripleCard) : 0, FER_PLAY_TRIPLE_STRAIGHT, 9, false,
               nullptr, 0, triples))
    return false;
  BYTE rest[FER_MAX_CARDS];
  std::memcpy(rest, hand, n);
  RemoveCards(triples.cards, triples.count, rest, n);
  const BYTE restCount = BYTE(n - triples.count);
  if (!FindRun(rest, restCount, 4, FER_PLAY_PAIR_STRAIGHT, 6, false, nullptr, 0, pairs)) return false;
  BYTE pick[FER_MAX_CARDS];
  std::memcpy(pick, triples.cards, 9);
  std::memcpy(pick + 9, pairs.cards, 6);
  return Accept(pick, 15, table, tableCount, out);
}

bool CGameRules::FindTripleWithPair(const BYTE* hand, BYTE n, BYTE tableCard, tagFerPlay& out,
                                    BYTE minCount, const BYTE* table, BYTE tableCount) const {
  std::memset(&out, 0, sizeof(out));
  if (!IsValidSet(hand, n) || !IsValidSet(table, tableCount) || n < minCount || n < 5) return false;
  tagFerFaceCounts fc;
  CountFacesBySuit(hand, n, fc);
  auto total = [&](BYTE face) { return fc.faces[face - 1][5]; };
  auto above = [&](BYTE face) {
    return tableCard == 0 || CardRank(MakeCard(BYTE(face - 1), 0)) > CardRank(tableCard);
  };
  // Plain faces in rank order, then the ace, then the level.
  BYTE order[13], faces = 0;
  for (BYTE f = 2; f <= 13; ++f)
    if (f != m_level) order[faces++] = f;
  if (m_level != 1) order[faces++] = 1;
  order[faces++] = m_level;
  BYTE triple = 0, pair = 0;
  for (BYTE k = 0; k < faces && !triple; ++k)
    if (total(order[k]) == 3 && above(order[k])) triple = order[k];
  if (!triple) return false;
  for (BYTE k = 0; k < faces && !pair; ++k)
    if (order[k] != triple && (total(order[k]) == 2 || total(order[k]) == 3)) pair = order[k];
  if (!pair) return false;
  BYTE pick[5], at = 0;
  TakeFace(fc, triple, 3, pick, at);
  TakeFace(fc, pair, 2, pick, at);
  SortHand(pick, 5, FER_SORT_RANK);
  return Accept(pick, 5, table, tableCount, out);
}

bool CGameRules::FindPointTrio(const BYTE* hand, BYTE n, const BYTE* table, BYTE tableCount,
                               tagFerPlay& out) const {
  std::memset(&out, 0, sizeof(out));
  if (!IsValidSet(hand, n) || !IsValidSet(table, tableCount)) return false;
  const BYTE type = tableCount ? ClassifyPlay(table, tableCount) : FER_PLAY_INVALID;
  if (type > FER_PLAY_POINT_TRIO_SUITED) return false;  // five of a kind and above stand over it
  BYTE fives[FER_MAX_CARDS], tens[FER_MAX_CARDS], kings[FER_MAX_CARDS];
  BYTE nf = 0, nt = 0, nk = 0;
  for (BYTE i = 0; i < n; ++i) {
    const BYTE f = Face(hand[i]);
    if (f == 5) fives[nf++] = hand[i];
    if (f == 10) tens[nt++] = hand[i];
    if (f == 13) kings[nk++] = hand[i];
  }
  if (!nf || !nt || !nk) return false;
  if (type < FER_PLAY_POINT_TRIO_MIXED) {
    const BYTE trio[3] = {kings[nk - 1], tens[nt - 1], fives[nf - 1]};
    if (Accept(trio, 3, table, tableCount, out)) return true;
  }
  // Only a suited trio of spades stands over every other suited trio.
  if (type == FER_PLAY_POINT_TRIO_SUITED && cards::CardSuit(table[0]) == cards::SUIT_SPADES)
    return false;
  for (BYTE a = 0; a < nf; ++a)
    for (BYTE b = 0; b < nt; ++b)
      for (BYTE c = 0; c < nk; ++c) {
        const BYTE trio[3] = {kings[c], tens[b], fives[a]};
        if (Accept(trio, 3, table, tableCount, out)) return true;
      }
  return false;
}

bool CGameRules::FindFlushOrBomb(const BYTE* hand, BYTE n, BYTE topCard, tagFerPlay& out,
                                 const BYTE* table, BYTE tableCount) const {
  std::memset(&out, 0, sizeof(out));
  if (!IsValidSet(hand, n) || !IsValidSet(table, tableCount) || n < 5) return false;
  tagFerFaceCounts fc;
  CountFacesBySuit(hand, n, fc);
  // The table's own flush one suit higher, when the table is a flush.
  if (tableCount == 5 && ClassifyPlay(table, tableCount) == FER_PLAY_STRAIGHT_FLUSH) {
    BYTE pick[5];
    bool all = true;
    tagFerFaceCounts left = fc;
    for (BYTE i = 0; i < 5 && all; ++i) {
      const BYTE up = BYTE(table[i] + 0x10);
      const BYTE suit = BYTE(cards::CardSuit(up) >> 4);
      all = suit <= 3 && left.faces[Face(up) - 1][suit]-- > 0;
      pick[i] = up;
    }
    if (all && Accept(pick, 5, table, tableCount, out)) return true;
  }
  const BYTE top = topCard ? Face(topCard) : 0;
  if (top != 1) {
    // Lowest runs first, from one that ends level with the table's (a higher suit beats it).
    const int start = std::max(0, top - 5);
    BYTE run[4] = {};
    for (int j = start; j <= 12; ++j) {
      for (BYTE suit = 0; suit < 4; ++suit) {
        run[suit] = fc.faces[j][suit] ? BYTE(run[suit] + 1) : 0;
        if (run[suit] < 5) continue;
        BYTE pick[5];
        for (int k = 0; k < 5; ++k) pick[k] = MakeCard(BYTE(j - k), suit);
        SortHand(pick, 5, FER_SORT_RANK);
        if (Accept(pick, 5, table, tableCount, out)) return true;
      }
    }
  }
  for (BYTE suit = 0; suit < 4; ++suit) {
    bool all = fc.faces[0][suit] > 0;
    for (int f = 10; f <= 13 && all; ++f) all = fc.faces[f - 1][suit] > 0;
    if (!all) continue;
    const BYTE pick[5] = {MakeCard(0, suit), MakeCard(12, suit), MakeCard(11, suit),
                          MakeCard(10, suit), MakeCard(9, suit)};
    if (Accept(pick, 5, table, tableCount, out)) return true;
  }
  return false;
}

bool CGameRules::SuggestPlay(const BYTE* hand, BYTE n, const BYTE* table, BYTE tn,
                             tagFerPlay& out) const {
  std::memset(&out, 0, sizeof(out));
  tagSet h, t;
  if (n == 0 || !SortedCopy(*this, hand, n, h) || !SortedCopy(*this, table, tn, t)) return false;
  const BYTE* s = h.cards;
  tagFerCardGroups g;
  CountGroups(s, n, g);

  if (tn == 0) {
    BYTE first = BYTE(n - 1);
    while (first > 0 && CardRank(s[first - 1]) == CardRank(s[n - 1])) --first;
    return Accept(s + first, BYTE(n - first), nullptr, 0, out);
  }
  const BYTE type = ClassifySorted(*this, t.cards, t.count);
  // Where the search starts for each table type; every later step follows until one succeeds.
  static constexpr BYTE kEntry[18] = {9, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 11, 11, 11, 11, 11, 99};
  const BYTE entry = kEntry[type];
  const bool run = type == FER_PLAY_STRAIGHT || type == FER_PLAY_PAIR_STRAIGHT ||
                   type == FER_PLAY_TRIPLE_STRAIGHT || type == FER_PLAY_STRAIGHT_FLUSH;
  const BYTE topFace = run ? RunTop(t.cards, tn) : 0;
  const BYTE topCard = topFace == 0 ? 0 : MakeCard(BYTE(topFace == 14 ? 0 : topFace - 1), 0);
  BYTE tableTriple = 0;
  {
    tagFerCardGroups tg;
    CountGroups(t.cards, tn, tg);
    if (tg.groupCounts[2]) tableTriple = tg.groupCards[2][0];
  }
  // Groups of a size, lowest first, taking `take` cards of each (0: the whole group).
  auto groups = [&](BYTE size, BYTE take) {
    if (take > size) return false;
    for (int k = g.groupCounts[size - 1] - 1; k >= 0; --k)
      if (Accept(g.groupCards[size - 1] + k * size, take ? take : size, t.cards, tn, out))
        return true;
    return false;
  };
  tagFerPlay found;
  auto keep = [&](bool ok) {
    if (ok) out = found;
    return ok;
  };

  if (entry <= 2)
    for (BYTE size = type; size <= 3; ++size)
      if (groups(size, tn)) return true;
  if (type == FER_PLAY_STRAIGHT &&
      keep(FindStraights(s, n, topCard, FER_PLAY_STRAIGHT, found, tn, t.cards, tn)))
    return true;
  if (entry <= 4)
    for (BYTE size = tn; size <= 3; ++size)
      if (groups(size, tn)) return true;
  if (entry <= 5 &&
      keep(FindTripleWithPair(s, n, type == FER_PLAY_TRIPLE_WITH_PAIR ? tableTriple : 0, found, tn,
                              t.cards, tn)))
    return true;
  if (entry <= 6 && (type == FER_PLAY_STRAIGHT || type == FER_PLAY_PAIR_STRAIGHT) &&
      keep(FindStraights(s, n, type == FER_PLAY_PAIR_STRAIGHT ? topCard : 0, type, found, tn,
                         t.cards, tn)))
    return true;
  if (entry <= 7 &&
      keep(FindStraights(s, n, type == FER_PLAY_TRIPLE_STRAIGHT ? topCard : 0,
                         FER_PLAY_TRIPLE_STRAIGHT, found, tn, t.cards, tn)))
    return true;
  if (entry <= 8 && keep(FindPlanes(s, n, tableTriple, found, tn, t.cards, tn))) return true;
  if (entry <= 9)
    for (BYTE size = 4; size <= FER_MAX_GROUP; ++size)
      if (groups(size, 0)) return true;
  if (entry <= 10 && keep(FindPointTrio(s, n, t.cards, tn, found))) return true;
  if (entry <= 11) {
    for (BYTE size = type >= FER_PLAY_FOUR ? std::max<BYTE>(tn, 1) : 4; size <= FER_MAX_GROUP; ++size) {
      if (groups(size, 0)) return true;
      if (size == 5 && keep(FindFlushOrBomb(s, n, 0, found, t.cards, tn))) return true;
    }
  }
  if (type <= FER_PLAY_STRAIGHT_FLUSH &&
      keep(FindFlushOrBomb(s, n, type == FER_PLAY_STRAIGHT_FLUSH ? topCard : 0, found, t.cards, tn)))
    return true;
  if (type <= FER_PLAY_SIX_OF_A_KIND)
    for (BYTE size = 6; size <= FER_MAX_GROUP; ++size)
      if (g.groupCounts[size - 1] && Accept(g.groupCards[size - 1], size, t.cards, tn, out))
        return true;
  if (type < FER_PLAY_FOUR_JOKERS && n >= 4 && s[0] == cards::CARD_BIG_JOKER &&
      s[3] == cards::CARD_SMALL_JOKER && Accept(s, 4, t.cards, tn, out))
    return true;
  std::memset(&out, 0, sizeof(out));
  return false;
}

}  // namespace ferrundo
