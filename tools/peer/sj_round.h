// One game of Shengji as the server plays it, without messages: two decks, 25 cards a chair and
// a bottom of 8, the trump calls (and Halvista's counter calls and post-bottom calls), the bottom,
// the tricks with pairs, tractors and throws, the points and the level change. The peer's table
// module (sj_game.h) and the client's native tests both play on it.
//
// The rules of the house, which the clients leave to the server:
// - A call shows trump-rank cards of one suit (Halvista: beside a joker of the suit's colour) or
//   a pair of jokers; it stands when it outranks the standing call the way the clients' call
//   bar enables it: more copies; in Halvista an equal pair of a higher suit; jokers over a suit,
//   big jokers over small ones. The caller may reinforce its own call with more copies.
// - Nobody called: bottom cards are turned up in order until one of the trump rank comes up, or
//   else the first that is no joker; its suit is trump.
// - Halvista's counter phase: once the calling ends on a call, the team against the banker may
//   answer with a card of either team's rank beside a joker of its colour; one of its own rank
//   takes the bank (and that team's rank becomes the trump rank), one of the other team's rank
//   changes the trump suit only.
// - Halvista's post-bottom window: after the banker has buried, every chair but the caller may
//   call once more with the call rules against the standing call; each call opens the window
//   again.
// - A lead that is a throw stands only when no other chair can beat any part of it in its suit
//   (a higher single, pair or tractor of the same length); else the lowest beatable part is the
//   lead and the rest goes back to the thrower's hand.
// - A follow has the lead's count and passes the rules engine's follow test. A follow beats the
//   best play so far when it has the lead's shape and is higher in the same suit, or is all trumps
//   over a plain suit.
// - A lead of the whole hand ends the game: the server plays the others' last cards itself.
// - The team against the banker takes the points of the tricks it wins; winning the last trick
//   it also takes the bottom's points times 2 for a single, 4 for a pair, 4 x length for a
//   tractor (a throw counts by its largest part). 0 points: the banker's team goes up 3 levels,
//   below 40 up 2, below 80 up 1; from 80 the other team takes the bank, and goes up one level
//   for each full 40 above 80 (120, 160, 200).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "cards/shengji/rules/call_rules.h"
#include "cards/shengji/rules/game_rules.h"

namespace peer {

constexpr unsigned kSjDeckCards = 108;
constexpr BYTE kSjHandCards = 25;
constexpr BYTE kSjBottomCards = 8;
constexpr WORD kSjNoChair = 0xFFFF;

enum class enSjPhase : BYTE { Idle, Calling, Counter, Burying, PostBottom, Playing, Over };

// Why a request is refused.
enum class enSjRefusal { None, WrongPhase, NotYourTurn, NotHeld, BadCount, Invalid, TooLow, NotFollow };

struct tagSjCall {
  WORD chair = kSjNoChair;
  BYTE card = 0;
  BYTE copies = 0;
};

// What one play did at the table.
struct tagSjPlayOutcome {
  WORD next = kSjNoChair;          // to play next; none when the game is over
  bool throwFailed = false;        // the lead was a throw that did not stand
  BYTE triedCount = 0;
  BYTE tried[shengji::SHJ_MAX_CARDS] = {};
  BYTE standingCount = 0;          // the part that stands as the lead
  BYTE standing[shengji::SHJ_MAX_CARDS] = {};
  bool trickEnd = false;
  WORD winner = kSjNoChair;
  bool lastTrickAuto = false;      // the server played the last trick out
  bool over = false;
};

// The end of a game.
struct tagSjResult {
  int gamePoints = 0;      // of the tricks the team against the banker took
  int bottomPoints = 0;    // of the bottom
  int bottomMultiple = 0;  // 0 unless the team against the banker took the last trick
  int total = 0;
  int bankerGain = 0;      // levels the banker's team goes up
  int otherGain = 0;       // levels the other team goes up (it takes the bank from 80)
  bool bankChanges = false;
};

class CSjRound {
 public:
  static std::array<BYTE, kSjDeckCards> FreshDeck();
  static void Shuffle(std::uint32_t& rng, std::array<BYTE, kSjDeckCards>& deck);

  explicit CSjRound(shengji::EShjEdition edition = shengji::EShjEdition::Halvista);

  // A new game: chair c gets deck[c], deck[4 + c], ... (25 cards in deal order), the bottom is
  // the last 8. banker none when not yet known (the caller takes the bank).
  void Deal(const std::array<BYTE, kSjDeckCards>& deck, WORD banker, const BYTE teamRanks[2], WORD firstDrawn);

  // ---- calling (status 101) ----
  // dealt: the cards of the chair's deal that have reached it.
  enSjRefusal CheckCall(WORD chair, BYTE card, BYTE copies, BYTE dealt) const;
  bool Call(WORD chair, BYTE card, BYTE copies, BYTE dealt);
  // The calling is over: true when a call stands. Without one the trump is turned up from the
  // bottom (TurnedSlot tells where).
  void EndCalling();
  // Halvista: opens the counter phase when a call stands; false when it does not open.
  bool OpenCounter();
  enSjRefusal CheckCounter(WORD chair, BYTE card, BYTE copies) const;
  // A counter call, or card 0 for none; true when the phase is over with it.
  bool Counter(WORD chair, BYTE card, BYTE copies);
  // Closes the counter phase with the calls as they stand and opens the burying.
  void FixTrump();

  // ---- the bottom (status 102) ----
  enSjRefusal CheckBury(WORD chair, const BYTE* cards, BYTE n) const;
  bool Bury(WORD chair, const BYTE* cards, BYTE n);
  // Halvista's post-bottom calls: card 0 for none; true when a call was made.
  enSjRefusal CheckPostBottom(WORD chair, BYTE card, BYTE copies) const;
  bool PostBottom(WORD chair, BYTE card, BYTE copies);
  // Every chair but the caller has said none since the last call.
  bool PostBottomDone() const;
  void StartPlay();

  // ---- play (status 103) ----
  enSjRefusal CheckPlay(WORD chair, const BYTE* cards, BYTE n) const;
  // force: the server's own play for a chair, held and of the lead's count but not put to the
  // follow test (the engine's suggestion and both fallbacks failed it).
  bool Play(WORD chair, const BYTE* cards, BYTE n, tagSjPlayOutcome& out, bool force = false);
  // What the engine plays for the chair to act; false when even the fallbacks fail the follow
  // test (the play is then to be forced).
  bool Suggest(BYTE* cards, BYTE& n) const;

  // ---- what the table holds ----
  const shengji::CGameRules& Rules() const { return rules_; }
  shengji::EShjEdition Edition() const { return edition_; }
  bool Halvista() const { return edition_ == shengji::EShjEdition::Halvista; }
  enSjPhase Phase() const { return phase_; }
  WORD Banker() const { return banker_; }
  WORD Current() const { return current_; }
  WORD Leader() const { return leader_; }
  BYTE TrumpRank() const { return rules_.GetTrumpRank(); }
  BYTE TrumpSuit() const { return rules_.GetTrumpSuit(); }
  const BYTE* TeamRanks() const { return ranks_; }
  const tagSjCall& Standing() const { return call_; }
  WORD CounterChair() const { return counterChair_; }
  // 1..8 where the trump was turned up from the bottom, 0 when a call fixed it.
  BYTE TurnedSlot() const { return turnedSlot_; }
  BYTE Count(WORD chair) const { return chair < 4 ? counts_[chair] : 0; }
  const BYTE* Hand(WORD chair) const { return chair < 4 ? hands_[chair] : nullptr; }
  // The 25 cards of a chair's deal in deal order (what the deal event sends).
  const BYTE* Dealt(WORD chair) const { return chair < 4 ? dealt_[chair] : nullptr; }
  const BYTE* Bottom() const { return bottom_; }
  bool Buried() const { return buried_; }
  BYTE TrickCount(WORD chair) const { return chair < 4 ? trickCounts_[chair] : 0; }
  const BYTE* TrickCards(WORD chair) const { return chair < 4 ? trick_[chair] : nullptr; }
  BYTE LastCount(WORD chair) const { return chair < 4 ? lastCounts_[chair] : 0; }
  const BYTE* LastCards(WORD chair) const { return chair < 4 ? last_[chair] : nullptr; }
  // The point cards the team against the banker has taken (24 at most: two decks hold 24).
  const std::vector<BYTE>& PointCards() const { return points_; }
  int TrickPoints() const { return shengji::CGameRules::CountPoints(points_.data(), BYTE(points_.size())); }
  const tagSjResult& Result() const { return result_; }
  bool OnBankerTeam(WORD chair) const { return chair < 4 && banker_ < 4 && (chair & 1) == (banker_ & 1); }
  // For tests: plays of each class led or followed this game (single, pair, tractor, throw),
  // and the throws that failed.
  const std::array<unsigned, 4>& ClassesPlayed() const { return classes_; }
  unsigned FailedThrows() const { return failedThrows_; }
  unsigned Tricks() const { return tricks_; }
  unsigned ForcedPlays() const { return forcedPlays_; }

 private:
  bool HasColourJoker(const BYTE* cards, BYTE n, BYTE suit) const;
  bool Outranks(WORD chair, BYTE card, BYTE copies, bool postBottom) const;
  enSjRefusal CheckCallCards(WORD chair, BYTE card, BYTE copies, BYTE dealt) const;
  void SetTrump(BYTE suit);
  // The part of a throw some other chair beats, count 0 when it stands.
  BYTE WeakestPart(WORD thrower, const BYTE* sorted, BYTE n, BYTE* part) const;
  bool Beats(const BYTE* follow, BYTE n, const BYTE* best, const BYTE* lead) const;
  void EndTrick(tagSjPlayOutcome& out);
  void Finish(WORD lastWinner);
  void Take(WORD chair, const BYTE* cards, BYTE n);

  shengji::EShjEdition edition_;
  shengji::CGameRules rules_;
  enSjPhase phase_ = enSjPhase::Idle;
  WORD banker_ = kSjNoChair;
  WORD firstDrawn_ = 0;
  BYTE ranks_[2] = {2, 2};
  tagSjCall call_;
  WORD counterChair_ = kSjNoChair;
  bool counterAnswered_[4] = {};
  bool postAnswered_[4] = {};
  BYTE turnedSlot_ = 0;
  BYTE dealt_[4][kSjHandCards] = {};
  BYTE hands_[4][shengji::SHJ_MAX_CARDS] = {};
  BYTE counts_[4] = {};
  BYTE bottom_[kSjBottomCards] = {};
  bool buried_ = false;
  WORD current_ = kSjNoChair;
  WORD leader_ = kSjNoChair;
  WORD best_ = kSjNoChair;
  BYTE trick_[4][shengji::SHJ_MAX_CARDS] = {};
  BYTE trickCounts_[4] = {};
  BYTE last_[4][shengji::SHJ_MAX_CARDS] = {};
  BYTE lastCounts_[4] = {};
  std::vector<BYTE> points_;
  tagSjResult result_;
  std::array<unsigned, 4> classes_ = {};
  unsigned failedThrows_ = 0;
  unsigned tricks_ = 0;
  unsigned forcedPlays_ = 0;
};

// Levels run 2, 3, ... king, ace (face 1).
BYTE SjLevelUp(BYTE face, int levels, bool* passedAce);

}  // namespace peer
