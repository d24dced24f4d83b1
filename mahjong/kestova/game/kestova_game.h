// Kestova's game dialog as a portable model: the round's table state, every notice and scene
// of the server, the game clocks, automatic play (trustee) and every request. It is the game the
// frame calls (IKaldrisGame), reaches the frame through its port (IKaldrisFrame) and the view
// through IKestovaView plus the display record it keeps. Every notice and scene is decoded and
// checked whole (kestova_protocol.h, then against the table) before anything changes. Table
// landings are applied at once, as the view does with animations off.
#pragma once

#include <cstdint>

#include "mahjong/kestova/game/kestova_protocol.h"
#include "mahjong/shared/action_queue.h"
#include "mahjong/shared/game_rules.h"
#include "mahjong/shared/table_chairs.h"
#include "mahjong/shared/table_record.h"
#include "platform/kaldris/game_frame.h"
#include "wire/user_records.h"

namespace kestova {

// Game clocks (frame clocks).
constexpr unsigned MJ_CLOCK_READY = 200;
constexpr unsigned MJ_CLOCK_TURN = 201;
constexpr unsigned MJ_CLOCK_CHALLENGE = 302;
constexpr unsigned MJ_CLOCK_AUTO_RESTART = 303;
constexpr unsigned MJ_READY_SECONDS = 30;
constexpr unsigned MJ_CHALLENGE_SECONDS = 5;
constexpr DWORD MJ_DEFAULT_TURN_SECONDS = 15;
// Trustee button images.
constexpr WORD MJ_TRUSTEE_IMAGE_OFF = 209;
constexpr WORD MJ_TRUSTEE_IMAGE_ON = 210;
// Own time-outs in a row that switch trustee on.
constexpr WORD MJ_TIMEOUTS_TO_TRUSTEE = 3;

constexpr WORD MJ_NO_SEAT = 0xFFFF;

// What the start options window gives back: status 0/1, limit 0 limited / 1 not, time 0-2.
struct tagStartChoice {
  int status;
  int limitOption;
  int timeOption;
};

struct tagScoreMeld {
  BYTE count;  // 3 or 4
  BYTE exposed;
  BYTE tiles[4];
};

// What the end-score panel shows.
struct tagKestovaScore {
  DWORD winKind[4];
  LONG score[4];
  char names[4][32];
  WORD winner;
  WORD provider;
  BYTE winTile;
  BYTE extra[2];
  DWORD concealedKong;
  DWORD exposedKong;
  DWORD winRights;
  BYTE meldCount;
  tagScoreMeld melds[4];
  BYTE handCount;
  BYTE handTiles[14];
};

// The settings the option dialog shows and gives back.
struct tagKestovaOptions {
  bool sound;
  bool allowLookon;  // watchers may see the own hand
  bool animations;   // the view's table animations
};

// Where a flying tile leaves from or lands: a seat's hand (its drawn place), a place of a seat's
// wall section, or the next place of a seat's discard area.
enum enFlightEnd : BYTE { FLY_HAND = 0, FLY_WALL = 1, FLY_DISCARD = 2 };
// A draw flies from the next place of the section's head or tail end.
constexpr WORD MJ_FLY_HEAD_END = 0xFFFF;
constexpr WORD MJ_FLY_TAIL_END = 0xFFFE;

struct tagFlight {
  BYTE fromKind;
  WORD fromSeat;
  WORD fromPlace;  // FLY_WALL only
  BYTE toKind;
  WORD toSeat;
  BYTE tile;   // a face for a discard, 0 for backs
  BYTE count;  // 4 for a block of the deal, else 1
};

// The table's steps, run one at a time by the action queue.
enum : BYTE { MJ_STEP_DISCARD = 1, MJ_STEP_DRAW = 2, MJ_STEP_DEAL = 4 };

struct tagKestovaStep {
  BYTE kind;
  WORD chair;  // discarder, drawer or receiver
  BYTE tile;
  BYTE actionMask;    // draw
  WORD currentChair;  // draw: the chair that must discard
  BYTE wallEnd;       // draw: 0 head, 1 tail
  BYTE count;         // deal: 4 or 1
  BYTE tiles[4];      // deal: the shown tiles of the own chair
  WORD wallChair;     // deal
  WORD wallPlace;     // deal
  bool last;          // deal: the final step
  bool own;           // the own discard, whose start the click made
};

struct IKestovaView {
  virtual ~IKestovaView() = default;
  // The tile image set and the dialog's own three WAVE players, once the window stands.
  virtual void LoadResources() = 0;
  // The option dialog, modal, filled with `options`; true with the player's choices on OK.
  virtual bool RunOptionDialog(tagKestovaOptions& options) = 0;
  virtual bool AnimationsOn() const = 0;
  virtual void SetAnimations(bool on) = 0;
  // Ends whatever the dialog's own players play (the sound was switched off).
  virtual void StopWaves() = 0;
  // The display record changed.
  virtual void UpdateView() = 0;
  // The dialog's own players ("OUT_CARD", "SEND_CARD", "GAME_START").
  virtual void PlayWave(const char* name) = 0;
  virtual void PlayPhrase(DWORD phraseId) = 0;
  virtual void StartDice(BYTE firstDie, BYTE secondDie) = 0;
  // Ends a running dice animation; the window layer then reports OnDiceDone.
  virtual void AbortDice() = 0;
  virtual void OfferStartOptions(bool locked, int status, int limitOption, int timeOption, bool show) = 0;
  virtual tagStartChoice ReadStartOptions() = 0;
  virtual void CloseStartOptions() = 0;
  virtual void ShowExitPanel(bool requestMode, const char* requester, bool show) = 0;
  virtual void HideTaskPanel() = 0;
  // afterCiFlash: kept by the view and shown when the ci flash ends.
  virtual void ShowScorePanel(const tagKestovaScore& score, bool afterCiFlash) = 0;
  virtual void HideScorePanel() = 0;
  virtual bool IsScorePanelVisible() const = 0;
  virtual void ShowSnapshot(bool show) = 0;
  virtual void ShowPicture(WORD viewSeat, DWORD picture) = 0;
  virtual void StartCiFlash() = 0;
  // A flying tile; true when it flies (animations on) and its end comes later as the model's
  // OnActionDone, never from inside this call.
  virtual bool StartFlight(const tagFlight& flight) = 0;
  // Ends the running flight without reporting it.
  virtual void EndFlight() = 0;
};

struct tagShownMeld {
  tagMeldItem item;
  WORD providerSeat;
  bool faceDown;  // a concealed kong
};

// One view seat of the table (0 top, 1 right, 2 bottom, 3 left).
struct tagSeatShow {
  bool trustee;
  bool challenge;
  bool readySent;
  BYTE hiddenCount;  // backs of a hidden hand (other seats)
  bool hiddenDrawn;  // the drawn place of a hidden hand
  BYTE discardCount;
  BYTE discards[MJ_MAX_DISCARDS];
  BYTE meldCount;
  tagShownMeld melds[4];
  BYTE revealedCount;
  BYTE revealed[14];
  BYTE operation;  // the operation picture's action, 0 none
  WORD wallHead;
  WORD wallTail;
  int wallMark;  // -1 none
  BYTE wallShowCi;
  std::uint64_t wallGone;  // places the deal has taken so far (bit = place)
};

struct tagClaimOption {
  BYTE action;
  BYTE tile;
  BYTE count;
  BYTE tiles[4];
};

struct tagKestovaDisplay {
  DWORD cellScore;
  WORD bankerSeat;
  WORD clockSeat;
  WORD lastDiscardSeat;
  BYTE ciTile;
  DWORD ciNumber;
  bool ciFlag;
  bool ownTurn;
  bool waiting;
  bool drawnGame;
  DWORD turnSeconds;
  bool limited;
  DWORD roundsLeft;
  bool statusChoice;
  bool taskDone;
  bool randomTaskDone;
  BYTE claimButtons;  // action bits whose buttons show, 0 hidden
  bool challengeButton;
  WORD trusteeImage;
  bool trusteeEnabled;
  bool phrasePictureEnabled;
  bool exitButton;
  bool snapshotButton;
  BYTE equalDiscards;  // 3 or 4: the three- or four-equal-discards picture plays
  bool equalByWoman;   // ... in its woman's form
  WORD equalRuns;      // grows with every run of equal discards, so each plays once
  // Own hand (bottom seat).
  BYTE handCount;
  BYTE hand[14];
  BYTE drawnTile;  // shown apart, 0 none
  bool handActive;
  bool handFaceUp;
  bool choiceMode;
  BYTE optionCount;
  tagClaimOption options[4];
  int hoveredOption;  // -1 none
  WORD highlightSeat;
  BYTE highlightTile;
  tagSeatShow seats[4];
};

// Where a program on Kestova's rules plays its table apart from Kestova.
struct tagKestovaVariant {
  unsigned challengeSeconds;
  // The tiles are dealt when the dice end and the challenge window runs during the deal; the
  // turn clocks start when it closes (else the deal follows the window).
  bool challengeDuringDeal;
  // The start options window is offered and read at the ready request.
  bool startOptions;
  // A limited table starts its next round at once (else after a second).
  bool restartAtOnce;
  // A ci claim goes out as a plain win (after its announcement).
  bool ciClaimAsWin;
  // The chow bits are claimed (Kestova's buttons offer none).
  bool chowClaims;
};
constexpr tagKestovaVariant kKestovaVariant = {MJ_CHALLENGE_SECONDS, false, true, false, false, false};

class CKestovaGame : public IKaldrisGame,
                     private mahjong::CTableSeats<tagSeatShow>,
                     private mahjong::IActionSteps<tagKestovaStep> {
 public:
  CKestovaGame(IKaldrisFrame& frame, IKestovaView& view, const tagKestovaVariant& variant = kKestovaVariant);
  CKestovaGame(const CKestovaGame&) = delete;
  CKestovaGame& operator=(const CKestovaGame&) = delete;

  // ---- IKaldrisGame ----
  bool InitGameWindow() override;
  void ResetGameState() override;
  void ApplyGameOptions() override;
  bool OnGameClock(WORD chair, unsigned secondsLeft, unsigned id) override;
  void OnLookonToggled() override;
  bool OnSubMessage(WORD sub, const void* data, WORD size) override;
  bool OnSceneMessage(BYTE status, bool lookon, const void* data, WORD size) override;

  // What the view, its controls and popups ask for.
  void RequestStart();
  void DiscardTile(BYTE tile);
  void ToggleTrustee(bool silent);
  // action: one bit or 0 (pass); ci: the ci button (sent with MJ_ACT_HU).
  void SubmitClaim(BYTE action, bool ci);
  void PickClaimOption();
  void SetHoveredOption(int index);
  void SendPhrase(DWORD phraseId);
  void SendPicture(DWORD picture);
  void ChallengeBanker();
  void SendRoundLimit();
  // A round-limit button: the choice, then the request.
  void SendRoundLimit(bool limited);
  // The start button that carries the ready option: the table's options count as fixed.
  void RequestStartWithOption();
  // A chair declared listen: its seat plays the listen flash, the large discard goes, the tips
  // follow the turn.
  void ShowListen(WORD chair);
  void SendTurnTime();
  // 1 request, 2 agree, 3 refuse.
  void ExitVote(int choice);
  void OnDiceDone();
  // The view's flight has ended (UM_MJ_ACTION_DONE).
  void OnActionDone() { queue_.OnFlightDone(); }
  bool QueueIdle() const { return queue_.Empty(); }

  const tagKestovaDisplay& Display() const { return show_; }
  BYTE GetActionMask() const { return actionMask_; }
  BYTE GetActionTile() const { return actionTile_; }
  WORD GetCurrentChair() const { return current_; }
  WORD GetBankerChair() const { return banker_; }
  bool IsTrustee() const { return trustee_ != 0; }
  WORD GetTimeouts() const { return timeouts_; }
  bool TurnClocksRun() const { return turnClocksRun_ != 0; }
  DWORD GetTurnSeconds() const { return turnSeconds_; }
  BYTE GetHandCount(BYTE tile) const { return table_.HandCount(tile); }
  BYTE GetMeldCount(WORD chair) const { return chair < MJ_CHAIRS ? table_.meldCount[chair] : 0; }
  const tagMeldItem* GetMelds(WORD chair) const { return chair < MJ_CHAIRS ? table_.melds[chair] : nullptr; }
  WORD GetHeadChair() const { return table_.headChair; }
  WORD GetTailChair() const { return table_.tailChair; }
  BYTE GetWallTaken(WORD chair, int end) const { return table_.wall[chair & 3][end & 1]; }
  WORD GetExitRequester() const { return exitRequester_; }
  // The table's rules as the rules notice and the idle scene gave them.
  bool OptionsFixed() const { return optionsFixed_ != 0; }
  bool ReadyCarriesFlag() const { return readyCarriesFlag_ != 0; }
  BYTE GetLimitChoice() const { return limitChoice_; }

 private:
  // A notice is decoded, then checked against the table, and only then applied; a notice that
  // is taken ends a running dice animation first. Scenes go the same way without the dice.
  template <class Note>
  bool TakeNotice(const void* data, WORD size);
  template <class Scene>
  bool TakeScene(const void* data, WORD size);

  // What the table must hold for a decoded record to apply; a record that needs nothing of it fits.
  template <class Note>
  bool Fits(const Note&) const {
    return true;
  }
  bool Fits(const tagRoundStartNote& note) const;
  bool Fits(const tagDiscardNote& note) const;
  bool Fits(const tagDrawNote& note) const;
  bool Fits(const tagClaimPrompt& note) const;
  bool Fits(const tagClaimResult& note) const;
  bool Fits(const tagTrusteeNote& note) const;
  bool Fits(const tagPictureNote& note) const;
  bool Fits(const tagBankerChallengeNote& note) const;
  bool Fits(const tagPlayScene& scene) const;

  // ---- notices, applied ----
  void Apply(const tagRoundStartNote& note);
  void Apply(const tagDiscardNote& note);
  void Apply(const tagDrawNote& note);
  void Apply(const tagClaimPrompt& note);
  void Apply(const tagClaimResult& note);
  void Apply(const tagRoundEndNote& note);
  void Apply(const tagTrusteeNote& note);
  void Apply(const tagPhraseNote& note);
  void Apply(const tagPictureNote& note);
  void Apply(const tagBankerChallengeNote& note);
  void Apply(const tagRoundLimitNote& note);
  void Apply(const tagTaskNote& note);
  void Apply(const tagTaskDoneNote& note);
  void Apply(const tagTurnTimeNote& note);
  void Apply(const tagExitVoteNote& note);
  void Apply(const tagDiceTextNote& note);
  void Apply(const tagTableRulesNote& note);
  void Apply(const tagIdleScene& scene);
  void Apply(const tagPlayScene& scene);
  void ApplyCiClaimed();

  // ---- steps of the notices ----
  bool DealtCounts(const tagRoundStartNote& note, BYTE counts[mahjong::MJ_KIND_COUNT]) const;
  void TakeDealtTable(const tagRoundStartNote& note);
  // Own discards and the echo of them the server sends back.
  bool IsOwnEcho(const tagDiscardNote& note) const { return note.wChair == Me() && !Watching(); }
  void LandDiscard(tagSeatShow& seat, BYTE tile);
  WORD TakeFromWall(int end);
  void LandDraw(const tagDrawNote& note);
  bool IsIgnoredPrompt(const tagClaimPrompt& note) const { return Watching() || note.cbActionMask == 0; }
  // The exposed pung of `chair` a kong of `tile` upgrades, -1 for none.
  int FindPungToUpgrade(WORD chair, BYTE tile) const;
  void RecordKong(const tagClaimResult& note);
  void RecordMeld(const tagClaimResult& note);
  void ShowMelds(WORD chair);
  void ShowClaimOutcome(const tagClaimResult& note);
  void CloseRound();
  void WriteRoundScores(const tagRoundEndNote& note);
  void ShowScore(const tagRoundEndNote& note, int winner);
  void RevealHands(const tagRoundEndNote& note);
  void PrepareNextRound();
  void TakeSceneRound(const tagPlayScene& scene);
  void ShowSceneSeats(const tagPlayScene& scene);
  void LayoutSceneHand(const tagPlayScene& scene);
  void RestoreSceneOffer(const tagPlayScene& scene);
  void ShowSeatMarks(const BYTE (&trustee)[4]);

  // ---- the table's steps ----
  bool StartStep(const tagKestovaStep& step) override;
  void LandStep(const tagKestovaStep& step) override;
  void EndFlightNow() override { view_.EndFlight(); }
  bool StartDiscard(const tagKestovaStep& step);
  void LandDiscardStep(const tagKestovaStep& step);
  bool StartDraw(const tagKestovaStep& step);
  bool StartDeal(const tagKestovaStep& step);
  void LandDeal(const tagKestovaStep& step);
  void MarkGone(WORD chair, int place, int n);
  bool Fly(BYTE fromKind, WORD fromSeat, WORD fromPlace, BYTE toKind, WORD toSeat, BYTE tile, BYTE count);

  // ---- clocks ----
  void OnReadyClock(unsigned secondsLeft);
  void OnTurnClock(WORD chair, unsigned secondsLeft);
  void MoveForThePlayer(bool trusteeWasOn);
  void OnChallengeClock(unsigned secondsLeft);
  void OnAutoRestartClock(unsigned secondsLeft);

  bool Watching() const { return frame_.IsLookonMode(); }
  WORD Me() const { return frame_.GetMeChairID(); }
  void PlayWave(const char* name);
  void PlayActionVoice(WORD chair, BYTE action);
  void LayoutOwnHand(BYTE apart);
  void ClearTable();
  void ClearWallMarks();
  void ShowWalls();
  void DealOpeningTiles();
  void MarkDealtWall();
  void OfferStart();
  void StartTurnClock(WORD chair);
  void SetTrustee(bool on, bool silent, const char* line);
  void SendClaim(BYTE action, BYTE tile, BYTE first, BYTE second);
  void Pass();
  void LeaveChoiceMode();
  BYTE BuildOptions(BYTE action, tagClaimOption out[4]) const;
  const tagClaimOption* ChosenOption() const;
  BYTE ApartOrLastTile() const;
  int TotalHand() const { return table_.TotalHand(); }

  IKestovaView& view_;
  const tagKestovaVariant variant_;
  mahjong::CGameRules rules_{mahjong::RULES_KESTOVA};

  WORD banker_ = MJ_NO_CHAIR;
  WORD current_ = MJ_NO_CHAIR;
  BYTE actionMask_ = 0;
  BYTE actionTile_ = 0;
  WORD dice_ = 0;
  BYTE trustee_ = 0;
  WORD timeouts_ = 0;
  BYTE turnClocksRun_ = 0;
  DWORD turnSeconds_ = MJ_DEFAULT_TURN_SECONDS;
  BYTE showStartNow_ = 1;
  WORD exitRequester_ = MJ_NO_CHAIR;
  // Table rules and round limit.
  BYTE optionsFixed_ = 0;
  BYTE readyCarriesFlag_ = 0;
  BYTE limited_ = 0;
  BYTE limitChoice_ = 0;
  DWORD roundsLeft_ = 0;
  // The table record.
  BYTE tilesLeft_ = 0;
  mahjong::tagTableRecord table_;

  tagKestovaDisplay show_ = {};
  // Set by a step's start that found the table changed under it: the step lands as nothing.
  bool skipLanding_ = false;
  mahjong::CActionQueue<tagKestovaStep> queue_{*this};
};

}  // namespace kestova
