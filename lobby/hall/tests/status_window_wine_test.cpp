// The wait window as a real window: one popup whatever the owners, 230 x 41, animated by its
// timer, and gone only when its owner (or anybody, with no owner) hides it.
#include "lobby/hall/win/status_window.h"

#include <gtest/gtest.h>

namespace {

struct tagSearch {
  HWND found;
  int count;
};

BOOL CALLBACK CountWaitWindows(HWND hwnd, LPARAM lp) {
  auto* search = reinterpret_cast<tagSearch*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  wchar_t cls[16];
  GetClassNameW(hwnd, cls, 16);
  if (pid == GetCurrentProcessId() && lstrcmpW(cls, L"#32770") == 0 && IsWindowVisible(hwnd)) {
    search->found = hwnd;
    ++search->count;
  }
  return TRUE;
}

tagSearch Visible() {
  tagSearch search{nullptr, 0};
  EnumWindows(CountWaitWindows, reinterpret_cast<LPARAM>(&search));
  return search;
}

void Pump(DWORD ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(10);
  }
}

char hallOwner, roomOwner;

TEST(StatusWindowWine, OneWindowThatOnlyItsOwnerHides) {
  CStatusHolder& holder = StatusHolder();
  holder.ShowWaitStatus("正在连接服务器，请稍候...", &hallOwner);
  tagSearch shown = Visible();
  ASSERT_EQ(shown.count, 1);
  RECT r;
  GetWindowRect(shown.found, &r);
  EXPECT_EQ(r.right - r.left, kWaitWidth);
  EXPECT_EQ(r.bottom - r.top, kWaitHeight);

  holder.ShowWaitStatus("正在验证用户登录信息...", &hallOwner);
  EXPECT_EQ(Visible().count, 1) << "a second request keeps the one window";

  // The animation has three frames: look for the move as it happens, since a count of ticks
  // that is a multiple of three would show the first frame again.
  const int before = holder.Frame();
  bool moved = false;
  for (int i = 0; i < 60 && !moved; ++i) {
    Pump(25);
    moved = holder.Frame() != before;
  }
  EXPECT_TRUE(moved) << "the 200 ms timer moves the animation";

  EXPECT_FALSE(holder.HideWaitStatus(&roomOwner));
  EXPECT_EQ(Visible().count, 1) << "a room's hide leaves the hall's window";
  EXPECT_TRUE(holder.HideWaitStatus(&hallOwner));
  EXPECT_EQ(Visible().count, 0);
  EXPECT_FALSE(IsWindow(shown.found));

  holder.ShowWaitStatus("正在连接房间，请稍候...", &roomOwner);
  EXPECT_EQ(Visible().count, 1) << "the next show makes the window again";
  EXPECT_TRUE(holder.HideWaitStatus(nullptr));
  EXPECT_EQ(Visible().count, 0);
}

}  // namespace
