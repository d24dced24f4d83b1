// Where the Shengji view and its small windows put things, without a window: the four seats'
// places (view seat 2 is the own chair at the bottom, 0 the top, 1 the left, 3 the right), the
// controls and card rows, the card row's own size, region cells and hit test, the bottom
// window's and the score window's card rows, the chooser's hit test, the result icon, the info
// panel's rank line, point-card miniatures and call icons.
#pragma once

#include <string>

#include "wire/types.h"

namespace shengji {

struct tagShjPoint {
  int x = 0;
  int y = 0;
};

struct tagShjSize {
  int cx = 0;
  int cy = 0;
};

struct tagShjRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// A card row's anchor and its modes: 0 left or top edge, 1 centre, 2 right or bottom edge.
struct tagShjAnchor {
  int x = 0;
  int y = 0;
  int xMode = 1;
  int yMode = 1;
};

// The frame's metrics and the sizes of the controls the places depend on.
struct tagShjMetrics {
  int cx = 0;
  int cy = 0;
  int xBorder = 8;
  int yBorder = 8;
  int xFace = 32;
  int yFace = 32;
  int xTimer = 40;
  int yTimer = 40;
  tagShjSize start, bury, play, prompt;
  tagShjSize sideButton;  // the show-bottom button: the row of four on the right
  tagShjSize video0, video2;
  tagShjSize callBar, scoreWindow, bottomWindow;
};

struct tagShjSeatPlaces {
  tagShjPoint face, name, timer, ready, banker, trustee, flower;
  bool nameRightAligned = false;
};

enum EShjSideButton : int { SHJ_SIDE_TRUSTEE, SHJ_SIDE_LEAVE, SHJ_SIDE_SHOW_BOTTOM, SHJ_SIDE_LAST_TRICK, SHJ_SIDE_COUNT };

struct tagShjLayout {
  tagShjSeatPlaces seats[4];
  tagShjPoint start, bury, play, prompt;
  tagShjPoint side[SHJ_SIDE_COUNT];
  tagShjPoint videos[4];
  tagShjAnchor seatRows[4];
  tagShjAnchor hand;
  tagShjPoint callBar, scoreWindow, bottomWindow;
  tagShjPoint infoPanel;
};

tagShjLayout ComputeShjLayout(const tagShjMetrics& m);

// ---- the card row window ----

struct tagShjRowItem {
  BYTE picked;
  BYTE card;
};

struct tagShjRowGeometry {
  int cellWidth = 70;
  int cellHeight = 95;
  bool horizontal = true;
  int hSpacing = 17;
  int vSpacing = 19;
  int rise = 20;
};

// The row's window size: 0 x 0 when empty.
tagShjSize ShjRowSize(const tagShjRowGeometry& g, int count);
// Where the row's window goes for its anchor (a mode other than 0, 1, 2 puts that edge at 0).
tagShjPoint ShjRowOrigin(const tagShjAnchor& anchor, tagShjSize size);
// The place of item i in the row's window (an unpicked card of a horizontal row sits `rise`
// lower).
tagShjPoint ShjRowItemPlace(const tagShjRowGeometry& g, int index, bool picked);
// The item a point of the row's window hits, -1 for none: only horizontal rows are hit; a walk
// that finds no card is no hit (never item 0 by default).
int ShjRowHitTest(const tagShjRowGeometry& g, const tagShjRowItem* items, int count, tagShjPoint p);

// ---- the small windows ----

// The first card's x of a row of `count` cards 18 pixels apart centred in a window `width`
// wide (the bottom window adds its 17-pixel margin, the score window none).
int ShjBottomRowX(int width, int cellWidth, int count);
int ShjScoreRowX(int width, int cellWidth, int count);
// The chooser's card under a point: 0, 1, or 2 for none.
int ShjChooserHitTest(tagShjPoint p, int cellWidth, int cellHeight);
// The call bar buttons' enabled flags for a mask: jokers, spades, hearts, clubs, diamonds.
void ShjCallBarEnabled(BYTE mask, bool (&enabled)[5]);
// The result icon's cell: 0 win, 1 loss, 2 draw.
int ShjResultIcon(LONG score);
// The score row's bottom edge of chair i.
inline int ShjScoreRowBottom(int chair) { return 254 + 29 * chair; }

// ---- the info panel ----

// "A", "2" ... "10", "J", "Q", "K" for faces 1 to 13; empty for any other value.
const char* ShjFaceName(BYTE face);
// "%s  [ 本方打 %s，对方打 %s ]", empty unless both team ranks are set.
std::string ShjRankLine(BYTE trumpRank, BYTE ownRank, BYTE otherRank);
// Point card i's miniature place relative to the info panel, and its cell in the miniature
// bitmap (column by face 5, 10, king; row by suit); false for a card that is no point card.
bool ShjPointCardPlace(int index, BYTE card, tagShjPoint& place, tagShjPoint& cell);
// The x of suit icon i of `copies` icons centred 46 pixels right of `right`.
inline int ShjCallIconX(int right, int index, int copies) { return right + 46 + index * 20 - copies * 20 / 2; }
// The suit icon cell of a called suit nibble (jokers last), -1 for none.
int ShjSuitIconCell(BYTE suit);

}  // namespace shengji
