// Where Kestova's table stands in a view of cx by cy: every seat's places, the own hand's
// anchor, the claim-button row and the side buttons. A program on Kestova's rules that places
// its table otherwise changes the few hooks of tagKestovaLayoutVariant, not the rules.
#pragma once

#include "wire/types.h"

namespace kestova {

struct tagLayoutPoint {
  int x;
  int y;
};

// The frame's metrics: face, clock and border sizes.
struct tagKestovaMetrics {
  int xFace = 32, yFace = 32;
  int xTimer = 40, yTimer = 40;
  int xBorder = 8, yBorder = 8;
};

// The claim buttons in the order they stand; the pass button is always last.
enum enClaimButton { CLAIM_PENG = 0, CLAIM_GANG, CLAIM_HU, CLAIM_CI, CLAIM_PASS, CLAIM_BUTTONS };

struct tagClaimRow {
  int count;
  enClaimButton buttons[CLAIM_BUTTONS];
  int x[CLAIM_BUTTONS];  // left edges, in the same order
  int y;
};

struct tagKestovaLayout {
  int cx, cy;
  tagLayoutPoint face[4], name[4], ready[4], seatFlag[4], challengeMark[4], trusteeMark[4], gift[4];
  tagLayoutPoint hiddenHand[4];  // seat 2 is the own hand
  tagLayoutPoint revealedHand[4], wall[4], discard[4], operation[4];
  tagLayoutPoint meld[4][4];
  tagLayoutPoint handAnchor;  // the own hand: centred on x, its bottom on y
  tagLayoutPoint diceCentre;
  // Right edges of the exit, trustee, phrase and picture buttons; their bottom is `sideBottom`.
  int sideRight[4];
  int sideBottom;
  int challengeY;  // the challenge and ci buttons, centred horizontally
  tagLayoutPoint snapshotButton, foldButton, snapshotButtonFolded, foldButtonFolded;
  tagLayoutPoint clockCentre;
  tagLayoutPoint infoPanel;
};

struct tagKestovaLayoutVariant {
  // Pixels between the buttons of a row of two (one claim and pass) and of longer rows.
  int pairGap;
  int rowGap;
  // Above the own hand's anchor, beyond the buttons' height.
  int rowAbove;
};
constexpr tagKestovaLayoutVariant kKestovaLayout = {70, 35, 104};

tagKestovaLayout LayoutKestova(int cx, int cy, const tagKestovaMetrics& m);

// The claim buttons for `mask` (pung 0x08, kong 0x10, win 0x40, ci 0x80: ci stands in the win
// button's place) and pass, `w` wide, centred on the view's centre. The rule for one claim and
// for pung with kong or kong with win is the table's; any other pair or three claims follow
// the same row rule (no button shares a place).
tagClaimRow ClaimRowFor(BYTE mask, int cx, int anchorY, int buttonWidth, int buttonHeight,
                        const tagKestovaLayoutVariant& variant = kKestovaLayout);

// The end-score panel's top edge.
inline int ScorePanelTop(int cy, int panelHeight) { return 2 * (cy - panelHeight) / 5 - 30; }

// The start options window's anchor: x from the picture button's right edge on the screen.
inline tagLayoutPoint StartOptionsAnchor(int pictureButtonScreenRight, int cx, int cy, const tagKestovaMetrics& m) {
  return {pictureButtonScreenRight + m.xBorder - cx / 2 + 205, cy - m.yBorder};
}

}  // namespace kestova
