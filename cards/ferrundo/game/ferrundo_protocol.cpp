/*
 * Checks the bodies of Ferrundo's events and scenes before the game uses them. Each Check function
 * fills a local record, tests its fields and assigns the caller's record as the last step, so a
 * refusal leaves the caller's old data whole. Fixed-size bodies go through CopyExact, while plays
 * and partner cards compute their expected size from a count inside the body. Card sets are
 * counted by CDecksSeen. Scores, points and unused bytes are passed on without a test.
 */
#include "cards/ferrundo/game/ferrundo_protocol.h"

#include <cstring>

#include "wire/record_copy.h"

namespace ferrundo {
namespace {

using wire::CopyExact;

bool IsChair(WORD chair) { return chair < FER_CHAIRS; }
bool IsChairOrNone(WORD chair) { return chair < FER_CHAIRS || chair == FER_NO_CHAIR; }
bool IsLevel(BYTE level) { return level >= 1 && level <= 13; }
bool AreFlags(const BYTE* flags) {
  for (WORD c = 0; c < FER_CHAIRS; ++c)
    if (flags[c] > 1) return false;
  return true;
}
bool AreLevels(BYTE level, const BYTE* sides) { return IsLevel(level) && IsLevel(sides[0]) && IsLevel(sides[1]); }

// Two decks: every card byte of the deck at most twice across the sets given to one Seen.
class CDecksSeen {
 public:
  bool AddAll(const BYTE* cards, unsigned count) {
    // The limit is per call, and it is tested before any card is read, so a count taken from a
    // message cannot run past the 28-byte card arrays.
    if (count > FER_MAX_HAND) return false;
    for (unsigned i = 0; i < count; ++i)
      if (!cards::IsValidCard(cards[i]) || ++m_seen[cards[i]] > 2) return false;
    return true;
  }

 private:
  // Indexed by the card byte itself. The tallies last as long as the object, so several AddAll
  // calls count as one set.
  BYTE m_seen[256] = {};
};

bool CardsOk(const BYTE* cards, unsigned count) {
  CDecksSeen seen;
  return seen.AddAll(cards, count);
}

// Each list is a set of its own, so a card may appear twice in every list. Bytes after a list's
// first zero are not examined.
bool ListsOk(const tagFerCardLists& lists) {
  for (int l = 0; l < FER_CARD_LISTS; ++l)
    if (!CardsOk(lists.cbCards[l], CardListLength(lists, l))) return false;
  return true;
}

}  // namespace

// A list without a zero byte has the full length of 8; an index outside the lists gives 0.
BYTE CardListLength(const tagFerCardLists& lists, int list) {
  if (list < 0 || list >= FER_CARD_LISTS) return 0;
  BYTE n = 0;
  while (n < FER_LIST_CARDS && lists.cbCards[list][n] != 0) ++n;
  return n;
}

bool CheckGameStart(const void* data, WORD size, tagFerGameStart& out) {
  tagFerGameStart r;
  if (!CopyExact(data, size, r)) return false;
  if (!AreLevels(r.cbLevel, r.cbSideLevels) || !IsChair(r.wCurrentPlayer)) return false;
  if (!CardsOk(r.cbCards, FER_MAX_HAND)) return false;
  out = r;
  return true;
}

bool CheckPlay(const void* data, WORD size, tagFerPlayEvent& out) {
  // The minimum covers the whole head, so it has to be tested before the head is copied.
  if (data == nullptr || size < FER_PLAY_EVENT_MIN) return false;
  tagFerPlayEvent r = {};
  std::memcpy(&r.head, data, sizeof(r.head));
  const BYTE n = r.head.cbCount;
  // The size must be the 36-byte head, n cards and one trailing byte: 5 cards need exactly 42
  // bytes. This also keeps the card copy below inside the body.
  if (n == 0 || n > FER_MAX_HAND || size != FER_PLAY_EVENT_MIN + n) return false;
  if (!IsChair(r.head.wPlayChair) || !IsChairOrNone(r.head.wCurrentPlayer)) return false;
  if (!ListsOk(r.head.lists)) return false;
  std::memcpy(r.cbCards, static_cast<const BYTE*>(data) + sizeof(tagFerPlayHead), n);
  if (!CardsOk(r.cbCards, n)) return false;
  out = r;
  return true;
}

bool CheckPass(const void* data, WORD size, tagFerPass& out) {
  tagFerPass r;
  if (!CopyExact(data, size, r)) return false;
  if (!IsChair(r.wPassChair) || !IsChairOrNone(r.wCurrentPlayer) || r.cbNewTurn > 1) return false;
  out = r;
  return true;
}

bool CheckPartnerCards(const void* data, WORD size, tagFerPartnerCards& out) {
  if (data == nullptr || size < 1) return false;
  tagFerPartnerCards r = {};
  r.cbCount = *static_cast<const BYTE*>(data);
  // An empty hand is accepted as a body of one byte; 4 cards need 5 bytes.
  if (r.cbCount > FER_MAX_HAND || size != 1u + r.cbCount) return false;
  std::memcpy(r.cbCards, static_cast<const BYTE*>(data) + 1, r.cbCount);
  if (!CardsOk(r.cbCards, r.cbCount)) return false;
  out = r;
  return true;
}

bool CheckGameEnd(const void* data, WORD size, tagFerGameEnd& out) {
  tagFerGameEnd r;
  if (!CopyExact(data, size, r)) return false;
  // One tally serves all four hands, so a third copy of a card is refused even when the copies lie
  // in different hands.
  CDecksSeen seen;
  for (WORD c = 0; c < FER_CHAIRS; ++c)
    if (!seen.AddAll(r.cbCards[c], r.cbCounts[c])) return false;
  out = r;
  return true;
}

bool CheckContinue(const void* data, WORD size, tagFerContinue& out) {
  tagFerContinue r;
  if (!CopyExact(data, size, r) || !IsChair(r.wChair)) return false;
  out = r;
  return true;
}

bool CheckTrustee(const void* data, WORD size, tagFerTrustee& out) {
  tagFerTrustee r;
  // The size test comes first because r holds no values until CopyExact succeeds.
  if (!CopyExact(data, size, r) || !AreFlags(r.cbFlags)) return false;
  out = r;
  return true;
}

bool CheckSceneFree(const void* data, WORD size, tagFerSceneFree& out) {
  tagFerSceneFree r;
  if (!CopyExact(data, size, r) || !AreFlags(r.cbTrustee)) return false;
  out = r;
  return true;
}

bool CheckSceneContinue(const void* data, WORD size, tagFerSceneContinue& out) {
  tagFerSceneContinue r;
  if (!CopyExact(data, size, r)) return false;
  if (!AreFlags(r.cbTrustee) || !AreFlags(r.cbContinued) || !AreLevels(r.cbLevel, r.cbSideLevels)) return false;
  out = r;
  return true;
}

bool CheckScenePlaying(const void* data, WORD size, WORD meChair, tagFerPlayingScene& out) {
  tagFerPlayingScene r = {};
  if (!IsChair(meChair) || !CopyExact(data, size, r.record)) return false;
  const tagFerScenePlaying& s = r.record;
  if (!IsChairOrNone(s.wCurrentPlayer) || !IsChairOrNone(s.wTableChair)) return false;
  if (!AreLevels(s.cbLevel, s.cbSideLevels) || !AreFlags(s.cbTrustee) || !ListsOk(s.lists)) return false;
  // Bounded here because one of these counts becomes the length of cbHand further down.
  for (BYTE count : s.cbCounts)
    if (count > FER_MAX_HAND) return false;
  // The finishers: distinct chairs, each with an empty hand.
  if (s.wFinishCount > FER_CHAIRS) return false;
  // Marks chairs already listed: an order of 2, 0 can pass, but 2, 2 fails on the second entry.
  bool finished[FER_CHAIRS] = {};
  for (WORD i = 0; i < s.wFinishCount; ++i) {
    const WORD c = s.wFinishOrder[i];
    if (!IsChair(c) || finished[c] || s.cbCounts[c] != 0) return false;
    finished[c] = true;
  }
  // A play on the table is of a type the rules know, shown and compared alike in count.
  if (s.cbTableType > FER_PLAY_FOUR_JOKERS || s.cbTableCount > FER_MAX_HAND) return false;
  // Both empty or both set: a type without cards is refused, and so are cards without a type. An
  // empty table may still name a chair or none.
  if ((s.cbTableCount == 0) != (s.cbTableType == FER_PLAY_INVALID)) return false;
  if (s.cbTableCount > 0 && !IsChair(s.wTableChair)) return false;
  // The two sets are tallied apart because they describe the same play; a pair of identical cards
  // would otherwise count as four.
  if (!CardsOk(s.cbTableShown, s.cbTableCount) || !CardsOk(s.cbTableCompared, s.cbTableCount)) return false;
  // With meChair 1 and counts 5, 0, 3, 9 the receiver is out, so the hand is that of chair 3 and
  // has 9 cards. If the partner is out too, the length is 0 and passes.
  r.partnerHand = s.cbCounts[meChair] == 0;
  r.cbHandCount = r.partnerHand ? s.cbCounts[PartnerOf(meChair)] : s.cbCounts[meChair];
  if (!CardsOk(s.cbHand, r.cbHandCount)) return false;
  out = r;
  return true;
}

}  // namespace ferrundo
