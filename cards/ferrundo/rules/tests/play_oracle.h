// A second reading of the partnership game's play types and comparisons, written apart from the
// engine from the table of play types, with every subset of a small hand tried by brute force.
#pragma once

#include "wire/types.h"

#include <vector>

namespace fer_oracle {

struct tagPlay {
  int type = 0;
  std::vector<BYTE> cards;
};

int Rank(BYTE card, int level);
int Classify(const std::vector<BYTE>& cards, int level);
bool Beats(const std::vector<BYTE>& table, const std::vector<BYTE>& next, int level);
// Every distinct non-empty subset of the hand that makes a play (hands of at most 16 cards).
std::vector<tagPlay> AllPlays(const std::vector<BYTE>& hand, int level);

}  // namespace fer_oracle
