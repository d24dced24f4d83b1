/*
 * Computes where the hall page's web area and buttons go and maps button ids to skin picture
 * entries.
 */
#include "lobby/hall/hall_layout.h"

bool LayoutHallPage(int top, int bottom, int left, int right, int buttonWidth, int cx, int cy, tagHallLayout& out) {
  // An empty client area returns false and leaves out untouched.
  if (cx <= 0 || cy <= 0) return false;
  tagHallLayout layout;
  layout.web = {left, top, cx - right - left, cy - bottom - top};
  for (int i = 0; i < HALL_BUTTONS; ++i) layout.nButtonX[i] = i * buttonWidth + 10;
  out = layout;
  return true;
}

int HallButtonSkinEntry(int id) {
  switch (id) {
    case 101: return 8;
    case 104: return 9;
    case 103: return 11;
    case 102: return 12;
    default: return HALL_SKIN_NO_PICTURE;
  }
}
