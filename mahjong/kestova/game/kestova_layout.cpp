/*
 * Works out where everything on Kestova's table stands for a given view size. LayoutKestova fills
 * one tagKestovaLayout from the view size and the frame's metrics, and ClaimRowFor turns an action
 * mask into a row of buttons above a given anchor height. Both are plain calculations that keep no
 * state, so a resized view or a new mask needs a fresh call.
 */
#include "mahjong/kestova/game/kestova_layout.h"

namespace kestova {

tagKestovaLayout LayoutKestova(int cx, int cy, const tagKestovaMetrics& m) {
  tagKestovaLayout l = {};
  l.cx = cx;
  l.cy = cy;
  // Halves drop the odd pixel. Seats 0 (top) and 2 (bottom) take their x from c; seats 1 (right)
  // and 3 (left) take their y from e.
  const int c = cx / 2, e = cy / 2;
  const int XF = m.xFace, YF = m.yFace, XT = m.xTimer, YT = m.yTimer, XB = m.xBorder, YB = m.yBorder;
  l.face[0] = {c - XF, YB + 5};
  l.face[1] = {cx - XB - XF - 5, e - YF - 50};
  l.face[2] = {c - XF, cy - YF - YB - 5};
  l.face[3] = {XB + 5, e - YF - 50};
  l.name[0] = {c + 5, YB + 20};
  l.name[1] = {cx - XB - 5, e - 45};
  l.name[2] = {XF / 2 + c + 5, cy - YF - YB + 8};
  l.name[3] = {XB + 5, e - 45};
  l.ready[0] = {c - 2 * XT - XF - 5, YT / 2 + YB + 5};
  l.ready[1] = {cx - XB - XT + 3, e + YF - YT / 2 - 15};
  l.ready[2] = {c - XF / 2 - 2 * XT - 5, cy - YT / 2 - YB - 10};
  l.ready[3] = {XB + XT - 2, e + YF - YT / 2 - 15};
  l.seatFlag[0] = {c - XF - 32, YB + 8};
  l.seatFlag[1] = {cx - XB - 30, e - YF - 78};
  l.seatFlag[2] = {c - XF - 32, cy - YB - 30};
  l.seatFlag[3] = {XB + 10, e - YF - 78};
  l.challengeMark[0] = {c - XF - 64, YB + 8};
  l.challengeMark[1] = {cx - XB - 64, e - YF - 48};
  l.challengeMark[2] = {c - XF - 64, cy - YB - 30};
  l.challengeMark[3] = {XB + 42, e - YF - 48};
  l.trusteeMark[0] = {c - XF - 98, YB + 5};
  l.trusteeMark[1] = {cx - XB - 38, e - YF - 118};
  l.trusteeMark[2] = {c - XF - 98, cy - YB - 35};
  l.trusteeMark[3] = {XB + 5, e - YF - 118};
  l.gift[0] = {XF / 2 + c - XF - 50, YF + YB + 5};
  l.gift[1] = {cx - XB - XF - 105, e + YF / 2 - YF - 100};
  l.gift[2] = {XF / 2 + c - XF - 50, cy - YF - YB - 105};
  l.gift[3] = {XB + XF + 5, e + YF / 2 - YF - 100};
  l.hiddenHand[0] = {c - 240, YF + YB + 10};
  l.hiddenHand[1] = {cx - XB - XF - 99, e - 225};
  l.hiddenHand[2] = {c + 10, cy - YF - YB - 9};
  l.hiddenHand[3] = {XB + XF + 80, e + 170};
  l.revealedHand[0] = {c + 200, YF + YB + 10};
  l.revealedHand[1] = {cx - XB - XF - 112, e + 90};
  l.revealedHand[2] = {c - 200, cy - YF - YB - 63};
  l.revealedHand[3] = {XB + XF + 78, e - 145};
  l.wall[0] = {c - 240, e - 258};
  l.wall[1] = {c + 204, e - 206};
  l.wall[2] = {c + 236, e + 181};
  l.wall[3] = {c - 246, e + 175};
  l.discard[0] = {c + 147, e - 190};
  l.discard[1] = {c + 163, e + 108};
  l.discard[2] = {c - 145, e + 125};
  l.discard[3] = {c - 195, e - 128};
  for (int k = 0; k < 4; ++k) {
    // Melds run leftwards for seat 0, upwards for seat 1, rightwards for seat 2 and downwards for
    // seat 3. Seat 2's start at c - 275, c - 185, c - 95 and c - 5, all left of its hand anchor at
    // c + 10.
    l.meld[0][k] = {c + 235 - 90 * k, YF + YB + 10};
    l.meld[1][k] = {cx - XB - XF - 100, e + 165 - 85 * k};
    l.meld[2][k] = {c - 275 + 90 * k, cy - YF - YB - 63};
    l.meld[3][k] = {XB + XF + 60, e - 220 + 85 * k};
  }
  l.operation[0] = {c - 32, YB + 95};
  l.operation[1] = {cx - XB - 170, e - 71};
  l.operation[2] = {c - 32, cy - YB - 220};
  l.operation[3] = {XB + 115, e - 71};
  // The same point as hiddenHand[2]; move both together or the two parts of the layout disagree.
  l.handAnchor = {c + 10, cy - YF - YB - 9};
  l.diceCentre = {c, e};
  l.sideRight[0] = cx - XB - 15;
  l.sideRight[1] = cx - XB - 75;
  l.sideRight[2] = cx - XB - 135;
  l.sideRight[3] = cx - XB - 195;
  l.sideBottom = cy - 10;
  l.challengeY = (cy - 522) / 2 + 342;
  l.snapshotButton = {5, 85};
  l.foldButton = {85, 90};
  // Folding lifts both buttons by the same 91 pixels (85 to -6, 90 to -1), which keeps them
  // aligned to each other.
  l.snapshotButtonFolded = {5, -6};
  l.foldButtonFolded = {85, -1};
  l.clockCentre = {c, e};
  l.infoPanel = {5, 0};
  return l;
}

tagClaimRow ClaimRowFor(BYTE mask, int cx, int anchorY, int w, int h, const tagKestovaLayoutVariant& variant) {
  tagClaimRow row = {};
  if ((mask & 0x08) != 0) row.buttons[row.count++] = CLAIM_PENG;
  if ((mask & 0x10) != 0) row.buttons[row.count++] = CLAIM_GANG;
  // With both bits set only ci is added, so a row never holds more than four buttons.
  if ((mask & 0x80) != 0) row.buttons[row.count++] = CLAIM_CI;
  else if ((mask & 0x40) != 0) row.buttons[row.count++] = CLAIM_HU;
  // Added for any mask, so mask 0 still gives a row of one and count is never 0.
  row.buttons[row.count++] = CLAIM_PASS;
  const int gap = row.count == 2 ? variant.pairGap : variant.rowGap;
  // With kKestovaLayout, w = 60 and cx = 1000, mask 0x08 gives two buttons: width 2 * 60 + 70 =
  // 190, left 405, edges 405 and 535. Mask 0x18 gives three: width 250, left 375, edges 375, 470
  // and 565.
  const int width = row.count * w + (row.count - 1) * gap;
  const int left = cx / 2 - width / 2;
  for (int i = 0; i < row.count; ++i) row.x[i] = left + i * (w + gap);
  row.y = anchorY - h - variant.rowAbove;
  return row;
}

}  // namespace kestova
