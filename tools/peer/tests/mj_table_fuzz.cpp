// Clients' messages, seat changes and time in any order and shape against one mahjong table of
// each program: the table refuses what does not fit, never reads outside a body, keeps its 136
// tiles, and everything it sends is a record the program's own checks accept.
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>

#include "tools/peer/tests/mj_record_checks.h"
#include "tools/peer/tests/mj_test_table.h"
#include "tools/peer/tests/table_fuzz.h"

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
  peer_testing::CTableFuzz fuzz(t, {5, 7, 5, 250, [](BYTE b) { return WORD(b % 12); }});  // chair 4 is no chair
  fuzz.CheckSends([&](WORD sub, const std::vector<BYTE>& b) { return peer_testing::MjSoundEvent(game, sub, b); },
                  [&](DWORD, BYTE status, const std::vector<BYTE>& b) { return peer_testing::MjSoundScene(game, status, b); });
  const auto own = [&](const peer_testing::tagFuzzRecord& rec) {
    if (rec.kind != 5) return false;
    // What a client would send: the current chair's discard of one of its tiles, or an
    // answer of one offered bit on the discard.
    const BYTE* body = rec.body;
    const peer::CMjGame& g = *t.game();
    for (WORD c = 0; c < 4 && rec.len >= 1; ++c) {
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
    if (c < 4 && t.table.IsHeld(c) && rec.len >= 1) {
      BYTE tiles[14];
      const BYTE n = g.Round().HandTiles(c, tiles);
      if (n > 0) t.Send(t.table.HolderOf(c), kestova::MJ_REQ_DISCARD, {tiles[body[0] % n]});
    }
    return true;
  };
  fuzz.Feed(data, size, own, [&] {
    // The server's own books: 136 tiles, no kind more than four times in a hand.
    const peer::CMjRound& r = t.game()->Round();
    if (r.Dealt() && TilesAtTable(r) != peer::kMjWallTiles) __builtin_trap();
    for (WORD c = 0; c < 4; ++c) {
      if (r.HandSize(c) + 3 * r.MeldCount(c) > 14) __builtin_trap();
      for (BYTE i = 0; i < mahjong::MJ_KIND_COUNT; ++i)
        if (r.Counts(c)[i] > 4) __builtin_trap();
    }
  });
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
