// The ways a claim can be made from the own hand: what the hand offers for one action bit on a
// tile, as the hand's choice mode shows them and the claim request carries them. Shared by the
// programs whose operation panel hands the hand one action at a time.
#pragma once

#include "mahjong/shared/game_rules.h"

namespace mahjong {

struct tagClaimOption {
  BYTE action;    // the one action bit
  BYTE tile;      // the meld's centre tile (for a listen: the tile to discard)
  BYTE count;     // tiles the option takes from the hand
  BYTE tiles[4];  // those tiles; the first two go into the claim request
};

// A listen may offer one discard per kind of a full hand.
constexpr int MJ_MAX_CLAIM_OPTIONS = MJ_MAX_HAND;

// What the option builder reads of the table.
struct tagClaimHand {
  const BYTE* counts;  // the own concealed hand, MJ_KIND_COUNT entries
  const tagMeldItem* melds;
  BYTE meldCount;
  bool ownTurn;  // the own chair is current: a kong comes from the own hand
};

// Every option of `action` on `tile` the hand can make, in the order the hand shows them:
// listen one per discard that leaves a wait (index order); pung and kong on a discard one;
// a kong in the own turn one per kong the hand holds (an exposed pung takes its fourth tile);
// chow bits low, centre, high. An option whose tiles the hand does not hold, or a run that
// leaves its suit, is left out. Returns how many were written (at most `capacity`).
BYTE BuildClaimOptions(const CGameRules& rules, BYTE action, BYTE tile, const tagClaimHand& hand,
                       tagClaimOption* out, int capacity);

// The claim request's bytes for an option: {action, centre tile, first two tiles}.
struct tagClaimBytes {
  BYTE action;
  BYTE tile;
  BYTE first;
  BYTE second;
};
tagClaimBytes ClaimBytesOf(const tagClaimOption& option);

}  // namespace mahjong
