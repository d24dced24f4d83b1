/*
 * Runs ComboFacePieces over a table of modes and picture widths and compares the pieces it
 * returns, in order, with the expected ones. A table row goes through the parameterised fixture
 * into the one test body, which calls the function on a 22-pixel-high client area whose left and
 * top are 0. No window or bitmap is needed, because the geometry takes plain numbers. The order of
 * the expected pieces matters: the combo box paints them in the order returned.
 */
#include "platform/vastrel/combo_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct tagGeometryCase {
  const char* name;
  int mode;
  int right;  // client right edge; left and top are 0
  int width[4];
  std::vector<tagComboPiece> expected;
};

class ComboGeometryTest : public ::testing::TestWithParam<tagGeometryCase> {};

TEST_P(ComboGeometryTest, PiecesSitWhereTheModeSays) {
  const tagGeometryCase& c = GetParam();
  // The fourth picture is 20 high while the others are 22, so a height taken from the wrong index
  // shows up. The expected rows leave their own height at 0, since heights are checked against
  // this array.
  const int height[4] = {22, 22, 22, 20};
  tagComboPiece out[4] = {};
  const int count = ComboFacePieces(c.mode, 0, 0, c.right, 22, c.width, height, out);
  // An assertion rather than an expectation: the loop below indexes both lists up to count.
  ASSERT_EQ(static_cast<int>(c.expected.size()), count);
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(c.expected[i].piece, out[i].piece);
    EXPECT_EQ(c.expected[i].x, out[i].x);
    EXPECT_EQ(c.expected[i].y, out[i].y);
    EXPECT_EQ(c.expected[i].width, out[i].width);
    EXPECT_EQ(height[out[i].piece], out[i].height);
  }
}

// In mode 1 with widths 4, 18 and 5 on a 100-pixel face, the right piece starts at 100 - 18 = 82,
// the middle fills 82 - 4 = 78, and the fourth starts at 100.
INSTANTIATE_TEST_SUITE_P(
    Modes, ComboGeometryTest,
    ::testing::Values(
        tagGeometryCase{"mode1_all", 1, 100, {4, 18, 1, 5},
                        {{COMBO_PIECE_LEFT, 0, 0, 4, 0}, {COMBO_PIECE_RIGHT, 82, 0, 18, 0},
                         {COMBO_PIECE_MIDDLE, 4, 0, 78, 0}, {COMBO_PIECE_FOURTH, 100, 0, 5, 0}}},
        tagGeometryCase{"mode2_all", 2, 100, {4, 18, 1, 5},
                        {{COMBO_PIECE_LEFT, -2, -2, 4, 0}, {COMBO_PIECE_RIGHT, 80, -2, 18, 0},
                         {COMBO_PIECE_MIDDLE, 2, -2, 78, 0}, {COMBO_PIECE_FOURTH, 80, -2, 5, 0}}},
        tagGeometryCase{"mode3_all", 3, 100, {4, 18, 1, 5},
                        {{COMBO_PIECE_LEFT, -2, 2, 4, 0}, {COMBO_PIECE_RIGHT, 80, -2, 18, 0},
                         {COMBO_PIECE_MIDDLE, 2, 1, 78, 0}, {COMBO_PIECE_FOURTH, 82, 2, 5, 0}}},
        // A missing right picture has no width: the middle runs to the edge.
        tagGeometryCase{"mode1_no_right", 1, 100, {4, 0, 1, 0},
                        {{COMBO_PIECE_LEFT, 0, 0, 4, 0}, {COMBO_PIECE_MIDDLE, 4, 0, 96, 0}}},
        // Mode 2 as the login dialog sets it: no fourth, the right picture never set.
        tagGeometryCase{"mode2_left_middle", 2, 100, {4, 0, 1, 0},
                        {{COMBO_PIECE_LEFT, -2, -2, 4, 0}, {COMBO_PIECE_MIDDLE, 2, -2, 96, 0}}},
        tagGeometryCase{"no_middle_picture", 1, 100, {4, 18, 0, 0},
                        {{COMBO_PIECE_LEFT, 0, 0, 4, 0}, {COMBO_PIECE_RIGHT, 82, 0, 18, 0}}},
        tagGeometryCase{"middle_without_room", 1, 20, {4, 18, 1, 0},
                        {{COMBO_PIECE_LEFT, 0, 0, 4, 0}, {COMBO_PIECE_RIGHT, 2, 0, 18, 0}}},
        tagGeometryCase{"mode0_draws_nothing", 0, 100, {4, 18, 1, 5}, {}},
        tagGeometryCase{"unknown_mode", 7, 100, {4, 18, 1, 5}, {}}),
    [](const ::testing::TestParamInfo<tagGeometryCase>& info) { return std::string(info.param.name); });

}  // namespace
