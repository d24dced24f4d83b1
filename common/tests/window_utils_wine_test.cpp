// The window utilities on real windows, dialogs and device contexts.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "common/tests/window_utils_test_res.h"
#include "common/win/window_utils.h"

namespace {

// One message as the window procedure got it. The tests judge the utilities by which records
// appear and when.
struct Recorded {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};
// Shared by the windows of both message tests, so each test pumps the creation messages out first
// and clears the list just before the step it measures.
std::vector<Recorded> g_seen;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_LBUTTONDOWN:
      // Recorded before the utility runs, so whatever the utility sends directly would land after
      // this entry.
      g_seen.push_back({msg, wp, lp});
      DragByClientArea(hwnd, wp, lp);
      return 0;
    case WM_NCLBUTTONDOWN:
      g_seen.push_back({msg, wp, lp});
      return 0;  // do not start a real move loop in the test
    case WM_ERASEBKGND:
      g_seen.push_back({msg, wp, lp});
      return RepaintOnErase(hwnd);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint validates the update region. Without it Windows would go on producing WM_PAINT
      // and the loop in Pump would not run dry.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      g_seen.push_back({msg, wp, lp});
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND MakeWindow(bool visible) {
  static bool registered = false;
  // The class name can be registered only once per process, while several tests make windows of
  // it.
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"UtilTestWindow";
    RegisterClassW(&wc);
    registered = true;
  }
  // A bare WS_POPUP has no frame, so the client area starts at screen (10, 10). Client point (3,
  // 4) is screen point (13, 14), which lets the drag test tell the two coordinate systems apart.
  HWND hwnd = CreateWindowExW(0, L"UtilTestWindow", L"t", WS_POPUP | (visible ? WS_VISIBLE : 0), 10, 10, 100,
                              80, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  return hwnd;
}

// Delivers what is already queued for this thread and returns without waiting. Posted messages
// reach RecordingProc only through such a loop.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace

TEST(DragByClientArea, PostsCaptionHitWithClientPositionAfterDefault) {
  g_seen.clear();
  HWND hwnd = MakeWindow(true);
  ASSERT_NE(hwnd, nullptr);
  Pump();
  g_seen.clear();
  // Within one thread SendMessageW calls the procedure directly, so a message posted during the
  // call is still queued when it returns. That is why the count is 1 here and 2 after Pump.
  SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
  ASSERT_EQ(g_seen.size(), 1u) << "the caption hit is posted, not sent";
  Pump();
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[1].message, UINT(WM_NCLBUTTONDOWN));
  EXPECT_EQ(g_seen[1].wparam, WPARAM(HTCAPTION));
  EXPECT_EQ(LOWORD(g_seen[1].lparam), 3);
  EXPECT_EQ(HIWORD(g_seen[1].lparam), 4);
  DestroyWindow(hwnd);
}

TEST(RepaintOnErase, PaintsAtOnceAndReportsHandledEvenWhenHidden) {
  HWND hwnd = MakeWindow(true);
  Pump();
  g_seen.clear();
  HDC dc = GetDC(hwnd);
  EXPECT_EQ(SendMessageW(hwnd, WM_ERASEBKGND, WPARAM(dc), 0), TRUE);
  ReleaseDC(hwnd, dc);
  bool painted = false;
  // Searched rather than counted, because painting can bring further erase messages into the list.
  for (const auto& r : g_seen) painted |= r.message == WM_PAINT;
  EXPECT_TRUE(painted) << "the paint handler must run before the erase returns";
  // A hidden window receives no WM_PAINT, so only the return value is checked from here on.
  ShowWindow(hwnd, SW_HIDE);
  EXPECT_EQ(RepaintOnErase(hwnd), TRUE);
  DestroyWindow(hwnd);
}

TEST(DrawOutlinedText, OutlineSurroundsTextInMemoryDc) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = 64;
  // A negative height makes the bitmap top-down. With 32 bits per pixel the rows have no padding,
  // so pixel (x, y) is px[y * 64 + x].
  bi.bmiHeader.biHeight = -32;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bmp, nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  ReleaseDC(nullptr, screen);
  RECT all{0, 0, 64, 32};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // In opaque mode each text call would also fill its background box and could wipe out outline
  // pixels drawn before it.
  SetBkMode(dc, TRANSPARENT);
  // Without antialiasing there are no blended edge pixels, so the colours can be counted by exact
  // comparison.
  HFONT font = CreateFontW(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, L"Tahoma");
  HGDIOBJ oldFont = SelectObject(dc, font);
  EXPECT_TRUE(DrawOutlinedText(dc, "I", RGB(255, 0, 0), RGB(0, 0, 255), 8, 8));
  EXPECT_EQ(GetTextColor(dc), RGB(255, 0, 0));
  // GDI may batch drawing calls. They must be finished before the bitmap memory is read directly.
  GdiFlush();
  const DWORD* px = static_cast<const DWORD*>(bits);
  int red = 0, blue = 0;
  bool blueBesideRed = false;
  // The one-pixel margin keeps the x - 1 and x + 1 lookups inside the same row.
  for (int y = 1; y < 31; ++y)
    for (int x = 1; x < 63; ++x) {
      const DWORD p = px[y * 64 + x] & 0xFFFFFF;
      if (p == 0xFF0000) {  // DIB pixels are 0xRRGGBB
        ++red;
        if ((px[y * 64 + x - 1] & 0xFFFFFF) == 0x0000FF || (px[y * 64 + x + 1] & 0xFFFFFF) == 0x0000FF)
          blueBesideRed = true;
      }
      if (p == 0x0000FF) ++blue;
    }
  EXPECT_GT(red, 0) << "the text itself is drawn last, on top";
  EXPECT_GT(blue, red / 2) << "the outline shows around it";
  EXPECT_TRUE(blueBesideRed);

  // An empty text draws nothing but still leaves the text colour set.
  SetTextColor(dc, RGB(1, 2, 3));
  DrawOutlinedText(dc, "", RGB(9, 9, 9), RGB(0, 0, 255), 0, 0);
  EXPECT_EQ(GetTextColor(dc), RGB(9, 9, 9));

  // A font or bitmap must not be deleted while selected into a DC, so the old objects go back
  // first.
  SelectObject(dc, oldFont);
  DeleteObject(font);
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

namespace {

// Keeps the handle given to Attach without owning the window. Null afterwards means it was never
// attached.
struct CFakeButton {
  HWND hwnd = nullptr;
  void Attach(HWND h) { hwnd = h; }
};

struct DialogState {
  CFakeButton ok, cancel;
  bool bound = false;
};

INT_PTR CALLBACK BindingDialogProc(HWND dlg, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    auto* state = reinterpret_cast<DialogState*>(lp);
    state->bound = BindOkCancelButtons(dlg, state->ok, state->cancel);
    // Posted so that the dialog closes by itself once its modal loop runs, with no user input.
    PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
  }
  if (msg == WM_COMMAND) {
    EndDialog(dlg, 0);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

TEST(BindOkCancelButtons, BindsTheDialogsOwnButtons) {
  DialogState state;
  DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_UTIL_TEST), nullptr, BindingDialogProc,
                  reinterpret_cast<LPARAM>(&state));
  // If the template cannot be loaded, the dialog procedure never runs and bound stays false. The
  // handles below are only compared, since their windows are gone by now.
  EXPECT_TRUE(state.bound);
  ASSERT_NE(state.ok.hwnd, nullptr);
  ASSERT_NE(state.cancel.hwnd, nullptr);
  EXPECT_NE(state.ok.hwnd, state.cancel.hwnd);
}
