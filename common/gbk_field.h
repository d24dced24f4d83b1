// Cutting GBK text to fixed-size fields without splitting a character. Portable: no Windows
// headers, so records and codecs that fill text fields can use it on every build.
#pragma once

#include <cstddef>

namespace gbk {

// A byte 0x81-0xFE opens a two-byte character when a trail byte (0x40-0x7E, 0x80-0xFE) follows.
bool IsLeadByte(unsigned char c);
bool IsTrailByte(unsigned char c);

// Length in bytes of the longest prefix of text[0, length) that fits in `limit` bytes and ends on
// a character boundary. A lead byte that ends the input has lost its trail byte and is left out,
// so the result never ends half-way through a character.
std::size_t FitLength(const char* text, std::size_t length, std::size_t limit);

// Copies the NUL-terminated `text` into a field of `fieldSize` bytes: as many whole characters as
// fit beside the terminating NUL, the rest of the field zero-filled (records go out on the wire).
// Returns the number of text bytes copied. A field of size 0 is left untouched.
std::size_t CopyToField(char* field, std::size_t fieldSize, const char* text);

// Length of the text in a field that may lack its NUL (outside input): stops at the first NUL or
// at fieldSize.
std::size_t FieldLength(const char* field, std::size_t fieldSize);

template <std::size_t N>
std::size_t CopyToField(char (&field)[N], const char* text) {
  return CopyToField(field, N, text);
}

}  // namespace gbk
