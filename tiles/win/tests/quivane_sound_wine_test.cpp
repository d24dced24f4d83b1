// Quivane's sounds, heard: run by quivane_sound_wine_test.sh under a sound server with a null
// output that it records. A player takes a chair, presses start and links a pair by clicks; the
// moments of the start and of each click go to the file named by QUIVANE_SOUND_TIMELINE (ms of
// the Unix clock), which the script checks the recording against.
#include <cstdio>

#include "tiles/core/link_rules.h"
#include "tiles/win/tests/quivane_e2e.h"

namespace {

using namespace quivane_e2e;
using namespace e2e;
using namespace tiles;

long long UnixMs() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  const unsigned long long t = (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return static_cast<long long>(t / 10000ULL) - 11644473600000LL;
}

TEST_F(QuivaneEndToEnd, TheStartAPickAndALinkAreHeard) {
  const char* timelinePath = std::getenv("QUIVANE_SOUND_TIMELINE");
  ASSERT_NE(timelinePath, nullptr) << "run by quivane_sound_wine_test.sh";
  FILE* timeline = std::fopen(timelinePath, "w");
  ASSERT_NE(timeline, nullptr);
  StartTilePeer();
  StartLobby();
  HWND dialog = LoginDialog(60000);
  ASSERT_NE(dialog, nullptr) << Boxes();
  FillAndLogOn(dialog, "demo123");
  ASSERT_TRUE(WaitFor([&] { return (frame_ = Frame()) != nullptr; }, 30000)) << Boxes();
  HWND grid = EnterRoom("连连看", "连连看房");
  ASSERT_NE(grid, nullptr) << Boxes();
  Sleep(800);
  ClickChair2(grid, 0);
  HWND game = nullptr;
  ASSERT_NE(game = WaitForGameWindow(40000), nullptr)
      << Boxes();
  HWND board = FindWindowExW(game, nullptr, L"QuivaneBoard", nullptr);
  HWND panel = FindWindowExW(game, nullptr, L"QuivanePanel", nullptr);
  ASSERT_NE(board, nullptr);
  ASSERT_NE(panel, nullptr);
  SetWindowPos(game, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(game);
  HWND start = GetDlgItem(panel, 120);
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(start) != FALSE; }, 20000));
  // Quivane has been up a while without a sound: the quiet before the start.
  Sleep(1500);
  std::fprintf(timeline, "start %lld\n", UnixMs());
  ASSERT_TRUE(drive::ClickControl(start, true));
  drive::tagRgbImage image;
  tagTileBoard seen;
  int tiles = 0, unreadable = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        if (!Shoot(board, L"quivane_sound_deal.png", image)) return false;
        seen = ReadBoard(image, &tiles, &unreadable);
        return tiles == 20 && unreadable == 0;
      },
      30000));
  std::fprintf(timeline, "dealt %lld\n", UnixMs());
  // The start sound is over long before the pick.
  Sleep(2000);
  tagTilePoint a, b;
  ASSERT_TRUE(FindHintPair(seen, a, b));
  POINT at{42 * a.x + 21, 190 + 47 * a.y + 21};
  ClientToScreen(board, &at);
  std::fprintf(timeline, "pick %lld\n", UnixMs());
  ClickAt(at);
  Sleep(1500);
  at = {42 * b.x + 21, 190 + 47 * b.y + 21};
  ClientToScreen(board, &at);
  std::fprintf(timeline, "link %lld\n", UnixMs());
  ClickAt(at);
  EXPECT_TRUE(WaitFor(
      [&] {
        if (!Shoot(board, L"quivane_sound_linked.png", image)) return false;
        ReadBoard(image, &tiles, &unreadable);
        return tiles == 18;
      },
      5000))
      << "the pair did not go";
  Sleep(1500);
  std::fprintf(timeline, "end %lld\n", UnixMs());
  std::fclose(timeline);
}

}  // namespace
