// Halvista and RaVedor end to end: Tovarin.exe logs on to the native test peer, enters a Shengji
// room of the program's edition whose tables the peer's Shengji server plays, takes a chair; the
// program starts, the player presses start, the own chair goes on trustee and plays the whole
// game against the three automatic players to the score window, with the start button offered
// for the next game.
#include "lobby/tests/tovarin_e2e.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/drive/png_image.h"

namespace {

using namespace e2e;

constexpr UINT kViewId = 100;
constexpr WORD kStart = 100;
constexpr WORD kTrustee = 203;
constexpr WORD kScoreWindow = 10;
constexpr WORD kHand = 60;

bool NearWhite(std::uint32_t rgb) {
  return ((rgb >> 16) & 0xFF) > 200 && ((rgb >> 8) & 0xFF) > 200 && (rgb & 0xFF) > 200;
}

RECT ChildRect(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

struct tagEdition {
  const char* exe;
  const wchar_t* wexe;
  const char* game;  // the peer's roomgame
  const char* kind;
  const wchar_t* tag;
  int felt[3];  // the free table's felt in the program's lobby skin
};

void PrintTo(const tagEdition& e, std::ostream* os) { *os << e.exe; }

class ShengjiEndToEnd : public CGameEndToEnd, public ::testing::WithParamInterface<tagEdition> {
 protected:
  ShengjiEndToEnd() : CGameEndToEnd(GetParam().wexe, GetParam().tag) {}

  // With `busyTable`, table 1 holds four configured users the automatic players play for.
  void StartShengjiPeer(bool busyTable = false) {
    const tagEdition& e = GetParam();
    std::string conf = std::string("account demo demo123 10001 880001 3 1 0 演示俱乐部\n") + "type 1 1 扑克游戏\n" +
                       "kind 1 1 102 1.0.0.1 64 " + e.exe + " " + e.kind + "\n" + "server 1 102 1004 0 9104 " +
                       address_ + " 4 升级房\n" + "room 9104 102 1004 4 4 1 0 0\n" + "roomgame 9104 " + e.game +
                       " seed=5 think=60\n";
    if (busyTable)
      conf += "roomuser 9104 20041 890041 3 1 0 0 1 0 2 210 35 28 1 0 江南\n"
              "roomuser 9104 20042 890042 6 0 0 0 1 1 2 -64 19 24 0 2 阿香\n"
              "roomuser 9104 20043 890043 9 1 0 0 1 2 2 88 22 20 0 0 大海\n"
              "roomuser 9104 20044 890044 2 1 1 0 1 3 2 1540 176 131 4 1 老K\n";
    StartPeerWithConfig(conf);
  }

  // Lines of the record whose main command is the game's (100).
  int GameRequests() const {
    const std::string record = drive::ReadUnixFile(base_ + ".record");
    int n = 0;
    std::size_t at = 0;
    while (at < record.size()) {
      std::size_t end = record.find('\n', at);
      if (end == std::string::npos) end = record.size();
      const std::string line = record.substr(at, end - at);
      const std::size_t space = line.find(' ');
      if (space != std::string::npos && line.compare(space, 5, " 100 ") == 0) ++n;
      at = end + 1;
    }
    return n;
  }
};

TEST_P(ShengjiEndToEnd, AChairStartsTheProgramWhichPlaysAWholeGameOnTrustee) {
  const tagEdition& e = GetParam();
  StartShengjiPeer();
  ASSERT_NO_FATAL_FAILURE(LogOnAndEnter(e.kind, "升级房"));
  HWND grid = grid_;
  Sleep(800);
  ClickChair2(grid, 0);
  HWND game = nullptr;
  ASSERT_NE(game = WaitForGameWindow(40000), nullptr)
      << Boxes() << drive::ReadUnixFile(base_ + ".record");
  HWND view = GetDlgItem(game, kViewId);
  ASSERT_NE(view, nullptr);
  SetWindowPos(game, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  HWND start = GetDlgItem(view, kStart);
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(start) != FALSE; }, 20000));
  ASSERT_TRUE(drive::ClickControl(start, true));
  // The deal shows in the hand row; then trustee plays the own chair's part to the end.
  HWND hand = GetDlgItem(view, kHand);
  ASSERT_TRUE(WaitFor([&] { return ChildRect(view, hand).right - ChildRect(view, hand).left > 300; }, 30000))
      << "the dealt hand never showed";
  HWND trustee = GetDlgItem(view, kTrustee);
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(trustee) != FALSE; }, 10000));
  ASSERT_TRUE(drive::ClickControl(trustee, true));
  drive::tagRgbImage image;
  Sleep(500);
  EXPECT_TRUE(Shoot(view, std::wstring(e.tag) + L"_e2e_deal.png", image));
  HWND score = GetDlgItem(view, kScoreWindow);
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(score) != FALSE; }, 150000))
      << "no game end; the peer's log:\n" << peer_.ReadLog();
  Sleep(500);
  ASSERT_TRUE(Shoot(view, std::wstring(e.tag) + L"_e2e_score.png", image));
  // The score window at its place, its formula line drawn.
  const RECT r = ChildRect(view, score);
  RECT client{};
  GetClientRect(view, &client);
  EXPECT_EQ((client.right - (r.right - r.left)) / 2, r.left);
  int text = 0;
  for (int x = r.left + 25; x < r.left + 307 && x < image.width; ++x)
    for (int y = r.top + 166; y < r.top + 184 && y < image.height; ++y) text += NearWhite(image.Pixel(x, y));
  EXPECT_GT(text, 30) << "the points formula";
  EXPECT_TRUE(IsWindowVisible(start)) << "start offered for the next game";
  std::wstring messages;
  EXPECT_TRUE(drive::GetControlText(GetDlgItem(game, 101), messages));
  EXPECT_NE(winui::WideToGbk(messages).find("本局结束,成绩统计:"), std::string::npos) << winui::WideToUtf8(messages);
}

// The room's tables in the program's own skin, then a watcher at a table the automatic players
// play: the program starts in look-on mode from the scene of the moment, shows the watched hand,
// offers nothing of a player's own and follows the game to its score window.
TEST_P(ShengjiEndToEnd, AWatcherEntersMidGameAndFollowsItToTheScore) {
  const tagEdition& e = GetParam();
  StartShengjiPeer(true);
  ASSERT_NO_FATAL_FAILURE(LogOnAndEnter(e.kind, "升级房"));
  HWND grid = grid_;
  Sleep(800);
  // Table 0 is free: the top of its table picture is the program's own felt.
  drive::tagRgbImage tables;
  ASSERT_TRUE(Shoot(grid, std::wstring(e.tag) + L"_e2e_tables.png", tables));
  RECT client{};
  GetClientRect(grid, &client);
  const int margin = (client.right % kTableWidth) / 4;
  const std::uint32_t felt = tables.Pixel(margin + 72, 64);
  const int r = int(felt >> 16) & 0xFF, g = int(felt >> 8) & 0xFF, b = int(felt & 0xFF);
  EXPECT_TRUE(std::abs(r - e.felt[0]) < 12 && std::abs(g - e.felt[1]) < 12 && std::abs(b - e.felt[2]) < 12)
      << "table felt " << r << "," << g << "," << b;

  // The lobby lets users look on only while the table plays: try until the program starts.
  HWND game = nullptr;
  ASSERT_NE(game = WaitForGameWindow(60000, [&] {
    ClickChair2(grid, 1);
    Sleep(1500);
  }), nullptr)
      << Boxes() << drive::ReadUnixFile(base_ + ".record");
  EXPECT_TRUE(Recorded(" 2 2 6 ")) << "a look-on request";
  EXPECT_FALSE(Recorded(" 2 1 6 ")) << "no seat taken";
  HWND view = GetDlgItem(game, kViewId);
  ASSERT_NE(view, nullptr);
  SetWindowPos(game, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  HWND hand = GetDlgItem(view, kHand);
  ASSERT_TRUE(WaitFor([&] { return ChildRect(view, hand).right - ChildRect(view, hand).left > 80; }, 30000))
      << "the watched hand never showed";
  drive::tagRgbImage image;
  EXPECT_TRUE(Shoot(view, std::wstring(e.tag) + L"_e2e_watch.png", image));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(view, kStart))) << "a watcher has no start";
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(view, 101))) << "nor a play button";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(view, kTrustee))) << "nor trustee";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(view, 201))) << "nor a leave request";
  HWND score = GetDlgItem(view, kScoreWindow);
  EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(score) != FALSE; }, 45000)) << "the watcher sees the game end";
  EXPECT_EQ(0, GameRequests()) << "a watcher sends no game request";
}

INSTANTIATE_TEST_SUITE_P(Programs, ShengjiEndToEnd,
                         ::testing::Values(tagEdition{"Halvista.exe", L"Halvista.exe", "halvista", "升级", L"halvista", {34, 112, 70}},
                                           tagEdition{"RaVedor.exe", L"RaVedor.exe", "ravedor", "普通升级", L"ravedor", {40, 96, 140}}),
                         [](const auto& info) { return std::string(info.param.game); });

}  // namespace
