// Feeds the game model a stream of server messages, scenes, clock ticks, move ends and own
// actions, with animations on or off.
#include <cstddef>
#include <cstdint>

#include "mahjong/bortelan/game/tests/fake_view.h"

using namespace bortelan;
using namespace bortelan::testing;

namespace {

// Seven notices plus 103, a sub command the game takes and ignores. A selector below 0xC0 is
// reduced modulo 8, so each entry gets 24 of the 192 selectors.
const WORD kSubs[] = {MJ_EVT_ROUND_START, MJ_EVT_DISCARD,  MJ_EVT_DRAW, MJ_EVT_CLAIM_PROMPT,
                      MJ_EVT_CLAIM_RESULT, MJ_EVT_ROUND_END, MJ_EVT_TRUSTEE, 103};

}  // namespace

// The first byte fixes the setup for the whole run and the rest is a script of steps. For example
// 0x21 passes 1 as the frame's second argument, turns animations on, keeps move reports on and,
// with bit 0x10 clear, deals a round first.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  CFakeFrame frame(4, data[0] & 3);
  SeatFourPlayers(frame);
  CFakeView view;
  view.animations = (data[0] & 0x20) != 0;
  view.reportMoves = (data[0] & 0x40) == 0;
  view.optionChoice = {true, (data[0] & 0x80) != 0, !view.animations};
  frame.lookon = (data[0] & 4) != 0;
  frame.allowLookon = (data[0] & 8) != 0;
  CBortelanGame game(frame, view);
  view.game = &game;
  // Most inputs start from a dealt round, so that the stream reaches the turns and claims.
  if ((data[0] & 0x10) == 0) {
    const CBytes idle = IdleScene(0);
    game.OnSceneMessage(MJ_STATUS_IDLE, frame.lookon, idle.data(), idle.size());
    game.RequestStart();
    const bool banker = frame.meChair == 0;
    // The hand has to match the chair, since a round start with 13 tiles for the banker is
    // refused: chair 0 gets 14 tiles and the other chairs 13.
    const CBytes start =
        banker ? RoundStart(0, 0, 0x50, {0x01, 0x01, 0x01, 0x02, 0x03, 0x04, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x31}, 1, 2,
                            {{2, 0}, {0, 0}, {0, 20}, {0, 0}})
               : RoundStart(0, 0, 0, {0x05, 0x05, 0x06, 0x07, 0x08, 0x14, 0x15, 0x16, 0x24, 0x25, 0x26, 0x33, 0x33}, 1, 2,
                            {{2, 0}, {0, 0}, {0, 20}, {0, 0}});
    game.OnSubMessage(MJ_EVT_ROUND_START, start.data(), start.size());
    view.AbortDice();
  }
  std::size_t at = 1;
  // Each step: a selector byte, a length byte, then that many bytes of body.
  while (at + 2 <= size) {
    const BYTE selector = data[at];
    std::size_t length = data[at + 1];
    at += 2;
    // A play scene is 456 bytes, beyond the 255 a single byte can state. Times four, a length byte
    // of 114 gives exactly 456 and one of 3 gives the 12 of an idle scene.
    if (selector >= 0xF0) length *= 4;  // scenes are longer than a length byte
    // Cut to what is left, so body never reaches past the input; a cut record still goes in, as a
    // short one.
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
        case 3: game.SubmitClaim(a); break;
        case 4: game.PickClaimOption(); break;
        // Shifted by one so that an empty body or a 0 byte tries index -1, and larger bytes try
        // indexes far past the options shown.
        case 5: game.SetHoveredOption(int(a) - 1); break;
        case 6: view.FinishMove(); break;
        case 7: view.AbortDice(); break;
        case 8: game.OnLookonToggled(); break;
        case 9: game.OnMoveDone(); break;
        case 10: game.ApplyGameOptions(); break;
        case 11: frame.TickClocks(game); break;
        case 12: game.OnDiceDone(); break;
        default: game.ResetGameState(); break;
      }
    } else if (selector < 0xF0) {
      static const unsigned kIds[] = {MJ_CLOCK_READY, MJ_CLOCK_TURN, 300, 0};
      const unsigned left = length > 0 ? body[0] % 31 : 0;
      game.OnGameClock(length > 1 ? WORD(body[1] & 3) : frame.meChair, left, kIds[selector & 3]);
    } else {
      // The low selector bit picks the status and the body is not matched to it, so a scene of the
      // wrong size for its status is tried too.
      game.OnSceneMessage((selector & 1) ? MJ_STATUS_PLAYING : MJ_STATUS_IDLE, frame.lookon, body, WORD(length));
    }
  }
  const tagBortelanDisplay& show = game.Display();
  // Bounds that must hold whatever was fed in. They are checked once, after the last step, and a
  // trap makes the fuzzer keep the input.
  if (show.handCount + (show.drawnTile != 0 ? 1 : 0) > 14 || game.TotalHand() > 14) __builtin_trap();
  if (game.QueuedSteps() > MJ_MAX_QUEUED_STEPS || show.optionCount > MJ_MAX_SHOWN_OPTIONS) __builtin_trap();
  for (const tagSeatShow& seat : show.seats)
    if (seat.discardCount > MJ_MAX_DISCARDS || seat.meldCount > 4 || seat.hiddenCount > 14) __builtin_trap();
  return 0;
}
