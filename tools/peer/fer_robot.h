// The automatic Ferrundo player of the peer, on the project's rule engine (every play it makes is
// one the engine finds, so one the round accepts): it leads runs, pairs of runs and triples with
// a pair below the ace when the hand has them, else the engine's lowest cards, answers with the
// engine's hint, and leaves its partner's play alone rather than bomb it.
#pragma once

#include "cards/ferrundo/rules/game_rules.h"

namespace peer {

struct tagFerRobotView {
  const BYTE* hand;
  BYTE handCount;
  const BYTE* table;  // the play to beat, sorted by rank; count 0 when the chair leads
  BYTE tableCount;
  bool partnerOnTable;  // the play to beat is the partner's
};

// The cards to play; false passes (never when leading).
bool FerRobotPlay(const ferrundo::CGameRules& rules, const tagFerRobotView& view, ferrundo::tagFerPlay& out);

}  // namespace peer
