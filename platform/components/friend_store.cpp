/*
 * Converts friend records to and from their file bytes and edits them in memory. Parse and Store
 * both refuse user id 0, pass the name through gbk::EndField and keep to kMaxRecords. Store and
 * Delete search linearly by user id and act on the first match.
 */
#include "platform/components/friend_store.h"

#include <cstring>

#include "wire/gbk_text.h"

bool CFriendStore::Parse(const BYTE* bytes, std::size_t size) {
  DWORD count = 0;
  if (size < sizeof(count)) return false;
  std::memcpy(&count, bytes, sizeof(count));
  // The size must match exactly: two records take 4 + 2 * 176 = 356 bytes. The count limit also
  // bounds the allocation below.
  if (count > kMaxRecords || size != sizeof(count) + std::size_t(count) * sizeof(tagFriendRecord)) return false;
  std::vector<tagFriendRecord> records(count);
  if (count > 0) std::memcpy(records.data(), bytes + sizeof(count), count * sizeof(tagFriendRecord));
  for (auto& r : records) {
    if (r.dwUserID == 0) return false;
    gbk::EndField(r.szName);
  }
  // Reached only once every record has passed, so a bad one leaves the old set in place.
  records_ = std::move(records);
  return true;
}

std::vector<BYTE> CFriendStore::Serialise() const {
  const DWORD count = DWORD(records_.size());
  std::vector<BYTE> out(sizeof(count) + records_.size() * sizeof(tagFriendRecord));
  std::memcpy(out.data(), &count, sizeof(count));
  if (count > 0) std::memcpy(out.data() + sizeof(count), records_.data(), records_.size() * sizeof(tagFriendRecord));
  return out;
}

bool CFriendStore::Store(const tagFriendRecord& record) {
  if (record.dwUserID == 0) return false;
  tagFriendRecord copy = record;
  gbk::EndField(copy.szName);
  // Looked up before the limit check, so a full store can still update a user it holds.
  if (tagFriendRecord* existing = Find(record.dwUserID)) {
    *existing = copy;
    return true;
  }
  if (records_.size() >= kMaxRecords) return false;
  records_.push_back(copy);
  return true;
}

bool CFriendStore::Delete(DWORD userId) {
  for (auto it = records_.begin(); it != records_.end(); ++it)
    if (it->dwUserID == userId) {
      // Later records move down one place, which shifts their Enum index too.
      records_.erase(it);
      return true;
    }
  return false;
}

tagFriendRecord* CFriendStore::Enum(int index) {
  if (index < 0 || index >= int(records_.size())) return nullptr;
  return &records_[std::size_t(index)];
}

tagFriendRecord* CFriendStore::Find(DWORD userId) {
  for (auto& r : records_)
    if (r.dwUserID == userId) return &r;
  return nullptr;
}
