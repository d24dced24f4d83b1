// The play state of the board window: four boards by view position, the own selections, links
// and combos, the three props and the practice deal. It draws and sends nothing itself; what the
// window, the effects and the main window must do is reported through ITileBoardEvents.
#pragma once

#include "tiles/core/link_rules.h"
#include "tiles/core/tile_random.h"

namespace tiles {

constexpr int TILE_SEATS = 4;
constexpr int TILE_OWN_POSITION = 2;
constexpr BYTE TILE_STATUS_FREE = 0;
constexpr BYTE TILE_STATUS_PLAYING = 100;
// A game's clock: ticks of 500 ms since the last link.
constexpr int TILE_CLOCK_TICKS = 30;

// The seat panel a click at (px, py) of the board window lies on in target mode: view position
// 0, 1 or 3, or -1 when the click is on none of the three panels.
int TargetSeatAt(int px, int py);

// Kinds of a link as told to the main window.
constexpr int TILE_LINK_SINGLE = 1;
constexpr int TILE_LINK_COMBO = 2;

// Sound codes of the main window's sound message.
constexpr int TILE_SND_START = 1195;
constexpr int TILE_SND_LINK = 1196;
constexpr int TILE_SND_BOMB = 1197;
constexpr int TILE_SND_FLYSTAR = 1198;
constexpr int TILE_SND_END = 1199;
constexpr int TILE_SND_SILENT = 1200;
constexpr int TILE_SND_SELECT = 1201;
constexpr int TILE_SND_MUSIC_ON = 1202;
constexpr int TILE_SND_MUSIC_PAUSE = 1203;

// The cells and corners of the last link, from which the effects take the shape of the route.
struct tagTileLinkShape {
  tagTilePoint first;
  tagTilePoint second;
  tagTilePoint corner1;
  tagTilePoint corner2;
};

// The floating text of a combo, "连击：%d".
constexpr std::size_t TILE_COMBO_TEXT = 32;
void FormatComboText(int count, char (&text)[TILE_COMBO_TEXT]);

class ITileBoardEvents {
 public:
  virtual ~ITileBoardEvents() = default;
  // To the view (UM_TILE_LINK_DONE); kind is TILE_LINK_SINGLE or TILE_LINK_COMBO.
  virtual void OnLinkDone(int kind) = 0;
  // To the main window (UM_TILE_COMPASS_USED, UM_TILE_REARRANGED, UM_TILE_SOUND, UM_TILE_CLOCK).
  virtual void OnCompassUsed() = 0;
  virtual void OnRearranged() = 0;
  virtual void OnSound(int code) = 0;
  virtual void OnClockTick(int ticks) = 0;
  // Effects: a link animation is queued while both cells still hold their tile.
  virtual void OnLinkAnimation(const CTilePath& path, const tagTileLinkShape& shape, BYTE value) = 0;
  // ShowComboText: the effects queue FormatComboText(count) as a floating text.
  virtual void OnComboText(int count) = 0;
  virtual void OnParticleBurst() = 0;
  virtual void OnDropAnimations() = 0;
  // Drawing: the 3 x 3 block around a removed cell, the whole scene, the time bar, and the cached
  // grey picture of the own board that a finished game shows.
  virtual void OnRedrawCell(int position, tagTilePoint cell) = 0;
  virtual void OnRedrawScene() = 0;
  virtual void OnRedrawTimeBar() = 0;
  virtual void OnDropGreyPicture() = 0;
};

class CTileBoardPlay {
 public:
  CTileBoardPlay(ITileBoardEvents& events, ITileRandom& random);
  CTileBoardPlay(const CTileBoardPlay&) = delete;
  CTileBoardPlay& operator=(const CTileBoardPlay&) = delete;

  // A click on a cell of the own board; taken only while running and on the board.
  void SelectCell(LONG x, LONG y);
  // Links two cells of the board at a view position and removes them. A position or cell that
  // does not fit is refused with nothing changed.
  bool TryLinkCells(tagTilePoint first, tagTilePoint second, int position);

  void UsePropCompass();
  void UsePropRearrange();
  void UsePropBomb();

  // A practice board from a random layout, every kind dealt in pairs.
  void DealLayoutBoard();
  // Back to the idle state.
  void ResetBoards();

  // One tick of the own clock: counted while running and below TILE_CLOCK_TICKS; a practice game
  // that reaches the limit gets a fresh board. Returns whether a tick was counted.
  bool CountClockTick();

  // Setters for the game dialog; each refuses a position outside 0..3.
  bool SetBoard(int position, const tagTileBoard& board);
  bool SetSeatStatus(int position, BYTE status);
  bool SetOut(int position, bool out);
  bool SetResult(int position, BYTE rank, LONG score);
  // Removes the two cells of another seat's link; refused unless both lie on the board.
  bool RemovePair(int position, tagTilePoint first, tagTilePoint second);
  // Both selections at once (a watcher replays the watched player's link through them).
  bool SetSelections(tagTilePoint first, tagTilePoint second);
  void SetRunning(bool on) { running = on; }
  void SetResultShown(bool on) { resultShown = on; }
  void SetPractice(bool on) { practice = on; }
  // Clamped to 0..TILE_CLOCK_TICKS: the count can come from the server.
  void SetTicks(LONG count);
  bool SetTargetMode(int mode);
  // A seat picked in target mode 2 or 3: the mode it was picked in (then the mode is 1 again), 0
  // when no seat is being picked.
  int PickTarget();
  // Recounts the own board into the remaining text.
  int RecountTilesLeft();

  // Reads of a position outside 0..3 give an empty board, status 0, not out, rank 0, score 0.
  const tagTileBoard& Board(int position) const;
  const tagTileBoard& OwnBoard() const { return boards[TILE_OWN_POSITION]; }
  BYTE SeatStatus(int position) const { return IsPosition(position) ? seatStatus[position] : 0; }
  bool IsOut(int position) const { return IsPosition(position) && out[position]; }
  BYTE Rank(int position) const { return IsPosition(position) ? ranks[position] : 0; }
  LONG Score(int position) const { return IsPosition(position) ? scores[position] : 0; }
  bool IsRunning() const { return running; }
  bool IsResultShown() const { return resultShown; }
  bool IsPractice() const { return practice; }
  tagTilePoint FirstSelection() const { return firstSelection; }
  tagTilePoint SecondSelection() const { return secondSelection; }
  tagTilePoint LastLinkFirst() const { return lastLink[0]; }
  tagTilePoint LastLinkSecond() const { return lastLink[1]; }
  bool ComboFlag() const { return comboFlag; }
  int ComboCount() const { return comboCount; }
  int TargetMode() const { return targetMode; }
  int Ticks() const { return ticks; }
  const char* RemainingText() const { return remainingText; }
  const tagTileLinkShape& ShapeReference() const { return shape; }

 private:
  static bool IsPosition(int position) { return position >= 0 && position < TILE_SEATS; }
  void OnLinkMade();
  void ClearSelections();

  ITileBoardEvents& events;
  ITileRandom& random;

  tagTileBoard boards[TILE_SEATS];
  BYTE seatStatus[TILE_SEATS];
  bool running = false;
  bool resultShown = false;
  bool out[TILE_SEATS];
  bool practice = false;
  BYTE ranks[TILE_SEATS];
  LONG scores[TILE_SEATS];
  tagTilePoint firstSelection;
  tagTilePoint secondSelection;
  tagTilePoint lastLink[2];
  bool comboFlag = false;
  int comboCount = 0;
  int targetMode = 1;
  int ticks = 0;
  char remainingText[TILE_REMAINING_TEXT];
  tagTileLinkShape shape;
};

}  // namespace tiles
