/*
 * Shows the model's state as a card table and sends the player's input back as dialog messages.
 * Refresh copies rows and button states from the model into the view's controls and starts or
 * stops the bomb animation; painting then reads the same state together with m_layout. LayoutView
 * measures the child windows, computes m_layout, and moves windows and rows to match, so the
 * buttons must have been created before it runs. Card gestures change the own hand's control first
 * and are copied back to the model before any message goes out.
 */
#include "cards/ferrundo/win/table_game_view.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "cards/ferrundo/win/ferrundo_win_res.h"
#include "cards/ferrundo/win/settings_dlg.h"
#include "cards/shared/win/card_table_draw.h"
#include "ferrundo_res.h"
#include "platform/winui/text.h"

using namespace ferrundo;

namespace {

using cards::tagViewButton;

// An entry's index is also its button's index in m_buttons. The last two values are the message
// and wParam sent on a click; the entries sharing UM_FER_ARRANGE are told apart by wParam alone,
// with 0 for the sort button.
const tagViewButton kButtons[FER_BUTTON_COUNT] = {
    {IDC_FER_START, IDB_FER_BT_START, "开始", UM_FER_START, 0},
    {IDC_FER_TRUSTEE, IDB_FER_BT_TRUSTEE, "托管", UM_FER_TRUSTEE, 0},
    {IDC_FER_LAST_ROUND, IDB_FER_BT_LAST_ROUND, "上一轮", UM_FER_LAST_ROUND, 0},
    {IDC_FER_SORT, IDB_FER_BT_SORT, "排序", UM_FER_ARRANGE, 0},
    {IDC_FER_FLUSH, IDB_FER_BT_FLUSH, "同花顺", UM_FER_ARRANGE, FER_ARRANGE_FLUSH},
    {IDC_FER_TRIO, IDB_FER_BT_POINT_TRIO, "五十K", UM_FER_ARRANGE, FER_ARRANGE_POINT_TRIO},
    {IDC_FER_FRONT, IDB_FER_BT_FRONT, "提到前面", UM_FER_ARRANGE, FER_ARRANGE_FRONT},
    {IDC_FER_PLAY, IDB_FER_BT_PLAY, "出牌", UM_FER_PLAY, 0},
    {IDC_FER_PASS, IDB_FER_BT_PASS, "不出", UM_FER_PASS, 0},
};

const tagViewButton* ButtonInfo(WORD id) { return cards::FindViewButton(kButtons, id); }

constexpr int kDefaultButtonWidth = 80;
constexpr int kDefaultButtonHeight = 32;
constexpr COLORREF kTextColour = RGB(240, 240, 240);
constexpr COLORREF kResultColour = RGB(255, 215, 0);
// Seat clocks are drawn for 1 to 30 seconds; at 0 or 31 DrawSeats shows none.
constexpr unsigned kClockShownUpTo = 30;

HINSTANCE Module() { return ::GetModuleHandleW(nullptr); }

tagFerSize SizeOfWindow(HWND hwnd) {
  const cards::tagCardSize size = cards::WindowSize(hwnd);
  return {size.cx, size.cy};
}

// The format must take exactly one long. Text beyond 63 characters is cut off by snprintf, not
// written past the buffer.
std::string Format(const char* format, long value) {
  char text[64];
  std::snprintf(text, sizeof(text), format, value);
  return text;
}

void CopyRow(cards::CCardStripCtrl& to, const cards::CCardStrip& from, const tagFerAnchor& anchor) {
  cards::CopyRow(to, from, anchor.x, anchor.y, anchor.xMode, anchor.yMode);
}

// A button the state doesn't know gets a default tagFerButton. It is static so that the returned
// reference stays valid after the call.
const tagFerButton& StateOf(const tagFerViewState& state, WORD id) {
  static const tagFerButton none;
  const tagFerButton* button = state.Button(id);
  return button != nullptr ? *button : none;
}

}  // namespace

CTableGameView::CTableGameView() : CCardTableView(true, 16) {
  const HINSTANCE module = Module();
  for (int s = 0; s < FER_SEATS; ++s) {
    m_handRows[s] = std::make_unique<cards::CCardStripCtrl>(cards::StripEdition::Ferrundo, module);
    if (s != FER_OWN_SEAT) m_handRows[s]->SetSmallCards(true);
    m_playedRows[s] = std::make_unique<cards::CCardStripCtrl>(cards::StripEdition::Ferrundo, module);
  }
  for (auto& row : m_listRows) row = std::make_unique<cards::CCardStripCtrl>(cards::StripEdition::Ferrundo, module);
  m_viewBack.LoadFromResource(module, IDB_FER_BACK_TILE);
  m_viewTable.LoadFromResource(module, IDB_FER_TABLE);
  m_pointsPanel.LoadFromResource(module, IDB_FER_POINTS_PANEL);
  m_digits.LoadFromResource(module, IDB_FER_DIGITS);
  m_deskBadge.LoadFromResource(module, IDB_FER_DESK_BADGE);
  m_passMark.LoadFromResource(module, IDB_FER_PASS_MARK);
  m_lastRound.LoadFromResource(module, IDB_FER_LAST_ROUND);
  m_bomb.LoadFromResource(module, IDB_FER_BOMB);
  m_result.LoadFromResource(module, IDB_FER_RESULT);
  m_resultIcons.LoadFromResource(module, IDB_FER_RESULT_ICONS);
  m_trustee.LoadImage(module, "TRUSTEE");
  m_winOrder.LoadImage(module, "WIN_ORDER");
}

CTableGameView::~CTableGameView() {
  // Windows destroys an owned popup together with its owner, so the handle may already be dead by
  // now.
  if (m_tooltip != nullptr && ::IsWindow(m_tooltip)) ::DestroyWindow(m_tooltip);
}

// Returns null for an id outside kButtons. Callers here dereference the result at once, so pass
// only ids from that table.
CSkinButton* CTableGameView::Button(WORD id) {
  for (int i = 0; i < FER_BUTTON_COUNT; ++i)
    if (kButtons[i].id == id) return &m_buttons[i];
  return nullptr;
}

bool CTableGameView::OnCreate(const CREATESTRUCTW& cs) {
  if (!CKaldrisView::OnCreate(cs)) return false;
  const HINSTANCE module = Module();
  for (int i = 0; i < FER_BUTTON_COUNT; ++i) {
    const tagViewButton& info = kButtons[i];
    CSkinButton& button = m_buttons[i];
    // Start, play and pass come when the game asks for them; the side column is there, disabled.
    const bool visible = info.id != IDC_FER_START && info.id != IDC_FER_PLAY && info.id != IDC_FER_PASS;
    // The position is provisional, since PlaceWindows moves the buttons later. PlaceWindows never
    // resizes them, so LayoutView measures whatever size they have by then.
    if (!button.Create(m_hWnd, info.id, info.label, 0, 0, kDefaultButtonWidth, kDefaultButtonHeight,
                       visible ? WS_VISIBLE : 0))
      return false;
    // The label remains as a fallback when the picture can't be set; otherwise it is cleared so
    // that it doesn't show along with the picture.
    if (button.SetButtonImage(info.bitmap, module, true)) ::SetWindowTextW(button, L"");
    if (visible) button.EnableWindow(false);
  }
  // Records the state that the trustee button's first picture stands for, because SyncButtons
  // changes the picture only when this value differs from the model's.
  m_trusteeImage = IDB_FER_TRUSTEE_OFF;
  // The start button's tip.
  m_tooltip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, module, nullptr);
  // A missing tooltip is tolerated: creation carries on without the tip.
  if (m_tooltip != nullptr) {
    // TOOLINFOW takes a writable wide string pointer, hence a non-const string; being static, it
    // is converted once and outlives this call.
    static std::wstring tip = winui::GbkToWide("开始游戏");
    TOOLINFOW info = {};
    info.cbSize = sizeof(info);
    // TTF_IDISHWND makes uId a window handle rather than a number, and TTF_SUBCLASS lets the
    // tooltip watch the button's mouse messages itself, so nothing has to be relayed to it.
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = m_hWnd;
    info.uId = reinterpret_cast<UINT_PTR>(static_cast<HWND>(*Button(IDC_FER_START)));
    info.lpszText = tip.data();
    ::SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    ::SendMessageW(m_tooltip, TTM_ACTIVATE, TRUE, 0);
  }
  return cards::CreateSeatVideos(m_hWnd, m_videos, FER_SEATS, IDC_FER_VIDEO_FIRST);
}

// ---- the model's state to the windows ----

void CTableGameView::Refresh() {
  if (m_model == nullptr) return;
  const tagFerViewState& state = m_model->View();
  SyncRows();
  SyncButtons();
  // bombEffects is compared with the last value seen, so a change restarts the animation even
  // while one is running. Going from 2 to 4 between two refreshes still starts it once. With no
  // change, a cleared bombEffect flag stops a running animation early.
  if (state.bombEffects != m_bombEffectsSeen) {
    m_bombEffectsSeen = state.bombEffects;
    StartBombEffect(true);
  } else if (!state.bombEffect && m_bombRunning) {
    StartBombEffect(false);
  }
  UpdateGameView();
}

void CTableGameView::SyncRows() {
  // Both Refresh and LayoutView come here, because a row depends on the model's cards and on the
  // layout's anchor. The copy replaces what the controls hold, so a selection made in the own hand
  // must reach the model first, as AfterGesture sees to.
  if (m_model == nullptr) return;
  const tagFerViewState& state = m_model->View();
  for (int s = 0; s < FER_SEATS; ++s) {
    CopyRow(*m_handRows[s], state.handRows[s], m_layout.seats[s].hand);
    CopyRow(*m_playedRows[s], state.playedRows[s], m_layout.seats[s].played);
  }
  for (int l = 0; l < FER_CARD_LISTS; ++l) CopyRow(*m_listRows[l], state.cardListRows[l], m_layout.cardLists[l]);
}

void CTableGameView::SyncButtons() {
  // The buttons have no windows until OnCreate has run, so an earlier refresh must stop here.
  if (m_model == nullptr || !IsWindow()) return;
  const tagFerViewState& state = m_model->View();
  if (state.trusteeImage != m_trusteeImage) {
    m_trusteeImage = state.trusteeImage;
    // The picture shows what a click will do: while the trustee is on, the button offers to cancel
    // it.
    Button(IDC_FER_TRUSTEE)->SetButtonImage(m_trusteeImage == IDB_FER_TRUSTEE_ON ? IDB_FER_BT_CANCEL_TRUSTEE
                                                                                  : IDB_FER_BT_TRUSTEE,
                                            Module(), true);
  }
  for (int i = 0; i < FER_BUTTON_COUNT; ++i) {
    const tagFerButton& want = StateOf(state, kButtons[i].id);
    cards::SyncButton(m_buttons[i], want.visible, want.enabled);
  }
  // Focus moves only when the flag goes from off to on; otherwise each refresh would pull it back
  // to the start button. This follows the loop above so that the button already has its new
  // visibility.
  if (state.startFocused && !m_startFocused && state.start.visible) ::SetFocus(*Button(IDC_FER_START));
  m_startFocused = state.startFocused;
}

void CTableGameView::StartBombEffect(bool start) {
  if (start) {
    m_bombFrame = 0;
    m_bombRunning = true;
    SetTimer(FER_TIMER_BOMB, FER_BOMB_MS);
  } else {
    // Stopping an animation that isn't running does nothing, so ResetView can call this without
    // checking.
    if (!m_bombRunning) return;
    m_bombRunning = false;
    m_bombFrame = 0;
    KillTimer(FER_TIMER_BOMB);
  }
  UpdateGameView();
}

void CTableGameView::OnTimer(UINT_PTR id) {
  if (id != FER_TIMER_BOMB) return CKaldrisView::OnTimer(id);
  // KillTimer doesn't remove a WM_TIMER already in the queue, so a late tick can still arrive
  // after the animation has stopped.
  if (!m_bombRunning) {
    KillTimer(FER_TIMER_BOMB);
    return;
  }
  // The last frame stays up for a full interval: with n frames, ticks 1 to n - 1 advance the
  // picture and tick n ends the effect.
  if (m_bombFrame < FER_BOMB_FRAMES - 1) {
    ++m_bombFrame;
    UpdateGameView();
  } else {
    StartBombEffect(false);
  }
}

// ---- frame slots ----

void CTableGameView::ResetView() {
  StartBombEffect(false);
  if (m_model != nullptr) m_model->ResetView();
}

void CTableGameView::LayoutView(int cx, int cy) {
  // The order matters: the metrics feed ComputeFerLayout, and both PlaceWindows and SyncRows read
  // the m_layout it returns.
  TakeViewMetrics(m_metrics, cx, cy);
  m_metrics.startButton = SizeOfWindow(*Button(IDC_FER_START));
  m_metrics.playButton = SizeOfWindow(*Button(IDC_FER_PLAY));
  m_metrics.passButton = SizeOfWindow(*Button(IDC_FER_PASS));
  m_metrics.trusteeButton = SizeOfWindow(*Button(IDC_FER_TRUSTEE));
  // The first seat's video window stands for all of them, so they are expected to share one size.
  m_metrics.video = SizeOfWindow(m_videos[0]);
  m_metrics.ownCardHeight = m_handRows[FER_OWN_SEAT]->GetCardHeight();
  m_layout = ComputeFerLayout(m_metrics);
  PlaceWindows();
  SyncRows();
}

void CTableGameView::PlaceWindows() {
  const struct {
    WORD id;
    tagFerPoint at;
  } places[] = {{IDC_FER_START, m_layout.start},         {IDC_FER_PLAY, m_layout.play},
                {IDC_FER_PASS, m_layout.pass},           {IDC_FER_TRUSTEE, m_layout.trustee},
                {IDC_FER_LAST_ROUND, m_layout.lastRound}, {IDC_FER_TRIO, m_layout.trio},
                {IDC_FER_FLUSH, m_layout.flush},         {IDC_FER_FRONT, m_layout.front},
                {IDC_FER_SORT, m_layout.sort}};
  // Moving the windows in one batch avoids repainting after each single move. The count only sizes
  // the batch in advance.
  HDWP batch = ::BeginDeferWindowPos(FER_BUTTON_COUNT + FER_SEATS);
  auto move = [&](HWND hwnd, int x, int y) {
    if (hwnd == nullptr) return;
    // DeferWindowPos may return a different handle, so batch has to be reassigned on each call.
    // Once it is null, the remaining windows are moved one by one.
    if (batch != nullptr)
      batch = ::DeferWindowPos(batch, hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
      ::SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  for (const auto& p : places) move(*Button(p.id), p.at.x, p.at.y);
  for (int s = 0; s < FER_SEATS; ++s) {
    move(m_videos[s], m_layout.seats[s].video.x, m_layout.seats[s].video.y);
    SetFlowerControlInfo(WORD(s), m_layout.seats[s].flower.x, m_layout.seats[s].flower.y, 100, 100, 30);
  }
  if (batch != nullptr) ::EndDeferWindowPos(batch);
}

// ---- drawing ----

void CTableGameView::DrawDigits(HDC dc, long long value, int x, int y) {
  if (m_digits.IsNull()) return;
  // The picture holds ten cells of equal width, and d.cell picks the source: cell 3 of a 200-pixel
  // strip starts at x = 60.
  const int dw = m_digits.GetWidth() / 10, h = m_digits.GetHeight();
  for (const tagFerDigit& d : DigitPlaces(value, x, y, dw, h))
    m_digits.AlphaDrawImage(dc, d.x, d.y, dw, h, d.cell * dw, 0, kSkinKeyColour);
}

void CTableGameView::DrawTable(HDC dc, int cx, int cy) {
  DrawViewBack(dc, m_viewBack, RGB(16, 40, 80), cx, cy);
  if (!m_viewTable.IsNull()) DrawViewImage(dc, m_viewTable, IMAGE_MODE_CENTRE);
  // Without a model only the background and the table picture are drawn.
  if (m_model == nullptr) return;
  // The layout can lag behind the size being painted, so it is brought up to date before anything
  // below uses its positions.
  if (cx != m_metrics.cx || cy != m_metrics.cy) LayoutView(cx, cy);
  const tagFerViewState& state = m_model->View();
  ::SetBkMode(dc, TRANSPARENT);
  HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  CSelectObject selected(dc, font);

  // 1. The points panel with each side's points.
  if (!m_pointsPanel.IsNull()) m_pointsPanel.BitBlt(dc, 5, 5);
  ::SetTextColor(dc, kTextColour);
  // Seats 0 and 2 form one side, seats 1 and 3 the other: 40 and 25 points at seats 0 and 2 show
  // as 65.
  cards::DrawTextAt(dc, Format(" %ld 分", long(state.points[0]) + state.points[2]), m_layout.sidePoints[0].x,
                    m_layout.sidePoints[0].y, TA_LEFT);
  cards::DrawTextAt(dc, Format(" %ld 分", long(state.points[1]) + state.points[3]), m_layout.sidePoints[1].x,
                    m_layout.sidePoints[1].y, TA_LEFT);
  // 2. The desk score.
  if (state.deskScore > 0) {
    // The badge is centred on its anchor and the digits start 30 pixels past its right edge: 60
    // wide at x = 400, it spans 370 to 430 and the digits begin at 460. With no picture the width
    // counts as 0.
    const int bw = m_deskBadge.IsNull() ? 0 : m_deskBadge.GetWidth();
    if (!m_deskBadge.IsNull())
      m_deskBadge.TransparentDraw(dc, m_layout.deskBadge.x - bw / 2, m_layout.deskBadge.y - m_deskBadge.GetHeight() / 2);
    DrawDigits(dc, state.deskScore, m_layout.deskBadge.x + bw / 2 + 30, m_layout.deskBadge.y);
  }
  // 3. The card lists.
  for (auto& row : m_listRows) row->Draw(dc);
  // 4. The seats.
  DrawSeats(dc, state);
  // 5-7. The rows, the played rows once more on top, the finishing places.
  DrawRows(dc, state);
  // 8-9. Ready and pass marks, the banner, the bomb.
  DrawMarks(dc, state, cx, cy);
  // 10. The result panel.
  DrawResult(dc, state);
}

void CTableGameView::DrawSeats(HDC dc, const tagFerViewState& state) {
  for (int s = 0; s < FER_SEATS; ++s) {
    const tagUserData* user = GetUserInfo(WORD(s));
    // An empty seat shows nothing at all here, not even its points.
    if (user == nullptr) continue;
    const tagFerSeatPlaces& seat = m_layout.seats[s];
    DrawUllaven(dc, user, seat.face.x, seat.face.y, user->cbState == PLAYER_DROPPED);
    const unsigned seconds = GetUserTimer(WORD(s));
    if (seconds >= 1 && seconds <= kClockShownUpTo) DrawUserTimer(dc, seat.clock.x, seat.clock.y, WORD(seconds), 99);
    // The name may fill its whole field without a terminator, so the copy is one byte longer and
    // zeroed beforehand.
    char name[sizeof(user->szUserName) + 1] = {};
    std::memcpy(name, user->szUserName, sizeof(user->szUserName));
    const UINT align = seat.nameRightAligned ? TA_RIGHT : TA_LEFT;
    ::SetTextColor(dc, kTextColour);
    cards::DrawTextAt(dc, name, seat.name.x, seat.name.y, align);
    cards::DrawTextAt(dc, Format("得分： %ld 分", long(state.points[s])), seat.points.x, seat.points.y, TA_LEFT);
    if (state.trusteeMarks[s] && !m_trustee.IsNull()) m_trustee.DrawImage(dc, seat.trustee.x, seat.trustee.y);
  }
}

void CTableGameView::DrawRows(HDC dc, const tagFerViewState& state) {
  BYTE counts[FER_SEATS];
  // The counts come from the row controls, not the model's state, so they match the cards being
  // drawn. ShowCounts looks at all seats together, and its answer holds for each hidden hand.
  for (int s = 0; s < FER_SEATS; ++s) counts[s] = BYTE(m_handRows[s]->GetCount());
  const bool showCounts = ShowCounts(counts, true);
  for (int s = 0; s < FER_SEATS; ++s) {
    m_playedRows[s]->Draw(dc);
    cards::CCardStripCtrl& hand = *m_handRows[s];
    if (s == FER_OWN_SEAT) {
      hand.Draw(dc);
      if (hand.GetCount() > 0) {
        ::SetTextColor(dc, kTextColour);
        cards::DrawTextAt(dc, Format("牌数：剩余 %ld 张", long(hand.GetCount())), m_layout.ownCount.x,
                          m_layout.ownCount.y, TA_LEFT);
      }
      continue;
    }
    // A hand with its faces hidden is not drawn as cards; at most its count appears.
    if (hand.IsShowFaces()) {
      hand.Draw(dc);
    } else if (showCounts && hand.GetCount() > 0) {
      const tagFerSeatPlaces& seat = m_layout.seats[s];
      ::SetTextColor(dc, kTextColour);
      // The gap in the text leaves room for the digits, which are drawn separately at countDigits;
      // changing the wording means checking that position too.
      cards::DrawTextAt(dc, "剩余        张", seat.count.x, seat.count.y, TA_LEFT);
      DrawDigits(dc, hand.GetCount(), seat.countDigits.x, seat.countDigits.y);
    }
  }
  // In the loop above a later seat's hand can cover an earlier seat's played cards, so the played
  // rows are drawn again once all hands are down.
  for (auto& row : m_playedRows) row->Draw(dc);
  if (!m_winOrder.IsNull()) {
    const int w = m_winOrder.GetWidth() / 4, h = m_winOrder.GetHeight();
    for (int s = 0; s < FER_SEATS; ++s) {
      const WORD place = state.finishPlaces[s];
      // Places 1 to 4 select one of four cells in the picture, place 3 starting at 2 * w; other
      // values mean no mark.
      if (place < 1 || place > 4) continue;
      const cards::tagStripPoint centre = m_handRows[s]->GetCenter();
      m_winOrder.DrawImage(dc, centre.x - w / 2, centre.y - h / 2, w, h, (place - 1) * w, 0);
    }
  }
}

void CTableGameView::DrawMarks(HDC dc, const tagFerViewState& state, int cx, int cy) {
  for (int s = 0; s < FER_SEATS; ++s) {
    const tagUserData* user = GetUserInfo(WORD(s));
    const tagFerSeatPlaces& seat = m_layout.seats[s];
    // Either source is enough: the frame's user state, or the model's own mark, which works even
    // when the seat has no user record.
    if ((user != nullptr && user->cbState == PLAYER_READY) || state.readyMarks[s]) DrawUserReady(dc, seat.ready.x, seat.ready.y);
    if (state.passMarks[s] && !m_passMark.IsNull())
      m_passMark.TransparentDraw(dc, seat.pass.x - m_passMark.GetWidth() / 2, seat.pass.y - m_passMark.GetHeight() / 2);
  }
  if (state.lastRoundBanner && !m_lastRound.IsNull())
    m_lastRound.TransparentDraw(dc, (cx - m_lastRound.GetWidth()) / 2, (cy - m_lastRound.GetHeight()) / 2 - 50);
  if (m_bombRunning && !m_bomb.IsNull()) {
    const int fw = m_bomb.GetWidth() / FER_BOMB_FRAMES;
    // The modulo keeps the source cell inside the strip.
    m_bomb.AlphaDrawImage(dc, (cx - fw) / 2, 0, fw, m_bomb.GetHeight(), (m_bombFrame % FER_BOMB_FRAMES) * fw, 0,
                          kSkinKeyColour);
  }
}

void CTableGameView::DrawResult(HDC dc, const tagFerViewState& state) {
  if (!state.resultShown) return;
  // The fallback size keeps the names and scores in place when the panel picture is missing.
  const tagFerSize size = m_result.IsNull() ? tagFerSize{326, 243} : tagFerSize{m_result.GetWidth(), m_result.GetHeight()};
  const tagFerPoint at = ResultPanelOrigin(m_layout, size);
  // Nearly opaque (250 of 255): drawn keyed and whole.
  if (!m_result.IsNull()) m_result.TransparentDraw(dc, at.x, at.y);
  // The shared drawing code takes a first row and a step, so only rows 0 and 1 are measured.
  // ResultRowPlaces must therefore space its rows evenly: tops of 60 and 90 give a step of 30.
  const tagFerResultRowPlaces first = ResultRowPlaces(0), second = ResultRowPlaces(1);
  cards::tagResultRowsLayout rows;
  rows.nameLeft = first.nameLeft, rows.nameRight = first.nameRight;
  rows.scoreLeft = first.scoreLeft, rows.scoreRight = first.scoreRight;
  rows.top = first.top, rows.topStep = second.top - first.top;
  rows.bottom = first.bottom, rows.bottomStep = second.bottom - first.bottom;
  rows.iconX = first.icon.x, rows.iconTop = first.icon.y, rows.iconStep = second.icon.y - first.icon.y;
  rows.nameFlags = rows.scoreFlags = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;
  cards::DrawResultRows(dc, at.x, at.y, rows, state.result.names, state.result.scores, FER_CHAIRS, m_resultIcons,
                        kResultColour);
}

// ---- input ----

bool CTableGameView::OnCommand(WORD id, WORD code, HWND control) {
  const tagViewButton* info = ButtonInfo(id);
  // WM_COMMAND from a menu or accelerator carries no control handle, so those go to the base
  // class, as do unknown ids and notifications other than a click.
  if (info == nullptr || control == nullptr || code != BN_CLICKED) return CKaldrisView::OnCommand(id, code, control);
  SendToDialog(info->message, info->wParam);
  return true;
}

void CTableGameView::AfterGesture(const cards::tagGestureResult& result) {
  if (m_model == nullptr) return;
  // The model works on its own copy of the hand, so the control's row is copied back before either
  // message is sent. A refresh caused by a message would otherwise overwrite the new selection.
  if (result.redraw || result.notify || result.arrange) cards::CopyRowBack(m_model->OwnHandRow(), *m_handRows[FER_OWN_SEAT]);
  if (result.arrange) SendToDialog(UM_FER_ARRANGE, WPARAM(result.arrangeMode));
  if (result.notify) SendToDialog(UM_FER_CARD_CLICKED);
  if (result.redraw) UpdateGameView();
}

void CTableGameView::OnLButtonDblClk(UINT, POINT pt) {
  cards::CCardStripCtrl& own = *m_handRows[FER_OWN_SEAT];
  cards::tagGestureResult result = own.OnLButtonDblClk(pt);
  // The control has already handled the click by now; the cases below only add to its result and
  // never clear a flag it set.
  const int index = own.HitTest(pt.x, pt.y);
  if (index < 0) {
    // Beside the cards: the selection goes, and with it the play.
    own.SetShootCards(nullptr, 0);
    result.redraw = result.notify = true;
  } else if (own.IsSelectable() && ShootEqualFaceRun(own, index)) {
    result.redraw = result.notify = true;
  }
  AfterGesture(result);
}

void CTableGameView::OnRButtonUp(UINT, POINT) {
  if (m_model == nullptr || !m_handRows[FER_OWN_SEAT]->IsSelectable()) return;
  // This is the same message the play button sends, so a right click anywhere in the view plays
  // the selected cards.
  SendToDialog(UM_FER_PLAY);
}

// ---- settings ----

bool CTableGameView::RunSettingsDialog(tagFerSettings& settings) {
  CSettingsDlg dialog;
  dialog.m_dwCardSpace = settings.cardSpacing;
  dialog.m_bEnableSound = settings.sound;
  dialog.m_bAllowLookon = settings.allowLookon;
  // A modal dialog disables its owner, so the parent is preferred: owning it from the view alone
  // would leave the rest of the game window active.
  const HWND owner = ::GetParent(m_hWnd) != nullptr ? ::GetParent(m_hWnd) : m_hWnd;
  // The settings are written only after OK; any other outcome leaves the caller's values as they
  // were.
  if (dialog.DoModal(owner) != IDOK) return false;
  settings.cardSpacing = dialog.m_dwCardSpace;
  settings.sound = dialog.m_bEnableSound;
  settings.allowLookon = dialog.m_bAllowLookon;
  return true;
}
