// Feeds the game model a stream of server messages, scenes, clock ticks and own actions.
#include <cstddef>
#include <cstdint>

#include "mahjong/kestova/game/tests/messages.h"

using namespace kestova;
using namespace kestova::testing;

namespace {

// Sub commands the model knows, and a few it does not.
const WORD kSubs[] = {MJ_EVT_ROUND_START, MJ_EVT_DISCARD,   MJ_EVT_DRAW,      MJ_EVT_CLAIM_PROMPT,
                      MJ_EVT_CLAIM_RESULT, MJ_EVT_ROUND_END, MJ_EVT_TRUSTEE,   MJ_EVT_PHRASE,
                      MJ_EVT_PICTURE,      MJ_EVT_CI_CLAIMED, MJ_EVT_BANKER_CHALLENGE, MJ_EVT_ROUND_LIMIT,
                      MJ_EVT_TASK,         MJ_EVT_TASK_DONE, MJ_EVT_TURN_TIME, MJ_EVT_EXIT_VOTE,
                      MJ_EVT_DICE_TEXT,    MJ_EVT_TABLE_RULES, 103, 108};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  CFakeFrame frame(4, data[0] & 3);
  SeatFourPlayers(frame);
  CFakeView view;
  view.optionChoice = {(data[0] & 0x20) != 0, (data[0] & 0x40) != 0, (data[0] & 0x80) != 0};
  frame.lookon = (data[0] & 4) != 0;
  frame.allowLookon = (data[0] & 8) != 0;
  CKestovaGame game(frame, view);
  // Most inputs start from a dealt round, so that the stream reaches the turns and claims.
  if ((data[0] & 0x10) == 0) {
    const CBytes idle = IdleScene(0, 10);
    game.OnSceneMessage(MJ_STATUS_IDLE, frame.lookon, idle.data(), idle.size());
    game.RequestStart();
    const CBytes start = RoundStart(0, 0, 0x50, {0x01, 0x01, 0x01, 0x02, 0x03, 0x04, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x31},
                                    1, 2, {{2, 0}, {0, 0}, {0, 20}, {0, 0}});
    game.OnSubMessage(MJ_EVT_ROUND_START, start.data(), start.size());
    game.OnDiceDone();
    frame.RunClockTo(game, MJ_CLOCK_CHALLENGE, 0);
  }
  std::size_t at = 1;
  // Each step: a selector byte, a length byte, then that many bytes of body.
  while (at + 2 <= size) {
    const BYTE selector = data[at];
    std::size_t length = data[at + 1];
    at += 2;
    if (selector >= 0xF0) {
      // Scenes are longer than a length byte: the length counts 4-byte units.
      length *= 4;
    }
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
        case 5: game.SetHoveredOption(int(a) - 1); break;
        case 6: game.ExitVote(a & 3); break;
        case 7: game.OnDiceDone(); break;
        case 8: game.OnLookonToggled(); break;
        case 9: game.ChallengeBanker(); break;
        case 10: game.ApplyGameOptions(); break;
        // A second of the frame's running clock, as the frame delivers it.
        case 11: frame.TickClocks(game); break;
        default: game.ResetGameState(); break;
      }
    } else if (selector < 0xF0) {
      static const unsigned kIds[] = {MJ_CLOCK_READY, MJ_CLOCK_TURN, MJ_CLOCK_CHALLENGE, MJ_CLOCK_AUTO_RESTART};
      const unsigned left = length > 0 ? body[0] % 31 : 0;
      game.OnGameClock(length > 1 ? WORD(body[1] & 3) : frame.meChair, left, kIds[selector & 3]);
    } else {
      game.OnSceneMessage((selector & 1) ? MJ_STATUS_PLAYING : MJ_STATUS_IDLE, frame.lookon, body, WORD(length));
    }
  }
  // The own hand never holds more than a hand may.
  const tagKestovaDisplay& show = game.Display();
  if (show.handCount + (show.drawnTile != 0 ? 1 : 0) > 14) __builtin_trap();
  return 0;
}
