/*
 * Holds one game from the deck to the result as a chain of phases: Calling, Counter, Burying,
 * PostBottom in Halvista only, Playing, Over. Check methods judge a request without changing
 * anything, and the methods that act on a request run them first. The call, the banker and the
 * trump in rules_ are shared state that calling and countering settle and the tricks depend on.
 * Play moves cards from hands_ to trick_, Beats decides best_, and EndTrick collects points and
 * hands the last trick to Finish. The caller runs FixTrump, and in Halvista StartPlay, to move on.
 */
#include "tools/peer/sj_round.h"

#include <algorithm>
#include <cstring>

#include "cards/shared/card_byte.h"

namespace peer {

using namespace shengji;
using cards::CardFace;
using cards::CardSuit;
using cards::CARD_BIG_JOKER;
using cards::CARD_SMALL_JOKER;
using cards::IsJoker;

namespace {

int SuitIndex(BYTE card) { return CardSuit(card) >> 4; }

// Removes one of each card from list; false with the list unchanged when one is missing.
bool TakeOut(BYTE* list, BYTE& n, const BYTE* cards, BYTE m) {
  if (!CGameRules::RemoveCards(cards, m, list, n)) return false;
  n = BYTE(n - m);
  // Clears the tail up to SHJ_MAX_CARDS, so list must be a buffer of at least that size.
  std::memset(list + n, 0, SHJ_MAX_CARDS - n);
  return true;
}

// Counts copies, so asking for the same card twice needs two of it in the hand. Requested bytes
// from 0x50 up are refused before they can index the table.
bool Holds(const BYTE* hand, BYTE hn, const BYTE* cards, BYTE n) {
  if (n > hn) return false;
  int counts[0x50] = {};
  for (BYTE i = 0; i < hn; ++i)
    if (hand[i] < 0x50) ++counts[hand[i]];
  for (BYTE i = 0; i < n; ++i)
    if (cards[i] >= 0x50 || --counts[cards[i]] < 0) return false;
  return true;
}

BYTE Copies(BYTE card, const BYTE* list, BYTE n) {
  BYTE c = 0;
  for (BYTE i = 0; i < n; ++i) c += list[i] == card;
  return c;
}

// The shape of a play: its tractors' lengths (longest first), pairs and singles outside them.
struct tagShape {
  BYTE suit = SHJ_SUIT_NONE;
  std::vector<BYTE> tractors;
  BYTE pairs = 0;
  BYTE singles = 0;
  BYTE top = 0;  // the highest card of the play's highest kind of part
  // Leaves out suit and top on purpose: Beats needs a trump play to match a plain lead in
  // structure alone.
  bool operator==(const tagShape& o) const {
    return tractors == o.tractors && pairs == o.pairs && singles == o.singles;
  }
};

bool ShapeOf(const CGameRules& rules, const BYTE* cards, BYTE n, tagShape& out) {
  tagShjPlaySplit split;
  if (!rules.SplitPlay(cards, n, &split)) return false;
  out.suit = split.suit;
  // Each tractor entry is its length, its width and then length x width cards, so a tractor of two
  // pairs fills 2 + 4 = 6 places and pos steps over it.
  for (int e = 0, pos = 0; e < split.tractors.count; ++e) {
    const BYTE length = split.tractors.entries[pos];
    out.tractors.push_back(length);
    if (e == 0) out.top = split.tractors.entries[pos + 2];
    pos += 2 + length * split.tractors.entries[pos + 1];
  }
  // Sorted longest first so that equality does not depend on the engine's order, and so that
  // Finish finds the longest at the front.
  std::sort(out.tractors.rbegin(), out.tractors.rend());
  out.pairs = split.pairs.groupCount;
  out.singles = split.singleCount;
  if (split.tractors.count == 0) out.top = out.pairs ? split.pairs.cards[0] : split.singles[0];
  return true;
}

}  // namespace

BYTE SjLevelUp(BYTE face, int levels, bool* passedAce) {
  // Ranks run on an index where 2 is 0, the king 11 and the ace 12. A king raised by 1 stops at
  // the ace without passing it; raised by 2 it reaches 13, which sets passedAce and is held at the
  // ace.
  int index = face == 1 ? 12 : face - 2;  // 2 .. king, ace
  index += levels;
  if (passedAce) *passedAce = index > 12;
  if (index > 12) index = 12;
  return index >= 12 ? BYTE(1) : BYTE(index + 2);
}

std::array<BYTE, kSjDeckCards> CSjRound::FreshDeck() {
  std::array<BYTE, kSjDeckCards> deck{};
  unsigned at = 0;
  for (int d = 0; d < 2; ++d) {
    for (BYTE s = 0; s < 4; ++s)
      for (BYTE f = 1; f <= 13; ++f) deck[at++] = BYTE((s << 4) | f);
    deck[at++] = CARD_SMALL_JOKER;
    deck[at++] = CARD_BIG_JOKER;
  }
  return deck;
}

void CSjRound::Shuffle(std::uint32_t& rng, std::array<BYTE, kSjDeckCards>& deck) {
  // Walks down from the last card, swapping each with one at or below it. rng is updated in place,
  // so the same seed repeats the same run of deals. The shift drops the low bits, which cycle
  // quickly in a generator of this kind.
  for (unsigned i = kSjDeckCards - 1; i > 0; --i) {
    rng = rng * 1664525u + 1013904223u;
    std::swap(deck[i], deck[(rng >> 8) % (i + 1)]);
  }
}

CSjRound::CSjRound(EShjEdition edition) : edition_(edition), rules_(edition) {}

void CSjRound::Deal(const std::array<BYTE, kSjDeckCards>& deck, WORD banker, const BYTE teamRanks[2],
                    WORD firstDrawn) {
  // Assigning a new object drops the state of the round before; only the edition is carried over.
  // teamRanks must therefore point outside this round.
  const EShjEdition edition = edition_;
  *this = CSjRound(edition);
  ranks_[0] = teamRanks[0];
  ranks_[1] = teamRanks[1];
  banker_ = banker < 4 ? banker : kSjNoChair;
  firstDrawn_ = WORD(firstDrawn % 4);
  rules_.SetDeckCount(2);
  rules_.SetTrumpSuit(SHJ_TRUMP_UNKNOWN);
  // Without a banker team 0's rank stands in, which fits a first game where both teams have the
  // same rank.
  rules_.SetTrumpRank(ranks_[banker_ < 4 ? (banker_ & 1) : 0]);
  // Card i goes to chair i % 4 as its card i / 4, so deck[5] is chair 1's second card. dealt_
  // keeps this order, which lets a call be judged on the first cards a chair has received; hands_
  // is the copy that play uses up.
  for (unsigned i = 0; i < 4u * kSjHandCards; ++i) dealt_[i % 4][i / 4] = deck[i];
  for (WORD c = 0; c < 4; ++c) {
    std::memcpy(hands_[c], dealt_[c], kSjHandCards);
    counts_[c] = kSjHandCards;
  }
  std::memcpy(bottom_, deck.data() + 4 * kSjHandCards, kSjBottomCards);
  phase_ = enSjPhase::Calling;
}

// ---- calls ----

bool CSjRound::HasColourJoker(const BYTE* cards, BYTE n, BYTE suit) const {
  // A call in diamonds or hearts is backed by the big joker, one in the black suits by the small
  // joker.
  const bool red = suit == cards::SUIT_DIAMONDS || suit == cards::SUIT_HEARTS;
  return Copies(red ? CARD_BIG_JOKER : CARD_SMALL_JOKER, cards, n) > 0;
}

bool CSjRound::Outranks(WORD chair, BYTE card, BYTE copies, bool postBottom) const {
  const bool halvista = Halvista();
  const bool joker = IsJoker(card);
  // With nothing standing, a plain call is enough, but Halvista does not let jokers open the
  // calling.
  if (call_.chair == kSjNoChair) return !joker || !halvista || postBottom;
  // The caller may only make its own call stronger.
  if (chair == call_.chair) return card == call_.card && copies > call_.copies;
  const bool standingJoker = IsJoker(call_.card);
  const bool bigOverSmall = card == CARD_BIG_JOKER && call_.card == CARD_SMALL_JOKER;
  // CheckCallCards has already refused a lone joker, so copies is 2 here. A joker pair thus beats
  // any plain call, and among jokers only the big pair beats the small one.
  if (joker) {
    if (halvista) return copies >= call_.copies && (!standingJoker || bigOverSmall);
    return copies > call_.copies || (copies == call_.copies && (!standingJoker || bigOverSmall));
  }
  if (standingJoker) return false;
  if (copies > call_.copies) return true;
  // Only Halvista lets a pair beat a pair, by the higher suit index: a pair in suit 0x30 beats one
  // in 0x20. A single never replaces another chair's single.
  return halvista && copies == 2 && call_.copies == 2 && SuitIndex(card) > SuitIndex(call_.card);
}

enSjRefusal CSjRound::CheckCallCards(WORD chair, BYTE card, BYTE copies, BYTE dealt) const {
  const bool joker = IsJoker(card);
  if (copies < 1 || copies > 2 || (joker && copies < 2)) return enSjRefusal::BadCount;
  if (!joker && (!cards::IsValidCard(card) || CardFace(card) != TrumpRank())) return enSjRefusal::Invalid;
  const bool postBottom = phase_ == enSjPhase::PostBottom;
  // After the bury the chair must still hold the cards, and dealt is ignored. During the deal only
  // the first dealt cards count, so a card still on its way cannot be called.
  const BYTE* cards = postBottom ? hands_[chair] : dealt_[chair];
  const BYTE n = postBottom ? counts_[chair] : std::min<BYTE>(dealt, kSjHandCards);
  if (Copies(card, cards, n) < copies) return enSjRefusal::NotHeld;
  if (!joker && Halvista() && !HasColourJoker(cards, n, CardSuit(card))) return enSjRefusal::NotHeld;
  return Outranks(chair, card, copies, postBottom) ? enSjRefusal::None : enSjRefusal::TooLow;
}

enSjRefusal CSjRound::CheckCall(WORD chair, BYTE card, BYTE copies, BYTE dealt) const {
  if (phase_ != enSjPhase::Calling) return enSjRefusal::WrongPhase;
  if (chair >= 4) return enSjRefusal::NotYourTurn;
  return CheckCallCards(chair, card, copies, dealt);
}

bool CSjRound::Call(WORD chair, BYTE card, BYTE copies, BYTE dealt) {
  if (CheckCall(chair, card, copies, dealt) != enSjRefusal::None) return false;
  call_ = {chair, card, copies};
  return true;
}

void CSjRound::SetTrump(BYTE suit) {
  rules_.SetTrumpSuit(suit);
}

void CSjRound::EndCalling() {
  if (phase_ != enSjPhase::Calling) return;
  // With no call, the bottom decides the trump suit, and the bank goes to the drawn chair if
  // nobody holds it yet.
  if (call_.chair == kSjNoChair) {
    // Turn the bottom up until the trump rank shows, or else take the first plain card.
    int slot = -1;
    for (int i = 0; i < kSjBottomCards && slot < 0; ++i)
      if (!IsJoker(bottom_[i]) && CardFace(bottom_[i]) == TrumpRank()) slot = i;
    for (int i = 0; i < kSjBottomCards && slot < 0; ++i)
      if (!IsJoker(bottom_[i])) slot = i;
    if (slot < 0) slot = 0;  // eight jokers cannot be: two decks hold four
    if (banker_ >= 4) banker_ = firstDrawn_;
    // Stored from 1 up, so that 0 means no card was turned; OpenCounter relies on this to skip the
    // counter phase.
    turnedSlot_ = BYTE(slot + 1);
    // The turned card is recorded as a single call by the banker, so the post-bottom rules have a
    // standing call to compare with and an owner to exclude.
    call_ = {banker_, bottom_[slot], 1};
    SetTrump(IsJoker(bottom_[slot]) ? SHJ_NO_TRUMP_SUIT : CardSuit(bottom_[slot]));
  } else {
    // A bank already held stays where it is; otherwise the chair whose call stands at the end
    // takes it.
    if (banker_ >= 4) banker_ = call_.chair;
    SetTrump(IsJoker(call_.card) ? SHJ_NO_TRUMP_SUIT : CardSuit(call_.card));
  }
  // Both editions pass through Counter. Where OpenCounter refuses, FixTrump goes straight on from
  // here.
  phase_ = enSjPhase::Counter;
  counterChair_ = kSjNoChair;
}

bool CSjRound::OpenCounter() {
  if (phase_ != enSjPhase::Counter || !Halvista() || turnedSlot_ != 0) return false;
  // One chair of the team against the banker marks the whole team; the checks compare parity and
  // reach the partner with + 2.
  counterChair_ = WORD((banker_ + 1) % 4);
  std::memset(counterAnswered_, 0, sizeof(counterAnswered_));
  return true;
}

enSjRefusal CSjRound::CheckCounter(WORD chair, BYTE card, BYTE copies) const {
  if (phase_ != enSjPhase::Counter || counterChair_ >= 4) return enSjRefusal::WrongPhase;
  // Either partner may answer in any order, but each only once.
  if (chair >= 4 || (chair & 1) != (counterChair_ & 1) || counterAnswered_[chair]) return enSjRefusal::NotYourTurn;
  if (card == 0 && copies == 0) return enSjRefusal::None;
  if (copies < 1 || copies > 2) return enSjRefusal::BadCount;
  if (!cards::IsValidCard(card) || IsJoker(card) || (CardFace(card) != ranks_[0] && CardFace(card) != ranks_[1]))
    return enSjRefusal::Invalid;
  // dealt_ still equals the hand here, since the bottom is not taken up until FixTrump. The
  // standing call is not compared: one copy with its colour's joker is enough.
  if (Copies(card, dealt_[chair], kSjHandCards) < copies || !HasColourJoker(dealt_[chair], kSjHandCards, CardSuit(card)))
    return enSjRefusal::NotHeld;
  return enSjRefusal::None;
}

bool CSjRound::Counter(WORD chair, BYTE card, BYTE copies) {
  if (CheckCounter(chair, card, copies) != enSjRefusal::None) return false;
  counterAnswered_[chair] = true;
  // True tells the caller that the phase is settled, either by a counter or, as here, once both
  // partners have passed.
  if (card == 0) return counterAnswered_[counterChair_] && counterAnswered_[(counterChair_ + 2) % 4];
  call_ = {chair, card, copies};
  // With ranks 5 for team 0 and 7 for team 1, a counter by chair 1 with a 7 takes the bank and
  // makes 7 the trump rank; with a 5 it changes the trump suit and leaves bank and rank alone.
  if (CardFace(card) == ranks_[chair & 1]) {
    banker_ = chair;
    rules_.SetTrumpRank(ranks_[chair & 1]);
  }
  SetTrump(CardSuit(card));
  return true;
}

void CSjRound::FixTrump() {
  // Lets the caller come here directly from the calling when no counter is wanted.
  if (phase_ == enSjPhase::Calling) EndCalling();
  if (phase_ != enSjPhase::Counter) return;
  counterChair_ = kSjNoChair;
  // The banker's hand grows from 25 to 33 cards, so each row of hands_ must have room for that.
  // bottom_ keeps its cards until Bury replaces them.
  std::memcpy(hands_[banker_] + counts_[banker_], bottom_, kSjBottomCards);
  counts_[banker_] = BYTE(counts_[banker_] + kSjBottomCards);
  current_ = banker_;
  phase_ = enSjPhase::Burying;
}

// ---- the bottom ----

enSjRefusal CSjRound::CheckBury(WORD chair, const BYTE* cards, BYTE n) const {
  if (phase_ != enSjPhase::Burying) return enSjRefusal::WrongPhase;
  if (chair != banker_) return enSjRefusal::NotYourTurn;
  if (n != kSjBottomCards) return enSjRefusal::BadCount;
  return Holds(hands_[chair], counts_[chair], cards, n) ? enSjRefusal::None : enSjRefusal::NotHeld;
}

bool CSjRound::Bury(WORD chair, const BYTE* cards, BYTE n) {
  if (CheckBury(chair, cards, n) != enSjRefusal::None) return false;
  // Copied first because cards may point into hands_ or bottom_, both of which are rewritten
  // below.
  BYTE copy[kSjBottomCards];
  std::memcpy(copy, cards, kSjBottomCards);
  TakeOut(hands_[chair], counts_[chair], copy, n);
  // From here on bottom_ holds the buried cards, whose points Finish counts.
  std::memcpy(bottom_, copy, kSjBottomCards);
  buried_ = true;
  if (Halvista()) {
    phase_ = enSjPhase::PostBottom;
    std::memset(postAnswered_, 0, sizeof(postAnswered_));
  } else {
    StartPlay();
  }
  return true;
}

enSjRefusal CSjRound::CheckPostBottom(WORD chair, BYTE card, BYTE copies) const {
  if (phase_ != enSjPhase::PostBottom) return enSjRefusal::WrongPhase;
  // The owner of the standing call has nothing to answer; the window is for the other three
  // chairs.
  if (chair >= 4 || chair == call_.chair) return enSjRefusal::NotYourTurn;
  if (card == 0 && copies == 0) return enSjRefusal::None;
  return CheckCallCards(chair, card, copies, 0);
}

bool CSjRound::PostBottom(WORD chair, BYTE card, BYTE copies) {
  if (CheckPostBottom(chair, card, copies) != enSjRefusal::None) return false;
  if (card == 0) {
    // A pass returns false just as a refusal does, so true means only that the call changed.
    // PostBottomDone tells whether the window can close.
    postAnswered_[chair] = true;
    return false;
  }
  call_ = {chair, card, copies};
  SetTrump(IsJoker(card) ? SHJ_NO_TRUMP_SUIT : CardSuit(card));
  // A new call reopens the window: passes given against the old call no longer count, and the
  // former caller may now answer. The bank and the trump rank do not move.
  std::memset(postAnswered_, 0, sizeof(postAnswered_));
  return true;
}

bool CSjRound::PostBottomDone() const {
  for (WORD c = 0; c < 4; ++c)
    if (c != call_.chair && !postAnswered_[c]) return false;
  return true;
}

void CSjRound::StartPlay() {
  if (phase_ != enSjPhase::PostBottom && phase_ != enSjPhase::Burying) return;
  phase_ = enSjPhase::Playing;
  // The banker leads the first trick, and best_ starts at the leader so that Beats always has a
  // play to compare with.
  current_ = leader_ = best_ = banker_;
}

// ---- play ----

enSjRefusal CSjRound::CheckPlay(WORD chair, const BYTE* cards, BYTE n) const {
  if (phase_ != enSjPhase::Playing) return enSjRefusal::WrongPhase;
  if (chair != current_) return enSjRefusal::NotYourTurn;
  if (n == 0 || n > counts_[chair]) return enSjRefusal::BadCount;
  if (!Holds(hands_[chair], counts_[chair], cards, n)) return enSjRefusal::NotHeld;
  if (chair == leader_) {
    // The whole hand at the last trick goes whatever it holds.
    bool last = n == counts_[chair];
    // Only when all four chairs hold exactly n cards is this the last trick; a leader's full hand
    // alone is not enough.
    for (WORD c = 0; c < 4; ++c) last = last && counts_[c] == n;
    if (last) return enSjRefusal::None;
    return rules_.ClassifyPlay(cards, n) == SHJ_PLAY_INVALID ? enSjRefusal::Invalid : enSjRefusal::None;
  }
  // After a failed throw this is the size of the part left standing, so the followers answer that
  // and not the cards first tried.
  const BYTE leadCount = trickCounts_[leader_];
  if (n != leadCount) return enSjRefusal::BadCount;
  return rules_.IsLegalFollow(cards, n, trick_[leader_], leadCount, hands_[chair], counts_[chair])
             ? enSjRefusal::None
             : enSjRefusal::NotFollow;
}

// Finds the part of a throw that another chair can beat, trying singles, then pairs, then
// tractors, and returns its size, or 0 when the throw holds. The hands of all other chairs count,
// the partner's too.
BYTE CSjRound::WeakestPart(WORD thrower, const BYTE* sorted, BYTE n, BYTE* part) const {
  tagShjPlaySplit split;
  if (!rules_.SplitPlay(sorted, n, &split)) return 0;
  const BYTE suit = split.suit;
  // The other chairs' cards of the suit, sorted, with their pairs and tractors.
  struct tagOther {
    BYTE cards[SHJ_MAX_CARDS];
    BYTE n;
    tagShjSameCards pairs;
    tagShjTractors tractors;
  } others[3];
  int o = 0;
  for (WORD c = 0; c < 4; ++c) {
    if (c == thrower) continue;
    tagOther& x = others[o++];
    x.n = 0;
    // The engine's effective suit puts trump cards together as one suit, so a trump throw is
    // tested against all trumps held.
    for (BYTE i = 0; i < counts_[c]; ++i)
      if (rules_.EffectiveSuit(hands_[c][i]) == suit) x.cards[x.n++] = hands_[c][i];
    rules_.SortHand(x.cards, x.n);
    rules_.FindSameCards(x.cards, x.n, SHJ_GROUP_WIDTH, &x.pairs);
    rules_.FindTractors(x.cards, x.n, SHJ_GROUP_WIDTH, &x.tractors);
  }
  // Singles from the lowest up.
  for (int s = split.singleCount - 1; s >= 0; --s) {
    const BYTE v = rules_.RunValue(split.singles[s]);
    for (const tagOther& x : others)
      if (x.n > 0 && rules_.RunValue(x.cards[0]) > v) {
        part[0] = split.singles[s];
        return 1;
      }
  }
  for (int p = split.pairs.groupCount - 1; p >= 0; --p) {
    const BYTE v = rules_.RunValue(split.pairs.cards[p * 2]);
    for (const tagOther& x : others)
      if (x.pairs.groupCount > 0 && rules_.RunValue(x.pairs.cards[0]) > v) {
        part[0] = part[1] = split.pairs.cards[p * 2];
        return 2;
      }
  }
  for (int e = 0, pos = 0; e < split.tractors.count; ++e) {
    const BYTE length = split.tractors.entries[pos];
    const BYTE width = split.tractors.entries[pos + 1];
    const BYTE v = rules_.RunValue(split.tractors.entries[pos + 2]);
    for (const tagOther& x : others) {
      for (int f = 0, q = 0; f < x.tractors.count; ++f) {
        const BYTE xl = x.tractors.entries[q];
        // Another chair's tractor must be at least as long and have a higher top card; a shorter
        // one cannot answer this part.
        if (xl >= length && rules_.RunValue(x.tractors.entries[q + 2]) > v) {
          const BYTE m = BYTE(length * width);
          std::memcpy(part, split.tractors.entries + pos + 2, m);
          return m;
        }
        q += 2 + xl * x.tractors.entries[q + 1];
      }
    }
    pos += 2 + length * width;
  }
  return 0;
}

bool CSjRound::Beats(const BYTE* follow, BYTE n, const BYTE* best, const BYTE* lead) const {
  tagShape f, b, l;
  if (!ShapeOf(rules_, follow, n, f) || !ShapeOf(rules_, lead, n, l) || !ShapeOf(rules_, best, n, b)) return false;
  // A follow must have the same tractors, pairs and singles as the lead to win; high cards in
  // another structure lose.
  if (!(f == l)) return false;
  if (f.suit != l.suit && f.suit != SHJ_NO_TRUMP_SUIT) return false;
  // In the same suit only a strictly higher top wins, so of two equal cards the one played first
  // keeps the trick. In different suits only a trump takes it.
  if (f.suit == b.suit) return rules_.RunValue(f.top) > rules_.RunValue(b.top);
  return f.suit == SHJ_NO_TRUMP_SUIT;
}

void CSjRound::Take(WORD chair, const BYTE* cards, BYTE n) {
  BYTE copy[SHJ_MAX_CARDS];
  std::memcpy(copy, cards, n);
  TakeOut(hands_[chair], counts_[chair], copy, n);
  std::memset(trick_[chair], 0, SHJ_MAX_CARDS);
  std::memcpy(trick_[chair], copy, n);
  trickCounts_[chair] = n;
}

bool CSjRound::Play(WORD chair, const BYTE* cards, BYTE n, tagSjPlayOutcome& out, bool force) {
  out = tagSjPlayOutcome{};
  const enSjRefusal why = CheckPlay(chair, cards, n);
  if (why != enSjRefusal::None) {
    // force overrides only the engine's verdict on the cards. Wrong phase, turn, count or cards
    // not held are still refused, so hands and tricks stay consistent.
    const bool followOnly = why == enSjRefusal::NotFollow || why == enSjRefusal::Invalid;
    if (!force || !followOnly) return false;
    ++forcedPlays_;
  }
  BYTE sorted[SHJ_MAX_CARDS];
  std::memcpy(sorted, cards, n);
  rules_.SortHand(sorted, n);
  const BYTE cls = rules_.ClassifyPlay(sorted, n);
  if (chair == leader_) {
    if (n == counts_[chair]) {
      bool last = true;
      for (WORD c = 0; c < 4; ++c) last = last && counts_[c] == n;
      if (last) {
        // The last trick: the others' last cards follow at once.
        Take(chair, sorted, n);
        best_ = chair;
        // The rest follow in seat order, as they would in turn, so equal cards still favour the
        // earlier chair.
        for (WORD k = 1; k < 4; ++k) {
          const WORD c = WORD((chair + k) % 4);
          BYTE rest[SHJ_MAX_CARDS];
          std::memcpy(rest, hands_[c], n);
          rules_.SortHand(rest, n);
          Take(c, rest, n);
          if (Beats(trick_[c], n, trick_[best_], trick_[leader_])) best_ = c;
        }
        out.lastTrickAuto = true;
        EndTrick(out);
        return true;
      }
    }
    if (cls >= SHJ_PLAY_SINGLE && cls <= SHJ_PLAY_THROW) ++classes_[cls == SHJ_PLAY_THROW ? 3 : cls == SHJ_PLAY_TRACTOR ? 2 : cls - 1];
    if (cls == SHJ_PLAY_THROW) {
      BYTE part[SHJ_MAX_CARDS];
      const BYTE m = WeakestPart(chair, sorted, n, part);
      // Only the beatable part is played and the other cards stay in the hand; out carries both
      // sets so the clients can be shown the attempt.
      if (m > 0) {
        ++failedThrows_;
        out.throwFailed = true;
        out.triedCount = n;
        std::memcpy(out.tried, sorted, n);
        out.standingCount = m;
        std::memcpy(out.standing, part, m);
        Take(chair, part, m);
        best_ = chair;
        current_ = out.next = WORD((chair + 1) % 4);
        return true;
      }
    }
    Take(chair, sorted, n);
    best_ = chair;
    current_ = out.next = WORD((chair + 1) % 4);
    return true;
  }
  Take(chair, sorted, n);
  if (Beats(trick_[chair], n, trick_[best_], trick_[leader_])) best_ = chair;
  const WORD next = WORD((chair + 1) % 4);
  // Back at the leader means all four chairs have played.
  if (next != leader_) {
    current_ = out.next = next;
    return true;
  }
  EndTrick(out);
  return true;
}

void CSjRound::EndTrick(tagSjPlayOutcome& out) {
  const WORD winner = best_;
  ++tricks_;
  if (!OnBankerTeam(winner)) {
    for (WORD c = 0; c < 4; ++c) {
      BYTE pts[SHJ_MAX_CARDS];
      const BYTE k = CGameRules::ExtractPointCards(trick_[c], trickCounts_[c], pts, SHJ_MAX_CARDS);
      // Two decks hold eight fives, eight tens and eight kings, so 24 is all the point cards there
      // can be.
      for (BYTE i = 0; i < k && points_.size() < 24; ++i) points_.push_back(pts[i]);
    }
  }
  std::memcpy(last_, trick_, sizeof(last_));
  std::memcpy(lastCounts_, trickCounts_, sizeof(lastCounts_));
  std::memset(trick_, 0, sizeof(trick_));
  std::memset(trickCounts_, 0, sizeof(trickCounts_));
  out.trickEnd = true;
  out.winner = winner;
  // Every chair plays the same number of cards to a trick, so chair 0's count speaks for all.
  // leader_ must not change before Finish, which reads the shape of this last lead.
  if (counts_[0] == 0) {
    Finish(winner);
    out.over = true;
    out.next = current_ = kSjNoChair;
    return;
  }
  current_ = leader_ = best_ = out.next = winner;
}

void CSjRound::Finish(WORD lastWinner) {
  tagSjResult r;
  r.gamePoints = TrickPoints();
  r.bottomPoints = CGameRules::CountPoints(bottom_, kSjBottomCards);
  if (!OnBankerTeam(lastWinner)) {
    tagShape s;
    // The bottom counts by the last lead's best part: twice for singles, 4 times for a pair, 4 x
    // length for a tractor, so 8 times for two linked pairs.
    int multiple = 2;
    if (ShapeOf(rules_, last_[leader_], lastCounts_[leader_], s)) {
      if (!s.tractors.empty()) multiple = 4 * s.tractors.front();
      else if (s.pairs > 0) multiple = 4;
    }
    r.bottomMultiple = multiple;
  }
  r.total = r.gamePoints + r.bottomPoints * r.bottomMultiple;
  // Worked case: 60 points in tricks and 10 in the bottom at 4 times make 100, so the bank changes
  // with no level gained. The other team gains 1 level from 120, 2 from 160 and 3 from 200 up.
  if (r.total == 0) r.bankerGain = 3;
  else if (r.total < 40) r.bankerGain = 2;
  else if (r.total < 80) r.bankerGain = 1;
  else {
    r.bankChanges = true;
    r.otherGain = std::min(3, (r.total - 80) / 40);
  }
  result_ = r;
  phase_ = enSjPhase::Over;
}

bool CSjRound::Suggest(BYTE* cards, BYTE& n) const {
  n = 0;
  const WORD c = current_;
  if (phase_ != enSjPhase::Playing || c >= 4 || counts_[c] == 0) return false;
  const bool leading = c == leader_;
  const BYTE leadCount = leading ? 0 : trickCounts_[leader_];
  tagShjSuggestion s{};
  // The engine's suggestion is used only if CheckPlay accepts it too; otherwise the choices below
  // are tried.
  if (rules_.SuggestPlay(hands_[c], counts_[c], trick_[leader_], leadCount, &s) && s.count > 0 &&
      CheckPlay(c, s.cards, s.count) == enSjRefusal::None) {
    n = s.count;
    std::memcpy(cards, s.cards, n);
    return true;
  }
  BYTE hand[SHJ_MAX_CARDS];
  const BYTE hn = counts_[c];
  std::memcpy(hand, hands_[c], hn);
  rules_.SortHand(hand, hn);
  if (leading) {
    cards[0] = hand[hn - 1];
    n = 1;
    return true;
  }
  // The suit led, its pairs first, then the lowest of the rest: a follow that keeps the duties.
  const BYTE suit = rules_.EffectiveSuit(trick_[leader_][0]);
  BYTE own[SHJ_MAX_CARDS], ownN = 0, rest[SHJ_MAX_CARDS], restN = 0;
  for (BYTE i = 0; i < hn; ++i) (rules_.EffectiveSuit(hand[i]) == suit ? own[ownN++] : rest[restN++]) = hand[i];
  tagShjSameCards pairs;
  rules_.FindSameCards(own, ownN, SHJ_GROUP_WIDTH, &pairs);
  BYTE pick[SHJ_MAX_CARDS], pn = 0;
  BYTE leadPairs[SHJ_MAX_CARDS];
  tagShjSameCards lp;
  std::memcpy(leadPairs, trick_[leader_], leadCount);
  rules_.SortHand(leadPairs, leadCount);
  rules_.FindSameCards(leadPairs, leadCount, SHJ_GROUP_WIDTH, &lp);
  // Takes no more pairs than the lead contains. Against a pair and a single that is one pair, and
  // the lowest remaining card fills the third place.
  for (BYTE i = 0; i < pairs.total && pn + 1 < leadCount && i / 2 < lp.groupCount; i += 2) {
    pick[pn++] = pairs.cards[i];
    pick[pn++] = pairs.cards[i + 1];
  }
  // TakeOut works on a copy because the last fallback needs own complete.
  BYTE ownLeft[SHJ_MAX_CARDS];
  std::memcpy(ownLeft, own, ownN);
  BYTE ownLeftN = ownN;
  TakeOut(ownLeft, ownLeftN, pick, pn);
  for (int i = ownLeftN - 1; i >= 0 && pn < leadCount; --i) pick[pn++] = ownLeft[i];
  for (int i = restN - 1; i >= 0 && pn < leadCount; --i) pick[pn++] = rest[i];
  if (pn == leadCount && CheckPlay(c, pick, pn) == enSjRefusal::None) {
    std::memcpy(cards, pick, pn);
    n = pn;
    return true;
  }
  // Whatever the duties, the lowest cards of the suit and the rest: the server's own play.
  pn = 0;
  for (int i = ownN - 1; i >= 0 && pn < leadCount; --i) pick[pn++] = own[i];
  for (int i = restN - 1; i >= 0 && pn < leadCount; --i) pick[pn++] = rest[i];
  std::memcpy(cards, pick, pn);
  n = pn;
  // cards and n are filled in even when this is false, so the caller can still submit them to Play
  // with force.
  return CheckPlay(c, pick, pn) == enSjRefusal::None;
}

}  // namespace peer
