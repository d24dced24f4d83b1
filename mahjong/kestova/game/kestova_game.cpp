/*
 * Plays one client's side of the table: server messages and the player's moves change the table
 * and the display record show_, which the view paints from. A notice is decoded, checked by Fits
 * and applied. Discards, draws and the deal become queued steps that StartStep sets moving and
 * LandStep completes, so the table can lag behind the messages; claims and the round end flush the
 * queue first. Own moves change the local state at once and send a request. The clocks lead from
 * the challenge to the turns and on to the next start.
 */
#include "mahjong/kestova/game/kestova_game.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "mahjong/shared/choice_mode.h"
#include "mahjong/shared/claim_options.h"
#include "mahjong/shared/voice_names.h"

namespace kestova {

using namespace mahjong;

namespace {

bool IsTile(BYTE tile) { return IsIndexableTile(tile); }

// Gives the index the start options use for a turn time, so 10 seconds gives 1. Another time gives
// -1, which SendTurnTime takes as nothing to send.
int TimeOptionOf(DWORD seconds) {
  switch (seconds) {
    case 8: return 0;
    case 10: return 1;
    case 15: return 2;
    default: return -1;
  }
}

// A long name is cut to 31 bytes and the closing zero, and a null name becomes an empty string.
void CopyName(char (&to)[32], const char* from) {
  std::snprintf(to, sizeof(to), "%s", from != nullptr ? from : "");
}

}  // namespace

// The base gets show_.seats before show_ itself is initialised, so at that point it can keep the
// address but not read the seats. Later resets assign to show_ in place, which leaves the address
// good.
CKestovaGame::CKestovaGame(IKaldrisFrame& frame, IKestovaView& view, const tagKestovaVariant& variant)
    : CTableSeats(frame, show_.seats), view_(view), variant_(variant) {
  ResetGameState();
}

// ---------------------------------------------------------------------------------------------
// Frame slots

bool CKestovaGame::InitGameWindow() {
  view_.LoadResources();
  return true;
}

// Goes back to the state before a round and drops the queued steps too. What the table has agreed
// outlives it: the turn time, the limit and the rounds left are put back after show_ is emptied.
// The sentinels are needed because 0 is a real chair, seat, wall place and option index.
void CKestovaGame::ResetGameState() {
  actionMask_ = actionTile_ = 0;
  dice_ = 0;
  trustee_ = 0;
  timeouts_ = 0;
  turnClocksRun_ = 0;
  showStartNow_ = 1;
  banker_ = current_ = exitRequester_ = MJ_NO_CHAIR;
  tilesLeft_ = 0;
  table_.Clear();
  queue_.Clear();
  skipLanding_ = false;
  // Saved here because show_ = {} below would lose it; a time of zero falls back to the default.
  const DWORD turnSeconds = show_.turnSeconds != 0 ? show_.turnSeconds : MJ_DEFAULT_TURN_SECONDS;
  show_ = {};
  show_.turnSeconds = turnSeconds;
  show_.bankerSeat = show_.clockSeat = show_.lastDiscardSeat = show_.highlightSeat = MJ_NO_SEAT;
  show_.ciTile = MJ_NO_CI_TILE;
  show_.trusteeImage = MJ_TRUSTEE_IMAGE_OFF;
  show_.hoveredOption = -1;
  // The table's rules outlive a reset.
  show_.limited = limited_ != 0;
  show_.roundsLeft = roundsLeft_;
  for (tagSeatShow& seat : show_.seats) seat.wallMark = -1;
}

void CKestovaGame::ApplyGameOptions() {
  // The dialog edits this copy of the current settings, so a cancel leaves the frame and the view
  // untouched.
  tagKestovaOptions options = {frame_.IsEnableSound(), frame_.IsAllowUserLookon(), view_.AnimationsOn()};
  if (!view_.RunOptionDialog(options)) return;
  frame_.EnableSound(options.sound);
  frame_.AllowUserLookon(0, options.allowLookon);
  view_.SetAnimations(options.animations);
  // The dialog's own players follow the sound switch (PlayWave asks it); one that plays stops.
  if (!options.sound) view_.StopWaves();
}

void CKestovaGame::OnLookonToggled() {
  show_.handFaceUp = frame_.IsAllowLookon();
  view_.UpdateView();
}

// ---------------------------------------------------------------------------------------------
// Helpers

// Every sound follows the sound switch, the dialog's own players as much as the frame's.
void CKestovaGame::PlayWave(const char* name) {
  if (frame_.IsEnableSound()) view_.PlayWave(name);
}

// Kestova's voices have no listen or replacement call.
void CKestovaGame::PlayActionVoice(WORD chair, BYTE action) {
  if (action == MJ_ACT_LISTEN || action == MJ_ACT_CI) return;
  // A chair without user data is looked up under gender code 0 instead of being read through a
  // null pointer.
  const tagUserData* user = IsChair(chair) ? frame_.GetUserData(chair) : nullptr;
  char wave[32];
  if (ActionVoiceName(action, user != nullptr ? user->cbSex : 0, wave, sizeof(wave))) frame_.PlayGameSound(wave);
}

// Rebuilds the shown row from table_.counts, so it has to run after the counts change. One copy of
// the tile in apart is held out as the drawn tile: with 02 02 05 in the hand and 02 apart, the row
// is 02 05 and the drawn tile 02. A tile the hand lacks leaves the row complete and drawnTile at
// 0.
void CKestovaGame::LayoutOwnHand(BYTE apart) {
  BYTE tiles[MJ_MAX_HAND] = {};
  const BYTE n = rules_.CountsToTiles(table_.counts, tiles, MJ_MAX_HAND);
  show_.handCount = 0;
  show_.drawnTile = 0;
  bool apartTaken = apart == MJ_NO_TILE;
  for (BYTE i = 0; i < n; ++i) {
    if (!apartTaken && tiles[i] == apart) {
      apartTaken = true;
      show_.drawnTile = apart;
      continue;
    }
    show_.hand[show_.handCount++] = tiles[i];
  }
}

void CKestovaGame::ClearWallMarks() {
  for (tagSeatShow& seat : show_.seats) {
    seat.wallMark = -1;
    seat.wallShowCi = 0;
  }
}

void CKestovaGame::ShowWalls() {
  for (WORD chair = 0; chair < MJ_CHAIRS; ++chair) {
    if (tagSeatShow* seat = SeatOf(chair)) {
      seat->wallHead = table_.wall[chair][0];
      seat->wallTail = table_.wall[chair][1];
    }
  }
}

// The table state and every control, as the ready request and a watcher's round start clear them.
void CKestovaGame::ClearTable() {
  queue_.Clear();
  show_.claimButtons = 0;
  view_.HideScorePanel();
  show_.clockSeat = show_.lastDiscardSeat = show_.bankerSeat = show_.highlightSeat = MJ_NO_SEAT;
  show_.highlightTile = 0;
  show_.drawnGame = false;
  show_.ownTurn = show_.waiting = false;
  show_.handCount = 0;
  show_.drawnTile = 0;
  show_.equalDiscards = 0;
  LeaveChoiceMode();
  for (tagSeatShow& seat : show_.seats) {
    seat.hiddenCount = 0;
    seat.hiddenDrawn = false;
    seat.discardCount = 0;
    seat.meldCount = 0;
    seat.revealedCount = 0;
    seat.operation = 0;
    seat.wallHead = seat.wallTail = 0;
    seat.wallMark = -1;
    seat.wallShowCi = 0;
    seat.wallGone = 0;
  }
  show_.ciTile = MJ_NO_CI_TILE;
  show_.ciNumber = 0;
  actionMask_ = actionTile_ = 0;
  current_ = MJ_NO_CHAIR;
  tilesLeft_ = 0;
  table_.Clear();
}

void CKestovaGame::LeaveChoiceMode() { LeaveChoiceModeOf(show_); }

// The chair given to the timer comes back in OnGameClock, where OnTurnClock compares it with the
// own chair.
void CKestovaGame::StartTurnClock(WORD chair) {
  show_.clockSeat = Seat(chair);
  frame_.SetGameTimer(chair, MJ_CLOCK_TURN, turnSeconds_);
}

// The claimed tile comes first, then two tiles from the hand; a pass or a win sends zeros for the
// three.
void CKestovaGame::SendClaim(BYTE action, BYTE tile, BYTE first, BYTE second) {
  const tagClaimRequest request = {action, {tile, first, second}};
  frame_.SendData(MJ_REQ_CLAIM, &request, sizeof(request));
}

// Changes the local switch and tells the server; silent holds back just the chat line, not the
// request. It does not repaint, so its callers follow with UpdateView. The seat's own trustee mark
// is not touched here and changes when the server reports it.
void CKestovaGame::SetTrustee(bool on, bool silent, const char* line) {
  trustee_ = on ? 1 : 0;
  show_.trusteeImage = on ? MJ_TRUSTEE_IMAGE_ON : MJ_TRUSTEE_IMAGE_OFF;
  if (!silent && line != nullptr) frame_.InsertSystemString(line);
  const BYTE state = trustee_;
  frame_.SendData(MJ_REQ_TRUSTEE, &state, sizeof(state));
}

void CKestovaGame::OfferStart() {
  if (!variant_.startOptions) return;
  const WORD me = Me();
  const WORD seat = Seat(me);
  // A player who is ready already is not asked again. PrepareNextRound clears the flag before it
  // offers the next start.
  if (seat == MJ_NO_SEAT || show_.seats[seat].readySent) return;
  view_.OfferStartOptions(optionsFixed_ != 0, show_.statusChoice ? 1 : 0, limited_ != 0 ? 0 : 1,
                          TimeOptionOf(show_.turnSeconds), showStartNow_ != 0);
}

// ---------------------------------------------------------------------------------------------
// Messages

// Claims and the round end see the whole table: every queued step lands before they are checked.
template <class Note>
constexpr bool SeesWholeTable() {
  return std::is_same_v<Note, tagClaimPrompt> || std::is_same_v<Note, tagClaimResult> ||
         std::is_same_v<Note, tagRoundEndNote>;
}

// The order matters. A record that does not decode touches nothing, the flush comes before Fits so
// that a claim is checked against the hand and melds it will change, and the dice stop for an
// accepted record only. A claim that Fits refuses has still landed the queued steps.
template <class Note>
bool CKestovaGame::TakeNotice(const void* data, WORD size) {
  Note note;
  if (!Decode(data, size, note)) return false;
  if constexpr (SeesWholeTable<Note>()) queue_.Flush();
  if (!Fits(note)) return false;
  view_.AbortDice();
  Apply(note);
  return true;
}

template <class Scene>
bool CKestovaGame::TakeScene(const void* data, WORD size) {
  Scene scene;
  if (!Decode(data, size, scene) || !Fits(scene)) return false;
  Apply(scene);
  return true;
}

// False reports a record that did not decode or did not fit the table. An unknown command gets
// true, so a server with more commands causes no error here.
bool CKestovaGame::OnSubMessage(WORD sub, const void* data, WORD size) {
  switch (sub) {
    case MJ_EVT_ROUND_START: return TakeNotice<tagRoundStartNote>(data, size);
    case MJ_EVT_DISCARD: return TakeNotice<tagDiscardNote>(data, size);
    case MJ_EVT_DRAW: return TakeNotice<tagDrawNote>(data, size);
    case MJ_EVT_CLAIM_PROMPT: return TakeNotice<tagClaimPrompt>(data, size);
    case MJ_EVT_CLAIM_RESULT: return TakeNotice<tagClaimResult>(data, size);
    case MJ_EVT_ROUND_END: return TakeNotice<tagRoundEndNote>(data, size);
    case MJ_EVT_TRUSTEE: return TakeNotice<tagTrusteeNote>(data, size);
    case MJ_EVT_PHRASE: return TakeNotice<tagPhraseNote>(data, size);
    case MJ_EVT_PICTURE: return TakeNotice<tagPictureNote>(data, size);
    case MJ_EVT_BANKER_CHALLENGE: return TakeNotice<tagBankerChallengeNote>(data, size);
    case MJ_EVT_ROUND_LIMIT: return TakeNotice<tagRoundLimitNote>(data, size);
    case MJ_EVT_TASK: return TakeNotice<tagTaskNote>(data, size);
    case MJ_EVT_TASK_DONE: return TakeNotice<tagTaskDoneNote>(data, size);
    case MJ_EVT_TURN_TIME: return TakeNotice<tagTurnTimeNote>(data, size);
    case MJ_EVT_EXIT_VOTE: return TakeNotice<tagExitVoteNote>(data, size);
    case MJ_EVT_DICE_TEXT: return TakeNotice<tagDiceTextNote>(data, size);
    case MJ_EVT_CI_CLAIMED:
      // Any size; the body is not read.
      if (size != 0 && data == nullptr) return false;
      view_.AbortDice();
      ApplyCiClaimed();
      return true;
    case MJ_EVT_TABLE_RULES:
      // A shorter record is accepted and changes nothing.
      if (size < sizeof(tagTableRulesNote)) return true;
      return TakeNotice<tagTableRulesNote>(data, size);
    default:
      // Unknown sub commands are ignored.
      return true;
  }
}

bool CKestovaGame::OnSceneMessage(BYTE status, bool /*lookon: the frame's own flag is used*/, const void* data,
                                  WORD size) {
  switch (status) {
    case MJ_STATUS_IDLE: return TakeScene<tagIdleScene>(data, size);
    case MJ_STATUS_PLAYING: return TakeScene<tagPlayScene>(data, size);
    default: return false;
  }
}

// ---- round start ----------------------------------------------------------------------------

// A seated receiver's own hand: 14 tiles for the banker, 13 otherwise, each kind at most four times.
bool CKestovaGame::DealtCounts(const tagRoundStartNote& note, BYTE counts[MJ_KIND_COUNT]) const {
  // Cleared before the first return, so an unseated client gets an empty hand rather than what the
  // buffer held before.
  std::memset(counts, 0, MJ_KIND_COUNT);
  const WORD me = Me();
  if (!IsChair(me)) return true;
  const BYTE handTiles = me == note.wBankerChair ? 14 : 13;
  if (CGameRules::TilesToCounts(note.cbHandTiles, handTiles, counts) != handTiles) return false;
  for (int i = 0; i < MJ_KIND_COUNT; ++i)
    if (counts[i] > 4) return false;
  return true;
}

// Counts into a scratch array, so a refused hand leaves the table as it was. TakeDealtTable
// repeats the count into the table itself.
bool CKestovaGame::Fits(const tagRoundStartNote& note) const {
  BYTE counts[MJ_KIND_COUNT];
  return DealtCounts(note, counts);
}

void CKestovaGame::Apply(const tagRoundStartNote& note) {
  ClearWallMarks();
  CopyNames();
  // A player's table was cleared by RequestStart; a watcher sends no ready signal, so its old
  // round goes here. This has to come before TakeDealtTable, because ClearTable would also wipe
  // the new banker seat, current chair and tile count.
  if (Watching()) ClearTable();
  else show_.exitButton = true;
  frame_.SetGameStatus(MJ_STATUS_PLAYING);
  TakeDealtTable(note);
  PlayWave("GAME_START");
  frame_.PlayGameSound("DRAW_SICE");
  view_.StartDice(note.cbFirstDie, note.cbSecondDie);
  view_.UpdateView();
}

// Takes over the deal's facts without showing a tile: the own counts are complete from here on,
// while the shown rows fill up as the queued deal steps land.
void CKestovaGame::TakeDealtTable(const tagRoundStartNote& note) {
  banker_ = note.wBankerChair;
  current_ = note.wCurrentChair;
  tilesLeft_ = MJ_WALL_TILES_AT_START;
  actionMask_ = note.cbActionMask;
  actionTile_ = 0;
  // The first die goes into the high byte, so a 3 and a 5 give 0x0305.
  dice_ = WORD((note.cbFirstDie << 8) | note.cbSecondDie);
  DealtCounts(note, table_.counts);
  table_.ClearMelds();
  table_.headChair = note.wHeadChair;
  table_.tailChair = note.wTailChair;
  std::memcpy(table_.wall, note.cbWallTaken, sizeof(table_.wall));
  show_.bankerSeat = Seat(banker_);
  show_.ciTile = note.cbCiTile;
  show_.ciNumber = note.dwCiNumber;
}

// Opens the challenge window. With challengeDuringDeal the tiles are dealt beneath it; otherwise
// OnChallengeClock starts the deal when the time is up. The turn clocks stay off until that clock
// has run out.
void CKestovaGame::OnDiceDone() {
  if (!IsChair(current_)) return;
  if (variant_.challengeDuringDeal) DealOpeningTiles();
  show_.clockSeat = Seat(current_);
  show_.challengeButton = !Watching() && IsChair(Me()) && Me() != banker_;
  frame_.SetGameTimer(current_, MJ_CLOCK_CHALLENGE, variant_.challengeSeconds);
  view_.UpdateView();
}

// The deal, built by the client from its own hand and the round start's tail end: four rounds
// of blocks (three of four tiles, one of one) from the banker on against the seats' order, then
// the banker's last tile. The steps land in order; the last one sets the real table.
void CKestovaGame::DealOpeningTiles() {
  if (!IsChair(table_.tailChair) || !IsChair(banker_)) return;
  MarkDealtWall();
  const WORD me = Me();
  for (tagSeatShow& seat : show_.seats) {
    seat.hiddenCount = 0;
    seat.hiddenDrawn = false;
    seat.wallGone = 0;
  }
  show_.handCount = 0;
  show_.drawnTile = 0;
  BYTE own[MJ_MAX_HAND] = {};
  BYTE shown[16] = {};
  const BYTE n = rules_.CountsToTiles(table_.counts, own, MJ_MAX_HAND);
  // The own tiles arrive in shuffled order, as from a mixed wall; the LayoutOwnHand call at the
  // last landing lays them out from the counts again.
  CGameRules::ShuffleTiles(own, n, shown);
  int c = table_.tailChair;
  // With 12 places taken at the tail end the deal starts at place 11: the first blocks begin at
  // 11, 7 and 3, and the fourth at place 33 of the next chair's section.
  int p = int(table_.wall[table_.tailChair][1]) - 1;
  int next = 0;  // the next shown tile
  // Own steps carry the next shuffled tiles. The tiles of other chairs stay zero, since this
  // client does not know them, and the test on n keeps the own share within the hand.
  auto step = [&](WORD chair, BYTE count, bool last) {
    tagKestovaStep s = {};
    s.kind = MJ_STEP_DEAL;
    s.chair = chair;
    s.count = count;
    if (chair == me)
      for (BYTE i = 0; i < count && next < n; ++i) s.tiles[i] = shown[next++];
    s.wallChair = WORD(c);
    s.wallPlace = WORD(p);
    s.last = last;
    queue_.Queue(s);
  };
  for (int r = 0; r < 4; ++r) {
    for (int k = 0; k < 4; ++k) {
      // Counts down from the banker: banker 2 is followed by chairs 1, 0 and 3.
      const WORD chair = WORD((banker_ + 4 - k) % 4);
      const BYTE count = r < 3 ? 4 : 1;
      step(chair, count, false);
      if (count == 4) {
        // A block from place 3 or lower uses the section up. From place 1 it takes two places here
        // and two in the next section, so the next block starts there at 1 + 30 = 31.
        if (p <= 3) c = (c + 1) % 4, p += 30;
        else p -= 4;
      } else {
        if (p == 0) c = (c + 1) % 4, p = 33;
        else p -= 1;
      }
    }
  }
  // The sixteen blocks have given 4 * 13 = 52 tiles. This is the 53rd, and its last flag makes
  // LandDeal set the real table.
  step(banker_, 1, true);
}

// Sets one bit per place, going down from the given one: place 7 with n = 4 marks 7, 6, 5 and 4.
// The test on place + 1 keeps the shift from going below zero, and the one is 64 bits wide because
// a section has more than 32 places.
void CKestovaGame::MarkGone(WORD chair, int place, int n) {
  tagSeatShow* seat = SeatOf(chair);
  if (seat == nullptr || place < 0 || place >= MJ_WALL_PLACES || place + 1 < n) return;
  for (int i = 0; i < n; ++i) seat->wallGone |= std::uint64_t(1) << (place - i);
}

// Tells whether the view took up the flight. A false result undoes nothing: the step still lands
// unless skipLanding_ is set.
bool CKestovaGame::Fly(BYTE fromKind, WORD fromSeat, WORD fromPlace, BYTE toKind, WORD toSeat, BYTE tile, BYTE count) {
  if (fromSeat >= MJ_CHAIRS || toSeat >= MJ_CHAIRS) return false;
  const tagFlight flight = {fromKind, fromSeat, fromPlace, toKind, toSeat, tile, count};
  return view_.StartFlight(flight);
}

// False can mean that no flight plays or that the step no longer fits the table, so skipLanding_
// carries the difference to LandStep. It is reset here for each step, and a refused one is then
// passed over when it would land.
bool CKestovaGame::StartStep(const tagKestovaStep& step) {
  skipLanding_ = false;
  switch (step.kind) {
    case MJ_STEP_DISCARD: return StartDiscard(step);
    case MJ_STEP_DRAW: return StartDraw(step);
    case MJ_STEP_DEAL: return StartDeal(step);
    default: skipLanding_ = true; return false;
  }
}

void CKestovaGame::LandStep(const tagKestovaStep& step) {
  if (skipLanding_) {
    skipLanding_ = false;
    return;
  }
  switch (step.kind) {
    case MJ_STEP_DISCARD: LandDiscardStep(step); break;
    case MJ_STEP_DRAW: {
      const tagDrawNote note = {step.tile, step.actionMask, step.currentChair, step.chair, step.wallEnd, 0};
      LandDraw(note);
      view_.UpdateView();
      break;
    }
    case MJ_STEP_DEAL: LandDeal(step); break;
    default: break;
  }
}

// A block of the deal leaves the wall: across the end of a section it takes the rest of it and
// the next section's last places; a single tile is the other tile of its stack.
bool CKestovaGame::StartDeal(const tagKestovaStep& step) {
  const int c = step.wallChair, p = step.wallPlace, n = step.count;
  if (!IsChair(WORD(c)) || p >= MJ_WALL_PLACES || SeatOf(step.chair) == nullptr) {
    skipLanding_ = true;
    return false;
  }
  WORD fromChair = WORD(c);
  int fromPlace = p;
  // With p = 1 and n = 4 the block takes places 1 and 0 here and 4 - 1 - 1 = 2 places from the end
  // of the next section. A single tile does not get here, as its count of 1 cannot exceed p + 1.
  if (n > p + 1) {
    MarkGone(WORD(c), p, p + 1);
    fromChair = WORD((c + 1) % 4);
    fromPlace = p + 29;
    MarkGone(fromChair, MJ_WALL_PLACES - 1, n - p - 1);
  } else if (n == 4) {
    // The flight leaves from the lowest place of the block: from place 9 the places 9 to 6 go, and
    // it starts at 6.
    fromPlace = p - 3;
    MarkGone(WORD(c), p, 4);
  } else {
    // Places 2k and 2k + 1 form one stack, so the step at place 5 takes 4 and the one after it, at
    // place 4, takes 5.
    fromPlace = p % 2 == 1 ? p - 1 : p + 1;
    if (fromPlace >= MJ_WALL_PLACES) fromPlace = p;
    MarkGone(WORD(c), fromPlace, 1);
  }
  PlayWave("SEND_CARD");
  const bool flies = Fly(FLY_WALL, Seat(fromChair), WORD(fromPlace), FLY_HAND, Seat(step.chair), 0, BYTE(n));
  view_.UpdateView();
  return flies;
}

void CKestovaGame::LandDeal(const tagKestovaStep& step) {
  const WORD me = Me();
  if (tagSeatShow* seat = SeatOf(step.chair)) {
    if (step.chair == me) {
      for (BYTE i = 0; i < step.count && i < 4 && show_.handCount < MJ_MAX_HAND; ++i)
        if (step.tiles[i] != MJ_NO_TILE) show_.hand[show_.handCount++] = step.tiles[i];
    } else {
      seat->hiddenCount = BYTE(seat->hiddenCount + step.count > MJ_MAX_HAND ? MJ_MAX_HAND : seat->hiddenCount + step.count);
    }
  }
  PlayWave("SEND_CARD");
  if (!step.last) {
    view_.UpdateView();
    return;
  }
  // Up to here the blocks were for show. Now the other seats get their 13 hidden tiles, the walls
  // take the server's counts and the own row comes from table_.counts. wallGone returns to 0
  // because wallHead and wallTail account for the dealt places.
  for (WORD chair = 0; chair < MJ_CHAIRS; ++chair) {
    tagSeatShow* seat = SeatOf(chair);
    if (seat == nullptr) continue;
    seat->wallGone = 0;
    if (chair == me) continue;
    seat->hiddenCount = 13;
    seat->hiddenDrawn = chair == banker_;
  }
  const bool watching = Watching();
  if (!watching) frame_.ActiveKaldris();
  ShowWalls();
  LayoutOwnHand(MJ_NO_TILE);
  show_.handActive = !watching;
  if (!watching && current_ == me) {
    show_.ownTurn = true;
    show_.claimButtons = actionMask_;
  } else if (IsChair(current_)) {
    show_.waiting = true;
  }
  // When the tiles are dealt under the challenge window the turn clocks may still be off;
  // OnChallengeClock then starts this clock.
  if (IsChair(current_) && turnClocksRun_ != 0) StartTurnClock(current_);
  view_.UpdateView();
}

// The place the deal ends at, counted from the tail end's last taken place; past 16 places it
// lies on the section before.
void CKestovaGame::MarkDealtWall() {
  // With 12 places taken p is 11, and the tail seat's mark is 2 * 5 + 16 = 26. With 20 taken p is
  // 19, less than 16 places remain, and the mark moves to the seat before: 2 * 9 - 18 = 0. Halving
  // and doubling keeps it on an even place, the first of a stack.
  const int p = int(table_.wall[table_.tailChair][1]) - 1;
  tagSeatShow* tail = SeatOf(table_.tailChair);
  if (tail == nullptr) return;
  if (MJ_WALL_PLACES - p >= 16) {
    tail->wallMark = 2 * ((p - 1) / 2) + 16;
    tail->wallShowCi = 1;
  } else {
    tagSeatShow& previous = show_.seats[(Seat(table_.tailChair) + 3) % 4];
    previous.wallMark = 2 * ((p - 1) / 2) - 18;
    previous.wallShowCi = 0;
    tail->wallMark = -1;
    tail->wallShowCi = 1;
  }
}

// ---- discards and draws ---------------------------------------------------------------------

bool CKestovaGame::Fits(const tagDiscardNote& note) const {
  // The own client has played its discard already.
  if (IsOwnEcho(note)) return true;
  const tagSeatShow* seat = SeatOf(note.wChair);
  if (seat == nullptr) return false;
  // Behind queued steps the table is checked again when the discard starts.
  if (!queue_.Empty()) return true;
  if (seat->discardCount >= MJ_MAX_DISCARDS) return false;
  // A watcher plays the watched chair's discard from the hand it shows.
  return note.wChair != Me() || GetHandCount(note.cbTile) > 0;
}

void CKestovaGame::Apply(const tagDiscardNote& note) {
  if (IsOwnEcho(note)) return;
  // Queued and not played at once: a draw of the same chair may still be on its way, and its tile
  // has to be in the hand before this discard takes one out.
  tagKestovaStep step = {};
  step.kind = MJ_STEP_DISCARD;
  step.chair = note.wChair;
  step.tile = note.cbTile;
  queue_.Queue(step);
}

// The own discard's start was made by the click; it flies when it reaches the head of the queue.
bool CKestovaGame::StartDiscard(const tagKestovaStep& step) {
  const WORD seatNo = Seat(step.chair);
  tagSeatShow* seat = SeatOf(step.chair);
  if (seat == nullptr || seat->discardCount >= MJ_MAX_DISCARDS) {
    skipLanding_ = true;
    return false;
  }
  if (step.own) return Fly(FLY_HAND, seatNo, 0, FLY_DISCARD, seatNo, step.tile, 1);
  if (step.chair == Me() && GetHandCount(step.tile) == 0) {
    skipLanding_ = true;
    return false;
  }
  frame_.KillGameTimer(MJ_CLOCK_TURN);
  // Nobody has the turn while a discard is open to claims. Pass reads this to tell a claim window
  // from an own turn.
  current_ = MJ_NO_CHAIR;
  PlayTileVoice(step.chair, step.tile);
  show_.clockSeat = MJ_NO_SEAT;
  for (tagSeatShow& s : show_.seats) s.operation = 0;
  show_.highlightSeat = seatNo;
  show_.highlightTile = step.tile;
  const bool flies = Fly(FLY_HAND, seatNo, 0, FLY_DISCARD, seatNo, step.tile, 1);
  // A player's own discard has left by the branch above, so this is the hand of the chair a
  // watcher looks on at.
  if (step.chair == Me()) {
    CGameRules::RemoveTileFromCounts(table_.counts, step.tile);
    LayoutOwnHand(MJ_NO_TILE);
  } else {
    seat->hiddenDrawn = false;
  }
  view_.UpdateView();
  return flies;
}

void CKestovaGame::LandDiscardStep(const tagKestovaStep& step) {
  tagSeatShow* seat = SeatOf(step.chair);
  if (seat == nullptr || seat->discardCount >= MJ_MAX_DISCARDS) return;
  LandDiscard(*seat, step.tile);
  if (show_.equalDiscards != 0) {
    const tagUserData* user = frame_.GetUserData(step.chair);
    show_.equalByWoman = user != nullptr && user->cbSex == MJ_GENDER_FEMALE;
    // Rises with each such landing, so a second run of the same length still changes the record.
    ++show_.equalRuns;
  }
  show_.lastDiscardSeat = Seat(step.chair);
  PlayWave("OUT_CARD");
  view_.UpdateView();
}

// Three or four equal discards in a row play their picture.
void CKestovaGame::LandDiscard(tagSeatShow& seat, BYTE tile) {
  seat.discards[seat.discardCount++] = tile;
  BYTE equal = 0;
  for (int i = seat.discardCount - 1; i >= 0 && seat.discards[i] == tile; --i) ++equal;
  show_.equalDiscards = equal == 3 || equal == 4 ? equal : 0;
}

// Another chair's draw needs just a seat, as its tile goes into no hand here. For the own chair a
// fifth copy of a tile, or a tile beyond a full hand, is refused.
bool CKestovaGame::Fits(const tagDrawNote& note) const {
  if (note.wDrawChair != Me()) return SeatOf(note.wDrawChair) != nullptr;
  if (!IsTile(note.cbTile)) return false;
  // Behind queued steps the hand is checked again when the draw starts.
  if (!queue_.Empty()) return true;
  // The shown hand takes the tile.
  return GetHandCount(note.cbTile) < 4 && TotalHand() < MJ_MAX_HAND;
}

void CKestovaGame::Apply(const tagDrawNote& note) {
  tagKestovaStep step = {};
  step.kind = MJ_STEP_DRAW;
  step.chair = note.wDrawChair;
  step.tile = note.cbTile;
  step.actionMask = note.cbActionMask;
  step.currentChair = note.wCurrentChair;
  step.wallEnd = note.cbWallEnd;
  queue_.Queue(step);
}

// The tile leaves the wall here and joins the hand in LandDraw, so in between it is in neither.
// The flight is given tile 0 even for an own draw, whose face comes with the landing.
bool CKestovaGame::StartDraw(const tagKestovaStep& step) {
  if (SeatOf(step.chair) == nullptr ||
      (step.chair == Me() && (GetHandCount(step.tile) >= 4 || TotalHand() >= MJ_MAX_HAND))) {
    skipLanding_ = true;
    return false;
  }
  const WORD section = TakeFromWall(step.wallEnd);
  if (tilesLeft_ > 0) --tilesLeft_;
  PlayWave("SEND_CARD");
  const WORD place = step.wallEnd == 0 ? MJ_FLY_HEAD_END : MJ_FLY_TAIL_END;
  const bool flies = Fly(FLY_WALL, Seat(section), place, FLY_HAND, Seat(step.chair), 0, 1);
  view_.UpdateView();
  return flies;
}

// The tile leaves the wall at `end`, at the next section when this one's places are used up;
// returns the chair whose section gave it.
WORD CKestovaGame::TakeFromWall(int end) {
  // Held by reference, so a move to another section lasts for later draws. The head end goes on to
  // chair + 1 and the tail end to chair - 1, written as + 3: from chair 0 the tail end moves to 3.
  // If the section reached is used up too, nothing more is counted.
  WORD& chair = end == 0 ? table_.headChair : table_.tailChair;
  if (!IsChair(chair)) return MJ_NO_CHAIR;
  if (table_.wall[chair][0] + table_.wall[chair][1] >= MJ_WALL_PLACES) chair = end == 0 ? WORD((chair + 1) % 4) : WORD((chair + 3) % 4);
  if (table_.wall[chair][0] + table_.wall[chair][1] < MJ_WALL_PLACES) ++table_.wall[chair][end];
  ShowWalls();
  return chair;
}

void CKestovaGame::LandDraw(const tagDrawNote& note) {
  const WORD me = Me();
  const bool watching = Watching();
  current_ = note.wCurrentChair;
  if (note.wDrawChair == me) {
    // StartDraw has checked that the hand has room for this tile, and Fits that it is a valid one,
    // so the index is used without a further test.
    table_.counts[TileToIndex(note.cbTile)]++;
    LayoutOwnHand(note.cbTile);
  } else {
    SeatOf(note.wDrawChair)->hiddenDrawn = true;
  }
  if (!watching && current_ == me) {
    frame_.ActiveKaldris();
    actionMask_ = note.cbActionMask;
    actionTile_ = note.cbTile;
    if (actionMask_ != 0) show_.claimButtons = actionMask_;
  }
  show_.ownTurn = !watching && current_ == me;
  if (show_.ownTurn) show_.waiting = false;
  if (turnClocksRun_ != 0) StartTurnClock(current_);
  else show_.clockSeat = MJ_NO_SEAT;
}

// ---- claims ---------------------------------------------------------------------------------

bool CKestovaGame::Fits(const tagClaimPrompt& note) const { return IsIgnoredPrompt(note) || IsTile(note.cbTile); }

// A choice still open belongs to an older offer and is dropped. No seat's clock lights up, but the
// timer runs under the own chair so that OnTurnClock can move for the player when it ends.
void CKestovaGame::Apply(const tagClaimPrompt& note) {
  if (IsIgnoredPrompt(note)) return;
  actionMask_ = note.cbActionMask;
  actionTile_ = note.cbTile;
  LeaveChoiceMode();
  frame_.ActiveKaldris();
  show_.claimButtons = actionMask_;
  show_.clockSeat = MJ_NO_SEAT;
  if (turnClocksRun_ != 0) frame_.SetGameTimer(Me(), MJ_CLOCK_TURN, turnSeconds_);
  view_.UpdateView();
}

// A concealed meld or a chow does not count. With -1 the kong is a meld of its own, and Fits then
// asks for a free meld place.
int CKestovaGame::FindPungToUpgrade(WORD chair, BYTE tile) const {
  int upgrade = -1;
  for (int m = 0; m < table_.meldCount[chair]; ++m) {
    const tagMeldItem& meld = table_.melds[chair][m];
    if (meld.kind == MJ_ACT_PENG && meld.exposed != 0 && meld.centerTile == tile) upgrade = m;
  }
  return upgrade;
}

// A meld needs room among the chair's four; the own chair's pung or chow needs its two hand tiles.
bool CKestovaGame::Fits(const tagClaimResult& note) const {
  const WORD op = note.wOperateChair;
  if (SeatOf(op) == nullptr) return false;
  if (note.cbAction == MJ_ACT_GANG)
    return FindPungToUpgrade(op, note.cbTiles[0]) >= 0 || table_.meldCount[op] < MJ_MAX_MELDS;
  if (note.cbAction == MJ_ACT_NONE) return true;
  if (table_.meldCount[op] >= MJ_MAX_MELDS) return false;
  if (op != Me()) return true;
  return table_.HandHolds(note.cbTiles + 1, 2);
}

void CKestovaGame::Apply(const tagClaimResult& note) {
  // Set before the branches, because RecordKong replaces it with no chair, and ShowClaimOutcome
  // reads the result.
  current_ = note.wOperateChair;
  if (note.cbAction == MJ_ACT_GANG) RecordKong(note);
  else if (note.cbAction != MJ_ACT_NONE) RecordMeld(note);
  ShowMelds(note.wOperateChair);
  // The taken discard leaves the provider's area.
  if (note.wProvideChair != note.wOperateChair) {
    tagSeatShow* provider = SeatOf(note.wProvideChair);
    // Lowering the count drops the newest discard, the one just claimed. It has landed by now,
    // since claim results flush the queue first.
    if (provider != nullptr && provider->discardCount > 0) provider->discardCount--;
  }
  ShowClaimOutcome(note);
}

// A kong leaves no current chair: the replacement draw follows.
void CKestovaGame::RecordKong(const tagClaimResult& note) {
  const WORD op = note.wOperateChair;
  const BYTE tile = note.cbTiles[0];
  current_ = MJ_NO_CHAIR;
  table_.RecordKong(op, FindPungToUpgrade(op, tile), tile, note.wProvideChair);
  if (op == Me()) {
    // Empties the kind for each sort of kong: four tiles when it is concealed, three on a discard,
    // one when a pung grows.
    table_.counts[TileToIndex(tile)] = 0;
    LayoutOwnHand(MJ_NO_TILE);
  } else {
    tagSeatShow& seat = *SeatOf(op);
    // The meld is recorded by now and counts as three tiles, because the replacement is still to
    // come: the first one leaves 13 - 3 = 10.
    seat.hiddenCount = BYTE(13 - 3 * table_.meldCount[op]);
    seat.hiddenDrawn = false;
  }
}

// A pung or chow on a discard: the claimer must discard next.
void CKestovaGame::RecordMeld(const tagClaimResult& note) {
  const WORD op = note.wOperateChair;
  table_.RecordMeld(op, note.cbAction, note.cbTiles, note.wProvideChair);
  if (op == Me()) {
    // The third tile of the meld came from the discard, so two leave the hand.
    CGameRules::RemoveTilesFromCounts(table_.counts, note.cbTiles + 1, 2);
    LayoutOwnHand(MJ_NO_TILE);
  } else {
    tagSeatShow& seat = *SeatOf(op);
    // After a first meld this gives 10 hidden tiles, and the one apart makes 11, which is what 13
    // tiles less two come to.
    seat.hiddenCount = BYTE(13 - 3 * table_.meldCount[op]);
    seat.hiddenDrawn = true;
  }
}

// The seat's meld control; a kong of the own hand shows face down.
void CKestovaGame::ShowMelds(WORD chair) {
  // The table knows chairs and the display knows seats, so the provider of a meld is turned into a
  // seat on the way.
  tagSeatShow& seat = *SeatOf(chair);
  seat.meldCount = table_.ShowMelds(chair, seat.melds, [this](WORD provider) { return Seat(provider); });
}

void CKestovaGame::ShowClaimOutcome(const tagClaimResult& note) {
  const WORD me = Me();
  const bool watching = Watching();
  show_.highlightSeat = MJ_NO_SEAT;
  show_.highlightTile = 0;
  show_.claimButtons = 0;
  for (tagSeatShow& s : show_.seats) s.operation = 0;
  SeatOf(note.wOperateChair)->operation = note.cbAction;
  show_.ownTurn = !watching && current_ == me;
  if (show_.ownTurn) show_.waiting = false;
  LeaveChoiceMode();
  view_.UpdateView();
  PlayActionVoice(note.wOperateChair, note.cbAction);
  // After a kong there is no current chair, and the next clock waits for the replacement draw to
  // land.
  if (IsChair(current_)) {
    if (current_ == me && actionMask_ != 0 && !watching) show_.claimButtons = actionMask_;
    if (turnClocksRun_ != 0) StartTurnClock(current_);
  }
}

// ---- round end ------------------------------------------------------------------------------

void CKestovaGame::Apply(const tagRoundEndNote& note) {
  // The round is closed first and scored while the winner's melds are still in the table.
  // PrepareNextRound comes last because it may call RequestStart at once, which clears the table.
  CloseRound();
  WriteRoundScores(note);
  // With several winners the lowest chair gives the score panel its hand and the round its voice.
  int firstWinner = -1;
  for (int chair = 0; chair < MJ_CHAIRS; ++chair)
    if (note.dwWinKind[chair] != 0 && firstWinner < 0) firstWinner = chair;
  if (note.wProvideChair == MJ_NO_CHAIR) {
    show_.drawnGame = true;
    show_.snapshotButton = true;
    view_.UpdateView();
  } else {
    ShowScore(note, firstWinner);
    show_.snapshotButton = false;
  }
  RevealHands(note);
  if (note.dwWinRights == 0) frame_.PlayGameSound("GAME_END");
  else if (firstWinner >= 0) PlayActionVoice(WORD(firstWinner), MJ_ACT_HU);
  PrepareNextRound();
  view_.UpdateView();
}

void CKestovaGame::CloseRound() {
  showStartNow_ = 0;
  frame_.SetGameStatus(MJ_STATUS_IDLE);
  show_.ownTurn = show_.waiting = false;
  // With the clocks off DiscardTile refuses a late click, and the next round needs its challenge
  // window to end before they run again.
  turnClocksRun_ = 0;
  frame_.KillGameTimer(MJ_CLOCK_TURN);
  show_.claimButtons = 0;
  show_.exitButton = false;
  view_.ShowExitPanel(false, "", false);
  show_.handActive = false;
  show_.clockSeat = MJ_NO_SEAT;
  ClearWallMarks();
  for (tagSeatShow& seat : show_.seats) {
    seat.challenge = false;
    // Kongs that lay face down are turned up now that the round is over.
    for (int m = 0; m < seat.meldCount; ++m) seat.melds[m].faceDown = false;
  }
}

void CKestovaGame::WriteRoundScores(const tagRoundEndNote& note) {
  Chat("本局结束,成绩统计:\r\n");
  // The sign is written for gains too, as in +8 and -3.
  for (WORD chair = 0; chair < MJ_CHAIRS; ++chair) Chat("%s: %+ld\n", NameOf(chair), long(note.lScore[chair]));
}

// The end-score panel, or kept by the view for the end of the ci flash.
void CKestovaGame::ShowScore(const tagRoundEndNote& note, int winner) {
  tagKestovaScore score = {};
  for (WORD chair = 0; chair < MJ_CHAIRS; ++chair) {
    score.winKind[chair] = note.dwWinKind[chair];
    score.score[chair] = note.lScore[chair];
    CopyName(score.names[chair], NameOf(chair));
  }
  score.winner = winner >= 0 ? WORD(winner) : MJ_NO_CHAIR;
  score.provider = note.wProvideChair;
  score.winTile = note.cbWinTile;
  std::memcpy(score.extra, note.cbExtra, sizeof(score.extra));
  score.concealedKong = note.dwConcealedKong;
  score.exposedKong = note.dwExposedKong;
  score.winRights = note.dwWinRights;
  if (winner >= 0) {
    score.meldCount = table_.meldCount[winner];
    for (int m = 0; m < score.meldCount; ++m) {
      const tagMeldItem& meld = table_.melds[winner][m];
      score.melds[m].count = IsThreeTileMeld(meld.kind) ? 3 : 4;
      score.melds[m].exposed = meld.exposed;
      std::memcpy(score.melds[m].tiles, meld.tiles, sizeof(meld.tiles));
    }
    // The winning tile goes to the end; a hand that does not hold it gets it appended.
    const BYTE* hand = note.cbHandTiles[winner];
    const BYTE n = note.cbHandCount[winner];
    // One copy of the winning tile is held back and added at the end: 02 05 05 07 won with 05
    // becomes 02 05 07 05.
    bool moved = false;
    for (BYTE i = 0; i < n; ++i) {
      if (!moved && hand[i] == note.cbWinTile && note.cbWinTile != MJ_NO_TILE) {
        moved = true;
        continue;
      }
      score.handTiles[score.handCount++] = hand[i];
    }
    if (note.cbWinTile != MJ_NO_TILE && score.handCount < MJ_MAX_HAND) score.handTiles[score.handCount++] = note.cbWinTile;
  }
  view_.ShowScorePanel(score, show_.ciFlag);
}

// Every seat shows its hand face up; winners play the win picture; hidden and own hands empty.
void CKestovaGame::RevealHands(const tagRoundEndNote& note) {
  for (WORD chair = 0; chair < MJ_CHAIRS; ++chair) {
    tagSeatShow* seat = SeatOf(chair);
    if (seat == nullptr) continue;
    seat->revealedCount = note.cbHandCount[chair];
    std::memcpy(seat->revealed, note.cbHandTiles[chair], sizeof(seat->revealed));
    seat->operation = note.dwWinKind[chair] != 0 ? MJ_ACT_HU : 0;
    seat->hiddenCount = 0;
    seat->hiddenDrawn = false;
  }
  show_.handCount = 0;
  show_.drawnTile = 0;
  // The own tiles now lie in the revealed row. Left in the counts, they would come back with the
  // next LayoutOwnHand.
  std::memset(table_.counts, 0, sizeof(table_.counts));
}

// Trustee ends with the round; a limited table restarts by itself, else the ready clock runs.
void CKestovaGame::PrepareNextRound() {
  // Cleared first, because OfferStart skips a player whose flag is still set.
  for (tagSeatShow& seat : show_.seats) seat.readySent = false;
  // Off before the ready clock starts, since OnReadyClock makes a player on trustee ready without
  // asking.
  if (trustee_ != 0) SetTrustee(false, false, MJ_OWN_TRUSTEE_OFF_LINE);
  const WORD me = Me();
  if (Watching() || !IsChair(me)) return;
  if (roundsLeft_ < 1) {
    OfferStart();
    frame_.SetGameTimer(me, MJ_CLOCK_READY, MJ_READY_SECONDS);
  } else if (variant_.restartAtOnce) {
    RequestStart();
  } else {
    // OnAutoRestartClock makes the start when this short timer reaches 0.
    frame_.SetGameTimer(me, MJ_CLOCK_AUTO_RESTART, 1);
  }
}

// ---- the table's notices --------------------------------------------------------------------

bool CKestovaGame::Fits(const tagTrusteeNote& note) const { return SeatOf(note.wChair) != nullptr; }

void CKestovaGame::Apply(const tagTrusteeNote& note) {
  SeatOf(note.wChair)->trustee = note.cbOn != 0;
  // The player's own line is left to SetTrustee and its callers, so this one would be a second.
  if (note.wChair != Me() || Watching()) {
    ChatTrustee(note.wChair, note.cbOn != 0);
  }
  view_.UpdateView();
}

void CKestovaGame::Apply(const tagPhraseNote& note) {
  if (note.dwPhraseId >= MJ_FIRST_PHRASE && note.dwPhraseId <= MJ_LAST_PHRASE && frame_.IsEnableSound())
    view_.PlayPhrase(note.dwPhraseId);
}

bool CKestovaGame::Fits(const tagPictureNote& note) const { return SeatOf(note.wChair) != nullptr; }

void CKestovaGame::Apply(const tagPictureNote& note) { view_.ShowPicture(Seat(note.wChair), note.dwPicture); }

void CKestovaGame::ApplyCiClaimed() {
  // Stays set through the round end, where ShowScore passes it to the view, and goes with the next
  // RequestStart.
  show_.ciFlag = true;
  view_.StartCiFlash();
  view_.UpdateView();
}

bool CKestovaGame::Fits(const tagBankerChallengeNote& note) const { return SeatOf(note.wChair) != nullptr; }

void CKestovaGame::Apply(const tagBankerChallengeNote& note) {
  SeatOf(note.wChair)->challenge = note.cbChallenged != 0;
  // A player's own challenge has its chat line from ChallengeBanker.
  if (note.cbChallenged != 0 && (note.wChair != Me() || Watching()))
    Chat("由于玩家[%s]选择了顶庄，该玩家与庄家的分数将是双倍输赢", NameOf(note.wChair));
  view_.UpdateView();
}

void CKestovaGame::Apply(const tagRoundLimitNote& note) {
  limitChoice_ = note.cbLimitChoice;
  limited_ = note.cbLimited;
  roundsLeft_ = note.dwRoundsLeft;
  show_.limited = limited_ != 0;
  show_.roundsLeft = roundsLeft_;
  if (limited_ != 0) Chat("本桌为限制局数，还剩下%ld局", long(roundsLeft_));
  else Chat("本桌为非限制局数");
  view_.UpdateView();
}

void CKestovaGame::Apply(const tagTaskNote&) { view_.HideTaskPanel(); }

void CKestovaGame::Apply(const tagTaskDoneNote& note) {
  show_.taskDone = note.cbTaskDone != 0;
  show_.randomTaskDone = note.cbRandomTaskDone != 0;
  view_.UpdateView();
}

void CKestovaGame::Apply(const tagTurnTimeNote& note) {
  // The timers run on turnSeconds_ and the display shows show_.turnSeconds, so the two have to
  // change together.
  show_.turnSeconds = turnSeconds_ = note.dwSeconds;
  view_.UpdateView();
  Chat("本桌限制时间为%ld秒", long(note.dwSeconds));
}

void CKestovaGame::Apply(const tagExitVoteNote& note) {
  // Kept for ExitVote, whose answer has to name the requester. A notice without one leaves the
  // earlier requester in place.
  if (note.wRequester != MJ_NO_CHAIR) exitRequester_ = note.wRequester;
  if (note.wRequester == MJ_NO_CHAIR || note.wVoter == MJ_NO_CHAIR) {
    // The request itself: the other players get the vote panel.
    if (note.wRequester != MJ_NO_CHAIR && note.wRequester != Me() && note.cbShowPanel != 0)
      view_.ShowExitPanel(false, NameOf(note.wRequester), true);
    return;
  }
  if (note.cbVote == 1) Chat("玩家[%s]同意玩家[%s]进行正常退出.", NameOf(note.wVoter), NameOf(note.wRequester));
  else Chat("玩家[%s]不同意玩家[%s]进行正常退出.", NameOf(note.wVoter), NameOf(note.wRequester));
}

void CKestovaGame::Apply(const tagDiceTextNote& note) {
  Chat(" [ %s ]  骰子点数%d %d 骰子和%d ", NameOf(note.wChair), note.cbFirstDie, note.cbSecondDie, note.cbSum);
}

void CKestovaGame::Apply(const tagTableRulesNote& note) {
  optionsFixed_ = note.cbOptionsFixed;
  readyCarriesFlag_ = note.cbReadyCarriesFlag;
  limited_ = note.cbLimited;
  limitChoice_ = note.cbLimitChoice;
  roundsLeft_ = note.dwRoundsLeft;
  show_.limited = limited_ != 0;
  show_.roundsLeft = roundsLeft_;
  showStartNow_ = view_.IsScorePanelVisible() ? 0 : 1;
  frame_.ActiveKaldris();
  if (!Watching()) OfferStart();
  view_.UpdateView();
}

// ---------------------------------------------------------------------------------------------
// Scenes

void CKestovaGame::ShowSeatMarks(const BYTE (&trustee)[4]) {
  for (WORD chair = 0; chair < MJ_CHAIRS; ++chair) {
    if (tagSeatShow* seat = SeatOf(chair)) {
      seat->trustee = trustee[chair] != 0;
      seat->challenge = false;
    }
  }
}

void CKestovaGame::Apply(const tagIdleScene& scene) {
  // A scene without fixed options leaves both flags alone, so what RequestStartWithOption has set
  // outlives it.
  if (scene.cbOptionsFixed != 0) {
    optionsFixed_ = scene.cbOptionsFixed;
    readyCarriesFlag_ = scene.cbReadyCarriesFlag;
  }
  limitChoice_ = scene.cbLimitChoice;
  limited_ = scene.cbLimited;
  roundsLeft_ = scene.dwRoundsLeft;
  show_.limited = limited_ != 0;
  show_.roundsLeft = roundsLeft_;
  show_.turnSeconds = turnSeconds_ = scene.dwTurnSeconds;
  banker_ = scene.wBankerChair;
  show_.cellScore = scene.dwCellScore;
  show_.handFaceUp = true;
  ShowSeatMarks(scene.cbTrustee);
  if (!Watching()) {
    // The frame comes forward for the start options window.
    if (variant_.startOptions) frame_.ActiveKaldris();
    OfferStart();
    show_.trusteeEnabled = true;
    if (IsChair(Me())) frame_.SetGameTimer(Me(), MJ_CLOCK_READY, MJ_READY_SECONDS);
  }
  show_.lastDiscardSeat = MJ_NO_SEAT;
  view_.UpdateView();
}

// The own hand and the own melds together fit a hand.
bool CKestovaGame::Fits(const tagPlayScene& scene) const {
  const WORD me = Me();
  // Each meld stands for three tiles, a kong included: two melds and eight tiles in the hand make
  // 6 + 8 = 14.
  return !IsChair(me) || scene.cbHandCount + 3 * scene.cbMeldCount[me] <= MJ_MAX_HAND;
}

void CKestovaGame::Apply(const tagPlayScene& scene) {
  const WORD me = Me();
  const bool watching = Watching();
  // Comes first, since the seats, the hand and the offer below are laid out from the table, banker
  // and current chair that it sets.
  TakeSceneRound(scene);
  ShowSeatMarks(scene.cbTrustee);
  const bool ownTrustee = IsChair(me) && scene.cbTrustee[me] != 0;
  // The server has this chair on trustee while the client's switch is off, as after a restart of
  // the program, so the switch follows. The request that goes out repeats what the server holds
  // already.
  if (!watching && ownTrustee && trustee_ == 0) SetTrustee(true, false, MJ_OWN_TRUSTEE_ON_LINE);
  showStartNow_ = 1;
  timeouts_ = 0;
  show_.trusteeImage = ownTrustee ? MJ_TRUSTEE_IMAGE_ON : MJ_TRUSTEE_IMAGE_OFF;
  show_.lastDiscardSeat = Seat(scene.wLastDiscardChair);
  show_.cellScore = scene.dwCellScore;
  show_.bankerSeat = Seat(banker_);
  ShowSceneSeats(scene);
  LayoutSceneHand(scene);
  if (!watching) {
    show_.handActive = true;
    show_.handFaceUp = true;
    show_.trusteeEnabled = true;
    show_.phrasePictureEnabled = true;
    show_.exitButton = true;
  }
  RestoreSceneOffer(scene);
  show_.ownTurn = !watching && current_ == me;
  if (IsChair(current_)) StartTurnClock(current_);
  view_.UpdateView();
}

void CKestovaGame::TakeSceneRound(const tagPlayScene& scene) {
  turnClocksRun_ = scene.cbTurnClocksRun != 0 ? 1 : 0;
  banker_ = scene.wBankerChair;
  current_ = scene.wCurrentChair;
  dice_ = WORD((scene.cbFirstDie << 8) | scene.cbSecondDie);
  show_.ciTile = scene.cbCiTile;
  show_.ciNumber = scene.dwCiNumber;
  show_.turnSeconds = turnSeconds_ = scene.dwTurnSeconds;
  tilesLeft_ = scene.cbTilesLeft;
  CopyNames();
  show_.handFaceUp = !Watching() || frame_.IsAllowLookon();
  table_.TakeScene(scene);
}

// Every seat's melds, discards, hidden hand and wall section.
void CKestovaGame::ShowSceneSeats(const tagPlayScene& scene) {
  const WORD me = Me();
  for (WORD chair = 0; chair < MJ_CHAIRS; ++chair) {
    tagSeatShow* seat = SeatOf(chair);
    if (seat == nullptr) continue;
    table_.ShowSceneSeat(*seat, scene, chair, me, current_, [this](WORD provider) { return Seat(provider); });
    seat->wallHead = scene.cbWallTaken[chair][0];
    seat->wallTail = scene.cbWallTaken[chair][1];
  }
}

// The drawn tile stands apart in the own turn; a full hand otherwise shows its last tile apart.
void CKestovaGame::LayoutSceneHand(const tagPlayScene& scene) {
  const WORD me = Me();
  BYTE apart = MJ_NO_TILE;
  if (IsChair(me)) {
    // The named tile has to be in the hand to stand apart. Failing that, a hand is full at 14 less
    // three per meld, so with one meld the last of 11 tiles is set apart, and a hand of 10 shows
    // none.
    if (current_ == me && scene.cbDrawnTile != MJ_NO_TILE && GetHandCount(scene.cbDrawnTile) > 0) apart = scene.cbDrawnTile;
    else if (scene.cbHandCount > 0 && scene.cbHandCount == 14 - 3 * table_.meldCount[me]) apart = scene.cbHandTiles[scene.cbHandCount - 1];
  }
  LayoutOwnHand(apart);
}

// An offer open to the player comes back with its buttons; in a claim window its clock too.
void CKestovaGame::RestoreSceneOffer(const tagPlayScene& scene) {
  if (Watching() || scene.cbActionMask == 0) return;
  actionMask_ = scene.cbActionMask;
  actionTile_ = scene.cbActionTile;
  // No current chair means an open claim window. In a turn, Apply starts the clock afterwards.
  if (current_ == MJ_NO_CHAIR && turnClocksRun_ != 0) frame_.SetGameTimer(Me(), MJ_CLOCK_TURN, turnSeconds_);
  show_.claimButtons = actionMask_;
}

// ---------------------------------------------------------------------------------------------
// Own moves

void CKestovaGame::RequestStart() {
  // Clears the finished round, then sends the player's choices and last the ready signal, so the
  // choices are out before the server can count this player as ready. Trustee, the auto restart
  // and the round end come here as well as the player, hence both timers are stopped early on.
  if (Watching()) return;
  if (tagSeatShow* seat = SeatOf(Me())) seat->readySent = true;
  show_.ciFlag = false;
  frame_.KillGameTimer(MJ_CLOCK_READY);
  frame_.KillGameTimer(MJ_CLOCK_AUTO_RESTART);
  for (tagSeatShow& seat : show_.seats) seat.operation = 0;
  ClearTable();
  // Read before the window goes.
  const tagStartChoice choice = variant_.startOptions ? view_.ReadStartOptions() : tagStartChoice{0, 1, -1};
  if (variant_.startOptions) view_.CloseStartOptions();
  show_.statusChoice = choice.status != 0;
  // Nothing is sent when the table, or RequestStartWithOption, has fixed the options.
  if (optionsFixed_ == 0 && variant_.startOptions) {
    // Option 1 stands for no limit, the same code OfferStart hands out for an unlimited table.
    show_.limited = choice.limitOption != 1;
    SendRoundLimit();
    static const DWORD kSeconds[3] = {8, 10, 15};
    // Any other index, such as -1, keeps the turn time in force and sends no request.
    if (choice.timeOption >= 0 && choice.timeOption < 3) {
      show_.turnSeconds = kSeconds[choice.timeOption];
      SendTurnTime();
    }
  }
  if (readyCarriesFlag_ != 0) {
    const DWORD one = 1;
    frame_.SendUserReady(&one, sizeof(one));
  } else {
    frame_.SendUserReady(nullptr, 0);
  }
  view_.UpdateView();
}

void CKestovaGame::SendRoundLimit() {
  if (show_.limited) Chat("您选择了限制局数，必须打完四局才能离开，否则多扣除分数");
  else Chat("您选择了不限制局数");
  const tagRoundLimitRequest request = {0, BYTE(show_.limited ? 1 : 0), {}};
  frame_.SendData(MJ_REQ_ROUND_LIMIT, &request, sizeof(request));
}

void CKestovaGame::SendRoundLimit(bool limited) {
  if (Watching()) return;
  // Set first, because the overload without an argument reads its choice from show_.limited.
  show_.limited = limited;
  SendRoundLimit();
  view_.UpdateView();
}

void CKestovaGame::RequestStartWithOption() {
  if (Watching()) return;
  // With both flags set RequestStart skips the limit and time requests and puts the option into
  // the ready signal. They stay set for later rounds until a record from the server changes them.
  readyCarriesFlag_ = 1;
  optionsFixed_ = 1;
  RequestStart();
}

void CKestovaGame::ShowListen(WORD chair) {
  tagSeatShow* seat = SeatOf(chair);
  if (seat == nullptr) return;
  for (tagSeatShow& s : show_.seats) s.operation = 0;
  seat->operation = MJ_ACT_LISTEN;
  show_.highlightSeat = MJ_NO_SEAT;
  show_.highlightTile = 0;
  // current_ is left alone, so a player who declares in the own turn still has the discard to
  // make.
  show_.ownTurn = !Watching() && current_ == Me();
  show_.waiting = !show_.ownTurn;
  view_.UpdateView();
}

void CKestovaGame::SendTurnTime() {
  Chat("您选择了限制时间");
  // The chosen time counts here even if it has no code. The codes are one above the index, so 8,
  // 10 and 15 seconds are sent as 1, 2 and 3, and another time is not sent.
  turnSeconds_ = show_.turnSeconds;
  const int option = TimeOptionOf(turnSeconds_);
  if (option < 0) return;
  const BYTE code = BYTE(option + 1);
  frame_.SendData(MJ_REQ_TURN_TIME, &code, sizeof(code));
}

void CKestovaGame::DiscardTile(BYTE tile) {
  const WORD me = Me();
  // The clocks are off while the challenge window runs and between rounds, so a click at those
  // times does nothing.
  if (Watching() || current_ != me || turnClocksRun_ == 0) return;
  // A tile the hand does not hold is no move at all: the turn stays open.
  if (GetHandCount(tile) == 0) return;
  tagSeatShow* seat = SeatOf(me);
  if (seat == nullptr || seat->discardCount >= MJ_MAX_DISCARDS) return;
  frame_.KillGameTimer(MJ_CLOCK_TURN);
  // The turn is given up before the request goes out, so a second click fails the test above.
  current_ = MJ_NO_CHAIR;
  actionMask_ = actionTile_ = 0;
  // The tile leaves the hand without waiting for the server. The server's notice of this discard
  // is then skipped as an echo, or the tile would be taken twice.
  CGameRules::RemoveTileFromCounts(table_.counts, tile);
  LayoutOwnHand(MJ_NO_TILE);
  show_.clockSeat = MJ_NO_SEAT;
  show_.ownTurn = show_.waiting = false;
  for (tagSeatShow& s : show_.seats) s.operation = 0;
  show_.highlightSeat = Seat(me);
  show_.highlightTile = tile;
  show_.claimButtons = 0;
  LeaveChoiceMode();
  view_.UpdateView();
  // The tile flies to the own discard area behind any step still on its way.
  tagKestovaStep step = {};
  step.kind = MJ_STEP_DISCARD;
  step.chair = me;
  step.tile = tile;
  // Tells StartDiscard to play just the flight, as the rest is done here; the tile joins the
  // discards when it lands.
  step.own = true;
  queue_.Queue(step);
  frame_.SendData(MJ_REQ_DISCARD, &tile, sizeof(tile));
  PlayTileVoice(me, tile);
}

void CKestovaGame::ToggleTrustee(bool silent) {
  if (Watching()) return;
  // Switching by hand starts the count of time-outs anew.
  timeouts_ = 0;
  SetTrustee(trustee_ == 0, silent, trustee_ == 0 ? MJ_OWN_TRUSTEE_ON_LINE : MJ_OWN_TRUSTEE_OFF_LINE);
  view_.UpdateView();
}

// Lists the ways the hand can carry out one action, four at most; 0 makes SubmitClaim send
// nothing. A pung lists two tiles and a kong on a discard three, because the claimed tile is not
// in the hand. In the own turn the kongs are looked up in the hand and melds, and actionTile_ need
// not be a tile.
BYTE CKestovaGame::BuildOptions(BYTE action, tagClaimOption out[4]) const {
  std::memset(out, 0, sizeof(tagClaimOption) * 4);
  if ((action & MJ_ACT_CHI_ANY) != 0) {
    // One run per offered chow bit the hand can make.
    const WORD me = Me();
    if (!IsChair(me)) return 0;
    const mahjong::tagClaimHand hand = {table_.counts, table_.melds[me], table_.meldCount[me], false};
    mahjong::tagClaimOption built[4];
    // The action is narrowed to the bits still on offer, so a button standing for several runs
    // yields just those.
    const BYTE n = mahjong::BuildClaimOptions(rules_, BYTE(action & actionMask_ & MJ_ACT_CHI_ANY), actionTile_, hand, built, 4);
    for (BYTE i = 0; i < n; ++i) {
      out[i] = {built[i].action, built[i].tile, built[i].count, {}};
      std::memcpy(out[i].tiles, built[i].tiles, sizeof(out[i].tiles));
    }
    return n;
  }
  if (!IsTile(actionTile_) && !(action == MJ_ACT_GANG && current_ == Me())) return 0;
  if (action == MJ_ACT_PENG) {
    out[0] = {MJ_ACT_PENG, actionTile_, 2, {actionTile_, actionTile_, 0, 0}};
    return 1;
  }
  if (action != MJ_ACT_GANG) return 0;
  const WORD me = Me();
  if (current_ != me) {
    out[0] = {MJ_ACT_GANG, actionTile_, 3, {actionTile_, actionTile_, actionTile_, 0}};
    return 1;
  }
  if (!IsChair(me)) return 0;
  mahjong::tagKongChoice kongs;
  rules_.FindKongs(table_.counts, table_.melds[me], table_.meldCount[me], &kongs);
  BYTE n = 0;
  for (BYTE i = 0; i < kongs.count && n < 4; ++i) {
    const BYTE tile = kongs.tiles[i];
    tagClaimOption& option = out[n++];
    option.action = MJ_ACT_GANG;
    option.tile = tile;
    // A single copy means that the other three lie in a pung, while a concealed kong lays down
    // four from the hand.
    if (GetHandCount(tile) == 1) {
      // An exposed pung takes its fourth tile.
      option.count = 1;
      option.tiles[0] = tile;
    } else {
      option.count = CGameRules::MeldTilesFor(MJ_ACT_GANG, tile, option.tiles);
    }
  }
  return n;
}

const tagClaimOption* CKestovaGame::ChosenOption() const { return ChosenOptionOf(show_); }

void CKestovaGame::SetHoveredOption(int index) { HoverOptionOf(show_, index); }

// In the own turn a pass only hides the buttons; on another player's discard it is sent.
void CKestovaGame::Pass() {
  actionMask_ = actionTile_ = 0;
  // Discards set current_ to no chair, which marks the claim window. In the own turn the timer
  // runs on, because a discard is still due.
  if (current_ == MJ_NO_CHAIR) {
    frame_.KillGameTimer(MJ_CLOCK_TURN);
    SendClaim(0, 0, 0, 0);
  }
  view_.UpdateView();
}

// A win is sent directly, a pass goes through Pass, and a pung, kong or chow first has its tiles
// looked up by BuildOptions. One way is sent straight off; several open choice mode, where the
// claim waits for PickClaimOption while the turn clock goes on.
void CKestovaGame::SubmitClaim(BYTE action, bool ci) {
  if (Watching()) return;
  show_.claimButtons = 0;
  if (action == MJ_ACT_NONE) {
    Pass();
    return;
  }
  BYTE send = action;
  tagClaimOption chosen = {};
  // A chow passes when the variant allows it and nothing but chow bits are set; a mixed action
  // ends in the refusal below.
  const bool chow = variant_.chowClaims && (action & MJ_ACT_CHI_ANY) != 0 && (action & ~MJ_ACT_CHI_ANY) == 0;
  if (action == MJ_ACT_PENG || action == MJ_ACT_GANG || chow) {
    tagClaimOption options[4];
    const BYTE n = BuildOptions(action, options);
    // The hand cannot make the claim. The buttons are gone and nothing is sent, but the clock
    // still runs and will move for the player.
    if (n == 0) {
      view_.UpdateView();
      return;
    }
    show_.optionCount = n;
    std::memcpy(show_.options, options, sizeof(options));
    show_.hoveredOption = -1;
    if (n > 1) {
      // The hand picks; PickClaimOption sends.
      show_.choiceMode = true;
      // This is for the display alone: current_ stays as it is, so on another player's discard
      // DiscardTile still refuses.
      show_.ownTurn = true;
      show_.waiting = false;
      view_.UpdateView();
      return;
    }
    chosen = options[0];
    // For a chow this narrows the action to the one run that was built.
    send = chosen.action;
    LeaveChoiceMode();
  } else if (action != MJ_ACT_HU) {
    // Kestova's buttons offer no chow.
    view_.UpdateView();
    return;
  }
  if (ci) {
    show_.ciFlag = true;
    // The ci is reported by a request of its own before the claim, which then carries a win or the
    // ci action as the variant asks.
    const tagCiClaimRequest request = {Seat(Me()), 0};
    frame_.SendData(MJ_REQ_CI_CLAIM, &request, sizeof(request));
    send = variant_.ciClaimAsWin ? MJ_ACT_HU : MJ_ACT_CI;
  }
  frame_.KillGameTimer(MJ_CLOCK_TURN);
  actionMask_ = actionTile_ = 0;
  SendClaim(send, chosen.tile, chosen.tiles[0], chosen.tiles[1]);
  view_.UpdateView();
}

void CKestovaGame::PickClaimOption() {
  if (Watching() || !show_.choiceMode) return;
  const tagClaimOption* picked = ChosenOption();
  // With nothing picked the choice stays open and the clock runs on.
  if (picked == nullptr) return;
  // Copied because the pointer leads into show_, which LeaveChoiceMode changes before the claim is
  // sent.
  const tagClaimOption option = *picked;
  frame_.KillGameTimer(MJ_CLOCK_TURN);
  LeaveChoiceMode();
  actionMask_ = actionTile_ = 0;
  show_.ownTurn = false;
  show_.waiting = true;
  SendClaim(option.action, option.tile, option.tiles[0], option.tiles[1]);
  view_.UpdateView();
}

BYTE CKestovaGame::ApartOrLastTile() const {
  // Giving up the drawn tile leaves the rest of the hand as the player had it.
  if (show_.drawnTile != MJ_NO_TILE) return show_.drawnTile;
  // After a claimed meld no tile stands apart: the last tile of the hand goes.
  return show_.handCount > 0 ? show_.hand[show_.handCount - 1] : MJ_NO_TILE;
}

void CKestovaGame::SendPhrase(DWORD phraseId) {
  if (Watching() || !IsChair(Me())) return;
  const tagPhraseRequest request = {Me(), phraseId};
  frame_.SendData(MJ_REQ_PHRASE, &request, sizeof(request));
}

void CKestovaGame::SendPicture(DWORD picture) {
  if (Watching() || !IsChair(Me())) return;
  const tagPictureRequest request = {Me(), picture};
  frame_.SendData(MJ_REQ_PICTURE, &request, sizeof(request));
}

void CKestovaGame::ChallengeBanker() {
  if (Watching() || !IsChair(Me())) return;
  show_.challengeButton = false;
  Chat("您选择了顶庄功能，您与庄家的输赢的积分将是双倍");
  const tagBankerChallengeRequest request = {1, 0, Me()};
  frame_.SendData(MJ_REQ_BANKER_CHALLENGE, &request, sizeof(request));
  view_.UpdateView();
}

void CKestovaGame::ExitVote(int choice) {
  if (Watching() || !IsChair(Me())) return;
  if (choice == 1) {
    Chat("您申请了强退，请等待其他玩家同意……");
    // The missing voter marks this as the request itself; a vote further down fills in both
    // chairs.
    const tagExitRequest request = {Me(), MJ_NO_CHAIR, 0, 0};
    frame_.SendData(MJ_REQ_EXIT, &request, sizeof(request));
    show_.exitButton = false;
    view_.UpdateView();
    return;
  }
  // A vote needs the requester remembered from an exit notice; without one, or with another choice
  // number, it is dropped.
  if ((choice != 2 && choice != 3) || !IsChair(exitRequester_)) return;
  if (choice == 2) Chat("您同意了玩家 [%s] 进行退出.", NameOf(exitRequester_));
  else Chat("您不同意了玩家 [%s] 进行退出.", NameOf(exitRequester_));
  const tagExitRequest request = {exitRequester_, Me(), BYTE(choice == 2 ? 1 : 0), 0};
  frame_.SendData(MJ_REQ_EXIT, &request, sizeof(request));
}

// ---------------------------------------------------------------------------------------------
// Clocks

bool CKestovaGame::OnGameClock(WORD chair, unsigned secondsLeft, unsigned id) {
  switch (id) {
    case MJ_CLOCK_READY: OnReadyClock(secondsLeft); break;
    case MJ_CLOCK_TURN: OnTurnClock(chair, secondsLeft); break;
    case MJ_CLOCK_CHALLENGE: OnChallengeClock(secondsLeft); break;
    case MJ_CLOCK_AUTO_RESTART: OnAutoRestartClock(secondsLeft); break;
    default: break;
  }
  return true;
}

void CKestovaGame::OnReadyClock(unsigned secondsLeft) {
  frame_.KillGameTimer(MJ_CLOCK_CHALLENGE);
  show_.challengeButton = false;
  if (secondsLeft == 29) view_.ShowSnapshot(false);
  // On trustee the player is made ready at the first tick below 30 instead of when the clock runs
  // out.
  if (trustee_ != 0 && secondsLeft < 30) {
    RequestStart();
    return;
  }
  WarnOrCloseAtReady(secondsLeft);
}

// A warning while the own clock runs down; at the time-out (or any tick with trustee on) the
// game moves for the player, and the third time-out in a row switches trustee on.
void CKestovaGame::OnTurnClock(WORD chair, unsigned secondsLeft) {
  const WORD me = Me();
  const bool watching = Watching();
  show_.challengeButton = false;
  // While time is left and trustee is off a tick does no more than warn, in the last three seconds
  // of the own clock. A watcher never moves.
  if (watching || (secondsLeft != 0 && trustee_ == 0)) {
    if (secondsLeft <= 3 && chair == me && !watching) frame_.PlayGameSound("GAME_WARN");
    return;
  }
  if (chair != me) return;
  // Read before the switch, so the time-out that turns trustee on still counts as the player's
  // own, and MoveForThePlayer does not take a win or a ci by itself.
  const bool wasTrustee = trustee_ != 0;
  if (!wasTrustee && ++timeouts_ >= MJ_TIMEOUTS_TO_TRUSTEE) {
    timeouts_ = 0;
    // Silent, because the line about the time-outs is written in its place.
    SetTrustee(true, true, nullptr);
    frame_.InsertSystemString(MJ_TIMEOUT_TRUSTEE_LINE);
  }
  MoveForThePlayer(wasTrustee);
  view_.UpdateView();
}

// Trustee takes a ci before a win; otherwise the option in choice mode, the own discard, or a pass.
void CKestovaGame::MoveForThePlayer(bool trusteeWasOn) {
  // A ci goes in as a win with the flag set, since SubmitClaim lets no plain ci action through; it
  // then chooses the action to send.
  if (trusteeWasOn && (actionMask_ & MJ_ACT_CI) != 0) SubmitClaim(MJ_ACT_HU, true);
  else if (trusteeWasOn && (actionMask_ & MJ_ACT_HU) != 0) SubmitClaim(MJ_ACT_HU, false);
  else if (show_.choiceMode) PickClaimOption();
  else if (current_ == Me()) DiscardTile(ApartOrLastTile());
  else SubmitClaim(MJ_ACT_NONE, false);
}

// The challenge window closes and the deal begins.
void CKestovaGame::OnChallengeClock(unsigned secondsLeft) {
  if (secondsLeft != 0) return;
  // Set before the deal, because the last LandDeal starts the current chair's clock just when this
  // is on.
  turnClocksRun_ = 1;
  frame_.KillGameTimer(MJ_CLOCK_CHALLENGE);
  show_.challengeButton = false;
  show_.clockSeat = Seat(current_);
  if (!variant_.challengeDuringDeal) {
    DealOpeningTiles();
    return;
  }
  // The deal began in OnDiceDone, so what is left to start is the clock of the first turn.
  if (IsChair(current_)) StartTurnClock(current_);
  view_.UpdateView();
}

void CKestovaGame::OnAutoRestartClock(unsigned secondsLeft) {
  if (secondsLeft != 0) return;
  RequestStart();
  view_.ShowSnapshot(false);
}

}  // namespace kestova
