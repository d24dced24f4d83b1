// Quivane's board window on its own under Wine: a real Direct3D 9 device draws the seat panels'
// mini boards, which are read back from the screen; a seat whose user leaves shows an empty
// panel, and clicks on the seat panels in the target modes tell the parent window the chair.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tiles/core/tile_board.h"
#include "tiles/res/tile_colors.h"
#include "tiles/win/d3d_board_wnd.h"

namespace {

using namespace tiles;

struct tagPosted {
  UINT msg;
  WPARAM wParam;
};
std::vector<tagPosted> g_posted;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == UM_TILE_TARGET_PICK2 || msg == UM_TILE_TARGET_PICK3) {
    g_posted.push_back({msg, wParam});
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class CNoOwner : public ITileBoardOwner {
 public:
  void OnBoardLinkDone(int) override {}
  void OnBoardCompassUsed() override {}
  void OnBoardRearranged() override {}
  void OnBoardSound(int) override {}
  void OnBoardClock(int) override {}
};

void Pump(DWORD ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

// The window as the screen shows it, 0x00RRGGBB pixels, rows top-down.
std::vector<std::uint32_t> Screen(HWND hwnd, int width, int height) {
  std::vector<std::uint32_t> pixels(std::size_t(width) * height);
  RECT r{};
  GetWindowRect(hwnd, &r);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, dib);
  BitBlt(mem, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  const auto* p = static_cast<const std::uint32_t*>(bits);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = p[i] & 0xFFFFFF;
  SelectObject(mem, old);
  DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return pixels;
}

bool IsKind(std::uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  for (const auto& c : kTileKindColours)
    if (std::abs(r - c[0]) + std::abs(g - c[1]) + std::abs(b - c[2]) <= 12) return true;
  return false;
}

// Mini-board tiles shown on seat panel m (its cells at (156 + 212 m + 10 x, 20 + 11 y)).
int MiniTiles(const std::vector<std::uint32_t>& pixels, int m) {
  int n = 0;
  for (int y = 0; y < TILE_ROWS; ++y)
    for (int x = 0; x < TILE_COLUMNS; ++x)
      n += IsKind(pixels[std::size_t(20 + 11 * y + 4) * CD3DWnd::kWidth + 156 + 212 * m + 10 * x + 4]);
  return n;
}

class BoardWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    g_posted.clear();
    WNDCLASSW cls = {};
    cls.lpfnWndProc = ParentProc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"BoardTestParent";
    RegisterClassW(&cls);
    parent_ = CreateWindowExW(WS_EX_TOPMOST, L"BoardTestParent", L"board", WS_POPUP | WS_VISIBLE, 0, 0,
                              CD3DWnd::kWidth, CD3DWnd::kHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(parent_, nullptr);
    ASSERT_TRUE(board_.Create(parent_, owner_));
    ASSERT_TRUE(board_.HasDevice()) << board_.DeviceFailure();
    // Twenty tiles of kinds 0..9 on each other seat's board; users in chairs 3, 0 and 1.
    tagTileBoard deal;
    ClearBoard(deal);
    for (int i = 0; i < 20; ++i) CellAt(deal, {1 + i % 10, 1 + i / 10}) = BYTE(i % 10);
    const WORD chairs[TILE_SEATS] = {3, 0, 2, 1};
    for (int position : {0, 1, 3}) {
      ASSERT_TRUE(board_.Play().SetBoard(position, deal));
      tagUserData user = {};
      user.wSeatNo = chairs[position];
      board_.SetSeatUser(position, &user);
    }
    board_.RedrawScene();
    Pump(400);
  }
  void TearDown() override {
    if (parent_ != nullptr) DestroyWindow(parent_);
  }
  void Click(int x, int y) {
    PostMessageW(board_.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(board_.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    Pump(100);
  }

  HWND parent_ = nullptr;
  CNoOwner owner_;
  CD3DWnd board_;
};

TEST_F(BoardWindow, ALeavingUsersSeatPanelIsEmptiedAndStaysEmpty) {
  auto pixels = Screen(board_.GetSafeHwnd(), CD3DWnd::kWidth, CD3DWnd::kHeight);
  for (int m = 0; m < 3; ++m) ASSERT_EQ(20, MiniTiles(pixels, m)) << "panel " << m << " before";
  board_.SetSeatUser(3, nullptr);
  Pump(200);
  pixels = Screen(board_.GetSafeHwnd(), CD3DWnd::kWidth, CD3DWnd::kHeight);
  EXPECT_EQ(0, MiniTiles(pixels, 2)) << "the left seat's panel";
  EXPECT_EQ(20, MiniTiles(pixels, 0));
  EXPECT_EQ(20, MiniTiles(pixels, 1));
  // A full redraw (the next deal's, a device reset's) does not bring the left board back.
  board_.RedrawScene();
  Pump(200);
  pixels = Screen(board_.GetSafeHwnd(), CD3DWnd::kWidth, CD3DWnd::kHeight);
  EXPECT_EQ(0, MiniTiles(pixels, 2));
  EXPECT_EQ(20, MiniTiles(pixels, 0));
  EXPECT_FALSE(board_.HasSeatUser(3));
}

TEST_F(BoardWindow, TargetModesTellTheParentTheChairOfTheClickedSeat) {
  // Mode 1: a seat panel click picks nothing.
  Click(250, 100);
  EXPECT_TRUE(g_posted.empty());

  board_.SetSeatUser(1, nullptr);
  ASSERT_TRUE(board_.Play().SetTargetMode(2));
  Click(450, 100);  // the empty seat's panel: still picking
  Click(250, 185);  // below the panels
  EXPECT_TRUE(g_posted.empty());
  EXPECT_EQ(2, board_.Play().TargetMode());
  Click(700, 100);  // the third panel is view position 3, chair 1
  ASSERT_EQ(1u, g_posted.size());
  EXPECT_EQ(UM_TILE_TARGET_PICK2, g_posted[0].msg);
  EXPECT_EQ(1u, g_posted[0].wParam);
  EXPECT_EQ(1, board_.Play().TargetMode());

  ASSERT_TRUE(board_.Play().SetTargetMode(3));
  Click(200, 20);  // position 0, chair 3
  Click(200, 20);  // back in mode 1: nothing more
  ASSERT_EQ(2u, g_posted.size());
  EXPECT_EQ(UM_TILE_TARGET_PICK3, g_posted[1].msg);
  EXPECT_EQ(3u, g_posted[1].wParam);
  EXPECT_EQ(1, board_.Play().TargetMode());
}

}  // namespace
