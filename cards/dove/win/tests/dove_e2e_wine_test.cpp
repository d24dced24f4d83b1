// Dove end to end: Tovarin.exe logs on to the native test peer, enters a Doudizhu room whose
// tables the peer's game server plays, takes a chair; Dove.exe starts, the player presses start,
// the deal shows, the own chair goes on trustee and plays the whole game against the automatic
// players to the result window, and the next game starts.
#include "lobby/tests/tovarin_e2e.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "tools/drive/png_image.h"

namespace {

using namespace e2e;

constexpr int kHallTab = 1038;
constexpr UINT kViewId = 100;
constexpr WORD kStart = 100;
constexpr WORD kTrustee = 108;
constexpr WORD kSort = 110;
constexpr WORD kCall = 103;
constexpr WORD kNo = 104;
constexpr WORD kPlay = 105;
constexpr WORD kPass = 106;
constexpr WORD kHint = 107;
constexpr WORD kNoDouble = 115;

// A pixel of a card (its white face or frame, or the blue back), not of the green table.
bool CardPixel(std::uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return b > g || (r > 200 && g > 200 && b > 200);
}

bool NearWhite(std::uint32_t rgb) {
  return ((rgb >> 16) & 0xFF) > 200 && ((rgb >> 8) & 0xFF) > 200 && (rgb & 0xFF) > 200;
}

// Whether the own row of 17 cards shows faces: the last card, at its place for spacing 20, is
// mostly white.
bool OwnHandShown(const drive::tagRgbImage& image) {
  const int cx = image.width, cy = image.height;
  const int left = cx / 2 - 200 + 320, top = cy - 8 - 32 - 25 - 105;
  if (left < 0 || top < 0 || left + 80 > cx || top + 105 > cy) return false;
  int white = 0, all = 0;
  for (int y = top + 4; y < top + 101; ++y)
    for (int x = left + 4; x < left + 76; ++x, ++all)
      if (NearWhite(image.Pixel(x, y))) ++white;
  return white * 2 > all;
}

// The share of card pixels in the middle of the own (or watched) row, whatever its count.
double OwnRowCardShare(const drive::tagRgbImage& image) {
  const int cx = image.width, cy = image.height;
  const int top = cy - 8 - 32 - 25 - 105 + 10;
  if (cx < 40 || top < 0 || top + 80 > cy) return 0;
  int cards = 0, all = 0;
  for (int y = top; y < top + 80; ++y)
    for (int x = cx / 2 - 15; x < cx / 2 + 15; ++x, ++all)
      if (CardPixel(image.Pixel(x, y))) ++cards;
  return double(cards) / all;
}

double WhiteShareOfRow(const drive::tagRgbImage& image) {
  const int cx = image.width, cy = image.height;
  const int top = cy - 8 - 32 - 25 - 105 + 10;
  if (cx < 40 || top < 0 || top + 80 > cy) return 0;
  int white = 0, all = 0;
  for (int y = top; y < top + 80; ++y)
    for (int x = cx / 2 - 15; x < cx / 2 + 15; ++x, ++all)
      if (NearWhite(image.Pixel(x, y))) ++white;
  return double(white) / all;
}

// The own hand row at spacing 20, found on the screen: its card count from where its last card
// ends (the row is centred, each card 80 wide, raised cards 20 higher), checked against the
// row's places; 0 when no row of a whole count of cards ends there.
int OwnRowCount(const drive::tagRgbImage& image, int* lastCardCentre) {
  const int cx = image.width, y = image.height - 8 - 32 - 25 - 105 + 60;
  if (cx < 400 || y < 0) return 0;
  int right = 0;
  for (int x = cx / 2 + 250 < cx ? cx / 2 + 250 : cx - 1; x >= cx / 2; --x)
    if (CardPixel(image.Pixel(x, y))) {
      right = x + 1;
      break;
    }
  if (right == 0) return 0;
  // right = cx / 2 - (80 + (n - 1) * 20) / 2 + (80 + (n - 1) * 20), within a border pixel or two.
  for (int n = 1; n <= 20; ++n) {
    const int width = 80 + (n - 1) * 20;
    const int end = cx / 2 - width / 2 + width;
    if (std::abs(end - right) <= 2) {
      if (lastCardCentre != nullptr) *lastCardCentre = end - 40;
      return n;
    }
  }
  return 0;
}

double WhiteShare(const drive::tagRgbImage& image, int left, int top, int right, int bottom) {
  if (left < 0 || top < 0 || right > image.width || bottom > image.height || right <= left || bottom <= top) return 0;
  int white = 0, all = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x, ++all)
      if (NearWhite(image.Pixel(x, y))) ++white;
  return double(white) / all;
}

HWND VisibleChildDialog(HWND view) {
  for (HWND child = GetWindow(view, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t cls[16] = {};
    GetClassNameW(child, cls, 16);
    if (std::wstring(cls) == L"#32770" && IsWindowVisible(child)) return child;
  }
  return nullptr;
}

class DoveEndToEnd : public CGameEndToEnd {
 protected:
  DoveEndToEnd() : CGameEndToEnd(L"Dove.exe", L"dove") {}

  void StartDoudizhuPeer() {
    std::string conf =
        "account demo demo123 10001 880001 3 1 0 演示俱乐部\n"
        "type 1 1 扑克游戏\n"
        "kind 1 1 101 6.0.1.0 128 Dove.exe 斗地主\n"
        "server 1 101 1001 0 9101 " + address_ + " 3 斗地主房\n"
        "room 9101 101 1001 4 3 1 0 0\n"
        "roomgame 9101 ddz seed=7 think=150\n"
        // Table 1: three configured users, played by the automatic players on their own.
        "roomuser 9101 20001 890001 2 1 0 0 1 0 2 100 1 1 0 0 晴川\n"
        "roomuser 9101 20002 890002 5 0 0 0 1 1 2 -45 1 1 0 0 白露\n"
        "roomuser 9101 20003 890003 7 1 0 0 1 2 2 80 1 1 0 0 老周\n";
    StartPeerWithConfig(conf);
  }

  // Presses start and waits for the dealt hand on screen; the milliseconds it took, or -1.
  long StartAndWaitForTheDeal(HWND view, const wchar_t* shot) {
    HWND start = GetDlgItem(view, kStart);
    if (!WaitFor([&] { return IsWindowVisible(start) != FALSE; }, 20000)) return -1;
    const DWORD pressed = GetTickCount();
    drive::ClickControl(start, true);
    drive::tagRgbImage image;
    const bool dealt = WaitFor(
        [&] { return IsWindowEnabled(GetDlgItem(view, kSort)) && Shoot(view, shot, image) && OwnHandShown(image); },
        60000);
    return dealt ? long(GetTickCount() - pressed) : -1;
  }
};

TEST_F(DoveEndToEnd, ChairStartsDoveWhichPlaysAWholeGameOnTrusteeAndTheNext) {
  StartDoudizhuPeer();
  ASSERT_NO_FATAL_FAILURE(LogOnAndEnter("斗地主", "斗地主房"));
  HWND grid = grid_;
  Sleep(800);

  const DWORD clicked = GetTickCount();
  ClickChair2(grid, 0);
  HWND dove = nullptr;
  ASSERT_NE(dove = WaitForGameWindow(40000), nullptr)
      << Boxes() << drive::ReadUnixFile(base_ + ".record");
  const DWORD shown = GetTickCount();
  HWND view = GetDlgItem(dove, kViewId);
  ASSERT_NE(view, nullptr);
  SetWindowPos(dove, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

  const long dealMs = StartAndWaitForTheDeal(view, L"dove_e2e_deal.png");
  ASSERT_GE(dealMs, 0) << "the dealt hand never showed";
  const DWORD dealt = GetTickCount();
  std::printf("[ TIMING ] chair click to Dove's window %lu ms; start to the dealt hand %ld ms; chair click to the "
              "dealt hand %lu ms\n",
              static_cast<unsigned long>(shown - clicked), dealMs, static_cast<unsigned long>(dealt - clicked));
  RecordProperty("chair_to_window_ms", int(shown - clicked));
  RecordProperty("start_to_dealt_hand_ms", int(dealMs));

  // Trustee plays every answer and every turn of the own chair to the end.
  ASSERT_TRUE(drive::ClickControl(GetDlgItem(view, kTrustee), true));
  HWND result = nullptr;
  int shots = 0;
  const bool ended = WaitFor(
      [&] {
        if (++shots % 40 == 0) drive::SaveWindowPng(view, drive::ArtifactFolder() + L"dove_e2e_playing.png");
        return (result = VisibleChildDialog(view)) != nullptr;
      },
      200000);
  ASSERT_TRUE(ended) << "no game end; the peer's log:\n" << peer_.ReadLog();
  Sleep(300);
  drive::tagRgbImage image;
  EXPECT_TRUE(Shoot(view, L"dove_e2e_result.png", image));
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(view, kStart))) << "start offered for the next game";
  // The scores went to the message area and to the room.
  std::wstring messages;
  EXPECT_TRUE(drive::GetControlText(GetDlgItem(dove, 101), messages));
  EXPECT_NE(winui::WideToGbk(messages).find("本局结束，成绩统计："), std::string::npos) << winui::WideToUtf8(messages);

  // The next game: start again, and the next hand is dealt.
  EXPECT_GE(StartAndWaitForTheDeal(view, L"dove_e2e_next_deal.png"), 0) << "the next game did not deal";
  EXPECT_FALSE(IsWindowVisible(result)) << "the result window went with the start";
}

// The same game played by hand: the own chair bids with the call and no buttons, leads its last
// card by a real mouse click on the own row at its place, follows by pass or by the hint and
// play buttons, all by real clicks, to the result; the peer received exactly those requests.
TEST_F(DoveEndToEnd, AWholeGamePlayedByClicksOnTheRowAndTheButtons) {
  StartDoudizhuPeer();
  ASSERT_NO_FATAL_FAILURE(LogOnAndEnter("斗地主", "斗地主房"));
  HWND grid = grid_;
  Sleep(800);
  ClickChair2(grid, 0);
  HWND dove = nullptr;
  ASSERT_NE(dove = WaitForGameWindow(40000), nullptr)
      << Boxes() << drive::ReadUnixFile(base_ + ".record");
  HWND view = GetDlgItem(dove, kViewId);
  ASSERT_NE(view, nullptr);
  SetWindowPos(dove, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(dove);
  ASSERT_GE(StartAndWaitForTheDeal(view, L"dove_e2e_clicks_deal.png"), 0) << "the dealt hand never showed";

  auto shown = [&](WORD id) { return IsWindowVisible(GetDlgItem(view, id)) != FALSE; };
  auto enabled = [&](WORD id) { return shown(id) && IsWindowEnabled(GetDlgItem(view, id)) != FALSE; };
  auto press = [&](WORD id) { ClickButton(GetDlgItem(view, id)); };
  auto count = [&](const std::string& part) {
    const std::string record = drive::ReadUnixFile(base_ + ".record");
    int n = 0;
    for (std::size_t at = record.find(part); at != std::string::npos; at = record.find(part, at + 1)) ++n;
    return n;
  };
  RECT client{};
  GetClientRect(view, &client);
  const int rowMiddle = client.bottom - 8 - 32 - 25 - 105 + 60;
  int calls = 0, refusals = 0, noDoubles = 0, leads = 0, passes = 0, hinted = 0, follows = 0, shots = 0;
  HWND result = nullptr;
  const DWORD began = GetTickCount();
  while ((result = VisibleChildDialog(view)) == nullptr && GetTickCount() - began < 200000) {
    if (enabled(kCall)) {
      press(kCall);
      ++calls;
      EXPECT_TRUE(WaitFor([&] { return !shown(kCall); }, 5000)) << "the call button stays";
    } else if (enabled(kNo)) {
      press(kNo);
      ++refusals;
      EXPECT_TRUE(WaitFor([&] { return !shown(kNo); }, 5000)) << "the no button stays";
    } else if (enabled(kNoDouble)) {
      press(kNoDouble);
      ++noDoubles;
      EXPECT_TRUE(WaitFor([&] { return !shown(kNoDouble); }, 5000)) << "the no-double button stays";
    } else if (shown(kPlay)) {
      Sleep(150);
      if (!shown(kPlay)) continue;
      if (!enabled(kPass)) {
        // The own lead: the last card of the row, a single, which any lead allows.
        drive::tagRgbImage before;
        ASSERT_TRUE(Shoot(view, L"dove_e2e_clicks_lead.png", before));
        int centre = 0;
        const int cards = OwnRowCount(before, &centre);
        ASSERT_GT(cards, 0) << "the own row does not end at a place of the row";
        POINT at{centre, rowMiddle};
        ClientToScreen(view, &at);
        ClickAt(at);
        ASSERT_TRUE(WaitFor([&] { return enabled(kPlay); }, 5000)) << "the clicked card allows no play";
        // Raised by 20: card where the row had the table above it.
        const int gap = rowMiddle - 60 - 10;
        EXPECT_FALSE(CardPixel(before.Pixel(centre, gap)));
        drive::tagRgbImage raised;
        EXPECT_TRUE(WaitFor(
            [&] { return Shoot(view, L"dove_e2e_clicks_selected.png", raised) && CardPixel(raised.Pixel(centre, gap)); },
            3000))
            << "the clicked card is not raised";
        const int played = count(" 100 2 2 01");
        press(kPlay);
        ASSERT_TRUE(WaitFor([&] { return count(" 100 2 2 01") > played; }, 5000))
            << "the peer got no single-card play\n" << drive::ReadUnixFile(base_ + ".record");
        ASSERT_TRUE(WaitFor([&] { return !shown(kPlay); }, 5000));
        // The card leaves the row for the own played row, whose foot is 223 above the view's
        // bottom border, centred.
        const int playedX = client.right / 2, playedFoot = client.bottom - 8 - 223;
        EXPECT_LT(WhiteShare(before, playedX - 30, playedFoot - 90, playedX + 30, playedFoot - 20), 0.1)
            << "a played card before the lead";
        if (cards > 1) {
          drive::tagRgbImage after;
          int left = 0;
          double face = 0;
          EXPECT_TRUE(WaitFor(
              [&] {
                if (!Shoot(view, L"dove_e2e_clicks_led.png", after)) return false;
                left = OwnRowCount(after, nullptr);
                face = WhiteShare(after, playedX - 30, playedFoot - 90, playedX + 30, playedFoot - 20);
                return left == cards - 1 && face > 0.5;
              },
              3000))
              << "the own row of " << cards << " cards shows " << left << " after the play; played face share "
              << face;
        }
        ++leads;
      } else if (follows++ % 2 == 0) {
        const int passed = count(" 100 3 0 ");
        press(kPass);
        ASSERT_TRUE(WaitFor([&] { return count(" 100 3 0 ") > passed; }, 5000)) << "the peer got no pass";
        ++passes;
      } else {
        // The hint selects what beats the table, or passes when nothing does.
        const int before = count(" 100 2 ") + count(" 100 3 0 ");
        press(kHint);
        Sleep(300);
        if (enabled(kPlay)) {
          press(kPlay);
          ++hinted;
        }
        EXPECT_TRUE(WaitFor([&] { return count(" 100 2 ") + count(" 100 3 0 ") > before; }, 5000))
            << "the hint led to neither a play nor a pass";
      }
      WaitFor([&] { return !shown(kPlay); }, 5000);
    } else {
      if (++shots % 40 == 0) drive::SaveWindowPng(view, drive::ArtifactFolder() + L"dove_e2e_clicks_playing.png");
      Sleep(100);
    }
  }
  std::printf("[ CLICKS ] calls %d, refusals %d, no doubles %d, leads %d, passes %d, hint plays %d, follows %d, %lu ms\n",
              calls, refusals, noDoubles, leads, passes, hinted, follows, static_cast<unsigned long>(GetTickCount() - began));
  ASSERT_NE(result, nullptr) << "no game end; the peer's log:\n" << peer_.ReadLog();
  drive::tagRgbImage image;
  EXPECT_TRUE(Shoot(view, L"dove_e2e_clicks_result.png", image));
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(view, kStart)));
  // What the peer received is what was clicked, and never a trustee request.
  EXPECT_GE(count(" 100 1 1 03"), calls);
  EXPECT_GE(count(" 100 1 1 ff") + count(" 100 6 1 ff"), refusals);
  EXPECT_GE(count(" 100 2 2 01"), leads);
  EXPECT_GE(count(" 100 3 0 "), passes);
  EXPECT_EQ(count(" 100 4 "), 0) << "the own chair went on trustee";
  // One request for every press: the bids, the doubles, and a play or a pass for every turn.
  EXPECT_EQ(count(" 100 1 1 ") + count(" 100 6 1 "), calls + refusals);
  EXPECT_EQ(count(" 100 7 1 00"), noDoubles);
  EXPECT_EQ(count(" 100 7 1 "), noDoubles) << "a double nobody pressed";
  EXPECT_EQ(count(" 100 2 ") + count(" 100 3 0 "), leads + follows) << drive::ReadUnixFile(base_ + ".record");
  EXPECT_GT(calls + refusals, 0) << "the own chair never bid";
  EXPECT_GT(leads + passes + hinted, 0) << "the own chair never played";
  std::wstring messages;
  EXPECT_TRUE(drive::GetControlText(GetDlgItem(dove, 101), messages));
  const std::string lines = winui::WideToGbk(messages);
  EXPECT_NE(lines.find("本局结束，成绩统计："), std::string::npos) << winui::WideToUtf8(messages);
  for (const char* refused : {"还没有轮到你出牌", "出牌数据不对", "你没有这些牌", "出牌不符合规则", "你的牌压不过上家",
                              "你必须出牌", "系统托管"})
    EXPECT_EQ(lines.find(refused), std::string::npos) << refused << "\n" << winui::WideToUtf8(messages);
}

// A watcher looks on at a table the automatic players play: Dove starts in look-on mode and
// shows the watched hand (as backs: the automatic player lets nobody see it) and no buttons.
TEST_F(DoveEndToEnd, AWatcherSeesTheWatchedHandAndTheTable) {
  StartDoudizhuPeer();
  ASSERT_NO_FATAL_FAILURE(LogOnAndEnter("斗地主", "斗地主房"));
  HWND grid = grid_;
  // The room's users first (a chair clicked before its user shows would be sat in).
  ASSERT_TRUE(WaitFor([&] { return Recorded(" 1 2 68 "); }, 10000)) << drive::ReadUnixFile(base_ + ".record");
  Sleep(3000);
  // The lobby lets users look on only while the table plays: try until the client starts.
  HWND dove = nullptr;
  ASSERT_NE(dove = WaitForGameWindow(60000, [&] {
    ClickChair2(grid, 1);
    Sleep(1500);
  }), nullptr)
      << Boxes() << drive::ReadUnixFile(base_ + ".record");
  EXPECT_TRUE(Recorded(" 2 2 6 ")) << "a look-on request\n" << drive::ReadUnixFile(base_ + ".record");
  EXPECT_FALSE(Recorded(" 2 1 6 ")) << "no seat taken";
  HWND view = GetDlgItem(dove, kViewId);
  ASSERT_NE(view, nullptr);
  SetWindowPos(dove, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  drive::tagRgbImage image;
  const bool seen = WaitFor([&] { return Shoot(view, L"dove_e2e_watch.png", image) && OwnRowCardShare(image) > 0.6; },
                            60000);
  EXPECT_TRUE(seen) << "the watched hand never showed";
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(view, kTrustee))) << "a watcher has no trustee";
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(view, kStart)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(view, kSort)));
  EXPECT_LT(WhiteShareOfRow(image), 0.5) << "backs, not the faces of a hand nobody let us see";
}

}  // namespace
