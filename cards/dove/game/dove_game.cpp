/*
 * Keeps one player's or watcher's picture of a card table in step with the server. Server events,
 * scene snapshots, the player's commands and clock ticks enter through the On... dispatchers,
 * change the model's fields, are copied into m_view and end in a redraw; requests leave through
 * m_frame. Hands and counts are indexed by chair, the view's rows and marks by seat, and Seat()
 * turns one into the other. A game runs from deal through bidding, back cards and doubling to
 * plays, passes and the result, while a scene message rebuilds the state of a table joined midway.
 * The visibility of the own buttons also serves as state: a visible play button means the own turn
 * is open.
 */
#include "cards/dove/game/dove_game.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cards/shared/card_table.h"

namespace dove {
namespace {

// Clock lengths in seconds. This one is for the first bid, further calls, plays, getting ready,
// and doubling when the table is joined midway.
constexpr unsigned kLongClock = 30;
// For the snatch and bright phases of the bidding, and for doubling right after the back cards are
// shown.
constexpr unsigned kShortClock = 10;
// For a player who holds fewer cards than the play on the table has; see SetPlayClock.
constexpr unsigned kHurryClock = 3;
// With trustee on the answers come at the first tick.
constexpr unsigned kTrusteeBidAt = 27;
// Compared with less-than, while the bid limit uses less-or-equal: a 30 second clock is answered
// at 28 for a play and at 27 for a bid. Clocks of 10 or 3 seconds start below both limits, so
// their first tick is already enough.
constexpr unsigned kTrusteePlayBelow = 29;
constexpr unsigned kWarnAt = 10;
// Tested with greater-than after the count is raised, so the third counted time-out switches the
// trustee on, not the second.
constexpr WORD kTimeOutsBeforeTrustee = 2;

const char* const kTrusteeOnText = "使用托管功能, 程序进入自动代打状态!";
const char* const kTrusteeOffText = "取消托管功能. ";
const char* const kTimeOutTrusteeText = "由于您多次超时，切换为“系统托管”模式";

// The array reference accepts just buffers of exactly 32 characters, so a pointer or a shorter
// buffer does not compile.
void CopyName(char (&to)[32], const tagUserData* user) { cards::CopyPlayerName(to, user); }

}  // namespace

// The played rows get their direction, spacing and open faces here and nowhere else. ResetView
// copies the rows over for that reason; rows built anew there would lose these settings.
CTableGameModel::CTableGameModel(IKaldrisFrame& frame, IDoveViewPort& view)
    : m_frame(frame), m_view_port(view) {
  m_view.backRow.SetSpacing(85, 17, 0);
  for (int s = 0; s < DDZ_SEATS; ++s) {
    const bool own = s == DDZ_OWN_SEAT;
    m_view.playedRows[s].SetHorizontal(own);
    m_view.playedRows[s].SetSpacing(16, 20, 16);
    m_view.playedRows[s].SetShowFaces(true);
    m_view.handRows[s].SetHorizontal(own);
    if (own)
      m_view.handRows[s].SetSpacing(static_cast<int>(m_cardSpacing), 0, 20);
    else
      m_view.handRows[s].SetSpacing(17, 18, 0);
  }
  ResetMembers();
  m_view.Button(IDC_DDZ_TRUSTEE) = {true, true};
  // The pair is visible, enabled. Sorting is shown from the start but stays disabled until there
  // is a hand to sort: FinishDeal or a bidding scene enables it.
  m_view.Button(IDC_DDZ_SORT) = {true, false};
}

namespace {
// Section for the three entries that InitGameWindow reads and ApplyGameOptions writes. Their names
// must stay the same in both, or a saved choice is not found again.
const char* const kOptionSection = "GameOption";
// Takes a signed number, so a negative entry in the profile reaches the clamp as negative and not
// as a huge DWORD.
DWORD ClampSpacing(long spacing) { return cards::ClampCardSpacing(spacing, 20); }
}  // namespace

// Sets the options in the model, the view state and the own row together. It does not redraw, so
// the caller must. The last two spacing values repeat those of the constructor; change them in
// both places.
void CTableGameModel::SetOptions(DWORD cardSpacing, bool deasilOrder) {
  m_cardSpacing = ClampSpacing(static_cast<long>(cardSpacing));
  m_deasilOrder = deasilOrder;
  m_view.deasilOrder = deasilOrder;
  OwnHandRow().SetSpacing(static_cast<int>(m_cardSpacing), 0, 20);
}

// Loads the saved options before the first draw. An entry that was not saved yet falls back to the
// default given in its call: spacing 20, the other two off.
bool CTableGameModel::InitGameWindow() {
  const int spacing = m_frame.GetProfileInt(kOptionSection, "CardSpace", 20);
  const bool deasil = m_frame.GetProfileInt(kOptionSection, "DeasilOrder", 0) != 0;
  SetOptions(ClampSpacing(spacing), deasil);
  // The permission the player chose last time holds from the start, not only after the dialog.
  m_frame.AllowUserLookon(0, m_frame.GetProfileInt(kOptionSection, "AllowLookon", 0) != 0);
  Redraw();
  return true;
}

// Opens the dialog on the current values and applies its result. Nothing is changed before the
// dialog returns, so a false result leaves options, sound and profile as they were.
void CTableGameModel::ApplyGameOptions() {
  tagDoveSettings settings;
  settings.cardSpacing = m_cardSpacing;
  settings.sound = m_frame.IsEnableSound();
  settings.deasilOrder = m_deasilOrder;
  settings.allowLookon = m_frame.IsAllowUserLookon();
  if (!m_view_port.RunSettingsDialog(settings)) return;
  SetOptions(settings.cardSpacing, settings.deasilOrder);
  m_frame.EnableSound(settings.sound);
  m_frame.AllowUserLookon(0, settings.allowLookon);
  // Written from m_cardSpacing after SetOptions has clamped it, not from the dialog's raw number,
  // so the profile holds the spacing really in use.
  m_frame.WriteProfileInt(kOptionSection, "CardSpace", static_cast<int>(m_cardSpacing));
  m_frame.WriteProfileInt(kOptionSection, "DeasilOrder", m_deasilOrder ? 1 : 0);
  m_frame.WriteProfileInt(kOptionSection, "AllowLookon", settings.allowLookon ? 1 : 0);
  Redraw();
}

// Touches the model's own fields and neither the frame nor the view, which lets the constructor
// call it too. ResetGameState adds the stopping of the timers.
void CTableGameModel::ResetMembers() {
  m_banker = DDZ_NO_CHAIR;
  // One and not zero: each bomb or rocket doubles it, and zero would stay zero.
  m_bombMultiple = 1;
  std::memset(m_cardCounts, 0, sizeof(m_cardCounts));
  std::memset(m_knownCounts, 0, sizeof(m_knownCounts));
  std::memset(m_hands, 0, sizeof(m_hands));
  m_trustee = false;
  m_tableType = DDZ_PLAY_INVALID;
  m_tableCount = 0;
  std::memset(m_tableCards, 0, sizeof(m_tableCards));
  m_pendingLeader = DDZ_NO_CHAIR;
  m_firstBidder = DDZ_NO_CHAIR;
  m_timeOuts = 0;
  // Names the order the next press of the sort button gives, not the order the hand is in now.
  m_sortByGroups = true;
  m_dealLeft = 0;
  m_dealShown = 0;
  std::memset(m_dealtCards, 0, sizeof(m_dealtCards));
  m_bidPhase = DDZ_PHASE_CALL;
}

// The timers are stopped along with the fields. Should a window timer still tick afterwards, it
// finds no cards left to deal or no pending leader, and does no more than stop itself.
void CTableGameModel::ResetGameState() {
  ResetMembers();
  m_frame.KillGameTimer(0);
  m_frame.KillWindowTimer(DDZ_TIMER_MOST_CARD);
  m_frame.KillWindowTimer(DDZ_TIMER_DEAL);
}

// Replaces the whole view state by a default one and puts back the few things that must outlive a
// game. A new field that has to survive must be saved before the assignment and restored after it,
// as these are.
void CTableGameModel::ResetView() {
  const bool deasil = m_view.deasilOrder;
  const bool resultCreated = m_view.resultCreated;
  const unsigned bombEffects = m_view.bombEffects;
  cards::CCardStrip backRow = m_view.backRow;
  cards::CCardStrip played[DDZ_SEATS];
  cards::CCardStrip hands[DDZ_SEATS];
  for (int s = 0; s < DDZ_SEATS; ++s) {
    played[s] = m_view.playedRows[s];
    hands[s] = m_view.handRows[s];
  }
  m_view = tagDoveViewState();
  m_view.deasilOrder = deasil;
  m_view.resultCreated = resultCreated;
  m_view.bombEffects = bombEffects;  // a count of effects started, not state to clear
  // Rows keep their spacing and direction, and lose their cards.
  m_view.backRow = backRow;
  m_view.backRow.SetCards(nullptr, 0);
  m_view.backRow.SetShowFaces(false);
  for (int s = 0; s < DDZ_SEATS; ++s) {
    m_view.playedRows[s] = played[s];
    m_view.playedRows[s].SetCards(nullptr, 0);
    m_view.handRows[s] = hands[s];
    m_view.handRows[s].SetCards(nullptr, 0);
    m_view.handRows[s].SetShowFaces(false);
    m_view.handRows[s].SetSelectable(false);
  }
  m_view.Button(IDC_DDZ_TRUSTEE) = {true, true};
  m_view.Button(IDC_DDZ_SORT) = {true, false};
  m_view.sortButtonImage = IDB_DDZ_SORT_BY_COUNT;
  m_view.noButtonImage = IDB_DDZ_NO_CALL;
  Redraw();
}

// The row keeps the face setting it was last given, so OwnFaces has to be asked again when the
// permission changes.
void CTableGameModel::OnLookonToggled() {
  OwnHandRow().SetShowFaces(OwnFaces());
  Redraw();
}

// ---- helpers ----

int CTableGameModel::Seat(WORD chair) const {
  // A chair is the server's number for a place, a seat is where that place is drawn here. The
  // result is -1 for a chair out of range, such as DDZ_NO_CHAIR, and for a switch result out of
  // range, so test for a negative value before using it as an index.
  if (chair >= DDZ_CHAIRS) return -1;
  const WORD seat = m_frame.SwitchViewChairID(chair);
  return seat < DDZ_SEATS ? static_cast<int>(seat) : -1;
}

// Leaves the enabled flag as it was, so a button hidden this way can still be enabled. Code that
// acts on a button therefore tests both flags; the form with three arguments sets both.
void CTableGameModel::ShowButton(WORD id, bool visible) { m_view.Button(id).visible = visible; }
void CTableGameModel::EnableButton(WORD id, bool enabled) { m_view.Button(id).enabled = enabled; }
void CTableGameModel::ShowButton(WORD id, bool visible, bool enabled) { m_view.Button(id) = {visible, enabled}; }

// A watcher has no trustee and no hand of its own to sort.
void CTableGameModel::HideWatcherButtons() {
  if (!Lookon()) return;
  ShowButton(IDC_DDZ_TRUSTEE, false, false);
  ShowButton(IDC_DDZ_CANCEL_TRUSTEE, false, false);
  ShowButton(IDC_DDZ_SORT, false);
}

// Hiding these buttons closes the own turn. CheckSelection then refuses a selection, PassTurn does
// nothing, and AutoPlay takes the hidden play button as the sign that its play was sent.
void CTableGameModel::HidePlayButtons() {
  ShowButton(IDC_DDZ_PLAY, false, false);
  ShowButton(IDC_DDZ_PASS, false, false);
  ShowButton(IDC_DDZ_HINT, false, false);
}

// Opens the own turn. The chair that leads gets pass disabled, since there is nothing on the table
// to pass on, and PassTurn respects that flag.
void CTableGameModel::ShowTurnButtons(bool passEnabled, bool hintEnabled) {
  m_frame.ActiveKaldris();
  ShowButton(IDC_DDZ_PLAY, true, false);
  ShowButton(IDC_DDZ_PASS, true, passEnabled);
  ShowButton(IDC_DDZ_HINT, true, hintEnabled);
  // Must come after the play button is made visible, because CheckSelection refuses while it is
  // hidden. Cards raised before the turn came can thus be played at once.
  EnableButton(IDC_DDZ_PLAY, CheckSelection());
}

// Offers the choices of one bidding phase; a phase that is neither call nor snatch gets the
// show-cards choice. Buttons of an earlier phase are not hidden here, as OnBid does that when the
// answer is sent. One refusal button serves the three cases, and its image tells which offer is
// refused.
void CTableGameModel::ShowBidButtons(BYTE phase, BYTE bankLevel) {
  m_frame.ActiveKaldris();
  ShowButton(IDC_DDZ_NO, true, true);
  m_view.noButtonImage = IDB_DDZ_NO_CALL;
  if (phase == DDZ_PHASE_CALL) {
    ShowButton(IDC_DDZ_ONE_SCORE, false);
    ShowButton(IDC_DDZ_TWO_SCORE, false);
    ShowButton(IDC_DDZ_CALL, bankLevel < DDZ_ANSWER_CALL, true);
  } else if (phase == DDZ_PHASE_SNATCH) {
    ShowButton(IDC_DDZ_SNATCH, true, true);
    m_view.noButtonImage = IDB_DDZ_NO_SNATCH;
  } else {
    ShowButton(IDC_DDZ_SHOW_CARDS, true, true);
    m_view.noButtonImage = IDB_DDZ_NO_SHOW;
  }
}

// The row is a copy, so a change in m_hands shows only after this call. It uses m_knownCounts, the
// number of entries in m_hands, face-down ones included. m_cardCounts is the number the server has
// announced. The two differ between sending an own play and receiving its event.
void CTableGameModel::SetHandRow(WORD chair) {
  const int seat = Seat(chair);
  if (seat < 0) return;
  m_view.handRows[seat].SetCards(m_hands[chair], m_knownCounts[chair]);
}

void CTableGameModel::SetSeatCount(WORD chair) {
  const int seat = Seat(chair);
  if (seat >= 0) m_view.cardCounts[seat] = m_cardCounts[chair];
}

// A null pointer with a count of 0 empties the row; a chair without a seat is ignored.
void CTableGameModel::SetPlayedRow(WORD chair, const BYTE* cards, BYTE count) {
  const int seat = Seat(chair);
  if (seat >= 0) m_view.playedRows[seat].SetCards(cards, count);
}

// For the end of the bidding: besides wiping the answers it moves the view to DDZ_PHASE_OVER.
// OnStart and OnDeal wipe the same two arrays themselves because the bidding is still ahead there.
void CTableGameModel::ClearAnswers() {
  std::memset(m_view.answers, 0, sizeof(m_view.answers));
  std::memset(m_view.answerPhases, 0, sizeof(m_view.answerPhases));
  m_view.phaseValue = DDZ_PHASE_OVER;
}

// The pointer must lead to DDZ_SEATS bytes, one mark for each seat.
void CTableGameModel::ClearViewMarks(BYTE* marks) { std::memset(marks, 0, DDZ_SEATS); }

// The flags come by chair. A set flag marks the seat and opens its row; a clear one closes the row
// of another seat but leaves the own row alone, since OwnFaces decides there. The deal and the
// scenes set the own row from OwnFaces first and call this after it, so that a hand shown to the
// table stays open.
void CTableGameModel::ApplyShownFlags(const BYTE* flags) {
  for (WORD c = 0; c < DDZ_CHAIRS; ++c) {
    const int seat = Seat(c);
    if (seat < 0) continue;
    if (flags[c]) {
      m_view.shownMarks[seat] = 1;
      m_view.handRows[seat].SetShowFaces(true);
    } else if (seat != DDZ_OWN_SEAT) {
      m_view.handRows[seat].SetShowFaces(false);
    }
  }
}

// The marks are for the whole table. If the own flag is set, the player has joined a table where
// the trustee was already on, so the buttons and m_trustee are brought into line and the server is
// told again.
void CTableGameModel::ApplyTrusteeFlags(const BYTE* flags) {
  for (WORD c = 0; c < DDZ_CHAIRS; ++c) {
    const int seat = Seat(c);
    if (seat >= 0) m_view.trusteeMarks[seat] = flags[c] ? 1 : 0;
  }
  const WORD me = Me();
  if (!Lookon() && me < DDZ_CHAIRS && flags[me]) {
    ShowButton(IDC_DDZ_TRUSTEE, false);
    ShowButton(IDC_DDZ_CANCEL_TRUSTEE, true, true);
    SwitchTrustee(true, true);
  }
}

// Takes over full hands from a scene, after which known and announced counts are equal. Each count
// must be at most DDZ_MAX_CARDS, the size of the hand it is copied into. Unused places are zeroed
// first, so no card of an earlier hand remains behind the new ones.
void CTableGameModel::CopyHands(const BYTE (*cards)[DDZ_MAX_CARDS], const BYTE* counts) {
  for (WORD c = 0; c < DDZ_CHAIRS; ++c) {
    m_cardCounts[c] = m_knownCounts[c] = counts[c];
    std::memset(m_hands[c], 0, DDZ_MAX_CARDS);
    std::memcpy(m_hands[c], cards[c], counts[c]);
    SortKnown(c);
    SetSeatCount(c);
    SetHandRow(c);
  }
}

// Sorts in plain order, not by groups, and leaves the lowest card last. AutoPlay relies on that
// when it has to lead a single card.
void CTableGameModel::SortKnown(WORD chair) { m_rules.SortHand(m_hands[chair], m_knownCounts[chair], false); }

// Trustee on or off, told to the server; `announce` writes the system line.
void CTableGameModel::SwitchTrustee(bool on, bool announce) {
  // Takes effect at once, without waiting for an answer. The server's trustee event later moves
  // the seat's mark and does not touch this flag.
  m_trustee = on;
  if (announce) m_frame.InsertSystemString(on ? kTrusteeOnText : kTrusteeOffText);
  tagDdzTrustee req = {Me(), static_cast<BYTE>(on ? 1 : 0), 0};
  m_frame.SendData(DDZ_REQ_TRUSTEE, &req, sizeof(req));
}

void CTableGameModel::PlaySoundByType(BYTE type) {
  if (type == DDZ_PLAY_BOMB)
    m_frame.PlayGameSound("BOMB_CARD");
  else if (type == DDZ_PLAY_ROCKET)
    m_frame.PlayGameSound("MOST_CARD");
  else
    m_frame.PlayGameSound("OUT_CARD");
}

// Gives the player in turn the hurry clock when the hand is smaller than the play to beat: 4 cards
// held against a straight of 5 get 3 seconds instead of 30. With withTable false the chair leads
// and has the long clock. A chair out of range starts no clock.
void CTableGameModel::SetPlayClock(WORD chair, bool withTable) {
  if (chair >= DDZ_CHAIRS) return;
  const bool hurry = withTable && m_cardCounts[chair] < m_tableCount;
  m_frame.SetGameTimer(chair, DDZ_CLOCK_PLAY, hurry ? kHurryClock : kLongClock);
}

// The own selection as a play: something valid that beats the table (or leads).
bool CTableGameModel::CheckSelection() {
  // A hidden play button means it is not the own turn, so no selection counts as playable,
  // whatever cards are raised.
  if (!m_view.Button(IDC_DDZ_PLAY).visible) return false;
  BYTE selected[DDZ_MAX_CARDS];
  const WORD n = OwnHandRow().GetShootCards(selected, DDZ_MAX_CARDS);
  if (n == 0 || n > OwnHandRow().GetShootCount()) return false;
  // The buffer takes DDZ_MAX_CARDS cards at most. A larger selection is refused as a whole rather
  // than judged by the part that fits.
  if (OwnHandRow().GetShootCount() > DDZ_MAX_CARDS) return false;
  const BYTE count = static_cast<BYTE>(n);
  // The raised cards come from a row that OnSort may have put in group order, so they are sorted
  // plainly before they are classified.
  m_rules.SortHand(selected, count, false);
  if (m_rules.ClassifyPlay(selected, count) == DDZ_PLAY_INVALID) return false;
  if (m_tableCount == 0) return true;
  // The table's play goes first and the own play second, with the counts in the same order;
  // swapping them would turn the question round.
  return m_rules.PlayBeats(m_tableCards, selected, m_tableCount, count);
}

// ---- dispatch ----

bool CTableGameModel::OnSubMessage(WORD sub, const void* data, WORD size) {
  // A false result means an unknown message or one its handler refused. Each handler first has the
  // raw bytes checked into a local structure and changes the table only if that succeeds.
  switch (sub) {
    case DDZ_EVT_TRUSTEE: return OnTrusteeEvent(data, size);
    case DDZ_EVT_DEAL: return OnDeal(data, size);
    case DDZ_EVT_BID: return OnBidEvent(data, size);
    case DDZ_EVT_GAME_START: return OnGameStart(data, size);
    case DDZ_EVT_PLAY: return OnPlayEvent(data, size);
    case DDZ_EVT_PASS: return OnPassEvent(data, size);
    case DDZ_EVT_GAME_END: return OnGameEnd(data, size);
    case DDZ_EVT_SHOW_CARDS: return OnShowCards(data, size);
    case DDZ_EVT_SNATCH_RESULT: return OnSnatchResult(data, size);
    case DDZ_EVT_BACK_CARDS: return OnBackCards(data, size);
    case DDZ_EVT_DOUBLE_RESULT: return OnDoubleResult(data, size);
    default: return false;
  }
}

// A scene is a full snapshot sent for the state the table is in, not a step from one state to the
// next. Its handler must therefore set what the events before it would have set.
bool CTableGameModel::OnSceneMessage(BYTE status, bool /*lookon: the frame's own flag is used*/,
                                     const void* data, WORD size) {
  switch (status) {
    case DDZ_STATUS_FREE: return OnSceneFree(data, size);
    case DDZ_STATUS_BIDDING: return OnSceneBidding(data, size);
    case DDZ_STATUS_DOUBLING: return OnSceneDoubling(data, size);
    case DDZ_STATUS_PLAYING: return OnScenePlaying(data, size);
    default: return false;
  }
}

// The meaning of wParam depends on the message: the answer for a bid, nonzero to turn the trustee
// on, and for doubling 0 for yes and another value for no.
void CTableGameModel::OnViewMessage(unsigned message, unsigned wParam) {
  switch (message) {
    case UM_DDZ_START: OnStart(); break;
    case UM_DDZ_PLAY: OnPlay(); break;
    case UM_DDZ_PASS: OnPass(); break;
    case UM_DDZ_BID: OnBid(static_cast<BYTE>(wParam)); break;
    case UM_DDZ_HINT: OnHint(); break;
    case UM_DDZ_TRUSTEE: OnTrustee(wParam != 0); break;
    case UM_DDZ_SORT: OnSort(); break;
    case UM_DDZ_BRIGHT_START: OnBrightStart(); break;
    case UM_DDZ_DOUBLE: OnDouble(wParam); break;
    case UM_DDZ_CARD_CLICKED: OnCardClicked(); break;
    default: break;
  }
}

// ---- player actions ----

void CTableGameModel::OnStart() {
  // Clears what the last game left on the table, then reports the player ready as the last step.
  // Unlike ResetMembers it keeps the trustee flag and the sort order. TimeOutAction also comes
  // here when the start button is still visible.
  m_bombMultiple = 1;
  m_pendingLeader = DDZ_NO_CHAIR;
  m_timeOuts = 0;
  m_tableType = DDZ_PLAY_INVALID;
  m_tableCount = 0;
  std::memset(m_cardCounts, 0, sizeof(m_cardCounts));
  std::memset(m_knownCounts, 0, sizeof(m_knownCounts));
  std::memset(m_hands, 0, sizeof(m_hands));
  m_frame.KillGameTimer(DDZ_CLOCK_READY);
  m_view.biddingBanner = false;
  m_view.bombMultiple = 1;
  std::memset(m_view.cardCounts, 0, sizeof(m_view.cardCounts));
  m_view.bankerSeat = -1;
  m_view.bankLevel = 0;
  std::memset(m_view.answers, 0, sizeof(m_view.answers));
  std::memset(m_view.answerPhases, 0, sizeof(m_view.answerPhases));
  m_view.phaseValue = 0;
  ClearViewMarks(m_view.passMarks);
  m_view.multiplePanel = true;
  ShowButton(IDC_DDZ_START, false, false);
  ShowButton(IDC_DDZ_BRIGHT_START, false, false);
  m_view.resultVisible = false;
  m_view.backRow.SetShowFaces(false);
  m_view.backRow.SetCards(nullptr, 0);
  for (int s = 0; s < DDZ_SEATS; ++s) {
    m_view.playedRows[s].SetCards(nullptr, 0);
    m_view.handRows[s].SetCards(nullptr, 0);
  }
  Redraw();
  m_frame.SendUserReady(nullptr, 0);
}

// The request to play with open cards goes out before OnStart reports the player ready, so the
// server has it by the time the ready notice arrives.
void CTableGameModel::OnBrightStart() {
  m_view.multiplePanel = true;
  m_frame.SendData(DDZ_REQ_BRIGHT_START, nullptr, 0);
  OnStart();
  m_frame.PlayGameSound("BRIGHT_CARD");
}

// Sends the raised cards and takes them out of the own hand at once. OnPlayEvent then lowers the
// announced count and normally leaves the hand alone. AutoPlay calls this directly, so the button
// flags and the selection are tested here again and not just where the button is enabled.
void CTableGameModel::OnPlay() {
  const tagDoveButton& play = m_view.Button(IDC_DDZ_PLAY);
  if (!play.visible || !play.enabled || !CheckSelection()) return;
  tagDdzPlayReq req = {};
  const WORD n = OwnHandRow().GetShootCards(req.cbCards, DDZ_MAX_CARDS);
  req.cbCount = static_cast<BYTE>(n);
  const WORD me = Me();
  if (me >= DDZ_CHAIRS) return;
  BYTE sorted[DDZ_MAX_CARDS];
  std::memcpy(sorted, req.cbCards, n);
  m_rules.SortHand(sorted, req.cbCount, false);
  const BYTE type = m_rules.ClassifyPlay(sorted, req.cbCount);
  // The cards are removed from a copy. If one of them is not held, the method returns with hand,
  // buttons and clock unchanged and nothing is sent.
  BYTE hand[DDZ_MAX_CARDS];
  std::memcpy(hand, m_hands[me], DDZ_MAX_CARDS);
  // The selection comes from the own row, which shows the own hand: it must be held.
  if (req.cbCount > m_knownCounts[me] || !m_rules.RemoveCards(req.cbCards, req.cbCount, hand, m_knownCounts[me]))
    return;
  m_frame.KillGameTimer(DDZ_CLOCK_PLAY);
  HidePlayButtons();
  // Only the used part goes out: the count byte and n cards, so a play of 5 cards sends 6 bytes.
  m_frame.SendData(DDZ_REQ_PLAY, &req, static_cast<WORD>(1 + n));
  PlaySoundByType(type);
  SetPlayedRow(me, req.cbCards, req.cbCount);
  std::memcpy(m_hands[me], hand, DDZ_MAX_CARDS);
  // The announced count falls with the server's play event; the hand falls now.
  m_knownCounts[me] = static_cast<BYTE>(m_knownCounts[me] - req.cbCount);
  // The freed places behind the hand are zeroed: with 17 cards held and 5 played, 12 stay and the
  // places from index 12 on become zero.
  std::memset(m_hands[me] + m_knownCounts[me], 0, DDZ_MAX_CARDS - m_knownCounts[me]);
  SetHandRow(me);
  Redraw();
}

void CTableGameModel::OnPass() { PassTurn(true); }

// A pass by the player resets the time-out count; a pass the clock makes does not, or a player
// who keeps timing out with nothing to beat would never be switched to trustee.
void CTableGameModel::PassTurn(bool byPlayer) {
  // The pass button is the permission to pass. It is hidden outside the own turn and disabled for
  // a chair that leads, so in both cases nothing is sent, even when the call comes from the clock
  // or the hint.
  if (!m_view.Button(IDC_DDZ_PASS).enabled || !m_view.Button(IDC_DDZ_PASS).visible) return;
  if (byPlayer) m_timeOuts = 0;
  m_frame.KillGameTimer(DDZ_CLOCK_PLAY);
  HidePlayButtons();
  m_frame.SendData(DDZ_REQ_PASS, nullptr, 0);
  const int seat = Seat(Me());
  if (seat >= 0) m_view.passMarks[seat] = 1;
  m_frame.PlayGameSound("PASS_CARD");
  // Cards raised for a play that was not made are lowered again.
  OwnHandRow().SetShootCards(nullptr, 0);
  Redraw();
}

// A suggestion is raised in the row and tested like a selection made by hand; the player still has
// to press play. If there is none, the hint becomes a pass that counts as the player's own and so
// resets the time-outs.
void CTableGameModel::OnHint() {
  const WORD me = Me();
  if (me >= DDZ_CHAIRS) return;
  tagSuggestion out;
  if (m_rules.SuggestPlay(m_hands[me], m_knownCounts[me], m_tableCards, m_tableCount, out) && out.count > 0) {
    OwnHandRow().SetShootCards(out.cards, out.count);
    EnableButton(IDC_DDZ_PLAY, CheckSelection());
    Redraw();
  } else {
    PassTurn(true);
  }
}

// Switches between two orders. The first press sorts by groups, shows the by-rank image and clears
// the flag; the second sorts by rank, shows the by-count image and sets it again. The image thus
// tells what the next press will do, not the present order.
void CTableGameModel::OnSort() {
  const WORD me = Me();
  if (me >= DDZ_CHAIRS) return;
  m_rules.SortHand(m_hands[me], m_knownCounts[me], m_sortByGroups);
  SetHandRow(me);
  m_view.sortButtonImage = m_sortByGroups ? IDB_DDZ_SORT_BY_RANK : IDB_DDZ_SORT_BY_COUNT;
  m_sortByGroups = !m_sortByGroups;
  Redraw();
}

void CTableGameModel::OnTrustee(bool on) {
  // Asking for the state already in force sends nothing, so the server gets no repeated request
  // and no second system line is written.
  if (m_trustee == on) return;
  ShowButton(IDC_DDZ_TRUSTEE, !on, true);
  ShowButton(IDC_DDZ_CANCEL_TRUSTEE, on, true);
  SwitchTrustee(on, true);
  Redraw();
}

// Two requests carry the answers: DDZ_REQ_BID in the call and snatch phases, DDZ_REQ_BID_ANSWER in
// the bright phase and for cards shown while they are still being dealt. The clock is stopped
// first, so it cannot answer a second time.
void CTableGameModel::OnBid(BYTE answer) {
  m_frame.KillGameTimer(DDZ_CLOCK_BID);
  // DealTick fills the own row card by card, so a row below the full deal means the dealing still
  // runs. Showing cards at that point is sent as an answer of its own, and the other bid buttons
  // are left alone.
  if (answer == DDZ_ANSWER_SHOW && OwnHandRow().GetCount() < DDZ_DEALT_CARDS) {
    ShowButton(IDC_DDZ_SHOW_CARDS, false);
    const BYTE body = DDZ_ANSWER_SHOW_DEALING;
    m_frame.SendData(DDZ_REQ_BID_ANSWER, &body, 1);
  } else if (m_bidPhase != DDZ_PHASE_BRIGHT) {
    for (WORD id : {IDC_DDZ_ONE_SCORE, IDC_DDZ_TWO_SCORE, IDC_DDZ_CALL, IDC_DDZ_NO, IDC_DDZ_SNATCH, IDC_DDZ_SHOW_CARDS})
      ShowButton(id, false);
    m_frame.SendData(DDZ_REQ_BID, &answer, 1);
  } else {
    ShowButton(IDC_DDZ_SHOW_CARDS, false);
    ShowButton(IDC_DDZ_NO, false);
    m_frame.SendData(DDZ_REQ_BID_ANSWER, &answer, 1);
  }
  Redraw();
}

void CTableGameModel::OnDouble(unsigned wParam) {
  ShowButton(IDC_DDZ_DOUBLE, false);
  ShowButton(IDC_DDZ_NO_DOUBLE, false);
  // The view's 0 means double and goes out as 1; another value means no and goes out as 0.
  // OnGameClock passes 1 to decline when time runs out.
  const BYTE body = wParam == 0 ? 1 : 0;
  m_frame.SendData(DDZ_REQ_DOUBLE, &body, 1);
  m_frame.KillGameTimer(DDZ_CLOCK_DOUBLE);
  Redraw();
}

void CTableGameModel::OnCardClicked() {
  EnableButton(IDC_DDZ_PLAY, CheckSelection());
  Redraw();
}

// ---- events before play ----

bool CTableGameModel::OnTrusteeEvent(const void* data, WORD size) {
  tagDdzTrustee r;
  if (!CheckTrustee(data, size, r)) return false;
  const int seat = Seat(r.wChair);
  if (seat >= 0) m_view.trusteeMarks[seat] = r.cbTrustee ? 1 : 0;
  // The player's own switch was already written as a system line by SwitchTrustee. A watcher did
  // not make the switch, so the line is written for the watched chair too.
  if (!IsMe(r.wChair) || Lookon()) {
    const tagUserData* user = m_frame.GetUserData(r.wChair);
    char name[32];
    CopyName(name, user);
    char line[96];
    std::snprintf(line, sizeof(line), r.cbTrustee ? "[ %s ] 玩家选择了托管" : "[ %s ] 玩家取消了托管", name);
    m_frame.InsertSystemString(line);
  }
  Redraw();
  return true;
}

bool CTableGameModel::OnDeal(const void* data, WORD size) {
  // Takes the complete hands into the model at once but empties the rows, which DealTick then
  // fills one card at a time. The first bid is not offered before the last card is down.
  tagDdzDeal r;
  if (!CheckDeal(data, size, r)) return false;
  const WORD me = Me();
  m_view.resultCreated = false;
  m_view.resultVisible = false;
  m_view.handRows[0].SetShowFaces(false);
  m_view.handRows[2].SetShowFaces(false);
  m_firstBidder = r.wFirstBidder;
  m_bidPhase = DDZ_PHASE_CALL;
  for (WORD c = 0; c < DDZ_CHAIRS; ++c) {
    m_cardCounts[c] = m_knownCounts[c] = DDZ_DEALT_CARDS;
    std::memset(m_hands[c], 0, DDZ_MAX_CARDS);
    std::memcpy(m_hands[c], r.cbCards[c], DDZ_DEALT_CARDS);
    SortKnown(c);
  }
  std::memset(m_view.answers, 0, sizeof(m_view.answers));
  std::memset(m_view.answerPhases, 0, sizeof(m_view.answerPhases));
  ClearViewMarks(m_view.passMarks);
  for (int s = 0; s < DDZ_SEATS; ++s) {
    m_view.playedRows[s].SetCards(nullptr, 0);
    m_view.handRows[s].SetCards(nullptr, 0);
  }
  const bool ownShown = me < DDZ_CHAIRS && r.cbShown[me];
  ShowButton(IDC_DDZ_SHOW_CARDS, !Lookon() && !ownShown, true);
  m_view.biddingBanner = true;
  m_view.bombMultiple = m_bombMultiple;
  m_view.bankerSeat = -1;
  // These bytes only hold the places of the back cards; OnBackCards puts in the real ones and
  // turns them up.
  const BYTE backs[DDZ_BACK_CARDS] = {};
  m_view.backRow.SetCards(backs, DDZ_BACK_CARDS);
  OwnHandRow().SetShowFaces(OwnFaces());
  m_dealLeft = DDZ_DEALT_CARDS;
  m_dealShown = 0;
  std::memset(m_dealtCards, 0, sizeof(m_dealtCards));
  // Keeps the own cards in the order they were dealt. m_hands is sorted by now, and dealing from
  // it would bring the cards out in rank order.
  if (me < DDZ_CHAIRS) std::memcpy(m_dealtCards, r.cbCards[me], DDZ_DEALT_CARDS);
  ApplyShownFlags(r.cbShown);
  m_frame.SetWindowTimer(DDZ_TIMER_DEAL, DDZ_DEAL_MS);
  Redraw();
  return true;
}

void CTableGameModel::DealTick() {
  // One tick adds one card to each seat's row. m_dealLeft counts down and m_dealShown up by the
  // same step, so their sum stays at DDZ_DEALT_CARDS while the deal runs.
  if (m_dealLeft == 0) {
    m_frame.KillWindowTimer(DDZ_TIMER_DEAL);
    return;
  }
  --m_dealLeft;
  ++m_dealShown;
  const WORD me = Me();
  for (WORD c = 0; c < DDZ_CHAIRS; ++c) {
    const int seat = Seat(c);
    if (seat < 0) continue;
    BYTE row[DDZ_MAX_CARDS] = {};
    if (c == me) {
      // The own row is built anew from the first m_dealShown cards as dealt and then sorted: at
      // the third tick three cards are copied and put in order, so a new card appears in its
      // proper place rather than at the end.
      std::memcpy(row, m_dealtCards, m_dealShown);
      m_rules.SortHand(row, m_dealShown, false);
    } else {
      std::memcpy(row, m_hands[c], m_dealShown);
    }
    m_view.handRows[seat].SetCards(row, m_dealShown);
  }
  m_frame.PlayGameSound("DISPATCH_CARD");
  // The complete hands and the bid buttons are set up first, and then the first bidder's clock
  // starts. It is started for another chair too, but OnGameClock acts just on the own one.
  if (m_dealLeft == 0) {
    FinishDeal(true);
    m_frame.PlayGameSound("GAME_START");
    if (m_firstBidder < DDZ_CHAIRS)
      m_frame.SetGameTimer(m_firstBidder, DDZ_CLOCK_BID, kLongClock);
  }
  Redraw();
}

// The deal's end, at its last tick (which offers the first bid) or at once when the game ends
// first.
void CTableGameModel::FinishDeal(bool offerBid) {
  m_frame.KillWindowTimer(DDZ_TIMER_DEAL);
  m_dealLeft = 0;
  m_dealShown = 0;
  std::memset(m_dealtCards, 0, sizeof(m_dealtCards));
  // Rows and counts now come from the model, which has held the complete hands since OnDeal. This
  // also fills a row that was cut short by an early end.
  for (WORD c = 0; c < DDZ_CHAIRS; ++c) {
    SetSeatCount(c);
    SetHandRow(c);
  }
  // The phase is tested because a bid event can come in while the cards are still being dealt and
  // move the bidding on; the call buttons would then be out of date.
  if (offerBid && MyTurn(m_firstBidder) && m_bidPhase == DDZ_PHASE_CALL) {
    m_frame.ActiveKaldris();
    ShowButton(IDC_DDZ_ONE_SCORE, false);
    ShowButton(IDC_DDZ_TWO_SCORE, false);
    ShowButton(IDC_DDZ_CALL, true, true);
    ShowButton(IDC_DDZ_NO, true, true);
    m_view.noButtonImage = IDB_DDZ_NO_CALL;
  }
  OwnHandRow().SetShowFaces(OwnFaces());
  OwnHandRow().SetSelectable(!Lookon());
  EnableButton(IDC_DDZ_SORT, true);
  ShowButton(IDC_DDZ_SHOW_CARDS, false);
}

bool CTableGameModel::OnBidEvent(const void* data, WORD size) {
  // Shows one answer and then opens the next step. Call and snatch go from chair to chair by
  // wNextChair, while in the bright phase the chairs that still owe an answer are asked together.
  tagDdzBid r;
  if (!CheckBid(data, size, r)) return false;
  const int seat = Seat(r.wChair);
  if (seat >= 0) {
    m_view.answers[seat] = r.cbAnswer;
    m_view.answerPhases[seat] = r.cbPhase;
    m_view.bankerSeat = seat;
    m_view.bankLevel = r.cbBankLevel;
  }
  m_view.phaseValue = r.cbNextPhase;
  ClearViewMarks(m_view.shownMarks);
  m_bidPhase = r.cbNextPhase;
  // The bright phase is opened once, by the event that enters it. Later answers within it show no
  // buttons and start no clock, but their marks and sounds are still handled.
  const bool over = r.cbPhase == DDZ_PHASE_BRIGHT && r.cbNextPhase == DDZ_PHASE_BRIGHT;
  if (!over) {
    const WORD me = Me();
    const bool ownAnswerDue = me < DDZ_CHAIRS && !r.cbFlags[me];
    // In the bright phase wNextChair does not count: the player is due as long as the own flag is
    // 0. In the other phases the player must be the next chair. A watcher is not asked in either
    // case.
    const bool myTurn = !Lookon() && ((IsMe(r.wNextChair) && r.cbNextPhase != DDZ_PHASE_BRIGHT) ||
                                      (r.cbNextPhase == DDZ_PHASE_BRIGHT && ownAnswerDue));
    if (myTurn) ShowBidButtons(r.cbNextPhase, r.cbBankLevel);
    if (r.cbNextPhase == DDZ_PHASE_BRIGHT) {
      // In the bright phase a clock is started just for the own chair, and only if its answer is
      // still due.
      if (ownAnswerDue) m_frame.SetGameTimer(me, DDZ_CLOCK_BID, kShortClock);
    } else if (r.wNextChair < DDZ_CHAIRS) {
      m_frame.SetGameTimer(r.wNextChair, DDZ_CLOCK_BID,
                           r.cbNextPhase == DDZ_PHASE_CALL ? kLongClock : kShortClock);
    }
  }
  const char* sound = nullptr;
  if (r.cbPhase == DDZ_PHASE_CALL) {
    if (r.cbAnswer == 1) sound = "ONE_SCORE";
    else if (r.cbAnswer == 2) sound = "TWO_SCORE";
    else if (r.cbAnswer == 3) sound = "CALL_CARD";
    else if (r.cbAnswer == DDZ_ANSWER_NO) sound = "GIVE_UP_SCORE";
  } else if (r.cbPhase == DDZ_PHASE_SNATCH) {
    if (r.cbAnswer == DDZ_ANSWER_SNATCH) sound = "SNATCH_LAND";
    else if (r.cbAnswer == DDZ_ANSWER_NO) sound = "NOT_SNATCH_LAND";
  } else if (r.cbAnswer == DDZ_ANSWER_SHOW) {
    sound = "BRIGHT_CARD";
  }
  if (sound != nullptr) m_frame.PlayGameSound(sound);
  Redraw();
  return true;
}

bool CTableGameModel::OnSnatchResult(const void* data, WORD size) {
  tagDdzSnatchResult r;
  if (!CheckSnatchResult(data, size, r)) return false;
  const int seat = Seat(r.wChair);
  if (seat >= 0) {
    bool show = true;
    // In the bright phase the seat's earlier answer and marks are taken away first. A refusal is
    // then written as the seat's answer, and cards and multiple stay as they are; otherwise the
    // row is opened and the new multiple shown.
    if (r.cbPhase == DDZ_PHASE_BRIGHT) {
      m_view.answers[seat] = 0;
      m_view.passMarks[seat] = 0;
      m_view.doubleMarks[seat] = 0;
      if (r.cbAnswer == DDZ_ANSWER_NO) {
        m_view.answerPhases[seat] = DDZ_PHASE_BRIGHT;
        m_view.answers[seat] = DDZ_ANSWER_NO;
        show = false;
      }
    }
    if (show) {
      m_view.multiple = r.cbMultiple;
      m_view.shownMarks[seat] = 1;
      m_view.handRows[seat].SetShowFaces(true);
    }
  }
  Redraw();
  return true;
}

bool CTableGameModel::OnShowCards(const void* data, WORD size) {
  tagDdzShowCards r;
  if (!CheckShowCards(data, size, r)) return false;
  const int seat = Seat(r.wChair);
  if (seat >= 0) m_view.shownMarks[seat] = r.cbShown ? 1 : 0;
  // The same value as in OnSceneFree for a chair that shows its cards; change both together.
  if (r.cbShown) m_view.multiple = 8;
  Redraw();
  return true;
}

bool CTableGameModel::OnBackCards(const void* data, WORD size) {
  tagDdzBackCards r;
  if (!CheckBackCards(data, size, r) || r.wBanker >= DDZ_CHAIRS) return false;
  // Both refusals, for a wrong message and for a hand without room, come before the first change,
  // so a refused event leaves the table as it was.
  const WORD b = r.wBanker;
  // The banker's known hand takes the three back cards: it must hold room for them.
  if (m_knownCounts[b] + DDZ_BACK_CARDS > DDZ_MAX_CARDS) return false;
  if (!Lookon()) {
    ShowButton(IDC_DDZ_DOUBLE, true, r.cbDoubleAllowed != 0);
    ShowButton(IDC_DDZ_NO_DOUBLE, true, true);
  }
  m_view.biddingBanner = false;
  m_view.backRow.SetCards(r.cbBackCards, DDZ_BACK_CARDS);
  m_view.backRow.SetShowFaces(true);
  ClearViewMarks(m_view.shownMarks);
  m_banker = b;
  m_cardCounts[b] = DDZ_MAX_CARDS;
  ClearAnswers();
  SetSeatCount(b);
  m_view.bankerSeat = Seat(b);
  m_view.bankLevel = r.cbBankLevel;
  // The back cards are appended behind the known cards and sorted in afterwards. The count must be
  // raised before SortKnown, or the new cards would be left out of the sorting.
  std::memcpy(m_hands[b] + m_knownCounts[b], r.cbBackCards, DDZ_BACK_CARDS);
  m_knownCounts[b] = static_cast<BYTE>(m_knownCounts[b] + DDZ_BACK_CARDS);
  SortKnown(b);
  SetHandRow(b);
  if (Me() < DDZ_CHAIRS) m_frame.SetGameTimer(Me(), DDZ_CLOCK_DOUBLE, kShortClock);
  Redraw();
  return true;
}

bool CTableGameModel::OnDoubleResult(const void* data, WORD size) {
  tagDdzDoubleResult r;
  if (!CheckDoubleResult(data, size, r)) return false;
  m_view.bankLevel = r.cbBankLevel;
  if (m_banker < DDZ_CHAIRS) m_view.bankerSeat = Seat(m_banker);
  const int seat = Seat(r.wChair);
  if (seat >= 0) m_view.doubleMarks[seat] = r.cbChoice ? 1 : 0;
  const int bankerSeat = Seat(m_banker);
  if (bankerSeat >= 0) m_view.shownMarks[bankerSeat] = 0;
  Redraw();
  return true;
}

// Closes the bidding and opens the play with an empty table, which is what makes the first player
// a leader. A player's hand has taken the back cards in OnBackCards already; a watcher's is
// completed here if needed.
bool CTableGameModel::OnGameStart(const void* data, WORD size) {
  tagDdzGameStart r;
  if (!CheckGameStart(data, size, r) || r.wBanker >= DDZ_CHAIRS) return false;
  const WORD b = r.wBanker;
  m_bombMultiple = 1;
  m_tableType = DDZ_PLAY_INVALID;
  m_tableCount = 0;
  m_banker = b;
  m_cardCounts[b] = DDZ_MAX_CARDS;
  m_view.multiplePanel = false;
  ClearViewMarks(m_view.shownMarks);
  m_view.biddingBanner = false;
  ClearAnswers();
  ClearViewMarks(m_view.doubleMarks);
  m_view.backRow.SetCards(r.cbBackCards, DDZ_BACK_CARDS);
  m_view.backRow.SetShowFaces(true);
  m_view.bombMultiple = 1;
  SetSeatCount(b);
  if (Lookon()) {
    // The back-cards event may have added them already (the hand is sorted since): add only
    // those still missing, so no card is lost or shown twice.
    BYTE* hand = m_hands[b];
    BYTE& known = m_knownCounts[b];
    for (BYTE card : r.cbBackCards) {
      if (std::find(hand, hand + known, card) != hand + known) continue;
      if (known < DDZ_MAX_CARDS) {
        hand[known++] = card;
      } else {
        // A full hand gives up one face-down place for the card, so the count stays the same and
        // one more card is known. With no hidden place left the hand is not changed.
        BYTE* hidden = std::find(hand, hand + known, cards::CARD_FACE_DOWN);
        if (hidden != hand + known) *hidden = card;
      }
    }
    SortKnown(b);
    SetHandRow(b);
  }
  m_view.bankerSeat = Seat(b);
  m_view.bankLevel = r.cbBankLevel;
  const int bankerSeat = Seat(b);
  if (bankerSeat >= 0 && r.cbBankerShown) m_view.handRows[bankerSeat].SetShowFaces(true);
  OwnHandRow().SetSelectable(!Lookon());
  if (MyTurn(r.wFirstPlayer)) {
    m_frame.ActiveKaldris();
    ShowButton(IDC_DDZ_PLAY, true, false);
    // The first player leads and cannot pass. Play starts disabled as well and is enabled when
    // clicked cards pass CheckSelection.
    ShowButton(IDC_DDZ_PASS, true, false);
    ShowButton(IDC_DDZ_HINT, true, false);
  }
  m_frame.PlayGameSound(r.cbBankerShown ? "BRIGHT_CARD" : "GAME_START");
  m_frame.SetGameTimer(r.wFirstPlayer, DDZ_CLOCK_PLAY, kLongClock);
  // Comes last and so has the final say on the rows of the other seats: one without its flag is
  // closed here, even if it was opened above.
  ApplyShownFlags(r.cbShown);
  Redraw();
  return true;
}

// ---- play ----

bool CTableGameModel::OnPlayEvent(const void* data, WORD size) {
  // Works in a fixed order: the count falls, the table takes the new play, the known hand follows,
  // and then the turn goes on. The first steps still need m_tableCount as it was before this play.
  tagDdzPlayEvent r;
  if (!CheckPlay(data, size, r) || r.head.wPlayChair >= DDZ_CHAIRS) return false;
  const WORD chair = r.head.wPlayChair;
  const WORD current = r.head.wCurrentPlayer;
  const BYTE n = r.head.cbCount;
  // A chair cannot play more cards than it holds.
  if (n > m_cardCounts[chair]) return false;
  // The player's own play was put on the table and sounded in OnPlay already. For a watcher the
  // same chair counts as another player's.
  const bool own = IsMe(chair) && !Lookon();

  // A play that comes before the pause after an unbeaten play is over cancels that pause; its
  // timer would otherwise clear the rows and offer the lead again.
  m_frame.KillWindowTimer(DDZ_TIMER_MOST_CARD);
  m_pendingLeader = DDZ_NO_CHAIR;
  m_frame.KillGameTimer(DDZ_CLOCK_PLAY);
  m_cardCounts[chair] = static_cast<BYTE>(m_cardCounts[chair] - n);
  SetSeatCount(chair);
  if (!own) SetPlayedRow(chair, r.cbCards, n);
  // Still the count from before this play: zero means the chair leads a new round, so the other
  // rows and the pass marks of the last round go. It has to be read before m_tableCount is set
  // below.
  if (m_tableCount == 0) {
    for (WORD c = 0; c < DDZ_CHAIRS; ++c)
      if (c != chair) SetPlayedRow(c, nullptr, 0);
    ClearViewMarks(m_view.passMarks);
  }
  const int seat = Seat(chair);
  bool warned = false;
  // The mark carries the number of cards left, 2, 1 or 0. For another chair the warning sound
  // takes the place of the sound for the play, so the two do not overlap.
  if (m_cardCounts[chair] <= 2) {
    if (seat >= 0) m_view.warningMarks[seat] = m_cardCounts[chair];
    if (!IsMe(chair)) {
      m_frame.PlayGameSound("WARMING_CARD");
      warned = true;
    }
  }
  std::memcpy(m_tableCards, r.cbCards, n);
  m_tableCount = n;
  m_tableType = m_rules.ClassifyPlay(r.cbCards, n);
  if (m_tableType == DDZ_PLAY_BOMB || m_tableType == DDZ_PLAY_ROCKET) {
    // The limit keeps the 16-bit value from wrapping: 16384 still doubles to 32768, but 32768 is
    // above 0x7FFF and stays, where another doubling would give 0.
    if (m_bombMultiple <= 0x7FFF) m_bombMultiple = static_cast<WORD>(m_bombMultiple * 2);
    m_view.bombMultiple = m_bombMultiple;
    ++m_view.bombEffects;
  }
  // Known hands follow the play: each played card that is known goes, else a hidden one. The own
  // hand left the played cards already when the player played, unless the server played for it.
  if (!own || m_knownCounts[chair] > m_cardCounts[chair]) {
    // If the player sent 2 of 10 cards, 8 are known and 8 announced, and this block is skipped. If
    // the server played them, 10 are known against 8 announced, so the cards still have to leave
    // the hand.
    BYTE* hand = m_hands[chair];
    BYTE& known = m_knownCounts[chair];
    for (BYTE i = 0; i < n && known > 0; ++i) {
      int at = -1;
      for (BYTE k = 0; k < known; ++k)
        if (hand[k] == r.cbCards[i]) { at = k; break; }
      if (at < 0)
        for (BYTE k = 0; k < known; ++k)
          if (hand[k] == cards::CARD_FACE_DOWN) { at = k; break; }
      if (at < 0) continue;
      // The parts overlap, hence memmove. With 10 cards known and the played one at index 3, the 6
      // behind it move down by one.
      std::memmove(hand + at, hand + at + 1, known - at - 1);
      --known;
      hand[known] = 0;
    }
    SetHandRow(chair);
    // The server played for the player, so OnPlay has not put these cards on the table, and the
    // call further up skipped the own chair.
    if (own) SetPlayedRow(chair, r.cbCards, n);
  }
  // The same chair is in turn again, so nobody answers this play. The table is closed at once and
  // the others are marked as passed, but buttons and clock wait until MostCardTimer has let the
  // play be seen for DDZ_MOST_CARD_MS.
  if (current == chair) {
    m_tableCount = 0;
    m_tableType = DDZ_PLAY_INVALID;
    m_pendingLeader = chair;
    for (WORD c = 0; c < DDZ_CHAIRS; ++c) {
      if (c == chair) continue;
      const int s = Seat(c);
      if (s >= 0) m_view.passMarks[s] = 1;
      SetPlayedRow(c, nullptr, 0);
    }
    if (!warned) m_frame.PlayGameSound("MOST_CARD");
    m_frame.SetWindowTimer(DDZ_TIMER_MOST_CARD, DDZ_MOST_CARD_MS);
    Redraw();
    return true;
  }
  if (!own && !warned) PlaySoundByType(m_tableType);
  // With no valid next chair, neither buttons nor a clock follow, and the play just stays on the
  // table.
  if (current < DDZ_CHAIRS) {
    const int s = Seat(current);
    if (s >= 0) m_view.passMarks[s] = 0;
    SetPlayedRow(current, nullptr, 0);
    if (MyTurn(current)) ShowTurnButtons(true, true);
    SetPlayClock(current, true);
  }
  Redraw();
  return true;
}

void CTableGameModel::MostCardTimer() {
  // The leader is taken and cleared first, so one pause opens one turn. A missing leader means
  // that a new play, a start, a reset or the game's end has cancelled the pause.
  const WORD leader = m_pendingLeader;
  m_pendingLeader = DDZ_NO_CHAIR;
  m_frame.KillWindowTimer(DDZ_TIMER_MOST_CARD);
  if (leader >= DDZ_CHAIRS) return;
  ClearViewMarks(m_view.passMarks);
  for (int s = 0; s < DDZ_SEATS; ++s) m_view.playedRows[s].SetCards(nullptr, 0);
  if (MyTurn(leader)) ShowTurnButtons(false, false);
  SetPlayClock(leader, false);
  Redraw();
}

bool CTableGameModel::OnPassEvent(const void* data, WORD size) {
  tagDdzPass r;
  if (!CheckPass(data, size, r)) return false;
  m_frame.KillGameTimer(DDZ_CLOCK_PLAY);
  // The player's own pass was marked and sounded in PassTurn, so here it is done just for other
  // chairs and for a watcher.
  const bool other = !IsMe(r.wPassChair) || Lookon();
  if (other) {
    const int seat = Seat(r.wPassChair);
    if (seat >= 0) m_view.passMarks[seat] = 1;
    SetPlayedRow(r.wPassChair, nullptr, 0);
  }
  // Must come before the buttons and the clock below. With the table cleared the next chair leads,
  // so pass is disabled and the long clock is used whatever the size of the hand.
  if (r.cbTableCleared) {
    m_tableCount = 0;
    m_tableType = DDZ_PLAY_INVALID;
  }
  if (r.wCurrentPlayer < DDZ_CHAIRS) {
    const int s = Seat(r.wCurrentPlayer);
    if (s >= 0) m_view.passMarks[s] = 0;
    SetPlayedRow(r.wCurrentPlayer, nullptr, 0);
    if (MyTurn(r.wCurrentPlayer)) ShowTurnButtons(m_tableCount > 0, true);
  }
  if (other) m_frame.PlayGameSound("PASS_CARD");
  SetPlayClock(r.wCurrentPlayer, m_tableCount > 0);
  Redraw();
  return true;
}

bool CTableGameModel::OnGameEnd(const void* data, WORD size) {
  tagDdzEndEvent r;
  if (!CheckGameEnd(data, size, r)) return false;
  m_frame.KillWindowTimer(DDZ_TIMER_MOST_CARD);
  m_pendingLeader = DDZ_NO_CHAIR;
  m_frame.KillGameTimer(DDZ_CLOCK_PLAY);
  m_frame.KillGameTimer(DDZ_CLOCK_BID);
  m_bidPhase = DDZ_PHASE_CALL;
  // A deal still running must stop before the result is set up: its ticks would overwrite the
  // opened hands. FinishDeal also enables sorting, which is switched off again further down.
  if (m_dealLeft > 0) FinishDeal(false);
  for (WORD id : {IDC_DDZ_PLAY, IDC_DDZ_PASS, IDC_DDZ_ONE_SCORE, IDC_DDZ_TWO_SCORE, IDC_DDZ_CALL, IDC_DDZ_NO,
                  IDC_DDZ_HINT, IDC_DDZ_SNATCH, IDC_DDZ_SHOW_CARDS, IDC_DDZ_DOUBLE, IDC_DDZ_NO_DOUBLE})
    ShowButton(id, false);
  EnableButton(IDC_DDZ_SORT, false);
  EnableButton(IDC_DDZ_PLAY, false);
  EnableButton(IDC_DDZ_PASS, false);
  ClearViewMarks(m_view.warningMarks);

  m_view.resultCreated = true;
  m_frame.InsertShtickString(" 本局结束，成绩统计：", DDZ_SCORE_COLOR, true);
  for (WORD c = 0; c < DDZ_CHAIRS; ++c) {
    CopyName(m_view.resultNames[c], m_frame.GetUserData(c));
    m_view.resultScores[c] = r.record.lScores[c];
    char line[96];
    std::snprintf(line, sizeof(line), " %s ：%ld", m_view.resultNames[c], static_cast<long>(r.record.lScores[c]));
    m_frame.InsertShtickString(line, DDZ_SCORE_COLOR, true);
  }
  if (m_frame.GetServerType() == DDZ_SERVER_TYPE_TAXED) {
    char line[48];
    std::snprintf(line, sizeof(line), "扣税：%ld", static_cast<long>(r.record.lTax));
    m_frame.InsertShtickString(line, DDZ_SCORE_COLOR, true);
  }
  m_view.resultTax = r.record.lTax;
  m_view.resultVisible = true;

  for (WORD c = 0; c < DDZ_CHAIRS; ++c) {
    const int seat = Seat(c);
    if (seat < 0) continue;
    // The remaining cards come from the message and not from m_hands, since the model may know
    // other chairs' cards only as face-down ones.
    m_view.handRows[seat].SetCards(r.cbCards[c], r.record.cbCounts[c]);
    m_view.handRows[seat].SetShowFaces(true);
  }
  const WORD me = Me();
  const LONG own = me < DDZ_CHAIRS ? r.record.lScores[me] : 0;
  m_frame.PlayGameSound(own > 0 ? "GAME_WIN" : own < 0 ? "GAME_LOST" : "GAME_END");
  if (!Lookon()) {
    ShowButton(IDC_DDZ_START, true, true);
    ShowButton(IDC_DDZ_BRIGHT_START, true, true);
    if (me < DDZ_CHAIRS) m_frame.SetGameTimer(me, DDZ_CLOCK_READY, kLongClock);
    ShowButton(IDC_DDZ_TRUSTEE, true, true);
    ShowButton(IDC_DDZ_CANCEL_TRUSTEE, false);
    // The trustee lasts for one game. The server is told, and the next game starts with the player
    // in control.
    if (m_trustee) SwitchTrustee(false, true);
  }
  m_view.biddingBanner = false;
  Redraw();
  return true;
}

// ---- clocks and timers ----

void CTableGameModel::TimeOutAction() {
  // Runs when the play clock acts on the own chair. Turns taken while the trustee is on are not
  // counted as time-outs. When the limit is passed, its own text is written, so SwitchTrustee is
  // told not to announce, and the turn is played at once.
  if (!m_trustee) {
    ++m_timeOuts;
    if (m_timeOuts > kTimeOutsBeforeTrustee) {
      m_timeOuts = 0;
      ShowButton(IDC_DDZ_TRUSTEE, false);
      ShowButton(IDC_DDZ_CANCEL_TRUSTEE, true, true);
      m_frame.InsertSystemString(kTimeOutTrusteeText);
      SwitchTrustee(true, false);
    }
  }
  if (m_view.Button(IDC_DDZ_START).visible) {
    OnStart();
    return;
  }
  AutoPlay();
  Redraw();
}

// The hint's cards, played from the own row; only a play the selection check accepts is sent.
// When the row cannot make it (it no longer shows the hand), it is shown again and the hint
// tried once more; failing that, a pass on a table, or the lowest single when leading, so the
// automatic turn never stalls.
void CTableGameModel::AutoPlay() {
  const WORD me = Me();
  if (me >= DDZ_CHAIRS) return;
  // OnPlay reports no result, but it hides the play button exactly when it sends, so the hidden
  // button stands for success.
  auto played = [this] { return !m_view.Button(IDC_DDZ_PLAY).visible; };
  for (int attempt = 0; attempt < 2; ++attempt) {
    tagSuggestion out;
    if (!m_rules.SuggestPlay(m_hands[me], m_knownCounts[me], m_tableCards, m_tableCount, out) || out.count == 0)
      break;
    OwnHandRow().SetShootCards(out.cards, out.count);
    EnableButton(IDC_DDZ_PLAY, CheckSelection());
    OnPlay();
    if (played()) return;
    SetHandRow(me);
  }
  if (m_tableCount > 0) {
    // Marked as not made by the player, which keeps the time-out count standing.
    PassTurn(false);
    return;
  }
  if (m_knownCounts[me] == 0) return;
  SortKnown(me);
  SetHandRow(me);
  // SortKnown has just put the lowest card last, and the test above makes sure that there is one.
  const BYTE lowest = m_hands[me][m_knownCounts[me] - 1];
  OwnHandRow().SetShootCards(&lowest, 1);
  EnableButton(IDC_DDZ_PLAY, CheckSelection());
  OnPlay();
}

// Called with the seconds left on a clock. It returns true while the clock may run on, and false
// once it has been acted on or its id is unknown. Other chairs' clocks, and those a watcher sees,
// lead to no action.
bool CTableGameModel::OnGameClock(WORD chair, unsigned secondsLeft, unsigned id) {
  const bool mine = IsMe(chair) && !Lookon();
  switch (id) {
    case DDZ_CLOCK_PLAY:
      if (!mine) return true;
      if (secondsLeft == 0 || (m_trustee && secondsLeft < kTrusteePlayBelow)) {
        TimeOutAction();
        return false;
      }
      // No warning is given to a player with fewer cards than the play on the table; the 3 second
      // hurry clock would lie inside the warning range from its start.
      if (secondsLeft <= kWarnAt && m_cardCounts[chair] >= m_tableCount) m_frame.PlayGameSound("GAME_WARN");
      return true;
    case DDZ_CLOCK_READY:
      if (!mine) return true;
      if (secondsLeft == 0) {
        // A player who does not get ready in time leaves the table. The trustee does not shorten
        // or answer this clock.
        m_frame.CloseGame();
        return false;
      }
      if (secondsLeft <= kWarnAt) m_frame.PlayGameSound("GAME_WARN");
      return true;
    case DDZ_CLOCK_BID:
    case DDZ_CLOCK_DOUBLE:
      if (!mine) return true;
      if (secondsLeft == 0 || (m_trustee && secondsLeft <= kTrusteeBidAt)) {
        // Running out of time means refusing: the bid is answered with no, and doubling is
        // declined.
        if (id == DDZ_CLOCK_BID)
          OnBid(DDZ_ANSWER_NO);
        else
          OnDouble(1);
        return false;
      }
      if (secondsLeft <= kWarnAt) m_frame.PlayGameSound("GAME_WARN");
      return true;
    default:
      return false;
  }
}

void CTableGameModel::OnWindowTimer(unsigned id) {
  if (id == DDZ_TIMER_DEAL)
    DealTick();
  else if (id == DDZ_TIMER_MOST_CARD)
    MostCardTimer();
}

// ---- scenes ----

bool CTableGameModel::OnSceneFree(const void* data, WORD size) {
  tagDdzSceneFree r;
  if (!CheckSceneFree(data, size, r)) return false;
  m_view.baseScore = r.lBaseScore;
  // A chair may have asked for open cards before the game starts, so its mark and the multiple are
  // shown while the others still get ready.
  for (WORD c = 0; c < DDZ_CHAIRS; ++c) {
    const int seat = Seat(c);
    if (seat >= 0) m_view.shownMarks[seat] = r.cbShown[c] ? 1 : 0;
    if (r.cbShown[c]) {
      m_view.multiple = 8;
      m_view.multiplePanel = true;
    }
  }
  if (!Lookon()) {
    ShowButton(IDC_DDZ_START, true, true);
    ShowButton(IDC_DDZ_BRIGHT_START, true, true);
  } else {
    ShowButton(IDC_DDZ_TRUSTEE, false, false);
    ShowButton(IDC_DDZ_CANCEL_TRUSTEE, false, false);
    ShowButton(IDC_DDZ_SORT, false);
  }
  OwnHandRow().SetShowFaces(OwnFaces());
  if (Me() < DDZ_CHAIRS) m_frame.SetGameTimer(Me(), DDZ_CLOCK_READY, kLongClock);
  Redraw();
  return true;
}

bool CTableGameModel::OnSceneBidding(const void* data, WORD size) {
  tagDdzSceneBidding r;
  if (!CheckSceneBidding(data, size, r)) return false;
  // Before the back cards are given out, each chair holds exactly the dealt number, so the counts
  // are constants here.
  const BYTE counts[DDZ_CHAIRS] = {DDZ_DEALT_CARDS, DDZ_DEALT_CARDS, DDZ_DEALT_CARDS};
  CopyHands(r.cbCards, counts);
  for (WORD c = 0; c < DDZ_CHAIRS; ++c) {
    const int seat = Seat(c);
    if (seat < 0) continue;
    m_view.answers[seat] = r.cbAnswers[c];
    m_view.answerPhases[seat] = r.cbPhase;
  }
  m_view.phaseValue = r.cbPhase;
  m_view.biddingBanner = true;
  m_view.baseScore = r.lBaseScore;
  m_view.multiple = r.cbMultiple;
  m_view.multiplePanel = true;
  m_bidPhase = r.cbPhase;
  const WORD me = Me();
  const bool myTurn = !Lookon() && me < DDZ_CHAIRS &&
                      (r.wCurrentChair == me || (r.cbPhase == DDZ_PHASE_BRIGHT && r.cbAnswers[me] == 0));
  if (myTurn) {
    ShowBidButtons(r.cbPhase, r.cbHighestBid);
    // A bid must be above the highest so far: with 1 bid, one is disabled while two and the call
    // stay open; with 2 bid, just the call is left.
    EnableButton(IDC_DDZ_ONE_SCORE, r.cbHighestBid == 0);
    EnableButton(IDC_DDZ_TWO_SCORE, r.cbHighestBid <= 1);
    EnableButton(IDC_DDZ_CALL, r.cbHighestBid <= 2);
  }
  if (Lookon()) {
    ShowButton(IDC_DDZ_TRUSTEE, false, false);
    ShowButton(IDC_DDZ_CANCEL_TRUSTEE, false, false);
    ShowButton(IDC_DDZ_SORT, false);
  } else {
    // On joining midway no deal runs here, so FinishDeal, which otherwise enables sorting, is not
    // called.
    EnableButton(IDC_DDZ_SORT, true);
  }
  const BYTE backs[DDZ_BACK_CARDS] = {};
  m_view.backRow.SetCards(backs, DDZ_BACK_CARDS);
  OwnHandRow().SetShowFaces(OwnFaces());
  OwnHandRow().SetSelectable(!Lookon());
  ApplyTrusteeFlags(r.cbTrustee);
  ApplyShownFlags(r.cbShown);
  m_frame.SetGameTimer(r.wCurrentChair, DDZ_CLOCK_BID, r.cbPhase == DDZ_PHASE_CALL ? kLongClock : kShortClock);
  Redraw();
  return true;
}

bool CTableGameModel::OnSceneDoubling(const void* data, WORD size) {
  // Sets up what OnBackCards would have left: banker, open back cards and the doubling buttons.
  // The hands come complete with their counts, so the back cards are shown but not added to a
  // hand.
  tagDdzSceneDoubling r;
  if (!CheckSceneDoubling(data, size, r)) return false;
  if (!Lookon()) {
    ShowButton(IDC_DDZ_DOUBLE, true, r.cbDoubleAllowed != 0);
    ShowButton(IDC_DDZ_NO_DOUBLE, true, true);
  }
  m_banker = r.wBanker;
  m_view.bankerSeat = Seat(r.wBanker);
  m_view.bankLevel = r.cbBankLevel;
  m_view.multiplePanel = true;
  m_view.biddingBanner = false;
  ShowButton(IDC_DDZ_START, false, false);
  ShowButton(IDC_DDZ_BRIGHT_START, false, false);
  HideWatcherButtons();
  ClearAnswers();
  m_view.baseScore = r.lBaseScore;
  CopyHands(r.cbCards, r.cbCounts);
  m_view.backRow.SetCards(r.cbBackCards, DDZ_BACK_CARDS);
  m_view.backRow.SetShowFaces(true);
  OwnHandRow().SetShowFaces(OwnFaces());
  OwnHandRow().SetSelectable(!Lookon());
  for (WORD c = 0; c < DDZ_CHAIRS; ++c) {
    const int seat = Seat(c);
    if (seat >= 0) m_view.doubleMarks[seat] = r.cbDoubles[c] ? 1 : 0;
  }
  ApplyTrusteeFlags(r.cbTrustee);
  if (Me() < DDZ_CHAIRS) m_frame.SetGameTimer(Me(), DDZ_CLOCK_DOUBLE, kLongClock);
  ApplyShownFlags(r.cbShown);
  Redraw();
  return true;
}

bool CTableGameModel::OnScenePlaying(const void* data, WORD size) {
  // Rebuilds a running game. The table is set before the buttons, because its count decides
  // whether the player in turn may pass.
  tagDdzScenePlaying r;
  if (!CheckScenePlaying(data, size, r)) return false;
  m_tableCount = r.cbTableCount;
  std::memset(m_tableCards, 0, sizeof(m_tableCards));
  std::memcpy(m_tableCards, r.cbTableCards, r.cbTableCount);
  m_tableType = m_rules.ClassifyPlay(m_tableCards, m_tableCount);
  CopyHands(r.cbCards, r.cbCounts);
  m_banker = r.wBanker;
  // Taken over as it stands, so that further bombs go on doubling from the table's value and not
  // from 1.
  m_bombMultiple = r.wBombMultiple;
  m_view.bombMultiple = r.wBombMultiple;
  m_view.baseScore = r.lBaseScore;
  m_view.backRow.SetCards(r.cbBackCards, DDZ_BACK_CARDS);
  m_view.backRow.SetShowFaces(true);
  m_view.bankerSeat = Seat(r.wBanker);
  m_view.bankLevel = r.cbBankLevel;
  m_view.multiple = r.cbMultiple;
  m_view.multiplePanel = false;
  // A table in play has no bidding to wait for and no game to start.
  m_view.biddingBanner = false;
  ShowButton(IDC_DDZ_START, false, false);
  ShowButton(IDC_DDZ_BRIGHT_START, false, false);
  HideWatcherButtons();
  ClearAnswers();
  if (MyTurn(r.wCurrentPlayer)) {
    m_frame.ActiveKaldris();
    ShowButton(IDC_DDZ_PLAY, true, false);
    ShowButton(IDC_DDZ_PASS, true, m_tableCount > 0);
    ShowButton(IDC_DDZ_HINT, true, true);
  }
  // The cards lie before the chair that played them, which need not be the one in turn.
  if (m_tableCount > 0) SetPlayedRow(r.wTableChair, m_tableCards, m_tableCount);
  ApplyTrusteeFlags(r.cbTrustee);
  m_frame.SetGameTimer(r.wCurrentPlayer, DDZ_CLOCK_PLAY, kLongClock);
  OwnHandRow().SetSelectable(!Lookon());
  OwnHandRow().SetShowFaces(OwnFaces());
  // Last again, after the own row was set from OwnFaces, so that a hand shown to the table stays
  // open.
  ApplyShownFlags(r.cbShown);
  Redraw();
  return true;
}

}  // namespace dove
