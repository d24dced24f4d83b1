// The cut must stay within the limit, land on a boundary of the full character walk, and the
// field copy must never write past its size or leave it unterminated.
#include "common/gbk_field.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t limit = data[0];
  const char* text = reinterpret_cast<const char*>(data + 1);
  const std::size_t length = size - 1;

  const std::size_t n = gbk::FitLength(text, length, limit);
  if (n > limit || n > length) std::abort();
  // n is a boundary of the walk, more room never gives less, and two more bytes always make
  // room for the next character unless the input (less a lone lead byte) is used up.
  if (gbk::FitLength(text, length, n) != n) std::abort();
  // The cut text read again (as a record read back) is cut nowhere else.
  if (gbk::FitLength(text, n, limit) != n) std::abort();
  const std::size_t more = gbk::FitLength(text, length, limit + 2);
  if (more < n) std::abort();
  if (more == n && n + 1 < length) std::abort();

  const std::string copy(text, length);  // NUL-terminated copy for CopyToField
  std::vector<char> field(limit + 1, 'X');
  const std::size_t copied = gbk::CopyToField(field.data(), limit, copy.c_str());
  if (limit > 0) {
    if (copied >= limit || field[copied] != 0) std::abort();
    if (std::memcmp(field.data(), copy.data(), copied) != 0) std::abort();
  }
  if (field[limit] != 'X') std::abort();

  // A field from outside, NUL or not: ended once, it stays as it is when ended again.
  std::vector<char> outside(text, text + (length < limit ? length : limit));
  if (!outside.empty()) {
    const std::size_t ended = gbk::EndField(outside.data(), outside.size());
    if (ended >= outside.size() || outside[ended] != 0) std::abort();
    const std::vector<char> once = outside;
    if (gbk::EndField(outside.data(), outside.size()) != ended || outside != once) std::abort();
  }
  return 0;
}
