// The committed table skin of the test client's game reads back as a layout the grid can use:
// every chair's face inside the table picture and the name rectangles well formed.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "lobby/tables/table_grid.h"

namespace {

std::vector<BYTE> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(GeneratedTableSkin, LayoutParsesAndEveryChairCanBeHit) {
  const std::vector<BYTE> data = ReadFile(TEST_SKIN_DIR "/TableFrame.DAT");
  ASSERT_EQ(data.size(), TF_V2_SIZE);
  tagTableLayout layout;
  ASSERT_EQ(ParseTableFrame(data.data(), data.size(), &layout), enTableFrameResult::Ok);
  // TableNormal.BMP: a 24-bit picture whose size is the cell.
  const std::vector<BYTE> picture = ReadFile(TEST_SKIN_DIR "/TableNormal.BMP");
  ASSERT_GE(picture.size(), 54u);
  LONG width, height;
  std::memcpy(&width, picture.data() + 18, 4);
  std::memcpy(&height, picture.data() + 22, 4);
  tagTableGeometry geometry{};
  geometry.wTableWidth = WORD(width);
  geometry.wTableHeight = WORD(height);
  geometry.layout = layout;
  CTableGrid grid(nullptr, nullptr);
  ASSERT_TRUE(grid.SetGeometry(geometry));
  ASSERT_TRUE(grid.BuildTables(1, 4, 0));
  grid.Resize(width, height);
  for (WORD chair = 0; chair < 4; ++chair) {
    tagLayoutRect face;
    ASSERT_TRUE(grid.GetFaceRect(chair, &face));
    EXPECT_GE(face.left, 0);
    EXPECT_GE(face.top, 0);
    EXPECT_LE(face.right, width);
    EXPECT_LE(face.bottom, height);
    const tagLayoutRect& name = layout.rcName[chair];
    EXPECT_LT(name.left, name.right);
    EXPECT_LT(name.top, name.bottom);
    EXPECT_EQ(grid.ChairAtPoint(0, (face.left + face.right) / 2, (face.top + face.bottom) / 2), chair);
  }
}

}  // namespace
