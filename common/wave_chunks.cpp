/*
 * Steps from chunk header to chunk header through a RIFF/WAVE image and returns pointers into that
 * image, not copies, so the result lives only as long as the image does. Results gather in a local
 * structure and reach the caller only when both chunks are known.
 */
#include "common/wave_chunks.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr DWORD kMinFormatSize = 14;  // the format tag up to the block alignment

DWORD ReadDword(const BYTE* at) {
  return static_cast<DWORD>(at[0]) | static_cast<DWORD>(at[1]) << 8 |
         static_cast<DWORD>(at[2]) << 16 | static_cast<DWORD>(at[3]) << 24;
}

bool IsId(const BYTE* at, const char (&id)[5]) { return std::memcmp(at, id, 4) == 0; }

}  // namespace

bool ParseWaveChunks(const void* image, DWORD imageSize, tagWaveChunks& chunks) {
  chunks = tagWaveChunks{};
  if (image == nullptr || imageSize < 12) return false;
  const BYTE* bytes = static_cast<const BYTE*>(image);
  if (!IsId(bytes, "RIFF") || !IsId(bytes + 8, "WAVE")) return false;

  // 64-bit positions: a RIFF or chunk size near 4 GB must not wrap around.
  const std::uint64_t riffEnd = 8 + static_cast<std::uint64_t>(ReadDword(bytes + 4));
  const std::uint64_t size = imageSize;
  tagWaveChunks found{};
  std::uint64_t at = 12;
  while (at < riffEnd) {
    if (at + 8 > size) return false;
    const BYTE* head = bytes + at;
    const DWORD chunkSize = ReadDword(head + 4);
    const std::uint64_t payload = at + 8;
    if (payload + chunkSize > size) return false;

    if (IsId(head, "fmt ")) {
      if (found.format == nullptr) {
        if (chunkSize < kMinFormatSize) return false;
        found.format = head + 8;
        found.formatSize = chunkSize;
      }
    } else if (IsId(head, "data")) {
      // If "data" comes before "fmt ", the walk goes on and a later "data" replaces this one until
      // a format turns up.
      found.data = head + 8;
      found.dataSize = chunkSize;
    }
    if (found.format != nullptr && found.data != nullptr) {
      chunks = found;
      return true;
    }
    // Chunks start on even offsets. A 5-byte payload at 20 ends at 25, and its pad byte puts the
    // next header at 26.
    at = payload + chunkSize + (chunkSize & 1);
  }
  return false;
}
