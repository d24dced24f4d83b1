// Kestova's game dialog as a portable model: the round's table state, every notice and scene
// of the server, the game clocks, automatic play (trustee) and every request. It talks to the
// frame through IKestovaFrame (the frame calls a game dialog may make) and to the view through
// IKestovaView plus the display record it keeps; the window layer forwards both to the real
// frame and view. Table landings are applied at once, as the view does with animations off.
#pragma once

#include "mahjong/kestova/game/kestova_protocol.h"
#include "mahjong/shared/game_rules.h"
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

struct IKestovaFrame {
  virtual ~IKestovaFrame() = default;
  virtual void SetGameTimer(WORD chair, unsigned id, unsigned seconds) = 0;
  virtual void KillGameTimer(unsigned id) = 0;
  virtual WORD GetMeChairID() const = 0;
  virtual WORD SwitchViewChairID(WORD chair) const = 0;
  virtual const tagUserData* GetUserData(WORD chair) const = 0;
  virtual bool IsLookonMode() const = 0;
  virtual bool IsAllowLookon() const = 0;
  virtual bool IsEnableSound() const = 0;
  virtual void SetGameStatus(BYTE status) = 0;
  virtual bool SendData(WORD sub, const void* data, WORD size) = 0;
  virtual bool SendUserReady(const void* data, WORD size) = 0;
  // A WAVE resource of the program, played by the frame.
  virtual void PlayGameSound(const char* wave) = 0;
  virtual void InsertSystemString(const char* text) = 0;
  virtual void ActiveKaldris() = 0;
  // The client closes (the dialog posts itself WM_CLOSE).
  virtual void CloseGame() = 0;
};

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

struct IKestovaView {
  virtual ~IKestovaView() = default;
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

class CKestovaGame {
 public:
  CKestovaGame(IKestovaFrame& frame, IKestovaView& view);
  CKestovaGame(const CKestovaGame&) = delete;
  CKestovaGame& operator=(const CKestovaGame&) = delete;

  // Frame slots.
  void ResetGameState();
  bool OnSubMessage(WORD sub, const void* data, WORD size);
  bool OnSceneMessage(BYTE status, bool lookon, const void* data, WORD size);
  bool OnGameClock(WORD chair, unsigned secondsLeft, unsigned id);
  void OnLookonToggled();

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
  void SendTurnTime();
  // 1 request, 2 agree, 3 refuse.
  void ExitVote(int choice);
  void OnDiceDone();

  const tagKestovaDisplay& Display() const { return show_; }
  BYTE GetActionMask() const { return actionMask_; }
  BYTE GetActionTile() const { return actionTile_; }
  WORD GetCurrentChair() const { return current_; }
  WORD GetBankerChair() const { return banker_; }
  bool IsTrustee() const { return trustee_ != 0; }
  WORD GetTimeouts() const { return timeouts_; }
  bool TurnClocksRun() const { return turnClocksRun_ != 0; }
  DWORD GetTurnSeconds() const { return turnSeconds_; }
  BYTE GetHandCount(BYTE tile) const;
  BYTE GetMeldCount(WORD chair) const { return chair < MJ_CHAIRS ? meldCount_[chair] : 0; }
  const tagMeldItem* GetMelds(WORD chair) const { return chair < MJ_CHAIRS ? melds_[chair] : nullptr; }
  WORD GetHeadChair() const { return headChair_; }
  WORD GetTailChair() const { return tailChair_; }
  BYTE GetWallTaken(WORD chair, int end) const { return wall_[chair & 3][end & 1]; }
  WORD GetExitRequester() const { return exitRequester_; }

 private:
  bool OnRoundStart(const tagRoundStartNote& note);
  bool OnDiscard(const tagDiscardNote& note);
  bool OnDraw(const tagDrawNote& note);
  bool OnClaimPrompt(const tagClaimPrompt& note);
  bool OnClaimResult(const tagClaimResult& note);
  bool OnRoundEnd(const tagRoundEndNote& note);
  bool OnTrustee(const tagTrusteeNote& note);
  bool OnExitVote(const tagExitVoteNote& note);
  bool OnTableRules(const tagTableRulesNote& note);
  bool OnIdleScene(const tagIdleScene& scene);
  bool OnPlayScene(const tagPlayScene& scene);

  bool Watching() const { return frame_.IsLookonMode(); }
  WORD Me() const { return frame_.GetMeChairID(); }
  WORD Seat(WORD chair) const;
  tagSeatShow* SeatOf(WORD chair);
  const char* NameOf(WORD chair) const;
  void CopyNames();
  void Chat(const char* format, ...);
  void PlayWave(const char* name);
  void PlayActionVoice(WORD chair, BYTE action);
  void PlayTileVoice(WORD chair, BYTE tile);
  void LayoutOwnHand(BYTE apart);
  void ClearTable();
  void ClearWallMarks();
  void ShowWalls();
  void DealOpeningTiles();
  void OfferStart();
  void StartTurnClock(WORD chair);
  void SetTrustee(bool on, bool silent, const char* line);
  void SendClaim(BYTE action, BYTE tile, BYTE first, BYTE second);
  void LeaveChoiceMode();
  BYTE BuildOptions(BYTE action, tagClaimOption out[4]) const;
  const tagClaimOption* ChosenOption() const;
  BYTE ApartOrLastTile() const;
  int TotalHand() const;

  IKestovaFrame& frame_;
  IKestovaView& view_;
  mahjong::CGameRules rules_{mahjong::RULES_KESTOVA};

  WORD banker_ = MJ_NO_CHAIR;
  WORD current_ = MJ_NO_CHAIR;
  BYTE actionMask_ = 0;
  BYTE actionTile_ = 0;
  WORD dice_ = 0;
  char names_[4][32] = {};
  // One per chair, so that a line may name two chairs.
  mutable char liveNames_[4][32] = {};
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
  BYTE counts_[mahjong::MJ_KIND_COUNT] = {};
  WORD headChair_ = MJ_NO_CHAIR;
  WORD tailChair_ = MJ_NO_CHAIR;
  BYTE wall_[4][2] = {};
  BYTE meldCount_[4] = {};
  tagMeldItem melds_[4][4] = {};

  tagKestovaDisplay show_ = {};
};

}  // namespace kestova
