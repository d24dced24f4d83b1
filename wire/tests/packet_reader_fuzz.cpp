#include <cstring>

#include "wire/packet.h"

// Walks arbitrary bytes as a block tail: every returned block must lie inside the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > wire::kMaxBody) size = wire::kMaxBody;
  wire::CPacketReader reader(data, WORD(size));
  wire::tagBlockHead head;
  char field[32];
  for (;;) {
    const BYTE* block = reader.NextBlock(&head);
    if (head.type == 0) break;
    if (block != nullptr) {
      if (block < data || block + head.size > data + size) __builtin_trap();
      wire::CopyTextBlock(field, block, head.size);
      volatile std::size_t n = std::strlen(field);
      (void)n;
    }
  }
  return 0;
}
