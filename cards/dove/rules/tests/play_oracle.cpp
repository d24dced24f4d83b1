/*
 * Turns cards into counts per rank, names the play those counts form and searches a hand for a
 * play that beats another. HistogramOf sends each card byte through RankOf, Classify reads nothing
 * but the counts, and Beats compares two classified plays. CanBeat joins them: ForEachSubset hands
 * it one candidate at a time, and the first winner stops the walk.
 */
#include "cards/dove/rules/tests/play_oracle.h"

namespace dove_oracle {
namespace {

// Ranks with exactly `count` cards, lowest first.
int RanksWith(const Histogram& h, int count, int* ranks) {
  int n = 0;
  for (int r = 3; r <= 17; ++r)
    if (h[r] == count) ranks[n++] = r;
  return n;
}

bool Consecutive(const int* ranks, int n) {
  for (int i = 1; i < n; ++i)
    if (ranks[i] != ranks[i - 1] + 1) return false;
  return true;
}

}  // namespace

int RankOf(BYTE card) {
  // The jokers are tested before the mask: 0x4E & 0x0F is 14, the rank given to the ace.
  if (card == 0x4E) return 16;
  if (card == 0x4F) return 17;
  const int face = card & 0x0F;
  if (face == 1) return 14;
  if (face == 2) return 15;
  return face;
}

Histogram HistogramOf(const BYTE* cards, int count) {
  Histogram h{};
  for (int i = 0; i < count; ++i) ++h[RankOf(cards[i])];
  return h;
}

tagPlay Classify(const Histogram& h) {
  tagPlay p;
  int used[18], n = 0, top = 0;
  int distinct = 0;
  for (int r = 3; r <= 17; ++r) {
    p.count += h[r];
    if (h[r] > 0) {
      used[distinct++] = r;
      top = r;
    }
  }
  n = p.count;
  // p.count is already filled in here, so a hand that forms no play comes back as type 0 with its
  // real card count.
  auto make = [&](int type, int key) {
    p.type = type;
    p.key = key;
    return p;
  };
  if (n == 0) return p;
  if (n == 2 && h[16] == 1 && h[17] == 1) return make(12, 17);
  int fours[18], threes[18], twos[18], ones[18];
  const int f = RanksWith(h, 4, fours), t = RanksWith(h, 3, threes);
  const int d = RanksWith(h, 2, twos), s = RanksWith(h, 1, ones);
  if (f > 0) {
    // The two singles or two pairs beside a four must differ in rank: 5555 with 7 and 8 gives s ==
    // 2 and type 9, while 5555 with 77 gives s == 0 and stays type 0.
    if (f != 1) return p;
    if (n == 4) return make(11, fours[0]);
    if (n == 6 && s == 2) return make(9, fours[0]);
    if (n == 8 && d == 2) return make(10, fours[0]);
    return p;
  }
  if (distinct == 1) {
    if (n == 1) return make(1, top);
    if (n == 2) return make(2, top);
    if (n == 3) return make(3, top);
  }
  if (t == 0) {
    // With no threes or fours left, s == distinct means that each rank present is single. The
    // limit of 14 keeps twos and jokers out of chains, so 10 to ace passes with key 14.
    if (s == distinct && n >= 5 && top <= 14 && Consecutive(used, distinct)) return make(4, top);
    if (d == distinct && distinct >= 3 && top <= 14 && Consecutive(used, distinct))
      return make(5, top);
    return p;
  }
  const int chainTop = threes[t - 1];
  if (t >= 2 && (chainTop > 14 || !Consecutive(threes, t))) return p;
  if (n == 3 * t && t >= 2) return make(6, chainTop);
  // The t extra cards may be of any ranks: 333444 with 5 and 6, or with 55, has n == 8 and t == 2.
  // Extra pairs, tested next, need d == t.
  if (n == 4 * t) return make(7, chainTop);
  if (n == 5 * t && d == t) return make(8, chainTop);
  return p;
}

bool Beats(const tagPlay& table, const tagPlay& next) {
  if (next.type == 0 || table.type == 12) return false;
  if (next.type == 12) return true;
  if (table.type == 11) return next.type == 11 && next.key > table.key;
  if (next.type == 11) return true;
  return next.type == table.type && next.count == table.count && next.key > table.key;
}

namespace {

// Tries each count of this rank, then recurses to the next rank. The one pick array is shared by
// all depths, so the entry goes back to 0 on both ways out. False means the visitor stopped the
// walk.
bool Walk(const Histogram& hand, std::uint32_t sizes, int rank, int size, Histogram& pick,
          const std::function<bool(const Histogram&)>& visit) {
  if (rank > 17) {
    if (size == 0 || size > 31 || !(sizes >> size & 1u)) return true;
    return visit(pick);
  }
  for (int c = 0; c <= hand[rank]; ++c) {
    // Stops when no wanted size is as large as this one, since more cards can't help. The test
    // against 31 comes first to keep the shift inside 32 bits.
    if (size + c > 31 || (sizes >> (size + c)) == 0) break;
    pick[rank] = c;
    if (!Walk(hand, sizes, rank + 1, size + c, pick, visit)) {
      pick[rank] = 0;
      return false;
    }
  }
  pick[rank] = 0;
  return true;
}

}  // namespace

bool ForEachSubset(const Histogram& hand, std::uint32_t sizes,
                   const std::function<bool(const Histogram&)>& visit) {
  Histogram pick{};
  return Walk(hand, sizes, 3, 0, pick, visit);
}

bool CanBeat(const Histogram& hand, const tagPlay& table) {
  // A beating play has the table's count, or is a bomb (4) or the rocket (2).
  const std::uint32_t sizes = (1u << table.count) | (1u << 4) | (1u << 2);
  bool found = false;
  ForEachSubset(hand, sizes, [&](const Histogram& pick) {
    // Overwriting found is fine because a true value ends the walk at once.
    found = Beats(table, Classify(pick));
    return !found;
  });
  return found;
}

}  // namespace dove_oracle
