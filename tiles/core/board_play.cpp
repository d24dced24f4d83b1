/*
 * Applies the rules of play to the state it holds and reports the outcome through
 * ITileBoardEvents. A click passes through SelectCell to TryLinkCells, which removes a linked
 * pair, and then to OnLinkMade, which keeps the combo; the bomb enters the same path with a pair
 * from FindHintPair. CountClockTick advances the clock and hands an expired practice board to
 * DealLayoutBoard. The Set methods and RemovePair only store what they are given and raise no
 * event, so redrawing and recounting are left to their caller.
 */
#include "tiles/core/board_play.h"

#include "tiles/core/board_layouts.h"

#include <cstdio>

namespace tiles {

namespace {

bool BothSet(tagTilePoint a, tagTilePoint b) {
  return a.x != TILE_NO_COORD && a.y != TILE_NO_COORD && b.x != TILE_NO_COORD && b.y != TILE_NO_COORD;
}

}  // namespace

void FormatComboText(int count, char (&text)[TILE_COMBO_TEXT]) { std::snprintf(text, sizeof(text), "连击：%d", count); }

CTileBoardPlay::CTileBoardPlay(ITileBoardEvents& events, ITileRandom& random) : events(events), random(random) {
  for (tagTileBoard& board : boards) ClearBoard(board);
  for (int i = 0; i < TILE_SEATS; ++i) {
    seatStatus[i] = TILE_STATUS_FREE;
    out[i] = false;
    ranks[i] = 0;
    scores[i] = 0;
  }
  firstSelection = secondSelection = NoTilePoint();
  lastLink[0] = lastLink[1] = NoTilePoint();
  shape = tagTileLinkShape{NoTilePoint(), NoTilePoint(), NoTilePoint(), NoTilePoint()};
  remainingText[0] = '\0';
}

const tagTileBoard& CTileBoardPlay::Board(int position) const {
  static const tagTileBoard empty = [] {
    tagTileBoard board;
    ClearBoard(board);
    return board;
  }();
  return IsPosition(position) ? boards[position] : empty;
}

void CTileBoardPlay::ClearSelections() { firstSelection = secondSelection = NoTilePoint(); }

void CTileBoardPlay::SelectCell(LONG x, LONG y) {
  if (!running || !IsOnBoard(x, y)) return;
  const tagTilePoint cell{x, y};
  // Both set only after a compass hint: the next click starts afresh.
  if (BothSet(firstSelection, secondSelection)) ClearSelections();
  tagTileBoard& own = boards[TILE_OWN_POSITION];
  // An empty cell is ignored: a single first selection and a running combo stay as they were.
  if (CellAt(own, cell) == TILE_EMPTY) return;
  if (IsNoTilePoint(firstSelection)) {
    firstSelection = cell;
    events.OnSound(TILE_SND_SELECT);
    return;
  }
  secondSelection = cell;
  if (SameTilePoint(firstSelection, secondSelection)) {
    secondSelection = NoTilePoint();
    return;
  }
  if (CellAt(own, firstSelection) == CellAt(own, secondSelection)) {
    if (TryLinkCells(firstSelection, secondSelection, TILE_OWN_POSITION)) {
      OnLinkMade();
    } else {
      // The clicked cell is the selection now; a failed link plays no sound.
      comboFlag = false;
      comboCount = 0;
    }
    return;
  }
  comboFlag = false;
  comboCount = 0;
  firstSelection = cell;
  secondSelection = NoTilePoint();
  events.OnSound(TILE_SND_SELECT);
}

// The first link only raises the flag. Three links in a row therefore report TILE_LINK_SINGLE,
// then TILE_LINK_COMBO with count 1, then TILE_LINK_COMBO with count 2.
void CTileBoardPlay::OnLinkMade() {
  // The flag is set before the link is reported: the view may deal a fresh practice board while
  // handling it, and that deal must clear the combo for good.
  const bool combo = comboFlag;
  comboFlag = true;
  if (combo) {
    ++comboCount;
    events.OnComboText(comboCount);
    events.OnLinkDone(TILE_LINK_COMBO);
  } else {
    comboCount = 0;
    events.OnLinkDone(TILE_LINK_SINGLE);
  }
}

bool CTileBoardPlay::TryLinkCells(tagTilePoint first, tagTilePoint second, int position) {
  if (!IsPosition(position) || !IsOnBoard(first) || !IsOnBoard(second)) return false;
  tagTileBoard& board = boards[position];
  CTilePath path;
  tagTilePoint corner1{}, corner2{};
  const bool linked = FindLinkPath(board, first, second, path, corner1, corner2);
  if (linked) {
    shape = tagTileLinkShape{first, second, corner1, corner2};
    events.OnLinkAnimation(path, shape, CellAt(board, first));
    CellAt(board, first) = TILE_EMPTY;
    CellAt(board, second) = TILE_EMPTY;
    lastLink[0] = first;
    lastLink[1] = second;
    events.OnRedrawCell(position, first);
    events.OnRedrawCell(position, second);
    // Counts the own board, whatever position the link was on.
    RecountTilesLeft();
    firstSelection = NoTilePoint();
  } else {
    firstSelection = second;
  }
  secondSelection = NoTilePoint();
  return linked;
}

void CTileBoardPlay::UsePropCompass() {
  // Two set selections stand for a hint, which the next click on the board clears. When no pair
  // can be linked FindHintPair writes nothing, so the selections stay as they were and the use is
  // still reported.
  FindHintPair(boards[TILE_OWN_POSITION], firstSelection, secondSelection);
  events.OnCompassUsed();
}

void CTileBoardPlay::UsePropRearrange() {
  events.OnParticleBurst();
  // The same tiles go back onto the same cells in a new order, so the number left does not change
  // and needs no recount.
  ShuffleBoard(boards[TILE_OWN_POSITION], random);
  events.OnRedrawScene();
  events.OnRearranged();
}

void CTileBoardPlay::UsePropBomb() {
  // Local points keep the pair out of the selections. A successful link clears both selections all
  // the same, so a tile the player had picked is no longer picked, and the link counts towards the
  // combo.
  tagTilePoint first{}, second{};
  if (!FindHintPair(boards[TILE_OWN_POSITION], first, second)) return;
  if (TryLinkCells(first, second, TILE_OWN_POSITION)) OnLinkMade();
}

void CTileBoardPlay::DealLayoutBoard() {
  running = true;
  practice = true;
  targetMode = 1;
  ClearSelections();
  resultShown = false;
  out[TILE_OWN_POSITION] = false;
  comboFlag = false;
  comboCount = 0;
  ticks = 0;
  remainingText[0] = '\0';
  events.OnDropGreyPicture();
  events.OnParticleBurst();
  events.OnSound(TILE_SND_FLYSTAR);
  for (tagTileBoard& board : boards) ClearBoard(board);

  const tagTileBoard* layout = BoardLayout(RandomIndex(random.Next(), TILE_LAYOUT_COUNT));
  int cells[TILE_CELLS];
  int n = 0;
  for (int i = 0; i < TILE_CELLS; ++i)
    if (layout->cells[i] != 0) cells[n++] = i;
  tagTileBoard& own = boards[TILE_OWN_POSITION];
  // Fills one of the cells still free and closes the gap in the list: with 20, 21, 22 left, index
  // 1 fills cell 21 and leaves 20, 22.
  auto take = [&](int index, BYTE kind) {
    own.cells[cells[index]] = kind;
    for (int k = index; k + 1 < n; ++k) cells[k] = cells[k + 1];
    --n;
  };
  // Layouts mark an even number of cells, so a second cell is always left for each kind.
  while (n >= 2) {
    const BYTE kind = BYTE(RandomIndex(random.Next(), TILE_KINDS));
    take(RandomIndex(random.Next(), n), kind);
    // n has dropped by one since the first draw and that cell has left the list, so a pair never
    // lands twice on one cell.
    take(RandomIndex(random.Next(), n), kind);
  }
  RecountTilesLeft();
  events.OnRedrawScene();
}

// Goes further than DealLayoutBoard, which leaves the seat status, ranks, scores and last link
// alone.
void CTileBoardPlay::ResetBoards() {
  running = false;
  resultShown = false;
  practice = false;
  for (int i = 0; i < TILE_SEATS; ++i) {
    ClearBoard(boards[i]);
    seatStatus[i] = TILE_STATUS_FREE;
    out[i] = false;
    ranks[i] = 0;
    scores[i] = 0;
  }
  comboFlag = false;
  comboCount = 0;
  ticks = 0;
  ClearSelections();
  lastLink[0] = lastLink[1] = NoTilePoint();
  shape = tagTileLinkShape{NoTilePoint(), NoTilePoint(), NoTilePoint(), NoTilePoint()};
  targetMode = 1;
  remainingText[0] = '\0';
  events.OnDropAnimations();
  events.OnDropGreyPicture();
}

bool CTileBoardPlay::CountClockTick() {
  if (!running || ticks >= TILE_CLOCK_TICKS) return false;
  ++ticks;
  events.OnRedrawTimeBar();
  // In practice the tick from 29 to 30 deals a new board and is reported as 0. In other games it
  // is reported as 30, after which calls return false until the count is lowered.
  if (practice && ticks >= TILE_CLOCK_TICKS) {
    ticks = 0;
    DealLayoutBoard();
  }
  events.OnClockTick(ticks);
  return true;
}

bool CTileBoardPlay::SetBoard(int position, const tagTileBoard& board) {
  if (!IsPosition(position)) return false;
  boards[position] = board;
  return true;
}

bool CTileBoardPlay::SetSeatStatus(int position, BYTE status) {
  if (!IsPosition(position)) return false;
  seatStatus[position] = status;
  return true;
}

bool CTileBoardPlay::SetOut(int position, bool on) {
  if (!IsPosition(position)) return false;
  out[position] = on;
  return true;
}

bool CTileBoardPlay::SetResult(int position, BYTE rank, LONG score) {
  if (!IsPosition(position)) return false;
  ranks[position] = rank;
  scores[position] = score;
  return true;
}

// Unlike TryLinkCells, this does not check that the tiles match or that a route exists.
bool CTileBoardPlay::RemovePair(int position, tagTilePoint first, tagTilePoint second) {
  if (!IsPosition(position) || !IsOnBoard(first) || !IsOnBoard(second)) return false;
  CellAt(boards[position], first) = TILE_EMPTY;
  CellAt(boards[position], second) = TILE_EMPTY;
  return true;
}

bool CTileBoardPlay::SetSelections(tagTilePoint first, tagTilePoint second) {
  if (!IsOnBoard(first) || !IsOnBoard(second)) return false;
  firstSelection = first;
  secondSelection = second;
  return true;
}

void CTileBoardPlay::SetTicks(LONG count) {
  ticks = count < 0 ? 0 : (count > TILE_CLOCK_TICKS ? TILE_CLOCK_TICKS : int(count));
}

bool CTileBoardPlay::SetTargetMode(int mode) {
  if (mode < 1 || mode > 3) return false;
  targetMode = mode;
  return true;
}

int CTileBoardPlay::PickTarget() {
  if (targetMode != 2 && targetMode != 3) return 0;
  const int mode = targetMode;
  targetMode = 1;
  return mode;
}

int TargetSeatAt(int px, int py) {
  // Three panels 212 pixels apart from x 150; past the third there is no seat.
  if (px < 151 || py < 11 || py > 179) return -1;
  // For example px 361 gives 211 / 212 = 0, px 362 gives 1, px 574 gives 2 and px 786 gives 3,
  // which is refused. The third panel stands for view position 3, since 2 is the own board.
  const int s = (px - 150) / 212;
  if (s > 2) return -1;
  return s == 2 ? 3 : s;
}

int CTileBoardPlay::RecountTilesLeft() { return CountTilesLeft(boards[TILE_OWN_POSITION], remainingText); }

}  // namespace tiles
