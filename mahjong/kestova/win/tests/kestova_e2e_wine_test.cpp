// Kestova end to end: Tovarin.exe logs on to the native test peer, enters a Kestova room whose
// tables the peer's game server plays with a fast turn clock, takes a chair; Kestova.exe starts,
// the player starts from the start options, the dice roll, the deal shows, the own chair goes
// on trustee and plays the whole hand against the automatic players to its end, and the next
// hand is dealt. A watcher entering a table in play sees the hand as it stands.
#include <cstdint>
#include <cstdlib>

#include "mahjong/kestova/win/tests/table_e2e.h"

namespace {

using namespace table_e2e;

constexpr WORD kSnapshot = 122;
constexpr WORD kPass = 1211;
constexpr WORD kClaimButtons[4] = {1207, 1208, 1209, 1210};  // pung, kong, win, ci

// The start options window: a visible popup of 300 x 270 with the start button.
HWND StartOptionsOf(DWORD pid) {
  for (HWND w : PopupsOf(pid)) {
    RECT r{};
    GetWindowRect(w, &r);
    if (r.right - r.left == 300 && r.bottom - r.top == 270 && GetDlgItem(w, kStartButton) != nullptr) return w;
  }
  return nullptr;
}

class KestovaEndToEnd : public CTableEndToEnd {
 protected:
  KestovaEndToEnd() : CTableEndToEnd(L"Kestova.exe", L"kestova", mahjong::RULES_KESTOVA) {}

  void StartKestovaPeer(int seed = 1) {
    std::string conf =
        "account demo demo123 10001 880001 3 1 0 演示俱乐部\n"
        "type 2 2 麻将游戏\n"
        "kind 1 2 201 1.0.0.1 96 Kestova.exe 麻将\n"
        "server 1 201 1006 0 9106 " + address_ + " 4 麻将房\n"
        "room 9106 201 1006 4 4 1 0 0\n"
        "roomgame 9106 kmj turn=2 think=100 seed=" + std::to_string(seed) + "\n"
        // Table 1: four configured users, played by the automatic players on their own.
        "roomuser 9106 20051 890051 4 1 0 0 1 0 2 180 22 19 3 0 麻雀\n"
        "roomuser 9106 20052 890052 7 0 0 0 1 1 2 -36 8 11 1 1 东风\n"
        "roomuser 9106 20053 890053 2 1 0 0 1 2 2 95 15 13 2 0 红中\n"
        "roomuser 9106 20054 890054 5 0 0 0 1 3 2 12 4 4 0 0 白板\n";
    StartPeerWithConfig(conf);
  }

  // Presses start in the start options and waits for the dealt hand on screen; the milliseconds
  // from the press, or -1.
  long StartAndWaitForTheDeal(HWND view, const wchar_t* shot) {
    HWND start = nullptr;
    if (!WaitFor([&] { return (start = StartOptionsOf(pid_)) != nullptr; }, 30000)) return -1;
    const DWORD pressed = GetTickCount();
    drive::ClickControl(GetDlgItem(start, kStartButton), true);
    drive::tagRgbImage image;
    const bool dealt = WaitFor([&] { return Shoot(view, shot, image) && OwnHandShown(image); }, 60000);
    return dealt ? long(GetTickCount() - pressed) : -1;
  }

  // Takes a chair of the first table and opens Kestova on it; null when it does not start.
  HWND SitAndOpen(int seed) {
    StartKestovaPeer(seed);
    StartLobby();
    HWND dialog = LoginDialog(60000);
    if (dialog == nullptr) return nullptr;
    FillAndLogOn(dialog, "demo123");
    if (!WaitFor([&] { return (frame_ = Frame()) != nullptr; }, 30000)) return nullptr;
    HWND grid = EnterRoom("麻将", "麻将房");
    if (grid == nullptr) return nullptr;
    Sleep(800);
    ClickChair2(grid, 0);
    return OpenProgram();
  }
};


TEST_F(KestovaEndToEnd, ChairStartsKestovaWhichPlaysAWholeHandOnTrusteeAndTheNext) {
  StartKestovaPeer();
  ASSERT_NO_FATAL_FAILURE(LogOnAndEnter("麻将", "麻将房"));
  HWND grid = grid_;
  Sleep(800);

  const DWORD clicked = GetTickCount();
  ClickChair2(grid, 0);
  HWND kestova = OpenProgram();
  ASSERT_NE(kestova, nullptr) << Boxes() << drive::ReadUnixFile(base_ + ".record");
  const DWORD shown = GetTickCount();
  HWND view = GetDlgItem(kestova, kViewId);
  ASSERT_NE(view, nullptr);

  const long dealMs = StartAndWaitForTheDeal(view, L"kestova_e2e_deal.png");
  ASSERT_GE(dealMs, 0) << "the dealt hand never showed\n" << peer_.ReadLog();
  const DWORD dealt = GetTickCount();
  std::printf("[ TIMING ] chair click to Kestova's window %lu ms; start to the dealt hand %ld ms (dice and the "
              "five-second challenge window included); chair click to the dealt hand %lu ms\n",
              static_cast<unsigned long>(shown - clicked), dealMs, static_cast<unsigned long>(dealt - clicked));
  RecordProperty("chair_to_window_ms", int(shown - clicked));
  RecordProperty("start_to_dealt_hand_ms", int(dealMs));

  // Trustee plays every turn and every claim of the own chair to the end of the hand.
  HWND trustee = GetDlgItem(view, kTrustee);
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(trustee) != FALSE; }, 10000));
  ASSERT_TRUE(drive::ClickControl(trustee, true));
  EXPECT_TRUE(WaitFor([&] { return Recorded(" 100 4 1 01"); }, 10000))
      << "no trustee request\n" << drive::ReadUnixFile(base_ + ".record");
  HWND score = nullptr;
  bool drawnGame = false;
  int shots = 0;
  const bool ended = WaitFor(
      [&] {
        if (++shots % 40 == 0) drive::SaveWindowPng(view, drive::ArtifactFolder() + L"kestova_e2e_playing.png");
        drawnGame = IsWindowVisible(GetDlgItem(view, kSnapshot)) != FALSE;
        return (score = ScorePanelOf(pid_)) != nullptr || drawnGame;
      },
      150000);
  ASSERT_TRUE(ended) << "no hand end; the peer's log:\n" << peer_.ReadLog();
  Sleep(300);
  drive::tagRgbImage image;
  EXPECT_TRUE(Shoot(view, L"kestova_e2e_end.png", image));
  if (score != nullptr) {
    EXPECT_TRUE(Shoot(score, L"kestova_e2e_score.png", image));
    RECT panel{};
    GetWindowRect(score, &panel);
    POINT origin{0, 0};
    ClientToScreen(view, &origin);
    RECT client{};
    GetClientRect(view, &client);
    EXPECT_NEAR(panel.left - origin.x, client.right / 2 - (panel.right - panel.left) / 2, 1);
    EXPECT_EQ(panel.top - origin.y, kestova::ScorePanelTop(client.bottom, panel.bottom - panel.top));
  }
  std::wstring messages;
  EXPECT_TRUE(drive::GetControlText(GetDlgItem(kestova, 101), messages));
  const std::string lines = winui::WideToGbk(messages);
  EXPECT_NE(lines.find("本局结束,成绩统计:"), std::string::npos) << winui::WideToUtf8(messages);
  // Every discard and claim trustee sent was one the rules allow: the server refused none.
  for (const char* refused : {"你没有这张牌", "出此牌不符合游戏规则!", "出牌数据不对", "还没有轮到你出牌"})
    EXPECT_EQ(lines.find(refused), std::string::npos) << refused << "\n" << winui::WideToUtf8(messages);

  // The next hand: the panel's OK brings the start options back; start, and it is dealt.
  if (score != nullptr) ASSERT_TRUE(drive::ClickControl(GetDlgItem(score, IDOK), true));
  EXPECT_GE(StartAndWaitForTheDeal(view, L"kestova_e2e_next_deal.png"), 0) << "the next hand was not dealt";
}

// The same hand played by the player: every own discard is a real mouse click on the tile apart
// (or, after a claim, the last tile of the row) and every claim offered is taken by a click on
// its button, to the end of the hand; the server refused nothing.
TEST_F(KestovaEndToEnd, AWholeHandPlayedByClicksOnTheHandAndTheClaimButtons) {
  const char* seedText = std::getenv("KESTOVA_E2E_SEED");
  // The seeded wall of seed 4 offers the own chair claims during the hand.
  HWND kestova = SitAndOpen(seedText != nullptr ? std::atoi(seedText) : 4);
  ASSERT_NE(kestova, nullptr) << Boxes() << drive::ReadUnixFile(base_ + ".record");
  HWND view = GetDlgItem(kestova, kViewId);
  ASSERT_NE(view, nullptr);
  SetForegroundWindow(kestova);
  ASSERT_GE(StartAndWaitForTheDeal(view, L"kestova_e2e_clicks_deal.png"), 0) << "the dealt hand never showed";
  RECT client{};
  GetClientRect(view, &client);
  const kestova::tagKestovaLayout l = kestova::LayoutKestova(client.right, client.bottom, kestova::tagKestovaMetrics{});
  mahjong::CHandControl hand(mahjong::RULES_KESTOVA);
  hand.SetPosition(l.handAnchor.x, l.handAnchor.y, 1, 2);
  const mahjong::tagTablePoint o = hand.GetOrigin();
  const mahjong::tagHandMetrics& m = hand.Metrics();
  // The tile apart, and the row's last tile; clicked in their lower half, below any raise.
  POINT apart{o.x + m.drawnX + m.pitch / 2, o.y + m.height - 20};
  POINT last{o.x + m.rowRight - m.pitch / 2, o.y + m.height - 20};
  ClientToScreen(view, &apart);
  ClientToScreen(view, &last);
  int claims = 0, tries = 0;
  HWND score = nullptr;
  const DWORD began = GetTickCount();
  while ((score = ScorePanelOf(pid_)) == nullptr && !IsWindowVisible(GetDlgItem(view, kSnapshot)) &&
         GetTickCount() - began < 150000) {
    bool claimed = false;
    for (WORD id : kClaimButtons) {
      if (claimed || !IsWindowVisible(GetDlgItem(view, id))) continue;
      if (claims == 0) {
        // The first offer, photographed: the pass button always stands at the row's end.
        drive::tagRgbImage offer;
        EXPECT_TRUE(Shoot(view, L"kestova_e2e_claim.png", offer));
        RECT pass{};
        GetWindowRect(GetDlgItem(view, kPass), &pass);
        MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&pass), 2);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(view, kPass)));
        EXPECT_GT(pass.left, client.right / 2) << "the pass button stands right of the centre";
      }
      ClickButton(GetDlgItem(view, id));
      claimed = true;
      ++claims;
      WaitFor([&] { return !IsWindowVisible(GetDlgItem(view, id)); }, 3000);
    }
    if (claimed) continue;
    ClickAt(++tries % 2 == 0 ? apart : last);
    Sleep(150);
  }
  ASSERT_TRUE(score != nullptr || IsWindowVisible(GetDlgItem(view, kSnapshot))) << "no hand end\n" << peer_.ReadLog();
  drive::tagRgbImage image;
  EXPECT_TRUE(Shoot(view, L"kestova_e2e_clicks_end.png", image));
  const int discards = CountRecorded(" 100 1 1 ");
  std::printf("[ CLICKS ] %d discards and %d claims sent by clicks\n", discards, claims);
  EXPECT_GT(discards, 3) << drive::ReadUnixFile(base_ + ".record");
  const int claimed = CountRecorded(" 100 3 4 ") - CountRecorded(" 100 3 4 00000000");
  EXPECT_GE(claims, 1) << "no claim was offered in the seeded hand";
  EXPECT_GE(claimed, claims) << "every clicked claim went out";
  std::wstring messages;
  EXPECT_TRUE(drive::GetControlText(GetDlgItem(kestova, 101), messages));
  const std::string lines = winui::WideToGbk(messages);
  for (const char* refused : {"你没有这张牌", "出此牌不符合游戏规则!", "出牌数据不对", "还没有轮到你出牌"})
    EXPECT_EQ(lines.find(refused), std::string::npos) << refused << "\n" << winui::WideToUtf8(messages);
}

// A watcher looks on at a table the automatic players play: Kestova starts in look-on mode and
// shows the hand as it stands (the watched hand as backs, the discards, the walls), no claim
// buttons and no start options.
TEST_F(KestovaEndToEnd, AWatcherEnteringMidHandSeesTheTable) {
  StartKestovaPeer();
  ASSERT_NO_FATAL_FAILURE(LogOnAndEnter("麻将", "麻将房"));
  HWND kestova = nullptr;
  ASSERT_NO_FATAL_FAILURE(LookOnAtTable1([&](DWORD ms) { return OpenProgram(ms); }, &kestova));
  HWND view = GetDlgItem(kestova, kViewId);
  ASSERT_NE(view, nullptr);
  drive::tagRgbImage image;
  const bool seen = DiscardsShow(view, L"kestova_e2e_watch.png", image);
  EXPECT_TRUE(seen) << "no discards showed";
  EXPECT_FALSE(OwnHandShown(image)) << "the watched hand shows backs to a watcher nobody allowed";
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(view, kPass))) << "a watcher gets no claim buttons";
  EXPECT_EQ(StartOptionsOf(pid_), nullptr) << "a watcher gets no start options";
}

}  // namespace
