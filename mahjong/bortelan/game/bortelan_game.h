// Bortelan's game dialog as a portable model: the round's table state, every notice and scene of
// the server, the queue of table steps (deal, draws, discards) that the view animates one at a
// time, the game clocks, automatic play (trustee) and every request. It is the game the frame
// calls (IKaldrisGame), reaches the frame through its port (IKaldrisFrame) and the view through
// IBortelanView plus the display record it keeps. Every notice and scene is decoded and checked
// whole (bortelan_protocol.h, then against the table) before anything changes.
#pragma once

#include <vector>

#include "mahjong/bortelan/game/bortelan_protocol.h"
#include "mahjong/shared/game_rules.h"
#include "mahjong/shared/table_chairs.h"
#include "mahjong/shared/table_record.h"
#include "platform/kaldris/game_frame.h"
#include "wire/user_records.h"

namespace mahjong {
struct tagClaimBytes;
}

namespace bortelan {

// A claim option as the own hand offers it, in the option builder's form.
struct tagShownOption {
  BYTE action;    // the one action bit
  BYTE tile;      // the meld's centre tile (for a listen: the tile to discard)
  BYTE count;     // tiles the option takes from the hand
  BYTE tiles[4];
};
// A listen may offer one discard per kind of a full hand.
constexpr int MJ_MAX_SHOWN_OPTIONS = mahjong::MJ_MAX_HAND;

constexpr unsigned MJ_CLOCK_READY = 200;
constexpr unsigned MJ_CLOCK_TURN = 201;
constexpr unsigned MJ_READY_SECONDS = 30;
constexpr unsigned MJ_TURN_SECONDS = 20;
constexpr WORD MJ_TRUSTEE_IMAGE_OFF = 209;
constexpr WORD MJ_TRUSTEE_IMAGE_ON = 210;
// Own time-outs in a row (no move of the player's own between them) that switch trustee on.
constexpr WORD MJ_TIMEOUTS_TO_TRUSTEE = 3;
constexpr WORD MJ_NO_SEAT = 0xFFFF;
// Steps waiting behind the running move; a notice that would queue more is refused.
constexpr std::size_t MJ_MAX_QUEUED_STEPS = 64;
constexpr int MJ_DEAL_STEPS = 17;

enum enStepKind : BYTE { STEP_DISCARD = 1, STEP_DRAW = 2, STEP_DEAL = 3 };

// One queued table step.
struct tagQueuedStep {
  BYTE kind;
  WORD chair;         // discarding, drawing or receiving chair
  BYTE tile;          // discard and draw
  BYTE actionMask;    // draw: offered to the drawer
  WORD currentChair;  // draw
  BYTE wallEnd;       // draw: 0 head, 1 tail
  BYTE count;         // deal: 4 or 1
  BYTE tiles[4];      // deal: the own tiles, in the order of the show
  WORD wallChair;     // deal: the section the tiles leave
  BYTE wallPlace;     // deal: the place they leave from
  bool lastStep;      // deal
};

enum enMovePlace : BYTE { MOVE_WALL = 0, MOVE_HAND = 1, MOVE_DISCARDS = 2 };

// A tile or a stack of tiles on its way across the table, as the view animates it.
struct tagTileMove {
  BYTE stepKind;
  BYTE from;      // enMovePlace
  BYTE to;        // enMovePlace
  WORD seat;      // view seat of the receiving or discarding chair
  WORD wallSeat;  // from MOVE_WALL: the section's view seat
  BYTE wallPlace;
  BYTE tile;  // 0: a back
  BYTE count;
};

enum enTip : BYTE { TIP_NONE = 0, TIP_DISCARD = 1, TIP_WAIT = 2 };

struct tagBortelanOptions {
  bool sound;
  bool allowLookon;
  bool animations;
};

struct tagScoreMeld {
  BYTE count;  // 3 or 4
  BYTE exposed;
  BYTE tiles[4];
};

// What the end-score panel shows.
struct tagBortelanScore {
  BYTE handCount[4];
  BYTE handTiles[4][14];  // the winning tile's first copy moved to the end
  char names[4][32];
  LONG score[4];
  DWORD winRights[4];  // what the panel shows as each chair's win
  DWORD winKind[4];    // carried, not shown
  WORD banker;
  WORD provider;
  BYTE winTile;
  WORD fled;
  BYTE meldCount[4];  // winners only
  tagScoreMeld melds[4][4];
};

struct IBortelanView {
  virtual ~IBortelanView() = default;
  // The tile image set and the dialog's own three WAVE players, once the window stands.
  virtual void LoadResources() = 0;
  // The option dialog, modal, filled with `options`; true with the player's choices on OK.
  virtual bool RunOptionDialog(tagBortelanOptions& options) = 0;
  virtual bool AnimationsOn() const = 0;
  virtual void SetAnimations(bool on) = 0;
  // The dialog's own players stop and stay silent (the sound was switched off).
  virtual void StopWaves() = 0;
  virtual void UpdateView() = 0;
  // The dialog's own players ("OUT_CARD", "SEND_CARD", "GAME_START").
  virtual void PlayWave(const char* name) = 0;
  // Throws of two dice (high byte first die); first 0: only the second shows. The window
  // layer reports OnDiceSound after the first throw and OnDiceDone at the end.
  virtual void StartDice(WORD firstThrow, WORD secondThrow) = 0;
  // Ends a running dice animation at once; the notices it has not sent yet follow from inside.
  virtual void AbortDice() = 0;
  // Starts a move; with animations off it ends at once and OnMoveDone comes from inside.
  virtual void StartMove(const tagTileMove& move) = 0;
  // Ends the running move at once; OnMoveDone comes from inside.
  virtual void FinishMove() = 0;
  virtual void ShowScorePanel(const tagBortelanScore& score) = 0;
  virtual void HideScorePanel() = 0;
};

struct tagShownMeld {
  tagMeldItem item;
  WORD providerSeat;
  bool faceDown;
};

// One view seat of the table (0 top, 1 right, 2 bottom, 3 left).
struct tagSeatShow {
  bool trustee;
  BYTE hiddenCount;
  bool hiddenDrawn;
  BYTE discardCount;
  BYTE discards[MJ_MAX_DISCARDS];
  BYTE meldCount;
  tagShownMeld melds[4];
  BYTE revealedCount;
  BYTE revealed[14];
  BYTE operation;  // the action flash, 0 none
  BYTE wallHead;   // the section's taken counts
  BYTE wallTail;
  BYTE wallDealt;  // places the running deal has taken from the section
};

struct tagBortelanDisplay {
  DWORD cellScore;
  WORD bankerSeat;
  WORD currentSeat;  // the current-player marker
  WORD lastDiscardSeat;
  WORD bigTileSeat;  // the large discarded tile
  BYTE bigTile;
  BYTE tip;  // enTip
  bool drawnGame;
  BYTE panelBits;  // the operation panel's bits, 0 hidden
  bool startButton;
  WORD trusteeImage;
  bool trusteeEnabled;
  // The own hand (bottom seat).
  BYTE handCount;
  BYTE hand[14];
  BYTE drawnTile;  // shown apart, 0 none
  bool handActive;
  bool handFaceUp;  // shown to watchers
  bool choiceMode;
  BYTE optionCount;
  tagShownOption options[MJ_MAX_SHOWN_OPTIONS];
  int hoveredOption;  // -1 none
  tagSeatShow seats[4];
};

class CBortelanGame : public IKaldrisGame, private mahjong::CTableSeats<tagSeatShow> {
 public:
  CBortelanGame(IKaldrisFrame& frame, IBortelanView& view);
  CBortelanGame(const CBortelanGame&) = delete;
  CBortelanGame& operator=(const CBortelanGame&) = delete;

  // ---- IKaldrisGame ----
  bool InitGameWindow() override;
  void ResetGameState() override;
  void ApplyGameOptions() override;
  bool OnGameClock(WORD chair, unsigned secondsLeft, unsigned id) override;
  void OnLookonToggled() override;
  bool OnSubMessage(WORD sub, const void* data, WORD size) override;
  bool OnSceneMessage(BYTE status, bool lookon, const void* data, WORD size) override;

  // What the view, its controls and the dice window ask for (the player's own moves reset the
  // time-out count).
  void RequestStart();
  void DiscardTile(BYTE tile);
  void ToggleTrustee(bool quiet);
  // One action bit from the operation panel (the chow bits together), 0 gives up.
  void SubmitClaim(BYTE action);
  void PickClaimOption();
  void SetHoveredOption(int index);
  void OnDiceSound();
  // The dice have ended: the deal is queued.
  void OnDiceDone();
  // The view's move has ended: its step lands and the next one starts.
  void OnMoveDone();

  const tagBortelanDisplay& Display() const { return show_; }
  const mahjong::CGameRules& Rules() const { return rules_; }
  BYTE GetActionMask() const { return actionMask_; }
  BYTE GetActionTile() const { return actionTile_; }
  WORD GetCurrentChair() const { return current_; }
  WORD GetBankerChair() const { return banker_; }
  bool IsTrustee() const { return trustee_ != 0; }
  WORD GetTimeouts() const { return timeouts_; }
  BYTE GetHandCount(BYTE tile) const { return table_.HandCount(tile); }
  int TotalHand() const { return table_.TotalHand(); }
  BYTE GetMeldCount(WORD chair) const { return IsChair(chair) ? table_.meldCount[chair] : 0; }
  const tagMeldItem* GetMelds(WORD chair) const { return IsChair(chair) ? table_.melds[chair] : nullptr; }
  WORD GetHeadChair() const { return table_.headChair; }
  WORD GetTailChair() const { return table_.tailChair; }
  BYTE GetWallTaken(WORD chair, int end) const { return table_.wall[chair & 3][end & 1]; }
  std::size_t QueuedSteps() const { return queue_.size(); }
  bool IsMoving() const { return moving_; }

 private:
  template <class Note>
  bool TakeNotice(const void* data, WORD size);
  template <class Scene>
  bool TakeScene(const void* data, WORD size);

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
  bool Fits(const tagPlayScene& scene) const;

  void Apply(const tagRoundStartNote& note);
  void Apply(const tagDiscardNote& note);
  void Apply(const tagDrawNote& note);
  void Apply(const tagClaimPrompt& note);
  void Apply(const tagClaimResult& note);
  void Apply(const tagRoundEndNote& note);
  void Apply(const tagTrusteeNote& note);
  void Apply(const tagIdleScene& scene);
  void Apply(const tagPlayScene& scene);

  // ---- the step queue ----
  bool HasRoomFor(std::size_t steps) const { return queue_.size() + steps <= MJ_MAX_QUEUED_STEPS; }
  void StartNextQueuedAction();
  void FlushActionQueue();
  // Starts a step's move; false when it cannot start (the step is dropped).
  bool BeginStep(const tagQueuedStep& step, tagTileMove& move);
  bool BeginDiscard(const tagQueuedStep& step, tagTileMove& move);
  bool BeginDraw(const tagQueuedStep& step, tagTileMove& move);
  bool BeginDeal(const tagQueuedStep& step, tagTileMove& move);
  void LandStep(const tagQueuedStep& step);
  void LandDiscard(const tagQueuedStep& step);
  void LandDraw(const tagQueuedStep& step);
  void LandDeal(const tagQueuedStep& step);
  // Own tiles still on their way into the hand (queued draws of the own chair).
  int PendingOwnDraws(BYTE tile) const;
  // The own chair's discard of `tile`, checked first; `send` false for a listen's discard.
  bool PlayOwnDiscard(BYTE tile, bool send);

  // ---- claims ----
  int FindPungToUpgrade(WORD chair, BYTE tile) const;
  void RecordKong(const tagClaimResult& note);
  void RecordMeld(const tagClaimResult& note);
  void ShowMelds(WORD chair);
  void SendClaim(const mahjong::tagClaimBytes& bytes);
  void SendOption(const tagShownOption& option);
  void GiveUp();
  void Claim(BYTE action);
  void Pick();
  void LeaveChoiceMode();
  const tagShownOption* ChosenOption() const;

  // ---- round end ----
  void WriteRoundScores(const tagRoundEndNote& note);
  void ShowScore(const tagRoundEndNote& note);

  // ---- clocks ----
  void OnReadyClock(unsigned secondsLeft);
  void OnTurnClock(WORD chair, unsigned secondsLeft);

  bool Watching() const { return frame_.IsLookonMode(); }
  WORD Me() const { return frame_.GetMeChairID(); }
  bool OwnTurn() const { return !Watching() && IsChair(Me()) && current_ == Me(); }
  void PlayWave(const char* name);
  void PlayActionVoice(WORD chair, BYTE action);
  void RefreshOwnHand(BYTE drawn);
  void ClearTable();
  void ShowWalls();
  void StartTurnClock(WORD chair);
  void MarkCurrent();
  void SetTrustee(bool on, bool quiet);

  IBortelanView& view_;
  // Nothing on the wire names a wildcard: the kind stays MJ_NO_WILDCARD.
  mahjong::CGameRules rules_{mahjong::RULES_BORTELAN};

  WORD banker_ = MJ_NO_CHAIR;
  WORD current_ = MJ_NO_CHAIR;
  BYTE actionMask_ = 0;
  BYTE actionTile_ = 0;
  BYTE trustee_ = 0;
  WORD timeouts_ = 0;
  mahjong::tagTableRecord table_;
  // The round start's throws, kept for the deal.
  BYTE dealtWall_[4][2] = {};
  BYTE offeredAtDeal_ = 0;
  // The round start's deal is still to be queued (once, whatever reports the dice's end).
  bool dealPending_ = false;

  std::vector<tagQueuedStep> queue_;
  bool moving_ = false;    // the head step's move runs
  bool starting_ = false;  // inside StartNextQueuedAction

  tagBortelanDisplay show_ = {};
};

// The deal as the client shows it: seventeen steps from the tail chair's section, downward,
// wrapping to the next chair's section. Own tiles come from `shuffled` (14 or 13 of them).
int BuildDealSteps(WORD banker, WORD tailChair, BYTE tailTaken, WORD me, const BYTE* shuffled,
                   tagQueuedStep out[MJ_DEAL_STEPS]);

}  // namespace bortelan
