// A second, independent model of what a legal follow is, for checking the engine by brute
// force. It shares no code with the engine: cards are placed on explicit ladders (the order of
// the faces within a suit, the trump ladder above them) and groups are counted from multisets.
#pragma once

#include <cstdint>
#include <vector>

namespace oracle {

using Cards = std::vector<std::uint8_t>;

struct Trump {
  std::uint8_t suit;  // 0x00..0x30, 0x40 no trump suit, 255 unknown
  std::uint8_t rank;  // 1..13, 0 unknown
};

enum class Kind { Invalid, Single, Pair, Tractor, Throw };

bool IsTrumpCard(const Trump& t, std::uint8_t card);
// 0x40 for trumps, else the suit nibble.
std::uint8_t SuitOf(const Trump& t, std::uint8_t card);
// Position on its suit's ladder; two pairs are adjacent when their positions differ by one.
int LadderPos(const Trump& t, std::uint8_t card);
// Highest first, as players hold their cards.
Cards Ordered(const Trump& t, Cards cards);

Kind Classify(const Trump& t, const Cards& cards);
int PairCount(const Trump& t, const Cards& cards);
// Cards in tractors and the longest tractor in pairs, found by walking the pairs from the top.
struct TractorInfo {
  int cards = 0;
  int longest = 0;
};
TractorInfo Tractors(const Trump& t, const Cards& cards);

bool IsLegalFollow(const Trump& t, const Cards& follow, const Cards& lead, const Cards& hand);

}  // namespace oracle
