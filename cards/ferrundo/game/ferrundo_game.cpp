/*
 * Holds one client's picture of a two-deck partnership card game and turns server messages,
 * scenes, clock ticks and view clicks into view state and requests. A server record is checked
 * first, then copied into the members and the view state, and a redraw ends the handler. The own
 * play and pass are shown at once and sent; when the server repeats them, the remembered request
 * keeps them from being applied twice. One hand buffer serves the own cards and, once these are
 * gone, the partner's. The round history follows the same events, so the previous round can be
 * shown for a while and the live table restored from it.
 */
#include "cards/ferrundo/game/ferrundo_game.h"

#include <algorithm>
#include <cstring>

#include "cards/shared/card_ops.h"
#include "cards/shared/card_table.h"

namespace ferrundo {
namespace {

// InitGameWindow reads from this profile section and ApplyGameOptions writes to it, so both must
// use the same name and the same keys.
const char* const kOptionSection = "GameOption";
const char* const kTimeOutTrusteeText = "由于您多次超时，切换为“系统托管”模式";
// From this many seconds down the own play and continue clocks sound a warning on each tick. Zero
// makes no sound, because the time-out branch is taken before the warning test.
constexpr unsigned kWarnAt = 5;
// With trustee on the play comes at the first tick below the answer clock's length.
constexpr unsigned kTrusteeBelow = 30;
// Time-outs add up over a hand and need not come in a row: a play made in time leaves m_timeOuts
// alone. It returns to zero at a game start, in ResetMembers and when the switch to trustee
// happens.
constexpr WORD kTimeOutsBeforeTrustee = 3;

void CopyName(char (&to)[32], const tagUserData* user) { cards::CopyPlayerName(to, user); }

DWORD ClampSpacing(long spacing) { return cards::ClampCardSpacing(spacing, 17); }

// The same cards, whatever their order (two decks: a byte may be there twice).
bool SameCards(const BYTE* a, BYTE an, const BYTE* b, BYTE bn) {
  // Equal lengths are needed for the count below to be enough: if b uses up no value more often
  // than a holds it, nothing of a can be left over.
  if (an != bn) return false;
  BYTE count[256] = {};
  for (BYTE i = 0; i < an; ++i) ++count[a[i]];
  // Takes one from the count of each card of b and fails when none is left. With a = 05 05 and b =
  // 05 15, the first card lowers the count of 05 from 2 to 1, then 15 finds 0 and the answer is
  // false.
  for (BYTE i = 0; i < bn; ++i)
    if (count[b[i]]-- == 0) return false;
  return true;
}

}  // namespace

// ---- the view state and the round history ----

tagFerButton* tagFerViewState::Button(WORD id) {
  // Reuses the const lookup so the id table exists once. Casting const away is legal here because
  // the object was reached through a non-const pointer.
  return const_cast<tagFerButton*>(static_cast<const tagFerViewState*>(this)->Button(id));
}

const tagFerButton* tagFerViewState::Button(WORD id) const {
  // Ids outside this table give a null pointer, so a caller with an arbitrary id has to test the
  // result.
  switch (id) {
    case IDC_FER_START: return &start;
    case IDC_FER_TRUSTEE: return &trustee;
    case IDC_FER_LAST_ROUND: return &lastRound;
    case IDC_FER_SORT: return &sort;
    case IDC_FER_FLUSH: return &flush;
    case IDC_FER_TRIO: return &trio;
    case IDC_FER_FRONT: return &front;
    case IDC_FER_PLAY: return &play;
    case IDC_FER_PASS: return &pass;
    default: return nullptr;
  }
}

// Forgets both rounds of all chairs. With m_ready false, OnLastRound refuses to open until some
// chair's record has moved on again.
void CRoundHistory::Reset() {
  for (WORD c = 0; c < FER_CHAIRS; ++c) m_this[c] = m_last[c] = tagRound{};
  m_ready = false;
}

// Replaces what the chair has in the current round. A bad chair or a count above FER_MAX_CARDS is
// dropped whole, which is what lets the getters copy count bytes without a check of their own.
void CRoundHistory::AddCards(WORD chair, const BYTE* cards, BYTE count) {
  if (chair >= FER_CHAIRS || count > FER_MAX_CARDS) return;
  tagRound& r = m_this[chair];
  r.state = kPlayed;
  r.count = count;
  std::memset(r.cards, 0, sizeof(r.cards));
  if (count > 0) std::memcpy(r.cards, cards, count);
}

// Changes the state alone and leaves recorded cards in place. Callers therefore move the chair's
// old record away with NextRound before its next move, or a passed chair would still give back the
// cards it played earlier.
void CRoundHistory::MarkPass(WORD chair) {
  if (chair >= FER_CHAIRS) return;
  m_this[chair].state = kPassed;
}

// Moves a chair's current record to the last round and empties the current one. A chair with
// nothing recorded is left as it is, so a second call in a row cannot wipe its last round with an
// empty record. The result is true just for the first move after a Reset.
bool CRoundHistory::NextRound(WORD chair) {
  if (chair >= FER_CHAIRS || m_this[chair].state == kNothing) return false;
  m_last[chair] = m_this[chair];
  m_this[chair] = tagRound{};
  const bool first = !m_ready;
  m_ready = true;
  return first;
}

// The buffer must have room for FER_MAX_CARDS bytes, as no size is passed. A bad chair gives 0 and
// leaves the buffer untouched.
BYTE CRoundHistory::GetThisCards(WORD chair, BYTE* buffer) const {
  if (chair >= FER_CHAIRS) return 0;
  std::memcpy(buffer, m_this[chair].cards, m_this[chair].count);
  return m_this[chair].count;
}

BYTE CRoundHistory::GetLastCards(WORD chair, BYTE* buffer) const {
  if (chair >= FER_CHAIRS) return 0;
  std::memcpy(buffer, m_last[chair].cards, m_last[chair].count);
  return m_last[chair].count;
}

// ---- set-up ----

CTableGameModel::CTableGameModel(IKaldrisFrame& frame, IFerViewPort& view) : m_frame(frame), m_viewPort(view) {
  using cards::StripEdition;
  for (int s = 0; s < FER_SEATS; ++s) {
    m_view.handRows[s] = cards::CCardStrip(StripEdition::Ferrundo);
    m_view.playedRows[s] = cards::CCardStrip(StripEdition::Ferrundo);
    cards::CCardStrip& hand = m_view.handRows[s];
    // The other seats get small cards, lying flat for the partner and not for the two sides. The
    // own row is left out here because its spacing is a user setting, applied by SetCardSpacing
    // below.
    if (s != FER_OWN_SEAT) {
      hand.SetSmallCards(true);
      hand.SetHorizontal(s == FER_PARTNER_SEAT);
      hand.SetSpacing(17, 17, 0);
    }
    m_view.playedRows[s].SetShowFaces(true);
    m_view.playedRows[s].SetSpacing(17, 0, 0);
  }
  for (auto& row : m_view.cardListRows) {
    row = cards::CCardStrip(StripEdition::Ferrundo);
    row.SetShowFaces(true);
  }
  SetCardSpacing(17);
  ResetMembers();
  ResetView();
}

void CTableGameModel::SetCardSpacing(long spacing) {
  // The clamped value is what is kept, so the settings dialog and the profile later receive the
  // spacing really in use and not the one asked for.
  m_cardSpacing = ClampSpacing(spacing);
  OwnHandRow().SetSpacing(static_cast<int>(m_cardSpacing), 0, 20);
}

bool CTableGameModel::InitGameWindow() {
  // What the settings wrote last time holds from the start, not only after the dialog.
  SetCardSpacing(m_frame.GetProfileInt(kOptionSection, "CardSpace", 17));
  // Without a saved value watchers are not allowed to see the hand, as the default read here is 0.
  m_frame.AllowUserLookon(0, m_frame.GetProfileInt(kOptionSection, "AllowLookon", 0) != 0);
  Redraw();
  return true;
}

void CTableGameModel::ApplyGameOptions() {
  tagFerSettings settings;
  settings.cardSpacing = m_cardSpacing;
  settings.sound = m_frame.IsEnableSound();
  settings.allowLookon = m_frame.IsAllowUserLookon();
  // A dialog that is not confirmed leaves the spacing, the sound, the permission and the profile
  // as they were.
  if (!m_viewPort.RunSettingsDialog(settings)) return;
  // The cap comes before the cast because the dialog's value is unsigned: 0xFFFFFFFF would turn
  // into -1 as a 32-bit long, while here it becomes 1000 and is then clamped like any spacing that
  // is too wide.
  SetCardSpacing(static_cast<long>(std::min<DWORD>(settings.cardSpacing, 1000)));
  m_frame.EnableSound(settings.sound);
  m_frame.AllowUserLookon(0, settings.allowLookon);
  m_frame.WriteProfileInt(kOptionSection, "CardSpace", static_cast<int>(m_cardSpacing));
  m_frame.WriteProfileInt(kOptionSection, "AllowLookon", settings.allowLookon ? 1 : 0);
  Redraw();
}

// Resets the model's own members and leaves the view state, the timers and the server alone. In
// particular m_trustee goes off without a request being sent, unlike in SwitchTrustee.
void CTableGameModel::ResetMembers() {
  m_level = 0;
  m_currentPlayer = FER_NO_CHAIR;
  std::memset(m_sideLevels, 0, sizeof(m_sideLevels));
  std::memset(m_trusteeMarks, 0, sizeof(m_trusteeMarks));
  m_deskScore = 0;
  std::memset(m_points, 0, sizeof(m_points));
  m_cardLists = {};
  m_flushCount = m_flushNext = 0;
  m_trioCount = m_trioNext = 0;
  m_finishCount = 0;
  std::memset(m_finishOrder, 0, sizeof(m_finishOrder));
  std::memset(m_ownHand, 0, sizeof(m_ownHand));
  std::memset(m_counts, 0, sizeof(m_counts));
  ClearTable();
  m_trustee = false;
  m_showingLastRound = false;
  m_pendingLeader = FER_NO_CHAIR;
  m_arrangement = 0;
  m_timeOuts = 0;
  m_sentPlay = {};
  m_passSent = false;
  m_partnerKnown = false;
  m_history.Reset();
}

void CTableGameModel::ResetGameState() {
  // Both window timers belong to the round being dropped, so they stop before the members they act
  // on are cleared.
  m_frame.KillWindowTimer(FER_TIMER_ROUND_PAUSE);
  m_frame.KillWindowTimer(FER_TIMER_LAST_ROUND);
  ResetMembers();
  ResetView();
  Redraw();
}

void CTableGameModel::ResetView() {
  tagFerViewState& v = m_view;
  v.start = {};
  v.startFocused = false;
  // These buttons stay visible but greyed. Later code switches just their enabled flag, while
  // play, pass and start are hidden by clearing the whole button.
  for (tagFerButton* b : {&v.trustee, &v.lastRound, &v.sort, &v.flush, &v.trio, &v.front}) *b = {true, false};
  v.play = v.pass = {};
  v.trusteeImage = IDB_FER_TRUSTEE_OFF;
  v.deskScore = 0;
  for (int s = 0; s < FER_SEATS; ++s) {
    v.points[s] = 0;
    v.passMarks[s] = v.readyMarks[s] = v.trusteeMarks[s] = 0;
    v.finishPlaces[s] = 0;
    v.records[s] = {};
  }
  v.bombEffect = false;
  v.lastRoundBanner = false;
  ClearRows();
  for (auto& row : v.cardListRows) row.SetCards(nullptr, 0);
  v.resultShown = false;
  v.result = {};
  v.baseScore = 0;
  v.level = 0;
  v.sideLevels[0] = v.sideLevels[1] = 0;
}

// Besides emptying the rows this turns the hands face down and makes the own row unselectable.
// Whoever fills the rows afterwards has to set both again, as OnGameStart and OnScenePlaying do.
void CTableGameModel::ClearRows() {
  for (int s = 0; s < FER_SEATS; ++s) {
    m_view.handRows[s].SetCards(nullptr, 0);
    m_view.handRows[s].SetShowFaces(false);
    m_view.playedRows[s].SetCards(nullptr, 0);
  }
  OwnHandRow().SetSelectable(false);
}

void CTableGameModel::ClearTable() {
  m_tableType = FER_PLAY_INVALID;
  m_tableCount = 0;
  std::memset(m_tableShown, 0, sizeof(m_tableShown));
  std::memset(m_tableCompared, 0, sizeof(m_tableCompared));
}

void CTableGameModel::OnLookonToggled() {
  // Only a watcher's view depends on the watched player's permission.
  const bool faces = OwnFaces();
  OwnHandRow().SetShowFaces(faces);
  // With an empty own hand the partner's row shows the cards from the shared hand buffer, so it
  // follows the same permission. The remainder keeps the index inside m_counts even when there is
  // no valid own chair.
  if (m_counts[Me() % FER_CHAIRS] == 0 && m_view.handRows[FER_PARTNER_SEAT].GetCount() > 0 &&
      m_frame.GetGameStatus() == FER_STATUS_PLAYING)
    m_view.handRows[FER_PARTNER_SEAT].SetShowFaces(faces);
  Redraw();
}

// ---- helpers ----

int CTableGameModel::Seat(WORD chair) const {
  // Server records are indexed by chair and the view by seat. The result is -1 when the frame
  // gives no seat of this table, and it must be tested before it is used as an index.
  const WORD seat = m_frame.SwitchViewChairID(chair);
  return seat < FER_SEATS ? int(seat) : -1;
}

BYTE CTableGameModel::OwnHandCount() const {
  const WORD me = Me();
  if (me >= FER_CHAIRS) return 0;
  // Falls back to the partner's count when the own hand is empty, matching the switch of m_ownHand
  // to the partner's cards. The count is given even before the server has shown those cards.
  return m_counts[me] != 0 ? m_counts[me] : m_counts[PartnerOf(me)];
}

void CTableGameModel::SetSeatMark(BYTE* marks, WORD chair, BYTE value) {
  const int seat = Seat(chair);
  if (seat >= 0) marks[seat] = value;
}

void CTableGameModel::ApplyTrusteeFlags(const BYTE* flags) {
  // The flags come by chair and are stored by seat. They drive the marks at the seats alone;
  // whether this client plays by itself depends on m_trustee.
  for (WORD c = 0; c < FER_CHAIRS; ++c) SetSeatMark(m_trusteeMarks, c, flags[c]);
  std::memcpy(m_view.trusteeMarks, m_trusteeMarks, sizeof(m_trusteeMarks));
}

void CTableGameModel::ApplyLevels(BYTE level, const BYTE* sides) {
  m_level = level;
  m_sideLevels[0] = sides[0];
  m_sideLevels[1] = sides[1];
  // The rules object gets the level here, so a caller has to apply the levels before it sorts a
  // hand or judges a play with m_rules.
  m_rules.SetLevel(level);
  m_view.level = level;
  // Sides go by chair parity, and the view wants the own side first. For chair 1, own is 1, so the
  // view gets sides[1] and then sides[0].
  const int own = (Me() % 2 == 0) ? 0 : 1;
  m_view.sideLevels[0] = sides[own];
  m_view.sideLevels[1] = sides[1 - own];
}

void CTableGameModel::ApplyRecords(const tagFerPlayerRecord* records) {
  for (WORD c = 0; c < FER_CHAIRS; ++c) {
    const int seat = Seat(c);
    if (seat >= 0) m_view.records[seat] = records[c];
  }
}

void CTableGameModel::ApplyCardLists(const tagFerCardLists& lists) {
  m_cardLists = lists;
  for (int l = 0; l < FER_CARD_LISTS; ++l) m_view.cardListRows[l].SetCards(lists.cbCards[l], CardListLength(lists, l));
}

void CTableGameModel::ApplyPoints() {
  m_view.deskScore = m_deskScore;
  for (WORD c = 0; c < FER_CHAIRS; ++c) {
    const int seat = Seat(c);
    if (seat >= 0) m_view.points[seat] = m_points[c];
  }
}

void CTableGameModel::ShowOwnHand() {
  const WORD me = Me();
  if (me >= FER_CHAIRS) return;
  // Only the sort modes reorder the buffer. After a front, own-order, trio or flush arrangement
  // the cards keep the order they have.
  if (m_arrangement <= FER_SORT_SUIT) m_rules.SortHand(m_ownHand, m_counts[me], m_arrangement);
  OwnHandRow().SetCards(m_ownHand, m_counts[me]);
}

void CTableGameModel::ShowPartnerHand() {
  const WORD partner = PartnerOf(Me());
  cards::CCardStrip& row = m_view.handRows[FER_PARTNER_SEAT];
  // The cards in m_ownHand are the partner's here, hence the partner's count. Call this only while
  // the own hand is empty, otherwise own cards would be sorted and shown as the partner's.
  if (m_arrangement <= FER_SORT_SUIT) m_rules.SortHand(m_ownHand, m_counts[partner], m_arrangement);
  row.SetCards(m_ownHand, m_counts[partner]);
  row.SetShowFaces(OwnFaces());
}

void CTableGameModel::StartPlayClock(WORD chair, unsigned seconds) {
  // FER_NO_CHAIR, as during the round pause or after the end, fails this test and starts no clock.
  if (chair < FER_CHAIRS) m_frame.SetGameTimer(chair, FER_CLOCK_PLAY, seconds);
}

void CTableGameModel::HideTurnButtons() { m_view.play = m_view.pass = {}; }

void CTableGameModel::SetPlayEnabled() {
  if (m_view.play.visible) m_view.play.enabled = IsSelectionPlayable();
}

// The own turn: play and pass offered, play when the selection answers, pass while the table
// holds cards.
void CTableGameModel::ShowOwnTurn(bool activate) {
  if (activate && !m_trustee) m_frame.ActiveKaldris();
  m_view.play.visible = m_view.pass.visible = true;
  m_view.play.enabled = IsSelectionPlayable();
  m_view.pass.enabled = m_tableCount > 0;
}

void CTableGameModel::SelectOwn(const BYTE* cards, BYTE count) { OwnHandRow().SetShootCards(cards, count); }

// The one test that the play button, OnPlay and AutomaticPlay share. It wants a hand in play, the
// own turn, a raised set that fits the buffer and a combination the rules know. Only then does the
// table matter: on an empty one any such combination may lead, otherwise it must beat the
// rank-sorted copy of the table.
bool CTableGameModel::IsSelectionPlayable() const {
  if (m_frame.GetGameStatus() != FER_STATUS_PLAYING || !MyTurn()) return false;
  const cards::CCardStrip& row = m_view.handRows[FER_OWN_SEAT];
  if (row.GetShootCount() == 0 || row.GetShootCount() > FER_MAX_CARDS) return false;
  BYTE sel[FER_MAX_CARDS];
  const BYTE n = BYTE(row.GetShootCards(sel, FER_MAX_CARDS));
  if (m_rules.ClassifyPlay(sel, n) == FER_PLAY_INVALID) return false;
  return m_tableCount == 0 || m_rules.PlayBeats(m_tableCompared, sel, m_tableCount, n);
}

// ---- the view's messages ----

void CTableGameModel::OnViewMessage(unsigned message, unsigned wParam) {
  switch (message) {
    case UM_FER_START: OnStart(); break;
    case UM_FER_PLAY: OnPlay(); break;
    case UM_FER_PASS: OnPass(); break;
    case UM_FER_HINT: OnHint(); break;
    case UM_FER_CARD_CLICKED: OnCardClicked(); break;
    case UM_FER_ARRANGE: OnArrange(wParam); break;
    case UM_FER_LAST_ROUND: OnLastRound(); break;
    case UM_FER_TRUSTEE: OnTrustee(); break;
    default: break;
  }
}

void CTableGameModel::OnStart() {
  // The continue clock calls this too when it runs out, so the steps below must work without a
  // click.
  if (Lookon()) return;
  m_frame.KillGameTimer(FER_CLOCK_CONTINUE);
  ClearRows();
  for (int s = 0; s < FER_SEATS; ++s) m_view.finishPlaces[s] = m_view.passMarks[s] = m_view.readyMarks[s] = 0;
  m_view.start = {};
  m_view.startFocused = false;
  m_view.resultShown = false;
  Redraw();
  const tagUserData* own = m_frame.GetOwnUserData();
  // A user whose state is still playing is between two hands of a running game and asks to
  // continue. Any other user, or none, reports ready for a new game.
  if (own != nullptr && own->cbState == PLAYER_PLAYING)
    m_frame.SendData(FER_REQ_CONTINUE);
  else
    m_frame.SendUserReady(nullptr, 0);
}

void CTableGameModel::OnPlay() {
  // Only a selection that the rules let answer the table is ever sent.
  if (!m_view.play.visible || !m_view.play.enabled || !IsSelectionPlayable()) return;
  const WORD me = Me();
  cards::CCardStrip& row = OwnHandRow();
  BYTE sel[FER_MAX_CARDS] = {};
  const BYTE n = BYTE(row.GetShootCards(sel, FER_MAX_CARDS));
  m_rules.SortHand(sel, n, FER_SORT_RANK);
  // The cards are removed from a copy first. If the hand does not hold them all, the method leaves
  // with m_ownHand, the clock and the buttons unchanged.
  BYTE hand[FER_MAX_CARDS];
  std::memcpy(hand, m_ownHand, sizeof(hand));
  if (n > m_counts[me] || !m_rules.RemoveCards(sel, n, hand, m_counts[me])) return;

  m_frame.KillGameTimer(FER_CLOCK_PLAY);
  HideTurnButtons();
  // The stored flushes and trios may name cards that have just left the hand, so the next click on
  // those buttons has to search again.
  m_flushCount = m_flushNext = m_trioCount = m_trioNext = 0;
  std::memcpy(m_ownHand, hand, sizeof(hand));
  m_counts[me] = BYTE(m_counts[me] - n);
  // A hand the player arranged just drops its raised cards, since ShowOwnHand would load the row
  // afresh from the buffer. In a sort mode that reload is what is wanted.
  if (m_arrangement > FER_SORT_SUIT) {
    row.RemoveShootCards();
  } else {
    ShowOwnHand();
  }
  m_view.playedRows[FER_OWN_SEAT].SetCards(sel, n);
  m_frame.PlayGameSound(m_rules.ClassifyPlay(sel, n) > FER_PLAY_FIVE_OF_A_KIND ? "BOMB" : "OUT_CARD");
  Redraw();
  // Remembered before sending so that OnPlayEvent can recognise the server's echo. The cards and
  // the count have left the hand by now, and without this record the echo would take them a second
  // time.
  m_sentPlay.count = n;
  std::memcpy(m_sentPlay.cards, sel, n);
  tagFerPlayReq req = {};
  req.cbCount = n;
  std::memcpy(req.cbCards, sel, n);
  // Only the count byte and the cards in use travel: five cards make a message of 6 bytes,
  // whatever the size of the record.
  m_frame.SendData(FER_REQ_PLAY, &req, WORD(1 + n));
}

void CTableGameModel::OnPass() {
  if (!m_view.pass.visible || !m_view.pass.enabled || !MyTurn() || m_tableCount == 0) return;
  SendPass();
}

// Makes no checks of its own. OnPass and AutomaticPlay call it on the own turn with cards on the
// table, and a new caller has to ensure the same.
void CTableGameModel::SendPass() {
  m_frame.KillGameTimer(FER_CLOCK_PLAY);
  HideTurnButtons();
  m_frame.PlayGameSound("PASS_CARD");
  m_history.MarkPass(Me());
  m_view.passMarks[FER_OWN_SEAT] = 1;
  Redraw();
  // Tells OnPassEvent that the mark, the history entry and the sound are done already. A pass the
  // server makes for the player finds this false and is shown like anyone else's.
  m_passSent = true;
  m_frame.SendData(FER_REQ_PASS);
}

void CTableGameModel::OnHint() {
  if (!MyTurn() || m_frame.GetGameStatus() != FER_STATUS_PLAYING) return;
  const WORD me = Me();
  tagFerPlay found;
  if (m_counts[me] > 0 && m_rules.SuggestPlay(m_ownHand, m_counts[me], m_tableCompared, m_tableCount, found)) {
    SelectOwn(found.cards, found.count);
    SetPlayEnabled();
    Redraw();
    return;
  }
  // With nothing that beats the table the hint becomes a pass. On an empty table OnPass refuses,
  // so the request then does nothing.
  OnPass();
}

void CTableGameModel::OnCardClicked() {
  SetPlayEnabled();
  Redraw();
}

void CTableGameModel::OnArrange(unsigned arrangement) {
  const bool known = arrangement <= FER_ARRANGE_FLUSH || arrangement == FER_ARRANGE_FRONT;
  if (!known) return;
  // Stored before the checks on the hand, so the chosen mode also holds for the next ShowOwnHand
  // or ShowPartnerHand when there are no own cards to arrange now.
  m_arrangement = BYTE(arrangement);
  const WORD me = Me();
  if (me >= FER_CHAIRS) return;
  cards::CCardStrip& row = OwnHandRow();
  // The own row and the own hand hold the same cards while the own hand is not empty.
  const bool ownCards = m_counts[me] > 0 && row.GetCount() == m_counts[me];
  switch (arrangement) {
    case FER_ARRANGE_FRONT: {
      if (!ownCards || row.GetShootCount() == 0) return;
      m_trioCount = m_trioNext = 0;
      BYTE order[FER_MAX_CARDS];
      BYTE at = 0;
      // The first run collects the raised cards and the second the rest, both in row order. With A
      // B C D in the row and B and D raised, the order becomes B D A C.
      for (int pass = 1; pass >= 0; --pass)
        for (WORD i = 0; i < row.GetCount(); ++i)
          if (row.GetItem(i)->shot == pass) order[at++] = row.GetItem(i)->card;
      std::memcpy(m_ownHand, order, at);
      row.SetCards(m_ownHand, m_counts[me]);
      m_view.play.enabled = false;
      Redraw();
      return;
    }
    case FER_ARRANGE_OWN_ORDER:
      // The view has moved the cards already; the hand follows the row's order.
      if (ownCards) row.GetCards(m_ownHand, FER_MAX_CARDS);
      return;
    case FER_ARRANGE_POINT_TRIO:
      if (!ownCards) return;
      // The list is built on the first click and kept, so further clicks step through it and wrap
      // around. Three sets come up as 0, 1, 2 and then 0 again. An empty list is searched anew on
      // each click and clears the selection.
      if (m_trioCount == 0) BuildTrioList();
      if (m_trioCount == 0) {
        SelectOwn(nullptr, 0);
      } else {
        SelectOwn(m_trioList[m_trioNext], 3);
        m_trioNext = (m_trioNext + 1) % m_trioCount;
      }
      break;
    case FER_ARRANGE_FLUSH:
      if (!ownCards) return;
      if (m_flushCount == 0) BuildFlushList();
      if (m_flushCount == 0) {
        SelectOwn(nullptr, 0);
      } else {
        SelectOwn(m_flushList[m_flushNext], 5);
        m_flushNext = (m_flushNext + 1) % m_flushCount;
      }
      break;
    default: {  // a sort mode
      if (!ownCards) return;
      BYTE sel[FER_MAX_CARDS];
      // The raised cards are saved before the sort reloads the row and are raised again by value,
      // so changing the sort does not lose the player's selection.
      const BYTE n = BYTE(row.GetShootCards(sel, FER_MAX_CARDS));
      ShowOwnHand();
      SelectOwn(sel, n);
      Redraw();
      return;
    }
  }
  if (MyTurn()) SetPlayEnabled();
  Redraw();
}

void CTableGameModel::BuildTrioList() {
  const BYTE n = m_counts[Me()];
  BYTE fives[FER_MAX_CARDS], tens[FER_MAX_CARDS], kings[FER_MAX_CARDS];
  BYTE nf = 0, nt = 0, nk = 0;
  for (int i = n - 1; i >= 0; --i) {
    const BYTE c = m_ownHand[i];
    // Jokers are skipped before their face is read, so none can be taken for a five, ten or king.
    if (cards::IsJoker(c)) continue;
    switch (cards::CardFace(c)) {
      case 5: fives[nf++] = c; break;
      case 10: tens[nt++] = c; break;
      case 13: kings[nk++] = c; break;
      default: break;
    }
  }
  m_trioCount = m_trioNext = 0;
  // Two decks give equal sets twice; each set is kept once, so every suit combination fits.
  for (BYTE f = 0; f < nf; ++f)
    for (BYTE t = 0; t < nt; ++t)
      for (BYTE k = 0; k < nk && m_trioCount < FER_TRIO_LIST_MAX; ++k) {
        // The fixed order of king, ten and five lets a plain byte comparison find duplicates. Two
        // equal fives with one ten and one king build the same three bytes twice, and the second
        // is dropped. At most 4 x 4 x 4 = 64 different sets remain.
        const BYTE set[3] = {kings[k], tens[t], fives[f]};
        const BYTE type = m_rules.ClassifyPlay(set, 3);
        if (type != FER_PLAY_POINT_TRIO_MIXED && type != FER_PLAY_POINT_TRIO_SUITED) continue;
        bool seen = false;
        for (std::size_t i = 0; i < m_trioCount && !seen; ++i) seen = std::memcmp(m_trioList[i], set, 3) == 0;
        if (!seen) std::memcpy(m_trioList[m_trioCount++], set, 3);
      }
}

void CTableGameModel::BuildFlushList() {
  const BYTE n = m_counts[Me()];
  BYTE sorted[FER_MAX_CARDS];
  std::memcpy(sorted, m_ownHand, sizeof(sorted));
  // A copy is sorted, because the search must not disturb the order the player has given the hand.
  m_rules.SortHand(sorted, n, FER_SORT_RANK);
  tagFerFaceCounts counts;
  CGameRules::CountFacesBySuit(sorted, n, counts);
  m_flushCount = m_flushNext = 0;
  // Each start face is tried in four suits, giving at most 10 x 4 = 40 runs. A run is kept when
  // all five faces are held in that suit; a second copy of a card does not list it again. The loop
  // ends at the first gap, so an incomplete set is not stored.
  for (BYTE i = 0; i <= 9; ++i)
    for (BYTE suit = 0; suit < 4 && m_flushCount < FER_FLUSH_LIST_MAX; ++suit) {
      BYTE set[5];
      bool held = true;
      for (BYTE k = 0; k < 5 && held; ++k) {
        const BYTE faceIndex = BYTE((i + k) % 13);  // i = 9: ten to king, then the ace
        held = counts.faces[faceIndex][suit] > 0;
        set[k] = CGameRules::MakeCard(faceIndex, suit);
      }
      if (held) std::memcpy(m_flushList[m_flushCount++], set, 5);
    }
}

void CTableGameModel::OnTrustee() {
  if (Lookon()) return;
  SwitchTrustee(!m_trustee);
}

void CTableGameModel::SwitchTrustee(bool on) {
  // Changes the local mode at once and tells the server. The mark at the seat is not touched here;
  // it follows with the server's trustee event.
  m_trustee = on;
  m_view.trusteeImage = on ? IDB_FER_TRUSTEE_ON : IDB_FER_TRUSTEE_OFF;
  const BYTE flag = on ? 1 : 0;
  m_frame.SendData(FER_REQ_TRUSTEE, &flag, 1);
  Redraw();
}

void CTableGameModel::OnLastRound() {
  // The button is a toggle: a second click closes the view before its timer does.
  if (m_showingLastRound) {
    EndLastRound();
    return;
  }
  if (!m_history.Ready()) return;
  for (WORD c = 0; c < FER_CHAIRS; ++c) {
    const int seat = Seat(c);
    if (seat < 0) continue;
    // Only the picture is replaced. The table, the hands and the turn stay live underneath, and
    // server events that change the played rows call EndLastRound before they do so.
    m_view.passMarks[seat] = m_history.GetLastState(c) == CRoundHistory::kPassed ? 1 : 0;
    BYTE cards[FER_MAX_CARDS];
    const BYTE n = m_history.GetLastCards(c, cards);
    m_view.playedRows[seat].SetCards(cards, n);
  }
  m_showingLastRound = true;
  m_frame.SetWindowTimer(FER_TIMER_LAST_ROUND, FER_PAUSE_MS);
  m_view.lastRoundBanner = true;
  Redraw();
}

void CTableGameModel::EndLastRound() {
  // Doing nothing when no last round is showing lets event handlers call this freely. It redraws
  // the played rows from the current round's history, so it has to run before that history is
  // reset or moved on.
  if (!m_showingLastRound) return;
  m_showingLastRound = false;
  m_frame.KillWindowTimer(FER_TIMER_LAST_ROUND);
  m_view.lastRoundBanner = false;
  for (WORD c = 0; c < FER_CHAIRS; ++c) {
    const int seat = Seat(c);
    if (seat < 0) continue;
    m_view.passMarks[seat] = m_history.GetThisState(c) == CRoundHistory::kPassed ? 1 : 0;
    BYTE cards[FER_MAX_CARDS];
    const BYTE n = m_history.GetThisCards(c, cards);
    m_view.playedRows[seat].SetCards(cards, n);
  }
  Redraw();
}

// ---- server events ----

bool CTableGameModel::OnSubMessage(WORD sub, const void* data, WORD size) {
  switch (sub) {
    case FER_EVT_GAME_START: return OnGameStart(data, size);
    case FER_EVT_PLAY: return OnPlayEvent(data, size);
    case FER_EVT_PASS: return OnPassEvent(data, size);
    case FER_EVT_PARTNER_CARDS: return OnPartnerCards(data, size);
    case FER_EVT_GAME_END: return OnGameEnd(data, size);
    case FER_EVT_CONTINUE: return OnContinueEvent(data, size);
    case FER_EVT_TRUSTEE: return OnTrusteeEvent(data, size);
    default: return true;  // a message of a later server: nothing to do
  }
}

bool CTableGameModel::OnGameStart(const void* data, WORD size) {
  tagFerGameStart r;
  if (!CheckGameStart(data, size, r) || Me() >= FER_CHAIRS) return false;
  const WORD me = Me();
  m_frame.SetGameStatus(FER_STATUS_PLAYING);
  m_frame.KillGameTimer(FER_CLOCK_CONTINUE);
  m_frame.KillWindowTimer(FER_TIMER_ROUND_PAUSE);
  EndLastRound();
  m_timeOuts = 0;
  m_currentPlayer = r.wCurrentPlayer;
  m_pendingLeader = FER_NO_CHAIR;
  m_finishCount = 0;
  std::memset(m_finishOrder, 0, sizeof(m_finishOrder));
  ClearTable();
  m_arrangement = 0;
  m_flushCount = m_flushNext = m_trioCount = m_trioNext = 0;
  m_sentPlay = {};
  m_passSent = false;
  m_partnerKnown = false;
  m_deskScore = 0;
  std::memset(m_points, 0, sizeof(m_points));
  m_view.resultShown = false;
  m_view.start = {};
  m_view.startFocused = false;
  for (tagFerButton* b : {&m_view.sort, &m_view.flush, &m_view.trio, &m_view.front}) b->enabled = true;
  m_view.lastRound.enabled = false;
  for (int s = 0; s < FER_SEATS; ++s) m_view.finishPlaces[s] = m_view.readyMarks[s] = m_view.passMarks[s] = 0;
  // This comes before the sort further down, so the new hand is ordered by the level of this hand
  // and not of the previous one.
  ApplyLevels(r.cbLevel, r.cbSideLevels);
  ApplyPoints();
  m_history.Reset();

  ClearRows();
  OwnHandRow().SetShowFaces(OwnFaces());
  ApplyRecords(r.records);
  for (WORD c = 0; c < FER_CHAIRS; ++c) m_counts[c] = FER_MAX_HAND;
  std::memset(m_ownHand, 0, sizeof(m_ownHand));
  std::memcpy(m_ownHand, r.cbCards, FER_MAX_HAND);
  // All rows first get a plain card count, which is all that is known of the other hands. The own
  // row is then filled with the real cards.
  for (int s = 0; s < FER_SEATS; ++s) m_view.handRows[s].SetCardCount(FER_MAX_HAND);
  m_rules.SortHand(m_ownHand, FER_MAX_HAND, FER_SORT_RANK);
  OwnHandRow().SetCards(m_ownHand, m_counts[me]);

  HideTurnButtons();
  if (MyTurn()) {
    m_view.play.visible = m_view.pass.visible = true;
    m_view.play.enabled = IsSelectionPlayable();
    // The leader faces an empty table and has nothing to pass on. ClearTable above has set the
    // count to zero.
    m_view.pass.enabled = false;
  }
  StartPlayClock(m_currentPlayer, FER_LEAD_SECONDS);
  if (!Lookon() && !m_trustee) m_frame.ActiveKaldris();
  m_frame.PlayGameSound("GAME_START");
  OwnHandRow().SetSelectable(!Lookon());
  Redraw();
  return true;
}

bool CTableGameModel::OnPlayEvent(const void* data, WORD size) {
  tagFerPlayEvent r;
  if (!CheckPlay(data, size, r) || Me() >= FER_CHAIRS) return false;
  const WORD me = Me();
  const WORD player = r.head.wPlayChair;
  const BYTE n = r.head.cbCount;
  const int seat = Seat(player);
  if (seat < 0 || m_frame.GetGameStatus() != FER_STATUS_PLAYING) return false;
  // The own play as sent; an own play the client did not send (the server played for it) is
  // taken from the hand like anyone else's.
  const bool ownPlay = !Lookon() && player == me && SameCards(m_sentPlay.cards, m_sentPlay.count, r.cbCards, n);
  // Where the cards leave a hand, check they can before anything changes.
  const bool fromOwnRow = !ownPlay && seat == FER_OWN_SEAT;
  // The partner's hand is taken from only once the server has shown it.
  const bool fromPartnerHand =
      !ownPlay && !fromOwnRow && m_partnerKnown && m_counts[me] == 0 && player == PartnerOf(me);
  // A scratch copy of the hand buffer. The removal is tried on it, so a play that does not fit the
  // hand is refused with nothing changed, and the copy is written back further down.
  BYTE hand[FER_MAX_CARDS];
  std::memcpy(hand, m_ownHand, sizeof(hand));
  if (!ownPlay) {
    // An own play is exempt, as OnPlay has lowered the count already. With 3 cards held and all 3
    // played, the count is 0 by now and the echo's 3 would be refused.
    if (n > m_counts[player]) return false;
    if ((fromOwnRow || fromPartnerHand) && !m_rules.RemoveCards(r.cbCards, n, hand, m_counts[player])) return false;
  }

  EndLastRound();
  m_frame.KillWindowTimer(FER_TIMER_ROUND_PAUSE);
  m_frame.KillGameTimer(FER_CLOCK_PLAY);
  // A play on an empty table opens a round, so the others' cards and all pass marks go and the
  // records move to the last round. After RoundPause the records are empty already and NextRound
  // changes nothing.
  if (m_tableCount == 0) {
    for (WORD c = 0; c < FER_CHAIRS; ++c) {
      m_history.NextRound(c);
      if (c != player) {
        const int s = Seat(c);
        if (s >= 0) m_view.playedRows[s].SetCards(nullptr, 0);
      }
    }
    std::memset(m_view.passMarks, 0, sizeof(m_view.passMarks));
  }
  m_pendingLeader = FER_NO_CHAIR;
  m_currentPlayer = r.head.wCurrentPlayer;
  m_tableCount = n;
  std::memset(m_tableShown, 0, sizeof(m_tableShown));
  // The table is kept twice: as it came, for showing, and sorted by rank, for the rules to compare
  // with.
  std::memcpy(m_tableShown, r.cbCards, n);
  std::memcpy(m_tableCompared, m_tableShown, sizeof(m_tableCompared));
  m_rules.SortHand(m_tableCompared, n, FER_SORT_RANK);
  m_tableType = m_rules.ClassifyPlay(r.cbCards, n);
  // An own bomb has sounded in OnPlay. The flag keeps a bomb of another player from being followed
  // by the ordinary card or round sound as well.
  bool sounded = false;
  if (m_tableType > FER_PLAY_FIVE_OF_A_KIND) {
    m_view.bombEffect = true;
    ++m_view.bombEffects;
    if (!ownPlay) {
      m_frame.PlayGameSound("BOMB");
      sounded = true;
    }
  }
  // The history holds what the server confirmed, the own play too (recorded before this
  // round's move it would land in the last round).
  m_history.AddCards(player, r.cbCards, n);
  m_view.playedRows[seat].SetCards(r.cbCards, n);
  if (ownPlay) {
    m_sentPlay = {};
  } else {
    // Other hands shrink by the cards played. Where the faces are known the checked copy becomes
    // the hand buffer; elsewhere the row just shows fewer backs.
    m_counts[player] = BYTE(m_counts[player] - n);
    if (fromOwnRow) {
      std::memcpy(m_ownHand, hand, sizeof(hand));
      ShowOwnHand();
      if (player == me) m_sentPlay = {};
    } else if (fromPartnerHand) {
      std::memcpy(m_ownHand, hand, sizeof(hand));
      ShowPartnerHand();
    } else {
      m_view.handRows[seat].SetCardCount(m_counts[player]);
    }
  }
  // The search keeps a player from finishing twice. The place is taken after the increment, so the
  // first to run out gets 1 and zero keeps meaning not finished.
  if (m_counts[player] == 0 && m_finishCount < FER_CHAIRS &&
      std::find(m_finishOrder, m_finishOrder + m_finishCount, player) == m_finishOrder + m_finishCount) {
    m_finishOrder[m_finishCount++] = player;
    m_view.finishPlaces[seat] = m_finishCount;
  }
  m_deskScore = r.head.lDeskScore;
  ApplyPoints();
  ApplyCardLists(r.head.lists);

  HideTurnButtons();
  // The server names the same chair as player and next player when the round is won. The table is
  // emptied and nobody is on turn until RoundPause hands the lead to m_pendingLeader.
  if (m_currentPlayer == player) {
    // Nobody can answer: the others pass, and after the pause the player leads again.
    m_tableCount = 0;
    m_currentPlayer = FER_NO_CHAIR;
    m_pendingLeader = player;
    ClearTable();
    for (WORD c = 0; c < FER_CHAIRS; ++c) {
      if (c == player) continue;
      SetSeatMark(m_view.passMarks, c, 1);
      const int s = Seat(c);
      if (s >= 0) m_view.playedRows[s].SetCards(nullptr, 0);
      // The old record has to move on before the pass is marked, or the earlier move would be
      // lost. The winner's play stays in the current round, so RoundPause later moves it together
      // with these passes.
      m_history.NextRound(c);
      m_history.MarkPass(c);
    }
    if (!sounded) m_frame.PlayGameSound("MOST_CARD");
    m_frame.SetWindowTimer(FER_TIMER_ROUND_PAUSE, FER_PAUSE_MS);
  } else {
    if (m_currentPlayer < FER_CHAIRS) {
      // The next player's earlier cards or pass leave the table to make room for the new move, and
      // are kept as that chair's last round.
      m_history.NextRound(m_currentPlayer);
      SetSeatMark(m_view.passMarks, m_currentPlayer, 0);
      const int s = Seat(m_currentPlayer);
      if (s >= 0) m_view.playedRows[s].SetCards(nullptr, 0);
      if (MyTurn()) ShowOwnTurn(true);
    }
    if (!ownPlay && !sounded) m_frame.PlayGameSound("OUT_CARD");
    StartPlayClock(m_currentPlayer, FER_ANSWER_SECONDS);
  }
  if (m_history.Ready()) m_view.lastRound.enabled = true;
  Redraw();
  return true;
}

void CTableGameModel::RoundPause() {
  // The timer is stopped here so the pause ends once. If a new play or a game end came first,
  // m_pendingLeader is empty and the rest is skipped.
  m_frame.KillWindowTimer(FER_TIMER_ROUND_PAUSE);
  if (m_pendingLeader >= FER_CHAIRS) return;
  m_currentPlayer = m_pendingLeader;
  m_pendingLeader = FER_NO_CHAIR;
  std::memset(m_view.passMarks, 0, sizeof(m_view.passMarks));
  for (auto& row : m_view.playedRows) row.SetCards(nullptr, 0);
  // Now the winning play and the others' passes become the last round together, and the leader
  // starts on an empty record.
  for (WORD c = 0; c < FER_CHAIRS; ++c) m_history.NextRound(c);
  HideTurnButtons();
  if (MyTurn()) ShowOwnTurn(true);
  StartPlayClock(m_currentPlayer, FER_LEAD_SECONDS);
  if (m_history.Ready()) m_view.lastRound.enabled = true;
  Redraw();
}

bool CTableGameModel::OnPassEvent(const void* data, WORD size) {
  tagFerPass r;
  if (!CheckPass(data, size, r) || Me() >= FER_CHAIRS) return false;
  if (m_frame.GetGameStatus() != FER_STATUS_PLAYING) return false;
  // All three conditions count: a watcher sends nothing, and a pass made by the server on the
  // player's behalf still needs its mark and sound.
  const bool ownPass = !Lookon() && r.wPassChair == Me() && m_passSent;
  m_deskScore = r.lDeskScore;
  std::memcpy(m_points, r.lPoints, sizeof(m_points));
  ApplyPoints();
  EndLastRound();
  m_frame.KillGameTimer(FER_CLOCK_PLAY);
  m_currentPlayer = r.wCurrentPlayer;
  if (ownPass) {
    m_passSent = false;
  } else {
    m_history.MarkPass(r.wPassChair);
    SetSeatMark(m_view.passMarks, r.wPassChair, 1);
  }
  if (m_currentPlayer < FER_CHAIRS) {
    m_history.NextRound(m_currentPlayer);
    SetSeatMark(m_view.passMarks, m_currentPlayer, 0);
    const int s = Seat(m_currentPlayer);
    if (s >= 0) m_view.playedRows[s].SetCards(nullptr, 0);
  }
  // Has to come before ShowOwnTurn, which offers a pass while the table count is above zero. In
  // the other order the new leader would be offered a pass.
  if (r.cbNewTurn) ClearTable();
  HideTurnButtons();
  if (MyTurn()) ShowOwnTurn(true);
  if (!ownPass) m_frame.PlayGameSound("PASS_CARD");
  StartPlayClock(m_currentPlayer, FER_ANSWER_SECONDS);
  if (m_history.Ready()) m_view.lastRound.enabled = true;
  Redraw();
  return true;
}

bool CTableGameModel::OnPartnerCards(const void* data, WORD size) {
  tagFerPartnerCards r;
  if (!CheckPartnerCards(data, size, r) || Me() >= FER_CHAIRS) return false;
  // Only a player whose own hand is empty takes the partner's into the hand buffer.
  if (m_counts[Me()] != 0) return false;
  const WORD partner = PartnerOf(Me());
  // The count is set before ShowPartnerHand, which reads it for sorting and showing.
  // m_partnerKnown then lets OnPlayEvent take the partner's later plays out of this buffer.
  m_counts[partner] = r.cbCount;
  m_partnerKnown = true;
  std::memset(m_ownHand, 0, sizeof(m_ownHand));
  std::memcpy(m_ownHand, r.cbCards, r.cbCount);
  ShowPartnerHand();
  Redraw();
  return true;
}

bool CTableGameModel::OnGameEnd(const void* data, WORD size) {
  tagFerGameEnd r;
  if (!CheckGameEnd(data, size, r) || Me() >= FER_CHAIRS) return false;
  const WORD me = Me();
  m_deskScore = r.lDeskScore;
  std::memcpy(m_points, r.lPoints, sizeof(m_points));
  ApplyPoints();
  m_frame.SetGameStatus(FER_STATUS_FREE);
  m_frame.KillWindowTimer(FER_TIMER_ROUND_PAUSE);
  m_frame.KillGameTimer(FER_CLOCK_PLAY);
  // Closed before the final hands are laid out, so the played rows show the last table again
  // beside them.
  EndLastRound();
  m_pendingLeader = FER_NO_CHAIR;
  m_currentPlayer = FER_NO_CHAIR;
  m_sentPlay = {};
  m_passSent = false;

  HideTurnButtons();
  for (tagFerButton* b : {&m_view.lastRound, &m_view.sort, &m_view.trio, &m_view.flush, &m_view.front})
    b->enabled = false;
  OwnHandRow().SetSelectable(false);

  tagFerResultRow result = {};
  for (WORD c = 0; c < FER_CHAIRS; ++c) {
    const tagUserData* user = m_frame.GetUserData(c);
    // A chair without a user keeps a zero score and an empty name in the result.
    if (user == nullptr) continue;
    result.scores[c] = r.lScores[c];
    CopyName(result.names[c], user);
  }
  std::memset(m_view.passMarks, 0, sizeof(m_view.passMarks));
  std::memset(m_view.readyMarks, 0, sizeof(m_view.readyMarks));
  m_view.result = result;
  m_view.resultShown = true;

  for (WORD c = 0; c < FER_CHAIRS; ++c) {
    m_counts[c] = r.cbCounts[c];
    const int seat = Seat(c);
    if (seat < 0) continue;
    // What was left in the hands is now shown face up at all seats, the side seats included, where
    // only backs were known before.
    m_view.handRows[seat].SetCards(r.cbCards[c], r.cbCounts[c]);
    m_view.handRows[seat].SetShowFaces(true);
  }
  ApplyRecords(r.records);

  const LONG own = r.lScores[me];
  m_frame.PlayGameSound(own < 0 ? "GAME_LOSE" : own > 0 ? "GAME_WIN" : "GAME_END");
  if (!Lookon()) {
    // Goes first because the continue clock also obeys the trustee: left on, it would press start
    // at the first tick below 30 seconds instead of leaving the player time to read the result.
    if (m_trustee) SwitchTrustee(false);
    m_view.start = {true, true};
    m_view.startFocused = true;
    m_frame.SetGameTimer(me, FER_CLOCK_CONTINUE, FER_CONTINUE_SECONDS);
  }
  Redraw();
  return true;
}

bool CTableGameModel::OnContinueEvent(const void* data, WORD size) {
  tagFerContinue r;
  if (!CheckContinue(data, size, r)) return false;
  SetSeatMark(m_view.readyMarks, r.wChair, 1);
  Redraw();
  return true;
}

bool CTableGameModel::OnTrusteeEvent(const void* data, WORD size) {
  tagFerTrustee r;
  if (!CheckTrustee(data, size, r)) return false;
  ApplyTrusteeFlags(r.cbFlags);
  Redraw();
  return true;
}

// ---- scenes ----

bool CTableGameModel::OnSceneMessage(BYTE status, bool lookon, const void* data, WORD size) {
  (void)lookon;  // the frame's look-on state is the one the model reads
  switch (status) {
    case FER_STATUS_FREE: return OnSceneFree(data, size);
    case FER_STATUS_CONTINUE: return OnSceneContinue(data, size);
    case FER_STATUS_PLAYING: return OnScenePlaying(data, size);
    default: return false;
  }
}

bool CTableGameModel::OnSceneFree(const void* data, WORD size) {
  tagFerSceneFree r;
  if (!CheckSceneFree(data, size, r) || Me() >= FER_CHAIRS) return false;
  m_frame.SetGameStatus(FER_STATUS_FREE);
  ApplyTrusteeFlags(r.cbTrustee);
  if (!Lookon()) {
    m_view.trustee.enabled = true;
    const tagUserData* own = m_frame.GetOwnUserData();
    // Someone who is ready already gets neither the start button nor the clock. A user record that
    // cannot be had counts as not ready.
    if (own == nullptr || own->cbState != PLAYER_READY) {
      m_frame.SetGameTimer(Me(), FER_CLOCK_CONTINUE, FER_CONTINUE_SECONDS);
      m_view.start = {true, true};
      m_view.startFocused = true;
    }
  }
  m_view.baseScore = r.dwBaseScore;
  Redraw();
  return true;
}

bool CTableGameModel::OnSceneContinue(const void* data, WORD size) {
  tagFerSceneContinue r;
  if (!CheckSceneContinue(data, size, r) || Me() >= FER_CHAIRS) return false;
  m_frame.SetGameStatus(FER_STATUS_CONTINUE);
  ApplyLevels(r.cbLevel, r.cbSideLevels);
  ApplyTrusteeFlags(r.cbTrustee);
  if (!Lookon()) {
    m_view.start = {true, true};
    m_view.startFocused = true;
    m_view.trustee.enabled = true;
    m_frame.SetGameTimer(Me(), FER_CLOCK_CONTINUE, FER_CONTINUE_SECONDS);
  }
  for (WORD c = 0; c < FER_CHAIRS; ++c)
    if (r.cbContinued[c]) SetSeatMark(m_view.readyMarks, c, 1);
  m_view.baseScore = r.dwBaseScore;
  Redraw();
  return true;
}

bool CTableGameModel::OnScenePlaying(const void* data, WORD size) {
  tagFerPlayingScene scene;
  if (!CheckScenePlaying(data, size, Me(), scene)) return false;
  const tagFerScenePlaying& r = scene.record;
  const WORD me = Me();
  const WORD partner = PartnerOf(me);
  m_frame.SetGameStatus(FER_STATUS_PLAYING);

  ApplyTrusteeFlags(r.cbTrustee);
  m_currentPlayer = r.wCurrentPlayer;
  m_pendingLeader = FER_NO_CHAIR;
  std::memcpy(m_counts, r.cbCounts, sizeof(m_counts));
  m_finishCount = r.wFinishCount;
  std::memset(m_finishOrder, 0, sizeof(m_finishOrder));
  std::memcpy(m_finishOrder, r.wFinishOrder, sizeof(WORD) * m_finishCount);
  m_tableType = r.cbTableType;
  m_tableCount = r.cbTableCount;
  std::memset(m_tableShown, 0, sizeof(m_tableShown));
  std::memset(m_tableCompared, 0, sizeof(m_tableCompared));
  std::memcpy(m_tableShown, r.cbTableShown, m_tableCount);
  std::memcpy(m_tableCompared, r.cbTableCompared, m_tableCount);
  std::memset(m_ownHand, 0, sizeof(m_ownHand));
  std::memcpy(m_ownHand, r.cbHand, scene.cbHandCount);
  // The hand in the scene may be the partner's, when the own one is played out. The flag records
  // whose cards the buffer holds, as OnPartnerCards does during play.
  m_partnerKnown = scene.partnerHand;
  m_sentPlay = {};
  m_passSent = false;
  // Searches and history of an earlier hand do not carry into the table as it stands now.
  m_flushCount = m_flushNext = m_trioCount = m_trioNext = 0;
  m_history.Reset();
  // The flags are cleared directly and not through EndLastRound, because the history it would
  // redraw from has just been emptied.
  m_showingLastRound = false;
  m_view.lastRoundBanner = false;
  m_view.lastRound.enabled = false;
  m_frame.KillWindowTimer(FER_TIMER_LAST_ROUND);
  m_frame.KillWindowTimer(FER_TIMER_ROUND_PAUSE);

  ApplyCardLists(r.lists);
  ApplyLevels(r.cbLevel, r.cbSideLevels);
  std::memset(m_view.finishPlaces, 0, sizeof(m_view.finishPlaces));
  for (WORD i = 0; i < m_finishCount; ++i) {
    const int seat = Seat(m_finishOrder[i]);
    if (seat >= 0) m_view.finishPlaces[seat] = WORD(i + 1);
  }

  ClearRows();
  for (WORD c = 0; c < FER_CHAIRS; ++c) {
    const int seat = Seat(c);
    if (seat < 0) continue;
    if (c == me) {
      // With an own count of zero the row stays empty, since the buffer may then hold the
      // partner's cards.
      if (m_counts[me] > 0) ShowOwnHand();
    } else if (c == partner && scene.partnerHand) {
      ShowPartnerHand();
    } else {
      m_view.handRows[seat].SetCardCount(m_counts[c]);
    }
  }
  ApplyRecords(r.records);
  if (m_tableCount > 0) {
    const int seat = Seat(r.wTableChair);
    // The scene gives the play to be beaten and its chair, so the other seats' played rows start
    // empty and the history has nothing to show yet.
    if (seat >= 0) m_view.playedRows[seat].SetCards(m_tableShown, m_tableCount);
  }
  if (!Lookon()) {
    for (tagFerButton* b : {&m_view.trustee, &m_view.sort, &m_view.flush, &m_view.trio, &m_view.front})
      b->enabled = true;
  }
  OwnHandRow().SetSelectable(!Lookon());
  OwnHandRow().SetShowFaces(OwnFaces());
  HideTurnButtons();
  // Comes after the table and the faces are set, since the buttons depend on both the selection
  // and the table count. The argument false leaves out the activation that a live turn brings.
  if (MyTurn()) ShowOwnTurn(false);
  StartPlayClock(m_currentPlayer, FER_ANSWER_SECONDS);
  m_view.baseScore = r.dwBaseScore;
  Redraw();
  return true;
}

// ---- clocks, timers and automatic play ----

bool CTableGameModel::OnGameClock(WORD chair, unsigned secondsLeft, unsigned id) {
  if (id == FER_CLOCK_PLAY) {
    // Ticks for another chair's clock and a watcher's ticks need no action here.
    if (chair != Me() || Lookon()) return true;
    if (secondsLeft == 0 || (m_trustee && secondsLeft < kTrusteeBelow)) {
      if (!m_trustee && m_frame.GetGameStatus() == FER_STATUS_PLAYING && MyTurn()) {
        // A short hand that cannot follow the table is no fault of the player's.
        if (m_counts[Me()] > 3 || m_counts[Me()] >= m_tableCount) {
          if (++m_timeOuts >= kTimeOutsBeforeTrustee) {
            m_timeOuts = 0;
            SwitchTrustee(true);
            m_frame.InsertSystemString(kTimeOutTrusteeText);
          }
        }
      }
      // Runs after the possible switch to trustee, so the turn that used up the last allowed
      // time-out is still played at once.
      AutomaticPlay();
      return secondsLeft > 0;
    }
    if (secondsLeft <= kWarnAt) m_frame.PlayGameSound("GAME_WARN");
    return true;
  }
  if (id == FER_CLOCK_CONTINUE) {
    if (Lookon()) return true;
    if (secondsLeft == 0 || (m_trustee && secondsLeft < kTrusteeBelow)) {
      OnStart();
      return false;
    }
    if (secondsLeft <= kWarnAt) m_frame.PlayGameSound("GAME_WARN");
    return true;
  }
  return false;
}

// Plays for the player: the selection when the rules let it answer, a pass on a table, and on
// an empty table the engine's lead. Nothing the rules refuse is ever sent.
void CTableGameModel::AutomaticPlay() {
  if (m_frame.GetGameStatus() != FER_STATUS_PLAYING || !MyTurn()) return;
  // A raised set that may be played goes out as the player's choice, even with the trustee on.
  // Otherwise cards on the table mean a pass, without a search for something that beats them.
  if (m_view.play.visible && m_view.play.enabled && IsSelectionPlayable()) {
    OnPlay();
    return;
  }
  if (m_tableCount > 0) {
    SendPass();
    return;
  }
  const WORD me = Me();
  tagFerPlay lead;
  if (m_counts[me] == 0 || !m_rules.SuggestPlay(m_ownHand, m_counts[me], nullptr, 0, lead)) return;
  // The suggested lead is raised and the button switched on because OnPlay reads its cards from
  // the row and checks the button. If the selection is refused there, nothing is sent.
  SelectOwn(lead.cards, lead.count);
  m_view.play.visible = true;
  m_view.play.enabled = IsSelectionPlayable();
  OnPlay();
}

void CTableGameModel::OnWindowTimer(unsigned id) {
  if (id == FER_TIMER_ROUND_PAUSE) {
    RoundPause();
  } else if (id == FER_TIMER_LAST_ROUND) {
    EndLastRound();
    // EndLastRound returns before its own stop when no last round is showing, so the timer is
    // stopped here for that case too.
    m_frame.KillWindowTimer(FER_TIMER_LAST_ROUND);
  }
}

}  // namespace ferrundo
