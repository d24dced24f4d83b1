// One Quivane table of the peer without sockets (the recording host of the Doudizhu harness),
// and the protocol's own checks over everything it sends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tiles/core/board_play.h"
#include "tiles/game/tile_protocol.h"
#include "tools/peer/tests/ddz_table_harness.h"
#include "tools/peer/tile_match_game.h"

namespace peer_testing {

inline peer::tagTileOptions TileFastOptions(std::uint32_t seed, unsigned pairs = 12) {
  peer::tagTileOptions o;
  o.seed = seed;
  o.thinkMs = 400;
  o.graceMs = 2000;
  o.pairs = pairs;
  return o;
}

class CTileTestTable {
 public:
  explicit CTileTestTable(const peer::tagTileOptions& options = TileFastOptions(7)) : table(0, 4, host) {
    auto module = std::make_unique<peer::CTileMatchGame>(table, options);
    game = module.get();
    table.SetModule(std::move(module));
    table.Advance(now);
  }

  void Advance(unsigned ms) {
    now += ms;
    table.Advance(now);
  }
  bool RunUntil(const std::function<bool()>& done, unsigned limitMs = 600000, unsigned stepMs = 50) {
    for (unsigned t = 0; t <= limitMs; t += stepMs) {
      if (done()) return true;
      Advance(stepMs);
    }
    return done();
  }
  bool Ready(DWORD user) { return table.OnFrameMessage(user, frame::GF_USER_READY, nullptr, 0); }
  bool Send(DWORD user, WORD sub, const std::vector<BYTE>& body = {}) {
    return table.OnGameMessage(user, sub, body.data(), WORD(body.size()));
  }
  template <class T>
  bool SendRecord(DWORD user, WORD sub, const T& record) {
    return table.OnGameMessage(user, sub, reinterpret_cast<const BYTE*>(&record), WORD(sizeof(record)));
  }
  bool AskScene(DWORD user, BYTE allowLookon = 0) {
    const frame::tagFrameInfoRequest request = {allowLookon, {}};
    return table.OnFrameMessage(user, frame::GF_INFO_REQUEST, reinterpret_cast<const BYTE*>(&request),
                                sizeof(request));
  }

  CRecordingHost host;
  peer::CGameTable table;
  peer::CTileMatchGame* game = nullptr;
  std::uint64_t now = 1000;
};

// What Quivane takes: the exact record sizes, boards of drawable cells, cells on the board,
// chairs of the table, ranks 1..4.
inline bool TileSoundEvent(WORD sub, const std::vector<BYTE>& b) {
  using namespace tiles;
  const WORD n = WORD(b.size());
  switch (sub) {
    case TILE_EVT_DEAL: {
      tagTileDeal r;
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
      return ReadTileRecord(b.data(), n, r) && r.wChair < TILE_CHAIRS && IsOnBoard(r.lFirstX, r.lFirstY) &&
             IsOnBoard(r.lSecondX, r.lSecondY) && (r.cbPropIndex < TILE_PROP_COUNT || r.cbPropIndex == TILE_PROP_NONE);
    }
    case TILE_EVT_BOARD: {
      tagTileBoardUpdate r;
      return ReadTileRecord(b.data(), n, r) && r.wChair < TILE_CHAIRS && IsValidTileBoard(r.board);
    }
    default: return false;
  }
}

inline bool TileSoundScene(BYTE status, const std::vector<BYTE>& b) {
  using namespace tiles;
  if (status == TILE_STATUS_FREE) return b.empty();
  tagTileScene r;
  if (status != TILE_STATUS_PLAYING || !ReadTileRecord(b.data(), WORD(b.size()), r)) return false;
  for (const tagTileBoard& board : r.boards)
    if (!IsValidTileBoard(board)) return false;
  return r.lTicks >= 0 && r.lTicks <= 30;
}

}  // namespace peer_testing
