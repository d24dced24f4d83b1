// What a mahjong table model asks of the frame about its four chairs: the view seat of a chair,
// the players' names (kept from the round, read live while the record is there), the table's
// system lines and the players' tile voices.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "mahjong/shared/voice_names.h"
#include "platform/kaldris/game_frame.h"

namespace mahjong {

constexpr WORD MJ_TABLE_CHAIRS = 4;
constexpr WORD MJ_TABLE_NO_SEAT = 0xFFFF;

// The own trustee switch's lines, and the one of the time-outs that switched it on.
constexpr const char* MJ_OWN_TRUSTEE_ON_LINE = "您选择了托管功能.";
constexpr const char* MJ_OWN_TRUSTEE_OFF_LINE = "您取消了托管功能.";
constexpr const char* MJ_TIMEOUT_TRUSTEE_LINE = "由于您多次超时，切换为“系统托管”模式.";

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

// The chair and seat handling a table model shares, over the frame and the model's own view
// seats (0 top, 1 right, 2 bottom, 3 left) of type SeatShow.
template <class SeatShow>
class CTableSeats {
 protected:
  // `seats` outlives this: it is a member of the model's display record.
  CTableSeats(IKaldrisFrame& frame, SeatShow (&seats)[MJ_TABLE_CHAIRS]) : frame_(frame), seats_(seats) {}

  WORD Seat(WORD chair) const { return TableSeatOf(frame_, chair); }
  SeatShow* SeatOf(WORD chair) {
    const WORD seat = Seat(chair);
    return seat == MJ_TABLE_NO_SEAT ? nullptr : &seats_[seat];
  }
  const SeatShow* SeatOf(WORD chair) const {
    const WORD seat = Seat(chair);
    return seat == MJ_TABLE_NO_SEAT ? nullptr : &seats_[seat];
  }
  const char* NameOf(WORD chair) const { return names_.Of(frame_, chair); }
  void CopyNames() { names_.Keep(frame_); }
  void Chat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    InsertSystemLineV(frame_, format, args);
    va_end(args);
  }
  // Another player's trustee switch, as the table's chat tells it.
  void ChatTrustee(WORD chair, bool on) {
    Chat(on ? "玩家[%s]选择了托管功能." : "玩家[%s]取消了托管功能.", NameOf(chair));
  }
  // The ready clock warns in its last five seconds and closes the game at its end.
  void WarnOrCloseAtReady(unsigned secondsLeft) {
    if (secondsLeft == 0) frame_.CloseGame();
    else if (secondsLeft <= 5) frame_.PlayGameSound("GAME_WARN");
  }
  // The tile's call in the chair's player's voice; none for a chair without a player.
  void PlayTileVoice(WORD chair, BYTE tile) {
    const tagUserData* user = chair < MJ_TABLE_CHAIRS ? frame_.GetUserData(chair) : nullptr;
    char wave[32];
    if (user != nullptr && TileVoiceName(tile, user->cbSex, wave, sizeof(wave))) frame_.PlayGameSound(wave);
  }

  IKaldrisFrame& frame_;

 private:
  SeatShow (&seats_)[MJ_TABLE_CHAIRS];
  CChairNames names_;
};

}  // namespace mahjong
