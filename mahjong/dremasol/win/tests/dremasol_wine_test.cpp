// Dremasol.exe against a harness lobby side (the lobby's real rendezvous block, process start
// and copy-data channel, a roster of four players and a recording room link), as Kestova's
// program test: the test plays the game server, clicks the start button, the operation panel
// and the listen choice, and checks by screenshots that the table shows at the view's places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lobby/channel/win/client_process.h"
#include "mahjong/kestova/game/kestova_layout.h"
#include "mahjong/dremasol/game/dremasol_protocol.h"
#include "mahjong/kestova/game/kestova_protocol.h"
#include "mahjong/shared/discard_control.h"
#include "mahjong/shared/hand_control.h"
#include "platform/winui/wnd.h"
#include "tools/drive/png_image.h"
#include "tools/drive/win/drive.h"
#include "wire/frame_messages.h"

namespace {

using namespace kestova;
using dremasol::MJ_EVT_LISTEN;
using dremasol::MJ_REQ_LISTEN_MODE;

const int kErrorModeSet = (_set_error_mode(_OUT_TO_STDERR), 0);
const char kProgram[] = "Dremasol.exe";
constexpr UINT kViewId = 100;

std::wstring Folder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  return p.substr(0, p.find_last_of(L'\\') + 1);
}

void PumpOnce(DWORD ms) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > ms) return false;
    PumpOnce(20);
  }
  return true;
}

void PumpFor(DWORD ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) PumpOnce(20);
}

using Bytes = std::vector<BYTE>;

struct tagServerMessage {
  WORD main;
  WORD sub;
  Bytes body;
};

class CLinkRecorder : public IRoomLinkPort {
 public:
  void SendToServer(WORD main, WORD sub, const void* body, WORD size) override {
    tagServerMessage m{main, sub, {}};
    if (size > 0) m.body.assign(static_cast<const BYTE*>(body), static_cast<const BYTE*>(body) + size);
    sent.push_back(m);
  }
  void RequestSitDown(WORD, WORD) override {}
  bool Saw(WORD main, WORD sub, const Bytes* body = nullptr) const {
    for (const tagServerMessage& m : sent)
      if (m.main == main && m.sub == sub && (body == nullptr || m.body == *body)) return true;
    return false;
  }
  std::vector<tagServerMessage> sent;
};

class CRoomWnd : public CWnd {
 public:
  CClientChannelSink* sink = nullptr;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_COPYDATA) {
      if (sink != nullptr &&
          sink->OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam)))
        return TRUE;
      return Default();
    }
    return CWnd::WindowProc(msg, wParam, lParam);
  }
};

tagUserData User(DWORD id, const char* name, WORD table, WORD chair, BYTE state) {
  tagUserData user = EmptyUserData();
  user.dwAccountNo = id;
  user.wAvatar = WORD(id % 10);
  user.cbSex = 1;
  std::strncpy(user.szUserName, name, sizeof(user.szUserName) - 1);
  user.wTableNo = table;
  user.wSeatNo = chair;
  user.cbState = state;
  return user;
}

struct tagShot {
  drive::tagRgbImage image;
  bool ok = false;
  std::uint32_t At(int x, int y) const {
    if (!ok || x < 0 || y < 0 || x >= image.width || y >= image.height) return 0xFFFFFFFF;
    return image.Pixel(x, y);
  }
};

tagShot Shoot(HWND hwnd, const std::wstring& name) {
  tagShot shot;
  const std::wstring path = drive::ArtifactFolder() + name + L".png";
  if (!drive::SaveWindowPng(hwnd, path)) return shot;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return shot;
  std::vector<std::uint8_t> bytes(GetFileSize(file, nullptr));
  DWORD got = 0;
  ReadFile(file, bytes.data(), DWORD(bytes.size()), &got, nullptr);
  CloseHandle(file);
  shot.ok = got == bytes.size() && drive::DecodeStoredPng(bytes.data(), bytes.size(), shot.image);
  return shot;
}

int Changed(const tagShot& a, const tagShot& b, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (a.At(x, y) != b.At(x, y)) ++n;
  return n;
}

// The share of ivory pixels (a tile's face) in a rectangle; the felt and the backs are green.
double IvoryShare(const tagShot& shot, int left, int top, int right, int bottom) {
  int ivory = 0, all = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x, ++all) {
      const std::uint32_t p = shot.At(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (p != 0xFFFFFFFF && r > 200 && g > 195 && b > 170) ++ivory;
    }
  return all > 0 ? double(ivory) / all : 0.0;
}

RECT ChildRect(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// A record written at its offsets.
class CRecord {
 public:
  explicit CRecord(std::size_t n) : b_(n, 0) {}
  CRecord& U8(std::size_t at, BYTE v) { b_.at(at) = v; return *this; }
  CRecord& U16(std::size_t at, WORD v) { U8(at, BYTE(v)); return U8(at + 1, BYTE(v >> 8)); }
  CRecord& U32(std::size_t at, DWORD v) { U16(at, WORD(v)); return U16(at + 2, WORD(v >> 16)); }
  CRecord& Run(std::size_t at, const Bytes& v) {
    for (std::size_t i = 0; i < v.size(); ++i) U8(at + i, v[i]);
    return *this;
  }
  const Bytes& Get() const { return b_; }

 private:
  Bytes b_;
};

// Dremasol's idle scene: Kestova's without the turn time.
Bytes IdleScene(WORD banker) { return CRecord(24).U32(0, 1).U16(4, banker).Get(); }
Bytes RoundStart(WORD banker, const Bytes& hand) {
  CRecord r(40);
  r.U8(0, 4).U8(1, 3).U16(2, banker).U16(4, banker).Run(7, hand).U16(22, 2).U16(24, 3);
  r.U8(26 + 3 * 2 + 1, 12);  // the tail chair has taken 12 places at its tail end
  return r.U8(34, 0x05).U32(36, 7).Get();
}
Bytes DrawOffering(BYTE tile, BYTE mask, WORD chair) {
  return CRecord(8).U8(0, tile).U8(1, mask).U16(2, chair).U16(4, chair).Get();
}
Bytes Discard(WORD chair, BYTE tile) { return CRecord(4).U16(0, chair).U8(2, tile).Get(); }
Bytes Draw(BYTE tile, WORD current, WORD drawer) { return CRecord(8).U8(0, tile).U16(2, current).U16(4, drawer).Get(); }
Bytes Prompt(BYTE mask, BYTE tile) { return CRecord(4).U8(2, mask).U8(3, tile).Get(); }
BOOL CALLBACK PrintWindowOf(HWND w, LPARAM) {
  RECT r{};
  GetWindowRect(w, &r);
  std::printf("window %p style %08lx ex %08lx vis %d %ld,%ld %ldx%ld\n", static_cast<void*>(w), GetWindowLongW(w, GWL_STYLE),
              GetWindowLongW(w, GWL_EXSTYLE), int(IsWindowVisible(w)), r.left, r.top, r.right - r.left, r.bottom - r.top);
  return TRUE;
}

BOOL CALLBACK CollectPopup(HWND w, LPARAM p) {
  if (IsWindowVisible(w) && (GetWindowLongW(w, GWL_STYLE) & WS_POPUP) != 0)
    reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
  return TRUE;
}

// The popups of the client: visible top-level windows of its thread.
std::vector<HWND> ClientPopups(HWND client) {
  std::vector<HWND> out;
  EnumThreadWindows(GetWindowThreadProcessId(client, nullptr), CollectPopup, reinterpret_cast<LPARAM>(&out));
  return out;
}

HWND PopupOfSize(HWND client, int w, int h) {
  for (HWND p : ClientPopups(client)) {
    RECT r{};
    GetWindowRect(p, &r);
    if (r.right - r.left == w && r.bottom - r.top == h) return p;
  }
  return nullptr;
}

class DremasolProgramTest : public ::testing::Test {
 protected:
  static constexpr DWORD kOwnId = 2001;
  // The own user watches chair 1 instead of playing in it.
  virtual bool Watching() const { return false; }

  void SetUp() override {
    CWnd::tagCreateArgs args;
    args.style = WS_OVERLAPPEDWINDOW;
    args.title = "lobby frame";
    ASSERT_TRUE(m_frame.Create(args));
    args.title = "room";
    ASSERT_TRUE(m_room.Create(args));
    m_room.sink = &m_sink;
    ASSERT_TRUE(m_mapping.Create(0x0100007F, WORD(9000 + GetCurrentProcessId() % 4000), m_frame, m_room));
    m_channel.Attach(m_mapping.Block(), m_mapping.Token());
    m_channel.SetOwnUserID(kOwnId);
    tagClientRoomInfo room{};
    std::strcpy(room.szProgram, kProgram);
    room.wKindID = 1;
    room.wServerID = 2;
    room.wServerType = 2;
    room.wChairCount = 4;
    std::strcpy(room.szKindName, "听牌麻将");
    std::strcpy(room.szServerName, "测试房间");
    m_channel.SetRoomInfo(room);
    std::vector<tagUserData> users = {User(2002, "东家", 3, 0, PLAYER_READY), User(2003, "西家", 3, 2, PLAYER_READY),
                                      User(2004, "北家", 3, 3, PLAYER_READY)};
    if (Watching()) {
      users.insert(users.begin(), User(kOwnId, "看客", 3, 1, PLAYER_WATCHING));
      users.push_back(User(2005, "牌手", 3, 1, PLAYER_PLAYING));
    } else {
      users.insert(users.begin(), User(kOwnId, "自己", 3, 1, PLAYER_SEATED));
    }
    for (const tagUserData& u : users) ASSERT_NE(m_roster.ActivateUser(&u), nullptr);
  }

  void TearDown() override {
    m_channel.StopGameClient();
    m_channel.Detach();
  }

  void Launch() {
    m_link.sent.clear();
    const DWORD start = GetTickCount();
    ASSERT_EQ(m_channel.LaunchGameClient(), LAUNCH_STARTED);
    ASSERT_TRUE(PumpUntil([&] { return m_link.Saw(frame::GF_MAIN_FRAME, frame::GF_INFO_REQUEST); }, 20000))
        << "Dremasol never finished its start";
    m_startMs = GetTickCount() - start;
    m_client = reinterpret_cast<HWND>(static_cast<UINT_PTR>(m_channel.GetClientWindow()));
    ASSERT_NE(m_client, nullptr);
    m_view = GetDlgItem(m_client, kViewId);
    ASSERT_NE(m_view, nullptr);
    SetWindowPos(m_client, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RECT client{};
    GetClientRect(m_view, &client);
    m_cx = client.right;
    m_cy = client.bottom;
    m_layout = LayoutKestova(m_cx, m_cy, tagKestovaMetrics{});
  }

  void Frame(WORD sub, const void* body, WORD size) {
    ASSERT_EQ(m_channel.OnGameGroupMessage(frame::GF_MAIN_FRAME, sub, body, size), enRelayResult::Relayed);
  }
  void Scene(BYTE status, const Bytes& scene) {
    frame::tagFrameGameOption option{};
    option.cbGameStatus = status;
    Frame(frame::GF_GAME_OPTION, &option, sizeof(option));
    Frame(frame::GF_SCENE, scene.data(), WORD(scene.size()));
  }
  void Game(WORD sub, const Bytes& body) {
    ASSERT_EQ(m_channel.OnGameGroupMessage(100, sub, body.data(), WORD(body.size())), enRelayResult::Relayed);
  }
  void Settle(DWORD ms = 400) { PumpFor(ms); }
  HWND Child(UINT id) const { return GetDlgItem(m_view, id); }
  bool Visible(UINT id) const { return IsWindowVisible(Child(id)) != FALSE; }
  bool SawGame(WORD sub, const Bytes& body) {
    return PumpUntil([&] { return m_link.Saw(100, sub, &body); }, 5000);
  }
  void ClickView(int x, int y) {
    drive::PostWindowMessage(m_view, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    Settle(100);
    drive::PostWindowMessage(m_view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    drive::PostWindowMessage(m_view, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    Settle(200);
  }
  // The own hand as the view lays it out: thirteen in the row, the fourteenth apart.
  mahjong::CHandControl OwnHand(const Bytes& tiles) const {
    mahjong::CHandControl hand(mahjong::RULES_DREMASOL);
    hand.SetPosition(m_layout.handAnchor.x, m_layout.handAnchor.y, 1, 2);
    Bytes sorted = tiles;
    std::sort(sorted.begin(), sorted.end());
    const BYTE apart = sorted.size() > 13 ? sorted.back() : 0;
    hand.SetTiles(sorted.data(), WORD(sorted.size() > 13 ? 13 : sorted.size()), apart);
    return hand;
  }

  CWnd m_frame;
  CRoomWnd m_room;
  CBridgeMapping m_mapping;
  CClientHost m_host{Folder()};
  CUserPool m_pool;
  CUserRoster m_roster{m_pool};
  CLinkRecorder m_link;
  CGameClientChannel m_channel{m_host, m_link, m_roster};
  CClientChannelSink m_sink{m_channel};
  HWND m_client = nullptr;
  HWND m_view = nullptr;
  int m_cx = 0, m_cy = 0;
  DWORD m_startMs = 0;
  tagKestovaLayout m_layout = {};
};

BOOL CALLBACK FindDialogOf(HWND w, LPARAM p) {
  wchar_t cls[16] = {};
  GetClassNameW(w, cls, 16);
  if (IsWindowVisible(w) && std::wstring(cls) == L"#32770") {
    *reinterpret_cast<HWND*>(p) = w;
    return FALSE;
  }
  return TRUE;
}

// The own chair 1 is not the banker (chair 0): thirteen tiles, a pair of 0x31 to pung with.
const Bytes kHand = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x11, 0x12, 0x13, 0x21, 0x22, 0x31, 0x31};
constexpr UINT kPanelId = 10;
constexpr WORD kListenButton = 102;  // on the operation panel
constexpr WORD kGiveUpButton = 104;
constexpr int kYBorder = tagKestovaMetrics{}.yBorder;
constexpr int kXBorder = tagKestovaMetrics{}.xBorder;
constexpr int kXFace = tagKestovaMetrics{}.xFace;
constexpr int kYFace = tagKestovaMetrics{}.yFace;

// From the idle table to a declared listen: the start buttons, the dice and the deal with the
// challenge button for a chair that is not the banker, a claim offer on the operation panel,
// and the listen button's choice, its single discard and the listen flags.
TEST_F(DremasolProgramTest, StartDealClaimOfferAndListenShowAtTheirPlaces) {
  Launch();
  ASSERT_FALSE(HasFatalFailure());
  const tagShot empty = Shoot(m_view, L"dremasol_empty");
  ASSERT_TRUE(empty.ok);

  // The idle table: both start buttons below the middle, no start options window.
  Scene(MJ_STATUS_IDLE, IdleScene(0));
  Settle();
  ASSERT_TRUE(Visible(100)) << "start button";
  ASSERT_TRUE(Visible(1201)) << "start-with-option button";
  EXPECT_FALSE(Visible(1202));
  EXPECT_FALSE(Visible(1203));
  EXPECT_EQ(PopupOfSize(m_client, 300, 270), nullptr) << "Kestova's start options window";
  EXPECT_FALSE(Visible(124)) << "exit button";
  EXPECT_FALSE(Visible(123)) << "fold button";
  const RECT start = ChildRect(m_view, Child(100));
  const int w = start.right - start.left;
  EXPECT_EQ(start.left, (m_cx - w) / 2 - 80);
  EXPECT_EQ(start.top, m_cy - kYBorder - 125);
  const RECT option = ChildRect(m_view, Child(1201));
  EXPECT_EQ(option.left, (m_cx - w) / 2 + 100);
  EXPECT_EQ(option.top, start.top);
  const tagShot idle = Shoot(m_view, L"dremasol_idle");
  ASSERT_TRUE(idle.ok);
  EXPECT_GT(Changed(empty, idle, start.left, start.top, start.right, start.bottom), 300) << "start button drawn";
  ASSERT_TRUE(drive::ClickControl(Child(100), true));
  ASSERT_TRUE(PumpUntil([&] { return m_link.Saw(frame::GF_MAIN_FRAME, frame::GF_USER_READY); }, 5000));
  Settle();
  EXPECT_FALSE(Visible(100));
  EXPECT_FALSE(Visible(1201));
  EXPECT_FALSE(m_link.Saw(100, MJ_REQ_TURN_TIME)) << "Dremasol sends no turn time";

  // The round: the dice, then the deal at once with the challenge window running over it.
  Game(MJ_EVT_ROUND_START, RoundStart(0, kHand));
  Settle(300);
  ASSERT_TRUE(Visible(11)) << "dice window";
  const mahjong::CHandControl hand = OwnHand(kHand);
  const mahjong::tagTablePoint origin = hand.GetOrigin();
  const mahjong::tagTableRect first = hand.GetItemRect(0).Offset(origin.x, origin.y);
  ASSERT_TRUE(PumpUntil(
      [&] {
        const tagShot s = Shoot(m_view, L"dremasol_deal");
        return IvoryShare(s, first.left + 4, first.top + 30, first.right - 4, first.bottom - 4) > 0.3;
      },
      9000))
      << "the own hand never showed";
  ASSERT_TRUE(Visible(120)) << "the challenge button for a chair that is not the banker";
  const RECT challenge = ChildRect(m_view, Child(120));
  EXPECT_EQ(challenge.left, (m_cx - (challenge.right - challenge.left)) / 2);
  EXPECT_EQ(challenge.top, (m_cy - 522) / 2 + 351);
  Settle(300);
  const tagShot dealt = Shoot(m_view, L"dremasol_deal");
  ASSERT_TRUE(dealt.ok);
  const mahjong::tagTableRect last = hand.GetItemRect(12).Offset(origin.x, origin.y);
  EXPECT_GT(IvoryShare(dealt, last.left + 4, last.top + 30, last.right - 4, last.bottom - 4), 0.3) << "last tile";
  EXPECT_LT(IvoryShare(dealt, first.left - 40, first.top + 30, first.left - 6, first.bottom - 4), 0.05) << "left of the row";
  const tagLayoutPoint top = m_layout.hiddenHand[0];
  EXPECT_GT(Changed(idle, dealt, top.x, top.y, top.x + 300, top.y + 40), 2000) << "top hidden hand";

  // The banker discards 0x31: the operation panel offers the pung at its place.
  Game(MJ_EVT_DISCARD, Discard(0, 0x31));
  Game(MJ_EVT_CLAIM_PROMPT, Prompt(0x08, 0x31));
  Settle();
  const HWND panel = Child(kPanelId);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(IsWindowVisible(panel)) << "operation panel";
  EXPECT_FALSE(IsWindowVisible(Child(1207))) << "Kestova's pung button";
  const RECT p = ChildRect(m_view, panel);
  EXPECT_EQ(p.left, m_cx - (p.right - p.left) - 30);
  EXPECT_EQ(p.top, m_cy - (p.bottom - p.top) - 132);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(panel, 100)) != FALSE) << "pung";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(panel, kListenButton)) != FALSE) << "listen";
  const tagShot claim = Shoot(m_view, L"dremasol_claim");
  ASSERT_TRUE(claim.ok);
  EXPECT_GT(Changed(dealt, claim, p.left, p.top, p.right, p.bottom), 1000) << "the panel is drawn";
  ASSERT_TRUE(drive::ClickControl(GetDlgItem(panel, kGiveUpButton), true));
  EXPECT_TRUE(SawGame(MJ_REQ_CLAIM, {0, 0, 0, 0}));
  Settle();
  EXPECT_FALSE(IsWindowVisible(panel));

  // The challenge window closes ten seconds after the deal began; the turn clocks run.
  ASSERT_TRUE(PumpUntil([&] { return !Visible(120); }, 12000)) << "the challenge window never closed";

  // The own draw of 0x35 offers the listen: only 0x35 keeps a wait (on 0x23).
  Game(MJ_EVT_DRAW, DrawOffering(0x35, 0x20, 1));
  Settle();
  ASSERT_TRUE(IsWindowVisible(panel));
  const HWND listen = GetDlgItem(panel, kListenButton);
  ASSERT_TRUE(IsWindowEnabled(listen) != FALSE) << "listen button";
  const tagShot before = Shoot(m_view, L"dremasol_before_listen");
  ASSERT_TRUE(drive::ClickControl(listen, true));
  HWND choice = nullptr;
  ASSERT_TRUE(PumpUntil(
      [&] {
        EnumThreadWindows(GetWindowThreadProcessId(m_client, nullptr), FindDialogOf, reinterpret_cast<LPARAM>(&choice));
        return choice != nullptr;
      },
      5000))
      << "no listen choice";
  EXPECT_EQ(SendMessageW(GetDlgItem(choice, 1005), BM_GETCHECK, 0, 0), BST_CHECKED) << "自摸";
  EXPECT_EQ(SendMessageW(GetDlgItem(choice, 1006), BM_GETCHECK, 0, 0), BST_CHECKED) << "抓炮";
  ASSERT_TRUE(drive::ClickControl(GetDlgItem(choice, IDOK), true));
  EXPECT_TRUE(SawGame(MJ_REQ_LISTEN_MODE, {3}));
  EXPECT_TRUE(SawGame(MJ_REQ_DISCARD, {0x35})) << "the single listen discard goes at once";
  Settle();
  const int c = m_cx / 2, e = m_cy / 2;
  const POINT own = {c - kXFace, m_cy - kYBorder - 140};
  const tagShot declared = Shoot(m_view, L"dremasol_listen");
  ASSERT_TRUE(declared.ok);
  EXPECT_GT(Changed(before, declared, own.x, own.y, own.x + 30, own.y + 30), 300) << "own listen flag";

  // Chair 2 (the seat at the left) declares too: its flag shows.
  const POINT left = {kXBorder + kXFace + 15, e - kYFace - 50};
  Game(MJ_EVT_LISTEN, {2, 0});
  Settle();
  const tagShot other = Shoot(m_view, L"dremasol_listen_left");
  ASSERT_TRUE(other.ok);
  EXPECT_GT(Changed(declared, other, left.x, left.y, left.x + 30, left.y + 30), 300) << "the left seat's flag";
}

}  // namespace
