/*
 * Drives the gesture class with mouse steps over a real card row and compares what is left: the
 * row written as text and the number of notices, arrange requests, captures and releases. A table
 * of step lists covers whole gestures, each on a fresh row. Separate tests look at what the final
 * row cannot show, such as the overlay during a drag, the last card reached and a cancel.
 */
#include "cards/shared/card_gesture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cards::CCardStrip;
using cards::CCardStripGesture;
using cards::StripEdition;

// Eight cards 1..8 at (0, 0), 80 x 105, 17 apart, rise 20; the own hand, so selectable.
CCardStrip Hand(StripEdition edition) {
  CCardStrip strip(edition);
  strip.SetCardSize(80, 105);
  const BYTE cards[] = {1, 2, 3, 4, 5, 6, 7, 8};
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so needs a
  // void function.
  EXPECT_TRUE(strip.SetCards(cards, 8));
  strip.SetSelectable(true);
  return strip;
}

// The middle of item i's visible strip, where raised and lowered cards both cover it.
int X(int i) { return i * 17 + 5; }
// Raised cards cover y 0..105 and lowered ones 20..125, so 60 hits both.
constexpr int kY = 60;

// The row written as "1 2* 3": cards in order, raised ones starred, the overlay in brackets.
std::string Row(const CCardStrip& strip) {
  std::string out;
  for (WORD i = 0; i < strip.GetCount(); ++i) {
    const auto item = *strip.GetItem(i);
    if (!out.empty()) out += ' ';
    // The overlay and the raised flag are written apart, so a lowered card under a running range
    // drag reads [5] and turns into 5* only at the button-up.
    if (strip.InDragRange(i)) out += '[';
    out += std::to_string(item.card);
    if (item.shot) out += '*';
    if (strip.InDragRange(i)) out += ']';
  }
  return out;
}

// One mouse step: 'd' down, 'm' move, 'u' up, 'c' double click, at the strip of item `at`
// (-1: a point outside the row; 99: far right of the row, on its line).
struct tagStep {
  char kind;
  int at;
};

struct tagGestureCase {
  const char* name;
  StripEdition edition;
  std::vector<int> raised;  // items raised before the gesture
  std::vector<tagStep> steps;
  std::string row;          // the row afterwards
  int notifies;
  int arranges;
  int captures;
  int releases;
};

class GestureTest : public ::testing::TestWithParam<tagGestureCase> {};

TEST_P(GestureTest, EndsWithTheRowAndNotices) {
  const tagGestureCase& c = GetParam();
  CCardStrip strip = Hand(c.edition);
  // Raised directly on the strip, so no notice is counted. This must come before the press, which
  // picks block move or range from the pressed card's flag.
  for (int i : c.raised) strip.ToggleShoot(WORD(i));
  CCardStripGesture gesture(strip);
  int notifies = 0, arranges = 0, captures = 0, releases = 0;
  for (const tagStep& step : c.steps) {
    // 2000 is clamped to the row's right edge at 199, where the last card is hit. -50 misses on a
    // press, but a move clamps it to 0 and reaches the first card.
    const int x = step.at == 99 ? 2000 : step.at < 0 ? -50 : X(step.at);
    const int y = step.at < 0 ? -50 : kY;
    cards::tagGestureResult r;
    switch (step.kind) {
      case 'd': r = gesture.OnLButtonDown(x, y); break;
      case 'm': r = gesture.OnMouseMove(x, y); break;
      case 'u': r = gesture.OnLButtonUp(x, y); break;
      case 'c': r = gesture.OnLButtonDblClk(x, y); break;
      // FAIL leaves the test body at once, so a mistyped step cannot pass as an empty result.
      default: FAIL() << "bad step";
    }
    notifies += r.notify;
    captures += r.capture;
    releases += r.release;
    if (r.arrange) {
      ++arranges;
      EXPECT_EQ(r.arrangeMode, cards::STRIP_ARRANGE_KEEP_ORDER);
    }
    if (r.notify) {
      EXPECT_TRUE(r.redraw);
    }
  }
  EXPECT_EQ(Row(strip), c.row);
  EXPECT_EQ(notifies, c.notifies);
  EXPECT_EQ(arranges, c.arranges);
  EXPECT_EQ(captures, c.captures);
  EXPECT_EQ(releases, c.releases);
  EXPECT_FALSE(gesture.Active()) << "every case ends with the button up";
}

constexpr StripEdition D = StripEdition::Dove;
constexpr StripEdition F = StripEdition::Ferrundo;

// BlockMoveDove presses item 1 and moves to item 5: the lowered cards 1 4 5 6 7 come first, then
// 2* 3*, then 8. Dove leaves the block raised and sends no notice; Ferrundo lowers it, notifies
// and asks for an arrange. SecondPressRestartsTheGesture counts two captures but one release,
// because the second press cancels the range 2..4 and clears the release flag that the cancel had
// set.
INSTANTIATE_TEST_SUITE_P(Gestures, GestureTest, ::testing::Values(
    tagGestureCase{"ClickRaises", D, {}, {{'d', 3}, {'u', 3}}, "1 2 3 4* 5 6 7 8", 1, 0, 1, 1},
    tagGestureCase{"ClickLowers", D, {3, 5}, {{'d', 3}, {'u', 3}}, "1 2 3 4 5 6* 7 8", 1, 0, 1, 1},
    tagGestureCase{"ClickLowersInFerrundoToo", F, {3}, {{'d', 3}, {'u', 3}}, "1 2 3 4 5 6 7 8", 1, 0, 1, 1},
    tagGestureCase{"PressBesideTheRow", D, {}, {{'d', -1}, {'u', -1}}, "1 2 3 4 5 6 7 8", 0, 0, 0, 0},
    tagGestureCase{"ReleasedOnAnotherCardWithoutMoves", D, {}, {{'d', 3}, {'u', 5}}, "1 2 3 4 5 6 7 8", 0, 0, 1, 1},
    tagGestureCase{"RangeToTheRight", D, {}, {{'d', 2}, {'m', 3}, {'m', 5}, {'u', 5}}, "1 2 3* 4* 5* 6* 7 8", 1, 0, 1, 1},
    tagGestureCase{"RangeToTheLeftKeepsOtherRaisedCards", D, {7}, {{'d', 5}, {'m', 2}, {'u', 2}},
                   "1 2 3* 4* 5* 6* 7 8*", 1, 0, 1, 1},
    tagGestureCase{"RangeBackToItsStartStillRaisesIt", D, {}, {{'d', 4}, {'m', 6}, {'m', 4}, {'u', 4}},
                   "1 2 3 4 5* 6 7 8", 1, 0, 1, 1},
    tagGestureCase{"RangePastTheEndStopsAtTheLastCard", D, {}, {{'d', 5}, {'m', 99}, {'u', 99}},
                   "1 2 3 4 5 6* 7* 8*", 1, 0, 1, 1},
    tagGestureCase{"RangePastTheStartStopsAtTheFirstCard", F, {}, {{'d', 1}, {'m', -1}, {'u', -1}},
                   "1* 2* 3 4 5 6 7 8", 1, 0, 1, 1},
    tagGestureCase{"BlockMoveDove", D, {1, 2}, {{'d', 1}, {'m', 5}, {'u', 5}}, "1 4 5 6 7 2* 3* 8", 0, 0, 1, 1},
    tagGestureCase{"BlockMoveStepByStep", D, {1, 2}, {{'d', 2}, {'m', 3}, {'m', 4}, {'u', 4}},
                   "1 4 5 6 2* 3* 7 8", 0, 0, 1, 1},  // the block follows the cursor
    tagGestureCase{"BlockMoveFerrundoLowersAndArranges", F, {1, 2}, {{'d', 1}, {'m', 5}, {'u', 5}},
                   "1 4 5 6 7 2 3 8", 1, 1, 1, 1},
    tagGestureCase{"BlockPressWithoutMoveIsAClick", F, {1, 2}, {{'d', 1}, {'u', 1}}, "1 2 3* 4 5 6 7 8", 1, 0, 1, 1},
    tagGestureCase{"UpAfterDoubleClickIsNoClick", D, {}, {{'d', 3}, {'u', 3}, {'c', 3}, {'u', 3}},
                   "1 2 3 4* 5 6 7 8", 1, 0, 1, 1},
    tagGestureCase{"UpAfterDoubleClickIsNoClickFerrundo", F, {}, {{'d', 3}, {'u', 3}, {'c', 3}, {'u', 3}},
                   "1 2 3 4* 5 6 7 8", 1, 0, 1, 1},
    tagGestureCase{"MovesWithoutPressDoNothing", D, {}, {{'m', 2}, {'m', 6}, {'u', 6}}, "1 2 3 4 5 6 7 8", 0, 0, 0, 0},
    tagGestureCase{"SecondPressRestartsTheGesture", D, {}, {{'d', 2}, {'m', 4}, {'d', 6}, {'u', 6}},
                   "1 2 3 4 5 6 7* 8", 1, 0, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Gesture, NothingWhileTheRowIsNotSelectable) {
  CCardStrip strip = Hand(StripEdition::Dove);
  strip.SetSelectable(false);
  CCardStripGesture gesture(strip);
  EXPECT_FALSE(gesture.OnLButtonDown(X(2), kY).capture);
  EXPECT_FALSE(gesture.Active());
  // Without an accepted press there is no gesture, so both steps return before touching the row.
  gesture.OnMouseMove(X(5), kY);
  gesture.OnLButtonUp(X(5), kY);
  EXPECT_EQ(strip.GetShootCount(), 0);
}

TEST(Gesture, RangeShowsTheOverlayWhileDragging) {
  CCardStrip strip = Hand(StripEdition::Dove);
  CCardStripGesture gesture(strip);
  ASSERT_TRUE(gesture.OnLButtonDown(X(6), kY).capture);
  EXPECT_TRUE(gesture.RangeSelect());
  // Dragging left swaps the ends: pressed at 6 and now at 4 gives the range 4..6, which holds
  // cards 5 to 7.
  EXPECT_TRUE(gesture.OnMouseMove(X(4), kY + 40).redraw) << "only x counts while dragging";
  EXPECT_EQ(Row(strip), "1 2 3 4 [5] [6] [7] 8");
  // X(4) + 3 is 76, and 76 / 17 is still item 4.
  EXPECT_FALSE(gesture.OnMouseMove(X(4) + 3, kY).redraw) << "same card again: no redraw";
  EXPECT_EQ(gesture.LastIndex(), 4);
  EXPECT_TRUE(gesture.Moved());
}

TEST(Gesture, CancelDropsTheOverlay) {
  CCardStrip strip = Hand(StripEdition::Dove);
  CCardStripGesture gesture(strip);
  gesture.OnLButtonDown(X(1), kY);
  gesture.OnMouseMove(X(3), kY);
  const cards::tagGestureResult r = gesture.Cancel();
  EXPECT_TRUE(r.release);
  EXPECT_TRUE(r.redraw);
  // A range is raised only at the button-up, so cancelling before it leaves the cards lowered.
  EXPECT_EQ(Row(strip), "1 2 3 4 5 6 7 8");
  EXPECT_FALSE(gesture.Active());
  EXPECT_FALSE(gesture.OnLButtonUp(X(3), kY).notify);
}

TEST(Gesture, AHighRiseLeavesLoweredCardsUnderTheProbe) {
  // With a rise above the probe depth a move finds no lowered card; the gesture keeps its place.
  CCardStrip strip = Hand(StripEdition::Dove);
  strip.SetSpacing(17, 17, 40);
  CCardStripGesture gesture(strip);
  ASSERT_TRUE(gesture.OnLButtonDown(X(2), kY).capture);
  EXPECT_FALSE(gesture.OnMouseMove(X(5), kY).redraw);
  EXPECT_EQ(gesture.LastIndex(), 2);
  EXPECT_FALSE(gesture.Moved());
  // No move was registered, so a release on the pressed card counts as a click. kY at 60 is deeper
  // than the rise of 40, so press and release still find the lowered card.
  EXPECT_TRUE(gesture.OnLButtonUp(X(2), kY).notify);
  EXPECT_EQ(Row(strip), "1 2 3* 4 5 6 7 8");
}

}  // namespace
