// Clients' messages, seat changes and time in any order and shape against one Shengji table of
// either edition: the table refuses what does not fit, never reads outside a body, and everything
// it sends is a record the Shengji programs' own checks accept (sizes, chairs, counts, two decks).
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "tools/peer/tests/sj_table_harness.h"
#include "tools/peer/tests/table_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const shengji::EShjEdition edition = (data[0] & 1) ? shengji::EShjEdition::RaVedor : shengji::EShjEdition::Halvista;
  peer_testing::CSjTestTable t(peer_testing::SjFastOptions(edition, data[0] >> 1));
  peer_testing::CTableFuzz fuzz(t, {5, 8, 5, 250, [](BYTE b) { return WORD(b % 11); }});  // chair 4 is no chair
  fuzz.CheckSends([&](WORD sub, const std::vector<BYTE>& b) { return peer_testing::SjSoundEvent(edition, sub, b); },
                  [&](DWORD, BYTE status, const std::vector<BYTE>& b) { return peer_testing::SjSoundScene(edition, status, b); });
  const auto own = [&](const peer_testing::tagFuzzRecord& rec) {
    const peer::CSjRound& r = t.game->Round();
    const BYTE* body = rec.body;
    if (rec.kind == 5) {
      // The current player's cards as a client would play or bury them: a cut of its hand.
      const WORD c = r.Phase() == peer::enSjPhase::Burying ? r.Banker() : r.Current();
      if (c < 4 && t.table.IsHeld(c) && r.Count(c) > 0 && rec.len >= 1) {
        const bool bury = r.Phase() == peer::enSjPhase::Burying;
        const BYTE n = bury ? BYTE(8) : BYTE(1 + body[0] % r.Count(c));
        std::vector<BYTE> cards(1 + (bury ? 8 : n));
        cards[0] = n;
        for (BYTE i = 0; i < n && i < r.Count(c); ++i) cards[1 + i] = r.Hand(c)[(body[0] + i) % r.Count(c)];
        t.Send(t.table.HolderOf(c), bury ? shengji::SHJ_REQ_BURY_BOTTOM : shengji::SHJ_REQ_PLAY, cards);
      }
      return true;
    }
    if (rec.kind == 6) {
      // A call of one of the chair's own cards.
      const peer::tagTableViewer* v = t.table.ViewerOf(rec.user);
      if (v != nullptr && !v->watcher && v->chair < 4 && rec.len >= 2) {
        const BYTE card = r.Dealt(v->chair)[body[0] % peer::kSjHandCards];
        const WORD sub = body[1] % 3 == 0 ? shengji::SHJ_REQ_CALL
                         : body[1] % 3 == 1 ? shengji::SHJ_REQ_COUNTER_CALL
                                            : shengji::SHJ_REQ_POST_BOTTOM_CALL;
        t.Send(rec.user, sub, {card, BYTE(1 + (body[1] >> 7))});
      }
      return true;
    }
    return false;
  };
  fuzz.Feed(data, size, own, [&] {
    // The server's own books stay two decks.
    const peer::CSjRound& r = t.game->Round();
    unsigned total = 0;
    for (WORD c = 0; c < 4; ++c) {
      if (r.Count(c) > shengji::SHJ_MAX_CARDS || !shengji::IsCardList(r.Hand(c), r.Count(c))) __builtin_trap();
      total += r.Count(c);
    }
    if (total > 108 || r.PointCards().size() > shengji::SHJ_POINT_MAX) __builtin_trap();
  });
  // Whatever happened, time alone moves a game on to its end.
  auto where = [&] {
    const peer::CSjRound& r = t.game->Round();
    return std::make_tuple(int(r.Phase()), r.Current(), r.Count(0) + r.Count(1) + r.Count(2) + r.Count(3),
                           r.Tricks(), t.game->DealtCount(), t.game->GamesPlayed());
  };
  // (A step may only set the next clock: three steps in a row must move the game.)
  int still = 0;
  for (int i = 0; i < 600 && t.game->Playing(); ++i) {
    const auto before = where();
    t.Advance(60000);
    still = where() == before ? still + 1 : 0;
    if (still >= 3) __builtin_trap();
  }
  if (t.game->Playing()) __builtin_trap();
  return 0;
}
