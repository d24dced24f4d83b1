/*
 * Shows the state of the table model and turns clicks into messages for the dialog. Refresh copies
 * the model's rows, buttons and result window into real windows and then asks for a redraw, while
 * DrawTable paints the rest straight from the same state. Positions come from LayoutView, which
 * measures pictures and windows, computes the layout and places everything. Input goes the other
 * way: a button sends its message, and a card gesture is first copied back into the model's own
 * row.
 */
#include "cards/dove/win/table_game_view.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "cards/dove/win/dove_win_res.h"
#include "cards/dove/win/settings_dlg.h"
#include "cards/shared/win/card_table_draw.h"
#include "platform/winui/text.h"

using namespace dove;

namespace {

using cards::tagViewButton;

// Every button sends its message to the dialog; trustee and cancel trustee also swap themselves.
const tagViewButton kButtons[DDZ_BUTTON_COUNT] = {
    {IDC_DDZ_START, 180, "开始", UM_DDZ_START, 0},
    {IDC_DDZ_ONE_SCORE, 182, "一分", UM_DDZ_BID, 1},
    {IDC_DDZ_TWO_SCORE, 183, "二分", UM_DDZ_BID, 2},
    {IDC_DDZ_CALL, 191, "叫地主", UM_DDZ_BID, 3},
    {IDC_DDZ_NO, IDB_DDZ_NO_CALL, "不叫", UM_DDZ_BID, DDZ_ANSWER_NO},
    {IDC_DDZ_PLAY, 181, "出牌", UM_DDZ_PLAY, 0},
    {IDC_DDZ_PASS, 179, "不出", UM_DDZ_PASS, 0},
    {IDC_DDZ_HINT, 186, "提示", UM_DDZ_HINT, 0},
    {IDC_DDZ_TRUSTEE, 193, "托管", UM_DDZ_TRUSTEE, 1},
    {IDC_DDZ_CANCEL_TRUSTEE, 192, "取消托管", UM_DDZ_TRUSTEE, 0},
    {IDC_DDZ_SORT, IDB_DDZ_SORT_BY_COUNT, "数目排序", UM_DDZ_SORT, 0},
    {IDC_DDZ_SNATCH, 205, "抢地主", UM_DDZ_BID, DDZ_ANSWER_SNATCH},
    {IDC_DDZ_SHOW_CARDS, 206, "明牌", UM_DDZ_BID, DDZ_ANSWER_SHOW},
    {IDC_DDZ_BRIGHT_START, 223, "明牌开始", UM_DDZ_BRIGHT_START, 0},
    {IDC_DDZ_DOUBLE, 224, "加倍", UM_DDZ_DOUBLE, 0},
    {IDC_DDZ_NO_DOUBLE, 225, "不加倍", UM_DDZ_DOUBLE, 1},
};

const tagViewButton* ButtonInfo(WORD id) { return cards::FindViewButton(kButtons, id); }

constexpr int kDefaultButtonWidth = 80;
constexpr int kDefaultButtonHeight = 32;
constexpr COLORREF kBannerColour = RGB(201, 229, 133);
constexpr COLORREF kNameActive = RGB(250, 250, 250);
constexpr COLORREF kNameIdle = RGB(220, 220, 220);

HINSTANCE Module() { return ::GetModuleHandleW(nullptr); }

dove::tagDoveSize SizeOf(const CPngImage& image) { return {image.GetWidth(), image.GetHeight()}; }

dove::tagDoveSize WindowSize(HWND hwnd) {
  const cards::tagCardSize size = cards::WindowSize(hwnd);
  return {size.cx, size.cy};
}

using cards::DrawOutlined;
using cards::DrawTextAt;

// The format must take exactly one long. Longer results are cut to 63 bytes and still terminated.
std::string Format(const char* format, long value) {
  char text[64];
  std::snprintf(text, sizeof(text), format, value);
  return text;
}

void CopyRow(cards::CCardStripCtrl& to, const cards::CCardStrip& from, const tagDoveAnchor& anchor) {
  cards::CopyRow(to, from, anchor.x, anchor.y, anchor.xMode, anchor.yMode);
}

}  // namespace

CTableGameView::CTableGameView() : CCardTableView(true, 24) {
  const HINSTANCE module = Module();
  // The rows are made here, before any window exists, because syncing, drawing and mouse handling
  // dereference them without a null check.
  m_backRow = std::make_unique<cards::CCardStripCtrl>(cards::StripEdition::Dove, module);
  for (int s = 0; s < DDZ_SEATS; ++s) {
    m_playedRows[s] = std::make_unique<cards::CCardStripCtrl>(cards::StripEdition::Dove, module);
    m_handRows[s] = std::make_unique<cards::CCardStripCtrl>(cards::StripEdition::Dove, module);
  }
  m_viewBack.LoadFromResource(module, IDB_DDZ_VIEW_BACK);
  m_viewTable.LoadFromResource(module, IDB_DDZ_VIEW_TABLE);
  m_bomb.LoadFromResource(module, IDB_DDZ_BOMB);
  m_score.LoadImage(module, "SCORE");
  m_banker.LoadImage(module, "BANKER");
  m_trustee.LoadImage(module, "USER_TRUSTEE");
  m_oneCard.LoadImage(module, "ONE_CARD_WARMING");
  m_twoCards.LoadImage(module, "TWO_CARD_WARMING");
  m_landTimes.LoadImage(module, "LAND_TIMES");
  m_bannerFont = CreateFontByName("黑体", -48, FW_NORMAL);
}

CTableGameView::~CTableGameView() {
  if (m_result.IsWindow()) m_result.DestroyWindow();
}

bool CTableGameView::OnCreate(const CREATESTRUCTW& cs) {
  if (!CKaldrisView::OnCreate(cs)) return false;
  const HINSTANCE module = Module();
  for (const tagViewButton& info : kButtons) {
    // Buttons are stored by id minus DDZ_BUTTON_FIRST, here and wherever one is looked up, so the
    // ids in kButtons must stay within DDZ_BUTTON_COUNT of that first id.
    CSkinButton& button = m_buttons[info.id - DDZ_BUTTON_FIRST];
    // Only these two are visible from the start; the others wait until SyncButtons applies the
    // model's flags.
    const bool visible = info.id == IDC_DDZ_TRUSTEE || info.id == IDC_DDZ_SORT;
    if (!button.Create(m_hWnd, info.id, info.label, 0, 0, kDefaultButtonWidth, kDefaultButtonHeight,
                       visible ? WS_VISIBLE : 0))
      return false;
    // The pictures carry their labels; the text stays for a button without its picture.
    if (button.SetButtonImage(info.bitmap, module, true)) ::SetWindowTextW(button, L"");
    if (info.id == IDC_DDZ_SORT) button.EnableWindow(false);
  }
  // Records which pictures the table has just loaded, so that SyncButtons reloads one only when
  // the model names a different picture.
  m_noImage = IDB_DDZ_NO_CALL;
  m_sortImage = IDB_DDZ_SORT_BY_COUNT;
  // The seats' video windows: the video component fills them; empty until then.
  if (!cards::CreateSeatVideos(m_hWnd, m_videos, DDZ_SEATS, IDC_DDZ_VIDEO_FIRST)) return false;
  // A failure here doesn't fail the view: SyncResult tries again once the model reports the result
  // as created.
  if (m_result.Create(m_hWnd)) m_result.ShowWindow(SW_HIDE);
  return true;
}

// ---- the model's state to the windows ----

void CTableGameView::Refresh() {
  if (m_model == nullptr) return;
  const tagDoveViewState& state = m_model->View();
  SyncRows();
  SyncButtons();
  SyncResult();
  // Compared with the last value seen, so a refresh for some other reason doesn't restart the
  // animation. Several changes between two refreshes play it once.
  if (state.bombEffects != m_bombEffectsSeen) {
    m_bombEffectsSeen = state.bombEffects;
    StartBombEffect(true);
  }
  UpdateGameView();
}

// Copies both the contents and the anchors of the rows. Refresh calls it for a new state and
// LayoutView for new positions, since either one alone leaves the drawn rows out of date.
void CTableGameView::SyncRows() {
  if (m_model == nullptr) return;
  const tagDoveViewState& state = m_model->View();
  CopyRow(*m_backRow, state.backRow, m_layout.back);
  for (int s = 0; s < DDZ_SEATS; ++s) {
    CopyRow(*m_playedRows[s], state.playedRows[s], m_layout.seats[s].played);
    CopyRow(*m_handRows[s], state.handRows[s], m_layout.seats[s].hand);
  }
}

void CTableGameView::SyncButtons() {
  if (m_model == nullptr || !IsWindow()) return;
  const tagDoveViewState& state = m_model->View();
  const HINSTANCE module = Module();
  if (state.noButtonImage != m_noImage) {
    m_noImage = state.noButtonImage;
    m_buttons[IDC_DDZ_NO - DDZ_BUTTON_FIRST].SetButtonImage(m_noImage, module, true);
  }
  if (state.sortButtonImage != m_sortImage) {
    m_sortImage = state.sortButtonImage;
    m_buttons[IDC_DDZ_SORT - DDZ_BUTTON_FIRST].SetButtonImage(m_sortImage, module, true);
  }
  for (WORD i = 0; i < DDZ_BUTTON_COUNT; ++i) {
    const HWND button = m_buttons[i];
    // A button that has no window yet is skipped, as in PlaceWindows.
    if (button == nullptr) continue;
    cards::SyncButton(button, state.buttons[i].visible, state.buttons[i].enabled);
  }
}

void CTableGameView::SyncResult() {
  if (m_model == nullptr || !IsWindow()) return;
  const tagDoveViewState& state = m_model->View();
  // The deal destroys the window; the game end makes it again.
  if (m_resultCreated && !state.resultCreated && m_result.IsWindow()) m_result.DestroyWindow();
  if (state.resultCreated && !m_result.IsWindow() && m_result.Create(m_hWnd)) m_result.ShowWindow(SW_HIDE);
  // Stored before the early return below, so the change from created to not created is noticed
  // even if the window couldn't be made.
  m_resultCreated = state.resultCreated;
  if (!m_result.IsWindow()) return;
  if (state.resultCreated) {
    for (WORD c = 0; c < DDZ_CHAIRS; ++c) m_result.SetScore(c, state.resultNames[c], state.resultScores[c]);
    m_result.SetTax(state.resultTax);
  }
  // Asks the window itself whether it is visible, so centring happens only when it goes from
  // hidden to shown. Centring on each refresh would undo the user's dragging.
  const bool shown = ::IsWindowVisible(m_result) != FALSE;
  if (state.resultVisible && !shown) {
    m_result.CentreOnParent();
    m_result.ShowWindow(SW_SHOW);
    ::SetWindowPos(m_result, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  } else if (!state.resultVisible && shown) {
    m_result.ShowWindow(SW_HIDE);
  }
}

// Starting while the effect is running begins again at frame 0. Stopping is harmless when nothing
// runs, which ResetView relies on.
void CTableGameView::StartBombEffect(bool start) {
  if (start) {
    m_bombFrame = 0;
    m_bombRunning = true;
    SetTimer(DDZ_TIMER_BOMB, DDZ_BOMB_MS);
  } else {
    m_bombRunning = false;
    KillTimer(DDZ_TIMER_BOMB);
  }
  UpdateGameView();
}

void CTableGameView::OnTimer(UINT_PTR id) {
  if (id != DDZ_TIMER_BOMB) return CKaldrisView::OnTimer(id);
  // Frame 0 is shown at the start, so with 5 frames the first four ticks show frames 1 to 4 and
  // the fifth ends the effect.
  if (++m_bombFrame >= DDZ_BOMB_FRAMES)
    StartBombEffect(false);
  else
    UpdateGameView();
}

// ---- frame slots ----

void CTableGameView::ResetView() {
  StartBombEffect(false);
  if (m_model != nullptr) m_model->ResetView();  // the model asks for the refresh
}

// Order matters here: the metrics must be complete before the layout is computed, and the layout
// before windows and rows are placed. Button sizes are read from the windows because they can
// differ from the default size.
void CTableGameView::LayoutView(int cx, int cy) {
  TakeViewMetrics(m_metrics, cx, cy);
  m_metrics.banker = SizeOf(m_banker);
  m_metrics.startButton = WindowSize(m_buttons[IDC_DDZ_START - DDZ_BUTTON_FIRST]);
  m_metrics.trusteeButton = WindowSize(m_buttons[IDC_DDZ_TRUSTEE - DDZ_BUTTON_FIRST]);
  m_metrics.sortButton = WindowSize(m_buttons[IDC_DDZ_SORT - DDZ_BUTTON_FIRST]);
  // The first seat's video window stands for all seats in the layout.
  m_metrics.video = WindowSize(m_videos[0]);
  // Kept so that DrawTable can tell when the model's order no longer matches the one laid out.
  // Without a model the order counts as false.
  m_layoutDeasil = m_model != nullptr && m_model->View().deasilOrder;
  m_layout = ComputeDoveLayout(m_metrics, m_layoutDeasil);
  PlaceWindows();
  SyncRows();
}

void CTableGameView::PlaceWindows() {
  for (WORD i = 0; i < DDZ_BUTTON_COUNT; ++i) {
    const HWND button = m_buttons[i];
    if (button == nullptr) continue;
    const tagDovePoint& at = m_layout.buttons[i];
    ::SetWindowPos(button, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  for (int s = 0; s < DDZ_SEATS; ++s) {
    if (m_videos[s].IsWindow())
      ::SetWindowPos(m_videos[s], nullptr, m_layout.seats[s].video.x, m_layout.seats[s].video.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const tagDovePoint& flower = m_layout.seats[s].flower;
    SetFlowerControlInfo(WORD(s), flower.x, flower.y, 100, 100, 30);
  }
  // Any new layout centres the result window again, even if the user has dragged it.
  if (m_result.IsWindow()) m_result.CentreOnParent();
}

// ---- drawing ----

void CTableGameView::DrawTable(HDC dc, int cx, int cy) {
  DrawViewBack(dc, m_viewBack, RGB(24, 92, 60), cx, cy);
  if (!m_viewTable.IsNull()) DrawViewImage(dc, m_viewTable, IMAGE_MODE_CENTRE);
  if (m_model == nullptr) return;
  // A deasil order set since the last layout (settings, profile) moves the seats now.
  if (m_model->View().deasilOrder != m_layoutDeasil || cx != m_metrics.cx || cy != m_metrics.cy) LayoutView(cx, cy);
  // Read after the possible layout above, which has already synced the rows drawn next. What is
  // drawn later covers what came before, so the cards lie under the marks, the bomb and the
  // banner.
  const tagDoveViewState& state = m_model->View();
  ::SetBkMode(dc, TRANSPARENT);
  m_backRow->Draw(dc);
  for (int s = 0; s < DDZ_SEATS; ++s) {
    m_playedRows[s]->Draw(dc);
    m_handRows[s]->Draw(dc);
  }
  DrawSeats(dc, state);
  DrawAnswers(dc, state);
  DrawBankerPanel(dc, state);
  if (m_bombRunning && !m_bomb.IsNull()) {
    // The frames lie side by side in one picture, and the frame number picks the source column:
    // with frames 100 wide, frame 3 is read from x 300.
    const int fw = m_bomb.GetWidth() / DDZ_BOMB_FRAMES;
    m_bomb.AlphaDrawImage(dc, (cx - fw) / 2, m_nYBorder, fw, m_bomb.GetHeight(), (m_bombFrame % DDZ_BOMB_FRAMES) * fw,
                          0, kSkinKeyColour);
  }
  if (state.biddingBanner) {
    CSelectObject font(dc, m_bannerFont.Get());
    ::SetTextColor(dc, kBannerColour);
    DrawTextAt(dc, "正等待用户叫分", cx / 2, m_layout.biddingBannerY, TA_CENTER);
  }
  DrawTrustees(dc, state);
  DrawMultiplePanel(dc, state, cx);
}

void CTableGameView::DrawScoreCell(HDC dc, int cell, int x, int y) {
  // A negative cell means that there is nothing to show. Otherwise the cell is cut from a strip of
  // DDZ_SCORE_CELLS equal cells, so cell 2 starts at twice the cell width.
  if (cell < 0 || m_score.IsNull()) return;
  const int w = m_score.GetWidth() / DDZ_SCORE_CELLS;
  m_score.DrawImage(dc, x, y, w, m_score.GetHeight(), cell * w, 0);
}

void CTableGameView::DrawSeats(HDC dc, const tagDoveViewState& state) {
  HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  CSelectObject selected(dc, font);
  for (int s = 0; s < DDZ_SEATS; ++s) {
    const tagUserData* user = GetUserInfo(WORD(s));
    // An empty seat gets no marks either, because the warning and shown pictures are drawn further
    // down in this loop.
    if (user == nullptr) continue;
    const tagDoveSeatPlaces& seat = m_layout.seats[s];
    const unsigned seconds = GetUserTimer(WORD(s));
    const COLORREF colour = seconds > 0 ? kNameActive : kNameIdle;
    const UINT align = seat.nameRightAligned ? TA_RIGHT : TA_LEFT;
    // One byte longer than the field and zeroed, so the name is terminated even when it fills
    // szUserName completely.
    char name[sizeof(user->szUserName) + 1] = {};
    std::memcpy(name, user->szUserName, sizeof(user->szUserName));
    DrawOutlined(dc, name, seat.name.x, seat.name.y, align, colour);
    DrawOutlined(dc, Format("剩余：%ld 张", long(state.cardCounts[s])), seat.name.x, seat.name.y + 18, align, colour);
    // Limited before the cast to WORD, where 65536 seconds would wrap to 0.
    if (seconds > 0) DrawUserTimer(dc, seat.clock.x, seat.clock.y, WORD(seconds > 0xFFFF ? 0xFFFF : seconds), 99);
    if (user->cbState == PLAYER_READY) DrawUserReady(dc, seat.ready.x, seat.ready.y);
    DrawUllaven(dc, user, seat.face.x, seat.face.y, user->cbState == PLAYER_DROPPED);
    if (s != DDZ_OWN_SEAT && (state.warningMarks[s] == 1 || state.warningMarks[s] == 2)) {
      const CPngImage& warning = state.warningMarks[s] == 1 ? m_oneCard : m_twoCards;
      if (!warning.IsNull()) {
        // On a right-aligned seat the picture ends at the name's x instead of starting there: with
        // x 700 and a picture 60 wide it is drawn from 640.
        const int x = seat.nameRightAligned ? seat.name.x - warning.GetWidth() : seat.name.x;
        warning.DrawImage(dc, x, seat.name.y + 40);
      }
    }
    if (state.shownMarks[s]) DrawScoreCell(dc, DDZ_CELL_SHOWN, seat.shown.x, seat.shown.y);
  }
}

void CTableGameView::DrawAnswers(HDC dc, const tagDoveViewState& state) {
  for (int s = 0; s < DDZ_SEATS; ++s) {
    // One cell is chosen from the seat's pass, answer and double marks together, so a seat shows
    // at most one of them at a time.
    const int cell = AnswerCell(state.passMarks[s], state.answers[s], state.answerPhases[s], state.doubleMarks[s]);
    // The shown picture has the place of its own seat's answer on the side seats.
    if (cell >= 0) DrawScoreCell(dc, cell, m_layout.seats[s].answer.x, m_layout.seats[s].answer.y);
  }
}

void CTableGameView::DrawBankerPanel(HDC dc, const tagDoveViewState& state) {
  // The panel needs a valid banker seat, which also guards the index into the seat layout, and the
  // phase value DDZ_PHASE_OVER.
  if (state.bankerSeat < 0 || state.bankerSeat >= DDZ_SEATS || state.phaseValue != DDZ_PHASE_OVER) return;
  const tagDoveSeatPlaces& seat = m_layout.seats[state.bankerSeat];
  if (!m_banker.IsNull()) m_banker.DrawImage(dc, seat.banker.x, seat.banker.y);
  const tagUserData* banker = GetUserInfo(WORD(state.bankerSeat));
  HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  CSelectObject selected(dc, font);
  ::SetTextColor(dc, RGB(250, 250, 250));
  const tagDovePoint at = m_layout.bankerName;
  std::string name;
  // strnlen stops at the end of the field, so a name without a terminator is not read past it. If
  // the banker's user is gone the name stays empty and the figures are still drawn.
  if (banker != nullptr) name.assign(banker->szUserName, strnlen(banker->szUserName, sizeof(banker->szUserName)));
  DrawTextAt(dc, "地主：" + name, at.x, at.y, TA_LEFT);
  if (banker != nullptr) DrawUllaven(dc, banker, m_layout.bankerFace.x, m_layout.bankerFace.y, false);
  const LONG total = TotalMultiple(state.baseScore, state.bankLevel, state.multiple);
  DrawTextAt(dc, Format("底分：%ld ", long(state.baseScore)), at.x, at.y + 20, TA_LEFT);
  DrawTextAt(dc, Format("倍数：%ld", long(total)), at.x, at.y + 40, TA_LEFT);
  DrawTextAt(dc, Format("炸弹翻倍：%ld", long(state.bombMultiple)), at.x, at.y + 60, TA_LEFT);
}

void CTableGameView::DrawTrustees(HDC dc, const tagDoveViewState& state) {
  if (m_trustee.IsNull()) return;
  for (int s = 0; s < DDZ_SEATS; ++s) {
    if (!state.trusteeMarks[s]) continue;
    if (s == DDZ_OWN_SEAT) {
      m_trustee.DrawImage(dc, m_layout.ownTrustee.x, m_layout.ownTrustee.y);
    } else {
      // A side seat's place depends on the picture's size, so it is worked out here, while the own
      // seat's place is a fixed point of the layout.
      const tagDovePoint at = SideTrusteePlace(m_layout.seats[s], m_metrics, SizeOf(m_trustee));
      m_trustee.DrawImage(dc, at.x, at.y);
    }
  }
}

void CTableGameView::DrawMultiplePanel(HDC dc, const tagDoveViewState& state, int cx) {
  if (!state.multiplePanel || m_landTimes.IsNull()) return;
  bool seated[DDZ_SEATS];
  for (int s = 0; s < DDZ_SEATS; ++s) seated[s] = GetUserInfo(WORD(s)) != nullptr;
  const LONG total = MultiplePanelValue(state, seated);
  // Besides hiding an empty panel, this keeps a minus sign out of the digits, which the cell
  // arithmetic below couldn't handle.
  if (total <= 0) return;
  const std::string digits = std::to_string(long(total));
  const int cw = m_landTimes.GetWidth() / DDZ_LAND_TIMES_CELLS, ch = m_landTimes.GetHeight();
  // One extra cell is for the sign before the number. For 48 with cells 20 wide the width is 60,
  // so in a view 800 wide the sign is at 370, the 4 at 390 and the 8 at 410.
  const int width = cw * int(digits.size() + 1);
  int x = (cx - width) / 2;
  const int y = m_layout.multipleY;
  m_landTimes.DrawImage(dc, x, y, cw, ch, DDZ_LAND_TIMES_SIGN * cw, 0);
  for (char d : digits) {
    // Advancing before drawing steps over the sign for the first digit.
    x += cw;
    m_landTimes.DrawImage(dc, x, y, cw, ch, (d - '0') * cw, 0);
  }
}

// ---- input ----

bool CTableGameView::OnCommand(WORD id, WORD code, HWND control) {
  const tagViewButton* info = ButtonInfo(id);
  // Menu and accelerator commands arrive without a control handle and go to the base, as do
  // unknown ids and notifications other than a click.
  if (info == nullptr || control == nullptr || code != BN_CLICKED) return CKaldrisView::OnCommand(id, code, control);
  if (id == IDC_DDZ_TRUSTEE || id == IDC_DDZ_CANCEL_TRUSTEE) {
    // The two buttons change places at once, without waiting for the model; the next SyncButtons
    // sets them to what the model says.
    const bool on = id == IDC_DDZ_TRUSTEE;
    ::ShowWindow(m_buttons[IDC_DDZ_TRUSTEE - DDZ_BUTTON_FIRST], on ? SW_HIDE : SW_SHOW);
    ::ShowWindow(m_buttons[IDC_DDZ_CANCEL_TRUSTEE - DDZ_BUTTON_FIRST], on ? SW_SHOW : SW_HIDE);
  }
  // The value from the table tells apart buttons that share a message, such as the bids of 1, 2
  // and 3.
  SendToDialog(info->message, info->wParam);
  return true;
}

void CTableGameView::AfterGesture(const cards::tagGestureResult& result) {
  if (m_model == nullptr) return;
  cards::CCardStripCtrl& own = *m_handRows[DDZ_OWN_SEAT];
  if (result.redraw || result.notify) {
    // The gesture changed the drawn row: the model's row takes its order and selection.
    cards::CopyRowBack(m_model->OwnHandRow(), own);
  }
  // Sent after the copy above, so the model already holds the new selection when the message
  // reaches it.
  if (result.notify) SendToDialog(UM_DDZ_CARD_CLICKED);
  if (result.redraw) UpdateGameView();
}

void CTableGameView::OnLButtonDblClk(UINT, POINT pt) {
  cards::CCardStripCtrl& own = *m_handRows[DDZ_OWN_SEAT];
  // A negative hit means that the point is on none of the own cards. If the row isn't selectable,
  // the click goes on to the row's own handler.
  if (own.IsSelectable() && own.HitTest(pt.x, pt.y) < 0) {
    // Outside the own cards: the selection goes and play is no longer possible.
    own.SetShootCards(nullptr, 0);
    cards::tagGestureResult cleared;
    // Setting both flags by hand makes AfterGesture copy the emptied selection to the model,
    // report it and redraw, just as for a real gesture.
    cleared.redraw = cleared.notify = true;
    AfterGesture(cleared);
    return;
  }
  AfterGesture(own.OnLButtonDblClk(pt));
}

void CTableGameView::OnRButtonUp(UINT, POINT) {
  if (m_model == nullptr) return;
  const tagDoveButton& play = m_model->View().Button(IDC_DDZ_PLAY);
  // A right click stands in for the play button, so it must meet the same conditions: the button
  // has to be both visible and enabled, and the own row selectable.
  if (m_handRows[DDZ_OWN_SEAT]->IsSelectable() && play.visible && play.enabled) SendToDialog(UM_DDZ_PLAY);
}

// ---- settings ----

bool CTableGameView::RunSettingsDialog(tagDoveSettings& settings) {
  CSettingsDlg dialog;
  dialog.m_dwCardSpace = settings.cardSpacing;
  dialog.m_bEnableSound = settings.sound;
  dialog.m_bDeasilOrder = settings.deasilOrder;
  dialog.m_bAllowLookon = settings.allowLookon;
  const HWND owner = ::GetParent(m_hWnd) != nullptr ? ::GetParent(m_hWnd) : m_hWnd;
  // Anything but OK returns before the values are copied back, so a cancelled dialog leaves the
  // caller's settings as they were.
  if (dialog.DoModal(owner) != IDOK) return false;
  settings.cardSpacing = dialog.m_dwCardSpace;
  settings.sound = dialog.m_bEnableSound;
  settings.deasilOrder = dialog.m_bDeasilOrder;
  settings.allowLookon = dialog.m_bAllowLookon;
  return true;
}
