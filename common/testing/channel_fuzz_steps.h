// What the two sides' channel fuzz targets share: the step stream they read, and users built from
// fuzz bytes that pass the arrival's range checks, so that the roster handlers behind them run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/arrival.h"
#include "wire/user_records.h"

namespace channel_fuzz {

struct tagStep {
  BYTE kind;
  WORD main;
  WORD sub;
  const BYTE* body;
  WORD size;
};

// Each step: BYTE kind, WORD main, WORD sub, WORD size, then the body, cut at the input's end.
// The targets read the kind's low 7 bits as what to do and its top bit as a flag.
class CStepReader {
 public:
  CStepReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Next(tagStep* step) {
    if (at_ + 7 > size_) return false;
    step->kind = data_[at_];
    std::memcpy(&step->main, data_ + at_ + 1, 2);
    std::memcpy(&step->sub, data_ + at_ + 3, 2);
    WORD len;
    std::memcpy(&len, data_ + at_ + 5, 2);
    at_ += 7;
    if (len > size_ - at_) len = WORD(size_ - at_);
    step->body = data_ + at_;
    step->size = len;
    at_ += len;
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Fields read one after the other from a body; past its end they read as zero.
class CFieldReader {
 public:
  CFieldReader(const BYTE* body, WORD size) : body_(body), size_(size) {}
  BYTE Byte() { return at_ < size_ ? body_[at_++] : 0; }
  WORD Word() { return WORD(Byte() | (Byte() << 8)); }
  DWORD Dword() { return DWORD(Word()) | (DWORD(Word()) << 16); }
  // A text of up to fieldSize - 1 bytes (a length byte, then the bytes), NUL-terminated.
  void Text(char* field, std::size_t fieldSize) {
    std::size_t n = Byte() % fieldSize;
    std::size_t i = 0;
    for (; i < n && at_ < size_; ++i) field[i] = char(body_[at_++]);
    std::memset(field + i, 0, fieldSize - i);
  }
  const BYTE* Rest() const { return body_ + at_; }
  WORD RestSize() const { return WORD(size_ - at_); }

 private:
  const BYTE* body_;
  WORD size_;
  WORD at_ = 0;
};

// Users come from a small pool of ids, so that later steps find the users earlier ones added.
inline DWORD PoolUserId(BYTE b) { return 1 + b % 8; }

// A user at `table` (or another table, now and then) in one of `chairCount` chairs, in a status
// a user at a table has, with names and scores from the fuzz bytes.
inline tagUserData UserFrom(CFieldReader& in, WORD table, WORD chairCount) {
  tagUserData user = EmptyUserData();
  const BYTE pick = in.Byte();
  user.dwAccountNo = PoolUserId(pick);
  user.wTableNo = (pick & 0x80) ? WORD(in.Word() % 8) : table;
  user.wSeatNo = chairCount > 0 ? WORD(in.Byte() % chairCount) : 0;
  user.cbState = BYTE(PLAYER_SEATED + in.Byte() % (PLAYER_DROPPED - PLAYER_SEATED + 1));
  user.wAvatar = in.Word();
  user.dwAvatarStamp = in.Dword();
  user.dwPlayNo = in.Dword();
  user.cbVipLevel = in.Byte();
  user.cbAdminLevel = in.Byte();
  user.lPoints = LONG(in.Dword());
  user.lWins = LONG(in.Dword());
  in.Text(user.szUserName, sizeof(user.szUserName));
  in.Text(user.szMotto, sizeof(user.szMotto));
  in.Text(user.szClubName, sizeof(user.szClubName));
  return user;
}

}  // namespace channel_fuzz
