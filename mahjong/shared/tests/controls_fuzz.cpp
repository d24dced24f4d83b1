// Drives the table controls with whatever a game could hand them: counts, places, tiles, chairs
// and whole round-end records from the input. Nothing may index past what it holds.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "mahjong/shared/discard_control.h"
#include "mahjong/shared/hand_control.h"
#include "mahjong/shared/table_widgets.h"
#include "mahjong/shared/tile_controls.h"

using namespace mahjong;

namespace {

// Hands out the input byte by byte and gives 0 once it is used up, so a short input still fills
// every value and record asked for.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  WORD Word() { return WORD(Byte() | (Byte() << 8)); }
  bool Done() const { return at >= size; }
  // Overwrites the record byte by byte, so its counts and chairs can hold values no game would
  // send. It suits only plain data.
  template <typename T>
  void Fill(T& record) {
    uint8_t* out = reinterpret_cast<uint8_t*>(&record);
    for (size_t i = 0; i < sizeof(T); ++i) out[i] = Byte();
  }
};

}  // namespace

// The entry point libFuzzer calls once for each input. The controls are built anew here, so a
// result depends on this input alone, but they keep their state between the rounds of the loop,
// which lets one input try long sequences of calls.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  const enRuleSet program = enRuleSet(in.Byte() % 3);
  CWallControl wall(program);
  CHiddenHandControl hidden(program);
  CRevealedHandControl revealed(program);
  CMeldControl meld(program);
  CHandControl hand(program);
  CDiscardControl discards(program);
  CDiceRoll dice(program);
  CScorePanelModel score(program);
  CScorePanelModelEx scoreEx;
  BYTE tiles[32];
  DrawList list;
  // Each round takes an op, n and 32 tile bytes, 34 in all, before a case reads its own values.
  // This always moves the reader on, so the loop ends; a last partial round runs with zeros.
  while (!in.Done()) {
    const uint8_t op = in.Byte();
    const uint8_t n = in.Byte();
    for (BYTE& t : tiles) t = in.Byte();
    // Cases 0 to 22 change or query the controls and 23 falls to the default, which draws them: an
    // op of 47 draws, since 47 % 24 is 23.
    switch (op % 24) {
      case 0: wall.SetDirection(n % 6); break;
      case 1: wall.SetTakenCounts(in.Word(), in.Word()); break;
      case 2: wall.MarkPlacesGone(in.Word(), n); break;
      case 3: wall.TakeTile(n & 1); break;
      // The cast makes bytes from 128 up negative, so 200 is tried as place -56.
      case 4: wall.SetMark(int8_t(n), 1); wall.SetShownTile(in.Word(), tiles[0]); break;
      case 5: hidden.SetDirection(n % 6); hidden.SetCount(in.Word(), tiles[0]); hidden.AddTiles(in.Word()); break;
      // The count can reach 65535 while tiles holds 32 bytes, so the control itself has to bound
      // it before reading.
      case 6: revealed.SetDirection(n % 6); revealed.SetTiles(tiles, in.Word()); break;
      case 7: meld.SetDirection(n % 6); meld.SetProviderDirection(int8_t(tiles[1])); meld.SetTiles(tiles, in.Word()); break;
      case 8: meld.SetExposed(n & 1); (void)meld.GetShownTile(in.Word()); break;
      case 9: hand.SetTiles(tiles, in.Word(), tiles[20]); break;
      case 10: hand.AddTiles(tiles, in.Word()); break;
      case 11: {
        tagHandOption options[5];
        for (tagHandOption& o : options) in.Fill(o);
        // n can be up to 255 against five records, so the count has to be bounded inside the call.
        hand.EnterChoiceMode(options, n);
        break;
      }
      case 12: {
        tagTableRect dirty;
        hand.OnMouseMove({int16_t(in.Word()), int16_t(in.Word())}, dirty);
        BYTE tile;
        hand.OnClick(tile);
        tagHandOption chosen;
        hand.GetChosenOption(chosen);
        (void)hand.GetHoverTile();
        (void)hand.GetItemRect(in.Word());
        break;
      }
      case 13: hand.SetChoiceMode(n & 1); hand.SetAllGreyed(n & 2); break;
      case 14: discards.SetDirection(n % 6); break;
      case 15: discards.AddDiscard(tiles[0]); break;
      case 16: discards.RemoveLast(n); break;
      // Here the count stays within 0 to 31, inside the tiles array.
      case 17: discards.SetDiscards(tiles, WORD(n % 32)); break;
      case 18: (void)discards.HitTest({int16_t(in.Word()), int16_t(in.Word())}); (void)discards.Record(in.Word()); break;
      case 19: dice.Start(in.Word(), in.Word()); break;
      case 20: {
        // OnPauseEnd follows only a frame that asked for the pause, the order the dice class sets
        // for its window.
        if (dice.OnFrame() == DICE_STEP_PAUSE) {
          bool goOn;
          dice.OnPauseEnd(goOn);
        }
        if (n & 1) dice.Abort();
        WORD a, b;
        int cell;
        dice.DiceToPaint(a, b, cell);
        break;
      }
      case 21: {
        tagScorePanelData d;
        tagScoreMelds m;
        in.Fill(d);
        in.Fill(m);
        // The result is ignored on purpose of the test: Layout must also cope after a refused
        // record, with whatever the model then holds.
        score.SetScoreData(d, m, in.Word());
        (void)score.Layout(512);
        break;
      }
      case 22: {
        tagScorePanelDataEx d;
        tagScoreMelds m[4];
        in.Fill(d);
        for (tagScoreMelds& one : m) in.Fill(one);
        scoreEx.SetScoreData(d, m);
        if (n & 1) scoreEx.NextWinner();
        (void)scoreEx.Layout(512);
        break;
      }
      default:
        // Emptied first, so the check below sees only what this round drew.
        list.clear();
        wall.Draw(list);
        hidden.Draw(list);
        revealed.Draw(list);
        meld.Draw(list, n & 1);
        hand.Draw(list);
        discards.Draw(list, tiles[0]);
        discards.DrawHighlighted(list, tiles[1]);
        (void)discards.GetLastPoint();
        (void)discards.GetNextPoint();
        (void)discards.CountOfLast();
        (void)wall.GetNextTakePoint(n & 1);
        (void)wall.GetPlacePoint(in.Word());
        (void)PicturePickAt(int8_t(n), int16_t(in.Word()), int16_t(in.Word()));
        (void)PhraseSoundFor(int8_t(n), in.Word());
        // An image number out of range stops the test before TableImageInfo is asked about it. A
        // cell must lie below the image's cell count unless the whole image is drawn; the trap
        // ends the process, which the fuzzer reports as a crash.
        for (const tagDrawOp& op : list)
          if (op.image >= IMG_COUNT || (op.cell != kWholeImage && op.cell >= TableImageInfo(program, enTableImage(op.image)).cells))
            __builtin_trap();
    }
  }
  return 0;
}
