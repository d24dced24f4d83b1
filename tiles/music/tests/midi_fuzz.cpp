// Any bytes as a MIDI file: refused, or played through small buffers with and without a loop,
// never read past the image (the image is copied into a block of its own size) and never a
// buffer overrun; a loop that plays nothing ends.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "tiles/music/midi_sequence.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool loop = data[0] & 1;
  const std::size_t capacity = 12 + (data[0] >> 1) * 12;
  std::unique_ptr<BYTE[]> image(new BYTE[size - 1]);
  std::memcpy(image.get(), data + 1, size - 1);
  tiles::CMidiSequence seq;
  if (!seq.Load(image.get(), size - 1)) return 0;
  std::vector<BYTE> buffer(capacity + 12, 0xCD);
  for (int i = 0; i < 2000; ++i) {
    std::size_t used = 0;
    const tiles::enMidiFill r = seq.FillBuffer(buffer.data(), capacity, used, i == 0, loop);
    if (used > capacity || used % 12 != 0) __builtin_trap();
    for (std::size_t b = capacity; b < buffer.size(); ++b)
      if (buffer[b] != 0xCD) __builtin_trap();
    if (r != tiles::enMidiFill::Filled) break;
    if (i % 300 == 299) seq.Rewind();
  }
  return 0;
}
