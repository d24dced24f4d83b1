/*
 * Checks the PNG writer against zlib as an independent judge, then the reader against the writer.
 * Generated images are encoded, their chunks are picked apart at fixed offsets, and zlib confirms
 * the checksums and unpacks the rows. The same bytes then go through DecodeStoredPng and must give
 * back the same pixels. The last tests feed in inconsistent images and damaged or shortened files,
 * which must be refused without a change to the caller's image.
 */
#include "tools/drive/png_image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

namespace {

// Each channel follows its own formula, so swapped channels, rows or columns show up in a
// comparison. Values wrap at 256: x = 40 gives 280, stored as 24.
drive::tagRgbImage Gradient(int width, int height) {
  drive::tagRgbImage image;
  image.width = width;
  image.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      image.rgb.push_back(static_cast<std::uint8_t>(x * 7));
      image.rgb.push_back(static_cast<std::uint8_t>(y * 3));
      image.rgb.push_back(static_cast<std::uint8_t>(x ^ y));
    }
  return image;
}

std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

TEST(PngChecksums, MatchZlib) {
  const std::string text = "The quick brown fox jumps over the lazy dog";
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  // zlib starts a CRC at 0 and an Adler sum at 1, the same as the default arguments of our
  // functions.
  EXPECT_EQ(drive::Crc32(p, text.size()), static_cast<std::uint32_t>(crc32(0, p, static_cast<uInt>(text.size()))));
  EXPECT_EQ(drive::Adler32(p, text.size()), static_cast<std::uint32_t>(adler32(1, p, static_cast<uInt>(text.size()))));
  EXPECT_EQ(drive::Crc32(p, text.size()), 0x414FA339u);  // the well-known value for this sentence
}

// Sizes around the 65535-byte stored block limit: one block, exactly full, and several.
class PngSizes : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(PngSizes, ZlibInflatesTheImageDataToTheRows) {
  const auto [width, height] = GetParam();
  const drive::tagRgbImage image = Gradient(width, height);
  const std::vector<std::uint8_t> png = drive::EncodePng(image);
  // 33 bytes are the 8-byte signature plus the IHDR chunk: length 4, type 4, body 13, CRC 4. IDAT
  // therefore has its length at 33, its type at 37 and its body at 41.
  ASSERT_GT(png.size(), 33u);
  ASSERT_EQ(std::memcmp(png.data() + 12, "IHDR", 4), 0);
  EXPECT_EQ(Be32(png.data() + 16), static_cast<std::uint32_t>(width));
  EXPECT_EQ(Be32(png.data() + 20), static_cast<std::uint32_t>(height));
  ASSERT_EQ(std::memcmp(png.data() + 37, "IDAT", 4), 0);
  const std::uint32_t idatLength = Be32(png.data() + 33);
  // The IDAT chunk's CRC covers type and body.
  EXPECT_EQ(Be32(png.data() + 41 + idatLength), static_cast<std::uint32_t>(crc32(0, png.data() + 37, idatLength + 4)));

  // Each row has one filter byte before its pixels, so a 1x1 image is 4 raw bytes.
  const std::size_t rawSize = static_cast<std::size_t>(width * 3 + 1) * static_cast<std::size_t>(height);
  // The 16 spare bytes let a slightly too long stream unpack, so that it fails on the length check
  // with both sizes shown.
  std::vector<std::uint8_t> raw(rawSize + 16);
  uLongf rawLength = static_cast<uLongf>(raw.size());
  // Z_OK also covers the zlib header and the Adler checksum at the end of the stream, which
  // uncompress verifies.
  ASSERT_EQ(uncompress(raw.data(), &rawLength, png.data() + 41, idatLength), Z_OK);
  ASSERT_EQ(rawLength, rawSize);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = raw.data() + static_cast<std::size_t>(y) * (width * 3 + 1);
    ASSERT_EQ(row[0], 0) << "row filter";
    ASSERT_EQ(std::memcmp(row + 1, image.rgb.data() + static_cast<std::size_t>(y) * width * 3, width * 3), 0) << y;
  }
  const std::size_t end = 41 + idatLength + 4;
  // IEND has no body and takes 12 bytes; the exact size proves that nothing follows it.
  ASSERT_EQ(png.size(), end + 12);
  EXPECT_EQ(std::memcmp(png.data() + end + 4, "IEND", 4), 0);

  drive::tagRgbImage back;
  ASSERT_TRUE(drive::DecodeStoredPng(png.data(), png.size(), back));
  EXPECT_EQ(back.width, width);
  EXPECT_EQ(back.height, height);
  EXPECT_EQ(back.rgb, image.rgb);
  EXPECT_EQ(back.Pixel(width - 1, height - 1), image.Pixel(width - 1, height - 1));
}

// 1x1; 28x771 = 85 x 771 = 65535 raw bytes (one full block); 7282x3 = 21847 x 3 = 65541 (just
// over one block); 200x200 = 120200 bytes (two blocks).
INSTANTIATE_TEST_SUITE_P(Sizes, PngSizes,
                         testing::Values(std::make_pair(1, 1), std::make_pair(28, 771), std::make_pair(7282, 3),
                                         std::make_pair(200, 200)));

TEST(PngEncode, RefusesBadImages) {
  drive::tagRgbImage image = Gradient(4, 4);
  // 4x4 pixels need 48 bytes, and this leaves 47.
  image.rgb.pop_back();
  EXPECT_TRUE(drive::EncodePng(image).empty());
  // Zero size and zero bytes agree with each other, yet an image without pixels is still refused.
  drive::tagRgbImage empty;
  EXPECT_TRUE(drive::EncodePng(empty).empty());
}

TEST(PngDecode, RefusesDamageAndLeavesImageAlone) {
  const std::vector<std::uint8_t> good = drive::EncodePng(Gradient(5, 4));
  drive::tagRgbImage image;
  // A marker value: had any refused decode written to the image, 99 would be gone at the end.
  image.width = 99;
  struct tagDamage {
    const char* what;
    std::size_t at;
  };
  // Signature, IHDR size field, IHDR width, the stored block's length, a pixel (Adler and CRC),
  // the IEND type.
  const tagDamage damages[] = {{"signature", 1}, {"ihdr length", 11},  {"width", 19},
                               {"block length", 44}, {"pixel", 60}, {"iend", good.size() - 7}};
  for (const tagDamage& d : damages) {
    std::vector<std::uint8_t> bad = good;
    // One flipped bit is enough. At 19 the width goes from 5 to 4; at 44, the low byte of the
    // block length, 64 raw bytes (4 rows of 16) become 65.
    bad[d.at] ^= 0x01;
    EXPECT_FALSE(drive::DecodeStoredPng(bad.data(), bad.size(), image)) << d.what;
  }
  // The cuts leave nothing, the signature alone, an IHDR chunk broken off inside its CRC, and a
  // file short of its very last byte.
  for (std::size_t cut : {std::size_t{0}, std::size_t{8}, std::size_t{30}, good.size() - 1})
    EXPECT_FALSE(drive::DecodeStoredPng(good.data(), cut, image)) << "cut at " << cut;
  EXPECT_EQ(image.width, 99);
  EXPECT_TRUE(image.rgb.empty());
}

}  // namespace
