/*
 * Turns server messages into changes of the play state and redraws, and turns the player's actions
 * into requests to the server. Incoming records are read and checked in full before the boards,
 * props or flags are touched, and chairs are translated to view seats through SeatOfChair or
 * MapChairs. Most handlers then split three ways: another seat, the own seat as player, or the own
 * seat as watcher. Outgoing requests go through Send, which drops them in practice and while
 * watching. The prop counts and the two music flags are shared by the message handlers and the
 * button handlers.
 */
#include "tiles/game/tile_game_model.h"

#include <cstdio>
#include <cstring>

namespace tiles {

namespace {

constexpr char kResultHeading[] = "本局结束，成绩统计：";
constexpr char kForceQuitQuestion[] = "你正在游戏中，强行退出将被扣分，确实要强退吗？";

// A name field of a user record, which need not be terminated.
int NameLength(const tagUserData& user) { return int(strnlen(user.szUserName, sizeof(user.szUserName))); }

// A WORD seat widens to a non-negative int, so for what SeatOfChair returns it is the upper bound
// that rejects INVALID_CHAIR.
bool IsSeatView(int view) { return view >= 0 && view < TILE_SEATS; }

}  // namespace

// The names are string literals, so the pointer stays valid. PlaySound takes null as nothing to
// play.
const char* TileWaveName(int code) {
  switch (code) {
    case TILE_SND_START: return "WAVE_START";
    case TILE_SND_LINK: return "WAVE_LINK";
    case TILE_SND_BOMB: return "WAVE_BOMB";
    case TILE_SND_FLYSTAR: return "WAVE_FLYSTAR";
    case TILE_SND_END: return "WAVE_END";
    case TILE_SND_SELECT: return "WAVE_SELECT";
    default: return nullptr;
  }
}

CTileGameModel::CTileGameModel(IKaldrisFrame& frame, CTileBoardPlay& play, ITileGameShell& shell, ITileMusic& music)
    : frame(frame), play(play), shell(shell), music(music) {}

// ---- Seats ----

WORD CTileGameModel::SeatOfChair(WORD chair) const {
  // The arrays behind the view positions have four places: a table of any other size has no map.
  const WORD chairs = frame.GetChairCount();
  if (chairs == 0 || chairs > TILE_SEATS) return INVALID_CHAIR;
  // The frame's answer is checked again before use, because callers index four-place arrays with
  // it.
  const WORD view = frame.SwitchViewChairID(chair);
  return IsSeatView(view) ? view : INVALID_CHAIR;
}

// Fills all four entries even when it returns false. Callers skip the -1 entries, so a table with
// fewer chairs is still served as long as one chair has a seat.
bool CTileGameModel::MapChairs(int (&views)[TILE_CHAIRS]) const {
  bool any = false;
  for (int chair = 0; chair < TILE_CHAIRS; ++chair) {
    const WORD view = SeatOfChair(WORD(chair));
    views[chair] = view == INVALID_CHAIR ? -1 : int(view);
    any = any || views[chair] >= 0;
  }
  return any;
}

// Also empties the seats, which OnStartGame must not do: it calls ResetView alone, so the users at
// the table stay shown between matches.
void CTileGameModel::ResetGameState() {
  for (int position = 0; position < TILE_SEATS; ++position) shell.SetSeatUser(position, nullptr);
  ResetView();
}

void CTileGameModel::ResetView() {
  play.ResetBoards();
  shell.RedrawScene();
}

bool CTileGameModel::OnTableChat(const tagUserData* sender, const char* text, COLORREF color) {
  if (text == nullptr) return true;
  // One byte longer than the field and zeroed, so a name that fills the whole field without a
  // terminator still ends in one. With no sender the name stays empty.
  char name[sizeof(tagUserData::szUserName) + 1] = {};
  if (sender != nullptr) std::memcpy(name, sender->szUserName, std::size_t(NameLength(*sender)));
  shell.AddChatLine(name, text, color);
  return true;
}

void CTileGameModel::OnUserEnter(const tagUserData& user, WORD chair, bool lookonUser) {
  // A looker-on is listed in the panel but takes no seat, since the chair passed with him would
  // overwrite the player shown there.
  if (!lookonUser) {
    const WORD view = SeatOfChair(chair);
    if (view != INVALID_CHAIR) shell.SetSeatUser(view, &user);
  }
  shell.PanelAddUser(user);
}

void CTileGameModel::OnUserLeave(const tagUserData& user, WORD chair, bool lookonUser) {
  // As on entry, a looker-on who leaves must not clear the seat of the player still sitting at
  // that chair.
  if (!lookonUser) {
    const WORD view = SeatOfChair(chair);
    if (view != INVALID_CHAIR) shell.SetSeatUser(view, nullptr);
  }
  shell.PanelRemoveUser(user);
}

void CTileGameModel::OnUserScore(const tagUserData& user, WORD, bool lookonUser) {
  if (!lookonUser) shell.UpdateGameView();
  shell.PanelRefreshUser(user);
}

void CTileGameModel::OnUserStatus(const tagUserData& user, WORD chair, bool lookonUser) {
  OnUserScore(user, chair, lookonUser);
}

// ---- Server messages ----

bool CTileGameModel::OnSubMessage(WORD sub, const void* data, WORD size) {
  switch (sub) {
    case TILE_EVT_DEAL: return OnDeal(data, size);
    case TILE_EVT_RESULT: return OnResult(data, size);
    case TILE_EVT_PLAYER_DONE: return OnPlayerDone(data, size);
    case TILE_EVT_LINKED: return OnPeerLink(data, size);
    case TILE_EVT_BOARD: return OnPeerBoard(data, size);
    // An unknown message is accepted and ignored; false is kept for records that fail their
    // checks.
    default: return true;
  }
}

bool CTileGameModel::OnDeal(const void* data, WORD size) {
  tagTileDeal deal;
  int views[TILE_CHAIRS];
  // The tests run left to right: the board is looked at only once the record has been read. All of
  // them come before ResetBoards, so a refused deal leaves the current boards standing.
  if (!ReadTileRecord(data, size, deal) || !IsValidTileBoard(deal.board) || !MapChairs(views)) return false;
  play.ResetBoards();
  for (int chair = 0; chair < TILE_CHAIRS; ++chair) {
    const int view = views[chair];
    if (view < 0) continue;
    play.SetSeatStatus(view, deal.cbSeatStatus[chair]);
    // All players get the same layout. A seat with another status keeps the empty state
    // ResetBoards gave it.
    if (deal.cbSeatStatus[chair] == TILE_STATUS_PLAYING) play.SetBoard(view, deal.board);
  }
  if (!IsWatching()) {
    // The deal carries three counts; the two props without a button start at none.
    SetProps(deal.cbProps[0], deal.cbProps[1], deal.cbProps[2]);
    // Only a player gets props, a clock and the running flag; for a watcher these three stay as
    // they were.
    play.SetTicks(0);
    play.SetRunning(true);
  }
  play.RecountTilesLeft();
  shell.RedrawScene();
  ShowProps();
  shell.EnablePracticeButton(false);
  PlaySound(TILE_SND_START);
  StartMusicForGame();
  return true;
}

// Works for players and watchers alike. The ranks are checked before the first change, so one bad
// rank refuses the whole result.
bool CTileGameModel::OnResult(const void* data, WORD size) {
  tagTileResult result;
  int views[TILE_CHAIRS];
  if (!ReadTileRecord(data, size, result) || !MapChairs(views)) return false;
  // The board window draws rank pictures 1..4; 0 stands for a seat without a rank.
  for (BYTE rank : result.cbRank)
    if (rank > TILE_SEATS) return false;
  music.Pause();
  frame.InsertSystemString(kResultHeading);
  for (int chair = 0; chair < TILE_CHAIRS; ++chair) {
    const int view = views[chair];
    if (view < 0) continue;
    const BYTE rank = result.cbRank[chair];
    const LONG score = result.lScore[chair];
    play.SetResult(view, rank, score);
    // Overrides the out flag OnPlayerDone may have set: with ranks {2, 3, 1, 4}, chair 2 is no
    // longer out and the other three are. A rank of 0 counts as out too.
    play.SetOut(view, rank != 1);
    const tagUserData* user = frame.GetUserData(WORD(chair));
    if (user == nullptr) continue;
    char line[128];
    // The precision bounds the read of a name that may lack a terminator, and snprintf cuts the
    // line to the buffer.
    std::snprintf(line, sizeof(line), "%.*s : 名次: %d, 最后得分: %d", NameLength(*user), user->szUserName, int(rank),
                  int(score));
    frame.InsertSystemString(line);
  }
  // Must follow the loop, which has just set the own seat's flag from its rank: the end sound here
  // is for first place.
  if (!play.IsOut(TILE_OWN_POSITION)) PlaySound(TILE_SND_END);
  play.SetRunning(false);
  // Stays set until OnStartGame clears it for the next match.
  play.SetResultShown(true);
  for (int index = TILE_PROP_COMPASS; index <= TILE_PROP_BOMB; ++index) props[index] = 0;
  ShowProps();
  if (!frame.IsLookonMode()) {
    shell.EnableStartButton(true);
    shell.EnablePracticeButton(true);
  }
  // The match is over for the frame too: no clock of it runs on.
  frame.KillGameTimer(0);
  return true;
}

bool CTileGameModel::OnPlayerDone(const void* data, WORD size) {
  tagTilePlayerDone done;
  if (!ReadTileRecord(data, size, done)) return false;
  const WORD view = SeatOfChair(done.wChair);
  if (!IsSeatView(view)) return false;
  // The own position is the player's seat, or the watched player's when looking on. Zeroed counts
  // make SpendProp refuse, so no prop button works after the end.
  if (view == TILE_OWN_POSITION) {
    for (int index = TILE_PROP_COMPASS; index <= TILE_PROP_BOMB; ++index) props[index] = 0;
    ShowProps();
    play.SetRunning(false);
    play.SetOut(view, true);
    PlaySound(TILE_SND_END);
  } else {
    play.SetOut(view, true);
  }
  return true;
}

// A link at another seat just removes the pair from its mini board. At the own position, a watcher
// replays the link, while a player takes only the awarded prop from it.
bool CTileGameModel::OnPeerLink(const void* data, WORD size) {
  tagTileLinked link;
  if (!ReadTileRecord(data, size, link)) return false;
  const WORD view = SeatOfChair(link.wChair);
  const tagTilePoint first{link.lFirstX, link.lFirstY};
  const tagTilePoint second{link.lSecondX, link.lSecondY};
  // The cells index a board: both must lie on it and differ.
  if (!IsSeatView(view) || !IsOnBoard(first) || !IsOnBoard(second) || SameTilePoint(first, second)) return false;
  if (view != TILE_OWN_POSITION) {
    play.RemovePair(view, first, second);
    shell.RedrawMiniCell(view, first);
    shell.RedrawMiniCell(view, second);
    return true;
  }
  if (IsWatching()) {
    // The watched player's link is replayed on the own board, which must hold the pair.
    const BYTE value = CellAt(play.OwnBoard(), first);
    // Since the first cell is not empty and the second equals it, this proves that both hold the
    // same tile.
    if (value == TILE_EMPTY || value != CellAt(play.OwnBoard(), second)) return false;
    CTilePath path;
    tagTilePoint corner1 = NoTilePoint(), corner2 = NoTilePoint();
    // Only the yes or no of the search is used here; the path and corners it fills in are not
    // passed on.
    if (FindLinkPath(play.OwnBoard(), first, second, path, corner1, corner2)) {
      play.SetSelections(first, second);
      play.TryLinkCells(first, second, TILE_OWN_POSITION);
    } else {
      // No route on this copy of the board: the server's board holds, without the animation.
      play.RemovePair(TILE_OWN_POSITION, first, second);
      play.RecountTilesLeft();
      shell.RedrawScene();
    }
    PlaySound(TILE_SND_LINK);
    PlaySound(TILE_SND_BOMB);
    return true;
  }
  // The own link was made here already; only an awarded prop is news.
  if (link.cbPropIndex < TILE_PROP_COUNT) {
    // The server sends the new total, so it is assigned, not added: an award of
    // TILE_PROP_REARRANGE with count 1 leaves exactly 1. An index of TILE_PROP_COUNT or above
    // awards nothing.
    props[link.cbPropIndex] = link.cbPropCount;
    ShowProps();
  }
  return true;
}

// At the own position a player takes only the remaining rearrange count. The board itself is not
// copied, because the server got it from this client through OnRearranged.
bool CTileGameModel::OnPeerBoard(const void* data, WORD size) {
  tagTileBoardUpdate update;
  if (!ReadTileRecord(data, size, update) || !IsValidTileBoard(update.board)) return false;
  const WORD view = SeatOfChair(update.wChair);
  if (!IsSeatView(view)) return false;
  if (view != TILE_OWN_POSITION) {
    play.SetBoard(view, update.board);
    shell.RedrawMiniBoard(view);
  } else if (IsWatching()) {
    play.SetBoard(view, update.board);
    play.RecountTilesLeft();
    shell.RedrawScene();
    shell.StartParticleBurst();
    PlaySound(TILE_SND_FLYSTAR);
  } else {
    props[TILE_PROP_REARRANGE] = update.cbRearrangeCount;
    ShowProps();
  }
  return true;
}

bool CTileGameModel::OnSceneMessage(BYTE status, bool lookon, const void* data, WORD size) {
  // Needs no data: this branch returns before the record is read, so a null pointer with size 0 is
  // fine.
  if (status == TILE_STATUS_FREE) {
    shell.EnableStartButton(true);
    return true;
  }
  if (status != TILE_STATUS_PLAYING) return true;
  tagTileScene scene;
  int views[TILE_CHAIRS];
  if (!ReadTileRecord(data, size, scene) || !MapChairs(views)) return false;
  for (const tagTileBoard& board : scene.boards)
    if (!IsValidTileBoard(board)) return false;
  // Either source is enough to count as watching, the message's flag or the frame's mode.
  const bool watching = lookon || IsWatching();
  WORD me = INVALID_CHAIR;
  if (!watching) {
    me = frame.GetMeChairID();
    // The own chair indexes the seat states below and needs a seat on screen, so a player without
    // one is refused before anything changes.
    if (me >= TILE_CHAIRS || views[me] < 0) return false;
  }
  for (int chair = 0; chair < TILE_CHAIRS; ++chair) {
    const int view = views[chair];
    if (view < 0) continue;
    play.SetSeatStatus(view, scene.cbSeatStatus[chair]);
    // Unlike a deal, the scene holds a separate board for each chair, as the players have cleared
    // different pairs by now.
    play.SetBoard(view, scene.boards[chair]);
  }
  if (watching) {
    play.SetRunning(false);
    play.SetOut(TILE_OWN_POSITION, false);
  } else if (scene.cbSeatStatus[me] != TILE_STATUS_FREE) {
    SetProps(scene.cbProps[0], scene.cbProps[1], scene.cbProps[2]);
    // The count drives the time bar and the time left sent back: kept to 0..30.
    play.SetTicks(scene.lTicks);
    // With 10 ticks in the scene, the next tick is the 11th and OnClockTick reports 30 - 11 = 19
    // left.
    play.SetRunning(true);
    // Reads the count back from the play state, so the limited value decides: a player whose 30
    // ticks are used up comes back marked as out.
    play.SetOut(TILE_OWN_POSITION, play.Ticks() >= TILE_CLOCK_TICKS);
  } else {
    play.SetRunning(false);
    play.SetOut(TILE_OWN_POSITION, false);
  }
  play.RecountTilesLeft();
  shell.RedrawScene();
  ShowProps();
  shell.EnableStartButton(false);
  shell.EnablePracticeButton(false);
  StartMusicForGame();
  return true;
}

// ---- Requests ----

void CTileGameModel::Send(WORD sub, const void* data, WORD size) {
  // Practice stays on this machine, and a watcher has nothing to tell.
  if (play.IsPractice() || IsWatching()) return;
  frame.SendData(sub, data, size);
}

// Reports the time left, not the time used: tick 1 sends 29, tick 30 sends 0. The clamp keeps the
// difference inside a BYTE; 31 ticks would otherwise wrap to 255.
void CTileGameModel::OnClockTick(int ticks) {
  if (ticks < 0) ticks = 0;
  if (ticks > TILE_CLOCK_TICKS) ticks = TILE_CLOCK_TICKS;
  const BYTE left = BYTE(TILE_CLOCK_TICKS - ticks);
  Send(TILE_REQ_TIME_LEFT, &left, sizeof(left));
}

void CTileGameModel::OnLinkDone(int kind) {
  PlaySound(TILE_SND_LINK);
  PlaySound(TILE_SND_BOMB);
  // Every link restarts the clock, in practice too.
  play.SetTicks(0);
  tagTileLinkRequest request = {};
  request.cbKind = BYTE(kind);
  // The cells come from the play state, not from parameters, so it must have stored its last link
  // before this is called.
  request.lFirstX = play.LastLinkFirst().x;
  request.lFirstY = play.LastLinkFirst().y;
  request.lSecondX = play.LastLinkSecond().x;
  request.lSecondY = play.LastLinkSecond().y;
  Send(TILE_REQ_LINK, &request, sizeof(request));
}

void CTileGameModel::OnCompassUsed() {
  PlaySound(TILE_SND_SELECT);
  Send(TILE_REQ_COMPASS, nullptr, 0);
}

bool CTileGameModel::EnterTargetMode(int mode) {
  // Checks the frame's look-on mode itself, because this request changes the play state directly
  // and never passes through Send.
  if ((mode != 2 && mode != 3) || frame.IsLookonMode()) return false;
  return play.SetTargetMode(mode);
}

bool CTileGameModel::OnTargetPicked(int mode, WORD chair) {
  // The chair must be within the table and occupied; a refused pick leaves the previous one in
  // place.
  if ((mode != 2 && mode != 3) || chair >= frame.GetChairCount() || frame.GetUserData(chair) == nullptr) return false;
  lastTargetMode = mode;
  lastTargetChair = chair;
  return true;
}

void CTileGameModel::OnReserved() { Send(TILE_REQ_RESERVED, nullptr, 0); }

// Called after the shuffle: the whole own board goes out as it now stands, and the count left
// comes back through OnPeerBoard.
void CTileGameModel::OnRearranged() {
  PlaySound(TILE_SND_FLYSTAR);
  const tagTileBoard& own = play.OwnBoard();
  Send(TILE_REQ_REARRANGE, &own, sizeof(own));
}

// Only announces readiness. The match itself begins when the deal arrives, and OnDeal sets the
// running flag.
void CTileGameModel::OnStartGame() {
  music.Pause();
  ResetView();
  frame.SendUserReady(nullptr, 0);
  play.SetResultShown(false);
  play.SetTicks(0);
}

void CTileGameModel::PlaySound(int code) {
  const char* wave = TileWaveName(code);
  if (wave != nullptr && frame.IsEnableSound()) frame.PlayGameSound(wave);
}

// Effects obey the frame's sound switch and ignore force. For music, force gets past a switch that
// is off, and it also makes playback continue where it stopped instead of rewinding.
void CTileGameModel::OnSoundCommand(int code, bool force) {
  if (code >= TILE_SND_START && code <= TILE_SND_SELECT) {
    PlaySound(code);
  } else if (code == TILE_SND_MUSIC_ON) {
    if (!musicEnabled && !force) return;
    // The very first start uses Play, later ones Restart. StartMusicForGame shares this flag, so
    // whichever runs first uses it up.
    if (musicNeverPlayed) {
      music.Play();
      musicNeverPlayed = false;
      return;
    }
    // Switched back on in the options: on from where it stopped; otherwise from the start.
    if (!force) {
      music.Pause();
      music.Rewind();
    }
    music.Restart();
  } else if (code == TILE_SND_MUSIC_PAUSE) {
    if (musicEnabled || force) music.Pause();
  }
}

void CTileGameModel::ApplyGameOptions() {
  bool sound = frame.IsEnableSound();
  // This local hides the member of the same name, which is the player object; here it is just the
  // switch offered to the dialog.
  bool music = musicEnabled;
  if (shell.AskSettings(sound, music)) ApplySettings(sound, music);
}

void CTileGameModel::ApplySettings(bool sound, bool music) {
  frame.EnableSound(sound);
  // The command runs before the switch changes: switched off, the pause still passes.
  if (music) {
    // Forced, because musicEnabled may still be false at this point and an unforced command would
    // return without playing.
    OnSoundCommand(TILE_SND_MUSIC_ON, true);
    musicEnabled = true;
  } else {
    OnSoundCommand(TILE_SND_MUSIC_PAUSE, false);
    musicEnabled = false;
  }
}

// Takes the same steps as an unforced TILE_SND_MUSIC_ON, so each match starts the music from the
// beginning. A change to one should be made in the other.
void CTileGameModel::StartMusicForGame() {
  if (!musicEnabled) return;
  if (musicNeverPlayed) {
    music.Play();
    musicNeverPlayed = false;
    return;
  }
  music.Pause();
  music.Rewind();
  music.Restart();
}

void CTileGameModel::SetProps(BYTE compass, BYTE rearrange, BYTE bomb) {
  props[TILE_PROP_COMPASS] = compass;
  props[TILE_PROP_REARRANGE] = rearrange;
  props[TILE_PROP_BOMB] = bomb;
  props[TILE_PROP_INDEX3] = 0;
  props[TILE_PROP_INDEX4] = 0;
}

void CTileGameModel::OnPracticeStart() {
  // From here on Send drops every request, so links, clock ticks and compass uses in practice
  // never reach the server.
  play.SetPractice(true);
  play.DealLayoutBoard();
  props[TILE_PROP_COMPASS] = 3;
  props[TILE_PROP_REARRANGE] = 3;
  ShowProps();
  OnSoundCommand(TILE_SND_MUSIC_ON, false);
}

bool CTileGameModel::SpendProp(int index) {
  // Only the three props with a button can be spent. A count of 3 becomes 2, and at 0 the call is
  // refused, so counts never go negative here.
  if (index < TILE_PROP_COMPASS || index > TILE_PROP_BOMB || props[index] <= 0) return false;
  // Nothing is sent to the server here; the use that follows makes its own request, such as
  // OnCompassUsed or OnRearranged.
  --props[index];
  ShowProps();
  return true;
}

bool CTileGameModel::OnCancel() {
  // A watcher closes without being asked. A player is asked only while his state is
  // PLAYER_PLAYING, and only a No keeps the window open.
  if (!frame.IsLookonMode()) {
    const tagUserData* own = frame.GetOwnUserData();
    if (own != nullptr && own->cbState == PLAYER_PLAYING && !shell.AskForceQuit(kForceQuitQuestion)) return false;
  }
  shell.CloseFrame();
  return true;
}

void CTileGameModel::OnOK() {
  const char* text = shell.ChatInputText();
  // The text is sent before the input is cleared, as the pointer belongs to the shell. Empty input
  // sends nothing but is cleared all the same.
  if (text != nullptr && text[0] != '\0') frame.SendTableChat(text, shell.ChatColor());
  shell.ClearChatInput();
}

}  // namespace tiles
