// Dremasol's own records, written at the offsets of the protocol; the rest are Kestova's
// builders. A recording listen view.
#pragma once

#include "mahjong/dremasol/game/dremasol_game.h"
#include "mahjong/kestova/game/tests/messages.h"

namespace dremasol::testing {

using kestova::testing::CBytes;

inline CBytes ListenNote(WORD chair) { return CBytes(2).U16(0, chair); }
// The banker is written unchecked, so a test can also build a scene that must be refused, as with
// chair 5.
inline CBytes IdleScene(WORD banker, BYTE limited = 0, DWORD left = 0, BYTE flag = 0) {
  return CBytes(24).U32(0, 100).U16(4, banker).U8(11, flag).U8(16, 2).U8(17, limited).U32(20, left);
}
inline CBytes PlayScene(WORD banker, WORD current, std::initializer_list<BYTE> hand, BYTE drawn,
                        std::initializer_list<BYTE> modes, BYTE mask = 0, BYTE actionTile = 0) {
  CBytes b(472);
  b.U32(0, 50).U16(4, banker).U16(6, current).U8(8, 2).U8(9, 5).U8(10, 0x21).U32(12, 3);
  b.U8(16, actionTile).U8(17, mask).Run(18, modes).U8(22, 60).U8(31, 1).U16(32, 0xFFFF);
  // The count follows the list; the hand has room for 14 tiles, bytes 280 to 293, with the drawn
  // tile right behind.
  b.U8(279, BYTE(hand.size())).Run(280, hand).U8(294, drawn);
  b.U16(460, 1).U16(462, 2);
  // Two bytes a chair: chair 3 gets 470 and 471, the last of the record.
  for (int chair = 0; chair < 4; ++chair) b.U8(464 + 2 * chair, 4).U8(465 + 2 * chair, 2);
  return b;
}

class CFakeListenView : public IListenView {
 public:
  bool RunListenChoice(tagListenChoice& c) override {
    ++runs;
    // Kept before the answer overwrites it, so tests can see how the boxes were ticked at start;
    // on cancel they stay as offered.
    offered = c;
    if (ok) c = choice;
    return ok;
  }
  void CloseListenChoice() override { ++closes; }
  bool ok = true;
  tagListenChoice choice = {true, true};
  tagListenChoice offered = {};
  int runs = 0;
  int closes = 0;
};

}  // namespace dremasol::testing
