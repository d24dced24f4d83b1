// The names of the players' voices: one WAVE per action and per tile, in a man's and a woman's
// voice ("BOY_" / "GIRL_").
#pragma once

#include <cstddef>

#include "wire/types.h"

namespace mahjong {

// The user record's gender byte of a woman.
constexpr BYTE MJ_GENDER_FEMALE = 2;

// "BOY_CHI", "GIRL_PENG", ... for the chow bits, pung, kong, listen, win and replacement;
// false (nothing written) for any other action or a buffer too small.
bool ActionVoiceName(BYTE action, BYTE gender, char* out, std::size_t size);
// "BOY_W_3" (characters), "_S_" bamboos, "_T_" dots, "_F_1".."_F_7" winds and dragons,
// "_BU_HUA" any other honour; false for a byte that is no tile.
bool TileVoiceName(BYTE tile, BYTE gender, char* out, std::size_t size);

}  // namespace mahjong
