// Server messages are outside input. The first bytes pick the command word; the rest is the body,
// fed to a room that is served and has users and tables, so every handler is reached.
#include <cstdint>
#include <cstring>

#include "lobby/rooms/tests/room_fakes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const WORD kMains[] = {1, 2, 3, 4, 10, 11, 100, 101, 102, 200};
  static const WORD kSubs[] = {2, 100, 101, 102, 103, 104, 105, 200, 201, 300, 1, 3, 500, 501, 552, 553, 554};
  CRoomHarness h;
  h.Serve(4, 4);
  h.Arrive(User(kOwnId, "me", 0, 0, PLAYER_SEATED));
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
    if (data[0] & 1) h.room.OnTableLeftHit(WORD(take % 5), WORD(take % 4));
  }
  h.room.OnAutoSeat();
  return 0;
}
