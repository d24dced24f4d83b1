// A second reading of the Doudizhu play types, written apart from the engine: plays are rank
// histograms, classified straight from the table of play types, and a hand's plays are found by
// trying every sub-multiset of its ranks.
#pragma once

#include "wire/types.h"

#include <array>
#include <functional>

namespace dove_oracle {

// Ranks 3..17 (ace 14, two 15, small joker 16, big joker 17); index 0-2 unused.
using Histogram = std::array<int, 18>;

struct tagPlay {
  int type = 0;   // the engine's type numbers, 0 invalid
  int key = 0;    // the rank it is compared by
  int count = 0;  // number of cards
};

int RankOf(BYTE card);
Histogram HistogramOf(const BYTE* cards, int count);
tagPlay Classify(const Histogram& h);
bool Beats(const tagPlay& table, const tagPlay& next);

// Calls visit for every non-empty sub-multiset of the hand whose size is in sizes (a bit per
// size); visit returns false to stop. Returns false when stopped.
bool ForEachSubset(const Histogram& hand, std::uint32_t sizes,
                   const std::function<bool(const Histogram&)>& visit);
// True when some play of the hand beats the table's play.
bool CanBeat(const Histogram& hand, const tagPlay& table);

}  // namespace dove_oracle
