/*
 * Shows the model's view state in two ways. SyncWindows pushes it into the child windows (card
 * rows, buttons, call bar, bottom, chooser and score windows), while DrawTable and its helpers
 * paint the rest straight onto the view: seats, info panel and status marks. Refresh does both,
 * windows first. AttachModel has to run before there is anything to show, and LayoutView measures
 * the children that OnCreate made before it places them. Clicks go the other way, mostly as
 * UM_SHJ_* messages to the root dialog, so the view itself decides nothing about the game.
 */
#include "cards/shengji/win/table_game_view.h"

#include <commctrl.h>

#include <cstdio>
#include <string>

#include "cards/shengji/win/shj_win_res.h"
#include "common/win/window_utils.h"
#include "platform/winui/gdi.h"
#include "platform/winui/text.h"

namespace shengji {

namespace {

// One view button: the picture with its fallback label, and the message a click sends. A null
// `tip` means no tooltip. The rows of kButtons are indexed by SHJ_BTN_* values, so their order
// must follow EShjButton.
struct tagButtonInfo {
  WORD id;
  WORD bitmap;
  const char* label;
  UINT message;
  WPARAM wParam;
  const char* tip;
};

// By EShjButton.
const tagButtonInfo kButtons[SHJ_BTN_COUNT] = {
    {IDC_SHJ_BT_START, 180, "开始", UM_SHJ_START, 0, nullptr},
    {IDC_SHJ_BT_PLAY, 181, "出牌", UM_SHJ_PLAY, 1, nullptr},
    {IDC_SHJ_BT_PROMPT, 193, "提示", UM_SHJ_PROMPT, 0, nullptr},
    {IDC_SHJ_BT_BURY, 159, "埋底", UM_SHJ_BURY, 0, nullptr},
    {IDC_SHJ_BT_SHOW_BOTTOM, 167, "底牌", UM_SHJ_SHOW_BOTTOM, 0, "查看底牌"},
    {IDC_SHJ_BT_LEAVE, 166, "离开", UM_SHJ_LEAVE, 0, "请求离开"},
    {IDC_SHJ_BT_LAST_TRICK, 165, "上轮", UM_SHJ_LAST_TRICK, 0, "显示上一轮出牌"},
    {IDC_SHJ_BT_TRUSTEE, IDB_SHJ_TRUSTEE_OFF, "托管", UM_SHJ_TRUSTEE, 0, "开始（停止）托管"},
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kMarkColour = RGB(255, 230, 120);

HINSTANCE Module() { return ::GetModuleHandleW(nullptr); }

tagShjSize WindowSize(HWND hwnd) {
  RECT r{};
  if (hwnd != nullptr) ::GetWindowRect(hwnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// The alignment is put back afterwards because DrawTextW, used by OutlinedInRect on the same DC,
// expects left and top alignment; a leftover TA_RIGHT or TA_CENTER would shift its text.
void Outlined(HDC dc, const std::string& gbk, int x, int y, UINT align) {
  ::SetTextAlign(dc, align | TA_TOP);
  DrawOutlinedText(dc, gbk.c_str(), kWhite, kBlack, x, y);
  ::SetTextAlign(dc, TA_LEFT | TA_TOP);
}

// The eight neighbours of the rectangle in black, then the text in white.
void OutlinedInRect(HDC dc, const std::string& gbk, RECT r) {
  const std::wstring text = winui::GbkToWide(gbk);
  const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
  ::SetTextColor(dc, kBlack);
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx == 0 && dy == 0) continue;
      RECT o{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
      ::DrawTextW(dc, text.c_str(), int(text.size()), &o, format);
    }
  ::SetTextColor(dc, kWhite);
  ::DrawTextW(dc, text.c_str(), int(text.size()), &r, format);
}

// A status picture centred on the view, lifted by `lift`; its words where the picture is missing.
template <class Image>
void DrawCentredMark(HDC dc, const Image& image, const char* words, int cx, int cy, int lift) {
  if (!image.IsNull()) {
    // For example, a 200 by 60 picture on an 800 by 600 view with a lift of 50 lands at x 300, y
    // 220.
    image.AlphaDrawImage(dc, (cx - image.GetWidth()) / 2, (cy - image.GetHeight()) / 2 - lift, image.GetWidth(),
                         image.GetHeight(), 0, 0, RGB(255, 0, 255));
    return;
  }
  ::SetTextColor(dc, kMarkColour);
  Outlined(dc, words, cx / 2, cy / 2 - lift, TA_CENTER);
}

// PNG pictures are drawn without a key colour. This specialization has to stand before the first
// call with a CPngImage, which would otherwise instantiate the general template.
template <>
void DrawCentredMark<CPngImage>(HDC dc, const CPngImage& image, const char* words, int cx, int cy, int lift) {
  if (!image.IsNull()) {
    image.DrawImage(dc, (cx - image.GetWidth()) / 2, (cy - image.GetHeight()) / 2 - lift);
    return;
  }
  Outlined(dc, words, cx / 2, cy / 2 - lift, TA_CENTER);
}

const char* SuitWord(BYTE suit) {
  switch (suit) {
    case 0x00: return "方块";
    case 0x10: return "梅花";
    case 0x20: return "红桃";
    case 0x30: return "黑桃";
    case 0x40: return "无主";
    default: return "";
  }
}

}  // namespace

// Pictures that fail to load are not an error here: the drawing code tests IsNull and falls back
// to plain colours or words. The three named pictures belong to Halvista, and DrawMarks uses them
// in that edition only.
CTableGameView::CTableGameView(EShjEdition edition) : CKaldrisView(true, 16), m_edition(edition) {
  const HINSTANCE module = Module();
  m_back.LoadFromResource(module, IDB_SHJ_VIEW_BACK);
  m_table.LoadFromResource(module, IDB_SHJ_TABLE);
  m_info.LoadFromResource(module, IDB_SHJ_INFO_PANEL);
  m_points.LoadFromResource(module, IDB_SHJ_POINT_CARDS);
  m_suits.LoadFromResource(module, IDB_SHJ_SUIT_ICONS);
  m_banker.LoadFromResource(module, IDB_SHJ_BANKER);
  m_buryWait.LoadFromResource(module, 162);
  m_lastTrick.LoadFromResource(module, 172);
  m_trustee.LoadImage(module, UINT(185));
  if (edition == EShjEdition::Halvista) {
    m_waitCall.LoadImage(module, "WAIT_CALL_CARD");
    m_waitCounter.LoadImage(module, "WAIT_FAN_ZHU");
    m_bottomTurned.LoadImage(module, "DUI_PAI_STATUS");
  }
}

// The view's window owns the tooltip, so the system may already have destroyed it along with that
// window; hence the IsWindow test.
CTableGameView::~CTableGameView() {
  if (m_tooltip != nullptr && ::IsWindow(m_tooltip)) ::DestroyWindow(m_tooltip);
}

// The card rows are bound to strips inside the model, so the model must stay alive and in place
// while the rows are in use. The const_cast is needed because View() gives read-only access.
void CTableGameView::AttachModel(CShengjiGame& model) {
  m_model = &model;
  m_hand.Bind(&model.HandRow());
  for (int s = 0; s < SHJ_SEATS; ++s) m_seatRows[s].Bind(const_cast<cards::CCardStrip*>(&model.View().seatRows[s]));
}

HWND CTableGameView::Dialog() const { return ::GetAncestor(m_hWnd, GA_ROOT); }

bool CTableGameView::OnCreate(const CREATESTRUCTW& cs) {
  if (!CKaldrisView::OnCreate(cs)) return false;
  const HINSTANCE module = Module();
  for (int s = 0; s < SHJ_SEATS; ++s)
    if (!m_seatRows[s].CreateRow(m_hWnd, IDC_SHJ_SEAT_ROW_FIRST + s)) return false;
  if (!m_hand.CreateRow(m_hWnd, IDC_SHJ_HAND)) return false;
  m_hand.SetNotifyWindow(Dialog());
  for (int b = 0; b < SHJ_BTN_COUNT; ++b) {
    const tagButtonInfo& info = kButtons[b];
    // Ids from 200 up form the side column: 44 by 28, visible from the start but disabled. The
    // others are 72 by 30 and stay hidden until SyncWindows shows them.
    const bool side = info.id >= IDC_SHJ_BT_SHOW_BOTTOM;
    if (!m_buttons[b].Create(m_hWnd, info.id, info.label, 0, 0, side ? 44 : 72, side ? 28 : 30, side ? WS_VISIBLE : 0))
      return false;
    if (m_buttons[b].SetButtonImage(info.bitmap, module, true)) ::SetWindowTextW(m_buttons[b], L"");
    if (side) m_buttons[b].EnableWindow(false);
  }
  // The side column's tips; the tool subclasses each button, so the relay needs no help.
  m_tooltip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, module, nullptr);
  // A missing tooltip window is tolerated; the view is still created, just without tips.
  if (m_tooltip != nullptr) {
    for (int b = 0; b < SHJ_BTN_COUNT; ++b) {
      if (kButtons[b].tip == nullptr) continue;
      std::wstring tip = winui::GbkToWide(kButtons[b].tip);
      TOOLINFOW info = {};
      info.cbSize = sizeof(info);
      info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
      info.hwnd = m_hWnd;
      info.uId = reinterpret_cast<UINT_PTR>(static_cast<HWND>(m_buttons[b]));
      info.lpszText = tip.data();  // the control keeps its own copy
      ::SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }
    ::SendMessageW(m_tooltip, TTM_ACTIVATE, TRUE, 0);
  }
  if (!m_callBar.CreateBar(m_hWnd, IDC_SHJ_CALL_BAR) || !m_bottom.CreateWnd(m_hWnd, IDC_SHJ_BOTTOM_WND) ||
      !m_result.CreateWnd(m_hWnd, IDC_SHJ_SCORE_WND))
    return false;
  // In the other edition the chooser never becomes a window, so SyncWindows skips it through
  // IsWindow and LayoutView through its null handle.
  if (m_edition == EShjEdition::Halvista) {
    if (!m_chooser.CreateWnd(m_hWnd, IDC_SHJ_CHOOSER)) return false;
    m_chooser.SetNotifyWindow(Dialog());
  }
  return true;
}

// ---- the model's state to the windows ----

void CTableGameView::Show(CWnd& wnd, bool visible) {
  if (!wnd.IsWindow()) return;
  // Doing nothing when the state already fits keeps a refresh from flickering and from reordering
  // the windows. A window is raised only as it appears, and without activation, so the keyboard
  // focus stays where it was.
  if ((::IsWindowVisible(wnd) != FALSE) == visible) return;
  wnd.ShowWindow(visible ? SW_SHOWNA : SW_HIDE);
  if (visible) ::SetWindowPos(wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CTableGameView::Refresh() {
  SyncWindows();
  UpdateGameView();
}

void CTableGameView::SyncWindows() {
  if (m_model == nullptr || !IsWindow()) return;
  const tagShjViewState& state = m_model->View();
  m_hand.Sync();
  for (CCardStripWnd& row : m_seatRows) row.Sync();
  // The picture is set again only when its id changes. If it cannot be loaded, the caption carries
  // the state instead: 取消 (cancel) while the trustee is on, 托管 otherwise.
  if (state.trusteeImage != m_trusteeImage) {
    m_trusteeImage = state.trusteeImage;
    CSkinButton& t = m_buttons[SHJ_BTN_TRUSTEE];
    if (t.SetButtonImage(m_trusteeImage, Module(), true)) ::SetWindowTextW(t, L"");
    else ::SetWindowTextW(t, m_trusteeImage == IDB_SHJ_TRUSTEE_ON ? L"取消" : L"托管");
  }
  for (int b = 0; b < SHJ_BTN_COUNT; ++b) {
    const HWND button = m_buttons[b];
    const tagShjButton& want = state.buttons[b];
    if ((::IsWindowEnabled(button) != FALSE) != want.enabled) ::EnableWindow(button, want.enabled);
    if ((::IsWindowVisible(button) != FALSE) != want.visible) ::ShowWindow(button, want.visible ? SW_SHOWNA : SW_HIDE);
  }
  m_callBar.SetEnableMask(state.callBarVisible ? state.callBarMask : 0);
  Show(m_callBar, state.callBarVisible);
  // Contents go in before the window is shown, so it does not appear with the cards of an earlier
  // hand.
  m_bottom.SetBottomCards(state.bottomCards, state.bottomCount);
  Show(m_bottom, state.bottomVisible);
  if (m_chooser.IsWindow()) {
    if (state.chooserVisible) m_chooser.SetPickCards(state.chooserCards);
    Show(m_chooser, state.chooserVisible);
  }
  // Results are copied only while the score window is wanted; a hidden one keeps its old values
  // until the next showing replaces them.
  if (state.scoreVisible) {
    m_result.SetHandResult(state.scoreGamePoints, state.scoreMultiple, state.scoreBottomPoints, state.scoreBottomCount,
                           state.scoreBottom);
    for (WORD c = 0; c < SHJ_CHAIRS; ++c) m_result.SetPlayerScore(c, state.names[c], state.scores[c]);
  }
  Show(m_result, state.scoreVisible);
}

// ---- frame slots ----

void CTableGameView::ResetView() {
  if (m_model != nullptr) m_model->ResetView();
}

// Sizes are read from the real windows, because pictures may have changed the sizes the buttons
// were created with. ComputeShjLayout turns them into positions, and one side button stands for
// the whole column. The card rows receive an anchor instead of a window position.
void CTableGameView::LayoutView(int cx, int cy) {
  tagShjMetrics m;
  TakeViewMetrics(m, cx, cy);
  m.start = WindowSize(m_buttons[SHJ_BTN_START]);
  m.bury = WindowSize(m_buttons[SHJ_BTN_BURY]);
  m.play = WindowSize(m_buttons[SHJ_BTN_PLAY]);
  m.prompt = WindowSize(m_buttons[SHJ_BTN_PROMPT]);
  m.sideButton = WindowSize(m_buttons[SHJ_BTN_SHOW_BOTTOM]);
  m.callBar = m_callBar.Size();
  m.scoreWindow = m_result.Size();
  m.bottomWindow = m_bottom.Size();
  m_layout = ComputeShjLayout(m);
  // Moves without resizing or changing the stacking order, so windows raised by Show stay on top.
  const auto place = [](HWND w, tagShjPoint p) {
    if (w != nullptr) ::SetWindowPos(w, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  place(m_buttons[SHJ_BTN_START], m_layout.start);
  place(m_buttons[SHJ_BTN_BURY], m_layout.bury);
  place(m_buttons[SHJ_BTN_PLAY], m_layout.play);
  place(m_buttons[SHJ_BTN_PROMPT], m_layout.prompt);
  place(m_buttons[SHJ_BTN_TRUSTEE], m_layout.side[SHJ_SIDE_TRUSTEE]);
  place(m_buttons[SHJ_BTN_LEAVE], m_layout.side[SHJ_SIDE_LEAVE]);
  place(m_buttons[SHJ_BTN_SHOW_BOTTOM], m_layout.side[SHJ_SIDE_SHOW_BOTTOM]);
  place(m_buttons[SHJ_BTN_LAST_TRICK], m_layout.side[SHJ_SIDE_LAST_TRICK]);
  place(m_callBar, m_layout.callBar);
  place(m_result, m_layout.scoreWindow);
  place(m_bottom, m_layout.bottomWindow);
  place(m_chooser, {0, 0});
  for (int s = 0; s < SHJ_SEATS; ++s) {
    m_seatRows[s].SetAnchor(m_layout.seatRows[s]);
    const tagShjPoint& f = m_layout.seats[s].flower;
    SetFlowerControlInfo(WORD(s), f.x, f.y, 100, 100, 30);
  }
  m_hand.SetAnchor(m_layout.hand);
}

// ---- clicks ----

bool CTableGameView::OnCommand(WORD id, WORD code, HWND control) {
  for (const tagButtonInfo& info : kButtons) {
    if (info.id != id) continue;
    // Sent, not posted, so the model has handled the click when this returns. Play carries 1 in
    // both parameters, and the other buttons carry 0. Notifications other than a click are
    // swallowed by the return below.
    if (code == BN_CLICKED) ::SendMessageW(Dialog(), info.message, info.wParam, info.message == UM_SHJ_PLAY ? 1 : 0);
    return true;
  }
  return CKaldrisView::OnCommand(id, code, control);
}

void CTableGameView::OnRButtonUp(UINT flags, POINT pt) {
  CKaldrisView::OnRButtonUp(flags, pt);
  ::PostMessageW(Dialog(), UM_SHJ_RIGHT_CLICK, 0, 0);
}

void CTableGameView::OnLButtonDblClk(UINT flags, POINT pt) {
  CKaldrisView::OnLButtonDblClk(flags, pt);
  if (m_model != nullptr) m_model->OnViewDoubleClick();
}

// ---- drawing ----

void CTableGameView::DrawTable(HDC dc, int cx, int cy) {
  DrawViewBack(dc, m_back, RGB(28, 86, 58), cx, cy);
  if (!m_table.IsNull())
    m_table.BitBlt(dc, cx / 2 - m_table.GetWidth() / 2, cy / 2 - m_table.GetHeight() / 2 - 20, m_table.GetWidth(),
                      m_table.GetHeight(), 0, 0);
  if (m_model == nullptr) return;
  const tagShjViewState& state = m_model->View();
  ::SetBkMode(dc, TRANSPARENT);
  HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  CSelectObject selected(dc, font);
  DrawSeats(dc, state);
  DrawInfoPanel(dc, state);
  DrawMarks(dc, state, cx, cy);
}

// A seat without a user is left blank. The banker's mark is drawn after the loop, so it does not
// depend on a user sitting there; a bankerSeat of SHJ_SEATS or more means no banker.
void CTableGameView::DrawSeats(HDC dc, const tagShjViewState& state) {
  for (WORD s = 0; s < SHJ_SEATS; ++s) {
    const tagShjSeatPlaces& at = m_layout.seats[s];
    const tagUserData* user = GetUserInfo(s);
    if (user == nullptr) continue;
    Outlined(dc, user->szUserName, at.name.x, at.name.y, at.nameRightAligned ? TA_RIGHT : TA_LEFT);
    const unsigned seconds = GetUserTimer(s);
    if (seconds > 0) DrawUserTimer(dc, at.timer.x, at.timer.y, WORD(seconds), 99);
    if (user->cbState == PLAYER_READY) DrawUserReady(dc, at.ready.x, at.ready.y);
    DrawUllaven(dc, user, at.face.x, at.face.y, user->cbState == PLAYER_DROPPED);
    if (state.trusteeMarks[s]) {
      if (!m_trustee.IsNull()) m_trustee.DrawImage(dc, at.trustee.x, at.trustee.y);
      else Outlined(dc, "托管", at.trustee.x, at.trustee.y, TA_LEFT);
    }
  }
  if (state.bankerSeat < SHJ_SEATS) {
    const tagShjPoint& b = m_layout.seats[state.bankerSeat].banker;
    if (!m_banker.IsNull()) m_banker.TransparentDraw(dc, b.x, b.y);
    else Outlined(dc, "庄", b.x, b.y, TA_LEFT);
  }
}

void CTableGameView::DrawInfoPanel(HDC dc, const tagShjViewState& state) {
  const tagShjPoint P = m_layout.infoPanel;
  if (!m_info.IsNull()) {
    m_info.AlphaDrawImage(dc, P.x, P.y, m_info.GetWidth(), m_info.GetHeight(), 0, 0, RGB(255, 0, 255));
  } else {
    RECT r{P.x, P.y, P.x + 234, P.y + 150};
    CBrush fill(::CreateSolidBrush(RGB(20, 60, 40)));
    ::FillRect(dc, &r, fill.Get());
  }
  for (int i = 0; i < state.pointCount && i < SHJ_POINT_MAX; ++i) {
    tagShjPoint place, cell;
    // `place` is an offset within the panel and `cell` a column and row in a sheet of 27 by 38
    // pictures: cell (2, 1) is cut from x 54, y 38. A card without a place is skipped.
    if (!ShjPointCardPlace(i, state.pointCards[i], place, cell)) continue;
    if (!m_points.IsNull()) {
      m_points.AlphaDrawImage(dc, P.x + place.x, P.y + place.y, 27, 38, cell.x * 27, cell.y * 38, RGB(0x11, 0x42, 0x57));
    } else {
      RECT r{P.x + place.x, P.y + place.y, P.x + place.x + 13, P.y + place.y + 20};
      ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    }
  }
  // One rectangle serves three text rows, moved down 23 pixels each time: from the panel's top
  // they cover 81 to 98, 104 to 121 and 127 to 144. After the ranks it is narrowed to 78 pixels,
  // which leaves room for the suit icons on its right.
  RECT line{P.x + 64, P.y + 81, P.x + 227, P.y + 98};
  const std::string ranks = ShjRankLine(state.ranks[0], state.ranks[1], state.ranks[2]);
  if (!ranks.empty()) OutlinedInRect(dc, ranks, line);
  line.top += 23;
  line.bottom += 23;
  line.right = line.left + 78;
  if (state.callSeat < SHJ_SEATS) {
    const tagUserData* caller = GetUserInfo(state.callSeat);
    if (caller != nullptr) OutlinedInRect(dc, caller->szUserName, line);
    const int cell = ShjSuitIconCell(state.callSuit);
    for (int i = 0; i < state.callCopies && cell >= 0; ++i) {
      const int x = ShjCallIconX(line.right, i, state.callCopies);
      if (!m_suits.IsNull()) m_suits.AlphaDrawImage(dc, x, line.top, 20, 15, cell * 20, 0, RGB(255, 0, 255));
    }
    // Without the icon picture the suit is written once, however many copies were called. A
    // negative cell means the suit has no icon, and then neither form is drawn.
    if (m_suits.IsNull() && cell >= 0) Outlined(dc, SuitWord(state.callSuit), line.right + 26, line.top, TA_LEFT);
  }
  // Moved even when nobody has called, so the points keep their row.
  line.top += 23;
  line.bottom += 23;
  if (state.gamePoints != SHJ_VIEW_NONE) {
    char text[16];
    std::snprintf(text, sizeof(text), "%d", int(state.gamePoints));
    OutlinedInRect(dc, text, line);
  }
}

// The marks are independent flags, and later ones are painted over earlier ones. The three
// Halvista marks share the exact centre of the view, while the bury and last-trick marks are
// lifted by 50 and 65 pixels.
void CTableGameView::DrawMarks(HDC dc, const tagShjViewState& state, int cx, int cy) {
  if (state.buryWaitMark) DrawCentredMark(dc, m_buryWait, "等待庄家埋底", cx, cy, 50);
  if (m_edition == EShjEdition::Halvista) {
    if (state.waitCallMark) DrawCentredMark(dc, m_waitCall, "等待叫主", cx, cy, 0);
    if (state.waitCounterMark) DrawCentredMark(dc, m_waitCounter, "等待反主", cx, cy, 0);
    if (state.bottomTurnedMark) DrawCentredMark(dc, m_bottomTurned, "翻底定主", cx, cy, 0);
  }
  if (state.lastTrickMark) DrawCentredMark(dc, m_lastTrick, "上一轮出牌", cx, cy, 65);
}

}  // namespace shengji
