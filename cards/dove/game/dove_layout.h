// Where Dove's view puts things and which pictures it picks, without a window: the places of the
// three seats (the side seats exchanged in deasil order), the card rows' anchors, the buttons'
// row, the answer picture of a seat and the total multiple of the banker and multiple panels.
#pragma once

#include "cards/dove/game/dove_game.h"

namespace dove {

struct tagDovePoint {
  int x = 0;
  int y = 0;
};

struct tagDoveSize {
  int cx = 0;
  int cy = 0;
};

// The row anchor and its modes (cards::STRIP_ANCHOR_*).
struct tagDoveAnchor {
  int x = 0;
  int y = 0;
  int xMode = 0;
  int yMode = 0;
};

// The view's metrics and the sizes of the pictures and windows the places depend on.
struct tagDoveMetrics {
  int cx = 0;
  int cy = 0;
  int xBorder = 8;
  int yBorder = 8;
  int xFace = 32;
  int yFace = 32;
  int xTimer = 40;
  int yTimer = 40;
  tagDoveSize banker;         // "BANKER"
  tagDoveSize startButton;    // width W of the button row
  tagDoveSize trusteeButton;  // 108 and 109
  tagDoveSize sortButton;     // 110
  tagDoveSize video;          // a seat's video window
};

struct tagDoveSeatPlaces {
  tagDovePoint face;
  tagDovePoint name;
  bool nameRightAligned = false;
  tagDovePoint clock;  // centre
  tagDovePoint ready;  // centre
  tagDovePoint answer;
  tagDovePoint shown;
  tagDovePoint banker;
  tagDovePoint video;
  tagDovePoint flower;
  tagDoveAnchor played;
  tagDoveAnchor hand;
  // Side seats: which side of the face the trustee picture goes (it never covers the face).
  bool rightSide = false;
};

struct tagDoveLayout {
  tagDoveSeatPlaces seats[DDZ_SEATS];
  tagDoveAnchor back;
  tagDovePoint ownTrustee;
  tagDovePoint bankerName;   // "地主：%s"; the lines below it follow at 20-pixel steps
  tagDovePoint bankerFace;
  tagDovePoint buttons[DDZ_BUTTON_COUNT];  // by id - DDZ_BUTTON_FIRST
  int multipleY = 150;
  int biddingBannerY = 200;

  const tagDovePoint& Button(WORD id) const { return buttons[id - DDZ_BUTTON_FIRST]; }
};

tagDoveLayout ComputeDoveLayout(const tagDoveMetrics& metrics, bool deasilOrder);

// The trustee picture of a side seat: beside the face, on the side away from it, its foot
// 3 pixels below the face's.
tagDovePoint SideTrusteePlace(const tagDoveSeatPlaces& seat, const tagDoveMetrics& metrics, tagDoveSize picture);

// Cells of the "SCORE" strip.
constexpr int DDZ_CELL_ONE_SCORE = 0;
constexpr int DDZ_CELL_NO_CALL = 3;
constexpr int DDZ_CELL_PASS = 4;
constexpr int DDZ_CELL_DOUBLE = 5;
constexpr int DDZ_CELL_NO_SNATCH = 6;
constexpr int DDZ_CELL_SNATCH = 7;
constexpr int DDZ_CELL_SHOWN = 8;
constexpr int DDZ_CELL_CALL = 9;
constexpr int DDZ_CELL_NOT_SHOWN = 10;
constexpr int DDZ_SCORE_CELLS = 11;
constexpr int DDZ_LAND_TIMES_CELLS = 11;  // digits 0-9 and the sign
constexpr int DDZ_LAND_TIMES_SIGN = 10;

// The "SCORE" cell at a seat's answer place, -1 for none.
int AnswerCell(BYTE passMark, BYTE answer, BYTE answerPhase, BYTE doubleMark);

// Base score x 2^(bank level - 1) x multiple, each zero part left out (a bank level of 0 is a
// zero part: there is no half). Held at the largest LONG instead of overflowing.
LONG TotalMultiple(LONG baseScore, BYTE bankLevel, BYTE multiple);

// What the multiple panel shows of the state: the total, or 0 when it is not above the base.
// A seat without a user counts as not shown; with nothing shown and no cards anywhere the
// multiple byte counts as 0. `seated[seat]` tells whether a user sits there.
LONG MultiplePanelValue(const tagDoveViewState& state, const bool seated[DDZ_SEATS]);

}  // namespace dove
