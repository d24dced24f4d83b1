// What the table's Wine tests share: real mouse input through the system, pixels read back from
// the screen or from a window's own painting, and the check of a draw list against the pictures.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "mahjong/shared/table_images.h"
#include "mahjong/shared/win/tile_resources.h"
#include "platform/kaldris/win/testing/real_mouse.h"
#include "platform/winui/gdi.h"

using clientharness::CMouse;
using clientharness::Pump;

// Pixels of a window's client area as the screen shows them, rows top-down.
struct tagShot {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

inline tagShot Grab(HWND hwnd) {
  tagShot shot;
  RECT client;
  GetClientRect(hwnd, &client);
  const int w = client.right, h = client.bottom;
  POINT corner{0, 0};
  ClientToScreen(hwnd, &corner);
  CClientDC display(nullptr);
  CMemoryDC memory(display, w, h);
  ::BitBlt(memory, 0, 0, w, h, display, corner.x, corner.y, SRCCOPY);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  std::vector<DWORD> raw(std::size_t(w) * h);
  if (GetDIBits(memory, memory.Bitmap(), 0, h, raw.data(), &bi, DIB_RGB_COLORS) != h) return shot;
  shot.width = w;
  shot.height = h;
  for (DWORD px : raw) shot.pixels.push_back(RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF));
  return shot;
}

// The same from a window's own painting into a memory DC.
template <typename Renderer>
tagShot RenderShot(int w, int h, Renderer render) {
  tagShot shot;
  CClientDC display(nullptr);
  CMemoryDC memory(display, w, h);
  render(memory.Get());
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  std::vector<DWORD> raw(std::size_t(w) * h);
  if (GetDIBits(memory, memory.Bitmap(), 0, h, raw.data(), &bi, DIB_RGB_COLORS) != h) return shot;
  shot.width = w;
  shot.height = h;
  for (DWORD px : raw) shot.pixels.push_back(RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF));
  return shot;
}

inline bool Near(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Where an op's picture lies on the table.
inline RECT OpRect(const CTileResources& tiles, const mahjong::tagDrawOp& op) {
  const CPngImage& image = tiles.Image(mahjong::enTableImage(op.image));
  const mahjong::tagTableImageInfo& info = mahjong::TableImageInfo(tiles.Program(), mahjong::enTableImage(op.image));
  const int w = op.cell == mahjong::kWholeImage ? image.GetWidth() : image.GetWidth() / info.cells;
  return RECT{op.x, op.y, op.x + w, op.y + image.GetHeight()};
}

struct tagPixelCheck {
  int opsSeen = 0;     // ops with at least one point that nothing drawn later covers
  int pointsSeen = 0;
  int mismatches = 0;
  std::string firstMismatch;
};

// Checks the ops [first, end) of `list`: at points where the op's picture is opaque and nothing
// later in the list (nor a child window) covers it, the shot shows exactly the picture's pixel.
inline tagPixelCheck CheckOps(const CTileResources& tiles, const mahjong::DrawList& list, size_t first, size_t end, const tagShot& shot,
                       const std::vector<RECT>& covered = {}) {
  tagPixelCheck check;
  for (size_t i = first; i < end && i < list.size(); ++i) {
    const mahjong::tagDrawOp& op = list[i];
    const RECT r = OpRect(tiles, op);
    const CPngImage& image = tiles.Image(mahjong::enTableImage(op.image));
    const int sx = op.cell == mahjong::kWholeImage ? 0 : op.cell * (r.right - r.left);
    bool seen = false;
    for (int y = r.top + 1; y < r.bottom; y += 3) {
      for (int x = r.left + 1; x < r.right; x += 3) {
        if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
        const DWORD px = image.GetPixel(sx + x - r.left, y - r.top);
        if ((px >> 24) != 0xFF) continue;
        const POINT p{x, y};
        bool hidden = false;
        for (size_t j = i + 1; j < list.size() && !hidden; ++j) {
          const RECT later = OpRect(tiles, list[j]);
          hidden = PtInRect(&later, p) != FALSE;
        }
        for (const RECT& c : covered) hidden = hidden || PtInRect(&c, p);
        if (hidden) continue;
        seen = true;
        ++check.pointsSeen;
        const COLORREF want = RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
        if (!Near(shot.At(x, y), want, 1)) {
          if (check.mismatches++ == 0)
            check.firstMismatch = "op " + std::to_string(i) + " image " + std::to_string(op.image) + " cell " +
                                  std::to_string(op.cell) + " at " + std::to_string(x) + "," + std::to_string(y);
        }
      }
    }
    if (seen) ++check.opsSeen;
  }
  return check;
}


// Input reaches a window only once the display shows it: waits until the screen has `colour` at
// (x, y) of the window's client area, or the time is up.
inline bool WaitShown(HWND hwnd, int x, int y, COLORREF colour, DWORD timeoutMs = 4000) {
  const DWORD end = GetTickCount() + timeoutMs;
  do {
    Pump(50);
    const tagShot shot = Grab(hwnd);
    if (shot.width > x && shot.height > y && shot.At(x, y) == colour) return true;
  } while (int(GetTickCount() - end) < 0);
  return false;
}
