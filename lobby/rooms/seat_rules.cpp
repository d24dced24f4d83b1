/*
 * Judges players at a table against the own user's limits, and converts rules, seat requests, chat
 * lines and the room logon to and from their wire records. CheckSeatPlayer works on rates derived
 * from the user's counts, and its result selects a message through SeatRefusalFormat. The builders
 * start from a zeroed record, so filler and unused text bytes go out as zero. Those for
 * variable-length bodies return the number of bytes to send, which is less than the record size
 * for short texts.
 */
#include "lobby/rooms/seat_rules.h"

#include <cstring>

#include "common/gbk_field.h"

namespace {

long long Count(LONG value) { return value > 0 ? value : 0; }

long long PlayCount(const tagUserData& user) {
  return Count(user.lWins) + Count(user.lLosses) + Count(user.lDraws) + Count(user.lEscapes);
}

// Multiplies before dividing, as 3 / 4 alone would give 0: 3 wins in 4 games give 30000 / 4 =
// 7500. The fraction is dropped, and since part is one of the counts summed in whole, the result
// stays within 10000 and fits a WORD.
WORD Rate(long long part, long long whole) {
  if (whole <= 0) return 0;
  return WORD(part * SR_RATE_FULL / whole);
}

}  // namespace

WORD WinRateOf(const tagUserData& user) { return Rate(Count(user.lWins), PlayCount(user)); }

WORD FleeRateOf(const tagUserData& user) { return Rate(Count(user.lEscapes), PlayCount(user)); }

// The order decides which refusal is reported when several rules are broken. With 1 win in 4 games
// the rate is 2500: a limit of 2500 passes, 2501 gives WinRateLow. A player without games has win
// rate 0 and so fails any win limit above 0.
enSeatRefusal CheckSeatPlayer(const tagSeatRuleSettings& rules, const tagUserData& other) {
  if (rules.cbLimitDetest == 1 && other.cbRelation == RELATION_DETESTED) return enSeatRefusal::Detested;
  if (rules.cbLimitWin && WinRateOf(other) < rules.wWinRate) return enSeatRefusal::WinRateLow;
  // No games means no flee rate to judge. Rounding down also lets 1 escape in 20000 games pass a
  // limit of 0.
  if (rules.cbLimitFlee && PlayCount(other) > 0) {
    const WORD flee = FleeRateOf(other);
    if (flee != 0 && flee > rules.wFleeRate) return enSeatRefusal::FleeRateHigh;
  }
  if (rules.cbLimitScore) {
    if (other.lPoints > rules.lMaxScore) return enSeatRefusal::ScoreHigh;
    if (other.lPoints < rules.lLessScore) return enSeatRefusal::ScoreLow;
  }
  return enSeatRefusal::None;
}

const char* SeatRefusalFormat(enSeatRefusal refusal) {
  switch (refusal) {
    case enSeatRefusal::Detested: return "你设置了不与不受欢迎的玩家游戏，此桌有你不欢迎的玩家 [ %s ] ！";
    case enSeatRefusal::WinRateLow: return "[ %s ] 的胜率太低了，与你的设置不符！";
    case enSeatRefusal::FleeRateHigh: return "[ %s ] 的逃跑率太高了，与你的设置不符！";
    case enSeatRefusal::ScoreHigh: return "[ %s ] 的积分太高了，与你的设置不符！";
    case enSeatRefusal::ScoreLow: return "[ %s ] 的积分太低了，与你的设置不符！";
    case enSeatRefusal::None: break;
  }
  return nullptr;
}

// cbLimitDetest has no field in the record, so that rule is applied only by CheckSeatPlayer. Rates
// above 10000 are cut to 10000.
tagSeatRules BuildSeatRules(const tagSeatRuleSettings& rules) {
  tagSeatRules out{};
  out.cbPasswordOn = rules.cbPasswordOn;
  out.cbLimitWin = rules.cbLimitWin;
  out.cbLimitFlee = rules.cbLimitFlee;
  out.cbLimitScore = rules.cbLimitScore;
  out.cbLimitSameIP = rules.cbLimitSameIP;
  out.wWinRate = rules.wWinRate > SR_RATE_FULL ? SR_RATE_FULL : rules.wWinRate;
  out.wFleeRate = rules.wFleeRate > SR_RATE_FULL ? SR_RATE_FULL : rules.wFleeRate;
  out.lMaxScore = rules.lMaxScore;
  out.lLessScore = rules.lLessScore;
  // One byte longer than the field and zeroed, so the copy is terminated even when szOwnPassword
  // has no NUL in its 33 bytes.
  char password[RS_PASSWORD_LEN + 1] = {};
  std::memcpy(password, rules.szOwnPassword, gbk::FieldLength(rules.szOwnPassword, sizeof(rules.szOwnPassword)));
  gbk::CopyToField(out.szPassword, password);
  return out;
}

WORD BuildSeatRequest(WORD table, WORD chair, const char* password, tagSeatRequest* out) {
  *out = tagSeatRequest{};
  out->wTableNo = table;
  out->wSeatNo = chair;
  // n excludes the NUL: "abc" gives cbPasswordLen 4 and 9 bytes to send, an empty password 1 and
  // 6.
  const std::size_t n = gbk::CopyToField(out->szPassword, password != nullptr ? password : "");
  out->cbPasswordLen = BYTE(n + 1);
  return WORD(RS_SEAT_REQUEST_HEAD + n + 1);
}

WORD BuildChatLine(DWORD sender, DWORD target, COLORREF color, const char* text, tagChatLine* out) {
  *out = tagChatLine{};
  // The record is already cleared here, and the 0 tells the caller that there is nothing to send.
  if (text == nullptr || text[0] == '\0') return 0;
  const std::size_t n = gbk::CopyToField(out->szText, text);
  out->wTextLen = WORD(n + 1);
  out->crColor = color;
  out->dwSenderID = sender;
  out->dwTargetID = target;
  return WORD(RS_CHAT_HEAD + n + 1);
}

bool WhisperTextAllowed(const char* text) {
  if (text == nullptr) return false;
  if (std::strstr(text, "{\\rtf") != nullptr) return false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    // Bytes 0x80 to 0xFE pass because they form the two-byte GBK characters.
    if (*p == '\r' || *p == '\n' || (*p >= 0x80 && *p <= 0xFE)) continue;
    if (*p < 30 || *p == 0xFF) return false;
  }
  return true;
}

// Works on a local copy, so `out` is untouched when the body is refused.
bool ReadChatLine(const BYTE* body, WORD size, bool needEnd, tagChatLine* out) {
  if (body == nullptr || size < RS_CHAT_HEAD) return false;
  tagChatLine line{};
  std::memcpy(&line, body, RS_CHAT_HEAD);
  // The length must match the size and fit the text field.
  if (line.wTextLen == 0 || line.wTextLen > RS_CHAT_TEXT_MAX || size != RS_CHAT_HEAD + line.wTextLen) return false;
  // The size check above makes this the last text byte: wTextLen 3 needs size 19, and the byte is
  // body[18].
  if (needEnd && body[size - 1] != 0) return false;
  std::memcpy(line.szText, body + RS_CHAT_HEAD, line.wTextLen);
  gbk::EndField(line.szText, line.wTextLen);
  *out = line;
  return true;
}

tagRoomLogon BuildRoomLogon(DWORD userId, const char* passwordDigest, const tagMachineSerial& serial) {
  tagRoomLogon out{};
  out.dwLobbyVersion = LS_LOBBY_VERSION;
  out.dwUserID = userId;
  gbk::CopyToField(out.szPasswordDigest, passwordDigest != nullptr ? passwordDigest : "");
  // The head gives the size and type of the block behind it, so its size must follow
  // tagMachineSerial.
  out.serialHead = {WORD(sizeof(tagMachineSerial)), wire::BLOCK_MACHINE_SERIAL};
  out.serial = serial;
  return out;
}
