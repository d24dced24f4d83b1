/*
 * Paints the own user's strip into a memory bitmap during background erasing, since OnPaint is
 * empty; a repaint therefore has to ask for erasing. Loading a skin replaces the pictures, takes
 * the height from the left one and resizes an existing window, so GetPanelHeight is current only
 * after that load. The logon flag decides whether face and account text go over the band, and the
 * user's data is read from the shared context at paint time.
 */
#include "lobby/frame/win/user_info_panel.h"

#include "lobby/app/win/lobby_context.h"
#include "lobby/frame/user_panel.h"
#include "platform/vastrel/win/skin_manager.h"
#include "platform/winui/text.h"

bool CUserInfoPanel::CreatePanel(HWND parent) {
  tagCreateArgs args;
  args.parent = parent;
  args.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  args.x = args.y = 0;
  args.width = 280;
  args.height = GetPanelHeight();
  args.controlId = 272;
  if (!Create(args)) return false;
  // The window was created with the height known so far, 46 on a new panel; this load then resizes
  // it to the left picture.
  UpdateInfoPanelSkin();
  // Without a web engine the page would be a blank pane over the band: it stays hidden.
  if (mood_.Create(m_hWnd, 100, RECT{60, 25, 260, 75})) {
    mood_.Navigate(LOBBY_TEST_WEB_HOST "/user/editmood.asp");
    if (!mood_.HasEngine()) mood_.ShowWindow(SW_HIDE);
  }
  return true;
}

void CUserInfoPanel::UpdateInfoPanelSkin() {
  LoadPanelSkin(CCaskelManager::GetResourceModule(), context_.m_panelSkin);
}

void CUserInfoPanel::LoadPanelSkin(HINSTANCE module, const tagPanelSkin& record) {
  for (int i = 0; i < PANEL_SKIN_PICTURES; ++i) {
    // Each slot is emptied first, so a null module or a zero resource id leaves no picture from
    // the previous skin.
    pictures_[i].Destroy();
    if (module != nullptr && record.dwResource[i] != 0) pictures_[i].LoadFromResource(module, record.dwResource[i]);
  }
  const CSkinImage& left = pictures_[PANEL_SKIN_LEFT];
  height_ = left.IsNull() || left.GetHeight() <= 0 ? kPlainHeight : left.GetHeight();
  if (IsWindow()) {
    RECT r;
    GetClientRect(m_hWnd, &r);
    SetWindowPos(m_hWnd, nullptr, 0, 0, r.right > 0 ? r.right : 280, height_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate(true);
  }
}

void CUserInfoPanel::SetLogonState(bool loggedOn) {
  // An unchanged state skips the repaint, so new account data under the same logon needs
  // RefreshPanel.
  if (loggedOn == loggedOn_) return;
  loggedOn_ = loggedOn;
  if (IsWindow()) Invalidate(true);
}

void CUserInfoPanel::DrawBand(HDC dc, const RECT& client) const {
  const CSkinImage& left = pictures_[PANEL_SKIN_LEFT];
  const CSkinImage& middle = pictures_[PANEL_SKIN_MIDDLE];
  const CSkinImage& right = pictures_[PANEL_SKIN_RIGHT];
  if (left.IsNull() || middle.IsNull() || right.IsNull()) {
    CBrush back(CreateSolidBrush(RGB(48, 110, 170)));
    FillRect(dc, &client, back.Get());
    return;
  }
  const int width = client.right;
  left.BitBlt(dc, 0, 0);
  const int tiles = UserPanelMiddleTiles(width, left.GetWidth(), middle.GetWidth(), right.GetWidth());
  // With a left width of 60 and a middle width of 10, tile 2 starts at x = 80; the right picture
  // goes on last, over any tile reaching into its place.
  for (int i = 0; i < tiles; ++i) middle.BitBlt(dc, left.GetWidth() + i * middle.GetWidth(), 0);
  right.BitBlt(dc, width - right.GetWidth(), 0);
}

bool CUserInfoPanel::OnEraseBkgnd(HDC dc) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  CMemoryDC memory(dc, client.right, client.bottom);
  if (!memory.Valid()) return true;
  DrawBand(memory, client);
  if (loggedOn_) {
    const tagOwnUserBlock& own = context_.m_ownUser;
    IFaceResource* faces = context_.Faces();
    bool drawn = false;
    // Each later choice runs only while nothing has been drawn: custom face, skin picture, the
    // face by id, then a plain 36 by 36 square.
    if (faces != nullptr && own.dwCustomFaceVer != 0)
      drawn = faces->DrawCustomFace(memory, 5, 5, own.dwUserID, own.dwCustomFaceVer, 36, 36) != FALSE;
    const CSkinImage& face = pictures_[PANEL_SKIN_FACE];
    if (!drawn && !face.IsNull()) drawn = face.StretchBlt(memory, 5, 5, 36, 36);
    if (!drawn && faces != nullptr) drawn = faces->DrawUserFace(memory, 5, 5, own.wFaceID, own.dwUserID, 0, 0) != FALSE;
    if (!drawn) {
      CBrush plain(CreateSolidBrush(RGB(250, 220, 160)));
      const RECT r{5, 5, 41, 41};
      FillRect(memory, &r, plain.Get());
    }
    const std::wstring text = winui::GbkToWide(UserPanelText(own.szAccount, own.cbMemberOrder));
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, RGB(255, 255, 255));
    CSelectObject font(memory, CCaskelManager::GetDefaultFont());
    RECT textRect{60, 2, client.right, 24};
    DrawTextW(memory, text.c_str(), int(text.size()), &textRect, DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS);
  }
  BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  return true;
}
