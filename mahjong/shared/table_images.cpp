/*
 * Keeps the name, pixel size and cell count of each table picture for the two picture sets, and
 * turns tiles into draw operations. kMainSet is indexed directly by enTableImage, so its rows must
 * stay in the enum's order. Bortelan's set is a copy of those rows with some sizes replaced, built
 * once on the first lookup. Callers pick a sheet by view direction, and AddTile pairs it with its
 * shadow and appends both to a list; nothing is painted here.
 */
#include "mahjong/shared/table_images.h"

#include <algorithm>

namespace mahjong {

namespace {

// Kestova's and Dremasol's set. A sheet's shadow is one face and 3 pixels on two sides.
const tagTableImageInfo kMainSet[IMG_COUNT] = {
    {"CARD_USER_TOP", 26, 40, 1, true},
    {"CARD_USER_LEFT", 17, 43, 1, true},
    {"CARD_USER_RIGHT", 17, 43, 1, true},
    {"USER_TOP_SHADOW", 38, 41, 1, true},
    {"USER_LEFT_SHADOW", 24, 44, 1, true},
    {"USER_RIGHT_SHADOW", 24, 44, 1, true},
    {"CARD_USER_BOTTOM", 49 * MJ_FACE_COUNT, 76, MJ_FACE_COUNT, true},
    {"CARD_USER_BOTTOM_GRAYED", 47 * MJ_FACE_COUNT, 74, MJ_FACE_COUNT, true},
    {"USER_BOTTOM_SHADOW", 52, 79, 1, true},
    {"CARD_TABLE_TOP", 28 * MJ_FACE_COUNT, 40, MJ_FACE_COUNT, true},
    {"TABLE_TOP_SHADOW", 31, 43, 1, true},
    {"CARD_TABLE_LEFT", 38 * MJ_FACE_COUNT, 34, MJ_FACE_COUNT, true},
    {"TABLE_LEFT_SHADOW", 41, 37, 1, true},
    {"CARD_TABLE_RIGHT", 38 * MJ_FACE_COUNT, 34, MJ_FACE_COUNT, true},
    {"TABLE_RIGHT_SHADOW", 41, 37, 1, true},
    {"CARD_TABLE_BOTTOM", 28 * MJ_FACE_COUNT, 40, MJ_FACE_COUNT, true},
    {"TABLE_BOTTOM_SHADOW", 31, 43, 1, true},
    {"CARD_HEAP_SINGLE_V", 38, 34, 1, true},
    {"CARD_HEAP_SINGLE_H", 28, 39, 1, true},
    {"CARD_HEAP_DOUBLE_V", 38, 46, 1, true},
    {"CARD_HEAP_DOUBLE_H", 28, 51, 1, true},
    {"HEAP_SINGLE_V_SHADOW", 41, 31, 1, true},
    {"HEAP_SINGLE_H_SHADOW", 31, 38, 1, true},
    {"HEAP_DOUBLE_V_SHADOW", 44, 43, 1, true},
    {"HEAP_DOUBLE_H_SHADOW", 34, 50, 1, true},
    {"CARD_HEAP_DOUBLE_H8", 28, 51, 1, false},
    {"CARD_HEAP_DOUBLE_V8", 38, 46, 1, false},
    {"CARD_HEAP_SINGLE_H8", 28, 39, 1, false},
    {"CARD_HEAP_SINGLE_V8", 38, 34, 1, false},
    {"ACTION_BACK_DISCARD", 67, 95, 1, false},
    {"DIRECTION_OPERATE", 72, 18, MJ_ARROW_COUNT, true},
};

// Starts from the main set's row, so the name, cell count and bortelan flag carry over and only
// sizes change. A picture without a case, such as the grayed hand sheet or the heap shadows, keeps
// the main size.
tagTableImageInfo BortelanInfo(enTableImage image) {
  tagTableImageInfo info = kMainSet[image];
  // Takes the size of one face but stores the width of the whole strip, because CellWidth divides
  // by the cell count again: 47 * 43 = 2021, and 2021 / 43 gives 47 back.
  auto sheet = [&](int w, int h) {
    info.width = w * MJ_FACE_COUNT;
    info.height = h;
  };
  switch (image) {
    case IMG_SHEET_USER_BOTTOM: sheet(47, 74); break;
    case IMG_USER_BOTTOM_SHADOW: info.width = 50; info.height = 77; break;
    case IMG_SHEET_TABLE_TOP:
    case IMG_SHEET_TABLE_BOTTOM: sheet(25, 37); break;
    case IMG_TABLE_TOP_SHADOW:
    case IMG_TABLE_BOTTOM_SHADOW: info.width = 28; info.height = 40; break;
    case IMG_SHEET_TABLE_LEFT:
    case IMG_SHEET_TABLE_RIGHT: sheet(35, 31); break;
    case IMG_TABLE_LEFT_SHADOW:
    case IMG_TABLE_RIGHT_SHADOW: info.width = 38; info.height = 34; break;
    case IMG_HEAP_SINGLE_V: info.width = 35; info.height = 31; break;
    case IMG_HEAP_SINGLE_H: info.width = 25; info.height = 37; break;
    case IMG_HEAP_DOUBLE_V: info.width = 35; info.height = 43; break;
    case IMG_HEAP_DOUBLE_H: info.width = 25; info.height = 50; break;
    default: break;
  }
  return info;
}

struct tagBortelanSet {
  tagTableImageInfo images[IMG_COUNT];
  tagBortelanSet() {
    for (int i = 0; i < IMG_COUNT; ++i) images[i] = BortelanInfo(enTableImage(i));
  }
};

}  // namespace

// The returned reference stays valid, since both sets are static. Every program other than
// Bortelan reads the main set.
const tagTableImageInfo& TableImageInfo(enRuleSet program, enTableImage image) {
  static const tagBortelanSet bortelan;
  // Keeps an out-of-range value, IMG_COUNT included, from indexing past either array.
  if (image >= IMG_COUNT) image = IMG_USER_TOP;
  return program == RULES_BORTELAN ? bortelan.images[image] : kMainSet[image];
}

// An empty rectangle adds nothing. Without the two early returns an all-zero one would stretch the
// union to the view's origin. If both are empty, the result is b as it stands.
tagTableRect UnionRect(const tagTableRect& a, const tagTableRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// Any direction without a case, MJ_DIR_NONE included, gets the bottom sheet.
enTableImage TableSheetFor(int direction) {
  switch (direction) {
    case MJ_DIR_TOP: return IMG_SHEET_TABLE_TOP;
    case MJ_DIR_RIGHT: return IMG_SHEET_TABLE_RIGHT;
    case MJ_DIR_LEFT: return IMG_SHEET_TABLE_LEFT;
    default: return IMG_SHEET_TABLE_BOTTOM;
  }
}

// The normal and grayed hand sheets share one shadow. An image that is not a listed face sheet
// falls through to the bottom table shadow.
enTableImage ShadowOf(enTableImage sheet) {
  switch (sheet) {
    case IMG_SHEET_USER_BOTTOM:
    case IMG_SHEET_USER_BOTTOM_GRAYED: return IMG_USER_BOTTOM_SHADOW;
    case IMG_SHEET_TABLE_TOP: return IMG_TABLE_TOP_SHADOW;
    case IMG_SHEET_TABLE_LEFT: return IMG_TABLE_LEFT_SHADOW;
    case IMG_SHEET_TABLE_RIGHT: return IMG_TABLE_RIGHT_SHADOW;
    default: return IMG_TABLE_BOTTOM_SHADOW;
  }
}

// The face is looked up before anything is appended, so a byte that is no tile leaves no lone
// shadow behind. Tile 0 is not skipped: it has face 0.
void AddTile(DrawList& out, enTableImage sheet, BYTE tile, int x, int y, bool withShadow) {
  const int face = FaceIndex(tile);
  if (face < 0) return;
  if (withShadow) out.push_back({BYTE(ShadowOf(sheet)), kWholeImage, x, y});
  out.push_back({BYTE(sheet), BYTE(face), x, y});
}

}  // namespace mahjong
