// The peer's Shengji server for Halvista (the regional edition) and RaVedor (the plain one): one
// table of four chairs (0 and 2 against 1 and 3) played with the protocol records of the Shengji
// programs (cards/shengji/game/shengji_protocol.h) on the round of sj_round.h, judged by the
// project's Shengji rule engine.
//
// A series of games: both teams start at rank 2; the first game's bank goes to the first caller
// (or, with no call, to a drawn chair), later games to the banker's partner when the banker's team
// held the bank, else to the chair after the banker. A game: the game start, then each chair's 25
// cards in one deal event, which the clients show one card every 400 ms; the server counts the
// cards dealt by the same clock and takes a call only with cards that have reached the chair.
// The calling lasts the deal and then until every chair has passed or the call clock (and a grace)
// ran out. Halvista then opens the counter phase for the team against the banker and fixes the
// trump; the banker buries under the bury clock; Halvista opens the post-bottom window. Then the
// tricks: a refused request is ignored and its player gets a notice and the scene of the moment
// again. The game end tells the points and the scores; the banker's team's rank goes up, or the
// other team takes the bank; a team that passes the ace has won the series and both start again
// at 2. Score: base x the levels gained, won by each chair of that team and lost by the others.
//
// Status 0 between games (the players say ready), 101 dealing and calling, 102 the bottom, 103
// play. Chairs nobody holds are played by the engine after a think time; a player who lets a clock
// run out is played for as the client's own clock would (pass, none, the bottom as received, the
// engine's play). A leave request goes to the other players; when all of them agree (automatic
// players always do) the game ends with no score.
//
// Each receiver sees its own hand (a watcher the watched chair's) and the bottom only when it
// is the banker's; the others' cards only as they are played.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cards/shengji/game/shengji_protocol.h"
#include "tools/peer/game_table.h"
#include "tools/peer/sj_round.h"

namespace peer {

struct tagSjOptions {
  shengji::EShjEdition edition = shengji::EShjEdition::Halvista;
  std::uint32_t seed = 1;
  LONG baseScore = 1;
  unsigned thinkMs = 800;       // the automatic player's pause before each act
  unsigned dealCardMs = 400;    // the clients' deal animation, per card
  unsigned trickPauseMs = 1000; // after a trick, before an automatic player leads again
  unsigned throwPauseMs = 2000; // the clients show a failed throw this long
  unsigned graceMs = 5000;      // beyond the client's own clock before the peer acts for it
  std::string hostile;          // see the modes below
};

// Hostile modes (the room's roomhostile line):
//   sj-short-deal      deal events whose count says one card more than follows
//   sj-bad-chair       play events name chair 4 as the next to play
//   sj-bottom-count    the bottom event says 9 bottom cards
//   sj-point-overflow  the playing scene claims 25 point cards
//   sj-wrong-scene     the scene of the moment goes out with the size of another status
//   sj-phantom-play    when a client's turn comes, a play event in its name of a card it does
//                      not hold (the peer's own game goes on as if it never happened)
bool IsSjHostileMode(const std::string& mode);

class CSjGame : public IGameModule {
 public:
  CSjGame(CGameTable& table, const tagSjOptions& options);

  BYTE GameStatus() const override;
  std::vector<BYTE> Scene(const tagTableViewer& viewer) const override;
  void StartGame() override;
  bool OnGameMessage(WORD chair, WORD sub, const BYTE* body, WORD size) override;
  void OnTimer(unsigned id) override;
  void OnSeatChanged(WORD chair) override;

  // For tests: the table as the server has it.
  const CSjRound& Round() const { return round_; }
  bool Playing() const { return playing_; }
  bool DealDone() const { return DealtCount() >= kSjHandCards; }
  BYTE DealtCount() const;
  const BYTE* TeamRanks() const { return ranks_; }
  WORD NextBanker() const { return nextBanker_; }
  bool Trustee(WORD chair) const { return chair < 4 && trustee_[chair] != 0; }
  unsigned GamesPlayed() const { return games_; }
  unsigned SeriesWon() const { return series_; }
  const std::vector<LONG>& LastScores() const { return lastScores_; }
  const tagSjResult& LastResult() const { return lastResult_; }
  // Calls made in the games so far: calls and counter or post-bottom calls that changed a call.
  unsigned Calls() const { return calls_; }
  unsigned CounterCalls() const { return counterCalls_; }
  unsigned TurnedTrumps() const { return turned_; }
  unsigned LeavesGranted() const { return leavesGranted_; }

 private:
  enum : unsigned { kTimerDeal = 1, kTimerPhase = 2, kTimerTurn = 3 };
  static constexpr unsigned kCallClockMs = 10000;
  static constexpr unsigned kBuryClockMs = 40000;
  static constexpr unsigned kPostClockMs = 5000;
  static constexpr unsigned kPlayClockMs = 30000;

  bool Hostile(const char* mode) const { return options_.hostile == mode; }
  bool IsRobot(WORD chair) const { return !table_.IsHeld(chair); }
  bool Halvista() const { return options_.edition == shengji::EShjEdition::Halvista; }
  bool SeesBottom(const tagTableViewer& v) const { return v.chair == round_.Banker(); }

  bool OnCall(WORD chair, const BYTE* body, WORD size);
  bool OnCallPass(WORD chair, WORD size);
  bool OnCounter(WORD chair, const BYTE* body, WORD size);
  bool OnBury(WORD chair, const BYTE* body, WORD size);
  bool OnPostBottom(WORD chair, const BYTE* body, WORD size);
  bool OnPlay(WORD chair, const BYTE* body, WORD size);
  bool OnTrustee(WORD chair, const BYTE* body, WORD size);
  bool OnLeave(WORD chair, const BYTE* body, WORD size);
  bool OnLeaveReply(WORD chair, const BYTE* body, WORD size);
  void Refuse(WORD chair, const char* why);

  void DealTick();
  void SendCall(WORD chair);
  void EndCalling();
  void CounterAnswered(bool over);
  void FixTrump();
  void SendBottom();
  void Buried();
  void PostBottomCall(WORD chair);
  void StartPlay();
  void Announce(WORD chair, const BYTE* cards, BYTE n, const tagSjPlayOutcome& out);
  void EndGame(bool abandoned);
  void ArmTurn(unsigned extraMs = 0);
  void TurnTimer();
  void PhaseTimer();
  void RobotsAct();
  void PhantomPlay(WORD chair);
  void SendTrustee(WORD chair);

  CGameTable& table_;
  tagSjOptions options_;
  std::uint32_t rng_;
  CSjRound round_;
  bool playing_ = false;
  BYTE ranks_[2] = {2, 2};
  WORD nextBanker_ = kSjNoChair;
  std::uint64_t dealStart_ = 0;
  bool passed_[4] = {};
  BYTE trustee_[4] = {};
  // A leave request waiting for answers: the chair that asks and who has agreed.
  WORD leaveChair_ = kSjNoChair;
  bool leaveAgreed_[4] = {};
  unsigned games_ = 0;
  unsigned series_ = 0;
  unsigned calls_ = 0;
  unsigned counterCalls_ = 0;
  unsigned turned_ = 0;
  unsigned leavesGranted_ = 0;
  std::vector<LONG> lastScores_;
  tagSjResult lastResult_;
  bool phantomSent_ = false;
};

}  // namespace peer
