// Taking a fixed-size record out of a message body: the one size rule every protocol's decoding
// starts with.
#pragma once

#include <cstring>

#include "wire/types.h"

namespace wire {

// Copies the body into `out` when it is exactly one record; false (out untouched) otherwise.
template <class T>
bool CopyExact(const void* data, WORD size, T& out) {
  if (data == nullptr || size != sizeof(T)) return false;
  std::memcpy(&out, data, sizeof(T));
  return true;
}

}  // namespace wire
