#include "lobby/frame/win/user_info_panel.h"

#include "lobby/app/lobby_context.h"
#include "lobby/frame/user_panel.h"
#include "platform/winui/text.h"

bool CUserInfoPanel::CreatePanel(HWND parent) {
  tagCreateArgs args;
  args.parent = parent;
  args.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  args.x = args.y = 0;
  args.width = 280;
  args.height = GetPanelHeight();
  args.controlId = 272;
  return Create(args);
}

void CUserInfoPanel::SetLogonState(bool loggedOn) {
  if (loggedOn == loggedOn_) return;
  loggedOn_ = loggedOn;
  if (IsWindow()) Invalidate(true);
}

bool CUserInfoPanel::OnEraseBkgnd(HDC dc) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  CMemoryDC memory(dc, client.right, client.bottom);
  if (!memory.Valid()) return true;
  CBrush back(CreateSolidBrush(RGB(48, 110, 170)));
  FillRect(memory, &client, back.Get());
  if (loggedOn_) {
    const tagOwnUserBlock& own = lobby::LobbyContext().m_ownUser;
    IFaceResource* faces = lobby::LobbyContext().Faces();
    bool drawn = false;
    if (faces != nullptr && own.dwCustomFaceVer != 0)
      drawn = faces->DrawCustomFace(memory, 5, 5, own.dwUserID, own.dwCustomFaceVer, 36, 36) != FALSE;
    if (!drawn && faces != nullptr) drawn = faces->DrawUserFace(memory, 5, 5, own.wFaceID, own.dwUserID, 0, 0) != FALSE;
    if (!drawn) {
      CBrush face(CreateSolidBrush(RGB(250, 220, 160)));
      const RECT r{5, 5, 41, 41};
      FillRect(memory, &r, face.Get());
    }
    const std::wstring text = winui::GbkToWide(UserPanelText(own.szAccount, own.cbMemberOrder));
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, RGB(255, 255, 255));
    CSelectObject font(memory, GetStockObject(DEFAULT_GUI_FONT));
    RECT textRect{60, 2, client.right, 24};
    DrawTextW(memory, text.c_str(), int(text.size()), &textRect, DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS);
  }
  BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  return true;
}
