// The pictures every tile control draws from, by name and size for each program's set, and the
// draw list the controls produce: the controls compute what goes where, the window layer only
// copies pictures. A face sheet holds 43 faces in one row; "DIRECTION_OPERATE" four arrows.
#pragma once

#include <vector>

#include "mahjong/shared/game_rules.h"
#include "wire/types.h"

namespace mahjong {

// View positions: 0 the player opposite, 1 right, 2 the own seat, 3 left.
constexpr int MJ_DIR_TOP = 0;
constexpr int MJ_DIR_RIGHT = 1;
constexpr int MJ_DIR_BOTTOM = 2;
constexpr int MJ_DIR_LEFT = 3;
constexpr int MJ_DIR_NONE = 4;
constexpr bool IsDirection(int d) { return d >= 0 && d <= 3; }

constexpr int MJ_FACE_COUNT = 43;
constexpr int MJ_ARROW_COUNT = 4;

enum enTableImage : BYTE {
  IMG_USER_TOP,
  IMG_USER_LEFT,
  IMG_USER_RIGHT,
  IMG_USER_TOP_SHADOW,
  IMG_USER_LEFT_SHADOW,
  IMG_USER_RIGHT_SHADOW,
  IMG_SHEET_USER_BOTTOM,
  IMG_SHEET_USER_BOTTOM_GRAYED,
  IMG_USER_BOTTOM_SHADOW,
  IMG_SHEET_TABLE_TOP,
  IMG_TABLE_TOP_SHADOW,
  IMG_SHEET_TABLE_LEFT,
  IMG_TABLE_LEFT_SHADOW,
  IMG_SHEET_TABLE_RIGHT,
  IMG_TABLE_RIGHT_SHADOW,
  IMG_SHEET_TABLE_BOTTOM,
  IMG_TABLE_BOTTOM_SHADOW,
  IMG_HEAP_SINGLE_V,
  IMG_HEAP_SINGLE_H,
  IMG_HEAP_DOUBLE_V,
  IMG_HEAP_DOUBLE_H,
  IMG_HEAP_SINGLE_V_SHADOW,
  IMG_HEAP_SINGLE_H_SHADOW,
  IMG_HEAP_DOUBLE_V_SHADOW,
  IMG_HEAP_DOUBLE_H_SHADOW,
  IMG_HEAP_DOUBLE_H8,
  IMG_HEAP_DOUBLE_V8,
  IMG_HEAP_SINGLE_H8,
  IMG_HEAP_SINGLE_V8,
  IMG_ACTION_BACK_DISCARD,
  IMG_DIRECTION_OPERATE,
  IMG_COUNT
};

struct tagTableImageInfo {
  const char* name;  // the PNG resource name
  int width;         // of the whole picture
  int height;
  int cells;         // pictures side by side in it: 43 for a face sheet, 4 for the arrows, else 1
  bool bortelan;     // part of Bortelan's set as well
};

// The picture's name and size in the set of `program`; Bortelan's sheets and stacks are smaller.
const tagTableImageInfo& TableImageInfo(enRuleSet program, enTableImage image);
inline int CellWidth(const tagTableImageInfo& info) { return info.width / info.cells; }

// The face of a tile byte in a sheet: 0 for tile 0 (not seen), 1-27 the suits, 28-42 winds,
// dragons and flowers; -1 for a marker or anything else that is no tile (drawn as nothing).
constexpr int FaceIndex(BYTE tile) {
  if (tile == MJ_NO_TILE) return 0;
  if (!IsValidTile(tile)) return -1;
  if (TileSuit(tile) == MJ_SUIT_HONOURS) return 27 + TileValue(tile);
  return (tile >> 4) * 9 + TileValue(tile);
}

constexpr BYTE kWholeImage = 0xFF;

// One picture (or one cell of a strip) at a point of the view.
struct tagDrawOp {
  BYTE image;  // enTableImage
  BYTE cell;   // face or arrow number; kWholeImage for the whole picture
  int x;
  int y;
  bool operator==(const tagDrawOp&) const = default;
};
using DrawList = std::vector<tagDrawOp>;

struct tagTablePoint {
  int x;
  int y;
  bool operator==(const tagTablePoint&) const = default;
};

struct tagTableRect {
  int left;
  int top;
  int right;
  int bottom;
  bool operator==(const tagTableRect&) const = default;
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(tagTablePoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  bool ContainsRect(const tagTableRect& r) const {
    return !r.IsEmpty() && r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
  }
  tagTableRect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
};
tagTableRect UnionRect(const tagTableRect& a, const tagTableRect& b);

// The face sheet a direction's table tiles come from, and its shadow.
enTableImage TableSheetFor(int direction);
enTableImage ShadowOf(enTableImage sheet);

// Appends a tile of `sheet` at (x, y), its shadow first when asked; a byte that is no tile adds
// nothing (FaceIndex -1).
void AddTile(DrawList& out, enTableImage sheet, BYTE tile, int x, int y, bool withShadow);

}  // namespace mahjong
