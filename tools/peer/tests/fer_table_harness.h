// One Ferrundo table of the peer without sockets (table_harness.h), and the protocol's own
// checks over everything it sends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "cards/ferrundo/game/ferrundo_protocol.h"
#include "tools/peer/fer_game.h"
#include "tools/peer/tests/table_harness.h"

namespace peer_testing {

// Three short delays in milliseconds let a whole game pass in little simulated time, and the same
// seed gives the same options. The fuzz test passes its first input byte, so it reaches seeds 0 to
// 255.
inline peer::tagFerOptions FerFastOptions(std::uint32_t seed) {
  peer::tagFerOptions o;
  o.seed = seed;
  o.thinkMs = 100;
  o.pauseMs = 3000;
  o.graceMs = 5000;
  return o;
}

class CFerTestTable : public CTestTable {
 public:
  explicit CFerTestTable(const peer::tagFerOptions& options = FerFastOptions(7)) : CTestTable(4, 3600000, 50) {
    // The base is built first, so its table exists when the game is made on it. The unique_ptr is
    // handed to Install, and game only points at the installed object.
    game = Install(std::make_unique<peer::CFerGame>(table, options));
  }

  peer::CFerGame* game = nullptr;
};

// The checks the Ferrundo client runs: true when the client takes the record.
inline bool FerSoundEvent(WORD sub, const std::vector<BYTE>& b) {
  using namespace ferrundo;
  const WORD n = WORD(b.size());
  // A call fills one record at most and then drops it, so the records can share storage. Only the
  // bool result leaves the function.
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
    // An unlisted event counts as unsound, so a new server event needs its own case here before
    // the fuzz test will pass it.
    default: return false;
  }
}

// The status picks the record layout. meChair matters only while playing, where the scene is
// checked against the chair it was sent for.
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
