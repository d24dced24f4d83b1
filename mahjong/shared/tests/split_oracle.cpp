/*
 * Decides by plain exhaustive search whether a hand of tile counts breaks up into one pair and
 * melds, as a slow but simple reference for a faster engine. Search tries each pair and hands the
 * rest to Pick, which backtracks over a fixed meld list; given a list it collects the splits,
 * given null it stops at the first. Judge and AllSplits use the collecting mode, Waits and
 * WinsWithJokers the stopping one. Given melds enter only as slots taken, and for Judge as kinds.
 */
#include "split_oracle.h"

#include <algorithm>
#include <functional>

namespace oracle {

bool Split::operator<(const Split& o) const {
  if (pair != o.pair) return pair < o.pair;
  return std::lexicographical_compare(melds.begin(), melds.end(), o.melds.begin(), o.melds.end());
}

unsigned char TileOf(int kind) {
  static const unsigned char suits[3] = {0x00, 0x10, 0x20};
  if (kind < 27) return (unsigned char)(suits[kind / 9] + 1 + kind % 9);
  return (unsigned char)(0x31 + (kind - 27));
}

int KindOf(unsigned char tile) {
  for (int k = 0; k < 34; ++k)
    if (TileOf(k) == tile) return k;
  return -1;
}

namespace {

std::vector<Meld> AllMelds() {
  std::vector<Meld> all;
  for (int k = 0; k < 34; ++k) all.push_back({true, k});
  // A run starts at the seventh kind of a suit at the latest, so it cannot cross into the next
  // suit or the honours.
  for (int suit = 0; suit < 3; ++suit)
    for (int v = 0; v < 7; ++v) all.push_back({false, suit * 9 + v});
  return all;
}

int Total(const Counts& c) {
  int s = 0;
  for (int n : c) s += n;
  return s;
}

}  // namespace

namespace {

const std::vector<Meld>& MeldList() {
  static const std::vector<Meld> melds = AllMelds();
  return melds;
}

// Melds are taken in list order, repeats allowed, so every multiset comes once. Returns true to
// stop early once a split is found and `all` is null.
bool Pick(Counts& rest, int pair, size_t from, int needed, std::vector<Meld>& chosen, std::vector<Split>* all) {
  const std::vector<Meld>& melds = MeldList();
  if ((int)chosen.size() == needed) {
    for (int n : rest)
      if (n != 0) return false;
    if (all == nullptr) return true;
    Split s{pair, chosen};
    std::sort(s.melds.begin(), s.melds.end());
    all->push_back(s);
    // False keeps the search going, so with a list Search too returns false and callers have to
    // look at the list.
    return false;
  }
  for (size_t m = from; m < melds.size(); ++m) {
    const Meld& meld = melds[m];
    const int span = meld.pung ? 1 : 3;
    const int take = meld.pung ? 3 : 1;
    bool ok = true;
    for (int d = 0; d < span; ++d) ok = ok && rest[meld.low + d] >= take;
    if (!ok) continue;
    for (int d = 0; d < span; ++d) rest[meld.low + d] -= take;
    chosen.push_back(meld);
    // Passing m, not m + 1, allows the same meld again. The undo below runs before the stop test,
    // so rest and chosen come back unchanged.
    const bool stop = Pick(rest, pair, m, needed, chosen, all);
    chosen.pop_back();
    for (int d = 0; d < span; ++d) rest[meld.low + d] += take;
    if (stop) return true;
  }
  return false;
}

bool Search(const Counts& counts, std::vector<Split>* all) {
  const int total = Total(counts);
  if (total < 2 || (total - 2) % 3 != 0) return false;
  const int needed = (total - 2) / 3;
  for (int pair = 0; pair < 34; ++pair) {
    if (counts[pair] < 2) continue;
    Counts rest = counts;
    rest[pair] -= 2;
    std::vector<Meld> chosen;
    if (Pick(rest, pair, 0, needed, chosen, all)) return true;
  }
  return false;
}

bool FitsSlots(const Counts& hand, size_t givenMelds) {
  const int total = Total(hand);
  if (total > 14 || givenMelds > 4) return false;
  // With two given melds 8 tiles fit, 2 + 2 slots, and 11 do not; sizes other than 3k+2 pass here
  // and fail in Search.
  return !(total >= 2 && (total - 2) % 3 == 0 && givenMelds + (total - 2) / 3 > 4);
}

}  // namespace

std::vector<Split> AllSplits(const Counts& counts) {
  std::vector<Split> found;
  Search(counts, &found);
  std::sort(found.begin(), found.end());
  return found;
}

Verdict Judge(const Counts& hand, const std::vector<unsigned char>& givenKinds) {
  Verdict v;
  if (!FitsSlots(hand, givenKinds.size())) return v;
  // Rights add up over the splits: 11122233344 with a given run reads as three pungs (0x01) or as
  // three runs (0x02), giving 0x03.
  for (const Split& s : AllSplits(hand)) {
    // The shape looks at four slots: the given kinds, the found melds, then empty slots.
    std::vector<unsigned char> slots = givenKinds;
    for (const Meld& m : s.melds) slots.push_back(m.pung ? 0x08 : 0x01);
    while (slots.size() < 4) slots.push_back(0);
    int pungOrKong = 0, chow = 0;
    for (unsigned char k : slots) {
      if (k == 0x08 || k == 0x10) ++pungOrKong;
      if (k == 0x01 || k == 0x02 || k == 0x04) ++chow;
    }
    if (pungOrKong > 0 && pungOrKong < 4) v.rights |= 0x01;
    if (pungOrKong == 0) v.rights |= 0x02;
    if (chow == 0) v.rights |= 0x04;
    v.win = true;
  }
  return v;
}

std::vector<int> Waits(const Counts& hand, const std::vector<unsigned char>& givenKinds) {
  std::vector<int> waits;
  for (int t = 0; t < 34; ++t) {
    Counts with = hand;
    // May make five of a kind, so a kind held four times still counts as a wait if the shape fits.
    ++with[t];
    if (FitsSlots(with, givenKinds.size()) && Search(with, nullptr)) waits.push_back(t);
  }
  return waits;
}

bool WinsWithJokers(const Counts& realTiles, int jokers, int givenMelds) {
  const int total = Total(realTiles) + jokers;
  if (total < 2 || total > 14 || (total - 2) % 3 != 0 || givenMelds + (total - 2) / 3 > 4) return false;
  // Every way of letting the jokers stand for kinds (a multiset of kinds).
  Counts hand = realTiles;
  std::function<bool(int, int)> place = [&](int from, int left) {
    if (left == 0) return Search(hand, nullptr);
    // Starting at from gives each multiset of readings once, 595 for two jokers, not 34 * 34.
    for (int k = from; k < 34; ++k) {
      ++hand[k];
      const bool wins = place(k, left - 1);
      --hand[k];
      if (wins) return true;
    }
    return false;
  };
  return place(0, jokers);
}

}  // namespace oracle
