// What the mahjong models' native tests share over the fake frame: four seated players, the
// records of what a game sent, played and wrote, and a builder of server messages written byte by
// byte at the offsets of the protocol (not through the records under test).
#pragma once

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/kaldris/testing/fake_frame.h"

namespace mahjong::testing {

using kaldris_testing::CFakeFrame;
using kaldris_testing::tagSentMessage;

// Four chairs, the players "P0" to "P3", the one in chair 1 a woman (her voices are the GIRL_
// ones).
inline void SeatFourPlayers(CFakeFrame& frame) {
  for (WORD chair = 0; chair < 4; ++chair) {
    tagUserData* user = frame.Player(chair);
    if (user == nullptr) continue;
    std::snprintf(user->szUserName, sizeof(user->szUserName), "P%u", unsigned(chair));
    user->cbSex = chair == 1 ? 2 : 1;
  }
}

// The sends of one sub command, in order.
inline std::vector<tagSentMessage> SentOf(const CFakeFrame& frame, WORD sub) {
  std::vector<tagSentMessage> out;
  for (const tagSentMessage& s : frame.sent)
    if (s.sub == sub) out.push_back(s);
  return out;
}

inline bool HasLine(const CFakeFrame& frame, const std::string& line) {
  for (const std::string& l : frame.lines)
    if (l == line) return true;
  return false;
}

inline bool HasSound(const CFakeFrame& frame, const std::string& sound) {
  for (const std::string& s : frame.sounds)
    if (s == sound) return true;
  return false;
}

// Forgets what the game sent, played and wrote so far (the clocks run on).
inline void ClearRecords(CFakeFrame& frame) {
  frame.TakeSent();
  frame.TakeSounds();
  frame.TakeLines();
}

// A message laid out by offsets.
class CBytes {
 public:
  explicit CBytes(std::size_t size) : bytes_(size, 0) {}
  CBytes& U8(std::size_t offset, BYTE v) {
    bytes_.at(offset) = v;
    return *this;
  }
  CBytes& U16(std::size_t offset, WORD v) {
    U8(offset, BYTE(v));
    return U8(offset + 1, BYTE(v >> 8));
  }
  CBytes& U32(std::size_t offset, DWORD v) {
    U16(offset, WORD(v));
    return U16(offset + 2, WORD(v >> 16));
  }
  CBytes& Run(std::size_t offset, std::initializer_list<BYTE> values) {
    for (BYTE v : values) U8(offset++, v);
    return *this;
  }
  const BYTE* data() const { return bytes_.data(); }
  WORD size() const { return WORD(bytes_.size()); }
  std::vector<BYTE>& vec() { return bytes_; }

 private:
  std::vector<BYTE> bytes_;
};

}  // namespace mahjong::testing
