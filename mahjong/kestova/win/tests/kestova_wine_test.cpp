// Kestova.exe against a harness lobby side: the lobby's real rendezvous block, process start and
// copy-data channel, a roster of four players and a recording room link. The test plays the game
// server: it feeds the frame's option and scenes and Kestova's notices, clicks the start options,
// the own tiles and the claim buttons, and checks by screenshots that the table shows at the
// layout's places.
#include <cstring>

#include "mahjong/kestova/game/kestova_protocol.h"
#include "mahjong/kestova/win/tests/table_program_test.h"
#include "mahjong/shared/discard_control.h"

namespace {

using namespace kestova;
using namespace table_test;

// The own chair is 1 and the banker: fourteen tiles.
const Bytes kBankerHand = {0x01, 0x01, 0x01, 0x02, 0x03, 0x04, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x31};

Bytes IdleScene(WORD banker, DWORD turnSeconds) {
  return CRecord(28).U32(0, 1).U16(4, banker).U32(24, turnSeconds).Get();
}
Bytes RoundStart(WORD banker, const Bytes& hand) {
  CRecord r(40);
  r.U8(0, 4).U8(1, 3).U16(2, banker).U16(4, banker).Run(7, hand).U16(22, 2).U16(24, 3);
  r.U8(26 + 3 * 2 + 1, 12);  // the tail chair has taken 12 places at its tail end
  return r.U8(34, 0x05).U32(36, 7).Get();
}
Bytes Discard(WORD chair, BYTE tile) { return CRecord(4).U16(0, chair).U8(2, tile).Get(); }
Bytes Draw(BYTE tile, WORD current, WORD drawer) { return CRecord(8).U8(0, tile).U16(2, current).U16(4, drawer).Get(); }
Bytes Prompt(BYTE mask, BYTE tile) { return CRecord(4).U8(2, mask).U8(3, tile).Get(); }
Bytes RoundEnd(WORD provider, BYTE winTile, WORD winner) {
  CRecord r(116);
  r.U16(12, provider).U8(14, winTile).U32(16 + 4 * winner, 1).U32(32, 0x10);
  for (int c = 0; c < 4; ++c) r.U32(40 + 4 * c, DWORD(c == winner ? 24 : -8));
  r.U8(56 + winner, 14);
  r.Run(60 + 14 * winner, {0x01, 0x01, 0x01, 0x02, 0x03, 0x04, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x31});
  return r.Get();
}

// A hand in play: every chair has discarded `thrown`, chair 2 holds a pung of 0x23, chair 3 is
// on trustee and must discard; the receiver (chair 1) holds `hand`.
const Bytes kThrown = {0x15, 0x07, 0x31, 0x22, 0x09, 0x19};
Bytes PlayScene(const Bytes& hand, WORD current = 3, BYTE drawn = 0) {
  CRecord r(472);
  r.U32(0, 1).U16(4, 0).U16(6, current).U8(294, drawn).U8(8, 4).U8(9, 3).U8(10, 0x05).U32(12, 7).U32(16, 15).U8(22, 60);
  r.U8(23 + 3, 1).U8(31, 1).U16(32, 2);
  for (int c = 0; c < 4; ++c) {
    r.U8(35 + c, BYTE(kThrown.size()));
    r.Run(39 + 60 * c, kThrown);
  }
  r.U8(279, BYTE(hand.size())).Run(280, hand);
  r.U8(295 + 2, 1);
  const std::size_t meld = 300 + 2 * 4 * 10;
  r.U8(meld, 0x08).U8(meld + 1, 0x23).U8(meld + 2, 1).U16(meld + 4, 0).Run(meld + 6, {0x23, 0x23, 0x23});
  r.U16(460, 2).U16(462, 3);
  r.U8(464 + 2 * 2, 14).U8(464 + 3 * 2 + 1, 12);
  return r.Get();
}

class KestovaProgramTest : public CTableProgramTest {
 protected:
  KestovaProgramTest() : CTableProgramTest("Kestova.exe", "呲牌麻将", mahjong::RULES_KESTOVA) {}
};

TEST_F(KestovaProgramTest, StartOptionsDiceDealClaimAndScoreShowAtTheirPlaces) {
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  std::printf("Kestova start to its table request: %lu ms\n", static_cast<unsigned long>(m_startMs));

  // The idle table: the start options window stands over the table, owned by the frame.
  Scene(MJ_STATUS_IDLE, IdleScene(0, 15));
  Settle();
  const HWND start = PopupOfSize(m_client, 300, 270);
  ASSERT_NE(start, nullptr) << "no start options window";
  EXPECT_EQ(GetWindow(start, GW_OWNER), m_client);
  EXPECT_NE(GetWindowLongW(start, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  EXPECT_TRUE(IsWindowEnabled(Child(104)) != FALSE) << "trustee button";
  const tagShot idle = Shoot(m_view, L"kestova_idle");
  ASSERT_TRUE(idle.ok);
  const HWND startButton = GetDlgItem(start, 100);
  ASSERT_NE(startButton, nullptr);
  ASSERT_TRUE(drive::ClickControl(startButton, true));
  ASSERT_TRUE(PumpUntil([&] { return m_link.Saw(frame::GF_MAIN_FRAME, frame::GF_USER_READY); }, 5000));
  // The default choice: not limited, 15 seconds.
  EXPECT_TRUE(SawGame(MJ_REQ_ROUND_LIMIT, {0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(SawGame(MJ_REQ_TURN_TIME, {3}));

  // The round: the dice roll at the view's centre.
  Game(MJ_EVT_ROUND_START, RoundStart(1, kBankerHand));
  Settle(300);
  ASSERT_TRUE(Visible(11)) << "dice window";
  const RECT dice = ChildRect(m_view, Child(11));
  EXPECT_NEAR((dice.left + dice.right) / 2, m_cx / 2, 1);
  EXPECT_NEAR((dice.top + dice.bottom) / 2, m_cy / 2, 1);
  const tagShot rolling = Shoot(m_view, L"kestova_dice");
  ASSERT_TRUE(rolling.ok);
  EXPECT_GT(Changed(idle, rolling, dice.left, dice.top, dice.right, dice.bottom), 500) << "the dice are drawn";

  // After the dice, the challenge window of five seconds, then the deal lands.
  ASSERT_TRUE(PumpUntil([&] { return !Visible(11); }, 6000)) << "the dice never ended";
  const mahjong::CHandControl hand = OwnHand(kBankerHand);
  const mahjong::tagTablePoint origin = hand.GetOrigin();
  ASSERT_TRUE(PumpUntil(
      [&] {
        const tagShot s = Shoot(m_view, L"kestova_deal");
        return IvoryShare(s, origin.x + hand.Metrics().width - 40, origin.y + 30, origin.x + hand.Metrics().width - 4, origin.y + 70) > 0.3;
      },
      9000))
      << "the own hand never showed";
  Settle(300);
  const tagShot dealt = Shoot(m_view, L"kestova_deal");
  ASSERT_TRUE(dealt.ok);
  // Item rectangles are the control's own; the view's are offset by its origin.
  const mahjong::tagTableRect first = hand.GetItemRect(0).Offset(origin.x, origin.y);
  const mahjong::tagTableRect apart = hand.GetItemRect(mahjong::MJ_DRAWN_ITEM).Offset(origin.x, origin.y);
  std::printf("view %d x %d, first tile %d,%d-%d,%d apart %d,%d-%d,%d\n", m_cx, m_cy, first.left, first.top, first.right,
              first.bottom, apart.left, apart.top, apart.right, apart.bottom);
  EXPECT_GT(IvoryShare(dealt, first.left + 4, first.top + 30, first.right - 4, first.bottom - 4), 0.3) << "first tile";
  EXPECT_GT(IvoryShare(dealt, apart.left + 4, apart.top + 30, apart.right - 4, apart.bottom - 4), 0.3) << "tile apart";
  EXPECT_LT(IvoryShare(dealt, first.left - 40, first.top + 30, first.left - 6, first.bottom - 4), 0.05) << "left of the row";
  // The other seats' hidden hands and the walls changed where the layout puts them.
  const tagLayoutPoint top = m_layout.hiddenHand[0];
  EXPECT_GT(Changed(idle, dealt, top.x, top.y, top.x + 300, top.y + 40), 2000) << "top hidden hand";
  const tagLayoutPoint left = m_layout.hiddenHand[3];
  EXPECT_GT(Changed(idle, dealt, left.x - 40, left.y - 300, left.x + 40, left.y), 1000) << "left hidden hand";
  EXPECT_LT(IvoryShare(dealt, top.x + 10, top.y + 5, top.x + 290, top.y + 30), 0.2) << "the top hand shows backs";

  // The own turn: a click on the first tile discards it.
  ClickView((first.left + first.right) / 2, (first.top + first.bottom) / 2);
  EXPECT_TRUE(SawGame(MJ_REQ_DISCARD, {0x01}));
  Settle();
  const tagShot discarded = Shoot(m_view, L"kestova_discard");
  const tagLayoutPoint area = m_layout.discard[2];
  EXPECT_GT(Changed(dealt, discarded, area.x - 10, area.y - 10, area.x + 60, area.y + 60), 300) << "own discard area";

  // Chair 2 draws and discards; the own chair may pung it.
  Game(MJ_EVT_DRAW, Draw(0x15, 2, 2));
  Game(MJ_EVT_DISCARD, Discard(2, 0x31));
  Game(MJ_EVT_CLAIM_PROMPT, Prompt(0x08, 0x31));
  Settle();
  ASSERT_TRUE(IsWindowVisible(Child(1207))) << "pung button";
  ASSERT_TRUE(IsWindowVisible(Child(1211))) << "pass button";
  EXPECT_FALSE(IsWindowVisible(Child(1209)));
  const RECT pung = ChildRect(m_view, Child(1207));
  const tagClaimRow row = ClaimRowFor(0x08, m_cx, m_layout.handAnchor.y, pung.right - pung.left, pung.bottom - pung.top);
  EXPECT_EQ(pung.left, row.x[0]);
  EXPECT_EQ(pung.top, row.y);
  EXPECT_EQ(ChildRect(m_view, Child(1211)).left, row.x[1]);
  const tagShot claim = Shoot(m_view, L"kestova_claim");
  ASSERT_TRUE(claim.ok);
  EXPECT_GT(Changed(discarded, claim, pung.left, pung.top, pung.right, pung.bottom), 200) << "the pung button is drawn";
  ASSERT_TRUE(drive::ClickControl(Child(1211), true));
  EXPECT_TRUE(SawGame(MJ_REQ_CLAIM, {0, 0, 0, 0}));
  Settle();
  EXPECT_FALSE(IsWindowVisible(Child(1207)));

  // Chair 3 wins on it: the end-score panel, a layered popup over the table.
  Game(MJ_EVT_ROUND_END, RoundEnd(2, 0x31, 3));
  Settle(600);
  HWND score = nullptr;
  for (HWND p : ClientPopups(m_client))
    if ((GetWindowLongW(p, GWL_EXSTYLE) & WS_EX_LAYERED) != 0 && p != start) score = p;
  ASSERT_NE(score, nullptr) << "no end-score panel";
  RECT panel{};
  GetWindowRect(score, &panel);
  POINT viewOrigin = {0, 0};
  ClientToScreen(m_view, &viewOrigin);
  EXPECT_NEAR(panel.left - viewOrigin.x, m_cx / 2 - (panel.right - panel.left) / 2, 1);
  EXPECT_EQ(panel.top - viewOrigin.y, ScorePanelTop(m_cy, panel.bottom - panel.top));
  const tagShot scoreShot = Shoot(score, L"kestova_score");
  EXPECT_TRUE(scoreShot.ok);
}

TEST_F(KestovaProgramTest, ADrawnGameShowsTheTableSnapshotUntilTheReadyTickAndItsButtonBringsItBack) {
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  const Bytes hand = {0x02, 0x03, 0x04, 0x11, 0x12, 0x13, 0x21, 0x22, 0x24, 0x25, 0x26, 0x33, 0x33};
  Scene(MJ_STATUS_PLAYING, PlayScene(hand));
  Settle();
  const tagShot playing = Shoot(m_view, L"kestova_before_drawn");
  CRecord end(116);
  end.U16(12, 0xFFFF);
  Game(MJ_EVT_ROUND_END, end.Get());
  // The snapshot shows until the ready clock's first tick, a second after the round end.
  HWND snapshot = nullptr;
  PumpUntil([&] { return (snapshot = PopupOfSize(m_client, m_cx, m_cy)) != nullptr; }, 3000);
  if (snapshot == nullptr) EnumThreadWindows(GetWindowThreadProcessId(m_client, nullptr), PrintWindowOf, 0);
  ASSERT_NE(snapshot, nullptr) << "no snapshot of the table";
  ASSERT_TRUE(Visible(122)) << "snapshot button";
  EXPECT_EQ(GetWindow(snapshot, GW_OWNER), m_client);
  RECT button{}, shot{};
  GetWindowRect(Child(122), &button);
  GetWindowRect(snapshot, &shot);
  EXPECT_EQ(shot.left, button.left);
  EXPECT_EQ(shot.top, button.bottom - 20);
  const tagShot copy = Shoot(snapshot, L"kestova_snapshot");
  EXPECT_TRUE(copy.ok);
  // The ready clock's first tick hides it.
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(snapshot) == FALSE; }, 3000)) << "it stays after the tick";
  const tagShot table = Shoot(m_view, L"kestova_drawn");
  // The drawn-game picture over the table's middle.
  EXPECT_GT(Changed(playing, table, m_cx / 2 - 80, m_cy / 2 - 100, m_cx / 2 + 80, m_cy / 2), 2000);
  // Button 122 brings it back, higher up.
  ASSERT_TRUE(drive::ClickControl(Child(122), true));
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(snapshot) != FALSE; }, 3000));
  GetWindowRect(snapshot, &shot);
  EXPECT_EQ(shot.left, button.left - 5);
  EXPECT_EQ(shot.top, button.bottom - 112);
  // A click drags it and hides it.
  drive::PostWindowMessage(snapshot, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 200));
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(snapshot) == FALSE; }, 3000)) << "the click left it shown";
}


// The option dialog ticks animations on: the deal's seventeen blocks, the draws and the
// discards then fly, one at a time, and every one lands; the own discard too.
TEST_F(KestovaProgramTest, WithAnimationsOnTheDealAndTheDiscardsFlyAndLand) {
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  Scene(MJ_STATUS_IDLE, IdleScene(0, 15));
  Settle();
  // The option dialog from the system menu: animations are off after every reset.
  drive::PostWindowMessage(m_client, WM_SYSCOMMAND, 0x0110, 0);
  HWND options = nullptr;
  ASSERT_TRUE(PumpUntil(
      [&] {
        EnumThreadWindows(GetWindowThreadProcessId(m_client, nullptr), FindDialogOf, reinterpret_cast<LPARAM>(&options));
        return options != nullptr;
      },
      5000))
      << "no option dialog";
  HWND animation = GetDlgItem(options, 1001);
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(SendMessageW(animation, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "animations start off";
  SendMessageW(animation, BM_SETCHECK, BST_CHECKED, 0);
  ASSERT_TRUE(drive::ClickControl(GetDlgItem(options, IDOK), true));
  ASSERT_TRUE(PumpUntil([&] { return IsWindow(options) == FALSE || IsWindowVisible(options) == FALSE; }, 5000));

  const HWND start = PopupOfSize(m_client, 300, 270);
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(drive::ClickControl(GetDlgItem(start, 100), true));
  ASSERT_TRUE(PumpUntil([&] { return m_link.Saw(frame::GF_MAIN_FRAME, frame::GF_USER_READY); }, 5000));
  Game(MJ_EVT_ROUND_START, RoundStart(1, kBankerHand));
  const mahjong::CHandControl hand = OwnHand(kBankerHand);
  const mahjong::tagTablePoint origin = hand.GetOrigin();
  const mahjong::tagTableRect first = hand.GetItemRect(0).Offset(origin.x, origin.y);
  const mahjong::tagTableRect apart = hand.GetItemRect(mahjong::MJ_DRAWN_ITEM).Offset(origin.x, origin.y);
  // The blocks land one by one: some shot shows the row begun but the tile apart not yet there.
  bool partial = false, whole = false;
  const DWORD began = GetTickCount();
  while (!whole && GetTickCount() - began < 15000) {
    const tagShot s = Shoot(m_view, L"kestova_flying_deal");
    const bool row = IvoryShare(s, first.left + 4, first.top + 30, first.right - 4, first.bottom - 4) > 0.3;
    const bool last = IvoryShare(s, apart.left + 4, apart.top + 30, apart.right - 4, apart.bottom - 4) > 0.3;
    partial = partial || (row && !last);
    whole = row && last;
    PumpOnce(5);
  }
  ASSERT_TRUE(whole) << "the deal never landed whole";
  EXPECT_TRUE(partial) << "no shot caught the deal under way";
  // The own discard flies and lands; then another chair's draw and discard.
  Settle(300);
  const tagShot dealt = Shoot(m_view, L"kestova_flying_dealt");
  ClickView((first.left + first.right) / 2, (first.top + first.bottom) / 2);
  EXPECT_TRUE(SawGame(MJ_REQ_DISCARD, {0x01}));
  Game(MJ_EVT_DRAW, Draw(0x15, 2, 2));
  Game(MJ_EVT_DISCARD, Discard(2, 0x31));
  Settle(800);
  const tagShot landed = Shoot(m_view, L"kestova_flying_landed");
  const tagLayoutPoint own = m_layout.discard[2];
  EXPECT_GT(Changed(dealt, landed, own.x - 10, own.y - 10, own.x + 60, own.y + 60), 300) << "own discard area";
  mahjong::CDiscardControl left(mahjong::RULES_KESTOVA);
  left.SetDirection(3);
  left.SetPosition(m_layout.discard[3].x, m_layout.discard[3].y);
  left.SetDiscards(kThrown.data(), 1);
  const mahjong::tagTablePoint p = left.GetLastPoint();
  EXPECT_GT(Changed(dealt, landed, p.x, p.y, p.x + 24, p.y + 30), 120) << "chair 2's discard landed";
  // A claim prompt after them sees the table whole.
  Game(MJ_EVT_CLAIM_PROMPT, Prompt(0x08, 0x31));
  Settle();
  EXPECT_TRUE(IsWindowVisible(Child(1207))) << "pung button";
}

// The task corner: the icon at the top right, its finished look after a task-done notice; a
// click on it opens the task panel, a task notice closes it.
TEST_F(KestovaProgramTest, TheTaskIconOpensTheTaskPanelAndATaskNoticeClosesIt) {
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  Scene(MJ_STATUS_IDLE, IdleScene(0, 15));
  Settle();
  const tagShot before = Shoot(m_view, L"kestova_task_before");
  Game(MJ_EVT_TASK_DONE, CRecord(12).U8(0, 1).U8(1, 1).Get());
  Settle();
  const tagShot done = Shoot(m_view, L"kestova_task_done");
  // The icon (100 wide, 15 from the right edge) changed to its finished frame; the text below it.
  EXPECT_GT(Changed(before, done, m_cx - 115, 0, m_cx - 15, 100), 500) << "finished icon";
  EXPECT_GT(Changed(before, done, m_cx - 140, 100, m_cx, 150), 200) << "finished text";
  ClickView(m_cx - 65, 50);
  HWND task = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (task = PopupOfSize(m_client, 240, 170)) != nullptr; }, 3000)) << "no task panel";
  EXPECT_EQ(GetWindow(task, GW_OWNER), m_client);
  EXPECT_NE(GetWindowLongW(task, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  Game(MJ_EVT_TASK, CRecord(20).Get());
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(task) == FALSE; }, 3000)) << "the task notice left it open";
  // Open again, then a click elsewhere on the table closes it.
  ClickView(m_cx - 65, 50);
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(task) != FALSE; }, 3000));
  ClickView(m_cx / 2, m_cy / 2);
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(task) == FALSE; }, 3000));
}

// In the own turn a hovered tile nobody has shown plays "SHENG_ZHANG" where the tip stands; a
// run of three equal discards plays its picture.
TEST_F(KestovaProgramTest, ANewTileUnderTheMouseAndThreeEqualDiscardsPlayTheirPictures) {
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  const Bytes hand = {0x02, 0x03, 0x04, 0x11, 0x12, 0x13, 0x21, 0x22, 0x24, 0x25, 0x26, 0x33, 0x33, 0x36};
  Scene(MJ_STATUS_PLAYING, PlayScene(hand, 1, 0x36));
  Settle();
  const mahjong::CHandControl own = OwnHand({0x02, 0x03, 0x04, 0x11, 0x12, 0x13, 0x21, 0x22, 0x24, 0x25, 0x26, 0x33, 0x33});
  const mahjong::tagTablePoint o = own.GetOrigin();
  auto centre = [&](WORD i) {
    const mahjong::tagTableRect r = own.GetItemRect(i).Offset(o.x, o.y);
    return POINT{(r.left + r.right) / 2, r.bottom - 15};
  };
  const POINT seen = centre(7);   // 0x22: in every discard area
  const POINT fresh = centre(0);  // 0x02: nowhere
  drive::PostWindowMessage(m_view, WM_MOUSEMOVE, 0, MAKELPARAM(seen.x, seen.y));
  Settle(300);
  const tagShot tip = Shoot(m_view, L"kestova_tip");
  drive::PostWindowMessage(m_view, WM_MOUSEMOVE, 0, MAKELPARAM(fresh.x, fresh.y));
  Settle(300);
  const tagShot fresher = Shoot(m_view, L"kestova_new_tile");
  const int top = m_cy - 8 - 220;
  EXPECT_GT(Changed(tip, fresher, m_cx / 2 - 70, top, m_cx / 2 + 70, top + 44), 500) << "SHENG_ZHANG";
  // Chair 2 throws 0x05 three times in a row.
  for (int i = 0; i < 3; ++i) Game(MJ_EVT_DISCARD, Discard(2, 0x05));
  Settle(500);
  const tagShot equal = Shoot(m_view, L"kestova_three_equal");
  EXPECT_GT(Changed(fresher, equal, m_cx / 2 - 60, 210, m_cx / 2 + 60, 300), 1000) << "the three-equal picture";
}

class KestovaWatcherTest : public KestovaProgramTest {
 protected:
  bool Watching() const override { return true; }
};

TEST_F(KestovaWatcherTest, AWatcherEnteringMidHandSeesTheTableAsItStands) {
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  const Bytes hand = {0x02, 0x03, 0x04, 0x11, 0x12, 0x13, 0x21, 0x22, 0x24, 0x25, 0x26, 0x33, 0x33};
  Scene(MJ_STATUS_PLAYING, PlayScene(hand));
  Settle(600);
  const tagShot shot = Shoot(m_view, L"kestova_watch");
  ASSERT_TRUE(shot.ok);
  // Every seat's discards stand in its area: its first tile where the area puts a first tile.
  for (int seat = 0; seat < 4; ++seat) {
    mahjong::CDiscardControl area(mahjong::RULES_KESTOVA);
    area.SetDirection(seat);
    area.SetPosition(m_layout.discard[seat].x, m_layout.discard[seat].y);
    area.SetDiscards(kThrown.data(), 1);
    const mahjong::tagTablePoint p = area.GetLastPoint();
    EXPECT_GT(IvoryShare(shot, p.x + 3, p.y + 3, p.x + 20, p.y + 20), 0.15) << "discards of seat " << seat;
  }
  // The watched hand is not shown to a watcher the player has not allowed; the trustee mark of
  // chair 3 shows at its seat (the watched chair 1 sits at the bottom, so chair 3 at the top).
  const mahjong::CHandControl own = OwnHand(hand);
  const mahjong::tagTableRect first = own.GetItemRect(0).Offset(own.GetOrigin().x, own.GetOrigin().y);
  EXPECT_LT(IvoryShare(shot, first.left + 4, first.top + 30, first.right - 4, first.bottom - 4), 0.3) << "own hand faces";
  const tagLayoutPoint mark = m_layout.trusteeMark[(3 - 1 + 2) % 4];
  bool trusteeDrawn = false;
  for (int y = mark.y; y < mark.y + 32 && !trusteeDrawn; ++y)
    for (int x = mark.x; x < mark.x + 32 && !trusteeDrawn; ++x) {
      const std::uint32_t px = shot.At(x, y);
      // The trustee badge is a green disc ringed in gold.
      trusteeDrawn = ((px >> 16) & 0xFF) > 200 && ((px >> 8) & 0xFF) > 170 && (px & 0xFF) < 120;
    }
  EXPECT_TRUE(trusteeDrawn) << "trustee mark of chair 3";
  EXPECT_FALSE(IsWindowVisible(Child(1211))) << "a watcher gets no claim buttons";
  EXPECT_FALSE(IsWindowVisible(Child(124))) << "nor the exit button";
}

}  // namespace
