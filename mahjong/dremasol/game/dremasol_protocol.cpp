/*
 * Checks raw message bytes into Dremasol's records and rebuilds its two scenes as Kestova's. Each
 * Decode fills a local record and writes the caller's only once every check has passed, so a
 * refused message leaves out untouched. The scene decoders run ToKestova first and give the result
 * to Kestova's decoder, so a wrong conversion also changes what is accepted.
 */
#include "mahjong/dremasol/game/dremasol_protocol.h"

#include <cstring>

#include "wire/record_copy.h"

namespace dremasol {

namespace {

using wire::CopyExact;

// Kestova's decode of the record a scene stands for: one set of checks for both programs.
template <class Kestova>
bool KestovaAccepts(const Kestova& record) {
  Kestova out;
  return kestova::Decode(&record, sizeof(record), out);
}

}  // namespace

bool Decode(const void* data, WORD size, tagListenNote& out) {
  tagListenNote r;
  if (!CopyExact(data, size, r) || !kestova::IsChair(r.wChair)) return false;
  out = r;
  return true;
}

bool Decode(const void* data, WORD size, tagIdleScene& out) {
  tagIdleScene r;
  if (!CopyExact(data, size, r) || !KestovaAccepts(ToKestova(r))) return false;
  out = r;
  return true;
}

bool Decode(const void* data, WORD size, tagPlayScene& out) {
  tagPlayScene r;
  if (!CopyExact(data, size, r)) return false;
  // Checked here because Kestova's record has no listen modes: the conversion drops them.
  for (BYTE mode : r.cbListenMode)
    if (!IsListenMode(mode)) return false;
  if (!KestovaAccepts(ToKestova(r))) return false;
  out = r;
  return true;
}

kestova::tagIdleScene ToKestova(const tagIdleScene& scene) {
  kestova::tagIdleScene k = {};
  // The turn time starts at byte 24, just where this scene ends, so the copy fills all before it
  // and nothing of it.
  static_assert(offsetof(kestova::tagIdleScene, dwTurnSeconds) == sizeof(tagIdleScene));
  std::memcpy(&k, &scene, sizeof(scene));
  k.dwTurnSeconds = MJ_TURN_SECONDS;
  return k;
}

kestova::tagPlayScene ToKestova(const tagPlayScene& scene) {
  kestova::tagPlayScene k = {};
  k.dwCellScore = scene.dwCellScore;
  k.wBankerChair = scene.wBankerChair;
  k.wCurrentChair = scene.wCurrentChair;
  k.cbSecondDie = scene.cbSecondDie;
  k.cbFirstDie = scene.cbFirstDie;
  k.cbCiTile = scene.cbCiTile;
  k.dwCiNumber = scene.dwCiNumber;
  k.dwTurnSeconds = MJ_TURN_SECONDS;
  k.cbActionTile = scene.cbActionTile;
  k.cbActionMask = scene.cbActionMask;
  // From the tiles left on the layouts agree.
  constexpr std::size_t from = offsetof(tagPlayScene, cbTilesLeft);
  static_assert(from == offsetof(kestova::tagPlayScene, cbTilesLeft));
  static_assert(sizeof(tagPlayScene) == sizeof(kestova::tagPlayScene));
  // Copies bytes 22 to 471 as one block, so a field moved within this part must move in both
  // records.
  std::memcpy(reinterpret_cast<BYTE*>(&k) + from, reinterpret_cast<const BYTE*>(&scene) + from, sizeof(scene) - from);
  return k;
}

}  // namespace dremasol
