// The peer's Quivane server: one table of four chairs racing to clear the same board, played
// with the protocol records of the Quivane program (tiles/game/tile_protocol.h) and judged by
// its link rules (tiles/core).
//
// A match: one seeded board (a practice layout, filled in pairs and dealt only when it can be
// cleared pair by pair) for every chair, the same prop counts for every chair. Each link a
// client claims is checked on the server's copy of its board: both cells on the board, equal,
// and joined by a route of at most two turns; a refused claim gets a notice and the scene again.
// Every sixth link of a chair earns a compass or a rearrange (in turn). A rearranged board is
// taken when it holds the same tiles on the same cells. A chair's game is over when its board
// is empty or its clock runs out (the client's time-left report reaching 0, or the peer's own
// watch of 15 s without a link plus a grace); the match is over when a chair clears its board or
// every chair is out. Ranks: the chair that cleared first, then by tiles left (fewer first),
// then the chair that lasted longer; scores 3, 1, -1, -3 times the base.
//
// Chairs nobody holds are automatic players: one link (the first pair in the rules' hint
// order) after each think time, a rearrange when no pair is left, and out when neither works.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tiles/core/tile_board.h"
#include "tiles/game/tile_protocol.h"
#include "tools/peer/game_table.h"

namespace peer {

struct tagTileOptions {
  std::uint32_t seed = 1;
  LONG baseScore = 1;
  unsigned thinkMs = 1500;   // the automatic player's pause before each link
  unsigned graceMs = 5000;   // beyond a client's own clock before the peer ends its game
  unsigned pairs = 0;        // pairs dealt, 0 for every cell of the layout
  int layout = -1;           // the practice layout, -1 drawn from the seed
  BYTE props[3] = {2, 2, 2}; // compass, rearrange, bomb at the deal
  std::string hostile;       // see the modes below
};

// Hostile modes (the room's roomhostile line); each goes out once after the deal, and the match
// goes on as if it had not:
//   tile-off-board     a link of chair 0 between cells off the board
//   tile-unequal       to every watcher, a link of the watched chair between two unequal tiles
//   tile-short-deal    the deal goes out one byte short
//   tile-wrong-scene   the scene of a running match goes out one byte short
//   tile-bad-chair     a player-done naming chair 7
bool IsTileHostileMode(const std::string& mode);

class CTileMatchGame : public IGameModule {
 public:
  static constexpr WORD kChairs = tiles::TILE_CHAIRS;
  // 30 ticks of 500 ms without a link end a chair's game.
  static constexpr unsigned kClockMs = 15000;

  CTileMatchGame(CGameTable& table, const tagTileOptions& options);

  BYTE GameStatus() const override;
  std::vector<BYTE> Scene(const tagTableViewer& viewer) const override;
  void StartGame() override;
  bool OnGameMessage(WORD chair, WORD sub, const BYTE* body, WORD size) override;
  void OnTimer(unsigned id) override;
  void OnSeatChanged(WORD chair) override;

  // For tests: the match as the server has it.
  bool Playing() const { return playing_; }
  const tiles::tagTileBoard& Board(WORD chair) const { return seats_[chair % kChairs].board; }
  const tiles::tagTileBoard& Dealt() const { return dealt_; }
  bool Out(WORD chair) const { return seats_[chair % kChairs].out; }
  bool Cleared(WORD chair) const { return seats_[chair % kChairs].cleared; }
  BYTE Prop(WORD chair, int index) const { return seats_[chair % kChairs].props[index % 3]; }
  unsigned Links(WORD chair) const { return seats_[chair % kChairs].links; }
  unsigned MatchesPlayed() const { return matches_; }
  const tiles::tagTileResult& LastResult() const { return lastResult_; }
  // The clock of a chair as the scene tells it: ticks of 500 ms since its last link, 0..30.
  LONG Ticks(WORD chair) const;

 private:
  enum : unsigned { kTimerRobot = 10, kTimerClock = 20 };  // + chair

  struct tagSeat {
    tiles::tagTileBoard board;
    bool out = false;
    bool cleared = false;
    std::uint64_t outAt = 0;
    std::uint64_t lastLinkAt = 0;
    unsigned links = 0;
    BYTE props[3] = {};
  };

  bool Hostile(const char* mode) const { return options_.hostile == mode; }
  bool IsRobot(WORD chair) const { return !table_.IsHeld(chair); }
  std::uint32_t Draw();
  tiles::tagTileBoard DealBoard();
  bool OnLink(WORD chair, const BYTE* body, WORD size);
  bool OnTimeLeft(WORD chair, const BYTE* body, WORD size);
  bool OnCompass(WORD chair, WORD size);
  bool OnRearrange(WORD chair, const BYTE* body, WORD size);
  void Refuse(WORD chair, const char* why);
  // Removes the pair, tells the table and sees to the chair's end. The cells are checked.
  void MakeLink(WORD chair, tiles::tagTilePoint first, tiles::tagTilePoint second);
  void SendBoard(WORD chair);
  void SetOut(WORD chair, bool cleared);
  void EndMatch();
  void ArmChair(WORD chair);
  void RobotTurn(WORD chair);
  void SendHostile();

  CGameTable& table_;
  tagTileOptions options_;
  std::uint32_t rng_;
  bool playing_ = false;
  tiles::tagTileBoard dealt_;
  tagSeat seats_[kChairs];
  unsigned matches_ = 0;
  tiles::tagTileResult lastResult_ = {};
};

}  // namespace peer
