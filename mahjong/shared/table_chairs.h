// What a mahjong table model asks of the frame about its four chairs: the view seat of a chair,
// the players' names (kept from the round, read live while the record is there) and the table's
// system lines.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/kaldris/game_frame.h"

namespace mahjong {

constexpr WORD MJ_TABLE_CHAIRS = 4;
constexpr WORD MJ_TABLE_NO_SEAT = 0xFFFF;

// The view seat the frame gives a chair; MJ_TABLE_NO_SEAT for a chair the table lacks.
inline WORD TableSeatOf(IKaldrisFrame& frame, WORD chair) {
  if (chair >= MJ_TABLE_CHAIRS) return MJ_TABLE_NO_SEAT;
  const WORD seat = frame.SwitchViewChairID(chair);
  return seat < MJ_TABLE_CHAIRS ? seat : MJ_TABLE_NO_SEAT;
}

class CChairNames {
 public:
  // Keeps every chair's name as the frame has it now (an empty name for an empty chair).
  void Keep(IKaldrisFrame& frame) {
    for (WORD chair = 0; chair < MJ_TABLE_CHAIRS; ++chair) {
      const tagUserData* user = frame.GetUserData(chair);
      char name[sizeof(kept_[0])] = {};
      if (user != nullptr) std::memcpy(name, user->szUserName, sizeof(name) - 1);
      std::snprintf(kept_[chair], sizeof(kept_[chair]), "%s", name);
    }
  }

  // The live record's name, else the one kept from the round; a full field is cut, never
  // overread. The text stays valid until the chair's name is asked for again.
  const char* Of(IKaldrisFrame& frame, WORD chair) const {
    if (chair >= MJ_TABLE_CHAIRS) return "";
    const tagUserData* user = frame.GetUserData(chair);
    if (user == nullptr || user->szUserName[0] == 0) return kept_[chair];
    char* name = live_[chair];
    std::memcpy(name, user->szUserName, sizeof(live_[chair]) - 1);
    name[sizeof(live_[chair]) - 1] = 0;
    return name;
  }

 private:
  char kept_[MJ_TABLE_CHAIRS][32] = {};
  mutable char live_[MJ_TABLE_CHAIRS][32] = {};
};

// One system line into the frame's chat, formatted and cut at 255 bytes.
inline void InsertSystemLineV(IKaldrisFrame& frame, const char* format, va_list args) {
  char line[256];
  std::vsnprintf(line, sizeof(line), format, args);
  frame.InsertSystemString(line);
}

}  // namespace mahjong
