// One hand of mahjong as the peer's servers play it, without messages: the wall of 136 tiles in
// four sections of 34 places, the seeded deal after the dice, draws from the head end and kong
// replacements from the tail end, discards, the claims a discard opens (by the project's rule
// object), melds and kongs, and wins. The three mahjong modules (mj_game.h) and their native
// tests play on it.
//
// The wall as the clients draw it: the dice name the break section B (counting from the banker)
// and the break place t0 = 2 x their sum. Ordinary draws (and the deal) take B's places t0-1 down
// to 0, then each following section from place 33 down; replacements take B's places t0 upward,
// then the preceding sections from place 0 up. A section's low places are its tail end, its high
// places its head end, so B's dealt low places count at its tail end, as the clients' deal
// takes them.
#pragma once

#include <array>
#include <cstdint>

#include "mahjong/shared/game_rules.h"
#include "mahjong/shared/meld_item.h"
#include "mahjong/shared/tile.h"

namespace peer {

constexpr int kMjWallTiles = 136;
constexpr int kMjSectionPlaces = 34;
constexpr int kMjMaxDiscards = 60;
constexpr WORD kMjChairs = 4;

using tagMjWall = std::array<BYTE, kMjWallTiles>;

class CMjRound {
 public:
  explicit CMjRound(mahjong::enRuleSet rules) : rules_(rules) {}

  // Four of each of the 34 kinds, in index order.
  static tagMjWall FreshWall();
  // Our own generator, so one seed deals the same wall everywhere.
  static void Shuffle(std::uint32_t& rng, tagMjWall& wall);

  // A new hand: `wall` in taking order, the dice 1-6. 13 tiles a chair, 14 for the banker.
  void Deal(const tagMjWall& wall, WORD banker, BYTE firstDie, BYTE secondDie);

  const mahjong::CGameRules& Rules() const { return rules_; }
  bool Dealt() const { return dealt_; }
  WORD Banker() const { return banker_; }
  BYTE FirstDie() const { return dice_[0]; }
  BYTE SecondDie() const { return dice_[1]; }
  int TilesLeft() const { return kMjWallTiles - front_ - back_; }
  // Per section {taken at the head end, taken at the tail end}; the chairs the two ends are at.
  void WallTaken(BYTE out[4][2]) const;
  WORD HeadChair() const;
  WORD TailChair() const;
  // The tile the next replacement draw takes (the wall's last), 0 when none is left.
  BYTE PeekTail() const { return TilesLeft() > 0 ? wall_[kMjWallTiles - 1 - back_] : 0; }

  const BYTE* Counts(WORD chair) const { return counts_[chair & 3]; }
  BYTE Count(WORD chair, BYTE tile) const;
  // Concealed tiles in index order; returns how many.
  BYTE HandTiles(WORD chair, BYTE out[mahjong::MJ_MAX_HAND]) const;
  BYTE HandSize(WORD chair) const;
  BYTE MeldCount(WORD chair) const { return meldCount_[chair & 3]; }
  const mahjong::tagMeldItem* Melds(WORD chair) const { return melds_[chair & 3]; }
  BYTE DiscardCount(WORD chair) const { return discardCount_[chair & 3]; }
  const BYTE* Discards(WORD chair) const { return discards_[chair & 3]; }
  WORD LastDiscarder() const { return lastDiscarder_; }
  // The tile the chair took last (drawn or dealt as the banker's 14th), 0 after a discard.
  BYTE Drawn(WORD chair) const { return drawn_[chair & 3]; }

  // ---- moves; each refuses (false or 0) with nothing changed what the hand does not allow ----
  BYTE Draw(WORD chair, bool tail);
  bool Discard(WORD chair, BYTE tile);
  // The last discard goes into a meld of `chair`: pung, a chow bit, or a kong.
  bool Claim(WORD chair, BYTE action, BYTE tile);
  // A kong from the own hand: four in hand, or an exposed pung's fourth tile.
  bool OwnKong(WORD chair, BYTE tile);

  // ---- what the hand may do ----
  // Wins when `tile` joins the concealed hand (inHand: it is already in it, drawn). The rule
  // object's win kinds go to `rights`.
  bool WinsWith(WORD chair, BYTE tile, bool inHand, mahjong::CHuRightMask* rights = nullptr) const;
  // Claims open to `chair` on `tile` discarded by `discarder`: win, kong, pung, and chows for the
  // next chair when `chows`.
  BYTE OffersOnDiscard(WORD chair, WORD discarder, BYTE tile, bool chows) const;
  // In the own turn: a self-drawn win with `drawn` (0: none), kongs of the own hand when a
  // replacement is left.
  BYTE OffersInTurn(WORD chair, BYTE drawn) const;
  // Discards (one per kind) that leave a hand some tile completes.
  BYTE ListenDiscards(WORD chair, BYTE out[mahjong::MJ_KIND_COUNT]) const;
  // The hand without `tile` still waits on some tile.
  bool KeepsWait(WORD chair, BYTE tile) const;

 private:
  // Section and end (0 head, 1 tail) of wall position `pos` taken from the front or the back.
  void PlaceOf(int pos, bool fromBack, int& section, int& end) const;
  int SectionOfPos(int pos) const;

  mahjong::CGameRules rules_;
  bool dealt_ = false;
  tagMjWall wall_ = {};
  int front_ = 0;
  int back_ = 0;
  int breakPlace_ = 0;
  WORD breakChair_ = 0;
  WORD banker_ = 0;
  BYTE dice_[2] = {};
  BYTE counts_[4][mahjong::MJ_KIND_COUNT] = {};
  BYTE meldCount_[4] = {};
  mahjong::tagMeldItem melds_[4][4] = {};
  BYTE discardCount_[4] = {};
  BYTE discards_[4][kMjMaxDiscards] = {};
  WORD lastDiscarder_ = 0xFFFF;
  BYTE lastDiscard_ = 0;
  BYTE drawn_[4] = {};
};

}  // namespace peer
