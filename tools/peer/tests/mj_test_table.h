// One mahjong table of the peer without sockets (table_harness.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tools/peer/mj_game.h"
#include "tools/peer/tests/table_harness.h"
#include "wire/frame_messages.h"

namespace peer_testing {

// Options not set here keep tagMjOptions' defaults. Times are in milliseconds: 100 to think, 5000
// of grace.
inline peer::tagMjOptions MjFastOptions(std::uint32_t seed) {
  peer::tagMjOptions o;
  o.seed = seed;
  o.thinkMs = 100;
  o.graceMs = 5000;
  return o;
}

class CMjTestTable : public CTestTable {
 public:
  CMjTestTable(const char* game, const peer::tagMjOptions& options) : CTestTable(4, 3600000, 100) {
    // MakeMjGame is handed `table`, which the base constructor has already built. The cast is
    // unchecked, so what is installed must be a CMjGame.
    game_ = static_cast<peer::CMjGame*>(Install(peer::MakeMjGame(game, table, options)));
  }
  peer::CMjGame* game() const { return game_; }

 private:
  peer::CMjGame* game_ = nullptr;
};

// Chairs 0 to 3 give users 1000 to 1003.
inline DWORD MjUserOf(WORD chair) { return 1000u + chair; }

}  // namespace peer_testing
