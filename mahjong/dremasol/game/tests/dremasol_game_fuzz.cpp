// Feeds the Dremasol model a stream of server messages, scenes, clock ticks and own actions.
#include <cstddef>
#include <cstdint>

#include "mahjong/dremasol/game/tests/dremasol_messages.h"

using namespace dremasol;
using namespace dremasol::testing;

namespace {

// Twelve messages, so the 192 selectors below 0xC0 give each one sixteen.
const WORD kSubs[] = {kestova::MJ_EVT_ROUND_START, kestova::MJ_EVT_DISCARD,   kestova::MJ_EVT_DRAW,
                      MJ_EVT_LISTEN,               kestova::MJ_EVT_CLAIM_PROMPT, kestova::MJ_EVT_CLAIM_RESULT,
                      kestova::MJ_EVT_ROUND_END,   kestova::MJ_EVT_TRUSTEE,   kestova::MJ_EVT_ROUND_LIMIT,
                      kestova::MJ_EVT_TABLE_RULES, kestova::MJ_EVT_TURN_TIME, kestova::MJ_EVT_CI_CLAIMED};

}  // namespace

// The first byte sets up the run and the rest is a list of steps. For example, 0x41 seats the
// player on chair 1, deals a round and has the listen dialog return OK with only the self-drawn
// box ticked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  kaldris_testing::CFakeFrame frame(4, data[0] & 3);
  kestova::testing::SeatFourPlayers(frame);
  kestova::testing::CFakeView view;
  CFakeListenView listenView;
  listenView.ok = (data[0] & 0x20) == 0;
  listenView.choice = {(data[0] & 0x40) != 0, (data[0] & 0x80) != 0};
  frame.lookon = (data[0] & 4) != 0;
  CDremasolGame game(frame, view, listenView);
  // Unless bit 4 is set, a round is played past the challenge window, in the order the model
  // expects, so that short inputs already reach the turns. With the bit set the steps meet a model
  // that has seen no scene.
  if ((data[0] & 0x10) == 0) {
    const CBytes idle = IdleScene(0);
    game.OnSceneMessage(kestova::MJ_STATUS_IDLE, frame.lookon, idle.data(), idle.size());
    game.RequestStart();
    const CBytes start = kestova::testing::RoundStart(
        0, 0, 0x20, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x11, 0x11, 0x21, 0x22, 0x35}, 1, 2,
        {{2, 0}, {0, 0}, {0, 20}, {0, 0}});
    game.OnSubMessage(kestova::MJ_EVT_ROUND_START, start.data(), start.size());
    game.OnDiceDone();
    frame.RunClockTo(game, kestova::MJ_CLOCK_CHALLENGE, 0);
  }
  std::size_t at = 1;
  // A step is a selector byte, a length byte and the body.
  while (at + 2 <= size) {
    const BYTE selector = data[at];
    std::size_t length = data[at + 1];
    at += 2;
    // A length byte alone ends at 255, short of the 472-byte playing scene; times four, 118 gives
    // exactly 472 and 6 the idle scene's 24.
    if (selector >= 0xF0) length *= 4;
    // A length past the end is cut to what is left, so the last body may be shorter than it says.
    if (length > size - at) length = size - at;
    const BYTE* body = data + at;
    at += length;
    if (selector < 0xC0) {
      game.OnSubMessage(kSubs[selector % (sizeof(kSubs) / sizeof(kSubs[0]))], body, WORD(length));
    } else if (selector < 0xD0) {
      const BYTE a = length > 0 ? body[0] : 0;
      switch (selector & 0x0F) {
        case 0: game.RequestStart(); break;
        case 1: game.DiscardTile(a); break;
        case 2: game.ToggleTrustee(a & 1); break;
        case 3: game.SubmitClaim(a, length > 1 && (body[1] & 1)); break;
        case 4: game.PickClaimOption(); break;
        // Byte 0 gives -1, no option; large bytes give an index past the end of the list.
        case 5: game.SetHoveredOption(int(a) - 1); break;
        case 6: game.OnDiceDone(); break;
        case 7: game.ChallengeBanker(); break;
        case 8: frame.TickClocks(game); break;
        default: game.ResetGameState(); break;
      }
    } else if (selector < 0xF0) {
      static const unsigned kIds[] = {kestova::MJ_CLOCK_READY, kestova::MJ_CLOCK_TURN, kestova::MJ_CLOCK_CHALLENGE, 303};
      const unsigned left = length > 0 ? body[0] % 31 : 0;
      // Without a second body byte the tick goes to the own chair, otherwise to chair 0-3.
      game.OnGameClock(length > 1 ? WORD(body[1] & 3) : frame.meChair, left, kIds[selector & 3]);
    } else {
      game.OnSceneMessage((selector & 1) ? kestova::MJ_STATUS_PLAYING : kestova::MJ_STATUS_IDLE, frame.lookon, body,
                          WORD(length));
    }
  }
  const kestova::tagKestovaDisplay& show = game.Display();
  // Checked once, after the last step: a trap makes the fuzzer keep the input as a crash.
  if (show.handCount + (show.drawnTile != 0 ? 1 : 0) > 14) __builtin_trap();
  if (game.Listen().optionCount > mahjong::MJ_MAX_CLAIM_OPTIONS || game.GetListenMode() > 3) __builtin_trap();
  return 0;
}
