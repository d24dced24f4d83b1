/*
 * Runs one parameterized check over known pairs of text and digest, comparing the whole string so
 * that a wrong digit, letter case or length fails.
 */
#include "platform/orvane/md5_encrypt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct tagDigestCase {
  const char* text;
  const char* digest;
};

class MD5EncryptTest : public ::testing::TestWithParam<tagDigestCase> {};

TEST_P(MD5EncryptTest, GivesLowercaseHexOfTheDigest) {
  // 32 digits plus the terminating NUL, which the std::string built from out below needs to find
  // the end.
  char out[33];
  CMD5Encrypt::EncryptData(GetParam().text, out);
  EXPECT_EQ(std::string(GetParam().digest), std::string(out));
}

// RFC 1321 test suite values; a null text digests as the empty one.
INSTANTIATE_TEST_SUITE_P(Vectors, MD5EncryptTest,
                         ::testing::Values(tagDigestCase{"", "d41d8cd98f00b204e9800998ecf8427e"},
                                           tagDigestCase{nullptr, "d41d8cd98f00b204e9800998ecf8427e"},
                                           tagDigestCase{"abc", "900150983cd24fb0d6963f7d28e17f72"},
                                           tagDigestCase{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"}));

}  // namespace
