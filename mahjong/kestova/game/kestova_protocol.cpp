/*
 * Turns received message bodies into Kestova's records, refusing those that do not fit. The type
 * of the out argument picks the Decode overload and with it the checks. An overload that tests
 * fields copies the body into a local record first and hands it over only after the last test; one
 * that tests nothing beyond the size copies straight into the caller's record. The small helpers
 * at the top add the values that stand for "none" to the ordinary ranges.
 */
#include "mahjong/kestova/game/kestova_protocol.h"

#include <cstring>

#include "wire/record_copy.h"

#include "mahjong/shared/game_rules.h"
#include "mahjong/shared/record_checks.h"

namespace kestova {

using namespace mahjong;

namespace {

using wire::CopyExact;

// Accepts 0 to 3 and 0xFFFF; 4 to 0xFFFE fail.
bool IsChairOrNone(WORD chair) { return IsChair(chair) || chair == MJ_NO_CHAIR; }
bool IsCiTile(BYTE tile) { return tile == MJ_NO_CI_TILE || IsTileOrNone(tile); }
// Zero passes along with 1 to 6, and a BYTE needs no lower bound.
bool IsDie(BYTE die) { return die <= 6; }

}  // namespace

bool Decode(const void* data, WORD size, tagRoundStartNote& out) {
  tagRoundStartNote r;
  // r is uninitialised until CopyExact succeeds, so the copy has to stay first in the condition;
  // the || then stops before any check reads r. The other overloads with a local record depend on
  // the same order.
  if (!CopyExact(data, size, r) || !IsDealStart(r, MJ_WALL_PLACES)) return false;
  if (!IsDie(r.cbFirstDie) || !IsDie(r.cbSecondDie) || !IsCiTile(r.cbCiTile)) return false;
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
  if (!CopyExact(data, size, r) || !IsDrawOf(r)) return false;
  out = r;
  return true;
}

// No check follows the copy, so no local record is needed. Adding a field check here means going
// through a local one, or a refused body would already have overwritten out.
bool Decode(const void* data, WORD size, tagClaimPrompt& out) { return CopyExact(data, size, out); }

bool Decode(const void* data, WORD size, tagClaimResult& out) {
  tagClaimResult r;
  if (!CopyExact(data, size, r) || !IsChair(r.wOperateChair) || !IsChair(r.wProvideChair)) return false;
  // The action decides which tiles count. A kong is described by its first tile alone, so the
  // other two are not looked at; MJ_ACT_NONE carries no tiles to check; any other action must be a
  // meld kind with three real tiles.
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
  // No provider and no winning tile are both valid, as a drawn game has neither.
  if (!CopyExact(data, size, r) || !IsChairOrNone(r.wProvideChair) || !IsTileOrNone(r.cbWinTile)) return false;
  // The count is tested before the tiles because it bounds how far AreTiles reads into that
  // chair's row.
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
  // Picture numbers start at 1: 1 and 28 pass, 0 and 29 fail.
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
  // Either chair may be MJ_NO_CHAIR, since a request is announced before anyone has voted.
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
  // The banker may still be open here, but the turn time may not: 0 or 100 seconds refuses the
  // whole scene.
  if (!CopyExact(data, size, r) || !IsChairOrNone(r.wBankerChair) || !IsTurnTime(r.dwTurnSeconds)) return false;
  out = r;
  return true;
}

bool Decode(const void* data, WORD size, tagPlayScene& out) {
  tagPlayScene r;
  // IsShownMeld is handed over as the test for melds, so the shared table check applies Kestova's
  // choice of what a meld may be.
  if (!CopyExact(data, size, r) || !IsPlayedTable(r, MJ_WALL_PLACES, IsShownMeld)) return false;
  // Kestova's scene may name no wall end.
  if (!IsChairOrNone(r.wHeadChair) || !IsChairOrNone(r.wTailChair)) return false;
  if (!IsDie(r.cbFirstDie) || !IsDie(r.cbSecondDie) || !IsCiTile(r.cbCiTile) || !IsTurnTime(r.dwTurnSeconds)) return false;
  // Reached only when every group of checks has passed, so a scene is taken whole or not at all.
  out = r;
  return true;
}

}  // namespace kestova
