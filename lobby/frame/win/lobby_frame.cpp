#include "lobby/frame/win/lobby_frame.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "lobby/app/lobby_context.h"
#include "lobby/app/res/lobby_resource.h"
#include "lobby/hall/win/status_window.h"
#include "lobby/rooms/win/room_page.h"
#include "platform/winui/message_box.h"
#include "platform/winui/text.h"

namespace lobby {

namespace {

// Border widths and heights of the plain frame (the skin pictures would give them).
constexpr int kTop = 100, kBottom = 8, kLeft = 6, kRight = 6;
constexpr int kPanelTop = 4, kPanelBottom = 4;
constexpr int kSplitterX = 240, kSplitterWidth = 6;
constexpr int kTabWidth = 80, kTabHeight = 24;
constexpr int kMinWidth = 1024, kMinHeight = 720;

constexpr COLORREF kCaptionColour = RGB(36, 96, 160);
constexpr COLORREF kBackColour = RGB(214, 232, 248);

}  // namespace

CLobbyFrame::CLobbyFrame(ILogonForm& form, const IProfileStore& profile)
    : form_(form), profile_(profile), tree_(LobbyContext().m_programFiles) {}

CLobbyFrame::~CLobbyFrame() {
  captionAd_.DestroyBrowser();
  hallAd_.DestroyBrowser();
  for (tagRoomWindow& room : roomWindows_)
    if (room.release) room.release();
  roomWindows_.clear();
}

bool CLobbyFrame::CreateFrame() {
  tagCreateArgs args;
  args.className = LOBBY_WINDOW_CLASS;
  args.title = "";
  args.style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_MINIMIZEBOX;
  args.x = args.y = args.width = args.height = 0;
  return Create(args);
}

HWND CLobbyFrame::MakeButton(int id, const char* text, bool visible) {
  const std::wstring wide = winui::GbkToWide(text);
  HWND button = CreateWindowExW(0, L"BUTTON", wide.c_str(), WS_CHILD | BS_PUSHBUTTON | (visible ? WS_VISIBLE : 0), 0, 0,
                                0, 0, m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleW(nullptr), nullptr);
  ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return button;
}

bool CLobbyFrame::OnCreate(const CREATESTRUCTW&) {
  SetWindowLongW(m_hWnd, GWL_STYLE, GetWindowLongW(m_hWnd, GWL_STYLE) & ~WS_CAPTION);
  SetWindowLongW(m_hWnd, GWL_EXSTYLE, 0);
  HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_LOBBY));
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  wchar_t title[64] = L"";
  LoadStringW(GetModuleHandleW(nullptr), IDS_LOBBY_TITLE, title, 64);
  ::SetWindowTextW(m_hWnd, title);

  // Advertisements: empty panes where the system has no web engine.
  captionAd_.Create(m_hWnd, IDC_FRAME_CAPTION_AD, RECT{0, 0, 300, 52});
  captionAd_.Navigate(LOBBY_SERVICE_SITE "/ad/KaldrisAD.asp");
  hallAd_.Create(m_hWnd, 100, RECT{0, 0, 240, 160});
  hallAd_.Navigate(LOBBY_SERVICE_SITE "/ad/GameHallAD.asp");
  panel_.CreatePanel(m_hWnd);
  if (!tree_.Create(m_hWnd, IDC_SERVER_TREE)) return false;
  friends_.Create(m_hWnd, IDC_FRIEND_TREE);
  MakeButton(IDC_FRAME_MINIMIZE, "_");
  MakeButton(IDC_FRAME_MAXIMIZE, "□");
  MakeButton(IDC_FRAME_CLOSE, "×");
  MakeButton(IDC_FRAME_SKIN, "换肤", false);
  MakeButton(IDC_FRAME_WEB1, "首页");
  MakeButton(IDC_FRAME_FACE, "头像");
  MakeButton(IDC_FRAME_WEB3, "", false);
  MakeButton(IDC_FRAME_WEB4, "社区");
  MakeButton(IDC_FRAME_WEB5, "", false);
  MakeButton(IDC_FRAME_WEB6, "", false);
  MakeButton(IDC_FRAME_HALL_TAB, "鹭台");
  MakeButton(IDC_FRAME_PERSONAL, "个人设置");
  MakeButton(IDC_FRAME_SWITCH, "切换帐号");
  MakeButton(IDC_FRAME_OPTIONS, "系统设置");
  for (int i = 0; i < RS_ROOM_SLOTS; ++i) MakeButton(IDC_FRAME_ROOM_TAB0 + i, "", false);
  MakeButton(IDC_LEFT_TAB_SERVERS, "游戏");
  MakeButton(IDC_LEFT_TAB_FRIENDS, "好友");

  tree_.InitServerTree(this);
  LobbyContext().m_serverList.SetListSink(&tree_.Model());
  friends_.FillTree(LobbyContext().Friends(), LobbyContext().m_ownUser.dwUserID);
  SelectLeftTab(IDC_LEFT_TAB_SERVERS);

  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, GetModuleHandleW(nullptr),
                             nullptr);
  const struct {
    int id;
    const char* text;
  } tips[] = {{IDC_FRAME_MINIMIZE, "最小化澄舟"},
              {IDC_FRAME_CLOSE, "退出澄舟"},
              {IDC_FRAME_PERSONAL, "个人设置"},
              {IDC_FRAME_SWITCH, "切换帐号"},
              {IDC_FRAME_OPTIONS, "系统设置"}};
  for (const auto& tip : tips) {
    std::wstring text = winui::GbkToWide(tip.text);
    TTTOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = m_hWnd;
    info.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(tip.id));
    info.lpszText = text.data();
    if (tooltip_ != nullptr) ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  }

  hall_ = std::make_unique<CHallPage>(*this, form_, profile_, LobbyContext().m_serverList, tree_.Model(),
                                      LobbyContext().m_ownUser, LOBBY_DEFAULT_LOGON_HOST);
  if (!hall_->CreatePage(m_hWnd)) return false;
  ShowHallPage();

  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int x = work.left + (work.right - work.left - kMinWidth) / 2;
  const int y = work.top + (work.bottom - work.top - kMinHeight) / 2;
  restoreRect_ = RECT{x, y, x + kMinWidth, y + kMinHeight};
  // Hidden until the logon has finished; placed already, so it shows where it belongs.
  SetWindowPos(m_hWnd, nullptr, x, y, kMinWidth, kMinHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  return true;
}

void CLobbyFrame::ShowLobbyFrame() {
  ShowWindow(SW_SHOW);
  SetForegroundWindow(m_hWnd);
  panel_.RefreshPanel();
}

void CLobbyFrame::LayoutFrame(int cx, int cy) {
  if (hall_ == nullptr || !hall_->IsWindow() || cx <= 0 || cy <= 0) return;
  const int P = panel_.GetPanelHeight();
  const int splitterRight = collapsed_ ? kSplitterWidth : kSplitterX + kSplitterWidth;
  HDWP defer = BeginDeferWindowPos(32);
  auto place = [&](HWND hwnd, int x, int y, int w, int h) {
    if (hwnd != nullptr && defer != nullptr)
      defer = DeferWindowPos(defer, hwnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  place(panel_.GetSafeHwnd(), 2 * kLeft + 4, kTop - 78, 280, P);
  const int viewY = kPanelTop + kTop + P - 50;
  const int viewH = cy - 2 * (kPanelBottom + kPanelTop + 48) - kTop - kBottom - P;
  for (HWND view : {tree_.GetSafeHwnd(), friends_.GetSafeHwnd()}) place(view, kLeft, viewY + 26, splitterRight - kLeft, viewH - 26);
  place(GetDlgItem(IDC_LEFT_TAB_SERVERS), kLeft, viewY, 70, 24);
  place(GetDlgItem(IDC_LEFT_TAB_FRIENDS), kLeft + 72, viewY, 70, 24);
  const int tabY = kTop - 24;
  const int tabX = kRight + 20 * kLeft + 99;
  place(GetDlgItem(IDC_FRAME_HALL_TAB), tabX, tabY, kTabWidth, kTabHeight);
  for (int i = 0; i < RS_ROOM_SLOTS; ++i)
    place(GetDlgItem(IDC_FRAME_ROOM_TAB0 + i), (i + 1) * kTabWidth + 20 * kLeft + kRight + 99, tabY, kTabWidth,
          kTabHeight);
  const int pageY = tabY + kTabHeight;
  const int pageH = cy - kBottom - tabY - kTabHeight + 1;
  HWND page = front_ != nullptr ? nullptr : hall_->GetSafeHwnd();
  if (tagRoomWindow* room = front_ != nullptr ? FindRoom(front_) : nullptr) page = room->window;
  place(page, splitterRight, pageY, cx - kRight - splitterRight, pageH);
  place(GetDlgItem(IDC_FRAME_MINIMIZE), cx - 105, 0, 28, 20);
  place(GetDlgItem(IDC_FRAME_MAXIMIZE), cx - 75, 0, 28, 20);
  place(GetDlgItem(IDC_FRAME_CLOSE), cx - 45, 0, 28, 20);
  place(GetDlgItem(IDC_FRAME_SKIN), cx - 132, 3, 24, 20);
  place(captionAd_.GetSafeHwnd(), cx - kRight - 400, 30, 300, 52);
  place(hallAd_.GetSafeHwnd(), kLeft, cy - kPanelTop - kBottom - 156, splitterRight - kLeft, 160);
  place(GetDlgItem(IDC_FRAME_WEB1), kRight + 20 * kLeft + 144, 26, 60, 24);
  place(GetDlgItem(IDC_FRAME_FACE), 20 * kLeft + 60 + kRight + 162, 26, 60, 24);
  place(GetDlgItem(IDC_FRAME_WEB4), kRight + 2 * (10 * kLeft + 60) + 182, 26, 60, 24);
  // Text buttons of the plain frame are wider than the skin's pictures.
  const int textButtons[] = {IDC_FRAME_PERSONAL, IDC_FRAME_OPTIONS, IDC_FRAME_SWITCH};
  for (int i = 0; i < 3; ++i) place(GetDlgItem(textButtons[i]), 10 + i * 66, kTop - 28, 62, 22);
  if (defer != nullptr) EndDeferWindowPos(defer);
  Invalidate(true);
}

void CLobbyFrame::OnSize(UINT, int width, int height) { LayoutFrame(width, height); }

bool CLobbyFrame::OnEraseBkgnd(HDC dc) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  CBrush back(CreateSolidBrush(kBackColour));
  FillRect(dc, &client, back.Get());
  CBrush caption(CreateSolidBrush(kCaptionColour));
  const RECT top{0, 0, client.right, kTop - 24};
  FillRect(dc, &top, caption.Get());
  return true;
}

void CLobbyFrame::OnPaint(CPaintDC& dc) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  if (!collapsed_) {
    CBrush line(CreateSolidBrush(RGB(120, 160, 200)));
    const RECT left{kLeft - 1, panel_.GetPanelHeight() + kTop - 46, kSplitterX + kSplitterWidth + 1,
                    client.bottom - kBottom};
    FrameRect(dc, &left, line.Get());
  }
  CRgn region(CreateRoundRectRgn(0, 0, client.right + 1, client.bottom + 1, 5, 4));
  if (region && SetWindowRgn(m_hWnd, region.Get(), FALSE)) region.Release();
}

LRESULT CLobbyFrame::HitTest(POINT screen) const {
  RECT window;
  GetWindowRect(m_hWnd, &window);
  const int x = screen.x - window.left, y = screen.y - window.top;
  const int width = window.right - window.left, height = window.bottom - window.top;
  const int E = kRight;
  if (x <= E) return y <= kTop - 24 ? HTTOPLEFT : y < height - E ? HTLEFT : HTBOTTOMLEFT;
  if (x >= width - E) return y <= kTop - 24 ? HTTOPRIGHT : y < height - E ? HTRIGHT : HTBOTTOMRIGHT;
  if (y <= E) return HTTOP;
  if (y >= height - E) return HTBOTTOM;
  return HTCLIENT;
}

void CLobbyFrame::OnLButtonDown(UINT, POINT pt) {
  if (!maximized_ && pt.y <= kTop - 24) PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(pt.x, pt.y));
}

void CLobbyFrame::OnLButtonDblClk(UINT, POINT pt) {
  if (pt.y > kTop - 24) return;
  if (maximized_)
    RestoreFrame();
  else
    MaximizeFrame();
}

void CLobbyFrame::MaximizeFrame() {
  if (maximized_) return;
  GetWindowRect(m_hWnd, &restoreRect_);
  SetDlgItemText(IDC_FRAME_MAXIMIZE, "■");
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  maximized_ = true;
  SetWindowPos(m_hWnd, nullptr, work.left - 2, work.top - 2, work.right - work.left + 4, work.bottom - work.top + 4,
               SWP_NOZORDER);
}

void CLobbyFrame::RestoreFrame() {
  if (!maximized_) return;
  maximized_ = false;
  SetDlgItemText(IDC_FRAME_MAXIMIZE, "□");
  SetWindowPos(m_hWnd, nullptr, restoreRect_.left, restoreRect_.top, restoreRect_.right - restoreRect_.left,
               restoreRect_.bottom - restoreRect_.top, SWP_NOZORDER);
}

void CLobbyFrame::ToggleBossKey() {
  if (::IsWindowVisible(m_hWnd)) {
    ShowWindow(SW_MINIMIZE);
    ShowWindow(SW_HIDE);
  } else {
    ShowWindow(SW_RESTORE);
    ShowWindow(SW_SHOW);
    SetActiveWindow(m_hWnd);
    BringWindowToTop(m_hWnd);
    SetForegroundWindow(m_hWnd);
  }
}

void CLobbyFrame::SelectLeftTab(int tab) {
  if (collapsed_) {
    ::ShowWindow(tree_.GetSafeHwnd(), SW_HIDE);
    ::ShowWindow(friends_.GetSafeHwnd(), SW_HIDE);
    return;
  }
  leftTab_ = tab;
  ::ShowWindow(tree_.GetSafeHwnd(), tab == IDC_LEFT_TAB_SERVERS ? SW_SHOW : SW_HIDE);
  ::ShowWindow(friends_.GetSafeHwnd(), tab == IDC_LEFT_TAB_FRIENDS ? SW_SHOW : SW_HIDE);
}

void CLobbyFrame::ShowHallPage() {
  if (hall_ == nullptr) return;
  if (front_ != nullptr) {
    if (tagRoomWindow* room = FindRoom(front_)) ::ShowWindow(room->window, SW_HIDE);
    front_ = nullptr;
  }
  hall_->ShowWindow(SW_SHOW);
  ::SetWindowTextW(m_hWnd, winui::GbkToWide(kHallCaption).c_str());
  collapsed_ = false;
  SelectLeftTab(leftTab_ != 0 ? leftTab_ : IDC_LEFT_TAB_SERVERS);
  RECT client;
  GetClientRect(m_hWnd, &client);
  LayoutFrame(client.right, client.bottom);
}

CLobbyFrame::tagRoomWindow* CLobbyFrame::FindRoom(IFrameRoom* room) {
  for (tagRoomWindow& r : roomWindows_)
    if (r.room == room) return &r;
  return nullptr;
}

void CLobbyFrame::ActivateRoom(IFrameRoom* room) {
  if (room == nullptr || !slots_.Activate(RoomKeyOf(room))) return;
  if (front_ != room) {
    tagRoomWindow* shown = FindRoom(room);
    if (shown != nullptr) ::ShowWindow(shown->window, SW_SHOW);
    if (front_ == nullptr) {
      hall_->ShowWindow(SW_HIDE);
    } else if (tagRoomWindow* previous = FindRoom(front_)) {
      ::ShowWindow(previous->window, SW_HIDE);
    }
    front_ = room;
    collapsed_ = true;
    SelectLeftTab(leftTab_);
    RECT client;
    GetClientRect(m_hWnd, &client);
    LayoutFrame(client.right, client.bottom);
  }
  UpdateRoomTabs();
}

void CLobbyFrame::UpdateRoomTabs() {
  for (int i = 0; i < RS_ROOM_SLOTS; ++i) {
    HWND tab = GetDlgItem(IDC_FRAME_ROOM_TAB0 + i);
    IFrameRoom* room = RoomOfKey(slots_.GetSlot(i));
    if (room != nullptr) {
      ::SetWindowTextW(tab, winui::GbkToWide(room->RoomKindName()).c_str());
      ::ShowWindow(tab, SW_SHOW);
    } else {
      ::ShowWindow(tab, SW_HIDE);
    }
  }
}

void CLobbyFrame::CloseRoom(IFrameRoom* room) {
  if (room == nullptr) return;
  if (RoomKeyOf(room) == slots_.GetPending()) {
    StatusHolder().HideWaitStatus(room);
    slots_.Remove(RoomKeyOf(room));
  } else {
    if (!room->ConfirmLeaveRoom()) return;
    if (!slots_.Remove(RoomKeyOf(room))) return;
    if (front_ == room) {
      if (tagRoomWindow* shown = FindRoom(room)) ::ShowWindow(shown->window, SW_HIDE);
      front_ = nullptr;
      if (IFrameRoom* next = RoomOfKey(slots_.GetFront()))
        ActivateRoom(next);
      else
        ShowHallPage();
    }
  }
  UpdateRoomTabs();
  room->CloseRoomPage();
  PostMessage(WM_RELEASE_ROOM, reinterpret_cast<WPARAM>(room), 0);
}

void CLobbyFrame::CloseAllRooms() {
  const CRoomSlots::RoomKey pending = slots_.GetPending();
  for (IFrameRoom* room : RemoveAllRooms(slots_)) {
    if (RoomKeyOf(room) == pending) StatusHolder().HideWaitStatus(room);
    room->CloseRoomPage();
    PostMessage(WM_RELEASE_ROOM, reinterpret_cast<WPARAM>(room), 0);
  }
  if (front_ != nullptr) ShowHallPage();
  UpdateRoomTabs();
}

void CLobbyFrame::ReleaseRoom(IFrameRoom* room) {
  auto it = std::find_if(roomWindows_.begin(), roomWindows_.end(), [&](const tagRoomWindow& r) { return r.room == room; });
  if (it == roomWindows_.end()) return;
  std::function<void()> release = std::move(it->release);
  roomWindows_.erase(it);
  if (release) release();
}

void CLobbyFrame::SwitchAccount() {
  if (!LoggedOn()) return;
  const bool roomsOpen = slots_.GetOpenCount() > 0 || slots_.GetPending() != 0;
  if (winui::ShowMessageBox(m_hWnd, SwitchAccountQuestion(roomsOpen), kHallCaption,
                            MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
    return;
  ShowHallPage();
  CloseAllRooms();
  LobbyContext().ClearWebCookies();
  LobbyContext().ClearOwnUser();
  hall_->BeginLogon();
}

bool CLobbyFrame::OnCommand(WORD id, WORD code, HWND control) {
  switch (id) {
    case IDC_FRAME_MINIMIZE: ShowWindow(SW_MINIMIZE); return true;
    case IDC_FRAME_MAXIMIZE:
      if (maximized_)
        RestoreFrame();
      else
        MaximizeFrame();
      return true;
    case IDC_FRAME_CLOSE:
    case IDC_FRAME_CLOSE_PAGE:
      if (front_ == nullptr)
        PostMessage(WM_CLOSE);
      else
        CloseRoom(front_);
      return true;
    case IDC_FRAME_SKIN:
      if (ISkinLibrary* skins = LobbyContext().Skins()) skins->SwitchSkin(2);
      Invalidate(true);
      return true;
    case IDC_FRAME_WEB1:
      ShowHallPage();
      hall_->NavigateHallBrowser(LOBBY_SERVICE_SITE "/FrameButton1.asp", true);
      return true;
    case IDC_FRAME_WEB3:
    case IDC_FRAME_WEB4:
    case IDC_FRAME_WEB5:
    case IDC_FRAME_WEB6: {
      static const char* const pages[] = {"/FrameButton3.asp", "/FrameButton4.asp", "/FrameButton5.asp",
                                          "/FrameButton6.asp"};
      ShowHallPage();
      hall_->NavigateHallBrowser((std::string(LOBBY_SERVICE_SITE) + pages[id - IDC_FRAME_WEB3]).c_str(), true);
      return true;
    }
    case IDC_FRAME_SWITCH: SwitchAccount(); return true;
    case IDC_FRAME_OPTIONS:
      // Open rooms re-send their seat rules once rooms plug in.
      if (onOptions_) onOptions_(m_hWnd);
      return true;
    case IDC_FRAME_ROOM_TAB0:
    case IDC_FRAME_ROOM_TAB1:
    case IDC_FRAME_ROOM_TAB2: ActivateRoom(RoomOfKey(slots_.GetSlot(id - IDC_FRAME_ROOM_TAB0))); return true;
    case IDC_FRAME_HALL_TAB: ShowHallPage(); return true;
    case IDC_LEFT_TAB_SERVERS:
    case IDC_LEFT_TAB_FRIENDS:
    case IDC_LEFT_TAB_COMMUNITY: SelectLeftTab(id); return true;
    default: return CWnd::OnCommand(id, code, control);
  }
}

bool CLobbyFrame::OnNotify(NMHDR* header, LRESULT& result) {
  if (tree_.OnNotify(header, result)) return true;
  return CWnd::OnNotify(header, result);
}

void CLobbyFrame::OnTreeLeftDBClick(CListEntry* entry, HTREEITEM, CServerListTree*) {
  if (entry == nullptr) return;
  if (entry->GetEntryType() == LIST_ENTRY_SERVER) {
    EnterGameRoom(*static_cast<CListServer*>(entry), LobbyContext().m_ownUser.dwUserID, slots_,
                  LobbyContext().m_programFiles, *this);
  } else if (entry->GetEntryType() == LIST_ENTRY_KIND) {
    OfferKindDownload(*static_cast<CListKind*>(entry), LobbyContext().m_programFiles, *this);
  }
}

int CLobbyFrame::ShowMessage(const char* text, unsigned style) {
  return winui::ShowMessageBox(m_hWnd, text, kHallCaption, style);
}

void CLobbyFrame::FetchGameClient(const char* kindName, WORD kindId) { LobbyContext().FetchGameClient(kindName, kindId); }

IFrameRoom* CLobbyFrame::CreateRoom(const CListServer& server) {
  // The room page unless the owner plugged in another.
  tagRoomParts parts = roomFactory_ ? roomFactory_(server, m_hWnd) : MakeRoomPage(server, m_hWnd, this);
  if (parts.room == nullptr) {
    if (parts.release) parts.release();
    return nullptr;
  }
  roomWindows_.push_back({parts.room, parts.window, std::move(parts.connect), std::move(parts.release)});
  return parts.room;
}

bool CLobbyFrame::ConnectRoom(IFrameRoom* room) {
  tagRoomWindow* r = FindRoom(room);
  return r != nullptr && r->connect && r->connect();
}

void CLobbyFrame::DestroyRoom(IFrameRoom* room) { ReleaseRoom(room); }

void CLobbyFrame::ShowRoomWait(IFrameRoom* room) { StatusHolder().ShowWaitStatus(kRoomWaitText, room); }

void CLobbyFrame::OnClose() {
  if (LoggedOn()) {
    const CRecordArray<tagOfflineTask>& tasks = hall_->Logon().OfflineTasks();
    const std::string question =
        BuildClosingQuestion(tasks.GetCount() > 0 ? &tasks.RecordAt(0) : nullptr, tasks.GetCount());
    if (winui::ShowMessageBox(m_hWnd, question.c_str(), kHallCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) !=
        IDYES)
      return;
  }
  ShowWindow(SW_HIDE);
  CloseAllRooms();
  if (onClosing_) onClosing_();
  if (IFriendDirectory* friends = LobbyContext().Friends()) friends->SaveRecords();
  DestroyWindow();
}

void CLobbyFrame::OnDestroy() {
  StatusHolder().HideWaitStatus(nullptr);
  UnregisterHotKey(m_hWnd, BOSS_HOT_KEY_ID);
  PostQuitMessage(0);
}

LRESULT CLobbyFrame::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCHITTEST:
      if (!maximized_) {
        const LRESULT hit = HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (hit != HTCLIENT) return hit;
      }
      return HTCLIENT;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = POINT{kMinWidth, kMinHeight};
      return 0;
    }
    case WM_HOTKEY:
      if (wParam == BOSS_HOT_KEY_ID) ToggleBossKey();
      return 0;
    case WM_SETTINGCHANGE: {
      RECT work;
      SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
      if (maximized_)
        SetWindowPos(m_hWnd, nullptr, work.left - 2, work.top - 2, work.right - work.left + 4,
                     work.bottom - work.top + 4, SWP_NOZORDER);
      break;
    }
    case WM_ACTIVATE:
      SetWindowLongW(m_hWnd, GWL_STYLE, GetWindowLongW(m_hWnd, GWL_STYLE) | WS_SYSMENU);
      break;
    case WM_NCMOUSEMOVE:
      SetWindowLongW(m_hWnd, GWL_STYLE, GetWindowLongW(m_hWnd, GWL_STYLE) & ~WS_SYSMENU);
      break;
    case WM_RELEASE_ROOM:
      ReleaseRoom(reinterpret_cast<IFrameRoom*>(wParam));
      return 0;
    case WM_CLOSE_ROOM:
      // Only a room the frame still holds.
      if (FindRoom(reinterpret_cast<IFrameRoom*>(wParam)) != nullptr) CloseRoom(reinterpret_cast<IFrameRoom*>(wParam));
      return 0;
    case WM_RECHECK_KIND:
      LobbyContext().m_serverList.RecheckKindInstalled(WORD(wParam));
      return 0;
    default: break;
  }
  return CWnd::WindowProc(msg, wParam, lParam);
}

}  // namespace lobby
