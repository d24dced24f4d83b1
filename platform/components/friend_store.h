// The friends directory's records and their file: a count and that many 176-byte records.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/components/component_interfaces.h"

class CFriendStore {
 public:
  // Replaces the records with those in `bytes`; a damaged file changes nothing and gives false.
  bool Parse(const BYTE* bytes, std::size_t size);
  std::vector<BYTE> Serialise() const;

  // Adds or replaces the record of that user.
  bool Store(const tagFriendRecord& record);
  bool Delete(DWORD userId);
  tagFriendRecord* Enum(int index);
  tagFriendRecord* Find(DWORD userId);
  int Count() const { return int(records_.size()); }
  void Clear() { records_.clear(); }

  static constexpr std::size_t kMaxRecords = 4096;

 private:
  // Stable addresses: callers keep the pointers Enum and Find hand out until the next change.
  std::vector<tagFriendRecord> records_;
};
