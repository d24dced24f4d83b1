// The peer's Ferrundo server: one table of four chairs (0 and 2 against 1 and 3) played with
// the protocol records of the Ferrundo program (cards/ferrundo/game/ferrundo_protocol.h) on the
// round of fer_round.h, judged by its rule engine.
//
// A series of games: both sides start at level 2 and each game is played at the level of the
// side that won the game before (2 at the start). A game: a seeded shuffle of two decks, 27
// cards a chair; the first game's leader is drawn, later games are led by the last game's first
// finisher. Plays and passes in turn; a refused play or pass is ignored, the turn stays, and
// the player gets a notice and the playing scene again so its hand and buttons come back. A
// play nobody can answer wins the round: the same chair leads after the clients' pause. A chair
// whose hand is out gets its partner's hand (its player and its watchers).
//
// The end: the side whose chairs are both out wins and goes up 3 levels when they finished first
// and second, 2 when first and third, 1 when second and third; a side that wins at the ace has won the series
// and both sides start again at 2. Score: base x the levels gained, won by each chair of the
// winning side and lost by each of the other.
//
// Status 0 before the first game, 100 while a game runs, 101 between games. Between games a
// player stays by the frame's ready or by the continue request; chairs nobody holds are played
// by the engine after a think time, and a player who lets the clock run out passes, or leads
// what the engine would lead.
//
// Each receiver sees its own hand (a watcher the watched chair's) and nothing else: the others'
// counts only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cards/ferrundo/game/ferrundo_protocol.h"
#include "tools/peer/fer_round.h"
#include "tools/peer/game_table.h"

namespace peer {

struct tagFerOptions {
  std::uint32_t seed = 1;
  LONG baseScore = 1;
  unsigned thinkMs = 800;    // the automatic player's pause before each act
  unsigned pauseMs = 3000;   // the clients' pause after a play nobody can answer
  unsigned graceMs = 5000;   // beyond the client's own clock before the peer acts for it
  std::string hostile;       // see the modes below
};

// Hostile modes (the room's roomhostile line):
//   fer-short-start    the game start goes out 51 bytes long
//   fer-bad-chair      play events name chair 4 as the next to act
//   fer-play-count     play events whose count says one card more than follows
//   fer-end-counts     the game end claims 29 cards left at the first chair
//   fer-wrong-scene    the scene of the moment goes out with the size of another status
//   fer-phantom-play   when a client's turn comes, a play event in its name of a card it does
//                      not hold (the peer's own game goes on as if it never happened)
bool IsFerHostileMode(const std::string& mode);

class CFerGame : public IGameModule {
 public:
  CFerGame(CGameTable& table, const tagFerOptions& options);

  BYTE GameStatus() const override;
  std::vector<BYTE> Scene(const tagTableViewer& viewer) const override;
  void StartGame() override;
  bool OnGameMessage(WORD chair, WORD sub, const BYTE* body, WORD size) override;
  void OnTimer(unsigned id) override;
  void OnSeatChanged(WORD chair) override;

  // For tests: the table as the server has it.
  const CFerRound& Round() const { return round_; }
  bool Playing() const { return playing_; }
  bool Pausing() const { return table_.HasTimer(kTimerPause); }
  BYTE Level() const { return level_; }
  BYTE SideLevel(int side) const { return sideLevels_[side & 1]; }
  bool Trustee(WORD chair) const { return chair < 4 && trustee_[chair] != 0; }
  unsigned GamesPlayed() const { return games_; }
  unsigned SeriesWon() const { return series_; }
  const std::vector<LONG>& LastScores() const { return lastScores_; }
  // Levels gained by the last game's winners.
  int LastGain() const { return lastGain_; }

 private:
  enum : unsigned { kTimerTurn = 1, kTimerPause = 2 };
  static constexpr unsigned kStartClockMs = 50000;
  static constexpr unsigned kPlayClockMs = 30000;

  bool Hostile(const char* mode) const { return options_.hostile == mode; }
  bool IsRobot(WORD chair) const { return !table_.IsHeld(chair); }
  bool OnPlay(WORD chair, const BYTE* body, WORD size);
  bool OnPass(WORD chair, WORD size);
  bool OnTrustee(WORD chair, const BYTE* body, WORD size);
  bool OnContinue(WORD chair, WORD size);
  void Refuse(WORD chair, const char* why);
  // Tells the table what an act did.
  void Announce(WORD chair, const BYTE* cards, BYTE count, const tagFerOutcome& outcome);
  void EndGame();
  void ArmTurn(unsigned clockMs, unsigned extraMs = 0);
  void RobotTurn();
  void PhantomPlay(WORD chair);
  void Records(ferrundo::tagFerPlayerRecord (&out)[4]) const;
  void SendTrustee();

  CGameTable& table_;
  tagFerOptions options_;
  std::uint32_t rng_;
  CFerRound round_;
  bool playing_ = false;
  BYTE level_ = 2;
  BYTE sideLevels_[2] = {2, 2};
  WORD nextLeader_ = ferrundo::FER_NO_CHAIR;
  BYTE trustee_[4] = {};
  WORD wins_[4] = {};
  unsigned games_ = 0;
  unsigned series_ = 0;
  std::vector<LONG> lastScores_;
  int lastGain_ = 0;
  bool phantomSent_ = false;
};

}  // namespace peer
