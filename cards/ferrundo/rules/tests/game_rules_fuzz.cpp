// Arbitrary bytes as a level, a hand and a table: nothing may crash, and every hint must be a
// play of the hand that the same rules accept.
#include "cards/ferrundo/rules/game_rules.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const BYTE* data, size_t size) {
  if (size < 3) return 0;
  // The second byte serves twice: its top three bits give a sort mode of 0 to 7, its low five a
  // hand size of 0 to 31. 0x65 gives mode 3 and 5 cards.
  const BYTE level = data[0], mode = data[1] >> 5;
  const BYTE handCount = BYTE(data[1] % 32), tableCount = BYTE(data[2] % 32);
  data += 3;
  size -= 3;
  // Hand and table lie back to back in the input, so both must fit before either pointer is read.
  if (size < size_t(handCount) + tableCount) return 0;
  const BYTE* hand = data;
  const BYTE* table = data + handCount;

  ferrundo::CGameRules rules;
  rules.SetLevel(level);
  const bool beats = rules.PlayBeats(table, hand, tableCount, handCount);
  if (beats && rules.ClassifyPlay(hand, handCount) == ferrundo::FER_PLAY_INVALID) std::abort();
  rules.IsConsecutiveGroups(hand, handCount, BYTE(1 + level % 3));
  ferrundo::tagFerFaceCounts faces;
  ferrundo::CGameRules::CountFacesBySuit(hand, handCount, faces);
  // SortHand and CountGroups are called only up to the card limit; the calls around this block
  // also get longer hands.
  if (handCount <= ferrundo::FER_MAX_CARDS) {
    BYTE sorted[32];
    std::memcpy(sorted, hand, handCount);
    rules.SortHand(sorted, handCount, mode);
    ferrundo::tagFerCardGroups groups;
    rules.CountGroups(sorted, handCount, groups);
  }
  ferrundo::tagFerPlay out;
  if (rules.SuggestPlay(hand, handCount, table, tableCount, out)) {
    if (out.count == 0 || out.count > handCount) std::abort();
    if (rules.ClassifyPlay(out.cards, out.count) == ferrundo::FER_PLAY_INVALID) std::abort();
    if (tableCount > 0 && !rules.PlayBeats(table, out.cards, tableCount, out.count)) std::abort();
    // Removing the hint from a copy of the hand shows that each card, duplicates included, was
    // really held.
    BYTE left[32];
    std::memcpy(left, hand, handCount);
    if (!rules.RemoveCards(out.cards, out.count, left, handCount)) std::abort();
  }
  rules.FindPointTrio(hand, handCount, table, tableCount, out);
  rules.FindFlushOrBomb(hand, handCount, tableCount ? table[0] : 0, out, table, tableCount);
  return 0;
}
