// Quivane end to end: Tovarin.exe logs on to the native test peer, enters a Quivane room whose
// tables the peer's game server plays, takes a chair; Quivane.exe starts with its Direct3D 9
// board, the player presses start, the deal shows, and the whole board is cleared by real mouse
// clicks on linkable pairs, found by reading the board from screenshots (each tile kind has a
// disc of its own colour at the centre of its cell, where the board says the cell is drawn);
// the other seats' mini boards follow their automatic players, and the result shows.
#include "lobby/tests/tovarin_e2e.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "tiles/core/link_rules.h"
#include "tiles/res/tile_colors.h"
#include "tiles/win/d3d_board_wnd.h"
#include "tools/drive/png_image.h"

namespace {

using namespace e2e;
using namespace tiles;

constexpr int kTableWidth = 240;
constexpr POINT kChair2Centre{94 + 25, 143 + 25};

void ClickAt(POINT screen) {
  SetCursorPos(screen.x, screen.y);
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, inputs, sizeof(INPUT));
}

void EndQuivane() {
  if (DWORD pid = ProcessIdByName(L"Quivane.exe")) {
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
      TerminateProcess(process, 9);
      WaitForSingleObject(process, 5000);
      CloseHandle(process);
    }
  }
}

bool Shoot(HWND hwnd, const std::wstring& name, drive::tagRgbImage& image) {
  const std::wstring path = drive::ArtifactFolder() + name;
  if (!drive::SaveWindowPng(hwnd, path)) return false;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::vector<std::uint8_t> bytes(GetFileSize(file, nullptr));
  DWORD got = 0;
  ReadFile(file, bytes.data(), DWORD(bytes.size()), &got, nullptr);
  CloseHandle(file);
  return got == bytes.size() && drive::DecodeStoredPng(bytes.data(), bytes.size(), image);
}

// The kind whose disc colour the pixel has, or TILE_EMPTY.
BYTE KindOf(std::uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  for (int k = 0; k < TILE_KINDS; ++k) {
    const int d = std::abs(r - kTileKindColours[k][0]) + std::abs(g - kTileKindColours[k][1]) +
                  std::abs(b - kTileKindColours[k][2]);
    if (d <= 12) return BYTE(k);
  }
  return TILE_EMPTY;
}

// The own board as the screenshot of the board window shows it: cell (x, y) at (42 x, 190 + 47 y),
// its disc's centre 21 pixels in and down. Cells whose centre and a second disc pixel disagree
// count as unreadable (-1 in `unreadable`).
tagTileBoard ReadBoard(const drive::tagRgbImage& image, int* tiles, int* unreadable) {
  tagTileBoard board;
  ClearBoard(board);
  *tiles = 0;
  *unreadable = 0;
  for (int y = 0; y < TILE_ROWS; ++y)
    for (int x = 0; x < TILE_COLUMNS; ++x) {
      const int px = 42 * x + 21, py = 190 + 47 * y + 21;
      if (px + 6 >= image.width || py >= image.height) continue;
      const BYTE k = KindOf(image.Pixel(px, py));
      if (k == TILE_EMPTY) continue;
      if (KindOf(image.Pixel(px + 6, py)) != k) {
        ++*unreadable;
        continue;
      }
      CellAt(board, {x, y}) = k;
      ++*tiles;
    }
  return board;
}

// The share of grey pixels (r = g = b) in a rectangle of the image.
double GreyShare(const drive::tagRgbImage& image, int left, int top, int right, int bottom) {
  int grey = 0, all = 0;
  for (int y = top; y < bottom && y < image.height; ++y)
    for (int x = left; x < right && x < image.width; ++x, ++all) {
      const std::uint32_t p = image.Pixel(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      grey += std::abs(r - g) <= 2 && std::abs(g - b) <= 2;
    }
  return all > 0 ? double(grey) / all : 0;
}

// Mini-board tiles of the seat panel m (its cells at (156 + 212 m + 10 x, 20 + 11 y)).
int MiniTiles(const drive::tagRgbImage& image, int m) {
  int n = 0;
  for (int y = 0; y < TILE_ROWS; ++y)
    for (int x = 0; x < TILE_COLUMNS; ++x) {
      const int px = 156 + 212 * m + 10 * x + 4, py = 20 + 11 * y + 4;
      if (px < image.width && py < image.height && KindOf(image.Pixel(px, py)) != TILE_EMPTY) ++n;
    }
  return n;
}

class QuivaneEndToEnd : public TovarinLogon {
 protected:
  void TearDown() override {
    EndQuivane();
    TovarinLogon::TearDown();
  }

  void StartTilePeer() {
    std::string conf =
        "account demo demo123 10001 880001 3 1 0 演示俱乐部\n"
        "type 3 3 休闲游戏\n"
        "kind 1 3 301 1.0.0.1 21 Quivane.exe 连连看\n"
        "server 1 301 1008 0 9108 " + address_ + " 3 连连看房\n"
        "room 9108 301 1008 4 4 1 0 0\n"
        "roomgame 9108 tile seed=5 think=5000 pairs=10\n"
        // Table 1: four configured users, played by the automatic players on their own.
        "roomuser 9108 20051 890051 4 0 0 0 1 0 2 150 12 9 0 0 云朵\n"
        "roomuser 9108 20052 890052 5 1 0 0 1 1 2 20 2 3 0 0 石头\n"
        "roomuser 9108 20053 890053 6 0 0 0 1 2 2 -40 1 5 0 0 小雪\n"
        "roomuser 9108 20054 890054 7 1 0 0 1 3 2 610 40 22 0 0 老K\n";
    const std::wstring path = drive::WindowsPathOf(base_ + ".conf");
    FILE* f = _wfopen(path.c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    std::fputs(conf.c_str(), f);
    std::fclose(f);
    std::vector<std::string> args = {"--config", base_ + ".conf", "--address", address_,
                                     "--record", base_ + ".record", "--lifetime", "280"};
    ASSERT_TRUE(peer_.Start(PEER_PROGRAM, args, base_ + ".log", "ready", 10000)) << peer_.ReadLog();
  }

  HWND EnterRoom(const char* kindName, const char* roomName) {
    HWND tree = drive::FindControl(frame_, 1019);
    if (tree == nullptr) return nullptr;
    CRemoteTree remote(tree, lobby_.dwProcessId);
    HTREEITEM kind = remote.Find(kindName);
    if (kind == nullptr) return nullptr;
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(kind));
    HTREEITEM server = remote.Find(roomName);
    if (server == nullptr) return nullptr;
    SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(server));
    RECT rect{};
    if (!remote.ItemRect(server, &rect)) return nullptr;
    POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(tree, &centre);
    SetForegroundWindow(frame_);
    Sleep(200);
    DoubleClickAt(centre);
    HWND grid = nullptr;
    WaitFor([&] {
      grid = drive::FindControlByClass(frame_, L"PelmirantTableGrid", 0);
      return grid != nullptr && IsWindowVisible(grid);
    }, 20000);
    if (grid == nullptr) drive::SaveWindowPng(frame_, drive::ArtifactFolder() + L"quivane_e2e_room_failed.png");
    return grid;
  }

  void ClickChair2(HWND grid, int table) {
    RECT client{};
    GetClientRect(grid, &client);
    const int columns = client.right / kTableWidth > 0 ? client.right / kTableWidth : 1;
    const int margin = (client.right % kTableWidth) / 4;
    const int x = margin + (table % columns) * kTableWidth + kChair2Centre.x;
    const int y = (table / columns) * 200 + kChair2Centre.y;
    drive::PostWindowMessage(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    drive::PostWindowMessage(grid, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }

  std::size_t Recorded(const std::string& part) const {
    const std::string record = drive::ReadUnixFile(base_ + ".record");
    std::size_t n = 0;
    for (std::size_t at = record.find(part); at != std::string::npos; at = record.find(part, at + 1)) ++n;
    return n;
  }

  HWND frame_ = nullptr;
};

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
  ASSERT_TRUE(WaitFor(
      [&] {
        const DWORD pid = ProcessIdByName(L"Quivane.exe");
        return pid != 0 && (game = VisibleWindowOf(pid, L"#32770", L"连连看游戏")) != nullptr;
      },
      40000))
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
  ASSERT_TRUE(WaitFor(
      [&] {
        const DWORD pid = ProcessIdByName(L"Quivane.exe");
        if (pid != 0 && (game = VisibleWindowOf(pid, L"#32770", L"连连看游戏")) != nullptr) return true;
        ClickChair2(grid, 1);
        Sleep(1500);
        return false;
      },
      60000))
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
  DWORD pid = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        pid = ProcessIdByName(L"Quivane.exe");
        return pid != 0 && (game = VisibleWindowOf(pid, L"#32770", L"连连看游戏")) != nullptr;
      },
      40000))
      << Boxes() << drive::ReadUnixFile(base_ + ".record");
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

}  // namespace
