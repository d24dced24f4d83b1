#include "cards/dove/win/game_result_dlg.h"

#include <cstdio>
#include <cstring>

#include "cards/dove/win/dove_win_res.h"
#include "platform/vastrel/win/skin_manager.h"
#include "platform/winui/text.h"

namespace {

constexpr COLORREF kTextColour = RGB(250, 250, 250);
constexpr int kRowTop = 87;
constexpr int kRowHeight = 28;
constexpr int kCellTop = 79;
constexpr int kCellStep = 29;
constexpr int kCells = 3;  // win, lose, draw

}  // namespace

CGameResultDlg::CGameResultDlg() : CDialog(IDD_DDZ_RESULT) {}

void CGameResultDlg::SetScore(WORD chair, const char* name, LONG score) {
  if (chair >= kChairs) return;
  std::memset(m_szNames[chair], 0, sizeof(m_szNames[chair]));
  if (name != nullptr) {
    const std::size_t n = strnlen(name, sizeof(m_szNames[chair]) - 1);
    std::size_t keep = 0;
    for (std::size_t i = 0; i < n;) {
      const std::size_t width = static_cast<unsigned char>(name[i]) >= 0x81 ? 2 : 1;
      if (i + width > n) break;
      i += width;
      keep = i;
    }
    std::memcpy(m_szNames[chair], name, keep);
  }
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
    if (shape != nullptr && !::SetWindowRgn(m_hWnd, shape, TRUE)) ::DeleteObject(shape);
  }
  CentreOnParent();
  return false;
}

void CGameResultDlg::CentreOnParent() {
  const HWND parent = ::GetParent(m_hWnd);
  if (parent == nullptr) return;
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
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, kTextColour);
  HFONT font = CCaskelManager::GetDefaultFont();
  if (font == nullptr) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  CSelectObject selected(dc, font);
  for (int chair = 0; chair < kChairs; ++chair) {
    const int top = kRowTop + chair * kRowHeight;
    RECT name{26, top, 117, top + kRowHeight};
    const std::wstring wideName = winui::GbkToWide(m_szNames[chair]);
    ::DrawTextW(dc, wideName.c_str(), int(wideName.size()), &name,
                DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    char score[16];
    std::snprintf(score, sizeof(score), "%ld", long(m_lScores[chair]));
    const std::wstring wideScore = winui::GbkToWide(score);
    RECT scoreRect{117, top, 206, top + kRowHeight};
    ::DrawTextW(dc, wideScore.c_str(), int(wideScore.size()), &scoreRect, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (!m_cells.IsNull()) {
      const int cell = m_lScores[chair] > 0 ? 0 : m_lScores[chair] < 0 ? 1 : 2;
      const int cw = m_cells.GetWidth() / kCells, ch = m_cells.GetHeight();
      m_cells.AlphaDrawImage(dc, 200 + (90 - cw) / 2, kCellTop + chair * kCellStep, cw, ch, cell * cw, 0,
                             kSkinKeyColour);
    }
  }
}
