// Dove.exe against a harness lobby side: the lobby's real rendezvous block, process start and
// copy-data channel, a roster of three players and a recording room link. The test plays the
// game server: it feeds the frame's option and scenes and Dove's events, clicks the buttons and
// the own cards, and checks by screenshots that the table shows at its places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cards/dove/game/dove_layout.h"
#include "cards/dove/game/tests/dove_fixtures.h"
#include "lobby/channel/win/testing/game_client_harness.h"
#include "lobby/channel/win/client_process.h"
#include "platform/winui/program_info.h"
#include "platform/winui/wnd.h"
#include "platform/winui/text.h"
#include "tools/drive/win/drive.h"
#include "tools/drive/png_image.h"
#include "wire/frame_messages.h"

namespace {

using namespace clientharness;
using namespace dove;
namespace fx = dove::testing;
using dove::testing::Bytes;
using dove::testing::Hands;

const int kErrorModeSet = (_set_error_mode(_OUT_TO_STDERR), 0);
const char kProgram[] = "Dove.exe";
const wchar_t kProfileKey[] = L"Software\\PelmirantGame\\Dove";
constexpr UINT kOptionCommand = 0x0110;  // the system menu's settings item

DWORD ProfileValue(const wchar_t* name) {
  return clientharness::ProfileValue(L"Software\\PelmirantGame\\Dove\\GameOption", name);
}

// Fifteen cards of the own hand and two more; no two alike.
const Bytes kOwnHand = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,
                        0x0A, 0x0B, 0x0C, 0x0D, 0x11, 0x12, 0x13, 0x4F};
const Bytes kBack = {0x33, 0x34, 0x4E};

class DoveProgramTest : public CGameClientTest {
 protected:
  static constexpr DWORD kOwnId = 1001;

  static void ClearProfile() { RegDeleteTreeW(HKEY_CURRENT_USER, kProfileKey); }
  // The own user watches chair 1 instead of playing in it.
  virtual bool Watching() const { return false; }

  const char* Program() const override { return kProgram; }
  DWORD OwnId() const override { return kOwnId; }
  tagClientRoomInfo RoomInfo() const override { return Room(kProgram, 1, 2, 2, 3, "斗地主"); }
  std::vector<tagUserData> Users() const override {
    std::vector<tagUserData> users = {User(1002, "左家", 4, 0, PLAYER_READY), User(1003, "右家", 4, 2, PLAYER_SEATED)};
    if (Watching()) {
      users.insert(users.begin(), User(kOwnId, "看客", 4, 1, PLAYER_WATCHING));
      users.push_back(User(1004, "牌手", 4, 1, PLAYER_PLAYING));
    } else {
      users.insert(users.begin(), User(kOwnId, "自己", 4, 1, PLAYER_SEATED));
    }
    return users;
  }

  void SetUp() override {
    ClearProfile();
    CGameClientTest::SetUp();
  }
  void TearDown() override {
    CGameClientTest::TearDown();
    ClearProfile();
  }

  // The table's places for this view's size, with the sizes the program's windows and pictures
  // have (the banker picture does not matter for what is checked here).
  tagDoveLayout Layout(bool deasil = false) const {
    tagDoveMetrics m;
    m.cx = m_cx;
    m.cy = m_cy;
    auto size = [&](WORD id) {
      const RECT r = ChildRect(m_view, Button(id));
      return tagDoveSize{r.right - r.left, r.bottom - r.top};
    };
    m.startButton = size(IDC_DDZ_START);
    m.trusteeButton = size(IDC_DDZ_TRUSTEE);
    m.sortButton = size(IDC_DDZ_SORT);
    return ComputeDoveLayout(m, deasil);
  }
  void ExpectButtonAt(WORD id, const tagDoveLayout& layout) {
    const RECT r = ChildRect(m_view, Button(id));
    EXPECT_EQ(r.left, layout.Button(id).x) << "button " << id;
    EXPECT_EQ(r.top, layout.Button(id).y) << "button " << id;
  }
  // The own hand row's top-left corner for `count` cards at `spacing` (cards 80 x 105, rise 20).
  POINT OwnRowOrigin(int count, int spacing) const {
    const int width = 80 + (count - 1) * spacing;
    return {m_cx / 2 - width / 2, m_cy - 8 - 32 - 25 - (20 + 105)};
  }
};

TEST_F(DoveProgramTest, DealBiddingPlayAndResultShowAtTheirPlaces) {
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  // A free table: start and bright start in the button row, trustee and sort at the right.
  Scene(DDZ_STATUS_FREE, fx::SceneFreeMsg(1));
  Settle();
  const tagDoveLayout L = Layout();
  EXPECT_TRUE(Visible(IDC_DDZ_START));
  EXPECT_TRUE(Visible(IDC_DDZ_BRIGHT_START));
  EXPECT_TRUE(Visible(IDC_DDZ_TRUSTEE));
  EXPECT_TRUE(Visible(IDC_DDZ_SORT));
  EXPECT_FALSE(Enabled(IDC_DDZ_SORT));
  EXPECT_FALSE(Visible(IDC_DDZ_PLAY));
  for (WORD id : {IDC_DDZ_START, IDC_DDZ_BRIGHT_START, IDC_DDZ_TRUSTEE, IDC_DDZ_SORT}) ExpectButtonAt(id, L);
  // The seats' video windows are placed for their seats.
  for (int s = 0; s < 3; ++s) {
    const RECT r = ChildRect(m_view, GetDlgItem(m_view, 200 + s));
    EXPECT_EQ(r.left, L.seats[s].video.x) << s;
    EXPECT_EQ(r.top, L.seats[s].video.y) << s;
  }
  const tagShot free = Shoot(m_view, L"dove_free");
  ASSERT_TRUE(free.ok);

  ASSERT_TRUE(Click(IDC_DDZ_START));
  EXPECT_TRUE(PumpUntil([&] { return m_link.Saw(frame::GF_MAIN_FRAME, frame::GF_USER_READY); }, 5000));
  EXPECT_FALSE(Visible(IDC_DDZ_START));

  // The deal: 17 cards a tick of 120 ms; then the call for the own chair, the first bidder.
  Hands hands = {Bytes(17, 0), kOwnHand, Bytes(17, 0)};
  Game(DDZ_EVT_DEAL, fx::DealMsg(1, hands));
  Settle(3000);
  EXPECT_TRUE(Visible(IDC_DDZ_CALL));
  EXPECT_TRUE(Visible(IDC_DDZ_NO));
  EXPECT_FALSE(Visible(IDC_DDZ_ONE_SCORE));
  ExpectButtonAt(IDC_DDZ_CALL, L);
  ExpectButtonAt(IDC_DDZ_NO, L);
  EXPECT_TRUE(Enabled(IDC_DDZ_SORT));
  const tagShot dealt = Shoot(m_view, L"dove_deal");
  ASSERT_TRUE(dealt.ok);
  // The own row of 17 faces ends where the layout puts it; nothing just past its end.
  const POINT own = OwnRowOrigin(17, 20);
  EXPECT_GT(WhiteShare(dealt, own.x + 320 + 4, own.y + 24, own.x + 400 - 4, own.y + 121), 0.5) << "the last card's face";
  EXPECT_GT(Changed(free, dealt, own.x + 2, own.y + 30, own.x + 18, own.y + 120), 100) << "the first own card";
  EXPECT_EQ(Changed(free, dealt, own.x + 400 + 4, own.y + 30, own.x + 400 + 24, own.y + 120), 0) << "past the row";
  EXPECT_EQ(Changed(free, dealt, own.x + 20, own.y + 2, own.x + 380, own.y + 18), 0) << "above the unraised row";
  // The side rows of 17 backs, vertical, around their anchors.
  const int c = m_cy / 2;
  const int leftX = L.seats[0].hand.x, rightX = L.seats[2].hand.x;
  EXPECT_GT(Changed(free, dealt, leftX + 10, c - 55 - 150, leftX + 70, c - 55 + 150), 5000) << "left hand row";
  EXPECT_EQ(Changed(free, dealt, leftX - 12, c - 55 - 150, leftX - 2, c - 55 + 150), 0) << "left of the left row";
  EXPECT_GT(Changed(free, dealt, rightX - 70, c - 50 - 150, rightX - 10, c - 50 + 150), 5000) << "right hand row";
  // The back row's three backs at the top, and the bidding banner.
  EXPECT_GT(Changed(free, dealt, m_cx / 2 - 120, 8 + 20, m_cx / 2 + 120, 8 + 100), 5000) << "back row";
  EXPECT_GT(Changed(free, dealt, m_cx / 2 - 150, 200, m_cx / 2 + 150, 250), 300) << "bidding banner";

  // Bidding: the own call, the others refuse to snatch, the own show-cards answer.
  ASSERT_TRUE(Click(IDC_DDZ_CALL));
  EXPECT_TRUE(SawGame(DDZ_REQ_BID, {3}));
  EXPECT_FALSE(Visible(IDC_DDZ_CALL));
  Game(DDZ_EVT_BID, fx::BidMsg(1, 2, 3, 3, 0, 1));
  Game(DDZ_EVT_BID, fx::BidMsg(2, 0, 255, 3, 1, 1));
  Settle();
  const tagShot bidding = Shoot(m_view, L"dove_bidding");
  // The own call and the right seat's refusal at their answer places.
  EXPECT_GT(Changed(dealt, bidding, L.seats[2].answer.x, L.seats[2].answer.y, L.seats[2].answer.x + 60,
                    L.seats[2].answer.y + 30), 50)
      << "the right seat's answer";
  Game(DDZ_EVT_BID, fx::BidMsg(0, 1, 255, 3, 1, 2));
  Settle();
  EXPECT_TRUE(Visible(IDC_DDZ_SHOW_CARDS));
  ExpectButtonAt(IDC_DDZ_SHOW_CARDS, L);
  ASSERT_TRUE(Click(IDC_DDZ_NO));
  EXPECT_TRUE(SawGame(DDZ_REQ_BID_ANSWER, {255}));

  // The back cards come to the own chair; doubling; the own chair leads.
  Game(DDZ_EVT_BACK_CARDS, fx::BackCardsMsg(1, kBack, 1, 3));
  Settle();
  EXPECT_TRUE(Visible(IDC_DDZ_DOUBLE));
  EXPECT_TRUE(Visible(IDC_DDZ_NO_DOUBLE));
  ExpectButtonAt(IDC_DDZ_DOUBLE, L);
  ExpectButtonAt(IDC_DDZ_NO_DOUBLE, L);
  ASSERT_TRUE(Click(IDC_DDZ_NO_DOUBLE));
  EXPECT_TRUE(SawGame(DDZ_REQ_DOUBLE, {0}));
  Game(DDZ_EVT_GAME_START, fx::GameStartMsg(1, 3, 1, 0, kBack));
  Settle();
  EXPECT_TRUE(Visible(IDC_DDZ_PLAY));
  EXPECT_FALSE(Enabled(IDC_DDZ_PLAY));
  ExpectButtonAt(IDC_DDZ_PLAY, L);
  ExpectButtonAt(IDC_DDZ_PASS, L);
  ExpectButtonAt(IDC_DDZ_HINT, L);

  // A click on the last (lowest) of the twenty own cards raises it and allows the play.
  const POINT row = OwnRowOrigin(20, 20);
  const tagShot before = Shoot(m_view, L"dove_play_before");
  const LPARAM at = MAKELPARAM(row.x + 19 * 20 + 40, row.y + 20 + 60);
  PostMessageW(m_view, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(m_view, WM_LBUTTONUP, 0, at);
  Settle();
  EXPECT_TRUE(Enabled(IDC_DDZ_PLAY));
  const tagShot raised = Shoot(m_view, L"dove_play_selected");
  EXPECT_GT(Changed(before, raised, row.x + 19 * 20 + 10, row.y + 2, row.x + 19 * 20 + 70, row.y + 18), 300)
      << "the raised card fills the gap above the row";
  ASSERT_TRUE(Click(IDC_DDZ_PLAY));
  ASSERT_TRUE(PumpUntil([&] { return m_link.Find(100, DDZ_REQ_PLAY) != nullptr; }, 5000));
  const tagServerMessage* play = m_link.Find(100, DDZ_REQ_PLAY);
  ASSERT_EQ(play->body.size(), 2u);
  EXPECT_EQ(play->body[0], 1);
  const BYTE card = play->body[1];
  EXPECT_EQ(card & 0x0F, 3) << "the last card of the sorted row is a three, the lowest rank";
  Game(DDZ_EVT_PLAY, fx::PlayMsg(1, 2, {card}));
  Game(DDZ_EVT_PLAY, fx::PlayMsg(2, 0, {0x2A}));
  Game(DDZ_EVT_PASS, fx::PassMsg(0, 1, 0));
  Settle();
  const tagShot playing = Shoot(m_view, L"dove_playing");
  EXPECT_TRUE(Visible(IDC_DDZ_PASS) && Enabled(IDC_DDZ_PASS));
  const tagDoveAnchor& played = L.seats[2].played;
  EXPECT_GT(Changed(before, playing, played.x - 75, played.y - 40, played.x - 5, played.y + 40), 1000)
      << "the right seat's played card";

  // The end: the result window, centred on the view, shows the scores.
  Game(DDZ_EVT_GAME_END, fx::GameEndMsg(5, {-10, 20, -10}, {{0x15, 0x16}, {}, {0x17}}));
  Settle();
  HWND result = nullptr;
  for (HWND child = GetWindow(m_view, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t cls[16] = {};
    GetClassNameW(child, cls, 16);
    if (std::wstring(cls) == L"#32770") result = child;
  }
  ASSERT_NE(result, nullptr) << "the result window is a child of the view";
  EXPECT_TRUE(IsWindowVisible(result));
  const RECT r = ChildRect(m_view, result);
  EXPECT_LE(std::abs((r.left + r.right) / 2 - m_cx / 2), 1);
  EXPECT_LE(std::abs((r.top + r.bottom) / 2 - m_cy / 2), 1);
  // Shaped by its picture's key colour, and dragged from anywhere on it.
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(result, shape), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(shape, 0, 0)) << "the key-coloured corner is not part of it";
  EXPECT_TRUE(PtInRegion(shape, (r.right - r.left) / 2, (r.bottom - r.top) / 2));
  DeleteObject(shape);
  POINT inside{r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2 + 30};
  ClientToScreen(m_view, &inside);
  LRESULT hit = 0;
  ASSERT_TRUE(drive::SendWindowMessage(result, WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y), hit));
  EXPECT_EQ(hit, HTCAPTION);
  const tagShot ended = Shoot(m_view, L"dove_result");
  EXPECT_GT(Changed(playing, ended, r.left + 20, r.top + 20, r.right - 20, r.bottom - 20), 2000) << "the result window";
  EXPECT_TRUE(Visible(IDC_DDZ_START));
  EXPECT_FALSE(Visible(IDC_DDZ_PLAY));
  // The score lines in the frame's message area, the tax line of a taxed room last.
  std::wstring messages;
  ASSERT_TRUE(drive::GetControlText(GetDlgItem(m_client, 101), messages));
  const std::string lines = winui::WideToGbk(messages);
  EXPECT_NE(lines.find(" 左家 ：-10"), std::string::npos) << winui::WideToUtf8(messages);
  EXPECT_NE(lines.find(" 自己 ：20"), std::string::npos);
  EXPECT_NE(lines.find("扣税：5"), std::string::npos);

  // The next game: start hides the result window and asks for the next deal.
  m_link.sent.clear();
  ASSERT_TRUE(Click(IDC_DDZ_START));
  EXPECT_TRUE(PumpUntil([&] { return m_link.Saw(frame::GF_MAIN_FRAME, frame::GF_USER_READY); }, 5000));
  EXPECT_FALSE(IsWindowVisible(result));
}

TEST_F(DoveProgramTest, SettingsSurviveARestart) {
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  const tagServerMessage* request = m_link.Find(frame::GF_MAIN_FRAME, frame::GF_INFO_REQUEST);
  ASSERT_NE(request, nullptr);
  ASSERT_FALSE(request->body.empty());
  EXPECT_EQ(request->body[0], 0) << "watchers are not let in before the player says so";

  // The settings from the system menu: watchers allowed, spacing 15.
  PostMessageW(m_client, WM_SYSCOMMAND, kOptionCommand, 0);
  HWND dialog = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (dialog = drive::FindTopWindow({L"", L"游戏配置"})) != nullptr; }, 5000));
  Settle(300);
  Shoot(dialog, L"dove_settings");
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 1000)));
  HWND lookon = GetDlgItem(dialog, 1001);
  HWND combo = GetDlgItem(dialog, 1009);
  ASSERT_NE(lookon, nullptr);
  ASSERT_NE(combo, nullptr);
  LRESULT count = 0;
  ASSERT_TRUE(drive::SendWindowMessage(combo, CB_GETCOUNT, 0, 0, count));
  EXPECT_EQ(count, 16);
  LRESULT selected = -1;
  ASSERT_TRUE(drive::SendWindowMessage(combo, CB_GETCURSEL, 0, 0, selected));
  EXPECT_EQ(selected, 10) << "20 selected";
  ASSERT_TRUE(drive::ClickControl(lookon, false));
  LRESULT ignored = 0;
  ASSERT_TRUE(drive::SendWindowMessage(combo, CB_SETCURSEL, 5, 0, ignored));
  ASSERT_TRUE(drive::ClickControl(GetDlgItem(dialog, IDOK), true));
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(dialog); }, 5000));
  // The permission goes to the server at once.
  EXPECT_TRUE(PumpUntil(
      [&] {
        const tagServerMessage* m = m_link.Find(frame::GF_MAIN_FRAME, frame::GF_LOOKON_CONFIG);
        return m != nullptr && m->body.size() == 8 && m->body[4] == 1;
      },
      5000));
  // Written once the permission is sent, which the room hears first.
  EXPECT_TRUE(PumpUntil([] { return ProfileValue(L"CardSpace") == 15u; }, 5000)) << ProfileValue(L"CardSpace");
  EXPECT_EQ(ProfileValue(L"AllowLookon"), 1u);
  EXPECT_EQ(ProfileValue(L"DeasilOrder"), 0u) << "the hidden box stays as it was";
  Stop();

  // Started again: the permission is in the first request, the spacing in the own row.
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  request = m_link.Find(frame::GF_MAIN_FRAME, frame::GF_INFO_REQUEST);
  ASSERT_NE(request, nullptr);
  ASSERT_FALSE(request->body.empty());
  EXPECT_EQ(request->body[0], 1) << "the saved permission holds from the start";
  Scene(DDZ_STATUS_FREE, fx::SceneFreeMsg(1));
  Settle();
  const tagShot free = Shoot(m_view, L"dove_restart_free");
  Hands hands = {Bytes(17, 0), kOwnHand, Bytes(17, 0)};
  Game(DDZ_EVT_DEAL, fx::DealMsg(0, hands));
  Settle(3000);
  const tagShot dealt = Shoot(m_view, L"dove_restart_deal");
  const POINT own = OwnRowOrigin(17, 15);
  EXPECT_GT(WhiteShare(dealt, own.x + 240 + 4, own.y + 24, own.x + 320 - 4, own.y + 121), 0.5)
      << "the last card at spacing 15";
  EXPECT_EQ(Changed(free, dealt, own.x + 320 + 4, own.y + 30, own.x + 320 + 24, own.y + 120), 0)
      << "the narrower row ends sooner";
}

// The layout order from the profile mirrors the side seats; a bomb plays its effect at the top
// for six frames of 100 ms.
TEST_F(DoveProgramTest, DeasilOrderMirrorsTheSeatsAndABombFlashes) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\PelmirantGame\\Dove\\GameOption", 0, nullptr, 0,
                            KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD one = 1;
  RegSetValueExW(key, L"DeasilOrder", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one));
  RegCloseKey(key);
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  Scene(DDZ_STATUS_FREE, fx::SceneFreeMsg(1));
  Settle();
  const tagShot free = Shoot(m_view, L"dove_deasil_free");
  // The left chair (0) bids first: its clock shows at the right in deasil order.
  Hands hands = {Bytes(17, 0), kOwnHand, Bytes(17, 0)};
  Game(DDZ_EVT_DEAL, fx::DealMsg(0, hands));
  Settle(3000);
  const tagShot dealt = Shoot(m_view, L"dove_deasil_deal");
  const tagDoveLayout normal = Layout(false);
  const tagDoveLayout deasil = Layout(true);
  const tagDovePoint at = deasil.seats[0].clock;
  const tagDovePoint notAt = normal.seats[0].clock;
  EXPECT_GT(at.x, m_cx / 2);
  EXPECT_GT(Changed(free, dealt, at.x - 12, at.y - 12, at.x + 12, at.y + 12), 100) << "chair 0's clock at the right";
  EXPECT_EQ(Changed(free, dealt, notAt.x - 12, notAt.y - 12, notAt.x + 12, notAt.y + 12), 0) << "nothing at the left";

  // Play: chair 0 plays four fives, a bomb.
  Hands playing = {Bytes(10, 0), {0x08, 0x09, 0x0A}, Bytes(10, 0)};
  Scene(DDZ_STATUS_PLAYING, fx::ScenePlayingMsg(0, 1, 1, 1, 0, 0, kBack, playing, {}, {0, 0, 0}, 1, {0, 0, 0}));
  Settle(600);
  const tagShot before = Shoot(m_view, L"dove_bomb_before");
  const int top = 8, left = m_cx / 2 - 60, right = m_cx / 2 + 60;
  Game(DDZ_EVT_PLAY, fx::PlayMsg(0, 1, {0x05, 0x15, 0x25, 0x35}));
  // The effect lasts 600 ms: the first screenshots that show it.
  tagShot flash;
  int flashed = 0;
  const DWORD played = GetTickCount();
  while (GetTickCount() - played < 800 && flashed <= 1500) {
    PumpOnce(10);
    flash = Shoot(m_view, L"dove_bomb_flash");
    flashed = Changed(before, flash, left, top, right, top + 150);
  }
  Settle(1200);
  const tagShot after = Shoot(m_view, L"dove_bomb_after");
  EXPECT_GT(flashed, 1500) << "the bomb effect at the top";
  EXPECT_LT(Changed(before, after, left, top, right, top + 150), 50) << "and gone after six frames";
  EXPECT_FALSE(Visible(IDC_DDZ_START)) << "a table in play offers no start";
}

class DoveWatcherTest : public DoveProgramTest {
 protected:
  bool Watching() const override { return true; }
};

// A watcher entering mid-game sees the table as it stands: the watched hand as backs until the
// player lets watchers see it, then its faces; no buttons to play with.
TEST_F(DoveWatcherTest, TheWatchedHandShowsOnlyWhenThePlayerAllowsIt) {
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  frame::tagFrameGameOption option{};
  option.cbGameStatus = DDZ_STATUS_PLAYING;
  option.cbAllowLookon = 0;
  Frame(frame::GF_GAME_OPTION, &option, sizeof(option));
  const Bytes watched = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C};
  Hands hands = {Bytes(10, 0), watched, Bytes(8, 0)};
  const Bytes scene = fx::ScenePlayingMsg(2, 1, 1, 2, 2, 1, kBack, hands, {0x2A}, {0, 0, 0}, 1, {0, 0, 0});
  Frame(frame::GF_SCENE, scene.data(), WORD(scene.size()));
  Settle(600);
  const tagShot hidden = Shoot(m_view, L"dove_watch_hidden");
  const POINT row = OwnRowOrigin(12, 20);
  const int lastLeft = row.x + 11 * 20;
  EXPECT_LT(WhiteShare(hidden, lastLeft + 8, row.y + 30, lastLeft + 72, row.y + 115), 0.3) << "backs";
  for (WORD id : {IDC_DDZ_PLAY, IDC_DDZ_PASS, IDC_DDZ_HINT, IDC_DDZ_TRUSTEE, IDC_DDZ_START}) EXPECT_FALSE(Visible(id)) << id;

  const frame::tagFrameLookonControl allow{1, {0, 0, 0}};
  Frame(frame::GF_LOOKON_CONTROL, &allow, sizeof(allow));
  Settle();
  const tagShot shown = Shoot(m_view, L"dove_watch_shown");
  EXPECT_GT(WhiteShare(shown, lastLeft + 8, row.y + 30, lastLeft + 72, row.y + 115), 0.5) << "faces";
  // The table's last play and the others' hidden hands stay as they were.
  EXPECT_EQ(Changed(hidden, shown, 0, 0, m_cx, row.y - 30), 0);
}

TEST(DoveProgramFileTest, CarriesItsVersionAndLogoForTheLobby) {
  const std::string path = winui::WideToGbk(Folder()) + kProgram;
  DWORD parts[4] = {};
  ASSERT_TRUE(winui::ReadProgramVersion(path.c_str(), parts));
  EXPECT_EQ(parts[0], 6u);
  EXPECT_EQ(parts[1], 0u);
  EXPECT_EQ(parts[2], 1u);
  EXPECT_EQ(parts[3], 0u);
  CBitmap logo = winui::LoadGameLogo(path.c_str());
  EXPECT_TRUE(logo) << "a 20 x 20 GAME_LOGO for the lobby's lists";
}

}  // namespace
