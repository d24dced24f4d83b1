/*
 * Runs one four-chair game on a single set of members: hands, table play, desk, points and
 * finishing order. Deal resets them, after which Play and Pass are the two moves that advance the
 * game, each ending by naming the next chair in the outcome. Play first runs CheckPlay, so a
 * refused act leaves the state untouched. AutoAct asks Suggest for a move and then goes through
 * the same Play or Pass as a client would.
 */
#include "tools/peer/fer_round.h"

#include <algorithm>
#include <cstring>


namespace peer {

using namespace ferrundo;

// Each card is suit in the high four bits and face in the low four: suit 2, face 5 gives 0x25. One
// pass writes 52 suited cards and two jokers, so two passes fill exactly 108.
std::array<BYTE, kFerDeckCards> CFerRound::FreshDeck() {
  std::array<BYTE, kFerDeckCards> deck = {};
  unsigned at = 0;
  for (int d = 0; d < 2; ++d) {
    for (BYTE suit = 0; suit < 4; ++suit)
      for (BYTE face = 1; face <= 13; ++face) deck[at++] = BYTE(suit << 4 | face);
    deck[at++] = cards::CARD_SMALL_JOKER;
    deck[at++] = cards::CARD_BIG_JOKER;
  }
  return deck;
}

// Walks down from the last card, swapping each with one at or below it. The generator's state
// stays in the caller's `rng`, so a second shuffle continues the sequence. The low eight bits are
// dropped because they are the least random in a generator of this kind.
void CFerRound::Shuffle(std::uint32_t& rng, std::array<BYTE, kFerDeckCards>& deck) {
  for (unsigned i = kFerDeckCards - 1; i > 0; --i) {
    rng = rng * 1664525u + 1013904223u;
    const unsigned j = (rng >> 8) % (i + 1);
    std::swap(deck[i], deck[j]);
  }
}

LONG CFerRound::CardPoints(BYTE card) {
  if (cards::IsJoker(card)) return 0;
  const BYTE face = cards::CardFace(card);
  return face == 5 ? 5 : (face == 10 || face == 13) ? 10 : 0;
}

// A level outside 1 to 13 becomes 2 and a bad first chair becomes 0. Chair c gets the slice
// starting at 27 * c, so chair 2 takes cards 54 to 80.
void CFerRound::Deal(const std::array<BYTE, kFerDeckCards>& deck, BYTE level, WORD first) {
  rules_.SetLevel(level >= 1 && level <= 13 ? level : 2);
  std::memset(hands_, 0, sizeof(hands_));
  for (WORD c = 0; c < 4; ++c) {
    std::memcpy(hands_[c], deck.data() + FER_MAX_HAND * c, FER_MAX_HAND);
    counts_[c] = FER_MAX_HAND;
    rules_.SortHand(hands_[c], counts_[c], 0);
  }
  dealt_ = true;
  over_ = false;
  current_ = first < 4 ? first : 0;
  lastPlayer_ = FER_NO_CHAIR;
  tableCount_ = tableType_ = 0;
  std::memset(tableShown_, 0, sizeof(tableShown_));
  std::memset(tableCompared_, 0, sizeof(tableCompared_));
  passes_ = 0;
  finished_.clear();
  desk_ = 0;
  points_ = {};
  pointCards_ = {};
  typesPlayed_ = {};
}

// The search ends at the chair itself, so a lone active chair gets its own number back. From chair
// 3 the order is 0, 1, 2, 3.
WORD CFerRound::NextActive(WORD chair) const {
  for (WORD i = 1; i <= 4; ++i)
    if (Active(WORD((chair + i) % 4))) return WORD((chair + i) % 4);
  return FER_NO_CHAIR;
}

bool CFerRound::SideOut() const { return (!Active(0) && !Active(2)) || (!Active(1) && !Active(3)); }

WORD CFerRound::WinningSide() const {
  if (!Active(0) && !Active(2)) return 0;
  if (!Active(1) && !Active(3)) return 1;
  return finished_.empty() ? 0 : WORD(finished_.front() % 2);
}

// Places 1 and 2 sum to 3 and gain 3, 1 and 3 sum to 4 and gain 2, 2 and 3 gain 1. A fourth place
// cannot occur, as three finishers always include both chairs of one side.
int CFerRound::Gain() const {
  if (!over_) return 0;
  const WORD side = WinningSide();
  int places = 0;  // the sum of the winners' places, 3 to 5
  for (std::size_t i = 0; i < finished_.size(); ++i)
    if (finished_[i] % 2 == side) places += int(i + 1);
  return places <= 3 ? 3 : places == 4 ? 2 : 1;
}

void CFerRound::TakeDesk(WORD chair) {
  if (chair < 4) points_[chair] += desk_;
  desk_ = 0;
}

// Needs the new play already stored as the table and its chair as lastPlayer_. The partner is
// asked too, since it may also beat the play.
bool CFerRound::Answerable() const {
  for (WORD c = 0; c < 4; ++c) {
    if (c == lastPlayer_ || !Active(c)) continue;
    tagFerPlay found;
    if (rules_.SuggestPlay(hands_[c], counts_[c], tableCompared_, tableCount_, found)) return true;
  }
  return false;
}

// Equality with current_ also proves the chair a valid index, and the count is bounded by the hand
// before anything is copied. Removal is tried on a copy, so the real hand stays whole.
enFerRefusal CFerRound::CheckPlay(WORD chair, const BYTE* cards, BYTE count) const {
  if (!dealt_ || over_ || chair != current_) return enFerRefusal::NotYourTurn;
  if (cards == nullptr || count == 0 || count > counts_[chair]) return enFerRefusal::NotHeld;
  BYTE sorted[FER_MAX_CARDS] = {};
  std::memcpy(sorted, cards, count);
  rules_.SortHand(sorted, count, 0);
  BYTE hand[FER_MAX_CARDS] = {};
  std::memcpy(hand, hands_[chair], counts_[chair]);
  if (!rules_.RemoveCards(sorted, count, hand, counts_[chair])) return enFerRefusal::NotHeld;
  if (rules_.ClassifyPlay(sorted, count) == FER_PLAY_INVALID) return enFerRefusal::Invalid;
  if (tableCount_ > 0 && !rules_.PlayBeats(tableCompared_, sorted, tableCount_, count)) return enFerRefusal::TooLow;
  return enFerRefusal::None;
}

bool CFerRound::Play(WORD chair, const BYTE* cards, BYTE count, tagFerOutcome& out) {
  if (CheckPlay(chair, cards, count) != enFerRefusal::None) return false;
  BYTE sorted[FER_MAX_CARDS] = {};
  std::memcpy(sorted, cards, count);
  rules_.SortHand(sorted, count, 0);
  BYTE hand[FER_MAX_CARDS] = {};
  std::memcpy(hand, hands_[chair], counts_[chair]);
  rules_.RemoveCards(sorted, count, hand, counts_[chair]);
  const BYTE type = rules_.ClassifyPlay(sorted, count);

  out = {};
  // `cards` is read again below, after this overwrite, so it must not point into hands_.
  std::memcpy(hands_[chair], hand, FER_MAX_CARDS);
  counts_[chair] = BYTE(counts_[chair] - count);
  rules_.SortHand(hands_[chair], counts_[chair], 0);
  ++typesPlayed_[type];
  std::memset(tableShown_, 0, sizeof(tableShown_));
  std::memset(tableCompared_, 0, sizeof(tableCompared_));
  std::memcpy(tableShown_, cards, count);
  std::memcpy(tableCompared_, sorted, count);
  tableCount_ = count;
  tableType_ = type;
  lastPlayer_ = chair;
  passes_ = 0;
  for (BYTE i = 0; i < count; ++i) {
    desk_ += CardPoints(cards[i]);
    const BYTE face = cards::IsJoker(cards[i]) ? 0 : cards::CardFace(cards[i]);
    const int list = face == 5 ? 0 : face == 10 ? 1 : face == 13 ? 2 : -1;
    if (list < 0) continue;
    BYTE* row = pointCards_.cbCards[list];
    const BYTE at = CardListLength(pointCards_, list);
    if (at < FER_LIST_CARDS) row[at] = cards[i];
  }
  out.desk = desk_;
  // The push order is the finishing place that Gain adds up, so it must precede the end of the
  // game.
  if (counts_[chair] == 0) {
    finished_.push_back(chair);
    out.finished = true;
  }
  if (SideOut()) {
    TakeDesk(chair);
    over_ = true;
    current_ = FER_NO_CHAIR;
    out.over = true;
    out.next = FER_NO_CHAIR;
    return true;
  }
  // A chair that just went out cannot lead again, so its play stays on the table for the others to
  // answer or pass, even if nobody can beat it.
  if (Active(chair) && !Answerable()) {
    TakeDesk(chair);
    tableCount_ = tableType_ = 0;
    current_ = chair;
    out.roundWon = true;
  } else {
    current_ = NextActive(chair);
  }
  out.next = current_;
  return true;
}

bool CFerRound::Pass(WORD chair, tagFerOutcome& out) {
  if (!dealt_ || over_ || chair != current_ || tableCount_ == 0) return false;
  out = {};
  ++passes_;
  // With four chairs active three passes close the round; if the last player and one more are out,
  // two do.
  int responders = 0;
  for (WORD c = 0; c < 4; ++c)
    if (Active(c) && c != lastPlayer_) ++responders;
  if (passes_ >= responders) {
    // A finished player's lead goes to its partner.
    TakeDesk(lastPlayer_);
    WORD leader = lastPlayer_;
    if (!Active(leader)) leader = Active(PartnerOf(leader)) ? PartnerOf(leader) : NextActive(leader);
    tableCount_ = tableType_ = 0;
    passes_ = 0;
    current_ = leader;
    out.newTurn = true;
  } else {
    current_ = NextActive(chair);
  }
  out.desk = desk_;
  out.next = current_;
  return true;
}

bool CFerRound::Suggest(tagFerPlay& out) const {
  out = {};
  if (!dealt_ || over_ || !Active(current_)) return false;
  return rules_.SuggestPlay(hands_[current_], counts_[current_], tableCompared_, tableCount_, out) && out.count > 0;
}

bool CFerRound::AutoAct(tagFerOutcome& out) {
  tagFerPlay found;
  if (Suggest(found)) return Play(current_, found.cards, found.count, out);
  if (tableCount_ > 0) return Pass(current_, out);
  // A lead is never a pass: the lowest card.
  if (!Active(current_)) return false;
  // Hands are sorted high to low, so the last card is the lowest. It is copied because Play
  // rewrites the hand.
  const BYTE last = hands_[current_][counts_[current_] - 1];
  return Play(current_, &last, 1, out);
}

}  // namespace peer
