#include "tools/peer/fer_robot.h"

#include <initializer_list>

namespace peer {

using namespace ferrundo;

namespace {

constexpr BYTE kRankAce = 14;

// A lead of a kind, kept only when it is what it should be and spends no high card: no ace in
// a run (the level face sits in runs by its face), nothing from the ace up in a full house.
bool LowLead(const CGameRules& rules, const tagFerPlay& found, BYTE type) {
  if (found.count == 0 || rules.ClassifyPlay(found.cards, found.count) != type) return false;
  const bool run = type == FER_PLAY_STRAIGHT || type == FER_PLAY_PAIR_STRAIGHT || type == FER_PLAY_TRIPLE_STRAIGHT;
  for (BYTE i = 0; i < found.count; ++i) {
    if (run ? cards::CardFace(found.cards[i]) == 1 : rules.CardRank(found.cards[i]) >= kRankAce) return false;
  }
  return true;
}

}  // namespace

bool FerRobotPlay(const CGameRules& rules, const tagFerRobotView& view, tagFerPlay& out) {
  out = {};
  if (view.handCount == 0) return false;
  if (view.tableCount == 0) {
    const BYTE* h = view.hand;
    const BYTE n = view.handCount;
    tagFerPlay found = {};
    if (rules.FindPlanes(h, n, 0, found, 10) && LowLead(rules, found, FER_PLAY_PLANE_WITH_PAIRS)) return out = found, true;
    found = {};
    if (rules.FindStraights(h, n, 0, 7, found, 6) && LowLead(rules, found, FER_PLAY_TRIPLE_STRAIGHT)) return out = found, true;
    for (BYTE pairs : {BYTE(6), BYTE(4)}) {
      found = {};
      if (rules.FindStraights(h, n, 0, 6, found, pairs) && LowLead(rules, found, FER_PLAY_PAIR_STRAIGHT)) return out = found, true;
    }
    found = {};
    if (rules.FindStraights(h, n, 0, 3, found, 5) && LowLead(rules, found, FER_PLAY_STRAIGHT)) return out = found, true;
    found = {};
    if (rules.FindTripleWithPair(h, n, 0, found, 5) && LowLead(rules, found, FER_PLAY_TRIPLE_WITH_PAIR)) return out = found, true;
    return rules.SuggestPlay(h, n, nullptr, 0, out) && out.count > 0;
  }
  if (!rules.SuggestPlay(view.hand, view.handCount, view.table, view.tableCount, out) || out.count == 0) return false;
  if (out.count == view.handCount) return true;  // the play empties the hand: always take it
  if (view.partnerOnTable && rules.ClassifyPlay(out.cards, out.count) > FER_PLAY_PLANE_WITH_PAIRS) return false;
  return true;
}

}  // namespace peer
