/*
 * Keeps each message as its own copy in a deque and counts the payload bytes in used_, which must
 * change together with entries_ because both the capacity check and the reported size rest on it.
 */
#include "platform/orvane/data_queue.h"

#include <cstring>

bool CDataQueue::InsertData(WORD identifier, const void* data, WORD size) {
  if (data == nullptr && size != 0) return false;
  // Subtracting avoids the wrap that used_ + size could have near the DWORD limit; used_ never
  // exceeds capacity_, so the difference cannot wrap either.
  if (size > capacity_ - used_) return false;
  tagEntry entry{identifier, std::vector<BYTE>(size)};
  if (size != 0) std::memcpy(entry.data.data(), data, size);
  entries_.push_back(std::move(entry));
  used_ += size;
  return true;
}

bool CDataQueue::GetBurthenInfo(tagBurthenInfo& info) const {
  info.dwDataSize = used_;
  info.dwBufferSize = capacity_;
  info.dwDataPacketCount = static_cast<DWORD>(entries_.size());
  return true;
}

bool CDataQueue::DistillData(tagDataHead& head, void* buffer, WORD bufferSize) {
  if (entries_.empty()) {
    head = tagDataHead{0, 0};
    return false;
  }
  const tagEntry& oldest = entries_.front();
  const WORD size = static_cast<WORD>(oldest.data.size());
  head = tagDataHead{size, oldest.identifier};
  if (size > bufferSize || (buffer == nullptr && size != 0)) return false;
  if (size != 0) std::memcpy(buffer, oldest.data.data(), size);
  used_ -= size;
  entries_.pop_front();
  return true;
}

void CDataQueue::RemoveData(bool freeMemory) {
  entries_.clear();
  if (freeMemory) entries_.shrink_to_fit();
  used_ = 0;
}
