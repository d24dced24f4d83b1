// Arbitrary bytes as a hand and a table: nothing may crash, and every hint must be a play of the
// hand that the same rules accept.
#include "cards/dove/rules/game_rules.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const BYTE* data, size_t size) {
  if (size < 2) return 0;
  // Counts run from 0 to 23, so sets above the limit of 20 are tried too, and the 24-byte buffers
  // below still hold them.
  const BYTE handCount = BYTE(data[0] % 24), tableCount = BYTE(data[1] % 24);
  const bool byGroups = data[0] & 0x80;
  data += 2;
  size -= 2;
  // Without this check the calls would read past the input; surplus bytes are ignored.
  if (size < size_t(handCount) + tableCount) return 0;
  const BYTE* hand = data;
  const BYTE* table = data + handCount;

  dove::CGameRules rules;
  rules.ClassifyPlay(hand, handCount);
  const bool beats = rules.PlayBeats(table, hand, tableCount, handCount);
  if (beats && rules.ClassifyPlay(hand, handCount) == dove::DDZ_PLAY_INVALID) std::abort();

  BYTE sorted[24];
  std::memcpy(sorted, hand, handCount);
  rules.SortHand(sorted, handCount, byGroups);
  dove::tagCardGroups groups;
  rules.CountGroups(sorted, handCount, groups);

  dove::tagSuggestion out;
  if (rules.SuggestPlay(hand, handCount, table, tableCount, out)) {
    if (out.count == 0 || out.count > handCount) std::abort();
    if (rules.ClassifyPlay(out.cards, out.count) == dove::DDZ_PLAY_INVALID) std::abort();
    if (tableCount > 0 && !rules.PlayBeats(table, out.cards, tableCount, out.count)) std::abort();
    BYTE left[24];
    std::memcpy(left, hand, handCount);
    // Removal from a copy proves that the hint's cards all come from the hand, each used once.
    if (!rules.RemoveCards(out.cards, out.count, left, handCount)) std::abort();
  }
  BYTE copy[24];
  std::memcpy(copy, hand, handCount);
  // The played cards are arbitrary bytes here, so either result is fine and the call just has to
  // return.
  rules.RemoveCards(table, tableCount, copy, handCount);
  return 0;
}
