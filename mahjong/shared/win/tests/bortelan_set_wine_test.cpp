// Bortelan's smaller tile pictures: every one of its set loads at its size, and its controls'
// draw lists paint exactly those pictures.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <vector>

#include "mahjong/shared/discard_control.h"
#include "mahjong/shared/hand_control.h"
#include "mahjong/shared/tile_controls.h"
#include "mahjong/shared/win/dice_wnd.h"
#include "mahjong/shared/win/score_panel.h"
#include "mahjong/shared/win/table_messages.h"
#include "mahjong/shared/win/tests/table_test_support.h"
#include "mahjong/shared/win/tile_resources.h"

using namespace mahjong;

// The expected count comes from the image table itself, so a picture added to the set is covered
// without a change here.
TEST(BortelanSet, EveryPictureOfItsSetLoadsAtItsSize) {
  CTileResources tiles(RULES_BORTELAN);
  int expected = 0;
  for (int i = 0; i < IMG_COUNT; ++i) expected += TableImageInfo(RULES_BORTELAN, enTableImage(i)).bortelan ? 1 : 0;
  EXPECT_EQ(tiles.LoadAll(GetModuleHandleW(nullptr)), expected);
  for (int i = 0; i < IMG_COUNT; ++i) {
    const tagTableImageInfo& info = TableImageInfo(RULES_BORTELAN, enTableImage(i));
    const CPngImage& image = tiles.Image(enTableImage(i));
    if (!info.bortelan) {
      // A picture outside Bortelan's set must stay unloaded, so a control that wrongly asks for it
      // cannot pass unnoticed.
      EXPECT_TRUE(image.IsNull()) << info.name;
      continue;
    }
    // Stops the test on a missing picture, since the size checks below mean nothing without one.
    ASSERT_FALSE(image.IsNull()) << info.name;
    EXPECT_EQ(image.GetWidth(), info.width) << info.name;
    EXPECT_EQ(image.GetHeight(), info.height) << info.name;
  }
}

// Lists one control of each kind into a single draw list, paints it, and compares the result with
// the source pictures.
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
  // Thirteen tiles in hand and 0x37 as the drawn one, which stands apart from the rest.
  hand.SetTiles(own, 13, 0x37);
  hand.SetPosition(10, 470, 0, 0);
  hand.Draw(list);
  CDiscardControl discards(RULES_BORTELAN);
  discards.SetDirection(MJ_DIR_LEFT);
  discards.SetPosition(60, 80);
  // Twelve different kinds, so a wrong face shows up as a mismatch.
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
    // A black ground gives the pixels behind the pictures a known colour before the list is drawn.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    tiles.Draw(dc, list);
  });
  const tagPixelCheck check = CheckOps(tiles, list, 0, list.size(), shot);
  // Guards the next check: with few or no pictures examined, zero mismatches would prove nothing.
  EXPECT_GT(check.opsSeen, 40);
  EXPECT_EQ(check.mismatches, 0) << check.firstMismatch;
  // Bortelan's own hand is 47 wide a tile: the drawn tile stands at 619.
  EXPECT_EQ(hand.GetDrawnPoint().x, 10 + 619);
}

// Drives the real window with mouse clicks: two winners, a step to the second, a step back, and
// then a round with one winner.
TEST(BortelanScorePanelWindow, StepsThroughTwoWinnersWithItsButton) {
  CTileResources tiles(RULES_BORTELAN);
  tiles.LoadAll(GetModuleHandleW(nullptr));
  CWnd owner;
  CWnd::tagCreateArgs args;
  args.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  args.x = 0;
  args.y = 0;
  args.width = 700;
  args.height = 600;
  ASSERT_TRUE(owner.Create(args));
  CEndScorePanelEx panel(tiles);
  ASSERT_TRUE(panel.Create(owner, GetModuleHandleW(nullptr)));
  tagScorePanelDataEx data = {};
  for (int c = 0; c < 4; ++c) {
    std::snprintf(data.names[c], 32, "P%d", c);
    data.handCounts[c] = 4;
    // Each chair holds four of one kind, 0x11, 0x13, 0x15 and 0x17 for chairs 0 to 3, so a single
    // tile tells whose hand is shown.
    for (int i = 0; i < 4; ++i) data.handTiles[c][i] = BYTE(0x11 + c * 2);
  }
  data.banker = 0;
  data.provider = 2;
  data.fled = 0xFFFF;
  // Chairs 0 and 3 win, with two chairs between them that the step button has to pass over.
  data.winRights[0] = MJ_HU_MIXED;
  data.winRights[3] = MJ_HU_ALL_PUNGS;
  tagScoreMelds melds[4] = {};
  ASSERT_TRUE(panel.SetScoreData(data, melds));
  SetWindowPos(panel, HWND_TOPMOST, 60, 60, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  CSkinImage background;
  ASSERT_TRUE(background.LoadFromResource(GetModuleHandleW(nullptr), 180));
  // Layered at 220 of 255: the screen shows a blend, so the wait is for the window's own state.
  Pump(300);
  EXPECT_TRUE(IsWindowVisible(panel));
  EXPECT_TRUE(panel.IsLayered());
  HWND next = GetDlgItem(panel, CEndScorePanelEx::kNextWinner);
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(IsWindowVisible(next));
  // The lowest winning chair comes first here.
  EXPECT_EQ(panel.ModelEx().ShownChair(), 0);

  CMouse mouse(panel);
  RECT r;
  GetWindowRect(next, &r);
  // A RECT is laid out as two POINTs, so one call maps both corners from the screen to the panel's
  // client area.
  MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&r), 2);
  const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  mouse.Click(centre);
  EXPECT_EQ(panel.ModelEx().ShownChair(), 3);
  // The shown winner's hand, from Bortelan's sheet.
  RECT client;
  GetClientRect(panel, &client);
  const tagScoreLayout layout = panel.ModelEx().Layout(client.right);
  ASSERT_EQ(layout.tiles.size(), 4u);
  // 0x17 is 0x11 + 3 * 2, the kind dealt to chair 3.
  EXPECT_EQ(layout.tiles[0].cell, FaceIndex(0x17));
  // Rendered straight to a bitmap: pixels read from the screen would be blended with what lies
  // behind the panel and match no picture.
  const tagShot shot = RenderShot(client.right, client.bottom, [&](HDC dc) { panel.Render(dc); });
  const tagPixelCheck check = CheckOps(tiles, layout.tiles, 0, layout.tiles.size(), shot);
  EXPECT_EQ(check.opsSeen, 4);
  EXPECT_EQ(check.mismatches, 0) << check.firstMismatch;
  mouse.Click(centre);
  EXPECT_EQ(panel.ModelEx().ShownChair(), 0);  // twice returns to the first

  // With chair 0 as the sole winner there is nobody to step to, so the button must go while the
  // panel stays.
  data.winRights[3] = 0;
  ASSERT_TRUE(panel.SetScoreData(data, melds));
  Pump(50);
  EXPECT_FALSE(IsWindowVisible(next));
  panel.ClearScore();
  EXPECT_FALSE(IsWindowVisible(panel));
  // The panel goes before its owner, as destroying the owner would destroy the owned popup too.
  panel.DestroyWindow();
  owner.DestroyWindow();
}

namespace {

// The game dialog's side of the dice: keeps the notices and when they came.
class CDiceTarget : public CWnd {
 public:
  // The arrival time is kept with the message, so the test can measure the pauses between notices.
  struct tagNotice {
    UINT msg;
    DWORD at;
  };
  std::vector<tagNotice> notices;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == UM_MJ_DICE_SOUND || msg == UM_MJ_DEAL || msg == UM_MJ_DICE_DONE) {
      notices.push_back({msg, GetTickCount()});
      // The dice notices end here; other messages take the usual path.
      return 0;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
  }
};

}  // namespace

// Covers three runs on one window: two full throws, a first throw of zero, and a second throw cut
// short.
TEST(BortelanDice, TwoThrowsWithTheSoundBetweenAllOnTimers) {
  CDiceTarget target;
  CWnd::tagCreateArgs args;
  args.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  args.x = 0;
  args.y = 0;
  args.width = 300;
  args.height = 300;
  ASSERT_TRUE(target.Create(args));
  CDiceWnd dice(RULES_BORTELAN);
  ASSERT_TRUE(dice.Create(target, 10, 10, GetModuleHandleW(nullptr)));
  dice.SetTarget(target);
  dice.ShowWindow(SW_SHOW);
  const DWORD start = GetTickCount();
  // The last argument is the frame time in milliseconds: eight frames of 50 and a pause of 1000
  // make 1400 a throw.
  dice.StartDice(0x0102, 0x0304, 50);
  while (target.notices.size() < 2 && int(GetTickCount() - start) < 8000) Pump(10);
  // An assertion, not an expectation, because the lines below index the notices and the wait may
  // have ended on its time limit.
  ASSERT_EQ(target.notices.size(), 2u);
  EXPECT_EQ(target.notices[0].msg, UM_MJ_DICE_SOUND);
  EXPECT_EQ(target.notices[1].msg, UM_MJ_DEAL);
  // Eight frames and a second before the sound; eight more and a second before the deal.
  EXPECT_GE(target.notices[0].at - start, 1350u);
  // The bound is 50 under the nominal 1400, which leaves room for the coarse steps of
  // GetTickCount.
  EXPECT_GE(target.notices[1].at - target.notices[0].at, 1350u);
  // Keeps the messages running a little longer, so that a surplus notice would be caught.
  Pump(300);
  EXPECT_EQ(target.notices.size(), 2u);

  // A first throw of 0: only the second rolls, and no sound is asked for.
  target.notices.clear();
  dice.StartDice(0x0000, 0x0506, 50);
  const DWORD again = GetTickCount();
  while (target.notices.empty() && int(GetTickCount() - again) < 5000) Pump(10);
  ASSERT_EQ(target.notices.size(), 1u);
  // The deal has to be the first notice, which shows that the sound was left out and not merely
  // late.
  EXPECT_EQ(target.notices[0].msg, UM_MJ_DEAL);

  // Cut short in the second throw: only the deal.
  target.notices.clear();
  // The wait below still counts from the start of the previous run, so its limit of 15000 spans
  // both.
  dice.StartDice(0x0101, 0x0202, 50);
  while (target.notices.empty() && int(GetTickCount() - again) < 15000) Pump(10);
  ASSERT_EQ(target.notices.size(), 1u);
  // The sound marks the end of the first throw, so the abort below falls within the second.
  EXPECT_EQ(target.notices[0].msg, UM_MJ_DICE_SOUND);
  dice.AbortDice();
  // No messages are pumped after AbortDice, so the deal must have arrived before it returned.
  ASSERT_EQ(target.notices.size(), 2u);
  EXPECT_EQ(target.notices[1].msg, UM_MJ_DEAL);
  // Longer than the 1400 of a whole throw: a timer left running after the abort would add a third
  // notice.
  Pump(1500);
  EXPECT_EQ(target.notices.size(), 2u);
  // The dice go first, while the window they notify still exists.
  dice.DestroyWindow();
  target.DestroyWindow();
}
