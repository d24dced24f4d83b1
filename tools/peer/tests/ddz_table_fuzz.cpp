// Clients' messages, seat changes and time in any order and shape against one Doudizhu table:
// the table refuses what does not fit, never reads outside a body, and everything it sends is a
// record Dove's own checks accept (sizes, chairs, counts, one deck).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>

#include "cards/dove/game/dove_protocol.h"
#include "tools/peer/tests/ddz_table_harness.h"
#include "tools/peer/tests/table_fuzz.h"

namespace {

using namespace dove;

bool SoundEvent(WORD sub, const std::vector<BYTE>& b) {
  const WORD n = WORD(b.size());
  union {
    tagDdzTrustee trustee;
    tagDdzDeal deal;
    tagDdzBid bid;
    tagDdzGameStart start;
    tagDdzPlayEvent play;
    tagDdzPass pass;
    tagDdzEndEvent end;
    tagDdzShowCards show;
    tagDdzSnatchResult snatch;
    tagDdzBackCards back;
    tagDdzDoubleResult dbl;
  } r;
  switch (sub) {
    case DDZ_EVT_TRUSTEE: return CheckTrustee(b.data(), n, r.trustee);
    case DDZ_EVT_DEAL: return CheckDeal(b.data(), n, r.deal);
    case DDZ_EVT_BID: return CheckBid(b.data(), n, r.bid);
    case DDZ_EVT_GAME_START: return CheckGameStart(b.data(), n, r.start);
    case DDZ_EVT_PLAY: return CheckPlay(b.data(), n, r.play);
    case DDZ_EVT_PASS: return CheckPass(b.data(), n, r.pass);
    case DDZ_EVT_GAME_END: return CheckGameEnd(b.data(), n, r.end);
    case DDZ_EVT_SHOW_CARDS: return CheckShowCards(b.data(), n, r.show);
    case DDZ_EVT_SNATCH_RESULT: return CheckSnatchResult(b.data(), n, r.snatch);
    case DDZ_EVT_BACK_CARDS: return CheckBackCards(b.data(), n, r.back);
    case DDZ_EVT_DOUBLE_RESULT: return CheckDoubleResult(b.data(), n, r.dbl);
    default: return false;
  }
}

bool SoundScene(BYTE status, const std::vector<BYTE>& b) {
  const WORD n = WORD(b.size());
  union {
    tagDdzSceneFree free;
    tagDdzSceneBidding bidding;
    tagDdzSceneDoubling doubling;
    tagDdzScenePlaying playing;
  } r;
  switch (status) {
    case DDZ_STATUS_FREE: return CheckSceneFree(b.data(), n, r.free);
    case DDZ_STATUS_BIDDING: return CheckSceneBidding(b.data(), n, r.bidding);
    case DDZ_STATUS_DOUBLING: return CheckSceneDoubling(b.data(), n, r.doubling);
    case DDZ_STATUS_PLAYING: return CheckScenePlaying(b.data(), n, r.playing);
    default: return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  peer::tagDdzOptions options = peer_testing::FastOptions(data[0]);
  options.taxed = (data[0] & 1) != 0;
  peer_testing::CDdzTestTable t(options);
  peer_testing::CTableFuzz fuzz(t, {4, 6, 4, 250, [](BYTE b) { return WORD(b % 10); }});  // chair 3 is no chair
  fuzz.CheckSends(SoundEvent, [](DWORD, BYTE status, const std::vector<BYTE>& b) { return SoundScene(status, b); });
  fuzz.Feed(data, size, nullptr, [&] {
    // The server's own books stay one deck.
    unsigned total = 0;
    for (WORD c = 0; c < 3; ++c) {
      if (t.game->Count(c) > DDZ_MAX_CARDS || !CGameRules::IsValidSet(t.game->Hand(c), t.game->Count(c))) __builtin_trap();
      total += t.game->Count(c);
    }
    if (total > 54) __builtin_trap();
  });
  // Whatever happened, the table never stalls: time alone moves every game on (players who
  // never answer get the automatic answers, and a deal nobody calls is dealt again).
  auto where = [&] {
    const peer::CDdzGame& g = *t.game;
    return std::make_tuple(int(g.Stage()), g.Phase(), g.Current(), g.Count(0) + g.Count(1) + g.Count(2), g.Deals(),
                           g.GamesPlayed(), g.TableCount());
  };
  for (int i = 0; i < 20 && t.game->Stage() != peer::CDdzGame::enStage::Free; ++i) {
    const auto before = where();
    t.Advance(120000);
    if (where() == before) __builtin_trap();
  }
  return 0;
}
