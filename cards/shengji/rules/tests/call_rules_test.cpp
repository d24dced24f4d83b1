#include "cards/shengji/rules/call_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "cards/shared/testing/card_text.h"

using card_text::Card;
using card_text::Parse;
using shengji::EShjCallAction;
using shengji::EShjEdition;
using shengji::tagShjCallState;

namespace {

constexpr EShjEdition HAL = EShjEdition::Halvista;
constexpr EShjEdition RAV = EShjEdition::RaVedor;
constexpr BYTE SP = shengji::SHJ_CALL_SPADES, HE = shengji::SHJ_CALL_HEARTS,
               CL = shengji::SHJ_CALL_CLUBS, DI = shengji::SHJ_CALL_DIAMONDS,
               JK = shengji::SHJ_CALL_JOKERS;

// Trump rank 7; the local team plays for 9 in a counter phase.
tagShjCallState State(const char* called = nullptr, BYTE copies = 0) {
  tagShjCallState s{};
  s.trumpRank = 7;
  s.ownRank = 9;
  s.otherRank = 7;
  if (called != nullptr) {
    s.calledCard = Card(called);
    s.callCopies = copies;
    s.hasCaller = true;
  }
  return s;
}

tagShjCallState Counter() {
  tagShjCallState s = State("7c", 1);
  s.counterOpen = true;
  s.localCounterTeam = true;
  return s;
}

tagShjCallState Caller(const char* called, BYTE copies) {
  tagShjCallState s = State(called, copies);
  s.localIsCaller = true;
  return s;
}

}  // namespace

TEST(ShjCalls, CallBarMask) {
  struct Case {
    EShjEdition edition;
    tagShjCallState state;
    const char* dealt;
    BYTE mask;
  };
  const Case cases[] = {
      // Halvista: a suit call needs a joker of the suit's colour.
      {HAL, State(), "7h 7h 3s", 0},
      {HAL, State(), "7h 7h bj", HE},
      {HAL, State(), "7h 7s sj", SP},
      {HAL, State(), "7d 7c sj bj", DI | CL},
      // An equal pair of a higher suit overrides; of a lower suit it does not.
      {HAL, State("7c", 2), "7s 7s sj", SP},
      {HAL, State("7c", 2), "7d 7d bj", 0},
      {HAL, State("7c", 1), "7d 7d bj", DI},
      // Jokers: never first, big over small, a pair at least.
      {HAL, State(), "sj sj bj bj", 0},
      {HAL, State("7c", 2), "sj sj", JK},
      {HAL, State("7c", 1), "sj", 0},
      {HAL, State("sj", 2), "bj bj", JK},
      {HAL, State("bj", 2), "sj sj", 0},
      // The own call can only be reinforced.
      {HAL, Caller("7h", 1), "7h 7h 7s 7s bj bj", HE},
      {HAL, Caller("7h", 2), "7h 7h 7s 7s bj bj", 0},
      {HAL, Caller("sj", 1), "sj sj", JK},
      // Counter phase: either team rank with a joker of the suit's colour; jokers never.
      {HAL, Counter(), "9h bj bj sj sj", HE},
      {HAL, Counter(), "7s 9c", 0},
      {HAL, Counter(), "7s 9c sj", SP | CL},
      // RaVedor counts copies only; jokers may come first.
      {RAV, State(), "7h 7h 3s", HE},
      {RAV, State("7c", 2), "7s 7s", 0},
      {RAV, State("7c", 1), "7d 7d", DI},
      {RAV, State(), "sj sj", JK},
      {RAV, State(), "sj", 0},
      {RAV, State("7c", 2), "sj sj", JK},
      {RAV, State("sj", 2), "bj bj", JK},
      {RAV, State("bj", 2), "sj sj", 0},
      {RAV, Counter(), "9h bj bj", JK},  // no counter phase in RaVedor: the plain rules apply
  };
  for (const Case& c : cases) {
    const std::vector<BYTE> dealt = Parse(c.dealt);
    EXPECT_EQ(shengji::CallBarMask(c.edition, c.state, dealt.data(), BYTE(dealt.size())), c.mask)
        << (c.edition == HAL ? "Halvista " : "RaVedor ") << c.dealt;
  }
}

TEST(ShjCalls, ChooseCall) {
  struct Case {
    EShjEdition edition;
    tagShjCallState state;
    BYTE suit;
    const char* dealt;
    EShjCallAction action;
    const char* card;
    BYTE count;
  };
  const Case cases[] = {
      // Halvista shows one copy more than the standing call, RaVedor every copy.
      {HAL, State(), 0x20, "7h bj 7h", EShjCallAction::Call, "7h", 1},
      {HAL, State("7c", 1), 0x20, "7h bj 7h", EShjCallAction::Call, "7h", 2},
      {RAV, State(), 0x20, "7h bj 7h", EShjCallAction::Call, "7h", 2},
      {HAL, State(), 0x30, "7h bj 7h", EShjCallAction::None, nullptr, 0},
      // Jokers: the more numerous kind, small on a tie; over a joker call only big ones win.
      {RAV, State(), 0x40, "sj sj bj", EShjCallAction::Call, "sj", 2},
      {RAV, State(), 0x40, "sj bj bj", EShjCallAction::Call, "bj", 2},
      {HAL, State("7c", 2), 0x40, "sj sj bj bj", EShjCallAction::Call, "sj", 2},
      {HAL, State("sj", 2), 0x40, "sj sj bj bj", EShjCallAction::Call, "bj", 2},
      // Counter phase: both team ranks of the suit open the chooser; one of them is called.
      {HAL, Counter(), 0x20, "7h 9h 9h bj", EShjCallAction::Chooser, nullptr, 0},
      {HAL, Counter(), 0x20, "9h 9h bj", EShjCallAction::Call, "9h", 2},
      {HAL, Counter(), 0x20, "9s bj", EShjCallAction::None, nullptr, 0},
      {HAL, State(), 0x50, "7h", EShjCallAction::None, nullptr, 0},
  };
  for (const Case& c : cases) {
    const std::vector<BYTE> dealt = Parse(c.dealt);
    const shengji::tagShjCallChoice got =
        shengji::ChooseCall(c.edition, c.state, c.suit, dealt.data(), BYTE(dealt.size()));
    EXPECT_EQ(got.action, c.action) << c.dealt << " suit " << int(c.suit);
    EXPECT_EQ(got.card, c.card ? Card(c.card) : 0) << c.dealt << " suit " << int(c.suit);
    EXPECT_EQ(got.count, c.count) << c.dealt << " suit " << int(c.suit);
    if (c.action == EShjCallAction::Chooser) {
      EXPECT_EQ(got.choices[0], Card("9h"));
      EXPECT_EQ(got.choices[1], Card("7h"));
    }
  }
}

TEST(ShjCalls, PickedCounterCardCountsItsCopies) {
  const std::vector<BYTE> dealt = Parse("7h 9h 9h bj");
  EXPECT_EQ(shengji::CountCopies(Card("9h"), dealt.data(), BYTE(dealt.size())), 2);
  EXPECT_EQ(shengji::CountCopies(Card("7h"), dealt.data(), BYTE(dealt.size())), 1);
}

TEST(ShjCalls, RefusesTooManyDealtCards) {
  const std::vector<BYTE> dealt(36, Card("7h"));
  EXPECT_EQ(shengji::CallBarMask(RAV, State(), dealt.data(), 36), 0);
  EXPECT_EQ(shengji::ChooseCall(RAV, State(), 0x20, dealt.data(), 36).action,
            EShjCallAction::None);
  EXPECT_EQ(shengji::CountCopies(Card("7h"), dealt.data(), 36), 0);
  const BYTE junk[3] = {0x00, 0x5E, 0xFF};
  EXPECT_EQ(shengji::CallBarMask(RAV, State(), junk, 3), 0);
}
