// Drives the lobby side of the channel with messages from the client and the room server.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "lobby/channel/game_client_channel.h"

namespace {

class CHost : public IClientHostPort {
 public:
  void SendToWindow(DWORD, DWORD, WORD, WORD, const void* body, WORD size) override {
    // Touch every byte, so a body pointing past its buffer shows.
    const BYTE* b = static_cast<const BYTE*>(body);
    for (WORD i = 0; i < size; ++i) sum += b[i];
  }
  DWORD GetWindowProcessId(DWORD wnd) override { return wnd == 0x3030 ? 77 : 0; }
  void ShowWindow(DWORD, bool) override {}
  void BringToFront(DWORD) override {}
  bool StartProcess(const char*, const char*, tagClientProcess* p) override {
    *p = {1, 2, 77, 78};
    return true;
  }
  bool IsProcessRunning(std::uintptr_t) override { return true; }
  bool WaitProcessEnd(std::uintptr_t, DWORD) override { return true; }
  void TerminateProcess(std::uintptr_t) override {}
  void CloseProcess(const tagClientProcess&) override {}
  unsigned sum = 0;
};

class CLink : public IRoomLinkPort {
 public:
  void SendToServer(WORD, WORD, const void* body, WORD size) override {
    const BYTE* b = static_cast<const BYTE*>(body);
    for (WORD i = 0; i < size; ++i) sum += b[i];
  }
  void RequestSitDown(WORD, WORD) override {}
  unsigned sum = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CUserPool pool;
  CUserRoster roster(pool);
  tagUserData own = EmptyUserData();
  own.dwAccountNo = 100;
  own.wTableNo = 1;
  own.wSeatNo = 0;
  own.cbState = PLAYER_SEATED;
  roster.ActivateUser(&own);
  CHost host;
  CLink link;
  bridge::tagBridgeShared block;
  PrepareBridgeBlock(&block, 1, 2);
  CGameClientChannel channel(host, link, roster);
  channel.Attach(&block, "0x81");
  channel.SetOwnUserID(100);
  tagClientRoomInfo info = {};
  std::strcpy(info.szProgram, "game.exe");
  info.wChairCount = 4;
  channel.SetRoomInfo(info);
  channel.LaunchGameClient();
  block.dwClientWnd = 0x3030;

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
    switch (kind % 6) {
      case 0: channel.OnClientMessage(main, sub, body, len, 0x3030); break;
      case 1: channel.OnClientMessage(main, sub, body, len, main); break;
      case 2: channel.OnGameGroupMessage(main, sub, body, len); break;
      case 3: channel.AppendPropTable(body, len); channel.AppendGiftTable(body, len); break;
      case 4: channel.OnOwnSeat(main, sub); break;
      default: channel.LaunchGameClient(); break;
    }
  }
  channel.StopGameClient();
  return 0;
}
