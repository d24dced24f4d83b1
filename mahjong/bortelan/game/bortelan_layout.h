// Where Bortelan's table stands in a view of cx by cy: every seat's places, the own hand's
// anchor, the action flash points and the buttons' corners.
#pragma once

namespace bortelan {

struct tagLayoutPoint {
  int x;
  int y;
};

// The frame's metrics: face, clock and border sizes.
struct tagBortelanMetrics {
  int xFace = 32, yFace = 32;
  int xTimer = 40, yTimer = 40;
  int xBorder = 8, yBorder = 8;
};

struct tagBortelanLayout {
  int cx, cy;
  tagLayoutPoint face[4], name[4], timer[4], ready[4], windFlag[4], trusteeMark[4], gift[4];
  tagLayoutPoint hiddenHand[4];  // seat 2 unused: the own hand has its anchor
  tagLayoutPoint revealedHand[4], wall[4], discard[4], action[4];
  tagLayoutPoint meld[4][4];
  tagLayoutPoint handAnchor;  // the own hand: centred on x, its bottom on y
};

tagBortelanLayout LayoutBortelan(int cx, int cy, const tagBortelanMetrics& m);

// Windows placed by their own size w x h.
inline tagLayoutPoint StartButtonAt(int cx, int cy, int w, const tagBortelanMetrics& m) {
  return {(cx - w) / 2, cy - m.yBorder - 135};
}
inline tagLayoutPoint TrusteeButtonAt(int cx, int cy, int startW, int startH, const tagBortelanMetrics& m) {
  return {cx - m.xBorder - 5 - startW, cy - m.yBorder - startH};
}
inline tagLayoutPoint OperatePanelAt(int cx, int cy, int w, int h) { return {cx - w - 30, cy - h - 132}; }
inline tagLayoutPoint ScorePanelAt(int cx, int cy, int w, int h) { return {(cx - w) / 2, 2 * (cy - h) / 5 + 16}; }
inline tagLayoutPoint TipAt(int cx, int cy, int w) { return {(cx - w) / 2, cy - 165}; }

// The frame of the wind flags a seat shows: the banker's seat the first, then round the table
// against the seats' order.
inline int WindFrameOf(int bankerSeat, int seat) { return (bankerSeat - seat + 4) % 4; }
// The row of the action flash's strip: 1 pung, 2 kong, 3 listen, 4 win, 6 replacement, 0 a chow.
inline int ActionFlashRow(unsigned char action) {
  switch (action) {
    case 0x08: return 1;
    case 0x10: return 2;
    case 0x20: return 3;
    case 0x40: return 4;
    case 0x80: return 6;
    default: return 0;
  }
}

}  // namespace bortelan
