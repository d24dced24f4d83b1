// Ferrundo's game dialog without its window: the table state, the server events and scenes, the
// player's actions from the view, the round history behind the last-round button, the clocks and
// automatic play (trustee), the result panel and what the view shows. It reaches the frame
// through IKaldrisFrame, is the frame's IKaldrisGame, and asks the view for redraws and the
// settings dialog through IFerViewPort; the view draws tagFerViewState.
// Every server message is checked whole, against the table as it stands too, before anything
// changes.
#pragma once

#include "cards/ferrundo/game/ferrundo_protocol.h"
#include "cards/ferrundo/rules/game_rules.h"
#include "cards/shared/card_strip.h"
#include "platform/kaldris/game_frame.h"
#include "wire/user_records.h"

namespace ferrundo {

// Frame clocks (per chair, whole seconds) and the dialog's window timers.
constexpr unsigned FER_CLOCK_PLAY = 200;
constexpr unsigned FER_CLOCK_CONTINUE = 203;
constexpr unsigned FER_TIMER_ROUND_PAUSE = 300;
constexpr unsigned FER_TIMER_LAST_ROUND = 302;
constexpr unsigned FER_PAUSE_MS = 3000;
constexpr unsigned FER_LEAD_SECONDS = 50;
constexpr unsigned FER_ANSWER_SECONDS = 30;
constexpr unsigned FER_CONTINUE_SECONDS = 30;

// View-to-dialog messages.
constexpr unsigned UM_FER_START = 0x4C8;
constexpr unsigned UM_FER_PLAY = 0x4C9;
constexpr unsigned UM_FER_PASS = 0x4CA;
constexpr unsigned UM_FER_HINT = 0x4CB;
constexpr unsigned UM_FER_CARD_CLICKED = 0x4CE;
constexpr unsigned UM_FER_ARRANGE = 0x4CF;
constexpr unsigned UM_FER_LAST_ROUND = 0x4D0;
constexpr unsigned UM_FER_TRUSTEE = 0x4D1;

// Arrangements of the own hand (besides the sort modes 0-3).
constexpr BYTE FER_ARRANGE_OWN_ORDER = 4;
constexpr BYTE FER_ARRANGE_POINT_TRIO = 5;
constexpr BYTE FER_ARRANGE_FLUSH = 6;
constexpr BYTE FER_ARRANGE_FRONT = 255;

// The view's buttons.
constexpr WORD IDC_FER_START = 100;
constexpr WORD IDC_FER_TRUSTEE = 101;
constexpr WORD IDC_FER_LAST_ROUND = 102;
constexpr WORD IDC_FER_SORT = 103;
constexpr WORD IDC_FER_FLUSH = 104;
constexpr WORD IDC_FER_TRIO = 105;
constexpr WORD IDC_FER_FRONT = 106;
constexpr WORD IDC_FER_PLAY = 120;
constexpr WORD IDC_FER_PASS = 121;
constexpr WORD IDB_FER_TRUSTEE_OFF = 171;
constexpr WORD IDB_FER_TRUSTEE_ON = 172;

// View seats: 2 the own (or watched) chair at the bottom, 0 the partner, 1 left, 3 right.
constexpr int FER_SEATS = 4;
constexpr int FER_OWN_SEAT = 2;
constexpr int FER_PARTNER_SEAT = 0;

constexpr std::size_t FER_TRIO_LIST_MAX = 100;
constexpr std::size_t FER_FLUSH_LIST_MAX = 100;

struct tagFerButton {
  bool visible = false;
  bool enabled = false;
};

// The result panel's record: scores and names by chair.
struct tagFerResultRow {
  LONGLONG scores[FER_CHAIRS];
  char names[FER_CHAIRS][32];
};
static_assert(sizeof(tagFerResultRow) == 160);

// What the view draws. The dialog changes it and then asks for a redraw. By view seat unless
// said otherwise.
struct tagFerViewState {
  tagFerButton start, trustee, lastRound, sort, flush, trio, front, play, pass;
  bool startFocused = false;
  WORD trusteeImage = IDB_FER_TRUSTEE_OFF;
  int deskScore = 0;
  int points[FER_SEATS] = {};
  BYTE passMarks[FER_SEATS] = {};
  BYTE readyMarks[FER_SEATS] = {};
  BYTE trusteeMarks[FER_SEATS] = {};
  WORD finishPlaces[FER_SEATS] = {};  // 0 none, 1-4 the place
  bool bombEffect = false;
  unsigned bombEffects = 0;  // bomb effects started so far
  bool lastRoundBanner = false;
  cards::CCardStrip handRows[FER_SEATS];
  cards::CCardStrip playedRows[FER_SEATS];
  cards::CCardStrip cardListRows[FER_CARD_LISTS];
  bool resultShown = false;
  tagFerResultRow result = {};
  // Kept for the view, not drawn.
  DWORD baseScore = 0;
  BYTE level = 0;
  BYTE sideLevels[2] = {};  // the own side's first
  tagFerPlayerRecord records[FER_SEATS] = {};

  tagFerButton* Button(WORD id);
  const tagFerButton* Button(WORD id) const;
};

// The settings the player edits in the settings dialog.
struct tagFerSettings {
  DWORD cardSpacing = 17;
  bool sound = true;
  bool allowLookon = false;
};

// What the model asks of its view window.
struct IFerViewPort {
  virtual ~IFerViewPort() = default;
  virtual void UpdateGameView() = 0;
  // Runs the settings dialog on `settings`; true with the player's choices in it on OK.
  virtual bool RunSettingsDialog(tagFerSettings& settings) = 0;
};

// Who did what in this round and in the last one: behind the last-round button.
class CRoundHistory {
 public:
  static constexpr BYTE kNothing = 0;
  static constexpr BYTE kPassed = 1;
  static constexpr BYTE kPlayed = 2;

  void Reset();
  void AddCards(WORD chair, const BYTE* cards, BYTE count);
  void MarkPass(WORD chair);
  // Moves the chair's round into the last round when it did something this round; true the
  // first time ever that a last round exists.
  bool NextRound(WORD chair);
  BYTE GetThisState(WORD chair) const { return chair < FER_CHAIRS ? m_this[chair].state : 0; }
  BYTE GetLastState(WORD chair) const { return chair < FER_CHAIRS ? m_last[chair].state : 0; }
  // Copies the cards into a buffer of FER_MAX_CARDS; the count.
  BYTE GetThisCards(WORD chair, BYTE* buffer) const;
  BYTE GetLastCards(WORD chair, BYTE* buffer) const;
  bool Ready() const { return m_ready; }

 private:
  struct tagRound {
    BYTE state = 0;
    BYTE count = 0;
    BYTE cards[FER_MAX_CARDS] = {};
  };
  tagRound m_this[FER_CHAIRS];
  tagRound m_last[FER_CHAIRS];
  bool m_ready = false;
};

class CTableGameModel : public IKaldrisGame {
 public:
  CTableGameModel(IKaldrisFrame& frame, IFerViewPort& view);
  CTableGameModel(const CTableGameModel&) = delete;
  CTableGameModel& operator=(const CTableGameModel&) = delete;

  // ---- IKaldrisGame ----
  // Settings from the profile: the own hand's spacing (10-25, else 17) and the own look-on
  // permission, which is applied to the frame.
  bool InitGameWindow() override;
  void ResetGameState() override;
  // The settings dialog; on OK the choices are applied and written to the profile.
  void ApplyGameOptions() override;
  void OnLookonToggled() override;
  bool OnSubMessage(WORD sub, const void* data, WORD size) override;
  bool OnSceneMessage(BYTE status, bool lookon, const void* data, WORD size) override;
  bool OnGameClock(WORD chair, unsigned secondsLeft, unsigned id) override;
  void OnWindowTimer(unsigned id) override;

  // The view's start state: marks, places, scores and flags cleared, start hidden, the side
  // buttons disabled, play and pass hidden, every row empty, hand rows by backs, the own row not
  // selectable, the result panel hidden.
  void ResetView();

  // The view's messages.
  void OnViewMessage(unsigned message, unsigned wParam);
  void OnStart();
  void OnPlay();
  void OnPass();
  void OnHint();
  void OnArrange(unsigned arrangement);
  void OnCardClicked();
  void OnLastRound();
  void OnTrustee();

  // The test behind every enabling of the play button.
  bool IsSelectionPlayable() const;

  const tagFerViewState& View() const { return m_view; }
  // The view's gestures work on the own hand row.
  cards::CCardStrip& OwnHandRow() { return m_view.handRows[FER_OWN_SEAT]; }
  const CRoundHistory& History() const { return m_history; }

  BYTE Level() const { return m_level; }
  const BYTE* SideLevels() const { return m_sideLevels; }
  WORD CurrentPlayer() const { return m_currentPlayer; }
  WORD PendingLeader() const { return m_pendingLeader; }
  BYTE CardCount(WORD chair) const { return chair < FER_CHAIRS ? m_counts[chair] : 0; }
  // The own cards; once the own hand is empty, the partner's.
  const BYTE* OwnHand() const { return m_ownHand; }
  BYTE OwnHandCount() const;
  BYTE TableType() const { return m_tableType; }
  BYTE TableCount() const { return m_tableCount; }
  const BYTE* TableCards() const { return m_tableCompared; }
  WORD FinishCount() const { return m_finishCount; }
  const WORD* FinishOrder() const { return m_finishOrder; }
  int DeskScore() const { return m_deskScore; }
  int Points(WORD chair) const { return chair < FER_CHAIRS ? m_points[chair] : 0; }
  bool Trustee() const { return m_trustee; }
  bool ShowingLastRound() const { return m_showingLastRound; }
  BYTE Arrangement() const { return m_arrangement; }
  WORD TimeOuts() const { return m_timeOuts; }
  std::size_t TrioListCount() const { return m_trioCount; }
  std::size_t FlushListCount() const { return m_flushCount; }
  DWORD CardSpacing() const { return m_cardSpacing; }
  const CGameRules& Rules() const { return m_rules; }

 private:
  bool OnGameStart(const void* data, WORD size);
  bool OnPlayEvent(const void* data, WORD size);
  bool OnPassEvent(const void* data, WORD size);
  bool OnPartnerCards(const void* data, WORD size);
  bool OnGameEnd(const void* data, WORD size);
  bool OnContinueEvent(const void* data, WORD size);
  bool OnTrusteeEvent(const void* data, WORD size);
  bool OnSceneFree(const void* data, WORD size);
  bool OnSceneContinue(const void* data, WORD size);
  bool OnScenePlaying(const void* data, WORD size);

  void RoundPause();
  void EndLastRound();
  void AutomaticPlay();
  void SendPass();
  void SwitchTrustee(bool on);
  void ShowOwnTurn(bool activate);
  void HideTurnButtons();
  void SetPlayEnabled();
  void BuildTrioList();
  void BuildFlushList();
  void SelectOwn(const BYTE* cards, BYTE count);

  // Helpers.
  bool Lookon() const { return m_frame.IsLookonMode(); }
  WORD Me() const { return m_frame.GetMeChairID(); }
  bool MyTurn() const { return !Lookon() && m_currentPlayer < FER_CHAIRS && m_currentPlayer == Me(); }
  // The view seat of a chair, -1 for one the frame does not place.
  int Seat(WORD chair) const;
  bool OwnFaces() const { return !Lookon() || m_frame.IsAllowLookon(); }
  void SetSeatMark(BYTE* marks, WORD chair, BYTE value);
  void ApplyTrusteeFlags(const BYTE* flags);
  void ApplyLevels(BYTE level, const BYTE* sides);
  void ApplyRecords(const tagFerPlayerRecord* records);
  void ApplyCardLists(const tagFerCardLists& lists);
  void ApplyPoints();
  void ShowOwnHand();
  void ShowPartnerHand();
  void ClearRows();
  void ClearTable();
  void StartPlayClock(WORD chair, unsigned seconds);
  void ResetMembers();
  void SetCardSpacing(long spacing);
  void Redraw() { m_viewPort.UpdateGameView(); }

  IKaldrisFrame& m_frame;
  IFerViewPort& m_viewPort;
  CGameRules m_rules;
  CRoundHistory m_history;
  tagFerViewState m_view;

  BYTE m_level = 0;
  WORD m_currentPlayer = FER_NO_CHAIR;
  BYTE m_sideLevels[2] = {};
  BYTE m_trusteeMarks[FER_SEATS] = {};
  int m_deskScore = 0;
  int m_points[FER_CHAIRS] = {};
  tagFerCardLists m_cardLists = {};
  BYTE m_flushList[FER_FLUSH_LIST_MAX][5] = {};
  std::size_t m_flushCount = 0;
  std::size_t m_flushNext = 0;
  BYTE m_trioList[FER_TRIO_LIST_MAX][3] = {};
  std::size_t m_trioCount = 0;
  std::size_t m_trioNext = 0;
  WORD m_finishCount = 0;
  WORD m_finishOrder[FER_CHAIRS] = {};
  BYTE m_ownHand[FER_MAX_CARDS] = {};
  BYTE m_counts[FER_CHAIRS] = {};
  BYTE m_tableType = FER_PLAY_INVALID;
  BYTE m_tableCount = 0;
  BYTE m_tableShown[FER_MAX_CARDS] = {};
  BYTE m_tableCompared[FER_MAX_CARDS] = {};
  bool m_trustee = false;
  bool m_showingLastRound = false;
  WORD m_pendingLeader = FER_NO_CHAIR;
  BYTE m_arrangement = 0;
  WORD m_timeOuts = 0;
  DWORD m_cardSpacing = 17;
  // The own play or pass sent and not yet confirmed by the server's event.
  tagFerPlay m_sentPlay = {};
  bool m_passSent = false;
  // The own-hand buffer holds the partner's hand as the server sent it.
  bool m_partnerKnown = false;
};

}  // namespace ferrundo
