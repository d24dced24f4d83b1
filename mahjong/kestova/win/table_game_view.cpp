/*
 * Paints the Kestova table and keeps its child controls and popups in step with the model's
 * display record. Refresh copies that record into the walls, seats, hand and buttons and then asks
 * for a repaint, and DrawTable paints from the same record. Input travels the other way, as
 * UM_MJ_* messages to the root dialog. Each animation is a step counter that OnTimer moves and the
 * drawing code reads, so starting one means setting the counter and its timer together. Positions
 * come from m_layout, which LayoutView has to fill before controls are placed.
 */
#include "mahjong/kestova/win/table_game_view.h"

#include <cstdio>
#include <cstring>

#include "common/win/window_utils.h"
#include "mahjong/kestova/win/kestova_win_res.h"
#include "mahjong/shared/table_images.h"
#include "mahjong/shared/win/own_hand.h"
#include "mahjong/shared/win/table_dialogs.h"
#include "platform/winui/gdi.h"

using namespace kestova;
using namespace mahjong;

namespace {

// A null name yields the module of the running executable, so the pictures and the cursor must be
// linked into the program itself and not into a DLL.
HINSTANCE Module() { return ::GetModuleHandleW(nullptr); }

// One claim button: its control id, its picture, and the wParam and lParam that OnCommand sends
// with UM_MJ_CLAIM when it is clicked.
struct tagClaimInfo {
  UINT id;
  UINT bitmap;
  WPARAM action;
  LPARAM param;
};
// The rows must stay in the order of enClaimButton, because m_claims is created by row number but
// addressed as m_claims[CLAIM_PASS]. The CI row sends the same action as HU and differs only in
// its param; PASS sends action 0.
const tagClaimInfo kClaims[CLAIM_BUTTONS] = {
    {IDC_MJ_CLAIM_PENG, 246, MJ_ACT_PENG, 0},
    {IDC_MJ_CLAIM_GANG, 247, MJ_ACT_GANG, 0},
    {IDC_MJ_CLAIM_HU, 166, MJ_ACT_HU, 0},
    {IDC_MJ_CLAIM_CI, 277, MJ_ACT_HU, MJ_CI_CLAIM_PARAM},
    {IDC_MJ_CLAIM_PASS, 174, 0, 0},
};

// The rectangle is in screen coordinates, but the difference of its edges is the plain size. It
// starts zeroed, so a failed call gives width 0.
int WidthOf(HWND w) {
  RECT r{};
  ::GetWindowRect(w, &r);
  return r.right - r.left;
}
int HeightOf(HWND w) {
  RECT r{};
  ::GetWindowRect(w, &r);
  return r.bottom - r.top;
}

// Keeps size, z-order and activation. For a child window x and y are client coordinates of its
// parent; for a popup they are screen coordinates.
void Move(HWND w, int x, int y) { ::SetWindowPos(w, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); }

// Leaves a window alone when it is null or already in the wanted state. SW_SHOWNA shows it without
// activating it, so a button that appears does not take the activation from another window.
void Show(HWND w, bool show) {
  if (w != nullptr && (::IsWindowVisible(w) != FALSE) != show) ::ShowWindow(w, show ? SW_SHOWNA : SW_HIDE);
}

// A frame of a strip of `frames` equal cells, centred or at its top left.
void DrawFrame(HDC dc, const CPngImage& strip, int frames, int frame, int x, int y, bool centred = false) {
  if (strip.IsNull() || frames <= 0) return;
  // The cell width is a whole division, so a strip has to be an exact multiple of `frames` wide or
  // the later cells drift.
  const int w = strip.GetWidth() / frames, h = strip.GetHeight();
  if (centred) x -= w / 2, y -= h / 2;
  // The double modulo keeps the cell inside the strip for negative numbers too: with 4 frames,
  // frame -1 becomes (-1 + 4) % 4 = 3 and frame 5 becomes 1.
  strip.DrawImage(dc, x, y, w, h, ((frame % frames) + frames) % frames * w, 0);
}

// Kestova's end-score panel: its OK brings back the start options first.
class CKestovaScorePanel : public CEndScorePanel {
 public:
  CKestovaScorePanel(const CTileResources& tiles, enRuleSet program, CTableGameView& view)
      : CEndScorePanel(tiles, program), m_view(view) {}

 protected:
  bool OnCommand(WORD id, WORD code, HWND control) override {
    // The start window is shown before the base class handles the click, and the click is still
    // passed on, so the base keeps its own handling of OK.
    if (id == IDOK && code == BN_CLICKED) m_view.ShowStartWindow();
    return CEndScorePanel::OnCommand(id, code, control);
  }

 private:
  CTableGameView& m_view;
};

}  // namespace

CTableGameView::CTableGameView(enRuleSet program)
    : CKaldrisView(true, 24), m_program(program), m_tiles(program), m_seats(program), m_hand(program), m_dice(program) {}

CTableGameView::~CTableGameView() {
  // The score panel holds references to m_tiles and to this view, so its window must go while both
  // still exist. A popup that was never opened, or whose window is already gone, fails its
  // IsWindow test and is skipped.
  if (m_score && m_score->IsWindow()) m_score->DestroyWindow();
  if (m_pictures.IsWindow()) m_pictures.DestroyWindow();
  if (m_phrases.IsWindow()) m_phrases.DestroyWindow();
  m_start.Close();
  if (m_exit.IsWindow()) m_exit.DestroyWindow();
  if (m_task.IsWindow()) m_task.DestroyWindow();
  if (m_snapshotWnd.IsWindow()) m_snapshotWnd.DestroyWindow();
}

// The top-level window above the view, which receives the UM_MJ_* messages and is passed to the
// popups. It is null until the view has a window.
HWND CTableGameView::Dialog() const { return m_hWnd != nullptr ? ::GetAncestor(m_hWnd, GA_ROOT) : nullptr; }

void CTableGameView::LoadResources() {
  // Both OnCreate and the model's LoadResources request come here, in either order, and the first
  // call does the work. The flag is set before loading, so a picture that fails is not tried
  // again; most drawing code tests IsNull for that case.
  if (m_loaded) return;
  m_loaded = true;
  const HINSTANCE module = Module();
  m_tiles.LoadAll(module);
  m_background.LoadFromResource(module, IDB_MJ_BACKGROUND);
  m_table.LoadFromResource(module, IDB_MJ_TABLE);
  m_drawnGame.LoadFromResource(module, IDB_MJ_DRAWN_GAME);
  m_userFlag.LoadImage(module, "USER_FLAG");
  m_trusteeMark.LoadImage(module, "TRUSTEE");
  m_challengeMark.LoadImage(module, "DING_ZHUANG_SHOW");
  m_waitTip.LoadImage(module, "WAIT_TIP");
  m_outCardTip.LoadImage(module, "OUT_CARD_TIP");
  m_challengeTip.LoadImage(module, "DINGZHUANG_TEXT");
  m_trusteeText.LoadImage(module, "TRUSTEE_TEXT");
  m_disc.LoadImage(module, "DISC");
  m_arrow.LoadImage(module, "ARROW");
  m_timeBack.LoadImage(module, "TIME_BACK");
  m_timeNumber.LoadImage(module, "TIME_NUMBER");
  m_userReady.LoadImage(module, "USER_READY");
  m_leftShow.LoadImage(module, InfoPanelPicture());
  m_ciDigits.LoadImage(module, "HUANGZHUANG_NUB");
  m_limitNumber.LoadImage(module, "LIMIT_NUB");
  m_limitText.LoadImage(module, "LIMIT_TEXT");
  m_statusChoice.LoadImage(module, 276);
  m_ciPicture.LoadImage(module, 278);
  m_actionAni.LoadImage(module, "ActionAni");
  m_taskIcon.LoadImage(module, "TASK_CIGOD");
  m_newTile.LoadImage(module, "SHENG_ZHANG");
  // The index is the one SyncControls computes for m_equalPlaying: 0 and 1 for a run of four by a
  // man or a woman, 2 and 3 for a run of three.
  m_equal[0].LoadImage(module, "MAN_CHUIDI");
  m_equal[1].LoadImage(module, "WOMAN_CHUIDI");
  m_equal[2].LoadImage(module, "MAN_CRY");
  m_equal[3].LoadImage(module, "WOMAN_CRY");
  m_taskOver.LoadImage(module, "TASK_OVER");
  m_taskLink.LoadImage(module, "TASK_LINK");
}

bool CTableGameView::OnCreate(const CREATESTRUCTW& cs) {
  if (!CKaldrisView::OnCreate(cs)) return false;
  const HINSTANCE module = Module();
  // The tiles have to be loaded before the score panel is made further down, since the panel is
  // given m_tiles.
  LoadResources();
  m_handCursor = ::LoadCursorW(module, MAKEINTRESOURCEW(IDC_MJ_HAND_CURSOR));
  // The claim buttons start at 0,0 and hidden; PlaceClaimButtons positions and shows them once the
  // record offers a claim.
  for (int i = 0; i < CLAIM_BUTTONS; ++i) {
    if (!m_claims[i].Create(m_hWnd, kClaims[i].id, 0, 0)) return false;
    m_claims[i].SetBitmap(module, kClaims[i].bitmap);
    ::ShowWindow(m_claims[i], SW_HIDE);
  }
  // The text is a fallback label: it is cleared when the button's picture loads and stays readable
  // when it does not. Buttons with false start hidden and are shown later from the display record.
  struct {
    CSkinButton* button;
    UINT id, bitmap;
    const char* text;
    bool visible;
  } skins[] = {{&m_trustee, IDC_MJ_TRUSTEE, 209, "托管", true},     {&m_phrase, IDC_MJ_PHRASE, 280, "语音", true},
               {&m_picture, IDC_MJ_PICTURE, 317, "表情", true},     {&m_exitButton, IDC_MJ_EXIT, 318, "强退", false},
               {&m_challenge, IDC_MJ_CHALLENGE, 170, "顶庄", false}, {&m_snapshot, IDC_MJ_SNAPSHOT, 176, "牌局", false},
               {&m_fold, IDC_MJ_FOLD, 178, "收起", true}};
  for (auto& s : skins) {
    if (!s.button->Create(m_hWnd, s.id, s.text, 0, 0, 56, 24, s.visible ? WS_VISIBLE : 0)) return false;
    if (s.button->SetButtonImage(s.bitmap, module, true)) ::SetWindowTextW(*s.button, L"");
  }
  // Must match the picture given to the trustee button in the table above, because SyncButtons
  // swaps the picture only when the record's number differs from this one.
  m_trusteeImage = 209;
  ::EnableWindow(m_trustee, FALSE);
  if (!m_dice.Create(m_hWnd, 0, 0, module)) return false;
  ::SetWindowLongW(m_dice, GWL_ID, IDC_MJ_DICE);
  m_dice.SetTarget(Dialog());
  m_dice.ShowWindow(SW_HIDE);
  // The panel is created once, up front, and reused for each score. ShowKeptScore fills and shows
  // it, HideScore clears it.
  m_score = std::make_unique<CKestovaScorePanel>(m_tiles, m_program, *this);
  if (!m_score->Create(Dialog(), module)) return false;
  CreateAnimatedPicture(m_hWnd, 0);
  CreateExtraControls();
  return true;
}

// ---- layout -------------------------------------------------------------------------------------

void CTableGameView::LayoutView(int cx, int cy) {
  // The metrics are copied from the base view on each layout, so the positions follow its current
  // face, timer and border sizes. Everything placed below depends on the m_layout computed from
  // them.
  m_metrics.xFace = m_nXFace, m_metrics.yFace = m_nYFace;
  m_metrics.xTimer = m_nXTimer, m_metrics.yTimer = m_nYTimer;
  m_metrics.xBorder = m_nXBorder, m_metrics.yBorder = m_nYBorder;
  m_layout = LayoutKestova(cx, cy, m_metrics);
  m_seats.Place(m_layout);
  m_hand.SetPosition(m_layout.handAnchor.x, m_layout.handAnchor.y, 1, 2);
  if (m_dice.IsWindow()) {
    RECT r{};
    ::GetWindowRect(m_dice, &r);
    Move(m_dice, cx / 2 - (r.right - r.left) / 2, cy / 2 - (r.bottom - r.top) / 2);
  }
  PlaceSideButtons();
  // Claim buttons on offer are laid out again for the new size. With a mask of 0 they are hidden
  // and get their place on the next offer.
  if (m_claimMask != 0) PlaceClaimButtons(m_claimMask);
  // These popups are given their position when they are opened, so after a resize they would stand
  // in the wrong place. They are hidden, and the next opening computes a fresh position.
  if (m_pictures.IsWindow()) m_pictures.ShowWindow(SW_HIDE);
  if (m_phrases.IsWindow()) m_phrases.ShowWindow(SW_HIDE);
  if (m_exit.IsWindow()) m_exit.ShowWindow(SW_HIDE);
  if (m_task.IsWindow()) m_task.ShowWindow(SW_HIDE);
  if (m_start.IsWindow() && ::IsWindow(m_picture)) {
    RECT pic{};
    ::GetWindowRect(m_picture, &pic);
    const tagLayoutPoint a = StartOptionsAnchor(pic.right, cx, cy, m_metrics);
    POINT origin = {0, 0};
    ::ClientToScreen(m_hWnd, &origin);
    m_start.Place(a.x, 2 * origin.y + a.y);
  }
}

void CTableGameView::PlaceSideButtons() {
  // A layout can do nothing here until OnCreate has made the buttons; the trustee button stands
  // for the whole group.
  if (!::IsWindow(m_trustee)) return;
  HWND side[4] = {m_exitButton, m_trustee, m_phrase, m_picture};
  // sideRight and sideBottom are the right and bottom edges of each button, so its own size is
  // subtracted. With a right edge at 300 and a width of 56 the button starts at 244, and a picture
  // of another width keeps the same right edge.
  for (int i = 0; i < 4; ++i) Move(side[i], m_layout.sideRight[i] - WidthOf(side[i]), m_layout.sideBottom - HeightOf(side[i]));
  Move(m_challenge, m_layout.cx / 2 - WidthOf(m_challenge) / 2, m_layout.challengeY);
  Move(m_claims[CLAIM_CI], m_layout.cx / 2 - WidthOf(m_claims[CLAIM_CI]) / 2, m_layout.challengeY);
  const tagLayoutPoint snap = m_folded ? m_layout.snapshotButtonFolded : m_layout.snapshotButton;
  const tagLayoutPoint fold = m_folded ? m_layout.foldButtonFolded : m_layout.foldButton;
  Move(m_snapshot, snap.x, snap.y);
  Move(m_fold, fold.x, fold.y);
}

// Lays out and shows exactly the claim buttons in the mask. The Pass button's frame size serves as
// the cell size for the whole row, so the claim pictures are expected to share it.
void CTableGameView::PlaceClaimButtons(BYTE mask) {
  const int w = m_claims[CLAIM_PASS].FrameWidth(), h = m_claims[CLAIM_PASS].FrameHeight();
  m_claimRow = ClaimRowFor(mask, m_layout.cx, m_layout.handAnchor.y, w, h, ClaimRowVariant());
  // Collects which buttons the row uses, so that the last loop can hide the ones left over from an
  // earlier offer as well as show the new ones.
  bool shown[CLAIM_BUTTONS] = {};
  for (int i = 0; i < m_claimRow.count; ++i) {
    const enClaimButton b = m_claimRow.buttons[i];
    shown[b] = true;
    Move(m_claims[b], m_claimRow.x[i], m_claimRow.y);
  }
  for (int b = 0; b < CLAIM_BUTTONS; ++b) Show(m_claims[b], mask != 0 && shown[b]);
}

// ---- the display record to the controls ---------------------------------------------------------

void CTableGameView::Refresh() {
  // Without a model there is no record to read, and without a window no control to set. The
  // controls are brought up to date before the repaint is requested, so the paint finds them
  // matching the record.
  if (m_model == nullptr || !IsWindow()) return;
  SyncControls();
  SyncButtons();
  SyncExtras();
  UpdateGameView();
}

// Rebuilds the walls, seats and own hand from the record on each call instead of applying changes,
// so calling it twice with the same record gives the same tiles. Only the equal-run picture and
// the operation flash depend on what was seen before.
void CTableGameView::SyncControls() {
  const tagKestovaDisplay& d = Shown();
  for (int s = 0; s < 4; ++s) {
    const tagSeatShow& seat = d.seats[s];
    CWallControl& wall = m_seats.walls[s];
    // The reset comes first because the counts and gone places that follow are totals for the
    // whole wall, not additions to the last state.
    wall.ResetPlaces();
    wall.SetTakenCounts(seat.wallHead, seat.wallTail);
    wall.SetMark(seat.wallMark, seat.wallShowCi);
    wall.SetShownTile(0, d.ciTile);
    // Bit p of wallGone stands for place p: a value of 5, binary 101, removes places 0 and 2.
    for (int p = 0; p < MJ_WALL_PLACES; ++p)
      if ((seat.wallGone >> p) & 1) wall.MarkPlacesGone(WORD(p), 1);
    m_seats.ShowSeat(s, seat);
  }
  // A hand of fourteen without a drawn tile shows its last tile apart.
  BYTE tiles[14] = {};
  // The count is capped at 14, the size of the local array, before the copy.
  WORD n = d.handCount > 14 ? 14 : d.handCount;
  std::memcpy(tiles, d.hand, n);
  BYTE apart = d.drawnTile;
  // With 14 tiles, the tile at index 13 becomes the one apart and n drops to 13. With 13 or fewer,
  // the record's drawnTile stays the one apart.
  if (n > 13) apart = tiles[--n];
  ShowOwnHand(m_hand, d, tiles, n, apart);
  // The last-discard mark moves while a seat holds it.
  if (d.lastDiscardSeat < 4) SetTimer(MJ_TIMER_LAST_DISCARD, 250);
  else KillTimer(MJ_TIMER_LAST_DISCARD);
  // A run of three or four equal discards plays its picture once.
  if (d.equalRuns != m_equalSeen) {
    // equalRuns acts as a change stamp: remembering it keeps later refreshes with the same record
    // from starting the picture again.
    m_equalSeen = d.equalRuns;
    if (d.equalDiscards == 3 || d.equalDiscards == 4) {
      // Timers 105 man four, 106 man three, 107 woman four, 108 woman three.
      static const UINT_PTR kTimers[4] = {MJ_TIMER_EQUAL_FIRST, MJ_TIMER_EQUAL_FIRST + 2, MJ_TIMER_EQUAL_FIRST + 1,
                                          MJ_TIMER_EQUAL_FIRST + 3};
      // The four pictures have separate timers but share m_equalFrame. If the old timer kept
      // running, both would advance the new picture, and it would end too early.
      if (m_equalPlaying >= 0) KillTimer(kTimers[m_equalPlaying]);
      // Three equal discards by a woman give 2 + 1 = 3, which selects both m_equal[3] and the last
      // entry of kTimers.
      m_equalPlaying = (d.equalDiscards == 4 ? 0 : 2) + (d.equalByWoman ? 1 : 0);
      m_equalFrame = 0;
      SetTimer(kTimers[m_equalPlaying], 200);
    }
  }
  // An operation picture flashes once.
  bool operation = false;
  for (const tagSeatShow& seat : d.seats) operation = operation || seat.operation != 0;
  // The running flag keeps a refresh in the middle of a flash from setting the step back to 0.
  if (operation && !m_flashRunning) {
    m_flashRunning = true;
    m_flashStep = 0;
    SetTimer(MJ_TIMER_FLASH, 50);
  }
}

void CTableGameView::SyncButtons() {
  const tagKestovaDisplay& d = Shown();
  // The second test covers a mask that has not changed while its Pass button is hidden: the row is
  // then laid out and shown again.
  if (d.claimButtons != m_claimMask || (d.claimButtons != 0 && !::IsWindowVisible(m_claims[CLAIM_PASS]))) {
    m_claimMask = d.claimButtons;
    if (m_claimMask != 0) PlaceClaimButtons(m_claimMask);
    else
      for (auto& b : m_claims) Show(b, false);
  }
  // Only 209 and 210 are accepted; with another number the button keeps its present picture. The
  // side buttons are placed again afterwards because they are aligned by their right and bottom
  // edges, which depend on their size.
  if (d.trusteeImage != m_trusteeImage && (d.trusteeImage == 209 || d.trusteeImage == 210)) {
    m_trusteeImage = d.trusteeImage;
    m_trustee.SetButtonImage(m_trusteeImage, Module(), true);
    PlaceSideButtons();
  }
  if ((::IsWindowEnabled(m_trustee) != FALSE) != d.trusteeEnabled) ::EnableWindow(m_trustee, d.trusteeEnabled);
  ::EnableWindow(m_phrase, TRUE);
  ::EnableWindow(m_picture, TRUE);
  Show(m_exitButton, d.exitButton);
  Show(m_challenge, d.challengeButton);
  // A drawn game: the table is copied at the end of its next paint.
  if (d.snapshotButton && !::IsWindowVisible(m_snapshot)) m_snapshotPending = true;
  // Has to come after the test above, which detects the moment the button goes from hidden to
  // shown. Once it is visible, later refreshes do not request another copy of the table.
  Show(m_snapshot, d.snapshotButton);
}

// ---- model requests -----------------------------------------------------------------------------

void CTableGameView::SetAnimations(bool on) {
  m_animations = on;
  // A flight stops with the switch; the queue moves on.
  if (!on && m_flying) FinishFlight(true);
}

// Gives the start or end point of a flight in view coordinates. For a wall, `place` is a place
// number or one of two marks for the next tile to take at the head or the tail. Kinds other than
// wall and discard mean a hand; seat 2 is the own hand, the others are the hidden ones.
mahjong::tagTablePoint CTableGameView::FlightPoint(BYTE kind, WORD seat, WORD place, bool) const {
  seat &= 3;
  switch (kind) {
    case FLY_WALL:
      if (place == MJ_FLY_HEAD_END || place == MJ_FLY_TAIL_END) return m_seats.walls[seat].GetNextTakePoint(place == MJ_FLY_TAIL_END);
      return m_seats.walls[seat].GetPlacePoint(place);
    case FLY_DISCARD: return m_seats.discards[seat].GetNextPoint();
    default: return seat == 2 ? m_hand.GetDrawnPoint() : m_seats.hidden[seat].GetDrawnPoint();
  }
}

bool CTableGameView::StartFlight(const tagFlight& flight) {
  // False means that no flight was started and no UM_MJ_ACTION_DONE will follow, so the caller
  // must not wait for one.
  if (m_flying || !m_animations || !IsWindow()) return false;
  m_flight = flight;
  const tagTablePoint from = FlightPoint(flight.fromKind, flight.fromSeat, flight.fromPlace, true);
  const tagTablePoint to = FlightPoint(flight.toKind, flight.toSeat, 0, false);
  m_flightAt = from;
  // Whole division drops the remainder: over 8 steps, a distance of 100 would give 12 per step and
  // 96 in total. The flight can end a few pixels short, always by less than the number of steps.
  m_flightStep = {(to.x - from.x) / kFlightSteps, (to.y - from.y) / kFlightSteps};
  m_flightStepsLeft = kFlightSteps;
  m_flying = true;
  SetTimer(MJ_TIMER_FLIGHT, kFlightMs);
  UpdateGameView();
  return true;
}

// The one place where a flight ends. With `report` the dialog is told that the action is done;
// EndFlight and ResetView pass false, so no message goes out for a flight that was called off.
void CTableGameView::FinishFlight(bool report) {
  KillTimer(MJ_TIMER_FLIGHT);
  // The timer is stopped in any case, but with no flight in the air nothing is posted, so a flight
  // cannot be reported twice.
  if (!m_flying) return;
  m_flying = false;
  if (report) ::PostMessageW(Dialog(), UM_MJ_ACTION_DONE, 0, 0);
  UpdateGameView();
}

void CTableGameView::EndFlight() { FinishFlight(false); }

void CTableGameView::StartDice(BYTE first, BYTE second) {
  if (!m_dice.IsWindow()) return;
  m_dice.SetTarget(Dialog());
  m_dice.ShowWindow(SW_SHOW);
  // Both dice travel in one WORD, the first in the high byte: 3 and 5 become 0x0305.
  m_dice.StartDice(WORD((first << 8) | second), 0, 200);
}

void CTableGameView::AbortDice() {
  if (m_dice.IsWindow() && m_dice.Roll().Running()) m_dice.AbortDice();
}

void CTableGameView::HideDice() {
  if (m_dice.IsWindow()) m_dice.ShowWindow(SW_HIDE);
}

// Keeps a copy of the score and shows it at once, or, with afterCiFlash, leaves it for OnTimer to
// show when the CI flash ends. HideScore drops the waiting score, so a flash that ends later shows
// nothing.
void CTableGameView::ShowScore(const tagKestovaScore& s, bool afterCiFlash) {
  m_keptScore = s;
  m_scoreKept = afterCiFlash;
  if (!afterCiFlash) ShowKeptScore();
}

void CTableGameView::ShowKeptScore() {
  m_scoreKept = false;
  if (!m_score || !m_score->IsWindow()) return;
  const tagKestovaScore& s = m_keptScore;
  tagScorePanelData data = {};
  // Hand, meld and tile counts are capped at 14, 4 and 4, the number of entries used in the
  // panel's arrays, before they control a copy or a loop.
  data.handCount = s.handCount > 14 ? 14 : s.handCount;
  std::memcpy(data.handTiles, s.handTiles, data.handCount);
  std::memcpy(data.names, s.names, sizeof(data.names));
  data.winner = s.winner;
  data.provider = s.provider;
  data.winningTile = s.winTile;
  for (int i = 0; i < 4; ++i) {
    data.scores[i] = s.score[i];
    data.winKinds[i] = s.winKind[i];
  }
  data.roundEnd[0] = s.extra[0];
  data.roundEnd[1] = s.extra[1];
  data.concealedKong = LONG(s.concealedKong);
  data.exposedKong = LONG(s.exposedKong);
  tagScoreMelds melds = {};
  melds.count = s.meldCount > 4 ? 4 : s.meldCount;
  for (int i = 0; i < melds.count; ++i) {
    melds.tileCounts[i] = s.melds[i].count > 4 ? 4 : s.melds[i].count;
    melds.exposed[i] = s.melds[i].exposed;
    std::memcpy(melds.tiles[i], s.melds[i].tiles, 4);
  }
  // If the panel refuses the data it is neither moved nor shown.
  if (!m_score->SetScoreData(data, melds, s.winRights)) return;
  RECT r{};
  ::GetWindowRect(*m_score, &r);
  // The centre is computed in the view's client area and then converted, because the panel is
  // placed in screen coordinates.
  POINT p = {m_layout.cx / 2 - (r.right - r.left) / 2, ScorePanelTop(m_layout.cy, r.bottom - r.top)};
  ::ClientToScreen(m_hWnd, &p);
  ::SetWindowPos(*m_score, HWND_TOP, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CTableGameView::HideScore() {
  m_scoreKept = false;
  if (m_score && m_score->IsWindow()) m_score->ClearScore();
}

bool CTableGameView::ScoreVisible() const {
  return m_score && m_score->IsWindow() && ::IsWindowVisible(*m_score) != FALSE;
}

void CTableGameView::OfferStartOptions(bool locked, int status, int limitOption, int timeOption, bool show) {
  RECT pic{};
  if (::IsWindow(m_picture)) ::GetWindowRect(m_picture, &pic);
  const tagLayoutPoint a = StartOptionsAnchor(pic.right, m_layout.cx, m_layout.cy, m_metrics);
  POINT origin = {0, 0};
  ::ClientToScreen(m_hWnd, &origin);
  m_start.Offer(Dialog(), Dialog(), a.x, 2 * origin.y + a.y, locked, status, limitOption, timeOption, show);
}

void CTableGameView::ShowStartWindow() {
  // Does nothing when the window is already visible. That matters because DrawTips calls this on
  // each paint of a drawn game that is not limited.
  if (m_start.IsWindow() && !::IsWindowVisible(m_start)) ::ShowWindow(m_start, SW_SHOWNOACTIVATE);
}

void CTableGameView::ShowExitPanel(bool requestMode, const char* requester, bool show) {
  RECT exit{};
  if (::IsWindow(m_exitButton)) ::GetWindowRect(m_exitButton, &exit);
  POINT origin = {0, 0};
  ::ClientToScreen(m_hWnd, &origin);
  m_exit.Show(Dialog(), Dialog(), exit.right + m_nXBorder - m_layout.cx / 2 + 15, 2 * origin.y + m_layout.cy / 2,
              requestMode, requester, show);
}

void CTableGameView::ShowPicture(WORD seat, DWORD picture) {
  // Pictures are numbered 1 to 28, which name the resources ID_QB1 to ID_QB28; seats run from 0 to
  // 3. Anything else is ignored.
  if (seat > 3 || picture < 1 || picture > 28) return;
  char name[16];
  std::snprintf(name, sizeof(name), "ID_QB%lu", static_cast<unsigned long>(picture));
  if (!m_expression.LoadImage(Module(), name)) return;
  // There is one expression slot for the whole table, so a new picture replaces one still playing,
  // even at another seat.
  m_expressionSeat = seat;
  m_expressionFrame = 0;
  SetTimer(MJ_TIMER_EXPRESSION, 100);
  UpdateGameView();
}

void CTableGameView::StartCiFlash() {
  // Takes over the flash timer and its step counter from the operation pictures. While m_ciFlash
  // is set, DrawTips leaves those pictures out, as the counter now runs to 24 instead of 12.
  m_ciFlash = true;
  m_flashRunning = true;
  m_flashStep = 0;
  SetTimer(MJ_TIMER_FLASH, 15);
}

// Returns the view to an empty table. The flash timer is stopped and HideScore drops a waiting
// score, so nothing from the old game appears afterwards. Animations stay off until SetAnimations
// turns them on again, and until then StartFlight refuses.
void CTableGameView::ResetView() {
  KillTimer(MJ_TIMER_FLASH);
  KillTimer(MJ_TIMER_LAST_DISCARD);
  FinishFlight(false);
  m_animations = false;
  m_flashRunning = m_ciFlash = false;
  m_claimMask = 0;
  for (auto& b : m_claims)
    if (::IsWindow(b)) Show(b, false);
  HideScore();
  if (::IsWindow(m_trustee)) ::EnableWindow(m_trustee, FALSE);
  if (::IsWindow(m_exitButton)) Show(m_exitButton, false);
  m_hand.SetTiles(nullptr, 0, 0);
  m_seats.Clear();
  for (auto& wall : m_seats.walls) wall.SetMark(-1, 0);
}

// ---- messages -----------------------------------------------------------------------------------

LRESULT CTableGameView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The hand cursor over a tile of the own hand the player may take.
  if (msg == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT && m_handCursor != nullptr) {
    POINT pt{};
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hWnd, &pt);
    if (m_hand.HitTest({pt.x, pt.y}) != MJ_NO_ITEM) {
      ::SetCursor(m_handCursor);
      // TRUE ends the handling of WM_SETCURSOR; passing it on would let the default handling put
      // the normal cursor back.
      return TRUE;
    }
  }
  if (msg == UM_MJ_PICTURE || msg == UM_MJ_PHRASE) {
    // A pick of a picker goes to the game dialog.
    if ((msg == UM_MJ_PICTURE && wParam > 0) || (msg == UM_MJ_PHRASE && wParam > 1550))
      ::PostMessageW(Dialog(), msg, wParam, 0);
    return 0;
  }
  return CKaldrisView::WindowProc(msg, wParam, lParam);
}

bool CTableGameView::OnCommand(WORD id, WORD code, HWND control) {
  const HWND dialog = Dialog();
  // The claim is sent, not posted, so the dialog has handled it before the buttons are hidden.
  for (int i = 0; i < CLAIM_BUTTONS; ++i) {
    if (id != kClaims[i].id) continue;
    ::SendMessageW(dialog, UM_MJ_CLAIM, kClaims[i].action, kClaims[i].param);
    // Setting the mask to 0 also makes a later offer with the same buttons count as a change in
    // SyncButtons, so they are shown again.
    m_claimMask = 0;
    for (auto& b : m_claims) Show(b, false);
    return true;
  }
  RECT r{};
  switch (id) {
    case IDC_MJ_TRUSTEE: ::PostMessageW(dialog, UM_MJ_TRUSTEE, 0, 0); return true;
    case IDC_MJ_CHALLENGE:
      // Hidden at once, without waiting for the model, so a second click cannot post the challenge
      // twice. The next refresh sets the button from the record again.
      Show(m_challenge, false);
      ::PostMessageW(dialog, UM_MJ_BANKER_CHALLENGE, 0, 0);
      return true;
    case IDC_MJ_EXIT:
      Show(m_exitButton, false);
      ShowExitPanel(true, "", true);
      return true;
    case IDC_MJ_PHRASE:
      ::GetWindowRect(m_phrase, &r);
      m_phrases.Show(dialog, m_hWnd, Module(), (r.left + r.right) / 2, r.bottom, true);
      return true;
    case IDC_MJ_PICTURE:
      ::GetWindowRect(m_picture, &r);
      m_pictures.Show(dialog, m_hWnd, Module(), (r.left + r.right) / 2, r.bottom, true);
      return true;
    case IDC_MJ_SNAPSHOT:
      // The button does nothing until DrawTable has taken a copy of the table.
      if (m_snapshotWnd.HasSnapshot()) ShowSnapshot(true);
      return true;
    case IDC_MJ_FOLD:
      // Folding changes three things that have to stay together: the button's picture, the places
      // of the fold and snapshot buttons, and the info panel, which DrawInfoPanel leaves out while
      // folded.
      m_folded = !m_folded;
      m_fold.SetButtonImage(m_folded ? 177 : 178, Module(), true);
      PlaceSideButtons();
      UpdateGameView();
      return true;
    default: break;
  }
  if (OnExtraCommand(id)) return true;
  return CKaldrisView::OnCommand(id, code, control);
}

void CTableGameView::OnLButtonDown(UINT flags, POINT pt) {
  // A click on the table closes an open picker before the click is used for anything else.
  if (m_pictures.IsWindow()) m_pictures.ShowWindow(SW_HIDE);
  if (m_phrases.IsWindow()) m_phrases.ShowWindow(SW_HIDE);
  CKaldrisView::OnLButtonDown(flags, pt);
  // The task icon opens the task panel; any other click closes it.
  if (m_taskHovered) {
    RECT pic{};
    ::GetWindowRect(m_picture, &pic);
    POINT origin = {0, 0};
    ::ClientToScreen(m_hWnd, &origin);
    m_task.Show(Dialog(), pic.right + m_nXBorder - m_layout.cx / 2 + 195, 2 * origin.y + m_layout.cy, true);
  } else {
    HideTaskPanel();
  }
  ClickOwnHand(m_hand, pt, Dialog());
}

void CTableGameView::OnMouseMove(UINT, POINT pt) {
  // The hot area is 100 by 100 pixels, ending 15 pixels from the right edge, where DrawTaskCorner
  // puts the right side of the icon. The two must be changed together.
  const bool overTask = pt.x >= m_layout.cx - 115 && pt.x <= m_layout.cx - 15 && pt.y >= 0 && pt.y <= 100;
  if (overTask != m_taskHovered) {
    m_taskHovered = overTask;
    // Only this corner is repainted when the hover state flips. It reaches down to 160 because the
    // finished task has a caption and a link below the icon.
    const RECT icon = {m_layout.cx - 115, 0, m_layout.cx, 160};
    UpdateGameView(&icon);
  }
  tagTableRect dirty = {};
  const bool changed = m_hand.OnMouseMove({pt.x, pt.y}, dirty);
  if (m_model != nullptr && m_hand.InChoiceMode()) {
    const BYTE option = m_hand.GetHoveredOption();
    // -1 tells that the mouse is over no option, so a hover from an earlier move is cleared.
    HoverOption(option == MJ_NO_OPTION ? -1 : int(option));
  }
  BYTE under = 0;
  for (const auto& area : m_seats.discards)
    if (under == 0) under = area.HitTest({pt.x, pt.y});
  if (changed || !dirty.IsEmpty() || under != m_hoverDiscard) {
    m_hoverDiscard = under;
    UpdateGameView();
  }
}

void CTableGameView::OnTimer(UINT_PTR id) {
  switch (id) {
    case MJ_TIMER_FLIGHT:
      // After the last step, one more tick passes before the flight is finished, so the tile is
      // painted at its end point for one interval.
      if (m_flightStepsLeft > 0) {
        --m_flightStepsLeft;
        m_flightAt.x += m_flightStep.x;
        m_flightAt.y += m_flightStep.y;
        UpdateGameView();
      } else {
        FinishFlight(true);
      }
      return;
    case MJ_TIMER_LAST_DISCARD:
      m_discStep = (m_discStep + 1) % 8;
      UpdateGameView();
      return;
    case MJ_TIMER_FLASH:
      // An operation flash lasts 12 ticks of 50 ms, about 0.6 seconds; the CI flash lasts 24 ticks
      // of 15 ms, nominally 0.36 seconds.
      if (++m_flashStep >= (m_ciFlash ? 24 : 12)) {
        KillTimer(MJ_TIMER_FLASH);
        m_flashRunning = false;
        // Must run while m_ciFlash is still set, since that flag tells the end of a CI flash from
        // the end of an operation flash.
        if (m_ciFlash && m_scoreKept) ShowKeptScore();
        m_ciFlash = false;
      }
      UpdateGameView();
      return;
    case MJ_TIMER_NEW_TILE:
      m_newTileFrame = (m_newTileFrame + 1) % 6;
      UpdateGameView();
      return;
    case MJ_TIMER_EQUAL_FIRST:
    case MJ_TIMER_EQUAL_FIRST + 1:
    case MJ_TIMER_EQUAL_FIRST + 2:
    case MJ_TIMER_EQUAL_FIRST + 3:
      // Frames 0 to 11 are shown, and the twelfth tick ends the picture: 12 times 200 ms, about
      // 2.4 seconds. -1 marks that no picture is playing.
      if (++m_equalFrame > 11) {
        KillTimer(id);
        m_equalPlaying = -1;
      }
      UpdateGameView();
      return;
    case MJ_TIMER_EXPRESSION:
      if (++m_expressionFrame > 36) {
        KillTimer(MJ_TIMER_EXPRESSION);
        // 0xFFFF is no seat, so the test for a seat below 4 in DrawTable fails and the picture
        // disappears.
        m_expressionSeat = 0xFFFF;
      }
      UpdateGameView();
      return;
    default: CKaldrisView::OnTimer(id);
  }
}

// ---- drawing ------------------------------------------------------------------------------------

void CTableGameView::DrawTable(HDC dc, int cx, int cy) {
  // The order of painting is the stacking order: background, table, seats, tiles, tips, the tile
  // in flight, then the panels and pictures above them.
  DrawViewImage(dc, m_background, IMAGE_MODE_SPREAD);
  DrawViewImage(dc, m_table, IMAGE_MODE_CENTRE);
  if (m_model == nullptr) return;
  const tagKestovaDisplay& d = Shown();
  DrawSeats(dc, d);
  DrawTiles(dc, d);
  DrawTips(dc, d, cx, cy);
  DrawFlight(dc);
  DrawInfoPanel(dc, d);
  if (m_equalPlaying >= 0) {
    const CPngImage& picture = m_equal[m_equalPlaying];
    const int fw = picture.IsNull() ? 0 : picture.GetWidth() / 12;
    DrawFrame(dc, picture, 12, m_equalFrame % 12, (cx - fw) / 2, 200);
  }
  DrawTaskCorner(dc, d, cx);
  if (d.seats[2].trustee && !m_trusteeText.IsNull())
    m_trusteeText.DrawImage(dc, (cx - m_trusteeText.GetWidth()) / 2, cy / 2 + 70);
  if (m_expressionSeat < 4 && !m_expression.IsNull()) {
    const tagLayoutPoint at[4] = {{cx / 2 - 112, m_nYBorder + 25}, {cx - m_nXBorder - 330, cy / 2 - 80},
                                  {cx / 2 - 112, cy - 250}, {m_nXBorder + 100, cy / 2 - 71}};
    DrawFrame(dc, m_expression, 36, m_expressionFrame % 36, at[m_expressionSeat].x, at[m_expressionSeat].y);
  }
  DrawExtras(dc, cx, cy);
  // Comes last so that the copy contains everything painted before it. The request is cleared
  // first, so one request gives one copy.
  if (m_snapshotPending) {
    m_snapshotPending = false;
    RECT b{};
    ::GetWindowRect(m_snapshot, &b);
    m_snapshotWnd.Show(Dialog(), b.left, b.bottom - 20, dc, cx, cy, true);

  }
}

void CTableGameView::ShowSnapshot(bool show) {
  if (!show) {
    m_snapshotWnd.Show(Dialog(), 0, 0, nullptr, 0, 0, false);
    return;
  }
  RECT b{};
  ::GetWindowRect(m_snapshot, &b);
  m_snapshotWnd.Show(Dialog(), b.left - 5, m_folded ? b.bottom - 20 : b.bottom - 112, nullptr, 0, 0, true);
}

void CTableGameView::DrawSeats(HDC dc, const tagKestovaDisplay& d) {
  ::SetBkMode(dc, TRANSPARENT);
  for (WORD s = 0; s < 4; ++s) {
    const tagUserData* user = GetUserInfo(s);
    if (user == nullptr) continue;
    // The array is zeroed and one byte longer than the copy, so a name that fills all 32 bytes is
    // still terminated.
    char name[33] = {};
    std::memcpy(name, user->szUserName, 32);
    ::SetTextAlign(dc, s == 1 ? TA_RIGHT : TA_LEFT);
    DrawOutlinedText(dc, name, RGB(255, 255, 255), RGB(0, 0, 0), m_layout.name[s].x, m_layout.name[s].y);
    ::SetTextAlign(dc, TA_LEFT);
    const unsigned seconds = GetUserTimer(s);
    // The clock appears only while a seat has time left. It shows two digits, so 75 gives 7 and 5,
    // and 125 would give 2 and 5.
    if (seconds > 0) {
      const tagLayoutPoint c = m_layout.clockCentre;
      if (!m_timeBack.IsNull()) m_timeBack.DrawImage(dc, c.x - m_timeBack.GetWidth() / 2, c.y - m_timeBack.GetHeight() / 2);
      const int dw = m_timeNumber.GetWidth() / 10, dh = m_timeNumber.GetHeight();
      DrawFrame(dc, m_timeNumber, 10, int(seconds / 10 % 10), c.x - dw, c.y - dh / 2);
      DrawFrame(dc, m_timeNumber, 10, int(seconds % 10), c.x, c.y - dh / 2);
      const int aw = m_arrow.IsNull() ? 0 : m_arrow.GetWidth() / 4;
      const tagLayoutPoint arrow[4] = {{c.x - aw / 2, c.y - 30 - aw}, {c.x + 30, c.y - aw / 2},
                                       {c.x - aw / 2, c.y + 30}, {c.x - 30 - aw, c.y - aw / 2}};
      // The seat number is also the frame number: 0 above the clock, 1 to its right, 2 below and 3
      // to its left.
      DrawFrame(dc, m_arrow, 4, s, arrow[s].x, arrow[s].y);
    }
    if (user->cbState == 3 && !m_userReady.IsNull())
      m_userReady.DrawImage(dc, m_layout.ready[s].x - m_userReady.GetWidth() / 2,
                            m_layout.ready[s].y - m_userReady.GetHeight() / 2);
    DrawUllaven(dc, user, m_layout.face[s].x, m_layout.face[s].y, user->cbState == 6);
    if (d.seats[s].trustee && !m_trusteeMark.IsNull())
      m_trusteeMark.DrawImage(dc, m_layout.trusteeMark[s].x, m_layout.trusteeMark[s].y);
  }
  if (d.bankerSeat < 4) {
    for (int j = 0; j < 4; ++j) {
      // The flags run against the seat numbers: with the banker at seat 1, frames 0, 1, 2 and 3 go
      // to seats 1, 0, 3 and 2. Adding 4 keeps the sum from going negative.
      const int seat = (d.bankerSeat + 4 - j) % 4;
      DrawFrame(dc, m_userFlag, 4, j, m_layout.seatFlag[seat].x, m_layout.seatFlag[seat].y);
    }
    for (int s = 0; s < 4; ++s)
      if (d.seats[s].challenge && !m_challengeMark.IsNull())
        m_challengeMark.DrawImage(dc, m_layout.challengeMark[s].x, m_layout.challengeMark[s].y);
  }
}

void CTableGameView::DrawTiles(HDC dc, const tagKestovaDisplay& d) {
  DrawList list;
  // A hovered discard is given as the tile to skip here, and DrawTips paints it highlighted later,
  // above the other tiles. MJ_EMPTY_PLACE is passed when nothing is hovered.
  const BYTE skip = m_hoverDiscard != 0 ? m_hoverDiscard : MJ_EMPTY_PLACE;
  m_seats.Draw(list, skip);
  m_hand.Draw(list);
  m_tiles.Draw(dc, list);
  (void)d;
}

void CTableGameView::DrawTips(HDC dc, const tagKestovaDisplay& d, int cx, int cy) {
  const bool newTile = d.ownTurn && HoveredTileIsNew(d);
  if (newTile) {
    // The timer is started and stopped from the paint code: the first paint with a new tile under
    // the mouse starts it, the first one without stops it. The flag keeps the paints in between
    // from resetting the frame.
    if (!m_newTileRunning) {
      m_newTileRunning = true;
      m_newTileFrame = 0;
      SetTimer(MJ_TIMER_NEW_TILE, 100);
    }
    const int fw = m_newTile.IsNull() ? 0 : m_newTile.GetWidth() / 6;
    DrawFrame(dc, m_newTile, 6, m_newTileFrame, (cx - fw) / 2, cy - m_nYBorder - 220);
  } else {
    if (m_newTileRunning) {
      m_newTileRunning = false;
      KillTimer(MJ_TIMER_NEW_TILE);
    }
    if (d.ownTurn) {
      // The turn tip is drawn only when the new-tile picture is not, so the two do not compete for
      // the player's attention.
      const CPngImage& tip = d.challengeButton ? m_challengeTip : m_outCardTip;
      if (!tip.IsNull()) tip.DrawImage(dc, (cx - tip.GetWidth()) / 2, cy - 165);
    }
  }
  if (d.waiting && !m_waitTip.IsNull()) m_waitTip.DrawImage(dc, (cx - m_waitTip.GetWidth()) / 2, cy - 165);
  if (d.drawnGame && !m_drawnGame.IsNull())
    m_drawnGame.TransparentDraw(dc, (cx - m_drawnGame.GetWidth()) / 2, cy / 2 - 103, RGB(255, 0, 255));
  if (d.drawnGame && !d.limited) ShowStartWindow();
  // The operation pictures, or the discarded tile on its backdrop.
  for (int s = 0; s < 4; ++s) {
    const BYTE op = d.seats[s].operation;
    const tagLayoutPoint at = m_layout.operation[s];
    // A highlighted discard is shown only at a seat with no operation; an operation at the same
    // seat takes precedence.
    if (op == 0 && d.highlightSeat == s && d.highlightTile != 0) {
      DrawList list;
      list.push_back({IMG_ACTION_BACK_DISCARD, kWholeImage, at.x, at.y});
      AddTile(list, IMG_SHEET_USER_BOTTOM, d.highlightTile, at.x + 8, at.y + 10, false);
      m_tiles.Draw(dc, list);
    } else if (op != 0 && m_flashRunning && !m_ciFlash && !m_actionAni.IsNull()) {
      // Selects one of the 7 rows of the sheet; an operation not listed uses row 0. The 12 columns
      // are the steps of the flash.
      const int row = op == MJ_ACT_PENG ? 1 : op == MJ_ACT_GANG ? 2 : op == MJ_ACT_LISTEN ? 3 : op == MJ_ACT_HU ? 4 : 0;
      const int w = m_actionAni.GetWidth() / 12, h = m_actionAni.GetHeight() / 7;
      m_actionAni.DrawImage(dc, at.x + 54 - w / 2, at.y + 42 - h / 2, w, h, (m_flashStep % 12) * w, row * h);
    }
  }
  if (m_ciFlash) DrawFrame(dc, m_ciPicture, 24, m_flashStep % 24, cx / 2, cy / 2, true);
  // Waits until the area really holds a tile, because GetLastPoint is asked for the place of the
  // last one.
  if (d.lastDiscardSeat < 4 && m_seats.discards[d.lastDiscardSeat].GetCount() > 0) {
    const tagTablePoint p = m_seats.discards[d.lastDiscardSeat].GetLastPoint();
    DrawFrame(dc, m_disc, 8, m_discStep, p.x + 6, p.y - 18);
  }
  if (m_hoverDiscard != 0) {
    DrawList list;
    for (const auto& area : m_seats.discards) area.DrawHighlighted(list, m_hoverDiscard);
    m_tiles.Draw(dc, list);
  }
}

void CTableGameView::DrawFlight(HDC dc) {
  if (!m_flying) return;
  DrawList list;
  const int x = m_flightAt.x, y = m_flightAt.y;
  if (m_flight.tile != 0) {
    // A tile with a known value flies face up, on the sheet for the receiving seat; value 0 flies
    // as a back.
    AddTile(list, TableSheetFor(m_flight.toSeat & 3), m_flight.tile, x, y, true);
  } else {
    const bool across = (m_flight.toSeat & 1) == 0;
    const BYTE back = across ? IMG_HEAP_SINGLE_H : IMG_HEAP_SINGLE_V;
    list.push_back({back, kWholeImage, x, y});
    // Four tiles taken together are drawn as two backs side by side: for seats 0 and 2 the second
    // is 26 pixels to the right, for seats 1 and 3 it is 21 pixels down.
    if (m_flight.count == 4) list.push_back({back, kWholeImage, across ? x + 26 : x, across ? y : y + 21});
  }
  m_tiles.Draw(dc, list);
}

// The hovered own tile is in no discard area and starts no meld: nobody has shown it yet.
bool CTableGameView::HoveredTileIsNew(const tagKestovaDisplay& d) const {
  const BYTE tile = m_hand.GetHoverTile();
  if (tile == MJ_NO_TILE) return false;
  for (const auto& area : m_seats.discards)
    if (area.Contains(tile)) return false;
  for (const tagSeatShow& seat : d.seats)
    for (int k = 0; k < seat.meldCount && k < 4; ++k)
      if (seat.melds[k].item.tiles[0] == tile) return false;
  return true;
}

void CTableGameView::DrawTaskCorner(HDC dc, const tagKestovaDisplay& d, int cx) {
  if (m_taskIcon.IsNull()) return;
  const int w = m_taskIcon.GetWidth() / 4;
  // Frames 0 and 1 are the open task without and with the mouse over it, 2 and 3 the finished one.
  const int frame = (d.taskDone ? 2 : 0) + (m_taskHovered ? 1 : 0);
  const int x = cx - w - 15;
  DrawFrame(dc, m_taskIcon, 4, frame, x, 0);
  if (!d.taskDone) return;
  if (!m_taskOver.IsNull()) m_taskOver.DrawImage(dc, x + (w - m_taskOver.GetWidth()) / 2, 100);
  CFont font = CreateFontByName("宋体", -13);
  // The old font is kept and selected back before the function returns, because GDI cannot
  // properly release a font that is still selected into a device context.
  HGDIOBJ old = ::SelectObject(dc, font.Get());
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextAlign(dc, TA_LEFT);
  DrawOutlinedText(dc, "随机任务 （完成）", RGB(255, 255, 0), RGB(0, 0, 0), x - 20, 128);
  ::SelectObject(dc, old);
  if (!m_taskLink.IsNull()) DrawFrame(dc, m_taskLink, 2, d.randomTaskDone ? 1 : 0, x + (w - m_taskLink.GetWidth() / 2) / 2, 148);
}

// Writes the number from the units leftwards, starting at unitsX. 305 puts 5 at unitsX, 0 one
// digit width to the left and 3 two widths to the left, so longer numbers grow to the left.
void CTableGameView::DrawDigits(HDC dc, const CPngImage& strip, DWORD value, int unitsX, int y) {
  if (strip.IsNull()) return;
  const int w = strip.GetWidth() / 10;
  int x = unitsX;
  // The test stands at the end so that a value of 0 still draws one digit.
  do {
    DrawFrame(dc, strip, 10, int(value % 10), x, y);
    value /= 10;
    x -= w;
  } while (value != 0);
}

void CTableGameView::DrawInfoPanel(HDC dc, const tagKestovaDisplay& d) {
  // The numbers belong to the panel: when it is folded or has no picture, none of them are drawn
  // either.
  if (m_folded || m_leftShow.IsNull()) return;
  const int x = m_layout.infoPanel.x, y = m_layout.infoPanel.y;
  m_leftShow.DrawImage(dc, x, y);
  if (d.ciTile != MJ_NO_CI_TILE && d.ciTile != 0) {
    DrawList list;
    AddTile(list, IMG_SHEET_TABLE_BOTTOM, d.ciTile, x + 167, y + 9, false);
    m_tiles.Draw(dc, list);
  }
  DrawDigits(dc, m_ciDigits, d.ciNumber, x + 118, y + 11);
  if (!m_statusChoice.IsNull()) {
    const int w = m_statusChoice.GetWidth() / 2;
    // The picture holds two halves side by side: the left one is used when statusChoice is set,
    // the right one when it is not. The limit text below works the other way round, with the right
    // half for a limited game.
    m_statusChoice.DrawImage(dc, x + 10, y + 15, w, m_statusChoice.GetHeight(), d.statusChoice ? 0 : w, 0);
  }
  if (!m_limitText.IsNull()) {
    const int w = m_limitText.GetWidth() / 2;
    m_limitText.DrawImage(dc, x + 101, y + 38, w, m_limitText.GetHeight(), d.limited ? w : 0, 0);
    // The strip has 5 cells, 0 to 4. Without the cap DrawFrame would wrap, and 5 rounds left would
    // show as 0 instead of 4.
    if (d.limited) DrawFrame(dc, m_limitNumber, 5, int(d.roundsLeft > 4 ? 4 : d.roundsLeft), x + 120, y + 38);
  }
  if (ShowsTurnTime()) DrawDigits(dc, m_ciDigits, d.turnSeconds, x + 125, y + 65);
}
