// Server messages of any shape through the game model: the first bytes pick the table (own chair,
// chair count, look-on), then each message is a sub selector, a size and that many bytes. Between
// messages the player clicks and the clock ticks, so the handlers meet every play state.
#include <cstddef>
#include <cstdint>

#include "game_fakes.h"

using namespace tiles;
using namespace tiles::testing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  static const WORD kSubs[] = {TILE_EVT_DEAL, TILE_EVT_RESULT, TILE_EVT_PLAYER_DONE, TILE_EVT_LINKED,
                               TILE_EVT_BOARD, 0xFFFF, 0xFFFE};
  CGameRig rig(WORD(data[0] % 6), WORD(data[1] % 6));
  rig.frame.lookon = (data[2] & 1) != 0;
  for (int chair = 0; chair < TILE_CHAIRS; ++chair)
    if (data[2] & (2 << chair)) rig.SeatUser(WORD(chair), "p");
  size_t at = 3;
  while (at + 2 <= size) {
    const BYTE selector = data[at];
    const size_t want = data[at + 1] | (selector & 0x80 ? 0x300 : (selector & 0x40 ? 0x100 : 0));
    at += 2;
    const size_t length = want < size - at ? want : size - at;
    const WORD sub = kSubs[(selector & 0x3F) % (sizeof(kSubs) / sizeof(kSubs[0]))];
    const BYTE* body = data + at;
    if (sub == 0xFFFF)
      rig.model.OnSceneMessage(BYTE(selector & 1 ? TILE_STATUS_PLAYING : length), (selector & 2) != 0, body,
                               WORD(length));
    else if (sub == 0xFFFE)
      for (size_t i = 0; i + 1 < length; i += 2) rig.play.SelectCell(body[i] % 21 - 1, body[i + 1] % 13 - 1);
    else
      rig.model.OnSubMessage(sub, body, WORD(length));
    rig.play.CountClockTick();
    if (selector & 0x20) rig.play.UsePropCompass();
    at += length;
  }
  return 0;
}
