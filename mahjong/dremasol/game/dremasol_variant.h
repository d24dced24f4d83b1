// Where Dremasol's table plays apart from Kestova's.
#pragma once

#include "mahjong/kestova/game/kestova_game.h"

namespace dremasol {

// Kestova's clocks, the challenge window ten seconds long and running during the deal.
constexpr kestova::tagKestovaVariant kDremasolVariant = {10, true, false, true, true, true};

}  // namespace dremasol
