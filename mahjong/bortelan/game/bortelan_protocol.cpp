#include "mahjong/bortelan/game/bortelan_protocol.h"

#include <cstring>

#include "wire/record_copy.h"

#include "mahjong/shared/game_rules.h"
#include "mahjong/shared/record_checks.h"

namespace bortelan {

using namespace mahjong;

namespace {

using wire::CopyExact;

bool IsFlag(BYTE b) { return b <= 1; }

bool AreFlags(const BYTE (&flags)[4]) {
  for (BYTE f : flags)
    if (!IsFlag(f)) return false;
  return true;
}

// Both dice 1-6; `optional` allows the whole throw to be 0 (no throw).
bool IsThrow(WORD dice, bool optional) {
  if (optional && dice == 0) return true;
  const BYTE a = FirstDie(dice), b = SecondDie(dice);
  return a >= 1 && a <= 6 && b >= 1 && b <= 6;
}

// The dealt hand: real tiles first, zeros after them.
bool IsDealtHand(const BYTE (&tiles)[14]) {
  int n = 0;
  while (n < 14 && tiles[n] != MJ_NO_TILE) ++n;
  for (int i = n; i < 14; ++i)
    if (tiles[i] != MJ_NO_TILE) return false;
  return IsHand(tiles, BYTE(n));
}

bool IsSoundMeld(const tagMeldItem& meld) { return IsShownMeld(meld) && IsFlag(meld.exposed); }

}  // namespace

bool IsMeldShape(BYTE kind, const BYTE tiles[3], BYTE wildcardKind) {
  if (!IsThreeTileMeld(kind) || !AreTiles(tiles, 3)) return false;
  BYTE run[4];
  if (CGameRules::MeldTilesFor(kind, tiles[0], run) != 3) return false;
  // The two hand tiles are the run (or pung) without its claimed tile, in either order; a
  // wildcard may stand for either.
  BYTE need[2];
  int k = 0;
  bool skipped = false;
  for (int i = 0; i < 3; ++i) {
    if (!skipped && run[i] == tiles[0]) {
      skipped = true;
      continue;
    }
    need[k++] = run[i];
  }
  const BYTE wild = wildcardKind < MJ_KIND_COUNT ? TileFromIndex(wildcardKind) : MJ_NO_TILE;
  auto fits = [wild](BYTE have, BYTE want) { return have == want || (wild != MJ_NO_TILE && have == wild); };
  return (fits(tiles[1], need[0]) && fits(tiles[2], need[1])) || (fits(tiles[1], need[1]) && fits(tiles[2], need[0]));
}

bool Decode(const void* data, WORD size, tagRoundStartNote& out) {
  tagRoundStartNote r;
  if (!CopyExact(data, size, r) || !IsDealStart(r, MJ_WALL_PLACES)) return false;
  if (!IsThrow(r.wSecondThrow, false) || !IsThrow(r.wFirstThrow, true) || !IsDealtHand(r.cbHandTiles)) return false;
  out = r;
  return true;
}

bool Decode(const void* data, WORD size, tagDiscardNote& out) {
  tagDiscardNote r;
  if (!CopyExact(data, size, r) || !IsDiscardOf(r)) return false;
  out = r;
  return true;
}

bool Decode(const void* data, WORD size, tagDrawNote& out) {
  tagDrawNote r;
  if (!CopyExact(data, size, r) || !IsDrawOf(r) || !IsTileOrNone(r.cbTile)) return false;
  out = r;
  return true;
}

bool Decode(const void* data, WORD size, tagClaimPrompt& out) { return CopyExact(data, size, out); }

bool Decode(const void* data, WORD size, tagClaimResult& out) {
  tagClaimResult r;
  if (!CopyExact(data, size, r) || !IsChair(r.wOperateChair) || !IsChair(r.wProvideChair)) return false;
  switch (r.cbAction) {
    case MJ_ACT_GANG:
      if (!IsIndexableTile(r.cbTiles[0])) return false;
      break;
    case MJ_ACT_NONE:
    case MJ_ACT_LISTEN:
      // No meld: a listen is announced, the table keeps its tiles.
      break;
    default:
      // A chow or pung is made of another chair's discard; its shape is the game's to check
      // against the rule object's wildcard.
      if (!IsThreeTileMeld(r.cbAction) || !AreTiles(r.cbTiles, 3) || r.wProvideChair == r.wOperateChair) return false;
  }
  out = r;
  return true;
}

bool Decode(const void* data, WORD size, tagRoundEndNote& out) {
  tagRoundEndNote r;
  if (!CopyExact(data, size, r) || !IsChairOrNone(r.wProvideChair) || !IsChairOrNone(r.wFledChair) ||
      !IsTileOrNone(r.cbWinTile))
    return false;
  for (int chair = 0; chair < MJ_CHAIRS; ++chair) {
    if (r.cbHandCount[chair] > MJ_MAX_HAND || !IsHand(r.cbHandTiles[chair], r.cbHandCount[chair])) return false;
    // Win rights belong to a winner, and a winner to a won round.
    if (r.dwWinKind[chair] == 0 && r.dwWinRights[chair] != 0) return false;
    if (r.dwWinKind[chair] != 0 && r.wProvideChair == MJ_NO_CHAIR) return false;
  }
  out = r;
  return true;
}

bool Decode(const void* data, WORD size, tagTrusteeNote& out) {
  tagTrusteeNote r;
  if (!CopyExact(data, size, r) || !IsChair(r.wChair) || !IsFlag(r.cbOn)) return false;
  out = r;
  return true;
}

bool Decode(const void* data, WORD size, tagIdleScene& out) {
  tagIdleScene r;
  if (!CopyExact(data, size, r) || !IsChairOrNone(r.wBankerChair) || !AreFlags(r.cbTrustee)) return false;
  out = r;
  return true;
}

bool Decode(const void* data, WORD size, tagPlayScene& out) {
  tagPlayScene r;
  if (!CopyExact(data, size, r) || !IsPlayedTable(r, MJ_WALL_PLACES, IsSoundMeld)) return false;
  if (!IsChair(r.wHeadChair) || !IsChair(r.wTailChair) || !AreFlags(r.cbTrustee) || r.cbTilesLeft > MJ_ALL_TILES)
    return false;
  out = r;
  return true;
}

}  // namespace bortelan
