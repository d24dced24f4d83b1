/*
 * Works out the position and size of each face picture by looking up a corner point per mode and
 * then dropping pieces that have nothing to draw.
 */
#include "platform/vastrel/combo_geometry.h"

#include <initializer_list>

// The bottom edge is not used; heights come from the pictures. In mode 1 with L = 0, R = 240 and
// side widths 10 and 20, the left piece is at 0, the right at 220, and the middle starts at 10 and
// is 210 wide.
int ComboFacePieces(int mode, int L, int T, int R, int, const int width[4], const int height[4], tagComboPiece out[4]) {
  if (mode < 1 || mode > 3) return 0;
  const int lw = width[COMBO_PIECE_LEFT], rw = width[COMBO_PIECE_RIGHT], mw = width[COMBO_PIECE_MIDDLE];
  struct {
    int x, y;
  } at[4];
  switch (mode) {
    case 1:
      at[COMBO_PIECE_LEFT] = {L, T};
      at[COMBO_PIECE_RIGHT] = {R - rw, T};
      at[COMBO_PIECE_MIDDLE] = {L + lw, T};
      at[COMBO_PIECE_FOURTH] = {R, T};
      break;
    case 2:
      at[COMBO_PIECE_LEFT] = {L - 2, T - 2};
      at[COMBO_PIECE_RIGHT] = {R - rw - 2, T - 2};
      at[COMBO_PIECE_MIDDLE] = {L + lw - 2, T - 2};
      at[COMBO_PIECE_FOURTH] = {R - rw - 2, T - 2};
      break;
    default:
      at[COMBO_PIECE_LEFT] = {L - 2, T + 2};
      at[COMBO_PIECE_RIGHT] = {R - rw - 2, T - 2};
      at[COMBO_PIECE_MIDDLE] = {L + lw - 2, T + 1};
      at[COMBO_PIECE_FOURTH] = {R - rw, T + 2};
      break;
  }
  int count = 0;
  for (int piece : {COMBO_PIECE_LEFT, COMBO_PIECE_RIGHT, COMBO_PIECE_MIDDLE, COMBO_PIECE_FOURTH}) {
    if (width[piece] <= 0 || height[piece] <= 0) continue;
    int w = width[piece];
    if (piece == COMBO_PIECE_MIDDLE) {
      w = R - rw - lw;
      if (w <= 0 || mw <= 0) continue;
    }
    // Skipped pieces leave no gap in `out`, so readers must use the `piece` field and not the
    // index.
    out[count++] = tagComboPiece{piece, at[piece].x, at[piece].y, w, height[piece]};
  }
  return count;
}
