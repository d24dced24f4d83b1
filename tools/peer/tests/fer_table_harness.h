// One Ferrundo table of the peer without sockets (the recording host of the Doudizhu harness),
// and the protocol's own checks over everything it sends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "cards/ferrundo/game/ferrundo_protocol.h"
#include "tools/peer/fer_game.h"
#include "tools/peer/tests/ddz_table_harness.h"

namespace peer_testing {

inline peer::tagFerOptions FerFastOptions(std::uint32_t seed) {
  peer::tagFerOptions o;
  o.seed = seed;
  o.thinkMs = 100;
  o.pauseMs = 3000;
  o.graceMs = 5000;
  return o;
}

class CFerTestTable {
 public:
  explicit CFerTestTable(const peer::tagFerOptions& options = FerFastOptions(7)) : table(0, 4, host) {
    auto module = std::make_unique<peer::CFerGame>(table, options);
    game = module.get();
    table.SetModule(std::move(module));
    table.Advance(now);
  }

  void Advance(unsigned ms) {
    now += ms;
    table.Advance(now);
  }
  bool RunUntil(const std::function<bool()>& done, unsigned limitMs = 3600000, unsigned stepMs = 50) {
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
  bool AskScene(DWORD user, BYTE allowLookon = 0) {
    const frame::tagFrameInfoRequest request = {allowLookon, {}};
    return table.OnFrameMessage(user, frame::GF_INFO_REQUEST, reinterpret_cast<const BYTE*>(&request),
                                sizeof(request));
  }

  CRecordingHost host;
  peer::CGameTable table;
  peer::CFerGame* game = nullptr;
  std::uint64_t now = 1000;
};

// The checks the Ferrundo client runs: true when the client takes the record.
inline bool FerSoundEvent(WORD sub, const std::vector<BYTE>& b) {
  using namespace ferrundo;
  const WORD n = WORD(b.size());
  union {
    tagFerGameStart start;
    tagFerPlayEvent play;
    tagFerPass pass;
    tagFerPartnerCards partner;
    tagFerGameEnd end;
    tagFerContinue cont;
    tagFerTrustee trustee;
  } r;
  switch (sub) {
    case FER_EVT_GAME_START: return CheckGameStart(b.data(), n, r.start);
    case FER_EVT_PLAY: return CheckPlay(b.data(), n, r.play);
    case FER_EVT_PASS: return CheckPass(b.data(), n, r.pass);
    case FER_EVT_PARTNER_CARDS: return b.size() > 1 && CheckPartnerCards(b.data(), n, r.partner);
    case FER_EVT_GAME_END: return CheckGameEnd(b.data(), n, r.end);
    case FER_EVT_CONTINUE: return CheckContinue(b.data(), n, r.cont);
    case FER_EVT_TRUSTEE: return CheckTrustee(b.data(), n, r.trustee);
    default: return false;
  }
}

inline bool FerSoundScene(BYTE status, WORD meChair, const std::vector<BYTE>& b) {
  using namespace ferrundo;
  const WORD n = WORD(b.size());
  union {
    tagFerSceneFree free;
    tagFerSceneContinue cont;
    tagFerPlayingScene playing;
  } r;
  switch (status) {
    case FER_STATUS_FREE: return CheckSceneFree(b.data(), n, r.free);
    case FER_STATUS_CONTINUE: return CheckSceneContinue(b.data(), n, r.cont);
    case FER_STATUS_PLAYING: return CheckScenePlaying(b.data(), n, meChair, r.playing);
    default: return false;
  }
}

}  // namespace peer_testing
