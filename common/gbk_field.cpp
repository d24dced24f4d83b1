/*
 * Fills a fixed field with whole characters and zeroes the rest; null text clears the field, and
 * memmove allows overlapping source text.
 */
#include "common/gbk_field.h"

#include <cstring>

namespace gbk {

std::size_t CopyToField(char* field, std::size_t fieldSize, const char* text) {
  if (field == nullptr || fieldSize == 0) return 0;
  const std::size_t length = text ? std::strlen(text) : 0;
  const std::size_t n = FitLength(text, length, fieldSize - 1);
  if (n > 0) std::memmove(field, text, n);
  std::memset(field + n, 0, fieldSize - n);
  return n;
}

}  // namespace gbk
