// Splitting a concealed hand into melds and one pair, and the winning-hand and listen checks
// built on it. SplitIntoMelds lists every split by trying each combination of candidate melds,
// as the programs' callers expect (duplicates included). The winning check without a wildcard
// only needs to know which shapes of split exist, so it searches directly instead. Without a
// wildcard the listen questions (asked for every discard by an automatic player) read the waits
// from the counts of each suit instead of checking every tile; with one, from how many wildcards
// each suit needs to be whole.
#include <cstdint>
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

namespace {

// The waits found from the counts of each group instead of a winning check per tile. A group is
// a suit (nine kinds) or one honour kind; a hand wins when every group is whole (melds, plus the
// pair when its count leaves two over threes) and exactly one group holds the pair.
constexpr int kGroupCount = 10;
constexpr int GroupFirst(int g) { return g < 3 ? g * 9 : 24 + g; }
constexpr int GroupSize(int g) { return g < 3 ? 9 : 1; }
constexpr int GroupOf(int index) { return index < 27 ? index / 9 : index - 24; }

// Melds only, from the lowest kind up: what is left of a kind modulo three must start chows there
// (three equal chows take the tiles of three pungs).
bool MeldsOnly(const int* c, int n) {
  int startedBefore = 0, startedTwoBefore = 0;
  for (int i = 0; i < n; ++i) {
    const int have = c[i] - startedBefore - startedTwoBefore;
    if (have < 0) return false;
    const int chows = have % 3;
    if (chows > 0 && i + 2 >= n) return false;
    startedTwoBefore = startedBefore;
    startedBefore = chows;
  }
  return true;
}

bool GroupWhole(const BYTE* c, int n) {
  if (n == 1) return c[0] != 1 && c[0] != 4;
  int w[9], sum = 0, weighted = 0;
  for (int i = 0; i < n; ++i) {
    sum += w[i] = c[i];
    weighted += i * c[i];
  }
  const int rest = sum % 3;
  if (rest == 1) return false;
  if (rest == 0) return MeldsOnly(w, n);
  // Every meld adds a multiple of three to the sum of kind times count, so the pair's kind p
  // leaves 2p: only every third kind can hold it.
  for (int p = (2 * weighted) % 3; p < n; p += 3) {
    if (w[p] < 2) continue;
    w[p] -= 2;
    const bool whole = MeldsOnly(w, n);
    w[p] += 2;
    if (whole) return true;
  }
  return false;
}

class CWaitFinder {
 public:
  explicit CWaitFinder(const BYTE counts[MJ_KIND_COUNT]) {
    std::memcpy(c_, counts, MJ_KIND_COUNT);
    for (int g = 0; g < kGroupCount; ++g) Evaluate(g);
  }

  // Kinds (bits by index) that make the hand whole; with firstOnly the lowest one at most.
  uint64_t Waits(bool firstOnly) {
    int bad = -1, pairs = 0;
    for (int g = 0; g < kGroupCount; ++g) {
      if (!whole_[g]) {
        if (bad >= 0) return 0;  // one tile mends one group at most
        bad = g;
      } else {
        pairs += sum_[g] % 3 == 2;
      }
    }
    uint64_t found = 0;
    for (int g = bad >= 0 ? bad : 0; g < kGroupCount; ++g) {
      const int others = pairs - (whole_[g] && sum_[g] % 3 == 2);
      const int rest = (sum_[g] + 1) % 3;
      if (rest != 1 && others + (rest == 2) == 1) {
        found |= Completions(g);
        if (firstOnly && found != 0) return found & (~found + 1);
      }
      if (bad >= 0) break;
    }
    return found;
  }

  // The hand without one tile of `index` (which it holds); Restore undoes it.
  void Remove(int index) {
    const int g = GroupOf(index);
    saved_ = {g, whole_[g], known_[g], completions_[g]};
    --c_[index];
    --sum_[g];
    known_[g] = false;
    whole_[g] = GroupWhole(c_ + GroupFirst(g), GroupSize(g));
  }
  void Restore(int index) {
    const int g = saved_.group;
    ++c_[index];
    ++sum_[g];
    whole_[g] = saved_.whole;
    known_[g] = saved_.known;
    completions_[g] = saved_.completions;
  }

 private:
  void Evaluate(int g) {
    const int first = GroupFirst(g), n = GroupSize(g);
    sum_[g] = 0;
    for (int i = 0; i < n; ++i) sum_[g] += c_[first + i];
    whole_[g] = GroupWhole(c_ + first, n);
    known_[g] = false;
  }

  // Kinds of the group whose tile makes it whole; kept, since the other discards leave it as is.
  uint64_t Completions(int g) {
    if (known_[g]) return completions_[g];
    const int first = GroupFirst(g), n = GroupSize(g);
    BYTE* c = c_ + first;
    uint64_t mask = 0;
    for (int t = 0; t < n; ++t) {
      // The tile joins a pair or meld with a tile of its kind or a neighbour within two.
      bool touches = c[t] > 0;
      for (int d = 1; d <= 2 && !touches; ++d) touches = (t - d >= 0 && c[t - d] > 0) || (t + d < n && c[t + d] > 0);
      if (!touches) continue;
      ++c[t];
      if (GroupWhole(c, n)) mask |= uint64_t(1) << (first + t);
      --c[t];
    }
    known_[g] = true;
    completions_[g] = mask;
    return mask;
  }

  struct tagSaved {
    int group;
    bool whole;
    bool known;
    uint64_t completions;
  };

  BYTE c_[MJ_KIND_COUNT];
  int sum_[kGroupCount];
  bool whole_[kGroupCount];
  bool known_[kGroupCount];
  uint64_t completions_[kGroupCount] = {};
  tagSaved saved_ = {};
};

// With a wildcard kind a hand splits exactly when its wildcards can be read as kinds that make it
// split (a wildcard read as its own kind is one of those readings). So the other kinds are
// counted apart, and each group is asked how many wildcards it needs to be whole: without the
// pair and with it. The wildcards left over always make whole melds of their own, since the hand
// has 3n + 2 tiles.
constexpr int kNoWay = 1000;

// Fewest wildcards that make one suit's nine counts melds (and the pair, with `withPair`), over
// the chows still open from the two kinds before: a chow started at a kind needs the next two.
// Three equal chows take the tiles of three pungs, so two a start are enough.
void SuitWildcardsNeeded(const BYTE* c, int* without, int* with) {
  // cost[p][q][pair]: p chows started at the kind before, q two kinds before.
  int cost[3][3][2], next[3][3][2];
  for (auto& a : cost)
    for (auto& b : a) b[0] = b[1] = kNoWay;
  cost[0][0][0] = 0;
  for (int i = 0; i < 9; ++i) {
    for (auto& a : next)
      for (auto& b : a) b[0] = b[1] = kNoWay;
    const int real = c[i];
    const int maxStart = i <= 6 ? 2 : 0;
    for (int p = 0; p < 3; ++p)
      for (int q = 0; q < 3; ++q)
        for (int pair = 0; pair < 2; ++pair) {
          const int base = cost[p][q][pair];
          if (base >= kNoWay) continue;
          for (int s = 0; s <= maxStart; ++s)
            for (int here = 0; here <= 1 - pair; ++here) {
              // Chows through this kind and the pair take its tiles first; what is left makes pungs.
              const int rest = real - (p + q + s) - 2 * here;
              const int wild = rest >= 0 ? (3 - rest % 3) % 3 : -rest;
              int& slot = next[s][p][pair | here];
              if (base + wild < slot) slot = base + wild;
            }
        }
    std::memcpy(cost, next, sizeof(cost));
  }
  *without = cost[0][0][0];
  *with = cost[0][0][1];
}

void HonourWildcardsNeeded(int c, int* without, int* with) {
  *without = (3 - c % 3) % 3;
  *with = c < 2 ? 2 - c : (3 - (c - 2) % 3) % 3;
}

class CWildcardWaits {
 public:
  CWildcardWaits(const BYTE counts[MJ_KIND_COUNT], int wildcard) : wildcard_(wildcard) {
    std::memcpy(c_, counts, MJ_KIND_COUNT);
    wild_ = c_[wildcard];
    c_[wildcard] = 0;
    for (int g = 0; g < kGroupCount; ++g) Evaluate(g, &without_[g], &with_[g]);
  }

  // The hand with one more wildcard splits: then some tile completes it (the wildcard's reading).
  bool AnyWait() const { return Fits(-1, 0, 0, wild_ + 1); }

  // The hand plus a tile of `index` splits.
  bool Completes(int index) {
    if (index == wildcard_) return AnyWait();
    const int g = GroupOf(index);
    if (Isolated(index)) {
      // Nothing within two of it: it makes a meld with two wildcards, or the pair with one.
      return Fits(g, without_[g] + 2, without_[g] + 1 < with_[g] + 2 ? without_[g] + 1 : with_[g] + 2, wild_);
    }
    ++c_[index];
    int without = 0, with = 0;
    Evaluate(g, &without, &with);
    --c_[index];
    return Fits(g, without, with, wild_);
  }

  // The hand without one tile of `index` (which it holds), then with one more wildcard, splits.
  bool ReadyWithout(int index) {
    if (index == wildcard_) return Fits(-1, 0, 0, wild_);
    const int g = GroupOf(index);
    --c_[index];
    int without = 0, with = 0;
    Evaluate(g, &without, &with);
    ++c_[index];
    return Fits(g, without, with, wild_ + 1);
  }

 private:
  // A suit kind with no tile of its own or within two of it in the hand.
  bool Isolated(int index) const {
    if (index >= 27 || c_[index] > 0) return false;
    const int first = index / 9 * 9;
    for (int d = 1; d <= 2; ++d)
      if ((index - d >= first && c_[index - d] > 0) || (index + d < first + 9 && c_[index + d] > 0)) return false;
    return true;
  }

  void Evaluate(int g, int* without, int* with) const {
    if (GroupSize(g) == 1)
      HonourWildcardsNeeded(c_[GroupFirst(g)], without, with);
    else
      SuitWildcardsNeeded(c_ + GroupFirst(g), without, with);
  }

  // Group `changed` (or none) has other needs; the pair goes where it costs least.
  bool Fits(int changed, int changedWithout, int changedWith, int wild) const {
    int sum = 0, best = kNoWay;
    for (int g = 0; g < kGroupCount; ++g) {
      const int without = g == changed ? changedWithout : without_[g];
      const int with = g == changed ? changedWith : with_[g];
      sum += without;
      if (with - without < best) best = with - without;
    }
    return sum + best <= wild;
  }

  BYTE c_[MJ_KIND_COUNT];
  int wildcard_;
  int wild_;
  int without_[kGroupCount];
  int with_[kGroupCount];
};

// The hand counts (at most four a kind) and the given melds fit a split once `added` tiles join.
bool WaitShapeFits(const BYTE counts[MJ_KIND_COUNT], const tagMeldItem* melds, BYTE meldCount, int added) {
  BYTE hand[MJ_KIND_COUNT];
  for (int i = 0; i < MJ_KIND_COUNT; ++i) {
    if (counts[i] > kMaxHandCount) return false;
    hand[i] = counts[i];
  }
  hand[0] = BYTE(hand[0] + added);
  tagHandShape shape;
  return ReadShape(hand, melds, meldCount, kMaxSplitCount, &shape);
}

}  // namespace

BYTE CGameRules::WaitingTiles(const BYTE counts[MJ_KIND_COUNT], const tagMeldItem* melds, BYTE meldCount,
                              BYTE out[MJ_KIND_COUNT], bool firstOnly) const {
  BYTE found = 0;
  if (HasWildcard()) {
    // A split exists exactly when the winning check finds one, whatever its shape.
    if (!WaitShapeFits(counts, melds, meldCount, 1)) return 0;
    CWildcardWaits waits(counts, wildcard_);
    if (!waits.AnyWait()) return 0;
    for (int t = 0; t < MJ_KIND_COUNT; ++t) {
      if (waits.Completes(t)) {
        out[found++] = TileFromIndex(BYTE(t));
        if (firstOnly) break;
      }
    }
    return found;
  }
  // Without a wildcard a split exists exactly when the groups are whole, whatever the rule set.
  if (!WaitShapeFits(counts, melds, meldCount, 1)) return 0;
  const uint64_t waits = CWaitFinder(counts).Waits(firstOnly);
  for (int t = 0; t < MJ_KIND_COUNT; ++t)
    if (waits & (uint64_t(1) << t)) out[found++] = TileFromIndex(BYTE(t));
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
  if (!HasWildcard()) {
    if (!WaitShapeFits(counts, melds, meldCount, 0)) return 0;
    CWaitFinder finder(counts);
    for (int k = 0; k < MJ_KIND_COUNT; ++k) {
      if (hand[k] == 0) continue;
      finder.Remove(k);
      if (finder.Waits(true) != 0) out[found++] = TileFromIndex(BYTE(k));
      finder.Restore(k);
    }
    return found;
  }
  if (!WaitShapeFits(counts, melds, meldCount, 0)) return 0;
  CWildcardWaits waits(counts, wildcard_);
  for (int k = 0; k < MJ_KIND_COUNT; ++k)
    if (hand[k] > 0 && waits.ReadyWithout(k)) out[found++] = TileFromIndex(BYTE(k));
  return found;
}

BYTE CGameRules::FindListenTiles(const BYTE counts[MJ_KIND_COUNT], const tagMeldItem* melds, BYTE meldCount) const {
  BYTE hand[MJ_KIND_COUNT];
  for (int i = 0; i < MJ_KIND_COUNT; ++i) {
    if (counts[i] > kMaxHandCount) return MJ_ACT_NONE;
    hand[i] = counts[i];
  }
  if (!HasWildcard()) {
    if (!WaitShapeFits(counts, melds, meldCount, 0)) return MJ_ACT_NONE;
    CWaitFinder finder(counts);
    for (int k = 0; k < MJ_KIND_COUNT; ++k) {
      if (hand[k] == 0) continue;
      finder.Remove(k);
      const bool ready = finder.Waits(true) != 0;
      finder.Restore(k);
      if (ready) return MJ_ACT_LISTEN;
    }
    return MJ_ACT_NONE;
  }
  if (!WaitShapeFits(counts, melds, meldCount, 0)) return MJ_ACT_NONE;
  CWildcardWaits waits(counts, wildcard_);
  for (int k = 0; k < MJ_KIND_COUNT; ++k)
    if (hand[k] > 0 && waits.ReadyWithout(k)) return MJ_ACT_LISTEN;
  return MJ_ACT_NONE;
}

}  // namespace mahjong
