// Server messages of the game, written at the offsets the protocol gives.
#pragma once

#include <initializer_list>

#include "mahjong/kestova/game/tests/fake_view.h"

namespace kestova::testing {

// The second die is stored before the first, at offsets 0 and 1. The hand starts at 7 and has room
// for 14 tiles before the head chair at 22.
inline CBytes RoundStart(WORD banker, WORD current, BYTE mask, std::initializer_list<BYTE> hand, WORD head, WORD tail,
                         std::initializer_list<std::initializer_list<BYTE>> wall, BYTE ci = 0x05, DWORD ciNumber = 7,
                         BYTE first = 3, BYTE second = 4) {
  CBytes b(40);
  b.U8(0, second).U8(1, first).U16(2, banker).U16(4, current).U8(6, mask).Run(7, hand).U16(22, head).U16(24, tail);
  std::size_t at = 26;
  // Each chair has two bytes, head count then tail count, so chair 3's pair is at 32. Four pairs
  // end right before the ci tile at 34.
  for (auto section : wall) {
    b.Run(at, section);
    at += 2;
  }
  return b.U8(34, ci).U32(36, ciNumber);
}
inline CBytes Discard(WORD chair, BYTE tile) { return CBytes(4).U16(0, chair).U8(2, tile); }
// The chair whose turn it is and the chair that draws are separate fields. An end of 0 takes from
// the head of the wall, 1 from the tail.
inline CBytes Draw(BYTE tile, BYTE mask, WORD current, WORD drawer, BYTE end = 0) {
  return CBytes(8).U8(0, tile).U8(1, mask).U16(2, current).U16(4, drawer).U8(6, end);
}
inline CBytes Prompt(BYTE mask, BYTE tile) { return CBytes(4).U16(0, 0x1234).U8(2, mask).U8(3, tile); }
inline CBytes Result(WORD op, WORD provider, BYTE action, BYTE t0, BYTE t1 = 0, BYTE t2 = 0) {
  return CBytes(8).U16(0, op).U16(2, provider).U8(4, action).Run(5, {t0, t1, t2});
}
// Every hand count is left unset here; a test that needs revealed hands adds them with
// SetRoundEndHand.
inline CBytes RoundEnd(WORD provider, BYTE winTile, std::initializer_list<DWORD> kinds, DWORD rights,
                       std::initializer_list<LONG> scores) {
  CBytes b(116);
  b.U32(4, 12).U32(8, 34).U16(12, provider).U8(14, winTile).U32(32, rights).U8(36, 0xA1).U8(37, 0xB2);
  std::size_t at = 16;
  for (DWORD k : kinds) {
    b.U32(at, k);
    at += 4;
  }
  // The rights at 32 and the two bytes at 36 lie between the per-chair kinds and the scores, hence
  // the jump to 40.
  at = 40;
  for (LONG s : scores) {
    // The cast keeps the bit pattern of a negative score, so -8 is written as 0xFFFFFFF8.
    b.U32(at, DWORD(s));
    at += 4;
  }
  return b;
}
// Each chair has 14 bytes: chair 2's count is at 58 and its tiles start at 88. A longer list would
// run into the next chair's hand.
inline void SetRoundEndHand(CBytes& b, WORD chair, std::initializer_list<BYTE> tiles) {
  b.U8(56 + chair, BYTE(tiles.size())).Run(60 + 14 * chair, tiles);
}
inline CBytes Trustee(BYTE on, WORD chair) { return CBytes(4).U8(0, on).U16(2, chair); }
inline CBytes Phrase(WORD chair, DWORD id) { return CBytes(8).U16(0, chair).U32(4, id); }
inline CBytes Picture(WORD chair, DWORD n) { return CBytes(8).U16(0, chair).U32(4, n); }
inline CBytes Challenge(BYTE flag, WORD chair) { return CBytes(4).U8(0, flag).U16(2, chair); }
inline CBytes RoundLimit(BYTE choice, BYTE limited, DWORD left) { return CBytes(8).U8(0, choice).U8(1, limited).U32(4, left); }
inline CBytes TaskDone(BYTE done, BYTE random) { return CBytes(12).U8(0, done).U8(1, random).U32(4, 9).U32(8, 10); }
inline CBytes TurnTime(DWORD seconds) { return CBytes(4).U32(0, seconds); }
inline CBytes ExitVote(WORD requester, WORD voter, BYTE vote, BYTE show) {
  return CBytes(6).U16(0, requester).U16(2, voter).U8(4, vote).U8(5, show);
}
inline CBytes DiceText(WORD chair, BYTE first, BYTE second) {
  return CBytes(6).U16(0, chair).U8(2, first).U8(3, second).U8(4, BYTE(first + second));
}
inline CBytes TableRules(BYTE fixed, BYTE flag, BYTE limited, BYTE choice, DWORD left) {
  return CBytes(12).U8(4, fixed).U8(5, flag).U8(6, limited).U8(7, choice).U32(8, left);
}
inline CBytes IdleScene(WORD banker, DWORD turnSeconds, BYTE fixed = 0, BYTE flag = 0, BYTE limited = 0, DWORD left = 0) {
  return CBytes(28).U32(0, 100).U16(4, banker).U8(10, fixed).U8(11, flag).U8(16, 2).U8(17, limited).U32(20, left).U32(24, turnSeconds);
}

// A playing scene: the fields most tests need, the rest zero.
struct tagSceneMeld {
  BYTE kind, center, exposed;
  WORD provider;
  BYTE tiles[4];
};
// Melds take 10 bytes, four per chair, so chair 2's first is at 300 + 80 = 380. This does not
// raise the chair's meld count; the caller must set that at 295 + chair.
inline void SetSceneMeld(CBytes& b, WORD chair, int index, const tagSceneMeld& m) {
  const std::size_t at = 300 + (chair * 4 + index) * 10;
  b.U8(at, m.kind).U8(at + 1, m.center).U8(at + 2, m.exposed).U16(at + 4, m.provider).Run(at + 6, {m.tiles[0], m.tiles[1], m.tiles[2], m.tiles[3]});
}
// The hand list includes the drawn tile, which is also given by itself. Unless a test overwrites
// them, nobody has discarded yet (0xFFFF at 32) and the wall's head is at chair 1 and its tail at
// chair 2.
inline CBytes PlayScene(WORD banker, WORD current, std::initializer_list<BYTE> hand, BYTE drawn, BYTE mask = 0,
                        BYTE actionTile = 0, BYTE clocksRun = 1, DWORD turnSeconds = 10) {
  CBytes b(472);
  b.U32(0, 50).U16(4, banker).U16(6, current).U8(8, 2).U8(9, 5).U8(10, 0x21).U32(12, 3).U32(16, turnSeconds);
  b.U8(20, actionTile).U8(21, mask).U8(22, 60).U8(31, clocksRun).U16(32, 0xFFFF);
  b.U8(279, BYTE(hand.size())).Run(280, hand).U8(294, drawn);
  b.U16(460, 1).U16(462, 2);
  // Every section starts with 4 taken from the head and 2 from the tail; chair 3's pair ends the
  // message at byte 471.
  for (int chair = 0; chair < 4; ++chair) b.U8(464 + 2 * chair, 4).U8(465 + 2 * chair, 2);
  return b;
}

}  // namespace kestova::testing
