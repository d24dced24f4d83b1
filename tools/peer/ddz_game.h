// The peer's Doudizhu server: one table of three chairs played with the protocol records of
// the Dove program (cards/dove/game/dove_protocol.h) and judged by its rule engine.
//
// A game: a seeded shuffle and deal (17 each, 3 back cards); bidding from the first bidder in
// three phases: call (3 or 255) in turn, snatch (4 or 255) by the chairs after the caller that
// did not decline, then the caller once more if somebody snatched; then every chair at once
// answers whether it shows its cards (5 or 255; 4 while the deal still runs; a bright start
// before the ready). Nobody calls: the cards are dealt again, the next chair bids first. The
// banker takes the back cards, everybody may double, the banker leads. Plays and passes in
// turn, each play checked (the chair's turn, cards it holds, a valid type that beats the
// table); a refused play or pass is ignored, the turn stays, and the player gets a notice and
// the playing scene again so its hand and buttons come back. A play nobody can beat gives the
// same chair the lead. The game ends when a hand is empty.
//
// Score: unit = base x 2^(bank level - 1) x show multiple (1 when nobody showed) x bomb
// multiple (doubled by every bomb and rocket) x 2 for a spring; the banker wins or loses two
// units, each farmer one. The bank level is 1 at the call and rises by one at every snatch and
// every double. Show multiple: 8 bright start, 4 shown during the deal, 2 shown after it.
// In a coin room (server type 2) the winners pay a tax of 5% of their gain.
//
// Chairs nobody holds are played by the automatic player (ddz_robot.h) after a think time; a
// player who lets the clock run out gets the automatic answer, a pass, or the lowest lead.
//
// Each receiver sees its own hand (a watcher the watched chair's), cards shown at a bright
// start, and nothing else: hidden cards go out as zeros. Scenes carry the shown hands too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cards/dove/game/dove_protocol.h"
#include "cards/dove/rules/game_rules.h"
#include "tools/peer/game_table.h"

namespace peer {

struct tagDdzOptions {
  std::uint32_t seed = 1;
  LONG baseScore = 1;
  unsigned thinkMs = 800;       // the automatic player's pause before each answer
  unsigned dealMs = 2200;       // the client's deal animation
  unsigned pauseMs = 3000;      // the client's pause after a play nobody beats
  unsigned redealMs = 1500;     // after nobody called
  unsigned graceMs = 5000;      // beyond the client's own clock before the peer answers for it
  bool taxed = false;           // a coin room
  std::string hostile;          // see the modes below
};

// Hostile modes (the room's roomhostile line):
//   ddz-short-deal     the deal goes out 67 bytes long
//   ddz-bad-chair      bid events name chair 3 as the next to answer
//   ddz-play-count     play events whose count says one card more than follows
//   ddz-end-counts     the game end claims 21 cards left at the first chair
//   ddz-wrong-scene    the scene of the moment goes out with the size of another status
//   ddz-phantom-play   when a client's turn to play comes, a play event in its name of a card
//                      it does not hold (the peer's own game goes on as if it never happened)
bool IsDdzHostileMode(const std::string& mode);

class CDdzGame : public IGameModule {
 public:
  CDdzGame(CGameTable& table, const tagDdzOptions& options);

  BYTE GameStatus() const override;
  std::vector<BYTE> Scene(const tagTableViewer& viewer) const override;
  void StartGame() override;
  bool OnGameMessage(WORD chair, WORD sub, const BYTE* body, WORD size) override;
  void OnTimer(unsigned id) override;
  void OnSeatChanged(WORD chair) override;

  enum class enStage { Free, Bidding, Doubling, Playing };

  // For tests: the table as the server has it.
  enStage Stage() const { return stage_; }
  BYTE Phase() const { return phase_; }
  WORD Current() const { return current_; }
  WORD Banker() const { return banker_; }
  WORD FirstBidder() const { return firstBidder_; }
  BYTE BankLevel() const { return bankLevel_; }
  BYTE ShowMultiple() const { return multiple_; }
  WORD BombMultiple() const { return bombMultiple_; }
  BYTE Count(WORD chair) const { return chair < 3 ? counts_[chair] : 0; }
  const BYTE* Hand(WORD chair) const { return chair < 3 ? hands_[chair] : nullptr; }
  const BYTE* BackCards() const { return back_; }
  BYTE TableCount() const { return tableCount_; }
  const BYTE* TableCards() const { return tableCards_; }
  WORD TableChair() const { return tableChair_; }
  bool Trustee(WORD chair) const { return chair < 3 && trustee_[chair] != 0; }
  bool Shown(WORD chair) const { return chair < 3 && shown_[chair] != 0; }
  unsigned Deals() const { return deals_; }
  unsigned GamesPlayed() const { return games_; }
  const std::vector<LONG>& LastScores() const { return lastScores_; }
  bool LastSpring() const { return lastSpring_; }
  // Deals the next game with these cards instead of the shuffle: 17 a chair, then the 3 back
  // cards (54 distinct cards; anything else is ignored).
  void SetNextDeal(const BYTE (&cards)[54]);

 private:
  static constexpr WORD kChairs = dove::DDZ_CHAIRS;
  enum : unsigned { kTimerTurn = 1, kTimerRobots = 2, kTimerDeadline = 3, kTimerRedeal = 4 };

  bool Hostile(const char* mode) const { return options_.hostile == mode; }
  void Deal();
  void Shuffle(BYTE (&deck)[54]);
  // Bidding.
  bool OnBid(WORD chair, BYTE answer);
  bool OnBidAnswer(WORD chair, BYTE answer);
  void SendBid(WORD chair, WORD next, BYTE answer, BYTE answerPhase, BYTE nextPhase);
  void AnnounceShown();
  void BeginShow(WORD chair, BYTE answer, BYTE answerPhase);
  void Show(WORD chair, BYTE answer);
  void BeginDoubling();
  bool OnDouble(WORD chair, BYTE choice);
  void BeginPlay();
  // Play.
  bool OnPlay(WORD chair, const BYTE* body, WORD size);
  bool OnPass(WORD chair, WORD size);
  void Refuse(WORD chair, const char* why);
  void DoPlay(WORD chair, const BYTE* cards, BYTE count);
  void DoPass(WORD chair);
  void EndGame();
  bool OnTrustee(WORD chair, const BYTE* body, WORD size);
  // Turns and the automatic player.
  void ArmTurn(unsigned extraMs = 0);
  void ArmConcurrent(unsigned clientClockMs);
  void RobotTurn();
  void RobotAnswers(bool everybody);
  void AutomaticPlay(WORD chair);
  bool IsRobot(WORD chair) const { return !table_.IsHeld(chair); }
  // Receivers.
  bool Sees(const tagTableViewer& v, WORD chair) const;
  // The hands as this user may see them, hidden cards zero; a scene shows every shown hand, a
  // deal only those shown at a bright start.
  void VisibleHands(const tagTableViewer& v, BYTE (&out)[3][dove::DDZ_MAX_CARDS], bool scene) const;
  void PhantomPlay(WORD chair);

  CGameTable& table_;
  tagDdzOptions options_;
  dove::CGameRules rules_;
  std::uint32_t rng_;

  enStage stage_ = enStage::Free;
  BYTE hands_[3][dove::DDZ_MAX_CARDS] = {};
  BYTE counts_[3] = {};
  BYTE back_[3] = {};
  BYTE plays_[3] = {};  // plays made per chair, for the spring
  WORD firstBidder_ = kNoChair;
  WORD current_ = kNoChair;
  BYTE phase_ = dove::DDZ_PHASE_CALL;
  BYTE answers_[3] = {};       // answers of the phase in progress
  bool declined_[3] = {};      // said no to the call: no snatch
  bool callAsked_[3] = {};
  std::vector<WORD> snatchQueue_;
  bool callerAgain_ = false;   // the caller's last word after a snatch is still to come
  bool snatched_ = false;
  WORD caller_ = kNoChair;
  WORD banker_ = kNoChair;
  BYTE bankLevel_ = 0;
  BYTE highestBid_ = 0;
  bool bidStarted_ = false;    // somebody answered since the deal: too late to show while dealing
  BYTE brightStart_[3] = {};   // asked for a bright start while free
  BYTE shown_[3] = {};
  BYTE showPhase_[3] = {};     // 0 bright start, 1 during the deal, 2 after it
  BYTE showAnswered_[3] = {};
  BYTE multiple_ = 0;
  BYTE doubles_[3] = {};
  BYTE doubleAnswered_[3] = {};
  BYTE trustee_[3] = {};
  WORD tableChair_ = kNoChair;
  BYTE tableCount_ = 0;
  BYTE tableCards_[dove::DDZ_MAX_CARDS] = {};
  WORD bombMultiple_ = 1;
  bool phantomSent_ = false;
  unsigned deals_ = 0;
  unsigned games_ = 0;
  std::vector<LONG> lastScores_;
  bool lastSpring_ = false;
  bool fixedDeal_ = false;
  BYTE nextDeal_[54] = {};
};

}  // namespace peer
