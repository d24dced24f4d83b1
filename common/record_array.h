// A growable array of fixed-size plain records. Its growth rule (requested size plus an eighth
// of the count, 4 to 1024), zeroed free slots and kept buffer are relied on by callers that
// refill lists on every logon or room entry.
#pragma once

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>

// Keeps a counted run of records in one malloc block and moves them with byte copies, so no
// destructor of T runs on them. Growth goes through ReserveCapacity, which may replace the block:
// pointers, references and iterators taken earlier are then stale. Whatever shortens the list
// zeroes the slots it gives up, so SetCount can lengthen it later and expose zeroed records
// without writing them. Refused arguments throw std::invalid_argument; a failed allocation throws
// std::bad_alloc.
template <typename T>
class CRecordArray {
  static_assert(std::is_trivially_copyable_v<T>, "records are moved with byte copies");

 public:
  CRecordArray() = default;
  CRecordArray(const CRecordArray&) = delete;
  CRecordArray& operator=(const CRecordArray&) = delete;
  virtual ~CRecordArray() { std::free(data); }

  void ReserveCapacity(int n) {
    if (n < 0) throw std::invalid_argument("CRecordArray: negative size");
    if (capacity >= n) return;
    int step = growStep;
    if (step == 0) {
      step = count / 8;
      if (step < 4) step = 4;
      if (step > 1024) step = 1024;
    }
    // Summed in 64 bits, so an n near the int limit cannot wrap before the size check. With 80
    // records and n = 81 the step is 10 and the new capacity 91; an empty array asked for 1 gets
    // 5.
    const long long want = (long long)n + step;
    if (want > 0x7FFFFFFFLL / (long long)sizeof(T)) throw std::bad_alloc();
    T* fresh = static_cast<T*>(std::malloc(std::size_t(want) * sizeof(T)));
    if (fresh == nullptr) throw std::bad_alloc();
    if (count > 0) std::memcpy(static_cast<void*>(fresh), data, std::size_t(count) * sizeof(T));
    std::memset(static_cast<void*>(fresh + count), 0, std::size_t(want - count) * sizeof(T));
    std::free(data);
    data = fresh;
    capacity = int(want);
  }

  void SetCount(int n) {
    if (n < 0) throw std::invalid_argument("CRecordArray: negative count");
    ReserveCapacity(n);
    if (n < count) Zero(n, count - n);
    count = n;
  }

  int AddRecord(const T& record) {
    if (count < 0) throw std::invalid_argument("CRecordArray: bad count");
    // The record may live in our own buffer, which SetCount can move.
    const T copy = record;
    const int index = count;
    SetCount(count + 1);
    std::memcpy(static_cast<void*>(data + index), &copy, sizeof(T));
    return index;
  }

  // Returns the new count, not the index of an added record as AddRecord does.
  int AppendRecords(const CRecordArray& other) {
    if (&other == this) throw std::invalid_argument("CRecordArray: append to itself");
    if (other.count == 0) return count;
    ReserveCapacity(count + other.count);
    std::memcpy(static_cast<void*>(data + count), other.data, std::size_t(other.count) * sizeof(T));
    count += other.count;
    return count;
  }

  void InsertRecords(int index, const T& record, int n) {
    if (index < 0 || n <= 0) throw std::invalid_argument("CRecordArray: bad insert");
    const T copy = record;
    // Inside the list the tail moves up by n; at or past its end SetCount extends the list
    // instead, and slots between the old end and index stay zero. With 3 records, inserting 2 at
    // index 5 gives 7, of which numbers 3 and 4 are zero.
    if (index < count) {
      const int old = count;
      ReserveCapacity(count + n);
      std::memmove(static_cast<void*>(data + index + n), data + index, std::size_t(old - index) * sizeof(T));
      Zero(index, n);
      count = old + n;
    } else {
      SetCount(index + n);
    }
    for (int i = 0; i < n; ++i) std::memcpy(static_cast<void*>(data + index + i), &copy, sizeof(T));
  }

  // Free slots stay zero: the vacated tail is cleared too.
  void RemoveRange(int index, int n) {
    // Compared with count - n rather than as index + n, which could overflow for large arguments.
    if (index < 0 || n < 0 || index > count - n) throw std::invalid_argument("CRecordArray: bad range");
    if (n == 0) return;
    std::memmove(static_cast<void*>(data + index), data + index + n, std::size_t(count - index - n) * sizeof(T));
    Zero(count - n, n);
    count -= n;
  }

  T& RecordAt(int index) {
    if (index < 0 || index >= count) throw std::invalid_argument("CRecordArray: index out of range");
    return data[index];
  }
  const T& RecordAt(int index) const {
    if (index < 0 || index >= count) throw std::invalid_argument("CRecordArray: index out of range");
    return data[index];
  }

  void ClearAll() {
    // An empty array may still have a null data pointer, which memset must not be given.
    if (count > 0) Zero(0, count);
    count = 0;
  }

  int GetCount() const { return count; }
  int GetCapacity() const { return capacity; }
  T* GetData() { return data; }
  const T* GetData() const { return data; }
  T* begin() { return data; }
  T* end() { return data + count; }
  const T* begin() const { return data; }
  const T* end() const { return data + count; }

 private:
  void Zero(int from, int n) { std::memset(static_cast<void*>(data + from), 0, std::size_t(n) * sizeof(T)); }

  T* data = nullptr;
  int capacity = 0;
  int growStep = 0;
  int count = 0;
};
