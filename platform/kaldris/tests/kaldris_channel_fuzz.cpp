// Drives the frame's side of the channel with whatever the room window sends.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/kaldris/kaldris_core.h"

namespace {

class CHost : public IKaldrisHost {
 public:
  bridge::tagBridgeShared* OpenBridgeBlock(const char*) override { return &block; }
  void SendToWindow(DWORD, DWORD, WORD, WORD, const void* body, WORD size) override {
    const BYTE* b = static_cast<const BYTE*>(body);
    for (WORD i = 0; i < size; ++i) sum += b[i];
  }
  void CloseFrame() override {}
  void UpdateView() override {}
  bridge::tagBridgeShared block = {bridge::BR_SHARED_SIZE, 0, 0, 1, 2};
  unsigned sum = 0;
};

class CGame : public IKaldrisCoreEvents {
 public:
  explicit CGame(CKaldrisCore*& core) : core_(core) {}
  void ResetGameState() override {}
  void ClearSeats() override {}
  bool OnGameClock(WORD, unsigned left, unsigned) override { return left % 2 == 0; }
  void OnLookonToggled() override {}
  bool OnSubMessage(WORD sub, const void* data, WORD size) override {
    Touch(data, size);
    if (sub == 1 && core_ != nullptr) core_->SetGameTimer(WORD(size), sub, 3);
    return true;
  }
  bool OnSceneMessage(BYTE, bool, const void* data, WORD size) override {
    Touch(data, size);
    return true;
  }
  void OnUserEnter(const tagUserData& u, WORD, bool) override { Check(u); }
  void OnUserLeave(const tagUserData& u, WORD, bool) override { Check(u); }
  void OnUserScore(const tagUserData& u, WORD, bool) override { Check(u); }
  void OnUserStatus(const tagUserData& u, WORD, bool) override { Check(u); }
  void OnTableChat(const tagUserData*, const char* text, COLORREF) override { sum += unsigned(std::strlen(text)); }
  void OnFrameNotice(const char* text) override { sum += unsigned(std::strlen(text)); }

 private:
  void Touch(const void* data, WORD size) {
    const BYTE* b = static_cast<const BYTE*>(data);
    for (WORD i = 0; i < size; ++i) sum += b[i];
  }
  void Check(const tagUserData& u) {
    sum += unsigned(std::strlen(u.szUserName) + std::strlen(u.szMotto) + std::strlen(u.szClubName));
    if (core_ != nullptr) {
      const WORD view = core_->SwitchViewChairID(u.wSeatNo);
      if (const tagUserData* seat = core_->GetUserInfo(view)) sum += seat->wSeatNo;
    }
  }
  CKaldrisCore*& core_;
  unsigned sum = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CHost host;
  CKaldrisCore* self = nullptr;
  CGame game(self);
  CKaldrisCore core(host, game);
  self = &core;
  if (!core.StartKernel("a.exe /RoomToken:0x81 /ServerType:2 /HideUserInfo:0", 3)) return 0;
  // Each step: BYTE kind, WORD main, WORD sub, WORD size, then the body.
  size_t at = 0;
  while (at + 7 <= size) {
    const BYTE kind = data[at];
    WORD main, sub, len;
    std::memcpy(&main, data + at + 1, 2);
    std::memcpy(&sub, data + at + 3, 2);
    std::memcpy(&len, data + at + 5, 2);
    at += 7;
    if (len > size - at) len = WORD(size - at);
    const uint8_t* body = data + at;
    at += len;
    switch (kind % 4) {
      case 0: core.OnChannelMessage(2, main % 6, sub % 9, body, len); break;
      case 1: core.OnChannelMessage(2, main, sub, body, len); break;
      case 2: core.OnSecond(); break;
      default: core.GetUserTimer(main); core.GetUserInfo(sub); core.GetUserData(main); break;
    }
  }
  core.CloseKernel();
  return 0;
}
