// Packed faces as they may arrive: any bytes through the gzip reader and the inflater. Whatever
// comes out stays inside the limit, and a refusal leaves nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lobby/faces/face_gzip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr std::size_t kLimit = 64 * 1024;
  std::vector<std::uint8_t> out;
  const bool ok = UnpackFaceGzip(data, size, kLimit, out);
  if (out.size() > kLimit || (!ok && !out.empty())) __builtin_trap();
  if (ok && FaceCrc32(out.data(), out.size()) != (data[size - 8] | (data[size - 7] << 8) | (data[size - 6] << 16) |
                                                   (std::uint32_t(data[size - 5]) << 24)))
    __builtin_trap();
  // The raw stream on its own too, from the first byte.
  std::size_t used = 0;
  if (InflateRaw(data, size, kLimit, out, used) && (used > size || out.size() > kLimit)) __builtin_trap();
  return 0;
}
