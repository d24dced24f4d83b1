/*
 * Runs the lobby's main window: its buttons, left panel, hall page and room pages. `front_` is the
 * room in view, null meaning the hall, while `slots_` holds the open and pending rooms and
 * `roomWindows_` their windows and release functions. Changes of page, skin or splitter end in
 * Relayout, which measures the loaded pictures, stores `metrics_` for painting and hit testing,
 * and moves the children. A closed room leaves the slots at once but is released by a posted
 * message, so it outlives the call that closed it.
 */
#include "lobby/frame/win/lobby_frame.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdio>

#include "lobby/app/win/lobby_context.h"
#include "lobby/app/res/lobby_resource.h"
#include "lobby/hall/win/status_window.h"
#include "lobby/rooms/win/room_page.h"
#include "platform/vastrel/win/skin_manager.h"
#include "platform/winui/message_box.h"
#include "platform/winui/text.h"

namespace lobby {

namespace {

// Sizes of the plain frame's buttons, used where a picture does not load.
constexpr int kPlainTabWidth = 80, kPlainTabHeight = 24;
constexpr int kPlainCaptionWidth = 28, kPlainCaptionHeight = 20;
constexpr int kPlainWebWidth = 60, kPlainWebHeight = 24;
constexpr int kPlainTextWidth = 62, kPlainTextHeight = 22;
constexpr int kLeftTabWidth = 70, kLeftTabHeight = 24;
// The least size the user can drag to, and also the size the frame starts with.
constexpr int kMinWidth = 1024, kMinHeight = 720;

constexpr COLORREF kCaptionColour = RGB(36, 96, 160);
constexpr COLORREF kBackColour = RGB(214, 232, 248);

// The frame's buttons in their order of creation. `mark`: the picture carries the button's
// sign, so its text is only shown on the plain face.
struct tagButtonInfo {
  int id;
  const char* text;
  // The state at creation only; SelectLeftTab and UpdateRoomTabs show and hide their tabs later.
  bool visible;
  bool mark;
};
// A button's place in this table is also its place in buttons_, so one index leads to both its
// text and its window.
constexpr tagButtonInfo kButtons[] = {
    {IDC_FRAME_MINIMIZE, "_", true, true},
    {IDC_FRAME_MAXIMIZE, "□", true, true},
    {IDC_FRAME_CLOSE, "×", true, true},
    {IDC_FRAME_SKIN, "换肤", false, true},
    {IDC_FRAME_WEB1, "首页", true, false},
    {IDC_FRAME_FACE, "头像", true, false},
    {IDC_FRAME_WEB3, "", false, false},
    {IDC_FRAME_WEB4, "社区", true, false},
    {IDC_FRAME_WEB5, "", false, false},
    {IDC_FRAME_WEB6, "", false, false},
    {IDC_FRAME_HALL_TAB, "鹭台", true, false},
    {IDC_FRAME_PERSONAL, "个人设置", true, true},
    {IDC_FRAME_SWITCH, "切换帐号", true, true},
    {IDC_FRAME_OPTIONS, "系统设置", true, true},
    {IDC_FRAME_ROOM_TAB0, "", false, false},
    {IDC_FRAME_ROOM_TAB1, "", false, false},
    {IDC_FRAME_ROOM_TAB2, "", false, false},
    {IDC_LEFT_TAB_SERVERS, "游戏", true, false},
    {IDC_LEFT_TAB_FRIENDS, "好友", true, false},
};

// Gives -1 for an id without a button. IDC_LEFT_TAB_COMMUNITY is such an id: it selects a view but
// has no tab here.
int ButtonIndex(int id) {
  for (int i = 0; i < int(sizeof(kButtons) / sizeof(kButtons[0])); ++i)
    if (kButtons[i].id == id) return i;
  return -1;
}

// A button picture holds its states side by side, so one face is the picture's width divided by
// SKIN_BUTTON_STATES. The height in HeightOf is that of the whole picture.
int WidthOf(const CSkinButton* button, int plain) {
  if (button == nullptr || button->Image().IsNull()) return plain;
  return button->Image().GetWidth() / SKIN_BUTTON_STATES;
}

int HeightOf(const CSkinButton* button, int plain) {
  if (button == nullptr || button->Image().IsNull()) return plain;
  return button->Image().GetHeight();
}

}  // namespace

CLobbyFrame::CLobbyFrame(CLobbyContext& context, ILogonForm& form, const IProfileStore& profile,
                         CGlobalSettings& settings)
    : context_(context), form_(form), profile_(profile), settings_(settings), tree_(context.m_programFiles),
      panel_(context) {}

// Rooms that were closed but whose WM_RELEASE_ROOM was never handled are still listed here,
// because messages posted to a destroyed window are lost. Their release functions run now, before
// the members they may use go away.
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
  // No size yet: OnCreate computes the place once the children exist.
  args.x = args.y = args.width = args.height = 0;
  return Create(args);
}

// Null for an unknown id and also for a button whose window has not been created, so the skin and
// layout code can run early and simply pass over it.
CSkinButton* CLobbyFrame::Button(int id) {
  const int index = ButtonIndex(id);
  return index >= 0 && index < kButtonCount && buttons_[index].GetSafeHwnd() != nullptr ? &buttons_[index] : nullptr;
}

const CSkinButton* CLobbyFrame::Button(int id) const { return const_cast<CLobbyFrame*>(this)->Button(id); }

// Gives a button its picture or its plain face, and the text that goes with it. It sets the text
// again on each call, so a caller that wants another text, as MaximizeFrame does, has to set it
// afterwards.
void CLobbyFrame::SetButtonSkin(int id, int entry) {
  CSkinButton* button = Button(id);
  const int index = ButtonIndex(id);
  if (button == nullptr || index < 0) return;
  const UINT picture = skin_.PictureId(entry);
  // The module and the id are tested first, so an entry the skin leaves out takes the plain face
  // without an attempt to load it.
  const bool loaded = skin_.Module() != nullptr && picture != 0 && button->SetButtonImage(picture, skin_.Module());
  if (!loaded) button->ClearButtonImage();
  // Page tabs carry the room's name; the others their own text unless the picture has the sign.
  const bool pageTab = id == IDC_FRAME_HALL_TAB || (id >= IDC_FRAME_ROOM_TAB0 && id <= IDC_FRAME_ROOM_TAB2);
  if (!pageTab) {
    // The options button has `mark`, so a loaded picture leaves it without text and the plain face
    // says "系统设置". The button of IDC_FRAME_WEB1 has no mark and reads "首页" in both cases.
    const char* text = loaded && kButtons[index].mark ? "" : kButtons[index].text;
    ::SetWindowTextW(button->GetSafeHwnd(), winui::GbkToWide(text).c_str());
  }
}

// The order matters: the pictures are loaded first, then given to the buttons, tabs and splitter,
// and the layout comes last because it takes its sizes from them.
void CLobbyFrame::ApplyFrameSkin() {
  const CLobbyContext& context = context_;
  skin_.LoadFrameSkin(CCaskelManager::GetResourceModule(), context.m_frameSkin);
  // The picture of a button can depend on the maximized state and on the chosen left tab. The
  // servers tab stands in while none has been chosen.
  for (const tagButtonInfo& info : kButtons)
    SetButtonSkin(info.id, FrameButtonSkinEntry(info.id, maximized_, leftTab_ != 0 ? leftTab_ : IDC_LEFT_TAB_SERVERS));
  // A new skin: every tab takes its look again.
  for (tagTabLook& shown : tabLooks_) shown.valid = false;
  UpdatePageTabs();
  SetSplitterPicture();
  Relayout();
}

void CLobbyFrame::SwitchSkin() {
  CLobbyContext& context = context_;
  ISkinLibrary* skins = context.Skins();
  // When the library refuses the switch nothing has been changed yet, so the present skin stays
  // whole.
  if (skins == nullptr || !skins->SwitchSkin(2)) return;
  // The records name the pictures of the skin in use: fill them again for the new one.
  skins->FillHallSkin(&context.m_hallSkin);
  skins->FillRoomSkin(&context.m_roomSkin);
  skins->FillListSkin(&context.m_listSkin);
  skins->FillPanelSkin(&context.m_panelSkin);
  skins->FillFrameSkin(&context.m_frameSkin);
  skins->FillControlSkin(&context.m_controlSkin);
  skins->FillChatSkin(&context.m_chatSkin);
  // The pages are told only after all records have been filled again, so none of them sees a mix
  // of two skins.
  if (hall_ != nullptr) hall_->UpdateHallSkin();
  panel_.UpdateInfoPanelSkin();
  for (tagRoomWindow& room : roomWindows_)
    if (room.room != nullptr) room.room->UpdateRoomSkin();
  // After the panel's update, since the layout in here asks the panel for its height.
  ApplyFrameSkin();
  RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Gives the hall tab and the room tabs the look of being in front or behind. It reads `front_` and
// the slots, so both must be up to date before the call.
void CLobbyFrame::UpdatePageTabs() {
  auto look = [&](int id, bool inFront, tagTabLook& shown) {
    CSkinButton* tab = Button(id);
    if (tab == nullptr) return;
    const tagPageTabLook l = PageTabLook(inFront);
    const UINT picture = skin_.PictureId(l.nEntry);
    // Same module and same picture: nothing to load and no repaint. ApplyFrameSkin clears `valid`
    // to get past this test.
    if (shown.valid && shown.module == skin_.Module() && shown.picture == picture) return;
    if (skin_.Module() == nullptr || picture == 0 || !tab->SetButtonImage(picture, skin_.Module()))
      tab->ClearButtonImage();
    // The skin's text colour is made for its picture; on the plain face the text is black.
    tab->SetTextColor(tab->Image().IsNull() ? RGB(0, 0, 0) : COLORREF(l.crText));
    shown = {skin_.Module(), picture, true};
  };
  // Look 0 belongs to the hall tab and look 1 + i to room slot i, so slot 2 uses tabLooks_[3].
  look(IDC_FRAME_HALL_TAB, front_ == nullptr, tabLooks_[0]);
  for (int i = 0; i < RS_ROOM_SLOTS; ++i) {
    IFrameRoom* room = RoomOfKey(slots_.GetSlot(i));
    // Without the null test an empty slot would count as in front whenever the hall is shown, as
    // both pointers are null then.
    look(IDC_FRAME_ROOM_TAB0 + i, room != nullptr && room == front_, tabLooks_[1 + i]);
  }
}

void CLobbyFrame::OnSplitterButton(CSkinSplitter*) {
  collapsed_ = !collapsed_;
  // leftTab_ survives folding, because SelectLeftTab returns before storing it while collapsed.
  // Unfolding thus brings back the view that was open before.
  SelectLeftTab(leftTab_);
  ApplyFrameSkin();
}

void CLobbyFrame::OnSplitterEvent(CSkinSplitter*, UINT, int position) {
  // Stored before any layout runs, as ComputeLayout hands this state on to the frame's layout.
  splitterState_.bPlaced = true;
  splitterState_.nLeft = position;
  // Moving the splitter of a folded panel opens it. ApplyFrameSkin ends with a layout of its own,
  // hence the return.
  if (collapsed_) {
    collapsed_ = false;
    SelectLeftTab(leftTab_);
    ApplyFrameSkin();
    return;
  }
  Relayout();
}

// Builds the children in an order that later steps rely on: the server tree before the hall page
// that takes its model, the buttons before the first SelectLeftTab, and everything before the skin
// is applied. A missing server tree or hall page makes it return false; the results of the other
// children are not tested.
bool CLobbyFrame::OnCreate(const CREATESTRUCTW&) {
  // The system's caption is taken off because the frame paints its own and answers the hit tests
  // itself.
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
  // A click in the community view opens the partner site in the hall page.
  community_.Create(m_hWnd, IDC_COMMUNITY_VIEW, LOBBY_SERVICE_SITE "/wuw", [this] {
    ShowHallPage();
    if (hall_ != nullptr) hall_->NavigateHallBrowser(LOBBY_PARTNER_SITE, true);
  });
  // The loop below uses the table's index for buttons_, so the array must be at least as long as
  // the table.
  static_assert(sizeof(kButtons) / sizeof(kButtons[0]) <= kButtonCount);
  for (int i = 0; i < int(sizeof(kButtons) / sizeof(kButtons[0])); ++i)
    buttons_[i].Create(m_hWnd, UINT(kButtons[i].id), kButtons[i].text, 0, 0, 0, 0, kButtons[i].visible ? WS_VISIBLE : 0);
  // The splitter is kept hidden: its button picture only gives the left panel's edge.
  splitter_.Create(m_hWnd, IDC_FRAME_SPLITTER, true, RECT{0, 0, 0, 0});
  splitter_.SetSplitterSink(this);
  ::ShowWindow(splitter_.GetSafeHwnd(), SW_HIDE);

  tree_.InitServerTree(this);
  context_.m_serverList.SetListSink(&tree_.Model());
  // A first filling; ShowLobbyFrame repeats it when the own user id is known.
  friends_.FillTree(context_.Friends(), context_.m_ownUser.dwUserID);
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
    // The id is the button's window handle, and the tooltip subclasses that window to see the
    // mouse by itself, so the frame relays no messages.
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = m_hWnd;
      info.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(tip.id));
    info.lpszText = text.data();
    if (tooltip_ != nullptr) ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  }

  // LayoutFrame returns early as long as hall_ is null, so size messages that arrive during the
  // steps above move nothing.
  hall_ = std::make_unique<CHallPage>(*this, form_, profile_, context_, tree_.Model(), LOBBY_DEFAULT_LOGON_HOST);
  if (!hall_->CreatePage(m_hWnd)) return false;
  ShowHallPage();
  ApplyFrameSkin();

  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // Centres the frame in the work area, which leaves out the taskbar. An area of 1920 x 1040 at 0,
  // 0 gives x = (1920 - 1024) / 2 = 448 and y = (1040 - 720) / 2 = 160.
  const int x = work.left + (work.right - work.left - kMinWidth) / 2;
  const int y = work.top + (work.bottom - work.top - kMinHeight) / 2;
  restoreRect_ = RECT{x, y, x + kMinWidth, y + kMinHeight};
  // Hidden until the logon has finished; placed already, so it shows where it belongs.
  SetWindowPos(m_hWnd, nullptr, x, y, kMinWidth, kMinHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  return true;
}

void CLobbyFrame::ShowLobbyFrame() {
  // The own user is known now: the tree leaves that record out.
  friends_.FillTree(context_.Friends(), context_.m_ownUser.dwUserID);
  ShowWindow(SW_SHOW);
  SetForegroundWindow(m_hWnd);
  panel_.RefreshPanel();
}

// For changes that leave the window's size alone, such as another page or skin, where no WM_SIZE
// would come.
void CLobbyFrame::Relayout() {
  RECT client;
  GetClientRect(m_hWnd, &client);
  LayoutFrame(client.right, client.bottom);
}

// Collects the sizes of what is loaded now and computes the rectangles without moving a window.
// `collapsed` is a parameter rather than the member so that CreateRoom can ask for the folded
// layout while the panel is still open.
bool CLobbyFrame::ComputeLayout(int cx, int cy, bool collapsed, tagFrameMetrics& m, tagFrameLayout& l) {
  skin_.FillMetrics(m);
  m.nUserPanelHeight = panel_.GetPanelHeight();
  m.nSplitterButtonWidth = splitter_.ButtonImage().IsNull() ? 0 : splitter_.ButtonImage().GetWidth();
  const CSkinButton* hallTab = Button(IDC_FRAME_HALL_TAB);
  m.nHallTabWidth = WidthOf(hallTab, kPlainTabWidth);
  m.nHallTabHeight = HeightOf(hallTab, kPlainTabHeight);
  m.nWeb1Width = WidthOf(Button(IDC_FRAME_WEB1), kPlainWebWidth);
  return ::LayoutFrame(m, cx, cy, collapsed, splitterState_, l);
}

void CLobbyFrame::LayoutFrame(int cx, int cy) {
  // Size messages also arrive before the hall page exists, and with a client area of 0 x 0 when
  // the frame is minimized. Both leave the children where they are.
  if (hall_ == nullptr || !hall_->IsWindow() || cx <= 0 || cy <= 0) return;
  tagFrameMetrics m;
  tagFrameLayout l;
  if (!ComputeLayout(cx, cy, collapsed_, m, l)) return;
  // Stored only after a successful computation, so painting and hit testing keep working with the
  // last layout that was applied.
  metrics_ = m;
  splitter_.SetSplitterRange(l.nSplitterMin, l.nSplitterMax);

  HDWP defer = BeginDeferWindowPos(40);
  // DeferWindowPos can return another handle, so the result replaces the old one. Once it returns
  // null the remaining places are skipped, and so is the final EndDeferWindowPos.
  auto place = [&](HWND hwnd, int x, int y, int w, int h) {
    if (hwnd != nullptr && defer != nullptr)
      defer = DeferWindowPos(defer, hwnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  auto placeRect = [&](HWND hwnd, const tagFrameRect& r) { place(hwnd, r.x, r.y, r.cx, r.cy); };
  // A button keeps its picture's size; without one it takes the plain face's.
  auto placeButton = [&](int id, const tagFrameRect& at, int plainW, int plainH) {
    const CSkinButton* button = Button(id);
    if (button != nullptr) place(button->GetSafeHwnd(), at.x, at.y, WidthOf(button, plainW), HeightOf(button, plainH));
  };
  placeRect(splitter_.GetSafeHwnd(), l.splitter);
  placeRect(panel_.GetSafeHwnd(), l.userPanel);
  // While folded, the tabs and views are hidden by SelectLeftTab and may keep their old places;
  // the unfolding runs a layout that sets them again.
  if (!collapsed_) {
    // The left tabs head the left view.
    const int tabH = std::max(HeightOf(Button(IDC_LEFT_TAB_SERVERS), kLeftTabHeight), 1);
    const int tabW = WidthOf(Button(IDC_LEFT_TAB_SERVERS), kLeftTabWidth);
    placeButton(IDC_LEFT_TAB_SERVERS, {l.leftView.x, l.leftView.y, 0, 0}, kLeftTabWidth, kLeftTabHeight);
    placeButton(IDC_LEFT_TAB_FRIENDS, {l.leftView.x + tabW + 2, l.leftView.y, 0, 0}, kLeftTabWidth, kLeftTabHeight);
    // The three views share one rectangle, since only one is shown at a time. It starts 2 pixels
    // below the tabs: a left view at y 150 and 400 high with tabs of 24 gives y 176 and a height
    // of 374.
    for (HWND view : {tree_.GetSafeHwnd(), friends_.GetSafeHwnd(), community_.GetSafeHwnd()})
      place(view, l.leftView.x, l.leftView.y + tabH + 2, l.leftView.cx, l.leftView.cy - tabH - 2);
  }
  placeRect(GetDlgItem(IDC_FRAME_HALL_TAB), l.hallTab);
  for (int i = 0; i < RS_ROOM_SLOTS && i < FRAME_ROOM_TABS; ++i)
    placeRect(GetDlgItem(IDC_FRAME_ROOM_TAB0 + i), l.roomTabs[i]);
  // Just the page in view is placed. A page behind it can keep an old size, because ShowHallPage
  // and ActivateRoom both lay out again when they bring one forward.
  HWND page = front_ != nullptr ? nullptr : hall_->GetSafeHwnd();
  if (tagRoomWindow* room = front_ != nullptr ? FindRoom(front_) : nullptr) page = room->window;
  placeRect(page, l.page);
  placeButton(IDC_FRAME_MINIMIZE, l.minimize, kPlainCaptionWidth, kPlainCaptionHeight);
  placeButton(IDC_FRAME_MAXIMIZE, l.maximize, kPlainCaptionWidth, kPlainCaptionHeight);
  placeButton(IDC_FRAME_CLOSE, l.close, kPlainCaptionWidth, kPlainCaptionHeight);
  placeButton(IDC_FRAME_SKIN, l.skinSwitch, 24, kPlainCaptionHeight);
  placeRect(captionAd_.GetSafeHwnd(), l.captionAd);
  placeRect(hallAd_.GetSafeHwnd(), l.hallAd);
  placeButton(IDC_FRAME_WEB1, l.web1, kPlainWebWidth, kPlainWebHeight);
  placeButton(IDC_FRAME_FACE, l.face, kPlainWebWidth, kPlainWebHeight);
  placeButton(IDC_FRAME_WEB4, l.web4, kPlainWebWidth, kPlainWebHeight);
  const int textButtons[] = {IDC_FRAME_PERSONAL, IDC_FRAME_OPTIONS, IDC_FRAME_SWITCH};
  const tagFrameRect textAt[] = {l.personal, l.options, l.switchAccount};
  // The plain buttons ignore the computed x and stand at 10, 76 and 142, each 62 wide with 4
  // pixels between them; their y still comes from the layout. The test is made per button, as
  // single pictures can be missing.
  for (int i = 0; i < 3; ++i) {
    const CSkinButton* button = Button(textButtons[i]);
    if (button != nullptr && !button->Image().IsNull()) {
      placeButton(textButtons[i], textAt[i], kPlainTextWidth, kPlainTextHeight);
    } else {
      // Text buttons of the plain frame are wider than the skin's pictures.
      place(GetDlgItem(textButtons[i]), 10 + i * 66, textAt[i].y, kPlainTextWidth, kPlainTextHeight);
    }
  }
  // Moves the collected windows in one step, so the children do not wander one after another.
  if (defer != nullptr) EndDeferWindowPos(defer);
  Invalidate(true);
}

void CLobbyFrame::OnSize(UINT, int width, int height) { LayoutFrame(width, height); }

bool CLobbyFrame::OnEraseBkgnd(HDC dc) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  CBrush back(CreateSolidBrush(CCaskelManager::GetColour(SKIN_COLOUR_BACK, kBackColour)));
  FillRect(dc, &client, back.Get());
  // Needed only without a border picture, which OnPaint would draw over this area. The band ends
  // 24 pixels above nTop, the same line the mouse handlers use: a plain top of 100 gives a band of
  // 76.
  if (!skin_.HasFrameBorder()) {
    CBrush caption(CreateSolidBrush(kCaptionColour));
    const RECT top{0, 0, client.right, metrics_.nTop - 24};
    FillRect(dc, &top, caption.Get());
  }
  return true;
}

void CLobbyFrame::OnPaint(CPaintDC& dc) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  const int T = metrics_.nTop, B = metrics_.nBottom, L = metrics_.nLeft;
  // The right edge of the left panel, from the splitter's place and the width of its button. The
  // value is not used while the panel is folded.
  const int splitRight = collapsed_ ? 0 : splitterState_.nLeft + FrameSplitterWidth(metrics_.nSplitterButtonWidth);
  if (!collapsed_) {
    const RECT left{L, panel_.GetPanelHeight() + T - 46, splitRight, client.bottom - B};
    // The plain outline is drawn when the skin has no panel border and also when drawing that
    // border fails.
    if (!skin_.HasPanelBorder() || !CSkinAide::DrawEncircleFrame(dc, left, skin_.PanelBorder(), skin_.PanelInfo())) {
      CBrush line(CreateSolidBrush(RGB(120, 160, 200)));
      const RECT outline{left.left - 1, left.top, left.right + 1, left.bottom};
      FrameRect(dc, &outline, line.Get());
    }
  }
  if (skin_.HasFrameBorder()) CSkinAide::DrawEncircleFrame(dc, client, skin_.FrameBorder(), skin_.FrameInfo());
  // One more than the client size, because a region leaves out its right and bottom edge.
  CRgn region(CreateRoundRectRgn(0, 0, client.right + 1, client.bottom + 1, 5, 4));
  // After a successful call the system owns the region, so the wrapper must let go of it or it
  // would be deleted twice. FALSE avoids a repaint that would lead straight back into painting.
  if (region && SetWindowRgn(m_hWnd, region.Get(), FALSE)) region.Release();
}

// Tells the system which edge or corner the mouse is on, so that it does the resizing. What is
// left is HTCLIENT, also in the caption band, because the buttons and OnLButtonDown need ordinary
// mouse messages there.
LRESULT CLobbyFrame::HitTest(POINT screen) const {
  RECT window;
  GetWindowRect(m_hWnd, &window);
  const int x = screen.x - window.left, y = screen.y - window.top;
  const int width = window.right - window.left, height = window.bottom - window.top;
  // The right border's width serves as the grip on all four sides.
  const int E = metrics_.nRight, captionBottom = metrics_.nTop - 24;
  // The sides come before top and bottom, so corners are found first, and the upper corners reach
  // down the whole caption band. With a grip of 6 and a band of 76, the point 3, 50 is the top
  // left corner and 3, 300 the left edge.
  if (x <= E) return y <= captionBottom ? HTTOPLEFT : y < height - E ? HTLEFT : HTBOTTOMLEFT;
  if (x >= width - E) return y <= captionBottom ? HTTOPRIGHT : y < height - E ? HTRIGHT : HTBOTTOMRIGHT;
  if (y <= E) return HTTOP;
  if (y >= height - E) return HTBOTTOM;
  return HTCLIENT;
}

void CLobbyFrame::OnLButtonDown(UINT, POINT pt) {
  // A press in the painted caption is handed on as a press in a system caption, which starts the
  // system's own moving of the window. A maximized frame stays put.
  if (!maximized_ && pt.y <= metrics_.nTop - 24) PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(pt.x, pt.y));
}

void CLobbyFrame::OnLButtonDblClk(UINT, POINT pt) {
  if (pt.y > metrics_.nTop - 24) return;
  if (maximized_)
    RestoreFrame();
  else
    MaximizeFrame();
}

// Maximizing is done by hand: the window is sized to the work area and `maximized_` records it,
// while Windows itself still regards the window as normal. Code that needs the state must ask the
// flag.
void CLobbyFrame::MaximizeFrame() {
  if (maximized_) return;
  // Taken before the resize; RestoreFrame has no other source for the old place.
  GetWindowRect(m_hWnd, &restoreRect_);
  maximized_ = true;
  SetButtonSkin(IDC_FRAME_MAXIMIZE, FrameButtonSkinEntry(IDC_FRAME_MAXIMIZE, true, leftTab_));
  // SetButtonSkin has just written the table's "□", so the sign for the maximized state has to
  // follow it. RestoreFrame gets "□" back through the same call.
  if (const CSkinButton* button = Button(IDC_FRAME_MAXIMIZE); button != nullptr && button->Image().IsNull())
    SetDlgItemText(IDC_FRAME_MAXIMIZE, "■");
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // Two pixels larger on each side, so the frame's outermost edge falls outside the work area:
  // 1920 x 1040 at 0, 0 becomes 1924 x 1044 at -2, -2.
  SetWindowPos(m_hWnd, nullptr, work.left - 2, work.top - 2, work.right - work.left + 4, work.bottom - work.top + 4,
               SWP_NOZORDER);
}

void CLobbyFrame::RestoreFrame() {
  if (!maximized_) return;
  maximized_ = false;
  SetButtonSkin(IDC_FRAME_MAXIMIZE, FrameButtonSkinEntry(IDC_FRAME_MAXIMIZE, false, leftTab_));
  SetWindowPos(m_hWnd, nullptr, restoreRect_.left, restoreRect_.top, restoreRect_.right - restoreRect_.left,
               restoreRect_.bottom - restoreRect_.top, SWP_NOZORDER);
}

void CLobbyFrame::ToggleBossKey() {
  // The window's visibility is the only state, so the key flips whatever is there now. A minimized
  // frame still counts as visible and is therefore hidden by the first press.
  const bool hide = ::IsWindowVisible(m_hWnd) != FALSE;
  if (hide) {
    ShowWindow(SW_MINIMIZE);
    ShowWindow(SW_HIDE);
  } else {
    ShowWindow(SW_RESTORE);
    ShowWindow(SW_SHOW);
    SetActiveWindow(m_hWnd);
    BringWindowToTop(m_hWnd);
    SetForegroundWindow(m_hWnd);
  }
  // The game clients follow the frame's new state. `room` needs no test, as CreateRoom lists an
  // entry only when a room was made.
  for (const tagRoomWindow& r : roomWindows_) r.room->HideGameClient(hide);
}

void CLobbyFrame::ReloadRoomOptions() {
  for (const tagRoomWindow& r : roomWindows_) r.room->ReloadRoomOptions();
}

// Shows one of the three left views and gives both tabs their matching pictures. It also applies
// `collapsed_`, so code that changes that flag calls it again with the present tab.
void CLobbyFrame::SelectLeftTab(int tab) {
  const int tabShow = collapsed_ ? SW_HIDE : SW_SHOW;
  ::ShowWindow(GetDlgItem(IDC_LEFT_TAB_SERVERS), tabShow);
  ::ShowWindow(GetDlgItem(IDC_LEFT_TAB_FRIENDS), tabShow);
  // Returns before leftTab_ is stored, so the choice is kept for when the panel opens again.
  if (collapsed_) {
    ::ShowWindow(tree_.GetSafeHwnd(), SW_HIDE);
    ::ShowWindow(friends_.GetSafeHwnd(), SW_HIDE);
    ::ShowWindow(community_.GetSafeHwnd(), SW_HIDE);
    return;
  }
  leftTab_ = tab;
  SetButtonSkin(IDC_LEFT_TAB_SERVERS, FrameButtonSkinEntry(IDC_LEFT_TAB_SERVERS, maximized_, tab));
  SetButtonSkin(IDC_LEFT_TAB_FRIENDS, FrameButtonSkinEntry(IDC_LEFT_TAB_FRIENDS, maximized_, tab));
  ::ShowWindow(tree_.GetSafeHwnd(), tab == IDC_LEFT_TAB_SERVERS ? SW_SHOW : SW_HIDE);
  ::ShowWindow(friends_.GetSafeHwnd(), tab == IDC_LEFT_TAB_FRIENDS ? SW_SHOW : SW_HIDE);
  ::ShowWindow(community_.GetSafeHwnd(), tab == IDC_LEFT_TAB_COMMUNITY ? SW_SHOW : SW_HIDE);
}

// Brings the hall to the front and unfolds the left panel, even if the user had folded it on the
// hall page. The room that was in front stays open in its slot and is just hidden.
void CLobbyFrame::ShowHallPage() {
  if (hall_ == nullptr) return;
  if (front_ != nullptr) {
    if (tagRoomWindow* room = FindRoom(front_)) ::ShowWindow(room->window, SW_HIDE);
    // Cleared before the tabs and the layout are updated, as both take a null `front_` to mean the
    // hall.
    front_ = nullptr;
  }
  hall_->ShowWindow(SW_SHOW);
  ::SetWindowTextW(m_hWnd, winui::GbkToWide(kHallCaption).c_str());
  collapsed_ = false;
  SelectLeftTab(leftTab_ != 0 ? leftTab_ : IDC_LEFT_TAB_SERVERS);
  SetSplitterPicture();
  UpdatePageTabs();
  Relayout();
}

// Picks the picture for the folded or open state. It has to run before Relayout, because the
// picture's width sets the panel's edge and counts as 0 when there is none.
void CLobbyFrame::SetSplitterPicture() {
  if (splitter_.GetSafeHwnd() == nullptr) return;
  const UINT picture = skin_.PictureId(collapsed_ ? FRAME_SKIN_SPLITTER_COLLAPSED : FRAME_SKIN_SPLITTER_EXPANDED);
  if (skin_.Module() == nullptr || picture == 0 || !splitter_.SetButtonImage(picture, skin_.Module()))
    splitter_.SetButtonImage(0, nullptr);
}

// The pointer leads into roomWindows_, so it must not be kept across a ReleaseRoom, which erases
// entries. Null for a room the frame does not hold.
CLobbyFrame::tagRoomWindow* CLobbyFrame::FindRoom(IFrameRoom* room) {
  for (tagRoomWindow& r : roomWindows_)
    if (r.room == room) return &r;
  return nullptr;
}

void CLobbyFrame::ActivateRoom(IFrameRoom* room) {
  // The slots decide: if they do not accept the room, the page in view stays.
  if (room == nullptr || !slots_.Activate(RoomKeyOf(room))) return;
  if (front_ != room) {
    if (front_ == nullptr) {
      hall_->ShowWindow(SW_HIDE);
    } else if (tagRoomWindow* previous = FindRoom(front_)) {
      ::ShowWindow(previous->window, SW_HIDE);
    }
    front_ = room;
    // A room gets the width of the left panel as well. ShowHallPage undoes this on the way back.
    collapsed_ = true;
    SelectLeftTab(leftTab_);
    SetSplitterPicture();
    // Laid out while still hidden, so the page's children move without painting, then shown once.
    Relayout();
    // Shown last, once the tabs are set: its children are then erased and framed as they
    // paint, each in a message of its own.
    UpdateRoomTabs();
    if (tagRoomWindow* shown = FindRoom(room))
      ::SetWindowPos(shown->window, nullptr, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_DEFERERASE);
    return;
  }
  // The room was in front already, so just the names and looks of the tabs are brought up to date.
  UpdateRoomTabs();
}

void CLobbyFrame::UpdateRoomTabs() {
  for (int i = 0; i < RS_ROOM_SLOTS; ++i) {
    HWND tab = GetDlgItem(IDC_FRAME_ROOM_TAB0 + i);
    IFrameRoom* room = RoomOfKey(slots_.GetSlot(i));
    // Tab i mirrors slot i, so a slot that has become empty hides its tab without any other
    // bookkeeping.
    if (room != nullptr) {
      // A button repaints on every new text: only a changed one is set.
      const std::wstring name = winui::GbkToWide(room->RoomKindName());
      wchar_t shown[64] = {};
      ::GetWindowTextW(tab, shown, 64);
      if (name != shown) ::SetWindowTextW(tab, name.c_str());
      ::ShowWindow(tab, SW_SHOW);
    } else {
      ::ShowWindow(tab, SW_HIDE);
    }
  }
  UpdatePageTabs();
}

// Handles two cases: a pending room is dropped without a question and its wait text taken down,
// while an open one may refuse to be left. Only after the slot is free is the next page chosen and
// the room's page closed.
void CLobbyFrame::CloseRoom(IFrameRoom* room) {
  if (room == nullptr) return;
  if (RoomKeyOf(room) == slots_.GetPending()) {
    StatusHolder().HideWaitStatus(room);
    slots_.Remove(RoomKeyOf(room));
  } else {
    if (!room->ConfirmLeaveRoom()) return;
    // Removed before GetFront is asked below, so that the closing room cannot be named as the next
    // one.
    if (!slots_.Remove(RoomKeyOf(room))) return;
    if (front_ == room) {
      if (tagRoomWindow* shown = FindRoom(room)) ::ShowWindow(shown->window, SW_HIDE);
      // Cleared first, so ActivateRoom does not treat the closing room as the previous page.
      front_ = nullptr;
      if (IFrameRoom* next = RoomOfKey(slots_.GetFront()))
        ActivateRoom(next);
      else
        ShowHallPage();
    }
  }
  UpdateRoomTabs();
  room->CloseRoomPage();
  // Posted, not called: the request may come from the room's own code, which must be able to
  // return before the object goes away.
  PostMessage(WM_RELEASE_ROOM, reinterpret_cast<WPARAM>(room), 0);
}

// Closes the rooms without asking any of them, unlike CloseRoom.
void CLobbyFrame::CloseAllRooms() {
  // Read before the slots are emptied; afterwards nothing would tell which room was still waiting.
  const CRoomSlots::RoomKey pending = slots_.GetPending();
  for (IFrameRoom* room : RemoveAllRooms(slots_)) {
    if (RoomKeyOf(room) == pending) StatusHolder().HideWaitStatus(room);
    room->CloseRoomPage();
    PostMessage(WM_RELEASE_ROOM, reinterpret_cast<WPARAM>(room), 0);
  }
  // The closed rooms are still in roomWindows_ because their release is only posted, so
  // ShowHallPage can find the front one and hide its window.
  if (front_ != nullptr) ShowHallPage();
  UpdateRoomTabs();
}

void CLobbyFrame::ReleaseRoom(IFrameRoom* room) {
  auto it = std::find_if(roomWindows_.begin(), roomWindows_.end(), [&](const tagRoomWindow& r) { return r.room == room; });
  if (it == roomWindows_.end()) return;
  // The function is moved out and the entry erased before the call. Whatever runs during the
  // release no longer finds the room, and a second WM_RELEASE_ROOM for it ends at the search
  // above.
  std::function<void()> release = std::move(it->release);
  roomWindows_.erase(it);
  if (release) release();
}

// Does nothing without a logon. After a yes, the rooms are closed while the own user is still
// known, then the cookies and the user are cleared, and the new logon starts last on the hall
// page.
void CLobbyFrame::SwitchAccount() {
  if (!LoggedOn()) return;
  const bool roomsOpen = slots_.GetOpenCount() > 0 || slots_.GetPending() != 0;
  if (winui::ShowMessageBox(m_hWnd, SwitchAccountQuestion(roomsOpen), kHallCaption,
                            MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
    return;
  ShowHallPage();
  CloseAllRooms();
  context_.ClearWebCookies();
  context_.ClearOwnUser();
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
      // The button closes what is in view: a room if one is in front, otherwise the program by way
      // of OnClose and its question.
      if (front_ == nullptr)
        PostMessage(WM_CLOSE);
      else
        CloseRoom(front_);
      return true;
    case IDC_FRAME_SKIN: SwitchSkin(); return true;
    case IDC_FRAME_WEB1:
      ShowHallPage();
      hall_->NavigateHallBrowser(LOBBY_SERVICE_SITE "/FrameButton1.asp", true);
      return true;
    case IDC_FRAME_WEB3:
    case IDC_FRAME_WEB4:
    case IDC_FRAME_WEB5:
    case IDC_FRAME_WEB6: {
      // Indexed by the distance from IDC_FRAME_WEB3, so the four ids must be consecutive and in
      // this order. IDC_FRAME_WEB4 gives index 1, "/FrameButton4.asp".
      static const char* const pages[] = {"/FrameButton3.asp", "/FrameButton4.asp", "/FrameButton5.asp",
                                          "/FrameButton6.asp"};
      ShowHallPage();
      hall_->NavigateHallBrowser((std::string(LOBBY_SERVICE_SITE) + pages[id - IDC_FRAME_WEB3]).c_str(), true);
      return true;
    }
    case IDC_FRAME_FACE: ShowFaceDialog(); return true;
    case IDC_FRAME_PERSONAL: {
      CCommunityDialog community(LOBBY_SERVICE_SITE);
      community.DoModal(m_hWnd);
      return true;
    }
    case IDC_FRAME_SWITCH: SwitchAccount(); return true;
    case IDC_FRAME_OPTIONS:
      // Open rooms re-send their seat rules once rooms plug in.
      if (onOptions_) onOptions_(m_hWnd);
      return true;
    case IDC_FRAME_ROOM_TAB0:
    case IDC_FRAME_ROOM_TAB1:
    // The tab ids must be consecutive like the slots. An empty slot leads to a null room, which
    // ActivateRoom ignores.
    case IDC_FRAME_ROOM_TAB2: ActivateRoom(RoomOfKey(slots_.GetSlot(id - IDC_FRAME_ROOM_TAB0))); return true;
    case IDC_FRAME_HALL_TAB: ShowHallPage(); return true;
    case IDC_LEFT_TAB_SERVERS:
    case IDC_LEFT_TAB_FRIENDS:
    case IDC_LEFT_TAB_COMMUNITY: SelectLeftTab(id); return true;
    default: return CWnd::OnCommand(id, code, control);
  }
}

bool CLobbyFrame::OnNotify(NMHDR* header, LRESULT& result) {
  // The server tree sees each notification first; what it does not take goes on to the base class.
  if (tree_.OnNotify(header, result)) return true;
  return CWnd::OnNotify(header, result);
}

void CLobbyFrame::OnTreeLeftDBClick(CListEntry* entry, HTREEITEM, CServerListTree*) {
  if (entry == nullptr) return;
  // The entry type must be tested before the cast, as the list hands out base pointers. A server
  // leads into a room and a kind to the offer of its download; other entries do nothing here.
  if (entry->GetEntryType() == LIST_ENTRY_SERVER) {
    EnterGameRoom(*static_cast<CListServer*>(entry), context_.m_ownUser.dwUserID, slots_,
                  context_.m_programFiles, *this);
  } else if (entry->GetEntryType() == LIST_ENTRY_KIND) {
    OfferKindDownload(*static_cast<CListKind*>(entry), context_.m_programFiles, *this);
  }
}

int CLobbyFrame::ShowMessage(const char* text, unsigned style) {
  return winui::ShowMessageBox(m_hWnd, text, kHallCaption, style);
}

void CLobbyFrame::FetchGameClient(const char* kindName, WORD kindId) { context_.FetchGameClient(kindName, kindId); }

IFrameRoom* CLobbyFrame::CreateRoom(const CListServer& server) {
  // The room page unless the owner plugged in another.
  tagRoomParts parts = roomFactory_ ? roomFactory_(server, m_hWnd) : MakeRoomPage(server, m_hWnd, this, context_, settings_);
  // A factory can fail after making some parts. Its release function then frees them here, since
  // the room never gets into the list that ReleaseRoom searches.
  if (parts.room == nullptr) {
    if (parts.release) parts.release();
    return nullptr;
  }
  // From here on the entry owns the release function, and ReleaseRoom or the destructor runs it.
  roomWindows_.push_back({parts.room, parts.window, std::move(parts.connect), std::move(parts.release)});
  // Sized now for its place in front (the server tree folded away), while it is hidden and
  // still empty: its controls are then made in their places, and showing it moves nothing.
  RECT client;
  tagFrameMetrics m;
  tagFrameLayout l;
  // The `true` asks for the folded layout, the one ActivateRoom will use. If no layout can be
  // computed the window keeps its size until it is brought to the front.
  if (parts.window != nullptr && GetClientRect(m_hWnd, &client) && client.right > 0 && client.bottom > 0 &&
      ComputeLayout(client.right, client.bottom, true, m, l))
    ::SetWindowPos(parts.window, nullptr, l.page.x, l.page.y, l.page.cx, l.page.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  return parts.room;
}

bool CLobbyFrame::ConnectRoom(IFrameRoom* room) {
  tagRoomWindow* r = FindRoom(room);
  // False for a room that is not held, for one without a connect function, and for a failed
  // connect.
  return r != nullptr && r->connect && r->connect();
}

void CLobbyFrame::DestroyRoom(IFrameRoom* room) { ReleaseRoom(room); }

void CLobbyFrame::ShowFaceDialog() {
  if (hall_ == nullptr) return;
  // The dialog is made on first use and kept. The member is set only after Create has succeeded,
  // so after a failure the next click tries again.
  if (faceDialog_ == nullptr) {
    char folder[300];
    // No separator is added, so the work folder has to end with one.
    std::snprintf(folder, sizeof(folder), "%sCustomFace", context_.m_workFolder);
    auto dialog = std::make_unique<CCustomFaceDialog>(hall_->Logon().Faces(), context_.m_ownUser,
                                                      winui::GbkToWide(folder));
    dialog->SetFaceResource(context_.Faces());
    if (!dialog->Create(m_hWnd)) return;
    faceDialog_ = std::move(dialog);
  }
  HWND dialog = faceDialog_->GetSafeHwnd();
  RECT frame, own;
  GetWindowRect(m_hWnd, &frame);
  GetWindowRect(dialog, &own);
  const int w = own.right - own.left, h = own.bottom - own.top;
  // Centred over the frame rather than the screen: a dialog 400 wide over a frame of 1024 starts
  // 312 pixels from its left edge.
  SetWindowPos(dialog, nullptr, frame.left + (frame.right - frame.left - w) / 2,
               frame.top + (frame.bottom - frame.top - h) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  faceDialog_->UpdateFaceButtons();
  ::ShowWindow(dialog, SW_SHOW);
  SetActiveWindow(dialog);
  SetForegroundWindow(dialog);
}

void CLobbyFrame::OnCustomFaceChanged(DWORD version, DWORD userId) {
  // Sent, not posted, so the rooms have dealt with the new face before the panel and the dialog
  // are refreshed.
  for (const tagRoomWindow& room : roomWindows_)
    if (room.window != nullptr) ::SendMessageW(room.window, WM_OWN_FACE_CHANGED, WPARAM(version), LPARAM(userId));
  panel_.RefreshPanel();
  if (faceDialog_ != nullptr && ::IsWindowVisible(faceDialog_->GetSafeHwnd())) {
    faceDialog_->UpdateFaceButtons();
    faceDialog_->RepaintPreviews();
    ::SetFocus(faceDialog_->GetSafeHwnd());
  }
}

void CLobbyFrame::OnCustomFaceStored(DWORD userId, DWORD) {
  // The panel and the dialog show just the own face; the rooms below are redrawn for any user, who
  // may be sitting in one of them.
  if (userId == context_.m_ownUser.dwUserID) {
    panel_.RefreshPanel();
    if (faceDialog_ != nullptr && ::IsWindowVisible(faceDialog_->GetSafeHwnd())) faceDialog_->RepaintPreviews();
  }
  // The rooms draw the new face at the user's chair.
  for (const tagRoomWindow& room : roomWindows_)
    if (room.window != nullptr) RedrawWindow(room.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

bool CLobbyFrame::HasCustomFace(DWORD userId, DWORD version) {
  // Without a hall page there is nothing to ask, and the face counts as present.
  return hall_ == nullptr || hall_->OwnFaceFileLoads(userId, version);
}

void CLobbyFrame::RequestCustomFace(DWORD userId, DWORD version) {
  if (hall_ != nullptr) hall_->Logon().RequestCustomFace(version, userId);
}

void CLobbyFrame::OnFriendChanged(const tagFriendRecord& record) {
  // The own user is kept out here as in FillTree; otherwise the first change of that record would
  // add it to the tree.
  if (record.dwUserID != context_.m_ownUser.dwUserID) friends_.UpdateFriendItem(record, true);
}

void CLobbyFrame::ShowRoomWait(IFrameRoom* room) {
  // Shown from a message of its own: the room's page is being made in the same one.
  if (!PostMessage(WM_SHOW_ROOM_WAIT, reinterpret_cast<WPARAM>(room), 0)) StatusHolder().ShowWaitStatus(kRoomWaitText, room);
}

// Asks first when logged on, with No as the default button, and returns with nothing changed
// unless the answer is yes. The window is then hidden before the slower steps, and the rooms are
// closed before onClosing_ runs and the friends are saved.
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
  if (IFriendDirectory* friends = context_.Friends()) friends->SaveRecords();
  DestroyWindow();
}

void CLobbyFrame::OnDestroy() {
  StatusHolder().HideWaitStatus(nullptr);
  // The hot key is bound to this window, so it is given back while the handle is still valid.
  UnregisterHotKey(m_hWnd, BOSS_HOT_KEY_ID);
  PostQuitMessage(0);
}

// Takes the hit tests, size limits and hot key of the frame, and the messages the frame posts to
// itself. These carry a room pointer in wParam that may be out of date on arrival, so the handlers
// compare it with the rooms still held.
LRESULT CLobbyFrame::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCHITTEST:
      // A maximized frame reports no edges, so it cannot be resized by dragging.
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
      // The work area may have changed, for example by a moved taskbar. A frame maximized by hand
      // is not adjusted by the system, so it is fitted again with the same 2 pixel margin.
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
    case WM_SHOW_ROOM_WAIT: {
      IFrameRoom* room = reinterpret_cast<IFrameRoom*>(wParam);
      // Not when the room has been opened or closed meanwhile.
      if (room != nullptr && slots_.GetPending() == RoomKeyOf(room)) StatusHolder().ShowWaitStatus(kRoomWaitText, room);
      return 0;
    }
    case WM_RELEASE_ROOM:
      ReleaseRoom(reinterpret_cast<IFrameRoom*>(wParam));
      return 0;
    case WM_CLOSE_ROOM:
      // Only a room the frame still holds.
      if (FindRoom(reinterpret_cast<IFrameRoom*>(wParam)) != nullptr) CloseRoom(reinterpret_cast<IFrameRoom*>(wParam));
      return 0;
    case WM_RECHECK_KIND:
      // The kind id travels in wParam and is cut back to the 16 bits of a WORD.
      context_.m_serverList.RecheckKindInstalled(WORD(wParam));
      return 0;
    default: break;
  }
  return CWnd::WindowProc(msg, wParam, lParam);
}

}  // namespace lobby
