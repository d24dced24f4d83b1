// Bortelan end to end: Tovarin.exe logs on to the native test peer, enters a Bortelan room whose
// tables the peer's game server plays with a fast clock, takes a chair; Bortelan.exe starts, the
// player presses start, the dice roll, the deal moves in, the own chair goes on trustee and
// plays the whole hand against the automatic players to its end, and the next hand is dealt. A
// watcher entering a table in play sees the hand as it stands.
#include "mahjong/shared/win/tests/table_e2e_base.h"

#include <cstdint>
#include <cstdlib>

#include "mahjong/bortelan/game/bortelan_layout.h"
#include "mahjong/shared/hand_control.h"
#include "tools/drive/png_image.h"

namespace {

using namespace mj_e2e;

constexpr UINT kViewId = 100;
constexpr WORD kStart = 100;
constexpr WORD kTrustee = 104;
constexpr WORD kOperate = 10;

// The own hand's row, centred on the layout's anchor: its middle shows faces.
bool OwnHandShown(const drive::tagRgbImage& image) {
  const bortelan::tagBortelanLayout l = bortelan::LayoutBortelan(image.width, image.height, bortelan::tagBortelanMetrics{});
  mahjong::CHandControl hand(mahjong::RULES_BORTELAN);
  hand.SetPosition(l.handAnchor.x, l.handAnchor.y, 1, 2);
  BYTE tiles[13] = {};
  for (BYTE& t : tiles) t = 0x01;
  hand.SetTiles(tiles, 13, 0);
  const mahjong::tagTablePoint o = hand.GetOrigin();
  const mahjong::tagTableRect a = hand.GetItemRect(4).Offset(o.x, o.y), b = hand.GetItemRect(8).Offset(o.x, o.y);
  return IvoryShare(image, a.left + 4, a.top + 20, b.right - 4, b.bottom - 4) > 0.3;
}

// The end-score panel: a visible popup of the client with its OK button.
HWND ScorePanelOf(DWORD pid) {
  for (HWND w : PopupsOf(pid))
    if (GetDlgItem(w, IDOK) != nullptr && GetDlgItem(w, 1007) != nullptr) return w;
  return nullptr;
}

class BortelanEndToEnd : public CMahjongEndToEnd {
 protected:
  BortelanEndToEnd() : CMahjongEndToEnd(L"Bortelan.exe", L"bortelan") {}

  void StartBortelanPeer() {
    std::string conf =
        "account demo demo123 10001 880001 3 1 0 演示俱乐部\n"
        "type 2 2 麻将游戏\n"
        "kind 2 2 202 1.0.0.1 33 Bortelan.exe 大众麻将\n"
        "server 1 202 1007 0 9107 " + address_ + " 4 大众麻将一房\n"
        "room 9107 202 1007 4 4 1 0 0\n"
        "roomgame 9107 bmj turn=2 think=100\n"
        // Table 1: four configured users, played by the automatic players on their own.
        "roomuser 9107 20051 890051 4 1 0 0 1 0 2 180 22 19 3 0 麻雀\n"
        "roomuser 9107 20052 890052 7 0 0 0 1 1 2 -36 8 11 1 1 东风\n"
        "roomuser 9107 20053 890053 2 1 0 0 1 2 2 95 15 13 2 0 红中\n"
        "roomuser 9107 20054 890054 5 0 0 0 1 3 2 12 4 4 0 0 白板\n";
    StartPeerWithConfig(conf);
  }

  // Presses the start button and waits for the dealt hand on screen; the milliseconds from the
  // press, or -1.
  long StartAndWaitForTheDeal(HWND view, const wchar_t* shot) {
    HWND start = GetDlgItem(view, kStart);
    if (!WaitFor([&] { return IsWindowVisible(start) != FALSE; }, 30000)) return -1;
    const DWORD pressed = GetTickCount();
    drive::ClickControl(start, true);
    drive::tagRgbImage image;
    const bool dealt = WaitFor([&] { return Shoot(view, shot, image) && OwnHandShown(image); }, 60000);
    return dealt ? long(GetTickCount() - pressed) : -1;
  }
};

TEST_F(BortelanEndToEnd, ChairStartsBortelanWhichPlaysAWholeHandOnTrusteeAndTheNext) {
  StartBortelanPeer();
  ASSERT_NO_FATAL_FAILURE(LogOnAndEnter("大众麻将", "大众麻将一房"));
  HWND grid = grid_;
  Sleep(800);

  const DWORD clicked = GetTickCount();
  ClickChair2(grid, 0);
  HWND bortelan = OpenProgram();
  ASSERT_NE(bortelan, nullptr) << Boxes() << drive::ReadUnixFile(base_ + ".record");
  const DWORD shown = GetTickCount();
  HWND view = GetDlgItem(bortelan, kViewId);
  ASSERT_NE(view, nullptr);

  const long dealMs = StartAndWaitForTheDeal(view, L"bortelan_e2e_deal.png");
  ASSERT_GE(dealMs, 0) << "the dealt hand never showed\n" << peer_.ReadLog();
  std::printf("[ TIMING ] chair click to Bortelan's window %lu ms; start to the dealt hand %ld ms (two throws of "
              "the dice and the deal's moves included)\n",
              static_cast<unsigned long>(shown - clicked), dealMs);
  RecordProperty("chair_to_window_ms", int(shown - clicked));
  RecordProperty("start_to_dealt_hand_ms", int(dealMs));

  // Trustee plays every turn and gives up every claim of the own chair to the end of the hand.
  HWND trustee = GetDlgItem(view, kTrustee);
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(trustee) != FALSE; }, 10000));
  ASSERT_TRUE(drive::ClickControl(trustee, true));
  EXPECT_TRUE(WaitFor([&] { return Recorded(" 100 4 1 01"); }, 10000))
      << "no trustee request\n" << drive::ReadUnixFile(base_ + ".record");
  HWND score = nullptr;
  bool drawnGame = false;
  int shots = 0;
  HWND start = GetDlgItem(view, kStart);
  const bool ended = WaitFor(
      [&] {
        if (++shots % 40 == 0) drive::SaveWindowPng(view, drive::ArtifactFolder() + L"bortelan_e2e_playing.png");
        // A drawn game shows no panel; the start button comes back at any end.
        drawnGame = IsWindowVisible(start) != FALSE;
        return (score = ScorePanelOf(pid_)) != nullptr || drawnGame;
      },
      150000);
  ASSERT_TRUE(ended) << "no hand end; the peer's log:\n" << peer_.ReadLog();
  Sleep(300);
  if (score == nullptr) score = ScorePanelOf(pid_);
  std::printf("the hand ended %s\n", score != nullptr ? "with the end-score panel" : "drawn");
  drive::tagRgbImage image;
  EXPECT_TRUE(Shoot(view, L"bortelan_e2e_end.png", image));
  EXPECT_TRUE(IsWindowVisible(start) != FALSE) << "the start button for the next hand";
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(view, kOperate)) != FALSE);
  RECT client{};
  GetClientRect(view, &client);
  if (score != nullptr) {
    RECT panel{};
    GetWindowRect(score, &panel);
    POINT origin{0, 0};
    ClientToScreen(view, &origin);
    const bortelan::tagLayoutPoint at =
        bortelan::ScorePanelAt(client.right, client.bottom, panel.right - panel.left, panel.bottom - panel.top);
    EXPECT_EQ(panel.left - origin.x, at.x);
    EXPECT_EQ(panel.top - origin.y, at.y);
  }
  std::wstring messages;
  EXPECT_TRUE(drive::GetControlText(GetDlgItem(bortelan, 101), messages));
  const std::string lines = winui::WideToGbk(messages);
  EXPECT_NE(lines.find("本局结束,成绩统计:"), std::string::npos) << winui::WideToUtf8(messages);
  // Trustee was switched off at the end, and every discard and claim it sent was one the rules
  // allow: the server refused none.
  EXPECT_TRUE(Recorded(" 100 4 1 00")) << "trustee off at the hand's end";
  for (const char* refused : {"你没有这张牌", "出此牌不符合游戏规则!", "出牌数据不对", "还没有轮到你出牌", "不能这样杠牌"})
    EXPECT_EQ(lines.find(refused), std::string::npos) << refused << "\n" << winui::WideToUtf8(messages);

  // The next hand: start again, and it is dealt.
  if (score != nullptr) ASSERT_TRUE(drive::ClickControl(GetDlgItem(score, IDOK), true));
  EXPECT_GE(StartAndWaitForTheDeal(view, L"bortelan_e2e_next_deal.png"), 0) << "the next hand was not dealt";
}

// A watcher looks on at a table the automatic players play: Bortelan starts in look-on mode and
// shows the hand as it stands (the watched hand as backs, the discards, the walls), no
// operation panel and no start button.
TEST_F(BortelanEndToEnd, AWatcherEnteringMidHandSeesTheTable) {
  StartBortelanPeer();
  ASSERT_NO_FATAL_FAILURE(LogOnAndEnter("大众麻将", "大众麻将一房"));
  HWND bortelan = nullptr;
  ASSERT_NO_FATAL_FAILURE(LookOnAtTable1([&](DWORD ms) { return OpenProgram(ms); }, &bortelan));
  HWND view = GetDlgItem(bortelan, kViewId);
  ASSERT_NE(view, nullptr);
  drive::tagRgbImage image;
  const bool seen = DiscardsShow(view, L"bortelan_e2e_watch.png", image);
  EXPECT_TRUE(seen) << "no discards showed";
  EXPECT_FALSE(OwnHandShown(image)) << "the watched hand shows backs to a watcher nobody allowed";
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(view, kOperate))) << "a watcher gets no operation panel";
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(view, kStart))) << "nor the start button";
}

}  // namespace
