// The chat record reader over arbitrary file contents; what it accepts must format back the same.
#include <cstdlib>

#include "lobby/chat/chat_records.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  std::vector<chat::tagRecordEntry> entries;
  if (!chat::ParseRecord(data, size, &entries)) return 0;
  std::string again;
  for (const chat::tagRecordEntry& entry : entries) {
    std::string one;
    if (!chat::FormatEntry(entry.sender.c_str(), entry.time, entry.text.c_str(), &one)) std::abort();
    again += one;
  }
  std::vector<chat::tagRecordEntry> reread;
  if (!chat::ParseRecord(reinterpret_cast<const BYTE*>(again.data()), again.size(), &reread) ||
      reread.size() != entries.size())
    std::abort();
  return 0;
}
