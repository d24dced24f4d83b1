/*
 * Checks the decoders and the conversions to Kestova's records on hand-built bytes. Each test
 * first decodes a good record and compares fields, then feeds wrong sizes and values that must be
 * refused.
 */
#include <gtest/gtest.h>

#include "mahjong/dremasol/game/tests/dremasol_messages.h"

namespace dremasol::testing {
namespace {

template <class T>
bool DecodeBytes(const CBytes& b, T& out) {
  // The type of out picks the Decode overload.
  return Decode(b.data(), b.size(), out);
}

TEST(DremasolProtocol, ListenNote) {
  tagListenNote n;
  ASSERT_TRUE(DecodeBytes(ListenNote(3), n));
  EXPECT_EQ(3, n.wChair);
  EXPECT_FALSE(DecodeBytes(ListenNote(4), n));
  EXPECT_FALSE(DecodeBytes(CBytes(3), n));
  EXPECT_FALSE(DecodeBytes(CBytes(1), n));
}

TEST(DremasolProtocol, IdleSceneIsKestovasWithoutTheTurnTime) {
  tagIdleScene s;
  ASSERT_TRUE(DecodeBytes(IdleScene(2, 1, 3, 1), s));
  const kestova::tagIdleScene k = ToKestova(s);
  EXPECT_EQ(2, k.wBankerChair);
  EXPECT_EQ(1, k.cbReadyCarriesFlag);
  EXPECT_EQ(1, k.cbLimited);
  EXPECT_EQ(3u, k.dwRoundsLeft);
  EXPECT_EQ(MJ_TURN_SECONDS, k.dwTurnSeconds);
  // Four bytes too many: the size alone tells the two idle scenes apart, and a longer record is
  // not cut down.
  EXPECT_FALSE(DecodeBytes(CBytes(28), s));  // Kestova's size
  EXPECT_FALSE(DecodeBytes(IdleScene(5), s));
}

TEST(DremasolProtocol, PlaySceneHeadIsLaidOutAnew) {
  tagPlayScene s;
  // The head fields get mostly different values, such as dice 2 and 5, so that a swap in the
  // field-by-field conversion shows. A current chair of 0xFFFF must be accepted.
  CBytes scene = PlayScene(1, 0xFFFF, {0x01, 0x02}, 0, {0, 3, 0, 1}, 0x08, 0x05);
  ASSERT_TRUE(DecodeBytes(scene, s));
  EXPECT_EQ(3, s.cbListenMode[1]);
  const kestova::tagPlayScene k = ToKestova(s);
  EXPECT_EQ(2, k.cbSecondDie);
  EXPECT_EQ(5, k.cbFirstDie);
  EXPECT_EQ(0x21, k.cbCiTile);
  EXPECT_EQ(3u, k.dwCiNumber);
  EXPECT_EQ(0x05, k.cbActionTile);
  EXPECT_EQ(0x08, k.cbActionMask);
  EXPECT_EQ(60, k.cbTilesLeft);
  EXPECT_EQ(MJ_TURN_SECONDS, k.dwTurnSeconds);
  // From here on the fields come through the block copy of the tail.
  EXPECT_EQ(2, k.cbHandCount);
  EXPECT_EQ(0x02, k.cbHandTiles[1]);
  EXPECT_EQ(2, k.wTailChair);
  // Listen modes 0-3; every check of Kestova's scene holds too.
  EXPECT_FALSE(DecodeBytes(CBytes(scene).U8(19, 4), s));
  // Each line spoils one field in a copy of the good scene, so the refusal can only come from that
  // field: banker 4, then 15 tiles in a hand with room for 14, then an action tile of 0x0A.
  EXPECT_FALSE(DecodeBytes(CBytes(scene).U16(4, 4), s));
  EXPECT_FALSE(DecodeBytes(CBytes(scene).U8(279, 15), s));
  EXPECT_FALSE(DecodeBytes(CBytes(scene).U8(16, 0x0A), s));
  EXPECT_FALSE(DecodeBytes(CBytes(471), s));
}

}  // namespace
}  // namespace dremasol::testing
