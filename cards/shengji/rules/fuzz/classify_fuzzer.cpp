// Arbitrary card lists through classification, search and split: no read or write out of
// bounds, and the results stay within what the lists can hold.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cards/shengji/rules/game_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace shengji;
  if (size < 3) return 0;
  CGameRules rules;
  rules.SetDeckCount(data[0]);
  rules.SetTrumpSuit(data[1]);
  rules.SetTrumpRank(data[2]);
  data += 3;
  size -= 3;
  const BYTE n = BYTE(size > 255 ? 255 : size);

  const BYTE type = rules.ClassifyPlay(data, n);
  if (type != SHJ_PLAY_INVALID && !IsCardList(data, n)) __builtin_trap();
  if (type == SHJ_PLAY_SINGLE && n != 1) __builtin_trap();
  if (type == SHJ_PLAY_PAIR && (n != 2 || data[0] != data[1])) __builtin_trap();
  if (type == SHJ_PLAY_TRACTOR && (n < 4 || n % 2 != 0)) __builtin_trap();
  if (type > SHJ_PLAY_THROW || type == 3 || type == 4 || type == 6 || type == 7) __builtin_trap();

  tagShjSameCards same;
  rules.FindSameCards(data, n, 2, &same);
  if (same.total > n || same.total != same.groupCount * 2) __builtin_trap();
  tagShjTractors tractors;
  rules.FindTractors(data, n, 2, &tractors);
  if (tractors.total > same.total || tractors.longestLength * 2 > tractors.total) __builtin_trap();

  tagShjPlaySplit split;
  if (rules.SplitPlay(data, n, &split)) {
    if (split.tractors.total + split.pairs.total + split.singleCount != n) __builtin_trap();
  }

  BYTE copy[SHJ_MAX_CARDS + 1];
  const BYTE m = BYTE(n > sizeof(copy) ? sizeof(copy) : n);
  std::memcpy(copy, data, m);
  if (rules.SortHand(copy, m)) {
    for (BYTE i = 1; i < m; ++i)
      if (rules.SortKey(copy[i - 1]) < rules.SortKey(copy[i])) __builtin_trap();
  } else if (std::memcmp(copy, data, m) != 0) {
    __builtin_trap();  // a refused list is left as it was
  }

  BYTE hand[SHJ_MAX_CARDS];
  const BYTE hn = BYTE(m > SHJ_MAX_CARDS ? SHJ_MAX_CARDS : m);
  std::memcpy(hand, data, hn);
  const BYTE rn = BYTE(hn / 2);
  // The cards to remove come from the hand itself, so the removal must succeed.
  if (!CGameRules::RemoveCards(data + hn - rn, rn, hand, hn)) __builtin_trap();
  BYTE points[24];
  if (CGameRules::ExtractPointCards(data, n, points, sizeof(points)) > sizeof(points)) __builtin_trap();
  return 0;
}
