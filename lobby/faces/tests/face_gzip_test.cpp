/*
 * Checks the unpacking of gzip-packed faces against fixtures whose original text can be generated
 * again, so the output is compared byte for byte. The same fixtures are then cut short, damaged
 * bit by bit and given wrong heads, and a refusal must leave the output empty where that is
 * checked. The last test feeds short hand-made deflate streams straight to the inflater, to reach
 * cases that the fixtures do not hold.
 */
#include "lobby/faces/face_gzip.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lobby/faces/tests/face_gzip_fixtures.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// What the fixtures were packed from: "face000,face001,..." with the counter wrapping at 97.
Bytes FixturePayload(int n) {
  std::string text;
  char item[16];
  for (int i = 0; i < n; ++i) {
    // Each item is 8 characters, so n items give 8 * n bytes and the 16-byte buffer has room for
    // the closing zero. Item 96 is "face096," and item 97 is "face000," again.
    std::snprintf(item, sizeof(item), "face%03d,", i % 97);
    text += item;
  }
  return Bytes(text.begin(), text.end());
}

// The array size is deduced from the argument, so a fixture's length need not be passed
// separately.
template <std::size_t N>
Bytes Of(const std::uint8_t (&data)[N]) {
  return Bytes(data, data + N);
}

struct tagFixture {
  const char* name;
  Bytes gzip;
  int count;
};

std::vector<tagFixture> Fixtures() {
  return {{"stored block", Of(kStoredGzip), kStoredCount},
          {"fixed codes", Of(kFixedGzip), kFixedCount},
          {"dynamic codes", Of(kDynamicGzip), kDynamicCount},
          {"name that climbs out of the folder", Of(kEvilNameGzip), kEvilNameCount}};
}

// Where the deflate stream starts: behind the 10-byte head and the file name.
std::size_t BodyStart(const Bytes& gzip) {
  // Fits the intact fixtures only: it counts on a head without other optional fields and on the
  // zero that ends the name.
  std::size_t at = 10;
  while (gzip[at] != 0) ++at;
  return at + 1;
}

TEST(FaceGzip, OnlyADeflateFileWithANameCountsAsPacked) {
  // 1F 8B marks gzip and the next 08 means deflate; the fourth byte holds the flags, where 08
  // announces a file name. Three bytes therefore cannot be enough to decide.
  const std::uint8_t named[] = {0x1F, 0x8B, 0x08, 0x08};
  const std::uint8_t plain[] = {0x1F, 0x8B, 0x08, 0x00};
  const std::uint8_t png[] = {0x89, 'P', 'N', 'G'};
  EXPECT_TRUE(IsPackedFace(named, 4));
  EXPECT_FALSE(IsPackedFace(plain, 4));
  EXPECT_FALSE(IsPackedFace(png, 4));
  EXPECT_FALSE(IsPackedFace(named, 3));
  EXPECT_FALSE(IsPackedFace(nullptr, 4));
}

TEST(FaceGzip, EveryBlockKindUnpacksToWhatWasPacked) {
  for (const tagFixture& f : Fixtures()) {
    Bytes out;
    ASSERT_TRUE(UnpackFaceGzip(f.gzip.data(), f.gzip.size(), 1 << 20, out)) << f.name;
    EXPECT_EQ(out, FixturePayload(f.count)) << f.name;
  }
}

TEST(FaceGzip, CrcIsTheStandardOne) {
  const std::string text = "123456789";
  // 0xCBF43926 is the published check value of CRC-32 for these nine digits.
  EXPECT_EQ(FaceCrc32(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 0xCBF43926u);
}

TEST(FaceGzip, OutputLimitIsKept) {
  // The fixtures are picked by position, 2 for dynamic codes and 0 for the stored block, so their
  // order in Fixtures matters. A limit equal to the payload size passes; one byte less is refused.
  const tagFixture f = Fixtures()[2];
  const std::size_t size = FixturePayload(f.count).size();
  Bytes out;
  EXPECT_TRUE(UnpackFaceGzip(f.gzip.data(), f.gzip.size(), size, out));
  EXPECT_FALSE(UnpackFaceGzip(f.gzip.data(), f.gzip.size(), size - 1, out));
  EXPECT_TRUE(out.empty());
  const tagFixture stored = Fixtures()[0];
  // This tests the limit only while the stored payload is over 100 bytes, which takes at least 13
  // items of 8 bytes.
  EXPECT_FALSE(UnpackFaceGzip(stored.gzip.data(), stored.gzip.size(), 100, out)) << "a stored block too";
}

TEST(FaceGzip, EveryTruncationIsRefused) {
  for (const tagFixture& f : Fixtures()) {
    // Runs from the empty input up to one byte short of the whole file, so each proper prefix is
    // tried.
    for (std::size_t n = 0; n < f.gzip.size(); ++n) {
      Bytes out;
      EXPECT_FALSE(UnpackFaceGzip(f.gzip.data(), n, 1 << 20, out)) << f.name << " cut at " << n;
      EXPECT_TRUE(out.empty());
    }
  }
}

// A flipped bit is refused, or it fell on the padding behind a block head or the end code and
// the face comes out whole: a damaged face is never kept.
TEST(FaceGzip, DamagedBodyOrTrailerIsRefused) {
  for (const tagFixture& f : Fixtures()) {
    const Bytes payload = FixturePayload(f.count);
    int refused = 0, flips = 0;
    // Starts behind the head, because a changed letter in the file name, for instance, is covered
    // by no checksum in the trailer.
    for (std::size_t at = BodyStart(f.gzip); at < f.gzip.size(); ++at) {
      for (int bit = 0; bit < 8; ++bit) {
        Bytes damaged = f.gzip;
        damaged[at] ^= std::uint8_t(1 << bit);
        Bytes out;
        const bool ok = UnpackFaceGzip(damaged.data(), damaged.size(), 1 << 20, out);
        ++flips;
        if (!ok) {
          ++refused;
          EXPECT_TRUE(out.empty());
        } else {
          EXPECT_EQ(out, payload) << f.name << " byte " << at << " bit " << bit;
          // The last 8 bytes are the CRC and the unpacked length, so a flip there can never pass
          // as harmless padding.
          EXPECT_LT(at, f.gzip.size() - 8) << "the trailer is always checked";
        }
      }
    }
    // Keeps the test from passing when damage goes unnoticed: of 1000 flips, more than 900 must be
    // refused.
    EXPECT_GT(refused, flips * 9 / 10) << f.name;
  }
}

TEST(FaceGzip, HeadsOutsideTheFormatAreRefused) {
  const Bytes good = Of(kFixedGzip);
  struct tagCase {
    const char* name;
    std::size_t at;
    std::uint8_t value;
  };
  // Each case changes one byte of a good file. 0x08 | 0x04 also announces an extra field, so the
  // first bytes of the name are taken for its length; 0x08 | 0x02 announces a head check, so two
  // bytes of the stream behind the name are taken for it.
  for (const tagCase& c : {tagCase{"not gzip", 0, 0x1E}, tagCase{"method other than deflate", 2, 0x07},
                           tagCase{"reserved flag", 3, 0x08 | 0x20}, tagCase{"extra field past the end", 3, 0x08 | 0x04},
                           tagCase{"head check that does not match", 3, 0x08 | 0x02}}) {
    Bytes bad = good;
    bad[c.at] = c.value;
    Bytes out;
    EXPECT_FALSE(UnpackFaceGzip(bad.data(), bad.size(), 1 << 20, out)) << c.name;
  }
  Bytes trailing = good;
  trailing.push_back(0);
  Bytes out;
  EXPECT_FALSE(UnpackFaceGzip(trailing.data(), trailing.size(), 1 << 20, out)) << "bytes after the trailer";
  // Keeps the 10-byte head, clears everything behind the flags and sets the name flag. The 30
  // letters have no closing zero, so the search for the name's end must stop at the end of the
  // input.
  Bytes unnamed(good.begin(), good.begin() + 10);
  std::fill(unnamed.begin() + 4, unnamed.end(), 0);
  unnamed[3] = 0x08;
  unnamed.insert(unnamed.end(), 30, 'a');  // a name that never ends
  EXPECT_FALSE(UnpackFaceGzip(unnamed.data(), unnamed.size(), 1 << 20, out));
}

TEST(FaceInflate, DistanceBeforeTheStartAndBadStoredLengthsAreRefused) {
  // Fixed block: literal 'a', then length 3 at distance 2, which reaches before the first byte.
  const std::uint8_t farBack[] = {0x4B, 0x04, 0x42, 0x00};
  Bytes out;
  std::size_t used = 0;
  EXPECT_FALSE(InflateRaw(farBack, sizeof(farBack), 100, out, used));
  // The same at distance 1 repeats the literal.
  const std::uint8_t repeat[] = {0x4B, 0x04, 0x02, 0x00};
  // 0x42 became 0x02, which turns distance code 1 (distance 2) into code 0 (distance 1). The copy
  // of length 3 then reads bytes it has just written, so one literal grows to four and the copying
  // must go forward byte by byte.
  ASSERT_TRUE(InflateRaw(repeat, sizeof(repeat), 100, out, used));
  EXPECT_EQ(out, (Bytes{'a', 'a', 'a', 'a'}));
  // Stored block whose length and its complement disagree.
  const std::uint8_t stored[] = {0x01, 0x03, 0x00, 0xFC, 0xFE, 'a', 'b', 'c'};
  // Length 3 is 03 00, so its complement must be FC FF; FC FE does not match.
  EXPECT_FALSE(InflateRaw(stored, sizeof(stored), 100, out, used));
  const std::uint8_t storedOk[] = {0x01, 0x03, 0x00, 0xFC, 0xFF, 'a', 'b', 'c'};
  ASSERT_TRUE(InflateRaw(storedOk, sizeof(storedOk), 100, out, used));
  EXPECT_EQ(out, (Bytes{'a', 'b', 'c'}));
  // One byte for the block head with its padding, four for the two lengths and three of data: 8
  // bytes used.
  EXPECT_EQ(used, sizeof(storedOk));
  // Block type 3 does not exist.
  const std::uint8_t reserved[] = {0x07, 0x00};
  // The low three bits of 0x07 are the final-block flag and type 3.
  EXPECT_FALSE(InflateRaw(reserved, sizeof(reserved), 100, out, used));
}

}  // namespace
