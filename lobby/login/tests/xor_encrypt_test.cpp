/*
 * Checks the older password encoding in both directions: texts survive a round trip under several
 * seeds, and values that are malformed or do not fit decode to length 0 and an empty string.
 */
#include "lobby/login/xor_encrypt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(XorEncrypt, DecodesWhatItEncodes) {
  for (const char* text : {"a", "password", "密码123", "127.0.0.1", "abcdefghijklmnopqrstuvwxyz012345"}) {
    SCOPED_TRACE(text);
    for (BYTE seed : {BYTE(0), BYTE(0x3C), BYTE(0xFF)}) {
      char encoded[128];
      const std::size_t n = CXOREncrypt::EncryptData(text, encoded, sizeof(encoded), seed);
      // Four characters of head and two per byte: "password" gives 4 + 16 = 20.
      ASSERT_EQ(n, 4 + 2 * std::strlen(text));
      EXPECT_EQ(std::string(encoded).find(text), std::string::npos);
      char decoded[33];
      EXPECT_EQ(CXOREncrypt::CrevasseData(encoded, decoded, sizeof(decoded)), std::strlen(text));
      EXPECT_STREQ(decoded, text);
    }
  }
}

TEST(XorEncrypt, RefusesWhatIsNotAnEncodedValue) {
  char encoded[128];
  CXOREncrypt::EncryptData("secret", encoded, sizeof(encoded));
  // Cutting or adding one encoded byte must both be refused, so the text has to agree exactly with
  // the length it states.
  std::string truncated(encoded, std::strlen(encoded) - 2);
  std::string longer = std::string(encoded) + "00";
  std::string badDigit = encoded;
  badDigit[6] = 'G';
  std::string zeroLength = "3C00";
  const std::string cases[] = {"", "plain text", truncated, longer, badDigit, zeroLength, "3C"};
  for (const std::string& value : cases) {
    SCOPED_TRACE(value);
    char decoded[33];
    // Filled with a visible letter, so the empty string can only come from the decoder writing its
    // terminator.
    std::memset(decoded, 'z', sizeof(decoded));
    EXPECT_EQ(CXOREncrypt::CrevasseData(value.c_str(), decoded, sizeof(decoded)), 0u);
    EXPECT_STREQ(decoded, "");
  }
}

TEST(XorEncrypt, DecodedTextMustFitAndHoldNoNul) {
  char encoded[128];
  // 33 characters need 34 bytes with the terminator, so the 33-byte buffer is refused as a whole
  // rather than cut, and the 64-byte one works.
  ASSERT_GT(CXOREncrypt::EncryptData(std::string(33, 'x').c_str(), encoded, sizeof(encoded)), 0u);
  char decoded[33];
  EXPECT_EQ(CXOREncrypt::CrevasseData(encoded, decoded, sizeof(decoded)), 0u);
  char wide[64];
  EXPECT_EQ(CXOREncrypt::CrevasseData(encoded, wide, sizeof(wide)), 33u);
  // Encoding into a buffer too small writes nothing.
  char small[8];
  EXPECT_EQ(CXOREncrypt::EncryptData("abc", small, sizeof(small)), 0u);
  EXPECT_STREQ(small, "");
}

}  // namespace
