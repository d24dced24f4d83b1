// The skinned button, dialog and splitter on real windows: what the screen shows and what
// they report.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "platform/vastrel/win/skin_button.h"
#include "platform/vastrel/win/skin_dialog.h"
#include "platform/vastrel/win/skin_edit.h"
#include "platform/vastrel/win/skin_manager.h"
#include "platform/vastrel/win/skin_splitter.h"
#include "platform/vastrel/tests/res/vastrel_tests_res.h"
#include "platform/vastrel/tests/skin_test_support.h"

namespace {

HINSTANCE Self() { return GetModuleHandleW(nullptr); }

// Loads the test skin and a visible parent window around each test. The provider is a member
// because the manager is handed its address, so it has to live until UnloadCaskel in TearDown.
class SkinControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CCaskelManager::LoadCaskel(&provider_));
    // Topmost and away from where other tests put their windows: pixels are read from the screen.
    parent_ = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"parent", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | SS_NOTIFY,
                              640, 300, 300, 200, nullptr, nullptr, Self(), nullptr);
    // The tests create their controls as children of this window, so a failure here has to stop
    // the test.
    ASSERT_NE(nullptr, parent_);
  }
  void TearDown() override {
    // Control objects local to a test body are already destroyed when this runs. The parent goes
    // before the skin is unloaded, so the provider is still there while windows are being torn
    // down.
    if (IsWindow(parent_)) DestroyWindow(parent_);
    CCaskelManager::UnloadCaskel();
  }
  // UpdateWindow paints hwnd at once, but its children get their own WM_PAINT through the queue.
  // Pumping for 80 ms lets those arrive before a test reads the screen.
  void Show(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    PumpMessages(80);
  }
  CTestSkinProvider provider_;
  HWND parent_ = nullptr;
};

// The rows switch the flags off one after another from the top: disabled wins even with the other
// three set, then pressed, hovered and focused, and normal is what remains.
TEST(SkinButtonStateTest, StateOrderDisabledPressedHoverFocus) {
  struct {
    bool enabled, pressed, hovered, focused;
    int state;
  } cases[] = {
      {false, true, true, true, SKIN_BUTTON_DISABLED}, {true, true, true, true, SKIN_BUTTON_PRESSED},
      {true, false, true, true, SKIN_BUTTON_HOVER},    {true, false, false, true, SKIN_BUTTON_FOCUSED},
      {true, false, false, false, SKIN_BUTTON_NORMAL},
  };
  for (const auto& c : cases) EXPECT_EQ(c.state, CSkinButton::StateFor(c.enabled, c.pressed, c.hovered, c.focused));
}

// Walks one button through normal, pressed, hovered and disabled and reads the same pixel, (10,
// 5), after each change. The states differ by colour, so that pixel tells which part of the
// picture was drawn.
TEST_F(SkinControlTest, ButtonShowsTheStatePictureOfItsState) {
  CSkinButton button;
  ASSERT_TRUE(button.Create(parent_, 77, "", 10, 10, 50, 30));
  ASSERT_TRUE(button.SetButtonImage(IDB_TEST_BUTTON, Self()));
  RECT r{};
  GetWindowRect(button, &r);
  // The picture is 100 x 10 and holds five states side by side, so one state is 100 / 5 = 20 wide.
  // Setting it replaces the 50 x 30 asked for in Create.
  EXPECT_EQ(20, r.right - r.left);  // one state of the picture
  EXPECT_EQ(10, r.bottom - r.top);
  // The key-coloured corner pixel is cut out of the window.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn copies into a region that must already exist, hence the empty one above. The copy
  // belongs to the test, which deletes it.
  EXPECT_EQ(COMPLEXREGION, GetWindowRgn(button, region));
  EXPECT_FALSE(PtInRegion(region, 0, 0));
  EXPECT_TRUE(PtInRegion(region, 5, 5));
  DeleteObject(region);

  Show(parent_);
  EXPECT_EQ(RGB(200, 0, 0), ScreenPixel(button, 10, 5));
  // BM_SETSTATE presses the button without a mouse, so no click is sent to the parent.
  SendMessageW(button, BM_SETSTATE, TRUE, 0);
  PumpMessages();
  EXPECT_EQ(RGB(0, 200, 0), ScreenPixel(button, 10, 5));
  SendMessageW(button, BM_SETSTATE, FALSE, 0);
  // The mouse messages are sent directly, so the hover state does not depend on where the real
  // cursor is.
  SendMessageW(button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(button.IsHovered());
  Show(button);
  EXPECT_EQ(RGB(0, 0, 200), ScreenPixel(button, 10, 5));
  // Ends the hover before the button is disabled.
  SendMessageW(button, WM_MOUSELEAVE, 0, 0);
  EnableWindow(button, FALSE);
  Show(button);
  EXPECT_EQ(RGB(90, 90, 90), ScreenPixel(button, 10, 5));
  EXPECT_EQ(SKIN_BUTTON_DISABLED, button.CurrentState());
}

// A failed SetButtonImage must leave the button usable: it keeps its 80 x 30 size, takes its look
// from the skin and still notifies the parent.
TEST_F(SkinControlTest, ButtonWithoutPictureStretchesTheSkinsAndStillClicks) {
  CSkinButton button;
  ASSERT_TRUE(button.Create(parent_, 78, "OK", 10, 10, 80, 30));
  EXPECT_FALSE(button.SetButtonImage(4321, Self()));  // no such picture: the skin's look stays
  Show(parent_);
  // The skin's push button (the same five states) stretched over 80 x 30: the normal state.
  EXPECT_EQ(RGB(200, 0, 0), ScreenPixel(button, 40, 25));
  // A click still reaches the parent as a command.
  struct tagSeen {
    // Counts clicks through the pointer given as reference data and passes the message on, so the
    // parent behaves as before.
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR data) {
      if (m == WM_COMMAND && LOWORD(w) == 78 && HIWORD(w) == BN_CLICKED) ++*reinterpret_cast<int*>(data);
      return DefSubclassProc(h, m, w, l);
    }
  };
  int clicks = 0;
  ASSERT_TRUE(SetWindowSubclass(parent_, &tagSeen::Proc, 1, reinterpret_cast<DWORD_PTR>(&clicks)));
  // BM_CLICK makes the button go through a full press and release, which ends in BN_CLICKED to the
  // parent.
  SendMessageW(button, BM_CLICK, 0, 0);
  PumpMessages();
  EXPECT_EQ(1, clicks);
  // The subclass holds the address of the local counter and has to be removed before that goes out
  // of scope. The parent itself lives on until TearDown.
  RemoveWindowSubclass(parent_, &tagSeen::Proc, 1);
}

// The link between object and window runs both ways: FromHandle finds the object from the handle,
// and destroying the window clears the handle in the object.
TEST_F(SkinControlTest, ControlObjectLeavesWithItsWindow) {
  CSkinButton button;
  ASSERT_TRUE(button.Create(parent_, 79, "x", 0, 0, 20, 20));
  HWND hwnd = button.GetSafeHwnd();
  EXPECT_EQ(&button, CSubclassWnd::FromHandle(hwnd));
  CSkinButton second;
  // The handle is still valid here, so the refusal comes from the first object's being attached.
  // The same call after DestroyWindow fails because the window no longer exists.
  EXPECT_FALSE(second.Attach(hwnd));  // one object per control
  DestroyWindow(hwnd);
  EXPECT_EQ(nullptr, button.GetSafeHwnd());
  EXPECT_FALSE(second.Attach(hwnd));  // gone
}

// An edit asks its parent for colours with WM_CTLCOLOREDIT. The parent here is a plain STATIC that
// knows nothing of them, so the right answer shows that the skinned edit handles messages sent to
// its parent.
TEST_F(SkinControlTest, EditTakesItsColoursFromTheParentsQuestion) {
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"abc", WS_CHILD | WS_VISIBLE, 10, 10, 100, 22, parent_,
                              reinterpret_cast<HMENU>(80), Self(), nullptr);
  ASSERT_NE(nullptr, edit);
  CSkinEdit skinEdit;
  ASSERT_TRUE(skinEdit.Attach(edit));
  skinEdit.SetEditColours(RGB(10, 20, 30), RGB(0, 128, 255), RGB(255, 0, 0));
  // The sunken system edge has to go, since the control draws its own one-pixel frame.
  EXPECT_EQ(0, GetWindowLongPtrW(edit, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  HDC dc = GetDC(edit);
  const LRESULT brush = SendMessageW(parent_, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit));
  EXPECT_NE(0, brush);
  // The answer is more than the brush: the text and back colours are set on the device context
  // passed in, so they are read before it is released.
  EXPECT_EQ(RGB(10, 20, 30), GetTextColor(dc));
  EXPECT_EQ(RGB(0, 128, 255), GetBkColor(dc));
  ReleaseDC(edit, dc);
  Show(parent_);
  RECT window{};
  GetWindowRect(edit, &window);
  HDC screen = GetDC(nullptr);
  // Read in screen coordinates from the window's corner, because the frame need not be part of the
  // client area that ScreenPixel measures from.
  EXPECT_EQ(RGB(255, 0, 0), GetPixel(screen, window.left, window.top + 10));  // the one-pixel frame
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(RGB(0, 128, 255), ScreenPixel(edit, 95, 10));  // the back, right of the text
}

// Notes that OnCancel was reached and then lets the base class close the dialog, so a test can
// check both the call and its effect.
class CTestSkinDialog : public CSkinDialog {
 public:
  CTestSkinDialog() : CSkinDialog(IDD_TEST_SKIN_DIALOG) {}
  bool cancelled = false;

 protected:
  void OnCancel() override {
    cancelled = true;
    CSkinDialog::OnCancel();
  }
};

// The system caption is taken off and the skin paints its own inside the client area. That is why
// caption and borders can be read at client coordinates such as (1, middle).
TEST_F(SkinControlTest, DialogDrawsFrameAndCaptionFromTheSkin) {
  CTestSkinDialog dialog;
  ASSERT_TRUE(dialog.Create(nullptr));
  EXPECT_EQ(0, GetWindowLongPtrW(dialog, GWL_STYLE) & WS_CAPTION);
  EXPECT_TRUE(dialog.HasSkinFrame());
  EXPECT_EQ(12, dialog.GetCaptionHeight());
  // The zero width and height are ignored because of SWP_NOSIZE. Topmost keeps other windows from
  // covering the pixels read below.
  SetWindowPos(dialog, HWND_TOPMOST, 640, 300, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  Show(dialog);
  RECT client{};
  GetClientRect(dialog, &client);
  EXPECT_EQ(RGB(0, 0, 120), ScreenPixel(dialog, client.right / 2, 3));          // caption band
  EXPECT_EQ(RGB(0, 120, 0), ScreenPixel(dialog, 1, client.bottom / 2));          // left border
  EXPECT_EQ(RGB(0, 120, 0), ScreenPixel(dialog, client.right / 2, client.bottom - 2));  // bottom border
  EXPECT_EQ(RGB(250, 250, 250), ScreenPixel(dialog, client.right / 2, client.bottom / 2 + 20));  // skin back
  // Statics are painted on the skin's back.
  HWND label = GetDlgItem(dialog, IDC_TEST_STATIC);
  HDC dc = GetDC(label);
  EXPECT_NE(0, SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label)));
  // Transparent text lets the skin's back show through behind the label.
  EXPECT_EQ(TRANSPARENT, GetBkMode(dc));
  ReleaseDC(label, dc);
  // The caption's close button cancels.
  HWND close = GetDlgItem(dialog, IDC_SKIN_CLOSE);
  ASSERT_NE(nullptr, close);
  RECT closeRect{};
  GetWindowRect(close, &closeRect);
  POINT closeAt{closeRect.left, closeRect.top};
  ScreenToClient(dialog, &closeAt);
  // The button must lie in the 12-pixel caption, in its right half.
  EXPECT_LT(closeAt.y, 12);
  EXPECT_GT(closeAt.x, client.right / 2);
  // The dialog is destroyed before this call returns, so the handles of the button and the label
  // are dead afterwards and only the C++ object can still be asked.
  SendMessageW(close, BM_CLICK, 0, 0);
  EXPECT_TRUE(dialog.cancelled);
  EXPECT_FALSE(dialog.IsWindow());
}

// The fixture has loaded a skin, so it is unloaded before the dialog is created. TearDown calls
// UnloadCaskel again, which therefore has to accept a call with nothing loaded.
TEST_F(SkinControlTest, DialogWithoutSkinDrawsThePlainLook) {
  CCaskelManager::UnloadCaskel();
  CTestSkinDialog dialog;
  ASSERT_TRUE(dialog.Create(nullptr));
  EXPECT_FALSE(dialog.HasSkinFrame());
  // Without a skin the caption is 24 high instead of 12, so the pixel at y = 20 below still
  // belongs to it.
  EXPECT_EQ(24, dialog.GetCaptionHeight());
  SetWindowPos(dialog, HWND_TOPMOST, 640, 300, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  Show(dialog);
  RECT client{};
  GetClientRect(dialog, &client);
  EXPECT_EQ(RGB(48, 120, 176), ScreenPixel(dialog, client.right / 2, 20));
  dialog.DestroyWindow();
}

// Counts both kinds of notification and keeps the last id and position. The position starts at -1,
// which lies outside the range used in the test, so a missing event cannot pass for a real one.
class CRecordingSink : public ISplitterSink {
 public:
  void OnSplitterButton(CSkinSplitter*) override { ++buttons; }
  void OnSplitterEvent(CSkinSplitter*, UINT id, int position) override {
    lastId = id;
    lastPosition = position;
    ++moves;
  }
  int buttons = 0;
  int moves = 0;
  UINT lastId = 0;
  int lastPosition = -1;
};

// Button presses and drags arrive through the same three mouse messages. The counters show that
// one gesture reports one or the other, not both.
TEST_F(SkinControlTest, SplitterDragStaysInRangeAndClickHitsTheButton) {
  CSkinSplitter splitter;
  ASSERT_TRUE(splitter.Create(parent_, 1018, true, RECT{60, 0, 66, 200}));
  CRecordingSink sink;
  splitter.SetSplitterSink(&sink);
  splitter.SetSplitterRange(50, 100);
  EXPECT_EQ(50, splitter.ClampPosition(10));
  EXPECT_EQ(100, splitter.ClampPosition(150));
  EXPECT_EQ(70, splitter.ClampPosition(70));

  // Drag 200 pixels right: it stops at the range's end and says where it is.
  SendMessageW(splitter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 50));
  // The bar starts at x = 60 and is pulled 202 - 2 = 200 pixels, far beyond the range's end, so
  // the position reported is the limit of 100.
  SendMessageW(splitter, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(202, 50));
  SendMessageW(splitter, WM_LBUTTONUP, 0, MAKELPARAM(202, 50));
  // One whole drag gives a single event.
  EXPECT_EQ(1, sink.moves);
  EXPECT_EQ(1018u, sink.lastId);
  EXPECT_EQ(100, sink.lastPosition);
  EXPECT_EQ(0, sink.buttons);

  // A press on the button without moving is a button press; off the button it is nothing.
  ASSERT_TRUE(splitter.SetButtonImage(IDB_TEST_BUTTON, Self()));
  const RECT b = splitter.ButtonRect();
  // An empty rectangle would make the centre computed next meaningless.
  ASSERT_LT(b.left, b.right);
  const LPARAM onButton = MAKELPARAM((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  SendMessageW(splitter, WM_LBUTTONDOWN, MK_LBUTTON, onButton);
  SendMessageW(splitter, WM_LBUTTONUP, 0, onButton);
  EXPECT_EQ(1, sink.buttons);
  SendMessageW(splitter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageW(splitter, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  // Both counters stand still: a press off the button without a move is neither a button press nor
  // a drag.
  EXPECT_EQ(1, sink.buttons);
  EXPECT_EQ(1, sink.moves);
}

}  // namespace
