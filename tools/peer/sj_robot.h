// The automatic Shengji player's choices outside the tricks (its plays are the engine's
// suggestion, sj_round.h): which call to make with the cards dealt so far, whether to counter,
// and what to bury. Every choice is one the round accepts; the round judges it anyway.
#pragma once

#include "tools/peer/sj_round.h"

namespace peer {

// A call the chair can make now with `dealt` cards, leaving its partner's call alone and
// preferring its longest suit; false when it calls nothing.
bool SjRobotCall(const CSjRound& round, WORD chair, BYTE dealt, BYTE& card, BYTE& copies);
// A counter call (card 0, copies 0 for none): with its own team's rank when it can.
void SjRobotCounter(const CSjRound& round, WORD chair, BYTE& card, BYTE& copies);
// A lead that tries a throw: the ace of a plain suit with the suit's next highest card, when the
// chair holds both and the play is a throw; false when it has none to try.
bool SjRobotThrow(const CSjRound& round, WORD chair, BYTE* cards, BYTE& n);
// The eight cards to bury: plain cards without points from the lowest up, then the lowest of
// the rest.
void SjRobotBury(const CSjRound& round, WORD chair, BYTE (&out)[kSjBottomCards]);

}  // namespace peer
