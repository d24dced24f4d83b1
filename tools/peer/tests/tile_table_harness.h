// One Quivane table of the peer without sockets (table_harness.h), and the protocol's own
// checks over everything it sends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tiles/core/board_play.h"
#include "tiles/game/tile_protocol.h"
#include "tools/peer/tests/table_harness.h"
#include "tools/peer/tile_match_game.h"

namespace peer_testing {

// The short think and grace times keep simulated matches brief, and a fixed seed makes the deal
// repeatable. With the default of 12 pairs a board holds at most 24 tiles.
inline peer::tagTileOptions TileFastOptions(std::uint32_t seed, unsigned pairs = 12) {
  peer::tagTileOptions o;
  o.seed = seed;
  o.thinkMs = 400;
  o.graceMs = 2000;
  o.pairs = pairs;
  return o;
}

class CTileTestTable : public CTestTable {
 public:
  explicit CTileTestTable(const peer::tagTileOptions& options = TileFastOptions(7)) : CTestTable(4, 600000, 50) {
    // Ownership goes to Install with the unique_ptr; game is a plain pointer for the tests to look
    // through and must not be deleted.
    game = Install(std::make_unique<peer::CTileMatchGame>(table, options));
  }

  peer::CTileMatchGame* game = nullptr;
};

// What Quivane takes: the exact record sizes, boards of drawable cells, cells on the board,
// chairs of the table, ranks 1..4.
inline bool TileSoundEvent(WORD sub, const std::vector<BYTE>& b) {
  using namespace tiles;
  const WORD n = WORD(b.size());
  switch (sub) {
    case TILE_EVT_DEAL: {
      tagTileDeal r;
      // ReadTileRecord fills r, so it has to come first: the fields are looked at only after it
      // succeeds. The cases below keep the same order.
      return ReadTileRecord(b.data(), n, r) && IsValidTileBoard(r.board);
    }
    case TILE_EVT_RESULT: {
      tagTileResult r;
      if (!ReadTileRecord(b.data(), n, r)) return false;
      for (BYTE rank : r.cbRank)
        if (rank < 1 || rank > 4) return false;
      return true;
    }
    case TILE_EVT_PLAYER_DONE: {
      tagTilePlayerDone r;
      return ReadTileRecord(b.data(), n, r) && r.wChair < TILE_CHAIRS;
    }
    case TILE_EVT_LINKED: {
      tagTileLinked r;
      // The prop index may also be TILE_PROP_NONE, because the game sends that for a link that
      // earns nothing.
      return ReadTileRecord(b.data(), n, r) && r.wChair < TILE_CHAIRS && IsOnBoard(r.lFirstX, r.lFirstY) &&
             IsOnBoard(r.lSecondX, r.lSecondY) && (r.cbPropIndex < TILE_PROP_COUNT || r.cbPropIndex == TILE_PROP_NONE);
    }
    case TILE_EVT_BOARD: {
      tagTileBoardUpdate r;
      return ReadTileRecord(b.data(), n, r) && r.wChair < TILE_CHAIRS && IsValidTileBoard(r.board);
    }
    // An event without a case here counts as unsound, so a new one sent by the game needs its own
    // check.
    default: return false;
  }
}

inline bool TileSoundScene(BYTE status, const std::vector<BYTE>& b) {
  using namespace tiles;
  // A free table has an empty scene, so even one byte fails.
  if (status == TILE_STATUS_FREE) return b.empty();
  tagTileScene r;
  if (status != TILE_STATUS_PLAYING || !ReadTileRecord(b.data(), WORD(b.size()), r)) return false;
  for (const tagTileBoard& board : r.boards)
    if (!IsValidTileBoard(board)) return false;
  return r.lTicks >= 0 && r.lTicks <= 30;
}

}  // namespace peer_testing
