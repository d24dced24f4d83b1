/*
 * Works out which type a set of cards makes and whether one play beats another. Classify reduces
 * the cards to counts per rank and returns a type code, 0 for no play. Beats classifies both sides
 * and compares the codes first, then ranks, tops or suits, while AllPlays runs Classify over the
 * distinct subsets of a hand. Nothing is kept between calls, so the level is passed each time.
 */
#include "cards/ferrundo/rules/tests/play_oracle.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace fer_oracle {
namespace {

int Face(BYTE c) { return c & 0x0F; }
int Suit(BYTE c) { return c >> 4; }

// Distinct faces (ace 1), each with its count; jokers excluded.
bool FacesConsecutive(std::vector<int> faces) {
  if (faces.empty()) return false;
  std::sort(faces.begin(), faces.end());
  auto run = [](const std::vector<int>& f) {
    for (size_t i = 1; i < f.size(); ++i)
      if (f[i] != f[i - 1] + 1) return false;
    return true;
  };
  if (run(faces)) return true;
  // The ace is tried as 1 first, then as 14: {1, 12, 13} becomes {12, 13, 14} and passes, while
  // {1, 2, 13} fails both ways.
  if (faces.front() != 1) return false;
  std::vector<int> high(faces.begin() + 1, faces.end());
  high.push_back(14);
  return run(high);
}

// The run's top: the highest face, the ace 14 unless the run holds a two.
int Top(const std::vector<BYTE>& cards) {
  bool two = false;
  for (BYTE c : cards) two = two || Face(c) == 2;
  int top = 0;
  for (BYTE c : cards) top = std::max(top, Face(c) == 1 ? (two ? 1 : 14) : Face(c));
  return top;
}

}  // namespace

int Rank(BYTE card, int level) {
  if (card == 0x4E) return 17;
  if (card == 0x4F) return 18;
  if (Face(card) == level) return 15;
  return Face(card) == 1 ? 14 : Face(card);
}

int Classify(const std::vector<BYTE>& cards, int level) {
  const int n = int(cards.size());
  if (n == 0) return 0;
  std::array<int, 19> byRank{};
  int distinct = 0;
  bool joker = false;
  for (BYTE c : cards) {
    distinct += byRank[Rank(c, level)]++ == 0;
    joker = joker || Suit(c) == 4;
  }
  int bigJ = 0, smallJ = 0;
  for (BYTE c : cards) {
    bigJ += c == 0x4F;
    smallJ += c == 0x4E;
  }
  if (n == 4 && bigJ == 2 && smallJ == 2) return 17;
  if (distinct == 1) {
    static const int kOfAKind[9] = {0, 1, 2, 4, 9, 12, 14, 15, 16};
    if (n <= 8) return kOfAKind[n];
    return 0;
  }
  std::multiset<int> faces;
  for (BYTE c : cards) faces.insert(Face(c));
  // Faces, not ranks, are compared, so a five, ten or king that is the level card still counts.
  if (n == 3 && faces == std::multiset<int>{5, 10, 13}) {
    const bool suited = Suit(cards[0]) == Suit(cards[1]) && Suit(cards[1]) == Suit(cards[2]);
    return suited ? 11 : 10;
  }
  auto facesWith = [&](int count) {
    std::vector<int> f;
    for (int rank = 0; rank <= 18; ++rank)
      if (byRank[rank] == count) {
        // Ranks are turned back into faces so that a level card keeps its natural place in a run:
        // at level 7 the cards 6-7-8 have ranks 6, 15, 8 but yield faces 6, 8, 7.
        for (BYTE c : cards)
          if (Rank(c, level) == rank) {
            f.push_back(Face(c));
            break;
          }
      }
    return f;
  };
  auto allOf = [&](int count) {
    for (int k : byRank)
      if (k != 0 && k != count) return false;
    return true;
  };
  if (!joker && allOf(1) && n >= 3 && FacesConsecutive(facesWith(1))) {
    bool oneSuit = true;
    for (BYTE c : cards) oneSuit = oneSuit && Suit(c) == Suit(cards[0]);
    return n == 5 && oneSuit ? 13 : 3;
  }
  if (!joker && allOf(2) && n >= 4 && FacesConsecutive(facesWith(2))) return 6;
  if (!joker && allOf(3) && n >= 6 && FacesConsecutive(facesWith(3))) return 7;
  const auto twos = facesWith(2), threes = facesWith(3);
  if (n == 5 && twos.size() == 1 && threes.size() == 1) return 5;
  auto noJokerIn = [&](int count) {
    // Joker faces are 14 and 15, so without this test a pair of kings and a pair of 0x4E would
    // look consecutive.
    return byRank[17] != count && byRank[18] != count;
  };
  if (n >= 10 && twos.size() >= 2 && threes.size() >= 2 && noJokerIn(2) && noJokerIn(3) &&
      FacesConsecutive(twos) && FacesConsecutive(threes))
    return 8;
  return 0;
}

bool Beats(const std::vector<BYTE>& table, const std::vector<BYTE>& next, int level) {
  const int t = Classify(table, level), x = Classify(next, level);
  if (x == 0) return false;
  auto lowest = [&](const std::vector<BYTE>& c) {
    int r = 99;
    for (BYTE b : c) r = std::min(r, Rank(b, level));
    return r;
  };
  auto highestTriple = [&](const std::vector<BYTE>& c) {
    std::map<int, int> byRank;
    for (BYTE b : c) ++byRank[Rank(b, level)];
    int r = 0;
    for (auto [rank, k] : byRank)
      if (k == 3) r = std::max(r, rank);
    return r;
  };
  // Codes from 9 up beat anything below 9 whatever the card counts; among themselves the higher
  // code wins.
  if (x >= 9) {
    if (t < 9) return true;
    if (x != t) return x > t;
    if (x == 11) return Suit(next[0]) > Suit(table[0]);
    if (x == 13) return Top(next) != Top(table) ? Top(next) > Top(table) : Suit(next[0]) > Suit(table[0]);
    // Two plays of type 10, or two of type 17, tie here, and a tie does not beat the table.
    return lowest(next) > lowest(table);
  }
  // Below 9 a different type wins only with the same number of cards and a higher code: a type 5
  // beats a five-card type 3.
  if (x != t) return table.size() == next.size() && x > t;
  switch (x) {
    case 1: case 2: case 4: return lowest(next) > lowest(table);
    case 3: case 6: case 7: return table.size() == next.size() && Top(next) > Top(table);
    case 5: case 8: return highestTriple(next) > highestTriple(table);
    default: return false;
  }
}

std::vector<tagPlay> AllPlays(const std::vector<BYTE>& hand, int level) {
  std::vector<tagPlay> out;
  std::set<std::vector<BYTE>> seen;
  const int n = int(hand.size());
  for (unsigned mask = 1; mask < (1u << n); ++mask) {
    std::vector<BYTE> pick;
    for (int i = 0; i < n; ++i)
      if (mask >> i & 1u) pick.push_back(hand[i]);
    std::vector<BYTE> key = pick;
    std::sort(key.begin(), key.end());
    // The sorted key ignores position, so equal cards from different places in the hand give one
    // play; pick itself keeps the hand's order.
    if (!seen.insert(key).second) continue;
    const int type = Classify(pick, level);
    if (type != 0) out.push_back({type, pick});
  }
  return out;
}

}  // namespace fer_oracle
