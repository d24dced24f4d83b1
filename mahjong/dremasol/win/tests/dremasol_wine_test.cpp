// Dremasol.exe against the harness lobby side of Kestova's program tests: the test plays the
// game server, clicks the start button, the operation panel and the listen choice, and checks by
// screenshots that the table shows at the view's places.
#include "mahjong/dremasol/game/dremasol_protocol.h"
#include "mahjong/kestova/game/kestova_protocol.h"
#include "mahjong/kestova/win/tests/table_program_test.h"

namespace {

using namespace kestova;
using namespace table_test;
using dremasol::MJ_EVT_LISTEN;
using dremasol::MJ_REQ_LISTEN_MODE;

// Dremasol's idle scene: Kestova's without the turn time.
Bytes IdleScene(WORD banker) { return CRecord(24).U32(0, 1).U16(4, banker).Get(); }
Bytes RoundStart(WORD banker, const Bytes& hand) {
  CRecord r(40);
  r.U8(0, 4).U8(1, 3).U16(2, banker).U16(4, banker).Run(7, hand).U16(22, 2).U16(24, 3);
  r.U8(26 + 3 * 2 + 1, 12);  // the tail chair has taken 12 places at its tail end
  return r.U8(34, 0x05).U32(36, 7).Get();
}
Bytes DrawOffering(BYTE tile, BYTE mask, WORD chair) {
  return CRecord(8).U8(0, tile).U8(1, mask).U16(2, chair).U16(4, chair).Get();
}
Bytes Discard(WORD chair, BYTE tile) { return CRecord(4).U16(0, chair).U8(2, tile).Get(); }
Bytes Prompt(BYTE mask, BYTE tile) { return CRecord(4).U8(2, mask).U8(3, tile).Get(); }

class DremasolProgramTest : public CTableProgramTest {
 protected:
  DremasolProgramTest() : CTableProgramTest("Dremasol.exe", "听牌麻将", mahjong::RULES_DREMASOL) {}
};

// The own chair 1 is not the banker (chair 0): thirteen tiles, a pair of 0x31 to pung with.
const Bytes kHand = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x11, 0x12, 0x13, 0x21, 0x22, 0x31, 0x31};
constexpr UINT kPanelId = 10;
constexpr WORD kListenButton = 102;  // on the operation panel
constexpr WORD kGiveUpButton = 104;
constexpr int kYBorder = tagKestovaMetrics{}.yBorder;
constexpr int kXBorder = tagKestovaMetrics{}.xBorder;
constexpr int kXFace = tagKestovaMetrics{}.xFace;
constexpr int kYFace = tagKestovaMetrics{}.yFace;

// From the idle table to a declared listen: the start buttons, the dice and the deal with the
// challenge button for a chair that is not the banker, a claim offer on the operation panel,
// and the listen button's choice, its single discard and the listen flags.
TEST_F(DremasolProgramTest, StartDealClaimOfferAndListenShowAtTheirPlaces) {
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  const tagShot empty = Shoot(m_view, L"dremasol_empty");
  ASSERT_TRUE(empty.ok);

  // The idle table: both start buttons below the middle, no start options window.
  Scene(MJ_STATUS_IDLE, IdleScene(0));
  Settle();
  ASSERT_TRUE(Visible(100)) << "start button";
  ASSERT_TRUE(Visible(1201)) << "start-with-option button";
  EXPECT_FALSE(Visible(1202));
  EXPECT_FALSE(Visible(1203));
  EXPECT_EQ(PopupOfSize(m_client, 300, 270), nullptr) << "Kestova's start options window";
  EXPECT_FALSE(Visible(124)) << "exit button";
  EXPECT_FALSE(Visible(123)) << "fold button";
  const RECT start = ChildRect(m_view, Child(100));
  const int w = start.right - start.left;
  EXPECT_EQ(start.left, (m_cx - w) / 2 - 80);
  EXPECT_EQ(start.top, m_cy - kYBorder - 125);
  const RECT option = ChildRect(m_view, Child(1201));
  EXPECT_EQ(option.left, (m_cx - w) / 2 + 100);
  EXPECT_EQ(option.top, start.top);
  const tagShot idle = Shoot(m_view, L"dremasol_idle");
  ASSERT_TRUE(idle.ok);
  EXPECT_GT(Changed(empty, idle, start.left, start.top, start.right, start.bottom), 300) << "start button drawn";
  ASSERT_TRUE(drive::ClickControl(Child(100), true));
  ASSERT_TRUE(PumpUntil([&] { return m_link.Saw(frame::GF_MAIN_FRAME, frame::GF_USER_READY); }, 5000));
  Settle();
  EXPECT_FALSE(Visible(100));
  EXPECT_FALSE(Visible(1201));
  EXPECT_FALSE(m_link.Saw(100, MJ_REQ_TURN_TIME)) << "Dremasol sends no turn time";

  // The round: the dice, then the deal at once with the challenge window running over it.
  Game(MJ_EVT_ROUND_START, RoundStart(0, kHand));
  Settle(300);
  ASSERT_TRUE(Visible(11)) << "dice window";
  const mahjong::CHandControl hand = OwnHand(kHand);
  const mahjong::tagTablePoint origin = hand.GetOrigin();
  const mahjong::tagTableRect first = hand.GetItemRect(0).Offset(origin.x, origin.y);
  ASSERT_TRUE(PumpUntil(
      [&] {
        const tagShot s = Shoot(m_view, L"dremasol_deal");
        return IvoryShare(s, first.left + 4, first.top + 30, first.right - 4, first.bottom - 4) > 0.3;
      },
      9000))
      << "the own hand never showed";
  ASSERT_TRUE(Visible(120)) << "the challenge button for a chair that is not the banker";
  const RECT challenge = ChildRect(m_view, Child(120));
  EXPECT_EQ(challenge.left, (m_cx - (challenge.right - challenge.left)) / 2);
  EXPECT_EQ(challenge.top, (m_cy - 522) / 2 + 351);
  Settle(300);
  const tagShot dealt = Shoot(m_view, L"dremasol_deal");
  ASSERT_TRUE(dealt.ok);
  const mahjong::tagTableRect last = hand.GetItemRect(12).Offset(origin.x, origin.y);
  EXPECT_GT(IvoryShare(dealt, last.left + 4, last.top + 30, last.right - 4, last.bottom - 4), 0.3) << "last tile";
  EXPECT_LT(IvoryShare(dealt, first.left - 40, first.top + 30, first.left - 6, first.bottom - 4), 0.05) << "left of the row";
  const tagLayoutPoint top = m_layout.hiddenHand[0];
  EXPECT_GT(Changed(idle, dealt, top.x, top.y, top.x + 300, top.y + 40), 2000) << "top hidden hand";

  // The banker discards 0x31: the operation panel offers the pung at its place.
  Game(MJ_EVT_DISCARD, Discard(0, 0x31));
  Game(MJ_EVT_CLAIM_PROMPT, Prompt(0x08, 0x31));
  Settle();
  const HWND panel = Child(kPanelId);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(IsWindowVisible(panel)) << "operation panel";
  EXPECT_FALSE(IsWindowVisible(Child(1207))) << "Kestova's pung button";
  const RECT p = ChildRect(m_view, panel);
  EXPECT_EQ(p.left, m_cx - (p.right - p.left) - 30);
  EXPECT_EQ(p.top, m_cy - (p.bottom - p.top) - 132);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(panel, 100)) != FALSE) << "pung";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(panel, kListenButton)) != FALSE) << "listen";
  const tagShot claim = Shoot(m_view, L"dremasol_claim");
  ASSERT_TRUE(claim.ok);
  EXPECT_GT(Changed(dealt, claim, p.left, p.top, p.right, p.bottom), 1000) << "the panel is drawn";
  ASSERT_TRUE(drive::ClickControl(GetDlgItem(panel, kGiveUpButton), true));
  EXPECT_TRUE(SawGame(MJ_REQ_CLAIM, {0, 0, 0, 0}));
  Settle();
  EXPECT_FALSE(IsWindowVisible(panel));

  // The challenge window closes ten seconds after the deal began; the turn clocks run.
  ASSERT_TRUE(PumpUntil([&] { return !Visible(120); }, 12000)) << "the challenge window never closed";

  // The own draw of 0x35 offers the listen: only 0x35 keeps a wait (on 0x23).
  Game(MJ_EVT_DRAW, DrawOffering(0x35, 0x20, 1));
  Settle();
  ASSERT_TRUE(IsWindowVisible(panel));
  const HWND listen = GetDlgItem(panel, kListenButton);
  ASSERT_TRUE(IsWindowEnabled(listen) != FALSE) << "listen button";
  const tagShot before = Shoot(m_view, L"dremasol_before_listen");
  ASSERT_TRUE(drive::ClickControl(listen, true));
  HWND choice = nullptr;
  ASSERT_TRUE(PumpUntil(
      [&] {
        EnumThreadWindows(GetWindowThreadProcessId(m_client, nullptr), FindDialogOf, reinterpret_cast<LPARAM>(&choice));
        return choice != nullptr;
      },
      5000))
      << "no listen choice";
  EXPECT_EQ(SendMessageW(GetDlgItem(choice, 1005), BM_GETCHECK, 0, 0), BST_CHECKED) << "自摸";
  EXPECT_EQ(SendMessageW(GetDlgItem(choice, 1006), BM_GETCHECK, 0, 0), BST_CHECKED) << "抓炮";
  ASSERT_TRUE(drive::ClickControl(GetDlgItem(choice, IDOK), true));
  EXPECT_TRUE(SawGame(MJ_REQ_LISTEN_MODE, {3}));
  EXPECT_TRUE(SawGame(MJ_REQ_DISCARD, {0x35})) << "the single listen discard goes at once";
  Settle();
  const int c = m_cx / 2, e = m_cy / 2;
  const POINT own = {c - kXFace, m_cy - kYBorder - 140};
  const tagShot declared = Shoot(m_view, L"dremasol_listen");
  ASSERT_TRUE(declared.ok);
  EXPECT_GT(Changed(before, declared, own.x, own.y, own.x + 30, own.y + 30), 300) << "own listen flag";

  // Chair 2 (the seat at the left) declares too: its flag shows.
  const POINT left = {kXBorder + kXFace + 15, e - kYFace - 50};
  Game(MJ_EVT_LISTEN, {2, 0});
  Settle();
  const tagShot other = Shoot(m_view, L"dremasol_listen_left");
  ASSERT_TRUE(other.ok);
  EXPECT_GT(Changed(declared, other, left.x, left.y, left.x + 30, left.y + 30), 300) << "the left seat's flag";
}

}  // namespace

namespace {

// A table that fixes its options with the ready option set offers only the start-with-option
// button; after the ready signal (which carries the option) the round-limit choice shows both
// limit buttons, and a press on either hides both.
TEST_F(DremasolProgramTest, FixedOptionsOfferOneStartButtonThenTheRoundLimitButtons) {
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  Scene(MJ_STATUS_IDLE, CRecord(24).U32(0, 1).U8(10, 1).U8(11, 1).U8(16, 1).Get());
  Settle();
  EXPECT_FALSE(Visible(100)) << "start button";
  ASSERT_TRUE(Visible(1201)) << "start-with-option button";
  EXPECT_FALSE(Visible(1202));
  ASSERT_TRUE(drive::ClickControl(Child(1201), true));
  const Bytes option = {1, 0, 0, 0};
  ASSERT_TRUE(PumpUntil([&] { return m_link.Saw(frame::GF_MAIN_FRAME, frame::GF_USER_READY, &option); }, 5000))
      << "the ready signal carries the option";
  Settle();
  EXPECT_FALSE(Visible(1201));
  ASSERT_TRUE(Visible(1202)) << "rounds not limited";
  ASSERT_TRUE(Visible(1203)) << "limited rounds";
  const RECT limit = ChildRect(m_view, Child(1203));
  EXPECT_EQ(limit.left, (m_cx - (limit.right - limit.left)) / 2 - 80);
  ASSERT_TRUE(drive::ClickControl(Child(1203), true));
  EXPECT_TRUE(PumpUntil([&] { return m_link.Saw(100, MJ_REQ_ROUND_LIMIT); }, 5000));
  Settle();
  EXPECT_FALSE(Visible(1202));
  EXPECT_FALSE(Visible(1203));
}

}  // namespace
