// Ferrundo.exe against a harness lobby side: the lobby's real rendezvous block, process start and
// copy-data channel, a roster of four players and a recording room link. The test plays the
// game server: it feeds the frame's option and scenes and Ferrundo's events, clicks the buttons
// and the own cards, and checks by screenshots that the table shows at its places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cards/ferrundo/game/ferrundo_layout.h"
#include "cards/ferrundo/game/tests/ferrundo_fixtures.h"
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
using namespace ferrundo;
namespace fx = ferrundo::testing;
using ferrundo::testing::Bytes;
using ferrundo::testing::Hands;

// Set during static initialisation, before a test runs: C runtime errors go to stderr instead of a
// message box, which would hold up an unattended run. The comma expression throws the old mode
// away and leaves 0.
const int kErrorModeSet = (_set_error_mode(_OUT_TO_STDERR), 0);
const char kProgram[] = "Ferrundo.exe";
const wchar_t kProfileKey[] = L"Software\\PelmirantGame\\Ferrundo";
constexpr UINT kOptionCommand = 0x0110;  // the system menu's settings item

// Reads from the GameOption subkey, which lies under kProfileKey and so goes with it in
// ClearProfile. The call must stay qualified, because inside this namespace the one-argument
// function hides the harness's two-argument one.
DWORD ProfileValue(const wchar_t* name) {
  return clientharness::ProfileValue(L"Software\\PelmirantGame\\Ferrundo\\GameOption", name);
}

// Spades and hearts ace to king and the big joker: 27 cards, the own deal.
Bytes OwnHand() {
  // The order here is the order of the message, not of the table: the big joker is pushed last,
  // yet the row shows the three of hearts (0x23) at its right end.
  Bytes hand;
  for (BYTE f = 1; f <= 13; ++f) hand.push_back(BYTE(0x30 | f));
  for (BYTE f = 1; f <= 13; ++f) hand.push_back(BYTE(0x20 | f));
  hand.push_back(0x4F);
  return hand;
}

// Where the own row's items lie, worked out by the row itself with the program's card size.
struct tagOwnRow {
  cards::CCardStrip row{cards::StripEdition::Ferrundo};
  tagOwnRow(const tagFerLayout& layout, WORD count, int spacing) {
    // The row is asked just for positions, so one valid card value repeated count times will do.
    Bytes backs(count, 0x01);
    row.SetCards(backs.data(), count);
    // Must agree with ownCardHeight in Layout(). With 70-wide cards, a row of n cards is (n - 1) x
    // spacing + 70 wide: 27 cards take 512 at spacing 17 and 408 at 13.
    row.SetCardSize(70, 95);
    row.SetSpacing(spacing, 0, 20);
    row.SetAnchor(layout.seats[FER_OWN_SEAT].hand.x, layout.seats[FER_OWN_SEAT].hand.y,
                  layout.seats[FER_OWN_SEAT].hand.xMode, layout.seats[FER_OWN_SEAT].hand.yMode);
  }
  // The top left of a lowered item.
  POINT Item(WORD index) const {
    // Valid once the constructor has set count, size, spacing and anchor, since a centred row's
    // origin depends on its whole width.
    const cards::tagStripPoint origin = row.GetOrigin(), offset = row.GetItemOffset(index);
    return {origin.x + offset.x, origin.y + offset.y};
  }
};

// Red must lead both other channels by more than 60, so white and grey, with equal channels, fail,
// and so does gold with its high green.
bool Reddish(std::uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return r > g + 60 && r > b + 60;
}
// Green is left out of the test, so a blue-green pixel can pass here and in Greenish too: (0, 100,
// 50) satisfies both.
bool Bluish(std::uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, b = rgb & 0xFF;
  return b > r + 20;
}
bool Greenish(std::uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return g > r + 40 && g > b + 20;
}
// The upper bound on blue is what keeps white out, as white passes the red and green bounds.
bool Golden(std::uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return r > 180 && g > 130 && b < 130;
}

// Fixture for the tests that run the program: it supplies the harness with the program, the own
// id, the room and the roster, and adds helpers that click in the view and work out the expected
// places.
class FerrundoProgramTest : public CGameClientTest {
 protected:
  // Must stay the id of the first entry in Users(), which puts the own player on chair 0.
  static constexpr DWORD kOwnId = 1001;

  // The result is ignored on purpose: on a machine without the key the deletion fails, and that is
  // already the wanted state.
  static void ClearProfile() { RegDeleteTreeW(HKEY_CURRENT_USER, kProfileKey); }

  const char* Program() const override { return kProgram; }
  DWORD OwnId() const override { return kOwnId; }
  tagClientRoomInfo RoomInfo() const override { return Room(kProgram, 3, 5, 1, 4, "五十K"); }
  // Table 4 with chairs 0 to 3. The three others are ready from the outset, so the own player's
  // start is the one still outstanding. Seen from chair 0, chair 1 sits at view seat 3, chair 2 at
  // seat 0 and chair 3 at seat 1.
  std::vector<tagUserData> Users() const override {
    return {User(kOwnId, "自己", 4, 0, PLAYER_SEATED), User(1002, "下家", 4, 1, PLAYER_READY),
            User(1003, "对家", 4, 2, PLAYER_READY), User(1004, "上家", 4, 3, PLAYER_READY)};
  }

  // The profile goes before the harness is set up, so that a launched program starts from its
  // defaults and not from what an earlier run saved.
  void SetUp() override {
    ClearProfile();
    CGameClientTest::SetUp();
  }
  // Reverse order of SetUp: clearing first would let a program that is still running write its
  // settings back after the deletion.
  void TearDown() override {
    CGameClientTest::TearDown();
    ClearProfile();
  }

  // The point is in the view's client coordinates. Both messages are posted, so they pass through
  // the program's queue in order, and equal points make them a click rather than a drag. The
  // program handles them in its own time, hence the wait.
  void ClickView(POINT at) {
    drive::PostWindowMessage(m_view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    drive::PostWindowMessage(m_view, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    Settle(300);
  }

  // Takes the sizes from the running program's windows and feeds them to the same ComputeFerLayout
  // the program's layout header offers. The tests therefore check that windows and drawings stand
  // where the layout puts them, not the layout's arithmetic. Needs a launched program.
  tagFerLayout Layout() const {
    tagFerMetrics m;
    m.cx = m_cx;
    m.cy = m_cy;
    auto size = [&](HWND hwnd) {
      const RECT r = ChildRect(m_view, hwnd);
      return tagFerSize{r.right - r.left, r.bottom - r.top};
    };
    m.startButton = size(Button(IDC_FER_START));
    m.playButton = size(Button(IDC_FER_PLAY));
    m.passButton = size(Button(IDC_FER_PASS));
    m.trusteeButton = size(Button(IDC_FER_TRUSTEE));
    // Ids 70 to 73 are the four video windows; the first one's size stands for them all.
    m.video = size(GetDlgItem(m_view, 70));
    m.ownCardHeight = 95;
    return ComputeFerLayout(m);
  }
  // Compares the top left corner alone, since the size in the layout was measured from the windows
  // themselves.
  void ExpectAt(WORD id, tagFerPoint at) {
    const RECT r = ChildRect(m_view, Button(id));
    EXPECT_EQ(r.left, at.x) << "button " << id;
    EXPECT_EQ(r.top, at.y) << "button " << id;
  }
};

// One game in order: free table, start, deal, a play, two passes, game end, start again. Each
// screenshot is compared with an earlier one, so a step left out or moved changes what the later
// comparisons mean.
TEST_F(FerrundoProgramTest, AGameShowsAtItsPlacesFromTheStartToTheResultPanel) {
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  Scene(FER_STATUS_FREE, fx::SceneFreeMsg(1));
  Settle();
  // Worked out once and used to the end, which holds as long as the view keeps its size during the
  // test.
  const tagFerLayout L = Layout();
  EXPECT_TRUE(Visible(IDC_FER_START));
  EXPECT_FALSE(Visible(IDC_FER_PLAY));
  EXPECT_FALSE(Visible(IDC_FER_PASS));
  ExpectAt(IDC_FER_START, L.start);
  const struct {
    WORD id;
    tagFerPoint at;
  } column[] = {{IDC_FER_TRUSTEE, L.trustee}, {IDC_FER_LAST_ROUND, L.lastRound}, {IDC_FER_TRIO, L.trio},
                {IDC_FER_FLUSH, L.flush},     {IDC_FER_FRONT, L.front},         {IDC_FER_SORT, L.sort}};
  for (const auto& b : column) {
    EXPECT_TRUE(Visible(b.id)) << b.id;
    ExpectAt(b.id, b.at);
  }
  EXPECT_FALSE(Enabled(IDC_FER_SORT));
  EXPECT_FALSE(Enabled(IDC_FER_LAST_ROUND));
  for (int s = 0; s < 4; ++s) {
    const RECT r = ChildRect(m_view, GetDlgItem(m_view, 70 + s));
    EXPECT_EQ(r.left, L.seats[s].video.x) << s;
    EXPECT_EQ(r.top, L.seats[s].video.y) << s;
  }
  // The bare table, used as the baseline for the dealt hand and again for the table after the
  // second start.
  const tagShot free = Shoot(m_view, L"ferrundo_free");
  ASSERT_TRUE(free.ok);
  // The points panel's gold frame at (5, 5), 162 x 70.
  EXPECT_TRUE(Golden(free.At(5, 40))) << std::hex << free.At(5, 40);
  // The last column is 5 + 162 - 1 = 166. The next check looks at 168, just beyond the panel.
  EXPECT_TRUE(Golden(free.At(5 + 161, 40))) << std::hex << free.At(166, 40);
  EXPECT_FALSE(Golden(free.At(5 + 163, 40))) << "the panel ends at 167";

  ASSERT_TRUE(Click(IDC_FER_START));
  EXPECT_TRUE(PumpUntil([&] { return m_link.Saw(frame::GF_MAIN_FRAME, frame::GF_USER_READY); }, 5000));
  EXPECT_FALSE(Visible(IDC_FER_START));

  // The deal: the own chair leads.
  Game(FER_EVT_GAME_START, fx::GameStartMsg(2, 2, 2, 0, OwnHand()));
  Settle();
  EXPECT_TRUE(Visible(IDC_FER_PLAY));
  // No card is picked yet, so there is nothing to play; the click on a card further down enables
  // the button.
  EXPECT_FALSE(Enabled(IDC_FER_PLAY));
  EXPECT_TRUE(Visible(IDC_FER_PASS));
  EXPECT_FALSE(Enabled(IDC_FER_PASS)) << "nothing to pass on an empty table";
  ExpectAt(IDC_FER_PLAY, L.play);
  ExpectAt(IDC_FER_PASS, L.pass);
  EXPECT_TRUE(Enabled(IDC_FER_SORT));
  EXPECT_TRUE(Enabled(IDC_FER_TRIO));
  const tagShot dealt = Shoot(m_view, L"ferrundo_deal");
  // 17 is the spacing of a fresh profile, which SetUp guarantees. The last card then starts 26 x
  // 17 = 442 from the row's left end.
  const tagOwnRow own(L, 27, 17);
  const POINT last = own.Item(26);
  EXPECT_GT(WhiteShare(dealt, last.x + 4, last.y + 24, last.x + 66, last.y + 110), 0.5) << "the last own card's face";
  // The card is 70 wide, so the strip begins 2 beyond its right edge; a single changed pixel would
  // mean the row is longer than expected.
  EXPECT_EQ(Changed(free, dealt, last.x + 72, last.y + 30, last.x + 90, last.y + 110), 0) << "past the own row";
  // Just the strip from 2 to 15 is examined, because the second card covers the first from 17 on.
  EXPECT_GT(Changed(free, dealt, own.Item(0).x + 2, last.y + 30, own.Item(0).x + 15, last.y + 110), 100)
      << "the first own card";
  // Nobody is out: the others' backs and counts are not drawn.
  EXPECT_EQ(Changed(free, dealt, L.seats[1].hand.x, L.seats[1].hand.y - 60, L.seats[1].hand.x + 50,
                    L.seats[1].hand.y + 60),
            0)
      << "the left seat's backs";

  // The last card (the lowest, the three of hearts) by a click; played by the button.
  ClickView({last.x + 35, last.y + 60});
  ASSERT_TRUE(PumpUntil([&] { return Enabled(IDC_FER_PLAY); }, 3000)) << "a single leads";
  ASSERT_TRUE(Click(IDC_FER_PLAY));
  // The request body is the card count followed by the cards.
  EXPECT_TRUE(SawGame(FER_REQ_PLAY, {1, 0x23}));
  // The button goes as soon as the request is sent: the server's play event is not fed until the
  // next line.
  EXPECT_FALSE(Visible(IDC_FER_PLAY));
  Game(FER_EVT_PLAY, fx::PlayMsg(0, 1, {0x23}, 5));
  Game(FER_EVT_PASS, fx::PassMsg(1, 2, 0, 5));
  Game(FER_EVT_PASS, fx::PassMsg(2, 3, 0, 5));
  Settle();
  const tagShot passed = Shoot(m_view, L"ferrundo_passes");
  // Pass marks of chairs 1 (right seat) and 2 (partner) at their places; the desk score's badge.
  for (int seat : {3, 0}) {
    const tagFerPoint p = L.seats[seat].pass;
    EXPECT_GT(Changed(dealt, passed, p.x - 28, p.y - 14, p.x + 28, p.y + 14), 200) << "pass mark of seat " << seat;
  }
  // Seat 1 is chair 3, whose turn it is after the two passes, so it serves as the counter-check
  // that marks appear just where someone passed.
  EXPECT_EQ(Changed(dealt, passed, L.seats[1].pass.x - 28, L.seats[1].pass.y - 14, L.seats[1].pass.x + 28,
                    L.seats[1].pass.y + 14),
            0)
      << "the left seat has not passed";
  EXPECT_TRUE(Reddish(passed.At(L.deskBadge.x - 50, L.deskBadge.y))) << std::hex << passed.At(L.deskBadge.x - 50, L.deskBadge.y);

  // The game end: scores by chair, the result panel centred at (cx / 2, cy x 2 / 5).
  const Bytes hand = OwnHand();
  Hands left = {Bytes(hand.begin(), hand.begin() + 26), Bytes{0x11, 0x12}, Bytes{}, Bytes{0x05}};
  // Of the two number lists, the signs of the second, 3, -3, 3 and 0, give the win, loss, win and
  // draw pictures checked below.
  Game(FER_EVT_GAME_END, fx::GameEndMsg(0, {20, 0, 35, 5}, {3, -3, 3, 0}, left));
  Settle();
  const tagShot ended = Shoot(m_view, L"ferrundo_result");
  const tagFerPoint T = ResultPanelOrigin(L, {326, 243});
  // The area is 286 x 200 = 57200 pixels, so over a third of it has to change.
  EXPECT_GT(Changed(passed, ended, T.x + 20, T.y + 20, T.x + 306, T.y + 220), 20000) << "the panel";
  EXPECT_EQ(Changed(passed, ended, T.x - 30, T.y - 30, T.x - 5, T.y - 5), 0) << "outside the panel";
  // Row k's picture at (L + 225, T + 80 + 30k): win, loss, win, draw.
  auto icon = [&](int k) { return ended.At(T.x + 225 + 4, T.y + 80 + 30 * k + 13); };
  // The sampled point is 229 right of the panel's edge and 93 + 30k below its top, so row 3 is
  // read at 183.
  EXPECT_TRUE(Reddish(icon(0))) << std::hex << icon(0);
  EXPECT_TRUE(Bluish(icon(1))) << std::hex << icon(1);
  EXPECT_TRUE(Reddish(icon(2))) << std::hex << icon(2);
  EXPECT_TRUE(Greenish(icon(3))) << std::hex << icon(3);
  // Needed besides Bluish, which ignores green and could accept a draw's picture.
  EXPECT_FALSE(Greenish(icon(1))) << std::hex << icon(1);
  EXPECT_TRUE(PumpUntil([&] { return Visible(IDC_FER_START); }, 3000)) << "start offered for the next game";
  EXPECT_FALSE(Visible(IDC_FER_PLAY));
  // Start again: the panel goes.
  ASSERT_TRUE(Click(IDC_FER_START));
  // Compared with the free table, not with the result, to show that the table is back and not
  // merely different. Up to 2000 of the 57200 pixels may differ.
  const tagShot again = Shoot(m_view, L"ferrundo_next");
  EXPECT_LT(Changed(free, again, T.x + 20, T.y + 20, T.x + 306, T.y + 220), 2000) << "the panel went with the start";
}

// Two launches inside one test: SetUp clears the profile once, so what the first run saves is
// there for the second.
TEST_F(FerrundoProgramTest, SettingsSurviveARestart) {
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  const tagServerMessage* request = m_link.Find(frame::GF_MAIN_FRAME, frame::GF_INFO_REQUEST);
  ASSERT_NE(request, nullptr);
  ASSERT_FALSE(request->body.empty());
  EXPECT_EQ(request->body[0], 0) << "watchers see no cards before the player says so";

  // Posted, not sent, so that the test is not held inside the call while the dialog is open.
  PostMessageW(m_client, WM_SYSCOMMAND, kOptionCommand, 0);
  HWND dialog = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (dialog = drive::FindTopWindow({L"", L"游戏配置"})) != nullptr; }, 5000));
  Settle(300);
  Shoot(dialog, L"ferrundo_settings");
  HWND sound = GetDlgItem(dialog, 1003);
  HWND lookon = GetDlgItem(dialog, 1004);
  HWND combo = GetDlgItem(dialog, 1007);
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(lookon, nullptr);
  ASSERT_NE(combo, nullptr);
  LRESULT value = 0;
  // The return value tells whether the message got through; the control's answer comes back in
  // value.
  ASSERT_TRUE(drive::SendWindowMessage(sound, BM_GETCHECK, 0, 0, value));
  EXPECT_EQ(value, BST_CHECKED) << "sound starts on";
  ASSERT_TRUE(drive::SendWindowMessage(combo, CB_GETCOUNT, 0, 0, value));
  EXPECT_EQ(value, 16);
  ASSERT_TRUE(drive::SendWindowMessage(combo, CB_GETCURSEL, 0, 0, value));
  // Index 7 is 17 and index 3, chosen below, is 13: the spacing is the index plus 10.
  EXPECT_EQ(value, 7) << "17 selected";
  ASSERT_TRUE(drive::ClickControl(lookon, false));
  // CB_SETCURSEL sends the dialog no selection notice, so the new spacing has to be picked up when
  // OK is pressed.
  ASSERT_TRUE(drive::SendWindowMessage(combo, CB_SETCURSEL, 3, 0, value));
  ASSERT_TRUE(drive::ClickControl(GetDlgItem(dialog, IDOK), true));
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(dialog); }, 5000));
  EXPECT_TRUE(PumpUntil(
      [&] {
        // The message may not have arrived yet, hence the null check; the size is tested before
        // byte 4, which holds the permission, is read.
        const tagServerMessage* m = m_link.Find(frame::GF_MAIN_FRAME, frame::GF_LOOKON_CONFIG);
        return m != nullptr && m->body.size() == 8 && m->body[4] == 1;
      },
      5000))
      << "the permission goes to the room at once";
  // The program writes from its own process, so the value is waited for rather than read once.
  EXPECT_TRUE(PumpUntil([] { return ProfileValue(L"CardSpace") == 13u; }, 5000)) << ProfileValue(L"CardSpace");
  EXPECT_EQ(ProfileValue(L"AllowLookon"), 1u);
  // Ends the first process, so that the second has nothing but the stored profile to take the
  // settings from.
  Stop();

  // Started again: the permission is in the first request, the spacing in the own row.
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  request = m_link.Find(frame::GF_MAIN_FRAME, frame::GF_INFO_REQUEST);
  ASSERT_NE(request, nullptr);
  ASSERT_FALSE(request->body.empty());
  // The first run's request carried 0, so a 1 here can only come from the second run.
  EXPECT_EQ(request->body[0], 1) << "the saved permission holds from the start";
  Scene(FER_STATUS_FREE, fx::SceneFreeMsg(1));
  Settle();
  const tagShot free = Shoot(m_view, L"ferrundo_restart_free");
  Game(FER_EVT_GAME_START, fx::GameStartMsg(2, 2, 2, 1, OwnHand()));
  Settle();
  const tagShot dealt = Shoot(m_view, L"ferrundo_restart_deal");
  const tagFerLayout L = Layout();
  // Both rows are centred, so the narrower one ends (512 - 408) / 2 = 52 further left: 204 right
  // of the centre instead of 256.
  const tagOwnRow narrow(L, 27, 13), wide(L, 27, 17);
  const POINT last = narrow.Item(26), wideLast = wide.Item(26);
  EXPECT_GT(WhiteShare(dealt, last.x + 4, last.y + 24, last.x + 66, last.y + 110), 0.5) << "the last card at spacing 13";
  // Covers the columns from 206 to 252 right of the centre, which a row still at spacing 17 would
  // fill.
  EXPECT_EQ(Changed(free, dealt, last.x + 72, last.y + 30, wideLast.x + 66, last.y + 110), 0)
      << "the narrower row ends sooner";
  // The dialog opens on what was saved.
  PostMessageW(m_client, WM_SYSCOMMAND, kOptionCommand, 0);
  ASSERT_TRUE(PumpUntil([&] { return (dialog = drive::FindTopWindow({L"", L"游戏配置"})) != nullptr; }, 5000));
  Settle(300);
  ASSERT_TRUE(drive::SendWindowMessage(GetDlgItem(dialog, 1007), CB_GETCURSEL, 0, 0, value));
  EXPECT_EQ(value, 3) << "13 selected";
  ASSERT_TRUE(drive::SendWindowMessage(GetDlgItem(dialog, 1004), BM_GETCHECK, 0, 0, value));
  EXPECT_EQ(value, BST_CHECKED);
  ASSERT_TRUE(drive::ClickControl(GetDlgItem(dialog, IDCANCEL), true));
}

// The lobby compares the program's version with the server list's (1.0.0.1 for this kind) and
// shows its logo in the lists.
TEST(FerrundoProgramFileTest, CarriesItsVersionAndLogoForTheLobby) {
  // The readers take a GBK path, so the wide folder is converted first. The name is appended
  // directly, so Folder() has to end with a separator.
  const std::string path = winui::WideToGbk(Folder()) + kProgram;
  DWORD parts[4] = {};
  ASSERT_TRUE(winui::ReadProgramVersion(path.c_str(), parts));
  EXPECT_EQ(parts[0], 1u);
  EXPECT_EQ(parts[1], 0u);
  EXPECT_EQ(parts[2], 0u);
  EXPECT_EQ(parts[3], 1u);
  CBitmap logo = winui::LoadGameLogo(path.c_str());
  ASSERT_TRUE(logo) << "a 20 x 20 GAME_LOGO for the lobby's lists";
  BITMAP info = {};
  // GetObjectW returns 0 on failure, in which case info would still be zeroed and the size checks
  // would mislead.
  ASSERT_NE(GetObjectW(logo.Get(), sizeof(info), &info), 0);
  EXPECT_EQ(info.bmWidth, 20);
  EXPECT_EQ(info.bmHeight, 20);
}

}  // namespace
