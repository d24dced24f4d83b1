#include "cards/shengji/rules/call_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "cards/shengji/rules/tests/card_text.h"

using cardtext::Card;
using cardtext::Cards;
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
  tagShjCallState s = State("C7", 1);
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
      {HAL, State(), "H7 H7 S3", 0},
      {HAL, State(), "H7 H7 XB", HE},
      {HAL, State(), "H7 S7 XS", SP},
      {HAL, State(), "D7 C7 XS XB", DI | CL},
      // An equal pair of a higher suit overrides; of a lower suit it does not.
      {HAL, State("C7", 2), "S7 S7 XS", SP},
      {HAL, State("C7", 2), "D7 D7 XB", 0},
      {HAL, State("C7", 1), "D7 D7 XB", DI},
      // Jokers: never first, big over small, a pair at least.
      {HAL, State(), "XS XS XB XB", 0},
      {HAL, State("C7", 2), "XS XS", JK},
      {HAL, State("C7", 1), "XS", 0},
      {HAL, State("XS", 2), "XB XB", JK},
      {HAL, State("XB", 2), "XS XS", 0},
      // The own call can only be reinforced.
      {HAL, Caller("H7", 1), "H7 H7 S7 S7 XB XB", HE},
      {HAL, Caller("H7", 2), "H7 H7 S7 S7 XB XB", 0},
      {HAL, Caller("XS", 1), "XS XS", JK},
      // Counter phase: either team rank with a joker of the suit's colour; jokers never.
      {HAL, Counter(), "H9 XB XB XS XS", HE},
      {HAL, Counter(), "S7 C9", 0},
      {HAL, Counter(), "S7 C9 XS", SP | CL},
      // RaVedor counts copies only; jokers may come first.
      {RAV, State(), "H7 H7 S3", HE},
      {RAV, State("C7", 2), "S7 S7", 0},
      {RAV, State("C7", 1), "D7 D7", DI},
      {RAV, State(), "XS XS", JK},
      {RAV, State(), "XS", 0},
      {RAV, State("C7", 2), "XS XS", JK},
      {RAV, State("XS", 2), "XB XB", JK},
      {RAV, State("XB", 2), "XS XS", 0},
      {RAV, Counter(), "H9 XB XB", JK},  // no counter phase in RaVedor: the plain rules apply
  };
  for (const Case& c : cases) {
    const std::vector<BYTE> dealt = Cards(c.dealt);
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
      {HAL, State(), 0x20, "H7 XB H7", EShjCallAction::Call, "H7", 1},
      {HAL, State("C7", 1), 0x20, "H7 XB H7", EShjCallAction::Call, "H7", 2},
      {RAV, State(), 0x20, "H7 XB H7", EShjCallAction::Call, "H7", 2},
      {HAL, State(), 0x30, "H7 XB H7", EShjCallAction::None, nullptr, 0},
      // Jokers: the more numerous kind, small on a tie; over a joker call only big ones win.
      {RAV, State(), 0x40, "XS XS XB", EShjCallAction::Call, "XS", 2},
      {RAV, State(), 0x40, "XS XB XB", EShjCallAction::Call, "XB", 2},
      {HAL, State("C7", 2), 0x40, "XS XS XB XB", EShjCallAction::Call, "XS", 2},
      {HAL, State("XS", 2), 0x40, "XS XS XB XB", EShjCallAction::Call, "XB", 2},
      // Counter phase: both team ranks of the suit open the chooser; one of them is called.
      {HAL, Counter(), 0x20, "H7 H9 H9 XB", EShjCallAction::Chooser, nullptr, 0},
      {HAL, Counter(), 0x20, "H9 H9 XB", EShjCallAction::Call, "H9", 2},
      {HAL, Counter(), 0x20, "S9 XB", EShjCallAction::None, nullptr, 0},
      {HAL, State(), 0x50, "H7", EShjCallAction::None, nullptr, 0},
  };
  for (const Case& c : cases) {
    const std::vector<BYTE> dealt = Cards(c.dealt);
    const shengji::tagShjCallChoice got =
        shengji::ChooseCall(c.edition, c.state, c.suit, dealt.data(), BYTE(dealt.size()));
    EXPECT_EQ(got.action, c.action) << c.dealt << " suit " << int(c.suit);
    EXPECT_EQ(got.card, c.card ? Card(c.card) : 0) << c.dealt << " suit " << int(c.suit);
    EXPECT_EQ(got.count, c.count) << c.dealt << " suit " << int(c.suit);
    if (c.action == EShjCallAction::Chooser) {
      EXPECT_EQ(got.choices[0], Card("H9"));
      EXPECT_EQ(got.choices[1], Card("H7"));
    }
  }
}

TEST(ShjCalls, PickedCounterCardCountsItsCopies) {
  const std::vector<BYTE> dealt = Cards("H7 H9 H9 XB");
  EXPECT_EQ(shengji::CountCopies(Card("H9"), dealt.data(), BYTE(dealt.size())), 2);
  EXPECT_EQ(shengji::CountCopies(Card("H7"), dealt.data(), BYTE(dealt.size())), 1);
}

TEST(ShjCalls, RefusesTooManyDealtCards) {
  const std::vector<BYTE> dealt(36, Card("H7"));
  EXPECT_EQ(shengji::CallBarMask(RAV, State(), dealt.data(), 36), 0);
  EXPECT_EQ(shengji::ChooseCall(RAV, State(), 0x20, dealt.data(), 36).action,
            EShjCallAction::None);
  EXPECT_EQ(shengji::CountCopies(Card("H7"), dealt.data(), 36), 0);
  const BYTE junk[3] = {0x00, 0x5E, 0xFF};
  EXPECT_EQ(shengji::CallBarMask(RAV, State(), junk, 3), 0);
}
