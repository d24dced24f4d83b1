// The harness of a mahjong program's end-to-end tests: Tovarin.exe against the native test peer
// with a room of the program, the room's table grid, the program's process and windows, and
// screenshots read back.
#pragma once

#include "lobby/tests/tovarin_e2e.h"

#include <cstdint>
#include <string>

#include "mahjong/kestova/game/kestova_layout.h"
#include "mahjong/shared/hand_control.h"
#include "tools/drive/png_image.h"

namespace table_e2e {

using namespace e2e;

constexpr int kTableWidth = 240;
// Chair 2 of the four-chair table skin: its face, a 51-pixel square from (94, 143).
constexpr POINT kChair2Centre{94 + 25, 143 + 25};
constexpr UINT kViewId = 100;
constexpr WORD kTrustee = 104;
constexpr WORD kStartButton = 100;

// A real mouse click at a point of the screen.
inline void ClickAt(POINT screen) {
  SetCursorPos(screen.x, screen.y);
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, inputs, sizeof(INPUT));
}

inline void ClickButton(HWND button) {
  RECT r{};
  GetWindowRect(button, &r);
  ClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

inline void EndProgram(const wchar_t* exe) {
  if (DWORD pid = ProcessIdByName(exe)) {
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
      TerminateProcess(process, 9);
      WaitForSingleObject(process, 5000);
      CloseHandle(process);
    }
  }
}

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

// The share of ivory pixels (tile faces) in a rectangle; the felt and the backs are green.
inline double IvoryShare(const drive::tagRgbImage& image, int left, int top, int right, int bottom) {
  if (left < 0 || top < 0 || right > image.width || bottom > image.height || right <= left || bottom <= top) return 0;
  int ivory = 0, all = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x, ++all) {
      const std::uint32_t p = image.Pixel(x, y);
      if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 195 && (p & 0xFF) > 170) ++ivory;
    }
  return double(ivory) / all;
}

// The own hand's row, right-aligned at the layout's anchor: its right half shows faces.
inline bool OwnHandShown(const drive::tagRgbImage& image, mahjong::enRuleSet rules) {
  const kestova::tagKestovaLayout l = kestova::LayoutKestova(image.width, image.height, kestova::tagKestovaMetrics{});
  mahjong::CHandControl hand(rules);
  hand.SetPosition(l.handAnchor.x, l.handAnchor.y, 1, 2);
  const mahjong::tagTablePoint o = hand.GetOrigin();
  const int row = hand.Metrics().rowRight;
  return IvoryShare(image, o.x + row / 2, o.y + 30, o.x + row - 4, o.y + hand.Metrics().height - 4) > 0.3;
}

struct tagFoundPopups {
  DWORD pid;
  std::vector<HWND> windows;
};

inline BOOL CALLBACK CollectPopups(HWND hwnd, LPARAM lp) {
  auto* f = reinterpret_cast<tagFoundPopups*>(lp);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner == f->pid && IsWindowVisible(hwnd) && (GetWindowLongW(hwnd, GWL_STYLE) & WS_POPUP) != 0)
    f->windows.push_back(hwnd);
  return TRUE;
}

inline std::vector<HWND> PopupsOf(DWORD pid) {
  tagFoundPopups found{pid, {}};
  EnumWindows(CollectPopups, reinterpret_cast<LPARAM>(&found));
  return found.windows;
}

// The end-score panel: a visible layered popup with its OK button.
inline HWND ScorePanelOf(DWORD pid) {
  for (HWND w : PopupsOf(pid))
    if ((GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_LAYERED) != 0 && GetDlgItem(w, IDOK) != nullptr) return w;
  return nullptr;
}

class CTableEndToEnd : public TovarinLogon {
 protected:
  // exe: the program's file; name: the screenshots' prefix.
  CTableEndToEnd(const wchar_t* exe, const wchar_t* name, mahjong::enRuleSet rules)
      : m_exe(exe), m_name(name), m_rules(rules) {}

  void TearDown() override {
    EndProgram(m_exe);
    TovarinLogon::TearDown();
  }

  // Starts the peer with a configuration of the program's room.
  void StartPeerWithConfig(const std::string& conf) {
    const std::wstring path = drive::WindowsPathOf(base_ + ".conf");
    FILE* f = _wfopen(path.c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    std::fputs(conf.c_str(), f);
    std::fclose(f);
    std::vector<std::string> args = {"--config", base_ + ".conf", "--address", address_,
                                     "--record", base_ + ".record", "--lifetime", "280"};
    ASSERT_TRUE(peer_.Start(PEER_PROGRAM, args, base_ + ".log", "ready", 10000)) << peer_.ReadLog();
  }

  bool OwnHandShown(const drive::tagRgbImage& image) const { return table_e2e::OwnHandShown(image, m_rules); }

  HWND EnterRoom(const char* kindName, const char* roomName) {
    HWND tree = drive::FindControl(frame_, 1019);
    if (tree == nullptr) return nullptr;
    CRemoteTree remote(tree, lobby_.dwProcessId);
    HTREEITEM kind = remote.Find(kindName);
    if (kind == nullptr) return nullptr;
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(kind));
    HTREEITEM server = remote.Find(roomName);
    if (server == nullptr) return nullptr;
    SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(server));
    RECT rect{};
    if (!remote.ItemRect(server, &rect)) return nullptr;
    POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(tree, &centre);
    SetForegroundWindow(frame_);
    Sleep(200);
    DoubleClickAt(centre);
    HWND grid = nullptr;
    WaitFor([&] {
      grid = drive::FindControlByClass(frame_, L"PelmirantTableGrid", 0);
      return grid != nullptr && IsWindowVisible(grid);
    }, 20000);
    if (grid == nullptr) drive::SaveWindowPng(frame_, drive::ArtifactFolder() + m_name + L"_e2e_room_failed.png");
    return grid;
  }

  void ClickChair2(HWND grid, int table) {
    RECT client{};
    GetClientRect(grid, &client);
    const int columns = client.right / kTableWidth > 0 ? client.right / kTableWidth : 1;
    const int margin = (client.right % kTableWidth) / 4;
    const int x = margin + (table % columns) * kTableWidth + kChair2Centre.x;
    const int y = (table / columns) * 200 + kChair2Centre.y;
    drive::PostWindowMessage(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    drive::PostWindowMessage(grid, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }

  HWND OpenProgram(DWORD ms = 40000) {
    HWND window = nullptr;
    WaitFor(
        [&] {
          pid_ = ProcessIdByName(m_exe);
          return pid_ != 0 && (window = VisibleWindowOf(pid_, L"KaldrisGameFrame", nullptr)) != nullptr;
        },
        ms);
    if (window != nullptr) SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return window;
  }

  bool Recorded(const std::string& part) const {
    return drive::ReadUnixFile(base_ + ".record").find(part) != std::string::npos;
  }
  int CountRecorded(const std::string& part) const {
    const std::string record = drive::ReadUnixFile(base_ + ".record");
    int n = 0;
    for (std::size_t at = record.find(part); at != std::string::npos; at = record.find(part, at + 1)) ++n;
    return n;
  }

  const wchar_t* m_exe;
  const wchar_t* m_name;
  mahjong::enRuleSet m_rules;
  HWND frame_ = nullptr;
  DWORD pid_ = 0;
};

}  // namespace table_e2e
