// Bortelan.exe against a harness lobby side. The test plays the game server: it feeds the
// frame's option and scenes and Bortelan's notices, clicks the start button, the own tiles and
// the operation panel, and checks by screenshots that the table shows at the layout's places.
#include <algorithm>

#include "mahjong/bortelan/game/bortelan_game.h"
#include "mahjong/bortelan/game/bortelan_layout.h"
#include "mahjong/bortelan/game/bortelan_protocol.h"
#include "mahjong/shared/discard_control.h"
#include "mahjong/shared/hand_control.h"
#include "mahjong/shared/table_widgets.h"
#include "mahjong/shared/win/tests/game_client_harness.h"

namespace {

using namespace bortelan;
using namespace mjharness;

const int kErrorModeSet = (_set_error_mode(_OUT_TO_STDERR), 0);
constexpr UINT kOperate = 10, kDice = 11, kStart = 100, kTrustee = 104;

template <class T>
Bytes Body(const T& record) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&record);
  return Bytes(p, p + sizeof(record));
}

// The own chair is 1 and the banker: fourteen tiles.
const Bytes kBankerHand = {0x01, 0x01, 0x01, 0x02, 0x03, 0x04, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x31};

tagRoundStartNote RoundStart(WORD banker, const Bytes& hand) {
  tagRoundStartNote n = {};
  n.wFirstThrow = 0x0304;
  n.wSecondThrow = 0x0502;
  n.wBankerChair = banker;
  n.wCurrentChair = banker;
  std::copy(hand.begin(), hand.end(), n.cbHandTiles);
  n.wHeadChair = 2;
  n.wTailChair = 2;
  // 53 tiles dealt from chair 2's section onward; the walls stand as after the deal.
  n.cbWallTaken[2][0] = 10;
  n.cbWallTaken[2][1] = 24;
  n.cbWallTaken[3][1] = 19;
  return n;
}

class BortelanProgramTest : public CGameClientTest {
 protected:
  const char* Program() const override { return "Bortelan.exe"; }
  const char* KindName() const override { return "大众麻将"; }
  void OnLaunched() override { m_layout = LayoutBortelan(m_cx, m_cy, tagBortelanMetrics{}); }

  // The own hand as the view lays it out: thirteen in the row, the fourteenth apart.
  mahjong::CHandControl OwnHand(const Bytes& tiles) const {
    mahjong::CHandControl hand(mahjong::RULES_BORTELAN);
    hand.SetPosition(m_layout.handAnchor.x, m_layout.handAnchor.y, 1, 2);
    Bytes sorted = tiles;
    std::sort(sorted.begin(), sorted.end());
    const BYTE apart = sorted.size() > 13 ? sorted.back() : 0;
    hand.SetTiles(sorted.data(), WORD(sorted.size() > 13 ? 13 : sorted.size()), apart);
    return hand;
  }
  mahjong::tagTableRect Item(const mahjong::CHandControl& hand, WORD index) const {
    return hand.GetItemRect(index).Offset(hand.GetOrigin().x, hand.GetOrigin().y);
  }
  bool HandShown(const tagShot& s, const mahjong::CHandControl& hand) const {
    const mahjong::tagTableRect first = Item(hand, 0), apart = Item(hand, mahjong::MJ_DRAWN_ITEM);
    return IvoryShare(s, first.left + 4, first.top + 20, first.right - 4, first.bottom - 4) > 0.3 &&
           IvoryShare(s, apart.left + 4, apart.top + 20, apart.right - 4, apart.bottom - 4) > 0.3;
  }
  void Idle() {
    tagIdleScene idle = {};
    idle.dwCellScore = 1;
    idle.wBankerChair = 0;
    Scene(MJ_STATUS_IDLE, Body(idle));
    Settle();
  }
  // The option dialog from the system menu: the animation box set to `on`, then OK.
  void SetAnimations(bool on) {
    drive::PostWindowMessage(m_client, WM_SYSCOMMAND, 0x0110, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
          for (HWND p : ClientPopups(m_client))
            if (GetDlgItem(p, 1001) != nullptr) dialog = p;
          return dialog != nullptr;
        },
        5000))
        << "no option dialog";
    SendMessageW(GetDlgItem(dialog, 1001), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    ASSERT_TRUE(drive::ClickControl(GetDlgItem(dialog, IDOK), true));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000));
  }

  tagBortelanLayout m_layout = {};
};

TEST_F(BortelanProgramTest, StartDiceDealClaimAndScoreShowAtTheirPlaces) {
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  std::printf("Bortelan start to its table request: %lu ms\n", static_cast<unsigned long>(m_startMs));

  // The idle table: the start button above the own seat, the trustee button in the corner.
  Idle();
  ASSERT_TRUE(Visible(kStart)) << "start button";
  const RECT start = ChildRect(m_view, Child(kStart));
  const tagBortelanMetrics m;
  const tagLayoutPoint s = StartButtonAt(m_cx, m_cy, start.right - start.left, m);
  EXPECT_EQ(start.left, s.x);
  EXPECT_EQ(start.top, s.y);
  const tagLayoutPoint t = TrusteeButtonAt(m_cx, m_cy, start.right - start.left, start.bottom - start.top, m);
  const RECT trustee = ChildRect(m_view, Child(kTrustee));
  EXPECT_EQ(trustee.left, t.x);
  EXPECT_EQ(trustee.top, t.y);
  EXPECT_TRUE(IsWindowEnabled(Child(kTrustee)) != FALSE);
  const tagShot idle = Shoot(m_view, L"bortelan_idle");
  ASSERT_TRUE(idle.ok);
  EXPECT_GT(Changed(idle, tagShot{}, start.left, start.top, start.right, start.bottom), 1000) << "start button drawn";
  ASSERT_TRUE(drive::ClickControl(Child(kStart), true));
  ASSERT_TRUE(PumpUntil([&] { return m_link.Saw(frame::GF_MAIN_FRAME, frame::GF_USER_READY); }, 5000));
  Settle();
  EXPECT_FALSE(Visible(kStart));

  // The round: two throws of the dice at the view's centre, then the deal moves in.
  Scene(MJ_STATUS_PLAYING, {});
  Game(MJ_EVT_ROUND_START, Body(RoundStart(1, kBankerHand)));
  Settle(300);
  ASSERT_TRUE(Visible(kDice)) << "dice window";
  const RECT dice = ChildRect(m_view, Child(kDice));
  EXPECT_NEAR((dice.left + dice.right) / 2, m_cx / 2, 1);
  EXPECT_NEAR((dice.top + dice.bottom) / 2, m_cy / 2, 1);
  const tagShot rolling = Shoot(m_view, L"bortelan_dice");
  EXPECT_GT(Changed(idle, rolling, dice.left, dice.top, dice.right, dice.bottom), 500) << "the dice are drawn";
  ASSERT_TRUE(PumpUntil([&] { return !Visible(kDice); }, 9000)) << "the dice never ended";
  const mahjong::CHandControl hand = OwnHand(kBankerHand);
  tagShot dealt;
  ASSERT_TRUE(PumpUntil(
      [&] {
        dealt = Shoot(m_view, L"bortelan_deal");
        return HandShown(dealt, hand);
      },
      9000))
      << "the own hand never showed";
  Settle(300);
  dealt = Shoot(m_view, L"bortelan_deal");
  const mahjong::tagTableRect first = Item(hand, 0);
  std::printf("view %d x %d, first tile %d,%d-%d,%d\n", m_cx, m_cy, first.left, first.top, first.right, first.bottom);
  EXPECT_TRUE(HandShown(dealt, hand));
  EXPECT_LT(IvoryShare(dealt, first.left - 40, first.top + 20, first.left - 6, first.bottom - 4), 0.05) << "left of the row";
  // The other seats' concealed hands show backs where the layout puts them; the walls stand.
  const tagLayoutPoint top = m_layout.hiddenHand[0];
  EXPECT_GT(Changed(idle, dealt, top.x, top.y, top.x + 300, top.y + 40), 2000) << "top concealed hand";
  EXPECT_LT(IvoryShare(dealt, top.x + 10, top.y + 5, top.x + 290, top.y + 30), 0.2) << "the top hand shows backs";
  const tagLayoutPoint wall = m_layout.wall[0];
  EXPECT_GT(Changed(idle, dealt, wall.x, wall.y, wall.x + 400, wall.y + 30), 1500) << "top wall section";
  // The banker's wind flag: the own seat (banker) gets the first frame.
  const tagLayoutPoint flag = m_layout.windFlag[2];
  EXPECT_GT(Changed(idle, dealt, flag.x, flag.y, flag.x + 28, flag.y + 28), 200) << "wind flag at the own seat";
  // The discard tip over the own hand.
  EXPECT_GT(Changed(idle, dealt, m_cx / 2 - 60, m_cy - 160, m_cx / 2 + 60, m_cy - 140), 300) << "discard tip";

  // The own turn: a click on the first tile discards it and moves it to the own discard area.
  ClickView((first.left + first.right) / 2, (first.top + first.bottom) / 2);
  EXPECT_TRUE(SawGame(MJ_REQ_DISCARD, {0x01}));
  Settle(600);
  const tagShot discarded = Shoot(m_view, L"bortelan_discard");
  const tagLayoutPoint area = m_layout.discard[2];
  EXPECT_GT(Changed(dealt, discarded, area.x - 10, area.y - 10, area.x + 60, area.y + 60), 300) << "own discard area";
  const tagLayoutPoint big = m_layout.action[2];
  EXPECT_GT(Changed(dealt, discarded, big.x, big.y, big.x + 100, big.y + 80), 1000) << "the large discard";

  // Chair 2 draws and discards; the own chair may pung it: the operation panel.
  Game(MJ_EVT_DRAW, Body(tagDrawNote{0, 0, 2, 2, 0, 0}));
  Game(MJ_EVT_DISCARD, Body(tagDiscardNote{2, 0x31, 0}));
  Game(MJ_EVT_CLAIM_PROMPT, Body(tagClaimPrompt{0, 0x08, 0x31}));
  Settle(600);
  ASSERT_TRUE(Visible(kOperate)) << "operation panel";
  const RECT panel = ChildRect(m_view, Child(kOperate));
  const tagLayoutPoint o = OperatePanelAt(m_cx, m_cy, panel.right - panel.left, panel.bottom - panel.top);
  EXPECT_EQ(panel.left, o.x);
  EXPECT_EQ(panel.top, o.y);
  const HWND pung = GetDlgItem(Child(kOperate), mahjong::MJ_BTN_PENG);
  ASSERT_NE(pung, nullptr);
  EXPECT_TRUE(IsWindowEnabled(pung) != FALSE);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Child(kOperate), mahjong::MJ_BTN_HU)) != FALSE);
  const tagShot claim = Shoot(m_view, L"bortelan_claim");
  EXPECT_GT(Changed(discarded, claim, panel.left, panel.top, panel.right, panel.bottom), 1000) << "the panel is drawn";
  // The pung has one option: it goes at once with the two own tiles.
  ASSERT_TRUE(drive::ClickControl(pung, true));
  EXPECT_TRUE(SawGame(MJ_REQ_CLAIM, {0x08, 0x31, 0x31, 0x31}));
  Settle();
  EXPECT_FALSE(Visible(kOperate));

  // The claim result: the own pung stands in the first meld place, the flash at the own seat.
  tagClaimResult result = {};
  result.wOperateChair = 1;
  result.wProvideChair = 2;
  result.cbAction = 0x08;
  result.cbTiles[0] = result.cbTiles[1] = result.cbTiles[2] = 0x31;
  const tagShot before = Shoot(m_view, L"bortelan_before_pung");
  Game(MJ_EVT_CLAIM_RESULT, Body(result));
  Settle(300);
  const tagShot pung_shot = Shoot(m_view, L"bortelan_pung");
  const tagLayoutPoint meld = m_layout.meld[2][0];
  EXPECT_GT(IvoryShare(pung_shot, meld.x, meld.y, meld.x + 60, meld.y + 40), 0.2) << "the pung's faces";
  EXPECT_GT(Changed(before, pung_shot, big.x, big.y, big.x + 108, big.y + 84), 300) << "the action flash";

  // Chair 3 wins on the own discard: the end-score panel over the table.
  tagRoundEndNote end = {};
  end.wProvideChair = 1;
  end.cbWinTile = 0x22;
  end.dwWinKind[3] = 1;
  end.dwWinRights[3] = 0x10;
  for (int c = 0; c < 4; ++c) end.lScore[c] = c == 3 ? 24 : -8;
  end.cbHandCount[3] = 14;
  const Bytes winner = {0x01, 0x02, 0x03, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x33, 0x33};
  std::copy(winner.begin(), winner.end(), end.cbHandTiles[3]);
  end.wFledChair = MJ_NO_CHAIR;
  Game(MJ_EVT_ROUND_END, Body(end));
  Settle(600);
  HWND score = nullptr;
  // Bortelan's panel: its OK and its next-winner button.
  for (HWND p : ClientPopups(m_client))
    if (GetDlgItem(p, IDOK) != nullptr && GetDlgItem(p, 1007) != nullptr) score = p;
  ASSERT_NE(score, nullptr) << "no end-score panel";
  RECT panelRect{};
  GetWindowRect(score, &panelRect);
  POINT viewOrigin = {0, 0};
  ClientToScreen(m_view, &viewOrigin);
  const tagLayoutPoint at = ScorePanelAt(m_cx, m_cy, panelRect.right - panelRect.left, panelRect.bottom - panelRect.top);
  EXPECT_EQ(panelRect.left - viewOrigin.x, at.x);
  EXPECT_EQ(panelRect.top - viewOrigin.y, at.y);
  EXPECT_TRUE(Shoot(score, L"bortelan_score").ok);
  EXPECT_TRUE(Visible(kStart)) << "the start button for the next round";
}

// With the animations off every step lands as it starts: the deal shows as soon as the dice end.
TEST_F(BortelanProgramTest, WithAnimationsOffTheDealLandsAtOnce) {
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  Idle();
  SetAnimations(false);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(drive::ClickControl(Child(kStart), true));
  ASSERT_TRUE(PumpUntil([&] { return m_link.Saw(frame::GF_MAIN_FRAME, frame::GF_USER_READY); }, 5000));
  Scene(MJ_STATUS_PLAYING, {});
  Game(MJ_EVT_ROUND_START, Body(RoundStart(1, kBankerHand)));
  Settle(200);
  ASSERT_TRUE(PumpUntil([&] { return !Visible(kDice); }, 9000)) << "the dice never ended";
  PumpFor(60);
  const tagShot dealt = Shoot(m_view, L"bortelan_deal_at_once");
  EXPECT_TRUE(HandShown(dealt, OwnHand(kBankerHand))) << "the whole hand within a tick of the dice";
}

class BortelanWatcherTest : public BortelanProgramTest {
 protected:
  bool Watching() const override { return true; }
};

TEST_F(BortelanWatcherTest, AWatcherEnteringMidHandSeesTheTableAsItStands) {
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  const Bytes thrown = {0x15, 0x07, 0x31, 0x22, 0x09, 0x19};
  tagPlayScene scene = {};
  scene.dwCellScore = 1;
  scene.wBankerChair = 0;
  scene.wCurrentChair = 3;
  scene.cbTilesLeft = 60;
  scene.cbTrustee[3] = 1;
  scene.wLastDiscardChair = 2;
  for (int c = 0; c < 4; ++c) {
    scene.cbDiscardCount[c] = BYTE(thrown.size());
    std::copy(thrown.begin(), thrown.end(), scene.cbDiscards[c]);
  }
  const Bytes hand = {0x02, 0x03, 0x04, 0x11, 0x12, 0x13, 0x21, 0x22, 0x24, 0x25, 0x26, 0x33, 0x33};
  scene.cbHandCount = BYTE(hand.size());
  std::copy(hand.begin(), hand.end(), scene.cbHandTiles);
  scene.wHeadChair = 2;
  scene.wTailChair = 3;
  scene.cbWallTaken[2][0] = 14;
  scene.cbWallTaken[3][1] = 12;
  Scene(MJ_STATUS_PLAYING, Body(scene));
  Settle(600);
  const tagShot shot = Shoot(m_view, L"bortelan_watch");
  ASSERT_TRUE(shot.ok);
  for (int seat = 0; seat < 4; ++seat) {
    mahjong::CDiscardControl area(mahjong::RULES_BORTELAN);
    area.SetDirection(seat);
    area.SetPosition(m_layout.discard[seat].x, m_layout.discard[seat].y);
    area.SetDiscards(thrown.data(), 1);
    const mahjong::tagTablePoint p = area.GetLastPoint();
    EXPECT_GT(IvoryShare(shot, p.x + 3, p.y + 3, p.x + 18, p.y + 18), 0.15) << "discards of seat " << seat;
  }
  // The watched hand is not shown to a watcher the player has not allowed; chair 3's trustee
  // mark shows at its seat (the watched chair 1 sits at the bottom, so chair 3 at the top).
  const mahjong::CHandControl own = OwnHand(hand);
  const mahjong::tagTableRect first = Item(own, 0);
  EXPECT_LT(IvoryShare(shot, first.left + 4, first.top + 20, first.right - 4, first.bottom - 4), 0.3) << "own hand faces";
  const tagLayoutPoint mark = m_layout.trusteeMark[0];
  bool trusteeDrawn = false;
  for (int y = mark.y; y < mark.y + 32 && !trusteeDrawn; ++y)
    for (int x = mark.x; x < mark.x + 32 && !trusteeDrawn; ++x) {
      const std::uint32_t px = shot.At(x, y);
      trusteeDrawn = ((px >> 16) & 0xFF) > 200 && ((px >> 8) & 0xFF) > 170 && (px & 0xFF) < 120;
    }
  EXPECT_TRUE(trusteeDrawn) << "trustee mark of chair 3";
  EXPECT_FALSE(Visible(kOperate)) << "a watcher gets no operation panel";
  EXPECT_FALSE(Visible(kStart));
}

}  // namespace
