#include "mahjong/dremasol/game/dremasol_game.h"

#include <cstring>

#include "mahjong/shared/voice_names.h"

namespace dremasol {

using namespace mahjong;

CDremasolGame::CDremasolGame(IKaldrisFrame& frame, kestova::IKestovaView& view, IListenView& listenView)
    : frame_(frame),
      view_(view),
      listenView_(listenView),
      owned_(std::make_unique<CKestovaGame>(frame, view, kDremasolVariant)),
      table_(*owned_) {
  ClearListen();
}

CDremasolGame::CDremasolGame(IKaldrisFrame& frame, kestova::IKestovaView& view, IListenView& listenView,
                             CKestovaGame& table)
    : frame_(frame), view_(view), listenView_(listenView), table_(table) {
  ClearListen();
}

void CDremasolGame::ResetGameState() {
  table_.ResetGameState();
  timeouts_ = 0;
  ClearListen();
}

void CDremasolGame::ClearListen() {
  mode_ = 0;
  pending_ = false;
  std::memset(listen_.listenFlag, 0, sizeof(listen_.listenFlag));
  listen_.listenChoice = false;
  listen_.optionCount = 0;
  listen_.hoveredOption = -1;
}

// Before the own ready the start buttons (only one of them when the table fixes its options),
// after it the round-limit buttons when the table lets the player choose.
void CDremasolGame::RefreshStartButtons() {
  const WORD me = Me();
  if (Watching() || !kestova::IsChair(me)) return;
  const WORD seat = frame_.SwitchViewChairID(me);
  if (seat >= MJ_CHAIRS) return;
  if (table_.Display().seats[seat].readySent) {
    listen_.startButton = listen_.startWithOptionButton = false;
    listen_.limitButtons = table_.GetLimitChoice() != 0;
  } else {
    const bool fixed = table_.OptionsFixed();
    listen_.startButton = !fixed || !table_.ReadyCarriesFlag();
    listen_.startWithOptionButton = !fixed || table_.ReadyCarriesFlag();
    listen_.limitButtons = false;
  }
  view_.UpdateView();
}

bool CDremasolGame::OwnTurn() const {
  return !Watching() && kestova::IsChair(Me()) && table_.GetCurrentChair() == Me();
}

void CDremasolGame::OwnCounts(BYTE counts[MJ_KIND_COUNT]) const {
  for (BYTE i = 0; i < MJ_KIND_COUNT; ++i) counts[i] = table_.GetHandCount(TileFromIndex(i));
}

bool CDremasolGame::KeepsListening(BYTE tile) const {
  if (mode_ == 0 && !pending_) return true;
  BYTE counts[MJ_KIND_COUNT];
  OwnCounts(counts);
  if (!CGameRules::RemoveTileFromCounts(counts, tile)) return false;
  const WORD me = Me();
  BYTE waits[MJ_KIND_COUNT];
  return rules_.FindWaitingTiles(counts, table_.GetMelds(me), table_.GetMeldCount(me), waits) > 0;
}

// ---------------------------------------------------------------------------------------------
// Messages

bool CDremasolGame::OnSubMessage(WORD sub, const void* data, WORD size) {
  switch (sub) {
    case MJ_EVT_LISTEN: return TakeListen(data, size);
    case kestova::MJ_EVT_TURN_TIME:
    case kestova::MJ_EVT_EXIT_VOTE:
    case kestova::MJ_EVT_DICE_TEXT:
      // Dremasol has no turn time, exit vote or dice text.
      return true;
    default: break;
  }
  const bool watcherStart = sub == kestova::MJ_EVT_ROUND_START && Watching();
  const bool roundEnd = sub == kestova::MJ_EVT_ROUND_END;
  if (!table_.OnSubMessage(sub, data, size)) return false;
  // A watcher's round start clears the table, listen flags with it; a limited table's round
  // end makes the next ready request at once, which ends the listen.
  if (watcherStart) ClearListen();
  if (roundEnd && !Watching() && table_.Display().roundsLeft >= 1) ClearListen();
  if (roundEnd || sub == kestova::MJ_EVT_TABLE_RULES || sub == kestova::MJ_EVT_ROUND_LIMIT) RefreshStartButtons();
  return true;
}

bool CDremasolGame::TakeListen(const void* data, WORD size) {
  tagListenNote note;
  if (!Decode(data, size, note)) return false;
  const WORD seat = frame_.SwitchViewChairID(note.wChair);
  if (seat >= MJ_CHAIRS) return false;
  view_.AbortDice();
  listen_.listenFlag[seat] = true;
  const tagUserData* user = frame_.GetUserData(note.wChair);
  char wave[32];
  if (user != nullptr && ActionVoiceName(MJ_ACT_LISTEN, user->cbSex, wave, sizeof(wave))) frame_.PlayGameSound(wave);
  table_.ShowListen(note.wChair);
  return true;
}

bool CDremasolGame::OnSceneMessage(BYTE status, bool lookon, const void* data, WORD size) {
  (void)lookon;
  switch (status) {
    case kestova::MJ_STATUS_IDLE: return TakeIdleScene(data, size);
    case kestova::MJ_STATUS_PLAYING: return TakePlayScene(data, size);
    default: return false;
  }
}

bool CDremasolGame::TakeIdleScene(const void* data, WORD size) {
  tagIdleScene scene;
  if (!Decode(data, size, scene)) return false;
  const kestova::tagIdleScene k = ToKestova(scene);
  if (!table_.OnSceneMessage(kestova::MJ_STATUS_IDLE, Watching(), &k, sizeof(k))) return false;
  RefreshStartButtons();
  return true;
}

// The own listen mode comes back without a pending listen: automatic play resumes.
bool CDremasolGame::TakePlayScene(const void* data, WORD size) {
  tagPlayScene scene;
  if (!Decode(data, size, scene)) return false;
  const kestova::tagPlayScene k = ToKestova(scene);
  if (!table_.OnSceneMessage(kestova::MJ_STATUS_PLAYING, Watching(), &k, sizeof(k))) return false;
  ClearListen();
  listen_.startButton = listen_.startWithOptionButton = listen_.limitButtons = false;
  timeouts_ = 0;
  const WORD me = Me();
  if (kestova::IsChair(me)) mode_ = scene.cbListenMode[me];
  for (WORD chair = 0; chair < MJ_CHAIRS; ++chair) {
    const WORD seat = frame_.SwitchViewChairID(chair);
    if (seat < MJ_CHAIRS) listen_.listenFlag[seat] = scene.cbListenMode[chair] != 0;
  }
  view_.UpdateView();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Own moves

void CDremasolGame::RequestStart() {
  if (Watching()) return;
  table_.RequestStart();
  ClearListen();
  RefreshStartButtons();
}

void CDremasolGame::RequestStartWithOption() {
  if (Watching()) return;
  table_.RequestStartWithOption();
  ClearListen();
  RefreshStartButtons();
}

void CDremasolGame::ChooseRoundLimit(bool limited) {
  if (Watching() || !listen_.limitButtons) return;
  listen_.limitButtons = false;
  table_.SendRoundLimit(limited);
}

void CDremasolGame::DiscardTile(BYTE tile) {
  if (!OwnTurn()) return;
  if (!KeepsListening(tile)) {
    frame_.InsertSystemString("出此牌不符合游戏规则!");
    return;
  }
  listenView_.CloseListenChoice();
  table_.DiscardTile(tile);
  if (table_.GetCurrentChair() != Me()) {
    // The discard was made: a pending listen is declared with it.
    pending_ = false;
    listen_.listenChoice = false;
    listen_.optionCount = 0;
    listen_.hoveredOption = -1;
  }
}

void CDremasolGame::SubmitClaim(BYTE action, bool ci) {
  if (Watching()) return;
  if (action == MJ_ACT_LISTEN) {
    DeclareListen();
    return;
  }
  // The panel's one chow button stands for every chow the prompt offers.
  if ((action & MJ_ACT_CHI_ANY) != 0 && (action & ~MJ_ACT_CHI_ANY) == 0) {
    const BYTE offered = BYTE(table_.GetActionMask() & MJ_ACT_CHI_ANY);
    if (offered != 0) action = offered;
  }
  table_.SubmitClaim(action, ci);
}

// The player picks the automatic wins; the listen discard follows (at once when only one tile
// keeps a wait).
void CDremasolGame::DeclareListen() {
  // While the challenge window holds the turn clocks no discard goes out, so neither does the
  // listen that must be followed by one.
  if (mode_ != 0 || pending_ || !OwnTurn() || !table_.TurnClocksRun() || (table_.GetActionMask() & MJ_ACT_LISTEN) == 0)
    return;
  tagListenChoice choice = {true, true};
  if (!listenView_.RunListenChoice(choice)) return;
  // Game traffic ran while the dialog was open: the turn must still be the player's.
  if (mode_ != 0 || pending_ || !OwnTurn() || !table_.TurnClocksRun()) return;
  const BYTE mode = BYTE((choice.onDiscard ? MJ_LISTEN_ON_DISCARD : 0) | (choice.selfDrawn ? MJ_LISTEN_SELF_DRAWN : 0));
  if (mode == 0) return;
  const WORD me = Me();
  BYTE counts[MJ_KIND_COUNT];
  OwnCounts(counts);
  tagClaimOption options[MJ_MAX_CLAIM_OPTIONS];
  const tagClaimHand hand = {counts, table_.GetMelds(me), table_.GetMeldCount(me), true};
  const BYTE n = BuildClaimOptions(rules_, MJ_ACT_LISTEN, 0, hand, options, MJ_MAX_CLAIM_OPTIONS);
  // A hand that keeps no wait cannot listen.
  if (n == 0) return;
  mode_ = mode;
  pending_ = true;
  // Clears the offer; in the own turn nothing is sent.
  table_.SubmitClaim(MJ_ACT_NONE, false);
  const WORD seat = frame_.SwitchViewChairID(me);
  if (seat < MJ_CHAIRS) listen_.listenFlag[seat] = true;
  frame_.SendData(MJ_REQ_LISTEN_MODE, &mode, sizeof(mode));
  if (n == 1) {
    DiscardTile(options[0].tile);
    return;
  }
  listen_.listenChoice = true;
  listen_.optionCount = n;
  std::memcpy(listen_.options, options, sizeof(tagClaimOption) * n);
  listen_.hoveredOption = -1;
  frame_.InsertSystemString("请选择胡口牌");
  view_.UpdateView();
}

void CDremasolGame::SetHoveredOption(int index) {
  if (listen_.listenChoice) {
    listen_.hoveredOption = index >= 0 && index < listen_.optionCount ? index : -1;
    return;
  }
  table_.SetHoveredOption(index);
}

void CDremasolGame::PickListenOption() {
  if (!listen_.listenChoice || listen_.optionCount == 0) return;
  const int index = listen_.hoveredOption >= 0 && listen_.hoveredOption < listen_.optionCount ? listen_.hoveredOption : 0;
  DiscardTile(listen_.options[index].tile);
}

void CDremasolGame::PickClaimOption() {
  if (Watching()) return;
  if (listen_.listenChoice) PickListenOption();
  else table_.PickClaimOption();
}

// ---------------------------------------------------------------------------------------------
// Clocks

bool CDremasolGame::OnGameClock(WORD chair, unsigned secondsLeft, unsigned id) {
  if (id == kestova::MJ_CLOCK_TURN) {
    OnTurnClock(chair, secondsLeft, id);
    return true;
  }
  return table_.OnGameClock(chair, secondsLeft, id);
}

// The drawn tile, or (when it would break the wait) the last kind held that keeps it; a hand
// where nothing keeps the wait gives up the wait rather than the turn.
BYTE CDremasolGame::AutomaticDiscard() const {
  const tagKestovaDisplay& show = table_.Display();
  BYTE tile = show.drawnTile != MJ_NO_TILE ? show.drawnTile : (show.handCount > 0 ? show.hand[show.handCount - 1] : MJ_NO_TILE);
  if (KeepsListening(tile)) return tile;
  for (int i = MJ_KIND_COUNT - 1; i >= 0; --i) {
    const BYTE kind = TileFromIndex(BYTE(i));
    if (table_.GetHandCount(kind) > 0 && KeepsListening(kind)) return kind;
  }
  return tile;
}

// Warnings only while the player has time; otherwise (time-out, trustee, or a listener's first
// tick) the clock moves: a win the listen mode takes, the option in choice mode, else the
// discard or giving up.
void CDremasolGame::OnTurnClock(WORD chair, unsigned secondsLeft, unsigned id) {
  const WORD me = Me();
  const bool trustee = table_.IsTrustee();
  if (Watching() || (secondsLeft != 0 && !trustee && (mode_ == 0 || pending_ || secondsLeft >= MJ_TURN_SECONDS))) {
    // Kestova's clock warns and hides the challenge button; it moves only at 0 or with trustee.
    table_.OnGameClock(chair, secondsLeft, id);
    return;
  }
  if (chair != me) return;
  if (mode_ == 0 && !trustee && ++timeouts_ >= kestova::MJ_TIMEOUTS_TO_TRUSTEE) {
    timeouts_ = 0;
    table_.ToggleTrustee(true);
    frame_.InsertSystemString(mahjong::MJ_TIMEOUT_TRUSTEE_LINE);
  }
  const bool winOffered = (table_.GetActionMask() & MJ_ACT_HU) != 0;
  const bool choice = table_.Display().choiceMode;
  if (table_.GetCurrentChair() != me) {
    if ((mode_ & MJ_LISTEN_ON_DISCARD) != 0 && winOffered) table_.SubmitClaim(MJ_ACT_HU, false);
    else if (choice) table_.PickClaimOption();
    else if (listen_.listenChoice) PickListenOption();
    else table_.SubmitClaim(MJ_ACT_NONE, false);
    return;
  }
  if ((mode_ & MJ_LISTEN_SELF_DRAWN) != 0 && winOffered) {
    table_.SubmitClaim(MJ_ACT_HU, false);
  } else if (choice) {
    table_.PickClaimOption();
  } else if (listen_.listenChoice) {
    PickListenOption();
  } else {
    const BYTE tile = AutomaticDiscard();
    if (!KeepsListening(tile)) {
      // Nothing keeps the wait: the turn goes on without it.
      mode_ = 0;
      pending_ = false;
    }
    DiscardTile(tile);
  }
}

}  // namespace dremasol
