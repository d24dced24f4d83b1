/*
 * Drives one room's game client from launch to end and carries messages between it and the room
 * server. Attach supplies the shared block and token that LaunchGameClient needs, and the started
 * process is known only by its handles until its hello sets clientWnd_. Until then
 * SendToGameClient sends nothing, and game messages for a seated own user wait in a queue marked
 * with that seat. The hello triggers a burst of room setup, table users, queued messages and the
 * stored tables. ForgetClient ends the cycle by clearing the window, the block's entry and the
 * process handles together.
 */
#include "lobby/channel/game_client_channel.h"

#include <cstdio>
#include <cstring>

#include "lobby/serverlist/program_name.h"
#include "common/arrival.h"

using namespace bridge;

// An address of 0xFFFFFFFF prints as -1, and a random value of 137 goes in as 37.
bool FormatBridgeToken(char* out, std::size_t size, DWORD serverAddress, WORD serverPort, long now, int random) {
  if (out == nullptr || size == 0) return false;
  // The address is printed as the signed 32-bit value it is read as.
  const int n = std::snprintf(out, size, BR_TOKEN_FORMAT, long(std::int32_t(serverAddress)), long(serverPort), now,
                              long(random % 100));
  // snprintf returns the length it needed, so n equal to size already means a cut text. The token
  // must also stay within BR_TOKEN_MAX, because Attach keeps no more characters than that and a
  // longer name would no longer match.
  if (n < 0 || std::size_t(n) >= size || std::size_t(n) > BR_TOKEN_MAX) {
    out[0] = '\0';
    return false;
  }
  return true;
}

bool FormatClientCommandLine(char* out, std::size_t size, const char* program, const char* token, WORD serverType,
                             BYTE hideUserInfo) {
  if (out == nullptr || size == 0) return false;
  // Emptied first, so a refused program name leaves an empty string and not old text.
  out[0] = '\0';
  // The name comes from the server list: it must not be able to add switches or a path.
  if (program == nullptr || token == nullptr || !IsBareFileName(program)) return false;
  const int n = std::snprintf(out, size, BR_COMMAND_LINE_FORMAT, program, token, long(serverType), int(hideUserInfo));
  if (n < 0 || std::size_t(n) >= size) {
    out[0] = '\0';
    return false;
  }
  return true;
}

void PrepareBridgeBlock(tagBridgeShared* block, DWORD lobbyWnd, DWORD roomWnd) {
  // Zeroing also leaves dwClientWnd at 0, which BlockClientWindow reports as no client window yet.
  std::memset(block, 0, sizeof(*block));
  block->wSize = BR_SHARED_SIZE;
  block->dwLobbyWnd = lobbyWnd;
  block->dwRoomWnd = roomWnd;
}

CGameClientChannel::CGameClientChannel(IClientHostPort& host, IRoomLinkPort& link, IUserRoster& roster)
    : host_(host), link_(link), roster_(roster) {}

// A null token leaves token_ empty, and LaunchGameClient then fails. A token longer than
// BR_TOKEN_MAX is cut to fit the array, which has one more place for the terminator.
void CGameClientChannel::Attach(tagBridgeShared* block, const char* token) {
  block_ = block;
  token_[0] = '\0';
  if (token != nullptr) {
    std::size_t n = 0;
    while (n < BR_TOKEN_MAX && token[n] != '\0') ++n;
    std::memcpy(token_, token, n);
    token_[n] = '\0';
  }
  ClearTables();
}

// Leaves the process and clientWnd_ as they are; without a block or token, a later launch returns
// LAUNCH_FAILED.
void CGameClientChannel::Detach() {
  block_ = nullptr;
  token_[0] = '\0';
}

// Searches the roster at each call, so no entry pointer is held while users come and go. Null
// means that the id is not set or the search found no user.
IUserEntry* CGameClientChannel::OwnUser() const {
  if (ownUserId_ == 0) return nullptr;
  return roster_.SearchUserByUserID(ownUserId_);
}

DWORD CGameClientChannel::OwnedBlockWindow() {
  // The client writes this value, so it is read once: the handle that is checked is then the
  // handle that is returned.
  const DWORD wnd = BlockClientWindow();
  if (wnd == 0 || process_.dwProcessId == 0) return 0;
  return host_.GetWindowProcessId(wnd) == process_.dwProcessId ? wnd : 0;
}

// Can be called repeatedly: zeroing process_ after the close keeps a second call from closing the
// same handles. The block's window is cleared so that a later launch does not take the old window
// for the new client's. The queue is left alone.
void CGameClientChannel::ForgetClient() {
  clientWnd_ = 0;
  if (block_ != nullptr) block_->dwClientWnd = 0;
  if (process_.hProcess != 0 || process_.hThread != 0) host_.CloseProcess(process_);
  process_ = {};
}

void CGameClientChannel::ClearQueue() {
  queue_.clear();
  queueBytes_ = 0;
  // An invalid table is what makes IsQueueMarked false, so the marks must be reset along with the
  // entries.
  markTable_ = INVALID_TABLE;
  markChair_ = INVALID_CHAIR;
}

// Serves a running client again if its window is in the block; otherwise ends it and starts a new
// one. It refuses while StopGameClient waits, since that wait answers messages and could lead back
// here.
int CGameClientChannel::LaunchGameClient() {
  if (stopping_) return LAUNCH_FAILED;
  if (process_.hProcess != 0 && host_.IsProcessRunning(process_.hProcess)) {
    const DWORD wnd = OwnedBlockWindow();
    if (wnd != 0) {
      host_.ShowWindow(wnd, true);
      host_.BringToFront(wnd);
      // If the window is in the block but the hello has not come, clientWnd_ is still 0 and this
      // sends nothing; the hello then brings the full burst.
      SendBurst(false);
      return LAUNCH_SERVED;
    }
    // Still starting: it would announce itself for the old seat.
    host_.TerminateProcess(process_.hProcess);
  }
  // Must come before process_ is overwritten below, or the handles of the previous client would
  // never be closed.
  ForgetClient();

  char commandLine[160];
  if (block_ == nullptr || token_[0] == '\0' ||
      !FormatClientCommandLine(commandLine, sizeof(commandLine), room_.szProgram, token_, room_.wServerType,
                               room_.cbHideUserInfo))
    return LAUNCH_FAILED;
  tagClientProcess started = {};
  // The zeroed struct lets the second test also catch a start that reports success without giving
  // a handle.
  if (!host_.StartProcess(room_.szProgram, commandLine, &started) || started.hProcess == 0) {
    process_ = {};
    return LAUNCH_FAILED;
  }
  process_ = started;
  return LAUNCH_STARTED;
}

void CGameClientChannel::StopGameClient() {
  if (stopping_) return;
  if (process_.hProcess != 0) {
    // The client may answer while we wait: its gone message is then only acknowledged, and the
    // handle waited on is our own copy, closed only after the wait.
    stopping_ = true;
    const std::uintptr_t handle = process_.hProcess;
    SendToGameClient(BR_MAIN_SESSION, BR_CLOSE_NOW);
    // A client that has not ended after one second is terminated. With no hello yet, the close
    // message above was not sent, so a starting client gets the same second and is then ended.
    if (!host_.WaitProcessEnd(handle, 1000)) host_.TerminateProcess(handle);
    stopping_ = false;
  }
  ForgetClient();
}

void CGameClientChannel::ToggleClientWindow(BYTE hide) {
  // Uses the window in the block and not clientWnd_, so the frame can be hidden even before the
  // hello.
  const DWORD wnd = OwnedBlockWindow();
  if (wnd == 0) return;
  host_.ShowWindow(wnd, hide != 1);
}

// Every message to the client passes here. Before the hello, or with a body over BR_BODY_MAX, it
// is dropped without a report to the caller.
void CGameClientChannel::SendToGameClient(WORD main, WORD sub, const void* body, WORD size) {
  if (clientWnd_ == 0) return;
  if (size > BR_BODY_MAX) return;
  host_.SendToWindow(clientWnd_, RoomWindow(), main, sub, size > 0 ? body : nullptr, size);
}

void CGameClientChannel::SendRelayDown(WORD main, WORD sub, const void* body, WORD size) {
  // The check protects the fixed buffer below from the copy of the body.
  if (size > BR_RELAY_MAX_BODY) return;
  BYTE buffer[BR_RELAY_MAX_SIZE];
  const tagBridgeRelay relay{main, sub};
  std::memcpy(buffer, &relay, sizeof(relay));
  if (size > 0) std::memcpy(buffer + BR_RELAY_HEAD_SIZE, body, size);
  SendToGameClient(BR_MAIN_RELAY, BR_RELAY_DOWN, buffer, WORD(BR_RELAY_HEAD_SIZE + size));
}

void CGameClientChannel::SendClientServerInfo() {
  tagBridgeRoomSetup setup;
  // Clears any padding too, so no leftover stack bytes go to the other process.
  std::memset(&setup, 0, sizeof(setup));
  setup.dwUserID = ownUserId_;
  // These values stand when the own user is not in the roster.
  setup.wTableNo = INVALID_TABLE;
  setup.wSeatNo = INVALID_CHAIR;
  if (IUserEntry* own = OwnUser()) {
    const tagUserData* record = own->GetUserRecord();
    setup.wTableNo = record->wTableNo;
    setup.wSeatNo = record->wSeatNo;
  }
  setup.wKindID = room_.wKindID;
  setup.wServerID = room_.wServerID;
  setup.wServerType = room_.wServerType;
  setup.wChairCount = room_.wChairCount;
  setup.cbHideUserInfo = room_.cbHideUserInfo;
  setup.dwRoomConfig = room_.dwRoomConfig;
  std::memcpy(setup.szKindName, room_.szKindName, sizeof(setup.szKindName));
  // A name that fills the whole field loses its last character to the terminator.
  setup.szKindName[sizeof(setup.szKindName) - 1] = '\0';
  std::memcpy(setup.szServerName, room_.szServerName, sizeof(setup.szServerName));
  setup.szServerName[sizeof(setup.szServerName) - 1] = '\0';
  SendToGameClient(BR_MAIN_ROOM, BR_ROOM_SETUP, &setup, sizeof(setup));
}

void CGameClientChannel::SendClientUser(IUserEntry* user) {
  if (user == nullptr) return;
  BYTE buffer[BR_ROSTER_ADD_MAX];
  const WORD size = EncodeArrival(*user->GetUserRecord(), enArrivalForm::Channel, buffer, sizeof(buffer));
  // Size 0 means that there is no encoded record to send.
  if (size == 0) return;
  SendToGameClient(BR_MAIN_ROSTER, BR_ROSTER_ADD, buffer, size);
}

// Returns false, with nothing sent, when the own user is unknown or has no table. The own user
// goes first and is skipped in both passes below.
bool CGameClientChannel::SendClientTableUsers() {
  IUserEntry* own = OwnUser();
  if (own == nullptr) return false;
  const WORD table = own->GetUserRecord()->wTableNo;
  if (table == INVALID_TABLE) return false;
  SendClientUser(own);
  // Players first, in roster order, then the watchers.
  for (int pass = 0; pass < 2; ++pass) {
    const int count = roster_.GetUserCount();
    // EnumUser takes a WORD, so index 65536 would wrap to 0 and send the first users again.
    for (int i = 0; i < count && i <= 0xFFFF; ++i) {
      IUserEntry* user = roster_.EnumUser(WORD(i));
      if (user == nullptr || user == own) continue;
      const tagUserData* record = user->GetUserRecord();
      if (record->wTableNo != table) continue;
      const bool watching = record->cbState == PLAYER_WATCHING;
      // Pass 0 sends those for whom watching is false, pass 1 those for whom it is true, so each
      // user goes out in one pass only.
      if (watching == (pass == 1)) SendClientUser(user);
    }
  }
  return true;
}

void CGameClientChannel::SendClientUserState(DWORD userId, WORD table, BYTE status) {
  tagBridgeState state{userId, table, status, 0};
  SendToGameClient(BR_MAIN_ROSTER, BR_ROSTER_STATE, &state, sizeof(state));
}

void CGameClientChannel::SendUserScore(const tagScoreUpdate& score) {
  SendToGameClient(BR_MAIN_ROSTER, BR_ROSTER_SCORE, &score, sizeof(score));
}

void CGameClientChannel::SendTablePlaying(bool playing) {
  SendToGameClient(BR_MAIN_ROSTER, playing ? BR_TABLE_BEGUN : BR_TABLE_ENDED);
}

void CGameClientChannel::SendMemberOrder(DWORD userId, BYTE order) {
  tagBridgeVip vip{order, {0, 0, 0}, userId};
  SendToGameClient(BR_MAIN_ROSTER, BR_ROSTER_VIP, &vip, sizeof(vip));
}

// Sends whole records in portions: 25 records at 10 per message go out as 10, 10 and 5. An empty
// table sends nothing.
void CGameClientChannel::SendTable(WORD sub, const std::vector<BYTE>& records, WORD recordSize, WORD perMessage) {
  const std::size_t count = records.size() / recordSize;
  for (std::size_t first = 0; first < count; first += perMessage) {
    const std::size_t n = count - first < perMessage ? count - first : perMessage;
    SendRelayDown(BR_GAME_MAIN_PROPERTY, sub, records.data() + first * recordSize, WORD(n * recordSize));
  }
}

// False is for a client that has already had its hello: it gets the setup and users again, but not
// the tables, which it would otherwise receive twice.
void CGameClientChannel::SendBurst(bool withQueueAndTables) {
  SendClientServerInfo();
  SendClientTableUsers();
  SendToGameClient(BR_MAIN_SESSION, BR_INIT_DONE);
  if (!withQueueAndTables) return;
  if (IsQueueMarked()) {
    while (!queue_.empty()) {
      // Taken out of the queue before the send, so the loop holds no reference into the queue if
      // the send leads back into this object.
      const std::vector<BYTE> entry = std::move(queue_.front());
      queue_.pop_front();
      // Entries were stored with their relay head in front, so they bypass SendRelayDown, which
      // would add a second one.
      SendToGameClient(BR_MAIN_RELAY, BR_RELAY_DOWN, entry.data(), WORD(entry.size()));
    }
    ClearQueue();
  }
  // The tables are not cleared after sending, so the next client gets them as well.
  SendTable(BR_SUB_PROP_TABLE, props_, BR_PROP_RECORD_SIZE, BR_PROPS_PER_MESSAGE);
  SendTable(BR_SUB_GIFT_TABLE, gifts_, BR_GIFT_RECORD_SIZE, BR_GIFTS_PER_MESSAGE);
}

bool CGameClientChannel::AcceptHello(DWORD sender) {
  // Only the process this room started, from the top-level window it wrote into the block.
  if (stopping_ || sender == 0 || process_.hProcess == 0 || process_.dwProcessId == 0) return false;
  if (!host_.IsProcessRunning(process_.hProcess)) return false;
  if (host_.GetWindowProcessId(sender) != process_.dwProcessId) return false;
  // The block holds the client's frame window; a child of it, or any other window, is not the client.
  return BlockClientWindow() == sender;
}

bool CGameClientChannel::OnClientMessage(WORD main, WORD sub, const void* body, WORD size, DWORD sender) {
  if (size > 0 && body == nullptr) return false;
  if (main == BR_MAIN_CONTROL && sub == BR_CLIENT_HELLO) {
    if (size != 0 || !AcceptHello(sender)) return false;
    // Must be set before the burst, since SendToGameClient drops everything while it is 0.
    clientWnd_ = sender;
    SendBurst(true);
    return true;
  }
  // Everything else only from the window that announced itself.
  if (clientWnd_ == 0 || sender != clientWnd_) return false;
  switch (main) {
    case BR_MAIN_CONTROL: {
      if (sub != BR_CLIENT_GONE || size != 0) return false;
      if (stopping_) return true;  // StopGameClient waits for the end and forgets the client
      if (IUserEntry* own = OwnUser()) {
        const tagUserData* record = own->GetUserRecord();
        if (record->wTableNo != INVALID_TABLE) {
          // Leaving the game goes out before standing up, and only for a user who is playing; a
          // seated user who is not playing just stands up.
          if (record->cbState == PLAYER_PLAYING) link_.SendToServer(CH_RS_MAIN_USER, CH_RS_LEAVE_GAME, nullptr, 0);
          link_.SendToServer(CH_RS_MAIN_USER, CH_RS_STAND_UP, nullptr, 0);
        }
      }
      ForgetClient();
      return true;
    }
    case BR_MAIN_RELAY: {
      // The lower bound keeps the head readable and the subtraction for rest from wrapping below
      // zero.
      if (sub != BR_RELAY_UP || size < BR_RELAY_HEAD_SIZE || size > BR_RELAY_MAX_SIZE) return false;
      tagBridgeRelay relay;
      std::memcpy(&relay, body, sizeof(relay));
      // The client speaks for the user on the room link: game groups only.
      if (!IsGameGroup(relay.wMainCmd)) return false;
      const WORD rest = WORD(size - BR_RELAY_HEAD_SIZE);
      // Sent before the client is answered: the client answers the room's own messages as they
      // come, so its wait here holds nobody up, and the server's answer is sooner on its way.
      link_.SendToServer(relay.wMainCmd, relay.wSubCmd,
                         rest > 0 ? static_cast<const BYTE*>(body) + BR_RELAY_HEAD_SIZE : nullptr, rest);
      return true;
    }
    case BR_MAIN_SESSION: {
      if (sub != BR_SEAT_WISH || size != sizeof(tagBridgeSeat)) return false;
      tagBridgeSeat seat;
      std::memcpy(&seat, body, sizeof(seat));
      // A wish with an invalid table or chair is accepted as a message but requests no seat.
      if (seat.wTableNo != INVALID_TABLE && seat.wSeatNo != INVALID_CHAIR) link_.RequestSitDown(seat.wTableNo, seat.wSeatNo);
      return true;
    }
    default:
      return false;
  }
}

enRelayResult CGameClientChannel::OnGameGroupMessage(WORD main, WORD sub, const void* body, WORD size) {
  // Refused makes OnGameMessage return false, while a dropped message still counts as handled.
  if (!IsGameGroup(main) || size > BR_RELAY_MAX_BODY || (size > 0 && body == nullptr)) return enRelayResult::Refused;
  // The room's prop and gift tables, kept for every client the room starts later. Only from the
  // property group: a game's own sub of the same number is not a table.
  if (main == BR_GAME_MAIN_PROPERTY && sub == BR_SUB_PROP_TABLE) AppendPropTable(body, size);
  if (main == BR_GAME_MAIN_PROPERTY && sub == BR_SUB_GIFT_TABLE) AppendGiftTable(body, size);
  if (clientWnd_ != 0) {
    SendRelayDown(main, sub, body, size);
    return enRelayResult::Relayed;
  }
  IUserEntry* own = OwnUser();
  if (own == nullptr) return enRelayResult::Dropped;
  const tagUserData* record = own->GetUserRecord();
  // Without a full seat there is no mark to queue under, so the message is dropped.
  if (record->wTableNo == INVALID_TABLE || record->wSeatNo == INVALID_CHAIR) return enRelayResult::Dropped;
  const std::size_t entrySize = BR_RELAY_HEAD_SIZE + std::size_t(size);
  // The limit counts the relay heads too. An entry that brings the total to exactly 2,097,152
  // bytes is kept; one byte more and it is dropped.
  if (queueBytes_ + entrySize > kQueueLimit) return enRelayResult::Dropped;
  std::vector<BYTE> entry(entrySize);
  const tagBridgeRelay relay{main, sub};
  std::memcpy(entry.data(), &relay, sizeof(relay));
  if (size > 0) std::memcpy(entry.data() + BR_RELAY_HEAD_SIZE, body, size);
  queue_.push_back(std::move(entry));
  queueBytes_ += entrySize;
  // The mark follows the latest message, so OnOwnSeat has to hear of a seat change before messages
  // of the new seat arrive, or two seats would share the queue.
  markTable_ = record->wTableNo;
  markChair_ = record->wSeatNo;
  return enRelayResult::Queued;
}

void CGameClientChannel::OnOwnSeat(WORD table, WORD chair) {
  if (!IsQueueMarked()) return;
  // With a mark of table 5, chair 2, a status for the same seat keeps the queue, while chair 3 or
  // an invalid table empties it.
  if (table != markTable_ || chair != markChair_) ClearQueue();
}

void CGameClientChannel::AppendPropTable(const void* body, WORD size) {
  if (body == nullptr || size == 0 || size % BR_PROP_RECORD_SIZE != 0) return;
  const BYTE* bytes = static_cast<const BYTE*>(body);
  // Appends, so a table that comes in several messages is joined in order of arrival.
  props_.insert(props_.end(), bytes, bytes + size);
}

void CGameClientChannel::AppendGiftTable(const void* body, WORD size) {
  if (body == nullptr || size == 0 || size % BR_GIFT_RECORD_SIZE != 0) return;
  const BYTE* bytes = static_cast<const BYTE*>(body);
  gifts_.insert(gifts_.end(), bytes, bytes + size);
}

void CGameClientChannel::ClearTables() {
  props_.clear();
  gifts_.clear();
}
