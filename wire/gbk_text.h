// The one rule for where GBK text may be cut: never between a character's two bytes. Header-only
// at the bottom layer, so that the wire's own text blocks, the records and the codecs above it
// all cut texts the same way.
#pragma once

#include <cstddef>
#include <cstring>

namespace gbk {

// A byte 0x81-0xFE opens a two-byte character when a trail byte (0x40-0x7E, 0x80-0xFE) follows.
inline bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
inline bool IsTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFE); }

// Length in bytes of the longest prefix of text[0, length) that fits in `limit` bytes and ends on
// a character boundary. The prefix never ends on a lead byte: one that ends the input has lost its
// trail, and one whose next byte is no trail byte would pair with whatever came after the cut, so
// either is left out. Cutting the result again gives the same result.
inline std::size_t FitLength(const char* text, std::size_t length, std::size_t limit) {
  if (text == nullptr) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  std::size_t at = 0;
  bool loneLead = false;  // the last byte taken is a lead byte standing alone
  while (at < length) {
    std::size_t width = 1;
    if (IsLeadByte(p[at])) {
      if (at + 1 >= length) break;  // lead byte without its trail
      if (IsTrailByte(p[at + 1])) width = 2;
    }
    if (at + width > limit) break;
    loneLead = width == 1 && IsLeadByte(p[at]);
    at += width;
  }
  // Inside the text a lone lead is a character of its own; where the cut follows it, it goes.
  return loneLead ? at - 1 : at;
}

// Length of the text in a field that may lack its NUL (outside input): stops at the first NUL or
// at fieldSize.
inline std::size_t FieldLength(const char* field, std::size_t fieldSize) {
  if (field == nullptr) return 0;
  const void* nul = std::memchr(field, 0, fieldSize);
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : fieldSize;
}

// Ends a text field from outside input, which may lack its NUL, on a character boundary: the
// text up to its NUL, or the whole characters that fit beside a NUL when it runs to the field's
// end, without a last lead byte that lost its trail. Everything behind it is zeroed. Returns the
// text's length.
inline std::size_t EndField(char* field, std::size_t fieldSize) {
  if (field == nullptr || fieldSize == 0) return 0;
  const std::size_t length = FieldLength(field, fieldSize);
  const std::size_t n = FitLength(field, length, fieldSize - 1);
  std::memset(field + n, 0, fieldSize - n);
  return n;
}

template <std::size_t N>
std::size_t EndField(char (&field)[N]) {
  return EndField(field, N);
}

}  // namespace gbk
