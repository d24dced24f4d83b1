// Clients' messages, seat changes and time in any order and shape against one Quivane table:
// the table refuses what does not fit, never reads outside a body, and everything it sends is a
// record Quivane's own checks accept (sizes, chairs, cells on the board, drawable boards).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tiles/core/link_rules.h"
#include "tools/peer/tests/table_fuzz.h"
#include "tools/peer/tests/tile_table_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  peer_testing::CTileTestTable t(peer_testing::TileFastOptions(data[0], 1 + data[0] % 20));
  peer_testing::CTableFuzz fuzz(t, {5, 7, 5, 100, [](BYTE b) { return WORD(b < 60 ? b : 11 + b % 43); }});  // chair 4 is no chair
  fuzz.CheckSends(peer_testing::TileSoundEvent,
                  [](DWORD, BYTE status, const std::vector<BYTE>& b) { return peer_testing::TileSoundScene(status, b); });
  const auto own = [&](const peer_testing::tagFuzzRecord& rec) {
    const peer::tagTableViewer* v = t.table.ViewerOf(rec.user);
    const BYTE* body = rec.body;
    const std::size_t len = rec.len;
    if (rec.kind == 5) {
      // A link a client would claim: the hint pair of its board, or a pair of cells from the input.
      if (v != nullptr && !v->watcher && v->chair < 4) {
        tiles::tagTileLinkRequest r = {};
        r.cbKind = BYTE(1 + (len > 0 ? body[0] & 1 : 0));
        tiles::tagTilePoint a{0, 0}, b{0, 0};
        if (len >= 5) {
          a = {LONG(body[1] % 21) - 1, LONG(body[2] % 13) - 1};
          b = {LONG(body[3] % 21) - 1, LONG(body[4] % 13) - 1};
        } else if (!tiles::FindHintPair(t.game->Board(v->chair), a, b)) {
          return true;
        }
        r.lFirstX = a.x;
        r.lFirstY = a.y;
        r.lSecondX = b.x;
        r.lSecondY = b.y;
        t.SendRecord(rec.user, tiles::TILE_REQ_LINK, r);
      }
      return true;
    }
    if (v == nullptr || v->chair >= 4 || len < 1 || !(body[0] & 1)) return false;
    // A rearrange: the own board with two cells swapped (one of them maybe empty).
    tiles::tagTileBoard board = t.game->Board(v->chair);
    if (len >= 3) std::swap(board.cells[body[1] % tiles::TILE_CELLS], board.cells[body[2] % tiles::TILE_CELLS]);
    t.SendRecord(rec.user, tiles::TILE_REQ_REARRANGE, board);
    return true;
  };
  fuzz.Feed(data, size, own, [&] {
    // The server's boards keep to the deal: no tile it did not deal, none on the ring.
    for (WORD c = 0; c < 4; ++c) {
      const tiles::tagTileBoard& board = t.game->Board(c);
      if (!tiles::IsValidTileBoard(board)) __builtin_trap();
      for (int x = 0; x < tiles::TILE_COLUMNS; ++x)
        if (board.cells[x] != tiles::TILE_EMPTY) __builtin_trap();
      for (int y = 0; y < tiles::TILE_ROWS; ++y)
        if (board.cells[y * tiles::TILE_COLUMNS] != tiles::TILE_EMPTY) __builtin_trap();
    }
  });
  // Whatever happened, time alone ends the match: the automatic players and the clocks.
  // (A table nobody plays at starts the next match by itself: one more ended match will do.)
  const unsigned matches = t.game->MatchesPlayed();
  for (int i = 0; i < 200 && t.game->Playing() && t.game->MatchesPlayed() == matches; ++i) t.Advance(20000);
  if (t.game->Playing() && t.game->MatchesPlayed() == matches) __builtin_trap();
  return 0;
}
