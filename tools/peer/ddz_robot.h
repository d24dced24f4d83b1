// The automatic Doudizhu player of the peer: what a chair nobody holds answers and plays, and
// what the peer does for a player whose time ran out. Built on the project's rule engine, so
// every play it makes is one the engine accepts; it bids on a count of high cards and bombs.
#pragma once

#include "cards/dove/rules/game_rules.h"

namespace peer {

// A rough worth of a hand for bidding: jokers, twos, aces and bombs.
int DdzHandStrength(const BYTE* hand, BYTE count);

// Bidding answers (3 call, 4 snatch, 5 show the cards, 255 no) and the double (1 or 0).
BYTE DdzRobotCall(const BYTE* hand, BYTE count);
BYTE DdzRobotSnatch(const BYTE* hand, BYTE count);
BYTE DdzRobotShow(const BYTE* hand, BYTE count);
BYTE DdzRobotDouble(const BYTE* hand, BYTE count);

// What the chair does at the table.
struct tagDdzTableView {
  const BYTE* hand;
  BYTE handCount;
  const BYTE* table;  // the play to beat; count 0 when the chair leads
  BYTE tableCount;
  bool partnerOnTable;   // the play to beat is the chair's own side's (two farmers)
  BYTE tableOwnerCards;  // cards the chair whose play lies there still holds
};

// The cards to play; false passes (never when leading).
bool DdzRobotPlay(const dove::CGameRules& rules, const tagDdzTableView& view, dove::tagSuggestion& out);

}  // namespace peer
