#include "tools/peer/mj_robot.h"

#include <algorithm>
#include <cstring>

namespace peer {

using namespace mahjong;

namespace {

// Depth-first over the kinds: at the lowest kind left a pung, a chow, the pair, a partial meld
// (pair, two neighbours, a gap), or what is left of it single. The value is 2 per meld, 1 per partial meld (melds
// and partials at most 4 together) and 1 for the pair.
class CSplitSearch {
 public:
  CSplitSearch(const BYTE counts[MJ_KIND_COUNT], int melds) : melds_(melds) { std::memcpy(c_, counts, sizeof(c_)); }

  int Best() {
    Visit(0);
    return best_;
  }

 private:
  static bool Suit(int i) { return !IsHonourIndex(i); }

  int Value() const { return 2 * melds_ + std::min(partials_, std::max(0, 4 - melds_)) + (pair_ ? 1 : 0); }

  void Visit(int i) {
    while (i < MJ_KIND_COUNT && c_[i] == 0) ++i;
    if (i == MJ_KIND_COUNT) {
      best_ = std::max(best_, Value());
      return;
    }
    // No tile adds more than a meld's two thirds: a branch that cannot beat the best ends.
    int rest = 0;
    for (int k = i; k < MJ_KIND_COUNT; ++k) rest += c_[k];
    if (best_ >= 9 || Value() + (2 * rest + 2) / 3 <= best_) return;
    const int v = i % 9;
    if (c_[i] >= 3) Take(i, i, i);
    if (Suit(i) && v <= 6 && c_[i + 1] > 0 && c_[i + 2] > 0) Take(i, i + 1, i + 2);
    if (c_[i] >= 2 && !pair_) {
      c_[i] -= 2;
      pair_ = true;
      Visit(i);
      pair_ = false;
      c_[i] += 2;
    }
    if (melds_ + partials_ < 4) {
      if (c_[i] >= 2) TakePartial(i, i);
      if (Suit(i) && v <= 7 && c_[i + 1] > 0) TakePartial(i, i + 1);
      if (Suit(i) && v <= 6 && c_[i + 2] > 0) TakePartial(i, i + 2);
    }
    // Every group holding kind i starts at i (the kinds below are used up): what is left of it
    // stays single.
    const BYTE left = c_[i];
    c_[i] = 0;
    Visit(i + 1);
    c_[i] = left;
  }

  void Take(int a, int b, int c) {
    --c_[a], --c_[b], --c_[c];
    ++melds_;
    Visit(a);
    --melds_;
    ++c_[a], ++c_[b], ++c_[c];
  }

  void TakePartial(int a, int b) {
    --c_[a], --c_[b];
    ++partials_;
    Visit(a);
    --partials_;
    ++c_[a], ++c_[b];
  }

  BYTE c_[MJ_KIND_COUNT];
  int melds_;
  int partials_ = 0;
  bool pair_ = false;
  int best_ = 0;
};

int TileTotal(const BYTE counts[MJ_KIND_COUNT]) {
  int n = 0;
  for (int i = 0; i < MJ_KIND_COUNT; ++i) n += counts[i];
  return n;
}

bool Sound(const BYTE counts[MJ_KIND_COUNT], BYTE melds) {
  for (int i = 0; i < MJ_KIND_COUNT; ++i)
    if (counts[i] > 4) return false;
  return melds <= 4 && TileTotal(counts) <= 14;
}

// How much the hand's other tiles lean on kind `i`: lone honours least, then suit tiles with few
// neighbours.
int Need(const BYTE counts[MJ_KIND_COUNT], int i) {
  int score = counts[i] * 10;
  if (!IsHonourIndex(i)) {
    const int v = i % 9;
    for (int d = -2; d <= 2; ++d) {
      if (d == 0 || v + d < 0 || v + d > 8) continue;
      score += counts[i + d] * (d == -1 || d == 1 ? 4 : 2);
    }
    score += 1;
  }
  return score;
}

}  // namespace

int WinDistance(const BYTE counts[MJ_KIND_COUNT], BYTE melds) {
  if (!Sound(counts, melds)) return 8;
  return 8 - CSplitSearch(counts, melds).Best();
}

BYTE NearestDiscard(const BYTE counts[MJ_KIND_COUNT], BYTE melds) {
  if (!Sound(counts, melds)) return 0;
  BYTE work[MJ_KIND_COUNT];
  std::memcpy(work, counts, sizeof(work));
  int bestDistance = 1 << 30, bestNeed = 1 << 30;
  BYTE best = 0;
  for (int i = 0; i < MJ_KIND_COUNT; ++i) {
    if (work[i] == 0) continue;
    --work[i];
    const int distance = WinDistance(work, melds);
    ++work[i];
    const int need = Need(work, i);
    if (distance < bestDistance || (distance == bestDistance && need <= bestNeed)) {
      bestDistance = distance;
      bestNeed = need;
      best = TileFromIndex(BYTE(i));
    }
  }
  return best;
}

BYTE HelpfulChow(const BYTE counts[MJ_KIND_COUNT], BYTE melds, BYTE offers, BYTE tile) {
  if (!Sound(counts, melds) || melds >= 4 || !IsIndexableTile(tile)) return 0;
  const int now = WinDistance(counts, melds);
  BYTE best = 0;
  int bestDistance = now;
  for (BYTE action : {MJ_ACT_CHI_LEFT, MJ_ACT_CHI_CENTER, MJ_ACT_CHI_RIGHT}) {
    if ((offers & action) == 0) continue;
    BYTE meld[4];
    if (CGameRules::MeldTilesFor(action, tile, meld) != 3) continue;
    // The two tiles from the hand.
    BYTE after[MJ_KIND_COUNT];
    std::memcpy(after, counts, sizeof(after));
    bool skipped = false, holds = true;
    for (int k = 0; k < 3 && holds; ++k) {
      if (!skipped && meld[k] == tile) {
        skipped = true;
        continue;
      }
      holds = CGameRules::RemoveTileFromCounts(after, meld[k]);
    }
    if (!holds || !skipped) continue;
    const BYTE discard = NearestDiscard(after, BYTE(melds + 1));
    if (discard == 0 || !CGameRules::RemoveTileFromCounts(after, discard)) continue;
    const int distance = WinDistance(after, BYTE(melds + 1));
    if (distance < bestDistance) {
      bestDistance = distance;
      best = action;
    }
  }
  return best;
}

BYTE ListenDiscard(const CGameRules& rules, const BYTE counts[MJ_KIND_COUNT], const tagMeldItem* melds,
                   BYTE meldCount, const BYTE seen[MJ_KIND_COUNT]) {
  BYTE discards[MJ_KIND_COUNT];
  const BYTE n = rules.FindListenDiscards(counts, melds, meldCount, discards);
  BYTE best = 0;
  int bestLive = -1;
  for (BYTE k = 0; k < n; ++k) {
    BYTE after[MJ_KIND_COUNT];
    std::memcpy(after, counts, sizeof(after));
    if (!CGameRules::RemoveTileFromCounts(after, discards[k])) continue;
    BYTE waits[MJ_KIND_COUNT];
    const BYTE w = rules.FindWaitingTiles(after, melds, meldCount, waits);
    if (w == 0) continue;
    int live = 0;
    for (BYTE j = 0; j < w; ++j) {
      const BYTE index = TileToIndex(waits[j]);
      if (index < MJ_KIND_COUNT) live += std::max(0, 4 - int(seen[index]));
    }
    if (live > bestLive) {
      bestLive = live;
      best = discards[k];
    }
  }
  return best;
}

}  // namespace peer
