// Splitting a concealed hand into melds and one pair, and the winning-hand and listen checks
// built on it. SplitIntoMelds lists every split by trying each combination of candidate melds,
// as the programs' callers expect (duplicates included). The winning check without a wildcard
// only needs to know which shapes of split exist, so it searches directly instead: it is run
// for every tile of every listen question, many times a second by an automatic player.
#include <cstring>

#include "mahjong/shared/game_rules.h"

namespace mahjong {

namespace {

// A hand plus one tested tile may show five of a kind (a kind counts as winning even when all
// its copies are in the hand). More is corrupt, and two pungs of one kind would be missed.
constexpr int kMaxSplitCount = 5;
constexpr int kMaxHandCount = 4;

struct tagCandidate {
  BYTE kind;
  BYTE centerTile;
  BYTE slot[3];
};
// No hand of at most 14 tiles gives more than 78 candidates (four wildcards, ten other tiles).
constexpr int kMaxCandidates = 96;

struct tagHandShape {
  int total;
  int needed;  // melds still to find in the concealed tiles
};

bool ReadShape(const BYTE counts[MJ_KIND_COUNT], const tagMeldItem* melds, BYTE meldCount, int maxCount,
               tagHandShape* shape) {
  if (meldCount > MJ_MAX_MELDS || (meldCount > 0 && melds == nullptr)) return false;
  for (int m = 0; m < meldCount; ++m) {
    const BYTE kind = melds[m].kind;
    if (kind != MJ_ACT_CHI_LEFT && kind != MJ_ACT_CHI_CENTER && kind != MJ_ACT_CHI_RIGHT && kind != MJ_ACT_PENG &&
        kind != MJ_ACT_GANG)
      return false;
  }
  int total = 0;
  for (int i = 0; i < MJ_KIND_COUNT; ++i) {
    if (counts[i] > maxCount) return false;
    total += counts[i];
  }
  if (total < 2 || total > MJ_MAX_HAND || (total - 2) % 3 != 0) return false;
  shape->total = total;
  shape->needed = (total - 2) / 3;
  // Only a consistent hand fits the four meld slots of a split.
  return meldCount + shape->needed <= MJ_MAX_MELDS;
}

void FillGivenMelds(tagMeldSplit& item, const tagMeldItem* melds, BYTE meldCount, bool withTiles) {
  for (int m = 0; m < meldCount; ++m) {
    item.kinds[m] = melds[m].kind;
    item.centerTiles[m] = melds[m].centerTile;
    if (withTiles) CGameRules::MeldTilesFor(melds[m].kind, melds[m].centerTile, item.tiles[m]);
  }
}

int BuildCandidates(const BYTE counts[MJ_KIND_COUNT], int w, tagCandidate* out) {
  const int wc = w < MJ_KIND_COUNT ? counts[w] : 0;
  int n = 0;
  auto add = [&](BYTE kind, int i, int s0, int s1, int s2) {
    if (n >= kMaxCandidates) return;
    out[n++] = tagCandidate{kind, TileFromIndex(BYTE(i)), {BYTE(s0), BYTE(s1), BYTE(s2)}};
  };
  for (int i = 0; i < MJ_KIND_COUNT; ++i) {
    // Pungs before chows at each index. With a wildcard a short kind is filled up with it.
    int have = counts[i];
    if (have >= 3 || (have + wc >= 3 && i != w)) {
      while (true) {
        add(MJ_ACT_PENG, i, have > 0 ? i : w, have > 1 ? i : w, have > 2 ? i : w);
        if (i == w) break;
        have -= 3;
        if (have == 0 || have + wc < 3) break;
      }
    }
    if (IsRunStartIndex(i) && counts[i] + counts[i + 1] + counts[i + 2] + wc >= 3) {
      int need[3] = {counts[i], counts[i + 1], counts[i + 2]};
      int budget = wc;
      while (true) {
        int slot[3];
        for (int t = 0; t < 3; ++t) {
          if (need[t] > 0) {
            --need[t];
            slot[t] = i + t;
          } else {
            slot[t] = w;
            --budget;
          }
        }
        if (budget < 0) break;
        add(MJ_ACT_CHI_LEFT, i, slot[0], slot[1], slot[2]);
        if (need[0] + need[1] + need[2] + budget < 3) break;
      }
    }
  }
  return n;
}

// The pair of the two tiles left after the melds; false when they make none.
bool FindPair(const BYTE left[MJ_KIND_COUNT], int w, BYTE* pairIndex, bool* usesWildcard) {
  const int wl = w < MJ_KIND_COUNT ? left[w] : 0;
  int provisional = -1;
  for (int x = 0; x < MJ_KIND_COUNT; ++x) {
    if (left[x] == 2) {
      *pairIndex = BYTE(x);
      *usesWildcard = x == w;
      return true;
    }
    if (w < MJ_KIND_COUNT && x != w && left[x] + wl == 2) provisional = x;
  }
  if (provisional < 0) return false;
  *pairIndex = BYTE(provisional);
  *usesWildcard = true;
  return true;
}

// Every combination of `needed` candidates, as increasing positions in lexicographic order.
// A combination whose first melds already lack tiles is skipped with all that extend it: the
// slots are taken in order, so they would fail the same way.
struct tagComboWalk {
  const tagCandidate* candidates;
  int candidateCount;
  int needed;
  int w;
  const tagMeldItem* melds;
  BYTE meldCount;
  bool withTiles;
  CRecordArray<tagMeldSplit>* splits;
  int pick[MJ_MAX_MELDS];
  BYTE slots[MJ_MAX_MELDS][3];  // as taken: a short slot is rewritten to the wildcard

  void Walk(const BYTE left[MJ_KIND_COUNT], int depth, int from) {
    if (depth == needed) {
      Emit(left);
      return;
    }
    for (int c = from; c <= candidateCount - (needed - depth); ++c) {
      BYTE next[MJ_KIND_COUNT];
      std::memcpy(next, left, MJ_KIND_COUNT);
      if (!Take(next, candidates[c], slots[depth])) continue;
      pick[depth] = c;
      Walk(next, depth + 1, c + 1);
    }
  }

  bool Take(BYTE left[MJ_KIND_COUNT], const tagCandidate& c, BYTE taken[3]) const {
    for (int t = 0; t < 3; ++t) {
      int slot = c.slot[t];
      if (slot < MJ_KIND_COUNT && left[slot] > 0) {
        --left[slot];
      } else if (w < MJ_KIND_COUNT && left[w] > 0) {
        --left[w];
        slot = w;
      } else {
        return false;
      }
      taken[t] = BYTE(slot);
    }
    return true;
  }

  void Emit(const BYTE left[MJ_KIND_COUNT]) {
    BYTE pairIndex = 0;
    bool pairWild = false;
    if (!FindPair(left, w, &pairIndex, &pairWild)) return;
    tagMeldSplit item = {};
    item.pairTile = TileFromIndex(pairIndex);
    item.pairUsesWildcard = pairWild;
    FillGivenMelds(item, melds, meldCount, withTiles);
    for (int k = 0; k < needed; ++k) {
      const tagCandidate& c = candidates[pick[k]];
      item.kinds[meldCount + k] = c.kind;
      item.centerTiles[meldCount + k] = c.centerTile;
      if (withTiles)
        for (int t = 0; t < 3; ++t) item.tiles[meldCount + k][t] = TileFromIndex(slots[k][t]);
    }
    splits->AddRecord(item);
  }
};

}  // namespace

bool CGameRules::SplitIntoMelds(const BYTE counts[MJ_KIND_COUNT], const tagMeldItem* melds, BYTE meldCount,
                                CRecordArray<tagMeldSplit>& splits) const {
  tagHandShape shape;
  if (!ReadShape(counts, melds, meldCount, kMaxSplitCount, &shape)) return splits.GetCount() > 0;
  const bool withTiles = rules_ == RULES_BORTELAN;
  const int w = HasWildcard() ? wildcard_ : MJ_KIND_COUNT;

  if (shape.needed == 0) {
    const int wc = w < MJ_KIND_COUNT ? counts[w] : 0;
    for (int i = 0; i < MJ_KIND_COUNT; ++i) {
      if (counts[i] != 2 && (w == MJ_KIND_COUNT || i == w || counts[i] + wc != 2)) continue;
      tagMeldSplit item = {};
      item.pairTile = TileFromIndex(BYTE(i));
      item.pairUsesWildcard = w < MJ_KIND_COUNT && (counts[i] < 2 || i == w);
      FillGivenMelds(item, melds, meldCount, withTiles);
      splits.AddRecord(item);
      return true;
    }
    return splits.GetCount() > 0;
  }

  tagCandidate candidates[kMaxCandidates];
  const int candidateCount = BuildCandidates(counts, w, candidates);
  const int needed = shape.needed;
  if (candidateCount < needed) return splits.GetCount() > 0;

  tagComboWalk walk{candidates, candidateCount, needed, w, melds, meldCount, withTiles, &splits, {}, {}};
  BYTE left[MJ_KIND_COUNT];
  std::memcpy(left, counts, MJ_KIND_COUNT);
  walk.Walk(left, 0, 0);
  return splits.GetCount() > 0;
}

namespace {

// Shapes of the splits of a hand without a wildcard, as bits: 1 << (found pungs? 1 : 0 |
// found chows? 2 : 0). Every split takes the lowest remaining kind into the pair, a pung or a
// chow starting there, so trying those three covers all splits.
class CShapeSearch {
 public:
  explicit CShapeSearch(unsigned enough) : enough_(enough) {}

  unsigned Run(BYTE* c) { return Step(c, 0, true, 0); }

 private:
  unsigned Step(BYTE* c, int i, bool pairLeft, unsigned shape) {
    while (i < MJ_KIND_COUNT && c[i] == 0) ++i;
    if (i == MJ_KIND_COUNT) return pairLeft ? 0 : 1u << shape;
    unsigned got = 0;
    if (pairLeft && c[i] >= 2) {
      c[i] -= 2;
      got |= Step(c, i, false, shape);
      c[i] += 2;
      if (got & enough_) return got;
    }
    if (c[i] >= 3) {
      c[i] -= 3;
      got |= Step(c, i, pairLeft, shape | 1);
      c[i] += 3;
      if (got & enough_) return got;
    }
    if (IsRunStartIndex(i) && c[i + 1] > 0 && c[i + 2] > 0) {
      --c[i];
      --c[i + 1];
      --c[i + 2];
      got |= Step(c, i, pairLeft, shape | 2);
      ++c[i];
      ++c[i + 1];
      ++c[i + 2];
    }
    return got;
  }

  unsigned enough_;  // stop as soon as one of these shapes is found
};

// Quick refusal: the kinds of each suit (and the honours) must hold whole melds, and exactly one
// group also holds the pair; an honour kind cannot be part of a chow.
bool GroupsCanSplit(const BYTE c[MJ_KIND_COUNT]) {
  int pairGroups = 0;
  for (int g = 0; g < 3; ++g) {
    int sum = 0;
    for (int v = 0; v < 9; ++v) sum += c[g * 9 + v];
    const int rest = sum % 3;
    if (rest == 1) return false;
    if (rest == 2) ++pairGroups;
  }
  for (int i = 27; i < MJ_KIND_COUNT; ++i) {
    switch (c[i]) {
      case 0:
      case 3:
        break;
      case 2:
      case 5:
        ++pairGroups;
        break;
      default:
        return false;
    }
  }
  return pairGroups == 1;
}

}  // namespace

bool CGameRules::SplitNoWildcardFast(const BYTE counts[MJ_KIND_COUNT], const tagMeldItem* melds, BYTE meldCount,
                                     CHuRightMask* rights) const {
  tagHandShape shape;
  if (!ReadShape(counts, melds, meldCount, kMaxSplitCount, &shape)) return false;
  if (!GroupsCanSplit(counts)) return false;
  BYTE work[MJ_KIND_COUNT];
  std::memcpy(work, counts, MJ_KIND_COUNT);
  if (rules_ != RULES_BORTELAN) {
    if (CShapeSearch(0xF).Run(work) == 0) return false;
    rights->Or(MJ_HU_ZHI_CI);
    return true;
  }
  const unsigned shapes = CShapeSearch(0).Run(work);
  if (shapes == 0) return false;
  // The kinds look at all four slots of a split: given melds, found melds, empty slots.
  bool givenPungKong = false, givenOther = false, givenChow = false;
  for (int m = 0; m < meldCount; ++m) {
    if (melds[m].kind & MJ_ACT_PENG_GANG)
      givenPungKong = true;
    else
      givenOther = true;
    if (melds[m].kind & MJ_ACT_CHI_ANY) givenChow = true;
  }
  const bool emptySlots = meldCount + shape.needed < MJ_MAX_MELDS;
  for (unsigned s = 0; s < 4; ++s) {
    if (!(shapes & (1u << s))) continue;
    const bool pungs = s & 1, chows = s & 2;
    const bool anyPungKong = givenPungKong || pungs;
    const bool anyOther = givenOther || chows || emptySlots;
    const bool anyChow = givenChow || chows;
    if (anyPungKong && anyOther) rights->Or(MJ_HU_MIXED);
    if (!anyChow) rights->Or(MJ_HU_ALL_PUNGS);
    if (!anyPungKong) rights->Or(MJ_HU_ALL_CHOWS);
  }
  return !rights->IsEmpty();
}

BYTE CGameRules::CheckWinningHand(const BYTE counts[MJ_KIND_COUNT], const tagMeldItem* melds, BYTE meldCount,
                                  BYTE tile, CHuRightMask* rights) const {
  CHuRightMask scratch;
  if (rights == nullptr) rights = &scratch;
  rights->Clear();
  const BYTE index = TileToIndex(tile);
  if (index == MJ_NO_INDEX) return MJ_ACT_NONE;
  BYTE hand[MJ_KIND_COUNT];
  for (int i = 0; i < MJ_KIND_COUNT; ++i) {
    if (counts[i] > kMaxHandCount) return MJ_ACT_NONE;
    hand[i] = counts[i];
  }
  ++hand[index];

  if (!HasWildcard()) return SplitNoWildcardFast(hand, melds, meldCount, rights) ? MJ_ACT_HU : MJ_ACT_NONE;

  CRecordArray<tagMeldSplit> splits;
  if (!SplitIntoMelds(hand, melds, meldCount, splits)) return MJ_ACT_NONE;
  if (rules_ != RULES_BORTELAN) {
    rights->Or(MJ_HU_ZHI_CI);
    return MJ_ACT_HU;
  }
  for (const tagMeldSplit& item : splits) {
    bool pungKong = false, other = false, chow = false;
    for (BYTE kind : item.kinds) {
      if (kind & MJ_ACT_PENG_GANG)
        pungKong = true;
      else
        other = true;
      if (kind & MJ_ACT_CHI_ANY) chow = true;
    }
    if (pungKong && other) rights->Or(MJ_HU_MIXED);
    if (!chow) rights->Or(MJ_HU_ALL_PUNGS);
    if (!pungKong) rights->Or(MJ_HU_ALL_CHOWS);
  }
  return rights->IsEmpty() ? MJ_ACT_NONE : MJ_ACT_HU;
}

BYTE CGameRules::FindWaitingTiles(const BYTE counts[MJ_KIND_COUNT], const tagMeldItem* melds, BYTE meldCount,
                                  BYTE out[MJ_KIND_COUNT]) const {
  return WaitingTiles(counts, melds, meldCount, out, false);
}

BYTE CGameRules::WaitingTiles(const BYTE counts[MJ_KIND_COUNT], const tagMeldItem* melds, BYTE meldCount,
                              BYTE out[MJ_KIND_COUNT], bool firstOnly) const {
  BYTE found = 0;
  // Without a wildcard the hand and the tile must pass the first test of the split: whole melds
  // in every suit and the honours, the pair in exactly one (GroupsCanSplit). The hand's part of
  // that test is counted once; each tile then only changes its own suit or honour.
  auto honourClass = [](int c) { return c == 0 || c == 3 ? 0 : (c == 2 || c == 5 ? 1 : -1); };
  int suitRest[3] = {}, suitOnes = 0, suitTwos = 0, honourPairs = 0, honourBad = 0;
  if (!HasWildcard()) {
    for (int g = 0; g < 3; ++g) {
      int sum = 0;
      for (int v = 0; v < 9; ++v) sum += counts[g * 9 + v];
      suitRest[g] = sum % 3;
      suitOnes += suitRest[g] == 1;
      suitTwos += suitRest[g] == 2;
    }
    for (int i = 27; i < MJ_KIND_COUNT; ++i) {
      const int c = honourClass(counts[i]);
      honourPairs += c == 1;
      honourBad += c < 0;
    }
  }
  auto canSplitWith = [&](int t) {
    if (!IsHonourIndex(t)) {
      const int r = suitRest[t / 9], next = (r + 1) % 3;
      const int ones = suitOnes - (r == 1) + (next == 1), twos = suitTwos - (r == 2) + (next == 2);
      return ones == 0 && honourBad == 0 && twos + honourPairs == 1;
    }
    const int before = honourClass(counts[t]), after = honourClass(counts[t] + 1);
    const int bad = honourBad - (before < 0) + (after < 0), pairs = honourPairs - (before == 1) + (after == 1);
    return suitOnes == 0 && bad == 0 && suitTwos + pairs == 1;
  };
  for (int t = 0; t < MJ_KIND_COUNT; ++t) {
    if (!HasWildcard() && !canSplitWith(t)) continue;
    // Without a wildcard the tile must join a pair or meld with a tile of the hand: one of its
    // kind, or a neighbour within two in its suit.
    if (!HasWildcard() && counts[t] == 0) {
      bool neighbour = false;
      if (!IsHonourIndex(t)) {
        const int low = t - t % 9, high = low + 8;
        for (int d = -2; d <= 2 && !neighbour; ++d) {
          const int n = t + d;
          neighbour = n >= low && n <= high && counts[n] > 0;
        }
      }
      if (!neighbour) continue;
    }
    if (CheckWinningHand(counts, melds, meldCount, TileFromIndex(BYTE(t)), nullptr) == MJ_ACT_HU) {
      out[found++] = TileFromIndex(BYTE(t));
      if (firstOnly) break;
    }
  }
  return found;
}

BYTE CGameRules::FindListenDiscards(const BYTE counts[MJ_KIND_COUNT], const tagMeldItem* melds, BYTE meldCount,
                                    BYTE out[MJ_KIND_COUNT]) const {
  BYTE hand[MJ_KIND_COUNT];
  for (int i = 0; i < MJ_KIND_COUNT; ++i) {
    if (counts[i] > kMaxHandCount) return 0;
    hand[i] = counts[i];
  }
  BYTE found = 0;
  BYTE waits[MJ_KIND_COUNT];
  for (int k = 0; k < MJ_KIND_COUNT; ++k) {
    if (hand[k] == 0) continue;
    --hand[k];
    if (WaitingTiles(hand, melds, meldCount, waits, true) > 0) out[found++] = TileFromIndex(BYTE(k));
    ++hand[k];
  }
  return found;
}

BYTE CGameRules::FindListenTiles(const BYTE counts[MJ_KIND_COUNT], const tagMeldItem* melds, BYTE meldCount) const {
  BYTE hand[MJ_KIND_COUNT];
  for (int i = 0; i < MJ_KIND_COUNT; ++i) {
    if (counts[i] > kMaxHandCount) return MJ_ACT_NONE;
    hand[i] = counts[i];
  }
  BYTE waits[MJ_KIND_COUNT];
  for (int k = 0; k < MJ_KIND_COUNT; ++k) {
    if (hand[k] == 0) continue;
    --hand[k];
    const bool ready = WaitingTiles(hand, melds, meldCount, waits, true) > 0;
    ++hand[k];
    if (ready) return MJ_ACT_LISTEN;
  }
  return MJ_ACT_NONE;
}

}  // namespace mahjong
