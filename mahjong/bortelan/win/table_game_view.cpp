/*
 * Paints the mahjong table from the model's display record and feeds the player's clicks back as
 * messages to the game dialog. Refresh copies the record into the wall, discard and hand controls
 * and the buttons, then asks for a redraw, and DrawTable paints from those controls and the
 * record. LayoutView fixes the places both of them use, so it has to run before a drawing means
 * anything. Moving tiles, the action flash and the last discard's marker keep their own step
 * counters, advanced by OnTimer. Each move handed to StartMove is answered with UM_MJ_ACTION_DONE,
 * unless ResetView drops it or another move is still running.
 */
#include "mahjong/bortelan/win/table_game_view.h"

#include <cstring>

#include "common/win/window_utils.h"
#include "mahjong/bortelan/win/bortelan_win_res.h"
#include "mahjong/shared/table_images.h"
#include "mahjong/shared/win/own_hand.h"

using namespace bortelan;
using namespace mahjong;

namespace {

HINSTANCE Module() { return ::GetModuleHandleW(nullptr); }

// The rectangle starts zeroed, so a window that cannot be measured counts as 0 by 0.
SIZE SizeOf(HWND w) {
  RECT r{};
  ::GetWindowRect(w, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// Calls ShowWindow just on a change, so frequent refreshes cause no flicker; SW_SHOWNA shows the
// window without taking the activation from another one.
void Show(HWND w, bool show) {
  if (w != nullptr && (::IsWindowVisible(w) != FALSE) != show) ::ShowWindow(w, show ? SW_SHOWNA : SW_HIDE);
}

// A frame of a strip of `frames` equal cells, centred or at its top left.
void DrawFrame(HDC dc, const CPngImage& strip, int frames, int frame, int x, int y, bool centred = false) {
  // Also keeps the divisions by `frames` below from dividing by zero.
  if (strip.IsNull() || frames <= 0) return;
  const int w = strip.GetWidth() / frames, h = strip.GetHeight();
  if (centred) x -= w / 2, y -= h / 2;
  // The double remainder brings a negative frame into range as well: with 4 frames, -1 gives -1,
  // then 3, and the last cell is drawn.
  strip.DrawImage(dc, x, y, w, h, ((frame % frames) + frames) % frames * w, 0);
}

}  // namespace

CTableGameView::CTableGameView()
    : CKaldrisView(true, 24),
      m_tiles(RULES_BORTELAN),
      m_seats(RULES_BORTELAN),
      m_hand(RULES_BORTELAN),
      m_operate(RULES_BORTELAN),
      m_dice(RULES_BORTELAN) {}

// The score panel is created on the dialog, not on this view, so the end of the view's window does
// not take the panel along.
CTableGameView::~CTableGameView() {
  if (m_score && m_score->IsWindow()) m_score->DestroyWindow();
}

// The top-level window above the view, which is where the view's UM_MJ_* messages go; null until
// the view has a window.
HWND CTableGameView::Dialog() const { return m_hWnd != nullptr ? ::GetAncestor(m_hWnd, GA_ROOT) : nullptr; }

// Reached both from OnCreate and from the model's request through the dialog, whichever comes
// first. The flag is set before the loading, so an image that failed is not tried again; the
// drawing code skips such images by testing IsNull.
void CTableGameView::LoadResources() {
  if (m_loaded) return;
  m_loaded = true;
  const HINSTANCE module = Module();
  m_tiles.LoadAll(module);
  m_background.LoadFromResource(module, IDB_MJ_BACKGROUND);
  m_table.LoadFromResource(module, IDB_MJ_TABLE);
  m_drawnGame.LoadFromResource(module, IDB_MJ_DRAWN_GAME);
  const struct {
    CPngImage* image;
    const char* name;
  } pngs[] = {{&m_waitTip, "WAIT_TIP"},     {&m_userFlag, "USER_FLAG"},     {&m_outCardTip, "OUT_CARD_TIP"},
              {&m_actionBack, "ACTION_BACK"}, {&m_trusteeMark, "TRUSTEE"},    {&m_actionAni, "ActionAni"},
              {&m_disc, "DISC"},             {&m_arrow, "ARROW"},            {&m_drawWind, "DRAW_WIND"},
              {&m_listenFlag, "LISTEN_FLAG"}, {&m_timeBack, "TIME_BACK"},     {&m_timeNumber, "TIME_NUMBER"},
              {&m_userReady, "USER_READY"}};
  for (const auto& p : pngs) p.image->LoadImage(module, p.name);
}

bool CTableGameView::OnCreate(const CREATESTRUCTW& cs) {
  if (!CKaldrisView::OnCreate(cs)) return false;
  const HINSTANCE module = Module();
  // The images come before the child windows because the score panel is built on m_tiles.
  LoadResources();
  if (!m_operate.Create(m_hWnd, 0, 0, module, Dialog())) return false;
  ::SetWindowLongW(m_operate.GetSafeHwnd(), GWL_ID, IDC_MJ_OPERATE);
  ::ShowWindow(m_operate.GetSafeHwnd(), SW_HIDE);
  if (!m_dice.Create(m_hWnd, 0, 0, module)) return false;
  ::SetWindowLongW(m_dice, GWL_ID, IDC_MJ_DICE);
  m_dice.SetTarget(Dialog());
  m_dice.ShowWindow(SW_HIDE);
  m_score = std::make_unique<CEndScorePanelEx>(m_tiles);
  if (!m_score->Create(Dialog(), module)) return false;
  if (!m_start.Create(m_hWnd, IDC_MJ_START, "开始", 0, 0, 80, 30, 0)) return false;
  // The caption is removed once the image is in place, so a button whose image is missing still
  // shows its text.
  if (m_start.SetButtonImage(IDB_MJ_START_BUTTON, module, true)) ::SetWindowTextW(m_start, L"");
  if (!m_trustee.Create(m_hWnd, IDC_MJ_TRUSTEE, "托管", 0, 0, 56, 24, WS_VISIBLE)) return false;
  if (m_trustee.SetButtonImage(MJ_TRUSTEE_IMAGE_OFF, module, true)) ::SetWindowTextW(m_trustee, L"");
  // Must match the image just set: SyncButtons changes the image when the record differs from this
  // value.
  m_trusteeImage = MJ_TRUSTEE_IMAGE_OFF;
  ::EnableWindow(m_trustee, FALSE);
  // The seats' video panels: the table only makes room for them.
  for (int i = 0; i < 4; ++i)
    m_video[i] = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, m_hWnd,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_MJ_VIDEO + i)), module, nullptr);
  return true;
}

// ---- layout -------------------------------------------------------------------------------------

void CTableGameView::LayoutView(int cx, int cy) {
  m_metrics.xFace = m_nXFace, m_metrics.yFace = m_nYFace;
  m_metrics.xTimer = m_nXTimer, m_metrics.yTimer = m_nYTimer;
  m_metrics.xBorder = m_nXBorder, m_metrics.yBorder = m_nYBorder;
  // The other steps here and the drawing read m_layout, so it is worked out first, from the base
  // view's current metrics.
  m_layout = LayoutBortelan(cx, cy, m_metrics);
  m_seats.Place(m_layout);
  for (int s = 0; s < 4; ++s) SetFlowerControlInfo(WORD(s), m_layout.gift[s].x, m_layout.gift[s].y, 100, 100, 30);
  m_hand.SetPosition(m_layout.handAnchor.x, m_layout.handAnchor.y, 1, 2);
  if (m_dice.IsWindow()) {
    const SIZE d = SizeOf(m_dice);
    ::SetWindowPos(m_dice, nullptr, (cx - d.cx) / 2, (cy - d.cy) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // A layout can come before the child windows exist; the hand and the seats are placed by then,
  // and the rest waits for a later layout.
  if (!::IsWindow(m_start)) return;
  const SIZE start = SizeOf(m_start), panel = SizeOf(m_operate.GetSafeHwnd());
  const tagLayoutPoint s = StartButtonAt(cx, cy, start.cx, m_metrics);
  const tagLayoutPoint t = TrusteeButtonAt(cx, cy, start.cx, start.cy, m_metrics);
  const tagLayoutPoint o = OperatePanelAt(cx, cy, panel.cx, panel.cy);
  const int videoW = SizeOf(m_video[0]).cx, videoH = SizeOf(m_video[2]).cy;
  const tagLayoutPoint video[4] = {{cx - m_nXBorder - 5 - videoW, 5}, {cx - m_nXBorder - 5 - videoW, cy / 2 + 10},
                                   {m_nXBorder + 5, cy - m_nYBorder - 120 - videoH}, {m_nXBorder + 5, cy / 2 + 10}};
  // Seven windows move in one batch: start, trustee, the operation panel and four video panels.
  // DeferWindowPos may return a different handle, or null on failure, so each result replaces the
  // last and a null one stops the batch, EndDeferWindowPos included.
  HDWP batch = ::BeginDeferWindowPos(7);
  const UINT flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
  if (batch) batch = ::DeferWindowPos(batch, m_start, nullptr, s.x, s.y, 0, 0, flags);
  if (batch) batch = ::DeferWindowPos(batch, m_trustee, nullptr, t.x, t.y, 0, 0, flags);
  if (batch) batch = ::DeferWindowPos(batch, m_operate.GetSafeHwnd(), nullptr, o.x, o.y, 0, 0, flags);
  for (int i = 0; i < 4; ++i)
    if (batch) batch = ::DeferWindowPos(batch, m_video[i], nullptr, video[i].x, video[i].y, 0, 0, flags);
  if (batch) ::EndDeferWindowPos(batch);
  // The score panel is a window of its own placed in screen coordinates, so it has to be moved by
  // hand when the view's size changes.
  if (ScoreVisible()) {
    const SIZE p = SizeOf(*m_score);
    const tagLayoutPoint a = ScorePanelAt(cx, cy, p.cx, p.cy);
    POINT pt = {a.x, a.y};
    ::ClientToScreen(m_hWnd, &pt);
    ::SetWindowPos(*m_score, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// ---- the display record to the controls ---------------------------------------------------------

void CTableGameView::Refresh() {
  // The controls come first because the redraw paints from them. A call skipped here loses
  // nothing, since the next one reads the whole record again.
  if (m_model == nullptr || !IsWindow()) return;
  SyncControls();
  SyncButtons();
  UpdateGameView();
}

void CTableGameView::SyncControls() {
  const tagBortelanDisplay& d = m_model->Display();
  for (int s = 0; s < 4; ++s) {
    const tagSeatShow& seat = d.seats[s];
    CWallControl& wall = m_seats.walls[s];
    // The wall is rebuilt from full each time, so the record's counts are totals and not changes
    // since the last call.
    wall.ResetPlaces();
    wall.SetTakenCounts(seat.wallHead, seat.wallTail);
    // The running deal shows its taken stacks from the section's far end.
    if (seat.wallDealt > 0) {
      // Clamped to the section's size, then marked gone backwards from its last place.
      const BYTE n = seat.wallDealt > MJ_WALL_PLACES ? BYTE(MJ_WALL_PLACES) : seat.wallDealt;
      wall.MarkPlacesGone(WORD(MJ_WALL_PLACES - 1), n);
    }
    m_seats.ShowSeat(s, seat);
  }
  // The row holds at most 13 tiles; the drawn one is passed separately and stands apart from them.
  const WORD n = d.handCount > 13 ? 13 : d.handCount;
  ShowOwnHand(m_hand, d, d.hand, n, d.drawnTile);
  // A seat of 4 or more means there is no last discard to mark.
  if (d.lastDiscardSeat < 4) SetTimer(MJ_TIMER_LAST_DISCARD, 250);
  else KillTimer(MJ_TIMER_LAST_DISCARD);
  bool action = false;
  for (const tagSeatShow& seat : d.seats) action = action || seat.operation != 0;
  // A running flash is left alone, so refreshes in the middle do not throw it back to its first
  // frame. Once OnTimer has ended it, the next refresh that still carries an operation starts it
  // again.
  if (action && !m_flashRunning) {
    m_flashRunning = true;
    m_flashStep = 0;
    SetTimer(MJ_TIMER_FLASH, 250);
  } else if (!action && m_flashRunning) {
    m_flashRunning = false;
    KillTimer(MJ_TIMER_FLASH);
  }
}

void CTableGameView::SyncButtons() {
  const tagBortelanDisplay& d = m_model->Display();
  // The second test brings the panel back when it was hidden although its bits stayed the same.
  if (d.panelBits != m_panelBits || (d.panelBits != 0 && !::IsWindowVisible(m_operate.GetSafeHwnd()))) {
    m_panelBits = d.panelBits;
    m_operate.UpdateButtons(m_panelBits);
    Show(m_operate.GetSafeHwnd(), m_panelBits != 0);
  }
  // Image numbers other than the two trustee ones are ignored and the button keeps its picture.
  if (d.trusteeImage != m_trusteeImage && (d.trusteeImage == MJ_TRUSTEE_IMAGE_OFF || d.trusteeImage == MJ_TRUSTEE_IMAGE_ON)) {
    m_trusteeImage = d.trusteeImage;
    m_trustee.SetButtonImage(m_trusteeImage, Module(), true);
  }
  if ((::IsWindowEnabled(m_trustee) != FALSE) != d.trusteeEnabled) ::EnableWindow(m_trustee, d.trusteeEnabled);
  if ((::IsWindowVisible(m_start) != FALSE) != d.startButton) {
    Show(m_start, d.startButton);
    // Focus moves just when the button appears, so later refreshes do not pull it back from where
    // the player put it.
    if (d.startButton) ::SetFocus(m_start);
  }
}

// ---- model requests -----------------------------------------------------------------------------

void CTableGameView::SetAnimations(bool on) {
  m_animations = on;
  // The flag is already off here: FinishMove sends its message at once, and a next move the model
  // starts inside that call must see animations off.
  if (!on && m_moving) FinishMove();
}

// Gives either end of a move, as the controls stand when it starts. The wall's seat is separate
// from the player's, since a tile may be drawn from another seat's wall. Seat 2 is the own hand at
// the bottom; the others use their hidden hands.
tagTablePoint CTableGameView::MovePoint(BYTE place, WORD seat, WORD wallSeat, BYTE wallPlace) const {
  seat &= 3;
  switch (place) {
    case MOVE_WALL: return m_seats.walls[wallSeat & 3].GetPlacePoint(wallPlace < MJ_WALL_PLACES ? wallPlace : 0);
    case MOVE_DISCARDS: return m_seats.discards[seat].GetNextPoint();
    default: return seat == 2 ? m_hand.GetDrawnPoint() : m_seats.hidden[seat].GetDrawnPoint();
  }
}

void CTableGameView::StartMove(const tagTileMove& move) {
  // One move at a time: a request during a running move is dropped, not queued.
  if (m_moving) return;
  // Zero is skipped on overflow, so it stays the value from before the first move.
  if (++m_moveSerial == 0) m_moveSerial = 1;
  // With animations off the move is reported before StartMove returns, so the model's OnMoveDone
  // runs inside this call and the caller must be ready for that.
  if (!m_animations || !IsWindow()) {
    ::SendMessageW(Dialog(), UM_MJ_ACTION_DONE, m_moveSerial, 0);
    return;
  }
  m_move = move;
  const tagTablePoint from = MovePoint(move.from, move.seat, move.wallSeat, move.wallPlace);
  const tagTablePoint to = MovePoint(move.to, move.seat, move.wallSeat, move.wallPlace);
  m_moveAt = from;
  // Whole pixels per step: a distance of 103 gives 25, and four steps cover 100. The tile may stop
  // up to 3 pixels short on each axis, until the redraw at the end shows it in its control.
  m_moveStep = {(to.x - from.x) / kMoveSteps, (to.y - from.y) / kMoveSteps};
  m_moveStepsLeft = kMoveSteps;
  m_moving = true;
  SetTimer(MJ_TIMER_MOVE, kMoveMs);
  const int size = move.count == 4 ? 80 : 50;
  const RECT r = {from.x, from.y, from.x + size, from.y + size};
  UpdateGameView(&r);
}

// The timer and m_moving are cleared before the message, because the model may start the next move
// inside a sent one and StartMove refuses while a move runs. A posted end can come late: if move
// 7's end is still waiting when move 8 starts, the dialog sees 7 against 8 and drops it.
void CTableGameView::EndMove(bool send) {
  KillTimer(MJ_TIMER_MOVE);
  m_moving = false;
  if (send) ::SendMessageW(Dialog(), UM_MJ_ACTION_DONE, m_moveSerial, 0);
  else ::PostMessageW(Dialog(), UM_MJ_ACTION_DONE, m_moveSerial, 0);
  UpdateGameView();
}

bool CTableGameView::FinishMove() {
  // Also false once the timer has ended the move and its posted report is still on the way.
  if (!m_moving) return false;
  EndMove(true);
  return true;
}

void CTableGameView::StartDice(WORD first, WORD second) {
  if (!m_dice.IsWindow()) return;
  m_dice.SetTarget(Dialog());
  m_dice.ShowWindow(SW_SHOW);
  m_dice.StartDice(first, second, 200);
}

void CTableGameView::AbortDice() {
  // Dice that are lying still or hidden are left alone.
  if (m_dice.IsWindow() && m_dice.Roll().Running()) m_dice.AbortDice();
}

void CTableGameView::HideDice() {
  if (m_dice.IsWindow()) m_dice.ShowWindow(SW_HIDE);
}

void CTableGameView::ShowScore(const tagBortelanScore& s) {
  if (!m_score || !m_score->IsWindow()) return;
  tagScorePanelDataEx data = {};
  tagScoreMelds melds[4] = {};
  for (int c = 0; c < 4; ++c) {
    // The clamped count is also the copy length, so a larger count in the record cannot run past
    // 14 tiles.
    data.handCounts[c] = s.handCount[c] > 14 ? 14 : s.handCount[c];
    std::memcpy(data.handTiles[c], s.handTiles[c], data.handCounts[c]);
    std::memcpy(data.names[c], s.names[c], 31);
    data.scores[c] = s.score[c];
    data.winRights[c] = s.winRights[c];
    data.winKinds[c] = s.winKind[c];
    melds[c].count = s.meldCount[c] > 4 ? 4 : s.meldCount[c];
    for (int i = 0; i < melds[c].count; ++i) {
      melds[c].tileCounts[i] = s.melds[c][i].count > 4 ? 4 : s.melds[c][i].count;
      melds[c].exposed[i] = s.melds[c][i].exposed;
      // All four bytes are copied whatever the meld's size; tileCounts says how many of them
      // count.
      std::memcpy(melds[c].tiles[i], s.melds[c][i].tiles, 4);
    }
  }
  data.banker = s.banker;
  data.provider = s.provider;
  data.winningTile = s.winTile;
  data.fled = s.fled;
  // When the panel refuses the data it is neither moved nor shown. Its size is read after this
  // call, in case the data changes it.
  if (!m_score->SetScoreData(data, melds)) return;
  const SIZE p = SizeOf(*m_score);
  const tagLayoutPoint a = ScorePanelAt(m_layout.cx, m_layout.cy, p.cx, p.cy);
  POINT pt = {a.x, a.y};
  ::ClientToScreen(m_hWnd, &pt);
  ::SetWindowPos(*m_score, HWND_TOP, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CTableGameView::HideScore() {
  if (m_score && m_score->IsWindow()) m_score->ClearScore();
}

bool CTableGameView::ScoreVisible() const {
  return m_score && m_score->IsWindow() && ::IsWindowVisible(*m_score) != FALSE;
}

void CTableGameView::ResetView() {
  KillTimer(MJ_TIMER_FLASH);
  KillTimer(MJ_TIMER_LAST_DISCARD);
  // The move is dropped without UM_MJ_ACTION_DONE, unlike in FinishMove, so the model hears
  // nothing of it.
  if (m_moving) {
    KillTimer(MJ_TIMER_MOVE);
    m_moving = false;
  }
  m_animations = true;
  m_flashRunning = false;
  // Cleared together with hiding the panel, so the next record with buttons counts as a change and
  // shows them.
  m_panelBits = 0;
  if (m_operate.IsWindow()) Show(m_operate.GetSafeHwnd(), false);
  if (::IsWindow(m_start)) Show(m_start, false);
  HideScore();
  if (::IsWindow(m_trustee)) ::EnableWindow(m_trustee, FALSE);
  m_hand.SetTiles(nullptr, 0, 0);
  m_hand.SetEnabled(false);
  m_hand.SetShowFaces(false);
  m_seats.Clear();
}

// ---- messages -----------------------------------------------------------------------------------

bool CTableGameView::OnCommand(WORD id, WORD code, HWND control) {
  // Posted rather than sent, so the button's click is finished before the model acts and perhaps
  // hides or disables that button.
  switch (id) {
    case IDC_MJ_START: ::PostMessageW(Dialog(), UM_MJ_READY, 0, 0); return true;
    case IDC_MJ_TRUSTEE: ::PostMessageW(Dialog(), UM_MJ_TRUSTEE, 0, 0); return true;
    default: break;
  }
  return CKaldrisView::OnCommand(id, code, control);
}

void CTableGameView::OnLButtonDown(UINT flags, POINT pt) {
  CKaldrisView::OnLButtonDown(flags, pt);
  ClickOwnHand(m_hand, pt, Dialog());
}

void CTableGameView::OnMouseMove(UINT, POINT pt) {
  tagTableRect dirty = {};
  const bool changed = m_hand.OnMouseMove({pt.x, pt.y}, dirty);
  // UM_MJ_OPTION_PICKED reaches the model without an option number, so this is where it learns
  // which option the pointer is on; -1 means none.
  if (m_model != nullptr && m_hand.InChoiceMode()) {
    const BYTE option = m_hand.GetHoveredOption();
    m_model->SetHoveredOption(option == MJ_NO_OPTION ? -1 : int(option));
  }
  if (changed || !dirty.IsEmpty()) UpdateGameView();
}

void CTableGameView::OnTimer(UINT_PTR id) {
  switch (id) {
    case MJ_TIMER_MOVE:
      // A move takes five ticks: four steps, then one that ends it, so the last position stays on
      // screen for a tick. The redrawn area joins the old and new places, which wipes the tile's
      // previous image.
      if (m_moveStepsLeft > 0) {
        const int size = m_move.count == 4 ? 80 : 60;
        RECT r = {m_moveAt.x, m_moveAt.y, m_moveAt.x + size, m_moveAt.y + size};
        --m_moveStepsLeft;
        m_moveAt.x += m_moveStep.x;
        m_moveAt.y += m_moveStep.y;
        const RECT now = {m_moveAt.x, m_moveAt.y, m_moveAt.x + size, m_moveAt.y + size};
        ::UnionRect(&r, &r, &now);
        UpdateGameView(&r);
      } else {
        EndMove(false);
      }
      return;
    case MJ_TIMER_LAST_DISCARD:
      // Eight frames at 250 ms make one turn of the marker in two seconds.
      m_discStep = (m_discStep + 1) % 8;
      UpdateGameView();
      return;
    case MJ_TIMER_FLASH:
      // Frames 0 to 11 are shown, about three seconds in all; the cleared flag then makes DrawTips
      // leave the flash out, even if the record still holds the operation.
      if (++m_flashStep >= 12) {
        KillTimer(MJ_TIMER_FLASH);
        m_flashRunning = false;
        m_flashStep = 0;
      }
      UpdateGameView();
      return;
    default: CKaldrisView::OnTimer(id);
  }
}

// ---- drawing ------------------------------------------------------------------------------------

void CTableGameView::DrawTable(HDC dc, int cx, int cy) {
  // Painted from back to front, the moving tile last so that it passes over everything else.
  // Without a model the bare table is still drawn.
  DrawViewImage(dc, m_background, IMAGE_MODE_SPREAD);
  DrawViewImage(dc, m_table, IMAGE_MODE_CENTRE);
  if (m_model == nullptr) return;
  const tagBortelanDisplay& d = m_model->Display();
  DrawSeats(dc, d, cx, cy);
  DrawTiles(dc);
  DrawTips(dc, d, cx, cy);
  DrawMove(dc);
}

void CTableGameView::DrawSeats(HDC dc, const tagBortelanDisplay& d, int cx, int cy) {
  ::SetBkMode(dc, TRANSPARENT);
  for (WORD s = 0; s < 4; ++s) {
    const tagUserData* user = GetUserInfo(s);
    // An empty chair shows no name, clock or face; its wind flag is drawn by the separate loop at
    // the end.
    if (user == nullptr) continue;
    // One byte longer than the copy and zeroed, so a name that fills all 32 bytes still ends in a
    // zero.
    char name[33] = {};
    std::memcpy(name, user->szUserName, 32);
    ::SetTextAlign(dc, s == 1 ? TA_RIGHT : TA_LEFT);
    DrawOutlinedText(dc, name, RGB(255, 255, 255), RGB(0, 0, 0), m_layout.name[s].x, m_layout.name[s].y);
    ::SetTextAlign(dc, TA_LEFT);
    const unsigned seconds = GetUserTimer(s);
    if (seconds > 0) {
      const int mx = cx / 2, my = cy / 2;
      if (!m_timeBack.IsNull()) m_timeBack.DrawImage(dc, mx - m_timeBack.GetWidth() / 2, my - m_timeBack.GetHeight() / 2);
      if (!m_timeNumber.IsNull()) {
        // Centred, drawn from the last digit leftwards.
        const int dw = m_timeNumber.GetWidth() / 10, dh = m_timeNumber.GetHeight();
        int digits = 0;
        for (unsigned v = seconds; v != 0; v /= 10) ++digits;
        // The left edge of the last digit. For 25 with digits 20 wide, x is mx + 20 - 20 = mx: the
        // 5 goes there and the 2 at mx - 20, so the pair is centred on mx.
        int x = mx + digits * dw / 2 - dw;
        for (unsigned v = seconds; v != 0; v /= 10, x -= dw) DrawFrame(dc, m_timeNumber, 10, int(v % 10), x, my - dh / 2);
      }
      // Without a valid current seat the arrow points to the seat whose clock is running.
      const WORD arrowSeat = d.currentSeat < 4 ? d.currentSeat : s;
      if (!m_arrow.IsNull()) {
        const int w = m_arrow.GetWidth() / 4, h = m_arrow.GetHeight();
        // Seats 0 to 3 are above, right, below and left of the centre, each arrow one arrow's size
        // away from it to leave room for the clock.
        const tagLayoutPoint at[4] = {{mx - 15, my - 2 * h}, {mx + w, my - 15}, {mx - 15, my + h}, {mx - 2 * w, my - 15}};
        DrawFrame(dc, m_arrow, 4, arrowSeat, at[arrowSeat].x, at[arrowSeat].y);
      }
    }
    if (user->cbState == 3 && !m_userReady.IsNull())
      m_userReady.DrawImage(dc, m_layout.ready[s].x - m_userReady.GetWidth() / 2,
                            m_layout.ready[s].y - m_userReady.GetHeight() / 2);
    DrawUllaven(dc, user, m_layout.face[s].x, m_layout.face[s].y, user->cbState == 6);
    if (d.seats[s].trustee && !m_trusteeMark.IsNull())
      m_trusteeMark.DrawImage(dc, m_layout.trusteeMark[s].x, m_layout.trusteeMark[s].y);
  }
  // A banker seat of 4 or more means none is set, and no wind flags are drawn.
  if (d.bankerSeat < 4) {
    for (int seat = 0; seat < 4; ++seat)
      DrawFrame(dc, m_userFlag, 4, WindFrameOf(d.bankerSeat, seat), m_layout.windFlag[seat].x, m_layout.windFlag[seat].y);
  }
}

void CTableGameView::DrawTiles(HDC dc) {
  DrawList list;
  m_seats.Draw(list);
  m_hand.Draw(list);
  m_tiles.Draw(dc, list);
}

void CTableGameView::DrawTips(HDC dc, const tagBortelanDisplay& d, int cx, int cy) {
  const CPngImage* tip = d.tip == TIP_DISCARD ? &m_outCardTip : d.tip == TIP_WAIT ? &m_waitTip : nullptr;
  if (tip != nullptr && !tip->IsNull()) {
    const tagLayoutPoint at = TipAt(cx, cy, tip->GetWidth());
    tip->DrawImage(dc, at.x, at.y);
  }
  // Magenta is the picture's transparent colour.
  if (d.drawnGame && !m_drawnGame.IsNull())
    m_drawnGame.TransparentDraw(dc, (cx - m_drawnGame.GetWidth()) / 2, cy / 2 - 103, RGB(255, 0, 255));
  for (int s = 0; s < 4; ++s) {
    const BYTE action = d.seats[s].operation;
    const tagLayoutPoint at = m_layout.action[s];
    // An operation takes the place of the seat's big tile, so the two are not drawn over each
    // other.
    if (action == 0 && d.bigTileSeat == s && d.bigTile != 0) {
      if (!m_actionBack.IsNull()) m_actionBack.DrawImage(dc, at.x, at.y);
      DrawList list;
      AddTile(list, IMG_SHEET_USER_BOTTOM, d.bigTile, at.x + 15, at.y + 13, false);
      m_tiles.Draw(dc, list);
    } else if (action != 0 && m_flashRunning && !m_actionAni.IsNull()) {
      // The sheet has 12 frames across and 7 rows, one row for each kind of flash. The frame is
      // centred on a point 54 right and 42 below the seat's action place.
      const int w = m_actionAni.GetWidth() / 12, h = m_actionAni.GetHeight() / 7;
      m_actionAni.DrawImage(dc, at.x + 54 - w / 2, at.y + 42 - h / 2, w, h, (m_flashStep % 12) * w, ActionFlashRow(action) * h);
    }
  }
  // The count is tested too, because the last point needs a tile on the pile.
  if (d.lastDiscardSeat < 4 && m_seats.discards[d.lastDiscardSeat].GetCount() > 0 && !m_disc.IsNull()) {
    // The table's small tiles are about 24 pixels wide.
    const tagTablePoint p = m_seats.discards[d.lastDiscardSeat].GetLastPoint();
    const int w = m_disc.GetWidth() / 8, h = m_disc.GetHeight();
    // Centred over the tile with its lower edge on the tile's top: a frame 32 wide starts at p.x +
    // 12 - 16, 4 pixels left of the tile.
    DrawFrame(dc, m_disc, 8, m_discStep, p.x + 12 - w / 2, p.y - h);
  }
}

void CTableGameView::DrawMove(HDC dc) {
  if (!m_moving) return;
  DrawList list;
  const int x = m_moveAt.x, y = m_moveAt.y;
  const WORD seat = m_move.seat & 3;
  // Tile 0 is one whose face is not shown, so backs are drawn instead.
  if (m_move.tile != 0) {
    AddTile(list, TableSheetFor(seat), m_move.tile, x, y, true);
  } else {
    const bool across = (seat & 1) == 0;
    // Four tiles travel as two stacks of two: side by side for seats 0 and 2, and for the side
    // seats one 21 pixels below the other.
    if (m_move.count == 4) {
      const BYTE back = across ? IMG_HEAP_DOUBLE_H : IMG_HEAP_DOUBLE_V;
      const int w = m_tiles.Image(enTableImage(back)).GetWidth();
      list.push_back({back, kWholeImage, x, y});
      list.push_back({back, kWholeImage, across ? x + w : x, across ? y : y + 21});
    } else {
      list.push_back({BYTE(across ? IMG_HEAP_SINGLE_H : IMG_HEAP_SINGLE_V), kWholeImage, x, y});
    }
  }
  m_tiles.Draw(dc, list);
}
