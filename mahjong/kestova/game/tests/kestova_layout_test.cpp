/*
 * Checks the table's layout arithmetic against coordinates worked out by hand, without drawing
 * anything. One test computes a whole layout for a 1000 by 700 area and compares places on it. The
 * parameterised suite turns an action mask into a row of claim buttons and checks which appear, in
 * what order and where. The tests share no state.
 */
#include "mahjong/kestova/game/kestova_layout.h"

#include <gtest/gtest.h>

namespace kestova {
namespace {

TEST(KestovaLayout, SeatsStandAtTheirPlacesForTheFrameMetrics) {
  tagKestovaMetrics m;
  m.xFace = 32, m.yFace = 32, m.xTimer = 40, m.yTimer = 40, m.xBorder = 8, m.yBorder = 8;
  const tagKestovaLayout l = LayoutKestova(1000, 700, m);
  // c = 500, e = 350.
  EXPECT_EQ(468, l.face[0].x);
  EXPECT_EQ(13, l.face[0].y);
  EXPECT_EQ(1000 - 8 - 32 - 5, l.face[1].x);
  EXPECT_EQ(350 - 32 - 50, l.face[1].y);
  EXPECT_EQ(700 - 32 - 8 - 5, l.face[2].y);
  EXPECT_EQ(260, l.hiddenHand[0].x);
  EXPECT_EQ(350 - 258, l.wall[0].y);
  EXPECT_EQ(500 + 236, l.wall[2].x);
  EXPECT_EQ(350 + 125, l.discard[2].y);
  EXPECT_EQ(500 + 235 - 90 * 3, l.meld[0][3].x);
  EXPECT_EQ(350 + 165 - 85 * 2, l.meld[1][2].y);
  EXPECT_EQ(500 - 275 + 90, l.meld[2][1].x);
  EXPECT_EQ(350 - 220 + 85 * 3, l.meld[3][3].y);
  EXPECT_EQ(510, l.handAnchor.x);
  EXPECT_EQ(700 - 32 - 8 - 9, l.handAnchor.y);
  EXPECT_EQ(1000 - 8 - 195, l.sideRight[3]);
  EXPECT_EQ((700 - 522) / 2 + 342, l.challengeY);
  EXPECT_EQ(2 * (700 - 300) / 5 - 30, ScorePanelTop(700, 300));
}

struct tagRowCase {
  const char* name;
  BYTE mask;
  // Runs parallel to x: the test reads both lists with one index, so they need the same length.
  std::vector<enClaimButton> buttons;
  std::vector<int> x;  // for cx 1000 (c 500), w 70
};
void PrintTo(const tagRowCase& c, std::ostream* os) { *os << c.name; }

class KestovaClaimRow : public ::testing::TestWithParam<tagRowCase> {};

TEST_P(KestovaClaimRow, ButtonsStandByTheRowRule) {
  const tagClaimRow row = ClaimRowFor(GetParam().mask, 1000, 600, 70, 44);
  // Has to be fatal, because a larger count would index past the case's vectors in the loop.
  ASSERT_EQ(int(GetParam().buttons.size()), row.count);
  for (int i = 0; i < row.count; ++i) {
    EXPECT_EQ(GetParam().buttons[i], row.buttons[i]) << i;
    EXPECT_EQ(GetParam().x[i], row.x[i]) << i;
  }
  EXPECT_EQ(600 - 44 - 104, row.y);
}

// Neighbours stand 70 + 35 = 105 apart, except that a pair leaves 35 on each side of the centre:
// 395 and 535. Four buttons take 4 * 70 + 3 * 35 = 385, and 500 - 385 / 2 in integers gives 308.
// Mask 0xC0 holds both 0x80 and 0x40, yet only CI is offered.
INSTANTIATE_TEST_SUITE_P(
    Cases, KestovaClaimRow,
    ::testing::Values(tagRowCase{"pung", 0x08, {CLAIM_PENG, CLAIM_PASS}, {500 - 70 - 35, 535}},
                      tagRowCase{"kong", 0x10, {CLAIM_GANG, CLAIM_PASS}, {395, 535}},
                      tagRowCase{"win", 0x40, {CLAIM_HU, CLAIM_PASS}, {395, 535}},
                      tagRowCase{"ci_over_win", 0xC0, {CLAIM_CI, CLAIM_PASS}, {395, 535}},
                      tagRowCase{"pung_kong", 0x18, {CLAIM_PENG, CLAIM_GANG, CLAIM_PASS}, {500 - 35 - 70 - 35, 465, 535 + 35}},
                      tagRowCase{"kong_win", 0x50, {CLAIM_GANG, CLAIM_HU, CLAIM_PASS}, {360, 465, 570}},
                      tagRowCase{"pung_win_own_place", 0x48, {CLAIM_PENG, CLAIM_HU, CLAIM_PASS}, {360, 465, 570}},
                      tagRowCase{"all_three", 0x58, {CLAIM_PENG, CLAIM_GANG, CLAIM_HU, CLAIM_PASS}, {308, 413, 518, 623}},
                      tagRowCase{"nothing_but_pass", 0x00, {CLAIM_PASS}, {465}}));

}  // namespace
}  // namespace kestova
