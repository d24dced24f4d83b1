// The table's controls on one window under Wine: real mouse input through the system, what the
// controls report to the game dialog, and what they draw, pixel by pixel against the generated
// pictures.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "mahjong/shared/win/table_dialogs.h"
#include "mahjong/shared/win/table_messages.h"
#include "mahjong/shared/win/tests/table_gallery.h"
#include "mahjong/shared/win/tests/table_test_support.h"
#include "platform/winui/text.h"
#include "tools/drive/win/drive.h"

using namespace mahjong;

namespace {

// For looking at afterwards; no check reads the file.
void SaveShot(HWND hwnd, const wchar_t* name) {
  drive::SaveWindowPng(hwnd, drive::ArtifactFolder() + name);
}

// Each test gets its own gallery, already on screen, with the mouse over bare felt and an empty
// message log.
class Gallery : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gallery.Open());
    // Other programs' windows may come up while the tests click: the gallery (and the popups it
    // owns) stay above them.
    SetWindowPos(gallery, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Waits until two far corners of the table, (2, 122) and (1237, 3), show bare felt on the
    // screen. With 80 tries of 50 ms that is about four seconds before the test gives up.
    bool shown = false;
    for (int tries = 0; tries < 80 && !shown; ++tries) {
      Pump(50);
      const tagShot shot = Grab(gallery);
      shown = shot.width > 0 && shot.At(2, 122) == CTableGallery::kTable &&
              shot.At(CTableGallery::kClientW - 3, 3) == CTableGallery::kTable;
    }
    ASSERT_TRUE(shown);
    // At (700, 600) there is only felt, so no tile starts out hovered. The log is cleared after
    // the move, which drops whatever the controls sent while the window was opening.
    CMouse(gallery).MoveTo(POINT{700, 600});
    gallery.received.clear();
  }

  // Where child windows cover the table.
  std::vector<RECT> Children() {
    std::vector<RECT> rects;
    for (HWND child = GetWindow(gallery, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      if (!IsWindowVisible(child)) continue;
      RECT r;
      GetWindowRect(child, &r);
      // Mapping two points at once converts both corners of the rectangle from screen to client
      // coordinates, the ones the draw list uses.
      MapWindowPoints(nullptr, gallery, reinterpret_cast<POINT*>(&r), 2);
      rects.push_back(r);
    }
    return rects;
  }

  // Every group's ops drawn from the pictures; returns the whole check.
  tagPixelCheck CheckTable(const tagShot& shot) {
    // The list is built twice, but from the same state, so the second one's size is the right end
    // for the first.
    return CheckOps(gallery.tiles, gallery.TableDrawList(), 0, gallery.TableDrawList().size(), shot, Children());
  }

  POINT HandPoint(WORD item) {
    // Item rectangles are relative to the hand, so its origin is added to get a client point.
    const tagTableRect r = gallery.hand.GetItemRect(item).Offset(gallery.hand.GetOrigin().x, gallery.hand.GetOrigin().y);
    return POINT{(r.left + r.right) / 2, r.top + 40};
  }

  // Gives copies in the order of arrival and leaves the log as it is. Tests that count messages
  // clear the log themselves where earlier ones would disturb the count.
  std::vector<tagGalleryMessage> Received(UINT msg) {
    std::vector<tagGalleryMessage> found;
    for (const auto& m : gallery.received)
      if (m.msg == msg) found.push_back(m);
    return found;
  }

  CTableGallery gallery;
};

}  // namespace

TEST_F(Gallery, EveryPictureOfTheSetIsLoadedAtItsSize) {
  for (int i = 0; i < IMG_COUNT; ++i) {
    const tagTableImageInfo& info = TableImageInfo(RULES_KESTOVA, enTableImage(i));
    const CPngImage& image = gallery.tiles.Image(enTableImage(i));
    // An image that failed to load has no size to compare, so the test stops here and names it.
    ASSERT_FALSE(image.IsNull()) << info.name;
    EXPECT_EQ(image.GetWidth(), info.width) << info.name;
    EXPECT_EQ(image.GetHeight(), info.height) << info.name;
  }
}

TEST_F(Gallery, EveryControlIsDrawnFromTheGeneratedPictures) {
  gallery.Redraw();
  Pump(100);
  const tagShot shot = Grab(gallery);
  SaveShot(gallery, L"mahjong_gallery.png");
  // Group by group, so a control that draws nothing (or draws wrongly) shows by name.
  struct Group {
    const char* name;
    DrawList ops;
  };
  // The groups are built in the order in which TableDrawList draws the controls, since the loop
  // below matches them against consecutive slices of that list.
  std::vector<Group> groups;
  for (int i = 0; i < 4; ++i) {
    Group g{"wall", {}};
    gallery.walls[i].Draw(g.ops);
    groups.push_back(g);
  }
  // Seat 2 is left out because its hidden hand is never filled. Should it draw something after
  // all, the slices after it would no longer match.
  for (int i : {0, 1, 3}) {
    Group g{"concealed hand", {}};
    gallery.hidden[i].Draw(g.ops);
    groups.push_back(g);
  }
  for (int i = 0; i < 4; ++i) {
    Group g{"revealed hand", {}};
    gallery.revealed[i].Draw(g.ops);
    groups.push_back(g);
  }
  for (int i = 0; i < 5; ++i) {
    Group g{"meld", {}};
    gallery.melds[i].Draw(g.ops, true);
    groups.push_back(g);
  }
  for (int i = 0; i < 4; ++i) {
    Group g{"discards", {}};
    // Drawn without a highlight argument, which has to give the same operations as the
    // MJ_EMPTY_PLACE that TableDrawList passes while nothing is hovered.
    gallery.discards[i].Draw(g.ops);
    groups.push_back(g);
  }
  Group own{"own hand", {}};
  gallery.hand.Draw(own.ops);
  groups.push_back(own);

  const DrawList all = gallery.TableDrawList();
  // Start of the current group's slice. It moves on by the group's size, so a group with one
  // operation too many or too few makes the next comparison fail.
  size_t at = 0;
  // A running number over all 21 groups that tells equal names apart in a failure: 0 to 3 are the
  // walls, 4 to 6 the concealed hands, 7 to 10 the revealed ones, 11 to 15 the melds, 16 to 19 the
  // discards and 20 the own hand.
  int direction = 0;
  for (const Group& g : groups) {
    ASSERT_FALSE(g.ops.empty()) << g.name;
    ASSERT_TRUE(std::equal(g.ops.begin(), g.ops.end(), all.begin() + at)) << g.name;
    const tagPixelCheck check = CheckOps(gallery.tiles, all, at, at + g.ops.size(), shot, Children());
    // Without this, a group of which nothing was compared would pass with zero mismatches.
    EXPECT_GT(check.opsSeen, 0) << g.name << " " << direction;
    EXPECT_EQ(check.mismatches, 0) << g.name << " " << direction << ": " << check.firstMismatch;
    at += g.ops.size();
    ++direction;
  }
  // The slices have to use up the whole list; a remainder would be something drawn that belongs to
  // no group.
  EXPECT_EQ(at, all.size());
  // Where nothing is drawn the table shows.
  EXPECT_EQ(shot.At(700, 600), CTableGallery::kTable);
}

TEST_F(Gallery, ClickingOwnTilesDiscardsThemAndTheRaisedTileIsDrawnRaised) {
  CMouse m(gallery);
  // The first tile, one in the middle, the last of the row and the drawn tile. The drawn one comes
  // last so that it is still hovered, and so raised, for the pixel check after the loop.
  for (WORD item : {WORD(0), WORD(5), WORD(12), MJ_DRAWN_ITEM}) {
    gallery.received.clear();
    m.Click(HandPoint(item));
    // The discard is posted, not sent, so it needs a pump before it can be in the log.
    Pump(50);
    const auto discards = Received(UM_MJ_DISCARD);
    ASSERT_EQ(discards.size(), 1u) << item;
    // The message carries the tile's value and not its index: item 5 gives 0x13.
    EXPECT_EQ(discards[0].wParam, gallery.hand.Item(item).tile) << item;
    EXPECT_EQ(gallery.hand.GetHoverIndex(), item);
  }
  // The raised drawn tile, as the screen shows it.
  ASSERT_TRUE(gallery.hand.Item(MJ_DRAWN_ITEM).raised);
  Pump(50);
  const tagPixelCheck check = CheckTable(Grab(gallery));
  // Guards against a comparison that passes because hardly a point was looked at.
  EXPECT_GT(check.pointsSeen, 1000);
  EXPECT_EQ(check.mismatches, 0) << check.firstMismatch;
  SaveShot(gallery, L"mahjong_gallery_raised.png");

  // The gap before the drawn tile and the band above the row hit nothing.
  gallery.received.clear();
  const tagTablePoint origin = gallery.hand.GetOrigin();
  m.Click(POINT{origin.x + 640, origin.y + 40});
  m.Click(POINT{origin.x + 100, origin.y + 5});
  Pump(50);
  EXPECT_TRUE(Received(UM_MJ_DISCARD).empty());
}

TEST_F(Gallery, ChoiceModeOffersOnlyTheOptionsTilesAndClicksPickOne) {
  // Both options can be made from the hand: the first uses the pair of 0x31 at items 9 and 10, the
  // second 0x02 and 0x03 at items 1 and 2.
  tagHandOption options[2] = {};
  options[0].action = MJ_ACT_PENG;
  options[0].tile = 0x31;
  options[0].tileCount = 2;
  options[0].tiles[0] = options[0].tiles[1] = 0x31;
  options[1].action = MJ_ACT_CHI_LEFT;
  options[1].tile = 0x01;
  options[1].tileCount = 2;
  options[1].tiles[0] = 0x02;
  options[1].tiles[1] = 0x03;
  // With two options on offer nothing is settled yet, so the call returns false and a click has to
  // choose.
  EXPECT_FALSE(gallery.hand.EnterChoiceMode(options, 2));
  gallery.Redraw();
  Pump(50);
  CMouse m(gallery);
  // A greyed tile: nothing is sent.
  m.Click(HandPoint(5));
  EXPECT_TRUE(Received(UM_MJ_OPTION_PICKED).empty());
  EXPECT_TRUE(Received(UM_MJ_DISCARD).empty());
  // Item 9 is one of the two 0x31, so this picks the first option, and both of its tiles are
  // raised, not just the clicked one.
  m.Click(HandPoint(9));
  Pump(50);
  ASSERT_EQ(Received(UM_MJ_OPTION_PICKED).size(), 1u);
  // The posted message has no data, so the choice is read from the hand.
  tagHandOption chosen{};
  gallery.hand.GetChosenOption(chosen);
  EXPECT_EQ(chosen.action, MJ_ACT_PENG);
  EXPECT_TRUE(gallery.hand.Item(9).raised);
  EXPECT_TRUE(gallery.hand.Item(10).raised);
  // Greyed tiles come from the greyed sheet, raised ones raised: the screen agrees.
  const tagPixelCheck check = CheckTable(Grab(gallery));
  EXPECT_EQ(check.mismatches, 0) << check.firstMismatch;
  DrawList own;
  gallery.hand.Draw(own);
  // The hand has 14 tiles and the two options use four of them, which leaves 10 greyed.
  EXPECT_GT(std::count_if(own.begin(), own.end(), [](const tagDrawOp& op) { return op.image == IMG_SHEET_USER_BOTTOM_GRAYED; }), 9);
  SaveShot(gallery, L"mahjong_gallery_choice.png");
  gallery.hand.SetChoiceMode(false);
}

TEST_F(Gallery, HoveringADiscardShowsEveryCopyEnlarged) {
  // A discarded 0x15 of the top area.
  POINT at{};
  bool found = false;
  // The loop does not stop at the first match, so the mouse goes to the copy that is drawn last.
  // The comparison uses just the low byte of the record's tile.
  for (const auto& placed : gallery.discards[0].DrawOrder()) {
    if (BYTE(gallery.discards[0].Record(placed.index).tile) == 0x15) {
      at = POINT{placed.x + 10, placed.y + 8};
      found = true;
    }
  }
  ASSERT_TRUE(found);
  CMouse m(gallery);
  m.MoveTo(at);
  Pump(100);
  ASSERT_EQ(gallery.highlighted, 0x15);
  const DrawList all = gallery.TableDrawList();
  // Counted from the records and not written as a number. With the gallery's discards it comes to
  // 3 + 2 + 3 + 1 = 9, and the list has to hold one enlarged back for each.
  int copies = 0;
  for (const auto& area : gallery.discards)
    for (WORD i = 0; i < area.GetCount(); ++i) copies += BYTE(area.Record(i).tile) == 0x15;
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const tagDrawOp& op) { return op.image == IMG_ACTION_BACK_DISCARD; }), copies);
  const tagPixelCheck check = CheckTable(Grab(gallery));
  EXPECT_EQ(check.mismatches, 0) << check.firstMismatch;
  SaveShot(gallery, L"mahjong_gallery_highlight.png");
  // Leaving the discards has to clear the highlight again.
  m.MoveTo(POINT{700, 600});
  Pump(100);
  EXPECT_EQ(gallery.highlighted, 0);
}

TEST_F(Gallery, ClaimButtonFadesToItsHoverFrameAndClicks) {
  CBmpButton& button = gallery.buttons[0];
  ASSERT_EQ(button.FrameWidth(), 70);
  ASSERT_EQ(button.FrameHeight(), 44);
  RECT r;
  GetWindowRect(button, &r);
  MapWindowPoints(nullptr, gallery, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.right - r.left, 70);
  CMouse m(gallery);
  const POINT centre{r.left + 35, r.top + 22};
  m.MoveTo(centre);
  m.MoveTo(POINT{centre.x + 1, centre.y});
  // Long enough for the fade to finish. The bitmap is a row of frames 70 wide, so source x 140 is
  // the frame at index 2, and 10 ticks ending at 250 make 25 a tick.
  Pump(600);
  EXPECT_EQ(button.FadeSourceX(), 140);
  EXPECT_EQ(button.FadeAlpha(), 250);
  EXPECT_EQ(button.FadeTicks(), 10);
  const tagShot shot = Grab(gallery);
  const COLORREF hover = button.Picture().GetPixel(140 + 20, 22);
  // The fade ends at 250 and not at 255, so up to 5 levels of the picture beneath can remain; the
  // tolerance of 6 covers that.
  EXPECT_TRUE(Near(shot.At(r.left + 20, r.top + 22), hover, 6));
  // Outside the shape the table shows through.
  EXPECT_EQ(shot.At(r.left, r.top), CTableGallery::kTable);

  gallery.received.clear();
  m.Click(centre);
  bool clicked = false;
  // Searches the log instead of taking its first entry, as the button may report other codes too.
  // Here lParam is the notification code, the way OnCommand stores it.
  for (const auto& msg : Received(WM_COMMAND)) clicked = clicked || (msg.wParam == 246 && msg.lParam == BN_CLICKED);
  EXPECT_TRUE(clicked);

  m.MoveTo(POINT{700, 600});
  // With the mouse gone the button fades back to the frame at x 0.
  Pump(600);
  EXPECT_EQ(button.FadeSourceX(), 0);
  EnableWindow(button, FALSE);
  InvalidateRect(button, nullptr, TRUE);
  UpdateWindow(button);
  Pump(50);
  // Source x 280 is the frame at index 4, shown while the button is disabled. No fade is involved,
  // so the tolerance is smaller.
  const COLORREF disabled = button.Picture().GetPixel(280 + 20, 22);
  EXPECT_TRUE(Near(Grab(gallery).At(r.left + 20, r.top + 22), disabled, 2));
  EnableWindow(button, TRUE);
}

TEST_F(Gallery, OperationPanelEnablesTheOfferedClaimsAndPostsThem) {
  // Replaces the offer that OnCreate made, which is why MJ_BTN_PENG is disabled below. The button
  // names do not follow the action names: MJ_ACT_HU enables MJ_BTN_CI, and MJ_BTN_HU stays
  // disabled.
  gallery.panel.UpdateButtons(MJ_ACT_HU | MJ_ACT_GANG);
  EXPECT_TRUE(IsWindowVisible(gallery.panel));
  EXPECT_TRUE(IsWindowEnabled(gallery.panel.Button(MJ_BTN_GANG)));
  EXPECT_TRUE(IsWindowEnabled(gallery.panel.Button(MJ_BTN_CI)));
  EXPECT_FALSE(IsWindowEnabled(gallery.panel.Button(MJ_BTN_HU)));
  EXPECT_FALSE(IsWindowEnabled(gallery.panel.Button(MJ_BTN_PENG)));
  EXPECT_TRUE(IsWindowEnabled(gallery.panel.Button(MJ_BTN_GIVE_UP)));
  Pump(100);
  SaveShot(gallery.panel, L"mahjong_operate_panel.png");

  CMouse m(gallery);
  // The mouse helper works in the gallery's client coordinates, so the button's screen rectangle
  // is mapped there before its middle is clicked.
  auto clickButton = [&](WORD id) {
    RECT r;
    GetWindowRect(gallery.panel.Button(id), &r);
    MapWindowPoints(nullptr, gallery, reinterpret_cast<POINT*>(&r), 2);
    m.Click(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Pump(50);
  };
  clickButton(MJ_BTN_CI);
  clickButton(MJ_BTN_HU);  // disabled: nothing
  clickButton(MJ_BTN_GIVE_UP);
  const auto claims = Received(UM_MJ_CLAIM);
  // Three clicks give two claims, since the disabled button sends none. Giving up is a claim too,
  // with action 0.
  ASSERT_EQ(claims.size(), 2u);
  EXPECT_EQ(claims[0].wParam, MJ_ACT_HU);
  EXPECT_EQ(claims[0].lParam, 1106);
  EXPECT_EQ(claims[1].wParam, 0u);

  // The panel's corner is cut away by its shape.
  const tagShot shot = Grab(gallery);
  EXPECT_EQ(shot.At(CTableGallery::kPanelX + 1, CTableGallery::kPanelY + 1), CTableGallery::kTable);

  gallery.panel.UpdateButtons(MJ_ACT_LISTEN);
  EXPECT_TRUE(IsWindowEnabled(gallery.panel.Button(MJ_BTN_LISTEN)));
  // An offer of nothing hides the whole panel.
  gallery.panel.UpdateButtons(0);
  EXPECT_FALSE(IsWindowVisible(gallery.panel));
}

TEST_F(Gallery, DiceRunTheWholeThrowOnTheTimerAndNotifyOnce) {
  const DWORD start = GetTickCount();
  gallery.dice.StartDice(0x0305, 0, 200);
  // Read after StartDice, so paints made while starting do not count towards the nine.
  const int paintsBefore = gallery.dice.PaintCount();
  DWORD longestGap = 0, last = GetTickCount();
  DWORD doneAt = 0;
  while (int(GetTickCount() - start) < 6000 && doneAt == 0) {
    Pump(10);
    const DWORD now = GetTickCount();
    // The pump lasts about 10 ms, so a much longer gap means that something held up the window
    // thread, for instance an animation that sleeps instead of using the timer.
    longestGap = std::max(longestGap, now - last);
    last = now;
    if (!Received(UM_MJ_DICE_DONE).empty()) doneAt = now;
  }
  // Zero means that six seconds went by without a notice. The full run takes about 9 * 200 + 1000
  // = 2800 ms, so the lower limit of 2500 leaves some slack.
  ASSERT_NE(doneAt, 0u);
  // Nine frames of 200 ms, then a second's wait: the window thread answered all along.
  EXPECT_GE(doneAt - start, 2500u);
  EXPECT_LT(longestGap, 300u);
  // At least one paint for each of the nine frames.
  EXPECT_GE(gallery.dice.PaintCount() - paintsBefore, 9);
  EXPECT_FALSE(gallery.dice.Roll().Running());

  // The last cell shows the throw: the first die's strip 199, cell 8.
  CSkinImage strip;
  ASSERT_TRUE(strip.LoadFromResource(GetModuleHandleW(nullptr), 199));
  // The dice are rendered into a bitmap of their own, so other windows on the screen cannot
  // disturb the comparison.
  const tagShot shot = RenderShot(148, 147, [&](HDC dc) { gallery.dice.Render(dc); });
  int checked = 0, wrong = 0;
  // Compares every second pixel of one cell of 106 by 99. Cell 8 starts at 106 * 8 = 848 in the
  // strip, and the die is drawn 30 pixels from the left of the window.
  for (int y = 0; y < 99; y += 2)
    for (int x = 0; x < 106; x += 2) {
      const COLORREF px = strip.GetPixel(106 * 8 + x, y);
      // Pure blue marks the transparent part of the strip, where the window shows its background
      // instead.
      if (px == RGB(0, 0, 255)) continue;
      ++checked;
      wrong += shot.At(30 + x, y) != px;
    }
  EXPECT_GT(checked, 50);
  EXPECT_EQ(wrong, 0);
  SaveShot(gallery.dice, L"mahjong_dice.png");
  // Waits on after the end, so that a second notice would have time to arrive.
  Pump(1500);
  EXPECT_EQ(Received(UM_MJ_DICE_DONE).size(), 1u);
}

TEST_F(Gallery, AbortingTheDiceNotifiesAtOnceAndNeverAgain) {
  gallery.dice.StartDice(0x0102, 0, 200);
  // Stops in the middle of the throw: 300 ms is within the second frame of 200.
  Pump(300);
  EXPECT_TRUE(Received(UM_MJ_DICE_DONE).empty());
  // Nothing is pumped before the check, so the notice has to be in the log by the time AbortDice
  // returns.
  gallery.dice.AbortDice();
  EXPECT_EQ(Received(UM_MJ_DICE_DONE).size(), 1u);
  // Together with the 300 ms before, this reaches the 2800 ms at which the throw would have ended
  // by itself, so a timer left running would show as a second notice.
  Pump(2500);
  EXPECT_EQ(Received(UM_MJ_DICE_DONE).size(), 1u);
  // A hidden window is not cut short.
  gallery.dice.StartDice(0x0102, 0, 200);
  gallery.dice.ShowWindow(SW_HIDE);
  gallery.dice.AbortDice();
  EXPECT_EQ(Received(UM_MJ_DICE_DONE).size(), 1u);
  // The throw was still going on while hidden, so once the window is visible again the abort works
  // and adds the second notice.
  gallery.dice.ShowWindow(SW_SHOW);
  gallery.dice.AbortDice();
  EXPECT_EQ(Received(UM_MJ_DICE_DONE).size(), 2u);
}

TEST_F(Gallery, EndScorePanelIsALayeredOwnedPopupDrawnFromThePictures) {
  CEndScorePanel& panel = *gallery.score;
  tagScorePanelData data{};
  data.handCount = 5;
  const BYTE hand[5] = {0x11, 0x12, 0x13, 0x27, 0x27};
  std::memcpy(data.handTiles, hand, 5);
  const char* names[4] = {"东家", "南家", "西家", "北家"};
  // The structure was zeroed before, so a name cut at 31 bytes still ends in a zero.
  for (int i = 0; i < 4; ++i) std::strncpy(data.names[i], names[i], 31);
  // The winner and the provider are different seats, which makes this a win on a discard: the
  // layout reports SCORE_WAY_FANG_PAO further down.
  data.winner = 2;
  data.provider = 0;
  data.scores[0] = -8;
  data.scores[2] = 8;
  tagScoreMelds melds{};
  melds.count = 3;
  for (int i = 0; i < 3; ++i) {
    melds.tileCounts[i] = i == 2 ? 4 : 3;
    // All four places are filled in each meld, but the first two have a count of 3, so their
    // fourth tile must not be drawn.
    std::memset(melds.tiles[i], 0x21 + 2 * i, 4);
  }
  tagScorePanelData bad = data;
  // One more than a full hand of 14. The panel has to refuse it and stay hidden.
  bad.handCount = 15;
  EXPECT_FALSE(panel.SetScoreData(bad, melds, 0x11));
  EXPECT_FALSE(IsWindowVisible(panel));

  ASSERT_TRUE(panel.SetScoreData(data, melds, 0x11));
  RECT g;
  GetWindowRect(gallery, &g);
  // Put over the gallery, and topmost like it, so that the screenshot shows the panel against the
  // table. The zero size is ignored because of SWP_NOSIZE.
  SetWindowPos(panel, HWND_TOPMOST, g.left + 360, g.top + 200, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  Pump(200);
  EXPECT_TRUE(IsWindowVisible(panel));
  EXPECT_TRUE(panel.IsLayered());
  // An owned popup and not a child: the gallery is its owner and WS_CHILD is not set.
  EXPECT_EQ(GetWindow(panel, GW_OWNER), gallery.GetSafeHwnd());
  EXPECT_FALSE(GetWindowLongW(panel, GWL_STYLE) & WS_CHILD);
  SaveShot(gallery, L"mahjong_score_panel_over_gallery.png");

  // What it paints: the winning hand from the table sheet.
  RECT client;
  GetClientRect(panel, &client);
  const tagShot shot = RenderShot(client.right, client.bottom, [&](HDC dc) { panel.Render(dc); });
  const tagScoreLayout layout = panel.Model().Layout(client.right);
  // Two melds of three, one of four, and the five tiles of the hand: 15 in all.
  ASSERT_EQ(layout.tiles.size(), 3u + 3u + 4u + 5u);
  const tagPixelCheck check = CheckOps(gallery.tiles, layout.tiles, 0, layout.tiles.size(), shot);
  EXPECT_GT(check.opsSeen, 8);
  EXPECT_EQ(check.mismatches, 0) << check.firstMismatch;
  EXPECT_EQ(layout.way, SCORE_WAY_FANG_PAO);

  // OK clears and hides it.
  RECT ok;
  GetWindowRect(GetDlgItem(panel, IDOK), &ok);
  CMouse m(panel);
  POINT okCentre{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2};
  // The mouse helper is bound to the panel here, so the button's middle is converted from screen
  // to panel coordinates.
  ScreenToClient(panel, &okCentre);
  m.Click(okCentre);
  Pump(100);
  EXPECT_FALSE(IsWindowVisible(panel));
  EXPECT_FALSE(panel.Model().HasData());
}

TEST_F(Gallery, PicturePickerPagesAndPicksWithRealClicks) {
  HINSTANCE module = GetModuleHandleW(nullptr);
  // Hiding a picker that was never made makes nothing.
  gallery.pictures.Show(gallery, gallery, module, 0, 0, false);
  EXPECT_FALSE(gallery.pictures.IsWindow());
  RECT g;
  GetWindowRect(gallery, &g);
  gallery.pictures.Show(gallery, gallery, module, g.left + 700, g.top + 620, true);
  SetWindowPos(gallery.pictures, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  CSkinImage page1;
  ASSERT_TRUE(page1.LoadFromResource(module, 322));
  // Waits until a pixel of the first page's background is on the screen, as clicks made before
  // that could miss the window.
  ASSERT_TRUE(WaitShown(gallery.pictures, 40, 30, page1.GetPixel(40, 30)));
  ASSERT_TRUE(IsWindowVisible(gallery.pictures));
  RECT r;
  GetWindowRect(gallery.pictures, &r);
  // The given point fixes the picker's bottom edge. Across, the picker is centred on it and then
  // moved 30 pixels to the left.
  EXPECT_EQ(r.bottom, g.top + 620);
  EXPECT_EQ(r.left, g.left + 700 - (r.right - r.left) / 2 - 30);
  HWND back = GetDlgItem(gallery.pictures, IDC_MJ_PAGE_BACK), next = GetDlgItem(gallery.pictures, IDC_MJ_PAGE_NEXT);
  EXPECT_FALSE(IsWindowEnabled(back));
  HWND placeholder = GetDlgItem(gallery.pictures, IDC_MJ_ANIMATED_PICTURE);
  ASSERT_NE(placeholder, nullptr);
  EXPECT_FALSE(IsWindowVisible(placeholder));

  CMouse m(gallery.pictures);
  RECT n;
  GetWindowRect(next, &n);
  MapWindowPoints(nullptr, gallery.pictures, reinterpret_cast<POINT*>(&n), 2);
  // Six clicks lead from page 1 to page 7, the last, where the next button turns itself off.
  for (int i = 0; i < 6; ++i) m.Click(POINT{(n.left + n.right) / 2, (n.top + n.bottom) / 2});
  EXPECT_EQ(gallery.pictures.Page(), 7);
  EXPECT_FALSE(IsWindowEnabled(next));
  EXPECT_TRUE(IsWindowEnabled(back));
  SaveShot(gallery.pictures, L"mahjong_picture_picker.png");
  // The page's background is on the screen: picture 7's cells.
  CSkinImage page7;
  ASSERT_TRUE(page7.LoadFromResource(module, 328));
  const tagShot shot = Grab(gallery.pictures);
  EXPECT_EQ(shot.At(40, 30), page7.GetPixel(40, 30));
  EXPECT_EQ(shot.At(100, 110), page7.GetPixel(100, 110));

  m.Click(POINT{60, 24 + 28 * 3 + 5});  // the last cell: picture 28
  Pump(50);
  const auto picks = Received(UM_MJ_PICTURE);
  // With four pictures a page, the fourth cell of page 7 is 7 * 4 = 28. The click at y = 24 + 84 +
  // 5 = 113 lies just inside that cell, and picking closes the picker.
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0].wParam, 28u);
  EXPECT_EQ(gallery.pictures.Selected(), 28);
  EXPECT_FALSE(IsWindowVisible(gallery.pictures));
}

TEST_F(Gallery, PhrasePickerShowsEachPagesPhrasesAndSendsTheSound) {
  HINSTANCE module = GetModuleHandleW(nullptr);
  RECT g;
  GetWindowRect(gallery, &g);
  gallery.phrases.Show(gallery, gallery, module, g.left + 700, g.top + 620, true);
  SetWindowPos(gallery.phrases, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  CSkinImage background;
  ASSERT_TRUE(background.LoadFromResource(module, 282));
  // As with the pictures, clicking starts only when the background has reached the screen.
  ASSERT_TRUE(WaitShown(gallery.phrases, 3, 100, background.GetPixel(3, 100)));
  ASSERT_TRUE(IsWindowVisible(gallery.phrases));
  // Reads the caption of the phrase button at the given place on the current page, counted from 0.
  auto text = [&](int i) {
    wchar_t buffer[64] = {};
    GetWindowTextW(GetDlgItem(gallery.phrases, IDC_MJ_PHRASE_FIRST + i), buffer, 64);
    return std::wstring(buffer);
  };
  EXPECT_EQ(text(0), winui::GbkToWide("碰！碰！"));
  CMouse m(gallery.phrases);
  auto click = [&](UINT id) {
    RECT r;
    GetWindowRect(GetDlgItem(gallery.phrases, id), &r);
    MapWindowPoints(nullptr, gallery.phrases, reinterpret_cast<POINT*>(&r), 2);
    m.Click(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  };
  click(IDC_MJ_PICKER_CLOSE);  // the next page
  EXPECT_EQ(gallery.phrases.Page(), 2);
  // A page has nine places, so the second one starts with phrase 10. There are 11 phrases, which
  // leaves two buttons in use; the other seven are disabled and have no text.
  EXPECT_EQ(text(0), winui::GbkToWide("声音10"));
  EXPECT_EQ(text(1), winui::GbkToWide("声音11"));
  for (int i = 0; i < 9; ++i) EXPECT_EQ(IsWindowEnabled(GetDlgItem(gallery.phrases, IDC_MJ_PHRASE_FIRST + i)) != FALSE, i < 2) << i;
  for (int i = 2; i < 9; ++i) EXPECT_TRUE(text(i).empty()) << i;
  SaveShot(gallery.phrases, L"mahjong_phrase_picker.png");
  click(IDC_MJ_PHRASE_FIRST + 5);  // disabled: nothing
  EXPECT_TRUE(Received(UM_MJ_PHRASE).empty());
  // The second place of page 2, the last phrase there is. Sending it also hides the picker.
  click(IDC_MJ_PHRASE_FIRST + 1);
  Pump(50);
  const auto sent = Received(UM_MJ_PHRASE);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].wParam, 1561u);
  EXPECT_FALSE(IsWindowVisible(gallery.phrases));
}
