// Clients' messages, seat changes and time in any order and shape against one Ferrundo table:
// the table refuses what does not fit, never reads outside a body, and everything it sends is a
// record Ferrundo's own checks accept (sizes, chairs, counts, two decks).
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "tools/peer/tests/fer_table_harness.h"
#include "tools/peer/tests/table_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  peer_testing::CFerTestTable t(peer_testing::FerFastOptions(data[0]));
  peer_testing::CTableFuzz fuzz(t, {5, 7, 5, 250, [](BYTE b) { return WORD(b % 8); }});  // chair 4 is no chair
  fuzz.CheckSends(peer_testing::FerSoundEvent, [&](DWORD user, BYTE status, const std::vector<BYTE>& b) {
    const peer::tagTableViewer* v = t.table.ViewerOf(user);
    return v != nullptr && peer_testing::FerSoundScene(status, v->chair, b);
  });
  const auto own = [&](const peer_testing::tagFuzzRecord& rec) {
    if (rec.kind != 5) return false;
    // The current player's hand, as a client would play it: a cut of its cards.
    const peer::CFerRound& r = t.game->Round();
    const WORD c = r.Current();
    if (c < 4 && t.table.IsHeld(c) && rec.len >= 1) {
      const BYTE n = BYTE(1 + rec.body[0] % r.Count(c));
      std::vector<BYTE> play(1 + n);
      play[0] = n;
      for (BYTE i = 0; i < n; ++i) play[1 + i] = r.Hand(c)[(rec.body[0] + i) % r.Count(c)];
      t.Send(t.table.HolderOf(c), ferrundo::FER_REQ_PLAY, play);
    }
    return true;
  };
  fuzz.Feed(data, size, own, [&] {
    // The server's own books stay two decks.
    const peer::CFerRound& r = t.game->Round();
    unsigned total = 0;
    for (WORD c = 0; c < 4; ++c) {
      if (r.Count(c) > ferrundo::FER_MAX_HAND || !ferrundo::CGameRules::IsValidSet(r.Hand(c), r.Count(c)))
        __builtin_trap();
      total += r.Count(c);
    }
    if (total > 108) __builtin_trap();
  });
  // Whatever happened, time alone moves a game on to its end.
  auto where = [&] {
    const peer::CFerRound& r = t.game->Round();
    return std::make_tuple(r.Current(), r.Count(0) + r.Count(1) + r.Count(2) + r.Count(3), r.TableCount(),
                           t.game->GamesPlayed());
  };
  for (int i = 0; i < 400 && t.game->Playing(); ++i) {
    const auto before = where();
    t.Advance(120000);
    if (where() == before) __builtin_trap();
  }
  if (t.game->Playing()) __builtin_trap();
  return 0;
}
