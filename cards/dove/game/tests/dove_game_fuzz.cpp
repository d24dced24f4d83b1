// Server messages and clock ticks in any order and shape: the model must refuse what does not
// fit and never read or write outside its records.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cards/dove/game/dove_game.h"
#include "platform/kaldris/testing/fake_frame.h"

namespace {

// Accepts the dialog on each run and changes the spacing alone; the fuzz loop sets that spacing
// from a record's length byte.
class CQuietView : public dove::IDoveViewPort {
 public:
  void UpdateGameView() override {}
  bool RunSettingsDialog(dove::tagDoveSettings& settings) override {
    settings.cardSpacing = spacing;
    return true;
  }
  DWORD spacing = 20;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte sets up the table: its remainder by 3 is the own chair and its top bit makes
  // the client a watcher. 0x82 gives chair 1, looking on.
  kaldris_testing::CFakeFrame frame(3, WORD(data[0] % 3));
  frame.lookon = (data[0] & 0x80) != 0;
  frame.serverType = 2;
  CQuietView view;
  dove::CTableGameModel model(frame, view);
  size_t at = 1;
  // Records: kind byte, length byte, body.
  while (at + 2 <= size) {
    const uint8_t kind = data[at];
    size_t len = data[at + 1];
    at += 2;
    // Cuts a length that runs past the input, so the last record may be shorter than it claims and
    // the body stays inside the data.
    if (len > size - at) len = size - at;
    const uint8_t* body = data + at;
    at += len;
    switch (kind % 8) {
      // Reaches 100 to 111, so the two numbers after the last event, 110 and 111, are tried as
      // well.
      case 0: model.OnSubMessage(WORD(100 + kind / 8 % 12), body, WORD(len)); break;
      case 1: model.OnSubMessage(dove::DDZ_EVT_TRUSTEE, body, WORD(len)); break;
      case 2: {
        static const BYTE kStatus[] = {0, 100, 101, 102};
        model.OnSceneMessage(kStatus[kind / 8 % 4], frame.lookon, body, WORD(len));
        break;
      }
      case 3: model.OnWindowTimer(kind & 0x08 ? dove::DDZ_TIMER_DEAL : dove::DDZ_TIMER_MOST_CARD); break;
      // Chair 3 is tried besides the three real ones, with 0 to 30 seconds and clock ids 200 to
      // 205.
      case 4: model.OnGameClock(WORD(kind / 8 % 4), len % 31, 200 + kind / 32 % 6); break;
      case 5: model.OnViewMessage(dove::UM_DDZ_START + kind / 8 % 10, len); break;
      case 6:
        if (len > 0) model.OwnHandRow().SetShootCards(body, WORD(len > 20 ? 20 : len));
        model.OnCardClicked();
        break;
      case 7:
        if (kind & 0x08) {
          view.spacing = DWORD(len);
          model.ApplyGameOptions();
        } else if (kind & 0x10) {
          model.ResetView();
        } else if (kind & 0x20) {
          model.ResetGameState();
        } else {
          // Only kinds 0x07, 0x47, 0x87 and 0xC7 get here, giving message numbers 7, 71, 135 and
          // 199, none of which is a server event.
          model.OnSubMessage(WORD(kind), body, WORD(len));
        }
        break;
    }
    // These limits must hold after each record, accepted or refused; a trap makes the fuzzer
    // report the input that broke them.
    for (WORD c = 0; c < 3; ++c) {
      if (model.CardCount(c) > dove::DDZ_MAX_CARDS || model.KnownCount(c) > dove::DDZ_MAX_CARDS) __builtin_trap();
    }
    if (model.TableCount() > dove::DDZ_MAX_CARDS) __builtin_trap();
    if (model.CardSpacing() < 10 || model.CardSpacing() > 25) __builtin_trap();
    // What the fake frame records only grows with the input; keep it small.
    frame.sent.clear();
    frame.sounds.clear();
    frame.lines.clear();
  }
  return 0;
}
