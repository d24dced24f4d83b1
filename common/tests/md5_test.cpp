/*
 * Checks the digest code against known text and digest pairs, then against itself. The one-call
 * helper serves as the reference for the same data fed to the class in small parts, and a reset
 * object must forget what it was fed before.
 */
#include "common/md5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Vector {
  const char* text;
  const char* digest;
};

// The reference vectors of the MD5 definition.
const Vector kVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

class MD5Vectors : public ::testing::TestWithParam<Vector> {};

TEST_P(MD5Vectors, HexTextMatchesReference) {
  char text[33];
  // The array holds 32 hex digits and a NUL. Filling it with 'x' keeps a leftover zero from ending
  // the text by chance.
  std::memset(text, 'x', sizeof(text));
  MD5HexText(GetParam().text, text);
  EXPECT_STREQ(text, GetParam().digest);
}

INSTANTIATE_TEST_SUITE_P(Reference, MD5Vectors, ::testing::ValuesIn(kVectors));

// Padding crosses into a second block from 56 bytes on; feeding it in parts must not matter.
TEST(MD5, PiecewiseUpdatesEqualOneUpdateAcrossBlockEdges) {
  // 55 bytes plus the 0x80 mark and the 8-byte length fill one 64-byte block exactly; 119 and 120
  // are the same edge one block later.
  for (std::size_t length : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u}) {
    std::string data;
    for (std::size_t i = 0; i < length; ++i) data.push_back(char('A' + i % 23));
    char whole[33];
    MD5HexText(data.data(), data.size(), whole);

    CMD5 md5;
    // Steps of 7 do not divide 64, so a part can straddle a block edge, as the bytes 63 to 69 do.
    for (std::size_t i = 0; i < length; i += 7) md5.Update(data.data() + i, std::min<std::size_t>(7, length - i));
    BYTE digest[16];
    md5.Final(digest);
    char parts[33];
    // Each call writes two digits and a NUL that the next call overwrites; the last NUL lands in
    // parts[32].
    for (int i = 0; i < 16; ++i) std::snprintf(parts + i * 2, 3, "%02x", digest[i]);
    EXPECT_STREQ(parts, whole) << "length " << length;
  }
}

TEST(MD5, ResetStartsAFreshDigest) {
  CMD5 md5;
  md5.Update("garbage", 7);
  md5.Reset();
  md5.Update("abc", 3);
  BYTE digest[16];
  md5.Final(digest);
  EXPECT_EQ(digest[0], 0x90);
  EXPECT_EQ(digest[15], 0x72);
}

}  // namespace
