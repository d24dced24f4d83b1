// Clients' messages, seat changes and time in any order and shape against one Quivane table:
// the table refuses what does not fit, never reads outside a body, and everything it sends is a
// record Quivane's own checks accept (sizes, chairs, cells on the board, drawable boards).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>

#include "tiles/core/link_rules.h"
#include "tools/peer/tests/tile_table_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  peer_testing::CTileTestTable t(peer_testing::TileFastOptions(data[0], 1 + data[0] % 20));
  std::map<DWORD, BYTE> status;
  t.host.forward = [&](DWORD user, const peer_testing::tagHostMessage& m) {
    if (m.main == 100 && !peer_testing::TileSoundEvent(m.sub, m.body)) __builtin_trap();
    if (m.main == frame::GF_MAIN_FRAME && m.sub == frame::GF_GAME_OPTION) status[user] = m.body.at(0);
    if (m.main == frame::GF_MAIN_FRAME && m.sub == frame::GF_SCENE && !peer_testing::TileSoundScene(status[user], m.body))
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
    const peer::tagTableViewer* v = t.table.ViewerOf(user);
    switch (kind % 7) {
      case 0:  // a game message: sub, then its body
        if (len >= 1) t.table.OnGameMessage(user, WORD(body[0] < 60 ? body[0] : 11 + body[0] % 43), body + 1, WORD(len - 1));
        break;
      case 1:
        if (len >= 1) t.table.OnFrameMessage(user, body[0] % 6, body + 1, WORD(len - 1));
        break;
      case 2:
        t.Advance(len >= 1 ? unsigned(body[0]) * 100u : 1000u);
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
      case 5:
        // A link a client would claim: the hint pair of its board, or a pair of cells from the input.
        if (v != nullptr && !v->watcher && v->chair < 4) {
          tiles::tagTileLinkRequest r = {};
          r.cbKind = BYTE(1 + (len > 0 ? body[0] & 1 : 0));
          tiles::tagTilePoint a{0, 0}, b{0, 0};
          if (len >= 5) {
            a = {LONG(body[1] % 21) - 1, LONG(body[2] % 13) - 1};
            b = {LONG(body[3] % 21) - 1, LONG(body[4] % 13) - 1};
          } else if (!tiles::FindHintPair(t.game->Board(v->chair), a, b)) {
            break;
          }
          r.lFirstX = a.x;
          r.lFirstY = a.y;
          r.lSecondX = b.x;
          r.lSecondY = b.y;
          t.SendRecord(user, tiles::TILE_REQ_LINK, r);
        }
        break;
      default:
        if (v != nullptr && v->chair < 4 && len >= 1 && (body[0] & 1)) {
          // A rearrange: the own board with two cells swapped (one of them maybe empty).
          tiles::tagTileBoard board = t.game->Board(v->chair);
          if (len >= 3) std::swap(board.cells[body[1] % tiles::TILE_CELLS], board.cells[body[2] % tiles::TILE_CELLS]);
          t.SendRecord(user, tiles::TILE_REQ_REARRANGE, board);
        } else {
          t.AskScene(user, len >= 1 ? body[0] : 0);
        }
        break;
    }
    // The server's boards keep to the deal: no tile it did not deal, none on the ring.
    for (WORD c = 0; c < 4; ++c) {
      const tiles::tagTileBoard& board = t.game->Board(c);
      if (!tiles::IsValidTileBoard(board)) __builtin_trap();
      for (int x = 0; x < tiles::TILE_COLUMNS; ++x)
        if (board.cells[x] != tiles::TILE_EMPTY) __builtin_trap();
      for (int y = 0; y < tiles::TILE_ROWS; ++y)
        if (board.cells[y * tiles::TILE_COLUMNS] != tiles::TILE_EMPTY) __builtin_trap();
    }
  }
  // Whatever happened, time alone ends the match: the automatic players and the clocks.
  // (A table nobody plays at starts the next match by itself: one more ended match will do.)
  const unsigned matches = t.game->MatchesPlayed();
  for (int i = 0; i < 200 && t.game->Playing() && t.game->MatchesPlayed() == matches; ++i) t.Advance(20000);
  if (t.game->Playing() && t.game->MatchesPlayed() == matches) __builtin_trap();
  return 0;
}
