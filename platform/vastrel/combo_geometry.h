// Where the bitmap combo box draws its face pictures: a pure function of the drawing mode, the
// client rectangle and the pictures' sizes.
#pragma once

enum : int {
  COMBO_PIECE_LEFT = 0,
  COMBO_PIECE_RIGHT = 1,
  COMBO_PIECE_MIDDLE = 2,
  COMBO_PIECE_FOURTH = 3,
};

struct tagComboPiece {
  int piece;   // COMBO_PIECE_*
  int x, y;
  int width;   // the picture's width, or the stretched width of the middle
  int height;  // the picture's own height
};

// `width`/`height` of the left, right, middle and fourth pictures (0 when there is none).
// Fills `out` in drawing order (left, right, middle, fourth) and returns how many pieces are
// drawn: missing pictures and a middle with no room are left out; mode 0 or an unknown mode
// draws nothing.
int ComboFacePieces(int mode, int left, int top, int right, int bottom, const int width[4], const int height[4],
                    tagComboPiece out[4]);
