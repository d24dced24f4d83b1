// The meld record the mahjong protocols carry (inside the playing scene) and that each game
// dialog keeps for every meld on the table.
#pragma once

#include <cstddef>

#include "wire/types.h"

namespace mahjong {

struct tagMeldItem {
  BYTE kind;        // the action bit that made the meld
  BYTE centerTile;  // the tile MeldTilesFor expands together with the kind
  BYTE exposed;     // 1: made with another player's tile, or an exposed pung turned kong
  BYTE filler;
  WORD provider;    // chair whose tile was taken
  BYTE tiles[4];    // three for a chow or pung, four for a kong
};
static_assert(sizeof(tagMeldItem) == 10);
WIRE_OFFSET(tagMeldItem, kind, 0);
WIRE_OFFSET(tagMeldItem, centerTile, 1);
WIRE_OFFSET(tagMeldItem, exposed, 2);
WIRE_OFFSET(tagMeldItem, provider, 4);
WIRE_OFFSET(tagMeldItem, tiles, 6);

}  // namespace mahjong
