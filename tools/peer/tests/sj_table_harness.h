// One Shengji table of the peer without sockets (table_harness.h), designed deals, and the
// Shengji programs' own checks over everything it sends.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "cards/shengji/game/shengji_protocol.h"
#include "tools/peer/sj_game.h"
#include "tools/peer/tests/table_harness.h"

namespace peer_testing {

// Other options keep their defaults; both delays are 100 ms, two of the 50 ms steps CSjTestTable
// takes by default.
inline peer::tagSjOptions SjFastOptions(shengji::EShjEdition edition, std::uint32_t seed) {
  peer::tagSjOptions o;
  o.edition = edition;
  o.seed = seed;
  o.thinkMs = 100;
  o.trickPauseMs = 100;
  return o;
}

class CSjTestTable : public CTestTable {
 public:
  // Four chairs; a RunUntil without its own limit gives up after 3600000 ms of the table's clock,
  // not of real time.
  explicit CSjTestTable(const peer::tagSjOptions& options) : CTestTable(4, 3600000, 50) {
    game = Install(std::make_unique<peer::CSjGame>(table, options));
  }

  // Not owned: Install moves the module into the table and hands back this plain pointer.
  peer::CSjGame* game = nullptr;
};

// The checks the Shengji programs run: true when the client takes the record.
inline bool SjSoundEvent(shengji::EShjEdition edition, WORD sub, const std::vector<BYTE>& b) {
  using namespace shengji;
  // The cast loses nothing for a recorded body, since SendToUser takes its size as a WORD.
  const WORD n = WORD(b.size());
  const void* d = b.data();
  // Comes before decoding because most decoders below are not told the edition, so a record of the
  // other edition could pass on its shape alone.
  if (!IsEditionEvent(edition, sub)) return false;
  switch (sub) {
    case SHJ_EVT_GAME_START: { tagShjGameStart r; return DecodeGameStart(d, n, r); }
    case SHJ_EVT_DEAL: { tagShjDealEvent r; return DecodeDeal(d, n, r); }
    case SHJ_EVT_CALL: { tagShjCall r; return DecodeCall(d, n, r); }
    case SHJ_EVT_BOTTOM: { tagShjBottom r; return DecodeBottom(d, n, r); }
    case SHJ_EVT_PLAY_START: { tagShjPlayStartEvent r; return DecodePlayStart(edition, d, n, r); }
    case SHJ_EVT_PLAY: { tagShjPlayEvent r; return DecodePlay(d, n, r); }
    case SHJ_EVT_THROW_RESULT: { tagShjThrowEvent r; return DecodeThrowResult(d, n, r); }
    case SHJ_EVT_TRICK_END: { tagShjTrickEnd r; return DecodeTrickEnd(d, n, r); }
    case SHJ_EVT_GAME_END: { tagShjGameEnd r; return DecodeGameEnd(d, n, r); }
    case SHJ_EVT_TRUSTEE: { tagShjTrustee r; return DecodeTrustee(d, n, r); }
    case SHJ_EVT_LEAVE_REQUEST: { tagShjLeaveRequestEvent r; return DecodeLeaveRequest(d, n, r); }
    case SHJ_EVT_LAST_TRICK: { tagShjLastTrickEvent r; return DecodeLastTrick(d, n, r); }
    case SHJ_EVT_COUNTER_CHANCE: { WORD r; return DecodeCounterChance(d, n, r); }
    case SHJ_EVT_TRUMP_FIXED: { tagShjTrumpFixed r; return DecodeTrumpFixed(d, n, r); }
    case SHJ_EVT_COUNTER_CALL: { tagShjCounterCall r; return DecodeCounterCall(d, n, r); }
    case SHJ_EVT_BOTTOM_BURIED: { tagShjBottomBuried r; return DecodeBottomBuried(d, n, r); }
    // An event the edition check lets through but with no case above is refused too, so a new
    // event needs its case here.
    default: return false;
  }
}

// The body does not name its own layout: status picks the decoder, so the caller must pass the
// status last sent to that user.
inline bool SjSoundScene(shengji::EShjEdition edition, BYTE status, const std::vector<BYTE>& b) {
  using namespace shengji;
  const WORD n = WORD(b.size());
  switch (status) {
    case SHJ_STATUS_FREE: { tagShjSceneFree r; return DecodeSceneFree(b.data(), n, r); }
    case SHJ_STATUS_CALLING: { tagShjSceneCalling r; return DecodeSceneCalling(edition, b.data(), n, r); }
    case SHJ_STATUS_BURYING: { tagShjSceneBurying r; return DecodeSceneBurying(b.data(), n, r); }
    case SHJ_STATUS_PLAYING: { tagShjScenePlaying r; return DecodeScenePlaying(b.data(), n, r); }
    default: return false;
  }
}

// A deck that deals the given hands (25 cards each, the rest filled from a fresh two decks in
// order) and the given bottom.
inline std::array<BYTE, peer::kSjDeckCards> SjDeckFor(std::vector<BYTE> hands[4], std::vector<BYTE> bottom = {}) {
  std::array<BYTE, peer::kSjDeckCards> fresh = peer::CSjRound::FreshDeck();
  std::vector<BYTE> left(fresh.begin(), fresh.end());
  auto take = [&](BYTE c) {
    // Removes one copy only, so the card's twin stays available as filler. A card named more often
    // than two decks hold it is not found here, yet would still be dealt.
    auto it = std::find(left.begin(), left.end(), c);
    if (it != left.end()) left.erase(it);
  };
  // Every named card leaves the pool before any filling; otherwise chair 0's filler could use up a
  // card named for chair 2.
  for (int c = 0; c < 4; ++c)
    for (BYTE x : hands[c]) take(x);
  for (BYTE x : bottom) take(x);
  // Fills the caller's own vectors, chair 0 first. Name at most 25 cards a hand and 8 for the
  // bottom, or the pool runs short.
  for (int c = 0; c < 4; ++c)
    while (hands[c].size() < peer::kSjHandCards) {
      hands[c].push_back(left.front());
      left.erase(left.begin());
    }
  while (bottom.size() < peer::kSjBottomCards) {
    bottom.push_back(left.front());
    left.erase(left.begin());
  }
  std::array<BYTE, peer::kSjDeckCards> deck{};
  // Cards go round one at a time: deck[57] is hands[1][14], as 57 % 4 = 1 and 57 / 4 = 14.
  for (unsigned i = 0; i < 100; ++i) deck[i] = hands[i % 4][i / 4];
  for (unsigned i = 0; i < 8; ++i) deck[100 + i] = bottom[i];
  return deck;
}

}  // namespace peer_testing
