// The hint search: the lowest play of the hand that beats the table, climbing through runs,
// planes, triples with a pair, the point trio, flushes and bombs; a lead of the lowest rank
// when the table is empty.
#include "cards/ferrundo/rules/game_rules.h"

#include <algorithm>
#include <cstring>

#include "cards/ferrundo/rules/sorted_play.h"

namespace ferrundo {

using detail::ClassifySorted;
using detail::Face;
using detail::RunTop;
using detail::SortedCopy;
using detail::tagSet;

namespace {

constexpr BYTE SUIT_ORDER[4] = {3, 0, 1, 2};  // the order in which a face's suits are taken

// Takes `width` cards of the face (1..13), suits in the search order; false when too few.
bool TakeFace(tagFerFaceCounts& fc, BYTE face, BYTE width, BYTE* to, BYTE& at) {
  // The total is tested before anything is taken, so a false result leaves the counts and the pick
  // as they were.
  if (fc.faces[face - 1][5] < width) return false;
  BYTE need = width;
  for (BYTE k = 0; k < 4 && need > 0; ++k) {
    const BYTE suit = SUIT_ORDER[k];
    while (fc.faces[face - 1][suit] > 0 && need > 0) {
      // The suit count and the total go down together, so a second take from the same counts
      // cannot use a card twice.
      --fc.faces[face - 1][suit];
      --fc.faces[face - 1][5];
      to[at++] = CGameRules::MakeCard(BYTE(face - 1), suit);
      --need;
    }
  }
  return true;
}

BYTE RunWidth(BYTE kind) {
  // Width 0 marks a kind that is no run and makes FindRun give up.
  return kind == FER_PLAY_STRAIGHT ? 1 : kind == FER_PLAY_PAIR_STRAIGHT ? 2
         : kind == FER_PLAY_TRIPLE_STRAIGHT ? 3 : 0;
}

}  // namespace

// Slides a window of g faces upwards over the hand's face counts and offers each full window to
// Accept, so the lowest winning run comes first. With escalate set it then tries the next wider
// kind at the same number of cards.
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
      // Index i stands for face i + 1, and start is the lowest index the bottom of the run may
      // have. Against 5-6-7, topFace 7 and g 3 give start 5, so the first candidate is 6-7-8.
      const int start = topFace ? topFace - g + 1 : 0;
      int run = 0;
      for (int i = 0; i <= 12; ++i) {
        run = fc.faces[i][5] >= w ? run + 1 : 0;
        if (i < start || run < g || i - g + 1 < start) continue;
        // Cards are taken from a copy, so the next window sees the full counts again.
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
    // The kind only climbs, so the loop ends. Six cards go from a straight to three pairs to two
    // triples. A nine-card straight stops here, as nine cards make no pairs; SuggestPlay asks for
    // triple runs in a later step.
    if (kind == FER_PLAY_STRAIGHT && runCount % 2 == 0) kind = FER_PLAY_PAIR_STRAIGHT;
    else if (kind == FER_PLAY_PAIR_STRAIGHT && runCount % 3 == 0) kind = FER_PLAY_TRIPLE_STRAIGHT;
    else return false;
    // The old top says nothing about the new kind, so the search starts again from the lowest run.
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
  // Builds three triples and three pairs, fifteen cards. Both runs are sought without the table,
  // as neither alone is the answer; the joined play meets it in Accept.
  tagFerPlay triples, pairs;
  if (!FindRun(hand, n, tripleCard ? Face(tripleCard) : 0, FER_PLAY_TRIPLE_STRAIGHT, 9, false,
               nullptr, 0, triples))
    return false;
  BYTE rest[FER_MAX_CARDS];
  std::memcpy(rest, hand, n);
  // Taking the triples out first keeps the pairs from using the same cards.
  RemoveCards(triples.cards, triples.count, rest, n);
  const BYTE restCount = BYTE(n - triples.count);
  // A top above 4 with three groups gives start 2, so the lowest pair run is 3-4-5.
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
    // Rank does not depend on suit for these faces, so suit 0 will do for the comparison.
    return tableCard == 0 || CardRank(MakeCard(BYTE(face - 1), 0)) > CardRank(tableCard);
  };
  // Plain faces in rank order, then the ace, then the level.
  BYTE order[13], faces = 0;
  for (BYTE f = 2; f <= 13; ++f)
    if (f != m_level) order[faces++] = f;
  if (m_level != 1) order[faces++] = 1;
  order[faces++] = m_level;
  BYTE triple = 0, pair = 0;
  // Exactly three: a face held four times or more is not broken up.
  for (BYTE k = 0; k < faces && !triple; ++k)
    if (total(order[k]) == 3 && above(order[k])) triple = order[k];
  if (!triple) return false;
  // The lowest pair may come from another triple. With 4 4 4 6 6 6 9 9 at level 2 against a triple
  // of fives, the sixes are the triple and two fours the pair.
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
  // Any trio beats a four or a lower type, so suits do not matter yet and one card of each face is
  // enough.
  if (type < FER_PLAY_POINT_TRIO_MIXED) {
    const BYTE trio[3] = {kings[nk - 1], tens[nt - 1], fives[nf - 1]};
    if (Accept(trio, 3, table, tableCount, out)) return true;
  }
  // Only a suited trio of spades stands over every other suited trio.
  if (type == FER_PLAY_POINT_TRIO_SUITED && cards::CardSuit(table[0]) == cards::SUIT_SPADES)
    return false;
  // The table is now a trio itself, so only a suited one can win; Accept turns down the mixed
  // combinations.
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
      // The suit test comes first because it guards the array index: a flush of suit 3 has no suit
      // above it. The counts are lowered in a copy, so a failed try costs nothing.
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
  // The ace is counted at index 0, so the loop above cannot see ten to ace. This part also runs
  // when the table is ace-high, where a higher suit still wins.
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
    // Leads the whole group of the lowest rank: a hand ending in 5 4 4 4 leads the three fours.
    BYTE first = BYTE(n - 1);
    while (first > 0 && CardRank(s[first - 1]) == CardRank(s[n - 1])) --first;
    return Accept(s + first, BYTE(n - first), nullptr, 0, out);
  }
  const BYTE type = ClassifySorted(*this, t.cards, t.count);
  // Where the search starts for each table type; every later step follows until one succeeds.
  static constexpr BYTE kEntry[18] = {9, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 11, 11, 11, 11, 11, 99};
  // The steps below test entry against rising numbers, so a low entry passes through more of them.
  // The 99 for four jokers skips them all.
  const BYTE entry = kEntry[type];
  const bool run = type == FER_PLAY_STRAIGHT || type == FER_PLAY_PAIR_STRAIGHT ||
                   type == FER_PLAY_TRIPLE_STRAIGHT || type == FER_PLAY_STRAIGHT_FLUSH;
  const BYTE topFace = run ? RunTop(t.cards, tn) : 0;
  // A top of 14 becomes an ace card, which FindRun reads as ace-high; a top of 7 becomes a seven.
  // Zero is kept for a table that is no run.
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
    // The rows hold the highest group first, so counting k down offers the lowest group first.
    for (int k = g.groupCounts[size - 1] - 1; k >= 0; --k)
      if (Accept(g.groupCards[size - 1] + k * size, take ? take : size, t.cards, tn, out))
        return true;
    return false;
  };
  // The finders clear their result on entry, so they work on a separate play and out changes only
  // on success.
  tagFerPlay found;
  auto keep = [&](bool ok) {
    if (ok) out = found;
    return ok;
  };

  // Groups of the exact size come before larger ones are broken: against an eight, a lone jack is
  // played before one of two nines.
  if (entry <= 2)
    for (BYTE size = type; size <= 3; ++size)
      if (groups(size, tn)) return true;
  if (type == FER_PLAY_STRAIGHT &&
      keep(FindStraights(s, n, topCard, FER_PLAY_STRAIGHT, found, tn, t.cards, tn)))
    return true;
  // A triple also answers a three-card straight, as its type is higher at equal count.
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
  // Smaller bombs are spent first, and each is played whole.
  if (entry <= 9)
    for (BYTE size = 4; size <= FER_MAX_GROUP; ++size)
      if (groups(size, 0)) return true;
  if (entry <= 10 && keep(FindPointTrio(s, n, t.cards, tn, found))) return true;
  if (entry <= 11) {
    for (BYTE size = type >= FER_PLAY_FOUR ? std::max<BYTE>(tn, 1) : 4; size <= FER_MAX_GROUP; ++size) {
      if (groups(size, 0)) return true;
      // The straight flush ranks between five and six of a kind, so it is tried after the groups
      // of five and before the groups of six.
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
  // Four jokers are the highest type, so they are kept until every other answer has failed.
  if (type < FER_PLAY_FOUR_JOKERS && n >= 4 && s[0] == cards::CARD_BIG_JOKER &&
      s[3] == cards::CARD_SMALL_JOKER && Accept(s, 4, t.cards, tn, out))
    return true;
  std::memset(&out, 0, sizeof(out));
  return false;
}

}  // namespace ferrundo
