/*
 * Keeps one table in step with the server and the player: a message is decoded, checked against
 * the table and applied, and an own move is checked, played and sent. Deals, draws and discards
 * become steps in queue_; the front step starts as a move in the view, stays there while moving_
 * is set, and lands when OnMoveDone runs. table_ holds tiles and melds by chair, show_ the picture
 * by seat. A round start waits for OnDiceDone before it queues the deal. Prompts, claim results
 * and round ends flush the queue first. While current_ is no chair, a claim or pass answers
 * another player's discard.
 */
#include "mahjong/bortelan/game/bortelan_game.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "mahjong/shared/choice_mode.h"
#include "mahjong/shared/claim_options.h"
#include "mahjong/shared/voice_names.h"

namespace bortelan {

using namespace mahjong;

namespace {

// A null name becomes an empty string, and a long one is cut to 31 bytes plus the terminator.
void CopyName(char (&to)[32], const char* from) { std::snprintf(to, sizeof(to), "%s", from != nullptr ? from : ""); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The deal

int BuildDealSteps(WORD banker, WORD tailChair, BYTE tailTaken, WORD me, const BYTE* shuffled,
                   tagQueuedStep out[MJ_DEAL_STEPS]) {
  // tailTaken - 1 is the first place dealt from, so zero would start below the section. On a
  // refusal no step is written and the caller queues nothing.
  if (!IsChair(banker) || !IsChair(tailChair) || tailTaken == 0 || tailTaken > MJ_WALL_PLACES) return 0;
  WORD w = tailChair;
  int p = tailTaken - 1;
  int n = 0;
  // Three rounds of four tiles and one round of single tiles give each chair 13. The chairs go
  // downwards from the banker (banker 1: 1, 0, 3, 2) while the wall sections go upwards.
  for (int r = 0; r < 4; ++r) {
    for (int k = 0; k < 4; ++k) {
      tagQueuedStep& step = out[n++];
      step = {};
      step.kind = STEP_DEAL;
      step.chair = WORD((banker - k + 4) % 4);
      step.count = r < 3 ? 4 : 1;
      step.wallChair = w;
      step.wallPlace = BYTE(p);
      // Just the receiver's own steps carry tiles: groups at 0, 4 and 8, then the single tile at
      // 12. For other chairs the tiles stay zeroed and only the count matters.
      if (step.chair == me && shuffled != nullptr) {
        if (r < 3) std::memcpy(step.tiles, shuffled + r * 4, 4);
        else step.tiles[0] = shuffled[12];
      }
      // p is the next place to take and runs down to 0, then on from place 33 of the next section.
      // At p = 6 four tiles leave p = 2. The next four take 2, 1, 0 and one from the next section,
      // so p becomes 2 + 30 = 32 there.
      if (step.count == 4) {
        if (p > 3) p -= 4;
        else w = WORD((w + 1) % 4), p += 30;
      } else {
        if (p > 0) p -= 1;
        else w = WORD((w + 1) % 4), p = 33;
      }
    }
  }
  // The seventeenth step is the banker's 14th tile. lastStep makes LandDeal close the deal, so it
  // has to be the final step queued.
  tagQueuedStep& last = out[n++];
  last = {};
  last.kind = STEP_DEAL;
  last.chair = banker;
  last.count = 1;
  last.wallChair = w;
  last.wallPlace = BYTE(p);
  last.lastStep = true;
  if (banker == me && shuffled != nullptr) last.tiles[0] = shuffled[13];
  return n;
}

CBortelanGame::CBortelanGame(IKaldrisFrame& frame, IBortelanView& view)
    : CTableSeats(frame, show_.seats), view_(view) {
  // Room for a full queue is set aside once, before any step arrives.
  queue_.reserve(MJ_MAX_QUEUED_STEPS);
  ResetGameState();
}

// ---------------------------------------------------------------------------------------------
// Frame slots

bool CBortelanGame::InitGameWindow() {
  view_.LoadResources();
  return true;
}

// Resets the client alone: the trustee state is cleared without telling the server, unlike
// SetTrustee. The seat fields and the hovered option have "none" values of their own, so they are
// set after show_ has been cleared as a whole.
void CBortelanGame::ResetGameState() {
  actionMask_ = actionTile_ = 0;
  trustee_ = 0;
  timeouts_ = 0;
  table_.Clear();
  banker_ = current_ = MJ_NO_CHAIR;
  dealPending_ = false;
  queue_.clear();
  moving_ = false;
  show_ = {};
  show_.bankerSeat = show_.currentSeat = show_.lastDiscardSeat = show_.bigTileSeat = MJ_NO_SEAT;
  show_.trusteeImage = MJ_TRUSTEE_IMAGE_OFF;
  show_.hoveredOption = -1;
}

// The dialog works on a copy of the settings, so a cancelled dialog leaves the frame and the view
// as they were.
void CBortelanGame::ApplyGameOptions() {
  tagBortelanOptions options = {frame_.IsEnableSound(), frame_.IsAllowUserLookon(), view_.AnimationsOn()};
  if (!view_.RunOptionDialog(options)) return;
  frame_.EnableSound(options.sound);
  frame_.AllowUserLookon(0, options.allowLookon);
  // A move that runs when the animations go off ends at once.
  const bool wasOn = view_.AnimationsOn();
  view_.SetAnimations(options.animations);
  if (wasOn && !options.animations) FlushActionQueue();
  if (!options.sound) view_.StopWaves();
}

void CBortelanGame::OnLookonToggled() {
  show_.handFaceUp = frame_.IsAllowLookon();
  view_.UpdateView();
}

// ---------------------------------------------------------------------------------------------
// Helpers

void CBortelanGame::PlayWave(const char* name) {
  // The sound switch is tested here for waves the view plays. Sounds that go through the frame are
  // handed over without this test.
  if (frame_.IsEnableSound()) view_.PlayWave(name);
}

// Stays silent for an invalid chair, a chair without a user, or an action that has no voice name
// for the user's cbSex.
void CBortelanGame::PlayActionVoice(WORD chair, BYTE action) {
  const tagUserData* user = IsChair(chair) ? frame_.GetUserData(chair) : nullptr;
  char wave[32];
  if (user != nullptr && ActionVoiceName(action, user->cbSex, wave, sizeof(wave))) frame_.PlayGameSound(wave);
}

// A hand that must discard (14 - 3m tiles) shows its last tile apart, the given drawn tile
// moved there first; any other hand shows all its tiles.
void CBortelanGame::RefreshOwnHand(BYTE drawn) {
  // The full size shrinks by three for each meld: 14 tiles with none, 8 with two. A hand of 8
  // beside two melds therefore shows 7 in the row and 1 apart, while a hand of 7 shows all 7 in
  // the row.
  BYTE tiles[MJ_MAX_HAND] = {};
  const BYTE n = rules_.CountsToTiles(table_.counts, tiles, MJ_MAX_HAND);
  const WORD me = Me();
  const int full = 14 - 3 * (IsChair(me) ? table_.meldCount[me] : 0);
  show_.handCount = 0;
  show_.drawnTile = 0;
  if (n == full && n > 0) {
    if (drawn != MJ_NO_TILE) {
      for (BYTE i = 0; i < n; ++i) {
        // One copy is enough, since equal tiles look alike. If the drawn tile is not in the hand,
        // or none is given, the last tile in the order of CountsToTiles stands apart.
        if (tiles[i] != drawn) continue;
        std::memmove(tiles + i, tiles + i + 1, n - i - 1);
        tiles[n - 1] = drawn;
        break;
      }
    }
    show_.drawnTile = tiles[n - 1];
    std::memcpy(show_.hand, tiles, n - 1);
    show_.handCount = BYTE(n - 1);
  } else {
    std::memcpy(show_.hand, tiles, n);
    show_.handCount = n;
  }
}

void CBortelanGame::ShowWalls() {
  for (WORD chair = 0; chair < MJ_CHAIRS; ++chair) {
    if (tagSeatShow* seat = SeatOf(chair)) {
      seat->wallHead = table_.wall[chair][0];
      seat->wallTail = table_.wall[chair][1];
      seat->wallDealt = 0;
    }
  }
}

void CBortelanGame::StartTurnClock(WORD chair) {
  show_.currentSeat = Seat(chair);
  frame_.SetGameTimer(chair, MJ_CLOCK_TURN, MJ_TURN_SECONDS);
}

void CBortelanGame::MarkCurrent() {
  if (IsChair(current_)) StartTurnClock(current_);
  else show_.currentSeat = MJ_NO_SEAT;
}

// quiet drops the chat line only; the request goes to the server either way. The time-out count
// starts again at zero on each switch.
void CBortelanGame::SetTrustee(bool on, bool quiet) {
  timeouts_ = 0;
  trustee_ = on ? 1 : 0;
  show_.trusteeImage = on ? MJ_TRUSTEE_IMAGE_ON : MJ_TRUSTEE_IMAGE_OFF;
  if (!quiet) frame_.InsertSystemString(on ? MJ_OWN_TRUSTEE_ON_LINE : MJ_OWN_TRUSTEE_OFF_LINE);
  const BYTE state = trustee_;
  frame_.SendData(MJ_REQ_TRUSTEE, &state, sizeof(state));
}

void CBortelanGame::LeaveChoiceMode() { LeaveChoiceModeOf(show_); }

// The ready request and a watcher's round start begin from an empty table.
void CBortelanGame::ClearTable() {
  // The flush comes first because landing steps write to the hand, current_ and actionMask_; run
  // later, it would put old tiles back on the cleared table. Whatever the bounded flush leaves is
  // then dropped.
  FlushActionQueue();
  queue_.clear();
  view_.HideScorePanel();
  show_.startButton = false;
  show_.panelBits = 0;
  show_.currentSeat = show_.lastDiscardSeat = show_.bankerSeat = show_.bigTileSeat = MJ_NO_SEAT;
  show_.bigTile = 0;
  show_.drawnGame = false;
  show_.tip = TIP_NONE;
  show_.handCount = 0;
  show_.drawnTile = 0;
  LeaveChoiceMode();
  for (tagSeatShow& seat : show_.seats) {
    // The trustee mark belongs to the player and not to the round, and it is set by its own notice
    // or a scene, so it survives the wipe.
    const bool trustee = seat.trustee;
    seat = {};
    seat.trustee = trustee;
  }
  actionMask_ = actionTile_ = 0;
  current_ = MJ_NO_CHAIR;
  table_.Clear();
}

// ---------------------------------------------------------------------------------------------
// Messages

template <class Note>
bool CBortelanGame::TakeNotice(const void* data, WORD size) {
  // The path of every game notice: decode, check, apply. False means that the data did not decode
  // or does not fit the table, and nothing of the note has been applied then.
  Note note;
  if (!Decode(data, size, note)) return false;
  // Prompts, claim results and round ends see the table as every earlier notice leaves it.
  constexpr bool settles = std::is_same_v<Note, tagClaimPrompt> || std::is_same_v<Note, tagClaimResult> ||
                           std::is_same_v<Note, tagRoundEndNote>;
  if constexpr (settles) {
    // With steps still waiting, a misfit may only mean that they have not landed. If the fourth
    // copy of an own kong is still in flight, the hand counts three until the flush, and the check
    // after it passes. With nothing waiting the answer is final, and the note is refused before
    // the dice are touched.
    if (!Fits(note) && queue_.empty() && !moving_) return false;
    view_.AbortDice();
    FlushActionQueue();
    if (!Fits(note)) return false;
  } else {
    // These notices may arrive while tiles move, as their steps simply queue. The dice are stopped
    // once the note is accepted, so a refused one leaves a running throw alone.
    if (!Fits(note)) return false;
    view_.AbortDice();
  }
  Apply(note);
  return true;
}

template <class Scene>
bool CBortelanGame::TakeScene(const void* data, WORD size) {
  Scene scene;
  if (!Decode(data, size, scene) || !Fits(scene)) return false;
  // A scene replaces the table, so the running move is ended and leftover steps are dropped before
  // it is applied. Clearing dealPending_ keeps a later end of the dice from dealing the previous
  // round over it.
  FlushActionQueue();
  queue_.clear();
  dealPending_ = false;
  Apply(scene);
  return true;
}

bool CBortelanGame::OnSubMessage(WORD sub, const void* data, WORD size) {
  switch (sub) {
    case MJ_EVT_ROUND_START: return TakeNotice<tagRoundStartNote>(data, size);
    case MJ_EVT_DISCARD: return TakeNotice<tagDiscardNote>(data, size);
    case MJ_EVT_DRAW: return TakeNotice<tagDrawNote>(data, size);
    case MJ_EVT_CLAIM_PROMPT: return TakeNotice<tagClaimPrompt>(data, size);
    case MJ_EVT_CLAIM_RESULT: return TakeNotice<tagClaimResult>(data, size);
    case MJ_EVT_ROUND_END: return TakeNotice<tagRoundEndNote>(data, size);
    case MJ_EVT_TRUSTEE: return TakeNotice<tagTrusteeNote>(data, size);
    default:
      // Unknown sub commands are ignored.
      return true;
  }
}

bool CBortelanGame::OnSceneMessage(BYTE status, bool /*lookon: the frame's own flag is used*/, const void* data,
                                   WORD size) {
  switch (status) {
    case MJ_STATUS_IDLE: return TakeScene<tagIdleScene>(data, size);
    case MJ_STATUS_PLAYING: return TakeScene<tagPlayScene>(data, size);
    default: return false;
  }
}

// ---- round start ----------------------------------------------------------------------------

// The receiver's hand: 14 tiles for the banker, 13 otherwise. A client outside the chairs has none.
bool CBortelanGame::Fits(const tagRoundStartNote& note) const {
  const WORD me = Me();
  if (!IsChair(me)) return true;
  const int want = me == note.wBankerChair ? 14 : 13;
  // Counts up to the first empty place, so both a short and a long hand are refused: a non-banker
  // with 14 tiles gives n = 14, not 13. Apply relies on this when it reads exactly 14 or 13 tiles.
  int n = 0;
  while (n < 14 && note.cbHandTiles[n] != MJ_NO_TILE) ++n;
  return n == want;
}

// The hand enters table_.counts at once, but the picture gets it only as the deal lands. A
// player's table was cleared by the ready request; a watcher sends none, so it is cleared here.
void CBortelanGame::Apply(const tagRoundStartNote& note) {
  if (Watching()) ClearTable();
  CopyNames();
  frame_.SetGameStatus(MJ_STATUS_PLAYING);
  banker_ = note.wBankerChair;
  current_ = note.wCurrentChair;
  // The offer is kept a second time because LandDeal sets actionMask_ from offeredAtDeal_ when the
  // last tile has arrived.
  actionMask_ = offeredAtDeal_ = note.cbActionMask;
  actionTile_ = 0;
  std::memset(table_.counts, 0, sizeof(table_.counts));
  if (IsChair(Me())) CGameRules::TilesToCounts(note.cbHandTiles, Me() == banker_ ? 14 : 13, table_.counts);
  table_.ClearMelds();
  table_.headChair = note.wHeadChair;
  table_.tailChair = note.wTailChair;
  // These counts already include the dealt tiles. They wait in dealtWall_ until the last deal step
  // copies them to table_.wall; shown now, they would open gaps before any tile has moved.
  std::memcpy(dealtWall_, note.cbWallTaken, sizeof(dealtWall_));
  dealPending_ = true;
  // The walls stand whole until the deal takes its tiles.
  std::memset(table_.wall, 0, sizeof(table_.wall));
  ShowWalls();
  show_.bankerSeat = Seat(banker_);
  PlayWave("GAME_START");
  frame_.PlayGameSound("DRAW_SICE");
  view_.StartDice(note.wFirstThrow, note.wSecondThrow);
  view_.UpdateView();
}

void CBortelanGame::OnDiceSound() {
  frame_.PlayGameSound("DRAW_SICE");
  show_.bankerSeat = Seat(banker_);
  view_.UpdateView();
}

// The own tiles in a random order for the show, then seventeen steps from the tail's section.
void CBortelanGame::OnDiceDone() {
  // dealPending_ lets each round start be dealt once, and a second report from the dice does
  // nothing. All seventeen steps must fit in the queue together, since a partial deal would lack
  // the step that ends it.
  if (!dealPending_ || !IsChair(banker_) || !IsChair(table_.tailChair) || !HasRoomFor(MJ_DEAL_STEPS)) return;
  dealPending_ = false;
  const WORD me = Me();
  BYTE tiles[MJ_MAX_HAND] = {};
  BYTE shuffled[16] = {};
  const BYTE n = rules_.CountsToTiles(table_.counts, tiles, MJ_MAX_HAND);
  const BYTE dealt = me == banker_ ? 14 : 13;
  // The shuffle is for show: the tiles appear in mixed order and RefreshOwnHand puts them in order
  // after the last step. table_.counts is not changed by it.
  if (IsChair(me) && n == dealt) CGameRules::ShuffleTiles(tiles, n, shuffled);
  tagQueuedStep steps[MJ_DEAL_STEPS];
  const int count = BuildDealSteps(banker_, table_.tailChair, dealtWall_[table_.tailChair][1], me, shuffled, steps);
  show_.handCount = 0;
  show_.drawnTile = 0;
  for (int i = 0; i < count; ++i) queue_.push_back(steps[i]);
  StartNextQueuedAction();
}

// ---- the step queue -------------------------------------------------------------------------

// A move that cannot start drops its step, so that nothing waits behind it for ever; a view
// that ends a move from inside StartMove lands it here through OnMoveDone.
void CBortelanGame::StartNextQueuedAction() {
  // Guards against re-entry. If the view ends a move inside StartMove, OnMoveDone lands the step
  // and calls back here; the inner call returns and the outer loop starts the next step, so calls
  // do not nest with the length of the queue.
  if (starting_) return;
  starting_ = true;
  while (!moving_ && !queue_.empty()) {
    tagTileMove move = {};
    // The step is copied but stays at the front until it lands, so PendingOwnDraws still counts a
    // draw whose tile is moving.
    const tagQueuedStep step = queue_.front();
    if (!BeginStep(step, move)) {
      queue_.erase(queue_.begin());
      continue;
    }
    // Set before StartMove, because a view may report the end from inside that call and OnMoveDone
    // ignores reports while moving_ is false.
    moving_ = true;
    view_.StartMove(move);
  }
  starting_ = false;
}

void CBortelanGame::OnMoveDone() {
  // A report that comes after the move was already ended, by a flush for instance, must not land
  // the next step early.
  if (!moving_) return;
  moving_ = false;
  if (queue_.empty()) return;
  const tagQueuedStep step = queue_.front();
  // The step leaves the queue before it lands. A drawn tile is thus not counted both as pending
  // and as part of the hand by anything the landing calls.
  queue_.erase(queue_.begin());
  LandStep(step);
  StartNextQueuedAction();
}

// Bounded by the queue: every round of the loop lands or drops a step, even when the view does
// not report a move it was asked to finish.
void CBortelanGame::FlushActionQueue() {
  // With three steps queued the loop runs at most 2 * 3 + 2 = 8 times, enough for a separate start
  // and landing of each step.
  for (std::size_t guard = 2 * queue_.size() + 2; guard > 0 && (moving_ || !queue_.empty()); --guard) {
    if (moving_) {
      view_.FinishMove();
      if (moving_) OnMoveDone();
    } else {
      StartNextQueuedAction();
    }
  }
}

// False means the step cannot be shown or applied; StartNextQueuedAction then drops it without
// landing it.
bool CBortelanGame::BeginStep(const tagQueuedStep& step, tagTileMove& move) {
  move.stepKind = step.kind;
  switch (step.kind) {
    case STEP_DISCARD: return BeginDiscard(step, move);
    case STEP_DRAW: return BeginDraw(step, move);
    case STEP_DEAL: return BeginDeal(step, move);
    default: return false;
  }
}

// Counts own draws that were accepted but are not yet in table_.counts, including the one now
// moving. MJ_NO_TILE as the argument counts them whatever their tile.
int CBortelanGame::PendingOwnDraws(BYTE tile) const {
  int n = 0;
  for (const tagQueuedStep& step : queue_)
    if (step.kind == STEP_DRAW && step.chair == Me() && (tile == MJ_NO_TILE || step.tile == tile)) ++n;
  return n;
}

// The own discard was played by DiscardTile; another chair's (or the watched one's) starts here.
bool CBortelanGame::BeginDiscard(const tagQueuedStep& step, tagTileMove& move) {
  const WORD seat = Seat(step.chair);
  if (seat == MJ_NO_SEAT) return false;
  move.from = MOVE_HAND;
  move.to = MOVE_DISCARDS;
  move.seat = seat;
  move.tile = step.tile;
  move.count = 1;
  // PlayOwnDiscard has already changed the hand, the clock and the turn, so the own client needs
  // only the description of the move.
  if (step.chair == Me() && !Watching()) return true;
  if (step.chair == Me()) {
    // The watched hand loses the tile; one it does not show makes no move.
    if (!CGameRules::RemoveTileFromCounts(table_.counts, step.tile)) return false;
    RefreshOwnHand(MJ_NO_TILE);
  } else {
    // The other chair's extra tile goes and hiddenCount stays: a chair about to discard is held as
    // 13 - 3m hidden tiles plus this flag.
    show_.seats[seat].hiddenDrawn = false;
  }
  frame_.KillGameTimer(MJ_CLOCK_TURN);
  // From here until a draw or claim names the next chair it is nobody's turn, and GiveUp reads
  // this state to decide whether a pass has to be sent.
  current_ = MJ_NO_CHAIR;
  PlayTileVoice(step.chair, step.tile);
  show_.currentSeat = MJ_NO_SEAT;
  for (tagSeatShow& s : show_.seats) s.operation = 0;
  show_.bigTileSeat = seat;
  show_.bigTile = step.tile;
  view_.UpdateView();
  return true;
}

void CBortelanGame::LandDiscard(const tagQueuedStep& step) {
  tagSeatShow* seat = SeatOf(step.chair);
  if (seat == nullptr) return;
  // The tile joins the row when the move lands, not when it starts. A later claim takes it back by
  // lowering discardCount, which is why claim results flush the queue first.
  if (seat->discardCount < MJ_MAX_DISCARDS) seat->discards[seat->discardCount++] = step.tile;
  show_.lastDiscardSeat = Seat(step.chair);
  PlayWave("OUT_CARD");
  view_.UpdateView();
}

// The tile leaves its end of the wall, at the next section when this one has no place left.
bool CBortelanGame::BeginDraw(const tagQueuedStep& step, tagTileMove& move) {
  const WORD seat = Seat(step.chair);
  if (seat == MJ_NO_SEAT) return false;
  const int end = step.wallEnd;
  // A reference on purpose: moving on to another section also moves the table's head or tail for
  // later draws.
  WORD& chair = end == 0 ? table_.headChair : table_.tailChair;
  if (IsChair(chair)) {
    // A section is used up when the tiles taken from both ends reach its size. The head then goes
    // to chair + 1 and the tail to chair + 3, one back modulo four. Four tries cover the whole
    // wall and end the search when all of it is gone.
    for (int tries = 0; tries < MJ_CHAIRS && table_.wall[chair][0] + table_.wall[chair][1] >= MJ_WALL_PLACES; ++tries)
      chair = end == 0 ? WORD((chair + 1) % 4) : WORD((chair + 3) % 4);
    if (table_.wall[chair][0] + table_.wall[chair][1] < MJ_WALL_PLACES) {
      // The place is worked out before the count goes up. With 5 taken at the head the next place
      // is 5; with 5 taken at the tail it is MJ_WALL_PLACES - 6.
      move.wallPlace = end == 0 ? table_.wall[chair][0] : BYTE(MJ_WALL_PLACES - 1 - table_.wall[chair][1]);
      ++table_.wall[chair][end];
    }
    move.wallSeat = Seat(chair);
    ShowWalls();
  }
  move.from = MOVE_WALL;
  move.to = MOVE_HAND;
  move.seat = seat;
  move.count = 1;
  PlayWave("SEND_CARD");
  return true;
}

void CBortelanGame::LandDraw(const tagQueuedStep& step) {
  const WORD me = Me();
  const bool watching = Watching();
  // The turn comes from the notice and not from the drawing chair, and it changes only now, when
  // the tile has arrived.
  current_ = step.currentChair;
  if (step.chair == me) {
    const BYTE index = TileToIndex(step.tile);
    // A fifth copy or an overfull hand is not counted, even though Fits tested both on arrival:
    // the hand may have changed while the step waited.
    if (index != MJ_NO_INDEX && table_.counts[index] < 4 && TotalHand() < MJ_MAX_HAND) table_.counts[index]++;
    RefreshOwnHand(step.tile);
  } else if (tagSeatShow* seat = SeatOf(step.chair)) {
    seat->hiddenDrawn = true;
  }
  // Offers are for the player in its own turn. A watcher of this chair sees the tile but gets no
  // panel and no discard tip.
  if (!watching && current_ == me) {
    frame_.ActiveKaldris();
    actionMask_ = step.actionMask;
    actionTile_ = step.tile;
    if (actionMask_ != 0) show_.panelBits = actionMask_;
  }
  show_.tip = !watching && current_ == me ? TIP_DISCARD : TIP_NONE;
  MarkCurrent();
  view_.UpdateView();
}

// A step that needs more places than the section has left takes the rest from the next one.
bool CBortelanGame::BeginDeal(const tagQueuedStep& step, tagTileMove& move) {
  const WORD seat = Seat(step.chair);
  const WORD wallSeat = Seat(step.wallChair);
  if (seat == MJ_NO_SEAT || wallSeat == MJ_NO_SEAT) return false;
  const int p = step.wallPlace;
  const int n = step.count;
  move.from = MOVE_WALL;
  move.to = MOVE_HAND;
  move.seat = seat;
  move.count = step.count;
  // The split case: at p = 2 with four tiles, 3 come from this section and 1 from the next, and
  // each seat's wallDealt grows by its own share. BuildDealSteps moves on to place 32 in the same
  // way, so the two calculations have to stay in step.
  if (p + 1 < n) {
    show_.seats[wallSeat].wallDealt = BYTE(show_.seats[wallSeat].wallDealt + p + 1);
    const WORD next = Seat(WORD((step.wallChair + 1) % 4));
    show_.seats[next].wallDealt = BYTE(show_.seats[next].wallDealt + n - p - 1);
    move.wallSeat = next;
    move.wallPlace = BYTE(p + 29);
  } else {
    show_.seats[wallSeat].wallDealt = BYTE(show_.seats[wallSeat].wallDealt + n);
    move.wallSeat = wallSeat;
    // Four tiles from p = 10 cover places 10 to 7, and the move names the lowest, 7. A single tile
    // names the other place of its pair: 5 gives 4, and 4 gives 5.
    move.wallPlace = BYTE(n == 4 ? p - 3 : (p % 2 == 1 ? p - 1 : p + 1));
  }
  PlayWave("SEND_CARD");
  return true;
}

void CBortelanGame::LandDeal(const tagQueuedStep& step) {
  const WORD me = Me();
  const bool watching = Watching();
  if (step.chair == me) {
    // The own row grows in shuffled order, skipping empty tiles. Other chairs only gain a count,
    // which ends at 13, or 14 for the banker.
    for (int i = 0; i < step.count && show_.handCount < MJ_MAX_HAND; ++i)
      if (step.tiles[i] != MJ_NO_TILE) show_.hand[show_.handCount++] = step.tiles[i];
  } else if (tagSeatShow* seat = SeatOf(step.chair)) {
    seat->hiddenCount = BYTE(seat->hiddenCount + step.count);
  }
  PlayWave("SEND_CARD");
  if (step.lastStep) {
    if (!watching) frame_.ActiveKaldris();
    // The deal is over: the server's wall counts replace the running wallDealt, and the hand is
    // redrawn in order from table_.counts, with the banker's last tile apart.
    std::memcpy(table_.wall, dealtWall_, sizeof(table_.wall));
    ShowWalls();
    RefreshOwnHand(MJ_NO_TILE);
    show_.handActive = !watching;
    if (OwnTurn()) {
      show_.tip = TIP_DISCARD;
      actionMask_ = offeredAtDeal_;
      // Listening is worked out here and added to the server's offer. The null list asks only how
      // many tiles there are, and any number above zero offers it.
      if (rules_.FindListenTiles(table_.counts, nullptr, 0) != 0) actionMask_ |= MJ_ACT_LISTEN;
      if (actionMask_ != 0) show_.panelBits = actionMask_;
    } else if (IsChair(current_)) {
      show_.tip = TIP_WAIT;
    }
    // The turn clock starts only after the last tile, so the time spent on the deal is not taken
    // from the player.
    MarkCurrent();
  }
  view_.UpdateView();
}

void CBortelanGame::LandStep(const tagQueuedStep& step) {
  switch (step.kind) {
    case STEP_DISCARD: LandDiscard(step); break;
    case STEP_DRAW: LandDraw(step); break;
    case STEP_DEAL: LandDeal(step); break;
    default: break;
  }
}

// ---- discards and draws ---------------------------------------------------------------------

bool CBortelanGame::Fits(const tagDiscardNote& note) const {
  // The own client has played its discard already.
  if (note.wChair == Me() && !Watching()) return true;
  // The queue limit is checked before the note is applied, so an accepted discard has a place in
  // it.
  return SeatOf(note.wChair) != nullptr && HasRoomFor(1);
}

void CBortelanGame::Apply(const tagDiscardNote& note) {
  if (note.wChair == Me() && !Watching()) return;
  tagQueuedStep step = {};
  step.kind = STEP_DISCARD;
  step.chair = note.wChair;
  step.tile = note.cbTile;
  queue_.push_back(step);
  StartNextQueuedAction();
}

// The drawer's hand takes the tile: its own client (and its watchers) need a real one.
bool CBortelanGame::Fits(const tagDrawNote& note) const {
  if (SeatOf(note.wDrawChair) == nullptr || !HasRoomFor(1)) return false;
  if (note.wDrawChair != Me()) return true;
  // Waiting draws count as if they were in the hand. With two copies held and one in flight,
  // another makes four and is accepted; with three held and one in flight it would be a fifth and
  // is refused.
  return IsIndexableTile(note.cbTile) && GetHandCount(note.cbTile) + PendingOwnDraws(note.cbTile) < 4 &&
         TotalHand() + PendingOwnDraws(MJ_NO_TILE) < MJ_MAX_HAND;
}

void CBortelanGame::Apply(const tagDrawNote& note) {
  tagQueuedStep step = {};
  step.kind = STEP_DRAW;
  step.chair = note.wDrawChair;
  step.tile = note.cbTile;
  // The offer and the next chair travel with the step, so the panel and the clock appear when the
  // tile lands, not while earlier moves are still running.
  step.actionMask = note.cbActionMask;
  step.currentChair = note.wCurrentChair;
  step.wallEnd = note.cbWallEnd;
  queue_.push_back(step);
  StartNextQueuedAction();
}

// ---- claims ---------------------------------------------------------------------------------

bool CBortelanGame::Fits(const tagClaimPrompt& note) const {
  return Watching() || note.cbActionMask == 0 || IsIndexableTile(note.cbTile);
}

void CBortelanGame::Apply(const tagClaimPrompt& note) {
  if (Watching() || note.cbActionMask == 0) return;
  actionMask_ = note.cbActionMask;
  actionTile_ = note.cbTile;
  LeaveChoiceMode();
  frame_.ActiveKaldris();
  show_.panelBits = actionMask_;
  show_.currentSeat = MJ_NO_SEAT;
  // The clock runs on the own chair although no seat is marked as current: it limits the answer to
  // the prompt, not a turn. OnTurnClock passes when it runs out.
  frame_.SetGameTimer(Me(), MJ_CLOCK_TURN, MJ_TURN_SECONDS);
  view_.UpdateView();
}

// Returns the index of the exposed or claimed triple of this tile, or -1 when a kong has to be a
// new meld.
int CBortelanGame::FindPungToUpgrade(WORD chair, BYTE tile) const {
  for (int m = 0; m < table_.meldCount[chair]; ++m)
    if (table_.melds[chair][m].kind == MJ_ACT_PENG && table_.melds[chair][m].centerTile == tile) return m;
  return -1;
}

// A meld needs room among the chair's four and the right shape; the own chair's hand must hold
// what the meld takes from it, checked before anything is recorded.
bool CBortelanGame::Fits(const tagClaimResult& note) const {
  const WORD op = note.wOperateChair;
  if (SeatOf(op) == nullptr) return false;
  const bool own = op == Me();
  if (note.cbAction == MJ_ACT_GANG) {
    const BYTE tile = note.cbTiles[0];
    if (FindPungToUpgrade(op, tile) >= 0) return !own || GetHandCount(tile) >= 1 || note.wProvideChair != op;
    // Asked after the upgrade case, since turning a pung into a kong fills no new place and is
    // possible with all melds used.
    if (table_.meldCount[op] >= MJ_MAX_MELDS) return false;
    if (!own) return true;
    // A kong from the own hand needs all four copies; one on another chair's discard needs three,
    // as the discard is the fourth.
    return GetHandCount(tile) >= (note.wProvideChair == op ? 4 : 3);
  }
  if (note.cbAction == MJ_ACT_NONE || note.cbAction == MJ_ACT_LISTEN) return true;
  if (table_.meldCount[op] >= MJ_MAX_MELDS || !IsMeldShape(note.cbAction, note.cbTiles, rules_.GetWildcardKind())) return false;
  if (!own) return true;
  // Tile 0 is the claimed discard; the hand has to supply the other two. RecordMeld removes the
  // same two.
  return table_.HandHolds(note.cbTiles + 1, 2);
}

void CBortelanGame::Apply(const tagClaimResult& note) {
  const WORD me = Me();
  const bool watching = Watching();
  // A listen is only announced: the listener's discard is on its way and the turn stays.
  if (!IsMeldKind(note.cbAction)) {
    for (tagSeatShow& s : show_.seats) s.operation = 0;
    SeatOf(note.wOperateChair)->operation = note.cbAction;
    PlayActionVoice(note.wOperateChair, note.cbAction);
    view_.UpdateView();
    return;
  }
  // Set before recording, because RecordKong clears it again: a chow or pung gives the claimer the
  // turn, while a kong waits for its draw.
  current_ = note.wOperateChair;
  if (note.cbAction == MJ_ACT_GANG) RecordKong(note);
  else RecordMeld(note);
  ShowMelds(note.wOperateChair);
  if (note.wProvideChair != note.wOperateChair) {
    tagSeatShow* provider = SeatOf(note.wProvideChair);
    // The claimed tile is the provider's newest discard, so lowering the count takes it off the
    // row. The flush in TakeNotice has made sure that it had landed there.
    if (provider != nullptr && provider->discardCount > 0) provider->discardCount--;
  }
  show_.bigTileSeat = MJ_NO_SEAT;
  show_.bigTile = 0;
  show_.panelBits = 0;
  for (tagSeatShow& s : show_.seats) s.operation = 0;
  SeatOf(note.wOperateChair)->operation = note.cbAction;
  show_.tip = !watching && current_ == me ? TIP_DISCARD : TIP_NONE;
  LeaveChoiceMode();
  PlayActionVoice(note.wOperateChair, note.cbAction);
  if (IsChair(current_)) {
    // Reached only after a chow or pung, as a kong has left no current chair. The claimer's
    // further offers are taken over here before its clock starts.
    if (current_ == me && !watching) {
      actionMask_ = note.cbActionMask;
      actionTile_ = note.cbTiles[0];
      if (actionMask_ != 0) show_.panelBits = actionMask_;
    }
    StartTurnClock(current_);
  } else {
    show_.currentSeat = MJ_NO_SEAT;
  }
  view_.UpdateView();
}

// A kong leaves no current chair: the replacement draw follows.
void CBortelanGame::RecordKong(const tagClaimResult& note) {
  const WORD op = note.wOperateChair;
  const BYTE tile = note.cbTiles[0];
  current_ = MJ_NO_CHAIR;
  table_.RecordKong(op, FindPungToUpgrade(op, tile), tile, note.wProvideChair);
  if (op == Me()) {
    // Zero is right for each kind of kong: four own copies, three beside a discard, or the one
    // that upgrades a pung all leave none in the hand.
    table_.counts[TileToIndex(tile)] = 0;
    RefreshOwnHand(MJ_NO_TILE);
  } else if (tagSeatShow* seat = SeatOf(op)) {
    // meldCount already includes the new meld. A first kong leaves 13 - 3 = 10 hidden tiles, and
    // the replacement tile sets hiddenDrawn when it lands; an upgrade leaves the number of melds
    // as it was.
    seat->hiddenCount = BYTE(13 - 3 * table_.meldCount[op]);
    seat->hiddenDrawn = false;
  }
}

// A chow or pung on a discard: the claimer must discard next.
void CBortelanGame::RecordMeld(const tagClaimResult& note) {
  const WORD op = note.wOperateChair;
  table_.RecordMeld(op, note.cbAction, note.cbTiles, note.wProvideChair);
  if (op == Me()) {
    CGameRules::RemoveTilesFromCounts(table_.counts, note.cbTiles + 1, 2);
    RefreshOwnHand(MJ_NO_TILE);
  } else if (tagSeatShow* seat = SeatOf(op)) {
    // A hand of 13 that gives two tiles to its first meld holds 11: 10 here plus the one marked by
    // hiddenDrawn, which the coming discard clears.
    seat->hiddenCount = BYTE(13 - 3 * table_.meldCount[op]);
    seat->hiddenDrawn = true;
  }
}

// A kong of the chair's own tiles shows face down.
void CBortelanGame::ShowMelds(WORD chair) {
  tagSeatShow* seat = SeatOf(chair);
  if (seat == nullptr) return;
  // Melds are stored with the provider's chair, while the picture needs its seat, so the
  // conversion is passed along.
  seat->meldCount = table_.ShowMelds(chair, seat->melds, [this](WORD provider) { return Seat(provider); });
}

// ---- round end ------------------------------------------------------------------------------

void CBortelanGame::Apply(const tagRoundEndNote& note) {
  const bool watching = Watching();
  dealPending_ = false;
  frame_.SetGameStatus(MJ_STATUS_IDLE);
  show_.tip = TIP_NONE;
  frame_.KillGameTimer(MJ_CLOCK_TURN);
  show_.panelBits = 0;
  show_.handActive = false;
  show_.currentSeat = MJ_NO_SEAT;
  LeaveChoiceMode();
  current_ = MJ_NO_CHAIR;
  actionMask_ = actionTile_ = 0;
  for (tagSeatShow& seat : show_.seats)
    for (int m = 0; m < seat.meldCount; ++m) seat.melds[m].faceDown = false;
  WriteRoundScores(note);
  // No provider and no player who fled means nobody won or lost the round: the table shows a draw
  // and no score panel opens.
  if (note.wProvideChair == MJ_NO_CHAIR && note.wFledChair == MJ_NO_CHAIR) show_.drawnGame = true;
  else ShowScore(note);
  int firstWinner = -1;
  for (WORD chair = 0; chair < MJ_CHAIRS; ++chair) {
    // Several chairs may win at once. The lowest winning chair number is kept, so one voice is
    // heard and not several on top of each other.
    if (note.dwWinKind[chair] != 0 && firstWinner < 0) firstWinner = chair;
    tagSeatShow* seat = SeatOf(chair);
    if (seat == nullptr) continue;
    seat->operation = note.dwWinKind[chair] != 0 ? MJ_ACT_HU : 0;
    seat->revealedCount = note.cbHandCount[chair];
    std::memcpy(seat->revealed, note.cbHandTiles[chair], sizeof(seat->revealed));
    // The revealed tiles take the place of the hidden ones; left in, the hidden count would show a
    // second hand.
    seat->hiddenCount = 0;
    seat->hiddenDrawn = false;
  }
  show_.handCount = 0;
  show_.drawnTile = 0;
  std::memset(table_.counts, 0, sizeof(table_.counts));
  if (note.wProvideChair == MJ_NO_CHAIR) frame_.PlayGameSound("GAME_END");
  else if (firstWinner >= 0) PlayActionVoice(WORD(firstWinner), MJ_ACT_HU);
  if (!watching && IsChair(Me())) {
    show_.startButton = true;
    frame_.SetGameTimer(Me(), MJ_CLOCK_READY, MJ_READY_SECONDS);
  }
  // Automatic play ends with the round and the server is told. Otherwise the ready clock would
  // start the next round for the player.
  if (trustee_ != 0 && !watching) SetTrustee(false, false);
  view_.UpdateView();
}

void CBortelanGame::WriteRoundScores(const tagRoundEndNote& note) {
  char text[256];
  int at = std::snprintf(text, sizeof(text), "本局结束,成绩统计:\r\n");
  // snprintf returns the length it wanted to write, so after a cut at can pass the end of the
  // buffer. The loop then stops before the remaining size turns negative.
  for (WORD chair = 0; chair < MJ_CHAIRS && at > 0 && at < int(sizeof(text)); ++chair)
    at += std::snprintf(text + at, sizeof(text) - at, "%s: %+ld\n", NameOf(chair), long(note.lScore[chair]));
  frame_.InsertSystemString(text);
}

void CBortelanGame::ShowScore(const tagRoundEndNote& note) {
  tagBortelanScore score = {};
  for (WORD chair = 0; chair < MJ_CHAIRS; ++chair) {
    const BYTE n = note.cbHandCount[chair];
    std::memcpy(score.handTiles[chair], note.cbHandTiles[chair], n);
    score.handCount[chair] = n;
    // The winning tile's first copy goes to the end.
    for (BYTE i = 0; i < n && note.cbWinTile != MJ_NO_TILE; ++i) {
      // Done for every chair that holds the tile, not just for winners. With winning tile 5, a
      // hand 3 5 5 7 becomes 3 5 7 5.
      if (score.handTiles[chair][i] != note.cbWinTile) continue;
      std::memmove(score.handTiles[chair] + i, score.handTiles[chair] + i + 1, n - i - 1);
      score.handTiles[chair][n - 1] = note.cbWinTile;
      break;
    }
    CopyName(score.names[chair], NameOf(chair));
    score.score[chair] = note.lScore[chair];
    score.winRights[chair] = note.dwWinRights[chair];
    score.winKind[chair] = note.dwWinKind[chair];
    // Melds are passed on for winning chairs only; for the others the count stays zero.
    if (note.dwWinKind[chair] != 0) {
      score.meldCount[chair] = table_.meldCount[chair];
      for (int m = 0; m < table_.meldCount[chair]; ++m) {
        const tagMeldItem& meld = table_.melds[chair][m];
        // A kind with a bit in its low half is a three-tile meld, any other is a kong of four. All
        // four bytes are copied either way, and count says how many to use.
        score.melds[chair][m].count = (meld.kind & 0x0F) != 0 ? 3 : 4;
        score.melds[chair][m].exposed = meld.exposed;
        std::memcpy(score.melds[chair][m].tiles, meld.tiles, 4);
      }
    }
  }
  // The panel gets chairs, not seats, in line with its arrays, which are indexed by chair.
  score.banker = banker_;
  score.provider = note.wProvideChair;
  score.winTile = note.cbWinTile;
  score.fled = note.wFledChair;
  view_.ShowScorePanel(score);
}

// ---- trustee --------------------------------------------------------------------------------

bool CBortelanGame::Fits(const tagTrusteeNote& note) const { return SeatOf(note.wChair) != nullptr; }

void CBortelanGame::Apply(const tagTrusteeNote& note) {
  SeatOf(note.wChair)->trustee = note.cbOn != 0;
  // The own switch has written its line in SetTrustee, so only other players, or the watched one,
  // are announced. trustee_ is not changed by this notice, only the mark at the seat.
  if ((note.wChair != Me() || Watching()) && frame_.GetUserData(note.wChair) != nullptr) {
    ChatTrustee(note.wChair, note.cbOn != 0);
  }
  view_.UpdateView();
}

// ---------------------------------------------------------------------------------------------
// Scenes

void CBortelanGame::Apply(const tagIdleScene& scene) {
  if (!frame_.IsEnableSound()) view_.StopWaves();
  banker_ = scene.wBankerChair;
  show_.cellScore = scene.dwCellScore;
  show_.handFaceUp = true;
  for (WORD chair = 0; chair < MJ_CHAIRS; ++chair)
    if (tagSeatShow* seat = SeatOf(chair)) seat->trustee = scene.cbTrustee[chair] != 0;
  // A watcher gets no start button, trustee switch or ready clock, as it cannot act.
  if (!Watching()) {
    show_.startButton = true;
    show_.trusteeEnabled = true;
    if (IsChair(Me())) frame_.SetGameTimer(Me(), MJ_CLOCK_READY, MJ_READY_SECONDS);
  }
  show_.lastDiscardSeat = MJ_NO_SEAT;
  view_.UpdateView();
}

// The own hand and the own melds together fit a hand; a drawn tile is one of the hand's.
bool CBortelanGame::Fits(const tagPlayScene& scene) const {
  const WORD me = Me();
  if (!IsChair(me)) return true;
  // Each meld counts as three tiles even if it is a kong, since the fourth is made up by the
  // replacement draw. A hand of 11 beside one kong therefore counts as 14.
  if (scene.cbHandCount + 3 * scene.cbMeldCount[me] > MJ_MAX_HAND) return false;
  // The drawn tile matters only in the own turn, where it is shown apart; at other times it is
  // ignored and need not be in the hand.
  if (scene.cbDrawnTile == MJ_NO_TILE || scene.wCurrentChair != me) return true;
  for (BYTE i = 0; i < scene.cbHandCount; ++i)
    if (scene.cbHandTiles[i] == scene.cbDrawnTile) return true;
  return false;
}

void CBortelanGame::Apply(const tagPlayScene& scene) {
  const WORD me = Me();
  const bool watching = Watching();
  if (!frame_.IsEnableSound()) view_.StopWaves();
  frame_.SetGameStatus(MJ_STATUS_PLAYING);
  banker_ = scene.wBankerChair;
  current_ = scene.wCurrentChair;
  table_.TakeScene(scene);
  CopyNames();
  show_.handFaceUp = !watching || frame_.IsAllowLookon();
  for (WORD chair = 0; chair < MJ_CHAIRS; ++chair)
    if (tagSeatShow* seat = SeatOf(chair)) seat->trustee = scene.cbTrustee[chair] != 0;
  const bool ownTrustee = IsChair(me) && scene.cbTrustee[me] != 0;
  // The server kept the player's automatic play: the switch comes back on with its request.
  if (!watching && ownTrustee && trustee_ == 0) SetTrustee(true, false);
  // Set again outside the switch because a watcher sees the watched chair's state without taking
  // over trustee_.
  show_.trusteeImage = ownTrustee ? MJ_TRUSTEE_IMAGE_ON : MJ_TRUSTEE_IMAGE_OFF;
  show_.lastDiscardSeat = Seat(scene.wLastDiscardChair);
  show_.cellScore = scene.dwCellScore;
  show_.bankerSeat = Seat(banker_);
  for (WORD chair = 0; chair < MJ_CHAIRS; ++chair) {
    tagSeatShow* seat = SeatOf(chair);
    if (seat == nullptr) continue;
    table_.ShowSceneSeat(*seat, scene, chair, me, current_, [this](WORD provider) { return Seat(provider); });
    seat->revealedCount = 0;
    seat->operation = 0;
  }
  // The drawn tile stands apart only when this chair has to discard; otherwise every tile belongs
  // in the row.
  RefreshOwnHand(IsChair(me) && current_ == me ? scene.cbDrawnTile : MJ_NO_TILE);
  if (!watching) {
    show_.handActive = true;
    show_.handFaceUp = true;
    show_.trusteeEnabled = true;
  }
  ShowWalls();
  show_.startButton = false;
  show_.drawnGame = false;
  show_.tip = OwnTurn() ? TIP_DISCARD : (IsChair(current_) ? TIP_WAIT : TIP_NONE);
  if (!watching && scene.cbActionMask != 0) {
    actionMask_ = scene.cbActionMask;
    actionTile_ = scene.cbActionTile;
    // An offer without a current chair is an open prompt on a discard, so the own chair is timed.
    // In a turn the clock of the current chair is started below instead.
    if (!IsChair(current_) && IsChair(me)) frame_.SetGameTimer(me, MJ_CLOCK_TURN, MJ_TURN_SECONDS);
    show_.panelBits = actionMask_;
  }
  if (IsChair(current_)) StartTurnClock(current_);
  view_.UpdateView();
}

// ---------------------------------------------------------------------------------------------
// Own moves

void CBortelanGame::RequestStart() {
  // The table is cleared before the ready message goes out, so a round start that follows finds it
  // empty. The ready clock stops first, or it would go on counting.
  if (Watching()) return;
  frame_.KillGameTimer(MJ_CLOCK_READY);
  ClearTable();
  for (tagSeatShow& seat : show_.seats) seat.operation = 0;
  frame_.SendUserReady(nullptr, 0);
  view_.UpdateView();
}

void CBortelanGame::DiscardTile(BYTE tile) {
  // Only an accepted discard by the player resets the count of time-outs. The clock calls
  // PlayOwnDiscard directly, so its automatic discards do not.
  if (PlayOwnDiscard(tile, true)) timeouts_ = 0;
}

// Everything is checked before anything changes: a tile the hand lacks keeps the turn open.
bool CBortelanGame::PlayOwnDiscard(BYTE tile, bool send) {
  const WORD me = Me();
  if (!OwnTurn() || GetHandCount(tile) == 0 || !HasRoomFor(1)) return false;
  const tagSeatShow* seat = SeatOf(me);
  if (seat == nullptr || seat->discardCount >= MJ_MAX_DISCARDS) return false;
  frame_.KillGameTimer(MJ_CLOCK_TURN);
  // Giving up the turn before anything is sent makes a second click fail OwnTurn, so one turn
  // cannot send two discards.
  current_ = MJ_NO_CHAIR;
  actionMask_ = actionTile_ = 0;
  CGameRules::RemoveTileFromCounts(table_.counts, tile);
  // Without the drawn tile the hand holds 13 - 3m: every tile shows in the row.
  RefreshOwnHand(MJ_NO_TILE);
  show_.currentSeat = MJ_NO_SEAT;
  show_.tip = TIP_NONE;
  for (tagSeatShow& s : show_.seats) s.operation = 0;
  show_.bigTileSeat = Seat(me);
  show_.bigTile = tile;
  show_.panelBits = 0;
  LeaveChoiceMode();
  tagQueuedStep step = {};
  step.kind = STEP_DISCARD;
  step.chair = me;
  step.tile = tile;
  queue_.push_back(step);
  StartNextQueuedAction();
  // Not sent for a listen, whose claim carries the tile; sending both would report the same
  // discard twice.
  if (send) frame_.SendData(MJ_REQ_DISCARD, &tile, sizeof(tile));
  PlayTileVoice(me, tile);
  view_.UpdateView();
  return true;
}

void CBortelanGame::ToggleTrustee(bool quiet) {
  if (Watching()) return;
  SetTrustee(trustee_ == 0, quiet);
  view_.UpdateView();
}

void CBortelanGame::SendClaim(const tagClaimBytes& bytes) {
  const tagClaimRequest request = {bytes.action, bytes.tile, {bytes.first, bytes.second}};
  frame_.SendData(MJ_REQ_CLAIM, &request, sizeof(request));
}

// A listen's discard is played here as an own discard would be, but the claim carries it.
void CBortelanGame::SendOption(const tagShownOption& option) {
  frame_.KillGameTimer(MJ_CLOCK_TURN);
  actionMask_ = actionTile_ = 0;
  LeaveChoiceMode();
  if (option.action == MJ_ACT_LISTEN) {
    actionMask_ = 0;
    // The discard is tried before the claim goes out. If it is refused, the server hears of no
    // listen that the table does not show.
    if (!PlayOwnDiscard(option.tile, false)) return;
  } else {
    show_.tip = TIP_WAIT;
  }
  mahjong::tagClaimOption built = {option.action, option.tile, option.count, {}};
  std::memcpy(built.tiles, option.tiles, sizeof(built.tiles));
  SendClaim(ClaimBytesOf(built));
  view_.UpdateView();
}

// In the own turn giving up only hides the panel; on another player's discard it is sent.
void CBortelanGame::GiveUp() {
  // Callers have already cleared the panel bits. Clearing the mask as well keeps a later Claim
  // from using an offer that was passed.
  actionMask_ = actionTile_ = 0;
  LeaveChoiceMode();
  if (!IsChair(current_)) {
    frame_.KillGameTimer(MJ_CLOCK_TURN);
    SendClaim({0, 0, 0, 0});
  }
  view_.UpdateView();
}

void CBortelanGame::SubmitClaim(BYTE action) {
  if (Watching()) return;
  // A claim by the player shows that someone is there, so the run of time-outs ends. Automatic
  // moves go through Pick or GiveUp and leave the count alone.
  timeouts_ = 0;
  Claim(action);
}

void CBortelanGame::Claim(BYTE action) {
  show_.panelBits = 0;
  if (action == MJ_ACT_NONE) {
    GiveUp();
    return;
  }
  // Only what is offered: the chow bits together, any other one bit.
  const BYTE offered = (action & MJ_ACT_CHI_ANY) != 0 ? BYTE(actionMask_ & MJ_ACT_CHI_ANY & action) : BYTE(actionMask_ & action);
  // action & (action - 1) is nonzero when more than one bit is set: 6 & 5 = 4, so 6 is refused
  // unless it has a chow bit, while 4 & 3 = 0 passes. A refused claim brings the panel back and
  // stops no clock.
  if (offered == 0 || ((action & MJ_ACT_CHI_ANY) == 0 && (action & (action - 1)) != 0)) {
    show_.panelBits = actionMask_;
    view_.UpdateView();
    return;
  }
  // A win needs no choice of tiles, so it is sent at once without building options.
  if (action == MJ_ACT_HU) {
    frame_.KillGameTimer(MJ_CLOCK_TURN);
    actionMask_ = actionTile_ = 0;
    SendClaim({MJ_ACT_HU, 0, 0, 0});
    view_.UpdateView();
    return;
  }
  const WORD me = Me();
  const BYTE meldCount = IsChair(me) ? table_.meldCount[me] : 0;
  // The options are built from the live hand and melds. OwnTurn tells the builder whether the
  // tiles are all the player's own or one comes from a discard.
  const tagClaimHand hand = {table_.counts, IsChair(me) ? table_.melds[me] : nullptr, meldCount, OwnTurn()};
  mahjong::tagClaimOption options[MJ_MAX_SHOWN_OPTIONS];
  const BYTE n = BuildClaimOptions(rules_, offered, actionTile_, hand, options, MJ_MAX_SHOWN_OPTIONS);
  if (n == 0) {
    // Nothing the hand can make: the panel stays as it was.
    show_.panelBits = actionMask_;
    view_.UpdateView();
    return;
  }
  for (BYTE i = 0; i < n; ++i) {
    show_.options[i] = {options[i].action, options[i].tile, options[i].count, {}};
    std::memcpy(show_.options[i].tiles, options[i].tiles, sizeof(show_.options[i].tiles));
  }
  if (n == 1) {
    // A single possibility is sent without asking. It is copied first because SendOption leaves
    // choice mode, which changes show_ while the option is still in use.
    const tagShownOption only = show_.options[0];
    show_.optionCount = 0;
    SendOption(only);
    return;
  }
  // With several options nothing is sent yet and the clock keeps running. Pick sends the chosen
  // one, called by the player or by OnTurnClock.
  show_.optionCount = n;
  show_.hoveredOption = -1;
  show_.choiceMode = true;
  show_.tip = TIP_DISCARD;
  view_.UpdateView();
}

const tagShownOption* CBortelanGame::ChosenOption() const { return ChosenOptionOf(show_); }

void CBortelanGame::SetHoveredOption(int index) { HoverOptionOf(show_, index); }

void CBortelanGame::PickClaimOption() {
  if (Watching()) return;
  timeouts_ = 0;
  Pick();
}

void CBortelanGame::Pick() {
  if (!show_.choiceMode) return;
  const tagShownOption* picked = ChosenOption();
  if (picked == nullptr) return;
  // A copy, for the same reason as in Claim: the pointer leads into show_, which SendOption
  // changes before it has read the whole option.
  const tagShownOption option = *picked;
  SendOption(option);
}

// ---------------------------------------------------------------------------------------------
// Clocks

bool CBortelanGame::OnGameClock(WORD chair, unsigned secondsLeft, unsigned id) {
  switch (id) {
    case MJ_CLOCK_READY: OnReadyClock(secondsLeft); break;
    case MJ_CLOCK_TURN: OnTurnClock(chair, secondsLeft); break;
    default: break;
  }
  return true;
}

void CBortelanGame::OnReadyClock(unsigned secondsLeft) {
  // With automatic play on, the first tick at the full time is let pass and the next one readies
  // the player.
  if (trustee_ != 0 && secondsLeft < MJ_READY_SECONDS) {
    RequestStart();
    return;
  }
  WarnOrCloseAtReady(secondsLeft);
}

// At the time-out (every tick with trustee on) the game moves for the player, never claiming on
// its own: the option already in choice mode, else the drawn tile, else giving up.
void CBortelanGame::OnTurnClock(WORD chair, unsigned secondsLeft) {
  const WORD me = Me();
  if (Watching() || chair != me) return;
  // Without trustee, time left means only a warning, heard at 3, 2 and 1 seconds.
  if (secondsLeft != 0 && trustee_ == 0) {
    if (secondsLeft <= 3) frame_.PlayGameSound("GAME_WARN");
    return;
  }
  // Counted only while trustee is off. The time-out that reaches the limit switches it on and
  // still makes its move below. SetTrustee is quiet here because a line that names the cause
  // follows.
  if (trustee_ == 0 && ++timeouts_ >= MJ_TIMEOUTS_TO_TRUSTEE) {
    SetTrustee(true, true);
    frame_.InsertSystemString(MJ_TIMEOUT_TRUSTEE_LINE);
  }
  // Choice mode is tested first because it can be open in the own turn too, where the option the
  // player was choosing goes before a plain discard.
  if (show_.choiceMode) {
    Pick();
  } else if (current_ == me) {
    show_.panelBits = 0;
    actionMask_ = actionTile_ = 0;
    BYTE tile = show_.drawnTile;
    // After a chow or pung, or at any time no tile stands apart, the last tile of the row is
    // taken.
    if (tile == MJ_NO_TILE && show_.handCount > 0) tile = show_.hand[show_.handCount - 1];
    PlayOwnDiscard(tile, true);
  } else {
    show_.panelBits = 0;
    GiveUp();
  }
  view_.UpdateView();
}

}  // namespace bortelan
