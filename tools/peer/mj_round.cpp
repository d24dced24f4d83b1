/*
 * Keeps the state of one hand: a wall read from both ends and, for each chair, tile counts by
 * kind, melds and discards. Deal resets all of it and has to come first, since Draw refuses an
 * undealt hand. A draw adds to the counts, a discard moves a tile to the discarder's row and is
 * remembered as the last one, and a claim takes that tile out again into a meld. The offer and win
 * queries change nothing, and whose turn it is remains the caller's business.
 */
#include "tools/peer/mj_round.h"

#include <cstring>

#include "mahjong/shared/record_checks.h"

namespace peer {

using namespace mahjong;

tagMjWall CMjRound::FreshWall() {
  tagMjWall wall = {};
  // Four tiles of each kind in a row: places 0 to 3 hold kind 0, places 4 to 7 kind 1.
  for (int i = 0; i < kMjWallTiles; ++i) wall[i] = TileFromIndex(BYTE(i / 4));
  return wall;
}

void CMjRound::Shuffle(std::uint32_t& rng, tagMjWall& wall) {
  for (int i = kMjWallTiles - 1; i > 0; --i) {
    rng = rng * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short periods, so the lowest eight are dropped
    // before the remainder is taken.
    const int j = int((rng >> 8) % unsigned(i + 1));
    std::swap(wall[i], wall[j]);
  }
}

void CMjRound::Deal(const tagMjWall& wall, WORD banker, BYTE firstDie, BYTE secondDie) {
  *this = CMjRound(rules_.GetRuleSet());
  // The reset above keeps nothing but the rule set, so wall, banker and dice must be stored after
  // it.
  wall_ = wall;
  banker_ = banker & 3;
  dice_[0] = firstDie;
  dice_[1] = secondDie;
  const int sum = firstDie + secondDie;
  // Counts round from the banker as one: banker 0 with dice 3 and 4 breaks at chair 2, 14 places
  // in.
  breakChair_ = WORD((banker_ + sum - 1) % 4);
  breakPlace_ = 2 * sum;
  // 13 a chair from the front, the banker's 14th last.
  for (WORD c = 0; c < kMjChairs; ++c)
    for (int i = 0; i < 13; ++i) counts_[c][TileToIndex(wall_[front_++])]++;
  drawn_[banker_] = wall_[front_++];
  counts_[banker_][TileToIndex(drawn_[banker_])]++;
  dealt_ = true;
}

int CMjRound::SectionOfPos(int pos) const {
  // The break chair's section holds both ends of the wall. With break chair 2 and place 14, places
  // 0 to 13 are its own, the next three sections belong to chairs 3, 0 and 1, and the rest is
  // chair 2's again.
  if (pos < breakPlace_ || pos >= breakPlace_ + 3 * kMjSectionPlaces) return breakChair_;
  return (breakChair_ + 1 + (pos - breakPlace_) / kMjSectionPlaces) % 4;
}

void CMjRound::PlaceOf(int pos, bool fromBack, int& section, int& end) const {
  section = SectionOfPos(pos);
  end = pos < breakPlace_ ? 1 : (fromBack ? 1 : 0);
}

// Recounted from front_ and back_ on each call, so there is no second tally to keep in step with
// Draw.
void CMjRound::WallTaken(BYTE out[4][2]) const {
  std::memset(out, 0, 8);
  int section = 0, end = 0;
  for (int pos = 0; pos < front_; ++pos) {
    PlaceOf(pos, false, section, end);
    out[section][end]++;
  }
  for (int pos = kMjWallTiles - back_; pos < kMjWallTiles; ++pos) {
    PlaceOf(pos, true, section, end);
    out[section][end]++;
  }
}

WORD CMjRound::HeadChair() const {
  // With the wall used up there is no next tile, so the last one taken from the front decides.
  return WORD(SectionOfPos(front_ < kMjWallTiles - back_ ? front_ : (front_ > 0 ? front_ - 1 : 0)));
}

WORD CMjRound::TailChair() const {
  const int pos = kMjWallTiles - 1 - back_;
  return WORD(SectionOfPos(pos >= front_ ? pos : kMjWallTiles - back_));
}

BYTE CMjRound::Count(WORD chair, BYTE tile) const {
  const BYTE index = TileToIndex(tile);
  return index < MJ_KIND_COUNT ? counts_[chair & 3][index] : 0;
}

BYTE CMjRound::HandTiles(WORD chair, BYTE out[MJ_MAX_HAND]) const {
  return rules_.CountsToTiles(counts_[chair & 3], out, MJ_MAX_HAND);
}

BYTE CMjRound::HandSize(WORD chair) const {
  int n = 0;
  for (BYTE c : counts_[chair & 3]) n += c;
  return BYTE(n);
}

BYTE CMjRound::Draw(WORD chair, bool tail) {
  // Every meld counts as three tiles, a kong too, which leaves room for the kong's replacement: 10
  // concealed tiles and one kong make 13.
  if (!dealt_ || chair >= kMjChairs || TilesLeft() <= 0 || HandSize(chair) + 3 * meldCount_[chair] >= MJ_MAX_HAND)
    return 0;
  const BYTE tile = tail ? wall_[kMjWallTiles - 1 - back_++] : wall_[front_++];
  counts_[chair][TileToIndex(tile)]++;
  drawn_[chair] = tile;
  return tile;
}

bool CMjRound::Discard(WORD chair, BYTE tile) {
  if (chair >= kMjChairs || Count(chair, tile) == 0 || discardCount_[chair] >= kMjMaxDiscards) return false;
  counts_[chair][TileToIndex(tile)]--;
  discards_[chair][discardCount_[chair]++] = tile;
  lastDiscarder_ = chair;
  lastDiscard_ = tile;
  // Clears the drawn tile of all chairs, not just the discarder's.
  std::memset(drawn_, 0, sizeof(drawn_));
  return true;
}

bool CMjRound::Claim(WORD chair, BYTE action, BYTE tile) {
  const WORD from = lastDiscarder_;
  if (chair >= kMjChairs || from >= kMjChairs || from == chair || tile != lastDiscard_ || discardCount_[from] == 0 ||
      meldCount_[chair] >= MJ_MAX_MELDS)
    return false;
  BYTE meld[4] = {};
  const BYTE n = CGameRules::MeldTilesFor(action, tile, meld);
  if (n == 0) return false;
  // The hand gives every tile of the meld but the claimed one.
  BYTE need[4] = {};
  BYTE k = 0;
  bool skipped = false;
  // Only one copy of the claimed tile is skipped: a pung still needs two from the hand, and a chow
  // of 3-4-5 on the 4 needs the 3 and the 5.
  for (BYTE i = 0; i < n; ++i) {
    if (!skipped && meld[i] == tile) {
      skipped = true;
      continue;
    }
    need[k++] = meld[i];
  }
  if (!CGameRules::RemoveTilesFromCounts(counts_[chair], need, k)) return false;
  tagMeldItem& m = melds_[chair][meldCount_[chair]++];
  m = {};
  m.kind = action;
  m.centerTile = tile;
  m.exposed = 1;
  m.provider = from;
  std::memcpy(m.tiles, meld, n);
  // The tile now lies in the meld, so it leaves the discarder's row; with the last discard
  // cleared, a second claim on it fails.
  discardCount_[from]--;
  lastDiscarder_ = 0xFFFF;
  lastDiscard_ = 0;
  return true;
}

bool CMjRound::OwnKong(WORD chair, BYTE tile) {
  if (chair >= kMjChairs) return false;
  const BYTE index = TileToIndex(tile);
  if (index >= MJ_KIND_COUNT) return false;
  tagKongChoice kongs = {};
  if (rules_.FindKongs(counts_[chair], melds_[chair], meldCount_[chair], &kongs) == 0) return false;
  bool found = false;
  for (BYTE i = 0; i < kongs.count; ++i) found |= kongs.tiles[i] == tile;
  if (!found) return false;
  // Four in the hand make a new concealed meld, which needs a free meld place. Otherwise the
  // fourth tile joins an earlier pung, whose provider and exposed flag stay as they were.
  if (counts_[chair][index] == 4) {
    if (meldCount_[chair] >= MJ_MAX_MELDS) return false;
    tagMeldItem& m = melds_[chair][meldCount_[chair]++];
    m = {};
    m.kind = MJ_ACT_GANG;
    m.centerTile = tile;
    m.exposed = 0;
    m.provider = chair;
    std::memset(m.tiles, tile, 4);
    counts_[chair][index] = 0;
    return true;
  }
  for (int i = 0; i < meldCount_[chair]; ++i) {
    tagMeldItem& m = melds_[chair][i];
    if (m.kind == MJ_ACT_PENG && m.centerTile == tile) {
      m.kind = MJ_ACT_GANG;
      m.tiles[3] = tile;
      counts_[chair][index]--;
      return true;
    }
  }
  return false;
}

bool CMjRound::WinsWith(WORD chair, BYTE tile, bool inHand, CHuRightMask* rights) const {
  if (chair >= kMjChairs || !IsIndexableTile(tile)) return false;
  BYTE counts[MJ_KIND_COUNT];
  std::memcpy(counts, counts_[chair], sizeof(counts));
  // The rule check takes the winning tile apart from the hand, so a tile already drawn is first
  // removed from the copy.
  if (inHand && !CGameRules::RemoveTileFromCounts(counts, tile)) return false;
  CHuRightMask scratch;
  return rules_.CheckWinningHand(counts, melds_[chair], meldCount_[chair], tile, rights ? rights : &scratch) ==
         MJ_ACT_HU;
}

BYTE CMjRound::OffersOnDiscard(WORD chair, WORD discarder, BYTE tile, bool chows) const {
  if (chair >= kMjChairs || chair == discarder || !IsIndexableTile(tile)) return 0;
  BYTE bits = 0;
  if (WinsWith(chair, tile, false)) bits |= MJ_ACT_HU;
  const BYTE n = Count(chair, tile);
  // A hand with all its melds made can still win on the discard, so only the other claims depend
  // on a free place.
  if (meldCount_[chair] < MJ_MAX_MELDS) {
    if (n >= 2) bits |= MJ_ACT_PENG;
    // A kong needs a replacement tile, so none is offered on an empty wall.
    if (n >= 3 && TilesLeft() > 0) bits |= MJ_ACT_GANG;
    if (chows && chair == (discarder + 1) % kMjChairs) {
      static const BYTE kChows[3] = {MJ_ACT_CHI_LEFT, MJ_ACT_CHI_CENTER, MJ_ACT_CHI_RIGHT};
      for (BYTE action : kChows) {
        BYTE meld[4];
        if (CGameRules::MeldTilesFor(action, tile, meld) != 3) continue;
        bool holds = true;
        for (int i = 0; i < 3; ++i)
          if (meld[i] != tile && Count(chair, meld[i]) == 0) holds = false;
        if (holds) bits |= action;
      }
    }
  }
  return bits;
}

BYTE CMjRound::OffersInTurn(WORD chair, BYTE drawn) const {
  if (chair >= kMjChairs) return 0;
  BYTE bits = 0;
  // A drawn tile of 0 rules out a win but not a kong.
  if (drawn != 0 && WinsWith(chair, drawn, true)) bits |= MJ_ACT_HU;
  tagKongChoice kongs = {};
  if (TilesLeft() > 0 && rules_.FindKongs(counts_[chair], melds_[chair], meldCount_[chair], &kongs) != 0)
    bits |= MJ_ACT_GANG;
  return bits;
}

BYTE CMjRound::ListenDiscards(WORD chair, BYTE out[MJ_KIND_COUNT]) const {
  return rules_.FindListenDiscards(counts_[chair & 3], melds_[chair & 3], meldCount_[chair & 3], out);
}

bool CMjRound::KeepsWait(WORD chair, BYTE tile) const {
  BYTE counts[MJ_KIND_COUNT];
  std::memcpy(counts, counts_[chair & 3], sizeof(counts));
  // A tile the chair does not hold keeps no wait.
  if (!CGameRules::RemoveTileFromCounts(counts, tile)) return false;
  BYTE waits[MJ_KIND_COUNT];
  return rules_.FindWaitingTiles(counts, melds_[chair & 3], meldCount_[chair & 3], waits) > 0;
}

}  // namespace peer
