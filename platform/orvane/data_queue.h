// A first-in first-out queue of messages held while their receiver cannot take them yet (the
// game messages that arrive while a game client is starting). Entries are copied in; the
// queue holds at most a fixed number of bytes, so a flood cannot grow it without end.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "wire/types.h"

struct tagDataHead {
  WORD wDataSize;
  WORD wIdentifier;
};

struct tagBurthenInfo {
  DWORD dwDataSize;        // bytes held
  DWORD dwBufferSize;      // bytes the queue may hold
  DWORD dwDataPacketCount; // entries held
};

class CDataQueue {
 public:
  static constexpr DWORD kDefaultCapacity = 1u << 20;

  explicit CDataQueue(DWORD capacity = kDefaultCapacity) : capacity_(capacity) {}

  // Copies `size` bytes in as the newest entry; false, with nothing stored, when `data` is null
  // with a size, or the entry would exceed the capacity.
  bool InsertData(WORD identifier, const void* data, WORD size);
  bool GetBurthenInfo(tagBurthenInfo& info) const;
  // Takes out the oldest entry into `buffer`; false, with the queue unchanged, when it is empty
  // or the entry does not fit `bufferSize` (the head then still tells its size).
  bool DistillData(tagDataHead& head, void* buffer, WORD bufferSize);
  // Discards every entry; `freeMemory` also gives the storage back.
  void RemoveData(bool freeMemory);

 private:
  struct tagEntry {
    WORD identifier;
    std::vector<BYTE> data;
  };
  std::deque<tagEntry> entries_;
  DWORD capacity_;
  DWORD used_ = 0;
};
