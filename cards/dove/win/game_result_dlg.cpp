/*
 * Shows the end-of-game scores in a window cut to the shape of its background picture. SetScore
 * stores a chair's name and score and asks for a repaint if the window exists, so values may be
 * set before it is created. OnInitDialog loads the pictures, shapes the window and centres it;
 * erasing and painting both go through Draw, which rebuilds the whole picture from the stored
 * values.
 */
#include "cards/dove/win/game_result_dlg.h"

#include <cstdio>
#include <cstring>

#include "cards/dove/win/dove_win_res.h"
#include "cards/shared/card_table.h"
#include "cards/shared/win/card_table_draw.h"
#include "platform/vastrel/win/skin_manager.h"
#include "platform/winui/text.h"

namespace {

constexpr COLORREF kTextColour = RGB(250, 250, 250);
constexpr int kRowTop = 87;
constexpr int kRowHeight = 28;
constexpr int kCellTop = 79;
constexpr int kCellStep = 29;

}  // namespace

CGameResultDlg::CGameResultDlg() : CDialog(IDD_DDZ_RESULT) {}

void CGameResultDlg::SetScore(WORD chair, const char* name, LONG score) {
  if (chair >= kChairs) return;
  cards::CopyGbkText(m_szNames[chair], sizeof(m_szNames[chair]), name, sizeof(m_szNames[chair]));
  m_lScores[chair] = score;
  if (IsWindow()) Invalidate(false);
}

bool CGameResultDlg::OnInitDialog() {
  const HINSTANCE module = ::GetModuleHandleW(nullptr);
  m_back.LoadFromResource(module, IDB_DDZ_RESULT);
  m_cells.LoadFromResource(module, IDB_DDZ_RESULT_CELLS);
  if (!m_back.IsNull()) {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, m_back.GetWidth(), m_back.GetHeight(),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The window takes the picture's shape: its key-coloured pixels are not part of it.
    const HRGN shape = m_back.CreateRegion(kSkinKeyColour);
    // Windows owns the region once SetWindowRgn succeeds, so it is deleted here only when that
    // call fails.
    if (shape != nullptr && !::SetWindowRgn(m_hWnd, shape, TRUE)) ::DeleteObject(shape);
  }
  CentreOnParent();
  return false;
}

void CGameResultDlg::CentreOnParent() {
  const HWND parent = ::GetParent(m_hWnd);
  if (parent == nullptr) return;
  // A child window is placed in its parent's client coordinates, hence the client rectangle: a 300
  // wide window in an 800 wide parent goes to x 250.
  RECT outer{}, own{};
  ::GetClientRect(parent, &outer);
  ::GetWindowRect(m_hWnd, &own);
  const int w = own.right - own.left, h = own.bottom - own.top;
  ::SetWindowPos(m_hWnd, nullptr, (outer.right - w) / 2, (outer.bottom - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CGameResultDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCHITTEST) {
    // Anywhere on it drags it.
    return HTCAPTION;
  }
  return CDialog::WindowProc(msg, wParam, lParam);
}

bool CGameResultDlg::OnEraseBkgnd(HDC dc) {
  Draw(dc);
  // True tells Windows that the background is done, so it isn't filled again over the picture.
  return true;
}

void CGameResultDlg::OnPaint(CPaintDC& dc) { Draw(dc); }

void CGameResultDlg::Draw(HDC dc) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  if (!m_back.IsNull()) {
    m_back.BitBlt(dc, 0, 0);
  } else {
    CBrush fill(::CreateSolidBrush(RGB(60, 40, 20)));
    ::FillRect(dc, &client, fill.Get());
  }
  cards::tagResultRowsLayout rows;
  rows.nameLeft = 26, rows.nameRight = 117;
  rows.scoreLeft = 117, rows.scoreRight = 206;
  rows.top = kRowTop, rows.topStep = kRowHeight;
  rows.bottom = kRowTop + kRowHeight, rows.bottomStep = kRowHeight;
  rows.nameFlags = DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;
  rows.scoreFlags = DT_CENTER | DT_SINGLELINE | DT_NOPREFIX;
  // Centres one cell of the picture strip in the 90 pixels from x 200: a cell 30 wide starts at
  // 230. Without the strip the width counts as 0, which also avoids asking a null image for its
  // size.
  rows.iconX = 200 + (90 - (m_cells.IsNull() ? 0 : m_cells.GetWidth() / cards::RESULT_CELLS)) / 2;
  rows.iconTop = kCellTop, rows.iconStep = kCellStep;
  long long scores[kChairs];
  for (int chair = 0; chair < kChairs; ++chair) scores[chair] = m_lScores[chair];
  cards::DrawResultRows(dc, 0, 0, rows, m_szNames, scores, kChairs, m_cells, kTextColour);
}
