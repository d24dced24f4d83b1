// One game of Ferrundo as the server plays it, without messages: two decks dealt 27 a chair,
// the turn order, every play checked with the rules engine, the points of the rounds, the
// finishers and the end. The peer's table module (fer_game.h) and the client's native tests
// both play on it.
//
// A play must come from the chair to act, hold only cards the chair has, have a type the rules
// know and beat the table (the cards are sorted by rank first, so the order a client sends
// cannot fool the type). A play nobody still in the game can answer wins the round at once: the
// chair takes the desk and leads again. Otherwise the others answer or pass in turn; when every
// chair still holding cards passes, the last player takes the desk and leads, or its partner
// when its hand is out. The game ends when both chairs of one side are out.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "cards/ferrundo/game/ferrundo_protocol.h"
#include "cards/ferrundo/rules/game_rules.h"

namespace peer {

constexpr unsigned kFerDeckCards = 108;

// What one act did at the table.
struct tagFerOutcome {
  WORD next = ferrundo::FER_NO_CHAIR;  // the chair to act; the player itself when the round is won
  bool roundWon = false;   // a play nobody could answer: the desk is taken, the player leads again
  bool newTurn = false;    // every other chair passed: the desk is taken, `next` leads afresh
  bool finished = false;   // the play emptied the player's hand
  bool over = false;       // the game ended with this act
  LONG desk = 0;           // the desk as the act's event tells it: with the play, before any take
};

// Why a play is refused.
enum class enFerRefusal { None, NotYourTurn, NotHeld, Invalid, TooLow };

class CFerRound {
 public:
  // The two decks in their order before the shuffle.
  static std::array<BYTE, kFerDeckCards> FreshDeck();
  // A shuffle of our own generator, so one seed deals the same cards everywhere.
  static void Shuffle(std::uint32_t& rng, std::array<BYTE, kFerDeckCards>& deck);
  // Points of a card: fives 5, tens and kings 10.
  static LONG CardPoints(BYTE card);

  // A new game at `level`: 27 cards a chair from the deck in its order; `first` leads.
  void Deal(const std::array<BYTE, kFerDeckCards>& deck, BYTE level, WORD first);

  enFerRefusal CheckPlay(WORD chair, const BYTE* cards, BYTE count) const;
  // False, with nothing changed, when the act is not allowed.
  bool Play(WORD chair, const BYTE* cards, BYTE count, tagFerOutcome& out);
  bool Pass(WORD chair, tagFerOutcome& out);
  // What the engine plays for the chair to act: a lead or an answer; false is a pass.
  bool Suggest(ferrundo::tagFerPlay& out) const;
  // The engine acts for the chair to act (an answer, a lead, or a pass).
  bool AutoAct(tagFerOutcome& out);

  const ferrundo::CGameRules& Rules() const { return rules_; }
  BYTE Level() const { return rules_.GetLevel(); }
  bool Dealt() const { return dealt_; }
  bool Over() const { return over_; }
  WORD Current() const { return current_; }
  bool Active(WORD chair) const { return chair < 4 && counts_[chair] > 0; }
  BYTE Count(WORD chair) const { return chair < 4 ? counts_[chair] : 0; }
  const BYTE* Hand(WORD chair) const { return chair < 4 ? hands_[chair] : nullptr; }
  // The play lying on the table: as sent and sorted by rank (count 0 when a chair leads).
  BYTE TableCount() const { return tableCount_; }
  const BYTE* TableShown() const { return tableShown_; }
  const BYTE* TableCompared() const { return tableCompared_; }
  BYTE TableType() const { return tableType_; }
  WORD TableChair() const { return tableCount_ ? lastPlayer_ : ferrundo::FER_NO_CHAIR; }
  WORD LastPlayer() const { return lastPlayer_; }
  const std::vector<WORD>& Finished() const { return finished_; }
  LONG Desk() const { return desk_; }
  const std::array<LONG, 4>& Points() const { return points_; }
  // The point cards played so far this game: fives, tens and kings (eight of each at most).
  const ferrundo::tagFerCardLists& PointCards() const { return pointCards_; }
  // The side (0: chairs 0 and 2, 1: chairs 1 and 3) whose chairs are both out: the winners.
  WORD WinningSide() const;
  // The levels the winners gain by their places: first and second 3, first and third 2,
  // second and third 1 (0 while the game runs).
  int Gain() const;
  // Plays of each type made this game.
  const std::array<unsigned, 18>& TypesPlayed() const { return typesPlayed_; }

 private:
  WORD NextActive(WORD chair) const;
  bool Answerable() const;
  void TakeDesk(WORD chair);
  bool SideOut() const;

  ferrundo::CGameRules rules_;
  bool dealt_ = false;
  bool over_ = false;
  BYTE hands_[4][ferrundo::FER_MAX_CARDS] = {};
  BYTE counts_[4] = {};
  WORD current_ = ferrundo::FER_NO_CHAIR;
  WORD lastPlayer_ = ferrundo::FER_NO_CHAIR;
  BYTE tableCount_ = 0;
  BYTE tableType_ = 0;
  BYTE tableShown_[ferrundo::FER_MAX_CARDS] = {};
  BYTE tableCompared_[ferrundo::FER_MAX_CARDS] = {};
  int passes_ = 0;
  std::vector<WORD> finished_;
  LONG desk_ = 0;
  std::array<LONG, 4> points_ = {};
  ferrundo::tagFerCardLists pointCards_ = {};
  std::array<unsigned, 18> typesPlayed_ = {};
};

}  // namespace peer
