/*
 * Implements the small popups laid over the mahjong table: a caller asks for one, the window is
 * made if needed, its creation handler loads pictures and builds buttons, and it is then placed,
 * filled and shown or hidden. Answers go back as messages posted to the game dialog, while the
 * start choices stay in the window's object until they are read. Except for the snapshot,
 * positions come as a centre x and a full height y, whose half gives the vertical middle. Painting
 * only reads state set earlier, so a change of state must be followed by an invalidate.
 */
#include "mahjong/kestova/win/table_popups.h"

#include <cstdio>

#include "mahjong/kestova/win/kestova_win_res.h"
#include "mahjong/shared/win/key_region.h"
#include "platform/winui/gdi.h"
#include "platform/winui/text.h"

namespace {

// A null name gives the running program's own module, so each executable using these popups must
// carry their pictures as resources.
HINSTANCE Module() { return ::GetModuleHandleW(nullptr); }

// Option i: its group (0 status, 1 limit, 2 time), its value in the group, where its picture
// and its mark stand when the player chooses.
struct tagOptionPlace {
  int group, value, x, y, markX, markY;
};
// The index here is also the index into m_selected. Options of a group stand together with values
// rising from 0, because Render uses the place in the group as the picture's frame number while
// Read returns the value.
constexpr tagOptionPlace kPlaces[CStartDlg::kOptions] = {
    {0, 0, 75, 65, 50, 68},   {0, 1, 185, 65, 160, 68},  {1, 0, 75, 115, 50, 118}, {1, 1, 185, 115, 160, 118},
    {2, 0, 70, 165, 50, 168}, {2, 1, 145, 165, 125, 168}, {2, 2, 220, 165, 200, 168}};
// Group g covers kGroupFirst[g] onwards for kGroupSize[g] entries: group 2 is options 4, 5 and 6.
constexpr int kGroupFirst[3] = {0, 2, 4};
constexpr int kGroupSize[3] = {2, 2, 3};
constexpr int kTitleY[3] = {40, 90, 140};

}  // namespace

void MakeShapedPopup(HWND hwnd, const CSkinImage& shape, BYTE alpha) {
  ::SetWindowLongW(hwnd, GWL_EXSTYLE, ::GetWindowLongW(hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
  typedef BOOL(WINAPI * SetLayered)(HWND, COLORREF, BYTE, DWORD);
  // Looked up at run time: without it the window stays opaque.
  if (HMODULE user = ::GetModuleHandleW(L"user32.dll"))
    if (auto set = reinterpret_cast<SetLayered>(reinterpret_cast<void*>(::GetProcAddress(user, "SetLayeredWindowAttributes"))))
      set(hwnd, 0, alpha, LWA_ALPHA);
  // LWA_ALPHA alone is passed above, so the colour 0 there is no transparency key; the outline
  // comes from this region.
  ApplyKeyColourRegion(hwnd, shape);
}

// ---- start options ----------------------------------------------------------------------------

void CStartDlg::Offer(HWND owner, HWND dialog, int x, int y, bool locked, int status, int limitOption,
                      int timeOption, bool show) {
  // Made hidden too: the end-score panel's OK shows it, the player's only way to the next hand.
  Close();
  // Each offer builds a new window, so a change of mode never meets old buttons or pictures.
  m_dialog = dialog;
  tagCreateArgs args;
  args.parent = owner;
  args.style = WS_POPUP;
  args.exStyle = WS_EX_TOOLWINDOW;
  args.x = 0, args.y = 0, args.width = 300, args.height = 270;
  if (!Create(args)) return;
  Place(x, y);
  SetMode(locked, status, limitOption, timeOption);
  // Shown without activation, so the keyboard focus stays where it was.
  if (show) ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
}

bool CStartDlg::OnCreate(const CREATESTRUCTW&) {
  const HINSTANCE module = Module();
  m_back.LoadFromResource(module, IDB_MJ_START_BACK);
  m_status.LoadImage(module, "START_STATUS");
  m_limit.LoadImage(module, "START_LIMIT");
  m_time.LoadImage(module, "START_TIME");
  m_titles[0].LoadImage(module, "START_STATUS_TITLE");
  m_titles[1].LoadImage(module, "START_LIMIT_TITLE");
  m_titles[2].LoadImage(module, "START_TIME_TITLE");
  m_marquee.LoadImage(module, "START_MARQUEE");
  MakeShapedPopup(m_hWnd, m_back, kAlpha);
  if (!m_start.Create(m_hWnd, IDC_MJ_START, "开始", 0, 0, 80, 30, 0)) return false;
  // The caption is cleared only once the picture is set; otherwise the text remains as the
  // button's face.
  if (m_start.SetButtonImage(IDB_MJ_START_BUTTON, module, true)) ::SetWindowTextW(m_start, L"");
  return true;
}

// Centres the window on x, and 30 pixels below the middle of height y. With x 400, y 600 and the
// 300 x 270 window, the corner lands at 250, 195.
void CStartDlg::Place(int x, int y) {
  if (!IsWindow()) return;
  RECT r{};
  ::GetWindowRect(m_hWnd, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  ::SetWindowPos(m_hWnd, nullptr, x - w / 2, y / 2 + 30 - h / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The button is measured rather than taken as 80 wide, since its picture may have resized it.
  RECT b{};
  ::GetWindowRect(m_start, &b);
  ::SetWindowPos(m_start, nullptr, (w - (b.right - b.left)) / 2, 228, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

// Keeps one of two states: locked has fixed values and no selection, open has one selected option
// per group and fixed values of -1.
void CStartDlg::SetMode(bool locked, int status, int limitOption, int timeOption) {
  m_locked = locked;
  for (bool& s : m_selected) s = false;
  if (locked) {
    m_fixed[0] = status, m_fixed[1] = limitOption, m_fixed[2] = timeOption;
  } else {
    m_fixed[0] = m_fixed[1] = m_fixed[2] = -1;
    m_selected[1] = m_selected[3] = m_selected[6] = true;  // status 1, unlimited, 15 s
  }
  Invalidate(false);
}

// Works without a window, since the choice lives in members. Before the first offer each value is
// -1.
kestova::tagStartChoice CStartDlg::Read() const {
  if (m_locked) return {m_fixed[0], m_fixed[1], m_fixed[2]};
  int values[3] = {-1, -1, -1};
  for (int i = 0; i < kOptions; ++i)
    if (m_selected[i]) values[kPlaces[i].group] = kPlaces[i].value;
  return {values[0], values[1], values[2]};
}

void CStartDlg::Close() {
  if (IsWindow()) DestroyWindow();
}

// The click area runs from the mark's left edge over the picture, so either can be clicked. Option
// 1 gives 160, 65 to 249, 89. An index out of range gives option 0's place.
RECT CStartDlg::OptionRect(int option) const {
  const tagOptionPlace& p = kPlaces[option < 0 || option >= kOptions ? 0 : option];
  const int w = p.group == 2 ? 56 : 64;
  return {p.markX, p.y, p.x + w, p.y + 24};
}

void CStartDlg::OnLButtonDown(UINT, POINT pt) {
  if (m_locked) return;
  for (int i = 0; i < kOptions; ++i) {
    const RECT r = OptionRect(i);
    // The first match wins: options 4 and 5 share the pixel column at x 125, which goes to option
    // 4.
    if (!::PtInRect(&r, pt)) continue;
    const int g = kPlaces[i].group;
    // Clearing the group before setting the option keeps exactly one selected, even when the
    // selected one is clicked again.
    for (int k = 0; k < kGroupSize[g]; ++k) m_selected[kGroupFirst[g] + k] = false;
    m_selected[i] = true;
    Invalidate(false);
    return;
  }
}

bool CStartDlg::OnCommand(WORD id, WORD, HWND) {
  if (id != IDC_MJ_START) return false;
  ShowWindow(SW_HIDE);
  // The message carries no choice; the receiver fetches it through Read. Posting lets this handler
  // finish first, so the dialog may close the window in response.
  if (m_dialog != nullptr) ::PostMessageW(m_dialog, UM_MJ_READY, 0, 0);
  return true;
}

void CStartDlg::Render(HDC dc) {
  m_back.BitBlt(dc, 0, 0);
  const CPngImage* pictures[3] = {&m_status, &m_limit, &m_time};
  const int parts[3] = {2, 2, 3};
  for (int g = 0; g < 3; ++g) {
    const CPngImage& title = m_titles[g];
    const int tw = title.GetWidth() / 2;
    // The title strip has two halves: left while the player chooses, right when locked.
    title.DrawImage(dc, 20, kTitleY[g], tw, title.GetHeight(), m_locked ? tw : 0, 0);
    const CPngImage& pic = *pictures[g];
    const int pw = pic.GetWidth() / parts[g];
    if (m_locked) {
      const int v = m_fixed[g];
      // A fixed value outside its group leaves only the title drawn.
      if (v < 0 || v >= parts[g]) continue;
      // The single locked value is centred on 150, the middle of the 300-wide window, at its
      // group's usual height.
      pic.DrawImage(dc, 150 - pw / 2, kPlaces[kGroupFirst[g]].y, pw, pic.GetHeight(), v * pw, 0);
      continue;
    }
    for (int k = 0; k < parts[g]; ++k) {
      const tagOptionPlace& p = kPlaces[kGroupFirst[g] + k];
      pic.DrawImage(dc, p.x, p.y, pw, pic.GetHeight(), k * pw, 0);
      const int mw = m_marquee.GetWidth() / 2;
      m_marquee.DrawImage(dc, p.markX, p.markY, mw, m_marquee.GetHeight(), m_selected[kGroupFirst[g] + k] ? mw : 0, 0);
    }
  }
}

void CStartDlg::OnPaint(CPaintDC& dc) {
  RECT r{};
  ::GetClientRect(m_hWnd, &r);
  // Drawn in memory and copied in one step; with background erasing switched off, this avoids
  // flicker.
  CMemoryDC memory(dc, r.right, r.bottom);
  if (!memory.Valid()) return;
  Render(memory);
  ::BitBlt(dc, 0, 0, r.right, r.bottom, memory, 0, 0, SRCCOPY);
}

// ---- forced exit ------------------------------------------------------------------------------

void CDlgExit::Show(HWND owner, HWND dialog, int x, int y, bool requestMode, const char* requester, bool show) {
  if (!IsWindow()) {
    // Hiding a panel that was never made must not create it.
    if (!show) return;
    m_dialog = dialog;
    tagCreateArgs args;
    args.parent = owner;
    args.style = WS_POPUP;
    args.exStyle = WS_EX_TOOLWINDOW;
    args.x = 0, args.y = 0, args.width = 230, args.height = 180;
    if (!Create(args)) return;
  }
  if (!show) {
    ShowWindow(SW_HIDE);
    return;
  }
  m_requestMode = requestMode;
  char name[32] = {};
  // The name is copied because painting happens after the caller returns. Null becomes empty, and
  // at most 31 bytes are kept.
  std::snprintf(name, sizeof(name), "%s", requester != nullptr ? requester : "");
  m_requester = name;
  RECT r{};
  ::GetWindowRect(m_hWnd, &r);
  ::SetWindowPos(m_hWnd, HWND_TOP, x - (r.right - r.left) / 2, y / 2 - (r.bottom - r.top) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE);
  // Buttons 0 and 1 belong to request mode, 2 and 3 to vote mode. In vote mode, i = 2 compares
  // false with false and is shown.
  for (int i = 0; i < 4; ++i) ::ShowWindow(m_buttons[i], (i < 2) == requestMode ? SW_SHOW : SW_HIDE);
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  Invalidate(false);
}

bool CDlgExit::OnCreate(const CREATESTRUCTW&) {
  const HINSTANCE module = Module();
  m_back.LoadFromResource(module, IDB_MJ_EXIT_BACK);
  MakeShapedPopup(m_hWnd, m_back, kAlpha);
  const UINT ids[4] = {IDC_MJ_EXIT_REQUEST, IDC_MJ_EXIT_CANCEL, IDC_MJ_EXIT_AGREE, IDC_MJ_EXIT_REFUSE};
  const UINT bitmaps[4] = {333, 334, 336, 337};
  const char* labels[4] = {"确定", "取消", "同意", "不同意"};
  const int w = m_back.IsNull() ? 230 : m_back.GetWidth();
  for (int i = 0; i < 4; ++i) {
    if (!m_buttons[i].Create(m_hWnd, ids[i], labels[i], 0, 140, 64, 26, 0)) return false;
    if (m_buttons[i].SetButtonImage(bitmaps[i], module, true)) ::SetWindowTextW(m_buttons[i], L"");
    RECT b{};
    ::GetWindowRect(m_buttons[i], &b);
    const int bw = b.right - b.left;
    // Even buttons centre on the first quarter, odd ones on the third; the request pair sits 10
    // pixels further left. At width 230 that gives 47 and 162 for a request, 57 and 172 for a
    // vote.
    const int centre = (i % 2 == 0 ? w / 4 : 3 * w / 4) - (i < 2 ? 10 : 0);
    ::SetWindowPos(m_buttons[i], nullptr, centre - bw / 2, 140, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  return true;
}

void CDlgExit::OnPaint(CPaintDC& dc) {
  RECT r{};
  ::GetClientRect(m_hWnd, &r);
  CMemoryDC memory(dc, r.right, r.bottom);
  if (!memory.Valid()) return;
  m_back.BitBlt(memory, 0, 0);
  CFont font = CreateFontByName("宋体", -12);
  // The old font is kept to be selected back before this one is destroyed, as GDI needs.
  HGDIOBJ old = ::SelectObject(memory, font.Get());
  ::SetBkMode(memory, TRANSPARENT);
  ::SetTextColor(memory, RGB(72, 32, 0));
  char text[96];
  // The requester's name is at most 31 bytes, so the sentence fits the buffer.
  if (m_requestMode) std::snprintf(text, sizeof(text), "您确定要进行强退吗？");
  else std::snprintf(text, sizeof(text), "您同意玩家【%s】要进行强退吗？", m_requester.c_str());
  const std::wstring wide = winui::GbkToWide(text);
  RECT box = {20, 40, 210, 120};
  ::DrawTextW(memory, wide.c_str(), int(wide.size()), &box, DT_WORDBREAK);
  ::SelectObject(memory, old);
  ::BitBlt(dc, 0, 0, r.right, r.bottom, memory, 0, 0, SRCCOPY);
}

bool CDlgExit::OnCommand(WORD id, WORD, HWND) {
  // Stays 0 for cancel, which hides the panel without posting. The other buttons post 1 for a
  // request, 2 for agreement and 3 for refusal.
  WPARAM vote = 0;
  switch (id) {
    case IDC_MJ_EXIT_REQUEST: vote = 1; break;
    case IDC_MJ_EXIT_CANCEL: break;
    case IDC_MJ_EXIT_AGREE: vote = 2; break;
    case IDC_MJ_EXIT_REFUSE: vote = 3; break;
    default: return false;
  }
  ShowWindow(SW_HIDE);
  if (vote != 0 && m_dialog != nullptr) ::PostMessageW(m_dialog, UM_MJ_EXIT_VOTE, vote, 0);
  return true;
}

// ---- end-of-round snapshot --------------------------------------------------------------------

void CDlgEnd::Show(HWND owner, int x, int y, HDC source, int width, int height, bool show) {
  if (!IsWindow()) {
    // Returns before the copy below, so a hidden first call takes no picture.
    if (!show) return;
    tagCreateArgs args;
    args.parent = owner;
    args.style = WS_POPUP;
    args.exStyle = WS_EX_TOOLWINDOW;
    args.x = x, args.y = y, args.width = width > 0 ? width : 1, args.height = height > 0 ? height : 1;
    if (!Create(args)) return;
  }
  // Copying comes before the show test, so an existing window can take a new picture while being
  // hidden. The size is stored with the copy, letting a later call with a null source show it
  // again at that size.
  if (source != nullptr && width > 0 && height > 0) {
    m_copy = std::make_unique<CMemoryDC>(source, width, height);
    if (m_copy->Valid()) ::BitBlt(*m_copy, 0, 0, width, height, source, 0, 0, SRCCOPY);
    m_width = width;
    m_height = height;
  }
  if (!show) {
    ShowWindow(SW_HIDE);
    return;
  }
  ::SetWindowPos(m_hWnd, HWND_TOP, x, y, m_width, m_height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  Invalidate(false);
}

bool CDlgEnd::OnCreate(const CREATESTRUCTW&) {
  m_text.LoadImage(Module(), "HUANG_ZHUANG_TEXT");
  return true;
}

void CDlgEnd::OnPaint(CPaintDC& dc) {
  RECT r{};
  ::GetClientRect(m_hWnd, &r);
  if (HasSnapshot() && m_width > 0) {
    ::SetStretchBltMode(dc, HALFTONE);
    ::StretchBlt(dc, 0, 0, r.right, r.bottom, *m_copy, 0, 0, m_width, m_height, SRCCOPY);
  }
  if (!m_text.IsNull()) m_text.DrawImage(dc, 30, 30);
}

// Reports the click as a press on a caption, so the system drags a window that has no title bar.
void CDlgEnd::OnLButtonDown(UINT, POINT) {
  // The system's move loop runs only while the button is really down; it returns at its release.
  if ((::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0) {
    ::ReleaseCapture();
    ::SendMessageW(m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
  }
  ShowWindow(SW_HIDE);
}

// ---- task panel -------------------------------------------------------------------------------

void CDlgTask::Show(HWND owner, int x, int y, bool show) {
  if (!IsWindow()) {
    // HideTaskPanel passes a null owner; leaving here keeps it from reaching creation.
    if (!show) return;
    tagCreateArgs args;
    args.parent = owner;
    args.style = WS_POPUP;
    args.exStyle = WS_EX_TOOLWINDOW;
    args.x = 0, args.y = 0, args.width = 240, args.height = 170;
    if (!Create(args)) return;
  }
  if (!show) {
    ShowWindow(SW_HIDE);
    return;
  }
  RECT r{};
  ::GetWindowRect(m_hWnd, &r);
  ::SetWindowPos(m_hWnd, HWND_TOP, x - (r.right - r.left) / 2, y / 2 - (r.bottom - r.top) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  Invalidate(false);
}

bool CDlgTask::OnCreate(const CREATESTRUCTW&) {
  m_back.LoadFromResource(Module(), IDB_MJ_TASK_BACK);
  m_top.LoadImage(Module(), "TASK_TOP");
  MakeShapedPopup(m_hWnd, m_back, kAlpha);
  return true;
}

void CDlgTask::OnPaint(CPaintDC& dc) {
  RECT r{};
  ::GetClientRect(m_hWnd, &r);
  CMemoryDC memory(dc, r.right, r.bottom);
  if (!memory.Valid()) return;
  m_back.BitBlt(memory, 0, 0);
  if (!m_top.IsNull()) {
    const int w = m_top.GetWidth() / 2;
    m_top.DrawImage(memory, 0, 0, w, m_top.GetHeight(), m_hovered ? w : 0, 0);
  }
  ::BitBlt(dc, 0, 0, r.right, r.bottom, memory, 0, 0, SRCCOPY);
}

void CDlgTask::OnMouseMove(UINT, POINT pt) {
  // Half the strip is one state's width. If that is 240, x from 60 to 119 lights the title, 0 to
  // 59 clears it, and anything further right or below the title leaves it as it was.
  const int w = m_top.IsNull() ? 0 : m_top.GetWidth() / 2;
  if (pt.y < 0 || pt.y >= m_top.GetHeight()) return;
  bool hovered = m_hovered;
  if (pt.x >= w / 4 && pt.x < w / 2) hovered = true;
  else if (pt.x >= 0 && pt.x < w / 4) hovered = false;
  // Mouse moves come often, so the panel repaints only on a change.
  if (hovered != m_hovered) {
    m_hovered = hovered;
    Invalidate(false);
  }
}

void CDlgTask::OnLButtonDown(UINT, POINT) {
  // Without a button really held, as with a posted click, the system's move loop is not entered.
  // Unlike the snapshot, the panel stays visible after a drag.
  if ((::GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0) return;
  ::ReleaseCapture();
  ::SendMessageW(m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}
