// The web windows as real windows: their sizes, their page's place and size, and the community
// view's browser following the view's size. No web engine renders here: the page is a pane.
#include "lobby/web/win/web_windows.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lobby/web/win/web_dialogs_res.h"
#include "platform/winui/text.h"

namespace {

// A child's rectangle in its parent's client coordinates. The screen rectangle is mapped as two
// points, its corners. A missing child gives an all-zero rectangle, so the size checks fail
// instead of working on a null window.
RECT ChildRect(HWND parent, int id) {
  RECT r{};
  HWND child = GetDlgItem(parent, id);
  if (child == nullptr) return r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

struct tagDialogCase {
  const char* title;
  int width, height, pageWidth, pageHeight;
  // The path expected after the site address once the page has been navigated.
  const char* page;
};

class WebDialogTest : public ::testing::TestWithParam<tagDialogCase> {};

TEST_P(WebDialogTest, HasItsSizeAndItsPageInPlace) {
  const tagDialogCase& c = GetParam();
  std::unique_ptr<CWebPageDialog> dialog;
  // The width decides which dialog is built: 990 gives the community dialog and any other width
  // the account notice. A further dialog with its own size needs a branch here.
  if (c.width == 990)
    dialog = std::make_unique<CCommunityDialog>("http://site.example");
  else
    dialog = std::make_unique<CAccountNoticeDialog>("http://site.example");
  ASSERT_TRUE(dialog->Create(nullptr));
  HWND hwnd = dialog->GetSafeHwnd();
  EXPECT_EQ(dialog->GetWindowText(), c.title);
  RECT window{};
  GetWindowRect(hwnd, &window);
  EXPECT_EQ(window.right - window.left, c.width);
  EXPECT_EQ(window.bottom - window.top, c.height);
  const RECT page = ChildRect(hwnd, IDC_WEB_PAGE);
  EXPECT_EQ(page.right - page.left, c.pageWidth);
  EXPECT_EQ(page.bottom - page.top, c.pageHeight);
  // The same offsets as in OnInitDialog: the page sits 4 right of and 5 below the inner edge of
  // the skin's frame, or of the client area when there is no skin.
  const int left = dialog->HasSkinFrame() ? dialog->GetFrameInfo().nLBorder : 0;
  const int top = dialog->HasSkinFrame() ? dialog->GetFrameInfo().nTBorder : 0;
  EXPECT_EQ(page.left, left + 4);
  EXPECT_EQ(page.top, top + 5);
  // The page is asked for when an engine is there; without one nothing is navigated.
  if (dialog->Browser().HasEngine()) EXPECT_EQ(dialog->Browser().LocationURL(), std::string("http://site.example") + c.page);
  else EXPECT_TRUE(dialog->Browser().LocationURL().empty());
  DestroyWindow(hwnd);
}

INSTANTIATE_TEST_SUITE_P(Windows, WebDialogTest,
                         ::testing::Values(tagDialogCase{"青禾社区", 990, 590, 980, 550, "/personalsettings.asp"},
                                           tagDialogCase{"消息提示", 360, 190, 350, 150, "/accounts.html"}));

TEST(CommunionView, BrowserFillsTheViewAndAClickIsPassedOn) {
  HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 400, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  int clicks = 0;
  {
    // The inner scope destroys the view before its parent window, so the destructor removes its
    // subclass from a window that still exists.
    CCommunionView view;
    ASSERT_TRUE(view.Create(parent, 1021, "http://site.example/wuw", [&] { ++clicks; }));
    HWND hwnd = view.GetSafeHwnd();
    EXPECT_EQ(SendMessageW(hwnd, TVM_GETITEMHEIGHT, 0, 0), 20);
    EXPECT_FALSE(IsWindowVisible(hwnd)) << "made hidden";
    // Moving the window sends WM_SIZE before the call returns. The view's handler passes 200 by
    // 300 on to the browser pane, which was created with no size at all.
    MoveWindow(hwnd, 0, 0, 200, 300, TRUE);
    const RECT page = ChildRect(hwnd, IDC_WEB_PAGE);
    EXPECT_EQ(page.right - page.left, 200);
    EXPECT_EQ(page.bottom - page.top, 300);
    // Sent, not posted, so the callback has already run when the count is read. The position plays
    // no part in it.
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_EQ(clicks, 1);
  }
  DestroyWindow(parent);
}

}  // namespace
