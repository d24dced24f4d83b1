// Random inserts and takes against a plain model of the queue: sizes, order and contents must
// always agree, and no take may write beyond the buffer it was given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/orvane/data_queue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CDataQueue queue(512);
  std::deque<std::vector<BYTE>> model;
  std::size_t used = 0;
  std::size_t i = 0;
  while (i + 2 <= size) {
    const BYTE op = data[i++];
    const BYTE n = data[i++];
    if (op & 1) {
      const std::size_t take = n <= size - i ? n : size - i;
      const bool stored = queue.InsertData(op, data + i, static_cast<WORD>(take));
      if (stored != (used + take <= 512)) __builtin_trap();
      if (stored) {
        model.emplace_back(data + i, data + i + take);
        used += take;
      }
      i += take;
    } else {
      std::vector<BYTE> buffer(n);
      tagDataHead head{};
      const bool taken = queue.DistillData(head, buffer.data(), n);
      const bool expect = !model.empty() && model.front().size() <= n;
      if (taken != expect) __builtin_trap();
      if (taken) {
        if (head.wDataSize != model.front().size()) __builtin_trap();
        if (head.wDataSize && std::memcmp(buffer.data(), model.front().data(), head.wDataSize) != 0) __builtin_trap();
        used -= model.front().size();
        model.pop_front();
      }
    }
    tagBurthenInfo info{};
    queue.GetBurthenInfo(info);
    if (info.dwDataPacketCount != model.size() || info.dwDataSize != used) __builtin_trap();
  }
  return 0;
}
