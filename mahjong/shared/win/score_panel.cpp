/*
 * Turns one round end into a painted popup. SetScoreData hands the data to a model and shows the
 * window only if the model accepts it; each paint then asks CurrentLayout for positions, so what
 * is on screen follows the model once the window is invalidated. The derived panel overrides that
 * call to draw from its own model and adds a step button, while painting and dragging are shared.
 * OnCreate must have run first, since it loads the pictures and font that Render uses.
 */
#include "mahjong/shared/win/score_panel.h"

#include "common/win/window_utils.h"
#include "mahjong/shared/win/key_region.h"
#include "platform/vastrel/win/skin_manager.h"
#include "platform/winui/text.h"

using namespace mahjong;

namespace {

typedef BOOL(WINAPI* SetLayeredAttributes)(HWND, COLORREF, BYTE, DWORD);

// Maps the layout's format bits to DrawText flags. DT_NOPREFIX is always set, so an ampersand in a
// player's name is drawn as itself. SCORE_RIGHT with SCORE_SINGLE_LINE gives DT_NOPREFIX |
// DT_RIGHT | DT_SINGLELINE. DrawText heeds DT_VCENTER and DT_BOTTOM only together with
// DT_SINGLELINE.
UINT TextFlags(WORD format) {
  UINT flags = DT_NOPREFIX;
  if (format & SCORE_CENTER) flags |= DT_CENTER;
  if (format & SCORE_RIGHT) flags |= DT_RIGHT;
  if (format & SCORE_VCENTER) flags |= DT_VCENTER;
  if (format & SCORE_BOTTOM) flags |= DT_BOTTOM;
  if (format & SCORE_SINGLE_LINE) flags |= DT_SINGLELINE;
  if (format & SCORE_ELLIPSIS) flags |= DT_END_ELLIPSIS;
  if (format & SCORE_WORD_BREAK) flags |= DT_WORDBREAK;
  return flags;
}

}  // namespace

bool CEndScorePanel::Create(HWND owner, HINSTANCE pictures) {
  // Stored before the window is made, because OnCreate runs inside CWnd::Create and loads from
  // this module.
  m_pictures = pictures;
  tagCreateArgs args;
  args.parent = owner;
  args.style = WS_POPUP | WS_CLIPCHILDREN;
  args.exStyle = WS_EX_LAYERED | WS_EX_TOOLWINDOW;
  args.x = 0;
  args.y = 0;
  args.width = 520;
  args.height = 400;
  return CWnd::Create(args);
}

bool CEndScorePanel::OnCreate(const CREATESTRUCTW&) {
  // Without the background the window keeps its plain rectangle, and Render skips the picture.
  if (m_background.LoadFromResource(m_pictures, 180)) ApplyKeyColourRegion(m_hWnd, m_background);
  m_ziMo.LoadImage(m_pictures, "ZI_MO");
  m_fangPao.LoadImage(m_pictures, "FANG_PAO");
  m_zhuang.LoadImage(m_pictures, "ZHUANG");
  RECT client;
  GetClientRect(m_hWnd, &client);
  if (m_ok.Create(m_hWnd, IDOK, 0, 0)) {
    m_ok.SetBitmap(m_pictures, 193);
    RECT r;
    GetWindowRect(m_ok, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Centred, with 10 pixels left below: in a client 520 wide, a button 80 wide would start at
    // 220. The size is read after SetBitmap, as Create was given only a position.
    SetWindowPos(m_ok, nullptr, (client.right - w) / 2, client.bottom - 10 - h, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  m_font = CreateFontByName("黑体", -20);
  // Looked up at run time: a system without it shows the panel opaque.
  HMODULE user32 = GetModuleHandleW(L"User32.DLL");
  auto setLayered = user32 ? reinterpret_cast<SetLayeredAttributes>(reinterpret_cast<void*>(GetProcAddress(user32, "SetLayeredWindowAttributes"))) : nullptr;
  // With LWA_ALPHA alone the colour argument is ignored; 220 of 255 is about 86 percent opaque.
  if (setLayered != nullptr) setLayered(m_hWnd, 0, kAlpha, LWA_ALPHA);
  // Called last, so a derived panel adds its children to a finished window.
  OnPanelCreated();
  return true;
}

bool CEndScorePanel::IsLayered() const {
  BYTE alpha = 0;
  DWORD flags = 0;
  // The style bit alone does not prove the blend, so the alpha is read back as well.
  return (GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_LAYERED) && GetLayeredWindowAttributes(m_hWnd, nullptr, &alpha, &flags) &&
         (flags & LWA_ALPHA) && alpha == kAlpha;
}

bool CEndScorePanel::SetScoreData(const tagScorePanelData& data, const tagScoreMelds& melds, DWORD rights) {
  if (!m_model.SetScoreData(data, melds, rights)) return false;
  Invalidate(false);
  // Shown without activation, so the keyboard focus stays where it was.
  ShowWindow(SW_SHOWNOACTIVATE);
  return true;
}

void CEndScorePanel::ClearScore() {
  m_model.ClearScore();
  if (IsWindow()) ShowWindow(SW_HIDE);
}

void CEndScorePanel::Render(HDC dc) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  if (!m_background.IsNull()) m_background.BitBlt(dc, 0, 0);
  const tagScoreLayout layout = CurrentLayout(client.right);
  m_tiles.Draw(dc, layout.tiles);
  if (layout.way == SCORE_WAY_ZI_MO) m_ziMo.DrawImage(dc, layout.wayAt.x, layout.wayAt.y);
  if (layout.way == SCORE_WAY_FANG_PAO) m_fangPao.DrawImage(dc, layout.wayAt.x, layout.wayAt.y);
  // bankerAt.x is the picture's right edge: at 100, a picture 30 wide starts at 70.
  if (layout.banker) m_zhuang.DrawImage(dc, layout.bankerAt.x - m_zhuang.GetWidth(), layout.bankerAt.y);
  HFONT font = m_font ? m_font.Get() : CCaskelManager::GetDefaultFont();
  CSelectObject selected(dc, font);
  SetBkMode(dc, TRANSPARENT);
  for (const tagScoreText& text : layout.texts) {
    CSelectObject small(dc, text.smallFont ? CCaskelManager::GetDefaultFont() : nullptr);
    SetTextColor(dc, text.figure ? kFigureColour : kTextColour);
    RECT r = {text.rect.left, text.rect.top, text.rect.right, text.rect.bottom};
    // The layout's texts are GBK; DrawTextW gets the length of the converted string, not the byte
    // count.
    const std::wstring wide = winui::GbkToWide(text.text);
    DrawTextW(dc, wide.c_str(), int(wide.size()), &r, TextFlags(text.format));
  }
}

void CEndScorePanel::OnPaint(CPaintDC& dc) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  // Everything is composed off screen and copied in one step; as OnEraseBkgnd draws nothing, no
  // half-painted state shows.
  CMemoryDC memory(dc, client.right, client.bottom);
  if (!memory.Valid()) return;
  Render(memory);
  ::BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
}

void CEndScorePanel::OnLButtonDown(UINT flags, POINT pt) {
  DragByClientArea(m_hWnd, flags, MAKELPARAM(pt.x, pt.y));
}

bool CEndScorePanel::OnCommand(WORD id, WORD code, HWND) {
  if (id != IDOK || code != BN_CLICKED) return false;
  // A virtual call: in the derived panel OK empties both models.
  ClearScore();
  return true;
}

bool CEndScorePanelEx::SetScoreData(const tagScorePanelDataEx& data, const tagScoreMelds (&melds)[4]) {
  if (!m_modelEx.SetScoreData(data, melds)) return false;
  ::ShowWindow(m_next, m_modelEx.StepButtonShown() ? SW_SHOWNOACTIVATE : SW_HIDE);
  // The step button was set just before, so it already matches the new data when the panel
  // appears.
  Invalidate(false);
  ShowWindow(SW_SHOWNOACTIVATE);
  return true;
}

void CEndScorePanelEx::ClearScore() {
  m_modelEx.ClearScore();
  CEndScorePanel::ClearScore();
}

void CEndScorePanelEx::OnPanelCreated() {
  if (m_next.Create(m_hWnd, kNextWinner, 100, 16)) m_next.SetBitmap(Pictures(), 259);
  ::ShowWindow(m_next, SW_HIDE);
}

bool CEndScorePanelEx::OnCommand(WORD id, WORD code, HWND control) {
  if (id == kNextWinner && code == BN_CLICKED) {
    // Repaints only when the model moved to another winner; UpdateWindow paints at once instead of
    // waiting for the queue. The click counts as handled either way.
    if (m_modelEx.NextWinner()) {
      Invalidate(false);
      UpdateWindow(m_hWnd);
    }
    return true;
  }
  return CEndScorePanel::OnCommand(id, code, control);
}
