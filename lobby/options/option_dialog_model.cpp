/*
 * Turns what the two option pages hold into checked values and moves them to and from the
 * settings. The Load calls copy the settings out for the controls, and the static Save calls build
 * a value struct without touching any setting. Confirm then writes both structs into the settings,
 * kind rules and server settings in memory; it does not save the profile.
 */
#include "lobby/options/option_dialog_model.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/gbk_field.h"

// "12.345" gives 1234, and text that does not start with a number gives 0 because strtod then
// returns 0.
WORD ParseRateText(const char* text) {
  if (text == nullptr) return 0;
  const double percent = std::strtod(text, nullptr);
  if (!(percent > 0)) return 0;  // negative, zero and NaN
  if (percent >= 100) return 10000;
  // A hair above the value keeps "0.29" from truncating to 28 through binary rounding.
  const double hundredths = std::floor(percent * 100 + 1e-6);
  // A value just under 100 can still reach 10000 through the small addition above.
  return hundredths >= 10000 ? WORD(10000) : WORD(hundredths);
}

void FormatRateText(WORD rate, char (&out)[16]) {
  std::snprintf(out, sizeof(out), "%.2f", rate * 0.01);
}

// "-12x" gives -12, and text without digits gives 0.
LONG ParseScoreText(const char* text) {
  if (text == nullptr) return 0;
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = false;
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  long long value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    // Capping after each digit keeps the next step at 21474836489 or less, so no length of input
    // overflows. The cap is one above the largest LONG so that the negative limit, -2147483648,
    // can still be reached.
    if (value > 2147483648LL) value = 2147483648LL;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) value = 2147483647LL;
  return LONG(value);
}

tagSystemPageValues CSystemOptionModel::LoadSystemPage() const {
  return {settings_.m_nAcountsRule, settings_.m_nInviteMode, settings_.m_cbShowInOutMessage, settings_.m_wBossHotKey};
}

// `values` is left untouched when there is no page. The last two limits come from the global
// settings, so they are shared by all kinds, unlike the rates and scores.
bool CSystemOptionModel::LoadTableRulePage(tagTableRuleValues& values) const {
  if (!HasTableRulePage()) return false;
  values = {};
  values.cbPassOn = server_->m_cbPassOn;
  gbk::CopyToField(values.szPassword, server_->m_szTablePass);
  values.cbLimitWin = kind_->m_cbLimitWin;
  values.wWinRate = kind_->m_wWinRate;
  values.cbLimitFlee = kind_->m_cbLimitFlee;
  values.wFleeRate = kind_->m_wFleeRate;
  values.cbLimitScore = kind_->m_cbLimitScore;
  values.lLessScore = kind_->m_lLessScore;
  values.lMaxScore = kind_->m_lMaxScore;
  values.cbLimitDetest = settings_.m_cbLimitDetest;
  values.cbLimitSameIP = settings_.m_cbLimitSameIP;
  return true;
}

// The first button that is set wins, and none set means the most restrictive choice: save nothing,
// invitations from nobody.
tagSystemPageValues CSystemOptionModel::SaveSystemPage(bool saveAccountAndPassword, bool saveAccountOnly,
                                                       bool inviteAll, bool inviteFriends, bool showInOut,
                                                       WORD hotKey) {
  tagSystemPageValues v;
  v.nAcountsRule = saveAccountAndPassword ? ACCOUNTS_SAVE_PASSWORD
                   : saveAccountOnly      ? ACCOUNTS_SAVE_ACCOUNT
                                          : ACCOUNTS_SAVE_NOTHING;
  v.nInviteMode = inviteAll ? INVITE_FROM_ALL : inviteFriends ? INVITE_FROM_FRIENDS : INVITE_FROM_NOBODY;
  v.cbShowInOutMessage = showInOut ? 1 : 0;
  v.wBossHotKey = hotKey;
  return v;
}

// Works on a local copy, so a failed check leaves the caller's `values` as they were.
tagPageCheck CSystemOptionModel::SaveTableRulePage(const tagTableRuleInput& input, tagTableRuleValues& values) {
  tagTableRuleValues v{};
  v.cbPassOn = input.passOn ? 1 : 0;
  v.cbLimitWin = input.limitWin ? 1 : 0;
  v.cbLimitFlee = input.limitFlee ? 1 : 0;
  v.cbLimitScore = input.limitScore ? 1 : 0;
  v.cbLimitDetest = input.limitDetest ? 1 : 0;
  v.cbLimitSameIP = input.limitSameIP ? 1 : 0;
  v.wWinRate = ParseRateText(input.winRate);
  v.wFleeRate = ParseRateText(input.fleeRate);
  v.lMaxScore = ParseScoreText(input.maxScore);
  v.lLessScore = ParseScoreText(input.lessScore);
  // Equal bounds are refused too, but only while the limit is switched on; with it off, any pair
  // is kept.
  if (v.cbLimitScore && v.lLessScore >= v.lMaxScore)
    return {false, "积分限制范围参数不正确，请正确设置积分限制范围！", IDC_MAX_SCORE};
  gbk::CopyToField(v.szPassword, input.password);
  // Tests the copied field, so the check sees the text that would be kept.
  if (v.cbPassOn && v.szPassword[0] == '\0') return {false, "桌子携带密码没有设置，请输入设置桌子携带密码！", IDC_TABLE_PASSWORD};
  values = v;
  return {true, "", 0};
}

bool CSystemOptionModel::Confirm(const tagSystemPageValues& system, const tagTableRuleValues* table) {
  // Must be taken before the new key overwrites the old one below.
  const bool keyChanged = settings_.m_wBossHotKey != system.wBossHotKey;
  if (system.nAcountsRule >= ACCOUNTS_SAVE_NOTHING && system.nAcountsRule <= ACCOUNTS_SAVE_PASSWORD)
    settings_.m_nAcountsRule = system.nAcountsRule;
  if (system.nInviteMode >= INVITE_FROM_ALL && system.nInviteMode <= INVITE_FROM_NOBODY)
    settings_.m_nInviteMode = system.nInviteMode;
  settings_.m_cbShowInOutMessage = system.cbShowInOutMessage ? 1 : 0;
  settings_.m_wBossHotKey = system.wBossHotKey;
  // Without table values or without the page, the rules and the table password stay unchanged.
  if (table != nullptr && HasTableRulePage()) {
    server_->m_cbPassOn = table->cbPassOn;
    gbk::CopyToField(server_->m_szTablePass, table->szPassword);
    kind_->m_cbLimitWin = table->cbLimitWin;
    // Rates are held to 10000 (100 %) here as well, since the struct need not come from
    // SaveTableRulePage.
    kind_->m_wWinRate = table->wWinRate <= 10000 ? table->wWinRate : WORD(10000);
    kind_->m_cbLimitFlee = table->cbLimitFlee;
    kind_->m_wFleeRate = table->wFleeRate <= 10000 ? table->wFleeRate : WORD(10000);
    kind_->m_cbLimitScore = table->cbLimitScore;
    kind_->m_lLessScore = table->lLessScore;
    kind_->m_lMaxScore = table->lMaxScore;
    settings_.m_cbLimitDetest = table->cbLimitDetest;
    settings_.m_cbLimitSameIP = table->cbLimitSameIP;
  }
  return keyChanged;
}
