// Clients' messages, seat changes and time in any order and shape against one Ferrundo table:
// the table refuses what does not fit, never reads outside a body, and everything it sends is a
// record Ferrundo's own checks accept (sizes, chairs, counts, two decks).
#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>

#include "tools/peer/tests/fer_table_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  peer_testing::CFerTestTable t(peer_testing::FerFastOptions(data[0]));
  std::map<DWORD, BYTE> status;
  t.host.forward = [&](DWORD user, const peer_testing::tagHostMessage& m) {
    if (m.main == 100 && !peer_testing::FerSoundEvent(m.sub, m.body)) __builtin_trap();
    if (m.main == frame::GF_MAIN_FRAME && m.sub == frame::GF_GAME_OPTION) status[user] = m.body.at(0);
    if (m.main == frame::GF_MAIN_FRAME && m.sub == frame::GF_SCENE) {
      const peer::tagTableViewer* v = t.table.ViewerOf(user);
      if (v == nullptr || !peer_testing::FerSoundScene(status[user], v->chair, m.body)) __builtin_trap();
    }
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
        if (len >= 1) t.table.OnGameMessage(user, body[0] % 8, body + 1, WORD(len - 1));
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
        // The current player's hand, as a client would play it: a cut of its cards.
        const peer::CFerRound& r = t.game->Round();
        const WORD c = r.Current();
        if (c < 4 && t.table.IsHeld(c) && len >= 1) {
          const BYTE n = BYTE(1 + body[0] % r.Count(c));
          std::vector<BYTE> play(1 + n);
          play[0] = n;
          for (BYTE i = 0; i < n; ++i) play[1 + i] = r.Hand(c)[(body[0] + i) % r.Count(c)];
          t.Send(t.table.HolderOf(c), ferrundo::FER_REQ_PLAY, play);
        }
        break;
      }
      default:
        t.AskScene(user, len >= 1 ? body[0] : 0);
        break;
    }
    // The server's own books stay two decks.
    const peer::CFerRound& r = t.game->Round();
    unsigned total = 0;
    for (WORD c = 0; c < 4; ++c) {
      if (r.Count(c) > ferrundo::FER_MAX_HAND || !ferrundo::CGameRules::IsValidSet(r.Hand(c), r.Count(c)))
        __builtin_trap();
      total += r.Count(c);
    }
    if (total > 108) __builtin_trap();
  }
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
