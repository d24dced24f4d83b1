// Trump calls: which call-bar buttons the dealt cards allow, and what a click on one calls.
// This is where the two programs' rules part: Halvista wants a joker of the suit's colour
// beside a suit call, lets an equal pair of a higher suit override and has a counter-trump
// phase; RaVedor counts copies only and allows jokers as a first call.
#pragma once

#include "cards/shengji/rules/game_rules.h"

namespace shengji {

// Call-bar button bits.
enum : BYTE {
  SHJ_CALL_SPADES = 1,
  SHJ_CALL_HEARTS = 2,
  SHJ_CALL_CLUBS = 4,
  SHJ_CALL_DIAMONDS = 8,
  SHJ_CALL_JOKERS = 16,
};

// What the dialog knows of the calling when the dealt cards change.
struct tagShjCallState {
  BYTE trumpRank;    // face 1..13
  BYTE ownRank;      // rank of the local chair's team
  BYTE otherRank;    // rank of the other team
  BYTE calledCard;   // card of the standing call, 0 for none
  BYTE callCopies;   // copies of the standing call
  bool hasCaller;    // a standing call exists
  bool localIsCaller;
  bool counterOpen;        // Halvista's counter-trump phase
  bool localCounterTeam;   // the local chair is the counter chair or its partner
};

enum class EShjCallAction : BYTE {
  None,     // nothing to call with
  Call,     // send card and count
  Chooser,  // Halvista: offer the two team-rank cards of the suit
};

struct tagShjCallChoice {
  EShjCallAction action;
  BYTE card;
  BYTE count;
  BYTE choices[2];  // Chooser: the own team's rank card, then the other team's
};

// The button mask for the dealt cards. Bytes that are no card are not counted; more than
// SHJ_MAX_CARDS dealt cards enable nothing.
BYTE CallBarMask(EShjEdition edition, const tagShjCallState& state, const BYTE* dealt, BYTE n);

// The call a click on suit (0x00..0x30, or 0x40 for jokers) makes with the dealt cards.
tagShjCallChoice ChooseCall(EShjEdition edition, const tagShjCallState& state, BYTE suit,
                            const BYTE* dealt, BYTE n);

// Copies of exactly this card among the dealt cards (the chooser's pick, a reinforcement).
BYTE CountCopies(BYTE card, const BYTE* dealt, BYTE n);

}  // namespace shengji
