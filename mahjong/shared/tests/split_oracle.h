// A brute-force reference for the meld analysis, written apart from the engine: it tries every
// pair and every multiset of pungs and chows against the counts. Slow and plain on purpose.
#pragma once

#include <array>
#include <vector>

namespace oracle {

using Counts = std::array<int, 34>;

struct Meld {
  bool pung;  // else a chow
  int low;    // kind of the pung, or the lowest kind of the chow
  bool operator<(const Meld& o) const { return pung != o.pung ? pung > o.pung : low < o.low; }
  bool operator==(const Meld& o) const { return pung == o.pung && low == o.low; }
};

struct Split {
  int pair;
  std::vector<Meld> melds;  // sorted
  bool operator<(const Split& o) const;
  bool operator==(const Split& o) const { return pair == o.pair && melds == o.melds; }
};

// Tile byte of a kind, written out here without the engine's tables.
unsigned char TileOf(int kind);
int KindOf(unsigned char tile);  // -1 when it is no kind

// Every distinct split of the counts into melds and exactly one pair.
std::vector<Split> AllSplits(const Counts& counts);

// The given melds are described by their kind bytes only. A hand wins when it splits and the
// given melds plus the found ones fit the four slots.
struct Verdict {
  bool win = false;
  unsigned rights = 0;  // the shape kinds, taken over all splits
};
Verdict Judge(const Counts& hand, const std::vector<unsigned char>& givenKinds);

// The kinds (0-33) whose addition makes the hand win. Tries every kind.
std::vector<int> Waits(const Counts& hand, const std::vector<unsigned char>& givenKinds);

// With jokers: the counts without the joker copies, and how many jokers stand for any kind.
bool WinsWithJokers(const Counts& realTiles, int jokers, int givenMelds);

}  // namespace oracle
