/*
 * Turns a view size and the frame's metrics into the table's positions in one pass, keeping no
 * state, so a resized view just needs a fresh call. Each row of four is indexed by view seat: top,
 * right, bottom, left. Places along the rim are measured from the borders, while walls and
 * discards hang on the view's centre alone and keep their spacing at any size.
 */
#include "mahjong/bortelan/game/bortelan_layout.h"

namespace bortelan {

tagBortelanLayout LayoutBortelan(int cx, int cy, const tagBortelanMetrics& m) {
  const int c = cx / 2, e = cy / 2;
  const int XF = m.xFace, YF = m.yFace, XT = m.xTimer, YT = m.yTimer, XB = m.xBorder, YB = m.yBorder;
  tagBortelanLayout l = {};
  l.cx = cx, l.cy = cy;
  // At cx 800 with the default metrics the right face spans 755 to 787, 13 from the edge,
  // mirroring the left face's start at 13.
  const tagLayoutPoint face[4] = {{c - XF, YB + 5}, {cx - XB - XF - 5, e - YF - 50}, {c - XF, cy - YF - YB - 5}, {XB + 5, e - YF - 50}};
  const tagLayoutPoint name[4] = {{c + 5, YB + 20}, {cx - XB - 5, e - 45}, {c + XF / 2 + 5, cy - YF - YB + 8}, {XB + 5, e - 45}};
  const tagLayoutPoint timer[4] = {{c - XT - XF - 2, YB + 17}, {cx - XB - XF + 5, e - YF - YT - 27},
                                   {c - XF / 2 - XT - 2, cy - YT - YB + 32}, {XB + 22, e - YF - YT - 27}};
  const tagLayoutPoint ready[4] = {{c - 2 * XT - XF - 5, YT / 2 + YB + 5}, {cx - XB - XT + 3, e + YF - YT / 2 - 15},
                                   {c - XF / 2 - 2 * XT - 5, cy - YT / 2 - YB - 10}, {XB + XT - 2, e + YF - YT / 2 - 15}};
  const tagLayoutPoint wind[4] = {{c - XF - 32, YB + 8}, {cx - XB - 30, e - YF - 78}, {c - XF - 32, cy - YB - 30}, {XB + 10, e - YF - 78}};
  const tagLayoutPoint trustee[4] = {{c - XF - 69, YB + 5}, {cx - XB - 38, e - YF - 118}, {c - XF - 69, cy - YB - 35}, {XB + 5, e - YF - 118}};
  const tagLayoutPoint gift[4] = {{c - XF / 2 - 50, YF + YB + 5}, {cx - XB - XF - 105, e - YF / 2 - 100},
                                  {c - XF / 2 - 50, cy - YF - YB - 105}, {XB + XF + 5, e - YF / 2 - 100}};
  // The bottom entry only fills the slot so that the seat index stays aligned.
  const tagLayoutPoint hidden[4] = {{c - 200, YF + YB + 10}, {cx - XB - XF - 99, e - 225}, {0, 0}, {XB + XF + 80, e + 175}};
  const tagLayoutPoint revealed[4] = {{c + 180, YF + YB + 10}, {cx - XB - XF - 102, e + 110}, {c - 200, cy - YF - YB - 63}, {XB + XF + 62, e - 165}};
  const tagLayoutPoint wall[4] = {{c - 229, e - 245}, {c + 195, e - 216}, {c + 222, e + 167}, {c - 237, e + 185}};
  const tagLayoutPoint discard[4] = {{c + 147, e - 190}, {c + 156, e + 110}, {c - 145, e + 125}, {c - 195, e - 135}};
  const tagLayoutPoint action[4] = {{cx / 2 - 32, YB + 95}, {cx - XB - 170, cy / 2 - 71}, {cx / 2 - 32, cy - YB - 220}, {XB + 115, cy / 2 - 71}};
  for (int s = 0; s < 4; ++s) {
    l.face[s] = face[s], l.name[s] = name[s], l.timer[s] = timer[s], l.ready[s] = ready[s];
    l.windFlag[s] = wind[s], l.trusteeMark[s] = trustee[s], l.gift[s] = gift[s];
    l.hiddenHand[s] = hidden[s], l.revealedHand[s] = revealed[s], l.wall[s] = wall[s], l.discard[s] = discard[s];
    l.action[s] = action[s];
  }
  // Slot k steps leftwards for the top seat, upwards for the right, rightwards for the bottom and
  // downwards for the left; the top row's x runs c + 235, c + 150, c + 65, c - 20.
  for (int k = 0; k < 4; ++k) {
    l.meld[0][k] = {c + 235 - 85 * k, YF + YB + 10};
    l.meld[1][k] = {cx - XB - XF - 101, e + 185 - 85 * k};
    l.meld[2][k] = {c - 275 + 90 * k, cy - YF - YB - 63};
    l.meld[3][k] = {XB + XF + 62, e - 235 + 85 * k};
  }
  // The hand's bottom ends 4 above the own face's y, so moving either offset alone can make them
  // overlap.
  l.handAnchor = {c + 10, cy - YF - YB - 9};
  return l;
}

}  // namespace bortelan
