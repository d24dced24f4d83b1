#include "common/gbk_field.h"

#include <cstring>

namespace gbk {

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

bool IsTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFE); }

std::size_t FitLength(const char* text, std::size_t length, std::size_t limit) {
  if (text == nullptr) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  std::size_t at = 0;
  while (at < length) {
    std::size_t width = 1;
    if (IsLeadByte(p[at])) {
      if (at + 1 >= length) break;  // lead byte without its trail
      if (IsTrailByte(p[at + 1])) width = 2;
    }
    if (at + width > limit) break;
    at += width;
  }
  return at;
}

std::size_t FieldLength(const char* field, std::size_t fieldSize) {
  if (field == nullptr) return 0;
  const void* nul = std::memchr(field, 0, fieldSize);
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : fieldSize;
}

std::size_t CopyToField(char* field, std::size_t fieldSize, const char* text) {
  if (field == nullptr || fieldSize == 0) return 0;
  const std::size_t length = text ? std::strlen(text) : 0;
  const std::size_t n = FitLength(text, length, fieldSize - 1);
  if (n > 0) std::memmove(field, text, n);
  std::memset(field + n, 0, fieldSize - n);
  return n;
}

}  // namespace gbk
