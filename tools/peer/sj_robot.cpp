/*
 * Chooses for an automatic chair by trying candidates in a fixed order of preference and offering
 * each to the round's own check, so the first one accepted is the answer. Calls, counters and
 * throws work this way and leave the round untouched; the caller still has to submit the choice.
 * The bury is picked straight from the sorted hand, without a check, and needs the banker's hand
 * after it has taken up the bottom.
 */
#include "tools/peer/sj_robot.h"

#include <algorithm>
#include <cstring>

#include "cards/shared/card_byte.h"

namespace peer {

using namespace shengji;
using cards::CardFace;
using cards::CardSuit;

namespace {

// Cards of a plain suit (not trump rank, not jokers) among the first n.
int SuitLength(const BYTE* cards, BYTE n, BYTE suit, BYTE rank) {
  int k = 0;
  for (BYTE i = 0; i < n; ++i)
    k += !cards::IsJoker(cards[i]) && CardSuit(cards[i]) == suit && CardFace(cards[i]) != rank;
  return k;
}

}  // namespace

bool SjRobotCall(const CSjRound& round, WORD chair, BYTE dealt, BYTE& card, BYTE& copies) {
  const tagSjCall& standing = round.Standing();
  // Chairs of one team share parity, so this stops at the partner's call but lets a chair go on to
  // strengthen its own.
  if (standing.chair < 4 && (standing.chair & 1) == (chair & 1) && standing.chair != chair) return false;
  const BYTE* d = round.Dealt(chair);
  const BYTE n = std::min<BYTE>(dealt, kSjHandCards);
  // Suits by length, longest first, then the jokers.
  BYTE order[4] = {0x00, 0x10, 0x20, 0x30};
  std::stable_sort(order, order + 4, [&](BYTE a, BYTE b) {
    return SuitLength(d, n, a, round.TrumpRank()) > SuitLength(d, n, b, round.TrumpRank());
  });
  for (BYTE suit : order) {
    const BYTE c = BYTE(suit | round.TrumpRank());
    // One copy is tried before two, so a pair is shown only where a single is refused, for example
    // over another chair's single.
    for (BYTE k = 1; k <= 2; ++k) {
      if (round.CheckCall(chair, c, k, dealt) == enSjRefusal::None) {
        card = c;
        copies = k;
        return true;
      }
    }
  }
  for (BYTE c : {cards::CARD_BIG_JOKER, cards::CARD_SMALL_JOKER}) {
    if (round.CheckCall(chair, c, 2, dealt) == enSjRefusal::None) {
      card = c;
      copies = 2;
      return true;
    }
  }
  return false;
}

void SjRobotCounter(const CSjRound& round, WORD chair, BYTE& card, BYTE& copies) {
  card = copies = 0;
  const BYTE own = round.TeamRanks()[chair & 1];
  const BYTE other = round.TeamRanks()[1 - (chair & 1)];
  // The own rank comes first because Counter then also moves the bank to this chair; the other
  // rank changes only the trump suit.
  for (BYTE face : {own, other}) {
    for (BYTE suit = 0; suit <= 0x30; suit = BYTE(suit + 0x10)) {
      const BYTE c = BYTE(suit | face);
      for (BYTE k = 2; k >= 1; --k) {
        if (round.CheckCounter(chair, c, k) == enSjRefusal::None) {
          card = c;
          copies = k;
          return;
        }
      }
    }
  }
}

bool SjRobotThrow(const CSjRound& round, WORD chair, BYTE* cards, BYTE& n) {
  const CGameRules& rules = round.Rules();
  BYTE hand[SHJ_MAX_CARDS];
  const BYTE hn = round.Count(chair);
  if (hn < 3) return false;  // the last cards go as the last trick
  std::memcpy(hand, round.Hand(chair), hn);
  rules.SortHand(hand, hn);
  for (BYTE i = 0; i + 1 < hn; ++i) {
    const BYTE ace = hand[i];
    if (rules.IsTrump(ace) || CardFace(ace) != 1) continue;
    for (BYTE j = BYTE(i + 1); j < hn; ++j) {
      if (hand[j] == ace || rules.EffectiveSuit(hand[j]) != rules.EffectiveSuit(ace)) continue;
      const BYTE play[2] = {ace, hand[j]};
      // A refused pairing ends the search for this ace only; the outer loop goes on to the next
      // ace in the hand.
      if (rules.ClassifyPlay(play, 2) != SHJ_PLAY_THROW || round.CheckPlay(chair, play, 2) != enSjRefusal::None) break;
      cards[0] = ace;
      cards[1] = hand[j];
      n = 2;
      return true;
    }
  }
  return false;
}

void SjRobotBury(const CSjRound& round, WORD chair, BYTE (&out)[kSjBottomCards]) {
  const CGameRules& rules = round.Rules();
  BYTE hand[SHJ_MAX_CARDS];
  const BYTE n = round.Count(chair);
  std::memcpy(hand, round.Hand(chair), n);
  rules.SortHand(hand, n);  // highest first
  bool taken[SHJ_MAX_CARDS] = {};
  int k = 0;
  // The second pass adds cards only when the first found fewer than eight; taken keeps one card
  // from being buried twice.
  for (int pass = 0; pass < 2 && k < kSjBottomCards; ++pass) {
    for (int i = n - 1; i >= 0 && k < kSjBottomCards; --i) {
      if (taken[i]) continue;
      const bool plain = !rules.IsTrump(hand[i]) && CGameRules::CountPoints(&hand[i], 1) == 0;
      if (pass == 1 || plain) {
        taken[i] = true;
        out[k++] = hand[i];
      }
    }
  }
}

}  // namespace peer
