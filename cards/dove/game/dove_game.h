// Dove's game dialog without its window: the table state, the server events and scenes, the
// player's actions from the view, the clocks and automatic play (trustee), and what the view
// shows. It reaches the frame through IKaldrisFrame, is the frame's IKaldrisGame, and asks the
// view for redraws and the settings dialog through IDoveViewPort; the view draws
// tagDoveViewState.
// Every server message is checked whole before anything changes.
#pragma once

#include "cards/dove/game/dove_protocol.h"
#include "cards/dove/rules/game_rules.h"
#include "cards/shared/card_strip.h"
#include "platform/kaldris/game_frame.h"
#include "wire/user_records.h"

namespace dove {

// Frame clocks (per chair, whole seconds) and the dialog's window timers.
constexpr unsigned DDZ_CLOCK_PLAY = 200;
constexpr unsigned DDZ_TIMER_MOST_CARD = 201;
constexpr unsigned DDZ_CLOCK_READY = 202;
constexpr unsigned DDZ_CLOCK_BID = 203;
constexpr unsigned DDZ_TIMER_DEAL = 204;
constexpr unsigned DDZ_CLOCK_DOUBLE = 205;
constexpr unsigned DDZ_MOST_CARD_MS = 3000;
constexpr unsigned DDZ_DEAL_MS = 120;

// View-to-dialog messages.
constexpr unsigned UM_DDZ_START = 0x464;
constexpr unsigned UM_DDZ_PLAY = 0x465;
constexpr unsigned UM_DDZ_PASS = 0x466;
constexpr unsigned UM_DDZ_BID = 0x467;
constexpr unsigned UM_DDZ_HINT = 0x468;
constexpr unsigned UM_DDZ_TRUSTEE = 0x469;
constexpr unsigned UM_DDZ_SORT = 0x46A;
constexpr unsigned UM_DDZ_BRIGHT_START = 0x46B;
constexpr unsigned UM_DDZ_DOUBLE = 0x46C;
constexpr unsigned UM_DDZ_CARD_CLICKED = 0x46D;

// The view's buttons.
constexpr WORD IDC_DDZ_START = 100;
constexpr WORD IDC_DDZ_ONE_SCORE = 101;
constexpr WORD IDC_DDZ_TWO_SCORE = 102;
constexpr WORD IDC_DDZ_CALL = 103;
constexpr WORD IDC_DDZ_NO = 104;
constexpr WORD IDC_DDZ_PLAY = 105;
constexpr WORD IDC_DDZ_PASS = 106;
constexpr WORD IDC_DDZ_HINT = 107;
constexpr WORD IDC_DDZ_TRUSTEE = 108;
constexpr WORD IDC_DDZ_CANCEL_TRUSTEE = 109;
constexpr WORD IDC_DDZ_SORT = 110;
constexpr WORD IDC_DDZ_SNATCH = 111;
constexpr WORD IDC_DDZ_SHOW_CARDS = 112;
constexpr WORD IDC_DDZ_BRIGHT_START = 113;
constexpr WORD IDC_DDZ_DOUBLE = 114;
constexpr WORD IDC_DDZ_NO_DOUBLE = 115;
constexpr WORD DDZ_BUTTON_FIRST = 100;
constexpr WORD DDZ_BUTTON_COUNT = 16;

// Bitmaps of the no button (104) and the sort button (110).
constexpr WORD IDB_DDZ_NO_CALL = 185;
constexpr WORD IDB_DDZ_NO_SHOW = 207;
constexpr WORD IDB_DDZ_NO_SNATCH = 208;
constexpr WORD IDB_DDZ_SORT_BY_RANK = 203;   // shown after sorting by groups
constexpr WORD IDB_DDZ_SORT_BY_COUNT = 204;  // shown after sorting by rank

constexpr COLORREF DDZ_SCORE_COLOR = 255;
constexpr WORD DDZ_SERVER_TYPE_TAXED = 2;

// View seats: 0 left, 1 the own (or watched) chair, 2 right.
constexpr int DDZ_SEATS = 3;
constexpr int DDZ_OWN_SEAT = 1;

struct tagDoveButton {
  bool visible = false;
  bool enabled = false;
};

// What the view draws. The dialog changes it and then asks for a redraw.
struct tagDoveViewState {
  tagDoveButton buttons[DDZ_BUTTON_COUNT];
  WORD noButtonImage = IDB_DDZ_NO_CALL;
  WORD sortButtonImage = IDB_DDZ_SORT_BY_COUNT;
  int bankerSeat = -1;
  BYTE bankLevel = 0;
  WORD bombMultiple = 1;
  LONG baseScore = 0;
  bool biddingBanner = false;
  BYTE passMarks[DDZ_SEATS] = {};
  BYTE answers[DDZ_SEATS] = {};
  BYTE answerPhases[DDZ_SEATS] = {};
  BYTE phaseValue = 0;
  BYTE cardCounts[DDZ_SEATS] = {};
  bool deasilOrder = false;
  BYTE trusteeMarks[DDZ_SEATS] = {};
  BYTE warningMarks[DDZ_SEATS] = {};
  BYTE shownMarks[DDZ_SEATS] = {};
  BYTE doubleMarks[DDZ_SEATS] = {};
  BYTE multiple = 0;
  bool multiplePanel = false;
  unsigned bombEffects = 0;  // bomb effects started so far
  cards::CCardStrip backRow;
  cards::CCardStrip playedRows[DDZ_SEATS];
  cards::CCardStrip handRows[DDZ_SEATS];
  // The result window.
  bool resultCreated = false;
  bool resultVisible = false;
  LONG resultTax = 0;
  LONG resultScores[DDZ_CHAIRS] = {};
  char resultNames[DDZ_CHAIRS][32] = {};

  tagDoveButton& Button(WORD id) { return buttons[id - DDZ_BUTTON_FIRST]; }
  const tagDoveButton& Button(WORD id) const { return buttons[id - DDZ_BUTTON_FIRST]; }
};

// The settings the player edits in the settings dialog.
struct tagDoveSettings {
  DWORD cardSpacing = 20;
  bool sound = true;
  bool deasilOrder = false;
  bool allowLookon = false;
};

// What the model asks of its view window.
struct IDoveViewPort {
  virtual ~IDoveViewPort() = default;
  virtual void UpdateGameView() = 0;
  // Runs the settings dialog on `settings`; true with the player's choices in it on OK.
  virtual bool RunSettingsDialog(tagDoveSettings& settings) = 0;
};

class CTableGameModel : public IKaldrisGame {
 public:
  CTableGameModel(IKaldrisFrame& frame, IDoveViewPort& view);
  CTableGameModel(const CTableGameModel&) = delete;
  CTableGameModel& operator=(const CTableGameModel&) = delete;

  // ---- IKaldrisGame ----
  // Settings from the profile: the own hand's spacing (10-25, else 20), the layout and the own
  // look-on permission, which is applied to the frame.
  bool InitGameWindow() override;
  void ResetGameState() override;
  // The settings dialog; on OK the choices are applied and written to the profile.
  void ApplyGameOptions() override;
  void OnLookonToggled() override;
  // False refuses a malformed message; nothing has changed then.
  bool OnSubMessage(WORD sub, const void* data, WORD size) override;
  bool OnSceneMessage(BYTE status, bool lookon, const void* data, WORD size) override;
  bool OnGameClock(WORD chair, unsigned secondsLeft, unsigned id) override;
  void OnWindowTimer(unsigned id) override;

  // The view's start state (the frame's ResetView): marks and panels cleared, the result window
  // hidden, only the trustee and (disabled) sort buttons shown, every row empty, the own row
  // unselectable with faces off. The layout's deasil order stays.
  void ResetView();

  // The view's messages.
  void OnViewMessage(unsigned message, unsigned wParam);
  void OnStart();
  void OnBrightStart();
  void OnPlay();
  void OnPass();
  void OnBid(BYTE answer);
  void OnHint();
  void OnTrustee(bool on);
  void OnSort();
  void OnDouble(unsigned wParam);
  void OnCardClicked();

  const tagDoveViewState& View() const { return m_view; }
  // The view's gestures work on the own hand row.
  cards::CCardStrip& OwnHandRow() { return m_view.handRows[DDZ_OWN_SEAT]; }

  WORD Banker() const { return m_banker; }
  WORD BombMultiple() const { return m_bombMultiple; }
  BYTE CardCount(WORD chair) const { return chair < DDZ_CHAIRS ? m_cardCounts[chair] : 0; }
  BYTE KnownCount(WORD chair) const { return chair < DDZ_CHAIRS ? m_knownCounts[chair] : 0; }
  const BYTE* KnownHand(WORD chair) const { return chair < DDZ_CHAIRS ? m_hands[chair] : nullptr; }
  bool Trustee() const { return m_trustee; }
  BYTE TableType() const { return m_tableType; }
  BYTE TableCount() const { return m_tableCount; }
  const BYTE* TableCards() const { return m_tableCards; }
  WORD PendingLeader() const { return m_pendingLeader; }
  WORD FirstBidder() const { return m_firstBidder; }
  WORD TimeOuts() const { return m_timeOuts; }
  BYTE BidPhase() const { return m_bidPhase; }
  bool Dealing() const { return m_dealLeft > 0; }
  DWORD CardSpacing() const { return m_cardSpacing; }
  bool DeasilOrder() const { return m_deasilOrder; }

 private:
  // Events.
  bool OnTrusteeEvent(const void* data, WORD size);
  bool OnDeal(const void* data, WORD size);
  bool OnBidEvent(const void* data, WORD size);
  bool OnGameStart(const void* data, WORD size);
  bool OnPlayEvent(const void* data, WORD size);
  bool OnPassEvent(const void* data, WORD size);
  bool OnGameEnd(const void* data, WORD size);
  bool OnShowCards(const void* data, WORD size);
  bool OnSnatchResult(const void* data, WORD size);
  bool OnBackCards(const void* data, WORD size);
  bool OnDoubleResult(const void* data, WORD size);
  // Scenes.
  bool OnSceneFree(const void* data, WORD size);
  bool OnSceneBidding(const void* data, WORD size);
  bool OnSceneDoubling(const void* data, WORD size);
  bool OnScenePlaying(const void* data, WORD size);

  void DealTick();
  void FinishDeal(bool offerBid);
  void MostCardTimer();
  void PassTurn(bool byPlayer);
  void TimeOutAction();
  void AutoPlay();

  // Helpers.
  bool Lookon() const { return m_frame.IsLookonMode(); }
  WORD Me() const { return m_frame.GetMeChairID(); }
  bool IsMe(WORD chair) const { return chair < DDZ_CHAIRS && chair == Me(); }
  bool MyTurn(WORD chair) const { return IsMe(chair) && !Lookon(); }
  // The view seat of a chair, -1 for one the frame does not place.
  int Seat(WORD chair) const;
  bool OwnFaces() const { return !Lookon() || m_frame.IsAllowLookon(); }
  bool CheckSelection();
  void ShowButton(WORD id, bool visible);
  void EnableButton(WORD id, bool enabled);
  void ShowButton(WORD id, bool visible, bool enabled);
  void HidePlayButtons();
  void HideWatcherButtons();
  void ShowTurnButtons(bool passEnabled, bool hintEnabled);
  void ShowBidButtons(BYTE phase, BYTE bankLevel);
  void SetHandRow(WORD chair);
  void SetSeatCount(WORD chair);
  void SetPlayedRow(WORD chair, const BYTE* cards, BYTE count);
  void ClearAnswers();
  void ClearViewMarks(BYTE* marks);
  void ApplyShownFlags(const BYTE* flags);
  void ApplyTrusteeFlags(const BYTE* flags);
  void CopyHands(const BYTE (*cards)[DDZ_MAX_CARDS], const BYTE* counts);
  void SortKnown(WORD chair);
  void SwitchTrustee(bool on, bool announce);
  void PlaySoundByType(BYTE type);
  void SetPlayClock(WORD chair, bool withTable);
  void ResetMembers();
  void SetOptions(DWORD cardSpacing, bool deasilOrder);
  void Redraw() { m_view_port.UpdateGameView(); }

  IKaldrisFrame& m_frame;
  IDoveViewPort& m_view_port;
  CGameRules m_rules;
  tagDoveViewState m_view;

  WORD m_banker = DDZ_NO_CHAIR;
  WORD m_bombMultiple = 1;
  BYTE m_cardCounts[DDZ_CHAIRS] = {};
  BYTE m_knownCounts[DDZ_CHAIRS] = {};
  BYTE m_hands[DDZ_CHAIRS][DDZ_MAX_CARDS] = {};
  bool m_trustee = false;
  BYTE m_tableType = DDZ_PLAY_INVALID;
  BYTE m_tableCount = 0;
  BYTE m_tableCards[DDZ_MAX_CARDS] = {};
  bool m_deasilOrder = false;
  DWORD m_cardSpacing = 20;
  WORD m_pendingLeader = DDZ_NO_CHAIR;
  WORD m_firstBidder = DDZ_NO_CHAIR;
  WORD m_timeOuts = 0;
  bool m_sortByGroups = true;
  BYTE m_dealLeft = 0;
  BYTE m_dealShown = 0;
  BYTE m_dealtCards[DDZ_MAX_CARDS] = {};
  BYTE m_bidPhase = DDZ_PHASE_CALL;
};

}  // namespace dove
