// GBK text in fixed fields: a cut never splits a double-byte character.
#pragma once

#include <cstddef>

// Length of the longest prefix of `text` (up to `limit` bytes) that ends on a character boundary.
std::size_t GbkPrefixLength(const char* text, std::size_t limit);

// Copies `src` into `dst` (capacity `size`, NUL included), cut on a character boundary.
void CopyGbkText(char* dst, std::size_t size, const char* src);

template <std::size_t N>
void CopyGbkText(char (&dst)[N], const char* src) {
  CopyGbkText(dst, N, src);
}
