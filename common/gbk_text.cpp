/*
 * Steps through text by whole characters, so a copy ends before a double-byte character that would
 * not fit.
 */
#include "common/gbk_text.h"

#include <cstring>

// With limit 3, the bytes B0 A1 B0 A1 give 2, as the second pair would need a fourth byte.
std::size_t GbkPrefixLength(const char* text, std::size_t limit) {
  std::size_t i = 0;
  while (i < limit && text[i] != '\0') {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x81 && c <= 0xFE) {
      // A lead byte needs its trail inside the limit.
      if (i + 1 >= limit || text[i + 1] == '\0') break;
      i += 2;
    } else {
      i += 1;
    }
  }
  return i;
}

void CopyGbkText(char* dst, std::size_t size, const char* src) {
  if (size == 0) return;
  if (src == nullptr) {
    dst[0] = '\0';
    return;
  }
  const std::size_t n = GbkPrefixLength(src, size - 1);
  std::memmove(dst, src, n);
  dst[n] = '\0';
}
