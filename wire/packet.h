// Command words and typed blocks: the addressing and the variable tail shared by the logon
// server, the room servers and the channel to the game clients.
#pragma once

#include <cstring>

#include "wire/gbk_text.h"
#include "wire/types.h"

namespace wire {

// Largest body behind a command word.
constexpr WORD kMaxBody = 8176;

struct tagCommand {
  WORD main;
  WORD sub;
};
static_assert(sizeof(tagCommand) == 4);

// The connection hands a command to its sink as one value: main in the low half, sub in the high.
constexpr DWORD PackCommand(WORD main, WORD sub) { return DWORD(main) | (DWORD(sub) << 16); }
constexpr WORD CommandMain(DWORD command) { return WORD(command & 0xFFFF); }
constexpr WORD CommandSub(DWORD command) { return WORD(command >> 16); }

struct tagBlockHead {
  WORD size;
  WORD type;
};
static_assert(sizeof(tagBlockHead) == 4);

// Block types the lobby writes or reads.
enum : WORD {
  BLOCK_END = 0,
  BLOCK_NAME = 3,
  BLOCK_PASSWORD_HASH = 4,
  BLOCK_MOTTO = 9,
  BLOCK_REMARK = 11,
  BLOCK_CLUB_NAME = 301,
  BLOCK_RELATION = 304,
  BLOCK_FRIEND_AIM = 400,
  BLOCK_MARRIAGE = 401,
  BLOCK_FAV_FOOD = 402,
  BLOCK_FAV_PLACE = 403,
  BLOCK_HOBBIES = 404,
  BLOCK_OTHER_CONTACT = 405,
  BLOCK_PROVINCE = 406,
  BLOCK_CITY = 407,
  BLOCK_MOBILE = 408,
  BLOCK_NICKNAME = 409,
  BLOCK_MACHINE_SERIAL = 1000,
  BLOCK_PORTAL_ADDRESS = 1001,
};

// Writes blocks behind a fixed body. `buffer` is the first byte behind the body.
class CPacketBuilder {
 public:
  CPacketBuilder(BYTE* buffer, WORD capacity) : used_(0), capacity_(capacity), buffer_(buffer) {}

  // Appends one block; refuses (writes nothing) when it does not fit the room left.
  bool AddBlock(const void* data, WORD size, WORD type) {
    if (unsigned(used_) + 4u + size > capacity_) return false;
    tagBlockHead head{size, type};
    std::memcpy(buffer_ + used_, &head, sizeof(head));
    if (size > 0) std::memcpy(buffer_ + used_ + 4, data, size);
    used_ = WORD(used_ + 4 + size);
    return true;
  }

  // Text block: the string with its NUL.
  bool AddText(const char* text, WORD type) {
    std::size_t n = std::strlen(text) + 1;
    if (n > 0xFFFF) return false;
    return AddBlock(text, WORD(n), type);
  }

  WORD Used() const { return used_; }
  WORD Capacity() const { return capacity_; }

 private:
  WORD used_;
  WORD capacity_;
  BYTE* buffer_;
};

// Walks the blocks behind a fixed body. `data` is the first byte behind the body.
class CPacketReader {
 public:
  CPacketReader(const void* data, WORD size)
      : offset_(0), size_(size), data_(static_cast<const BYTE*>(data)) {}

  // Returns the next block's data (null for a block of size 0) and fills `head`; at the end, or
  // when the head or its data would run past the end, `head` is {0, 0} and null is returned.
  const BYTE* NextBlock(tagBlockHead* head) {
    head->size = 0;
    head->type = 0;
    if (data_ == nullptr || unsigned(offset_) + 4u > size_) return nullptr;
    tagBlockHead h;
    std::memcpy(&h, data_ + offset_, sizeof(h));
    if (unsigned(offset_) + 4u + h.size > size_) return nullptr;
    *head = h;
    const BYTE* block = h.size > 0 ? data_ + offset_ + 4 : nullptr;
    offset_ = WORD(offset_ + 4 + h.size);
    return block;
  }

  WORD Offset() const { return offset_; }

 private:
  WORD offset_;
  WORD size_;
  const BYTE* data_;
};

// Copies a text block into a fixed field: only when the block fits the field. A text that fills
// the field without its NUL keeps the whole characters that fit beside one; the rest of the
// field is zeroed. A block that is too long leaves the field unchanged.
inline bool CopyTextBlock(char* field, std::size_t fieldSize, const BYTE* block, WORD blockSize) {
  if (fieldSize == 0 || blockSize > fieldSize) return false;
  if (blockSize > 0 && block != nullptr) std::memcpy(field, block, blockSize);
  std::memset(field + blockSize, 0, fieldSize - blockSize);
  gbk::EndField(field, fieldSize);
  return true;
}

template <std::size_t N>
bool CopyTextBlock(char (&field)[N], const BYTE* block, WORD blockSize) {
  return CopyTextBlock(field, N, block, blockSize);
}

}  // namespace wire
