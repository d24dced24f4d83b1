// Server messages, scenes, clock ticks, timers and the player's actions in any order and shape:
// the model must refuse what does not fit, never read or write outside its records, and keep its
// counts within a hand.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cards/ferrundo/game/ferrundo_game.h"
#include "platform/kaldris/testing/fake_frame.h"

namespace {

class CQuietView : public ferrundo::IFerViewPort {
 public:
  void UpdateGameView() override {}
  bool RunSettingsDialog(ferrundo::tagFerSettings& settings) override {
    settings.cardSpacing = spacing;
    settings.allowLookon = (spacing & 1) != 0;
    return true;
  }
  DWORD spacing = 17;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ferrundo;
  if (size < 1) return 0;
  kaldris_testing::CFakeFrame frame(4, WORD(data[0] % 4));
  frame.lookon = (data[0] & 0x80) != 0;
  frame.allowLookon = (data[0] & 0x40) != 0;
  CQuietView view;
  CTableGameModel model(frame, view);
  model.InitGameWindow();
  size_t at = 1;
  // Records: kind byte, length byte, body.
  while (at + 2 <= size) {
    const uint8_t kind = data[at];
    size_t len = data[at + 1];
    at += 2;
    if (len > size - at) len = size - at;
    const uint8_t* body = data + at;
    at += len;
    switch (kind % 8) {
      case 0: model.OnSubMessage(WORD(100 + kind / 8 % 10), body, WORD(len)); break;
      case 1: {
        static const BYTE kStatus[] = {FER_STATUS_FREE, FER_STATUS_PLAYING, FER_STATUS_CONTINUE, 7};
        model.OnSceneMessage(kStatus[kind / 8 % 4], frame.lookon, body, WORD(len));
        break;
      }
      case 2: model.OnWindowTimer(kind & 0x08 ? FER_TIMER_LAST_ROUND : FER_TIMER_ROUND_PAUSE); break;
      case 3: model.OnGameClock(WORD(kind / 8 % 5), len % 51, kind & 0x80 ? FER_CLOCK_CONTINUE : FER_CLOCK_PLAY); break;
      case 4: frame.TickClocks(model); break;
      case 5: model.OnViewMessage(UM_FER_START + kind / 8 % 10, len % 8 == 7 ? 255 : len % 8); break;
      case 6:
        if (len > 0) model.OwnHandRow().SetShootCards(body, WORD(len > 28 ? 28 : len));
        if (kind & 0x08) model.OwnHandRow().MoveShootBlock(WORD(len % 30));
        model.OnCardClicked();
        break;
      case 7:
        if (kind & 0x08) {
          view.spacing = DWORD(len);
          model.ApplyGameOptions();
        } else if (kind & 0x10) {
          model.ResetGameState();
        } else {
          frame.gameStatus = body != nullptr && len > 0 ? body[0] : 0;
        }
        break;
    }
    for (WORD c = 0; c < FER_CHAIRS; ++c)
      if (model.CardCount(c) > FER_MAX_HAND) __builtin_trap();
    if (model.TableCount() > FER_MAX_HAND || model.FinishCount() > FER_CHAIRS) __builtin_trap();
    if (model.CardSpacing() < 10 || model.CardSpacing() > 25) __builtin_trap();
    if (model.TrioListCount() > FER_TRIO_LIST_MAX || model.FlushListCount() > FER_FLUSH_LIST_MAX) __builtin_trap();
    // Every play the model sends is a set the rules accept.
    for (const auto& m : frame.sent) {
      if (m.sub != FER_REQ_PLAY) continue;
      if (m.body.empty() || m.body.size() != std::size_t(m.body[0]) + 1) __builtin_trap();
      if (model.Rules().ClassifyPlay(m.body.data() + 1, m.body[0]) == FER_PLAY_INVALID) __builtin_trap();
    }
    // What the fake frame records only grows with the input; keep it small.
    frame.sent.clear();
    frame.sounds.clear();
    frame.lines.clear();
  }
  return 0;
}
