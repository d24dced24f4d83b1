/*
 * Turns raw server message bodies into checked records. IsEditionEvent and SceneSize tell which
 * subs and scene sizes an edition has, and there is one decoder for each kind of body. A decoder
 * fills a local record, tests its fields with the small predicates at the top, and writes the
 * caller's output only once everything has passed, so a refused body leaves the old output intact.
 * Bodies of variable length have their count and exact size checked before any card is copied. The
 * checks see one message at a time: whether it fits the current state of the table is left to the
 * caller.
 */
#include "cards/shengji/game/shengji_protocol.h"

#include <cstring>

#include "wire/record_copy.h"

namespace shengji {
namespace {

using wire::CopyExact;

bool IsChair(WORD chair) { return chair < SHJ_CHAIRS; }
// For fields where nobody may be named. A caller that indexes by such a field must test for
// SHJ_NO_CHAIR first; fields checked with IsChair can index a four-chair array directly.
bool IsChairOrNone(WORD chair) { return chair < SHJ_CHAIRS || chair == SHJ_NO_CHAIR; }
bool IsDecks(BYTE decks) { return decks >= 1 && decks <= SHJ_MAX_DECKS; }
bool IsRank(BYTE rank) { return rank >= 1 && rank <= 13; }
// A suit is a card byte with its face bits clear, and the joker value is the highest one accepted.
bool IsTrumpSuit(BYTE suit) { return (suit & cards::CARD_FACE_MASK) == 0 && suit <= cards::SUIT_JOKER; }
bool IsCopies(BYTE copies) { return copies >= 1 && copies <= SHJ_MAX_DECKS; }
bool AreFlags(const BYTE* flags, int n) {
  for (int i = 0; i < n; ++i)
    if (flags[i] > 1) return false;
  return true;
}

// Each card a real one, and no card more often than two decks hold it.
bool CardsOk(const BYTE* list, unsigned n) {
  // Indexed by card byte, so valid cards must stay below 0x50.
  BYTE seen[0x50] = {};
  for (unsigned i = 0; i < n; ++i) {
    const BYTE c = list[i];
    // The validity test must come first, as it keeps a bad byte from indexing the table. The third
    // copy of a card raises its counter to 3 and fails; the limit is two copies even when the game
    // uses one deck.
    if (!cards::IsValidCard(c) || ++seen[c] > SHJ_MAX_DECKS) return false;
  }
  return true;
}

// A bottom is told face down (all zeros) to the chairs that do not take it.
bool BottomOk(const BYTE* list, BYTE n) {
  // Bounds the reads below, since the callers' arrays hold SHJ_BOTTOM_MAX cards.
  if (n > SHJ_BOTTOM_MAX) return false;
  bool hidden = true;
  for (BYTE i = 0; i < n; ++i) hidden = hidden && list[i] == cards::CARD_FACE_DOWN;
  // An empty bottom counts as hidden and passes. One that is only partly zeros is judged as real
  // cards.
  return hidden || CardsOk(list, n);
}

// The count is tested first because it decides how many bytes CardsOk reads. An empty hand passes.
bool HandOk(BYTE count, const BYTE* hand) { return count <= SHJ_MAX_CARDS && CardsOk(hand, count); }

// The standing call of a scene: none, or a real card with its copies.
bool StandingCallOk(WORD caller, BYTE card, BYTE copies) {
  // With no caller the card and copies go unchecked, so readers must look at the caller before
  // using them.
  if (caller == SHJ_NO_CHAIR) return true;
  return IsChair(caller) && cards::IsValidCard(card) && IsCopies(copies);
}

bool TeamRanksOk(const BYTE* ranks) { return IsRank(ranks[0]) && IsRank(ranks[1]); }

// Every card of `part` occurs in `whole` at least as often.
bool IsPartOf(const BYTE* part, BYTE pn, const BYTE* whole, BYTE wn) {
  int counts[0x50] = {};
  // `whole` is used as an index unchecked, so it must have passed CardsOk; `part` is
  // bounds-checked below. If `whole` has a card twice and `part` three times, the counter runs 2,
  // 1, 0, -1 and fails.
  for (BYTE i = 0; i < wn; ++i) ++counts[whole[i]];
  for (BYTE i = 0; i < pn; ++i)
    if (part[i] >= 0x50 || --counts[part[i]] < 0) return false;
  return true;
}

}  // namespace

bool IsEditionEvent(EShjEdition edition, WORD sub) {
  // Both tests rely on the event numbers being contiguous: 100 to 111 are shared, 112 to 115
  // belong to Halvista.
  if (sub >= SHJ_EVT_GAME_START && sub <= SHJ_EVT_LAST_TRICK) return true;
  return edition == EShjEdition::Halvista && sub >= SHJ_EVT_COUNTER_CHANCE && sub <= SHJ_EVT_BOTTOM_BURIED;
}

WORD SceneSize(EShjEdition edition, BYTE status) {
  switch (status) {
    case SHJ_STATUS_FREE: return sizeof(tagShjSceneFree);
    case SHJ_STATUS_CALLING:
      return edition == EShjEdition::Halvista ? WORD(sizeof(tagShjSceneCalling)) : SHJ_SCENE_CALLING_PLAIN_SIZE;
    case SHJ_STATUS_BURYING: return sizeof(tagShjSceneBurying);
    case SHJ_STATUS_PLAYING: return sizeof(tagShjScenePlaying);
    default: return 0;
  }
}

bool DecodeGameStart(const void* data, WORD size, tagShjGameStart& out) {
  tagShjGameStart r;
  if (!CopyExact(data, size, r)) return false;
  // The banker may still be none here, unlike in the later bottom and trump messages.
  if (!IsChairOrNone(r.wBanker) || !IsDecks(r.cbDeckCount) || !IsRank(r.cbTrumpRank) ||
      !TeamRanksOk(r.cbTeamRanks))
    return false;
  out = r;
  return true;
}

bool DecodeDeal(const void* data, WORD size, tagShjDealEvent& out) {
  if (data == nullptr || size < 2) return false;
  tagShjDealEvent r = {};
  r.cbCount = static_cast<const BYTE*>(data)[0];
  // Must precede the copy, as it bounds both the source and the destination. The size has to match
  // exactly: 25 cards need 26 bytes.
  if (r.cbCount == 0 || r.cbCount > SHJ_MAX_CARDS || size != 1 + r.cbCount) return false;
  std::memcpy(r.cbCards, static_cast<const BYTE*>(data) + 1, r.cbCount);
  if (!CardsOk(r.cbCards, r.cbCount)) return false;
  out = r;
  return true;
}

bool DecodeCall(const void* data, WORD size, tagShjCall& out) {
  tagShjCall r;
  if (!CopyExact(data, size, r)) return false;
  if (!cards::IsValidCard(r.cbCard) || !IsCopies(r.cbCopies) || !IsChair(r.wChair)) return false;
  out = r;
  return true;
}

bool DecodeBottom(const void* data, WORD size, tagShjBottom& out) {
  tagShjBottom r;
  if (!CopyExact(data, size, r)) return false;
  if (!IsTrumpSuit(r.cbTrumpSuit) || !IsChair(r.wBanker) || !IsChair(r.wCurrent)) return false;
  // Narrower than BottomOk, which takes up to eight cards: this event must bring exactly 6 or 8.
  if ((r.cbCount != 6 && r.cbCount != 8) || !BottomOk(r.cbCards, r.cbCount)) return false;
  out = r;
  return true;
}

bool DecodePlayStart(EShjEdition edition, const void* data, WORD size, tagShjPlayStartEvent& out) {
  // Zeroing gives the Halvista branch its bottom count of 0, as that body has only the chair.
  tagShjPlayStartEvent r = {};
  if (edition == EShjEdition::Halvista) {
    if (data == nullptr || size != sizeof(WORD)) return false;
    std::memcpy(&r.wCurrent, data, sizeof(WORD));
  } else {
    tagShjPlayStartPlain plain;
    if (!CopyExact(data, size, plain)) return false;
    if (!BottomOk(plain.cbBottom, plain.cbBottomCount)) return false;
    r.wCurrent = plain.wCurrent;
    r.cbBottomCount = plain.cbBottomCount;
    // Copies all eight slots, of which only the first cbBottomCount were checked.
    std::memcpy(r.cbBottom, plain.cbBottom, sizeof(r.cbBottom));
  }
  if (!IsChair(r.wCurrent)) return false;
  out = r;
  return true;
}

bool DecodePlay(const void* data, WORD size, tagShjPlayEvent& out) {
  if (data == nullptr || size < sizeof(tagShjPlayHead) + 1) return false;
  tagShjPlayEvent r = {};
  std::memcpy(&r.head, data, sizeof(r.head));
  const BYTE n = r.head.cbCount;
  // Six head bytes, n cards and one filler: two cards make 9 bytes. The filler's value is not
  // looked at.
  if (n == 0 || n > SHJ_MAX_CARDS || size != sizeof(tagShjPlayHead) + n + 1) return false;
  if (!IsChair(r.head.wChair) || !IsChairOrNone(r.head.wCurrent)) return false;
  std::memcpy(r.cbCards, static_cast<const BYTE*>(data) + sizeof(tagShjPlayHead), n);
  if (!CardsOk(r.cbCards, n)) return false;
  out = r;
  return true;
}

bool DecodeThrowResult(const void* data, WORD size, tagShjThrowEvent& out) {
  if (data == nullptr || size < sizeof(tagShjThrowHead)) return false;
  tagShjThrowEvent r = {};
  std::memcpy(&r.head, data, sizeof(r.head));
  const BYTE n = r.head.cbTried, m = r.head.cbStanding;
  // As m is at least 1 and at most n, this also rules out an empty lead and bounds both copies.
  // Four cards led with two standing make 6 + 4 + 2 = 12 bytes.
  if (n > SHJ_MAX_CARDS || m == 0 || m > n || size != sizeof(tagShjThrowHead) + n + m) return false;
  if (!IsChair(r.head.wThrower) || !IsChairOrNone(r.head.wCurrent)) return false;
  const BYTE* body = static_cast<const BYTE*>(data) + sizeof(tagShjThrowHead);
  std::memcpy(r.cbTried, body, n);
  std::memcpy(r.cbStanding, body + n, m);
  // What stands is part of what was led.
  if (!CardsOk(r.cbTried, n) || !IsPartOf(r.cbStanding, m, r.cbTried, n)) return false;
  out = r;
  return true;
}

bool DecodeTrickEnd(const void* data, WORD size, tagShjTrickEnd& out) {
  tagShjTrickEnd r;
  if (!CopyExact(data, size, r) || !IsChair(r.wWinner) || !IsChairOrNone(r.wNext)) return false;
  out = r;
  return true;
}

bool DecodeGameEnd(const void* data, WORD size, tagShjGameEnd& out) {
  tagShjGameEnd r;
  // Scores, points and multiple are passed on as sent; the bottom is checked because its count
  // bounds later reads of the array.
  if (!CopyExact(data, size, r) || !BottomOk(r.cbBottom, r.cbBottomCount)) return false;
  out = r;
  return true;
}

bool DecodeTrustee(const void* data, WORD size, tagShjTrustee& out) {
  tagShjTrustee r;
  if (!CopyExact(data, size, r) || !IsChair(r.wChair) || r.cbOn > 1) return false;
  out = r;
  return true;
}

bool DecodeLeaveRequest(const void* data, WORD size, tagShjLeaveRequestEvent& out) {
  tagShjLeaveRequest r;
  if (!CopyExact(data, size, r) || !IsChair(r.wChair)) return false;
  out.wChair = r.wChair;
  std::memcpy(out.szReason, r.szReason, SHJ_REASON_SIZE);
  // The output has one byte more than the wire field, so a reason filling all 128 bytes is kept
  // whole and still ends in a zero.
  out.szReason[SHJ_REASON_SIZE] = '\0';
  return true;
}

bool DecodeLastTrick(const void* data, WORD size, tagShjLastTrickEvent& out) {
  if (data == nullptr || size < sizeof(tagShjLastTrickHead)) return false;
  tagShjLastTrickEvent r = {};
  std::memcpy(&r.head, data, sizeof(r.head));
  const BYTE n = r.head.cbCount;
  // One count serves all four chairs, so two cards each make 6 + 4 * 2 = 14 bytes.
  if (n == 0 || n > SHJ_MAX_CARDS || size != sizeof(tagShjLastTrickHead) + SHJ_CHAIRS * n) return false;
  if (!IsChair(r.head.wPlayedChair) || !IsChair(r.head.wWinner)) return false;
  const BYTE* body = static_cast<const BYTE*>(data) + sizeof(tagShjLastTrickHead);
  for (WORD c = 0; c < SHJ_CHAIRS; ++c) {
    // The body is packed by n while the record has SHJ_MAX_CARDS slots per chair: with n 2, chair
    // 3's cards come from body bytes 6 and 7. Copies of a card are counted within one chair's
    // list, not across the four.
    std::memcpy(r.cbCards[c], body + c * n, n);
    if (!CardsOk(r.cbCards[c], n)) return false;
  }
  out = r;
  return true;
}

bool DecodeCounterChance(const void* data, WORD size, WORD& chair) {
  WORD r;
  if (!CopyExact(data, size, r) || !IsChair(r)) return false;
  chair = r;
  return true;
}

bool DecodeTrumpFixed(const void* data, WORD size, tagShjTrumpFixed& out) {
  tagShjTrumpFixed r;
  if (!CopyExact(data, size, r)) return false;
  // The bottom slot counts from 1, with 0 for none, so 8 is still valid and a reader must subtract
  // 1 to index the bottom.
  if (!IsChair(r.wCaller) || !cards::IsValidCard(r.cbCard) || !IsCopies(r.cbCopies) || !IsChair(r.wBanker) ||
      !IsRank(r.cbTrumpRank) || !TeamRanksOk(r.cbTeamRanks) || r.cbBottomSlot > SHJ_BOTTOM_MAX)
    return false;
  out = r;
  return true;
}

bool DecodeCounterCall(const void* data, WORD size, tagShjCounterCall& out) {
  // The same fields as tagShjCall but with the chair first, so the two records can't stand in for
  // each other.
  tagShjCounterCall r;
  if (!CopyExact(data, size, r)) return false;
  if (!IsChair(r.wChair) || !cards::IsValidCard(r.cbCard) || !IsCopies(r.cbCopies)) return false;
  out = r;
  return true;
}

bool DecodeBottomBuried(const void* data, WORD size, tagShjBottomBuried& out) {
  tagShjBottomBuried r;
  // Any count from 0 to 8 passes here, unlike in DecodeBottom.
  if (!CopyExact(data, size, r) || !BottomOk(r.cbCards, r.cbCount)) return false;
  out = r;
  return true;
}

bool DecodeSceneFree(const void* data, WORD size, tagShjSceneFree& out) {
  tagShjSceneFree r;
  if (!CopyExact(data, size, r) || !AreFlags(r.cbTrustee, SHJ_CHAIRS)) return false;
  out = r;
  return true;
}

bool DecodeSceneCalling(EShjEdition edition, const void* data, WORD size, tagShjSceneCalling& out) {
  tagShjSceneCalling r = {};
  if (edition == EShjEdition::Halvista) {
    if (!CopyExact(data, size, r)) return false;
  } else {
    if (data == nullptr || size != SHJ_SCENE_CALLING_PLAIN_SIZE) return false;
    // The first 48 bytes end just before cbCounterOpen. The trustee flags follow at once in the
    // plain body but sit at offset 52 in the record, hence the separate copy.
    std::memcpy(&r, data, SHJ_SCENE_CALLING_PLAIN_TRUSTEE);
    std::memcpy(r.cbTrustee, static_cast<const BYTE*>(data) + SHJ_SCENE_CALLING_PLAIN_TRUSTEE, SHJ_CHAIRS);
    r.cbCounterOpen = 0;
    // Needed because the zeroed record would otherwise name chair 0.
    r.wCounterChair = SHJ_NO_CHAIR;
  }
  if (!IsChairOrNone(r.wBanker) || !IsDecks(r.cbDeckCount) || !IsRank(r.cbTrumpRank) ||
      !TeamRanksOk(r.cbTeamRanks) || !HandOk(r.cbHandCount, r.cbHand) || r.cbDealt > 1 ||
      !StandingCallOk(r.wCaller, r.cbCalledCard, r.cbCopies) || r.cbCounterOpen > 1 ||
      !IsChairOrNone(r.wCounterChair) || !AreFlags(r.cbTrustee, SHJ_CHAIRS))
    return false;
  // An open counter phase belongs to a chair.
  if (r.cbCounterOpen && r.wCounterChair == SHJ_NO_CHAIR) return false;
  out = r;
  return true;
}

bool DecodeSceneBurying(const void* data, WORD size, tagShjSceneBurying& out) {
  tagShjSceneBurying r;
  if (!CopyExact(data, size, r)) return false;
  // By this stage both banker and burying chair must be real chairs, while the standing call may
  // still be none.
  if (!IsDecks(r.cbDeckCount) || !IsRank(r.cbTrumpRank) || !IsTrumpSuit(r.cbTrumpSuit) ||
      !TeamRanksOk(r.cbTeamRanks) || !StandingCallOk(r.wCaller, r.cbCalledCard, r.cbCopies) ||
      !IsChair(r.wBanker) || !IsChair(r.wCurrent) || !HandOk(r.cbHandCount, r.cbHand) ||
      !BottomOk(r.cbBottom, r.cbBottomCount) || !AreFlags(r.cbTrustee, SHJ_CHAIRS))
    return false;
  out = r;
  return true;
}

bool DecodeScenePlaying(const void* data, WORD size, tagShjScenePlaying& out) {
  tagShjScenePlaying r;
  if (!CopyExact(data, size, r)) return false;
  // The current chair may be none, as when a trick is full, but the trick's leader must be known.
  if (!IsDecks(r.cbDeckCount) || !IsRank(r.cbTrumpRank) || !IsTrumpSuit(r.cbTrumpSuit) ||
      !TeamRanksOk(r.cbTeamRanks) || !IsChair(r.wBanker) || !IsChairOrNone(r.wCurrent) || !IsChair(r.wLeader) ||
      !StandingCallOk(r.wCaller, r.cbCalledCard, r.cbCopies) || !HandOk(r.cbHandCount, r.cbHand) ||
      !BottomOk(r.cbBottom, r.cbBottomCount) || !AreFlags(r.cbTrustee, SHJ_CHAIRS))
    return false;
  for (WORD c = 0; c < SHJ_CHAIRS; ++c) {
    // A count of 0 passes, which covers chairs that have not yet played and a first trick with
    // none before it.
    if (!HandOk(r.cbTrickCounts[c], r.cbTrickCards[c]) || !HandOk(r.cbLastCounts[c], r.cbLastCards[c]))
      return false;
  }
  // Two decks hold 2 * 4 * 3 = 24 fives, tens and kings, which is SHJ_POINT_MAX. The limit is
  // tested before CardsOk reads that many bytes.
  if (r.cbPointCount > SHJ_POINT_MAX || !CardsOk(r.cbPoints, r.cbPointCount)) return false;
  for (BYTE i = 0; i < r.cbPointCount; ++i) {
    const BYTE face = cards::CardFace(r.cbPoints[i]);
    // Jokers are refused separately, so that their face value can't pass for a point card's.
    if (cards::IsJoker(r.cbPoints[i]) || (face != 5 && face != 10 && face != 13)) return false;
  }
  out = r;
  return true;
}

}  // namespace shengji
