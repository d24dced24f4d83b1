// Halvista.exe and RaVedor.exe against a harness lobby side (the lobby's real rendezvous block,
// process start and copy-data channel) with the peer's own Shengji table in this process: the
// program's requests go to the table, the table's messages to the program, and a whole game is
// played on trustee against three automatic players. Screenshots at the calling, the bottom,
// mid-trick and the score window are checked at the layout's places.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cards/shengji/game/shengji_layout.h"
#include "cards/shengji/game/shengji_protocol.h"
#include "lobby/channel/win/client_process.h"
#include "platform/kaldris/game_frame.h"
#include "lobby/channel/win/testing/game_client_harness.h"
#include "platform/winui/program_info.h"
#include "platform/winui/text.h"
#include "platform/winui/wnd.h"
#include "tools/drive/png_image.h"
#include "tools/drive/win/drive.h"
#include "tools/peer/game_table.h"
#include "tools/peer/sj_game.h"
#include "wire/frame_messages.h"

namespace {

using namespace clientharness;
using namespace shengji;

// Runs as a dynamic initialiser before main, so C runtime errors already go to stderr when the
// first test starts. A message box would hold an unattended run until someone closed it. The comma
// expression throws away the old mode and leaves 0.
const int kErrorModeSet = (_set_error_mode(_OUT_TO_STDERR), 0);
constexpr DWORD kOwnId = 1001;
constexpr DWORD kWatcherId = 1009;

// The banker badge's red and the banners' yellow, as the pictures are drawn.
bool IsBadgeRed(std::uint32_t rgb) {
  // The pixel is 0xRRGGBB: red in bits 16 to 23, blue in the lowest byte.
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  // The bounds are exclusive. 0xC83C1E (200, 60, 30) counts, while pure red (255, 0, 0) fails
  // twice, since red must stay below 230 and green above 35.
  return r > 170 && r < 230 && g > 35 && g < 90 && b < 60;
}
bool IsBannerYellow(std::uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  // The upper limits on green and blue keep white out: (240, 220, 120) counts, but (255, 255, 255)
  // fails on both, so white pixels add nothing to a banner's count.
  return r > 225 && g > 200 && g < 245 && b > 80 && b < 160;
}
// The rectangle is half open: `right` and `bottom` are not examined, so a box from x to x + 39 and
// y to y + 39 covers 1521 pixels. Coordinates go to the shot as given, without clipping.
int ColourCount(const tagShot& shot, int left, int top, int right, int bottom, bool (*is)(std::uint32_t)) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) n += is(shot.At(x, y)) ? 1 : 0;
  return n;
}

// `exe` is what gets launched and `edition` is what the table in this process plays, so the two
// must belong together. `tag` begins the screenshot names.
struct tagProgram {
  const char* exe;
  EShjEdition edition;
  const wchar_t* tag;
};

// A second lobby side for a watcher of the table: its own rendezvous block, channel and roster.
struct tagWatcherSide : tagLobbySide {
  explicit tagWatcherSide(const std::wstring& folder) : tagLobbySide(folder) {}
  // Messages from the table to the watcher, added by CHost::SendToUser and handed to the watcher's
  // channel, then cleared, by Turn.
  std::vector<tagServerMessage> inbox;
  // Index of the first entry of link.sent that Turn has not handled yet.
  std::size_t forwarded = 0;
  // Stays null until Turn sees the program's first GF_INFO_REQUEST; LaunchWatcher waits for
  // `view`, which is looked up at the same moment.
  HWND client = nullptr;
  HWND view = nullptr;
};

// Test names print the program, not the record's bytes.
void PrintTo(const tagProgram& p, std::ostream* os) { *os << p.exe; }

// Joins three parties in one process: the lobby side, the program it launched and the table.
// Messages move between them only inside Turn, so a test that waits without Turn, Settle or
// RunUntil stops the game. Tests read the table's state through m_game and the program's through
// its windows.
class ShengjiProgramTest : public ::testing::TestWithParam<tagProgram> {
 protected:
  // The table's way out. Messages are queued here and delivered later by Turn, so the table's
  // calls do not go straight into the client channel while the table is still at work.
  class CHost : public peer::ITableHost {
   public:
    explicit CHost(ShengjiProgramTest& test) : m_test(test) {}
    void SendToUser(DWORD userId, WORD main, WORD sub, const void* body, WORD size) override {
      // The body is copied because the queued message outlives this call.
      const std::vector<BYTE> bytes(static_cast<const BYTE*>(body), static_cast<const BYTE*>(body) + size);
      // Messages for users 1002 to 1004 match neither test and are dropped; those chairs have no
      // program here.
      if (userId == kOwnId) m_test.m_toClient.push_back({main, sub, bytes});
      if (userId == kWatcherId && m_test.m_watcher) m_test.m_watcher->inbox.push_back({main, sub, bytes});
    }
    // The three notices are ignored because the tests poll m_game for the same facts.
    void OnTablePlaying(WORD, bool) override {}
    void OnUserReady(WORD, DWORD) override {}
    void OnGameScores(WORD, const std::vector<LONG>&) override {}

   private:
    ShengjiProgramTest& m_test;
  };

  void SetUp() override {
    // The own user is seated but not ready, so the game waits for the start button; the other
    // three are ready from the beginning.
    const std::vector<tagUserData> users = {User(kOwnId, "自己", 3, 0, PLAYER_SEATED), User(1002, "下家", 3, 1, PLAYER_READY),
                                            User(1003, "对家", 3, 2, PLAYER_READY), User(1004, "上家", 3, 3, PLAYER_READY)};
    // The number depends on the process id, which helps runs side by side to differ. It lies in
    // 9000 to 12999, and the watcher's in 13000 to 16999, so the two sides of one test cannot get
    // the same one.
    ASSERT_NO_FATAL_FAILURE(m_side.Open("lobby frame", "room", WORD(9000 + GetCurrentProcessId() % 4000), kOwnId,
                                        Room(GetParam().exe, 102, 4, 1, 4, "升级"), users));
    peer::tagSjOptions options;
    options.edition = GetParam().edition;
    options.seed = 11;
    // The waiting limits in the tests have to cover a game at these delays; longer ones here need
    // longer limits there.
    options.thinkMs = 60;
    options.trickPauseMs = 60;
    m_table = std::make_unique<peer::CGameTable>(3, 4, m_host);
    auto module = std::make_unique<peer::CSjGame>(*m_table, options);
    // The raw pointer is taken before the unique_ptr is moved away. From then on the table side
    // owns the module and m_game merely looks at it.
    m_game = module.get();
    m_table->SetModule(std::move(module));
    m_table->SetStartDelays(200, 200);
    m_table->Advance(GetTickCount());
  }

  void TearDown() override {
    // The watcher exists in one test only, hence the check; its side is closed before the main
    // one.
    if (m_watcher) m_watcher->Close();
    m_side.Close();
  }

  // A watcher of chair 0 comes to the table with the program of its own lobby side.
  void LaunchWatcher() {
    // Must exist before LookOn: SendToUser drops the watcher's messages while m_watcher is null,
    // and the table's first answers would be lost.
    m_watcher = std::make_unique<tagWatcherSide>(Folder());
    tagWatcherSide& w = *m_watcher;
    // The watcher is listed at chair 0 together with the player it watches. The players are given
    // as playing, so this is to be called while a game runs.
    const std::vector<tagUserData> users = {User(kWatcherId, "看客", 3, 0, PLAYER_WATCHING), User(kOwnId, "自己", 3, 0, PLAYER_PLAYING),
                                            User(1002, "下家", 3, 1, PLAYER_PLAYING), User(1003, "对家", 3, 2, PLAYER_PLAYING),
                                            User(1004, "上家", 3, 3, PLAYER_PLAYING)};
    ASSERT_NO_FATAL_FAILURE(w.Open("watcher frame", "watcher room", WORD(13000 + GetCurrentProcessId() % 4000), kWatcherId,
                                   Room(GetParam().exe, 102, 4, 1, 4, "升级"), users));
    ASSERT_TRUE(m_table->LookOn(kWatcherId, 0));
    ASSERT_EQ(w.channel.LaunchGameClient(), LAUNCH_STARTED);
    ASSERT_TRUE(RunUntil([&] { return w.view != nullptr; }, 20000)) << "the watcher's program never started";
  }

  // One turn of the wire both ways, and the table's time.
  void Turn() {
    // The order within a turn matters: pump, hand the program's requests to the table, let the
    // table's time pass, then deliver what the table sent. Replies to a request thus reach the
    // program's channel in the same turn.
    PumpOnce(15);
    for (std::size_t i = m_forwarded; i < m_link.sent.size(); ++i) {
      const tagServerMessage& m = m_link.sent[i];
      if (m.main == 100) {
        // A refused request is counted and still recorded below, so m_requests holds what the
        // program sent, not what the table accepted.
        if (!m_table->OnGameMessage(kOwnId, m.sub, m.body.data(), WORD(m.body.size()))) ++m_refused;
        m_requests.push_back(m.sub);
      } else if (m.main == frame::GF_MAIN_FRAME) {
        m_table->OnFrameMessage(kOwnId, m.sub, m.body.data(), WORD(m.body.size()));
      }
    }
    // Everything up to here has been handled; the next turn starts after it. Whoever clears
    // m_link.sent must set this back to 0 as well.
    m_forwarded = m_link.sent.size();
    if (m_watcher) {
      tagWatcherSide& w = *m_watcher;
      for (std::size_t i = w.forwarded; i < w.link.sent.size(); ++i) {
        const tagServerMessage& m = w.link.sent[i];
        // Counted but not passed to the table; the watcher test expects the count to stay 0.
        if (m.main == 100) ++m_watcherGameSends;
        if (m.main == frame::GF_MAIN_FRAME) m_table->OnFrameMessage(kWatcherId, m.sub, m.body.data(), WORD(m.body.size()));
        // The info request shows that the program has finished its start, so its window can be
        // asked for. If the channel still has no window, client stays null and a later info
        // request tries again.
        if (m.main == frame::GF_MAIN_FRAME && m.sub == frame::GF_INFO_REQUEST && w.client == nullptr) {
          w.client = reinterpret_cast<HWND>(static_cast<UINT_PTR>(w.channel.GetClientWindow()));
          if (w.client != nullptr) w.view = GetDlgItem(w.client, kViewId);
        }
      }
      w.forwarded = w.link.sent.size();
      // The queue is delivered and then emptied in one go. Nothing may append to it during the
      // loop, as growth of the vector would invalidate the iteration.
      for (const tagServerMessage& m : w.inbox) w.channel.OnGameGroupMessage(m.main, m.sub, m.body.data(), WORD(m.body.size()));
      w.inbox.clear();
    }
    // Time reaches the table through this call, so skipping it freezes the automatic players while
    // the requests above still get through.
    if (!m_holdTable) m_table->Advance(GetTickCount());
    for (const tagServerMessage& m : m_toClient) m_channel.OnGameGroupMessage(m.main, m.sub, m.body.data(), WORD(m.body.size()));
    m_toClient.clear();
  }
  // Lets the program draw what it was sent.
  void Settle(DWORD ms = 500) {
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32 ms.
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) Turn();
  }
  // Returns at once when `done` already holds, and tests it again after each turn before looking
  // at the clock. `done` may itself call Settle, as the card row test does; the limit is not
  // checked during that time, so the wait can run past `ms`.
  bool RunUntil(const std::function<bool()>& done, DWORD ms) {
    const DWORD start = GetTickCount();
    while (!done()) {
      if (GetTickCount() - start > ms) return false;
      Turn();
    }
    return true;
  }

  // A failed ASSERT leaves only this function, so each caller has to check HasFatalFailure before
  // it uses m_client or m_view.
  void Launch() {
    ASSERT_EQ(m_channel.LaunchGameClient(), LAUNCH_STARTED);
    // The search covers all of m_link.sent. Before a second launch the list must be cleared, or
    // the earlier start's info request would satisfy this at once.
    ASSERT_TRUE(RunUntil([&] {
      for (const tagServerMessage& m : m_link.sent)
        if (m.main == frame::GF_MAIN_FRAME && m.sub == frame::GF_INFO_REQUEST) return true;
      return false;
    }, 20000)) << GetParam().exe << " never finished its start";
    // The channel gives the window as an integer; the step through UINT_PTR brings it to pointer
    // width before it becomes a handle.
    m_client = reinterpret_cast<HWND>(static_cast<UINT_PTR>(m_channel.GetClientWindow()));
    ASSERT_NE(m_client, nullptr);
    m_view = GetDlgItem(m_client, kViewId);
    ASSERT_NE(m_view, nullptr);
    // Raised without moving or resizing, so that other windows do not cover it in the screenshots
    // or take the real mouse clicks.
    SetWindowPos(m_client, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RECT client{};
    GetClientRect(m_view, &client);
    m_cx = client.right;
    m_cy = client.bottom;
  }

  // GetDlgItem finds a child of any window by its id, not just of dialogs. For an unknown id it
  // gives null, which Visible and Enabled report as false.
  HWND Child(WORD id) const { return GetDlgItem(m_view, id); }
  bool Visible(WORD id) const { return IsWindowVisible(Child(id)) != FALSE; }
  bool Enabled(WORD id) const { return IsWindowEnabled(Child(id)) != FALSE; }

  // Declared ahead of the three references below, which bind to its parts; members are initialised
  // in declaration order.
  tagLobbySide m_side{Folder()};
  CUserRoster& m_roster = m_side.roster;
  CLinkRecorder& m_link = m_side.link;
  CGameClientChannel& m_channel = m_side.channel;
  // Stands before m_table, which is built with a reference to it: members are destroyed in reverse
  // order, so the table goes first.
  CHost m_host{*this};
  std::unique_ptr<peer::CGameTable> m_table;
  peer::CSjGame* m_game = nullptr;
  std::vector<tagServerMessage> m_toClient;
  std::size_t m_forwarded = 0;
  std::vector<WORD> m_requests;
  int m_refused = 0;
  // While set the table's clocks stand still: the automatic players wait, requests are still taken.
  bool m_holdTable = false;
  std::unique_ptr<tagWatcherSide> m_watcher;
  int m_watcherGameSends = 0;
  HWND m_client = nullptr;
  HWND m_view = nullptr;
  int m_cx = 0;
  int m_cy = 0;
};

TEST_P(ShengjiProgramTest, AWholeGameOnTrusteeAgainstTheAutomaticPlayers) {
  const std::wstring tag = GetParam().tag;
  // The own user takes chair 0 before the program starts, so the table already knows the player
  // when the first frame message arrives.
  ASSERT_TRUE(m_table->SitDown(kOwnId, 0));
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(RunUntil([&] { return Visible(100); }, 5000)) << "the free scene shows the start button";
  for (WORD id : {200, 201, 202, 203}) EXPECT_TRUE(Visible(id)) << "side button " << id;
  EXPECT_FALSE(Visible(101));
  // The comma runs Settle first, so the shot shows the drawn scene. This empty table is also the
  // baseline for the colour checks further down.
  const tagShot free = (Settle(), Shoot(m_view, tag + L"_free"));
  ASSERT_TRUE(free.ok);
  // The side buttons in their row from the right edge, the start button in the middle.
  tagShjMetrics m;
  m.cx = m_cx;
  m.cy = m_cy;
  const RECT side = ChildRect(m_view, Child(200));
  // The layout is computed from the buttons' real sizes and the view's client area, then compared
  // with where the program put them. Control sizes are thus not repeated as constants here.
  m.sideButton = {side.right - side.left, side.bottom - side.top};
  const RECT start = ChildRect(m_view, Child(100));
  m.start = {start.right - start.left, start.bottom - start.top};
  const tagShjLayout L = ComputeShjLayout(m);
  EXPECT_EQ(L.start.x, start.left);
  EXPECT_EQ(L.start.y, start.top);
  EXPECT_EQ(L.side[SHJ_SIDE_SHOW_BOTTOM].x, side.left);
  EXPECT_EQ(L.side[SHJ_SIDE_TRUSTEE].x, ChildRect(m_view, Child(203)).left);

  ASSERT_TRUE(drive::ClickControl(Child(100), true));
  ASSERT_TRUE(RunUntil([&] { return m_game->Playing(); }, 10000)) << "the start button readies the player";
  ASSERT_TRUE(RunUntil([&] { return Enabled(203); }, 5000));
  ASSERT_TRUE(drive::ClickControl(Child(203), true));
  ASSERT_TRUE(RunUntil([&] { return m_game->Trustee(0); }, 5000)) << "the trustee button";

  // The calling: the call bar above the hand, the dealt cards in the hand row.
  ASSERT_TRUE(RunUntil([&] { return m_game->DealtCount() >= 20 || m_game->GameStatus() != SHJ_STATUS_CALLING; }, 20000));
  const tagShot calling = (Settle(), Shoot(m_view, tag + L"_calling"));
  ASSERT_TRUE(calling.ok);
  // Asked again because Settle ran the table for another half second and the calling may be over
  // by now; then there is no bar to check.
  if (m_game->GameStatus() == SHJ_STATUS_CALLING) {
    EXPECT_TRUE(Visible(11)) << "the call bar";
    const RECT bar = ChildRect(m_view, Child(11));
    // A copy of the metrics with the bar's real size added, since its place is worked out from
    // that size.
    tagShjMetrics mm = m;
    mm.callBar = {bar.right - bar.left, bar.bottom - bar.top};
    EXPECT_EQ(ComputeShjLayout(mm).callBar.x, bar.left);
    EXPECT_EQ(ComputeShjLayout(mm).callBar.y, bar.top);
  }
  const RECT hand = ChildRect(m_view, Child(60));
  // The anchor is the middle of the row's bottom edge: a row from x 100 to 500 must have hand.x at
  // 300, however many cards it holds.
  EXPECT_EQ(L.hand.x, (hand.left + hand.right) / 2) << "the hand row is centred on its anchor";
  EXPECT_EQ(L.hand.y, hand.bottom) << "and stands on it";
  // Samples a strip 50 pixels high, from 60 to 10 above the row's bottom edge, and wants more than
  // 40 percent of it white.
  EXPECT_GT(WhiteShare(calling, hand.left + 2, hand.bottom - 60, hand.right - 4, hand.bottom - 10), 0.4)
      << "card faces in the hand";

  ASSERT_TRUE(RunUntil([&] { return m_game->Round().Phase() == peer::enSjPhase::Burying; }, 40000));
  m_holdTable = true;  // an automatic banker would bury before the picture
  const tagShot bottom = (Settle(), Shoot(m_view, tag + L"_bottom"));
  ASSERT_TRUE(bottom.ok);
  {
    // The banker's mark at the banker's seat; the others wait under the centred banner.
    const WORD bankerSeat = ViewSeatOfChair(m_game->Round().Banker(), 0, 4);
    ASSERT_LT(bankerSeat, 4);
    const tagShjPoint b = L.seats[bankerSeat].banker;
    // Of the 1521 pixels in the badge's box about a third must be red; the same box in the free
    // scene must stay below 100, so the background alone cannot pass.
    EXPECT_GT(ColourCount(bottom, b.x, b.y, b.x + 39, b.y + 39, IsBadgeRed), 500) << "the banker's mark";
    EXPECT_LT(ColourCount(free, b.x, b.y, b.x + 39, b.y + 39, IsBadgeRed), 100);
    // The table's phase when the picture was taken (nothing reaches the program in between).
    const peer::enSjPhase phase = m_game->Round().Phase();
    // A 220 by 44 banner centred in the view and raised by 50. For a view of 1000 by 700, bx is
    // 390 and by is 328 - 50 = 278.
    const int bx = (m_cx - 220) / 2, by = (m_cy - 44) / 2 - 50;
    // The phase can have moved on although the clocks stand still, because the own program's
    // requests are still taken. So the check follows the phase found; with chair 0 as banker there
    // is no bury wait to look for.
    if (phase == peer::enSjPhase::Burying && !m_game->Round().Buried() && m_game->Round().Banker() != 0) {
      EXPECT_GT(ColourCount(bottom, bx, by, bx + 220, by + 44, IsBannerYellow), 60) << "the bury-wait banner";
      EXPECT_FALSE(Visible(103)) << "no bury button but the banker's";
    }
    if (phase == peer::enSjPhase::Counter)
      EXPECT_GT(ColourCount(bottom, bx, by + 50, bx + 220, by + 94, IsBannerYellow), 60) << "the wait-counter banner";
    // One area from by to by + 94 covers both banner places, 50 pixels apart, in the free scene.
    EXPECT_LT(ColourCount(free, bx, by, bx + 220, by + 94, IsBannerYellow), 20);
    std::printf("[ BOTTOM ] phase %d, banker chair %u\n", int(phase), unsigned(m_game->Round().Banker()));
  }
  // Without this the automatic players would not move again and the waits below would run out.
  m_holdTable = false;
  // Besides three finished tricks, the leader must have played to the current one, so the picture
  // is not aimed at the empty table between tricks.
  ASSERT_TRUE(RunUntil([&] { return m_game->Round().Tricks() >= 3 && m_game->Round().TrickCount(m_game->Round().Leader()) > 0; },
                       60000));
  const tagShot trick = (Settle(), Shoot(m_view, tag + L"_trick"));
  ASSERT_TRUE(trick.ok);
  // A seat row shows the cards played to the trick.
  bool seatShows = false;
  // One seat with cards is enough: play goes on during Settle, so which seats have played by the
  // time of the shot is not fixed. A row of zero width is skipped.
  for (WORD s = 0; s < 4; ++s) {
    const RECT r = ChildRect(m_view, Child(20 + s));
    if (r.right - r.left > 0 && WhiteShare(trick, r.left + 2, r.top + 10, r.right - 2, r.bottom - 10) > 0.3) seatShows = true;
  }
  EXPECT_TRUE(seatShows) << "a seat row shows its played cards";

  ASSERT_TRUE(RunUntil([&] { return m_game->GamesPlayed() == 1; }, 120000)) << "the game never ended";
  ASSERT_TRUE(RunUntil([&] { return Visible(10); }, 10000)) << "the score window";
  const RECT score = ChildRect(m_view, Child(10));
  EXPECT_EQ((m_cx - (score.right - score.left)) / 2, score.left);
  // For a view 700 pixels high the window's top must be at 346 - 200 = 146.
  EXPECT_EQ((m_cy - 8) / 2 - 200, score.top);
  const tagShot end = (Settle(), Shoot(m_view, tag + L"_score"));
  ASSERT_TRUE(end.ok);
  // The same point, 20 pixels inside the window's corner, must differ from the free scene;
  // visibility alone would not show that anything was painted.
  EXPECT_NE(free.At(score.left + 20, score.top + 20), end.At(score.left + 20, score.top + 20)) << "the score window is drawn";
  // Its formula line and the own row: the panel's text is drawn over the panel colour.
  int text = 0;
  // The line's area is 282 by 18 pixels, 5076 in all; more than 30 near-white ones are taken as
  // text.
  for (int x = score.left + 25; x < score.left + 307; ++x)
    for (int y = score.top + 166; y < score.top + 184; ++y) text += NearWhite(end.At(x, y));
  EXPECT_GT(text, 30) << "the points formula";
  EXPECT_TRUE(Visible(100)) << "the start button for the next game";
  EXPECT_EQ(0, m_refused) << "every request the program sent was one the server takes";
  EXPECT_GT(std::count(m_requests.begin(), m_requests.end(), SHJ_REQ_PLAY), 5);
  EXPECT_FALSE(m_game->Trustee(0)) << "trustee ends with the game";
}

// A visible top-level dialog with this title (GBK), or null.
HWND FindDialog(const char* title) {
  // #32770 is the system's class for dialogs. The match rests on class and title, not on the
  // process, and a hidden dialog counts as absent.
  drive::tagWindowQuery query;
  query.className = L"#32770";
  query.title = winui::GbkToWide(title);
  HWND found = drive::FindTopWindow(query);
  return found != nullptr && IsWindowVisible(found) ? found : nullptr;
}

// A real mouse click at a point of a window's client area.
void ClickAt(HWND hwnd, POINT client) {
  // Real input goes to whatever window lies under the cursor, so `hwnd` must be uncovered at this
  // point. SendInput just queues the click; callers run Settle before looking at its effect.
  ClientToScreen(hwnd, &client);
  SetCursorPos(client.x, client.y);
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, inputs, sizeof(INPUT));
}

TEST_P(ShengjiProgramTest, ALeaveRequestTheOthersGrantEndsTheGame) {
  ASSERT_TRUE(m_table->SitDown(kOwnId, 0));
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(RunUntil([&] { return Visible(100); }, 5000));
  ASSERT_TRUE(drive::ClickControl(Child(100), true));
  // The leave button is awaited together with a running game, because the request is meant for a
  // game in play.
  ASSERT_TRUE(RunUntil([&] { return m_game->Playing() && Enabled(201); }, 10000)) << "the leave button";
  ASSERT_TRUE(drive::ClickControl(Child(201), true));
  HWND dialog = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (dialog = FindDialog("请求离开：")) != nullptr; }, 5000)) << "the leave request dialog";
  // Fills in the reason before OK sends the request.
  ASSERT_TRUE(drive::SetControlText(GetDlgItem(dialog, 1010), L"家里有事"));
  ASSERT_TRUE(drive::ClickControl(GetDlgItem(dialog, IDOK), true));
  // The three automatic players agree: the game ends with no score.
  ASSERT_TRUE(RunUntil([&] { return m_game->LeavesGranted() == 1; }, 5000)) << "the request reached the table";
  EXPECT_FALSE(m_game->Playing());
  // A game left by agreement gives four zeros, one per chair, yet the score window must still
  // open.
  EXPECT_EQ(std::vector<LONG>(4, 0), m_game->LastScores());
  EXPECT_TRUE(RunUntil([&] { return FindDialog("请求离开：") == nullptr; }, 3000)) << "the dialog went with its OK";
  ASSERT_TRUE(RunUntil([&] { return Visible(10); }, 5000)) << "the score window";
  Settle();
  EXPECT_FALSE(Enabled(201)) << "no second request";
}

// RaVedor played by the player's own clicks: the lowest card of the hand row picked by a real
// mouse click on the row, played when the rules let it, else the prompt's play; the bottom
// buried by its button.
TEST_P(ShengjiProgramTest, AWatcherEntersMidGameAndFollowsItToTheEnd) {
  ASSERT_TRUE(m_table->SitDown(kOwnId, 0));
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(RunUntil([&] { return Visible(100); }, 5000));
  ASSERT_TRUE(drive::ClickControl(Child(100), true));
  ASSERT_TRUE(RunUntil([&] { return Enabled(203) && m_game->Playing(); }, 10000));
  // With trustee on, chair 0 plays by itself, so the watched hand keeps shrinking without clicks
  // from the test.
  ASSERT_TRUE(drive::ClickControl(Child(203), true));
  // Four finished tricks make sure the watcher's first view is a game under way, not a deal.
  ASSERT_TRUE(RunUntil([&] { return m_game->Round().Tricks() >= 4; }, 60000));
  LaunchWatcher();
  ASSERT_FALSE(HasFatalFailure());
  tagWatcherSide& w = *m_watcher;
  SetWindowPos(w.client, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Settle(800);
  // The watched chair's hand and the table as they stand; nothing of the player's own to press.
  HWND hand = GetDlgItem(w.view, 60);
  const RECT row = ChildRect(w.view, hand);
  // Read straight after the row was measured, with no turn between, so the count and the width
  // belong to about the same moment.
  const int cards = m_game->Round().Count(0);
  // The 80 pixels hold for two cards or more; with fewer left, any width above 0 will do.
  EXPECT_GT(row.right - row.left, cards > 1 ? 80 : 0) << "the watched hand is shown";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w.view, 203))) << "no trustee for a watcher";
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(w.view, 101))) << "no play button for a watcher";
  tagShot seen;
  seen = (Settle(), Shoot(w.view, std::wstring(GetParam().tag) + L"_watcher"));
  ASSERT_TRUE(seen.ok);
  ASSERT_TRUE(RunUntil([&] { return m_game->GamesPlayed() == 1; }, 120000)) << "the game never ended";
  ASSERT_TRUE(RunUntil([&] { return IsWindowVisible(GetDlgItem(w.view, 10)) != FALSE; }, 10000))
      << "the watcher sees the score window";
  EXPECT_EQ(0, m_watcherGameSends) << "a watcher sends nothing";
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(w.view, 100))) << "no start button for a watcher";
}

// The tooltip windows of a process, visible or not.
std::vector<HWND> TooltipsOf(DWORD process) {
  // EnumWindows takes a plain callback, so the lambda can capture nothing; the process id and the
  // result list travel through LPARAM in this struct.
  struct tagFind {
    DWORD process;
    std::vector<HWND> found;
  } find{process, {}};
  EnumWindows(
      [](HWND hwnd, LPARAM lParam) WINAPI -> BOOL {
        auto& f = *reinterpret_cast<tagFind*>(lParam);
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        wchar_t cls[64] = {};
        GetClassNameW(hwnd, cls, 64);
        // Hidden tooltips are taken too: a tip window is normally not shown until the mouse rests
        // on a tool.
        if (pid == f.process && lstrcmpiW(cls, TOOLTIPS_CLASSW) == 0) f.found.push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.found;
}

// Every tool of a tooltip in another process: the tool's window and its text, read through a
// page of the other process's memory.
std::vector<std::pair<HWND, std::wstring>> ToolsOf(HWND tooltip, HANDLE process) {
  std::vector<std::pair<HWND, std::wstring>> tools;
  // The tooltip messages carry pointers that the system does not translate between processes, so
  // they must point into the tooltip's own memory. The page holds the TOOLINFOW at offset 0 and
  // the text from 1024. The raw struct is copied, so both processes need the same pointer width.
  BYTE* remote = static_cast<BYTE*>(VirtualAllocEx(process, nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (remote == nullptr) return tools;
  const LRESULT count = SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    TOOLINFOW info = {};
    info.cbSize = sizeof(info);
    info.lpszText = reinterpret_cast<LPWSTR>(remote + 1024);
    const wchar_t none[1] = {0};
    // Starts each round with an empty text, so a tool that yields none does not show the previous
    // tool's tip.
    WriteProcessMemory(process, remote + 1024, none, sizeof(none), nullptr);
    if (!WriteProcessMemory(process, remote, &info, sizeof(info), nullptr)) break;
    // A tool that cannot be read is skipped, while a failed memory copy ends the loop; either way
    // the page is freed below.
    if (!SendMessageW(tooltip, TTM_ENUMTOOLSW, WPARAM(i), reinterpret_cast<LPARAM>(remote))) continue;
    if (!ReadProcessMemory(process, remote, &info, sizeof(info), nullptr)) break;
    // The struct came back from the tooltip, which may have changed the text pointer; it is aimed
    // at the page's text area again before the text is fetched.
    info.lpszText = reinterpret_cast<LPWSTR>(remote + 1024);
    WriteProcessMemory(process, remote, &info, sizeof(info), nullptr);
    SendMessageW(tooltip, TTM_GETTEXTW, 255, reinterpret_cast<LPARAM>(remote));
    wchar_t text[256] = {};
    // Reads 510 bytes, that is 255 characters, into a zeroed array of 256, so the last element
    // stays as the terminator.
    ReadProcessMemory(process, remote + 1024, text, sizeof(text) - sizeof(wchar_t), nullptr);
    tools.emplace_back(reinterpret_cast<HWND>(info.uId), text);
  }
  // MEM_RELEASE requires a size of 0 and frees the whole allocation.
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  return tools;
}

TEST_P(ShengjiProgramTest, TheSideButtonsCarryTheirTipsAndTheRowsTheHandCursor) {
  ASSERT_TRUE(m_table->SitDown(kOwnId, 0));
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  DWORD pid = 0;
  GetWindowThreadProcessId(m_client, &pid);
  // The three memory rights are what ToolsOf needs to allocate, write and read in the program's
  // process.
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION,
                               FALSE, pid);
  ASSERT_NE(process, nullptr);
  std::vector<std::pair<WORD, std::string>> seen;
  for (HWND tooltip : TooltipsOf(pid))
    for (const auto& tool : ToolsOf(tooltip, process))
      if (GetParent(tool.first) == m_view) seen.emplace_back(WORD(GetDlgCtrlID(tool.first)), winui::WideToGbk(tool.second));
  CloseHandle(process);
  // Windows and tools come in no promised order; sorting by control id makes the list comparable
  // with `want`. An extra or doubled tip still fails the comparison.
  std::sort(seen.begin(), seen.end());
  const std::vector<std::pair<WORD, std::string>> want = {
      {200, "查看底牌"}, {201, "请求离开"}, {202, "显示上一轮出牌"}, {203, "开始（停止）托管"}};
  EXPECT_EQ(want, seen) << "one tip for each side button and none for the others";

  // The program's own hand cursor, with its hot spot at the fingertip.
  const std::wstring exe = Folder() + winui::GbkToWide(GetParam().exe);
  // Opened as a data file: the resources can be read, but none of the program's code runs in the
  // test.
  HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(149), reinterpret_cast<LPCWSTR>(RT_GROUP_CURSOR)), nullptr);
  HCURSOR hand = static_cast<HCURSOR>(LoadImageW(module, MAKEINTRESOURCEW(149), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
  ASSERT_NE(hand, nullptr) << "cursor 149";
  ICONINFO info = {};
  ASSERT_TRUE(GetIconInfo(hand, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(6u, info.xHotspot);
  EXPECT_EQ(0u, info.yHotspot);
  // GetIconInfo makes new bitmaps that belong to the caller, so both are deleted here, apart from
  // the cursor itself.
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  DestroyCursor(hand);
  FreeLibrary(module);
}

// The settings dialog of the system menu, its choices made, then read back from a new start of
// the program: the spacing is kept, watching is sent to the table at once.
TEST_P(ShengjiProgramTest, TheSettingsDialogKeepsItsChoicesOverARestart) {
  ASSERT_TRUE(m_table->SitDown(kOwnId, 0));
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  // Gives null if the dialog does not appear within five seconds; each caller asserts on that.
  auto open = [&]() -> HWND {
    HWND dialog = nullptr;
    // Posted rather than sent: a sent message would hold this thread until the program's handler
    // returned, and no Turn could run meanwhile.
    PostMessageW(m_client, WM_SYSCOMMAND, 0x0110, 0);
    RunUntil([&] { return (dialog = FindDialog("游戏配置")) != nullptr; }, 5000);
    return dialog;
  };
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr) << "the settings dialog from the system menu";
  HWND combo = GetDlgItem(dialog, 1009);
  // Entry i stands for 10 + i pixels, so 10 to 25 makes 16 entries.
  ASSERT_EQ(16, SendMessageW(combo, CB_GETCOUNT, 0, 0)) << "spacings 10 to 25";
  const LRESULT before = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  ASSERT_NE(CB_ERR, before);
  // Picks an entry that differs from the present one in any case, otherwise reading it back would
  // prove nothing.
  const LRESULT chosen = before == 12 ? 3 : 12;  // 22 or 13 pixels
  SendMessageW(combo, CB_SETCURSEL, WPARAM(chosen), 0);
  SendMessageW(GetDlgItem(dialog, 1001), BM_SETCHECK, BST_CHECKED, 0);
  // The search below starts here, so a look-on message sent during the program's start cannot pass
  // for the answer to OK.
  const std::size_t sentBefore = m_link.sent.size();
  ASSERT_TRUE(drive::ClickControl(GetDlgItem(dialog, IDOK), true));
  ASSERT_TRUE(RunUntil([&] { return FindDialog("游戏配置") == nullptr; }, 3000));
  bool allowSent = false;
  ASSERT_TRUE(RunUntil([&] {
    for (std::size_t i = sentBefore; i < m_link.sent.size(); ++i) {
      const tagServerMessage& m = m_link.sent[i];
      // The size check guards the read of byte 4. If several such messages came, the last one
      // decides.
      if (m.main == frame::GF_MAIN_FRAME && m.sub == frame::GF_LOOKON_CONFIG && m.body.size() >= 5)
        allowSent = m.body[4] == 1;
    }
    return allowSent;
  }, 3000)) << "watchers allowed, told to the table";

  // A new start of the program reads the spacing back.
  m_channel.StopGameClient();
  Settle(500);
  // List and index are reset together. With the index left at, say, 40, Turn would pass over the
  // new program's first 40 messages; with the list left full, Launch would not wait for the new
  // start.
  m_link.sent.clear();
  m_forwarded = 0;
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  dialog = open();
  ASSERT_NE(dialog, nullptr);
  combo = GetDlgItem(dialog, 1009);
  EXPECT_EQ(chosen, SendMessageW(combo, CB_GETCURSEL, 0, 0)) << "the spacing was written and read back";
  // Cancel changes nothing; then the spacing goes back to what it was.
  SendMessageW(combo, CB_SETCURSEL, WPARAM(before), 0);
  // The old spacing is selected but then cancelled, so the next opening must still show the chosen
  // one.
  ASSERT_TRUE(drive::ClickControl(GetDlgItem(dialog, IDCANCEL), true));
  ASSERT_TRUE(RunUntil([&] { return FindDialog("游戏配置") == nullptr; }, 3000));
  dialog = open();
  ASSERT_NE(dialog, nullptr);
  combo = GetDlgItem(dialog, 1009);
  EXPECT_EQ(chosen, SendMessageW(combo, CB_GETCURSEL, 0, 0)) << "cancel kept the choice";
  // The choice outlives the program, so the test puts back what it found.
  SendMessageW(combo, CB_SETCURSEL, WPARAM(before), 0);
  ASSERT_TRUE(drive::ClickControl(GetDlgItem(dialog, IDOK), true));
  ASSERT_TRUE(RunUntil([&] { return FindDialog("游戏配置") == nullptr; }, 3000));
}

// A suite of its own with the same fixture, so it can be instantiated with fewer programs than
// ShengjiProgramTest.
class ShengjiRowPlayTest : public ShengjiProgramTest {};

TEST_P(ShengjiRowPlayTest, PlaysChosenOnTheCardRowByTheMouse) {
  ASSERT_TRUE(m_table->SitDown(kOwnId, 0));
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(RunUntil([&] { return Visible(100); }, 5000));
  ASSERT_TRUE(drive::ClickControl(Child(100), true));
  int rowPlays = 0, promptPlays = 0, buries = 0;
  HWND hand = Child(60);
  // The condition itself plays the own chair: each check buries or plays when it is the player's
  // turn, then reports whether the game is over. Its Settle calls run turns from within, which is
  // fine because RunUntil checks the condition outside Turn.
  ASSERT_TRUE(RunUntil([&] {
    if (Visible(103) && Enabled(103)) {
      drive::ClickControl(Child(103), true);
      ++buries;
      Settle(300);
    }
    const peer::CSjRound& r = m_game->Round();
    if (m_game->Playing() && r.Phase() == peer::enSjPhase::Playing && r.Current() == 0 && Visible(101)) {
      Settle(300);
      const RECT row = ChildRect(m_view, hand);
      // The count before the click tells whether a play request really went out; pressing the
      // button alone does not count as a play.
      const int played = int(std::count(m_requests.begin(), m_requests.end(), SHJ_REQ_PLAY));
      // The point lies 20 pixels in from the row's right end, on its last card. The row is
      // measured afresh each time because it narrows as cards are played.
      ClickAt(m_view, {row.right - 20, row.bottom - 30});
      Settle(300);
      // An enabled play button means the program accepts the picked card as a play.
      if (Enabled(101)) {
        drive::ClickControl(Child(101), true);
        Settle(300);
        if (int(std::count(m_requests.begin(), m_requests.end(), SHJ_REQ_PLAY)) > played) ++rowPlays;
      } else {
        // A second click on the same spot takes the pick back, so the prompt starts from a clean
        // selection.
        ClickAt(m_view, {row.right - 20, row.bottom - 30});  // unpick it again
        Settle(200);
        // Button 102 lets the program choose a play, and 101 then sends it.
        drive::ClickControl(Child(102), true);
        Settle(200);
        drive::ClickControl(Child(101), true);
        Settle(300);
        if (int(std::count(m_requests.begin(), m_requests.end(), SHJ_REQ_PLAY)) > played) ++promptPlays;
      }
    }
    return m_game->GamesPlayed() == 1;
  }, 200000)) << "the game never ended";
  ASSERT_TRUE(RunUntil([&] { return Visible(10); }, 10000));
  EXPECT_GT(rowPlays, 0) << "plays picked on the row by the mouse";
  EXPECT_EQ(0, m_refused) << "the server took every play";
  // Burying falls to the banker alone, so the count is checked only when chair 0 held that part.
  if (m_game->Round().Banker() == 0) {
    EXPECT_EQ(1, buries);
  }
  std::printf("[ PLAYS ] by the row %d, by the prompt %d\n", rowPlays, promptPlays);
}

// Test names may hold only letters, digits and underscores, so the name comes from the edition and
// not from `exe` with its dot.
INSTANTIATE_TEST_SUITE_P(Programs, ShengjiProgramTest,
                         ::testing::Values(tagProgram{"Halvista.exe", EShjEdition::Halvista, L"halvista"},
                                           tagProgram{"RaVedor.exe", EShjEdition::RaVedor, L"ravedor"}),
                         [](const auto& info) { return std::string(info.param.edition == EShjEdition::Halvista ? "Halvista" : "RaVedor"); });
INSTANTIATE_TEST_SUITE_P(Programs, ShengjiRowPlayTest,
                         ::testing::Values(tagProgram{"RaVedor.exe", EShjEdition::RaVedor, L"ravedor"}),
                         [](const auto&) { return std::string("RaVedor"); });

}  // namespace
