/*
 * Pins the pixel arithmetic of the game view and the rules for what its panels show, then checks
 * the view state that a model keeps after a reset. The layout tests feed the sizes from Metrics()
 * to ComputeDoveLayout and compare the result with sums written out by hand. The answer and
 * multiple tests call free functions on plain values and need no window. The last test drives a
 * model over a fake frame and view, and its order matters: window set-up, deal message, timer
 * ticks, then the reset.
 */
#include "cards/dove/game/dove_layout.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/kaldris/testing/fake_frame.h"
#include "cards/dove/game/tests/dove_fixtures.h"

namespace dove {
namespace {

// The value TotalMultiple must stop at when the product does not fit a LONG.
constexpr LONG kMax = std::numeric_limits<LONG>::max();

// The view of 804 by 700 has its centre at 402, 350, which the tests below call l and c. The
// border of 8 plus 5 gives the 13 seen in many places. The expectations repeat these numbers as
// literals, so a size changed here has to be changed there too.
tagDoveMetrics Metrics() {
  tagDoveMetrics m;
  m.cx = 804;
  m.cy = 700;
  m.xBorder = 8;
  m.yBorder = 8;
  m.xFace = 32;
  m.yFace = 32;
  m.xTimer = 40;
  m.yTimer = 40;
  m.banker = {40, 44};
  m.startButton = {80, 30};
  m.trusteeButton = {70, 28};
  m.sortButton = {90, 26};
  m.video = {100, 80};
  return m;
}

bool Same(tagDovePoint a, tagDovePoint b) { return a.x == b.x && a.y == b.y; }

TEST(DoveLayout, SeatsAndRowsAtTheirPlaces) {
  const tagDoveLayout L = ComputeDoveLayout(Metrics(), false);
  const int c = 350, l = 402;
  const tagDoveSeatPlaces& left = L.seats[0];
  const tagDoveSeatPlaces& own = L.seats[1];
  const tagDoveSeatPlaces& right = L.seats[2];
  EXPECT_TRUE(Same(left.face, {13, c - 32}));
  EXPECT_TRUE(Same(left.name, {13, c + 5}));
  EXPECT_FALSE(left.nameRightAligned);
  EXPECT_TRUE(Same(left.clock, {30, c - 20 - 32 - 5}));
  EXPECT_TRUE(Same(left.ready, {53, c - 57}));
  // 32 + 8 + 237 is 277, the same x at which the left seat's played row starts.
  EXPECT_TRUE(Same(left.answer, {32 + 8 + 237, c - 62}));
  EXPECT_TRUE(Same(left.banker, {13, c + 40}));
  EXPECT_TRUE(Same(right.face, {804 - 32 - 13, c - 32}));
  // The right seat's name is placed by its right end: x is 804 - 13 = 791 and goes together with
  // nameRightAligned. The left name has the flag off, and its x of 13 is the start of the text.
  EXPECT_TRUE(Same(right.name, {804 - 13, c + 5}));
  EXPECT_TRUE(right.nameRightAligned);
  EXPECT_TRUE(Same(right.clock, {804 - 20 - 10, c - 57}));
  EXPECT_TRUE(Same(right.ready, {804 - 40 - 13, c - 57}));
  EXPECT_TRUE(Same(right.answer, {804 - 32 - 8 - 347, c - 62}));
  EXPECT_TRUE(Same(right.banker, {804 - 40 - 13, c + 40}));
  EXPECT_TRUE(Same(own.face, {l - 16, 700 - 8 - 32 - 5}));
  EXPECT_TRUE(Same(own.name, {l + 21, 700 - 42}));
  EXPECT_TRUE(Same(own.clock, {l - 20 - 16 - 5, 700 - 20 - 10}));
  EXPECT_TRUE(Same(own.ready, {l + 10, 700 - 225}));
  EXPECT_TRUE(Same(own.answer, {l - 21, 700 - 8 - 32 - 210}));
  EXPECT_TRUE(Same(own.shown, {l - 41, 700 - 8 - 32 - 245}));
  EXPECT_TRUE(Same(own.banker, {l - 16 - 80 - 40, 700 - 44 - 13}));
  // Tied to the banker picture, which is 40 wide: 266 + 40 = 306 across, and 643 - 1 = 642 down.
  EXPECT_TRUE(Same(L.ownTrustee, {own.banker.x + 40, own.banker.y - 1}));
  // Rows: anchors and modes.
  EXPECT_EQ(L.back.x, l);
  EXPECT_EQ(L.back.y, 18);
  EXPECT_EQ(L.back.xMode, cards::STRIP_ANCHOR_CENTRE);
  EXPECT_EQ(L.back.yMode, cards::STRIP_ANCHOR_START);
  EXPECT_EQ(own.hand.y, 700 - 8 - 32 - 25);
  EXPECT_EQ(own.hand.yMode, cards::STRIP_ANCHOR_END);
  EXPECT_EQ(own.played.y, 700 - 8 - 223);
  EXPECT_EQ(left.played.x, 277);
  EXPECT_EQ(left.played.xMode, cards::STRIP_ANCHOR_START);
  EXPECT_EQ(left.hand.x, 187);
  EXPECT_EQ(left.hand.y, c - 55);
  // The side rows mirror each other in x: 804 - 277 = 527, anchored at the end where the left row
  // is anchored at the start. The y values of the two hands are not equal, 300 here against 295 on
  // the left.
  EXPECT_EQ(right.played.x, 804 - 277);
  EXPECT_EQ(right.played.xMode, cards::STRIP_ANCHOR_END);
  EXPECT_EQ(right.hand.x, 804 - 187);
  EXPECT_EQ(right.hand.y, c - 50);
  // Video windows and gifts.
  EXPECT_TRUE(Same(left.video, {13, left.clock.y - 40 - 80}));
  EXPECT_TRUE(Same(right.video, {804 - 100 - 13, right.clock.y - 40 - 80}));
  EXPECT_TRUE(Same(own.video, {13, 700 - 8 - 80 - 5}));
  EXPECT_TRUE(Same(left.flower, {13, c - 50}));
  EXPECT_TRUE(Same(right.flower, {804 - 113, c - 50}));
  EXPECT_TRUE(Same(own.flower, {l - 100, 700 - 113}));
}

TEST(DoveLayout, ButtonRow) {
  const tagDoveLayout L = ComputeDoveLayout(Metrics(), false);
  const int l = 402, W = 80, y = 700 - 8 - 217;
  // Some buttons share one point, so two of such a group would overlap if both were visible. One
  // score, call and double are at x 230, snatch and show cards at 212, no and no double at 502,
  // and trustee and its cancel button at 721, 650.
  struct { WORD id; int x; int y; } cases[] = {
      {IDC_DDZ_START, l - 120, y},         {IDC_DDZ_PLAY, l - 130, y},       {IDC_DDZ_PASS, l - 40, y},
      {IDC_DDZ_HINT, l + 50, y},           {IDC_DDZ_ONE_SCORE, l - 172, y},  {IDC_DDZ_CALL, l - 2 * W - 12, y},
      {IDC_DDZ_TWO_SCORE, l - 82, y},      {IDC_DDZ_NO, l + 100, y},         {IDC_DDZ_SNATCH, l - 190, y},
      {IDC_DDZ_SHOW_CARDS, l - 190, y},    {IDC_DDZ_BRIGHT_START, l - 30, y}, {IDC_DDZ_DOUBLE, l - 172, y},
      {IDC_DDZ_NO_DOUBLE, l + 100, y},     {IDC_DDZ_TRUSTEE, 804 - 70 - 13, 650},
      {IDC_DDZ_CANCEL_TRUSTEE, 804 - 83, 650}, {IDC_DDZ_SORT, 804 - 90 - 13, 700 - 26 - 55},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(L.Button(c.id).x, c.x) << c.id;
    EXPECT_EQ(L.Button(c.id).y, c.y) << c.id;
  }
}

// Deasil order exchanges every place of the side seats, gifts and videos included.
TEST(DoveLayout, DeasilOrderMirrorsTheSideSeats) {
  const tagDoveLayout normal = ComputeDoveLayout(Metrics(), false);
  const tagDoveLayout deasil = ComputeDoveLayout(Metrics(), true);
  // Seat 0 of one order must land on seat 2 of the other and the reverse, hence 2 - s.
  for (int s : {0, 2}) {
    const tagDoveSeatPlaces& a = normal.seats[s];
    const tagDoveSeatPlaces& b = deasil.seats[2 - s];
    for (auto member : {&tagDoveSeatPlaces::face, &tagDoveSeatPlaces::name, &tagDoveSeatPlaces::clock,
                        &tagDoveSeatPlaces::ready, &tagDoveSeatPlaces::answer, &tagDoveSeatPlaces::shown,
                        &tagDoveSeatPlaces::banker, &tagDoveSeatPlaces::video, &tagDoveSeatPlaces::flower})
      EXPECT_TRUE(Same(a.*member, b.*member)) << s;
    EXPECT_EQ(a.nameRightAligned, b.nameRightAligned);
    EXPECT_EQ(a.played.x, b.played.x);
    EXPECT_EQ(a.played.xMode, b.played.xMode);
    EXPECT_EQ(a.hand.x, b.hand.x);
    EXPECT_EQ(a.hand.y, b.hand.y);
    // The side flag belongs to the place and not to the seat number, so it moves along with the
    // coordinates.
    EXPECT_EQ(a.rightSide, b.rightSide);
  }
  EXPECT_TRUE(Same(normal.seats[1].face, deasil.seats[1].face));
  EXPECT_GT(deasil.seats[0].face.x, deasil.seats[2].face.x);
}

TEST(DoveLayout, SideTrusteePictureNeverCoversTheFace) {
  const tagDoveMetrics m = Metrics();
  const tagDoveLayout L = ComputeDoveLayout(m, false);
  // With a picture 30 wide, the left one starts 8 past the face (13 + 32 + 8 = 53) and the right
  // one ends 8 before it (759 - 8 - 30 = 721). Its height of 20 puts the top at 318 + 32 - 20 + 3
  // = 333, so it reaches 3 below the face.
  const tagDovePoint left = SideTrusteePlace(L.seats[0], m, {30, 20});
  const tagDovePoint right = SideTrusteePlace(L.seats[2], m, {30, 20});
  EXPECT_EQ(left.x, L.seats[0].face.x + 32 + 8);
  EXPECT_EQ(right.x, L.seats[2].face.x - 8 - 30);
  EXPECT_EQ(left.y, L.seats[0].face.y + 32 - 20 + 3);
}

TEST(DoveLayout, AnswerCells) {
  // A pass wins over an answer still stored, as in the first case. The answer 255 is a refusal
  // whose picture depends on the phase. No pass, answer or double gives -1, meaning no cell.
  struct { BYTE pass, answer, phase, dbl; int cell; } cases[] = {
      {1, 3, 0, 0, DDZ_CELL_PASS},       {0, 0, 0, 0, -1},
      {0, 255, 0, 0, DDZ_CELL_NO_CALL},  {0, 255, 1, 0, DDZ_CELL_NO_SNATCH},
      {0, 255, 2, 0, DDZ_CELL_NOT_SHOWN}, {0, 4, 1, 0, DDZ_CELL_SNATCH},
      {0, 0, 0, 1, DDZ_CELL_DOUBLE},     {0, 3, 0, 0, DDZ_CELL_CALL},
      {0, 1, 0, 0, DDZ_CELL_CALL},       {0, 5, 2, 0, DDZ_CELL_CALL},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AnswerCell(c.pass, c.answer, c.phase, c.dbl), c.cell)
        << int(c.pass) << " " << int(c.answer) << " " << int(c.phase) << " " << int(c.dbl);
}

TEST(DoveLayout, TotalMultiple) {
  // The total is base * 2^(level - 1) * multiple, where a zero factor is left out instead of
  // making the product zero: 2, 3, 2 gives 2 * 4 * 2 = 16, and 2, 3, 0 gives 8. A zero base with
  // level 2 still gives 2, but three zeros give 0. Products too large stop at kMax, and a negative
  // base keeps its sign.
  struct { LONG base; BYTE level; BYTE multiple; LONG total; } cases[] = {
      {2, 3, 2, 16}, {2, 3, 0, 8},  {2, 1, 1, 2}, {2, 0, 3, 6},  // level 0: no factor, no shift
      {0, 0, 0, 0},  {0, 2, 0, 2},  {5, 0, 0, 5}, {1, 255, 1, kMax}, {kMax, 2, 2, kMax},
      {-3, 2, 1, -6},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TotalMultiple(c.base, c.level, c.multiple), c.total)
        << c.base << " " << int(c.level) << " " << int(c.multiple);
}

TEST(DoveLayout, MultiplePanelOnlyAboveTheBase) {
  tagDoveViewState s;
  const bool seated[3] = {true, true, true};
  s.baseScore = 2;
  s.bankLevel = 3;
  s.multiple = 2;
  // Cards in one seat are enough for the multiple byte to count; the empty state further down
  // shows the other case.
  s.cardCounts[0] = 17;
  EXPECT_EQ(MultiplePanelValue(s, seated), 16);
  s.bankLevel = 1;
  s.multiple = 1;
  EXPECT_EQ(MultiplePanelValue(s, seated), 0) << "2 is not above the base";
  // Nothing shown and no cards anywhere: the multiple byte is taken as 0.
  tagDoveViewState empty;
  // With the multiple left out the total is 1 * 1 = 1, which is not above the base, so the panel
  // stays hidden. Once a shown mark lets the 8 count, the value becomes 8.
  empty.baseScore = 1;
  empty.bankLevel = 1;
  empty.multiple = 8;
  EXPECT_EQ(MultiplePanelValue(empty, seated), 0);
  empty.shownMarks[2] = 1;
  EXPECT_EQ(MultiplePanelValue(empty, seated), 8);
  const bool nobodyRight[3] = {true, true, false};
  EXPECT_EQ(MultiplePanelValue(empty, nobodyRight), 0) << "a shown mark of an empty seat does not count";
}

TEST(DoveModelView, ResetViewLeavesTrusteeAndSortOnly) {
  kaldris_testing::CFakeFrame frame{3, 1};
  testing::CFakeView view;
  CTableGameModel model{frame, view};
  // Set before InitGameWindow, and expected to survive ResetView: the order is a player's option,
  // not part of a round.
  frame.profile["GameOption\\DeasilOrder"] = 1;
  ASSERT_TRUE(model.InitGameWindow());
  const testing::Bytes own = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,
                              0x0A, 0x0B, 0x0C, 0x0D, 0x11, 0x12, 0x13, 0x14};
  testing::Hands hands = {testing::Bytes(17, 0), own, testing::Bytes(17, 0)};
  const testing::Bytes deal = testing::DealMsg(1, hands);
  ASSERT_TRUE(model.OnSubMessage(DDZ_EVT_DEAL, deal.data(), WORD(deal.size())));
  // Seventeen ticks, as many as there are cards in a hand, finish the deal. The assertion after
  // them makes sure bidding is really open, otherwise the reset would have little to clear and the
  // test would prove nothing.
  for (int i = 0; i < 17; ++i) model.OnWindowTimer(DDZ_TIMER_DEAL);
  ASSERT_TRUE(model.View().Button(IDC_DDZ_CALL).visible);
  model.OnSort();
  model.ResetView();
  const tagDoveViewState& v = model.View();
  // Walks the whole id range, so a button added inside it must be hidden by ResetView unless it is
  // also named in shown.
  for (WORD id = DDZ_BUTTON_FIRST; id < DDZ_BUTTON_FIRST + DDZ_BUTTON_COUNT; ++id) {
    const bool shown = id == IDC_DDZ_TRUSTEE || id == IDC_DDZ_SORT;
    EXPECT_EQ(v.Button(id).visible, shown) << id;
  }
  EXPECT_FALSE(v.Button(IDC_DDZ_SORT).enabled);
  EXPECT_EQ(v.sortButtonImage, IDB_DDZ_SORT_BY_COUNT);
  EXPECT_EQ(v.noButtonImage, IDB_DDZ_NO_CALL);
  EXPECT_FALSE(v.biddingBanner);
  EXPECT_FALSE(v.resultVisible);
  EXPECT_EQ(v.backRow.GetCount(), 0);
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(v.handRows[s].GetCount(), 0);
    EXPECT_EQ(v.playedRows[s].GetCount(), 0);
    EXPECT_EQ(v.answers[s], 0);
  }
  EXPECT_FALSE(model.OwnHandRow().IsSelectable());
  EXPECT_FALSE(model.OwnHandRow().IsShowFaces());
  EXPECT_TRUE(model.OwnHandRow().IsHorizontal());
  EXPECT_EQ(model.OwnHandRow().GetRise(), 20);
  EXPECT_TRUE(v.deasilOrder);
  EXPECT_FALSE(v.handRows[0].IsHorizontal());
}

}  // namespace
}  // namespace dove
