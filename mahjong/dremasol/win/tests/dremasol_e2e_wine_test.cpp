// Dremasol end to end: Tovarin.exe logs on to the native test peer, enters a Dremasol room whose
// tables the peer's game server plays, takes a chair; Dremasol.exe starts, the player starts
// from the start button, the dice roll, the deal shows, the own chair goes on trustee and plays
// the whole hand against the automatic players to its end. A watcher entering a table in play
// sees the hand as it stands.
#include <cstdio>

#include "mahjong/kestova/win/tests/table_e2e.h"

namespace {

using namespace table_e2e;

constexpr UINT kPanelId = 10;

class DremasolEndToEnd : public CTableEndToEnd {
 protected:
  DremasolEndToEnd() : CTableEndToEnd(L"Dremasol.exe", L"dremasol", mahjong::RULES_DREMASOL) {}

  void StartDremasolPeer(int seed = 1) {
    std::string conf =
        "account demo demo123 10001 880001 3 1 0 演示俱乐部\n"
        "type 2 2 麻将游戏\n"
        "kind 1 2 203 1.0.0.1 96 Dremasol.exe 听牌麻将\n"
        "server 1 203 1011 0 9111 " + address_ + " 4 听牌麻将房\n"
        "room 9111 203 1011 4 4 1 0 0\n"
        "roomgame 9111 dmj think=100 seed=" + std::to_string(seed) + "\n"
        // Table 1: four configured users, played by the automatic players on their own.
        "roomuser 9111 20051 890051 4 1 0 0 1 0 2 180 22 19 3 0 麻雀\n"
        "roomuser 9111 20052 890052 7 0 0 0 1 1 2 -36 8 11 1 1 东风\n"
        "roomuser 9111 20053 890053 2 1 0 0 1 2 2 95 15 13 2 0 红中\n"
        "roomuser 9111 20054 890054 5 0 0 0 1 3 2 12 4 4 0 0 白板\n";
    StartPeerWithConfig(conf);
  }

  // Presses the view's start button and waits for the dealt hand on screen; the milliseconds
  // from the press, or -1.
  long StartAndWaitForTheDeal(HWND view, const wchar_t* shot) {
    HWND start = GetDlgItem(view, kStartButton);
    if (!WaitFor([&] { return start != nullptr && IsWindowVisible(start) != FALSE; }, 30000)) return -1;
    const DWORD pressed = GetTickCount();
    drive::ClickControl(start, true);
    drive::tagRgbImage image;
    const bool dealt = WaitFor([&] { return Shoot(view, shot, image) && OwnHandShown(image); }, 60000);
    return dealt ? long(GetTickCount() - pressed) : -1;
  }

  std::string Chat(HWND window) const {
    std::wstring messages;
    drive::GetControlText(GetDlgItem(window, 101), messages);
    return winui::WideToGbk(messages);
  }
};

// A chair of the first table starts Dremasol; the start button, the dice, the deal with the
// challenge window over it; the own chair goes on trustee and plays the whole hand against the
// automatic players to its end.
TEST_F(DremasolEndToEnd, ChairStartsDremasolWhichPlaysAWholeHandOnTrustee) {
  StartDremasolPeer();
  ASSERT_NO_FATAL_FAILURE(LogOnAndEnter("听牌麻将", "听牌麻将房"));
  HWND grid = grid_;
  Sleep(800);
  const DWORD clicked = GetTickCount();
  ClickChair2(grid, 0);
  HWND window = OpenProgram();
  ASSERT_NE(window, nullptr) << Boxes() << drive::ReadUnixFile(base_ + ".record");
  HWND view = GetDlgItem(window, kViewId);
  ASSERT_NE(view, nullptr);

  const long dealMs = StartAndWaitForTheDeal(view, L"dremasol_e2e_deal.png");
  ASSERT_GE(dealMs, 0) << "the dealt hand never showed\n" << peer_.ReadLog();
  std::printf("[ TIMING ] start to the dealt hand %ld ms; chair click to the dealt hand %lu ms\n", dealMs,
              static_cast<unsigned long>(GetTickCount() - clicked));
  RecordProperty("start_to_dealt_hand_ms", int(dealMs));

  HWND trustee = GetDlgItem(view, kTrustee);
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(trustee) != FALSE; }, 10000));
  ASSERT_TRUE(drive::ClickControl(trustee, true));
  EXPECT_TRUE(WaitFor([&] { return Recorded(" 100 4 1 01"); }, 10000))
      << "no trustee request\n" << drive::ReadUnixFile(base_ + ".record");
  HWND score = nullptr;
  int shots = 0;
  const bool ended = WaitFor(
      [&] {
        if (++shots % 40 == 0) drive::SaveWindowPng(view, drive::ArtifactFolder() + L"dremasol_e2e_playing.png");
        return (score = ScorePanelOf(pid_)) != nullptr || Chat(window).find("本局结束,成绩统计:") != std::string::npos;
      },
      120000);
  ASSERT_TRUE(ended) << "no hand end; the peer's log:\n" << peer_.ReadLog();
  Sleep(300);
  drive::tagRgbImage image;
  EXPECT_TRUE(Shoot(view, L"dremasol_e2e_end.png", image));
  if (score != nullptr) {
    EXPECT_TRUE(Shoot(score, L"dremasol_e2e_score.png", image));
  }
  const std::string lines = Chat(window);
  EXPECT_NE(lines.find("本局结束,成绩统计:"), std::string::npos) << lines;
  for (const char* refused : {"你没有这张牌", "出此牌不符合游戏规则!", "出牌数据不对", "还没有轮到你出牌"})
    EXPECT_EQ(lines.find(refused), std::string::npos) << refused;
  // Dremasol never sends Kestova's turn time or exit vote.
  EXPECT_FALSE(Recorded(" 100 10 1 ")) << drive::ReadUnixFile(base_ + ".record");
  EXPECT_FALSE(Recorded(" 100 11 "));
}

// A watcher looks on at a table the automatic players play: Dremasol starts in look-on mode and
// shows the hand as it stands, no operation panel and no start buttons.
TEST_F(DremasolEndToEnd, AWatcherEnteringMidHandSeesTheTable) {
  StartDremasolPeer();
  ASSERT_NO_FATAL_FAILURE(LogOnAndEnter("听牌麻将", "听牌麻将房"));
  HWND window = nullptr;
  ASSERT_NO_FATAL_FAILURE(LookOnAtTable1([&](DWORD ms) { return OpenProgram(ms); }, &window));
  HWND view = GetDlgItem(window, kViewId);
  ASSERT_NE(view, nullptr);
  drive::tagRgbImage image;
  const bool seen = DiscardsShow(view, L"dremasol_e2e_watch.png", image);
  EXPECT_TRUE(seen) << "no discards showed";
  EXPECT_FALSE(OwnHandShown(image)) << "the watched hand shows backs to a watcher nobody allowed";
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(view, kPanelId))) << "a watcher gets no operation panel";
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(view, kStartButton))) << "a watcher gets no start button";
}

}  // namespace
