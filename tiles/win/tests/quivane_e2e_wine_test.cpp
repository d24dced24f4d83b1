// Quivane end to end: Tovarin.exe logs on to the native test peer, enters a Quivane room whose
// tables the peer's game server plays, takes a chair; Quivane.exe starts with its Direct3D 9
// board, the player presses start, the deal shows, and the whole board is cleared by real mouse
// clicks on linkable pairs, found by reading the board from screenshots (each tile kind has a
// disc of its own colour at the centre of its cell, where the board says the cell is drawn);
// the other seats' mini boards follow their automatic players, and the result shows.
#include "tiles/win/tests/quivane_e2e.h"

namespace {

using namespace quivane_e2e;
using namespace e2e;
using namespace tiles;

TEST_F(QuivaneEndToEnd, AChairStartsQuivaneWhoseBoardIsClearedByClicksToTheResult) {
  StartTilePeer();
  // Quivane (started by the lobby, which has this environment) writes its frame times there.
  const std::wstring frameStats = drive::WindowsPathOf(base_ + ".frames");
  SetEnvironmentVariableW(L"QUIVANE_FRAME_STATS", frameStats.c_str());
  StartLobby();
  SetEnvironmentVariableW(L"QUIVANE_FRAME_STATS", nullptr);
  HWND dialog = LoginDialog(60000);
  ASSERT_NE(dialog, nullptr) << Boxes();
  FillAndLogOn(dialog, "demo123");
  ASSERT_TRUE(WaitFor([&] { return (frame_ = Frame()) != nullptr; }, 30000)) << Boxes();
  HWND grid = EnterRoom("连连看", "连连看房");
  ASSERT_NE(grid, nullptr) << Boxes() << drive::ReadUnixFile(base_ + ".record");
  Sleep(800);

  ClickChair2(grid, 0);
  HWND game = nullptr;
  ASSERT_NE(game = WaitForGameWindow(40000), nullptr)
      << Boxes() << drive::ReadUnixFile(base_ + ".record");
  HWND board = FindWindowExW(game, nullptr, L"QuivaneBoard", nullptr);
  HWND panel = FindWindowExW(game, nullptr, L"QuivanePanel", nullptr);
  wchar_t why[256] = {};
  GetDlgItemTextW(game, 0xFFFF, why, 256);
  ASSERT_NE(board, nullptr) << "Quivane said: " << winui::WideToUtf8(why);
  ASSERT_NE(panel, nullptr);
  // Over the lobby for the screenshots and the clicks.
  SetWindowPos(game, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(game);

  // Before the deal: the board window shows the scene (the Direct3D device draws): the seat
  // panels' frames and no tiles.
  drive::tagRgbImage image;
  RECT gr{}, br{};
  GetWindowRect(game, &gr);
  GetWindowRect(board, &br);
  std::printf("[ INFO ] game (%ld,%ld)-(%ld,%ld) board (%ld,%ld)-(%ld,%ld) visible %d\n", gr.left, gr.top, gr.right,
              gr.bottom, br.left, br.top, br.right, br.bottom, int(IsWindowVisible(board)));
  drive::SaveWindowPng(GetDesktopWindow(), drive::ArtifactFolder() + L"quivane_e2e_screen.png");
  ASSERT_TRUE(WaitFor([&] { return Shoot(board, L"quivane_e2e_empty.png", image) && image.width == 788; }, 20000));
  int tiles = 0, unreadable = 0;
  ReadBoard(image, &tiles, &unreadable);
  EXPECT_EQ(0, tiles);
  const std::uint32_t panelFrame = image.Pixel(150, 10);
  EXPECT_GT((panelFrame >> 16) & 0xFF, 150u) << "the seat panel's frame at (150, 10)";

  HWND start = GetDlgItem(panel, 120);
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(start) != FALSE; }, 20000)) << "start is offered";
  ASSERT_TRUE(drive::ClickControl(start, true));
  tagTileBoard seen;
  ASSERT_TRUE(WaitFor(
      [&] {
        if (!Shoot(board, L"quivane_e2e_deal.png", image)) return false;
        seen = ReadBoard(image, &tiles, &unreadable);
        return tiles == 20;
      },
      30000))
      << "the dealt board never showed (" << tiles << " tiles read)";
  EXPECT_EQ(0, unreadable);
  // The other seats' mini boards hold the same deal.
  EXPECT_EQ(20, MiniTiles(image, 0));
  EXPECT_EQ(20, MiniTiles(image, 2));

  int links = 0;
  bool shotLink = false;
  const DWORD started = GetTickCount();
  while (tiles > 0 && GetTickCount() - started < 60000) {
    tagTilePoint a, b;
    ASSERT_TRUE(FindHintPair(seen, a, b)) << "the dealt board is cleared by its hints";
    for (tagTilePoint p : {a, b}) {
      POINT at{42 * p.x + 21, 190 + 47 * p.y + 21};
      ClientToScreen(board, &at);
      ClickAt(at);
      Sleep(60);
    }
    if (!shotLink) {
      // The link being drawn: a burst over each end cell (its warm sparks over the green felt
      // where the tile was).
      Sleep(40);
      drive::tagRgbImage linking;
      if (Shoot(board, L"quivane_e2e_link.png", linking)) {
        shotLink = true;
        for (tagTilePoint p : {a, b}) {
          int sparks = 0;
          for (int y = 190 + 47 * p.y - 6; y < 190 + 47 * p.y + 55; ++y)
            for (int x = 42 * p.x - 12; x < 42 * p.x + 48; ++x) {
              if (x < 0 || y < 0 || x >= linking.width || y >= linking.height) continue;
              const std::uint32_t px = linking.Pixel(x, y);
              const int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
              sparks += r > 150 && g > 120 && b < 100 && r > g;
            }
          EXPECT_GT(sparks, 10) << "a burst at (" << p.x << "," << p.y << ")";
        }
      }
    }
    const int before = tiles;
    ASSERT_TRUE(WaitFor(
        [&] {
          if (!Shoot(board, L"quivane_e2e_playing.png", image)) return false;
          seen = ReadBoard(image, &tiles, &unreadable);
          return tiles == before - 2 && unreadable == 0;
        },
        5000))
        << "the pair (" << a.x << "," << a.y << ")-(" << b.x << "," << b.y << ") did not go";
    EXPECT_EQ(TILE_EMPTY, CellAt(seen, a));
    EXPECT_EQ(TILE_EMPTY, CellAt(seen, b));
    ++links;
  }
  EXPECT_EQ(10, links);
  EXPECT_TRUE(shotLink);

  // The result: the own board greyed, the win picture over it.
  ASSERT_TRUE(WaitFor(
      [&] { return Shoot(board, L"quivane_e2e_result.png", image) && GreyShare(image, 5, 560, 280, 700) > 0.9; },
      20000))
      << "the board never turned grey";
  const std::uint32_t win = image.Pixel(307 + 20, 420 + 29);
  EXPECT_GT(int((win >> 16) & 0xFF) - int((win >> 8) & 0xFF), 60) << "the red win picture at (307, 420)";
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(start) != FALSE; }, 5000)) << "start is offered again";
  Sleep(300);
  drive::SaveWindowPng(game, drive::ArtifactFolder() + L"quivane_e2e_result_window.png");
  EXPECT_EQ(10u, Recorded(" 100 50 20 ")) << "every link went to the server";

  // Quit: the match is over, so no question; the program ends and tells its frame times.
  ASSERT_TRUE(drive::ClickControl(GetDlgItem(panel, 122), true));
  EXPECT_TRUE(WaitFor([&] { return ProcessIdByName(L"Quivane.exe") == 0; }, 10000)) << "Quivane ended";
  const std::string stats = drive::ReadUnixFile(base_ + ".frames");
  EXPECT_NE(stats.find("frames "), std::string::npos);
  std::printf("[ TIMING ] board window under Wine on Mesa, full board and effects: %s", stats.c_str());
}

// A watcher looks on at a table the automatic players play: Quivane starts in look-on mode with
// the watched chair's board from the scene, replays its links, follows the other seats, and
// offers neither start nor practice.
TEST_F(QuivaneEndToEnd, AWatcherFollowsTheWatchedBoardAndTheOthers) {
  StartTilePeer();
  StartLobby();
  HWND dialog = LoginDialog(60000);
  ASSERT_NE(dialog, nullptr) << Boxes();
  FillAndLogOn(dialog, "demo123");
  ASSERT_TRUE(WaitFor([&] { return (frame_ = Frame()) != nullptr; }, 30000)) << Boxes();
  HWND grid = EnterRoom("连连看", "连连看房");
  ASSERT_NE(grid, nullptr) << Boxes();
  ASSERT_TRUE(WaitFor([&] { return Recorded(" 1 2 68 ") > 0; }, 10000)) << drive::ReadUnixFile(base_ + ".record");
  Sleep(3000);
  // The lobby lets users look on only while the table plays: try until the client starts.
  HWND game = nullptr;
  ASSERT_NE(game = WaitForGameWindow(60000, [&] {
    ClickChair2(grid, 1);
    Sleep(1500);
  }), nullptr)
      << Boxes() << drive::ReadUnixFile(base_ + ".record");
  EXPECT_GT(Recorded(" 2 2 6 "), 0u) << "a look-on request";
  HWND board = FindWindowExW(game, nullptr, L"QuivaneBoard", nullptr);
  HWND panel = FindWindowExW(game, nullptr, L"QuivanePanel", nullptr);
  ASSERT_NE(board, nullptr);
  ASSERT_NE(panel, nullptr);
  SetWindowPos(game, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);

  drive::tagRgbImage image;
  int tiles = 0, unreadable = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        if (!Shoot(board, L"quivane_e2e_watch.png", image)) return false;
        ReadBoard(image, &tiles, &unreadable);
        return tiles > 0;
      },
      20000))
      << "the watched board never showed";
  EXPECT_GT(MiniTiles(image, 0) + MiniTiles(image, 1) + MiniTiles(image, 2), 0) << "the other seats' boards";
  // The watched chair's next link is replayed on the board: two tiles fewer.
  const int before = tiles;
  EXPECT_TRUE(WaitFor(
      [&] {
        if (!Shoot(board, L"quivane_e2e_watch_link.png", image)) return false;
        ReadBoard(image, &tiles, &unreadable);
        return tiles > 0 && tiles < before && unreadable == 0;
      },
      20000))
      << "no link of the watched chair was replayed (" << before << " then " << tiles << " tiles)";
  EXPECT_EQ(0, (before - tiles) % 2);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(panel, 120))) << "a watcher has no start";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(panel, 121))) << "nor practice";
  EXPECT_EQ(0u, Recorded(" 100 50 20 ")) << "a watcher sends no links";
}

// The room's leave button: the lobby tells Quivane to close through its kernel, and Quivane ends
// on its own (its board window destroyed, its frame times written) before the lobby's wait for it
// runs out, leaving no process behind. Before that, the view's target mode is taken by a player.
TEST_F(QuivaneEndToEnd, TheLobbysCloseEndsQuivaneCleanly) {
  StartTilePeer();
  const std::wstring frameStats = drive::WindowsPathOf(base_ + ".close.frames");
  DeleteFileW(frameStats.c_str());
  SetEnvironmentVariableW(L"QUIVANE_FRAME_STATS", frameStats.c_str());
  StartLobby();
  SetEnvironmentVariableW(L"QUIVANE_FRAME_STATS", nullptr);
  HWND dialog = LoginDialog(60000);
  ASSERT_NE(dialog, nullptr) << Boxes();
  FillAndLogOn(dialog, "demo123");
  ASSERT_TRUE(WaitFor([&] { return (frame_ = Frame()) != nullptr; }, 30000)) << Boxes();
  HWND grid = EnterRoom("连连看", "连连看房");
  ASSERT_NE(grid, nullptr) << Boxes();
  HWND page = GetParent(grid);
  Sleep(800);
  ClickChair2(grid, 0);
  HWND game = nullptr;
  ASSERT_NE(game = WaitForGameWindow(40000), nullptr) << Boxes() << drive::ReadUnixFile(base_ + ".record");
  const DWORD pid = pid_;
  HWND board = FindWindowExW(game, nullptr, L"QuivaneBoard", nullptr);
  ASSERT_NE(board, nullptr);
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid);
  ASSERT_NE(process, nullptr);

  // The view's target modes reach the board through the game: a player may pick; nothing else.
  LRESULT taken = 0;
  ASSERT_TRUE(drive::SendWindowMessage(game, UM_TILE_TARGET_MODE2, 0, 0, taken));
  EXPECT_EQ(1, taken);
  ASSERT_TRUE(drive::SendWindowMessage(game, UM_TILE_TARGET_MODE3, 0, 0, taken));
  EXPECT_EQ(1, taken);
  ASSERT_TRUE(drive::SendWindowMessage(game, UM_TILE_TARGET_PICK2, 9, 0, taken));
  EXPECT_EQ(0, taken) << "a pick of a chair the table does not have";
  Sleep(1500);  // frames drawn

  const DWORD asked = GetTickCount();
  ASSERT_TRUE(drive::ClickControl(drive::FindControl(page, 1052), true));
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process, 10000)) << "Quivane did not end";
  const DWORD took = GetTickCount() - asked;
  DWORD code = 99;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  EXPECT_EQ(0u, code);
  // The lobby ends a client that is still there after a second; this one went by itself, through
  // its board window's destruction.
  EXPECT_LT(took, 1000u);
  EXPECT_NE(drive::ReadUnixFile(base_ + ".close.frames").find("frames "), std::string::npos)
      << "the board window was not destroyed";
  Sleep(500);
  EXPECT_EQ(0u, ProcessIdByName(L"Quivane.exe"));
  EXPECT_EQ(0u, ProcessIdByName(L"winedbg.exe")) << "nothing crashed";
  EXPECT_TRUE(WaitFor([&] { return drive::FindControlByClass(frame_, L"PelmirantTableGrid", 0) == nullptr; }, 10000))
      << "the room page is released";
  DWORD lobbyCode = 0;
  EXPECT_TRUE(GetExitCodeProcess(lobby_.hProcess, &lobbyCode) && lobbyCode == STILL_ACTIVE) << "the lobby goes on";
}

// A chat line with emoticon codes comes back from the table and the side panel draws the
// pictures (Face\N.gif beside the program) with their see-through colour left out; a code past
// the last picture stays text.
TEST_F(QuivaneEndToEnd, TheChatDrawsEmoticonPictures) {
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
  HWND panel = FindWindowExW(game, nullptr, L"QuivanePanel", nullptr);
  ASSERT_NE(panel, nullptr);
  SetWindowPos(game, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(game);

  // The chat area before: no face.
  auto faces = [](const drive::tagRgbImage& image, int* key, int top = 240, int bottom = 440) {
    int fill = 0;
    *key = 0;
    for (int y = top; y < bottom && y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        const std::uint32_t p = image.Pixel(x, y);
        fill += p == 0xFFD028;
        *key += p == 0xFF00FF;
      }
    return fill;
  };
  drive::tagRgbImage image;
  int key = 0;
  ASSERT_TRUE(Shoot(panel, L"quivane_e2e_chat_before.png", image));
  EXPECT_EQ(0, faces(image, &key));

  // The emoticon button opens the panel above it; a click on the first picture adds its code.
  HWND input = GetDlgItem(panel, 101);
  ASSERT_TRUE(drive::SetControlText(input, L"好"));
  ASSERT_TRUE(drive::ClickControl(GetDlgItem(panel, 109), true));
  HWND picker = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        picker = FindWindowW(L"QuivaneEmoticons", nullptr);
        return picker != nullptr && IsWindowVisible(picker);
      },
      5000))
      << "the emoticon panel did not open";
  RECT pr{}, br{};
  GetWindowRect(picker, &pr);
  GetWindowRect(GetDlgItem(panel, 109), &br);
  EXPECT_EQ(pr.bottom, br.top) << "its bottom on the button";
  int shown = 0;
  EXPECT_TRUE(WaitFor(
      [&] {
        if (!Shoot(picker, L"quivane_e2e_emoticons.png", image)) return false;
        shown = faces(image, &key, 0, image.height);
        return shown > 121 * 120;
      },
      5000))
      << "the pictures in the panel (" << shown << " face pixels)";
  EXPECT_EQ(0, key);
  ClickAt(POINT{pr.left + 1 + 11, pr.top + 1 + 11});
  std::wstring typed;
  EXPECT_TRUE(WaitFor([&] { return drive::GetControlText(input, typed) && typed == L"好/:01"; }, 5000))
      << winui::WideToUtf8(typed);
  EXPECT_FALSE(IsWindowVisible(picker)) << "a pick closes the panel";
  ASSERT_TRUE(drive::SetControlText(input, typed + L"/:15 /:122"));
  ASSERT_TRUE(drive::ClickControl(GetDlgItem(panel, 107), true));
  int fill = 0;
  EXPECT_TRUE(WaitFor(
      [&] {
        if (!Shoot(panel, L"quivane_e2e_chat_faces.png", image)) return false;
        fill = faces(image, &key);
        // The closed panel's pixels can stay on the screen until the chat repaints.
        return fill > 300 && fill < 600;
      },
      10000))
      << "two faces drawn (" << fill << " face pixels)";
  EXPECT_EQ(0, key) << "the pictures' see-through colour shows";
  EXPECT_LT(fill, 600) << "more than two faces";
}

}  // namespace
