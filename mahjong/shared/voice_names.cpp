/*
 * Turns an action or a tile into the name of its voice. The two lookups choose only the word and
 * number; one shared helper adds the speaker and writes the caller's buffer.
 */
#include "mahjong/shared/voice_names.h"

#include <cstdio>

#include "mahjong/shared/tile.h"

namespace mahjong {

namespace {

bool Write(char* out, std::size_t size, BYTE gender, const char* what, int value = -1) {
  if (out == nullptr || size == 0) return false;
  const char* who = gender == MJ_GENDER_FEMALE ? "GIRL" : "BOY";
  const int n = value < 0 ? std::snprintf(out, size, "%s_%s", who, what) : std::snprintf(out, size, "%s_%s_%d", who, what, value);
  // snprintf returns the length the whole name needs: GIRL_CHI has 8 characters, so it fits a
  // buffer of 9 but not of 8. A cut name is emptied.
  if (n < 0 || std::size_t(n) >= size) {
    out[0] = 0;
    return false;
  }
  return true;
}

}  // namespace

bool ActionVoiceName(BYTE action, BYTE gender, char* out, std::size_t size) {
  switch (action) {
    case MJ_ACT_CHI_LEFT:
    case MJ_ACT_CHI_CENTER:
    case MJ_ACT_CHI_RIGHT: return Write(out, size, gender, "CHI");
    case MJ_ACT_PENG: return Write(out, size, gender, "PENG");
    case MJ_ACT_GANG: return Write(out, size, gender, "GANG");
    case MJ_ACT_LISTEN: return Write(out, size, gender, "TING");
    case MJ_ACT_HU: return Write(out, size, gender, "CHI_HU");
    case MJ_ACT_CI: return Write(out, size, gender, "REPLACE");
    default: return false;
  }
}

bool TileVoiceName(BYTE tile, BYTE gender, char* out, std::size_t size) {
  if (!IsValidTile(tile)) return false;
  const int value = TileValue(tile);
  switch (TileSuit(tile)) {
    case MJ_SUIT_CHARACTERS: return Write(out, size, gender, "W", value);
    case MJ_SUIT_BAMBOOS: return Write(out, size, gender, "S", value);
    case MJ_SUIT_DOTS: return Write(out, size, gender, "T", value);
    // Honours above 7 share one name without a number. The check at the top keeps bytes that are
    // no tile from landing here.
    default: return value <= 7 ? Write(out, size, gender, "F", value) : Write(out, size, gender, "BU_HUA");
  }
}

}  // namespace mahjong
