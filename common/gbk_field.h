// Cutting GBK text to fixed-size fields without splitting a character. Portable: no Windows
// headers, so records and codecs that fill text fields can use it on every build.
#pragma once

#include <cstddef>

// The cutting rule itself (IsLeadByte, FitLength, FieldLength, EndField).
#include "wire/gbk_text.h"

namespace gbk {

// Copies the NUL-terminated `text` into a field of `fieldSize` bytes: as many whole characters as
// fit beside the terminating NUL, the rest of the field zero-filled (records go out on the wire).
// Returns the number of text bytes copied. A field of size 0 is left untouched.
std::size_t CopyToField(char* field, std::size_t fieldSize, const char* text);

template <std::size_t N>
std::size_t CopyToField(char (&field)[N], const char* text) {
  return CopyToField(field, N, text);
}

}  // namespace gbk
