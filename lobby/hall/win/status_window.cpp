/*
 * Shows a small wait window whose picture is driven by the shared CStatusHolder. The window's
 * timer calls the holder's OnAnimationTimer, and OnPaint asks the same holder which frame to draw.
 * StatusHolder creates window and holder together on its first call.
 */
#include "lobby/hall/win/status_window.h"

#include "lobby/app/res/lobby_resource.h"
#include "platform/vastrel/win/skin_manager.h"
#include "platform/components/skin_ids.h"

namespace {

constexpr int kFrameWidth = 228;
constexpr int kFrameHeight = 39;
constexpr COLORREF kKeyColour = RGB(255, 0, 255);

// Without the animation bitmap each frame is drawn: a row of blocks with one lit.
void DrawPlainFrame(HDC dc, int frame) {
  CBrush lit(CreateSolidBrush(RGB(40, 120, 200)));
  CBrush dim(CreateSolidBrush(RGB(190, 210, 230)));
  for (int i = 0; i < kWaitFrames; ++i) {
    // Blocks are 14 wide and start every 22 pixels: block 0 spans 84 to 98, block 1 spans 106 to
    // 120.
    const RECT r{84 + i * 22, 14, 84 + i * 22 + 14, 28};
    FillRect(dc, &r, i == frame ? lit.Get() : dim.Get());
  }
}

}  // namespace

CStatusWindow::CStatusWindow() : CDialog(IDD_WAIT_STATUS) {}

bool CStatusWindow::CreateWaitWindow() {
  if (IsWindow()) return true;
  return Create(nullptr);
}

bool CStatusWindow::OnInitDialog() {
  SetTimer(kWaitTimerId, kWaitTimerPeriod);
  return false;
}

void CStatusWindow::PresentWaitWindow() {
  if (!IsWindow()) return;
  Invalidate(false);
  // Only the size is set here; the flags keep position, z-order and activation, and
  // SetForegroundWindow activates afterwards.
  SetWindowPos(m_hWnd, nullptr, 0, 0, kWaitWidth, kWaitHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(SW_SHOW);
  // Paints now instead of waiting for the message loop, which a busy caller may not reach soon.
  UpdateWindow(m_hWnd);
  SetForegroundWindow(m_hWnd);
}

void CStatusWindow::DestroyWaitWindow() {
  if (IsWindow()) DestroyWindow();
}

void CStatusWindow::RepaintWaitWindow() {
  if (IsWindow()) Invalidate(false);
}

void CStatusWindow::OnTimer(UINT_PTR id) {
  if (id == kWaitTimerId) {
    StatusHolder().OnAnimationTimer();
    return;
  }
  Default();
}

void CStatusWindow::OnPaint(CPaintDC& dc) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  CMemoryDC memory(dc, client.right, client.bottom);
  if (!memory.Valid()) return;
  ISkinProvider* skin = CCaskelManager::GetProvider();
  CBrush back(CreateSolidBrush(skin != nullptr ? skin->GetColour(1) : RGB(230, 245, 255)));
  FillRect(memory, &client, back.Get());
  const int frame = StatusHolder().Frame();
  CBitmap strip(LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_WAIT_ANIMATION)));
  if (strip) {
    CMemoryDC source(dc);
    CSelectObject select(source, strip.Get());
    // The strip holds its frames side by side, so frame 2 is read from x = 456; pixels in the key
    // colour leave the background visible.
    TransparentBlt(memory, 0, 0, kFrameWidth, kFrameHeight, source, kFrameWidth * frame, 0, kFrameWidth, kFrameHeight,
                   kKeyColour);
  } else {
    DrawPlainFrame(memory, frame);
  }
  BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
}

CStatusHolder& StatusHolder() {
  // Statics are destroyed in reverse order, so the window outlives the holder that was given it.
  static CStatusWindow window;
  static CStatusHolder holder(window);
  return holder;
}
