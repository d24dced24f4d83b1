/*
 * Checks CWnd with real windows: creation, the way from a message to its virtual handler, text,
 * child windows and the end of both window and object. CRecorderWnd notes what reaches it and has
 * switches to refuse creation or delete itself. Most tests use SendMessage, which returns after
 * the handler has run, so the record can be read on the next line; the timer needs Pump, because
 * its message comes through the queue.
 */
#include "platform/winui/wnd.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr UINT kThrowMessage = WM_APP + 1;

// Records what reaches its handlers.
class CRecorderWnd : public CWnd {
 public:
  ~CRecorderWnd() override { ++s_destructed; }

  std::vector<std::string> calls;
  POINT lastPoint{};
  WORD lastCommand = 0;
  UINT_PTR lastTimer = 0;
  std::string exception;
  bool refuseCreate = false;
  bool deleteSelf = false;
  // Static, so they can be read after the object is gone. They add up over all tests, so a test
  // that checks one sets it to 0 first.
  static int s_destroyCalls;
  static int s_destructed;

 protected:
  bool OnCreate(const CREATESTRUCTW& cs) override {
    calls.push_back("create");
    // WM_CREATE arrives while Create is still running, so the handle cannot wait for Create to
    // return.
    EXPECT_NE(m_hWnd, nullptr) << "bound before WM_CREATE";
    EXPECT_EQ(cs.lpCreateParams, this);
    return !refuseCreate;
  }
  void OnPaint(CPaintDC& dc) override {
    EXPECT_NE(dc.Get(), nullptr);
    calls.push_back("paint");
  }
  void OnLButtonDown(UINT, POINT pt) override {
    calls.push_back("lbuttondown");
    lastPoint = pt;
  }
  bool OnCommand(WORD id, WORD, HWND) override {
    lastCommand = id;
    return true;
  }
  void OnTimer(UINT_PTR id) override {
    lastTimer = id;
    // A timer repeats until it is killed, and one tick is enough.
    KillTimer(id);
  }
  void OnClose() override {
    calls.push_back("close");
    // The base call leads to the "destroy" and "ncdestroy" entries, so "close" has to be recorded
    // before it.
    CWnd::OnClose();  // the system destroys the window
  }
  void OnDestroy() override {
    ++s_destroyCalls;
    calls.push_back("destroy");
  }
  void PostNcDestroy() override {
    calls.push_back("ncdestroy");
    // Must stay the last statement: no member may be touched after it.
    if (deleteSelf) delete this;
  }
  void OnException(const char* what) override { exception = what; }
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    // Thrown in the override itself, so the catch has to lie in the code that calls WindowProc.
    if (msg == kThrowMessage) throw std::runtime_error("bad message");
    return CWnd::WindowProc(msg, w, l);
  }
};
int CRecorderWnd::s_destroyCalls = 0;
int CRecorderWnd::s_destructed = 0;

CWnd::tagCreateArgs TopLevel(const char* title = "winui") {
  CWnd::tagCreateArgs args;
  args.title = title;
  args.x = 10;
  args.y = 10;
  args.width = 200;
  args.height = 120;
  return args;
}

// Handles what is queued and returns; PeekMessageW does not wait on an empty queue as GetMessageW
// would.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

TEST(Wnd, CreatesAndDispatchesToHandlers) {
  CRecorderWnd wnd;
  ASSERT_TRUE(wnd.Create(TopLevel()));
  ASSERT_TRUE(wnd.IsWindow());
  EXPECT_EQ(CWnd::FromHandle(wnd), &wnd);

  wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(17, 23));
  EXPECT_EQ(wnd.lastPoint.x, 17);
  EXPECT_EQ(wnd.lastPoint.y, 23);

  wnd.SendMessage(WM_COMMAND, MAKEWPARAM(4711, BN_CLICKED), 0);
  EXPECT_EQ(wnd.lastCommand, 4711);

  wnd.Invalidate();
  // Sends WM_PAINT directly, past the queue, but only if some area is invalid, hence the
  // Invalidate before it.
  UpdateWindow(wnd);
  ASSERT_FALSE(wnd.calls.empty());
  EXPECT_EQ(wnd.calls.back(), "paint");

  ASSERT_NE(wnd.SetTimer(7, 1), 0u);
  // Waits for one tick, at least 200 times 5 ms, about a second, before giving up.
  for (int i = 0; i < 200 && wnd.lastTimer == 0; ++i) {
    Sleep(5);
    Pump();
  }
  EXPECT_EQ(wnd.lastTimer, 7u);

  // Copied, because the object forgets its handle when the window ends.
  HWND hwnd = wnd;
  wnd.SendMessage(WM_CLOSE);
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);
  // Only the last three entries count, as other messages may have been recorded before them.
  const std::vector<std::string> tail(wnd.calls.end() - 3, wnd.calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"close", "destroy", "ncdestroy"}));
  EXPECT_EQ(wnd.calls.front(), "create");
}

TEST(Wnd, RefusedCreateLeavesNoWindow) {
  CRecorderWnd wnd;
  wnd.refuseCreate = true;
  EXPECT_FALSE(wnd.Create(TopLevel()));
  EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);
  EXPECT_EQ(wnd.calls.front(), "create");
}

TEST(Wnd, CreateTwiceRefused) {
  CRecorderWnd wnd;
  ASSERT_TRUE(wnd.Create(TopLevel()));
  HWND first = wnd;
  EXPECT_FALSE(wnd.Create(TopLevel()));
  EXPECT_EQ(wnd.GetSafeHwnd(), first);
}

TEST(Wnd, ExceptionStopsAtWindowProcedure) {
  CRecorderWnd wnd;
  ASSERT_TRUE(wnd.Create(TopLevel()));
  // An exception must not pass through the system's frames that called the window procedure. It
  // ends there with answer 0, and its text goes to OnException.
  EXPECT_EQ(wnd.SendMessage(kThrowMessage), 0);
  EXPECT_EQ(wnd.exception, "bad message");
  EXPECT_TRUE(wnd.IsWindow()) << "the window lives on";
  wnd.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(1, 2));
  EXPECT_EQ(wnd.lastPoint.x, 1);
}

TEST(Wnd, DestructorDetachesBeforeDestroying) {
  HWND hwnd = nullptr;
  CRecorderWnd::s_destroyCalls = 0;
  {
    CRecorderWnd wnd;
    ASSERT_TRUE(wnd.Create(TopLevel()));
    hwnd = wnd;
  }
  EXPECT_FALSE(::IsWindow(hwnd));
  // When the base destructor runs, the derived part with its handlers is already gone, so the
  // window must end without calling OnDestroy.
  EXPECT_EQ(CRecorderWnd::s_destroyCalls, 0) << "no handler may run on a half-destroyed object";
}

TEST(Wnd, ObjectMayDeleteItselfAfterTheLastMessage) {
  CRecorderWnd::s_destructed = 0;
  // On the heap, because PostNcDestroy deletes the object; a local one would be destroyed twice.
  CRecorderWnd* wnd = new CRecorderWnd;
  wnd->deleteSelf = true;
  ASSERT_TRUE(wnd->Create(TopLevel()));
  // Taken now, since wnd points to a deleted object once DestroyWindow returns.
  HWND hwnd = *wnd;
  ::DestroyWindow(hwnd);
  EXPECT_EQ(CRecorderWnd::s_destructed, 1);
  EXPECT_FALSE(::IsWindow(hwnd));
}

TEST(Wnd, ChineseTitleThroughWideCalls) {
  CRecorderWnd wnd;
  ASSERT_TRUE(wnd.Create(TopLevel("中文标题")));
  wchar_t title[32] = {};
  GetWindowTextW(wnd, title, 32);
  EXPECT_EQ(std::wstring(title), L"中文标题");
  EXPECT_EQ(wnd.GetWindowText(), "中文标题");
  wnd.SetWindowText("第二");
  EXPECT_EQ(wnd.GetWindowText(), "第二");
  // Found by its UTF-16 title, which shows that the system holds the Chinese text and not just
  // that both conversions cancel out.
  EXPECT_EQ(FindWindowW(CWnd::DefaultClassName(), L"第二"), wnd.GetSafeHwnd());
}

TEST(Wnd, ChildControlTextById) {
  CRecorderWnd parent;
  ASSERT_TRUE(parent.Create(TopLevel()));
  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(55)), GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(edit, nullptr);
  parent.SetDlgItemText(55, "桌子");
  EXPECT_EQ(parent.GetDlgItemText(55), "桌子");
  // The edit control has a parent of ours but was not made through CWnd, so no object is bound to
  // it.
  EXPECT_EQ(CWnd::FromHandle(edit), nullptr) << "a foreign window is no object of ours";
  EXPECT_EQ(parent.GetDlgItemText(56), "");
}

TEST(Wnd, ChildWindowOfOurClassGetsItsId) {
  // Declared before the child, so the child object is destroyed first, while its parent window
  // still exists.
  CRecorderWnd parent;
  ASSERT_TRUE(parent.Create(TopLevel()));
  CRecorderWnd child;
  CWnd::tagCreateArgs args;
  args.parent = parent;
  args.style = WS_CHILD | WS_VISIBLE;
  args.x = args.y = 0;
  args.width = args.height = 30;
  args.controlId = 77;
  ASSERT_TRUE(child.Create(args));
  EXPECT_EQ(parent.GetDlgItem(77), child.GetSafeHwnd());
  // A child tells its parent through WM_COMMAND, as controls do.
  ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(77, 0), reinterpret_cast<LPARAM>(child.GetSafeHwnd()));
  EXPECT_EQ(parent.lastCommand, 77);
}

}  // namespace
