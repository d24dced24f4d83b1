/*
 * Turns the dealt cards and the standing call into a button mask, and a clicked button into the
 * card and count to send. CallBarMask decides what may be called. ChooseCall afterwards picks the
 * cards for one button without testing them against the standing call again, so the two must agree
 * on which cards count. Both work from their arguments alone and keep no state between calls.
 */
#include "cards/shengji/rules/call_rules.h"

namespace shengji {

using cards::CardFace;
using cards::CardSuit;
using cards::CARD_BIG_JOKER;
using cards::CARD_SMALL_JOKER;

namespace {

// Indexed by suit nibble >> 4, which runs opposite to the button bits: index 0 gives 8, index 3
// gives 1.
constexpr BYTE kSuitButton[4] = {SHJ_CALL_DIAMONDS, SHJ_CALL_CLUBS, SHJ_CALL_HEARTS,
                                 SHJ_CALL_SPADES};

// Counters by suit index 0..3, then small joker (4) and big joker (5).
struct tagCounts {
  int c[6];
};

bool Usable(const BYTE* dealt, BYTE n) { return n <= SHJ_MAX_CARDS && (n == 0 || dealt); }

// Jokers are sorted out first; other cards count when they have either face. A caller interested
// in one rank passes it twice, and a card still counts once.
tagCounts CountFaces(const BYTE* dealt, BYTE n, BYTE face1, BYTE face2) {
  tagCounts counts{};
  for (BYTE i = 0; i < n; ++i) {
    const BYTE c = dealt[i];
    if (!cards::IsValidCard(c)) continue;
    if (c == CARD_SMALL_JOKER) ++counts.c[4];
    else if (c == CARD_BIG_JOKER) ++counts.c[5];
    else if (CardFace(c) == face1 || CardFace(c) == face2) ++counts.c[CardSuit(c) >> 4];
  }
  return counts;
}

// Halvista shows a suit call beside a joker of the suit's colour: red suits take the big one.
bool HasColourJoker(const tagCounts& counts, int suitIndex) {
  const bool red = suitIndex == 0 || suitIndex == 2;
  return counts.c[red ? 5 : 4] > 0;
}

bool IsJokerCall(const tagShjCallState& s) { return cards::IsJoker(s.calledCard); }

BYTE ButtonOf(BYTE card) {
  if (cards::IsJoker(card)) return SHJ_CALL_JOKERS;
  // The range test keeps the index inside the four-entry table.
  return CardSuit(card) <= cards::SUIT_SPADES ? kSuitButton[CardSuit(card) >> 4] : BYTE(0);
}

}  // namespace

BYTE CountCopies(BYTE card, const BYTE* dealt, BYTE n) {
  if (!Usable(dealt, n)) return 0;
  BYTE count = 0;
  for (BYTE i = 0; i < n; ++i)
    if (dealt[i] == card) ++count;
  return count;
}

// Three cases, tested in this order: the counter team in Halvista's counter phase, the standing
// caller, and everyone else.
BYTE CallBarMask(EShjEdition edition, const tagShjCallState& state, const BYTE* dealt, BYTE n) {
  if (!Usable(dealt, n)) return 0;
  const bool halvista = edition == EShjEdition::Halvista;
  BYTE mask = 0;

  if (halvista && state.counterOpen && state.localCounterTeam) {
    const tagCounts counts = CountFaces(dealt, n, state.ownRank, state.otherRank);
    // One card of either team's rank is enough here; the copies of the standing call play no part.
    for (int s = 0; s < 4; ++s)
      if (counts.c[s] > 0 && HasColourJoker(counts, s)) mask |= kSuitButton[s];
    return mask;
  }

  if (state.localIsCaller) {
    // Only a reinforcement of the own call.
    if (state.calledCard != 0 && CountCopies(state.calledCard, dealt, n) > state.callCopies)
      mask = ButtonOf(state.calledCard);
    return mask;
  }

  const tagCounts counts = CountFaces(dealt, n, state.trumpRank, state.trumpRank);
  const int copies = state.callCopies;
  // A joker call gives index 4, above all four suits, so the equal-pair rule below cannot let a
  // suit pair beat a joker pair.
  const int calledIndex = CardSuit(state.calledCard) >> 4;
  for (int s = 0; s < 4; ++s) {
    const int c = counts.c[s];
    if (c == 0 || c < copies) continue;
    if (halvista) {
      if (!HasColourJoker(counts, s)) continue;
      // Over a pair of hearts (index 2) a pair of spades (3) passes and a pair of clubs (1) does
      // not.
      if (c > copies || (c == 2 && copies == 2 && s > calledIndex)) mask |= kSuitButton[s];
    } else if (c > copies) {
      mask |= kSuitButton[s];
    }
  }
  for (int j = 4; j < 6; ++j) {
    const int c = counts.c[j];
    // Each joker kind is counted by itself, so one small and one big joker are not a pair.
    if (c == 0 || c < copies || c < 2) continue;
    const bool big = j == 5;
    if (halvista) {
      if (state.counterOpen || !state.hasCaller) continue;
      if (!IsJokerCall(state) || big) mask |= SHJ_CALL_JOKERS;
    } else {
      const bool overSuit = state.hasCaller && !IsJokerCall(state);
      const bool overSmall = big && state.calledCard == CARD_SMALL_JOKER;
      // With no standing call copies is 0, so a joker pair passes as a first call. At equal count
      // it beats a suit pair, and big beats small.
      if (c > copies || (c == copies && (overSuit || overSmall))) mask |= SHJ_CALL_JOKERS;
    }
  }
  return mask;
}

tagShjCallChoice ChooseCall(EShjEdition edition, const tagShjCallState& state, BYTE suit,
                            const BYTE* dealt, BYTE n) {
  tagShjCallChoice choice{};
  choice.action = EShjCallAction::None;
  if (!Usable(dealt, n)) return choice;
  if (suit != cards::SUIT_JOKER && (suit > cards::SUIT_SPADES || CardFace(suit) != 0))
    return choice;
  const bool halvista = edition == EShjEdition::Halvista;

  if (suit == cards::SUIT_JOKER) {
    const BYTE small = CountCopies(CARD_SMALL_JOKER, dealt, n);
    const BYTE big = CountCopies(CARD_BIG_JOKER, dealt, n);
    // Over a standing joker call only big jokers can win, whatever else is held.
    const bool useSmall = !IsJokerCall(state) && small >= big;
    choice.card = useSmall ? CARD_SMALL_JOKER : CARD_BIG_JOKER;
    choice.count = useSmall ? small : big;
  } else if (halvista && state.counterOpen && state.localCounterTeam) {
    BYTE own = 0, other = 0;
    for (BYTE i = 0; i < n; ++i) {
      if (!cards::IsValidCard(dealt[i]) || CardSuit(dealt[i]) != suit) continue;
      if (own == 0 && CardFace(dealt[i]) == state.ownRank) own = dealt[i];
      if (other == 0 && CardFace(dealt[i]) == state.otherRank) other = dealt[i];
    }
    // When both teams have the same rank, own and other are the same byte, and the click becomes a
    // plain call.
    if (own != 0 && other != 0 && own != other) {
      choice.action = EShjCallAction::Chooser;
      choice.choices[0] = own;
      choice.choices[1] = other;
      return choice;
    }
    // One team rank of the suit only: call with it, as the chooser would.
    choice.card = own != 0 ? own : other;
    choice.count = CountCopies(choice.card, dealt, n);
  } else {
    for (BYTE i = 0; i < n; ++i) {
      // Rank 0 means unknown; without that test a bare suit byte would match as a card.
      if (dealt[i] != BYTE(suit | state.trumpRank) || state.trumpRank == 0) continue;
      choice.card = dealt[i];
      ++choice.count;
      // Halvista shows one copy more than the standing call; RaVedor every copy held.
      if (halvista && choice.count > state.callCopies) break;
    }
  }
  // The joker branch sets a card before knowing that one is held, so a zero count must clear it.
  if (choice.count > 0) choice.action = EShjCallAction::Call;
  else choice.card = 0;
  return choice;
}

}  // namespace shengji
