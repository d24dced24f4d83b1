// What the system configuration dialog edits and what its OK does. The system page is always
// offered; the table rule page only when the room in front passed its kind rules and server
// settings. Pages hand in what their controls hold; nothing reaches the options store until
// both pages have saved.
#pragma once

#include <cstddef>

#include "lobby/options/global_settings.h"

// Control ids the pages put the focus on when a check fails.
enum : int {
  IDC_TABLE_PASSWORD = 1004,
  IDC_MAX_SCORE = 1087,
};

// The system page's values.
struct tagSystemPageValues {
  int nAcountsRule;
  int nInviteMode;
  BYTE cbShowInOutMessage;
  WORD wBossHotKey;
};

// The table rule page's values.
struct tagTableRuleValues {
  BYTE cbPassOn;
  char szPassword[33];
  BYTE cbLimitWin;
  WORD wWinRate;
  BYTE cbLimitFlee;
  WORD wFleeRate;
  BYTE cbLimitScore;
  LONG lLessScore;
  LONG lMaxScore;
  BYTE cbLimitDetest;
  BYTE cbLimitSameIP;
};

// The table rule page's controls as typed.
struct tagTableRuleInput {
  bool passOn;
  bool limitWin;
  bool limitFlee;
  bool limitScore;
  bool limitDetest;
  bool limitSameIP;
  const char* winRate;    // percent, "12.34"
  const char* fleeRate;
  const char* lessScore;  // signed whole numbers
  const char* maxScore;
  const char* password;
};

struct tagPageCheck {
  bool ok;
  const char* message;  // shown with the information icon, no caption
  int focus;            // control to focus, 0 for none
};

// A rate typed in percent into hundredths of a percent: truncated and kept within 0 to 10000
// (100 % and more mean 10000, not a wrapped small rate).
WORD ParseRateText(const char* text);
// "%.2f" of the rate in percent.
void FormatRateText(WORD rate, char (&out)[16]);
// A signed whole number as typed (leading blanks, a sign, digits; the rest ignored), held
// within the range of LONG.
LONG ParseScoreText(const char* text);

class CSystemOptionModel {
 public:
  // `kind` and `server` are those of the room in front, or both null.
  CSystemOptionModel(CGlobalSettings& settings, CKindRuleSettings* kind, CServerSettings* server)
      : settings_(settings), kind_(kind), server_(server) {}

  bool HasTableRulePage() const { return kind_ != nullptr && server_ != nullptr; }

  tagSystemPageValues LoadSystemPage() const;
  // False when there is no table rule page.
  bool LoadTableRulePage(tagTableRuleValues& values) const;

  // The system page's radio buttons and check box as they stand.
  static tagSystemPageValues SaveSystemPage(bool saveAccountAndPassword, bool saveAccountOnly, bool inviteAll,
                                            bool inviteFriends, bool showInOut, WORD hotKey);
  // Checks the typed rules; on success `values` holds them.
  static tagPageCheck SaveTableRulePage(const tagTableRuleInput& input, tagTableRuleValues& values);

  // OK, after both pages saved: the values go to the options, the kind rules and the server
  // settings. True when the boss key changed (it must be registered again).
  bool Confirm(const tagSystemPageValues& system, const tagTableRuleValues* table);

 private:
  CGlobalSettings& settings_;
  CKindRuleSettings* kind_;
  CServerSettings* server_;
};
