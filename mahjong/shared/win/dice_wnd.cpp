/*
 * Plays a throw of dice as a chain of timers: frame ticks advance the roll, a pause follows its
 * last frame, and the end of the pause either starts more frames or leaves the roll finished. The
 * roll object decides each step and which notice is due; the window runs the timers, paints and
 * passes the notices to its target.
 */
#include "mahjong/shared/win/dice_wnd.h"

#include "mahjong/shared/win/table_messages.h"

using namespace mahjong;

namespace {
constexpr UINT kBackground = 211;
constexpr WORD kFirstStrip = 197;
constexpr int kCellW = 106, kCellH = 99;
constexpr COLORREF kDiceKey = RGB(0, 0, 255);
}  // namespace

bool CDiceWnd::Create(HWND parent, int x, int y, HINSTANCE pictures) {
  // Set before the window is made, because OnCreate runs inside the call below and loads the
  // background from it.
  m_pictures = pictures;
  tagCreateArgs args;
  args.parent = parent;
  args.style = WS_CHILD | WS_CLIPSIBLINGS;
  args.x = x;
  args.y = y;
  args.width = 148;
  args.height = 147;
  return CWnd::Create(args);
}

bool CDiceWnd::OnCreate(const CREATESTRUCTW&) {
  if (m_background.LoadFromResource(m_pictures, kBackground))
    SetWindowPos(m_hWnd, nullptr, 0, 0, m_background.GetWidth(), m_background.GetHeight(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

const CSkinImage* CDiceWnd::Strip(WORD id) {
  // Ids 197 to 208 map to slots 0 to 11. A strip that failed to load is tried again at the next
  // call.
  if (id < kFirstStrip || id >= kFirstStrip + 12) return nullptr;
  CSkinImage& strip = m_strips[id - kFirstStrip];
  if (strip.IsNull()) strip.LoadFromResource(m_pictures, id);
  return strip.IsNull() ? nullptr : &strip;
}

void CDiceWnd::StartDice(WORD first, WORD second, UINT interval) {
  // A pause left from an earlier throw would otherwise cut into this one.
  KillTimer(MJ_TIMER_DICE_PAUSE);
  m_interval = interval;
  m_roll.Start(first, second);
  // The strips of both throws now, not while the frames run.
  const BYTE dice[4] = {BYTE(first >> 8), BYTE(first), BYTE(second >> 8), BYTE(second)};
  for (int i = 0; i < 4; ++i)
    if (dice[i] >= 1 && dice[i] <= 6) Strip(WORD((i % 2 == 0 ? 196 : 202) + dice[i]));
  SetTimer(MJ_TIMER_DICE_FRAME, interval);
  Invalidate(true);
}

void CDiceWnd::Notify(enDiceNotice notice, bool send) {
  if (m_target == nullptr) return;
  UINT msg = notice == DICE_NOTICE_SOUND ? UM_MJ_DICE_SOUND : m_program == RULES_KESTOVA ? UM_MJ_DICE_DONE : UM_MJ_DEAL;
  // A sent notice is handled before this returns; a posted one waits in the target's queue.
  if (send) ::SendMessageW(m_target, msg, 0, 0);
  else ::PostMessageW(m_target, msg, 0, 0);
}

void CDiceWnd::AbortDice() {
  if (!IsWindowVisible(m_hWnd)) return;
  KillTimer(MJ_TIMER_DICE_FRAME);
  KillTimer(MJ_TIMER_DICE_PAUSE);
  for (enDiceNotice notice : m_roll.Abort()) Notify(notice, true);
}

void CDiceWnd::OnTimer(UINT_PTR id) {
  if (id == MJ_TIMER_DICE_FRAME) {
    if (m_roll.OnFrame() == DICE_STEP_PAUSE) {
      KillTimer(MJ_TIMER_DICE_FRAME);
      SetTimer(MJ_TIMER_DICE_PAUSE, kPauseMs);
    }
    Invalidate(true);
    return;
  }
  if (id == MJ_TIMER_DICE_PAUSE) {
    // Windows timers repeat, so a single wait has to stop its own timer.
    KillTimer(MJ_TIMER_DICE_PAUSE);
    bool framesGoOn = false;
    const enDiceNotice notice = m_roll.OnPauseEnd(framesGoOn);
    if (framesGoOn) SetTimer(MJ_TIMER_DICE_FRAME, m_interval);
    Notify(notice, false);
    Invalidate(true);
    return;
  }
  CWnd::OnTimer(id);
}

void CDiceWnd::Render(HDC dc) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  if (!m_background.IsNull()) m_background.BitBlt(dc, 0, 0);
  else FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  WORD first = 0, second = 0;
  int cell = 0;
  if (m_roll.DiceToPaint(first, second, cell)) {
    // Both strips are drawn at the same spot; the blue key colour is left out, so the second does
    // not wipe away the first.
    for (WORD id : {first, second}) {
      const CSkinImage* strip = Strip(id);
      if (strip != nullptr) strip->AlphaDrawImage(dc, 30, 0, kCellW, kCellH, cell * kCellW, 0, kDiceKey);
    }
  }
}

void CDiceWnd::OnPaint(CPaintDC& dc) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  CMemoryDC memory(dc, client.right, client.bottom);
  if (!memory.Valid()) return;
  Render(memory);
  ::BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  ++m_paints;
}
