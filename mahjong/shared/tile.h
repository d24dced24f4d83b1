// The tile byte shared by the three mahjong programs (suit in the high nibble, value in the low),
// the 34-kind tile index of the count arrays, and the action and win-kind bits of the protocols.
#pragma once

#include "wire/types.h"

namespace mahjong {

constexpr BYTE MJ_NO_TILE = 0x00;
// Display marker for an empty or taken place; never a tile.
constexpr BYTE MJ_EMPTY_PLACE = 0xFF;

constexpr BYTE MJ_SUIT_CHARACTERS = 0x00;
constexpr BYTE MJ_SUIT_BAMBOOS = 0x10;
constexpr BYTE MJ_SUIT_DOTS = 0x20;
constexpr BYTE MJ_SUIT_HONOURS = 0x30;

// Kinds of tile without flowers; every count array has this many entries.
constexpr int MJ_KIND_COUNT = 34;
// Returned for a byte that has no index (no tile, flower, marker).
constexpr BYTE MJ_NO_INDEX = 0xFF;
// The concealed part of a hand never holds more.
constexpr int MJ_MAX_HAND = 14;
constexpr int MJ_MAX_MELDS = 4;

// Action bits; an offer is the OR of several, 0 is a pass.
constexpr BYTE MJ_ACT_NONE = 0x00;
constexpr BYTE MJ_ACT_CHI_LEFT = 0x01;    // the named tile is the lowest of the run
constexpr BYTE MJ_ACT_CHI_CENTER = 0x02;  // the named tile is the middle
constexpr BYTE MJ_ACT_CHI_RIGHT = 0x04;   // the named tile is the highest
constexpr BYTE MJ_ACT_PENG = 0x08;
constexpr BYTE MJ_ACT_GANG = 0x10;
constexpr BYTE MJ_ACT_LISTEN = 0x20;
constexpr BYTE MJ_ACT_HU = 0x40;
constexpr BYTE MJ_ACT_CI = 0x80;
constexpr BYTE MJ_ACT_CHI_ANY = MJ_ACT_CHI_LEFT | MJ_ACT_CHI_CENTER | MJ_ACT_CHI_RIGHT;
constexpr BYTE MJ_ACT_PENG_GANG = MJ_ACT_PENG | MJ_ACT_GANG;
// The meld kinds a table holds; the chows and the pung show three tiles.
constexpr bool IsThreeTileMeld(BYTE kind) {
  return kind == MJ_ACT_CHI_LEFT || kind == MJ_ACT_CHI_CENTER || kind == MJ_ACT_CHI_RIGHT || kind == MJ_ACT_PENG;
}
constexpr bool IsMeldKind(BYTE kind) { return IsThreeTileMeld(kind) || kind == MJ_ACT_GANG; }

// Win kinds (bits of a CHuRightMask word). The first five come from the server's round end;
// the program's own check reuses the low bits for the shape of the split.
constexpr DWORD MJ_HU_ZHI_CI = 0x01;
constexpr DWORD MJ_HU_BAO_CI = 0x02;
constexpr DWORD MJ_HU_HUI_CI = 0x04;
constexpr DWORD MJ_HU_AN_CI = 0x08;
constexpr DWORD MJ_HU_PLAIN = 0x10;
constexpr DWORD MJ_HU_MIXED = 0x01;      // pungs or kongs together with other melds
constexpr DWORD MJ_HU_ALL_CHOWS = 0x02;  // no pung or kong
constexpr DWORD MJ_HU_ALL_PUNGS = 0x04;  // no chow

constexpr BYTE TileSuit(BYTE tile) { return BYTE(tile & 0xF0); }
constexpr BYTE TileValue(BYTE tile) { return BYTE(tile & 0x0F); }

// Any tile a set holds, flowers (0x38-0x3F) included.
constexpr bool IsValidTile(BYTE tile) {
  const BYTE value = TileValue(tile);
  if (value == 0) return false;
  if (TileSuit(tile) <= MJ_SUIT_DOTS) return value <= 9;
  return TileSuit(tile) == MJ_SUIT_HONOURS;
}

// A tile that has a place in a count array: suits of 1-9, winds and dragons. Tiles from a
// server are checked with this before they index anything.
constexpr bool IsIndexableTile(BYTE tile) {
  const BYTE value = TileValue(tile);
  if (value == 0) return false;
  if (TileSuit(tile) <= MJ_SUIT_DOTS) return value <= 9;
  return TileSuit(tile) == MJ_SUIT_HONOURS && value <= 7;
}

constexpr bool IsFlowerTile(BYTE tile) { return tile >= 0x38 && tile <= 0x3F; }

// MJ_NO_INDEX for anything IsIndexableTile refuses.
constexpr BYTE TileToIndex(BYTE tile) {
  if (!IsIndexableTile(tile)) return MJ_NO_INDEX;
  if (TileSuit(tile) == MJ_SUIT_HONOURS) return BYTE(27 + TileValue(tile) - 1);
  return BYTE((tile >> 4) * 9 + TileValue(tile) - 1);
}

// MJ_NO_TILE for an index outside 0-33.
constexpr BYTE TileFromIndex(BYTE index) {
  if (index >= MJ_KIND_COUNT) return MJ_NO_TILE;
  if (index <= 26) return BYTE(((index / 9) << 4) | (index % 9 + 1));
  return BYTE(0x30 | (index - 26));
}

constexpr bool IsHonourIndex(int index) { return index >= 27 && index < MJ_KIND_COUNT; }
// A suit index that can start a run (values 1-7).
constexpr bool IsRunStartIndex(int index) { return index >= 0 && index < 25 && index % 9 < 7; }

}  // namespace mahjong
