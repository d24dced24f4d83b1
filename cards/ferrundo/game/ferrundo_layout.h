// Where Ferrundo's view puts things, without a window: the four seats' faces, names, clocks,
// marks and texts, the card rows' anchors, the buttons, the video windows and the result panel,
// all from the view's size and the frame's metrics; and the cells of the digit pictures.
#pragma once

#include <vector>

#include "cards/ferrundo/game/ferrundo_game.h"

namespace ferrundo {

struct tagFerPoint {
  int x = 0;
  int y = 0;
};

struct tagFerSize {
  int cx = 0;
  int cy = 0;
};

// A row anchor and its modes (cards::STRIP_ANCHOR_*).
struct tagFerAnchor {
  int x = 0;
  int y = 0;
  int xMode = 0;
  int yMode = 0;
};

struct tagFerMetrics {
  int cx = 0;
  int cy = 0;
  int xBorder = 8;
  int yBorder = 8;
  int xFace = 32;
  int yFace = 32;
  int xTimer = 40;
  int yTimer = 40;
  tagFerSize startButton;    // also play and pass
  tagFerSize playButton;
  tagFerSize passButton;
  tagFerSize trusteeButton;  // the right column's buttons all take its size
  tagFerSize video;
  int ownCardHeight = 95;
};

struct tagFerSeatPlaces {
  tagFerPoint face;       // top left
  tagFerPoint name;       // text origin
  bool nameRightAligned = false;
  tagFerPoint clock;      // centre
  tagFerPoint ready;      // centre
  tagFerPoint trustee;    // top left of the mark
  tagFerPoint score;      // the score anchor the texts hang from
  tagFerPoint points;     // "得分： %d 分"
  tagFerPoint count;      // "剩余        张" (seats 0, 1, 3)
  tagFerPoint countDigits;  // centre of the count in digits
  tagFerPoint pass;       // centre of the pass mark
  tagFerPoint flower;
  tagFerPoint video;      // top left
  tagFerAnchor hand;
  tagFerAnchor played;
};

struct tagFerLayout {
  tagFerSeatPlaces seats[FER_SEATS];
  tagFerAnchor cardLists[FER_CARD_LISTS];
  // Top left of each button, by the view's button order below.
  tagFerPoint start, play, pass, trustee, lastRound, trio, flush, front, sort;
  tagFerPoint sidePoints[2];   // the points panel's " %d 分" of chairs 0 + 2 and 1 + 3
  tagFerPoint ownCount;        // "牌数：剩余 %d 张"
  tagFerPoint deskBadge;       // centre of the desk-score badge
  tagFerPoint resultCentre;    // the result panel is centred here
};

tagFerLayout ComputeFerLayout(const tagFerMetrics& m);

// The result panel's picture, centred at the layout's point: its top left.
tagFerPoint ResultPanelOrigin(const tagFerLayout& layout, tagFerSize panel);

// The places of the result panel's row k (0-3), relative to the panel's top left.
struct tagFerResultRowPlaces {
  int top = 0;
  int bottom = 0;
  int nameLeft = 0, nameRight = 0;
  int scoreLeft = 0, scoreRight = 0;
  tagFerPoint icon;
};
tagFerResultRowPlaces ResultRowPlaces(int k);

// A non-negative value in digit pictures of cell width `cellWidth` and height `height`, centred
// on (x, y): the cell (0-9) and top left of each digit, the last digit first. Zero is one digit;
// a negative value draws nothing.
struct tagFerDigit {
  int cell = 0;
  int x = 0;
  int y = 0;
};
std::vector<tagFerDigit> DigitPlaces(long long value, int x, int y, int cellWidth, int height);

// Whether the other seats show their counts: once at least one hand is empty while another still
// holds cards.
bool ShowCounts(const BYTE counts[FER_CHAIRS], bool gameRunning);

}  // namespace ferrundo

namespace ferrundo {

// A double click on item `index` of the own row: that card and the run of neighbouring cards of
// the same face on both sides of it are raised (other raised cards stay). False for an index
// beyond the row.
bool ShootEqualFaceRun(cards::CCardStrip& row, int index);

}  // namespace ferrundo
