/*
 * Builds the small child windows on one shared window class and keeps in each its own copy of what
 * it shows. A window with a background picture loads that picture before it is created, because
 * the picture's size becomes the window's size, which the view reads through Size() for its
 * layout. Setters copy cards, names and scores into members and ask for a repaint; OnPaint later
 * draws those copies into a memory bitmap and copies it to the screen in one step. Clicks leave as
 * posted messages, the call bar's to the root window and the chooser's to its notify window.
 */
#include "cards/shengji/win/small_windows.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "cards/shengji/game/shengji_game.h"
#include "cards/shengji/win/card_strip_wnd.h"
#include "cards/shengji/win/shj_win_res.h"
#include "common/win/window_utils.h"
#include "platform/vastrel/win/skin_manager.h"
#include "platform/winui/gdi.h"
#include "platform/winui/text.h"

namespace shengji {

namespace {

constexpr wchar_t kClassName[] = L"ShjSmallWnd";
constexpr COLORREF kPanel = RGB(36, 72, 52);
constexpr COLORREF kText = RGB(0xFA, 0xFA, 0xFA);

// The static local registers the class on the first call and keeps the result, so a failed
// registration makes later CreateChild calls fail too.
bool RegisterClassOnce() {
  static const bool registered = [] {
    CWnd::tagClassArgs args;
    args.name = kClassName;
    args.background = nullptr;
    return CWnd::RegisterWindowClass(args);
  }();
  return registered;
}

// Children start at (0, 0) because the view's LayoutView moves them later. The callers here leave
// `visible` at false, so a window stays hidden until it has something to show.
bool CreateChild(CWnd& wnd, HWND parent, UINT id, tagShjSize size, bool visible = false) {
  if (!RegisterClassOnce()) return false;
  CWnd::tagCreateArgs args;
  args.parent = parent;
  args.className = kClassName;
  args.style = WS_CHILD | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0);
  args.x = args.y = 0;
  args.width = size.cx;
  args.height = size.cy;
  args.controlId = id;
  return wnd.Create(args);
}

HINSTANCE Module() { return ::GetModuleHandleW(nullptr); }

// The background picture, or a plain panel of the window's size where the program has none.
void DrawBack(HDC dc, const CSkinImage& back, tagShjSize size) {
  if (!back.IsNull()) {
    back.AlphaDrawImage(dc, 0, 0, back.GetWidth(), back.GetHeight(), 0, 0, RGB(255, 0, 255));
    return;
  }
  RECT r{0, 0, size.cx, size.cy};
  CBrush fill(::CreateSolidBrush(kPanel));
  ::FillRect(dc, &r, fill.Get());
  CBrush edge(::CreateSolidBrush(RGB(200, 180, 90)));
  ::FrameRect(dc, &r, edge.Get());
}

void DrawCard(HDC dc, int x, int y, BYTE card) {
  const cards::CCardBitmap& bitmap = ShjCardBitmap();
  bitmap.DrawCell(dc, x, y, cards::CardCell(card, card != cards::CARD_FACE_DOWN));
}

void DrawCentred(HDC dc, const std::string& gbk, RECT r) {
  const std::wstring text = winui::GbkToWide(gbk);
  ::DrawTextW(dc, text.c_str(), int(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

tagShjSize ImageSize(const CSkinImage& image, tagShjSize fallback) {
  return image.IsNull() ? fallback : tagShjSize{image.GetWidth(), image.GetHeight()};
}

}  // namespace

// ---- the call bar ----

bool CCallTrumpBar::CreateBar(HWND parent, UINT id) {
  // Index i means the same call in both arrays and in kSuits of OnCommand: 0 is no trump (0x40), 1
  // is spades (0x30), down to 4 for diamonds (0x00). Reordering one array alone would make a
  // button call another suit.
  static const WORD kBitmaps[5] = {157, 153, 154, 155, 152};
  static const char* const kLabels[5] = {"无主", "黑桃", "红桃", "梅花", "方块"};
  if (!CreateChild(*this, parent, id, {0, 0})) return false;
  int width = 0, height = 0;
  for (int i = 0; i < 5; ++i) {
    CSkinButton& b = m_buttons[i];
    if (!b.Create(m_hWnd, IDC_SHJ_CALL_FIRST + i, kLabels[i], 0, 0, 48, 28, WS_VISIBLE)) return false;
    if (b.SetButtonImage(kBitmaps[i], Module(), true)) ::SetWindowTextW(b, L"");
    b.EnableWindow(false);
    // Measured after the picture is set, as that may change the button's size. The first button's
    // size then holds for the whole row: at 48 by 28 the buttons start at 0, 48, 96, 144 and 192,
    // and the bar becomes 240 by 28.
    if (i == 0) {
      RECT r{};
      ::GetClientRect(b, &r);
      width = r.right;
      height = r.bottom;
    }
  }
  for (int i = 0; i < 5; ++i) ::SetWindowPos(m_buttons[i], nullptr, i * width, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  m_size = {5 * width, height};
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, m_size.cx, m_size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

void CCallTrumpBar::SetEnableMask(BYTE mask) {
  bool enabled[5];
  ShjCallBarEnabled(mask, enabled);
  for (int i = 0; i < 5; ++i)
    if (HWND(m_buttons[i]) != nullptr && (::IsWindowEnabled(m_buttons[i]) != FALSE) != enabled[i])
      ::EnableWindow(m_buttons[i], enabled[i]);
}

// Ids 100 to 104 overlap those of the view's own buttons, but a button notifies its parent, so the
// two sets do not meet. The suit is posted, not sent, so the click finishes before the model
// reacts; id 101, for example, posts 0x30.
bool CCallTrumpBar::OnCommand(WORD id, WORD code, HWND control) {
  static const BYTE kSuits[5] = {0x40, 0x30, 0x20, 0x10, 0x00};
  if (id >= IDC_SHJ_CALL_FIRST && id < IDC_SHJ_CALL_FIRST + 5 && code == BN_CLICKED) {
    const BYTE suit = kSuits[id - IDC_SHJ_CALL_FIRST];
    ::PostMessageW(::GetAncestor(m_hWnd, GA_ROOT), UM_SHJ_CALL, suit, suit);
    return true;
  }
  return CWnd::OnCommand(id, code, control);
}

// ---- the bottom window ----

bool CBottomCardWnd::CreateWnd(HWND parent, UINT id) {
  m_back.LoadFromResource(Module(), IDB_SHJ_BOTTOM_BACK);
  m_size = ImageSize(m_back, m_size);
  return CreateChild(*this, parent, id, m_size);
}

// Keeps at most 8 cards, the size of m_cards, and takes a null pointer as no cards. Clearing the
// array first leaves nothing of a longer earlier row behind.
void CBottomCardWnd::SetBottomCards(const BYTE* cards, BYTE count) {
  m_count = cards == nullptr ? 0 : std::min<BYTE>(count, 8);
  std::memset(m_cards, 0, sizeof(m_cards));
  if (m_count) std::memcpy(m_cards, cards, m_count);
  if (IsWindow()) Invalidate(false);
}

void CBottomCardWnd::OnPaint(CPaintDC& dc) {
  CMemoryDC memory(dc.Get(), m_size.cx, m_size.cy);
  if (!memory.Valid()) return;
  DrawBack(memory, m_back, m_size);
  const cards::CCardBitmap& bitmap = ShjCardBitmap();
  if (m_count > 0 && !bitmap.IsNull()) {
    const int x0 = ShjBottomRowX(m_size.cx, bitmap.CellWidth(), m_count);
    const int y = (m_size.cy - bitmap.CellHeight()) / 2;
    for (int i = 0; i < m_count; ++i) DrawCard(memory, x0 + i * 18, y, m_cards[i]);
  }
  ::BitBlt(dc.Get(), 0, 0, m_size.cx, m_size.cy, memory, 0, 0, SRCCOPY);
}

// ---- the chooser ----

bool CCounterPickWnd::CreateWnd(HWND parent, UINT id) {
  m_back.LoadFromResource(Module(), IDB_SHJ_CHOOSER_BACK);
  m_size = ImageSize(m_back, m_size);
  return CreateChild(*this, parent, id, m_size);
}

// Null clears both cards but does not hide the window; a pair is copied and shows it at once. A
// non-null `cards` must point to two readable bytes.
void CCounterPickWnd::SetPickCards(const BYTE* cards) {
  if (cards == nullptr) {
    m_cards[0] = m_cards[1] = 0;
  } else {
    m_cards[0] = cards[0];
    m_cards[1] = cards[1];
    ShowWindow(SW_SHOW);
  }
  Invalidate(false);
}

int CCounterPickWnd::HitTest(POINT p) const {
  const cards::CCardBitmap& bitmap = ShjCardBitmap();
  return ShjChooserHitTest({p.x, p.y}, bitmap.CellWidth(), bitmap.CellHeight());
}

bool CCounterPickWnd::OnEraseBkgnd(HDC) {
  Invalidate(false);
  return true;
}

// WM_SETCURSOR carries no mouse position, so it is read from the system and turned into client
// coordinates. Returning TRUE stops the default handling, which would set the class cursor again.
LRESULT CCounterPickWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SETCURSOR) {
    POINT p{};
    ::GetCursorPos(&p);
    ::ScreenToClient(m_hWnd, &p);
    if (HitTest(p) < 2) {
      static HCURSOR hand = ::LoadCursorW(Module(), MAKEINTRESOURCEW(IDC_SHJ_HAND_CURSOR));
      ::SetCursor(hand != nullptr ? hand : ::LoadCursorW(nullptr, IDC_HAND));
      return TRUE;
    }
  }
  return CWnd::WindowProc(msg, wParam, lParam);
}

void CCounterPickWnd::OnLButtonDown(UINT, POINT pt) {
  m_picked = HitTest(pt);
  if (m_notify != nullptr && m_picked >= 0 && m_picked < 2)
    ::PostMessageW(m_notify, UM_SHJ_COUNTER_PICK, m_cards[m_picked], 0);
}

void CCounterPickWnd::OnPaint(CPaintDC& dc) {
  CMemoryDC memory(dc.Get(), m_size.cx, m_size.cy);
  if (!memory.Valid()) return;
  DrawBack(memory, m_back, m_size);
  const cards::CCardBitmap& bitmap = ShjCardBitmap();
  // HitTest has to agree with these places (from x 45, y 17), so change them together with
  // ShjChooserHitTest.
  for (int i = 0; i < 2; ++i) DrawCard(memory, 45 + i * bitmap.CellWidth(), 17, m_cards[i]);
  ::BitBlt(dc.Get(), 0, 0, m_size.cx, m_size.cy, memory, 0, 0, SRCCOPY);
}

// ---- the score window ----

bool CGameResultWnd::CreateWnd(HWND parent, UINT id) {
  m_back.LoadFromResource(Module(), IDB_SHJ_SCORE_BACK);
  m_icons.LoadFromResource(Module(), IDB_SHJ_RESULT_ICONS);
  m_size = ImageSize(m_back, m_size);
  return CreateChild(*this, parent, id, m_size);
}

void CGameResultWnd::SetHandResult(WORD gamePoints, WORD multiple, WORD bottomPoints, BYTE count, const BYTE* cards) {
  m_gamePoints = gamePoints;
  m_multiple = multiple;
  m_bottomPoints = bottomPoints;
  m_count = cards == nullptr ? 0 : std::min<BYTE>(count, 8);
  std::memset(m_cards, 0, sizeof(m_cards));
  if (m_count) std::memcpy(m_cards, cards, m_count);
  if (IsWindow()) Invalidate(false);
}

// A chair above 3 is dropped, as the arrays hold four. The name array is zeroed first, so a name
// cut to 31 bytes still ends in a zero. A null name empties the entry, and OnPaint then skips that
// row.
void CGameResultWnd::SetPlayerScore(WORD chair, const char* name, LONG score) {
  if (chair > 3) return;
  m_scores[chair] = score;
  std::memset(m_names[chair], 0, sizeof(m_names[chair]));
  if (name != nullptr) std::strncpy(m_names[chair], name, sizeof(m_names[chair]) - 1);
  if (IsWindow()) Invalidate(false);
}

LRESULT CGameResultWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONDOWN) {
    DragByClientArea(m_hWnd, wParam, lParam);
    return 0;
  }
  return CWnd::WindowProc(msg, wParam, lParam);
}

// The system owns the region after SetWindowRgn, so it is not deleted here, and FALSE avoids
// asking for another repaint from within this one. The extra 1 makes up for the right and bottom
// edges, which the region leaves out.
void CGameResultWnd::OnPaint(CPaintDC& dc) {
  ::SetWindowRgn(m_hWnd, ::CreateRoundRectRgn(0, 0, m_size.cx + 1, m_size.cy + 1, 10, 10), FALSE);
  CMemoryDC memory(dc.Get(), m_size.cx, m_size.cy);
  if (!memory.Valid()) return;
  DrawBack(memory, m_back, m_size);
  const cards::CCardBitmap& bitmap = ShjCardBitmap();
  if (m_count > 0 && !bitmap.IsNull()) {
    const int x0 = ShjScoreRowX(m_size.cx, bitmap.CellWidth(), m_count);
    for (int i = 0; i < m_count; ++i) DrawCard(memory, x0 + i * 18, 48, m_cards[i]);
  }
  ::SetBkMode(memory, TRANSPARENT);
  ::SetTextColor(memory, kText);
  CSelectObject font(memory, CCaskelManager::GetDefaultFont());
  char line[128];
  // For example, 80 game points, 20 bottom points and a multiple of 2 print a total of 80 + 2 × 20
  // = 120.
  std::snprintf(line, sizeof(line), "游戏得分 %d + 底牌分 %d × %d 倍 = %d", m_gamePoints, m_bottomPoints, m_multiple,
                m_gamePoints + m_multiple * m_bottomPoints);
  DrawCentred(memory, line, {25, 166, 307, 184});
  const int iconWidth = m_icons.IsNull() ? 0 : m_icons.GetWidth() / 3;
  for (int i = 0; i < 4; ++i) {
    if (m_names[i][0] == 0) continue;
    const int b = ShjScoreRowBottom(i);
    DrawCentred(memory, m_names[i], {26, b - 29, 126, b});
    std::snprintf(line, sizeof(line), "%ld", long(m_scores[i]));
    DrawCentred(memory, line, {127, b - 29, 216, b});
    const int cell = ShjResultIcon(m_scores[i]);
    if (iconWidth > 0) {
      // Centred on x 261, like the word's rectangle from 241 to 281: an icon 40 by 20 lands at x
      // 241, y b - 25.
      m_icons.AlphaDrawImage(memory, 261 - iconWidth / 2, b - m_icons.GetHeight() / 2 - 15, iconWidth, m_icons.GetHeight(),
                             cell * iconWidth, 0, RGB(255, 0, 255));
    } else {
      static const char* const kWords[3] = {"胜", "负", "平"};
      DrawCentred(memory, kWords[cell], {241, b - 29, 281, b});
    }
  }
  ::BitBlt(dc.Get(), 0, 0, m_size.cx, m_size.cy, memory, 0, 0, SRCCOPY);
}

}  // namespace shengji
