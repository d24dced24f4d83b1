// The own user's seat rules: the limits on the players already at a table (win rate, flee rate,
// score range, detested players), checked before a seat is asked for and sent to the room server
// so that it applies them to others who join the own table; and the request bodies.
#pragma once

#include "lobby/rooms/room_records.h"

struct tagSeatRuleSettings {
  BYTE cbLimitWin;
  WORD wWinRate;   // per ten thousand
  BYTE cbLimitFlee;
  WORD wFleeRate;  // per ten thousand
  BYTE cbLimitScore;
  LONG lMaxScore;
  LONG lLessScore;
  BYTE cbLimitDetest;
  BYTE cbLimitSameIP;
  BYTE cbPasswordOn;
  char szOwnPassword[RS_PASSWORD_LEN];  // password for the own table
};

constexpr WORD SR_RATE_FULL = 10000;

// Win and flee rate of a user, per ten thousand, from its counts. Counts come from the server:
// negative ones count as 0, and the arithmetic is wide enough for any LONG; 0 with no games.
WORD WinRateOf(const tagUserData& user);
WORD FleeRateOf(const tagUserData& user);

enum class enSeatRefusal {
  None,
  Detested,
  WinRateLow,
  FleeRateHigh,
  ScoreHigh,
  ScoreLow,
};

// The first rule that `other`, a player at the table, breaks; None when all pass. A rate or a
// score exactly at its limit passes.
enSeatRefusal CheckSeatPlayer(const tagSeatRuleSettings& rules, const tagUserData& other);
// The message of a refusal, with one "%s" for the player's name; null for None.
const char* SeatRefusalFormat(enSeatRefusal refusal);

// The body of RS_SEAT_RULES.
tagSeatRules BuildSeatRules(const tagSeatRuleSettings& rules);

// The body of RS_SIT_DOWN / RS_LOOK_ON; returns the size to send (5 + password length with its
// NUL). A null or empty password sends one NUL; a longer one is cut to 32 bytes on a character.
WORD BuildSeatRequest(WORD table, WORD chair, const char* password, tagSeatRequest* out);

// The body of RS_CHAT / RS_WHISPER; returns the size to send, 0 for an empty text. The text is
// cut to 127 bytes on a character boundary.
WORD BuildChatLine(DWORD sender, DWORD target, COLORREF color, const char* text, tagChatLine* out);
// Whether a typed whisper may go: no rich-text opening, and no control byte but CR and LF (nor 0xFF).
bool WhisperTextAllowed(const char* text);
// A received chat line: the head and a text whose length fits the size and the field. The text is
// always terminated; `needEnd` also refuses a text whose last byte is not its NUL.
bool ReadChatLine(const BYTE* body, WORD size, bool needEnd, tagChatLine* out);

// The body of RS_LOGON_REQUEST.
tagRoomLogon BuildRoomLogon(DWORD userId, const char* passwordDigest, const tagMachineSerial& serial);
