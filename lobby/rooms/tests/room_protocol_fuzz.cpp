// Server messages are outside input. The first bytes pick the command word; the rest is the body,
// fed to a room that is served and has users and tables, so every handler is reached. With the
// first byte's bit 1 each body is also typed by the user as a whisper, a bugle, a warning and a
// system message (bit 2 makes the own user a master, so the administration sends are built too).
#include <cstdint>
#include <cstring>
#include <string>

#include "lobby/rooms/tests/room_fakes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const WORD kMains[] = {1, 2, 3, 4, 10, 11, 100, 101, 102, 200};
  static const WORD kSubs[] = {2, 100, 101, 102, 103, 104, 105, 200, 201, 300, 1, 3, 500, 501, 552, 553, 554};
  CRoomHarness h;
  h.Serve(4, 4);
  tagUserData own = User(kOwnId, "me", 0, 0, PLAYER_SEATED);
  if (size > 0 && (data[0] & 4)) own.dwAdminBits = 0x3FFF;
  h.Arrive(own);
  h.Arrive(User(2002, "bob", 0, 1, PLAYER_READY));
  std::size_t at = 0;
  while (at + 3 <= size) {
    const WORD main = kMains[data[at] % 10];
    const WORD sub = kSubs[data[at + 1] % (sizeof(kSubs) / sizeof(kSubs[0]))];
    const std::size_t n = data[at + 2] == 255 ? std::min<std::size_t>(size - at - 3, 8200) : data[at + 2];
    at += 3;
    const std::size_t take = std::min(n, size - at);
    std::vector<BYTE> body(data + at, data + at + take);
    at += take;
    h.Feed(main, sub, body);
    if ((data[0] & 2) && !body.empty()) {
      const std::string typed(body.begin(), body.end());
      const char* text = typed.c_str();  // ends at the first NUL the body holds
      h.room.SendWhisper(2002, text);
      h.room.SendBugle(text);
      h.room.SendGift(2002, WORD(body[0] % 12), WORD(take));
      h.room.SendWarning(2002, text);
      h.room.SendSystemMessage(body[0] & 1, body[0] & 2, text);
      const tagRightBoxes boxes{bool(body[0] & 1), bool(body[0] & 2), bool(body[0] & 4), bool(body[0] & 8),
                                bool(body[0] & 16), bool(body[0] & 32), bool(body[0] & 64)};
      h.room.SendUserRights(2002, boxes);
    }
    if (data[0] & 1) h.room.OnTableLeftHit(WORD(take % 5), WORD(take % 4));
  }
  h.room.OnAutoSeat();
  return 0;
}
