// Builds message bodies byte by byte, at the offsets of the wire tables, so tests check the
// records against the layout rather than against themselves.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "wire/types.h"

class CBytes {
 public:
  explicit CBytes(std::size_t size = 0) : data_(size, 0) {}

  CBytes& U8(std::size_t at, unsigned v) { return Put(at, v, 1); }
  CBytes& U16(std::size_t at, unsigned v) { return Put(at, v, 2); }
  CBytes& U32(std::size_t at, unsigned long v) { return Put(at, v, 4); }
  // Raw text bytes, no NUL added.
  CBytes& Text(std::size_t at, const std::string& text) {
    Grow(at + text.size());
    std::memcpy(data_.data() + at, text.data(), text.size());
    return *this;
  }
  // A typed block appended at the end.
  CBytes& Block(unsigned type, const std::string& payload) {
    const std::size_t at = data_.size();
    U16(at, unsigned(payload.size()));
    U16(at + 2, type);
    return Text(at + 4, payload);
  }
  // A text block: the string and its NUL.
  CBytes& TextBlock(unsigned type, const std::string& text) { return Block(type, text + std::string(1, '\0')); }
  CBytes& Append(const CBytes& other) {
    data_.insert(data_.end(), other.data_.begin(), other.data_.end());
    return *this;
  }

  const BYTE* data() const { return data_.data(); }
  WORD size() const { return WORD(data_.size()); }
  std::vector<BYTE>& bytes() { return data_; }

 private:
  CBytes& Put(std::size_t at, unsigned long v, int n) {
    Grow(at + n);
    for (int i = 0; i < n; ++i) data_[at + i] = BYTE(v >> (8 * i));
    return *this;
  }
  void Grow(std::size_t size) {
    if (data_.size() < size) data_.resize(size, 0);
  }

  std::vector<BYTE> data_;
};
