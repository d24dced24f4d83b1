// Ferrundo end to end: Tovarin.exe logs on to the native test peer, enters a Ferrundo room whose
// tables the peer's game server plays, takes a chair; Ferrundo.exe starts, the player presses
// start, the deal shows, and the own chair plays the whole game against the automatic players
// (each turn by the dialog's hint and the play button) to the result panel; a watcher enters a
// table in mid-game and sees it as it stands.
#include "lobby/tests/tovarin_e2e.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "tools/drive/png_image.h"

namespace {

using namespace e2e;

constexpr int kHallTab = 1038;
constexpr UINT kViewId = 100;
constexpr WORD kStart = 100;
constexpr WORD kTrustee = 101;
constexpr WORD kSort = 103;
constexpr WORD kPlay = 120;
constexpr WORD kPass = 121;
constexpr UINT kHintMessage = 0x4CB;  // the dialog's hint, which no button carries
constexpr UINT kOptionCommand = 0x0110;  // the system menu's settings item

// A pixel of a card (its white face or frame, or the blue back), not of the green table.
bool CardPixel(std::uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return b > g || (r > 200 && g > 200 && b > 200);
}

bool NearWhite(std::uint32_t rgb) {
  return ((rgb >> 16) & 0xFF) > 200 && ((rgb >> 8) & 0xFF) > 200 && (rgb & 0xFF) > 200;
}





double WhiteShare(const drive::tagRgbImage& image, int left, int top, int right, int bottom) {
  if (left < 0 || top < 0 || right > image.width || bottom > image.height || right <= left || bottom <= top) return 0;
  int white = 0, all = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x, ++all)
      if (NearWhite(image.Pixel(x, y))) ++white;
  return double(white) / all;
}


bool Golden(std::uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return r > 180 && g > 130 && b < 130;
}

// The share of card pixels (faces or backs) in the middle of the own (or watched) row, whose
// foot is 60 above the view's bottom.
double OwnRowCardShare(const drive::tagRgbImage& image) {
  const int cx = image.width, cy = image.height;
  const int top = cy - 60 - 95 + 10;
  if (cx < 40 || top < 0) return 0;
  int cards = 0, all = 0;
  for (int y = top; y < cy - 70; ++y)
    for (int x = cx / 2 - 15; x < cx / 2 + 15; ++x, ++all)
      if (CardPixel(image.Pixel(x, y))) ++cards;
  return all > 0 ? double(cards) / all : 0;
}

class FerrundoEndToEnd : public CGameEndToEnd {
 protected:
  FerrundoEndToEnd() : CGameEndToEnd(L"Ferrundo.exe", L"ferrundo") {}

  void StartFerrundoPeer() {
    std::string conf =
        "account demo demo123 10001 880001 3 1 0 演示俱乐部\n"
        "type 1 1 扑克游戏\n"
        "kind 3 1 103 1.0.0.1 40 Ferrundo.exe 五十K\n"
        "server 1 103 1005 0 9105 " + address_ + " 4 五十K房\n"
        "room 9105 103 1005 4 4 1 0 0\n"
        "roomgame 9105 fer seed=7 think=60 pause=400\n"
        // Table 0: three configured users beside the free chair 2, played by the automatic
        // players; table 2: four of them, playing each other all the time.
        "roomuser 9105 20031 890031 3 1 0 0 0 0 2 210 35 28 1 0 江南\n"
        "roomuser 9105 20032 890032 6 0 0 0 0 1 2 -64 19 24 0 2 阿香\n"
        "roomuser 9105 20033 890033 9 1 0 0 0 3 2 88 22 20 0 0 大海\n"
        "roomuser 9105 20034 890034 2 1 1 0 2 0 2 1540 176 131 4 1 老K\n"
        "roomuser 9105 20035 890035 7 0 0 0 2 1 2 312 60 52 2 0 小雪\n"
        "roomuser 9105 20036 890036 5 1 0 0 2 2 2 -27 14 17 0 1 石头\n"
        "roomuser 9105 20037 890037 8 0 0 0 2 3 2 96 30 27 1 0 芳芳\n";
    StartPeerWithConfig(conf);
  }

  void LogOnAndEnter() {
    StartFerrundoPeer();
    CGameEndToEnd::LogOnAndEnter("五十K", "五十K房");
  }
};

TEST_F(FerrundoEndToEnd, AChairStartsFerrundoWhichPlaysAWholeGameToTheResultPanel) {
  LogOnAndEnter();
  ASSERT_FALSE(HasFatalFailure());
  Sleep(800);
  ClickChair2(grid_, 0);
  HWND ferrundo = WaitForGameWindow(40000);
  ASSERT_NE(ferrundo, nullptr) << Boxes() << drive::ReadUnixFile(base_ + ".record");
  HWND view = GetDlgItem(ferrundo, kViewId);
  ASSERT_NE(view, nullptr);
  SetWindowPos(ferrundo, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  auto shown = [&](WORD id) { return IsWindowVisible(GetDlgItem(view, id)) != FALSE; };
  auto enabled = [&](WORD id) { return shown(id) && IsWindowEnabled(GetDlgItem(view, id)) != FALSE; };

  ASSERT_TRUE(WaitFor([&] { return shown(kStart); }, 20000)) << "no start button";
  ASSERT_TRUE(drive::ClickControl(GetDlgItem(view, kStart), true));
  drive::tagRgbImage image;
  ASSERT_TRUE(WaitFor([&] { return enabled(kSort) && Shoot(view, L"ferrundo_e2e_deal.png", image) &&
                                   WhiteShare(image, image.width / 2 - 30, image.height - 60 - 80, image.width / 2 + 30,
                                              image.height - 70) > 0.5; },
                      30000))
      << "the dealt hand never showed\n" << peer_.ReadLog();
  EXPECT_TRUE(enabled(kTrustee));

  // Every own turn: the hint picks what beats the table (or leads), the play button sends it; a
  // hand that cannot beat the table passes by the hint itself.
  int plays = 0, hinted = 0, shots = 0;
  const DWORD began = GetTickCount();
  while (!shown(kStart) && GetTickCount() - began < 150000) {
    if (shown(kPlay)) {
      Sleep(100);
      if (!shown(kPlay)) continue;
      const int before = CountRecorded(" 100 1 ") + CountRecorded(" 100 2 0 ");
      LRESULT ignored = 0;
      drive::SendWindowMessage(ferrundo, kHintMessage, 0, 0, ignored);
      ++hinted;
      if (enabled(kPlay)) {
        ClickButton(GetDlgItem(view, kPlay));
        ++plays;
      }
      EXPECT_TRUE(WaitFor([&] { return CountRecorded(" 100 1 ") + CountRecorded(" 100 2 0 ") > before; }, 5000))
          << "the hint led to neither a play nor a pass";
      WaitFor([&] { return !shown(kPlay); }, 5000);
    } else {
      if (++shots % 40 == 0) drive::SaveWindowPng(view, drive::ArtifactFolder() + L"ferrundo_e2e_playing.png");
      Sleep(50);
    }
  }
  std::printf("[ GAME ] %d hinted turns, %d plays, %lu ms\n", hinted, plays,
              static_cast<unsigned long>(GetTickCount() - began));
  ASSERT_TRUE(shown(kStart)) << "no game end; the peer's log:\n" << peer_.ReadLog();
  EXPECT_GT(plays, 0) << "the own chair never played";
  Sleep(300);
  ASSERT_TRUE(Shoot(view, L"ferrundo_e2e_result.png", image));
  // The result panel, 326 x 243 centred at (cx / 2, cy x 2 / 5): its gold frame.
  const int left = image.width / 2 - 163, top = image.height * 2 / 5 - 121;
  EXPECT_TRUE(Golden(image.Pixel(left + 4, top + 121))) << std::hex << image.Pixel(left + 4, top + 121);
  EXPECT_TRUE(Golden(image.Pixel(left + 321, top + 121))) << std::hex << image.Pixel(left + 321, top + 121);
  EXPECT_TRUE(Golden(image.Pixel(left + 163, top + 5))) << std::hex << image.Pixel(left + 163, top + 5);
  // One request for every hinted turn, and never a trustee request.
  EXPECT_FALSE(Recorded(" 100 6 1 01")) << "the own chair never went on trustee";
  EXPECT_GT(CountRecorded(" 100 1 "), 0);
  EXPECT_EQ(CountRecorded(" 100 1 ") + CountRecorded(" 100 2 0 "), hinted) << drive::ReadUnixFile(base_ + ".record");
  // Start again: the ready goes to the peer and the panel goes.
  ASSERT_TRUE(drive::ClickControl(GetDlgItem(view, kStart), true));
  EXPECT_TRUE(WaitFor([&] { return !shown(kStart); }, 5000));
  drive::tagRgbImage next;
  EXPECT_TRUE(WaitFor([&] { return Shoot(view, L"ferrundo_e2e_next.png", next) &&
                                   !Golden(next.Pixel(left + 4, top + 121)); }, 5000))
      << "the result panel stays after the start";
}

// A watcher looks on at a table the automatic players play: Ferrundo starts in look-on mode,
// rebuilt from the playing scene, and shows the watched hand as backs (the automatic player lets
// nobody see it); the side buttons stay disabled and the start button away.
TEST_F(FerrundoEndToEnd, AWatcherEntersMidGameAndSeesTheTableAsItStands) {
  LogOnAndEnter();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(WaitFor([&] { return Recorded(" 1 2 68 "); }, 10000)) << drive::ReadUnixFile(base_ + ".record");
  Sleep(3000);
  HWND ferrundo = WaitForGameWindow(60000, [&] {
    ClickChair2(grid_, 2);
    Sleep(1500);
  });
  ASSERT_NE(ferrundo, nullptr) << Boxes() << drive::ReadUnixFile(base_ + ".record");
  EXPECT_TRUE(Recorded(" 2 2 6 ")) << "a look-on request\n" << drive::ReadUnixFile(base_ + ".record");
  EXPECT_FALSE(Recorded(" 2 1 6 ")) << "no seat taken";
  HWND view = GetDlgItem(ferrundo, kViewId);
  ASSERT_NE(view, nullptr);
  SetWindowPos(ferrundo, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  drive::tagRgbImage image;
  const bool seen = WaitFor([&] { return Shoot(view, L"ferrundo_e2e_watch.png", image) && OwnRowCardShare(image) > 0.6; },
                            60000);
  EXPECT_TRUE(seen) << "the watched hand never showed";
  EXPECT_LT(WhiteShare(image, image.width / 2 - 15, image.height - 60 - 85, image.width / 2 + 15, image.height - 70), 0.5)
      << "backs, not the faces of a hand nobody let us see";
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(view, kStart)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(view, kPlay)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(view, kTrustee))) << "a watcher has no trustee";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(view, kSort)));
}

// The settings written by the dialog are read back when the program starts again: the player
// sets the spacing and the watchers' permission, closes the game, takes the chair again, and the
// new Ferrundo opens its dialog on them and lays the dealt hand out at the saved spacing.
TEST_F(FerrundoEndToEnd, SettingsSurviveClosingAndStartingTheGameAgain) {
  LogOnAndEnter();
  ASSERT_FALSE(HasFatalFailure());
  Sleep(800);
  ClickChair2(grid_, 0);
  HWND ferrundo = WaitForGameWindow(40000);
  ASSERT_NE(ferrundo, nullptr) << Boxes() << drive::ReadUnixFile(base_ + ".record");
  SetWindowPos(ferrundo, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  auto openSettings = [&](HWND game) {
    drive::PostWindowMessage(game, WM_SYSCOMMAND, kOptionCommand, 0);
    HWND dialog = nullptr;
    WaitFor([&] { return (dialog = drive::FindTopWindow({L"", L"游戏配置"})) != nullptr; }, 10000);
    Sleep(300);
    return dialog;
  };
  HWND dialog = openSettings(ferrundo);
  ASSERT_NE(dialog, nullptr);
  LRESULT value = 0;
  ASSERT_TRUE(drive::SendWindowMessage(GetDlgItem(dialog, 1007), CB_GETCURSEL, 0, 0, value));
  EXPECT_EQ(value, 7) << "17 at first";
  ASSERT_TRUE(drive::ClickControl(GetDlgItem(dialog, 1004), false));
  ASSERT_TRUE(drive::SendWindowMessage(GetDlgItem(dialog, 1007), CB_SETCURSEL, 3, 0, value));
  ASSERT_TRUE(drive::ClickControl(GetDlgItem(dialog, IDOK), true));
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 5000));
  // The player closes the game; the lobby stands the chair up.
  const DWORD pid = ProcessIdByName(L"Ferrundo.exe");
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  ASSERT_NE(process, nullptr);
  drive::PostWindowMessage(ferrundo, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(process, 15000), WAIT_OBJECT_0) << "Ferrundo did not close";
  CloseHandle(process);

  Sleep(1500);
  ferrundo = WaitForGameWindow(40000, [&] {
    ClickChair2(grid_, 0);
    Sleep(2000);
  });
  ASSERT_NE(ferrundo, nullptr) << "the chair did not start Ferrundo again\n" << drive::ReadUnixFile(base_ + ".record");
  SetWindowPos(ferrundo, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  dialog = openSettings(ferrundo);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(drive::SendWindowMessage(GetDlgItem(dialog, 1007), CB_GETCURSEL, 0, 0, value));
  EXPECT_EQ(value, 3) << "13 read back";
  ASSERT_TRUE(drive::SendWindowMessage(GetDlgItem(dialog, 1004), BM_GETCHECK, 0, 0, value));
  EXPECT_EQ(value, BST_CHECKED) << "the permission read back";
  ASSERT_TRUE(drive::ClickControl(GetDlgItem(dialog, IDCANCEL), true));
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 5000));

  // The dealt hand of 27 at spacing 13: 408 wide, centred; at 17 it would be 512.
  HWND view = GetDlgItem(ferrundo, kViewId);
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(GetDlgItem(view, kStart)) != FALSE; }, 20000));
  ASSERT_TRUE(drive::ClickControl(GetDlgItem(view, kStart), true));
  drive::tagRgbImage image;
  const bool dealt = WaitFor(
      [&] {
        return IsWindowEnabled(GetDlgItem(view, kSort)) && Shoot(view, L"ferrundo_e2e_restart_deal.png", image) &&
               WhiteShare(image, image.width / 2 + 204 - 30, image.height - 60 - 80, image.width / 2 + 204 - 6,
                          image.height - 70) > 0.5;
      },
      30000);
  EXPECT_TRUE(dealt) << "no hand ending at the spacing-13 place";
  EXPECT_LT(WhiteShare(image, image.width / 2 + 204 + 6, image.height - 60 - 80, image.width / 2 + 204 + 40,
                       image.height - 70),
            0.2)
      << "the row goes on past its spacing-13 end";
}

}  // namespace
