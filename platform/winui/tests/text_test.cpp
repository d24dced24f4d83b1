#include "platform/winui/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RoundTrip {
  const char* name;
  std::string gbk;  // literals are GBK in this build
  std::wstring wide;
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

class GbkConversion : public testing::TestWithParam<RoundTrip> {};

TEST_P(GbkConversion, RoundTripsBothWays) {
  const RoundTrip& c = GetParam();
  EXPECT_EQ(winui::GbkToWide(c.gbk), c.wide);
  EXPECT_EQ(winui::WideToGbk(c.wide), c.gbk);
}

INSTANTIATE_TEST_SUITE_P(Cases, GbkConversion,
                         testing::Values(RoundTrip{"Empty", "", L""},
                                         RoundTrip{"Ascii", "Room 12", L"Room 12"},
                                         RoundTrip{"Chinese", "中文标题", L"中文标题"},
                                         RoundTrip{"Mixed", "第3桌:张三", L"第3桌:张三"},
                                         RoundTrip{"FullWidthPunctuation", "确实要强退吗？", L"确实要强退吗？"}),
                         [](const testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

TEST(GbkConversion, LiteralsAreGbkBytes) {
  // The build compiles narrow literals to GBK; the whole layer relies on it.
  EXPECT_EQ(std::string("中文"), std::string("\xD6\xD0\xCE\xC4"));
}

TEST(GbkConversion, CharacterOutsideGbkBecomesQuestionMark) {
  const std::wstring smile = L"a\U0001F600b";  // a surrogate pair; GBK has no such character
  const std::string gbk = winui::WideToGbk(smile);
  ASSERT_FALSE(gbk.empty());
  EXPECT_EQ(gbk.front(), 'a');
  EXPECT_EQ(gbk.back(), 'b');
  EXPECT_NE(gbk.find('?'), std::string::npos);
}

TEST(GbkConversion, BrokenGbkKeepsTheRest) {
  // A lone lead byte in the middle must not lose the text around it.
  const std::wstring wide = winui::GbkToWide("ab\xD6" "cd");
  ASSERT_GE(wide.size(), 4u);
  EXPECT_EQ(wide.substr(0, 2), L"ab");
  EXPECT_EQ(wide.substr(wide.size() - 1), L"d");
}

TEST(Utf8Conversion, RoundTripsChinese) {
  const std::string utf8 = "\xE4\xB8\xAD\xE6\x96\x87";  // "中文" in UTF-8
  EXPECT_EQ(winui::Utf8ToWide(utf8), L"中文");
  EXPECT_EQ(winui::WideToUtf8(L"中文"), utf8);
}

}  // namespace
