/*
 * Checks CWindowTap on a real window that is never shown. A message can pass three layers,
 * outermost first: a later subclass, the tap's handler and the window's own procedure. Each adds a
 * line to g_seen for the messages under test, so a test can compare the order as well as the
 * answer. The tap answers 7 and the window 100 plus the message's number, so the result tells who
 * replied.
 */
#include "platform/winui/window_tap.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// The three must stay consecutive: the procedures below test for the range from kTaken to
// kDetachInside.
constexpr UINT kTaken = WM_APP + 10;
constexpr UINT kPassed = WM_APP + 11;
constexpr UINT kDetachInside = WM_APP + 12;

// What reached whom, in order.
std::vector<std::string> g_seen;

// For kPassed it records "own 11" and answers 111, values the tests compare literally.
LRESULT CALLBACK OwnProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg >= kTaken && msg <= kDetachInside) {
    g_seen.push_back("own " + std::to_string(msg - WM_APP));
    return 100 + LRESULT(msg - WM_APP);
  }
  if (msg == WM_NCDESTROY) g_seen.push_back("own ncdestroy");
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

WNDPROC g_outerPrevious = nullptr;
LRESULT CALLBACK OuterProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg >= kTaken && msg <= kDetachInside) g_seen.push_back("outer " + std::to_string(msg - WM_APP));
  // The previous procedure has to go through CallWindowProcW, since the value Windows returned may
  // be a special handle and not a plain function address.
  return CallWindowProcW(g_outerPrevious, hwnd, msg, wParam, lParam);
}

struct tagTapContext {
  winui::CWindowTap* tap;
};

// Returning true ends the message with *result as its answer; returning false sends it on to the
// previous procedure.
bool TapHandler(void* context, HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
  auto* c = static_cast<tagTapContext*>(context);
  if (msg == kTaken) {
    g_seen.push_back("tap 10");
    *result = 7;
    return true;
  }
  if (msg == kPassed) {
    g_seen.push_back("tap 11");
    return false;
  }
  if (msg == kDetachInside) {
    g_seen.push_back("tap 12");
    // Detaches while TapProc is still running this handler. TapProc copied the previous procedure
    // beforehand, so the false below still leads to OwnProc, which answers 112.
    c->tap->Detach();
    return false;
  }
  if (msg == WM_NCDESTROY) g_seen.push_back("tap ncdestroy");
  return false;
}

class WindowTapTest : public testing::Test {
 protected:
  void SetUp() override {
    // Static, because a class name can be registered only once in the process; a second try would
    // return 0 and fail the next test.
    static const ATOM atom = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = OwnProc;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"WindowTapTestWindow";
      return RegisterClassW(&wc);
    }();
    ASSERT_NE(atom, 0);
    hwnd_ = CreateWindowExW(0, L"WindowTapTestWindow", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd_, nullptr);
    // The window destroyed after the previous test has left "own ncdestroy" in the list.
    g_seen.clear();
    context_.tap = &tap_;
  }
  void TearDown() override {
    // Some tests destroy the window themselves.
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  }
  WNDPROC CurrentProc() const { return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd_, GWLP_WNDPROC)); }

  HWND hwnd_ = nullptr;
  winui::CWindowTap tap_;
  tagTapContext context_{};
};

TEST_F(WindowTapTest, SeesMessagesFirstAndAnswersThoseItTakes) {
  ASSERT_TRUE(tap_.Attach(hwnd_, TapHandler, &context_));
  EXPECT_EQ(tap_.Window(), hwnd_);
  EXPECT_EQ(SendMessageW(hwnd_, kTaken, 0, 0), 7);
  EXPECT_EQ(SendMessageW(hwnd_, kPassed, 0, 0), 111) << "the window's own answer";
  EXPECT_EQ(g_seen, (std::vector<std::string>{"tap 10", "tap 11", "own 11"}));

  winui::CWindowTap second;
  // The entry for this window still has a handler, so Attach refuses instead of replacing it.
  EXPECT_FALSE(second.Attach(hwnd_, TapHandler, &context_)) << "one tap a window";
  EXPECT_FALSE(second.Attach(nullptr, TapHandler, &context_));
  EXPECT_FALSE(second.Attach(hwnd_, nullptr, &context_));

  tap_.Detach();
  EXPECT_EQ(CurrentProc(), &OwnProc) << "the window's procedure is back";
  g_seen.clear();
  EXPECT_EQ(SendMessageW(hwnd_, kTaken, 0, 0), 110);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"own 10"}));
  EXPECT_TRUE(second.Attach(hwnd_, TapHandler, &context_)) << "free again";
}

TEST_F(WindowTapTest, LetsGoWithoutCuttingOffALaterSubclass) {
  ASSERT_TRUE(tap_.Attach(hwnd_, TapHandler, &context_));
  g_outerPrevious = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OuterProc)));
  // The window's procedure is now OuterProc, so Detach cannot put OwnProc back without dropping
  // OuterProc. It clears the handler and leaves the entry, and TapProc just forwards.
  tap_.Detach();
  EXPECT_EQ(CurrentProc(), &OuterProc) << "the later subclass stays outermost";
  EXPECT_EQ(SendMessageW(hwnd_, kTaken, 0, 0), 110) << "the tap no longer takes it";
  EXPECT_EQ(g_seen, (std::vector<std::string>{"outer 10", "own 10"}));
  // The window's end still reaches its own procedure through the idle tap.
  g_seen.clear();
  DestroyWindow(hwnd_);
  // OuterProc passes this message on without recording it, and the idle tap has no handler to do
  // so.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"own ncdestroy"}));
}

TEST_F(WindowTapTest, DetachInsideTheHandlerAndTheWindowsEnd) {
  ASSERT_TRUE(tap_.Attach(hwnd_, TapHandler, &context_));
  EXPECT_EQ(SendMessageW(hwnd_, kDetachInside, 0, 0), 112) << "passed on after the tap let go";
  EXPECT_EQ(CurrentProc(), &OwnProc);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"tap 12", "own 12"}));

  // A window that ends with its tap on: the tap hears the end, the window's procedure too,
  // and the tap's later release touches nothing.
  ASSERT_TRUE(tap_.Attach(hwnd_, TapHandler, &context_));
  g_seen.clear();
  DestroyWindow(hwnd_);
  // The handler returns false, then TapProc forgets the entry and calls OwnProc.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"tap ncdestroy", "own ncdestroy"}));
  // Finds no entry any more and just clears the tap's own window handle.
  tap_.Detach();
  EXPECT_EQ(tap_.Window(), nullptr);
}

TEST_F(WindowTapTest, RefusesAnotherThreadsWindow) {
  HWND other = nullptr;
  HANDLE made = CreateEventW(nullptr, TRUE, FALSE, nullptr), done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread owner([&] {
    other = CreateWindowExW(0, L"WindowTapTestWindow", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetEvent(made);
    // Keeps the thread alive, as its window would end with it. The thread handles no messages
    // while it waits, so sending one to its window from the test would block.
    WaitForSingleObject(done, 10000);
    DestroyWindow(other);
  });
  WaitForSingleObject(made, 10000);
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(tap_.Attach(other, TapHandler, &context_));
  // Refused before anything was changed: the procedure is still the window's own.
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(other, GWLP_WNDPROC)), &OwnProc);
  SetEvent(done);
  owner.join();
  CloseHandle(made);
  CloseHandle(done);
}

}  // namespace
