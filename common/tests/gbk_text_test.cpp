/*
 * Copies short GBK strings into small arrays and compares what is left, so a two-byte character at
 * the cut must go in whole or not at all.
 */
#include "common/gbk_text.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(GbkText, CutNeverSplitsACharacter) {
  // "中文" is D6 D0 CE C4 in GBK.
  const char text[] = "a\xD6\xD0\xCE\xC4";
  char field4[4];
  CopyGbkText(field4, text);
  EXPECT_STREQ(field4, "a\xD6\xD0") << "room for 3 bytes: the second character must not be halved";
  char field3[3];
  CopyGbkText(field3, text);
  EXPECT_STREQ(field3, "a");
  char big[16];
  CopyGbkText(big, text);
  EXPECT_STREQ(big, text);
}

TEST(GbkText, DanglingLeadByteAtEndIsDropped) {
  char field[8];
  CopyGbkText(field, "ab\xD6");
  EXPECT_STREQ(field, "ab");
  // A limit beyond the text is harmless: the pair and the 'x' give 3.
  EXPECT_EQ(GbkPrefixLength("\xD6\xD0x", 10), 3u);
}
