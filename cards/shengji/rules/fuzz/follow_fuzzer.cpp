// Arbitrary lead, hand and selection through the follow check and the suggestion. Where the
// input could come from a real deal (a play as lead, no card more than twice in lead and hand),
// the suggestion must be a legal follow.
#include <cstddef>
#include <cstdint>

#include "cards/shengji/rules/game_rules.h"

namespace {

bool FitsTwoDecks(const uint8_t* a, size_t an, const uint8_t* b, size_t bn) {
  int counts[256] = {};
  for (size_t i = 0; i < an; ++i)
    if (++counts[a[i]] > 2) return false;
  for (size_t i = 0; i < bn; ++i)
    if (++counts[b[i]] > 2) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace shengji;
  if (size < 5) return 0;
  CGameRules rules;
  rules.SetDeckCount(2);
  rules.SetTrumpSuit(data[0]);
  rules.SetTrumpRank(data[1]);
  size_t ln = data[2], hn = data[3], fn = data[4];
  data += 5;
  size -= 5;
  if (ln > size) ln = size;
  const uint8_t* lead = data;
  data += ln;
  size -= ln;
  if (hn > size) hn = size;
  const uint8_t* hand = data;
  data += hn;
  size -= hn;
  if (fn > size) fn = size;
  const uint8_t* follow = data;

  rules.IsLegalFollow(follow, BYTE(fn), lead, BYTE(ln), hand, BYTE(hn));

  tagShjSuggestion out;
  const bool ok = rules.SuggestPlay(hand, BYTE(hn), lead, BYTE(ln), &out);
  if (out.count > SHJ_MAX_CARDS) __builtin_trap();
  if (!ok) {
    if (out.count != 0) __builtin_trap();
    return 0;
  }
  if (ln > 0 && ln <= hn && rules.ClassifyPlay(lead, BYTE(ln)) != SHJ_PLAY_INVALID &&
      FitsTwoDecks(lead, ln, hand, hn)) {
    BYTE sorted[SHJ_MAX_CARDS];
    for (size_t i = 0; i < hn; ++i) sorted[i] = hand[i];
    rules.SortHand(sorted, BYTE(hn));
    if (out.count != ln) __builtin_trap();
    if (!rules.IsLegalFollow(out.cards, out.count, lead, BYTE(ln), sorted, BYTE(hn)))
      __builtin_trap();
  }
  return 0;
}
