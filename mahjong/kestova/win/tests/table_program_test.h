// The harness of a mahjong program's Wine tests: a lobby side with the lobby's real rendezvous
// block, process start and copy-data channel, a roster of four players and a recording room
// link; the test plays the game server, and reads the program's windows and screenshots.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lobby/channel/win/client_process.h"
#include "mahjong/kestova/game/kestova_layout.h"
#include "mahjong/shared/hand_control.h"
#include "platform/winui/wnd.h"
#include "tools/drive/png_image.h"
#include "tools/drive/win/drive.h"
#include "wire/frame_messages.h"

namespace table_test {

using kestova::LayoutKestova;
using kestova::tagKestovaLayout;
using kestova::tagKestovaMetrics;

inline const int kErrorModeSet = (_set_error_mode(_OUT_TO_STDERR), 0);
constexpr UINT kViewId = 100;

inline std::wstring Folder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  return p.substr(0, p.find_last_of(L'\\') + 1);
}

inline void PumpOnce(DWORD ms) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

inline bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > ms) return false;
    PumpOnce(20);
  }
  return true;
}

inline void PumpFor(DWORD ms) {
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

inline tagUserData User(DWORD id, const char* name, WORD table, WORD chair, BYTE state) {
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

inline tagShot Shoot(HWND hwnd, const std::wstring& name) {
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

inline int Changed(const tagShot& a, const tagShot& b, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (a.At(x, y) != b.At(x, y)) ++n;
  return n;
}

// The share of ivory pixels (a tile's face) in a rectangle; the felt and the backs are green.
inline double IvoryShare(const tagShot& shot, int left, int top, int right, int bottom) {
  int ivory = 0, all = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x, ++all) {
      const std::uint32_t p = shot.At(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (p != 0xFFFFFFFF && r > 200 && g > 195 && b > 170) ++ivory;
    }
  return all > 0 ? double(ivory) / all : 0.0;
}

inline RECT ChildRect(HWND parent, HWND child) {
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

inline BOOL CALLBACK PrintWindowOf(HWND w, LPARAM) {
  RECT r{};
  GetWindowRect(w, &r);
  std::printf("window %p style %08lx ex %08lx vis %d %ld,%ld %ldx%ld\n", static_cast<void*>(w), GetWindowLongW(w, GWL_STYLE),
              GetWindowLongW(w, GWL_EXSTYLE), int(IsWindowVisible(w)), r.left, r.top, r.right - r.left, r.bottom - r.top);
  return TRUE;
}

inline BOOL CALLBACK CollectPopup(HWND w, LPARAM p) {
  if (IsWindowVisible(w) && (GetWindowLongW(w, GWL_STYLE) & WS_POPUP) != 0)
    reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
  return TRUE;
}

// The popups of the client: visible top-level windows of its thread.
inline std::vector<HWND> ClientPopups(HWND client) {
  std::vector<HWND> out;
  EnumThreadWindows(GetWindowThreadProcessId(client, nullptr), CollectPopup, reinterpret_cast<LPARAM>(&out));
  return out;
}

inline HWND PopupOfSize(HWND client, int w, int h) {
  for (HWND p : ClientPopups(client)) {
    RECT r{};
    GetWindowRect(p, &r);
    if (r.right - r.left == w && r.bottom - r.top == h) return p;
  }
  return nullptr;
}

inline BOOL CALLBACK FindDialogOf(HWND w, LPARAM p) {
  wchar_t cls[16] = {};
  GetClassNameW(w, cls, 16);
  if (IsWindowVisible(w) && std::wstring(cls) == L"#32770") {
    *reinterpret_cast<HWND*>(p) = w;
    return FALSE;
  }
  return TRUE;
}

class CTableProgramTest : public ::testing::Test {
 protected:
  CTableProgramTest(const char* program, const char* kindName, mahjong::enRuleSet rules)
      : m_program(program), m_kindName(kindName), m_rules(rules) {}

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
    std::strcpy(room.szProgram, m_program);
    room.wKindID = 1;
    room.wServerID = 2;
    room.wServerType = 2;
    room.wChairCount = 4;
    std::strcpy(room.szKindName, m_kindName);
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
        << m_program << " never finished its start";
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
    mahjong::CHandControl hand(m_rules);
    hand.SetPosition(m_layout.handAnchor.x, m_layout.handAnchor.y, 1, 2);
    Bytes sorted = tiles;
    std::sort(sorted.begin(), sorted.end());
    const BYTE apart = sorted.size() > 13 ? sorted.back() : 0;
    hand.SetTiles(sorted.data(), WORD(sorted.size() > 13 ? 13 : sorted.size()), apart);
    return hand;
  }

  const char* m_program;
  const char* m_kindName;
  mahjong::enRuleSet m_rules;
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

}  // namespace table_test
