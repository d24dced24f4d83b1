// The Shengji game dialog of Halvista and RaVedor without its windows: the deal with trump
// calls (and Halvista's counter calls and post-bottom window), the bottom, tricks with throws,
// points, the game end, clocks and trustee, leave requests, settings and the scenes of entry
// and re-entry. It reaches the frame through IKaldrisFrame, is the frame's IKaldrisGame, and
// asks the view for redraws and dialogs through IShjViewPort; the view draws tagShjViewState.
// Every server message is checked whole before anything changes.
#pragma once

#include <string>
#include <vector>

#include "cards/shared/card_strip.h"
#include "cards/shengji/game/shengji_protocol.h"
#include "cards/shengji/rules/call_rules.h"
#include "cards/shengji/rules/game_rules.h"
#include "platform/kaldris/game_frame.h"

namespace shengji {

// Frame clocks (per chair, whole seconds).
constexpr unsigned SHJ_CLOCK_PLAY = 200;
constexpr unsigned SHJ_CLOCK_CALL = 201;
constexpr unsigned SHJ_CLOCK_START = 202;
constexpr unsigned SHJ_CLOCK_BURY = 203;
constexpr unsigned SHJ_CLOCK_POST_BOTTOM = 204;
// The dialog's window timers.
constexpr unsigned SHJ_TIMER_HIDE_BOTTOM = 300;
constexpr unsigned SHJ_TIMER_DEAL = 301;
constexpr unsigned SHJ_TIMER_LAST_TRICK = 302;
constexpr unsigned SHJ_TIMER_THROW = 303;
constexpr unsigned SHJ_TIMER_END_DELAY = 304;

// View-to-dialog messages.
constexpr unsigned UM_SHJ_START = 0x464;
constexpr unsigned UM_SHJ_PLAY = 0x465;
constexpr unsigned UM_SHJ_PROMPT = 0x466;
constexpr unsigned UM_SHJ_BURY = 0x467;
constexpr unsigned UM_SHJ_SHOW_BOTTOM = 0x46E;
constexpr unsigned UM_SHJ_LEAVE = 0x46F;
constexpr unsigned UM_SHJ_LAST_TRICK = 0x470;
constexpr unsigned UM_SHJ_TRUSTEE = 0x471;
constexpr unsigned UM_SHJ_LEAVE_REPLY = 0x472;
constexpr unsigned UM_SHJ_CALL = 0x4C8;
constexpr unsigned UM_SHJ_CARD_PICKED = 0x5F4;
constexpr unsigned UM_SHJ_RIGHT_CLICK = 0x5F5;
constexpr unsigned UM_SHJ_COUNTER_PICK = 0x5F6;

// Trustee button bitmaps.
constexpr WORD IDB_SHJ_TRUSTEE_OFF = 163;
constexpr WORD IDB_SHJ_TRUSTEE_ON = 164;

constexpr WORD SHJ_VIEW_NONE = 0xFFFF;  // no seat, no points shown
constexpr COLORREF SHJ_SCORE_COLOR = 0xFF00FF;
constexpr int SHJ_SPACING_DEFAULT = 18;
constexpr int SHJ_SEATS = 4;

struct tagShjButton {
  bool visible = false;
  bool enabled = false;
};

enum EShjButton : int {
  SHJ_BTN_START,
  SHJ_BTN_PLAY,
  SHJ_BTN_PROMPT,
  SHJ_BTN_BURY,
  SHJ_BTN_SHOW_BOTTOM,
  SHJ_BTN_LEAVE,
  SHJ_BTN_LAST_TRICK,
  SHJ_BTN_TRUSTEE,
  SHJ_BTN_COUNT,
};

// What the view draws. The dialog changes it and then asks for a redraw.
struct tagShjViewState {
  tagShjButton buttons[SHJ_BTN_COUNT];
  WORD trusteeImage = IDB_SHJ_TRUSTEE_OFF;
  bool buryWaitMark = false;
  bool lastTrickMark = false;
  bool waitCallMark = false;      // Halvista
  bool bottomTurnedMark = false;  // Halvista
  bool waitCounterMark = false;   // Halvista
  WORD gamePoints = SHJ_VIEW_NONE;
  WORD bankerSeat = SHJ_VIEW_NONE;
  BYTE trusteeMarks[SHJ_SEATS] = {};
  WORD callSeat = SHJ_VIEW_NONE;
  BYTE callSuit = 255;
  BYTE callCopies = 0;
  BYTE ranks[3] = {};  // trump rank, own team's, the other team's
  BYTE pointCount = 0;
  BYTE pointCards[SHJ_POINT_MAX] = {};
  cards::CCardStrip hand;
  cards::CCardStrip seatRows[SHJ_SEATS];  // played cards by view seat
  // The call bar: visible, and which of its buttons are enabled (call_rules.h bits).
  bool callBarVisible = false;
  BYTE callBarMask = 0;
  // The bottom window.
  bool bottomVisible = false;
  BYTE bottomCount = 0;
  BYTE bottomCards[SHJ_BOTTOM_MAX] = {};
  // Halvista's counter chooser.
  bool chooserVisible = false;
  BYTE chooserCards[2] = {};
  // The score window.
  bool scoreVisible = false;
  WORD scoreGamePoints = 0;
  WORD scoreMultiple = 0;
  WORD scoreBottomPoints = 0;
  BYTE scoreBottomCount = 0;
  BYTE scoreBottom[SHJ_BOTTOM_MAX] = {};
  LONG scores[SHJ_CHAIRS] = {};
  char names[SHJ_CHAIRS][32] = {};

  tagShjButton& Button(EShjButton b) { return buttons[b]; }
  const tagShjButton& Button(EShjButton b) const { return buttons[b]; }
};

struct tagShjSettings {
  int cardSpacing = SHJ_SPACING_DEFAULT;
  bool sound = true;
  bool allowLookon = false;
};

// What the model asks of its view window and dialogs.
struct IShjViewPort {
  virtual ~IShjViewPort() = default;
  virtual void UpdateGameView() = 0;
  // Runs the settings dialog on `settings`; true with the player's choices in it on OK.
  virtual bool RunSettingsDialog(tagShjSettings& settings) = 0;
  // Shows the leave-request dialog (created on first use).
  virtual void ShowLeaveRequestDialog() = 0;
  // Opens one reply dialog for a request; its answer comes back as OnLeaveReply(id, agree).
  virtual void OpenLeaveReply(unsigned id, const char* question, const char* reason) = 0;
};

class CShengjiGame : public IKaldrisGame {
 public:
  CShengjiGame(EShjEdition edition, IKaldrisFrame& frame, IShjViewPort& view);
  CShengjiGame(const CShengjiGame&) = delete;
  CShengjiGame& operator=(const CShengjiGame&) = delete;

  // ---- IKaldrisGame ----
  bool InitGameWindow() override;
  void ResetGameState() override;
  void ApplyGameOptions() override;
  void OnLookonToggled() override;
  bool OnSubMessage(WORD sub, const void* data, WORD size) override;
  bool OnSceneMessage(BYTE status, bool lookon, const void* data, WORD size) override;
  bool OnGameClock(WORD chair, unsigned secondsLeft, unsigned id) override;
  void OnWindowTimer(unsigned id) override;

  // The view's start state (the view's ResetView).
  void ResetView();

  // The view's and the small windows' messages. UM_SHJ_LEAVE with text goes to OnLeaveText,
  // UM_SHJ_LEAVE_REPLY to OnLeaveReply.
  void OnViewMessage(unsigned message, unsigned wParam);
  void OnStart();
  void OnPlay();
  void OnPrompt();
  void OnBury();
  void OnShowBottom();
  void OnLastTrick();
  void OnTrustee(bool quiet);
  void OnCall(BYTE suit);
  void OnCardPicked();
  void OnRightClick();
  void OnCounterPick(BYTE card);
  // A left double click on the table: every card unpicked, play and bury disabled.
  void OnViewDoubleClick();
  // The leave button (no text), and the request dialog's OK with the player's reason.
  void OnLeave();
  void OnLeaveText(const char* reason);
  // One reply dialog's answer; only the first answer of an open request is sent.
  void OnLeaveReply(unsigned id, bool agree);

  EShjEdition Edition() const { return m_edition; }
  const tagShjViewState& View() const { return m_view; }
  cards::CCardStrip& HandRow() { return m_view.hand; }
  const CGameRules& Rules() const { return m_rules; }

  BYTE HandCount() const { return m_handCount; }
  const BYTE* Hand() const { return m_hand; }
  BYTE TrumpSuit() const { return m_trumpSuit; }
  BYTE TrumpRank() const { return m_trumpRank; }
  WORD Banker() const { return m_banker; }
  WORD Caller() const { return m_caller; }
  BYTE CalledCard() const { return m_calledCard; }
  BYTE CallCopies() const { return m_callCopies; }
  WORD Current() const { return m_current; }
  WORD Leader() const { return m_leader; }
  bool CounterOpen() const { return m_counterOpen; }
  WORD CounterChair() const { return m_counterChair; }
  bool PostBottomOpen() const { return m_postBottom; }
  bool Trustee() const { return m_trustee; }
  WORD TimeOuts() const { return m_timeOuts; }
  bool Dealing() const { return m_dealRemaining > 0; }
  bool ThrowPending() const { return m_throwPending; }
  bool ShowingLastTrick() const { return m_showingLastTrick; }
  bool LastTrickAuto() const { return m_lastTrickAuto; }
  BYTE TrickCount(WORD chair) const { return chair < SHJ_CHAIRS ? m_trickCounts[chair][0] : 0; }
  const BYTE* TrickCards(WORD chair) const { return chair < SHJ_CHAIRS ? m_trickCards[chair][0] : nullptr; }
  BYTE LastTrickCount(WORD chair) const { return chair < SHJ_CHAIRS ? m_trickCounts[chair][1] : 0; }
  BYTE PointCount() const { return m_pointCount; }
  const BYTE* PointCards() const { return m_pointCards; }
  BYTE BottomCount() const { return m_bottomCount; }
  const BYTE* Bottom() const { return m_bottom; }
  int CardSpacing() const { return m_cardSpacing; }
  std::size_t OpenLeaveReplies() const { return m_replies.size(); }
  // Whether the hand strip's picked cards make a play the rules accept.
  bool CanPlaySelection();

 private:
  // Events.
  bool OnGameStart(const void* data, WORD size);
  bool OnDeal(const void* data, WORD size);
  bool OnCallEvent(const void* data, WORD size);
  bool OnBottom(const void* data, WORD size);
  bool OnPlayStart(const void* data, WORD size);
  bool OnPlayEvent(const void* data, WORD size);
  bool OnThrowResult(const void* data, WORD size);
  bool OnTrickEnd(const void* data, WORD size);
  bool OnGameEnd(const void* data, WORD size);
  bool OnTrusteeEvent(const void* data, WORD size);
  bool OnLeaveRequest(const void* data, WORD size);
  bool OnLastTrickEvent(const void* data, WORD size);
  bool OnCounterChance(const void* data, WORD size);
  bool OnTrumpFixed(const void* data, WORD size);
  bool OnCounterCall(const void* data, WORD size);
  bool OnBottomBuried(const void* data, WORD size);
  // Scenes.
  bool OnSceneFree(const void* data, WORD size);
  bool OnSceneCalling(const void* data, WORD size);
  bool OnSceneBurying(const void* data, WORD size);
  bool OnScenePlaying(const void* data, WORD size);

  // Deal, calls, bottom.
  void StartDealAnimation();
  void DealTick();
  void FinishDealAnimation();
  void UpdateCallBar();
  void ShowCallAtSeat(WORD chair, BYTE card, BYTE copies, bool colourJoker);
  void SendCall(BYTE card, BYTE count);
  void BuryPicked();
  void BuryAsReceived();
  void DealListFromHand();
  // Play.
  void PlayPicked();
  void AutoPlay();
  void UpdateCurrentButtons();
  void RotateTricks();
  void EndLastTrickView();
  void EndThrowView();
  void AddPointCards(const BYTE* list, unsigned n);
  void ShowScoreWindow();
  void SwitchTrustee(bool quiet);
  void PlayTimeOut();
  // Scenes.
  void SetupRules(BYTE decks, BYTE suit, BYTE rank);
  void ApplyTrusteeFlags(const BYTE* flags);
  void SceneCallClock(WORD counterChair);

  // Helpers.
  bool Lookon() const { return m_frame.IsLookonMode(); }
  bool Halvista() const { return m_edition == EShjEdition::Halvista; }
  WORD Me() const { return m_frame.GetMeChairID(); }
  bool IsMe(WORD chair) const { return chair < SHJ_CHAIRS && chair == Me(); }
  bool MyTurn(WORD chair) const { return IsMe(chair) && !Lookon(); }
  static WORD Partner(WORD chair) { return WORD((chair + 2) % SHJ_CHAIRS); }
  bool SameTeam(WORD a, WORD b) const { return a < SHJ_CHAIRS && b < SHJ_CHAIRS && (a & 1) == (b & 1); }
  bool OnBankerTeam(WORD chair) const { return SameTeam(chair, m_banker); }
  bool OwnFaces() const { return !Lookon() || m_frame.IsAllowLookon(); }
  // The view seat of a chair, -1 for one the frame does not place.
  int Seat(WORD chair) const;
  WORD SeatOrNone(WORD chair) const;
  cards::CCardStrip* SeatRow(WORD chair);
  void SetSeatRow(WORD chair, const BYTE* cards, BYTE n);
  void ClearSeatRows();
  void ShowHand(const BYTE* cards, BYTE n);
  void ShowOwnHand();
  void SortOwnHand();
  BYTE PickedCards(BYTE* out);
  void Show(EShjButton b, bool visible, bool enabled) { m_view.Button(b) = {visible, enabled}; }
  void Enable(EShjButton b, bool enabled) { m_view.Button(b).enabled = enabled; }
  void SetRanks();
  void SetCallInfo(WORD chair, BYTE card, BYTE copies);
  void SetMark(bool& mark, bool on);
  void HideBottomWindow(bool empty);
  void EnableShowBottom();
  void ClearPointCards();
  void ResetMembers();
  void Redraw() { m_port.UpdateGameView(); }

  const EShjEdition m_edition;
  IKaldrisFrame& m_frame;
  IShjViewPort& m_port;
  CGameRules m_rules;
  tagShjViewState m_view;

  BYTE m_deckCount = 0;
  BYTE m_trumpSuit = SHJ_TRUMP_UNKNOWN;
  BYTE m_trumpRank = 0;
  BYTE m_teamRanks[2] = {};
  BYTE m_calledCard = 0;
  BYTE m_callCopies = 0;
  WORD m_caller = SHJ_NO_CHAIR;
  bool m_counterOpen = false;
  WORD m_counterChair = SHJ_NO_CHAIR;
  bool m_postBottom = false;
  WORD m_banker = SHJ_NO_CHAIR;
  WORD m_current = SHJ_NO_CHAIR;
  bool m_lastTrickAuto = false;
  BYTE m_pointCount = 0;
  BYTE m_pointCards[SHJ_POINT_MAX] = {};
  bool m_throwPending = false;
  WORD m_throwChair = SHJ_NO_CHAIR;
  BYTE m_throwCount = 0;
  BYTE m_throwCards[SHJ_MAX_CARDS] = {};
  bool m_showingLastTrick = false;
  WORD m_leader = SHJ_NO_CHAIR;
  BYTE m_trickCounts[SHJ_CHAIRS][2] = {};  // [chair][0 current, 1 last]
  BYTE m_trickCards[SHJ_CHAIRS][2][SHJ_MAX_CARDS] = {};
  BYTE m_bottomCount = 0;
  BYTE m_bottom[SHJ_BOTTOM_MAX] = {};
  BYTE m_handCount = 0;
  BYTE m_hand[SHJ_MAX_CARDS] = {};
  bool m_trustee = false;
  int m_cardSpacing = SHJ_SPACING_DEFAULT;
  WORD m_timeOuts = 0;
  BYTE m_dealRemaining = 0;
  BYTE m_dealtCount = 0;
  BYTE m_dealCount = 0;
  BYTE m_dealList[SHJ_MAX_CARDS] = {};
  // The own play sent and not yet told back by the server.
  BYTE m_sentCount = 0;
  BYTE m_sentCards[SHJ_MAX_CARDS] = {};

  struct tagReply {
    unsigned id;
    WORD chair;
  };
  std::vector<tagReply> m_replies;
  unsigned m_nextReplyId = 1;
};

}  // namespace shengji
