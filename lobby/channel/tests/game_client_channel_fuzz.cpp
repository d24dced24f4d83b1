// Drives the lobby side of the channel with messages from the client, the room server and the
// room's roster.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "lobby/channel/game_client_channel.h"
#include "common/arrival.h"
#include "common/testing/channel_fuzz_steps.h"

namespace {

// Feeds the channel a sequence of steps cut from the fuzz input and leaves finding faults to the
// process crashing or a sanitizer reporting. The fake host and link read the bodies they are given
// and otherwise answer with fixed values. Each run builds its own pool, roster, block and channel,
// seats the own user, launches a client and then plays the steps. The roster is changed alongside
// the calls to the channel, so later steps meet users that have moved, scored or left.
class CHost : public IClientHostPort {
 public:
  void SendToWindow(DWORD, DWORD, WORD, WORD, const void* body, WORD size) override {
    // Touch every byte, so a body pointing past its buffer shows.
    const BYTE* b = static_cast<const BYTE*>(body);
    for (WORD i = 0; i < size; ++i) sum += b[i];
  }
  // Process 77 is also in the record StartProcess fills, so window 0x3030 counts as the started
  // client's and other windows do not.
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

// libFuzzer calls this many times in one process, so the changing state is local and nothing
// carries over between inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CUserPool pool;
  CUserRoster roster(pool);
  tagUserData own = EmptyUserData();
  own.dwAccountNo = channel_fuzz::PoolUserId(0);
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
  channel.SetOwnUserID(own.dwAccountNo);
  tagClientRoomInfo info = {};
  std::strcpy(info.szProgram, "game.exe");
  info.wChairCount = 4;
  channel.SetRoomInfo(info);
  channel.LaunchGameClient();
  // Written after the launch, in the order a real client would do it, so that a hello from 0x3030
  // matches the slot.
  block.dwClientWnd = 0x3030;

  // Steps of the client's messages, the room server's game groups, and the room's roster: users
  // arriving (well-formed from the fuzz bytes, or raw), changing, scoring and leaving.
  static const WORD kGroups[] = {bridge::BR_GAME_MAIN_GAME, bridge::BR_GAME_MAIN_FRAME, bridge::BR_GAME_MAIN_PROPERTY,
                                 bridge::BR_GAME_MAIN_OTHER};
  channel_fuzz::CStepReader steps(data, size);
  channel_fuzz::tagStep step;
  while (steps.Next(&step)) {
    channel_fuzz::CFieldReader in(step.body, step.size);
    // The low seven bits choose the step and the top bit stays free as a flag: kind 0x8F gives 15
    // % 10 = 5 with the flag set, a launch followed by a hello.
    switch ((step.kind & 0x7F) % 10) {
      case 0: channel.OnClientMessage(step.main, step.sub, step.body, step.size, 0x3030); break;
      // The sender is taken from the input as well, so messages also come from windows other than
      // the client's.
      case 1: channel.OnClientMessage(step.main, step.sub, step.body, step.size, step.main); break;
      case 2: channel.OnGameGroupMessage(kGroups[step.main % 4], step.sub, step.body, step.size); break;
      case 3: channel.AppendPropTable(step.body, step.size); channel.AppendGiftTable(step.body, step.size); break;
      case 4: channel.OnOwnSeat(step.main, step.sub); break;
      case 5:
        channel.LaunchGameClient();
        if (step.kind & 0x80) channel.OnClientMessage(bridge::BR_MAIN_CONTROL, bridge::BR_CLIENT_HELLO, nullptr, 0, 0x3030);
        break;
      case 6: {
        // An arrival through the room server's form, as the room decodes it.
        BYTE body[4096];
        WORD n = step.size;
        const BYTE* arrival = step.body;
        // Without the flag the bytes become a user that is encoded first, which gets past the
        // decoder's early checks; with it they go to the decoder raw.
        if ((step.kind & 0x80) == 0) {
          const tagUserData user = channel_fuzz::UserFrom(in, own.wTableNo, info.wChairCount);
          n = EncodeArrival(user, enArrivalForm::Server, body, sizeof(body));
          arrival = body;
        }
        tagArrivalContext context{own.dwAccountNo, (step.main & 1) != 0};
        tagUserData user;
        if (DecodeArrival(n > 0 ? arrival : nullptr, n, enArrivalForm::Server, &context, &user))
          channel.SendUser(roster.ActivateUser(&user));
        break;
      }
      case 7: {
        IUserEntry* user = roster.SearchUserByUserID(channel_fuzz::PoolUserId(BYTE(step.main)));
        if (user == nullptr) break;
        if (step.sub & 1) {
          tagScoreBlock score;
          // Zeroed first, because a short step fills just the front of the record.
          std::memset(&score, 0, sizeof(score));
          std::memcpy(&score, in.Rest(), std::min<std::size_t>(in.RestSize(), sizeof(score)));
          roster.UpdateUserScore(user, &score);
          bridge::tagScoreUpdate update{LONG(step.sub), user->GetUserID(), score};
          channel.SendUserScore(update);
        } else {
          // Braces evaluate left to right, so the bytes are taken as table, seat, state. Seats run
          // from 0 to 4, one past the last of the four chairs.
          const tagUserStatus status{WORD(in.Byte() % 4), WORD(in.Byte() % 5), BYTE(in.Byte() % (PLAYER_DROPPED + 1))};
          roster.UpdateUserStatus(user, &status);
          channel.SendUserState(user->GetUserID(), status.wTableNo, status.cbState);
          // The channel is told of the own seat separately from the roster, so both are moved
          // together.
          if (user->GetUserID() == own.dwAccountNo) channel.OnOwnSeat(status.wTableNo, status.wSeatNo);
        }
        break;
      }
      case 8: {
        IUserEntry* user = roster.SearchUserByUserID(channel_fuzz::PoolUserId(BYTE(step.main)));
        // The own user is kept in the roster, and the leaving message goes out before the entry is
        // deleted because it reads the id from it.
        if (user != nullptr && user->GetUserID() != own.dwAccountNo) {
          channel.SendUserState(user->GetUserID(), INVALID_TABLE, PLAYER_GONE);
          roster.DeleteUser(user);
        }
        channel.SendMemberOrder(channel_fuzz::PoolUserId(BYTE(step.sub)), BYTE(step.sub >> 8));
        break;
      }
      default:
        channel.SendTablePlaying(step.sub & 1);
        channel.SendClientTableUsers();
        if (step.sub & 2) channel.SendClientServerInfo();
        if (step.sub & 4) channel.ToggleClientWindow(BYTE(step.main & 1));
        break;
    }
  }
  channel.StopGameClient();
  return 0;
}
