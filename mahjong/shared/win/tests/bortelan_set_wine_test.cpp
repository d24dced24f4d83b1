// Bortelan's smaller tile pictures: every one of its set loads at its size, and its controls'
// draw lists paint exactly those pictures.
#include <gtest/gtest.h>

#include <windows.h>

#include "mahjong/shared/discard_control.h"
#include "mahjong/shared/hand_control.h"
#include "mahjong/shared/tile_controls.h"
#include "mahjong/shared/win/tests/table_test_support.h"
#include "mahjong/shared/win/tile_resources.h"

using namespace mahjong;

TEST(BortelanSet, EveryPictureOfItsSetLoadsAtItsSize) {
  CTileResources tiles(RULES_BORTELAN);
  int expected = 0;
  for (int i = 0; i < IMG_COUNT; ++i) expected += TableImageInfo(RULES_BORTELAN, enTableImage(i)).bortelan ? 1 : 0;
  EXPECT_EQ(tiles.LoadAll(GetModuleHandleW(nullptr)), expected);
  for (int i = 0; i < IMG_COUNT; ++i) {
    const tagTableImageInfo& info = TableImageInfo(RULES_BORTELAN, enTableImage(i));
    const CPngImage& image = tiles.Image(enTableImage(i));
    if (!info.bortelan) {
      EXPECT_TRUE(image.IsNull()) << info.name;
      continue;
    }
    ASSERT_FALSE(image.IsNull()) << info.name;
    EXPECT_EQ(image.GetWidth(), info.width) << info.name;
    EXPECT_EQ(image.GetHeight(), info.height) << info.name;
  }
}

TEST(BortelanSet, ItsControlsPaintItsPictures) {
  CTileResources tiles(RULES_BORTELAN);
  tiles.LoadAll(GetModuleHandleW(nullptr));
  DrawList list;
  CWallControl wall(RULES_BORTELAN);
  wall.SetDirection(MJ_DIR_TOP);
  wall.SetPosition(10, 10);
  wall.SetTakenCounts(3, 1);
  wall.Draw(list);
  CWallControl side(RULES_BORTELAN);
  side.SetDirection(MJ_DIR_RIGHT);
  side.SetPosition(500, 80);
  side.Draw(list);
  CHandControl hand(RULES_BORTELAN);
  const BYTE own[13] = {0x01, 0x02, 0x03, 0x14, 0x15, 0x16, 0x27, 0x28, 0x29, 0x31, 0x32, 0x33, 0x34};
  hand.SetTiles(own, 13, 0x37);
  hand.SetPosition(10, 470, 0, 0);
  hand.Draw(list);
  CDiscardControl discards(RULES_BORTELAN);
  discards.SetDirection(MJ_DIR_LEFT);
  discards.SetPosition(60, 80);
  for (BYTE t : {0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x35, 0x36, 0x37, 0x05, 0x06, 0x07}) discards.AddDiscard(t);
  discards.Draw(list);
  CMeldControl meld(RULES_BORTELAN);
  const BYTE kong[4] = {0x25, 0x25, 0x25, 0x25};
  meld.SetDirection(MJ_DIR_BOTTOM);
  meld.SetExposed(true);
  meld.SetTiles(kong, 4);
  meld.SetProviderDirection(MJ_DIR_TOP);
  meld.SetPosition(200, 380);
  meld.Draw(list, true);

  const tagShot shot = RenderShot(700, 560, [&](HDC dc) {
    RECT all = {0, 0, 700, 560};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    tiles.Draw(dc, list);
  });
  const tagPixelCheck check = CheckOps(tiles, list, 0, list.size(), shot);
  EXPECT_GT(check.opsSeen, 40);
  EXPECT_EQ(check.mismatches, 0) << check.firstMismatch;
  // Bortelan's own hand is 47 wide a tile: the drawn tile stands at 619.
  EXPECT_EQ(hand.GetDrawnPoint().x, 10 + 619);
}
