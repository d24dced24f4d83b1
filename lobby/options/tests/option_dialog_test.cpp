/*
 * Runs the option dialog's model without a window. The text parsers are checked first, then the
 * model's cycle: load page values, turn typed input into values or into a refusal with a message
 * and a field to focus, and apply both pages to the settings on Confirm. The fixture keeps
 * settings over a memory profile and a fake protector, plus one game kind and one server to stand
 * for a room.
 */
#include "lobby/options/option_dialog_model.h"

#include <gtest/gtest.h>

#include <string>

#include "lobby/options/memory_profile.h"
#include "lobby/options/tests/fake_protector.h"
#include "lobby/serverlist/tests/serverlist_fakes.h"

namespace {

// `text` is what a player types, `rate` the hundredths of a percent it becomes, `shown` the text
// made back from `rate`.
struct RateCase {
  const char* text;
  WORD rate;
  const char* shown;
};

class RateTextTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(RateTextTest, TypedPercentBecomesHundredths) {
  const RateCase& c = GetParam();
  // Decimals past the second are dropped, not rounded: "12.345" gives 1234. "0.29" must give 29
  // although 0.29 * 100 falls just under 29 in a double.
  EXPECT_EQ(ParseRateText(c.text), c.rate);
  char shown[16];
  FormatRateText(c.rate, shown);
  EXPECT_STREQ(shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Rates, RateTextTest,
                         ::testing::Values(RateCase{"12.345", 1234, "12.34"}, RateCase{"0.29", 29, "0.29"},
                                           RateCase{"50", 5000, "50.00"}, RateCase{"100", 10000, "100.00"},
                                           RateCase{"250", 10000, "100.00"}, RateCase{"-3", 0, "0.00"},
                                           RateCase{"abc", 0, "0.00"}, RateCase{"", 0, "0.00"},
                                           RateCase{"nan", 0, "0.00"}, RateCase{"99.999", 9999, "99.99"}));

TEST(ScoreText, SignedAndHeldInRange) {
  EXPECT_EQ(ParseScoreText(" -120"), -120);
  EXPECT_EQ(ParseScoreText("+5x"), 5);
  // Digits beyond the int range stop at its limits rather than wrapping.
  EXPECT_EQ(ParseScoreText("99999999999"), 2147483647);
  EXPECT_EQ(ParseScoreText("-99999999999"), -2147483647 - 1);
  EXPECT_EQ(ParseScoreText("x1"), 0);
  EXPECT_EQ(ParseScoreText(nullptr), 0);
}

// `profile` and `protector` stand before `settings`, and `kind` before `server`, because members
// are built in that order and the later ones take the earlier.
class OptionDialogTest : public ::testing::Test {
 protected:
  OptionDialogTest()
      : kind(nullptr, MakeKind(1, 10, "斗地主", "Dove.exe")), server(nullptr, &kind, MakeServer(10, 1, 0, 1, "s")) {}

  // A page that is accepted as it stands, for tests to alter. The fifth flag, limitDetest, is the
  // one left false, so a mix-up with its neighbours shows after Confirm.
  tagTableRuleInput Input() const {
    return {true, true, true, true, false, true, "12.345", "100", "-50", "900", "pw"};
  }

  CMemoryProfile profile;
  CFakeProtector protector;
  CGlobalSettings settings{profile, protector};
  CListKind kind;
  CListServer server;
};

TEST_F(OptionDialogTest, TableRulePageNeedsARoomInFront) {
  CSystemOptionModel hall(settings, nullptr, nullptr);
  EXPECT_FALSE(hall.HasTableRulePage());
  tagTableRuleValues values;
  EXPECT_FALSE(hall.LoadTableRulePage(values));
  // Rules for the kind alone are not enough: the page needs the server's settings too.
  CSystemOptionModel half(settings, settings.FindKindRules(&kind), nullptr);
  EXPECT_FALSE(half.HasTableRulePage());
  CSystemOptionModel room(settings, settings.FindKindRules(&kind), settings.FindServerSettings(&server));
  EXPECT_TRUE(room.HasTableRulePage());
  ASSERT_TRUE(room.LoadTableRulePage(values));
  EXPECT_EQ(values.wFleeRate, 5000);
  EXPECT_EQ(values.cbLimitDetest, 1);
}

TEST_F(OptionDialogTest, ScoreRangeMustBeOpenWhenLimited) {
  tagTableRuleInput input = Input();
  // The lower bound must lie below the upper: 100 to 100 is refused while the limit is on and
  // accepted once it is off.
  input.lessScore = "100";
  input.maxScore = "100";
  tagTableRuleValues values{};
  values.wWinRate = 77;
  tagPageCheck check = CSystemOptionModel::SaveTableRulePage(input, values);
  EXPECT_FALSE(check.ok);
  EXPECT_EQ(std::string(check.message), "积分限制范围参数不正确，请正确设置积分限制范围！");
  EXPECT_EQ(check.focus, IDC_MAX_SCORE);
  EXPECT_EQ(values.wWinRate, 77);  // untouched
  input.limitScore = false;
  check = CSystemOptionModel::SaveTableRulePage(input, values);
  EXPECT_TRUE(check.ok);
  EXPECT_EQ(values.lMaxScore, 100);
}

TEST_F(OptionDialogTest, LockedTableNeedsAPassword) {
  tagTableRuleInput input = Input();
  input.password = "";
  tagTableRuleValues values{};
  const tagPageCheck check = CSystemOptionModel::SaveTableRulePage(input, values);
  EXPECT_FALSE(check.ok);
  EXPECT_EQ(std::string(check.message), "桌子携带密码没有设置，请输入设置桌子携带密码！");
  EXPECT_EQ(check.focus, IDC_TABLE_PASSWORD);
}

TEST_F(OptionDialogTest, ConfirmAppliesBothPages) {
  CKindRuleSettings* rules = settings.FindKindRules(&kind);
  CServerSettings* table = settings.FindServerSettings(&server);
  CSystemOptionModel model(settings, rules, table);
  // In 0x0270 the low byte 0x70 is the virtual key and the high byte 0x02 the modifier flags.
  const tagSystemPageValues system = CSystemOptionModel::SaveSystemPage(true, false, false, true, true, 0x0270);
  tagTableRuleValues values{};
  ASSERT_TRUE(CSystemOptionModel::SaveTableRulePage(Input(), values).ok);
  // True means the hot key differs from the one held before.
  EXPECT_TRUE(model.Confirm(system, &values));
  EXPECT_EQ(settings.m_nAcountsRule, ACCOUNTS_SAVE_PASSWORD);
  EXPECT_EQ(settings.m_nInviteMode, INVITE_FROM_FRIENDS);
  EXPECT_EQ(settings.m_cbShowInOutMessage, 1);
  EXPECT_EQ(settings.m_wBossHotKey, 0x0270);
  EXPECT_EQ(settings.m_cbLimitDetest, 0);
  EXPECT_EQ(settings.m_cbLimitSameIP, 1);
  EXPECT_EQ(rules->m_wWinRate, 1234);
  EXPECT_EQ(rules->m_wFleeRate, 10000);
  EXPECT_EQ(rules->m_lLessScore, -50);
  EXPECT_EQ(rules->m_lMaxScore, 900);
  EXPECT_EQ(table->m_cbPassOn, 1);
  EXPECT_STREQ(table->m_szTablePass, "pw");
  // The same key again needs no new registration.
  EXPECT_FALSE(model.Confirm(system, &values));
}

TEST_F(OptionDialogTest, SystemPageRadiosMapToRules) {
  EXPECT_EQ(CSystemOptionModel::SaveSystemPage(false, true, true, false, false, 1).nAcountsRule, ACCOUNTS_SAVE_ACCOUNT);
  const tagSystemPageValues none = CSystemOptionModel::SaveSystemPage(false, false, false, false, false, 1);
  EXPECT_EQ(none.nAcountsRule, ACCOUNTS_SAVE_NOTHING);
  EXPECT_EQ(none.nInviteMode, INVITE_FROM_NOBODY);
  CSystemOptionModel hall(settings, nullptr, nullptr);
  // Without a room there are no table values, so null goes in.
  hall.Confirm(none, nullptr);
  EXPECT_EQ(settings.m_nAcountsRule, ACCOUNTS_SAVE_NOTHING);
  EXPECT_EQ(hall.LoadSystemPage().nInviteMode, INVITE_FROM_NOBODY);
}

}  // namespace
