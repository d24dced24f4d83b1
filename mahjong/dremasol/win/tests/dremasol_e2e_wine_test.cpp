// Dremasol end to end: Tovarin.exe logs on to the native test peer, enters a Dremasol room whose
// tables the peer's game server plays, takes a chair; Dremasol.exe starts, the player starts
// from the start button, the dice roll, the deal shows, the own chair goes on trustee and plays
// the whole hand against the automatic players to its end. A watcher entering a table in play
// sees the hand as it stands.
#include "lobby/tests/tovarin_e2e.h"

#include <cstdint>
#include <cstdlib>

#include "mahjong/kestova/game/kestova_layout.h"
#include "mahjong/shared/hand_control.h"
#include "tools/drive/png_image.h"

namespace {

using namespace e2e;

constexpr int kTableWidth = 240;
// Chair 2 of the four-chair table skin: its face, a 51-pixel square from (94, 143).
constexpr POINT kChair2Centre{94 + 25, 143 + 25};
constexpr UINT kViewId = 100;
constexpr WORD kTrustee = 104;
constexpr UINT kPanelId = 10;
constexpr WORD kStartButton = 100;

void EndDremasol() {
  if (DWORD pid = ProcessIdByName(L"Dremasol.exe")) {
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

// The share of ivory pixels (tile faces) in a rectangle; the felt and the backs are green.
double IvoryShare(const drive::tagRgbImage& image, int left, int top, int right, int bottom) {
  if (left < 0 || top < 0 || right > image.width || bottom > image.height || right <= left || bottom <= top) return 0;
  int ivory = 0, all = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x, ++all) {
      const std::uint32_t p = image.Pixel(x, y);
      if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 195 && (p & 0xFF) > 170) ++ivory;
    }
  return double(ivory) / all;
}

// The own hand's row, right-aligned at the layout's anchor: its right half shows faces.
bool OwnHandShown(const drive::tagRgbImage& image) {
  const kestova::tagKestovaLayout l = kestova::LayoutKestova(image.width, image.height, kestova::tagKestovaMetrics{});
  mahjong::CHandControl hand(mahjong::RULES_DREMASOL);
  hand.SetPosition(l.handAnchor.x, l.handAnchor.y, 1, 2);
  const mahjong::tagTablePoint o = hand.GetOrigin();
  const int row = hand.Metrics().rowRight;
  return IvoryShare(image, o.x + row / 2, o.y + 30, o.x + row - 4, o.y + hand.Metrics().height - 4) > 0.3;
}

struct tagFoundPopups {
  DWORD pid;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectPopups(HWND hwnd, LPARAM lp) {
  auto* f = reinterpret_cast<tagFoundPopups*>(lp);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner == f->pid && IsWindowVisible(hwnd) && (GetWindowLongW(hwnd, GWL_STYLE) & WS_POPUP) != 0)
    f->windows.push_back(hwnd);
  return TRUE;
}

std::vector<HWND> PopupsOf(DWORD pid) {
  tagFoundPopups found{pid, {}};
  EnumWindows(CollectPopups, reinterpret_cast<LPARAM>(&found));
  return found.windows;
}

// The end-score panel: a visible layered popup with its OK button.
HWND ScorePanelOf(DWORD pid) {
  for (HWND w : PopupsOf(pid))
    if ((GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_LAYERED) != 0 && GetDlgItem(w, IDOK) != nullptr) return w;
  return nullptr;
}

class DremasolEndToEnd : public TovarinLogon {
 protected:
  void TearDown() override {
    EndDremasol();
    TovarinLogon::TearDown();
  }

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
    if (grid == nullptr) drive::SaveWindowPng(frame_, drive::ArtifactFolder() + L"dremasol_e2e_room_failed.png");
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

  HWND OpenDremasol(DWORD ms = 40000) {
    HWND window = nullptr;
    WaitFor(
        [&] {
          pid_ = ProcessIdByName(L"Dremasol.exe");
          return pid_ != 0 && (window = VisibleWindowOf(pid_, L"KaldrisGameFrame", nullptr)) != nullptr;
        },
        ms);
    if (window != nullptr) SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return window;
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

  bool Recorded(const std::string& part) const {
    return drive::ReadUnixFile(base_ + ".record").find(part) != std::string::npos;
  }
  std::string Chat(HWND window) const {
    std::wstring messages;
    drive::GetControlText(GetDlgItem(window, 101), messages);
    return winui::WideToGbk(messages);
  }

  HWND frame_ = nullptr;
  DWORD pid_ = 0;
};

// A chair of the first table starts Dremasol; the start button, the dice, the deal with the
// challenge window over it; the own chair goes on trustee and plays the whole hand against the
// automatic players to its end.
TEST_F(DremasolEndToEnd, ChairStartsDremasolWhichPlaysAWholeHandOnTrustee) {
  StartDremasolPeer();
  StartLobby();
  HWND dialog = LoginDialog(60000);
  ASSERT_NE(dialog, nullptr);
  FillAndLogOn(dialog, "demo123");
  ASSERT_TRUE(WaitFor([&] { return (frame_ = Frame()) != nullptr; }, 30000)) << Boxes();
  HWND grid = EnterRoom("听牌麻将", "听牌麻将房");
  ASSERT_NE(grid, nullptr) << Boxes() << drive::ReadUnixFile(base_ + ".record");
  Sleep(800);
  const DWORD clicked = GetTickCount();
  ClickChair2(grid, 0);
  HWND window = OpenDremasol();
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
  StartLobby();
  HWND dialog = LoginDialog(60000);
  ASSERT_NE(dialog, nullptr);
  FillAndLogOn(dialog, "demo123");
  ASSERT_TRUE(WaitFor([&] { return (frame_ = Frame()) != nullptr; }, 30000)) << Boxes();
  HWND grid = EnterRoom("听牌麻将", "听牌麻将房");
  ASSERT_NE(grid, nullptr) << Boxes();
  ASSERT_TRUE(WaitFor([&] { return Recorded(" 1 2 68 "); }, 10000)) << drive::ReadUnixFile(base_ + ".record");
  Sleep(3000);
  HWND window = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        if ((window = OpenDremasol(0)) != nullptr) return true;
        ClickChair2(grid, 1);
        return (window = OpenDremasol(1500)) != nullptr;
      },
      60000))
      << Boxes() << drive::ReadUnixFile(base_ + ".record");
  EXPECT_TRUE(Recorded(" 2 2 6 ")) << "a look-on request\n" << drive::ReadUnixFile(base_ + ".record");
  EXPECT_FALSE(Recorded(" 2 1 6 ")) << "no seat taken";
  HWND view = GetDlgItem(window, kViewId);
  ASSERT_NE(view, nullptr);
  drive::tagRgbImage image;
  const bool seen = WaitFor(
      [&] {
        if (!Shoot(view, L"dremasol_e2e_watch.png", image)) return false;
        const int cx = image.width / 2, cy = image.height / 2;
        return IvoryShare(image, cx - 200, cy - 200, cx + 200, cy + 200) > 0.03;
      },
      60000);
  EXPECT_TRUE(seen) << "no discards showed";
  EXPECT_FALSE(OwnHandShown(image)) << "the watched hand shows backs to a watcher nobody allowed";
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(view, kPanelId))) << "a watcher gets no operation panel";
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(view, kStartButton))) << "a watcher gets no start button";
}

}  // namespace
