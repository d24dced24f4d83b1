// The lobby side of a game program's Wine tests: the lobby's real rendezvous block, process
// start and copy-data channel, a roster and a recording room link. The test plays the room
// server: it feeds the frame's and the game's messages, reads what the program sends, pumps,
// and measures the program's windows in screenshots.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lobby/channel/win/client_process.h"
#include "platform/winui/wnd.h"
#include "tools/drive/png_image.h"
#include "tools/drive/win/drive.h"
#include "wire/frame_messages.h"

namespace clientharness {

// The view of every game program is this child of its main window.
constexpr UINT kViewId = 100;
// The main id of the game's own messages.
constexpr WORD kGameMain = 100;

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

struct tagServerMessage {
  WORD main;
  WORD sub;
  std::vector<BYTE> body;
};

// The room link: what the lobby would send to the room server, and the seats it asked for.
class CLinkRecorder : public IRoomLinkPort {
 public:
  void SendToServer(WORD main, WORD sub, const void* body, WORD size) override {
    tagServerMessage m{main, sub, {}};
    if (size > 0) m.body.assign(static_cast<const BYTE*>(body), static_cast<const BYTE*>(body) + size);
    sent.push_back(m);
  }
  void RequestSitDown(WORD table, WORD chair) override { seats.push_back({table, chair}); }
  // The last message of this kind, or null.
  const tagServerMessage* Find(WORD main, WORD sub) const {
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
      if (it->main == main && it->sub == sub) return &*it;
    return nullptr;
  }
  bool Saw(WORD main, WORD sub, const std::vector<BYTE>* body = nullptr) const {
    for (const tagServerMessage& m : sent)
      if (m.main == main && m.sub == sub && (body == nullptr || m.body == *body)) return true;
    return false;
  }
  std::vector<tagServerMessage> sent;
  std::vector<bridge::tagBridgeSeat> seats;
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
  std::strncpy(user.szUserName, name, sizeof(user.szUserName) - 1);
  user.wTableNo = table;
  user.wSeatNo = chair;
  user.cbState = state;
  return user;
}

// The room a test's program is started for.
inline tagClientRoomInfo Room(const char* program, WORD kind, WORD server, WORD serverType, WORD chairs,
                              const char* kindName) {
  tagClientRoomInfo room{};
  std::strcpy(room.szProgram, program);
  room.wKindID = kind;
  room.wServerID = server;
  room.wServerType = serverType;
  room.wChairCount = chairs;
  std::strcpy(room.szKindName, kindName);
  std::strcpy(room.szServerName, "测试房间");
  return room;
}

// One lobby's side of one game program: its frame and room windows, the rendezvous block, the
// program's process, the roster and the channel between them.
struct tagLobbySide {
  explicit tagLobbySide(const std::wstring& folder) : host(folder) {}
  tagLobbySide(const tagLobbySide&) = delete;
  tagLobbySide& operator=(const tagLobbySide&) = delete;

  void Open(const char* frameTitle, const char* roomTitle, WORD port, DWORD ownId, const tagClientRoomInfo& info,
            const std::vector<tagUserData>& users) {
    CWnd::tagCreateArgs args;
    args.style = WS_OVERLAPPEDWINDOW;
    args.title = frameTitle;
    ASSERT_TRUE(frame.Create(args));
    args.title = roomTitle;
    ASSERT_TRUE(room.Create(args));
    room.sink = &sink;
    ASSERT_TRUE(mapping.Create(0x0100007F, port, frame, room));
    channel.Attach(mapping.Block(), mapping.Token());
    channel.SetOwnUserID(ownId);
    channel.SetRoomInfo(info);
    for (const tagUserData& u : users) ASSERT_NE(roster.ActivateUser(&u), nullptr);
  }
  void Close() {
    channel.StopGameClient();
    channel.Detach();
  }
  HWND ClientWindow() { return reinterpret_cast<HWND>(static_cast<UINT_PTR>(channel.GetClientWindow())); }

  CWnd frame;
  CRoomWnd room;
  CBridgeMapping mapping;
  CClientHost host;
  CUserPool pool;
  CUserRoster roster{pool};
  CLinkRecorder link;
  CGameClientChannel channel{host, link, roster};
  CClientChannelSink sink{channel};
};

// A screenshot of a window, decoded for pixel checks and kept as an artefact.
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

// How many pixels of the rectangle differ between two shots.
inline int Changed(const tagShot& a, const tagShot& b, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (a.At(x, y) != b.At(x, y)) ++n;
  return n;
}

inline bool NearWhite(std::uint32_t rgb) {
  return ((rgb >> 16) & 0xFF) > 200 && ((rgb >> 8) & 0xFF) > 200 && (rgb & 0xFF) > 200;
}

// The share of near-white pixels in a rectangle: a card face is mostly white, a back or the
// table is not.
inline double WhiteShare(const tagShot& shot, int left, int top, int right, int bottom) {
  int white = 0, all = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x, ++all)
      if (NearWhite(shot.At(x, y))) ++white;
  return all > 0 ? double(white) / all : 0.0;
}

inline RECT ChildRect(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// A DWORD the program keeps under `key` of the current user, or all ones.
inline DWORD ProfileValue(const wchar_t* key, const wchar_t* name) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return 0xFFFFFFFF;
  DWORD value = 0xFFFFFFFF, size = sizeof(value), type = 0;
  if (RegQueryValueExW(k, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    value = 0xFFFFFFFF;
  RegCloseKey(k);
  return value;
}

// A game program started by one lobby side, fed the frame's and the game's messages as the
// server would send them; what it sends is recorded.
class CGameClientTest : public ::testing::Test {
 protected:
  virtual const char* Program() const = 0;
  virtual DWORD OwnId() const = 0;
  virtual tagClientRoomInfo RoomInfo() const = 0;
  virtual std::vector<tagUserData> Users() const = 0;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(
        m_side.Open("lobby frame", "room", WORD(9000 + GetCurrentProcessId() % 4000), OwnId(), RoomInfo(), Users()));
  }
  void TearDown() override { m_side.Close(); }

  // Starts the program and waits for its request of the table's state.
  void Launch() {
    m_link.sent.clear();
    const DWORD start = GetTickCount();
    ASSERT_EQ(m_channel.LaunchGameClient(), LAUNCH_STARTED);
    ASSERT_TRUE(PumpUntil([&] { return m_link.Saw(frame::GF_MAIN_FRAME, frame::GF_INFO_REQUEST); }, 20000))
        << Program() << " never finished its start";
    m_startMs = GetTickCount() - start;
    m_client = m_side.ClientWindow();
    ASSERT_NE(m_client, nullptr);
    m_view = GetDlgItem(m_client, kViewId);
    ASSERT_NE(m_view, nullptr);
    SetWindowPos(m_client, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RECT client{};
    GetClientRect(m_view, &client);
    m_cx = client.right;
    m_cy = client.bottom;
    OnLaunched();
  }
  virtual void OnLaunched() {}

  // Stops the program and waits for its process to end.
  void Stop() {
    DWORD pid = 0;
    GetWindowThreadProcessId(m_client, &pid);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    m_channel.StopGameClient();
    if (process != nullptr) {
      WaitForSingleObject(process, 5000);
      CloseHandle(process);
    }
    m_client = m_view = nullptr;
  }

  void Frame(WORD sub, const void* body, WORD size) {
    ASSERT_EQ(m_channel.OnGameGroupMessage(frame::GF_MAIN_FRAME, sub, body, size), enRelayResult::Relayed);
  }
  void Scene(BYTE status, const std::vector<BYTE>& scene) {
    frame::tagFrameGameOption option{};
    option.cbGameStatus = status;
    Frame(frame::GF_GAME_OPTION, &option, sizeof(option));
    Frame(frame::GF_SCENE, scene.data(), WORD(scene.size()));
  }
  void Game(WORD sub, const std::vector<BYTE>& body) {
    ASSERT_EQ(m_channel.OnGameGroupMessage(kGameMain, sub, body.data(), WORD(body.size())), enRelayResult::Relayed);
  }
  // Lets the program handle what it was sent and redraw.
  void Settle(DWORD ms = 400) { PumpFor(ms); }

  HWND Child(UINT id) const { return GetDlgItem(m_view, id); }
  HWND Button(UINT id) const { return Child(id); }
  bool Visible(UINT id) const { return IsWindowVisible(Child(id)) != FALSE; }
  bool Enabled(UINT id) const { return IsWindowEnabled(Child(id)) != FALSE; }
  bool Click(UINT id) { return drive::ClickControl(Child(id), true) && (Settle(), true); }
  bool SawGame(WORD sub, const std::vector<BYTE>& body) {
    return PumpUntil([&] { return m_link.Saw(kGameMain, sub, &body); }, 5000);
  }

  tagLobbySide m_side{Folder()};
  CUserRoster& m_roster = m_side.roster;
  CLinkRecorder& m_link = m_side.link;
  CGameClientChannel& m_channel = m_side.channel;
  HWND m_client = nullptr;
  HWND m_view = nullptr;
  int m_cx = 0;
  int m_cy = 0;
  DWORD m_startMs = 0;
};

}  // namespace clientharness
