// One mahjong table of the peer without sockets: the room is the recording host of the Doudizhu
// harness and time is the test's own. No test framework, so the fuzz target uses it too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tools/peer/mj_game.h"
#include "tools/peer/tests/ddz_table_harness.h"
#include "wire/frame_messages.h"

namespace peer_testing {

inline peer::tagMjOptions MjFastOptions(std::uint32_t seed) {
  peer::tagMjOptions o;
  o.seed = seed;
  o.thinkMs = 100;
  o.graceMs = 5000;
  return o;
}

class CMjTestTable {
 public:
  CMjTestTable(const char* game, const peer::tagMjOptions& options) : table(0, 4, host) {
    auto module = peer::MakeMjGame(game, table, options);
    game_ = static_cast<peer::CMjGame*>(module.get());
    table.SetModule(std::move(module));
    table.Advance(now);
  }
  peer::CMjGame* game() const { return game_; }

  void Advance(unsigned ms) {
    now += ms;
    table.Advance(now);
  }
  bool RunUntil(const std::function<bool()>& done, unsigned limitMs = 3600000, unsigned stepMs = 100) {
    for (unsigned spent = 0; spent <= limitMs; spent += stepMs) {
      if (done()) return true;
      Advance(stepMs);
    }
    return done();
  }
  bool Ready(DWORD user, const std::vector<BYTE>& body = {}) {
    return table.OnFrameMessage(user, frame::GF_USER_READY, body.data(), WORD(body.size()));
  }
  bool Send(DWORD user, WORD sub, const std::vector<BYTE>& body = {}) {
    return table.OnGameMessage(user, sub, body.data(), WORD(body.size()));
  }
  bool AskScene(DWORD user, BYTE allowLookon = 0) {
    const frame::tagFrameInfoRequest request = {allowLookon, {}};
    return table.OnFrameMessage(user, frame::GF_INFO_REQUEST, reinterpret_cast<const BYTE*>(&request),
                                sizeof(request));
  }

  CRecordingHost host;
  peer::CGameTable table;
  std::uint64_t now = 1000;

 private:
  peer::CMjGame* game_ = nullptr;
};

inline DWORD MjUserOf(WORD chair) { return 1000u + chair; }

}  // namespace peer_testing
