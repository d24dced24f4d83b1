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

class QuivaneEndToEnd : public CGameEndToEnd {
 protected:
  QuivaneEndToEnd() : CGameEndToEnd(L"Quivane.exe", L"quivane") {
    windowClass_ = L"#32770";
    windowTitle_ = L"连连看游戏";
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
    StartPeerWithConfig(conf);
  }

  std::size_t Recorded(const std::string& part) const { return std::size_t(CountRecorded(part)); }
};

}  // namespace quivane_e2e
