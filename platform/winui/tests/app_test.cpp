/*
 * Tests which application object is current, the module's path and name, and the course of Run.
 * CQuitApp chooses whether InitInstance succeeds and records that ExitInstance was reached.
 */
#include "platform/winui/app.h"

#include <gtest/gtest.h>

namespace {

class CQuitApp : public CWinApp {
 public:
  explicit CQuitApp(bool start) : m_start(start) {}
  bool m_start;
  bool m_exited = false;

 protected:
  bool InitInstance() override {
    // The quit message is queued before the loop starts, so the loop ends by itself and Run
    // returns 3.
    if (m_start) PostQuitMessage(3);
    return m_start;
  }
  int ExitInstance() override {
    m_exited = true;
    return CWinApp::ExitInstance();
  }
};

TEST(WinApp, KnowsItsModule) {
  CWinApp app;
  EXPECT_EQ(CWinApp::Current(), &app);
  EXPECT_EQ(app.Instance(), GetModuleHandleW(nullptr));
  EXPECT_EQ(app.ProgramName(), "winui_tests");
  ASSERT_FALSE(app.ModuleFolder().empty());
  EXPECT_EQ(app.ModuleFolder().back(), '\\');
  EXPECT_EQ(app.ModuleFolderW().back(), L'\\');
  // The folder and the name make the program's own path back.
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  EXPECT_EQ(app.ModuleFolderW() + L"winui_tests.exe", std::wstring(path));
}

TEST(WinApp, SecondObjectIsNotCurrent) {
  CWinApp first;
  {
    CWinApp second;
    EXPECT_EQ(CWinApp::Current(), &first);
  }
  EXPECT_EQ(CWinApp::Current(), &first);
}

TEST(WinApp, CurrentClearedWhenGone) {
  { CWinApp app; }
  EXPECT_EQ(CWinApp::Current(), nullptr);
}

TEST(WinApp, RunReturnsQuitCode) {
  CQuitApp app(true);
  EXPECT_EQ(app.Run(), 3);
  EXPECT_TRUE(app.m_exited);
}

TEST(WinApp, FailedInitSkipsLoop) {
  CQuitApp app(false);
  // A marker for the loop to swallow: finding it still queued after Run proves that no message was
  // fetched. Taking it out then leaves the queue clean for later tests.
  PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_TRUE(app.m_exited);
  MSG msg;
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_APP, WM_APP, PM_REMOVE)) << "the loop must not have run";
}

}  // namespace
