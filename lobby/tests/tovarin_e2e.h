// What the end-to-end tests of Tovarin.exe share: a fresh profile, the native test peer on an
// address of the test's own, the lobby started with its message boxes written to a file and
// answered, and reading another process's windows; for a game program, the way into its room,
// onto a chair and to the program's window.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/md5.h"
#include "platform/winui/text.h"
#include "tools/drive/win/drive.h"
#include "tools/drive/png_image.h"
#include "tools/drive/win/native_process.h"

namespace e2e {

// GBK once compiled, as the logon server sends its texts. Both kinds name programs that are never
// installed, so their entries offer the download.
inline const char* kConfig =
    "account demo demo123 10001 880001 3 1 0 演示俱乐部\n"
    "type 1 1 扑克游戏\n"
    "kind 1 1 101 1.0.0.1 128 Xiangqi.exe 象棋\n"
    "kind 2 1 102 1.0.0.1 64 Weiqi.exe 升级\n"
    "station 1 101 0 11 新手区\n"
    "server 1 101 1001 11 9101 127.0.0.1 70 新手一房\n"
    "server 2 101 1002 0 9102 127.0.0.1 58 高手房\n"
    "server 1 102 1004 0 9104 127.0.0.1 64 升级一房\n"
    "task 8:00 9:30 0,4\n";

inline constexpr const wchar_t* kProfileRoot = L"Software\\PelmirantGame";
inline constexpr const wchar_t* kLobbyKey = L"Software\\PelmirantGame\\Tovarin";

// The process id of a running program by its file name, 0 when none runs.
inline DWORD ProcessIdByName(const wchar_t* name) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  DWORD pid = 0;
  for (BOOL ok = Process32FirstW(snapshot, &entry); ok; ok = Process32NextW(snapshot, &entry))
    if (lstrcmpiW(entry.szExeFile, name) == 0) pid = entry.th32ProcessID;
  CloseHandle(snapshot);
  return pid;
}

// Ends a test game client a test left running, so the next test starts without it.
inline void EndTestClient() {
  if (DWORD pid = ProcessIdByName(L"frame_test_client.exe")) {
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
      TerminateProcess(process, 9);
      WaitForSingleObject(process, 5000);
      CloseHandle(process);
    }
  }
}

inline bool WaitFor(const std::function<bool()>& condition, DWORD ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    if (condition()) return true;
    Sleep(50);
  }
  return condition();
}

inline std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path, n);
  return p.substr(0, p.find_last_of(L"\\/") + 1);
}

struct tagFound {
  DWORD pid;
  const wchar_t* className;
  const wchar_t* title;
  HWND hwnd;
};

inline BOOL CALLBACK FindOwnWindow(HWND hwnd, LPARAM lp) {
  auto* f = reinterpret_cast<tagFound*>(lp);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner != f->pid || !IsWindowVisible(hwnd)) return TRUE;
  wchar_t cls[64] = L"", title[128] = L"";
  GetClassNameW(hwnd, cls, 64);
  GetWindowTextW(hwnd, title, 128);
  if ((f->className == nullptr || lstrcmpW(cls, f->className) == 0) && (f->title == nullptr || lstrcmpW(title, f->title) == 0)) {
    f->hwnd = hwnd;
    return FALSE;
  }
  return TRUE;
}

inline HWND VisibleWindowOf(DWORD pid, const wchar_t* className, const wchar_t* title) {
  tagFound found{pid, className, title, nullptr};
  EnumWindows(FindOwnWindow, reinterpret_cast<LPARAM>(&found));
  return found.hwnd;
}

// Texts (GBK) of every item of a tree control in another process, depth first.
class CRemoteTree {
 public:
  CRemoteTree(HWND tree, DWORD pid) : tree_(tree) {
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_ != nullptr)
      remote_ = VirtualAllocEx(process_, nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  ~CRemoteTree() {
    if (remote_ != nullptr) VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
    if (process_ != nullptr) CloseHandle(process_);
  }
  bool Ready() const { return remote_ != nullptr; }

  // The first item whose text begins with `prefix` (GBK), or null.
  HTREEITEM Find(const std::string& prefix) {
    return FindFrom(reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_ROOT, 0)), prefix);
  }
  // The rectangle of the item's text, in the tree's client coordinates.
  bool ItemRect(HTREEITEM item, RECT* rect) {
    SIZE_T n = 0;
    if (!WriteProcessMemory(process_, remote_, &item, sizeof(item), &n)) return false;
    if (!SendMessageW(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(remote_))) return false;
    return ReadProcessMemory(process_, remote_, rect, sizeof(*rect), &n) != FALSE;
  }

  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    Walk(reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_ROOT, 0)), texts);
    return texts;
  }

 private:
  HTREEITEM FindFrom(HTREEITEM item, const std::string& prefix) {
    for (; item != nullptr;
         item = reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
      if (Text(item).rfind(prefix, 0) == 0) return item;
      HTREEITEM child =
          reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
      if (HTREEITEM found = child != nullptr ? FindFrom(child, prefix) : nullptr) return found;
    }
    return nullptr;
  }
  void Walk(HTREEITEM item, std::vector<std::string>& texts) {
    for (; item != nullptr;
         item = reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
      texts.push_back(Text(item));
      Walk(reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item))),
           texts);
    }
  }
  std::string Text(HTREEITEM item) {
    auto* base = static_cast<BYTE*>(remote_);
    TVITEMW tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = reinterpret_cast<wchar_t*>(base + 512);
    tv.cchTextMax = 256;
    SIZE_T n = 0;
    if (!WriteProcessMemory(process_, base, &tv, sizeof(tv), &n)) return {};
    if (!SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(base))) return {};
    wchar_t text[256] = {};
    if (!ReadProcessMemory(process_, base + 512, text, sizeof(text) - sizeof(wchar_t), &n)) return {};
    return winui::WideToGbk(text);
  }

  HWND tree_;
  HANDLE process_ = nullptr;
  void* remote_ = nullptr;
};

// Every value under `path` of HKCU, as bytes, with the value's path.
inline void CollectValues(const std::wstring& path, std::vector<std::pair<std::wstring, std::vector<BYTE>>>& out) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD nameLen = 256, type = 0, size = 4096;
    std::vector<BYTE> data(4096);
    if (RegEnumValueW(key, i, name, &nameLen, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) break;
    data.resize(size);
    out.push_back({path + L"\\" + name, data});
  }
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD nameLen = 256;
    if (RegEnumKeyExW(key, i, name, &nameLen, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    CollectValues(path + L"\\" + name, out);
  }
  RegCloseKey(key);
}

// ASCII `narrow` found as it is or as UTF-16.
inline bool Contains(const std::vector<BYTE>& data, const std::string& narrow) {
  const std::wstring wide(narrow.begin(), narrow.end());
  const std::string asWide(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
  const std::string bytes(data.begin(), data.end());
  return bytes.find(narrow) != std::string::npos || bytes.find(asWide) != std::string::npos;
}

inline std::wstring ReadString(const wchar_t* path, const wchar_t* name) {
  wchar_t buffer[256] = {};
  DWORD size = sizeof(buffer) - sizeof(wchar_t);
  if (RegGetValueW(HKEY_CURRENT_USER, path, name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) return {};
  return buffer;
}

// A double click of the real mouse's left button at a screen point.
inline void DoubleClickAt(POINT screen) {
  SetCursorPos(screen.x, screen.y);
  INPUT inputs[4] = {};
  for (int i = 0; i < 4; ++i) {
    inputs[i].type = INPUT_MOUSE;
    inputs[i].mi.dwFlags = i % 2 == 0 ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  }
  SendInput(2, inputs, sizeof(INPUT));
  Sleep(60);
  SendInput(2, inputs + 2, sizeof(INPUT));
}

class TovarinLogon : public ::testing::Test {
 protected:
  void SetUp() override {
    const unsigned pid = unsigned(GetCurrentProcessId());
    char address[32];
    std::snprintf(address, sizeof(address), "127.%u.%u.%u", 30 + pid % 9, 1 + (pid / 9) % 250, 1 + counter_++ % 250);
    address_ = address;
    base_ = "/tmp/tovarin-e2e-" + std::to_string(pid) + "-" + std::to_string(counter_);
    boxes_ = drive::WindowsPathOf(base_ + ".boxes");
    DeleteFileW(boxes_.c_str());
    // A fresh profile that knows the test's logon server by its address.
    RegDeleteTreeW(HKEY_CURRENT_USER, kProfileRoot);
    HKEY key = nullptr;
    const std::wstring server = std::wstring(kLobbyKey) + L"\\LogonServer\\" + winui::Utf8ToWide(address_);
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, server.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  void TearDown() override {
    if (lobby_.hProcess != nullptr) {
      if (WaitForSingleObject(lobby_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(lobby_.hProcess, 9);
      WaitForSingleObject(lobby_.hProcess, 10000);
      CloseHandle(lobby_.hProcess);
      CloseHandle(lobby_.hThread);
    }
    peer_.Stop();
    for (const char* ext : {".conf", ".record", ".log", ".boxes"}) DeleteFileW(drive::WindowsPathOf(base_ + ext).c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, kProfileRoot);
  }

  // The peer with the demo configuration, or with a test's own, on the test's address.
  void StartPeer(const std::vector<std::string>& extra = {}) { StartPeerWith(kConfig, extra); }
  void StartPeerWith(const std::string& config, const std::vector<std::string>& extra = {}, int lifetime = 120) {
    const std::wstring conf = drive::WindowsPathOf(base_ + ".conf");
    FILE* f = _wfopen(conf.c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    std::fputs(config.c_str(), f);
    std::fclose(f);
    std::vector<std::string> args = {"--config", base_ + ".conf", "--address", address_,
                                     "--record", base_ + ".record", "--lifetime", std::to_string(lifetime)};
    args.insert(args.end(), extra.begin(), extra.end());
    ASSERT_TRUE(peer_.Start(PEER_PROGRAM, args, base_ + ".log", "ready", 10000)) << peer_.ReadLog();
  }

  void StartLobby() {
    SetEnvironmentVariableW(L"PELMIRANT_TEST_BOXES", boxes_.c_str());
    const std::wstring exe = ProgramFolder() + L"Tovarin.exe";
    std::wstring cmd = L"\"" + exe + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    ASSERT_TRUE(CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, ProgramFolder().c_str(),
                               &si, &lobby_));
    SetEnvironmentVariableW(L"PELMIRANT_TEST_BOXES", nullptr);
  }

  HWND LoginDialog(DWORD ms) {
    HWND dialog = nullptr;
    WaitFor([&] { return (dialog = VisibleWindowOf(lobby_.dwProcessId, L"#32770", L"用户登录")) != nullptr; }, ms);
    return dialog;
  }

  HWND Frame() { return VisibleWindowOf(lobby_.dwProcessId, L"PelmirantTovarin", nullptr); }

  void FillAndLogOn(HWND dialog, const char* password) {
    ASSERT_TRUE(drive::SetControlText(drive::FindControl(dialog, 1005), winui::Utf8ToWide(address_)));
    ASSERT_TRUE(drive::SetControlText(drive::FindControl(dialog, 1006), L"demo"));
    ASSERT_TRUE(drive::SetControlText(drive::FindControl(dialog, 1007), winui::Utf8ToWide(password)));
    ASSERT_TRUE(drive::ClickControl(drive::FindControl(dialog, IDOK), true));
  }

  // Starts the lobby and logs on as demo: the frame once it shows, null when it does not.
  HWND LogOnToFrame() {
    StartLobby();
    HWND dialog = LoginDialog(60000);
    if (dialog == nullptr) return nullptr;
    FillAndLogOn(dialog, "demo123");
    HWND frame = nullptr;
    WaitFor([&] { return (frame = Frame()) != nullptr; }, 30000);
    return frame;
  }

  // The screen point of a room server under its kind in the frame's server tree, the kind
  // expanded and the server scrolled into view; false when either is missing.
  bool ServerItemCentre(HWND frame, const char* kindName, const char* serverName, POINT* centre) {
    HWND tree = drive::FindControl(frame, 1019);
    if (tree == nullptr) return false;
    CRemoteTree remote(tree, lobby_.dwProcessId);
    HTREEITEM kind = remote.Find(kindName);
    if (kind == nullptr) return false;
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(kind));
    HTREEITEM server = remote.Find(serverName);
    if (server == nullptr) return false;
    SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(server));
    RECT rect{};
    if (!remote.ItemRect(server, &rect)) return false;
    *centre = POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(tree, centre);
    return true;
  }

  // Double clicks a room server in the frame's server tree. The tree fills from the logon
  // server's list a moment after the frame shows and the frame may still be settling: wait for
  // the item, then take its place again just before clicking. False when it never shows.
  bool DoubleClickServerItem(HWND frame, const char* kindName, const char* serverName) {
    POINT centre{};
    if (!WaitFor([&] { return ServerItemCentre(frame, kindName, serverName, &centre); }, 20000)) return false;
    SetForegroundWindow(frame);
    Sleep(200);
    if (!ServerItemCentre(frame, kindName, serverName, &centre)) return false;
    DoubleClickAt(centre);
    return true;
  }

  // The boxes shown so far (the hook writes UTF-8; the test's texts are GBK).
  std::string Boxes() const { return winui::WideToGbk(winui::Utf8ToWide(drive::ReadUnixFile(base_ + ".boxes"))); }

  std::vector<std::string> Requests() const {
    std::vector<std::string> lines;
    std::istringstream in(drive::ReadUnixFile(base_ + ".record"));
    for (std::string line; std::getline(in, line);)
      if (line.find(" 1 1 92 ") != std::string::npos) lines.push_back(line);
    return lines;
  }

  std::string address_;
  std::string base_;
  std::wstring boxes_;
  PROCESS_INFORMATION lobby_{};
  drive::CNativeProcess peer_;
  static inline unsigned counter_ = 0;
};

// A real mouse click at a point of the screen.
inline void ClickAt(POINT screen) {
  SetCursorPos(screen.x, screen.y);
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, inputs, sizeof(INPUT));
}

// A real mouse click on the middle of a button.
inline void ClickButton(HWND button) {
  RECT r{};
  GetWindowRect(button, &r);
  ClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// Ends a program a test left running, so the next test starts without it.
inline void EndProgram(const wchar_t* exe) {
  if (DWORD pid = ProcessIdByName(exe)) {
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
      TerminateProcess(process, 9);
      WaitForSingleObject(process, 5000);
      CloseHandle(process);
    }
  }
}

// The screenshot of `hwnd` saved as `name` and decoded; false when either fails.
inline bool Shoot(HWND hwnd, const std::wstring& name, drive::tagRgbImage& image) {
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

// The test table skins: tables 240 wide in rows 200 high; chair 2's face a 51-pixel square
// from (94, 143).
constexpr int kTableWidth = 240;
constexpr int kTableHeight = 200;
constexpr POINT kChair2Centre{94 + 25, 143 + 25};

// A game program's end-to-end test: the peer with the program's room, the lobby logged on and
// in that room, a chair taken, the program's window found.
class CGameEndToEnd : public TovarinLogon {
 protected:
  // exe: the program's file; name: the prefix of its screenshots.
  CGameEndToEnd(const wchar_t* exe, const wchar_t* name) : exe_(exe), name_(name) {}

  void TearDown() override {
    EndProgram(exe_);
    TovarinLogon::TearDown();
  }

  // The peer with a configuration of the program's room, for a test of some minutes.
  void StartPeerWithConfig(const std::string& conf) { StartPeerWith(conf, {}, 280); }

  // Opens a room by a double click on it in the frame's server tree: the room's table grid
  // once it shows, null when it does not.
  HWND EnterRoom(const char* kindName, const char* roomName) {
    if (!DoubleClickServerItem(frame_, kindName, roomName)) return nullptr;
    HWND grid = nullptr;
    WaitFor([&] {
      grid = drive::FindControlByClass(frame_, L"PelmirantTableGrid", 0);
      return grid != nullptr && IsWindowVisible(grid);
    }, 20000);
    if (grid == nullptr) drive::SaveWindowPng(frame_, drive::ArtifactFolder() + name_ + L"_e2e_room_failed.png");
    return grid;
  }

  // Starts the lobby, logs on as demo and enters the room: frame_ and grid_.
  void LogOnAndEnter(const char* kindName, const char* roomName) {
    StartLobby();
    HWND dialog = LoginDialog(60000);
    ASSERT_NE(dialog, nullptr);
    FillAndLogOn(dialog, "demo123");
    ASSERT_TRUE(WaitFor([&] { return (frame_ = Frame()) != nullptr; }, 30000)) << Boxes();
    grid_ = EnterRoom(kindName, roomName);
    ASSERT_NE(grid_, nullptr) << Boxes() << drive::ReadUnixFile(base_ + ".record");
  }

  // Clicks chair 2 of a table of the grid.
  void ClickChair2(HWND grid, int table) {
    RECT client{};
    GetClientRect(grid, &client);
    const int columns = client.right / kTableWidth > 0 ? client.right / kTableWidth : 1;
    const int margin = (client.right % kTableWidth) / 4;
    const int x = margin + (table % columns) * kTableWidth + kChair2Centre.x;
    const int y = (table / columns) * kTableHeight + kChair2Centre.y;
    drive::PostWindowMessage(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    drive::PostWindowMessage(grid, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }

  // The program's main window once it shows (pid_ its process), null when it does not;
  // `meanwhile` runs at each look that found none.
  HWND WaitForGameWindow(DWORD ms, const std::function<void()>& meanwhile = nullptr) {
    HWND window = nullptr;
    WaitFor(
        [&] {
          pid_ = ProcessIdByName(exe_);
          if (pid_ != 0 && (window = VisibleWindowOf(pid_, windowClass_, windowTitle_)) != nullptr) return true;
          if (meanwhile) meanwhile();
          return false;
        },
        ms);
    return window;
  }

  // Looks on at chair 2 of table 1, which the automatic players play: the room's users first (a
  // chair clicked before its user shows would be sat in); the lobby lets users look on only
  // while the table plays, so the chair is clicked until the program starts. `open` looks for
  // the program's window for some milliseconds. The look-on was asked for, no seat taken.
  void LookOnAtTable1(const std::function<HWND(DWORD)>& open, HWND* window) {
    ASSERT_TRUE(WaitFor([&] { return Recorded(" 1 2 68 "); }, 10000)) << drive::ReadUnixFile(base_ + ".record");
    Sleep(3000);
    ASSERT_TRUE(WaitFor(
        [&] {
          if ((*window = open(0)) != nullptr) return true;
          ClickChair2(grid_, 1);
          return (*window = open(1500)) != nullptr;
        },
        60000))
        << Boxes() << drive::ReadUnixFile(base_ + ".record");
    EXPECT_TRUE(Recorded(" 2 2 6 ")) << "a look-on request\n" << drive::ReadUnixFile(base_ + ".record");
    EXPECT_FALSE(Recorded(" 2 1 6 ")) << "no seat taken";
  }

  // How often `part` stands in the peer's record.
  int CountRecorded(const std::string& part) const {
    const std::string record = drive::ReadUnixFile(base_ + ".record");
    int n = 0;
    for (std::size_t at = record.find(part); at != std::string::npos; at = record.find(part, at + 1)) ++n;
    return n;
  }
  bool Recorded(const std::string& part) const { return CountRecorded(part) > 0; }

  const wchar_t* exe_;
  const wchar_t* name_;
  // The program's main window: its class, and its title where the class alone does not tell.
  const wchar_t* windowClass_ = L"KaldrisGameFrame";
  const wchar_t* windowTitle_ = nullptr;
  HWND frame_ = nullptr;
  HWND grid_ = nullptr;
  DWORD pid_ = 0;
};

inline std::string HexOf(const std::string& text, std::size_t field) {
  std::string hex;
  char two[3];
  for (std::size_t i = 0; i < field; ++i) {
    std::snprintf(two, sizeof(two), "%02x", i < text.size() ? unsigned(BYTE(text[i])) : 0u);
    hex += two;
  }
  return hex;
}

}  // namespace e2e
