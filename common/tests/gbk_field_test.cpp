#include "common/gbk_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// "中文" in GBK: two characters of two bytes each.
const char kZhongWen[] = "\xD6\xD0\xCE\xC4";

struct FitCase {
  const char* name;
  std::string text;
  std::size_t limit;
  std::size_t expected;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class GbkFitLength : public testing::TestWithParam<FitCase> {};

TEST_P(GbkFitLength, CutsOnCharacterBoundary) {
  const FitCase& c = GetParam();
  EXPECT_EQ(gbk::FitLength(c.text.data(), c.text.size(), c.limit), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GbkFitLength,
    testing::Values(
        FitCase{"AsciiCutAnywhere", "abcdef", 4, 4},
        FitCase{"FitsWhole", "ab\xD6\xD0", 10, 4},
        FitCase{"LimitInsideCharacterBacksOff", "ab\xD6\xD0", 3, 2},
        FitCase{"LimitOnBoundary", "\xD6\xD0\xCE\xC4", 2, 2},
        FitCase{"OddLimitAfterChinese", "\xD6\xD0\xCE\xC4", 3, 2},
        FitCase{"LoneLeadAtEndDropped", "ab\xD6", 10, 2},
        // 0x7F and bytes below 0x40 are no trail bytes: the lead stands alone, one byte wide, but
        // a cut right behind it leaves it out (a NUL or whatever follows would pair with it).
        FitCase{"LeadWithInvalidTrailIsOneByte", "\xB0" "0", 2, 2},
        FitCase{"LoneLeadNotLeftAtTheCut", "\xB0" "0", 1, 0},
        FitCase{"LoneLeadNotLeftAtTheCutInside", "a\xB0" "0b", 2, 1},
        FitCase{"LeadWithDelTrailIsOneByte", "\xB0\x7F" "x", 2, 2},
        // 0x40 is a valid trail: the pair stays together.
        FitCase{"LowTrailKeptWithLead", "\x81\x40", 1, 0},
        FitCase{"ZeroLimit", "abc", 0, 0},
        FitCase{"EmptyText", "", 5, 0}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST(GbkField, CopyKeepsWholeCharactersAndZeroFills) {
  char field[6];
  std::memset(field, 'X', sizeof(field));
  // "a中文" needs 5 bytes + NUL = 6: fits exactly.
  EXPECT_EQ(gbk::CopyToField(field, sizeof(field), (std::string("a") + kZhongWen).c_str()), 5u);
  EXPECT_EQ(std::memcmp(field, "a\xD6\xD0\xCE\xC4", 6), 0);

  // "ab中文" needs 7 bytes: the second character would be split, so it is left out whole.
  std::memset(field, 'X', sizeof(field));
  EXPECT_EQ(gbk::CopyToField(field, sizeof(field), (std::string("ab") + kZhongWen).c_str()), 4u);
  const char expected[6] = {'a', 'b', '\xD6', '\xD0', 0, 0};
  EXPECT_EQ(std::memcmp(field, expected, sizeof(field)), 0) << "rest of the field must be zero";
}

TEST(GbkField, CopyEdgeFields) {
  char one[1] = {'X'};
  EXPECT_EQ(gbk::CopyToField(one, sizeof(one), kZhongWen), 0u);
  EXPECT_EQ(one[0], '\0');

  char untouched[2] = {'X', 'Y'};
  EXPECT_EQ(gbk::CopyToField(untouched, 0, "abc"), 0u);
  EXPECT_EQ(untouched[0], 'X');

  char field[4];
  EXPECT_EQ(gbk::CopyToField(field, sizeof(field), nullptr), 0u);
  EXPECT_EQ(std::memcmp(field, "\0\0\0\0", 4), 0);
}

struct EndCase {
  const char* name;
  std::string field;  // the whole field as it came, NUL or not
  std::string expected;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class GbkEndField : public testing::TestWithParam<EndCase> {};

TEST_P(GbkEndField, EndsOnWholeCharactersAndZeroFills) {
  const EndCase& c = GetParam();
  std::string field = c.field;
  EXPECT_EQ(gbk::EndField(field.data(), field.size()), c.expected.size());
  EXPECT_EQ(std::string(field.c_str()), c.expected);
  EXPECT_EQ(field.find_first_not_of('\0', c.expected.size()), std::string::npos) << "the rest must be zero";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GbkEndField,
    testing::Values(EndCase{"EndedTextKept", std::string("ab\0zz", 5), "ab"},
                    EndCase{"AsciiFillingTheFieldLosesItsLastByte", "abcd", "abc"},
                    EndCase{"CharacterAtTheEndGoesWhole", "a\xD6\xD0\xCE\xC4", "a\xD6\xD0"},
                    EndCase{"CharactersFillingTheField", "\xD6\xD0\xCE\xC4", "\xD6\xD0"},
                    EndCase{"OddFieldOfCharacters", "\xD6\xD0\xCE\xC4x", "\xD6\xD0\xCE\xC4"},
                    EndCase{"LoneLeadBeforeTheNulDropped", std::string("ab\xD6\0", 4), "ab"},
                    EndCase{"OneByteField", "\xD6", ""}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST(GbkField, FieldLengthStopsAtNulOrEnd) {
  const char withNul[5] = {'a', 'b', 0, 'c', 'd'};
  EXPECT_EQ(gbk::FieldLength(withNul, sizeof(withNul)), 2u);
  const char full[3] = {'a', 'b', 'c'};  // no NUL: outside input must not be read past the field
  EXPECT_EQ(gbk::FieldLength(full, sizeof(full)), 3u);
  EXPECT_EQ(gbk::FieldLength(nullptr, 3), 0u);
}

}  // namespace
