// Drives the frame's side of the channel with what the room window sends: a well-formed room
// set-up, users and frame messages built from the fuzz bytes, and raw messages.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/testing/channel_fuzz_steps.h"
#include "platform/kaldris/kaldris_core.h"

using namespace frame;

namespace {

// Feeds a started CKaldrisCore with steps cut from the fuzz input, so its message handlers, seat
// lookups and clock run in arbitrary order. CHost supplies the bridge block and takes outgoing
// messages, while CGame takes the callbacks and calls back into the core from some of them. Both
// read the bytes and strings they are handed into a sum, so a bad size or a missing terminator
// turns into a read that a sanitizer can report. SetupFrom and FrameBodyFrom shape bodies that get
// past the size checks, and the step loop chooses between those and raw messages.
class CHost : public IKaldrisHost {
 public:
  bridge::tagBridgeShared* OpenBridgeBlock(const char*) override { return &block; }
  void SendToWindow(DWORD, DWORD, WORD, WORD, const void* body, WORD size) override {
    const BYTE* b = static_cast<const BYTE*>(body);
    for (WORD i = 0; i < size; ++i) sum += b[i];
  }
  void CloseFrame() override {}
  void UpdateView() override {}
  // The last field is the room window. Messages below are heard when they name 2 as their sender.
  bridge::tagBridgeShared block = {bridge::BR_SHARED_SIZE, 0, 0, 1, 2};
  unsigned sum = 0;
};

class CGame : public IKaldrisCoreEvents {
 public:
  explicit CGame(CKaldrisCore*& core) : core_(core) {}
  void ResetGameState() override {}
  void ClearSeats() override {}
  // Even seconds keep the clock and odd ones end it, so both answers reach the core: a 3 second
  // clock is kept at 2 and ended at 1.
  bool OnGameClock(WORD, unsigned left, unsigned) override { return left % 2 == 0; }
  void OnLookonToggled() override {}
  bool OnSubMessage(WORD sub, const void* data, WORD size) override {
    Touch(data, size);
    // Starts a clock from inside a message callback. The chair is the raw body size, so it may lie
    // off the table.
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
  // A message without a body may come as a null pointer with size 0; the loop then reads nothing.
  void Touch(const void* data, WORD size) {
    const BYTE* b = static_cast<const BYTE*>(data);
    for (WORD i = 0; i < size; ++i) sum += b[i];
  }
  void Check(const tagUserData& u) {
    sum += unsigned(std::strlen(u.szUserName) + std::strlen(u.szMotto) + std::strlen(u.szClubName));
    if (core_ != nullptr) {
      // This lookup runs while the core is still inside the callback. The view seat may be
      // INVALID_CHAIR and is passed on as it is, so GetUserInfo has to cope with it.
      const WORD view = core_->SwitchViewChairID(u.wSeatNo);
      if (const tagUserData* seat = core_->GetUserInfo(view)) sum += seat->wSeatNo;
    }
  }
  // A reference to the caller's pointer, not a copy of it: the game has to exist before the core
  // that takes it, so the pointer is still null when the game is built and is filled in later.
  // Hence the null checks.
  CKaldrisCore*& core_;
  unsigned sum = 0;
};

// A room set-up the frame accepts, its fields from the fuzz bytes.
void SetupFrom(channel_fuzz::CFieldReader& in, bridge::tagBridgeRoomSetup* setup) {
  std::memset(setup, 0, sizeof(*setup));
  // One byte steers the shape: 0x80 no table, 0x40 a wide chair count, 0x20 a coin server, 0x10
  // hidden user info, and the low four bits a small chair count.
  const BYTE shape = in.Byte();
  setup->dwUserID = channel_fuzz::PoolUserId(in.Byte());
  // Without 0x40 there are 1 to 6 chairs: a shape of 0x09 gives 1 + 9 % 6 = 4. With it, one more
  // byte is read and the count can reach BR_MAX_CHAIRS.
  setup->wChairCount = WORD((shape & 0x40) ? 1 + in.Byte() % bridge::BR_MAX_CHAIRS : 1 + (shape & 0x0F) % 6);
  setup->wTableNo = (shape & 0x80) ? INVALID_TABLE : WORD(in.Byte() % 4);
  // The count is at least 1, so the remainder is defined and the own chair lies on the table; a
  // set-up with the chair off it would be refused.
  setup->wSeatNo = WORD(in.Byte() % setup->wChairCount);
  setup->wKindID = in.Word();
  setup->wServerID = in.Word();
  setup->wServerType = (shape & 0x20) ? bridge::BR_SERVER_TYPE_COIN : in.Word();
  setup->cbHideUserInfo = (shape & 0x10) ? 1 : 0;
  setup->dwRoomConfig = in.Dword();
  in.Text(setup->szKindName, sizeof(setup->szKindName));
  in.Text(setup->szServerName, sizeof(setup->szServerName));
}

// A frame message (main 101) whose size and length fields agree, so its handler runs.
WORD FrameBodyFrom(WORD sub, channel_fuzz::CFieldReader& in, BYTE* out) {
  switch (sub) {
    case GF_GAME_OPTION:
    case GF_LOOKON_CONTROL:
      for (int i = 0; i < 4; ++i) out[i] = in.Byte();
      // With 0x80 in the second byte a game option's status is folded into 100 to 103, for
      // instance 7 to 100 + 7 % 4 = 103.
      out[0] = (sub == GF_GAME_OPTION && (out[1] & 0x80)) ? BYTE(100 + out[0] % 4) : out[0];
      return 4;
    case GF_TABLE_CHAT: {
      tagFrameChat chat;
      std::memset(&chat, 0, sizeof(chat));
      chat.crColor = in.Dword();
      chat.dwSenderID = channel_fuzz::PoolUserId(in.Byte());
      in.Text(chat.szText, sizeof(chat.szText));
      // The length counts the NUL, so "hi" gives 3. The returned size is head plus this length,
      // not the whole record copied to out.
      chat.wLength = WORD(std::strlen(chat.szText) + 1);
      std::memcpy(out, &chat, sizeof(chat));
      return WORD(GF_CHAT_HEAD_SIZE + chat.wLength);
    }
    case GF_NOTICE: {
      tagFrameNotice notice;
      std::memset(&notice, 0, sizeof(notice));
      const WORD n = WORD(in.Word() % GF_NOTICE_TEXT_MAX);
      WORD i = 0;
      // Zero bytes become spaces so that the only NUL is the one at the end. n stays below the
      // field size, which leaves a zero from the memset to close the text.
      for (const BYTE* p = in.Rest(); i < n && i < in.RestSize(); ++i) notice.szText[i] = p[i] ? char(p[i]) : ' ';
      notice.wLength = WORD(i + 1);
      std::memcpy(out, &notice, sizeof(notice));
      return WORD(GF_NOTICE_HEAD_SIZE + notice.wLength);
    }
    default: {
      const WORD n = in.RestSize();
      std::memcpy(out, in.Rest(), n);
      return n;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CHost host;
  CKaldrisCore* self = nullptr;
  CGame game(self);
  CKaldrisCore core(host, game);
  // Has to follow the core's construction; from here on the game's callbacks can reach it.
  self = &core;
  if (!core.StartKernel("a.exe /RoomToken:0x81 /ServerType:2 /HideUserInfo:0", 3)) return 0;
  // Steps of kinds that build well-formed messages from their bodies, so the handlers behind the
  // exact-size and range checks run, and of raw messages, so the checks themselves are fuzzed.
  static BYTE message[bridge::BR_BODY_MAX];
  channel_fuzz::CStepReader steps(data, size);
  channel_fuzz::tagStep step;
  while (steps.Next(&step)) {
    channel_fuzz::CFieldReader in(step.body, step.size);
    const bridge::tagBridgeRoomSetup& setup = core.GetRoomSetup();
    // Bit 0x80 is masked off because case 8 reads it as a flag of its own: 0x88 is kind 8 with the
    // flag set.
    const int kind = (step.kind & 0x7F) % 10;
    switch (kind) {
      case 0: {
        bridge::tagBridgeRoomSetup next;
        SetupFrom(in, &next);
        core.OnChannelMessage(2, bridge::BR_MAIN_ROOM, bridge::BR_ROOM_SETUP, &next, sizeof(next));
        break;
      }
      case 1: {
        const tagUserData user = channel_fuzz::UserFrom(in, setup.wTableNo, setup.wChairCount);
        const WORD n = EncodeArrival(user, enArrivalForm::Channel, message, bridge::BR_ROSTER_ADD_MAX);
        core.OnChannelMessage(2, bridge::BR_MAIN_ROSTER, bridge::BR_ROSTER_ADD, message, n);
        break;
      }
      case 2: {
        bridge::tagBridgeState state = {};
        state.dwUserID = channel_fuzz::PoolUserId(in.Byte());
        const BYTE b = in.Byte();
        // One byte serves twice: its top bit swaps the current table for one of 0 to 7, and its
        // remainder below gives a status up to PLAYER_DROPPED.
        state.wTableNo = (b & 0x80) ? WORD(b % 8) : setup.wTableNo;
        state.cbState = BYTE(b % (PLAYER_DROPPED + 1));
        core.OnChannelMessage(2, bridge::BR_MAIN_ROSTER, bridge::BR_ROSTER_STATE, &state, sizeof(state));
        break;
      }
      case 3: {
        bridge::tagScoreUpdate score;
        std::memset(&score, 0, sizeof(score));
        std::memcpy(&score, in.Rest(), std::min<std::size_t>(in.RestSize(), sizeof(score)));
        // Ids come from the same pool as the arrivals, so a score can hit a user who is already at
        // the table.
        score.dwUserID = channel_fuzz::PoolUserId(BYTE(score.dwUserID));
        core.OnChannelMessage(2, bridge::BR_MAIN_ROSTER, bridge::BR_ROSTER_SCORE, &score, sizeof(score));
        break;
      }
      case 4: {
        // The bodiless and small fixed-size messages.
        static const WORD kMessages[][3] = {{bridge::BR_MAIN_ROSTER, bridge::BR_TABLE_BEGUN, 0},
                                            {bridge::BR_MAIN_ROSTER, bridge::BR_TABLE_ENDED, 0},
                                            {bridge::BR_MAIN_SESSION, bridge::BR_INIT_DONE, 0},
                                            {bridge::BR_MAIN_ROSTER, bridge::BR_OWN_AVATAR, 4},
                                            {bridge::BR_MAIN_ROSTER, bridge::BR_ROSTER_VIP, 8},
                                            {bridge::BR_MAIN_SESSION, bridge::BR_CLOSE_NOW, 0}};
        const WORD* m = kMessages[step.sub % 6];
        BYTE body[8] = {};
        std::memcpy(body, in.Rest(), std::min<std::size_t>(in.RestSize(), sizeof(body)));
        // The VIP record holds its user id at offset 4, so that part is replaced by an id from the
        // pool.
        if (m[1] == bridge::BR_ROSTER_VIP) {
          const DWORD user = channel_fuzz::PoolUserId(body[4]);
          std::memcpy(body + 4, &user, sizeof(user));
        }
        core.OnChannelMessage(2, m[0], m[1], body, m[2]);
        break;
      }
      case 5:
      case 6: {
        // Relayed room-server messages: the game's own (100) and the frame's (101).
        bridge::tagBridgeRelay relay;
        relay.wMainCmd = kind == 5 ? bridge::BR_GAME_MAIN_GAME : GF_MAIN_FRAME;
        relay.wSubCmd = relay.wMainCmd == GF_MAIN_FRAME ? WORD(GF_GAME_OPTION + step.sub % 5) : step.sub;
        std::memcpy(message, &relay, sizeof(relay));
        // Passing 0 for a game message keeps a game sub that equals a frame sub from being shaped
        // as that frame record.
        const WORD n = FrameBodyFrom(relay.wMainCmd == GF_MAIN_FRAME ? relay.wSubCmd : 0, in,
                                     message + sizeof(relay));
        core.OnChannelMessage(2, bridge::BR_MAIN_RELAY, bridge::BR_RELAY_DOWN, message, WORD(sizeof(relay) + n));
        break;
      }
      // Raw bodies under small numbers, reaching one past the highest main and sub in use, so the
      // size checks and the unknown cases both get hit.
      case 7: core.OnChannelMessage(2, step.main % 6, step.sub % 9, step.body, step.size); break;
      // Without the flag the sender is step.main, so the check of the sender is fuzzed too.
      case 8: core.OnChannelMessage(step.kind & 0x80 ? 2 : step.main, step.main, step.sub, step.body, step.size); break;
      default:
        core.OnSecond();
        (void)core.GetUserTimer(step.main % 8);
        (void)core.GetUserInfo(step.sub % 8);
        (void)core.GetUserData(step.main % 8);
        (void)core.SwitchViewChairID(step.sub % 8);
        // These bits lie above the low ones used for the seat lookups, so one step can both query
        // and send: 0x300 sends a chat and a look-on permission.
        if (step.sub & 0x100) core.SendTableChat("hi", 0);
        if (step.sub & 0x200) core.AllowUserLookon(channel_fuzz::PoolUserId(BYTE(step.main)), step.main & 1);
        if (step.sub & 0x400) core.SendSeatWish(step.main % 4, step.main % 6);
        break;
    }
  }
  // The core may already have been closed by a BR_CLOSE_NOW step, so this also covers closing
  // twice.
  core.CloseKernel();
  return 0;
}
