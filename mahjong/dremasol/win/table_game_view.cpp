/*
 * Shows the listen play on Kestova's table by editing a copy of the display record and adding its
 * own buttons, claim panel and flags. Shown blanks the claim buttons for the base view, while
 * SyncExtras reads the same offer from the unedited record and puts it on the panel. A button
 * press hides its pair and sends a message to the dialog, whose model then decides what SyncExtras
 * shows next. Until AttachListen has given it a model, the view leaves the listen parts out.
 */
#include "mahjong/dremasol/win/table_game_view.h"

#include <cstring>

#include "mahjong/dremasol/win/dremasol_win_res.h"

namespace dremasol {

namespace {

HINSTANCE Module() { return ::GetModuleHandleW(nullptr); }

void Show(HWND w, bool show) {
  // ShowWindow runs just on a real change, which spares repaints when SyncExtras is called again,
  // and SW_SHOWNA does not activate the window.
  if (w != nullptr && (::IsWindowVisible(w) != FALSE) != show) ::ShowWindow(w, show ? SW_SHOWNA : SW_HIDE);
}

SIZE SizeOf(HWND w) {
  RECT r{};
  ::GetWindowRect(w, &r);
  return {r.right - r.left, r.bottom - r.top};
}

void Move(HWND w, int x, int y) { ::SetWindowPos(w, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); }

}  // namespace

CTableGameView::CTableGameView() : ::CTableGameView(mahjong::RULES_DREMASOL) {}

// Kestova's record as Dremasol shows it: the claims go to the operation panel, there is no exit
// vote or snapshot, and a listen choice of up to four discards is made on the own hand.
const kestova::tagKestovaDisplay& CTableGameView::Shown() const {
  // Copied afresh on each call, so the edits below do not reach the model's own record.
  m_shown = Model()->Display();
  m_shown.claimButtons = 0;
  m_shown.exitButton = false;
  m_shown.snapshotButton = false;
  if (m_game != nullptr) {
    const tagListenShow l = m_game->Show();
    if (l.choice) {
      m_shown.choiceMode = true;
      m_shown.optionCount = l.optionCount;
      std::memcpy(m_shown.options, l.options, sizeof(l.options));
      m_shown.hoveredOption = l.hoveredOption;
    }
  }
  return m_shown;
}

void CTableGameView::HoverOption(int index) {
  if (m_game != nullptr) m_game->SetHoveredOption(index);
  else ::CTableGameView::HoverOption(index);
}

void CTableGameView::CreateExtraControls() {
  const HINSTANCE module = Module();
  // Kestova's fold button has nothing to fold here.
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_MJ_FOLD), SW_HIDE);
  m_panel.Create(m_hWnd, 0, 0, module, Dialog());
  ::SetWindowLongW(m_panel.GetSafeHwnd(), GWL_ID, IDC_MJ_OPERATE);
  struct {
    CSkinButton* button;
    UINT id, bitmap;
    const char* text;
  } buttons[] = {{&m_start, IDC_MJ_START, IDB_MJ_START, "开始"},
                 {&m_startOption, IDC_MJ_START_OPTION, IDB_MJ_START_OPTION, "选项开始"},
                 {&m_noLimit, IDC_MJ_NO_LIMIT, IDB_MJ_NO_LIMIT, "不限局"},
                 {&m_limit, IDC_MJ_LIMIT, IDB_MJ_LIMIT, "限局"}};
  // The captions stay just on buttons whose picture could not be set. The position 0, 0 is
  // provisional, as PlaceExtras moves them.
  for (auto& b : buttons) {
    if (!b.button->Create(m_hWnd, b.id, b.text, 0, 0, 80, 30, 0)) continue;
    if (b.button->SetButtonImage(b.bitmap, module, true)) ::SetWindowTextW(*b.button, L"");
  }
  m_listenFlag.LoadImage(module, "LISTEN_FLAG");
}

HWND CTableGameView::StartButton(UINT id) const {
  switch (id) {
    case IDC_MJ_START: return m_start;
    case IDC_MJ_START_OPTION: return m_startOption;
    case IDC_MJ_NO_LIMIT: return m_noLimit;
    case IDC_MJ_LIMIT: return m_limit;
    default: return nullptr;
  }
}

void CTableGameView::LayoutView(int cx, int cy) {
  ::CTableGameView::LayoutView(cx, cy);
  m_cx = cx, m_cy = cy;
  PlaceExtras();
}

void CTableGameView::PlaceExtras() {
  // A layout can come before the controls exist; the stored size then serves a later call.
  if (!::IsWindow(m_start)) return;
  const int cx = m_cx, cy = m_cy;
  const SIZE s = SizeOf(m_start);
  const int y = cy - m_nYBorder - 125;
  // Start and limit share the left place, the other two the right one. In a window 1024 wide with
  // buttons 80 wide these are x = 472 - 80 = 392 and 472 + 100 = 572.
  Move(m_start, (cx - s.cx) / 2 - 80, y);
  Move(m_limit, (cx - s.cx) / 2 - 80, y);
  Move(m_startOption, (cx - s.cx) / 2 + 100, y);
  Move(m_noLimit, (cx - s.cx) / 2 + 100, y);
  const HWND challenge = ::GetDlgItem(m_hWnd, IDC_MJ_CHALLENGE);
  if (challenge != nullptr) Move(challenge, (cx - SizeOf(challenge).cx) / 2, (cy - 522) / 2 + 351);
  if (m_panel.IsWindow()) {
    const SIZE p = SizeOf(m_panel.GetSafeHwnd());
    Move(m_panel.GetSafeHwnd(), cx - p.cx - 30, cy - p.cy - 132);
  }
}

// Seats run from the top (0) over the right (1) and the own side at the bottom (2) to the left
// (3); the mask keeps other numbers in that range.
POINT CTableGameView::ListenFlagPoint(int seat) const {
  const int cx = m_cx, cy = m_cy, c = cx / 2, e = cy / 2;
  const int xf = m_nXFace, yf = m_nYFace, xb = m_nXBorder, yb = m_nYBorder;
  switch (seat & 3) {
    case 0: return {c - xf + 5, yf + yb + 20};
    case 1: return {cx - xb - xf - 85, e - yf - 50};
    case 2: return {c - xf, cy - yb - 140};
    default: return {xb + xf + 15, e - yf - 50};
  }
}

void CTableGameView::SyncExtras() {
  if (m_game == nullptr) return;
  const tagListenShow l = m_game->Show();
  Show(m_start, l.startButton);
  Show(m_startOption, l.startWithOptionButton);
  Show(m_noLimit, l.limitButtons);
  Show(m_limit, l.limitButtons);
  // Read from the model's record, since Shown has set claimButtons to 0 in the copy.
  const BYTE offered = Model()->Display().claimButtons;
  // The second test brings the panel back when it was hidden while the same offer is still open.
  if (offered != m_offered || (offered != 0 && !::IsWindowVisible(m_panel.GetSafeHwnd()))) {
    m_offered = offered;
    m_panel.UpdateButtons(offered);
    Show(m_panel.GetSafeHwnd(), offered != 0);
    PlaceExtras();
  }
}

void CTableGameView::DrawExtras(HDC dc, int, int) {
  if (m_game == nullptr || m_listenFlag.IsNull()) return;
  const tagListenShow l = m_game->Show();
  for (int seat = 0; seat < 4; ++seat) {
    if (!l.listenFlag[seat]) continue;
    const POINT p = ListenFlagPoint(seat);
    m_listenFlag.DrawImage(dc, p.x, p.y);
  }
}

// The buttons hide themselves; the dialog's answer refreshes the rest.
bool CTableGameView::OnExtraCommand(WORD id) {
  const HWND dialog = Dialog();
  switch (id) {
    case IDC_MJ_START:
      // Hidden before the send, which returns after the dialog has acted, so whatever that answer
      // shows again stays shown.
      Show(m_start, false), Show(m_startOption, false);
      ::SendMessageW(dialog, UM_MJ_READY, 0, 0);
      return true;
    case IDC_MJ_START_OPTION:
      Show(m_start, false), Show(m_startOption, false);
      ::SendMessageW(dialog, UM_MJ_READY_WITH_OPTION, 0, 0);
      return true;
    case IDC_MJ_NO_LIMIT:
    case IDC_MJ_LIMIT:
      Show(m_noLimit, false), Show(m_limit, false);
      ::SendMessageW(dialog, UM_MJ_ROUND_LIMIT, id == IDC_MJ_LIMIT ? 1 : 0, 0);
      return true;
    default: return false;
  }
}

}  // namespace dremasol
