/*
 * Copies the options store into one tagRoomOptions value: flags are flattened to 0 or 1, and
 * global, per-kind and per-server settings are joined into a single set of seat rules.
 */
#include "lobby/rooms/room_options.h"

#include <cstring>

tagRoomOptions RoomOptionsFrom(const CGlobalSettings& settings, const CKindRuleSettings* kind,
                               const CServerSettings* server) {
  tagRoomOptions options = {};
  options.cbShowInOutMessage = settings.m_cbShowInOutMessage ? 1 : 0;
  const int invite = settings.m_nInviteMode;
  options.cbInviteMode =
      BYTE(invite == INVITE_FROM_FRIENDS || invite == INVITE_FROM_NOBODY ? invite : INVITE_FROM_ALL);
  options.crChat = settings.m_crChatTX;
  options.crName = settings.m_crMsgName;
  options.crSysHead = settings.m_crMsgSysHead;
  options.crSysText = settings.m_crMsgSysString;

  tagSeatRuleSettings& rules = options.rules;
  const CKindRuleSettings defaults(0, "");
  const CKindRuleSettings& k = kind != nullptr ? *kind : defaults;
  rules.cbLimitWin = k.m_cbLimitWin ? 1 : 0;
  rules.wWinRate = k.m_wWinRate;
  rules.cbLimitFlee = k.m_cbLimitFlee ? 1 : 0;
  rules.wFleeRate = k.m_wFleeRate;
  rules.cbLimitScore = k.m_cbLimitScore ? 1 : 0;
  rules.lMaxScore = k.m_lMaxScore;
  rules.lLessScore = k.m_lLessScore;
  // These two limits are global, so they hold even with a null kind. CheckSeatPlayer compares
  // cbLimitDetest with exactly 1, so a raw 2 passed through here would switch that rule off.
  rules.cbLimitDetest = settings.m_cbLimitDetest ? 1 : 0;
  rules.cbLimitSameIP = settings.m_cbLimitSameIP ? 1 : 0;
  if (server != nullptr) {
    rules.cbPasswordOn = server->m_cbPassOn ? 1 : 0;
    // The copy takes the destination's full size, so the source must be at least that long; the
    // last byte is then overwritten to end the string.
    static_assert(sizeof(rules.szOwnPassword) <= sizeof(server->m_szTablePass), "password sizes");
    std::memcpy(rules.szOwnPassword, server->m_szTablePass, sizeof(rules.szOwnPassword));
    rules.szOwnPassword[sizeof(rules.szOwnPassword) - 1] = '\0';
  }
  return options;
}
