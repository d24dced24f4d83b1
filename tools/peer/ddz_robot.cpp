#include "tools/peer/ddz_robot.h"

namespace peer {
namespace {

constexpr BYTE kRankAce = 14;
constexpr BYTE kRankTwo = 15;
constexpr BYTE kRankSmallJoker = 16;
constexpr BYTE kRankBigJoker = 17;

bool IsBombType(BYTE type) { return type == dove::DDZ_PLAY_BOMB || type == dove::DDZ_PLAY_ROCKET; }

}  // namespace

int DdzHandStrength(const BYTE* hand, BYTE count) {
  int strength = 0;
  BYTE perRank[18] = {};
  for (BYTE i = 0; i < count; ++i) {
    const BYTE rank = dove::CGameRules::CardRank(hand[i]);
    if (rank == 0) continue;
    ++perRank[rank];
    if (rank == kRankBigJoker) strength += 4;
    else if (rank == kRankSmallJoker) strength += 3;
    else if (rank == kRankTwo) strength += 2;
    else if (rank == kRankAce) strength += 1;
  }
  for (BYTE r = 3; r <= kRankTwo; ++r)
    if (perRank[r] == 4) strength += 4;
  return strength;
}

BYTE DdzRobotCall(const BYTE* hand, BYTE count) { return DdzHandStrength(hand, count) >= 8 ? 3 : 255; }
BYTE DdzRobotSnatch(const BYTE* hand, BYTE count) { return DdzHandStrength(hand, count) >= 11 ? 4 : 255; }
BYTE DdzRobotShow(const BYTE* hand, BYTE count) { return DdzHandStrength(hand, count) >= 14 ? 5 : 255; }
BYTE DdzRobotDouble(const BYTE* hand, BYTE count) { return DdzHandStrength(hand, count) >= 9 ? 1 : 0; }

bool DdzRobotPlay(const dove::CGameRules& rules, const tagDdzTableView& view, dove::tagSuggestion& out) {
  if (!rules.SuggestPlay(view.hand, view.handCount, view.table, view.tableCount, out) || out.count == 0) return false;
  if (view.tableCount == 0) return true;  // a lead always plays
  const BYTE type = rules.ClassifyPlay(out.cards, out.count);
  const bool last = out.count == view.handCount;  // the play empties the hand: always take it
  if (last) return true;
  if (view.partnerOnTable) {
    // Leave the partner's trick alone unless it is cheap to go over it.
    if (IsBombType(type)) return false;
    const BYTE tableRank = dove::CGameRules::CardRank(view.table[0]);
    return tableRank < 11 && dove::CGameRules::CardRank(out.cards[0]) < kRankAce;
  }
  // A bomb is kept for an opponent who is close to going out.
  if (IsBombType(type) && view.tableOwnerCards > 8) return false;
  return true;
}

}  // namespace peer
