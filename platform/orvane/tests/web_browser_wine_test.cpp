// The web panel where the system has no working web engine: it is made, it takes or refuses
// addresses without a word to the user, and it neither blocks nor opens any window.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <vector>

#include "platform/orvane/win/web_browser.h"

namespace {

void PumpFor(DWORD ms) {
  const DWORD end = GetTickCount() + ms;
  MSG msg;
  while (static_cast<LONG>(end - GetTickCount()) > 0) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(10);
  }
}

BOOL CALLBACK CollectVisible(HWND hwnd, LPARAM param) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == GetCurrentProcessId() && IsWindowVisible(hwnd))
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
  return TRUE;
}

std::vector<HWND> VisibleTopWindows() {
  std::vector<HWND> found;
  EnumWindows(CollectVisible, reinterpret_cast<LPARAM>(&found));
  return found;
}

class WebBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(nullptr, parent_);
  }
  void TearDown() override { DestroyWindow(parent_); }
  HWND parent_ = nullptr;
};

TEST_F(WebBrowserTest, AddressesOtherThanWebPagesAreRefused) {
  struct {
    const char* address;
    bool ok;
  } cases[] = {{"http://www.pelmirant.example/ad/logonAd.asp", true},
               {"HTTPS://host/x", true},
               {"about:blank", true},
               {"javascript:alert(1)", false},
               {"file:///c:/windows/win.ini", false},
               {"c:\\windows\\notepad.exe", false},
               {"http://host/\r\nx", false},
               {"", false},
               {nullptr, false}};
  for (const auto& c : cases) EXPECT_EQ(c.ok, CWebBrowser::IsWebAddress(c.address)) << (c.address ? c.address : "null");
}

TEST_F(WebBrowserTest, PanelWithEngineHostNavigatesQuietly) {
  ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  const std::vector<HWND> before = VisibleTopWindows();
  {
    CHtmlBrower browser;
    ASSERT_TRUE(browser.Create(parent_, 100, RECT{1, 29, 353, 99}));
    ASSERT_NE(nullptr, browser.GetSafeHwnd());
    EXPECT_EQ(parent_, GetParent(browser.GetSafeHwnd()));
    EXPECT_EQ(100, GetDlgCtrlID(browser.GetSafeHwnd()));
    // A refused address changes nothing, with or without an engine.
    EXPECT_FALSE(browser.Navigate("javascript:void(0)"));
    EXPECT_TRUE(browser.LocationURL().empty());
    const bool went = browser.Navigate("http://127.0.0.1:9/ad/logonAd.asp");
    // Without an engine nothing is taken; with one, the address is remembered.
    EXPECT_EQ(browser.HasEngine(), went);
    if (went) {
      EXPECT_EQ("http://127.0.0.1:9/ad/logonAd.asp", browser.LocationURL());
    }
    const DWORD start = GetTickCount();
    PumpFor(300);
    EXPECT_LT(GetTickCount() - start, 3000u);  // the page load never blocks the thread
    EXPECT_EQ(before.size(), VisibleTopWindows().size());  // no box, no error page window
    browser.EnableBrowser(false);
    EXPECT_FALSE(IsWindowEnabled(browser.GetSafeHwnd()));
    EXPECT_TRUE(browser.MoveWindow(0, 0, 100, 50));
  }
  OleUninitialize();
}

TEST_F(WebBrowserTest, OnePanePerObjectAndDestroyTakesItAway) {
  // This thread never initialised COM: whichever way the panel is made, it stands as a child
  // and Navigate tells the truth about the engine.
  CWebBrowser browser;
  ASSERT_TRUE(browser.Create(parent_, 20, RECT{0, 0, 200, 100}));
  HWND pane = browser.GetSafeHwnd();
  ASSERT_NE(nullptr, pane);
  EXPECT_TRUE(IsWindowVisible(pane));
  EXPECT_FALSE(browser.Create(parent_, 21, RECT{0, 0, 10, 10}));  // already made
  EXPECT_EQ(browser.HasEngine(), browser.Navigate("about:blank"));
  PumpFor(100);
  browser.DestroyBrowser();
  EXPECT_EQ(nullptr, browser.GetSafeHwnd());
  EXPECT_FALSE(IsWindow(pane));
  EXPECT_FALSE(browser.HasEngine());
  EXPECT_FALSE(browser.Navigate("about:blank"));
  EXPECT_FALSE(browser.Create(nullptr, 20, RECT{0, 0, 1, 1}));
}

}  // namespace
