/*
 * Shows one game room and joins its model to the connection, the table grid, the user list, the
 * chat pane and the game client's channel. Socket data passes through CSocketSink to the model,
 * which calls back into the page; commands and clicks go to the model and leave through Send.
 * Changes to list, title and grid are only marked, then shown together by ShowChanges. Controls
 * are made in steps from the message loop, so code that needs one asks Item, which makes it when
 * its step has not come yet. On closing, the connection goes before the channel, and the channel
 * before the mapping it is attached to.
 */
#include "lobby/rooms/win/room_page.h"

#include <commctrl.h>
#include <commdlg.h>
#include <mmsystem.h>
#include <richedit.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

#include "common/gbk_field.h"
#include "common/win/window_utils.h"
#include "lobby/app/win/lobby_context.h"
#include "lobby/hall/win/status_window.h"
#include "lobby/rooms/room_options.h"
#include "lobby/rooms/user_list_cells.h"
#include "lobby/rooms/win/room_page_res.h"
#include "lobby/rooms/win/table_password_dialog.h"
#include "platform/vastrel/win/skin_button.h"
#include "platform/vastrel/win/skin_dialog.h"
#include "platform/winui/message_box.h"
#include "platform/winui/text.h"

namespace lobby {

namespace {

constexpr int kTitleHeight = 26;
constexpr int kRightWidth = 300;
constexpr COLORREF kTitleColour = RGB(0x40, 0x40, 0x40);
constexpr int kGiftBarHeight = 24;

// These go through GbkToWide, so the literals must reach the program as GBK bytes.
const char* const kPhrases[] = {
    "快点吧我等的花儿也谢了", "大家好，很高兴见到各位！", "怎么又断线了，网络太差了...", "不要走，决战到天亮。",
    "和你合作真是太愉快了...", "我们交个朋友，能告诉我你的联系方式吗？", "你是MM,还是GG?", "快点，花儿都凋谢了！",
    "痛快，痛快，来十斤牛肉，八碗好酒！", "不要吵了，有什么好吵的...", "再见了，我会想念大家的！BYE",
};

// The bugle line to send: a modal dialog with one edit.
class CBugleDialog final : public CSkinDialog {
 public:
  CBugleDialog() : CSkinDialog(IDD_BUGLE) {}
  const std::string& Text() const { return text_; }

 protected:
  bool OnInitDialog() override {
    CSkinDialog::OnInitDialog();
    SetWindowText("小喇叭");
    // The line's text field holds 119 bytes and its NUL.
    SendDlgItemMessageW(m_hWnd, IDC_BUGLE_TEXT, EM_LIMITTEXT, 119, 0);
    BindOkCancelButtons(m_hWnd, ok_, cancel_);
    SetFocus(GetDlgItem(IDC_BUGLE_TEXT));
    return false;
  }
  // An empty line keeps the dialog open, so after IDOK the caller can rely on Text() not being
  // empty.
  void OnOK() override {
    text_ = GetDlgItemText(IDC_BUGLE_TEXT);
    if (text_.empty()) {
      SetFocus(GetDlgItem(IDC_BUGLE_TEXT));
      return;
    }
    EndDialog(IDOK);
  }

 private:
  std::string text_;
  CSkinButton ok_;
  CSkinButton cancel_;
};

}  // namespace

// The list is made on the first call and never freed. A failure is kept too, since a static is
// initialised once: later calls return null and the user list simply gets no pictures. A list view
// destroys its image list along with itself unless it has LVS_SHAREIMAGELISTS, so lists sharing
// this one need that style.
HIMAGELIST CRoomPage::StatusIcons() {
  // One for the process: every room's list shares it. Bitmap 144 of the lobby: 27-pixel pictures
  // of its height, magenta the see-through colour. Kept at the bitmap's own depth: converting to
  // 16 bits made opening a room and every redraw of the list markedly slower under Wine.
  static HIMAGELIST icons = [] {
    HBITMAP strip = static_cast<HBITMAP>(
        ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_USER_STATUS), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (strip == nullptr) return HIMAGELIST(nullptr);
    BITMAP info{};
    ::GetObjectW(strip, sizeof(info), &info);
    HIMAGELIST list = ImageList_Create(27, info.bmHeight, ILC_COLOR24 | ILC_MASK, USER_ICON_ROWS * USER_ICONS_PER_ROW, 0);
    // The strip is cut into pictures by the list's width of 27, so a strip 270 pixels wide gives
    // ten. The pictures are copied, which is why the strip can be deleted right after.
    if (list != nullptr) ImageList_AddMasked(list, strip, RGB(255, 0, 255));
    ::DeleteObject(strip);
    return list;
  }();
  return icons;
}

tagRoomIdentity CRoomPage::IdentityOf(const tagRoomPageSetup& setup) {
  tagRoomIdentity identity = {};
  identity.dwUserID = setup.dwUserID;
  std::memcpy(identity.szPasswordDigest, setup.szPasswordDigest, sizeof(identity.szPasswordDigest));
  identity.serial = setup.serial;
  identity.dwServerAddr = setup.server.dwServerAddr;
  identity.wServerPort = setup.server.wServerPort;
  identity.wKindID = setup.kind.wKindID;
  identity.wServerID = setup.server.wServerID;
  gbk::CopyToField(identity.szKindName, setup.kind.szKindName);
  gbk::CopyToField(identity.szServerName, setup.server.szServerName);
  // A plain copy of as many bytes as the target holds, so the source field must be at least that
  // long. The last byte is set to NUL by hand because the copy may have filled the whole field.
  std::memcpy(identity.szProgram, setup.kind.szProcessName, sizeof(identity.szProgram));
  identity.szProgram[sizeof(identity.szProgram) - 1] = '\0';
  return identity;
}

// Members are built in the order the class declares them, whatever the order here. channel_ asks
// model_ for its roster while it is being built, so model_ must be declared before it. model_ in
// turn receives the address of a channel that does not exist yet and may store it but not call it
// in its constructor.
CRoomPage::CRoomPage(const tagRoomPageSetup& setup, HWND frame, IFrameShell* shell)
    : CDialog(IDD_ROOM_PAGE),
      setup_(setup),
      frame_(frame),
      shell_(shell),
      sink_(*this),
      socketLoader_(IID_ITcpConnection, VER_TCP_CONNECTION, "CreateTCPSocket", "Sonteral"),
      host_(setup.lobbyFolder),
      gridRepaints_(&gridWnd_, [this] { ChangesPending(); }),
      rows_(setup.dwUserID),
      model_(CRoomModel::tagPorts{this, this, this, &channel_, this, &gridRepaints_}, IdentityOf(setup), setup.options),
      channel_(host_, *this, model_.GetRoster()),
      channelSink_(channel_) {
  gridWnd_.AttachGrid(&model_.GetGrid());
  channel_.SetOwnUserID(setup.dwUserID);
}

CRoomPage::~CRoomPage() {
  // Set before anything is taken down: no further build step runs, and a change reported from now
  // on is shown directly instead of being posted to a window about to go. CloseRoomPage may have
  // done most of these steps already, so each of them has to bear being repeated. The component is
  // unloaded last, after its connection was closed.
  closing_ = true;
  if (connection_ != nullptr) connection_->Close();
  channel_.StopGameClient();
  channel_.Detach();
  mapping_.Close();
  if (m_hWnd != nullptr) DestroyWindow();
  socketLoader_.UnloadComponent();
}

// On false the page is left half made, and the caller has to delete it; the destructor copes with
// whichever parts are there.
bool CRoomPage::InitRoomPage() {
  // Registers the rich edit window class. Without it the chat output control could not be made
  // from the template.
  LoadLibraryW(L"riched20.dll");
  // The page is hidden until the room's logon ends: only the grid is made now, the controls
  // follow in short steps from the message loop while the connection logs on.
  if (!CreateInSteps(frame_, 0)) return false;
  // When the first step cannot be posted, no later one would follow, so the template controls are
  // all made here.
  if (!::PostMessageW(m_hWnd, WM_ROOM_BUILD_STEP, 0, 0)) BuildShownPage();
  if (!socketLoader_.LoadComponent()) return false;
  auto* connection = socketLoader_.Get<ITcpConnection>();
  // connection_ is set only once the sink is in place, so a connection that is not null is one
  // that reports to this page.
  if (connection == nullptr || !connection->SetSink(static_cast<IUnknownEx*>(&sink_))) return false;
  connection_ = connection;
  // The mapping is given the page's window handle, so this has to come after CreateInSteps.
  if (!mapping_.Create(setup_.server.dwServerAddr, setup_.server.wServerPort, frame_, m_hWnd)) return false;
  channel_.Attach(mapping_.Block(), mapping_.Token());
  gridWnd_.SetFaceResource(setup_.faces);
  UpdateClientInfo();
  return true;
}

// Hands the room's data to the channel for the game client. It runs once when the page is made,
// with what the model knows then, and again after a config message, since server type, chair count
// and room config are read from the model.
void CRoomPage::UpdateClientInfo() {
  tagClientRoomInfo info = {};
  std::memcpy(info.szProgram, setup_.kind.szProcessName, sizeof(info.szProgram));
  info.szProgram[sizeof(info.szProgram) - 1] = '\0';
  info.wKindID = setup_.kind.wKindID;
  info.wServerID = setup_.server.wServerID;
  info.wServerType = model_.GetServerType();
  info.wChairCount = model_.GetGrid().GetChairCount();
  info.cbHideUserInfo = model_.GetHideUserInfo() == 1 ? 1 : 0;
  info.dwRoomConfig = model_.GetConfigValue();
  gbk::CopyToField(info.szKindName, setup_.kind.szKindName);
  gbk::CopyToField(info.szServerName, setup_.server.szServerName);
  channel_.SetRoomInfo(info);
}

bool CRoomPage::OnInitDialog() {
  channelTap_.Attach(m_hWnd, &CRoomPage::ChannelMessage, this);
  // Controls the dialog made at once (all of them, when its template could not be read in steps).
  for (HWND control = ::GetWindow(m_hWnd, GW_CHILD); control != nullptr; control = ::GetWindow(control, GW_HWNDNEXT))
    OnControlMade(control);
  // The grid first: the table skin, the grid's repaints and chair flashes go to it.
  gridWnd_.CreateTableGrid(m_hWnd);
  RECT client;
  GetClientRect(m_hWnd, &client);
  // The controls set up above were not placed yet: LayoutControls does nothing until the grid has
  // its window. This full pass puts them in place.
  LayoutControls(client.right, client.bottom);
  return false;
}

// Sets up one control as soon as it exists, whichever route made it, and then puts it in its
// place. Other controls may not exist yet, so nothing here may depend on them.
void CRoomPage::OnControlMade(HWND control) {
  switch (::GetDlgCtrlID(control)) {
    case IDC_ROOM_USER_LIST:
      ListView_SetExtendedListViewStyle(control, LVS_EX_FULLROWSELECT);
      ListView_SetTextColor(control, RGB(0x0A, 0x0A, 0x0A));
      ListView_SetBkColor(control, RGB(255, 255, 255));
      ListView_SetTextBkColor(control, RGB(255, 255, 255));
      if (HIMAGELIST icons = StatusIcons()) ListView_SetImageList(control, icons, LVSIL_SMALL);
      break;
    case IDC_ROOM_CHAT_OUTPUT:
      ::SendMessageW(control, EM_SETBKGNDCOLOR, 0, RGB(255, 255, 255));
      // Received text is only ever shown as text.
      ::SendMessageW(control, EM_SETTEXTMODE, TM_PLAINTEXT | TM_MULTILEVELUNDO | TM_MULTICODEPAGE, 0);
      break;
    case IDC_ROOM_CHAT_INPUT:
      ::SendMessageW(control, CB_LIMITTEXT, 127, 0);
      for (const char* phrase : kPhrases)
        ::SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(winui::GbkToWide(phrase).c_str()));
      break;
    // Item data 0 stands for everybody. OnCommand turns it into a null chat target, and
    // OnUserDeleted never removes the entry at index 0.
    case IDC_ROOM_CHAT_TARGET: {
      const LRESULT all =
          ::SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(winui::GbkToWide("所有人").c_str()));
      ::SendMessageW(control, CB_SETITEMDATA, WPARAM(all), 0);
      ::SendMessageW(control, CB_SETCURSEL, WPARAM(all), 0);
      break;
    }
    default: break;
  }
  PlaceControl(control);
}

bool CRoomPage::MakeGiftButton() {
  // The prop bar: a button per gift, hidden until the room's gift table names the gift.
  if (giftsMade_ >= RS_GIFT_COUNT) return false;
  // Counts tries, not buttons: one that cannot be made is not tried again, and the steps still
  // come to an end. The return value likewise says that a step was taken. With giftsMade_ at 3,
  // the button gets the id IDC_ROOM_GIFT_FIRST + 3, from which OnCommand works out the gift index
  // again.
  const WORD i = giftsMade_++;
  HWND button = CreateWindowExW(0, L"BUTTON", winui::GbkToWide(GiftShortName(i)).c_str(),
                                WS_CHILD | BS_PUSHBUTTON | WS_TABSTOP, 0, 0, 10, 10, m_hWnd,
                                reinterpret_cast<HMENU>(INT_PTR(IDC_ROOM_GIFT_FIRST + i)), nullptr, nullptr);
  if (button != nullptr) {
    ::SendMessageW(button, WM_SETFONT, ::SendMessageW(m_hWnd, WM_GETFONT, 0, 0), FALSE);
    PlaceControl(button);
  }
  return true;
}

void CRoomPage::MakeTooltips() {
  // The buttons' tooltips; the control watches the buttons' mouse messages itself.
  tooltipsMade_ = true;
  // tooltipsMade_ is already set, so a tooltip window that cannot be made is not tried again at
  // each build step.
  HWND tooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, nullptr, nullptr);
  if (tooltip == nullptr) return;
  static const struct {
    int id;
    const char* tip;
  } kTips[] = {{IDC_ROOM_AUTO_SEAT, "自动寻找游戏位置"}, {IDC_ROOM_SEND, "发送"},      {IDC_ROOM_EMOTICON, "表情"},
               {IDC_ROOM_COLOUR, "颜色"},                {IDC_ROOM_CLEAR, "清屏"},     {IDC_ROOM_FIND, "查找用户"},
               {IDC_ROOM_LEAVE, "退出房间"},             {IDC_ROOM_BUGLE, "小喇叭"}};
  for (const auto& tip : kTips) {
    // The tooltip control copies the text when the tool is added, so this string may end with the
    // loop pass.
    std::wstring text = winui::GbkToWide(tip.tip);
    TOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = m_hWnd;
    // With TTF_IDISHWND the id is the button's window handle, not its control id.
    info.uId = reinterpret_cast<UINT_PTR>(Item(tip.id));
    info.lpszText = text.data();
    ::SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  }
}

// Does one kind of work per call and returns whether more is left. WindowProc posts the next step
// only then, so other messages get their turn between two steps.
bool CRoomPage::BuildStep() {
  // As many template controls as fit in a few milliseconds, so no step holds the loop long;
  // then the room comes forward if it asked to, then the hidden gift buttons, a few a step,
  // then the tooltips.
  if (ControlsLeft() > 0) {
    const DWORD start = ::GetTickCount();
    // The time is looked at before each control, not during it, so one slow control can run past
    // the slice. The difference is unsigned and stays right when the tick count wraps round.
    while (ControlsLeft() > 0 && ::GetTickCount() - start < kBuildSliceMs)
      if (HWND control = MakeNextControl()) OnControlMade(control);
  } else if (activatePending_) {
    activatePending_ = false;
    if (shell_ != nullptr) shell_->BringRoomForward(this);
  } else if (giftsMade_ < RS_GIFT_COUNT) {
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < kBuildSliceMs && MakeGiftButton()) {
    }
  } else if (!tooltipsMade_) {
    MakeTooltips();
  }
  return ControlsLeft() > 0 || activatePending_ || giftsMade_ < RS_GIFT_COUNT || !tooltipsMade_;
}

// Makes the remaining template controls in one go, for a page about to be seen. Gift buttons and
// tooltips are left out, as neither shows at that moment.
void CRoomPage::BuildShownPage() {
  while (ControlsLeft() > 0)
    if (HWND control = MakeNextControl()) OnControlMade(control);
}

// Like GetDlgItem, but makes a control that is still to come. The steps run in their usual order
// until the id turns up, each control set up and placed on the way. An id that belongs to neither
// the template nor the gifts makes everything that is left and then gives null.
HWND CRoomPage::Item(int id) {
  HWND item = ::GetDlgItem(m_hWnd, id);
  if (item != nullptr || m_hWnd == nullptr) return item;
  // Asked for before its step came: the steps up to it run now.
  while (item == nullptr && (ControlsLeft() > 0 || giftsMade_ < RS_GIFT_COUNT)) {
    if (ControlsLeft() > 0) {
      if (HWND control = MakeNextControl()) OnControlMade(control);
    } else {
      MakeGiftButton();
    }
    item = ::GetDlgItem(m_hWnd, id);
  }
  return item;
}

void CRoomPage::PlaceControl(HWND control) {
  RECT client;
  if (control == nullptr || !::GetClientRect(m_hWnd, &client)) return;
  LayoutControls(client.right, client.bottom, control);
}

// Works out the place of each child from the page's size. With only given, the same sums run but
// move lets just that window through, so a control made late lands where a full layout would have
// put it.
void CRoomPage::LayoutControls(int cx, int cy, HWND only) {
  if (cx <= 0 || cy <= 0 || !gridWnd_.IsWindow()) return;
  // At 1000 pixels the right side takes 300 and split is 700. From 600 pixels down it takes a
  // third: 480 gives 160 on the right and split at 320.
  const int right = cx > kRightWidth * 2 ? kRightWidth : cx / 3;
  const int split = cx - right;
  // The children move in one batch: a move with its own repaint per child costs a round trip
  // to the window system each, with the page repainted under every one.
  struct tagPlace {
    HWND hwnd;
    int x, y, w, h;
  };
  // With eleven gift buttons the code below places 26 windows. move silently leaves out whatever
  // does not fit, so the array has to grow with the layout.
  tagPlace places[40];
  int count = 0;
  auto move = [&](HWND hwnd, int x, int y, int w, int h) {
    if (hwnd != nullptr && (only == nullptr || hwnd == only) && count < int(std::size(places)))
      places[count++] = {hwnd, x, y, w > 0 ? w : 0, h > 0 ? h : 0};
  };
  // GetDlgItem and not Item: a layout must not force controls to be made early. One that is
  // missing gives null, is skipped by move, and is placed by PlaceControl once it exists.
  auto place = [&](int id, int x, int y, int w, int h) { move(GetDlgItem(id), x, y, w, h); };
  place(IDC_ROOM_FIND, split - 210, 2, 60, 22);
  place(IDC_ROOM_AUTO_SEAT, split - 140, 2, 60, 22);
  place(IDC_ROOM_LEAVE, split - 70, 2, 60, 22);
  move(gridWnd_, 0, kTitleHeight, split - 6, cy - kTitleHeight);
  place(IDC_ROOM_SPLITTER_V, split - 6, 0, 6, cy);
  const int listHeight = cy * 2 / 5;
  place(IDC_ROOM_USER_LIST, split, 0, right, listHeight);
  place(IDC_ROOM_SPLITTER_H, split, listHeight, right, 4);
  const int giftWidth = right / RS_GIFT_COUNT;
  for (WORD i = 0; i < RS_GIFT_COUNT; ++i)
    place(IDC_ROOM_GIFT_FIRST + i, split + i * giftWidth, listHeight + 4, giftWidth, kGiftBarHeight);
  // With a page 700 high the list takes 280, the splitter ends at 284, the gift bar at 308, and
  // the chat output gets 700 - 308 - 58 = 334, down to 642. The small buttons follow at 646 and
  // the input row at 670.
  const int chatTop = listHeight + 4 + kGiftBarHeight;
  place(IDC_ROOM_CHAT_OUTPUT, split, chatTop, right, cy - chatTop - 58);
  const int smallY = cy - 54;
  place(IDC_ROOM_EMOTICON, split, smallY, 40, 20);
  place(IDC_ROOM_COLOUR, split + 42, smallY, 40, 20);
  place(IDC_ROOM_CLEAR, split + 84, smallY, 40, 20);
  place(IDC_ROOM_BUGLE, split + 126, smallY, 40, 20);
  const int rowY = cy - 30;
  // The height of a drop-down combo box covers its opened list as well, hence 200 in a row of
  // about 22.
  place(IDC_ROOM_CHAT_TARGET, split, rowY, 70, 200);
  place(IDC_ROOM_CHAT_INPUT, split + 72, rowY, right - 72 - 52, 200);
  place(IDC_ROOM_SEND, cx - 50, rowY, 48, 22);
  if (only != nullptr) {
    // A control made after the page was laid out goes straight to its place.
    if (count == 1)
      ::SetWindowPos(places[0].hwnd, nullptr, places[0].x, places[0].y, places[0].w, places[0].h,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  HDWP defer = BeginDeferWindowPos(count);
  // DeferWindowPos returns a new handle each time and null on failure, so the result must be
  // carried on and the loop stops at the first failure.
  for (int i = 0; i < count && defer != nullptr; ++i)
    defer = DeferWindowPos(defer, places[i].hwnd, nullptr, places[i].x, places[i].y, places[i].w, places[i].h,
                           SWP_NOZORDER | SWP_NOACTIVATE);
  if (defer != nullptr && EndDeferWindowPos(defer)) return;
  // A batch that could not be made is dropped whole: each child moves on its own then.
  for (int i = 0; i < count; ++i)
    MoveWindow(places[i].hwnd, places[i].x, places[i].y, places[i].w, places[i].h, TRUE);
}

void CRoomPage::OnSize(UINT, int width, int height) { LayoutControls(width, height); }

void CRoomPage::OnPaint(CPaintDC& dc) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  RECT title{0, 0, client.right > kRightWidth ? client.right - kRightWidth : client.right, kTitleHeight};
  FillRect(dc, &title, GetSysColorBrush(COLOR_BTNFACE));
  char text[160];
  model_.FormatTitle(text, sizeof(text));
  title.left = 10;
  title.top = 5;
  // Keeps the text clear of the three buttons in the strip: on a page wider than 600 the first of
  // them starts 210 pixels left of the strip's end, so the text stops 8 pixels before it. On a
  // strip of 218 or less the text gets no width at all.
  title.right = title.right > 218 ? title.right - 218 : title.left;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kTitleColour);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  DrawTextW(dc, winui::GbkToWide(text).c_str(), -1, &title, DT_SINGLELINE | DT_LEFT | DT_END_ELLIPSIS);
  SelectObject(dc, old);
}

void CRoomPage::RepaintTitle() {
  titleChanged_ = true;
  ChangesPending();
}

// Asks for one ShowChanges however many changes come in. Callers set their own mark first and then
// call this, because the changes may be shown before it returns.
void CRoomPage::ChangesPending() {
  if (changesPosted_ || showTimer_) return;
  // Without the window (being made, or gone) nothing waits: the changes are shown now.
  if (m_hWnd == nullptr || closing_) {
    ShowChanges();
    return;
  }
  // The first change after a quiet spell is shown as soon as the messages at hand are handled;
  // in a burst, at most once a kShowInterval, since every new item count costs the list a
  // redraw of its scroll bars.
  const DWORD since = ::GetTickCount() - lastShown_;
  // Waits just for the rest of the interval: were it 100 ms and the last showing 30 ms ago, the
  // timer would run 70. shownOnce_ keeps the starting value of lastShown_ from counting as a
  // showing. If the timer cannot be set, the message below takes its place.
  if (shownOnce_ && since < kShowInterval &&
      ::SetTimer(m_hWnd, kShowTimer, kShowInterval - since, nullptr) != 0) {
    showTimer_ = true;
    return;
  }
  // With neither message nor timer on its way the marked changes would stay unseen, so they are
  // shown here.
  if (!::PostMessageW(m_hWnd, WM_ROOM_SHOW_CHANGES, 0, 0)) {
    ShowChanges();
    return;
  }
  changesPosted_ = true;
}

void CRoomPage::ShowChanges() {
  // Cleared before any drawing, so a change reported meanwhile asks for a showing of its own
  // instead of being taken for part of this one.
  changesPosted_ = false;
  // A window timer goes on firing until it is killed, and this one is wanted once.
  if (showTimer_) {
    ::KillTimer(m_hWnd, kShowTimer);
    showTimer_ = false;
  }
  lastShown_ = ::GetTickCount();
  shownOnce_ = true;
  if (m_hWnd == nullptr) {
    gridRepaints_.Flush();
    return;
  }
  // The two marks differ: added or changed users need the sort, while a removed row or new columns
  // leave the order alone and need only the new count and a redraw.
  if (sortPending_ || rowsChanged_) {
    // Each arrival or change sorts the list by the first column: one sort for the batch.
    if (sortPending_ && model_.GetColumnCount() > 0) rows_.Apply(model_.GetColumns()[0].wColumnID, sortDirection_);
    sortPending_ = rowsChanged_ = false;
    ShowUserRows();
  }
  if (titleChanged_) {
    titleChanged_ = false;
    RECT title{0, 0, 2000, kTitleHeight};
    InvalidateRect(m_hWnd, &title, TRUE);
  }
  gridRepaints_.Flush();
}

void CRoomPage::ShowUserRows() {
  HWND list = Item(IDC_ROOM_USER_LIST);
  if (list == nullptr) return;
  // The count without scrolling; the rows shown are drawn again, since the order moved.
  ::SendMessageW(list, LVM_SETITEMCOUNT, WPARAM(rows_.GetCount()), LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
  // The selection stays with its user wherever the row went.
  const int selectedRow = int(::SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
  const int userRow = rows_.RowOf(selected_);
  if (userRow != selectedRow) {
    // The list marks rows by number, not by user: if the selected user moves from row 2 to row 5,
    // the mark is still on row 2. The calls below set it right and make the list send
    // LVN_ITEMCHANGED; without this flag OnNotify would take those for the user's own choice and
    // overwrite selected_.
    keepSelection_ = true;
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // A negative row means the selected user has no row now. Item -1 then addresses all rows at
    // once, which clears the mark wherever it is.
    if (userRow >= 0) {
      state.state = LVIS_SELECTED | LVIS_FOCUSED;
      ::SendMessageW(list, LVM_SETITEMSTATE, WPARAM(userRow), reinterpret_cast<LPARAM>(&state));
    } else {
      ::SendMessageW(list, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&state));
    }
    keepSelection_ = false;
  }
  InvalidateRect(list, nullptr, FALSE);
}

bool CRoomPage::OnCommand(WORD id, WORD code, HWND control) {
  switch (id) {
    case IDC_ROOM_SEND:
    // The dialog manager turns Enter into IDOK when no default button takes it, so Enter sends the
    // line like the button does.
    case IDOK: SendChatInput(); return true;
    case IDC_ROOM_AUTO_SEAT: model_.OnAutoSeat(); return true;
    case IDM_USER_WHISPER: case IDM_USER_COPY_NAME: case IDM_USER_CHAT_WITH: case IDM_USER_CHAT_ALL:
    case IDM_USER_SHOW_PLACE: case IDM_USER_INVITE: case IDM_USER_SEARCH: case IDM_USER_FRIEND: case IDM_USER_DETEST:
    case IDM_USER_RIGHTS: case IDM_ROOM_SYSTEM_MESSAGE: case IDM_ROOM_OPTIONS: case IDM_USER_WARNING:
    case IDM_USER_LOOKUP_IP: case IDM_USER_KICK: case IDM_USER_FREEZE:
      OnUserMenuCommand(id);
      return true;
    case IDC_ROOM_LEAVE: CloseRoom(); return true;
    case IDC_ROOM_BUGLE: SendBugle(); return true;
    case IDC_ROOM_EMOTICON: ShowExpressions(); return true;
    case IDC_ROOM_CLEAR: SetDlgItemText(IDC_ROOM_CHAT_OUTPUT, ""); return true;
    case IDC_ROOM_COLOUR: {
      // The own chat colour for the lines this room sends.
      static COLORREF custom[16] = {};
      // This copy only gives the chooser its starting colour; cancelling leaves setup_.options as
      // it was. The custom colours are static, so all rooms share them until the program ends.
      tagRoomOptions options = setup_.options;
      CHOOSECOLORW choose{};
      choose.lStructSize = sizeof(choose);
      choose.hwndOwner = m_hWnd;
      choose.rgbResult = options.crChat;
      choose.lpCustColors = custom;
      choose.Flags = CC_FULLOPEN | CC_RGBINIT;
      if (ChooseColorW(&choose)) {
        // Kept in the options store too, so a later reload of the options does not undo it.
        setup_.options.crChat = choose.rgbResult;
        if (setup_.settings != nullptr) setup_.settings->m_crChatTX = choose.rgbResult;
        model_.SetOptions(setup_.options);
      }
      return true;
    }
    case IDC_ROOM_CHAT_TARGET:
      if (code == CBN_SELCHANGE) {
        HWND combo = Item(IDC_ROOM_CHAT_TARGET);
        const LRESULT sel = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
        // No selection counts as 0, the same as the entry for everybody, and the model then gets a
        // null target.
        const DWORD userId = sel < 0 ? 0 : DWORD(::SendMessageW(combo, CB_GETITEMDATA, WPARAM(sel), 0));
        model_.SetChatTarget(userId != 0 ? model_.GetRoster().SearchUserByUserID(userId) : nullptr);
      }
      return true;
    case IDCANCEL: return true;  // a child page: Escape closes nothing
    default:
      if (id >= IDC_ROOM_GIFT_FIRST && id <= IDC_ROOM_GIFT_LAST) {
        // The gift buttons have consecutive ids in gift order, so the distance from the first id
        // is the gift's index.
        GiveGift(WORD(id - IDC_ROOM_GIFT_FIRST));
        return true;
      }
      return CDialog::OnCommand(id, code, control);
  }
}

void CRoomPage::GiveGift(WORD giftIndex) {
  // The gift goes to the user selected in the list, not to the chat target. OnUserDeleted clears
  // selected_ when that user leaves, so the pointer used below belongs to a user still in the
  // list.
  if (selected_ == nullptr) {
    ShowMessage("请先在用户列表中选择赠送对象！");
    return;
  }
  switch (model_.SendGift(selected_->GetUserID(), giftIndex, 1)) {
    case enGiftSend::Self: ShowMessage("不能给自己赠送礼物！"); return;
    case enGiftSend::PeerGone: ShowMessage(RS_TEXT_MENU_USER_GONE); return;
    default: return;
  }
}

void CRoomPage::ShowExpressions() {
  if (!expressions_.CreateExpression(m_hWnd)) return;
  // Right-aligned with the button, its bottom on the button's top.
  RECT button;
  ::GetWindowRect(Item(IDC_ROOM_EMOTICON), &button);
  expressions_.ShowAt(POINT{button.right, button.top}, true);
}

void CRoomPage::OnExpressionPicked(int index) {
  HWND input = Item(IDC_ROOM_CHAT_INPUT);
  // The same 127 limit as the input box and SendChatInput, so picking expressions cannot build a
  // line longer than one that could be typed.
  const std::string text = AppendExpression(GetDlgItemText(IDC_ROOM_CHAT_INPUT), index, 127);
  SetDlgItemText(IDC_ROOM_CHAT_INPUT, text.c_str());
  ::SetFocus(input);
  ::SendMessageW(input, CB_SETEDITSEL, 0, MAKELPARAM(0xFFFF, 0xFFFF));
}

void CRoomPage::SendBugle() {
  // Only with a connection: the line goes through it.
  if (connection_ == nullptr || model_.GetStatus() != ROOM_STATUS_SERVING) return;
  CBugleDialog dialog;
  if (dialog.DoModal(m_hWnd) != IDOK) return;
  if (model_.SendBugle(dialog.Text().c_str()) == enBugleSend::Illegal) SystemLine(RS_TEXT_WHISPER_ILLEGAL);
}

void CRoomPage::OnGiftRecord(const tagFlowerInfo& record) {
  // The bar knows the eleven gifts; an index beyond them is not kept.
  if (record.dwIndex >= RS_GIFT_COUNT) return;
  // A later record for the same gift replaces the earlier one; the button is shown on the first
  // alone.
  gifts_[record.dwIndex] = record;
  if (!giftShown_[record.dwIndex]) {
    giftShown_[record.dwIndex] = true;
    if (HWND button = Item(IDC_ROOM_GIFT_FIRST + int(record.dwIndex))) ::ShowWindow(button, SW_SHOW);
  }
}

// Keeps one record per index. A known index is overwritten in place, even when the list is full; a
// new one is added while fewer than kPropsKept are held and dropped after that.
void CRoomPage::OnPropRecord(const tagPropertyInfo& record) {
  for (tagPropertyInfo& kept : props_)
    if (kept.dwIndex == record.dwIndex) {
      kept = record;
      return;
    }
  if (props_.size() < kPropsKept) props_.push_back(record);
}

void CRoomPage::PlayBugleSound() {
  HMODULE module = ::GetModuleHandleW(nullptr);
  HRSRC found = ::FindResourceW(module, L"BUGLE", L"WAVE");
  HGLOBAL loaded = found != nullptr ? ::LoadResource(module, found) : nullptr;
  const void* wave = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  // The resource stays mapped for the program's life, as an asynchronous play from memory needs.
  if (wave != nullptr) ::PlaySoundW(static_cast<LPCWSTR>(wave), nullptr, SND_MEMORY | SND_NODEFAULT | SND_ASYNC);
}

void CRoomPage::SendChatInput() {
  std::string text = GetDlgItemText(IDC_ROOM_CHAT_INPUT);
  if (text.size() > 127) text.resize(127);
  // The box is emptied only when the line went out; a refused line stays there to be changed.
  if (model_.SendChatLine(text.c_str()) == enChatSend::Sent) SetDlgItemText(IDC_ROOM_CHAT_INPUT, "");
  SetFocus(Item(IDC_ROOM_CHAT_INPUT));
}

// Looks at the window's messages ahead of the page. False lets the message go on as usual; true
// means it is dealt with and result holds what the sender gets back, TRUE only if the channel took
// the data.
bool CRoomPage::ChannelMessage(void* page, HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (msg != WM_COPYDATA) return false;
  auto* self = static_cast<CRoomPage*>(page);
  *result = self->channelSink_.OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam))
                ? TRUE
                : FALSE;
  return true;
}

LRESULT CRoomPage::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COPYDATA: {  // only when the tap could not be set
      const bool taken = channelSink_.OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
      // A dialog procedure's own return value says only whether the message was handled. The
      // answer the sender sees has to be stored in DWLP_MSGRESULT.
      SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, taken ? TRUE : FALSE);
      return taken ? TRUE : FALSE;
    }
    case WM_ERASEBKGND: return FALSE;
    case WM_ROOM_SHOW_CHANGES: ShowChanges(); return TRUE;
    // The next step is posted after this one is done, so messages already waiting are handled
    // first. Once the page is closing the chain ends.
    case WM_ROOM_BUILD_STEP:
      if (!closing_ && BuildStep()) ::PostMessageW(m_hWnd, WM_ROOM_BUILD_STEP, 0, 0);
      return TRUE;
    // This message comes before the window is shown, so the controls made here are there when the
    // page appears.
    case WM_WINDOWPOSCHANGING:
      // However the page comes to be shown, it shows whole.
      if (lParam != 0 && (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW)) BuildShownPage();
      break;
    case WM_EXPRESSION_PICK: OnExpressionPicked(int(wParam)); return TRUE;
    case WM_TIMER:
      if (wParam != kShowTimer) break;
      ShowChanges();
      return TRUE;
    default: break;
  }
  return CDialog::WindowProc(msg, wParam, lParam);
}

// ---- Connection -----------------------------------------------------------------------------

void* CRoomPage::CSocketSink::QueryInterface(const GUID& iid, DWORD version) {
  // Each pointer is cast to the interface asked for before it becomes a void pointer: with several
  // bases their addresses can differ, and the caller reads the pointer as exactly that interface.
  if (InterfaceMatches(iid, version, IID_ISocketEvents, VER_SOCKET_EVENTS)) return static_cast<ISocketEvents*>(this);
  if (AsksForUnknown(iid, version)) return static_cast<IUnknownEx*>(this);
  return nullptr;
}

bool CRoomPage::CSocketSink::OnRead(DWORD command, const void* data, WORD size, IUnknownEx*) {
  // The command packs both numbers: 0x00020001 is main 1 and sub 2.
  const WORD main = LOWORD(command), sub = HIWORD(command);
  const bool result = page_.model_.OnSocketRead(main, sub, data, size);
  // Only after the model has read the message, since the info for the game client is taken from
  // the model's config.
  if (main == RS_GROUP_CONFIG) page_.UpdateClientInfo();
  return result;
}

// The component answers 0 for success, which becomes true here; without a connection the answer is
// false.
bool CRoomPage::Connect(DWORD address, WORD port) { return connection_ != nullptr && connection_->Connect(address, port) == 0; }

bool CRoomPage::Send(WORD main, WORD sub, const void* body, WORD size) {
  return connection_ != nullptr && connection_->Send(main, sub, body, size);
}

void CRoomPage::Close() {
  if (connection_ != nullptr) connection_->Close();
}

void CRoomPage::ReloadRoomOptions() {
  if (setup_.settings == nullptr) return;
  // Built from the same three sources as in MakeRoomPage, this time with the settings as they are
  // now.
  setup_.options = RoomOptionsFrom(*setup_.settings, setup_.kindRules, setup_.serverSettings);
  model_.SetOptions(setup_.options);
  // After SetOptions, so the seat rules that go out come from the new options.
  model_.ResendSeatRules();
}

// Shuts the room down but leaves the object and its hidden window in place; the destructor ends
// them later. closing_ makes a second call, or one that comes back in from a step below, do
// nothing.
void CRoomPage::CloseRoomPage() {
  if (closing_) return;
  closing_ = true;
  // The component reports nothing for a close of its own: the room stops its client itself.
  if (connection_ != nullptr) connection_->Close();
  model_.OnSocketShut(RS_SHUT_BY_LOBBY);
  channel_.StopGameClient();
  channel_.Detach();
  mapping_.Close();
  if (m_hWnd != nullptr) ShowWindow(SW_HIDE);
}

// ---- View -----------------------------------------------------------------------------------

void CRoomPage::ShowMessage(const char* text) {
  winui::ShowMessageBox(m_hWnd, text, setup_.server.szServerName, MB_OK | MB_ICONINFORMATION);
}

bool CRoomPage::AskYesNo(const char* text) {
  return winui::ShowMessageBox(m_hWnd, text, setup_.server.szServerName, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool CRoomPage::AskTablePassword(char* buffer, WORD size) {
  CTablePasswordDialog dialog(buffer, size);
  return dialog.DoModal(m_hWnd) == IDOK;
}

void CRoomPage::HideWaitWindow() { StatusHolder().HideWaitStatus(static_cast<IFrameRoom*>(this)); }

void CRoomPage::ActivateRoom() {
  // A page still being made comes forward after its last step, in a message of its own.
  if (ControlsLeft() > 0) {
    activatePending_ = true;
    return;
  }
  if (shell_ != nullptr) shell_->BringRoomForward(this);
}

void CRoomPage::CloseRoom() {
  // Later: the room may be inside its own connection's event.
  if (closeAsked_ || closing_) return;
  // One request is enough: later calls return above. The message carries the IFrameRoom base
  // pointer, whose address can differ from that of the page, so the frame must cast it back to
  // IFrameRoom and nothing else.
  closeAsked_ = true;
  ::PostMessageW(frame_, WM_CLOSE_ROOM, reinterpret_cast<WPARAM>(static_cast<IFrameRoom*>(this)), 0);
}

void CRoomPage::DownloadGameClient() {
  if (shell_ != nullptr) shell_->FetchGameClient(setup_.kind.szKindName, setup_.kind.wKindID);
}

// If the skin cannot be loaded, the geometry in use stays. The grid is resized by hand because a
// new geometry leaves the window's size alone, and so no size message would come to have the
// tables arranged again.
bool CRoomPage::LoadTableSkin(const char* folder, tagTableGeometry* geometry) {
  if (!gridWnd_.Skin().LoadTableSkin(setup_.lobbyFolder.c_str(), folder, geometry)) return false;
  gridWnd_.SetGeometry(*geometry);
  RECT client;
  GetClientRect(gridWnd_, &client);
  model_.GetGrid().Resize(client.right, client.bottom);
  return true;
}

void CRoomPage::SetListColumns(const tagListColumn* columns, WORD count) {
  HWND list = Item(IDC_ROOM_USER_LIST);
  if (list == nullptr) return;
  ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  // Deletes the first column until none is left and the call fails.
  while (ListView_DeleteColumn(list, 0)) {
  }
  for (WORD i = 0; i < count && i < 31; ++i) {
    // The title may fill its field without a NUL, so its length is looked for within the field
    // alone.
    std::wstring title = winui::GbkToWide(std::string(columns[i].szTitle, strnlen(columns[i].szTitle, sizeof(columns[i].szTitle))));
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.cx = columns[i].wWidth;
    column.pszText = title.data();
    ::SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  // The rows' cells follow the new columns.
  rowsChanged_ = true;
  ChangesPending();
}

void CRoomPage::OnUserAdded(IUserEntry* user) {
  // Until the room has sent its columns there is nothing to sort by or to show, so the user is not
  // taken into the rows here.
  if (user == nullptr || model_.GetColumnCount() == 0) return;
  // A user who has a row already gets it refreshed.
  if (rows_.Add(user) || rows_.Touch(user)) {
    sortPending_ = true;
    ChangesPending();
  }
  RepaintTitle();
}

void CRoomPage::OnUserUpdated(IUserEntry* user) {
  if (!rows_.Touch(user)) return;
  sortPending_ = true;
  ChangesPending();
}

void CRoomPage::OnUserDeleted(IUserEntry* user) {
  // At once: the item goes back to the pool when this returns.
  if (rows_.Remove(user)) {
    // selected_ is a bare pointer to the user's entry and would point at a reused one after this
    // returns.
    if (user == selected_) selected_ = nullptr;
    rowsChanged_ = true;
    ChangesPending();
  }
  if (user != nullptr) {
    HWND combo = Item(IDC_ROOM_CHAT_TARGET);
    const int n = int(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
    // Runs from the end so that a deleted entry does not shift those still to be looked at, and
    // stops before index 0, the entry for everybody.
    for (int i = n - 1; i > 0; --i)
      if (DWORD(::SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0)) == user->GetUserID()) {
        // If the one who leaves is the chosen target, the choice moves to everybody first;
        // deleting the chosen entry would leave the box with none.
        if (::SendMessageW(combo, CB_GETCURSEL, 0, 0) == i) ::SendMessageW(combo, CB_SETCURSEL, 0, 0);
        ::SendMessageW(combo, CB_DELETESTRING, WPARAM(i), 0);
      }
  }
  RepaintTitle();
}

// The list holds no texts of its own and asks for a cell when it draws it, so the answer comes
// straight from the user's record at that moment. Picture and text are asked for by separate mask
// bits, and one request can carry both.
void CRoomPage::UserCellText(NMLVDISPINFOW* info) {
  LVITEMW& item = info->item;
  if ((item.mask & LVIF_IMAGE) && item.iSubItem == 0) {
    IUserEntry* pictured = rows_.RowAt(item.iItem);
    item.iImage = pictured != nullptr ? UserIconIndex(*pictured->GetUserRecord()) : 0;
  }
  if (!(item.mask & LVIF_TEXT) || item.pszText == nullptr || item.cchTextMax <= 0) return;
  // Emptied first, so each early return below leaves a blank cell and not whatever was in the
  // buffer.
  item.pszText[0] = L'\0';
  // Rows the list asks for before a batch is shown may lie beyond the rows left.
  IUserEntry* user = rows_.RowAt(item.iItem);
  if (user == nullptr || item.iSubItem < 0 || item.iSubItem >= model_.GetColumnCount()) return;
  const std::wstring text =
      winui::GbkToWide(UserListCellText(model_.GetColumns()[item.iSubItem].wColumnID, *user->GetUserRecord(), &titles_));
  // cchTextMax counts the closing NUL: with room for 4, a text of 6 is cut to 3 characters and the
  // NUL goes to index 3.
  const std::size_t n = text.size() < std::size_t(item.cchTextMax) ? text.size() : std::size_t(item.cchTextMax) - 1;
  std::memcpy(item.pszText, text.data(), n * sizeof(wchar_t));
  item.pszText[n] = L'\0';
}

// The list asks in stages, and each answer decides whether the next one comes: first for the whole
// list, then per row, then per cell, where the colours are set. Without the two notify answers the
// cell stage would never be reached. CDRF_NEWFONT has the list take up the changed colours.
LRESULT CRoomPage::UserRowColours(NMLVCUSTOMDRAW* draw) {
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      IUserEntry* user = rows_.RowAt(int(draw->nmcd.dwItemSpec));
      const int column = draw->iSubItem;
      if (user == nullptr || column < 0 || column >= model_.GetColumnCount()) return CDRF_DODEFAULT;
      const bool focused = user == selected_;
      // The row's own colours, not the system's selection.
      if (focused) draw->nmcd.uItemState &= ~(CDIS_SELECTED | CDIS_FOCUS);
      draw->clrText = UserListTextColour(column, model_.GetColumns()[column].wColumnID, *user->GetUserRecord(), focused);
      draw->clrTextBk = focused ? USER_LIST_FOCUS_BACK : RGB(255, 255, 255);
      return CDRF_NEWFONT;
    }
    default: return CDRF_DODEFAULT;
  }
}

int CRoomPage::FindUserRowByText(const NMLVFINDITEMW* find) const {
  // Typing in the list finds the next row whose first column begins with the typed text.
  const LVFINDINFOW& info = find->lvfi;
  if (!(info.flags & (LVFI_STRING | LVFI_PARTIAL)) || info.psz == nullptr || model_.GetColumnCount() == 0) return -1;
  const std::size_t typed = wcslen(info.psz);
  const int count = rows_.GetCount();
  // A start outside the rows counts as 0.
  const int start = find->iStart >= 0 && find->iStart < count ? find->iStart : 0;
  for (int i = 0; i < count; ++i) {
    // With five rows and start 3 the order is 3, 4, 0, 1, 2. Without LVFI_WRAP the search ends
    // when it comes round to 0.
    const int row = (start + i) % count;
    if (!(info.flags & LVFI_WRAP) && row < start) break;
    const std::wstring text =
        winui::GbkToWide(UserListCellText(model_.GetColumns()[0].wColumnID, *rows_.RowAt(row)->GetUserRecord(), &titles_));
    // Case is ignored either way. A partial search compares only as many characters as were typed;
    // otherwise the whole text must be equal.
    const bool match = (info.flags & LVFI_PARTIAL) ? _wcsnicmp(text.c_str(), info.psz, typed) == 0
                                                   : _wcsicmp(text.c_str(), info.psz) == 0;
    if (match) return row;
  }
  return -1;
}

bool CRoomPage::OnNotify(NMHDR* header, LRESULT& result) {
  if (header == nullptr || header->idFrom != IDC_ROOM_USER_LIST) return CDialog::OnNotify(header, result);
  switch (header->code) {
    case LVN_GETDISPINFOW:
      UserCellText(reinterpret_cast<NMLVDISPINFOW*>(header));
      result = 0;
      return true;
    case NM_CUSTOMDRAW:
      result = UserRowColours(reinterpret_cast<NMLVCUSTOMDRAW*>(header));
      return true;
    case LVN_ODFINDITEMW:
      result = FindUserRowByText(reinterpret_cast<NMLVFINDITEMW*>(header));
      return true;
    case LVN_ITEMCHANGED: {
      const NMLISTVIEW* change = reinterpret_cast<NMLISTVIEW*>(header);
      // Counts only a real change of the selected bit, not one of focus alone, and leaves out
      // those ShowUserRows causes itself.
      if (!keepSelection_ && (change->uChanged & LVIF_STATE) && ((change->uNewState ^ change->uOldState) & LVIS_SELECTED)) {
        // When the selection moves, one row loses the mark and another gets it. A row losing it
        // clears selected_ only if that row is the selected user's; otherwise a choice just stored
        // would be wiped. Item -1 stands for all rows.
        if (change->uNewState & LVIS_SELECTED) selected_ = rows_.RowAt(change->iItem);
        else if (change->iItem < 0 || rows_.RowAt(change->iItem) == selected_) selected_ = nullptr;
      }
      result = 0;
      return true;
    }
    case NM_RCLICK: {
      // A right click on a row opens the menu about its user.
      const NMITEMACTIVATE* click = reinterpret_cast<NMITEMACTIVATE*>(header);
      // A click beside the rows carries index -1 and finds no user, so no menu opens.
      IUserEntry* user = rows_.RowAt(click->iItem);
      if (user != nullptr) {
        // The notification gives the point relative to the list, while the menu wants screen
        // coordinates.
        POINT at = click->ptAction;
        ::ClientToScreen(header->hwndFrom, &at);
        ShowUserMenu(user->GetUserID(), at);
      }
      result = 0;
      return true;
    }
    case LVN_COLUMNCLICK: {
      // Sort by the clicked column in the current direction, then turn the direction round.
      const int column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem;
      if (column >= 0 && column < model_.GetColumnCount()) {
        rows_.SortAll(model_.GetColumns()[column].wColumnID, sortDirection_);
        sortDirection_ = sortDirection_ == 0 ? 1 : 0;
        ShowUserRows();
      }
      result = 0;
      return true;
    }
    default: return CDialog::OnNotify(header, result);
  }
}

// Selects the entry with this user id and adds one only if there is none, so a user picked twice
// does not appear twice. name is used for a new entry alone. Choosing an entry by message sends no
// CBN_SELCHANGE, so this does not call back into the model.
void CRoomPage::OnChatTargetChanged(DWORD userId, const char* name) {
  HWND combo = Item(IDC_ROOM_CHAT_TARGET);
  const int n = int(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i)
    if (DWORD(::SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0)) == userId) {
      ::SendMessageW(combo, CB_SETCURSEL, WPARAM(i), 0);
      return;
    }
  const LRESULT added = ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(winui::GbkToWide(name).c_str()));
  if (added < 0) return;
  ::SendMessageW(combo, CB_SETITEMDATA, WPARAM(added), userId);
  ::SendMessageW(combo, CB_SETCURSEL, WPARAM(added), 0);
}

void CRoomPage::OnWhisper(const tagChatLine& line, DWORD peerId, bool own) {
  // The sender gives the name in front of the line, while peerId picks the window, so own lines
  // and the other's end up in the same one. A line whose sender is no longer in the roster is
  // dropped.
  IUserEntry* sender = model_.GetRoster().SearchUserByUserID(line.dwSenderID);
  if (sender == nullptr) return;
  // Without a free window the whisper is dropped: the user did not ask for one.
  if (CWhisperDialog* window = OpenWhisperWindow(peerId, true))
    window->AddLine(sender->GetUserName(), line.szText, line.crColor, own);
}

CWhisperDialog* CRoomPage::OpenWhisperWindow(DWORD peerId, bool create) {
  IUserEntry* peer = model_.GetRoster().SearchUserByUserID(peerId);
  if (peer == nullptr) return nullptr;
  std::vector<chat::tagWhisperSlot> slots;
  // A snapshot for the choice: PickWhisperSlot sees whose window each is and whether it is made
  // and shown, but not the windows themselves.
  for (const auto& w : whispers_) slots.push_back({w->Peer(), w->IsCreated(), w->IsShown()});
  const int at = chat::PickWhisperSlot(slots, peerId, create);
  if (at < 0) return nullptr;
  // An index one past the end asks for a new window: with three in the list, 3 adds the fourth.
  // The windows are held by unique_ptr, so growing the vector does not move any that are open.
  if (std::size_t(at) == whispers_.size())
    whispers_.push_back(std::make_unique<CWhisperDialog>(recordFiles_, setup_.dwUserID, setup_.server.szServerName, this));
  CWhisperDialog* window = whispers_[std::size_t(at)].get();
  return window->Open(m_hWnd, peerId, peer->GetUserName()) ? window : nullptr;
}

void CRoomPage::StoreRelation(const tagRelationRecord& record) {
  // The directory's record has the same layout.
  static_assert(sizeof(tagRelationRecord) == sizeof(tagFriendRecord));
  tagFriendRecord stored;
  std::memcpy(&stored, &record, sizeof(stored));
  if (setup_.friends != nullptr) setup_.friends->StoreRecord(&stored);
  if (shell_ != nullptr) shell_->OnFriendChanged(stored);
}

// Returns false if there is nothing to show. The chosen entry comes back as a command after the
// menu is gone, so it carries no user; OnUserMenuCommand takes the user from the model's menu
// target.
bool CRoomPage::ShowUserMenu(DWORD userId, POINT screen) {
  const std::vector<tagUserMenuItem> items = model_.BuildMenuFor(userId);
  if (items.empty()) return false;
  HMENU menu = ::CreatePopupMenu();
  if (menu == nullptr) return false;
  for (const tagUserMenuItem& item : items) {
    if (item.separator) {
      ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_STRING;
    if (!item.enabled) flags |= MF_GRAYED;
    if (item.checked) flags |= MF_CHECKED;
    ::AppendMenuW(menu, flags, item.wCommand, winui::GbkToWide(item.text).c_str());
  }
  ::SetMenuDefaultItem(menu, IDM_USER_WHISPER, FALSE);
  // The choice comes back as a command to this page.
  ::TrackPopupMenu(menu, TPM_LEFTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr);
  ::DestroyMenu(menu);
  return true;
}

void CRoomPage::OnUserMenuCommand(WORD command) {
  // The model handles the command first; what comes back is the part that needs windows, the
  // clipboard or the focus.
  const enUserMenuAction action = model_.OnUserMenuCommand(command);
  // Looked up again by id, because the user may have left while the menu was open. The cases below
  // that need the entry give up on null.
  IUserEntry* user = model_.GetRoster().SearchUserByUserID(model_.GetMenuTarget());
  HWND input = Item(IDC_ROOM_CHAT_INPUT);
  switch (action) {
    case enUserMenuAction::OpenWhisper:
      if (OpenWhisperWindow(model_.GetMenuTarget(), true) == nullptr) ShowMessage(chat::kWhisperTooMany);
      return;
    // The name reaches the chat input by way of the clipboard. The clipboard must be closed before
    // the paste, since the input has to open it itself.
    case enUserMenuAction::CopyName: {
      if (user == nullptr || !::OpenClipboard(m_hWnd)) return;
      ::EmptyClipboard();
      if (HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 32)) {
        if (char* name = static_cast<char*>(::GlobalLock(block))) {
          gbk::CopyToField(name, 32, user->GetUserName());
          ::GlobalUnlock(block);
          // On success the block belongs to the system and must not be freed; only after a failure
          // is it still ours.
          if (::SetClipboardData(CF_TEXT, block) == nullptr) ::GlobalFree(block);
        } else {
          ::GlobalFree(block);
        }
      }
      ::CloseClipboard();
      ::SendMessageW(input, WM_PASTE, 0, 0);
      ::SetFocus(input);
      return;
    }
    case enUserMenuAction::FocusChatInput: ::SetFocus(input); return;
    case enUserMenuAction::OpenWarningDialog:
      if (user == nullptr) return;
      if (!warningDlg_) warningDlg_ = std::make_unique<CSendWarningDlg>(model_);
      // Set before the dialog is shown: a new window fills its controls from the target, and one
      // already open is changed on the spot.
      warningDlg_->SetTarget(user->GetUserID(), user->GetUserName());
      warningDlg_->ShowAdmin(m_hWnd);
      return;
    case enUserMenuAction::OpenRightsDialog:
      if (user == nullptr) return;
      if (!rightsDlg_) rightsDlg_ = std::make_unique<CUserRightDlg>(model_);
      rightsDlg_->SetTarget(user->GetUserID(), user->GetUserName());
      rightsDlg_->ShowAdmin(m_hWnd);
      // A rights window that is already open is only raised by ShowAdmin, so its boxes would still
      // show the user before.
      rightsDlg_->Refresh();
      return;
    case enUserMenuAction::OpenSystemMessageDialog:
      if (!systemDlg_) systemDlg_ = std::make_unique<CSystemMessageDlg>(model_);
      systemDlg_->ShowAdmin(m_hWnd);
      return;
    case enUserMenuAction::OpenRoomOptionsDialog:
      if (!manageDlg_) manageDlg_ = std::make_unique<CRoomManageDlg>(model_);
      manageDlg_->ShowAdmin(m_hWnd);
      return;
    default: return;
  }
}

// ---- Chat output ----------------------------------------------------------------------------

void CRoomPage::AppendChat(const char* text, COLORREF color, bool endLine) {
  HWND edit = Item(IDC_ROOM_CHAT_OUTPUT);
  if (edit == nullptr || text == nullptr) return;
  std::wstring wide = winui::GbkToWide(text);
  if (endLine) wide += L"\r\n";
  const LRESULT end = ::SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
  ::SendMessageW(edit, EM_SETSEL, WPARAM(end), LPARAM(end));
  // The selection is empty and stands at the end, so the colour applies to the text inserted next
  // and leaves earlier lines as they are.
  CHARFORMAT2W format{};
  format.cbSize = sizeof(format);
  format.dwMask = CFM_COLOR;
  format.crTextColor = color;
  ::SendMessageW(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  // EM_REPLACESEL takes the characters as they are: nothing in them is read as rich text.
  ::SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
  ::SendMessageW(edit, WM_VSCROLL, SB_BOTTOM, 0);
}

void CRoomPage::SystemLine(const char* text) {
  // A line in two colours takes two calls; the first leaves the line open so that the second goes
  // on in it.
  AppendChat("系统消息：", setup_.options.crSysHead, false);
  AppendChat(text, setup_.options.crSysText, true);
}

void CRoomPage::InsertPicture(int) {
  // The skin carries no gift or bugle pictures yet, and a picture that cannot be loaded is left
  // out: the line goes on without it.
}

void CRoomPage::NoticeLine(const char* text, COLORREF color, bool endLine) { AppendChat(text, color, endLine); }

void CRoomPage::ChatLine(const char* sender, const char* text, COLORREF color) {
  char head[64];
  std::snprintf(head, sizeof(head), "[ %s ] 说：", sender);
  AppendChat(head, setup_.options.crName, false);
  AppendChat(text, color, true);
}

void CRoomPage::DirectedChatLine(const char* sender, const char* target, const char* text, COLORREF color, IUserEntry*) {
  char head[112];
  std::snprintf(head, sizeof(head), "[ %s ] 对 [ %s ] 说：", sender, target);
  AppendChat(head, setup_.options.crName, false);
  AppendChat(text, color, true);
}

// ---- Factory --------------------------------------------------------------------------------

tagRoomParts MakeRoomPage(const CListServer& server, HWND frame, IFrameShell* shell, CLobbyContext& context,
                          CGlobalSettings& settings) {
  // Comes back empty when the server has no kind or the page cannot be started; the unique_ptr
  // below then deletes the half-made page.
  tagRoomParts parts;
  if (server.m_pListKind == nullptr) return parts;
  tagRoomPageSetup setup = {};
  setup.server = server.m_ListServer;
  setup.kind = server.m_pListKind->m_ListKind;
  setup.dwUserID = context.m_ownUser.dwUserID;
  std::memcpy(setup.szPasswordDigest, context.m_ownUser.szPassword, sizeof(setup.szPasswordDigest));
  setup.szPasswordDigest[sizeof(setup.szPasswordDigest) - 1] = '\0';
  CLobbyContext::GetMachineSerial(&setup.serial);
  setup.lobbyFolder = winui::GbkToWide(context.m_workFolder);
  // The folder is kept with its closing backslash, so C:\\Lobby becomes C:\\Lobby\\. An empty
  // folder becomes a single backslash.
  if (setup.lobbyFolder.empty() || setup.lobbyFolder.back() != L'\\') setup.lobbyFolder += L'\\';
  setup.settings = &settings;
  setup.faces = context.Faces();
  setup.friends = context.Friends();
  setup.kindRules = settings.FindKindRules(server.m_pListKind);
  setup.serverSettings = settings.FindServerSettings(&server);
  setup.options = RoomOptionsFrom(settings, setup.kindRules, setup.serverSettings);
  auto page = std::make_unique<CRoomPage>(setup, frame, shell);
  if (!page->InitRoomPage()) return parts;
  // From here on the page belongs to whoever holds the parts. Their release deletes it, so it must
  // be called once, and neither connect nor the room pointer may be used after it.
  CRoomPage* raw = page.release();
  parts.room = raw;
  parts.window = raw->GetSafeHwnd();
  parts.connect = [raw] { return raw->ConnectGameServer(); };
  parts.release = [raw] { delete raw; };
  return parts;
}

}  // namespace lobby
