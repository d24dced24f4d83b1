// The kinds of a win as one word. The top nibble of a constant is a group tag naming the word it
// belongs to; this mask has one word, tag 0. A constant tagged 0xF is the complement of a tag-0
// constant, so And with it clears those kinds.
#pragma once

#include "wire/types.h"

namespace mahjong {

class CHuRightMask {
 public:
  static constexpr DWORD kKindBits = 0x0FFFFFFF;

  CHuRightMask() = default;
  CHuRightMask(DWORD word) : word_(word & kKindBits) {}
  CHuRightMask& operator=(DWORD word) {
    word_ = word & kKindBits;
    return *this;
  }

  void Clear() { word_ = 0; }
  bool IsEmpty() const { return word_ == 0; }
  DWORD GetWord() const { return word_; }

  // Refuses more words than the mask holds; count 0 leaves it empty.
  bool SetFrom(const DWORD* words, BYTE count) {
    if (count > 1) return false;
    word_ = 0;
    if (count == 1 && words != nullptr) word_ = words[0] & kKindBits;
    return true;
  }

  void And(DWORD constant) {
    const DWORD tag = constant >> 28;
    if (tag == 0 || tag == 0xF) word_ &= constant & kKindBits;
  }
  void Or(DWORD constant) {
    if ((constant >> 28) == 0) word_ |= constant & kKindBits;
  }
  CHuRightMask Intersect(DWORD constant) const {
    CHuRightMask copy(*this);
    copy.And(constant);
    return copy;
  }
  bool Has(DWORD kind) const { return !Intersect(kind).IsEmpty(); }

  bool operator==(const CHuRightMask& other) const { return word_ == other.word_; }

 private:
  DWORD word_ = 0;
};

}  // namespace mahjong
