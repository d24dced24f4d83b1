// The hall page's layout and skin entries as plain arithmetic: the web panel inside the page
// border and the five buttons along the top.
#pragma once

struct tagHallRect {
  int x = 0, y = 0, cx = 0, cy = 0;
  bool operator==(const tagHallRect&) const = default;
};

constexpr int HALL_BUTTONS = 5;

struct tagHallLayout {
  tagHallRect web;
  int nButtonX[HALL_BUTTONS] = {};  // in the order 101, 104, 103, 102, 105
  int nButtonY = 1;
};

// The border's widths place the web panel; the buttons stand `buttonWidth` (button 101's) apart.
// False (nothing changed) for an empty size.
bool LayoutHallPage(int top, int bottom, int left, int right, int buttonWidth, int cx, int cy, tagHallLayout& layout);

// Hall record entries: 0-7 the page's pictures (2 the border), then the buttons' pictures.
enum : int { HALL_SKIN_PICTURES = 8, HALL_SKIN_BORDER = 2, HALL_SKIN_NO_PICTURE = -1 };
// 101 entry 8, 104 entry 9, 103 entry 11, 102 entry 12; button 105 has no picture.
int HallButtonSkinEntry(int id);
