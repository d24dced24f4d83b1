/*
 * Checks how a picture is scaled to the square face and the two encodings made from it. Small
 * sources are computed from a colour function, stretched, and probed at chosen pixels.
 * BuildFaceBitmap takes a face that is already stretched, while EncodeFacePng stretches its source
 * itself, so its output is decoded and compared with a separate stretch.
 */
#include "lobby/faces/face_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Asks for colours row by row from the top and splits each into red, green and blue bytes:
// 0x102030 is stored as 10 20 30.
tagFacePicture Picture(int width, int height, std::uint32_t (*colour)(int x, int y)) {
  tagFacePicture p;
  p.width = width;
  p.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = colour(x, y);
      p.rgb.push_back(std::uint8_t(c >> 16));
      p.rgb.push_back(std::uint8_t(c >> 8));
      p.rgb.push_back(std::uint8_t(c));
    }
  return p;
}

// A 4 x 2 fixture of eight colours.
std::uint32_t Eight(int x, int y) { return 0x102030u * std::uint32_t(1 + x + 4 * y); }

// Spans are half-open: last is one past the end. Each must start where the one before ended and
// the final one must end at the source size, so no pixel is skipped or counted twice.
TEST(FaceSpan, CoversEverySourcePixelOnceWhenShrinking) {
  for (int in : {100, 101, 150, 199, 200, 333, 1000}) {
    int next = 0;
    for (int i = 0; i < kFaceSide; ++i) {
      int first, last;
      FaceSpan(i, in, kFaceSide, first, last);
      EXPECT_EQ(first, next) << in << " " << i;
      EXPECT_GT(last, first);
      next = last;
    }
    EXPECT_EQ(next, in) << in;
  }
}

TEST(FaceSpan, GrowingTakesTheNearestPixel) {
  int first, last;
  FaceSpan(0, 4, kFaceSide, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 1);
  // Face pixel 99 lies at 99 * 4 / 100 = 3.96, in source pixel 3; below, 50 * 3 / 100 = 1.5 lies
  // in pixel 1.
  FaceSpan(99, 4, kFaceSide, first, last);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(last, 4);
  FaceSpan(50, 3, kFaceSide, first, last);
  EXPECT_EQ(first, 1);
}

TEST(StretchFacePicture, SmallFixtureFillsTheFaceInBlocks) {
  const tagFacePicture source = Picture(4, 2, Eight);
  tagFacePicture face;
  ASSERT_TRUE(StretchFacePicture(source, face));
  ASSERT_EQ(face.width, 100);
  ASSERT_EQ(face.height, 100);
  struct Probe {
    int x, y, sx, sy;
  };
  // The blocks are 25 x 50 face pixels, so x 24 and 25, and y 49 and 50, are the two sides of a
  // block edge.
  for (const Probe& p : {Probe{0, 0, 0, 0}, Probe{24, 49, 0, 0}, Probe{25, 0, 1, 0}, Probe{99, 0, 3, 0},
                         Probe{0, 50, 0, 1}, Probe{50, 50, 2, 1}, Probe{99, 99, 3, 1}, Probe{74, 99, 2, 1}})
    EXPECT_EQ(face.Pixel(p.x, p.y), source.Pixel(p.sx, p.sy)) << p.x << "," << p.y;
}

TEST(StretchFacePicture, ShrinkingAveragesTheSourcePixels) {
  // Black and white columns, two source pixels a face pixel across: every face pixel is grey.
  const tagFacePicture stripes = Picture(200, 300, [](int x, int) { return x % 2 ? 0xFFFFFFu : 0u; });
  tagFacePicture face;
  ASSERT_TRUE(StretchFacePicture(stripes, face));
  // A face pixel covers 2 x 3 source pixels, half of them white: 3 * 255 / 6 = 127.5, which must
  // round up to 0x80.
  for (int y : {0, 37, 99})
    for (int x : {0, 50, 99}) EXPECT_EQ(face.Pixel(x, y), 0x808080u) << x << "," << y;
  // Red left half, blue right half: the halves stay pure.
  const tagFacePicture halves = Picture(300, 300, [](int x, int) { return x < 150 ? 0xFF0000u : 0x0000FFu; });
  ASSERT_TRUE(StretchFacePicture(halves, face));
  // Face pixel 49 averages source columns 147 to 149 and pixel 50 columns 150 to 152, so neither
  // mixes the two colours.
  EXPECT_EQ(face.Pixel(49, 10), 0xFF0000u);
  EXPECT_EQ(face.Pixel(50, 10), 0x0000FFu);
}

TEST(StretchFacePicture, RefusesUnusablePictures) {
  tagFacePicture face = Picture(1, 1, [](int, int) { return 0x123456u; });
  tagFacePicture damaged = Picture(4, 2, Eight);
  damaged.rgb.pop_back();
  tagFacePicture empty;
  tagFacePicture huge;
  huge.width = kFaceSourceMaxSide + 1;
  huge.height = 1;
  tagFacePicture negative;
  negative.width = -4;
  negative.height = -2;
  // -4 * -2 * 3 is also 24, so the byte count agrees and the sign itself has to be checked.
  negative.rgb.resize(24);
  for (const tagFacePicture* bad : {&damaged, &empty, &huge, &negative}) {
    EXPECT_FALSE(StretchFacePicture(*bad, face));
    EXPECT_EQ(face.width, 1) << "the face is left as it was";
  }
  EXPECT_TRUE(EncodeFacePng(damaged).empty());
}

TEST(BuildFaceBitmap, HeadAndBottomUpBlueGreenRedRows) {
  tagFacePicture face;
  ASSERT_TRUE(StretchFacePicture(Picture(4, 2, Eight), face));
  const std::vector<std::uint8_t> bmp = BuildFaceBitmap(face);
  // 54 bytes of heads and 100 rows of 300 bytes; 300 is a multiple of four, so the rows need no
  // padding.
  ASSERT_EQ(bmp.size(), 30054u);
  auto dword = [&](int at) { return std::uint32_t(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | bmp[at + 3] << 24); };
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(dword(2), 30054u);
  EXPECT_EQ(dword(10), 54u);
  EXPECT_EQ(dword(14), 40u);
  EXPECT_EQ(dword(18), 100u);
  EXPECT_EQ(dword(22), 100u);
  EXPECT_EQ(bmp[26] | bmp[27] << 8, 1);
  EXPECT_EQ(bmp[28] | bmp[29] << 8, 24);
  EXPECT_EQ(dword(30), 0u) << "no compression";
  // The first stored row is the bottom one: its first pixel is the fixture's (0, 1).
  const std::uint32_t bottomLeft = Eight(0, 1);
  EXPECT_EQ(bmp[54], std::uint8_t(bottomLeft));
  EXPECT_EQ(bmp[55], std::uint8_t(bottomLeft >> 8));
  EXPECT_EQ(bmp[56], std::uint8_t(bottomLeft >> 16));
  const std::uint32_t topRight = Eight(3, 0);
  // The top row is stored last, after 99 rows of 300 bytes; its right end follows 99 pixels of
  // three bytes.
  const std::size_t last = 54 + 99 * 300 + 99 * 3;
  EXPECT_EQ(bmp[last], std::uint8_t(topRight));
  EXPECT_EQ(bmp[last + 2], std::uint8_t(topRight >> 16));

  tagFacePicture wrong = Picture(4, 2, Eight);
  EXPECT_TRUE(BuildFaceBitmap(wrong).empty());
}

TEST(EncodeFacePng, HoldsExactlyTheStretchedPicture) {
  const tagFacePicture source = Picture(4, 2, Eight);
  const std::vector<std::uint8_t> png = EncodeFacePng(source);
  ASSERT_FALSE(png.empty());
  tagFacePicture decoded;
  ASSERT_TRUE(drive::DecodeStoredPng(png.data(), png.size(), decoded));
  tagFacePicture face;
  ASSERT_TRUE(StretchFacePicture(source, face));
  EXPECT_EQ(decoded.width, 100);
  EXPECT_EQ(decoded.height, 100);
  EXPECT_EQ(decoded.rgb, face.rgb);
}

}  // namespace
