// Clients' messages, seat changes and time in any order and shape against one mahjong table of
// each program: the table refuses what does not fit, never reads outside a body, keeps its 136
// tiles, and everything it sends is a record the program's own checks accept.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "tools/peer/tests/mj_record_checks.h"
#include "tools/peer/tests/mj_test_table.h"

namespace {

// Tiles at the table: concealed, in melds, discarded and in the wall.
int TilesAtTable(const peer::CMjRound& r) {
  int total = r.TilesLeft();
  for (WORD c = 0; c < 4; ++c) {
    total += r.HandSize(c) + r.DiscardCount(c);
    for (BYTE m = 0; m < r.MeldCount(c); ++m) total += r.Melds(c)[m].kind == mahjong::MJ_ACT_GANG ? 4 : 3;
  }
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const kGames[3] = {"kmj", "dmj", "bmj"};
  const std::string game = kGames[data[0] % 3];
  peer_testing::CMjTestTable t(game.c_str(), peer_testing::MjFastOptions(data[0]));
  std::map<DWORD, BYTE> status;
  t.host.forward = [&](DWORD user, const peer_testing::tagHostMessage& m) {
    if (m.main == 100 && !peer_testing::MjSoundEvent(game, m.sub, m.body)) __builtin_trap();
    if (m.main == frame::GF_MAIN_FRAME && m.sub == frame::GF_GAME_OPTION) status[user] = m.body.at(0);
    if (m.main == frame::GF_MAIN_FRAME && m.sub == frame::GF_SCENE &&
        !peer_testing::MjSoundScene(game, status[user], m.body))
      __builtin_trap();
  };
  // Users 1-5; each record: kind, length, body.
  size_t at = 1;
  while (at + 2 <= size) {
    const uint8_t kind = data[at];
    size_t len = data[at + 1];
    at += 2;
    if (len > size - at) len = size - at;
    const BYTE* body = data + at;
    at += len;
    const DWORD user = DWORD(1 + (kind >> 4) % 5);
    switch (kind % 7) {
      case 0:  // a game message: sub, then its body
        if (len >= 1) t.table.OnGameMessage(user, body[0] % 12, body + 1, WORD(len - 1));
        break;
      case 1:
        if (len >= 1) t.table.OnFrameMessage(user, body[0] % 6, body + 1, WORD(len - 1));
        break;
      case 2:
        t.Advance(len >= 1 ? unsigned(body[0]) * 250u : 1000u);
        break;
      case 3:
        if (len >= 1) {
          const WORD chair = WORD(body[0] % 5);  // 4 is no chair
          if (body[0] & 0x80)
            t.table.LookOn(user, chair);
          else if (body[0] & 0x40)
            t.table.Leave(user);
          else
            t.table.SitDown(user, chair);
        }
        break;
      case 4:
        for (DWORD u = 1; u <= 5; ++u) t.Ready(u);
        t.Advance(600);
        break;
      case 5: {
        // What a client would send: the current chair's discard of one of its tiles, or an
        // answer of one offered bit on the discard.
        const peer::CMjGame& g = *t.game();
        for (WORD c = 0; c < 4 && len >= 1; ++c) {
          if (!t.table.IsHeld(c) || g.Offers(c) == 0) continue;
          const BYTE bits = g.Offers(c);
          BYTE bit = 0;
          for (int b = 0; b < 8; ++b)
            if ((bits >> ((b + body[0]) % 8)) & 1) {
              bit = BYTE(1u << ((b + body[0]) % 8));
              break;
            }
          BYTE tiles[14];
          const BYTE n = g.Round().HandTiles(c, tiles);
          const std::vector<BYTE> claim = {bit, n ? tiles[body[0] % n] : BYTE(0), 0, 0};
          t.Send(t.table.HolderOf(c), kestova::MJ_REQ_CLAIM, claim);
        }
        const WORD c = g.Current();
        if (c < 4 && t.table.IsHeld(c) && len >= 1) {
          BYTE tiles[14];
          const BYTE n = g.Round().HandTiles(c, tiles);
          if (n > 0) t.Send(t.table.HolderOf(c), kestova::MJ_REQ_DISCARD, {tiles[body[0] % n]});
        }
        break;
      }
      default:
        t.AskScene(user, len >= 1 ? body[0] : 0);
        break;
    }
    // The server's own books: 136 tiles, no kind more than four times in a hand.
    const peer::CMjRound& r = t.game()->Round();
    if (r.Dealt() && TilesAtTable(r) != peer::kMjWallTiles) __builtin_trap();
    for (WORD c = 0; c < 4; ++c) {
      if (r.HandSize(c) + 3 * r.MeldCount(c) > 14) __builtin_trap();
      for (BYTE i = 0; i < mahjong::MJ_KIND_COUNT; ++i)
        if (r.Counts(c)[i] > 4) __builtin_trap();
    }
  }
  // Whatever happened, time alone moves a hand on to its end.
  auto where = [&] {
    const peer::CMjRound& r = t.game()->Round();
    return std::make_tuple(r.TilesLeft(), r.DiscardCount(0) + r.DiscardCount(1) + r.DiscardCount(2) + r.DiscardCount(3),
                           t.game()->Current(), t.game()->HandsPlayed(), t.game()->ClaimWindow(), t.game()->Opening());
  };
  for (int i = 0; i < 1000 && t.game()->Playing(); ++i) {
    const auto before = where();
    t.Advance(60000);
    if (where() == before) __builtin_trap();
  }
  if (t.game()->Playing()) __builtin_trap();
  return 0;
}
