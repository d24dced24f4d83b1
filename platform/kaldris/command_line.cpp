#include "platform/kaldris/command_line.h"

#include <cstring>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// A decimal number of 1 to 5 digits, at most `limit`.
bool ReadNumber(const char* text, std::size_t length, unsigned limit, unsigned* value) {
  if (length == 0 || length > 5) return false;
  unsigned v = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + unsigned(text[i] - '0');
  }
  if (v > limit) return false;
  *value = v;
  return true;
}

bool ValidToken(const char* text, std::size_t length) {
  if (length < 4 || length > bridge::BR_TOKEN_MAX || std::strncmp(text, "0x8", 3) != 0) return false;
  for (std::size_t i = 3; i < length; ++i)
    if ((text[i] < '0' || text[i] > '9') && text[i] != '-') return false;
  return true;
}

}  // namespace

bool ParseClientCommandLine(const char* commandLine, tagClientCommandLine* out) {
  if (commandLine == nullptr || out == nullptr) return false;
  const char* p = commandLine;
  while (IsSpace(*p)) ++p;
  // The program: quoted, or up to the first blank.
  if (*p == '"') {
    const char* end = std::strchr(p + 1, '"');
    if (end == nullptr) return false;
    p = end + 1;
  } else {
    while (*p != '\0' && !IsSpace(*p)) ++p;
  }

  tagClientCommandLine result = {};
  bool haveToken = false, haveType = false, haveHide = false;
  const std::size_t tokenKey = std::strlen(bridge::BR_KEY_ROOM_TOKEN);
  const std::size_t typeKey = std::strlen(bridge::BR_KEY_SERVER_TYPE);
  const std::size_t hideKey = std::strlen(bridge::BR_KEY_HIDE_USER_INFO);
  while (*p != '\0') {
    while (IsSpace(*p)) ++p;
    if (*p == '\0') break;
    const char* word = p;
    while (*p != '\0' && !IsSpace(*p)) ++p;
    const std::size_t length = std::size_t(p - word);
    if (length >= tokenKey && std::strncmp(word, bridge::BR_KEY_ROOM_TOKEN, tokenKey) == 0) {
      const std::size_t n = length - tokenKey;
      if (haveToken || !ValidToken(word + tokenKey, n)) return false;
      std::memcpy(result.szRoomToken, word + tokenKey, n);
      result.szRoomToken[n] = '\0';
      haveToken = true;
    } else if (length >= typeKey && std::strncmp(word, bridge::BR_KEY_SERVER_TYPE, typeKey) == 0) {
      unsigned v = 0;
      if (haveType || !ReadNumber(word + typeKey, length - typeKey, 0xFFFF, &v)) return false;
      result.wServerType = WORD(v);
      haveType = true;
    } else if (length >= hideKey && std::strncmp(word, bridge::BR_KEY_HIDE_USER_INFO, hideKey) == 0) {
      unsigned v = 0;
      if (haveHide || !ReadNumber(word + hideKey, length - hideKey, 1, &v) || length - hideKey != 1) return false;
      result.cbHideUserInfo = BYTE(v);
      haveHide = true;
    }
  }
  if (!haveToken || !haveType || !haveHide) return false;
  *out = result;
  return true;
}
