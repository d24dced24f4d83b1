// A recording stand-in for Bortelan's view that answers as the window layer does (moves end at
// once with animations off, or when finished; the dice report their end when stopped), over the
// mahjong models' shared test helpers, and Bortelan's server messages laid out by offsets.
#pragma once

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "mahjong/bortelan/game/bortelan_game.h"
#include "mahjong/shared/tests/table_model_support.h"

namespace bortelan::testing {

using namespace mahjong::testing;

// Plays the view's part for a CBortelanGame without a window, recording what the game asks for and
// reporting back when dice and moves end. The game pointer must be set before those reports can
// reach the model. A move ends inside StartMove when animations are off, and otherwise waits for
// FinishMove; dice run until AbortDice or until the test calls the game's dice handlers itself.
// The inline builders after the class produce the message bodies that tests feed to the game and
// to Decode.
class CFakeView : public IBortelanView {
 public:
  void LoadResources() override { ++resourceLoads; }
  // Keeps what the game offered, then overwrites it only on OK; a cancelled dialog leaves the
  // caller's options as they were.
  bool RunOptionDialog(tagBortelanOptions& options) override {
    offeredOptions = options;
    if (optionDialogOk) options = optionChoice;
    return optionDialogOk;
  }
  bool AnimationsOn() const override { return animations; }
  void SetAnimations(bool on) override {
    animations = on;
    // The running move ends when the animations go off.
    if (!on && moving) FinishMove();
  }
  void StopWaves() override { ++waveStops; }
  void UpdateView() override { ++updates; }
  void PlayWave(const char* name) override { waves.push_back(name); }
  void StartDice(WORD first, WORD second) override {
    diceRunning = true;
    diceFirst = first;
    diceSecond = second;
  }
  // The flag is cleared before the callbacks, so a nested abort does not report the end twice.
  // With no dice running only the counter changes.
  void AbortDice() override {
    ++diceAborts;
    if (!diceRunning) return;
    diceRunning = false;
    if (game != nullptr) {
      game->OnDiceSound();
      game->OnDiceDone();
    }
  }
  // A move requested while another runs is recorded but not started, so the length of moves counts
  // requests.
  void StartMove(const tagTileMove& move) override {
    moves.push_back(move);
    if (moving) return;  // one move at a time, as the view runs them
    moving = true;
    if (!animations) FinishMove();
  }
  void FinishMove() override {
    ++finishes;
    if (!moving) return;
    // Cleared before OnMoveDone, because the game may start its next queued move from inside that
    // call and StartMove would ignore it otherwise.
    moving = false;
    if (game != nullptr && reportMoves) game->OnMoveDone();
  }
  void ShowScorePanel(const tagBortelanScore& s) override {
    score = s;
    scoreShown = true;
  }
  void HideScorePanel() override { scoreShown = false; }

  CBortelanGame* game = nullptr;
  int resourceLoads = 0;
  bool optionDialogOk = true;
  tagBortelanOptions offeredOptions = {};
  tagBortelanOptions optionChoice = {};
  bool animations = false;
  bool reportMoves = true;  // false: a view that loses its end notices
  int waveStops = 0;
  int updates = 0;
  std::vector<std::string> waves;
  bool diceRunning = false;
  WORD diceFirst = 0, diceSecond = 0;
  int diceAborts = 0;
  std::vector<tagTileMove> moves;
  bool moving = false;
  int finishes = 0;
  tagBortelanScore score = {};
  bool scoreShown = false;
};

// The second throw lies before the first in the body, the reverse of the parameter order.
inline CBytes RoundStart(WORD banker, WORD current, BYTE mask, std::initializer_list<BYTE> hand, WORD head, WORD tail,
                         std::initializer_list<std::initializer_list<BYTE>> wall, WORD firstThrow = 0x0203,
                         WORD secondThrow = 0x0405) {
  CBytes b(36);
  b.U16(0, secondThrow).U16(2, firstThrow).U16(4, banker).U16(6, current).U8(8, mask).Run(9, hand);
  b.U16(24, head).U16(26, tail);
  std::size_t at = 28;
  for (auto section : wall) {
    b.Run(at, section);
    // Advances by a full section whatever the list's length: section 3 starts at 28 + 3 * 2 = 34,
    // which ends the body at 36.
    at += 2;
  }
  return b;
}
inline CBytes Discard(WORD chair, BYTE tile) { return CBytes(4).U16(0, chair).U8(2, tile); }
inline CBytes Draw(BYTE tile, BYTE mask, WORD current, WORD drawer, BYTE end = 0) {
  return CBytes(8).U8(0, tile).U8(1, mask).U16(2, current).U16(4, drawer).U8(6, end);
}
inline CBytes Prompt(BYTE mask, BYTE tile) { return CBytes(4).U16(0, 0x1234).U8(2, mask).U8(3, tile); }
// Tiles not given are written as 0, so a kong passes just its one tile.
inline CBytes Result(WORD op, WORD provider, BYTE action, BYTE t0, BYTE t1 = 0, BYTE t2 = 0, BYTE mask = 0) {
  return CBytes(10).U16(0, op).U8(2, mask).U16(4, provider).U8(6, action).Run(7, {t0, t1, t2});
}
inline CBytes RoundEnd(WORD provider, BYTE winTile, std::initializer_list<DWORD> kinds,
                       std::initializer_list<DWORD> rights, std::initializer_list<LONG> scores, WORD fled = 0xFFFF) {
  CBytes b(120);
  b.U16(4, provider).U8(6, winTile).U16(116, fled);
  std::size_t at = 8;
  for (DWORD k : kinds) b.U32(at, k), at += 4;
  at = 24;
  for (DWORD r : rights) b.U32(at, r), at += 4;
  at = 40;
  // The cast keeps the bit pattern of a negative score: -10 is stored as 0xFFFFFFF6.
  for (LONG s : scores) b.U32(at, DWORD(s)), at += 4;
  return b;
}
// Chair 1's tiles start at 60 + 14 = 74. More than 14 tiles would run into the next chair's
// places.
inline void SetRoundEndHand(CBytes& b, WORD chair, std::initializer_list<BYTE> tiles) {
  b.U8(56 + chair, BYTE(tiles.size())).Run(60 + 14 * chair, tiles);
}
inline CBytes Trustee(BYTE on, WORD chair) { return CBytes(4).U8(0, on).U16(2, chair); }
inline CBytes IdleScene(WORD banker, std::initializer_list<BYTE> trustee = {0, 0, 0, 0}) {
  return CBytes(12).U32(0, 100).U16(4, banker).Run(6, trustee);
}

struct tagSceneMeld {
  BYTE kind, center, exposed;
  WORD provider;
  BYTE tiles[4];
};
// Each chair has four records of ten bytes, so chair 2's first is at 284 + 8 * 10 = 364. The meld
// count at 279 + chair is left to the caller.
inline void SetSceneMeld(CBytes& b, WORD chair, int index, const tagSceneMeld& m) {
  const std::size_t at = 284 + (chair * 4 + index) * 10;
  b.U8(at, m.kind).U8(at + 1, m.center).U8(at + 2, m.exposed).U16(at + 4, m.provider);
  b.Run(at + 6, {m.tiles[0], m.tiles[1], m.tiles[2], m.tiles[3]});
}
// Gives a scene with no last discarder and no discards or melds counted; tests add those by
// offset.
inline CBytes PlayScene(WORD banker, WORD current, std::initializer_list<BYTE> hand, BYTE drawn, BYTE mask = 0,
                        BYTE actionTile = 0) {
  CBytes b(456);
  b.U32(0, 50).U16(4, banker).U16(6, current).U8(8, actionTile).U8(9, mask).U8(10, 60).U16(16, 0xFFFF);
  b.U8(263, BYTE(hand.size())).Run(264, hand).U8(278, drawn);
  b.U16(444, 1).U16(446, 2);
  // Each section has 4 places taken at one end and 2 at the other, well inside what Decode allows.
  for (int chair = 0; chair < 4; ++chair) b.U8(448 + 2 * chair, 4).U8(449 + 2 * chair, 2);
  return b;
}

}  // namespace bortelan::testing
