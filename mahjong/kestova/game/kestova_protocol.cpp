#include "mahjong/kestova/game/kestova_protocol.h"

#include <cstring>

#include "wire/record_copy.h"

#include "mahjong/shared/game_rules.h"
#include "mahjong/shared/record_checks.h"

namespace kestova {

using namespace mahjong;

namespace {

using wire::CopyExact;

bool IsChairOrNone(WORD chair) { return IsChair(chair) || chair == MJ_NO_CHAIR; }
bool IsCiTile(BYTE tile) { return tile == MJ_NO_CI_TILE || IsTileOrNone(tile); }
bool IsDie(BYTE die) { return die <= 6; }

// A meld of the playing scene, as the client could show it.
bool IsSoundMeld(const tagMeldItem& meld) {
  if (!IsMeldKind(meld.kind) || !IsIndexableTile(meld.centerTile) || !IsChair(meld.provider)) return false;
  return AreTiles(meld.tiles, IsThreeTileMeld(meld.kind) ? 3 : 4);
}

}  // namespace

bool Decode(const void* data, WORD size, tagRoundStartNote& out) {
  tagRoundStartNote r;
  if (!CopyExact(data, size, r)) return false;
  if (!IsChair(r.wBankerChair) || !IsChair(r.wCurrentChair) || !IsChair(r.wHeadChair) || !IsChair(r.wTailChair))
    return false;
  if (!IsDie(r.cbFirstDie) || !IsDie(r.cbSecondDie) || !IsCiTile(r.cbCiTile) || !IsWall(r.cbWallTaken, MJ_WALL_PLACES))
    return false;
  // The deal starts below the tail end's last taken place.
  if (r.cbWallTaken[r.wTailChair][1] == 0) return false;
  out = r;
  return true;
}

bool Decode(const void* data, WORD size, tagDiscardNote& out) {
  tagDiscardNote r;
  if (!CopyExact(data, size, r) || !IsChair(r.wChair) || !IsIndexableTile(r.cbTile)) return false;
  out = r;
  return true;
}

bool Decode(const void* data, WORD size, tagDrawNote& out) {
  tagDrawNote r;
  if (!CopyExact(data, size, r) || !IsChair(r.wCurrentChair) || !IsChair(r.wDrawChair) || r.cbWallEnd > 1) return false;
  out = r;
  return true;
}

bool Decode(const void* data, WORD size, tagClaimPrompt& out) { return CopyExact(data, size, out); }

bool Decode(const void* data, WORD size, tagClaimResult& out) {
  tagClaimResult r;
  if (!CopyExact(data, size, r) || !IsChair(r.wOperateChair) || !IsChair(r.wProvideChair)) return false;
  if (r.cbAction == MJ_ACT_GANG) {
    if (!IsIndexableTile(r.cbTiles[0])) return false;
  } else if (r.cbAction != MJ_ACT_NONE) {
    if (!IsMeldKind(r.cbAction) || !AreTiles(r.cbTiles, 3)) return false;
  }
  out = r;
  return true;
}

bool Decode(const void* data, WORD size, tagRoundEndNote& out) {
  tagRoundEndNote r;
  if (!CopyExact(data, size, r) || !IsChairOrNone(r.wProvideChair) || !IsTileOrNone(r.cbWinTile)) return false;
  for (int chair = 0; chair < MJ_CHAIRS; ++chair)
    if (r.cbHandCount[chair] > MJ_MAX_HAND || !AreTiles(r.cbHandTiles[chair], r.cbHandCount[chair])) return false;
  out = r;
  return true;
}

bool Decode(const void* data, WORD size, tagTrusteeNote& out) {
  tagTrusteeNote r;
  if (!CopyExact(data, size, r) || !IsChair(r.wChair) || r.cbOn > 1) return false;
  out = r;
  return true;
}

bool Decode(const void* data, WORD size, tagPhraseNote& out) { return CopyExact(data, size, out); }

bool Decode(const void* data, WORD size, tagPictureNote& out) {
  tagPictureNote r;
  if (!CopyExact(data, size, r) || !IsChair(r.wChair) || r.dwPicture < 1 || r.dwPicture > MJ_PICTURE_COUNT) return false;
  out = r;
  return true;
}

bool Decode(const void* data, WORD size, tagBankerChallengeNote& out) {
  tagBankerChallengeNote r;
  if (!CopyExact(data, size, r) || !IsChair(r.wChair)) return false;
  out = r;
  return true;
}

bool Decode(const void* data, WORD size, tagRoundLimitNote& out) { return CopyExact(data, size, out); }
bool Decode(const void* data, WORD size, tagTaskNote& out) { return CopyExact(data, size, out); }
bool Decode(const void* data, WORD size, tagTaskDoneNote& out) { return CopyExact(data, size, out); }

bool Decode(const void* data, WORD size, tagTurnTimeNote& out) {
  tagTurnTimeNote r;
  if (!CopyExact(data, size, r) || !IsTurnTime(r.dwSeconds)) return false;
  out = r;
  return true;
}

bool Decode(const void* data, WORD size, tagExitVoteNote& out) {
  tagExitVoteNote r;
  if (!CopyExact(data, size, r) || !IsChairOrNone(r.wRequester) || !IsChairOrNone(r.wVoter)) return false;
  out = r;
  return true;
}

bool Decode(const void* data, WORD size, tagDiceTextNote& out) {
  tagDiceTextNote r;
  if (!CopyExact(data, size, r) || !IsChair(r.wChair)) return false;
  out = r;
  return true;
}

bool Decode(const void* data, WORD size, tagTableRulesNote& out) { return CopyExact(data, size, out); }

bool Decode(const void* data, WORD size, tagIdleScene& out) {
  tagIdleScene r;
  if (!CopyExact(data, size, r) || !IsChairOrNone(r.wBankerChair) || !IsTurnTime(r.dwTurnSeconds)) return false;
  out = r;
  return true;
}

bool Decode(const void* data, WORD size, tagPlayScene& out) {
  tagPlayScene r;
  if (!CopyExact(data, size, r)) return false;
  if (!IsChair(r.wBankerChair) || !IsChairOrNone(r.wCurrentChair) || !IsChairOrNone(r.wLastDiscardChair) ||
      !IsChairOrNone(r.wHeadChair) || !IsChairOrNone(r.wTailChair))
    return false;
  if (!IsDie(r.cbFirstDie) || !IsDie(r.cbSecondDie) || !IsCiTile(r.cbCiTile) || !IsTurnTime(r.dwTurnSeconds) ||
      !IsTileOrNone(r.cbActionTile) || !IsTileOrNone(r.cbDrawnTile) || !IsWall(r.cbWallTaken, MJ_WALL_PLACES))
    return false;
  for (int chair = 0; chair < MJ_CHAIRS; ++chair) {
    if (r.cbDiscardCount[chair] > MJ_MAX_DISCARDS || r.cbMeldCount[chair] > MJ_MAX_MELDS) return false;
    if (!AreTiles(r.cbDiscards[chair], r.cbDiscardCount[chair])) return false;
    for (int m = 0; m < r.cbMeldCount[chair]; ++m)
      if (!IsSoundMeld(r.melds[chair][m])) return false;
  }
  if (r.cbHandCount > MJ_MAX_HAND || !IsHand(r.cbHandTiles, r.cbHandCount)) return false;
  out = r;
  return true;
}

}  // namespace kestova
