// Server messages, scenes, clock ticks, timers and the player's clicks in any order and shape,
// for both editions: the model must refuse what does not fit and never read or write outside
// its records.
#include <cstddef>
#include <cstdint>

#include "cards/shengji/game/shengji_game.h"
#include "platform/kaldris/testing/fake_frame.h"

namespace {

class CQuietView : public shengji::IShjViewPort {
 public:
  void UpdateGameView() override {}
  // Accepts with whatever spacing the input chose, in range or not, so that the model's own limits
  // are put to work.
  bool RunSettingsDialog(shengji::tagShjSettings& settings) override {
    settings.cardSpacing = spacing;
    return true;
  }
  void ShowLeaveRequestDialog() override {}
  void OpenLeaveReply(unsigned id, const char*, const char*) override { lastReply = id; }
  int spacing = 18;
  unsigned lastReply = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  using namespace shengji;
  // The first byte sets the table: 0xC2 gives chair 2, the plain edition, a watcher, and no leave
  // to see the hand.
  const EShjEdition edition = (data[0] & 0x40) ? EShjEdition::RaVedor : EShjEdition::Halvista;
  kaldris_testing::CFakeFrame frame(4, WORD(data[0] % 4));
  frame.lookon = (data[0] & 0x80) != 0;
  frame.allowLookon = (data[0] & 0x20) != 0;
  CQuietView view;
  CShengjiGame game(edition, frame, view);
  game.InitGameWindow();
  size_t at = 1;
  // Records: kind byte, length byte, body.
  while (at + 2 <= size) {
    const uint8_t kind = data[at];
    size_t len = data[at + 1];
    at += 2;
    // A length past the end is cut to what is left, so a damaged record still runs. The loop
    // condition keeps size - at from wrapping below zero.
    if (len > size - at) len = size - at;
    const uint8_t* body = data + at;
    at += len;
    switch (kind % 8) {
      case 0:
      // The low three bits pick the action and the rest its argument: kind 65 lands in case 1, and
      // 65 / 8 = 8 makes sub 108. The range is 100 to 116.
      case 1: game.OnSubMessage(WORD(100 + kind / 8 % 17), body, WORD(len)); break;
      case 2: {
        static const BYTE kStatus[] = {0, 101, 102, 103, 100};
        // Scenes are long: a length byte of 255 stands for the longest.
        game.OnSceneMessage(kStatus[kind / 8 % 5], frame.lookon, body, WORD(len == 255 ? size - (at - len) : len));
        break;
      }
      case 3: game.OnWindowTimer(300 + kind / 8 % 5); break;
      // Chair 4 can occur, one past the table, and the seconds run from 0 to 40.
      case 4: game.OnGameClock(WORD(kind / 8 % 5), unsigned(len % 41), 200 + kind / 32 % 6); break;
      case 5: {
        static const unsigned kMessages[] = {UM_SHJ_START,      UM_SHJ_PLAY,        UM_SHJ_PROMPT,
                                             UM_SHJ_BURY,       UM_SHJ_SHOW_BOTTOM, UM_SHJ_LEAVE,
                                             UM_SHJ_LAST_TRICK, UM_SHJ_TRUSTEE,     UM_SHJ_CALL,
                                             UM_SHJ_CARD_PICKED, UM_SHJ_RIGHT_CLICK, UM_SHJ_COUNTER_PICK};
        game.OnViewMessage(kMessages[kind / 8 % 12], unsigned(len));
        break;
      }
      case 6:
        if (len > 0) game.HandRow().SetShootCards(body, WORD(len > 40 ? 40 : len));
        game.OnCardPicked();
        break;
      case 7:
        switch (kind / 8 % 4) {
          case 0:
            view.spacing = int(len);
            game.ApplyGameOptions();
            break;
          // The id is 0 until a dialog opens and stays set after its answer, so replies to no
          // dialog and repeated replies both occur.
          case 1: game.OnLeaveReply(view.lastReply, len & 1); break;
          case 2: game.OnViewDoubleClick(); break;
          default: game.ResetGameState(); break;
        }
        break;
    }
    // Checking after each record stops the run at the record that pushed a count past its array,
    // even if no memory has been misused yet.
    if (game.HandCount() > SHJ_MAX_CARDS || game.PointCount() > SHJ_POINT_MAX || game.BottomCount() > SHJ_BOTTOM_MAX)
      __builtin_trap();
    for (WORD c = 0; c < SHJ_CHAIRS; ++c)
      if (game.TrickCount(c) > SHJ_MAX_CARDS || game.LastTrickCount(c) > SHJ_MAX_CARDS) __builtin_trap();
    if (game.CardSpacing() < 10 || game.CardSpacing() > 25) __builtin_trap();
    // Nothing here reads these lists; emptying them keeps a long input from piling up memory.
    frame.sent.clear();
    frame.sounds.clear();
    frame.lines.clear();
  }
  return 0;
}
