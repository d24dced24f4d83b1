/*
 * Drives one client's side of a Shengji table: server events and scene snapshots come in, m_view
 * is brought up to date for drawing, and the player's choices go out as requests through m_frame.
 * A hand moves from the animated deal through the calls, the burying of the bottom and the tricks
 * to the score, with the frame's game status telling the phases apart. Event handlers decode and
 * check a message before they touch the state, so a rejected one returns false with the hand as it
 * was. Trump suit and rank must reach m_rules before a hand is sorted or shown, since both the
 * order and the gaps depend on them. The two editions share this flow and part ways at the
 * Halvista() tests, chiefly over counter calls and calls after the bottom is buried.
 */
#include "cards/shengji/game/shengji_game.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace shengji {

using cards::CARD_BIG_JOKER;
using cards::CARD_GAP;
using cards::CARD_SMALL_JOKER;

namespace {

// Lengths of the per-chair game clocks, in seconds. OnGameClock compares the seconds left with the
// same constants to tell whether a clock has ticked yet, so a clock must be started with the
// constant that OnGameClock looks up for its id.
constexpr unsigned kPlaySeconds = 30;
constexpr unsigned kCallSeconds = 10;
constexpr unsigned kStartSeconds = 30;
constexpr unsigned kBurySeconds = 40;
constexpr unsigned kPostBottomSeconds = 5;
// From here to kEndDelayMs the values are milliseconds for window timers, not seconds for game
// clocks.
constexpr unsigned kHideBottomMs = 5000;
constexpr unsigned kDealMs = 400;
constexpr unsigned kLastTrickMs = 3000;
constexpr unsigned kThrowMs = 2000;
constexpr unsigned kEndDelayMs = 3000;
// The third play clock to run out switches trustee mode on; see PlayTimeOut.
constexpr WORD kTimeOutsBeforeTrustee = 3;
constexpr int kSpacingMin = 10;
constexpr int kSpacingMax = 25;
// One byte less than the request's field, so the text copied into a zeroed request keeps its
// terminator.
constexpr int kReasonChars = SHJ_REASON_SIZE - 1;

const char* const kOptionSection = "GameOption";
const char* const kSpacingKey = "CardSpace";
const char* const kDefaultReason = "此用户比较懒，没有填写任何离开理由";
const char* const kLeaveSentText = "离开请求已经发送，请耐心等待其他玩家回应。";
const char* const kTimeOutTrusteeText = "由于您多次超时，切换为“系统托管”模式";
const char* const kAutoBuryText = "限定的时间到了，系统为您自动埋底牌";

// A value outside 10 to 25 falls back to the default and is not moved to the nearer bound: 40
// gives SHJ_SPACING_DEFAULT, not 25.
int ClampSpacing(int spacing) { return spacing < kSpacingMin || spacing > kSpacingMax ? SHJ_SPACING_DEFAULT : spacing; }

// The length of at most `limit` bytes of GBK text that does not cut a double-byte character.
std::size_t GbkPrefix(const char* text, std::size_t limit) {
  // Looks at no more than limit + 1 bytes, so a field without a terminator is not read past its
  // end as long as it holds limit + 1 bytes.
  std::size_t n = strnlen(text, limit + 1);
  if (n > limit) n = limit;
  std::size_t keep = 0;
  for (std::size_t i = 0; i < n;) {
    // A byte from 0x81 up starts a two-byte character. With two such characters and a limit of 3,
    // the first ends at 2, the second would end at 4, and the loop stops with keep = 2.
    const std::size_t width = static_cast<unsigned char>(text[i]) >= 0x81 ? 2 : 1;
    if (i + width > n) break;
    i += width;
    keep = i;
  }
  return keep;
}

// Copies a name into a fixed 32-byte field. The zero fill supplies the terminator, and the limit
// is one less than the smaller of the two sizes: a 32-byte source gives at most 31 bytes, or 30 if
// byte 31 would be half a character.
void CopyName(char (&to)[32], const char* from, std::size_t fromSize) {
  std::memset(to, 0, sizeof(to));
  const std::size_t n = GbkPrefix(from, std::min(fromSize, sizeof(to)) - 1);
  std::memcpy(to, from, n);
}

// The joker shown beside a suit call: the big one for the red suits.
BYTE ColourJoker(BYTE card) {
  const BYTE suit = cards::CardSuit(card);
  return suit == cards::SUIT_DIAMONDS || suit == cards::SUIT_HEARTS ? CARD_BIG_JOKER : CARD_SMALL_JOKER;
}

// Turns a suit into its bit in the call bar mask. An unknown suit gives 0, which matches no
// enabled button, so OnCall drops it.
BYTE SuitBit(BYTE suit) {
  switch (suit) {
    case cards::SUIT_JOKER: return SHJ_CALL_JOKERS;
    case cards::SUIT_SPADES: return SHJ_CALL_SPADES;
    case cards::SUIT_HEARTS: return SHJ_CALL_HEARTS;
    case cards::SUIT_CLUBS: return SHJ_CALL_CLUBS;
    case cards::SUIT_DIAMONDS: return SHJ_CALL_DIAMONDS;
    default: return 0;
  }
}

// Whether `part` is held in `hand` (as a multiset).
bool Holds(const BYTE* hand, BYTE hn, const BYTE* part, BYTE pn) {
  if (pn > hn) return false;
  // RemoveCards alters the list it works on, so the test runs on a copy and the caller's hand
  // stays whole even when the answer is no. `hn` may not exceed SHJ_MAX_CARDS.
  BYTE copy[SHJ_MAX_CARDS];
  std::memcpy(copy, hand, hn);
  return CGameRules::RemoveCards(part, pn, copy, hn);
}

}  // namespace

CShengjiGame::CShengjiGame(EShjEdition edition, IKaldrisFrame& frame, IShjViewPort& view)
    : m_edition(edition), m_frame(frame), m_port(view), m_rules(edition) {
  // The seat rows always show faces because they carry cards that were called or played openly;
  // only the hand strip has a hidden state.
  for (auto& row : m_view.seatRows) {
    row.SetHorizontal(true);
    row.SetShowFaces(true);
    row.SetSpacing(17, 19, 0);
  }
  m_view.hand.SetSpacing(m_cardSpacing, 0, 20);
  ResetMembers();
}

// ---- frame slots ----

bool CShengjiGame::InitGameWindow() {
  // The stored profile value may be anything, so it goes through the same range check as a value
  // from the settings dialog.
  m_cardSpacing = ClampSpacing(m_frame.GetProfileInt(kOptionSection, kSpacingKey, SHJ_SPACING_DEFAULT));
  m_view.hand.SetSpacing(m_cardSpacing, 0, 20);
  Redraw();
  return true;
}

// Clears the game's own fields and nothing else: the view, the card spacing and the open leave
// requests stay. It makes no call to the frame, which lets the constructor use it.
void CShengjiGame::ResetMembers() {
  m_deckCount = 0;
  m_trumpSuit = SHJ_TRUMP_UNKNOWN;
  m_trumpRank = 0;
  std::memset(m_teamRanks, 0, sizeof(m_teamRanks));
  m_calledCard = m_callCopies = 0;
  m_caller = SHJ_NO_CHAIR;
  m_counterOpen = false;
  m_counterChair = SHJ_NO_CHAIR;
  m_postBottom = false;
  m_banker = m_current = SHJ_NO_CHAIR;
  m_lastTrickAuto = false;
  m_pointCount = 0;
  std::memset(m_pointCards, 0, sizeof(m_pointCards));
  m_throwPending = false;
  m_throwChair = SHJ_NO_CHAIR;
  m_throwCount = 0;
  std::memset(m_throwCards, 0, sizeof(m_throwCards));
  m_showingLastTrick = false;
  m_leader = SHJ_NO_CHAIR;
  std::memset(m_trickCounts, 0, sizeof(m_trickCounts));
  std::memset(m_trickCards, 0, sizeof(m_trickCards));
  m_bottomCount = 0;
  std::memset(m_bottom, 0, sizeof(m_bottom));
  m_handCount = 0;
  std::memset(m_hand, 0, sizeof(m_hand));
  m_trustee = false;
  m_timeOuts = 0;
  m_dealRemaining = m_dealtCount = m_dealCount = 0;
  std::memset(m_dealList, 0, sizeof(m_dealList));
  m_sentCount = 0;
  std::memset(m_sentCards, 0, sizeof(m_sentCards));
}

void CShengjiGame::ResetGameState() {
  ResetMembers();
  // A deal timer left running would still reach DealTick, which starts the call clock even when no
  // cards remain to be dealt.
  for (unsigned id : {SHJ_TIMER_HIDE_BOTTOM, SHJ_TIMER_DEAL, SHJ_TIMER_LAST_TRICK, SHJ_TIMER_THROW})
    m_frame.KillWindowTimer(id);
}

void CShengjiGame::ResetView() {
  // The strips carry settings such as spacing and direction that a fresh view state would lose.
  // They are saved, the whole state is replaced by a default one, and the strips are put back
  // without their cards.
  const cards::CCardStrip hand = m_view.hand;
  cards::CCardStrip rows[SHJ_SEATS];
  for (int s = 0; s < SHJ_SEATS; ++s) rows[s] = m_view.seatRows[s];
  m_view = tagShjViewState();
  m_view.hand = hand;
  m_view.hand.SetCards(nullptr, 0);
  m_view.hand.SetSelectable(false);
  m_view.hand.SetShowFaces(false);
  for (int s = 0; s < SHJ_SEATS; ++s) {
    m_view.seatRows[s] = rows[s];
    m_view.seatRows[s].SetCards(nullptr, 0);
  }
  // These buttons stay on screen between hands but start disabled; the scene and event handlers
  // enable them when they have something to act on.
  for (EShjButton b : {SHJ_BTN_SHOW_BOTTOM, SHJ_BTN_LEAVE, SHJ_BTN_LAST_TRICK, SHJ_BTN_TRUSTEE}) Show(b, true, false);
  Redraw();
}

// Lets the dialog edit a copy of the settings. If it returns false, nothing is applied or stored;
// otherwise the spacing is checked again before it is used and written to the profile.
void CShengjiGame::ApplyGameOptions() {
  tagShjSettings settings;
  settings.cardSpacing = m_cardSpacing;
  settings.sound = m_frame.IsEnableSound();
  settings.allowLookon = m_frame.IsAllowUserLookon();
  if (!m_port.RunSettingsDialog(settings)) return;
  m_cardSpacing = ClampSpacing(settings.cardSpacing);
  m_frame.EnableSound(settings.sound);
  m_view.hand.SetSpacing(m_cardSpacing, 0, 20);
  m_frame.AllowUserLookon(0, settings.allowLookon);
  m_frame.WriteProfileInt(kOptionSection, kSpacingKey, m_cardSpacing);
  Redraw();
}

void CShengjiGame::OnLookonToggled() {
  // The player's own hand always shows its faces; only a watcher's view depends on the right.
  m_view.hand.SetShowFaces(OwnFaces());
  if (Dealing()) {
    // While the deal runs, only the cards dealt so far may appear, although m_hand already holds
    // all of them. A copy is sorted so that the list DealTick works through stays untouched.
    BYTE dealt[SHJ_MAX_CARDS];
    std::memcpy(dealt, m_dealList, m_dealtCount);
    m_rules.SortHand(dealt, m_dealtCount);
    ShowHand(dealt, m_dealtCount);
  } else {
    ShowOwnHand();
  }
  EnableShowBottom();
  Redraw();
}

// ---- helpers ----

int CShengjiGame::Seat(WORD chair) const {
  // Maps a chair, as the server numbers them, to a seat on this screen. No chair and out-of-range
  // chairs give -1, which the callers use to skip drawing.
  if (chair >= SHJ_CHAIRS) return -1;
  const WORD seat = m_frame.SwitchViewChairID(chair);
  return seat < SHJ_SEATS ? int(seat) : -1;
}

WORD CShengjiGame::SeatOrNone(WORD chair) const {
  const int seat = Seat(chair);
  return seat < 0 ? SHJ_VIEW_NONE : WORD(seat);
}

cards::CCardStrip* CShengjiGame::SeatRow(WORD chair) {
  const int seat = Seat(chair);
  return seat < 0 ? nullptr : &m_view.seatRows[seat];
}

// Does nothing for a chair without a seat, so callers may pass a chair without testing it first.
void CShengjiGame::SetSeatRow(WORD chair, const BYTE* list, BYTE n) {
  if (cards::CCardStrip* row = SeatRow(chair)) row->SetCards(list, n);
}

void CShengjiGame::ClearSeatRows() {
  for (auto& row : m_view.seatRows) row.SetCards(nullptr, 0);
}

// A gap between suits, unless a watcher sees only backs (the gaps would tell the suits).
void CShengjiGame::ShowHand(const BYTE* list, BYTE n) {
  // Builds the strip for the hand, which is not the same as the hand: it can hold gap entries
  // between the cards. Anything read back from the strip therefore has to go through PickedCards.
  if (n == 0) {
    m_view.hand.SetCards(nullptr, 0);
    return;
  }
  const bool gaps = !Lookon() || m_frame.IsAllowLookon();
  BYTE shown[cards::CARD_STRIP_MAX];
  WORD count = 0;
  for (BYTE i = 0; i < n && count < cards::CARD_STRIP_MAX; ++i) {
    // Suits are compared as the rules see them under the current trump. Three cards with effective
    // suits A, A, B become four entries: two cards, a gap, one card. The count test writes a gap
    // only if the card after it still fits.
    if (gaps && i > 0 && m_rules.EffectiveSuit(list[i]) != m_rules.EffectiveSuit(list[i - 1]) &&
        count + 1 < cards::CARD_STRIP_MAX)
      shown[count++] = CARD_GAP;
    shown[count++] = list[i];
  }
  m_view.hand.SetCards(shown, count);
}

void CShengjiGame::ShowOwnHand() { ShowHand(m_hand, m_handCount); }

// The order comes from the trump in m_rules, so set that first and sort again whenever it changes.
void CShengjiGame::SortOwnHand() { m_rules.SortHand(m_hand, m_handCount); }

// Collects the raised cards from the strip into `out`, which needs room for SHJ_MAX_CARDS, and
// returns their number. Entries that are not valid cards, such as gaps, are left out.
BYTE CShengjiGame::PickedCards(BYTE* out) {
  BYTE picked[cards::CARD_STRIP_MAX];
  const WORD n = m_view.hand.GetShootCards(picked, cards::CARD_STRIP_MAX);
  BYTE count = 0;
  for (WORD i = 0; i < n && count < SHJ_MAX_CARDS; ++i)
    if (cards::IsValidCard(picked[i])) out[count++] = picked[i];
  return count;
}

// Teams go by the parity of the chair. For chair 3, own is 1, so slot 1 gets m_teamRanks[1] and
// slot 2 gets m_teamRanks[0]. Slot 0 is the trump rank; without a valid own chair, team 0 is
// listed first.
void CShengjiGame::SetRanks() {
  const WORD me = Me();
  const int own = me < SHJ_CHAIRS ? (me & 1) : 0;
  m_view.ranks[0] = m_trumpRank;
  m_view.ranks[1] = m_teamRanks[own];
  m_view.ranks[2] = m_teamRanks[1 - own];
}

// With no calling chair, the suit becomes 255 and the copies 0 whatever the other arguments say,
// so callers can clear the display with SHJ_NO_CHAIR.
void CShengjiGame::SetCallInfo(WORD chair, BYTE card, BYTE copies) {
  m_view.callSeat = SeatOrNone(chair);
  m_view.callSuit = chair < SHJ_CHAIRS ? cards::CardSuit(card) : BYTE(255);
  m_view.callCopies = chair < SHJ_CHAIRS ? copies : BYTE(0);
}

// Halvista's status pictures; RaVedor has none.
void CShengjiGame::SetMark(bool& mark, bool on) { mark = on && Halvista(); }

// Closes the bottom window, and with `empty` also forgets its cards. The timer is stopped too;
// otherwise one started for an earlier opening could close a window opened later.
void CShengjiGame::HideBottomWindow(bool empty) {
  m_frame.KillWindowTimer(SHJ_TIMER_HIDE_BOTTOM);
  m_view.bottomVisible = false;
  if (empty) {
    m_view.bottomCount = 0;
    std::memset(m_view.bottomCards, 0, sizeof(m_view.bottomCards));
  }
}

// The button needs a bottom in the game state, its cards in the view, and the right to see faces.
// It has to be worked out again whenever one of these changes, as OnLookonToggled does.
void CShengjiGame::EnableShowBottom() {
  Enable(SHJ_BTN_SHOW_BOTTOM, m_bottomCount != 0 && m_view.bottomCount != 0 && OwnFaces());
}

void CShengjiGame::ClearPointCards() {
  m_view.pointCount = 0;
  std::memset(m_view.pointCards, 0, sizeof(m_view.pointCards));
}

void CShengjiGame::SetupRules(BYTE decks, BYTE suit, BYTE rank) {
  m_rules.SetDeckCount(decks);
  m_rules.SetTrumpSuit(suit);
  m_rules.SetTrumpRank(rank);
}

// ---- dispatch ----

bool CShengjiGame::OnSubMessage(WORD sub, const void* data, WORD size) {
  // Events that do not belong to this edition are accepted and ignored, as are unknown ones in the
  // default branch. False is left for a handler that could not decode its message or found it at
  // odds with the state.
  if (!IsEditionEvent(m_edition, sub)) return true;
  switch (sub) {
    case SHJ_EVT_GAME_START: return OnGameStart(data, size);
    case SHJ_EVT_DEAL: return OnDeal(data, size);
    case SHJ_EVT_CALL: return OnCallEvent(data, size);
    case SHJ_EVT_BOTTOM: return OnBottom(data, size);
    case SHJ_EVT_PLAY_START: return OnPlayStart(data, size);
    case SHJ_EVT_PLAY: return OnPlayEvent(data, size);
    case SHJ_EVT_THROW_RESULT: return OnThrowResult(data, size);
    case SHJ_EVT_TRICK_END: return OnTrickEnd(data, size);
    case SHJ_EVT_GAME_END: return OnGameEnd(data, size);
    case SHJ_EVT_TRUSTEE: return OnTrusteeEvent(data, size);
    case SHJ_EVT_LEAVE_REQUEST: return OnLeaveRequest(data, size);
    case SHJ_EVT_LAST_TRICK: return OnLastTrickEvent(data, size);
    case SHJ_EVT_COUNTER_CHANCE: return OnCounterChance(data, size);
    case SHJ_EVT_TRUMP_FIXED: return OnTrumpFixed(data, size);
    case SHJ_EVT_COUNTER_CALL: return OnCounterCall(data, size);
    case SHJ_EVT_BOTTOM_BURIED: return OnBottomBuried(data, size);
    default: return true;
  }
}

bool CShengjiGame::OnSceneMessage(BYTE status, bool /*lookon: the frame's own flag is used*/, const void* data,
                                  WORD size) {
  // Each scene is a full snapshot for a client that joins in that phase. Unlike an unknown event,
  // an unknown status is refused, because there is no state to build from it.
  switch (status) {
    case SHJ_STATUS_FREE: return OnSceneFree(data, size);
    case SHJ_STATUS_CALLING: return OnSceneCalling(data, size);
    case SHJ_STATUS_BURYING: return OnSceneBurying(data, size);
    case SHJ_STATUS_PLAYING: return OnScenePlaying(data, size);
    default: return false;
  }
}

void CShengjiGame::OnViewMessage(unsigned message, unsigned wParam) {
  switch (message) {
    case UM_SHJ_START: OnStart(); break;
    case UM_SHJ_PLAY: OnPlay(); break;
    case UM_SHJ_PROMPT: OnPrompt(); break;
    case UM_SHJ_BURY: OnBury(); break;
    case UM_SHJ_SHOW_BOTTOM: OnShowBottom(); break;
    case UM_SHJ_LEAVE: OnLeave(); break;
    case UM_SHJ_LAST_TRICK: OnLastTrick(); break;
    case UM_SHJ_TRUSTEE: OnTrustee(wParam != 0); break;
    case UM_SHJ_CALL: OnCall(BYTE(wParam)); break;
    case UM_SHJ_CARD_PICKED: OnCardPicked(); break;
    case UM_SHJ_RIGHT_CLICK: OnRightClick(); break;
    case UM_SHJ_COUNTER_PICK: OnCounterPick(BYTE(wParam)); break;
    default: break;  // 0x40F among them: accepted and ignored
  }
}

// ---- the deal and the calls ----

bool CShengjiGame::OnGameStart(const void* data, WORD size) {
  tagShjGameStart r;
  // Decoding comes first, so a malformed message leaves the previous hand's state alone.
  if (!DecodeGameStart(data, size, r)) return false;
  // Nothing has been sent in the new hand yet; a leftover count would make OnPlayEvent give old
  // cards back to the hand.
  m_sentCount = 0;
  m_frame.SetGameStatus(SHJ_STATUS_CALLING);
  m_trumpSuit = SHJ_TRUMP_UNKNOWN;
  m_trumpRank = r.cbTrumpRank;
  m_deckCount = r.cbDeckCount;
  m_teamRanks[0] = r.cbTeamRanks[0];
  m_teamRanks[1] = r.cbTeamRanks[1];
  m_banker = r.wBanker;
  m_calledCard = m_callCopies = 0;
  m_counterOpen = m_postBottom = false;
  m_bottomCount = 0;
  std::memset(m_bottom, 0, sizeof(m_bottom));
  m_lastTrickAuto = false;
  m_pointCount = 0;
  std::memset(m_pointCards, 0, sizeof(m_pointCards));
  m_throwPending = m_showingLastTrick = false;
  m_throwChair = SHJ_NO_CHAIR;
  m_throwCount = 0;
  std::memset(m_trickCounts, 0, sizeof(m_trickCounts));
  std::memset(m_trickCards, 0, sizeof(m_trickCards));
  m_caller = m_counterChair = m_current = m_leader = SHJ_NO_CHAIR;
  // The trump suit is still unknown here, but the rank is already known, so the hand can be sorted
  // by it during the deal.
  SetupRules(m_deckCount, m_trumpSuit, m_trumpRank);

  m_view.gamePoints = SHJ_VIEW_NONE;
  ClearPointCards();
  SetCallInfo(SHJ_NO_CHAIR, 0, 0);
  Enable(SHJ_BTN_SHOW_BOTTOM, false);
  HideBottomWindow(true);
  SetRanks();
  m_view.bankerSeat = SeatOrNone(m_banker);
  // A watcher never passes through OnStart, which clears the player's table, so the old cards,
  // marks and score window are removed here.
  if (Lookon()) {
    m_view.hand.SetCards(nullptr, 0);
    ClearSeatRows();
    m_view.buryWaitMark = m_view.waitCounterMark = m_view.bottomTurnedMark = false;
    m_view.scoreVisible = false;
  } else {
    Enable(SHJ_BTN_LEAVE, true);
  }
  SetMark(m_view.waitCallMark, true);
  m_view.hand.SetShowFaces(OwnFaces());
  // The window is brought forward for a player who has to act, not for a watcher or for one in
  // trustee mode.
  if (!Lookon() && !m_trustee) m_frame.ActiveKaldris();
  m_frame.PlayGameSound("GAME_START");
  Redraw();
  return true;
}

// Stores the full hand at once; the animation that follows only reveals it. The call bar appears
// with nothing enabled and fills up as the cards arrive.
bool CShengjiGame::OnDeal(const void* data, WORD size) {
  tagShjDealEvent r;
  if (!DecodeDeal(data, size, r)) return false;
  m_handCount = r.cbCount;
  std::memset(m_hand, 0, sizeof(m_hand));
  std::memcpy(m_hand, r.cbCards, r.cbCount);
  if (!Lookon()) {
    m_view.callBarVisible = true;
    m_view.callBarMask = 0;
  }
  StartDealAnimation();
  if (!Lookon() && !m_trustee) m_frame.ActiveKaldris();
  Redraw();
  return true;
}

void CShengjiGame::StartDealAnimation() {
  // Copies the hand in the order it arrived. The front part, m_dealtCount long, is what has been
  // shown, and the rest waits for later ticks.
  std::memcpy(m_dealList, m_hand, sizeof(m_dealList));
  m_dealCount = m_handCount;
  m_dealRemaining = m_handCount;
  m_dealtCount = 0;
  m_frame.SetWindowTimer(SHJ_TIMER_DEAL, kDealMs);
}

// Reveals one card per tick. A hand of 25 cards takes 25 x 400 ms, or 10 seconds, and the call
// clock starts only in the tick that shows the last card.
void CShengjiGame::DealTick() {
  if (m_dealRemaining > 0) {
    // The card is read before the sort below, which may move it to another place in the list.
    const BYTE card = m_dealList[m_dealtCount];
    ++m_dealtCount;
    --m_dealRemaining;
    m_rules.SortHand(m_dealList, m_dealtCount);
    ShowHand(m_dealList, m_dealtCount);
    // The bar is worked out again only for a joker or a card of the trump rank.
    if (cards::IsJoker(card) || cards::CardFace(card) == m_trumpRank) UpdateCallBar();
    m_frame.PlayGameSound("DISPATCH_CARD");
  }
  // Not an else branch: the tick that deals the last card also ends the deal, and an empty hand
  // ends it on the first tick.
  if (m_dealRemaining == 0) {
    m_frame.KillWindowTimer(SHJ_TIMER_DEAL);
    if (Me() < SHJ_CHAIRS) m_frame.SetGameTimer(Me(), SHJ_CLOCK_CALL, kCallSeconds);
    SortOwnHand();
    ShowOwnHand();
    m_view.hand.SetSelectable(!Lookon());
    if (!Lookon() && !m_trustee) m_frame.ActiveKaldris();
  }
  Redraw();
}

// Ends the deal at once when the game moves on before the animation is done. Counting all cards as
// dealt keeps later call checks complete. It sorts by the trump in m_rules, so a handler that
// brings a new trump must set it first. It does nothing once the deal is over, and it starts no
// call clock.
void CShengjiGame::FinishDealAnimation() {
  if (m_dealRemaining == 0) return;
  m_frame.KillWindowTimer(SHJ_TIMER_DEAL);
  m_dealRemaining = 0;
  m_dealtCount = m_dealCount;
  SortOwnHand();
  ShowOwnHand();
  m_view.hand.SetSelectable(!Lookon());
}

void CShengjiGame::UpdateCallBar() {
  if (Lookon()) return;
  const BYTE status = m_frame.GetGameStatus();
  // Calls are possible in the calling phase, and in Halvista also while the bottom is being
  // buried. In other phases the mask keeps its value.
  if (status != SHJ_STATUS_CALLING && (status != SHJ_STATUS_BURYING || !Halvista())) return;
  const WORD me = Me();
  if (me >= SHJ_CHAIRS) return;
  tagShjCallState s{};
  s.trumpRank = m_trumpRank;
  s.ownRank = m_teamRanks[me & 1];
  s.otherRank = m_teamRanks[1 - (me & 1)];
  s.calledCard = m_calledCard;
  s.callCopies = m_callCopies;
  s.hasCaller = m_caller != SHJ_NO_CHAIR;
  s.localIsCaller = m_caller == me;
  s.counterOpen = m_counterOpen;
  s.localCounterTeam = SameTeam(me, m_counterChair);
  // Only the dealt part of the list counts, so the bar cannot offer a call on a card the player
  // has not been shown yet.
  m_view.callBarMask = CallBarMask(m_edition, s, m_dealList, m_dealtCount);
}

void CShengjiGame::ShowCallAtSeat(WORD chair, BYTE card, BYTE copies, bool colourJoker) {
  // One place more than the number of decks, for the joker that may stand in front. In Halvista a
  // call with two hearts gives three entries: the big joker and the two cards.
  BYTE row[SHJ_MAX_DECKS + 1];
  BYTE n = 0;
  if (colourJoker && Halvista() && !cards::IsJoker(card)) row[n++] = ColourJoker(card);
  for (BYTE i = 0; i < copies && i < SHJ_MAX_DECKS; ++i) row[n++] = card;
  SetSeatRow(chair, row, n);
  SetCallInfo(chair, card, copies);
}

bool CShengjiGame::OnCallEvent(const void* data, WORD size) {
  tagShjCall r;
  if (!DecodeCall(data, size, r)) return false;
  // A suit call shows cards of the trump rank.
  if (!cards::IsJoker(r.cbCard) && cards::CardFace(r.cbCard) != m_trumpRank) return false;
  // Only the latest call lies on the table. A caller who raises their own call needs no clearing,
  // since ShowCallAtSeat replaces the row.
  if (m_caller != SHJ_NO_CHAIR && m_caller != r.wChair) SetSeatRow(m_caller, nullptr, 0);
  // The call is only noted here; m_trumpSuit and the rules keep their value until a later event
  // settles the trump.
  m_calledCard = r.cbCard;
  m_callCopies = r.cbCopies;
  m_caller = r.wChair;
  ShowCallAtSeat(r.wChair, r.cbCard, r.cbCopies, true);
  SetMark(m_view.waitCallMark, false);
  SetMark(m_view.waitCounterMark, true);
  m_frame.PlayGameSound("CALL_CARD");
  UpdateCallBar();
  Redraw();
  return true;
}

// Opens the round of counter calls for the team of the given chair. The two counter fields must be
// set before UpdateCallBar, which passes them to the mask calculation.
bool CShengjiGame::OnCounterChance(const void* data, WORD size) {
  WORD chair;
  if (!DecodeCounterChance(data, size, chair)) return false;
  m_counterOpen = true;
  m_counterChair = chair;
  SetMark(m_view.waitCallMark, true);
  SetMark(m_view.waitCounterMark, false);
  m_view.callBarMask = 0;
  const WORD me = Me();
  // A member of the asked team who is not the banker gets the call bar and a clock of their own.
  if (!Lookon() && me < SHJ_CHAIRS && me != m_banker && SameTeam(me, chair)) {
    m_view.callBarVisible = true;
    UpdateCallBar();
    m_frame.SetGameTimer(me, SHJ_CLOCK_CALL, kCallSeconds);
  } else if (!SameTeam(me, chair) && !OnBankerTeam(me)) {
    m_frame.SetGameTimer(chair, SHJ_CLOCK_CALL, kCallSeconds);
  }
  Redraw();
  return true;
}

bool CShengjiGame::OnTrumpFixed(const void* data, WORD size) {
  tagShjTrumpFixed r;
  if (!DecodeTrumpFixed(data, size, r)) return false;
  m_frame.KillGameTimer(SHJ_CLOCK_CALL);
  m_counterOpen = false;
  m_counterChair = SHJ_NO_CHAIR;
  m_banker = r.wBanker;
  // The suit is taken from the called card itself, so a joker call makes the joker suit the trump
  // suit.
  m_trumpSuit = cards::CardSuit(r.cbCard);
  m_trumpRank = r.cbTrumpRank;
  m_caller = r.wCaller;
  m_callCopies = r.cbCopies;
  m_teamRanks[0] = r.cbTeamRanks[0];
  m_teamRanks[1] = r.cbTeamRanks[1];
  // A joker call stays a joker call: suit 0x40 with a face would be no card at all.
  m_calledCard = cards::IsJoker(r.cbCard) ? r.cbCard : BYTE(m_trumpSuit | m_trumpRank);
  m_rules.SetTrumpRank(m_trumpRank);
  m_rules.SetTrumpSuit(m_trumpSuit);
  // While cards are still being dealt, the hand may not be shown whole. The next DealTick sorts
  // with the new trump anyway.
  if (!Dealing()) {
    SortOwnHand();
    ShowOwnHand();
  }
  SetRanks();
  m_view.bankerSeat = SeatOrNone(m_banker);
  // The colour joker stands beside the card only if the card has the trump rank.
  ShowCallAtSeat(r.wCaller, r.cbCard, r.cbCopies, cards::CardFace(r.cbCard) == m_trumpRank);
  SetMark(m_view.waitCallMark, false);
  m_view.callBarMask = 0;
  // The slot counts from 1, and 0 means that no bottom card decided the trump. Slot 3 puts the
  // card at index 2 and leaves the other places zero, so the window shows which bottom card was
  // turned.
  if (r.cbBottomSlot >= 1) {
    m_view.bottomCount = SHJ_BOTTOM_MAX;
    std::memset(m_view.bottomCards, 0, sizeof(m_view.bottomCards));
    m_view.bottomCards[r.cbBottomSlot - 1] = r.cbCard;
    m_view.bottomVisible = true;
    SetMark(m_view.bottomTurnedMark, true);
  } else {
    SetMark(m_view.waitCounterMark, true);
  }
  Redraw();
  return true;
}

// A counter call takes effect at once: unlike OnCallEvent, it changes the trump suit in the rules,
// and with it the order of the hand.
bool CShengjiGame::OnCounterCall(const void* data, WORD size) {
  tagShjCounterCall r;
  if (!DecodeCounterCall(data, size, r)) return false;
  if (m_caller != SHJ_NO_CHAIR && m_caller != r.wChair) SetSeatRow(m_caller, nullptr, 0);
  m_caller = r.wChair;
  m_calledCard = r.cbCard;
  m_callCopies = r.cbCopies;
  m_trumpSuit = cards::CardSuit(r.cbCard);
  m_rules.SetTrumpSuit(m_trumpSuit);
  ShowCallAtSeat(r.wChair, r.cbCard, r.cbCopies, true);
  if (!Lookon()) {
    // Showing the hand again replaces the strip, and the new trump may reorder the cards. The
    // raised cards are therefore remembered by value and raised again, so the player's selection
    // survives.
    BYTE picked[SHJ_MAX_CARDS];
    const BYTE n = PickedCards(picked);
    SortOwnHand();
    ShowOwnHand();
    m_view.hand.SetShootCards(picked, n);
  }
  m_frame.PlayGameSound("CALL_CARD");
  // The caller waits for the others. Everyone else gets a fresh bar, and after the burying also a
  // full new five-second clock to answer this call.
  if (!Lookon() && !IsMe(r.wChair)) {
    if (m_postBottom && Me() < SHJ_CHAIRS) m_frame.SetGameTimer(Me(), SHJ_CLOCK_POST_BOTTOM, kPostBottomSeconds);
    UpdateCallBar();
  }
  Redraw();
  return true;
}

// Chooses the request by phase: an open counter round comes first, then the normal calling phase,
// and otherwise a call after the bottom. Only the last one stops its clock here.
void CShengjiGame::SendCall(BYTE card, BYTE count) {
  tagShjCallCard req = {card, count};
  // Clearing the mask blocks a second call until an event works the bar out again.
  m_view.callBarMask = 0;
  if (m_counterOpen) {
    m_frame.SendData(SHJ_REQ_COUNTER_CALL, &req, sizeof(req));
  } else if (m_frame.GetGameStatus() == SHJ_STATUS_CALLING) {
    m_frame.SendData(SHJ_REQ_CALL, &req, sizeof(req));
  } else {
    m_frame.KillGameTimer(SHJ_CLOCK_POST_BOTTOM);
    m_frame.SendData(SHJ_REQ_POST_BOTTOM_CALL, &req, sizeof(req));
  }
}

void CShengjiGame::OnCall(BYTE suit) {
  // Only a button the call bar has enabled calls; the bar is the player's own.
  if (Lookon() || Me() >= SHJ_CHAIRS || !m_view.callBarVisible || (m_view.callBarMask & SuitBit(suit)) == 0) return;
  const BYTE status = m_frame.GetGameStatus();
  // After the calling phase a call is accepted only in Halvista, and only once OnBottomBuried or a
  // scene has opened the round after the burying.
  const bool postBottom = Halvista() && status == SHJ_STATUS_BURYING && m_postBottom;
  if (status != SHJ_STATUS_CALLING && !postBottom) return;
  const WORD me = Me();
  tagShjCallState s{};
  s.trumpRank = m_trumpRank;
  s.ownRank = m_teamRanks[me & 1];
  s.otherRank = m_teamRanks[1 - (me & 1)];
  s.calledCard = m_calledCard;
  s.callCopies = m_callCopies;
  s.hasCaller = m_caller != SHJ_NO_CHAIR;
  s.localIsCaller = m_caller == me;
  s.counterOpen = m_counterOpen;
  s.localCounterTeam = SameTeam(me, m_counterChair);
  const tagShjCallChoice choice = ChooseCall(m_edition, s, suit, m_dealList, m_dealtCount);
  // Two cards are possible, so the player has to choose; nothing is sent until OnCounterPick gets
  // the choice.
  if (choice.action == EShjCallAction::Chooser) {
    m_view.chooserVisible = true;
    m_view.chooserCards[0] = choice.choices[0];
    m_view.chooserCards[1] = choice.choices[1];
  } else if (choice.action == EShjCallAction::Call) {
    SendCall(choice.card, choice.count);
  }
  Redraw();
}

void CShengjiGame::OnCounterPick(BYTE card) {
  if (Lookon() || !m_counterOpen || !SameTeam(Me(), m_counterChair)) return;
  // Only one of the two cards the chooser offers.
  if (!m_view.chooserVisible || (card != m_view.chooserCards[0] && card != m_view.chooserCards[1])) return;
  // The counter call uses as many copies as the player holds: with both copies of the card in
  // hand, the request says 2.
  const BYTE count = CountCopies(card, m_dealList, m_dealtCount);
  if (count == 0) return;
  m_view.chooserVisible = false;
  tagShjCallCard req = {card, count};
  m_view.callBarMask = 0;
  m_frame.SendData(SHJ_REQ_COUNTER_CALL, &req, sizeof(req));
  Redraw();
}

// ---- the bottom ----

bool CShengjiGame::OnBottom(const void* data, WORD size) {
  tagShjBottom r;
  if (!DecodeBottom(data, size, r)) return false;
  // The first card stands for the whole bottom: if it is face down, the message carries no real
  // cards.
  const bool hidden = r.cbCards[0] == cards::CARD_FACE_DOWN;
  // The burying chair takes the bottom into its hand: real cards, and room for them. A watcher
  // told the bottom face down only waits with the others.
  if (IsMe(r.wCurrent) && !Lookon() && hidden) return false;
  const bool mine = IsMe(r.wCurrent) && !hidden;
  if (mine && m_handCount + r.cbCount > SHJ_MAX_CARDS) return false;
  m_view.chooserVisible = false;
  m_trumpSuit = r.cbTrumpSuit;
  m_banker = r.wBanker;
  m_current = r.wCurrent;
  m_counterOpen = false;
  m_counterChair = SHJ_NO_CHAIR;
  m_frame.SetGameStatus(SHJ_STATUS_BURYING);
  m_rules.SetTrumpSuit(m_trumpSuit);
  m_view.bankerSeat = SeatOrNone(m_banker);
  // Runs after the new trump is in the rules, because it sorts, and before the bottom joins the
  // hand.
  FinishDealAnimation();
  SetMark(m_view.waitCounterMark, false);
  if (mine) {
    m_bottomCount = r.cbCount;
    std::memcpy(m_bottom, r.cbCards, sizeof(m_bottom));
    // The bottom is added to the hand, and m_bottom keeps its own copy. The copy gives the number
    // of cards to bury and serves BuryAsReceived if the time runs out.
    std::memcpy(m_hand + m_handCount, r.cbCards, r.cbCount);
    m_handCount = BYTE(m_handCount + r.cbCount);
    SortOwnHand();
    ShowOwnHand();
    if (Lookon()) {
      m_view.buryWaitMark = true;
    } else {
      if (!m_trustee) m_frame.ActiveKaldris();
      Show(SHJ_BTN_BURY, true, true);
      m_view.hand.SetSelectable(true);
      // The received cards start out raised, so a press on the button without further picking
      // buries the same cards again.
      m_view.hand.SetShootCards(m_bottom, m_bottomCount);
    }
  } else {
    m_view.buryWaitMark = true;
    SortOwnHand();
    ShowOwnHand();
  }
  m_frame.SetGameTimer(m_current, SHJ_CLOCK_BURY, kBurySeconds);
  // In Halvista the call stays on the table, as it can still be countered, and players other than
  // the caller get their bar refreshed. In the other edition the calling is over and the caller's
  // row is cleared.
  if (Halvista()) {
    if (!Lookon() && !IsMe(m_caller)) UpdateCallBar();
  } else if (m_caller != SHJ_NO_CHAIR) {
    SetSeatRow(m_caller, nullptr, 0);
  }
  Redraw();
  return true;
}

// Calls after the bottom count the cards held, not the ones buried.
void CShengjiGame::DealListFromHand() {
  // UpdateCallBar and OnCall read this list rather than m_hand, so it must be refreshed after
  // cards leave the hand.
  std::memset(m_dealList, 0, sizeof(m_dealList));
  std::memcpy(m_dealList, m_hand, m_handCount);
  m_dealCount = m_dealtCount = m_handCount;
  m_dealRemaining = 0;
}

void CShengjiGame::BuryPicked() {
  BYTE picked[SHJ_MAX_CARDS];
  const BYTE n = PickedCards(picked);
  // The bottom goes back whole: as many cards as it had, all from the hand.
  if (n != m_bottomCount || n == 0 || !Holds(m_hand, m_handCount, picked, n)) return;
  // The cards leave the hand before the server answers. OnBottomBuried therefore removes them only
  // from a watcher's copy, not from the player's own hand.
  CGameRules::RemoveCards(picked, n, m_hand, m_handCount);
  m_handCount = BYTE(m_handCount - n);
  std::memset(m_hand + m_handCount, 0, SHJ_MAX_CARDS - m_handCount);
  DealListFromHand();
  m_frame.KillGameTimer(SHJ_CLOCK_BURY);
  Show(SHJ_BTN_BURY, false, false);
  ShowOwnHand();
  m_view.callBarMask = 0;
  tagShjBuryBottom req = {};
  req.cbCount = n;
  std::memcpy(req.cbCards, picked, n);
  m_frame.SendData(SHJ_REQ_BURY_BOTTOM, &req, sizeof(req));
}

void CShengjiGame::OnBury() {
  // A right click also ends up here, so the button's state is checked again and not taken for
  // granted.
  const tagShjButton& bury = m_view.Button(SHJ_BTN_BURY);
  if (Lookon() || !bury.visible || !bury.enabled) return;
  BuryPicked();
  Redraw();
}

// The bury clock ran out: the bottom as it came is buried again.
void CShengjiGame::BuryAsReceived() {
  // The player may have changed the selection but not the hand, so the original bottom should
  // still be there; if it is not, nothing is sent.
  if (m_bottomCount == 0 || !Holds(m_hand, m_handCount, m_bottom, m_bottomCount)) return;
  if (Halvista()) {
    // Raising the original cards lets BuryPicked do the rest, including clearing the call bar. The
    // other edition does the same steps directly and leaves the selection out of it.
    m_view.hand.SetShootCards(m_bottom, m_bottomCount);
    BuryPicked();
  } else {
    CGameRules::RemoveCards(m_bottom, m_bottomCount, m_hand, m_handCount);
    m_handCount = BYTE(m_handCount - m_bottomCount);
    std::memset(m_hand + m_handCount, 0, SHJ_MAX_CARDS - m_handCount);
    DealListFromHand();
    Show(SHJ_BTN_BURY, false, false);
    ShowOwnHand();
    tagShjBuryBottom req = {};
    req.cbCount = m_bottomCount;
    std::memcpy(req.cbCards, m_bottom, m_bottomCount);
    m_frame.SendData(SHJ_REQ_BURY_BOTTOM, &req, sizeof(req));
  }
  // A player in trustee mode expects the automatic burying, so the notice is written only for one
  // who let the time run out.
  if (!m_trustee) m_frame.InsertSystemString(kAutoBuryText);
}

bool CShengjiGame::OnBottomBuried(const void* data, WORD size) {
  tagShjBottomBuried r;
  if (!DecodeBottomBuried(data, size, r)) return false;
  // Someone watching the burying chair sees that player's hand, which must lose the buried cards
  // too. The check below comes before any state is changed.
  const bool watchingBanker = Lookon() && r.cbCount != 0 && IsMe(m_current);
  const bool real = r.cbCount != 0 && r.cbCards[0] != cards::CARD_FACE_DOWN;
  if (watchingBanker && (!real || !Holds(m_hand, m_handCount, r.cbCards, r.cbCount))) return false;
  m_bottomCount = r.cbCount;
  std::memset(m_bottom, 0, sizeof(m_bottom));
  std::memcpy(m_bottom, r.cbCards, r.cbCount);
  // From here on OnCall and OnCounterCall treat calls as calls after the bottom.
  m_postBottom = true;
  HideBottomWindow(false);
  SetMark(m_view.bottomTurnedMark, false);
  m_view.buryWaitMark = false;
  SetMark(m_view.waitCounterMark, true);
  if (watchingBanker) {
    CGameRules::RemoveCards(r.cbCards, r.cbCount, m_hand, m_handCount);
    m_handCount = BYTE(m_handCount - r.cbCount);
    ShowOwnHand();
  }
  // A face-down bottom leaves the view's cards as they are, so its backs never become something to
  // show.
  if (real) {
    m_view.bottomCount = r.cbCount;
    std::memset(m_view.bottomCards, 0, sizeof(m_view.bottomCards));
    std::memcpy(m_view.bottomCards, r.cbCards, r.cbCount);
    EnableShowBottom();
  }
  if (!Lookon()) {
    UpdateCallBar();
    if (Me() < SHJ_CHAIRS) m_frame.SetGameTimer(Me(), SHJ_CLOCK_POST_BOTTOM, kPostBottomSeconds);
  }
  Redraw();
  return true;
}

// Works as a toggle. An open window can be closed even if the button is disabled, while opening
// needs it enabled; the window then closes by itself after five seconds.
void CShengjiGame::OnShowBottom() {
  if (m_view.bottomVisible) {
    HideBottomWindow(false);
  } else if (m_view.Button(SHJ_BTN_SHOW_BOTTOM).enabled) {
    m_view.bottomVisible = true;
    m_frame.SetWindowTimer(SHJ_TIMER_HIDE_BOTTOM, kHideBottomMs);
  }
  Redraw();
}

// ---- play ----

bool CShengjiGame::OnPlayStart(const void* data, WORD size) {
  tagShjPlayStartEvent r;
  if (!DecodePlayStart(m_edition, data, size, r)) return false;
  const bool real = r.cbBottomCount != 0 && r.cbBottom[0] != cards::CARD_FACE_DOWN;
  // Outside Halvista the buried cards arrive with this event, so a watcher's copy of the banker's
  // hand gives them up here. In Halvista OnBottomBuried has already done that.
  const bool watchingBanker = !Halvista() && Lookon() && IsMe(m_banker) && real;
  if (watchingBanker && !Holds(m_hand, m_handCount, r.cbBottom, r.cbBottomCount)) return false;
  // The first player is also the leader. CanPlaySelection and OnPrompt rely on m_leader to tell a
  // lead from a follow.
  m_current = m_leader = r.wCurrent;
  FinishDealAnimation();
  if (Halvista()) {
    HideBottomWindow(false);
    m_view.callBarVisible = false;
    m_view.callBarMask = 0;
    ClearSeatRows();
    SetMark(m_view.bottomTurnedMark, false);
    SetMark(m_view.waitCounterMark, false);
  } else {
    m_bottomCount = r.cbBottomCount;
    std::memcpy(m_bottom, r.cbBottom, sizeof(m_bottom));
    if (watchingBanker) {
      CGameRules::RemoveCards(r.cbBottom, r.cbBottomCount, m_hand, m_handCount);
      m_handCount = BYTE(m_handCount - r.cbBottomCount);
      ShowOwnHand();
    }
    if (real) {
      m_view.bottomCount = r.cbBottomCount;
      std::memcpy(m_view.bottomCards, r.cbBottom, sizeof(m_view.bottomCards));
      EnableShowBottom();
    }
  }
  m_postBottom = false;
  m_frame.SetGameStatus(SHJ_STATUS_PLAYING);
  m_view.gamePoints = 0;
  m_view.buryWaitMark = false;
  m_view.hand.SetSelectable(!Lookon());
  if (MyTurn(m_current)) {
    if (!m_trustee) m_frame.ActiveKaldris();
    // The play button appears disabled and is enabled once the raised cards form a legal play; the
    // prompt button works from the start.
    Show(SHJ_BTN_PLAY, true, false);
    Show(SHJ_BTN_PROMPT, true, true);
  }
  m_frame.SetGameTimer(m_current, SHJ_CLOCK_PLAY, kPlaySeconds);
  m_frame.PlayGameSound("GAME_START");
  Redraw();
  return true;
}

bool CShengjiGame::CanPlaySelection() {
  // A visible play button doubles as the sign that the player may act now, so PlayPicked must ask
  // before it hides the button.
  if (!m_view.Button(SHJ_BTN_PLAY).visible) return false;
  BYTE picked[SHJ_MAX_CARDS];
  const BYTE n = PickedCards(picked);
  if (n == 0 || !Holds(m_hand, m_handCount, picked, n)) return false;
  m_rules.SortHand(picked, n);
  // The leader may play anything the rules can classify. The others are measured against the
  // leader's cards in slot 0 and against their whole hand, which decides what they are obliged to
  // follow with.
  if (IsMe(m_leader)) return m_rules.ClassifyPlay(picked, n) != SHJ_PLAY_INVALID;
  if (m_leader >= SHJ_CHAIRS) return false;
  return m_rules.IsLegalFollow(picked, n, m_trickCards[m_leader][0], m_trickCounts[m_leader][0], m_hand, m_handCount);
}

void CShengjiGame::UpdateCurrentButtons() {
  if (!MyTurn(m_current)) return;
  if (!m_trustee) m_frame.ActiveKaldris();
  Show(SHJ_BTN_PLAY, true, false);
  Show(SHJ_BTN_PROMPT, true, true);
  // Cards raised while waiting may already be a legal play, so the button is settled at once and
  // not only at the next pick.
  Enable(SHJ_BTN_PLAY, CanPlaySelection());
}

void CShengjiGame::PlayPicked() {
  const tagShjButton& play = m_view.Button(SHJ_BTN_PLAY);
  if (Lookon() || !play.visible || !play.enabled || !CanPlaySelection()) return;
  tagShjPlayReq req = {};
  req.cbCount = PickedCards(req.cbCards);
  m_rules.SortHand(req.cbCards, req.cbCount);
  m_frame.KillGameTimer(SHJ_CLOCK_PLAY);
  // The turn ends locally without waiting for the server, which keeps a second play from going out
  // before the next event names the current chair.
  m_current = SHJ_NO_CHAIR;
  Show(SHJ_BTN_PLAY, false, false);
  Show(SHJ_BTN_PROMPT, false, m_view.Button(SHJ_BTN_PROMPT).enabled);
  const int own = Seat(Me());
  // The player's lead opens a new trick, so the other rows are emptied while the cards of the old
  // trick are still in them.
  if (IsMe(m_leader))
    for (int s = 0; s < SHJ_SEATS; ++s)
      if (s != own) m_view.seatRows[s].SetCards(nullptr, 0);
  // Sends only the used part of the request, the count byte and the cards: three cards make 4
  // bytes.
  m_frame.SendData(SHJ_REQ_PLAY, &req, WORD(1 + req.cbCount));
  // Remembers what was asked for. OnPlayEvent compares it with what the server reports and puts
  // the hand right if they differ.
  m_sentCount = req.cbCount;
  std::memcpy(m_sentCards, req.cbCards, sizeof(m_sentCards));
  m_frame.PlayGameSound("OUT_CARD");
  SetSeatRow(Me(), req.cbCards, req.cbCount);
  CGameRules::RemoveCards(req.cbCards, req.cbCount, m_hand, m_handCount);
  m_handCount = BYTE(m_handCount - req.cbCount);
  std::memset(m_hand + m_handCount, 0, SHJ_MAX_CARDS - m_handCount);
  ShowOwnHand();
}

void CShengjiGame::OnPlay() {
  PlayPicked();
  Redraw();
}

void CShengjiGame::OnPrompt() {
  if (!MyTurn(m_current) || m_leader >= SHJ_CHAIRS) return;
  // A lead is announced with a count of 0. This matters because slot 0 still holds the leader's
  // cards from the finished trick until the next play rotates them away.
  const BYTE leadCount = m_leader == m_current ? 0 : m_trickCounts[m_leader][0];
  tagShjSuggestion out = {};
  m_rules.SuggestPlay(m_hand, m_handCount, m_trickCards[m_leader][0], leadCount, &out);
  m_view.hand.SetShootCards(out.cards, out.count);
  Enable(SHJ_BTN_PLAY, CanPlaySelection());
  Redraw();
}

// OnPrompt raises a suggestion and enables the play button if it is legal; PlayPicked then sends
// it. When it is not the player's turn, the first step does nothing and the hidden button stops
// the second.
void CShengjiGame::AutoPlay() {
  OnPrompt();
  PlayPicked();
  Redraw();
}

void CShengjiGame::OnCardPicked() {
  const BYTE status = m_frame.GetGameStatus();
  if (status == SHJ_STATUS_BURYING) {
    if (!Lookon() && IsMe(m_current)) {
      BYTE picked[SHJ_MAX_CARDS];
      // Only the number is compared here; whether the hand really holds the cards is checked in
      // BuryPicked.
      Enable(SHJ_BTN_BURY, PickedCards(picked) == m_bottomCount);
    }
  } else if (status == SHJ_STATUS_PLAYING) {
    Enable(SHJ_BTN_PLAY, CanPlaySelection());
  }
  Redraw();
}

void CShengjiGame::OnRightClick() {
  const BYTE status = m_frame.GetGameStatus();
  if (status == SHJ_STATUS_BURYING) {
    OnBury();
  } else if (status == SHJ_STATUS_PLAYING) {
    OnPlay();
  }
}

// Lowers all raised cards. Both buttons are disabled with them, as neither has a selection left to
// work on.
void CShengjiGame::OnViewDoubleClick() {
  Enable(SHJ_BTN_PLAY, false);
  Enable(SHJ_BTN_BURY, false);
  m_view.hand.SetShootCards(nullptr, 0);
  Redraw();
}

// The current tricks become the last ones.
void CShengjiGame::RotateTricks() {
  // Slot 0 holds the current trick and slot 1 the one before it. The older trick is overwritten,
  // so only one can be looked back at.
  for (WORD c = 0; c < SHJ_CHAIRS; ++c) {
    m_trickCounts[c][1] = m_trickCounts[c][0];
    std::memcpy(m_trickCards[c][1], m_trickCards[c][0], SHJ_MAX_CARDS);
    m_trickCounts[c][0] = 0;
    std::memset(m_trickCards[c][0], 0, SHJ_MAX_CARDS);
  }
}

bool CShengjiGame::OnPlayEvent(const void* data, WORD size) {
  tagShjPlayEvent r;
  if (!DecodePlay(data, size, r)) return false;
  const WORD chair = r.head.wChair;
  const BYTE n = r.head.cbCount;
  const bool watched = Lookon() && IsMe(chair);
  // A watcher's shown hand gives up what the watched player played: it must hold it.
  if (watched && !Holds(m_hand, m_handCount, r.cbCards, n)) return false;
  // The server played for the own chair otherwise than the client asked (or without asking):
  // the hand takes back what was sent and gives up what was played, which it must hold.
  const bool own = !Lookon() && IsMe(chair);
  // The corrected hand is built in a local copy and stored only further down, so a report that
  // does not fit the hand is refused with m_hand untouched.
  BYTE repaired[SHJ_MAX_CARDS];
  BYTE repairedCount = m_handCount;
  bool repair = false;
  if (own) {
    BYTE sent[SHJ_MAX_CARDS], told[SHJ_MAX_CARDS];
    std::memcpy(sent, m_sentCards, SHJ_MAX_CARDS);
    std::memcpy(told, r.cbCards, n);
    // Both lists are sorted so that only the cards count and not their order: sent 5, 7, 5 and
    // told 7, 5, 5 are the same play.
    std::sort(sent, sent + m_sentCount);
    std::sort(told, told + n);
    // The sizes are compared first. If nothing was sent, the count is 0, and any play reported for
    // this chair leads to a repair.
    repair = m_sentCount != n || !std::equal(told, told + n, sent);
    if (repair) {
      // With 10 cards in hand, 2 sent and 3 different ones played, the copy grows to 12 and ends
      // at 9. The sum must fit the array before the sent cards are appended.
      if (m_handCount + m_sentCount > SHJ_MAX_CARDS) return false;
      std::memcpy(repaired, m_hand, m_handCount);
      std::memcpy(repaired + m_handCount, m_sentCards, m_sentCount);
      repairedCount = BYTE(m_handCount + m_sentCount);
      if (!CGameRules::RemoveCards(r.cbCards, n, repaired, repairedCount)) return false;
      repairedCount = BYTE(repairedCount - n);
    }
    // The request is answered, so a later event must not give these cards back again.
    m_sentCount = 0;
  }
  // Comes before the rows are touched, because it puts the standing cards of a pending throw into
  // the thrower's row and would otherwise cover the new play.
  EndThrowView();
  m_frame.KillGameTimer(SHJ_CLOCK_PLAY);
  FinishDealAnimation();
  // The player's own cards were already laid down by PlayPicked; rows and sound are handled here
  // for plays made by others or seen by a watcher.
  const bool other = Lookon() || !IsMe(chair);
  if (other) {
    if (chair == m_leader)
      for (WORD c = 0; c < SHJ_CHAIRS; ++c)
        if (c != chair) SetSeatRow(c, nullptr, 0);
    SetSeatRow(chair, r.cbCards, n);
  }
  // The leader playing again while slot 0 is still filled means that a new trick begins. The
  // finished one moves to slot 1 and can be looked at from now on.
  if (chair == m_leader && m_trickCounts[chair][0] != 0) {
    RotateTricks();
    Enable(SHJ_BTN_LAST_TRICK, true);
  }
  m_trickCounts[chair][0] = n;
  std::memset(m_trickCards[chair][0], 0, SHJ_MAX_CARDS);
  std::memcpy(m_trickCards[chair][0], r.cbCards, n);
  // Follows the update of slot 0, since it redraws all rows from there; called earlier, it would
  // leave the new cards out.
  EndLastTrickView();
  if (watched) {
    CGameRules::RemoveCards(r.cbCards, n, m_hand, m_handCount);
    m_handCount = BYTE(m_handCount - n);
    ShowOwnHand();
  }
  if (repair) {
    std::memset(m_hand, 0, sizeof(m_hand));
    std::memcpy(m_hand, repaired, repairedCount);
    m_handCount = repairedCount;
    SortOwnHand();
    ShowOwnHand();
    SetSeatRow(chair, r.cbCards, n);
  }
  if (other) m_frame.PlayGameSound("OUT_CARD");
  m_current = r.head.wCurrent;
  UpdateCurrentButtons();
  if (m_current != SHJ_NO_CHAIR) m_frame.SetGameTimer(m_current, SHJ_CLOCK_PLAY, kPlaySeconds);
  Redraw();
  return true;
}

// Shows a throw that was tried and what part of it stands. The tried cards appear first, and after
// two seconds EndThrowView replaces them with the standing ones.
bool CShengjiGame::OnThrowResult(const void* data, WORD size) {
  tagShjThrowEvent r;
  if (!DecodeThrowResult(data, size, r)) return false;
  const WORD thrower = r.head.wThrower;
  const BYTE n = r.head.cbTried, m = r.head.cbStanding;
  const bool own = IsMe(thrower);
  // The own tried cards come back into the hand (it must have room); a watcher's shown hand
  // gives up the standing ones (it must hold them).
  if (own && !Lookon() && m_handCount + n > SHJ_MAX_CARDS) return false;
  if (own && Lookon() && !Holds(m_hand, m_handCount, r.cbStanding, m)) return false;
  if (own && !Lookon()) m_sentCount = 0;  // the answer to the own throw
  // The rows must show the current trick again before they are cleared and the tried cards are
  // laid down.
  EndLastTrickView();
  FinishDealAnimation();
  m_frame.KillGameTimer(SHJ_CLOCK_PLAY);
  m_frame.PlayGameSound("THROW_RESULT");
  for (WORD c = 0; c < SHJ_CHAIRS; ++c)
    if (c != thrower) SetSeatRow(c, nullptr, 0);
  if (m_leader < SHJ_CHAIRS && m_trickCounts[m_leader][0] != 0) RotateTricks();
  SetSeatRow(thrower, r.cbTried, n);
  // The trick records only the standing cards, as these are what the others have to follow and
  // what counts for points.
  m_trickCounts[thrower][0] = m;
  std::memset(m_trickCards[thrower][0], 0, SHJ_MAX_CARDS);
  std::memcpy(m_trickCards[thrower][0], r.cbStanding, m);
  if (own) {
    if (!Lookon()) {
      std::memcpy(m_hand + m_handCount, r.cbTried, n);
      m_handCount = BYTE(m_handCount + n);
      SortOwnHand();
    }
    // For a player this removes the standing cards from the refilled hand. A watcher's copy never
    // lost the tried cards, so there it is the only change.
    CGameRules::RemoveCards(r.cbStanding, m, m_hand, m_handCount);
    m_handCount = BYTE(m_handCount - m);
    std::memset(m_hand + m_handCount, 0, SHJ_MAX_CARDS - m_handCount);
    ShowOwnHand();
  }
  m_throwPending = true;
  m_throwChair = thrower;
  m_throwCount = m;
  std::memset(m_throwCards, 0, sizeof(m_throwCards));
  std::memcpy(m_throwCards, r.cbStanding, m);
  // The next chair is noted, but its buttons and clock wait for the throw timer, so the tried
  // cards can be seen first.
  m_current = r.head.wCurrent;
  m_frame.SetWindowTimer(SHJ_TIMER_THROW, kThrowMs);
  // Looking at the last trick would replace the rows that show the throw. EndThrowView enables the
  // button again if there is a last trick.
  Enable(SHJ_BTN_LAST_TRICK, false);
  Redraw();
  return true;
}

// Safe to call at any time: without a pending throw it returns at once, which lets the timer, the
// next play and the game end all use it.
void CShengjiGame::EndThrowView() {
  if (!m_throwPending) return;
  m_frame.KillWindowTimer(SHJ_TIMER_THROW);
  SetSeatRow(m_throwChair, m_throwCards, m_throwCount);
  // A finished trick has cards from each chair, so the count of chair 0 tells whether a last trick
  // exists.
  Enable(SHJ_BTN_LAST_TRICK, m_trickCounts[0][1] != 0);
  m_throwPending = false;
  m_throwChair = SHJ_NO_CHAIR;
  m_throwCount = 0;
  std::memset(m_throwCards, 0, sizeof(m_throwCards));
}

// Goes back from the last trick to the current one by redrawing the rows from slot 0, which plays
// keep filling while the old trick is on show.
void CShengjiGame::EndLastTrickView() {
  if (!m_showingLastTrick) return;
  m_showingLastTrick = false;
  m_frame.KillWindowTimer(SHJ_TIMER_LAST_TRICK);
  m_view.lastTrickMark = false;
  for (WORD c = 0; c < SHJ_CHAIRS; ++c) SetSeatRow(c, m_trickCards[c][0], m_trickCounts[c][0]);
}

// A second press closes the view early; otherwise the timer ends it after three seconds.
void CShengjiGame::OnLastTrick() {
  if (m_showingLastTrick) {
    EndLastTrickView();
  } else if (m_view.Button(SHJ_BTN_LAST_TRICK).enabled) {
    for (WORD c = 0; c < SHJ_CHAIRS; ++c) SetSeatRow(c, m_trickCards[c][1], m_trickCounts[c][1]);
    m_showingLastTrick = true;
    m_view.lastTrickMark = true;
    m_frame.SetWindowTimer(SHJ_TIMER_LAST_TRICK, kLastTrickMs);
  }
  Redraw();
}

// Point cards the team against the banker took, at most all of two decks' (24).
void CShengjiGame::AddPointCards(const BYTE* list, unsigned n) {
  if (m_pointCount < SHJ_POINT_MAX) {
    // The room left limits how many cards are added. Once the list is full nothing more is taken
    // in, and the view is still refreshed below.
    const BYTE room = BYTE(SHJ_POINT_MAX - m_pointCount);
    m_pointCount = BYTE(m_pointCount +
                        CGameRules::ExtractPointCards(list, BYTE(std::min(n, 255u)), m_pointCards + m_pointCount, room));
  }
  m_view.pointCount = m_pointCount;
  std::memcpy(m_view.pointCards, m_pointCards, sizeof(m_view.pointCards));
  // The score is counted afresh from the whole list and not added up, so it always agrees with the
  // cards shown.
  m_view.gamePoints = WORD(CGameRules::CountPoints(m_pointCards, m_pointCount));
}

bool CShengjiGame::OnTrickEnd(const void* data, WORD size) {
  tagShjTrickEnd r;
  if (!DecodeTrickEnd(data, size, r)) return false;
  // Points are collected only if the winner is not on the banker's team, and then from the cards
  // of all chairs, whoever played them.
  if (!OnBankerTeam(r.wWinner))
    for (WORD c = 0; c < SHJ_CHAIRS; ++c) AddPointCards(m_trickCards[c][0], m_trickCounts[c][0]);
  // The winner's trick stays in slot 0 and on the table; it is rotated when the new leader's play
  // arrives.
  m_current = m_leader = r.wNext;
  UpdateCurrentButtons();
  if (m_current != SHJ_NO_CHAIR) m_frame.SetGameTimer(m_current, SHJ_CLOCK_PLAY, kPlaySeconds);
  Redraw();
  return true;
}

// The last trick comes as one event with the cards of all chairs, so no further plays are awaited
// and the hands end here.
bool CShengjiGame::OnLastTrickEvent(const void* data, WORD size) {
  tagShjLastTrickEvent r;
  if (!DecodeLastTrick(data, size, r)) return false;
  m_sentCount = 0;
  const BYTE n = r.head.cbCount;
  m_frame.KillGameTimer(SHJ_CLOCK_PLAY);
  if (!OnBankerTeam(r.head.wWinner))
    for (WORD c = 0; c < SHJ_CHAIRS; ++c) AddPointCards(r.cbCards[c], n);
  for (WORD c = 0; c < SHJ_CHAIRS; ++c) {
    m_trickCounts[c][0] = n;
    std::memset(m_trickCards[c][0], 0, SHJ_MAX_CARDS);
    std::memcpy(m_trickCards[c][0], r.cbCards[c], n);
    SetSeatRow(c, r.cbCards[c], n);
  }
  // A player who laid down the last cards already took them out of the hand in PlayPicked. For
  // anyone else the hand is emptied here.
  if (Lookon() || !IsMe(r.head.wPlayedChair)) {
    m_handCount = 0;
    std::memset(m_hand, 0, sizeof(m_hand));
    m_view.hand.SetCards(nullptr, 0);
    m_frame.PlayGameSound("OUT_CARD");
  }
  EndLastTrickView();
  // Tells OnGameEnd to hold the score window back, so the last cards stay visible for a moment.
  m_lastTrickAuto = true;
  m_current = SHJ_NO_CHAIR;
  Show(SHJ_BTN_PLAY, false, false);
  Show(SHJ_BTN_PROMPT, false, false);
  Redraw();
  return true;
}

// Stops clocks and timers, takes away the controls, stores the result and prints one score line
// per seated player. The score window opens at once, or after three seconds if the last trick was
// played automatically.
bool CShengjiGame::OnGameEnd(const void* data, WORD size) {
  tagShjGameEnd r;
  if (!DecodeGameEnd(data, size, r)) return false;
  for (unsigned id : {SHJ_CLOCK_PLAY, SHJ_CLOCK_CALL, SHJ_CLOCK_BURY, SHJ_CLOCK_POST_BOTTOM})
    m_frame.KillGameTimer(id);
  for (unsigned id : {SHJ_TIMER_HIDE_BOTTOM, SHJ_TIMER_DEAL, SHJ_TIMER_LAST_TRICK}) m_frame.KillWindowTimer(id);
  // A deal cut short by the end is over too.
  if (m_dealRemaining > 0) {
    m_dealRemaining = 0;
    m_dealtCount = m_dealCount;
  }
  Show(SHJ_BTN_PLAY, false, false);
  Show(SHJ_BTN_PROMPT, false, false);
  Show(SHJ_BTN_BURY, false, false);
  m_view.callBarVisible = false;
  m_view.callBarMask = 0;
  Enable(SHJ_BTN_SHOW_BOTTOM, false);
  Enable(SHJ_BTN_LAST_TRICK, false);
  Enable(SHJ_BTN_LEAVE, false);
  HideBottomWindow(true);
  m_view.chooserVisible = false;
  EndLastTrickView();
  EndThrowView();
  m_frame.KillWindowTimer(SHJ_TIMER_THROW);
  // EndThrowView may just have enabled this button again, so it is disabled a second time.
  Enable(SHJ_BTN_LAST_TRICK, false);
  m_view.buryWaitMark = false;
  m_view.hand.SetShootCards(nullptr, 0);
  m_view.hand.SetSelectable(false);

  m_view.scoreGamePoints = r.wGamePoints;
  m_view.scoreMultiple = r.wBottomMultiple;
  m_view.scoreBottomPoints = r.wBottomPoints;
  m_view.scoreBottomCount = r.cbBottomCount;
  std::memcpy(m_view.scoreBottom, r.cbBottom, sizeof(m_view.scoreBottom));
  // The rows of this hand only: an empty chair shows no name left over from the one before.
  std::memset(m_view.scores, 0, sizeof(m_view.scores));
  std::memset(m_view.names, 0, sizeof(m_view.names));
  m_frame.InsertGeneralString("本局结束,成绩统计:", SHJ_SCORE_COLOR, true);
  for (WORD c = 0; c < SHJ_CHAIRS; ++c) {
    const tagUserData* user = m_frame.GetUserData(c);
    if (user == nullptr) continue;
    CopyName(m_view.names[c], user->szUserName, sizeof(user->szUserName));
    m_view.scores[c] = r.lScores[c];
    char line[96];
    // The plus sign in the format prints gains with a sign as well: 40 becomes +40. The name is at
    // most 31 bytes, so the line fits the buffer.
    std::snprintf(line, sizeof(line), " %s: %+ld分", m_view.names[c], static_cast<long>(r.lScores[c]));
    m_frame.InsertGeneralString(line, SHJ_SCORE_COLOR, true);
  }
  // Without a valid own chair the result counts as 0, which selects the neutral sound.
  const LONG own = Me() < SHJ_CHAIRS ? r.lScores[Me()] : 0;
  m_frame.PlayGameSound(own > 0 ? "GAME_WIN" : own < 0 ? "GAME_LOST" : "GAME_END");
  // Trustee mode does not carry over into the next hand; the switch also informs the server.
  if (m_trustee) SwitchTrustee(false);
  if (m_lastTrickAuto) {
    m_frame.SetWindowTimer(SHJ_TIMER_END_DELAY, kEndDelayMs);
  } else {
    ShowScoreWindow();
  }
  Redraw();
  return true;
}

// Opens the score window and, for a player, the start button with its 30-second clock. If that
// runs out, OnGameClock closes the game, or starts the next one in trustee mode.
void CShengjiGame::ShowScoreWindow() {
  m_view.scoreVisible = true;
  if (!Lookon()) {
    Show(SHJ_BTN_START, true, true);
    if (Me() < SHJ_CHAIRS) m_frame.SetGameTimer(Me(), SHJ_CLOCK_START, kStartSeconds);
  }
}

// Clears the table of the finished hand and reports the player as ready. The report comes last,
// after the old state has left the view.
void CShengjiGame::OnStart() {
  if (Lookon()) return;
  m_frame.KillGameTimer(SHJ_CLOCK_START);
  m_view.gamePoints = SHJ_VIEW_NONE;
  m_view.buryWaitMark = false;
  m_view.bankerSeat = SHJ_VIEW_NONE;
  SetCallInfo(SHJ_NO_CHAIR, 0, 0);
  m_view.waitCallMark = m_view.waitCounterMark = m_view.bottomTurnedMark = false;
  Show(SHJ_BTN_START, false, false);
  m_view.scoreVisible = false;
  Enable(SHJ_BTN_SHOW_BOTTOM, false);
  HideBottomWindow(true);
  m_view.hand.SetCards(nullptr, 0);
  m_view.hand.SetSelectable(false);
  ClearPointCards();
  ClearSeatRows();
  Redraw();
  m_frame.SendUserReady(nullptr, 0);
}

// ---- trustee ----

void CShengjiGame::SwitchTrustee(bool quiet) {
  // This is a toggle, not a setter: a caller that wants a certain result must know or set the
  // present state first, as ApplyTrusteeFlags does. `quiet` drops only the chat line; the server
  // is told either way.
  m_trustee = !m_trustee;
  m_view.trusteeImage = m_trustee ? IDB_SHJ_TRUSTEE_ON : IDB_SHJ_TRUSTEE_OFF;
  if (!quiet) {
    char line[64];
    std::snprintf(line, sizeof(line), "您%s了托管功能.", m_trustee ? "选择" : "取消");
    m_frame.InsertSystemString(line);
  }
  const BYTE on = m_trustee ? 1 : 0;
  m_frame.SendData(SHJ_REQ_TRUSTEE, &on, 1);
}

void CShengjiGame::OnTrustee(bool quiet) {
  if (Lookon()) return;
  SwitchTrustee(quiet);
  Redraw();
}

bool CShengjiGame::OnTrusteeEvent(const void* data, WORD size) {
  tagShjTrustee r;
  if (!DecodeTrustee(data, size, r)) return false;
  const int seat = Seat(r.wChair);
  if (seat >= 0) m_view.trusteeMarks[seat] = r.cbOn;
  const tagUserData* user = m_frame.GetUserData(r.wChair);
  // The player's own switch is announced by SwitchTrustee, so a line is written here only for
  // others, or for a watcher.
  if ((Lookon() || !IsMe(r.wChair)) && user != nullptr) {
    char name[32];
    CopyName(name, user->szUserName, sizeof(user->szUserName));
    char line[96];
    std::snprintf(line, sizeof(line), "玩家[ %s ]%s了托管功能", name, r.cbOn ? "选择" : "取消");
    m_frame.InsertSystemString(line);
  }
  Redraw();
  return true;
}

void CShengjiGame::PlayTimeOut() {
  if (!m_trustee) {
    // Only time-outs outside trustee mode count. A play made in time does not lower the number; it
    // returns to 0 with the switch below or in ResetMembers.
    ++m_timeOuts;
    if (m_timeOuts >= kTimeOutsBeforeTrustee) {
      m_timeOuts = 0;
      SwitchTrustee(true);
      m_frame.InsertSystemString(kTimeOutTrusteeText);
    }
  }
  // The play is made on each time-out, including those before the third.
  AutoPlay();
}

// ---- clocks and timers ----

bool CShengjiGame::OnGameClock(WORD chair, unsigned secondsLeft, unsigned id) {
  // The full length of the running clock, needed below to see whether it has ticked at least once.
  unsigned length = 0;
  switch (id) {
    case SHJ_CLOCK_PLAY: length = kPlaySeconds; break;
    case SHJ_CLOCK_CALL: length = kCallSeconds; break;
    case SHJ_CLOCK_START: length = kStartSeconds; break;
    case SHJ_CLOCK_BURY: length = kBurySeconds; break;
    case SHJ_CLOCK_POST_BOTTOM: length = kPostBottomSeconds; break;
    default: return false;
  }
  const bool mine = MyTurn(chair);
  // A clock acts at zero, or in trustee mode as soon as one second has passed: a play clock of 30
  // acts at 29. At exactly 30 nothing happens yet.
  const bool acts = secondsLeft == 0 || (m_trustee && secondsLeft < length);
  if (!acts) {
    // The warning sounds in the last three seconds of the player's own clock, but not for the call
    // clock, where doing nothing is a normal answer.
    if (mine && id != SHJ_CLOCK_CALL && secondsLeft >= 1 && secondsLeft <= 3) m_frame.PlayGameSound("GAME_WARN");
    return true;
  }
  switch (id) {
    case SHJ_CLOCK_PLAY:
      if (mine) PlayTimeOut();
      return true;
    case SHJ_CLOCK_CALL:
      if (!Halvista()) {
        // In this edition the bar goes away when the time is up, and a player passes, while a
        // watcher sends nothing.
        if (IsMe(chair)) {
          m_view.callBarVisible = false;
          m_view.callBarMask = 0;
          if (!Lookon()) m_frame.SendData(SHJ_REQ_CALL_PASS);
        }
        m_frame.KillGameTimer(SHJ_CLOCK_CALL);
      } else if (!mine) {
        m_frame.KillGameTimer(SHJ_CLOCK_CALL);
      } else if (!m_counterOpen) {
        m_frame.SendData(SHJ_REQ_CALL_PASS);
        m_frame.KillGameTimer(SHJ_CLOCK_CALL);
      } else if (m_view.chooserVisible) {
        // Once: in trustee mode the clock would act again on the next tick.
        OnCounterPick(m_view.chooserCards[0]);
        m_frame.KillGameTimer(SHJ_CLOCK_CALL);
      } else {
        // Card 0 with count 0 is the refusal of a counter call.
        const tagShjCallCard none = {0, 0};
        m_frame.SendData(SHJ_REQ_COUNTER_CALL, &none, sizeof(none));
        m_frame.KillGameTimer(SHJ_CLOCK_CALL);
      }
      Redraw();
      return true;
    case SHJ_CLOCK_START:
      if (!mine) return true;
      // In trustee mode the next game starts by itself; a player who did not react to the score
      // window leaves the game.
      if (m_trustee)
        OnStart();
      else
        m_frame.CloseGame();
      return true;
    case SHJ_CLOCK_BURY:
      if (!mine) return true;
      // The clock is stopped before acting, as trustee mode would otherwise act again on the next
      // tick.
      m_frame.KillGameTimer(SHJ_CLOCK_BURY);
      BuryAsReceived();
      Redraw();
      return false;
    case SHJ_CLOCK_POST_BOTTOM:
      // The caller has nothing to answer in this round, because the standing call is their own.
      if (!mine || !Halvista() || IsMe(m_caller)) return true;
      m_frame.KillGameTimer(SHJ_CLOCK_POST_BOTTOM);
      {
        const tagShjCallCard none = {0, 0};
        m_view.callBarMask = 0;
        m_frame.SendData(SHJ_REQ_POST_BOTTOM_CALL, &none, sizeof(none));
      }
      Redraw();
      return false;
    default:
      return false;
  }
}

void CShengjiGame::OnWindowTimer(unsigned id) {
  // Every timer but the deal's is one-shot.
  if (id != SHJ_TIMER_DEAL) m_frame.KillWindowTimer(id);
  switch (id) {
    case SHJ_TIMER_HIDE_BOTTOM:
      HideBottomWindow(false);
      break;
    case SHJ_TIMER_DEAL:
      DealTick();
      // DealTick redraws by itself, so the common redraw below is skipped.
      return;
    case SHJ_TIMER_LAST_TRICK:
      EndLastTrickView();
      break;
    case SHJ_TIMER_THROW:
      // A play that came in during the two seconds has already ended the throw view, and its
      // handler has set the buttons and clock.
      if (!m_throwPending) return;
      EndThrowView();
      // Picks up what OnThrowResult put off: only now does the next chair get its buttons and its
      // full 30 seconds.
      UpdateCurrentButtons();
      if (m_current != SHJ_NO_CHAIR) m_frame.SetGameTimer(m_current, SHJ_CLOCK_PLAY, kPlaySeconds);
      break;
    case SHJ_TIMER_END_DELAY:
      ShowScoreWindow();
      break;
    default:
      return;
  }
  Redraw();
}

// ---- leave requests ----

void CShengjiGame::OnLeave() {
  if (Lookon()) return;
  m_port.ShowLeaveRequestDialog();
}

void CShengjiGame::OnLeaveText(const char* reason) {
  if (Lookon()) return;
  tagShjLeaveReq req = {};
  // A missing or empty text is replaced by the standard sentence, so the other players get some
  // reason to read.
  const char* text = reason != nullptr && reason[0] != '\0' ? reason : kDefaultReason;
  std::memcpy(req.szReason, text, GbkPrefix(text, kReasonChars));
  m_frame.SendData(SHJ_REQ_LEAVE, &req, sizeof(req));
  // One request at a time: the button comes back with the next game start or with a scene that
  // enables it.
  Enable(SHJ_BTN_LEAVE, false);
  m_frame.InsertSystemString(kLeaveSentText);
  Redraw();
}

bool CShengjiGame::OnLeaveRequest(const void* data, WORD size) {
  tagShjLeaveRequestEvent r;
  if (!DecodeLeaveRequest(data, size, r)) return false;
  const tagUserData* user = m_frame.GetUserData(r.wChair);
  // The message itself is valid, so the answer is true, but a watcher has no vote and a chair
  // without a user has no name to show.
  if (user == nullptr || Lookon()) return true;
  char name[32];
  CopyName(name, user->szUserName, sizeof(user->szUserName));
  char question[160];
  std::snprintf(question, sizeof(question), "玩家【%s】申请离开游戏，您是否同意结束游戏？附言：", name);
  // Several requests may be open at once. The number ties each dialog to the chair that asked, and
  // OnLeaveReply finds it again by that number.
  const unsigned id = m_nextReplyId++;
  m_replies.push_back({id, r.wChair});
  m_port.OpenLeaveReply(id, question, r.szReason);
  return true;
}

void CShengjiGame::OnLeaveReply(unsigned id, bool agree) {
  const auto it = std::find_if(m_replies.begin(), m_replies.end(), [id](const tagReply& r) { return r.id == id; });
  // An entry is removed when it is answered, so a second answer with the same number finds nothing
  // and is dropped.
  if (it == m_replies.end()) return;
  // The chair is copied out before the erase below, which makes the iterator invalid.
  const tagShjLeaveReply reply = {it->chair, BYTE(agree ? 1 : 0), 0};
  m_replies.erase(it);
  m_frame.SendData(SHJ_REQ_LEAVE_REPLY, &reply, sizeof(reply));
}

// ---- scenes ----

void CShengjiGame::ApplyTrusteeFlags(const BYTE* flags) {
  for (WORD c = 0; c < SHJ_CHAIRS; ++c) {
    const int seat = Seat(c);
    if (seat >= 0) m_view.trusteeMarks[seat] = flags[c];
  }
  // A returning player comes back with trustee mode off, and the server is told.
  const WORD me = Me();
  if (!Lookon() && me < SHJ_CHAIRS && flags[me]) {
    // SwitchTrustee toggles, so the flag is first set to match the server; the call then turns it
    // off and sends the 0.
    m_trustee = true;
    SwitchTrustee(false);
  }
}

// Between games only the start button, the trustee marks and the face setting need restoring, as
// there is no hand yet. The start clock runs as it does after a finished game.
bool CShengjiGame::OnSceneFree(const void* data, WORD size) {
  tagShjSceneFree r;
  if (!DecodeSceneFree(data, size, r)) return false;
  m_frame.SetGameStatus(SHJ_STATUS_FREE);
  if (!Lookon()) {
    Show(SHJ_BTN_START, true, true);
    if (Me() < SHJ_CHAIRS) m_frame.SetGameTimer(Me(), SHJ_CLOCK_START, kStartSeconds);
  }
  for (WORD c = 0; c < SHJ_CHAIRS; ++c) {
    const int seat = Seat(c);
    if (seat >= 0) m_view.trusteeMarks[seat] = r.cbTrustee[c];
  }
  if (!Lookon()) {
    Enable(SHJ_BTN_TRUSTEE, true);
    m_view.hand.SetShowFaces(true);
  }
  Redraw();
  return true;
}

// Restores the call clock for a returning client along the same lines as OnCounterChance: own bar
// and clock for the asked team without the banker, and a clock at the asked chair for those in
// neither that team nor the banker's.
void CShengjiGame::SceneCallClock(WORD counterChair) {
  const WORD me = Me();
  if (!Lookon() && m_counterOpen && me < SHJ_CHAIRS && me != m_banker && SameTeam(me, counterChair)) {
    UpdateCallBar();
    m_frame.SetGameTimer(me, SHJ_CLOCK_CALL, kCallSeconds);
    return;
  }
  if (SameTeam(me, counterChair) || OnBankerTeam(me)) return;
  m_frame.SetGameTimer(counterChair, SHJ_CLOCK_CALL, kCallSeconds);
}

bool CShengjiGame::OnSceneCalling(const void* data, WORD size) {
  tagShjSceneCalling r;
  if (!DecodeSceneCalling(m_edition, data, size, r)) return false;
  m_frame.SetGameStatus(SHJ_STATUS_CALLING);
  m_deckCount = r.cbDeckCount;
  m_trumpRank = r.cbTrumpRank;
  // A scene in the calling phase carries a call but no settled trump, so the suit stays unknown
  // until a later event.
  m_trumpSuit = SHJ_TRUMP_UNKNOWN;
  m_teamRanks[0] = r.cbTeamRanks[0];
  m_teamRanks[1] = r.cbTeamRanks[1];
  m_banker = r.wBanker;
  m_calledCard = r.cbCalledCard;
  m_callCopies = r.cbCopies;
  m_caller = r.wCaller;
  m_counterOpen = r.cbCounterOpen != 0;
  m_counterChair = r.wCounterChair;
  m_handCount = r.cbHandCount;
  std::memset(m_hand, 0, sizeof(m_hand));
  std::memcpy(m_hand, r.cbHand, r.cbHandCount);
  SetupRules(m_deckCount, m_trumpSuit, m_trumpRank);
  SetRanks();
  if (m_caller != SHJ_NO_CHAIR) {
    SetCallInfo(m_caller, m_calledCard, m_callCopies);
    const BYTE row[SHJ_MAX_DECKS] = {m_calledCard, m_calledCard};
    SetSeatRow(m_caller, row, m_callCopies);
  }
  m_view.bankerSeat = SeatOrNone(m_banker);
  if (!Lookon()) {
    Enable(SHJ_BTN_TRUSTEE, true);
    Enable(SHJ_BTN_LEAVE, true);
  }
  m_view.hand.SetShowFaces(OwnFaces());
  // If the deal was not finished, it is animated again from the first card, and DealTick starts
  // the clock at its end. Otherwise the hand is shown whole.
  if (!r.cbDealt && !m_counterOpen) {
    if (!Lookon()) {
      m_view.callBarVisible = true;
      m_view.callBarMask = 0;
    }
    StartDealAnimation();
  } else {
    // The deal list must hold the full hand although nothing is animated, because the call bar is
    // worked out from it.
    std::memcpy(m_dealList, m_hand, sizeof(m_dealList));
    m_dealCount = m_dealtCount = m_handCount;
    m_dealRemaining = 0;
    SortOwnHand();
    ShowOwnHand();
    m_view.hand.SetSelectable(!Lookon());
    // The calling goes on after the deal: the returning player gets the call bar back.
    if (!Lookon()) {
      m_view.callBarVisible = true;
      UpdateCallBar();
    }
    if (Halvista()) SceneCallClock(m_counterChair);
  }
  ApplyTrusteeFlags(r.cbTrustee);
  Redraw();
  return true;
}

bool CShengjiGame::OnSceneBurying(const void* data, WORD size) {
  tagShjSceneBurying r;
  if (!DecodeSceneBurying(data, size, r)) return false;
  m_frame.SetGameStatus(SHJ_STATUS_BURYING);
  m_deckCount = r.cbDeckCount;
  m_trumpRank = r.cbTrumpRank;
  m_trumpSuit = r.cbTrumpSuit;
  m_teamRanks[0] = r.cbTeamRanks[0];
  m_teamRanks[1] = r.cbTeamRanks[1];
  m_calledCard = r.cbCalledCard;
  m_callCopies = r.cbCopies;
  m_caller = r.wCaller;
  m_banker = r.wBanker;
  m_current = r.wCurrent;
  m_postBottom = Halvista() && r.cbPostBottomOpen != 0;
  m_bottomCount = r.cbBottomCount;
  std::memset(m_bottom, 0, sizeof(m_bottom));
  std::memcpy(m_bottom, r.cbBottom, r.cbBottomCount);
  m_handCount = r.cbHandCount;
  std::memset(m_hand, 0, sizeof(m_hand));
  std::memcpy(m_hand, r.cbHand, r.cbHandCount);
  // Calls after the bottom are checked against this list, so it takes the hand of the scene with
  // all cards counted as dealt.
  std::memcpy(m_dealList, m_hand, sizeof(m_dealList));
  m_dealCount = m_dealtCount = m_handCount;
  m_dealRemaining = 0;
  SetupRules(m_deckCount, m_trumpSuit, m_trumpRank);
  SetRanks();
  if (m_caller != SHJ_NO_CHAIR) SetCallInfo(m_caller, m_calledCard, m_callCopies);
  SortOwnHand();
  ShowOwnHand();
  m_view.bankerSeat = SeatOrNone(m_banker);
  // Waiting players and watchers see the waiting mark, and only the burying player gets the button
  // with the bottom cards raised, as in OnBottom.
  if (Lookon() || !IsMe(m_current)) {
    if (!Lookon()) {
      Enable(SHJ_BTN_TRUSTEE, true);
      Enable(SHJ_BTN_LEAVE, true);
      m_view.hand.SetSelectable(true);
    }
    m_view.buryWaitMark = true;
  } else {
    Enable(SHJ_BTN_TRUSTEE, true);
    Enable(SHJ_BTN_LEAVE, true);
    Show(SHJ_BTN_BURY, true, true);
    m_view.hand.SetSelectable(true);
    m_view.hand.SetShootCards(m_bottom, m_bottomCount);
  }
  m_view.hand.SetShowFaces(OwnFaces());
  ApplyTrusteeFlags(r.cbTrustee);
  // Only one of the two clocks applies: once the bottom is buried, the round of calls runs; before
  // that, the burying chair's clock does.
  if (m_postBottom) {
    if (!Lookon() && !IsMe(m_caller) && Me() < SHJ_CHAIRS) {
      m_view.callBarVisible = true;
      m_view.callBarMask = 0;
      UpdateCallBar();
      m_frame.SetGameTimer(Me(), SHJ_CLOCK_POST_BOTTOM, kPostBottomSeconds);
    }
  } else {
    m_frame.SetGameTimer(m_current, SHJ_CLOCK_BURY, kBurySeconds);
  }
  Redraw();
  return true;
}

bool CShengjiGame::OnScenePlaying(const void* data, WORD size) {
  tagShjScenePlaying r;
  if (!DecodeScenePlaying(data, size, r)) return false;
  // The hand in the scene is already up to date, so a play sent before the connection was lost
  // must not be given back by OnPlayEvent.
  m_sentCount = 0;
  m_frame.SetGameStatus(SHJ_STATUS_PLAYING);
  m_deckCount = r.cbDeckCount;
  m_trumpRank = r.cbTrumpRank;
  m_trumpSuit = r.cbTrumpSuit;
  m_teamRanks[0] = r.cbTeamRanks[0];
  m_teamRanks[1] = r.cbTeamRanks[1];
  m_calledCard = r.cbCalledCard;
  m_callCopies = r.cbCopies;
  m_caller = r.wCaller;
  m_banker = r.wBanker;
  m_current = r.wCurrent;
  m_leader = r.wLeader;
  m_counterOpen = m_postBottom = false;
  // Needed before the hand is sorted and before CanPlaySelection further down asks the rules.
  SetupRules(m_deckCount, m_trumpSuit, m_trumpRank);
  m_bottomCount = r.cbBottomCount;
  std::memset(m_bottom, 0, sizeof(m_bottom));
  std::memcpy(m_bottom, r.cbBottom, r.cbBottomCount);
  m_view.bottomVisible = false;
  m_view.bottomCount = r.cbBottomCount;
  std::memcpy(m_view.bottomCards, m_bottom, sizeof(m_view.bottomCards));
  m_handCount = r.cbHandCount;
  std::memset(m_hand, 0, sizeof(m_hand));
  std::memcpy(m_hand, r.cbHand, r.cbHandCount);
  m_dealRemaining = 0;
  // Both slots are restored, so a returning client can follow the current trick and look back at
  // the last one.
  for (WORD c = 0; c < SHJ_CHAIRS; ++c) {
    m_trickCounts[c][0] = r.cbTrickCounts[c];
    m_trickCounts[c][1] = r.cbLastCounts[c];
    std::memcpy(m_trickCards[c][0], r.cbTrickCards[c], SHJ_MAX_CARDS);
    std::memcpy(m_trickCards[c][1], r.cbLastCards[c], SHJ_MAX_CARDS);
  }
  Enable(SHJ_BTN_LAST_TRICK, m_trickCounts[0][1] != 0);
  m_pointCount = r.cbPointCount;
  std::memset(m_pointCards, 0, sizeof(m_pointCards));
  std::memcpy(m_pointCards, r.cbPoints, r.cbPointCount);
  SetRanks();
  if (m_caller != SHJ_NO_CHAIR) SetCallInfo(m_caller, m_calledCard, m_callCopies);
  m_view.pointCount = m_pointCount;
  std::memcpy(m_view.pointCards, m_pointCards, sizeof(m_view.pointCards));
  // The points are not taken from the message but counted from the restored cards, the same way
  // AddPointCards does it.
  m_view.gamePoints = WORD(CGameRules::CountPoints(m_pointCards, m_pointCount));
  for (WORD c = 0; c < SHJ_CHAIRS; ++c) SetSeatRow(c, m_trickCards[c][0], m_trickCounts[c][0]);
  SortOwnHand();
  ShowOwnHand();
  m_view.bankerSeat = SeatOrNone(m_banker);
  if (!Lookon()) {
    Enable(SHJ_BTN_TRUSTEE, true);
    Enable(SHJ_BTN_LEAVE, true);
    m_view.hand.SetSelectable(true);
  }
  m_view.hand.SetShowFaces(OwnFaces());
  if (MyTurn(m_current)) {
    Show(SHJ_BTN_PLAY, true, false);
    Show(SHJ_BTN_PROMPT, true, true);
    // Depends on the leader, the trick slots, the hand and the visible play button, all of which
    // have been set by now.
    Enable(SHJ_BTN_PLAY, CanPlaySelection());
  }
  ApplyTrusteeFlags(r.cbTrustee);
  // Comes after the bottom has been copied into both the game state and the view, since the button
  // needs both counts.
  EnableShowBottom();
  if (m_current != SHJ_NO_CHAIR) m_frame.SetGameTimer(m_current, SHJ_CLOCK_PLAY, kPlaySeconds);
  Redraw();
  return true;
}

}  // namespace shengji
