/*
 * Builds a random test hand while keeping count of what is left of each of the 34 kinds, so that
 * the concealed tiles never hold more than four alike. A hand is either drawn tile by tile or put
 * together from groups and then disturbed by swaps; both ways collect kind indices, which become
 * counts only at the end.
 */
#include "hand_maker.h"

#include "mahjong/shared/tile.h"

namespace handmaker {

namespace {

constexpr BYTE kMeldKinds[] = {mahjong::MJ_ACT_CHI_LEFT, mahjong::MJ_ACT_CHI_CENTER, mahjong::MJ_ACT_CHI_RIGHT,
                               mahjong::MJ_ACT_PENG, mahjong::MJ_ACT_GANG};

// Gives 0 to n - 1, so n must be at least 1. The distribution is left to the standard library, so
// one seed may give other hands elsewhere.
int Pick(std::mt19937& rng, int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

// Takes one tile of a kind out of the set; false when none is left.
bool Take(std::vector<int>& left, int kind) {
  if (kind < 0 || kind >= mahjong::MJ_KIND_COUNT || left[kind] == 0) return false;
  --left[kind];
  return true;
}

}  // namespace

tagHand MakeHand(std::mt19937& rng, int tiles, int melds, int changes) {
  tagHand hand;
  hand.counts.assign(mahjong::MJ_KIND_COUNT, 0);
  std::vector<int> left(mahjong::MJ_KIND_COUNT, 4);
  for (int m = 0; m < melds; ++m) {
    mahjong::tagMeldItem item = {};
    item.kind = kMeldKinds[Pick(rng, 5)];
    // Kind and tile only matter to the analysis; the wall is not charged for them.
    const BYTE base = mahjong::TileFromIndex(BYTE(Pick(rng, 27)));
    item.centerTile = base;
    if (item.kind & mahjong::MJ_ACT_CHI_ANY) {
      // For example, value 5 gives centre 4 for a left chow and 6 for a right one, so the run
      // stays within 1 to 9.
      const int value = 2 + Pick(rng, 7);  // middle of a run 1-9
      item.centerTile = BYTE((base & 0xF0) | (value + (item.kind == mahjong::MJ_ACT_CHI_LEFT ? -1 : 0) +
                                              (item.kind == mahjong::MJ_ACT_CHI_RIGHT ? 1 : 0)));
    }
    hand.melds.push_back(item);
  }
  std::vector<int> kinds;
  if (changes >= 0) {
    // Melds and a pair first, as far as the count allows.
    while ((int)kinds.size() + 3 <= tiles - (tiles % 3 == 2 ? 2 : tiles % 3)) {
      std::vector<int> three;
      if (Pick(rng, 2) == 0) {
        const int k = Pick(rng, 34);
        three = {k, k, k};
      } else {
        // A run starts at value 1 to 7 of one suit and cannot cross into the next.
        const int k = Pick(rng, 3) * 9 + Pick(rng, 7);
        three = {k, k + 1, k + 2};
      }
      std::vector<int> saved = left;
      bool ok = true;
      for (int k : three) ok = ok && Take(left, k);
      if (!ok) {
        // A run may fail at its second or third tile; the tiles already taken must go back.
        left = saved;
        continue;
      }
      kinds.insert(kinds.end(), three.begin(), three.end());
    }
    while ((int)kinds.size() < tiles) {
      const int k = Pick(rng, 34);
      // Of 14 tiles the last 2 become a pair; of 13, one single tile remains.
      const int n = (tiles - (int)kinds.size()) >= 2 ? 2 : 1;
      if (left[k] < n) continue;
      for (int i = 0; i < n; ++i) {
        Take(left, k);
        kinds.push_back(k);
      }
    }
    for (int c = 0; c < changes && !kinds.empty(); ++c) {
      const int at = Pick(rng, (int)kinds.size());
      int k;
      do k = Pick(rng, 34);
      while (left[k] == 0);
      // The old tile returns only after the new one is picked.
      ++left[kinds[at]];
      Take(left, k);
      kinds[at] = k;
    }
  } else {
    while ((int)kinds.size() < tiles) {
      const int k = Pick(rng, 34);
      if (Take(left, k)) kinds.push_back(k);
    }
  }
  for (int k : kinds) ++hand.counts[k];
  return hand;
}

}  // namespace handmaker
