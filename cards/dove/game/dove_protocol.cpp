/*
 * Checks raw server messages before the game acts on them, one function per record kind, with no
 * state kept between calls. Nearly all follow one path: copy the bytes into a local record, test
 * its chairs, phases, counts and cards, and assign the caller's record last, so a refusal leaves
 * that record as it was. The card tests go through CDeckSeen, which refuses unknown and repeated
 * cards. Counts are tested before they are used to read or copy cards.
 */
#include "cards/dove/game/dove_protocol.h"

#include <cstring>

#include "wire/record_copy.h"

namespace dove {
namespace {

using wire::CopyExact;

bool IsChair(WORD chair) { return chair < DDZ_CHAIRS; }
// For fields that may name nobody, such as the next chair to act.
bool IsChairOrNone(WORD chair) { return chair < DDZ_CHAIRS || chair == DDZ_NO_CHAIR; }
bool IsPhase(BYTE phase) { return phase <= DDZ_PHASE_BRIGHT; }

// One deck: each card at most once across everything a record shows. Hidden cards (0) may
// repeat where `allowHidden` is set.
class CDeckSeen {
 public:
  // A hidden card returns before any bit is set, which is why it can repeat. On failure the cards
  // added earlier stay marked, so the object is of no use for a second try.
  bool Add(BYTE card, bool allowHidden) {
    if (card == cards::CARD_FACE_DOWN) return allowHidden;
    if (!cards::IsValidCard(card)) return false;
    // Ordinary cards take bits 0 to 51 and jokers 52 and 53: high nibble 2 with face 5 gives 2 *
    // 13 + 5 - 1 = 30. The validity test must come first, since the shift relies on a bit below
    // 64.
    const unsigned bit = cards::IsJoker(card) ? 52u + (card & 1u) : (card >> 4) * 13u + cards::CardFace(card) - 1u;
    if (m_seen & (1ull << bit)) return false;
    m_seen |= 1ull << bit;
    return true;
  }
  bool AddAll(const BYTE* cards, unsigned count, bool allowHidden) {
    for (unsigned i = 0; i < count; ++i)
      if (!Add(cards[i], allowHidden)) return false;
    return true;
  }

 private:
  unsigned long long m_seen = 0;
};

// Starts with empty marks, so repeats are found only within this one list, not against other cards
// of the same record.
bool CardsOk(const BYTE* cards, unsigned count, bool allowHidden) {
  CDeckSeen seen;
  return seen.AddAll(cards, count, allowHidden);
}

}  // namespace

bool CheckTrustee(const void* data, WORD size, tagDdzTrustee& out) {
  tagDdzTrustee r;
  if (!CopyExact(data, size, r) || !IsChair(r.wChair)) return false;
  out = r;
  return true;
}

bool CheckDeal(const void* data, WORD size, tagDdzDeal& out) {
  tagDdzDeal r;
  if (!CopyExact(data, size, r) || !IsChair(r.wFirstBidder)) return false;
  // One set of marks spans all the hands, so a card dealt to two chairs is refused.
  CDeckSeen seen;
  for (const auto& hand : r.cbCards)
    if (!seen.AddAll(hand, DDZ_DEALT_CARDS, true)) return false;
  out = r;
  return true;
}

bool CheckBid(const void* data, WORD size, tagDdzBid& out) {
  tagDdzBid r;
  if (!CopyExact(data, size, r)) return false;
  if (!IsChair(r.wChair) || !IsChairOrNone(r.wNextChair)) return false;
  if (!IsPhase(r.cbPhase) || !IsPhase(r.cbNextPhase)) return false;
  // Two ranges are allowed: 0 up to DDZ_ANSWER_SHOW, and DDZ_ANSWER_NO by itself.
  if (r.cbAnswer > DDZ_ANSWER_SHOW && r.cbAnswer != DDZ_ANSWER_NO) return false;
  out = r;
  return true;
}

bool CheckGameStart(const void* data, WORD size, tagDdzGameStart& out) {
  tagDdzGameStart r;
  if (!CopyExact(data, size, r)) return false;
  if (!IsChair(r.wBanker) || !IsChair(r.wFirstPlayer)) return false;
  if (!CardsOk(r.cbBackCards, DDZ_BACK_CARDS, false)) return false;
  out = r;
  return true;
}

// The record varies in length, a fixed head followed by cbCount cards, so it is measured here
// instead of by CopyExact. Clearing the local record leaves zeros behind the last card.
bool CheckPlay(const void* data, WORD size, tagDdzPlayEvent& out) {
  if (data == nullptr || size < sizeof(tagDdzPlayHead)) return false;
  tagDdzPlayEvent r = {};
  std::memcpy(&r.head, data, sizeof(r.head));
  const BYTE n = r.head.cbCount;
  // The size must match exactly: a count of 5 needs the head plus 5 bytes, and both missing and
  // extra bytes are refused.
  if (n == 0 || n > DDZ_MAX_CARDS || size != sizeof(tagDdzPlayHead) + n) return false;
  if (!IsChair(r.head.wPlayChair) || !IsChairOrNone(r.head.wCurrentPlayer)) return false;
  std::memcpy(r.cbCards, static_cast<const BYTE*>(data) + sizeof(tagDdzPlayHead), n);
  if (!CardsOk(r.cbCards, n, false)) return false;
  out = r;
  return true;
}

bool CheckPass(const void* data, WORD size, tagDdzPass& out) {
  tagDdzPass r;
  if (!CopyExact(data, size, r)) return false;
  if (!IsChair(r.wPassChair) || !IsChairOrNone(r.wCurrentPlayer)) return false;
  out = r;
  return true;
}

bool CheckGameEnd(const void* data, WORD size, tagDdzEndEvent& out) {
  tagDdzEndEvent r = {};
  if (!CopyExact(data, size, r.record)) return false;
  unsigned total = 0;
  for (BYTE count : r.record.cbCounts) {
    if (count > DDZ_MAX_CARDS) return false;
    total += count;
  }
  // Keeps the scan and the copies below within the packed card array, which each count alone would
  // not ensure.
  if (total > DDZ_END_CARDS_MAX) return false;
  if (!CardsOk(r.record.cbCards, total, false)) return false;
  // Unpacks the cards, which lie back to back in chair order: counts 0, 3 and 5 give chair 1 the
  // cards from offset 0 and chair 2 those from offset 3.
  unsigned at = 0;
  for (WORD c = 0; c < DDZ_CHAIRS; ++c) {
    std::memcpy(r.cbCards[c], r.record.cbCards + at, r.record.cbCounts[c]);
    at += r.record.cbCounts[c];
  }
  out = r;
  return true;
}

bool CheckShowCards(const void* data, WORD size, tagDdzShowCards& out) {
  tagDdzShowCards r;
  if (!CopyExact(data, size, r) || !IsChair(r.wChair)) return false;
  out = r;
  return true;
}

bool CheckSnatchResult(const void* data, WORD size, tagDdzSnatchResult& out) {
  tagDdzSnatchResult r;
  if (!CopyExact(data, size, r) || !IsChair(r.wChair) || !IsPhase(r.cbPhase)) return false;
  out = r;
  return true;
}

bool CheckBackCards(const void* data, WORD size, tagDdzBackCards& out) {
  tagDdzBackCards r;
  if (!CopyExact(data, size, r) || !IsChair(r.wBanker)) return false;
  if (!CardsOk(r.cbBackCards, DDZ_BACK_CARDS, false)) return false;
  out = r;
  return true;
}

bool CheckDoubleResult(const void* data, WORD size, tagDdzDoubleResult& out) {
  tagDdzDoubleResult r;
  if (!CopyExact(data, size, r) || !IsChair(r.wChair)) return false;
  out = r;
  return true;
}

// No field is tested, so the bytes are copied straight into the caller's record.
bool CheckSceneFree(const void* data, WORD size, tagDdzSceneFree& out) {
  return CopyExact(data, size, out);
}

bool CheckSceneBidding(const void* data, WORD size, tagDdzSceneBidding& out) {
  tagDdzSceneBidding r;
  if (!CopyExact(data, size, r)) return false;
  if (!IsChair(r.wCurrentChair) || !IsPhase(r.cbPhase)) return false;
  CDeckSeen seen;
  for (const auto& hand : r.cbCards)
    if (!seen.AddAll(hand, DDZ_DEALT_CARDS, true)) return false;
  out = r;
  return true;
}

bool CheckSceneDoubling(const void* data, WORD size, tagDdzSceneDoubling& out) {
  tagDdzSceneDoubling r;
  if (!CopyExact(data, size, r) || !IsChair(r.wBanker)) return false;
  CDeckSeen seen;
  for (WORD c = 0; c < DDZ_CHAIRS; ++c) {
    if (r.cbCounts[c] > DDZ_MAX_CARDS) return false;
    if (!seen.AddAll(r.cbCards[c], r.cbCounts[c], true)) return false;
  }
  // Checked apart from the hands, so a back card may also stand in one of them.
  if (!CardsOk(r.cbBackCards, DDZ_BACK_CARDS, false)) return false;
  out = r;
  return true;
}

bool CheckScenePlaying(const void* data, WORD size, tagDdzScenePlaying& out) {
  tagDdzScenePlaying r;
  if (!CopyExact(data, size, r)) return false;
  if (!IsChair(r.wBanker) || !IsChair(r.wCurrentPlayer) || r.wBombMultiple == 0) return false;
  CDeckSeen seen;
  for (WORD c = 0; c < DDZ_CHAIRS; ++c) {
    if (r.cbCounts[c] > DDZ_MAX_CARDS) return false;
    if (!seen.AddAll(r.cbCards[c], r.cbCounts[c], true)) return false;
  }
  if (r.cbTableCount > DDZ_MAX_CARDS) return false;
  // An empty table lets any chair value through, so wTableChair means something only when
  // cbTableCount is above 0.
  if (r.cbTableCount > 0 && !IsChair(r.wTableChair)) return false;
  if (!CardsOk(r.cbTableCards, r.cbTableCount, false)) return false;
  if (!CardsOk(r.cbBackCards, DDZ_BACK_CARDS, false)) return false;
  out = r;
  return true;
}

}  // namespace dove
