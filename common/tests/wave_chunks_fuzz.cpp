// Any image: the walk never reads past it, and what it finds lies inside it.
#include "common/wave_chunks.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  tagWaveChunks chunks{};
  const bool ok = ParseWaveChunks(data, static_cast<DWORD>(size), chunks);
  const BYTE* end = data + size;
  if (!ok) {
    if (chunks.format != nullptr || chunks.data != nullptr || chunks.formatSize != 0 ||
        chunks.dataSize != 0)
      std::abort();
    return 0;
  }
  if (chunks.format == nullptr || chunks.data == nullptr || chunks.formatSize < 14) std::abort();
  if (chunks.format < data + 20 || chunks.data < data + 20) std::abort();
  if (chunks.formatSize > static_cast<std::size_t>(end - chunks.format)) std::abort();
  if (chunks.dataSize > static_cast<std::size_t>(end - chunks.data)) std::abort();
  // Touch both payloads end to end.
  unsigned sum = 0;
  for (DWORD i = 0; i < chunks.formatSize; ++i) sum += chunks.format[i];
  for (DWORD i = 0; i < chunks.dataSize; ++i) sum += chunks.data[i];
  return static_cast<int>(sum & 0);
}
