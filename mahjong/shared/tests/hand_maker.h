// Random hands for the reference tests and the benchmarks: drawn from a full set of 136 tiles,
// some built from melds and a pair and then disturbed, so that wins and near wins are common.
#pragma once

#include <random>
#include <vector>

#include "mahjong/shared/meld_item.h"

namespace handmaker {

struct tagHand {
  std::vector<BYTE> counts;  // 34 counts of the concealed tiles
  std::vector<mahjong::tagMeldItem> melds;
};

// `tiles` concealed tiles (at most 14) beside `melds` given melds; `changes` tiles of a built
// hand are swapped for random ones (-1: all tiles random).
tagHand MakeHand(std::mt19937& rng, int tiles, int melds, int changes);

}  // namespace handmaker
