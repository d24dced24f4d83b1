// Quivane end to end: the fixture (the lobby, the native test peer with a Quivane room) and the
// helpers that read the board window from screenshots, shared by the end-to-end tests.
#pragma once

#include "lobby/tests/tovarin_e2e.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "tiles/core/link_rules.h"
#include "tiles/res/tile_colors.h"
#include "tiles/win/d3d_board_wnd.h"
#include "tools/drive/png_image.h"

namespace quivane_e2e {

using namespace e2e;
using namespace tiles;

constexpr int kTableWidth = 240;
constexpr POINT kChair2Centre{94 + 25, 143 + 25};

inline void ClickAt(POINT screen) {
  SetCursorPos(screen.x, screen.y);
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, inputs, sizeof(INPUT));
}

inline void EndQuivane() {
  if (DWORD pid = ProcessIdByName(L"Quivane.exe")) {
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

// The kind whose disc colour the pixel has, or TILE_EMPTY.
inline BYTE KindOf(std::uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  for (int k = 0; k < TILE_KINDS; ++k) {
    const int d = std::abs(r - kTileKindColours[k][0]) + std::abs(g - kTileKindColours[k][1]) +
                  std::abs(b - kTileKindColours[k][2]);
    if (d <= 12) return BYTE(k);
  }
  return TILE_EMPTY;
}

// The own board as the screenshot of the board window shows it: cell (x, y) at (42 x, 190 + 47 y),
// its disc's centre 21 pixels in and down. Cells whose centre and a second disc pixel disagree
// count as unreadable (-1 in `unreadable`).
inline tagTileBoard ReadBoard(const drive::tagRgbImage& image, int* tiles, int* unreadable) {
  tagTileBoard board;
  ClearBoard(board);
  *tiles = 0;
  *unreadable = 0;
  for (int y = 0; y < TILE_ROWS; ++y)
    for (int x = 0; x < TILE_COLUMNS; ++x) {
      const int px = 42 * x + 21, py = 190 + 47 * y + 21;
      if (px + 6 >= image.width || py >= image.height) continue;
      const BYTE k = KindOf(image.Pixel(px, py));
      if (k == TILE_EMPTY) continue;
      if (KindOf(image.Pixel(px + 6, py)) != k) {
        ++*unreadable;
        continue;
      }
      CellAt(board, {x, y}) = k;
      ++*tiles;
    }
  return board;
}

// The share of grey pixels (r = g = b) in a rectangle of the image.
inline double GreyShare(const drive::tagRgbImage& image, int left, int top, int right, int bottom) {
  int grey = 0, all = 0;
  for (int y = top; y < bottom && y < image.height; ++y)
    for (int x = left; x < right && x < image.width; ++x, ++all) {
      const std::uint32_t p = image.Pixel(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      grey += std::abs(r - g) <= 2 && std::abs(g - b) <= 2;
    }
  return all > 0 ? double(grey) / all : 0;
}

// Mini-board tiles of the seat panel m (its cells at (156 + 212 m + 10 x, 20 + 11 y)).
inline int MiniTiles(const drive::tagRgbImage& image, int m) {
  int n = 0;
  for (int y = 0; y < TILE_ROWS; ++y)
    for (int x = 0; x < TILE_COLUMNS; ++x) {
      const int px = 156 + 212 * m + 10 * x + 4, py = 20 + 11 * y + 4;
      if (px < image.width && py < image.height && KindOf(image.Pixel(px, py)) != TILE_EMPTY) ++n;
    }
  return n;
}

class QuivaneEndToEnd : public TovarinLogon {
 protected:
  void TearDown() override {
    EndQuivane();
    TovarinLogon::TearDown();
  }

  void StartTilePeer() {
    std::string conf =
        "account demo demo123 10001 880001 3 1 0 演示俱乐部\n"
        "type 3 3 休闲游戏\n"
        "kind 1 3 301 1.0.0.1 21 Quivane.exe 连连看\n"
        "server 1 301 1008 0 9108 " + address_ + " 3 连连看房\n"
        "room 9108 301 1008 4 4 1 0 0\n"
        "roomgame 9108 tile seed=5 think=5000 pairs=10\n"
        // Table 1: four configured users, played by the automatic players on their own.
        "roomuser 9108 20051 890051 4 0 0 0 1 0 2 150 12 9 0 0 云朵\n"
        "roomuser 9108 20052 890052 5 1 0 0 1 1 2 20 2 3 0 0 石头\n"
        "roomuser 9108 20053 890053 6 0 0 0 1 2 2 -40 1 5 0 0 小雪\n"
        "roomuser 9108 20054 890054 7 1 0 0 1 3 2 610 40 22 0 0 老K\n";
    const std::wstring path = drive::WindowsPathOf(base_ + ".conf");
    FILE* f = _wfopen(path.c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    std::fputs(conf.c_str(), f);
    std::fclose(f);
    std::vector<std::string> args = {"--config", base_ + ".conf", "--address", address_,
                                     "--record", base_ + ".record", "--lifetime", "280"};
    ASSERT_TRUE(peer_.Start(PEER_PROGRAM, args, base_ + ".log", "ready", 10000)) << peer_.ReadLog();
  }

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
    if (grid == nullptr) drive::SaveWindowPng(frame_, drive::ArtifactFolder() + L"quivane_e2e_room_failed.png");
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

  std::size_t Recorded(const std::string& part) const {
    const std::string record = drive::ReadUnixFile(base_ + ".record");
    std::size_t n = 0;
    for (std::size_t at = record.find(part); at != std::string::npos; at = record.find(part, at + 1)) ++n;
    return n;
  }

  HWND frame_ = nullptr;
};

}  // namespace quivane_e2e
