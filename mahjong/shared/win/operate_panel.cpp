/*
 * Builds a row of claim buttons from a table, enables those that match an offer and turns a click
 * into a posted claim. The table and the buttons are parallel lists: the same index means the same
 * button in both, and creation, lookup and enabling rely on that.
 */
#include "mahjong/shared/win/operate_panel.h"

#include "mahjong/shared/win/key_region.h"
#include "mahjong/shared/win/table_messages.h"

using namespace mahjong;

bool COperatePanel::Create(HWND parent, int x, int y, HINSTANCE pictures, HWND main) {
  m_pictures = pictures;
  m_main = main;
  tagCreateArgs args;
  args.parent = parent;
  // Made without WS_VISIBLE, so the panel stays hidden until UpdateButtons shows it. The size of
  // 100 by 50 lasts only until the background loads.
  args.style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  args.x = x;
  args.y = y;
  args.width = 100;
  args.height = 50;
  return CWnd::Create(args);
}

bool COperatePanel::OnCreate(const CREATESTRUCTW&) {
  m_layout = PanelButtons(m_program);
  for (const tagPanelButton& b : m_layout) {
    auto button = std::make_unique<CBmpButton>();
    if (!button->Create(m_hWnd, b.id, 0, 0)) return false;
    if (b.id != MJ_BTN_GIVE_UP) ::EnableWindow(*button, FALSE);
    button->SetBitmap(m_pictures, b.bitmap);
    m_buttons.push_back(std::move(button));
  }
  // This resizes the panel to its background, so it must come before the client area is measured
  // for the layout. The buttons' own sizes come from SetBitmap above.
  if (m_background.LoadFromResource(m_pictures, 243)) ApplyKeyColourRegion(m_hWnd, m_background);
  RECT client;
  GetClientRect(m_hWnd, &client);
  // Action buttons share one size; give up has its own.
  int w = 0, h = 0, gw = 0, gh = 0;
  for (size_t i = 0; i < m_layout.size(); ++i) {
    RECT r;
    GetWindowRect(*m_buttons[i], &r);
    if (m_layout[i].id == MJ_BTN_GIVE_UP) {
      gw = r.right - r.left;
      gh = r.bottom - r.top;
    } else if (w == 0) {
      w = r.right - r.left;
      h = r.bottom - r.top;
    }
  }
  const auto places = PanelLayout(m_program, w, h, gw, gh, client.right, client.bottom);
  for (size_t i = 0; i < m_layout.size() && i < places.size(); ++i)
    SetWindowPos(*m_buttons[i], nullptr, places[i].left, places[i].top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

HWND COperatePanel::Button(WORD id) const {
  for (size_t i = 0; i < m_layout.size(); ++i)
    if (m_layout[i].id == id) return *m_buttons[i];
  return nullptr;
}

void COperatePanel::UpdateButtons(BYTE offered) {
  // The buttons are set before the panel is shown, so it does not appear with the last offer's
  // state.
  for (size_t i = 0; i < m_layout.size(); ++i)
    ::EnableWindow(*m_buttons[i], PanelButtonEnabled(m_program, m_layout[i].id, offered));
  ShowWindow(PanelVisible(offered) ? SW_SHOW : SW_HIDE);
}

bool COperatePanel::OnCommand(WORD id, WORD code, HWND) {
  if (code != BN_CLICKED) return false;
  for (const tagPanelButton& b : m_layout) {
    if (b.id != id) continue;
    // Posted, so the click handler returns before the claim is dealt with.
    if (m_main != nullptr) ::PostMessageW(m_main, UM_MJ_CLAIM, b.action, b.lParam);
    return true;
  }
  return false;
}

void COperatePanel::OnPaint(CPaintDC& dc) {
  if (!m_background.IsNull()) m_background.TransparentDraw(dc, 0, 0, kSkinKeyColour);
}
