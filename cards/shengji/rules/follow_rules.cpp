// Whether a follow obeys the lead: its suit first, then the pairs and tractors the hand could match.
#include "cards/shengji/rules/game_rules.h"

#include <algorithm>
#include <cstring>

#include "cards/shengji/rules/card_lists.h"

namespace shengji {

using detail::IsSubList;

bool CGameRules::IsLegalFollow(const BYTE* follow, BYTE followCount, const BYTE* lead,
                               BYTE leadCount, const BYTE* hand, BYTE handCount) const {
  BYTE f[SHJ_MAX_CARDS], l[SHJ_MAX_CARDS], h[SHJ_MAX_CARDS];
  if (!SortedCopy(follow, followCount, f) || !SortedCopy(lead, leadCount, l) ||
      !SortedCopy(hand, handCount, h))
    return false;
  // The sorted form is required: PlaySuit looks at the two ends only, and CollectSuitRun stops
  // after one run.
  return LegalFollowSorted(f, followCount, l, leadCount, h, handCount);
}

bool CGameRules::LegalFollowSorted(const BYTE* follow, BYTE fn, const BYTE* lead, BYTE ln,
                                   const BYTE* hand, BYTE hn) const {
  if (fn != ln || ln == 0) return false;
  const BYTE leadType = ClassifySorted(lead, ln);
  // Nothing follows a lead that is no play, nor cards the hand does not hold.
  if (leadType == SHJ_PLAY_INVALID) return false;
  if (!IsSubList(follow, fn, hand, hn)) return false;

  const BYTE leadSuit = PlaySuit(lead, ln);
  // Same count, suit and class settle a single, pair or tractor. Two throws can share a class yet
  // hold different pairs, so they go through the checks below.
  if (leadType != SHJ_PLAY_THROW && PlaySuit(follow, fn) == leadSuit &&
      ClassifySorted(follow, fn) == leadType)
    return true;

  BYTE followSuit[SHJ_MAX_CARDS], handSuit[SHJ_MAX_CARDS];
  const BYTE nF = CollectSuitRun(follow, fn, leadSuit, followSuit);
  const BYTE nH = CollectSuitRun(hand, hn, leadSuit, handSuit);
  // Playing off suit is allowed only once the suit is used up: with two suit cards in the follow,
  // a third one in the hand makes it illegal.
  if (nF < fn) return nF == nH;

  tagShjTractors leadT, followT, handT;
  const int tl = (FindTractors(lead, ln, SHJ_GROUP_WIDTH, &leadT), leadT.total);
  if (tl > 0) {
    FindTractors(followSuit, nF, SHJ_GROUP_WIDTH, &followT);
    FindTractors(handSuit, nH, SHJ_GROUP_WIDTH, &handT);
    const int tf = followT.total;
    if (handT.total > tf) {
      if (tl > tf + 2) return false;
      // For a lead of 6 tractor cards and a follow with 4, a hand tractor of three pairs (6 >= 6)
      // refuses the follow; one of two pairs (4 < 6) does not.
      if (tl == tf + 2 && handT.longestLength * 2 >= tl) return false;
    }
  }

  tagShjSameCards leadP, followP, handP;
  const int pl = FindSameCards(lead, ln, SHJ_GROUP_WIDTH, &leadP);
  if (pl > 0) {
    const int pf = FindSameCards(followSuit, nF, SHJ_GROUP_WIDTH, &followP);
    const int ph = FindSameCards(handSuit, nH, SHJ_GROUP_WIDTH, &handP);
    // Missing pairs are excused when the hand has no more of them than the follow shows.
    if (pl > pf && ph > pf) return false;
  }
  return true;
}

}  // namespace shengji
