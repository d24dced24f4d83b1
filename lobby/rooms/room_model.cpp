/*
 * Runs one game room on the client: it takes the server's messages, keeps the roster, the table
 * grid and the own user's state in step with them, and sends what the user asks for. OnSocketRead
 * routes a message by its group to a handler, which checks the size, updates the records and then
 * tells the view, the chat and the game client through ports_. Requests go the other way and
 * mostly need status_ to be serving, which is reached through link, configuration and logon. own_
 * points into the roster and is null until the own user arrives and after it leaves.
 */
#include "lobby/rooms/room_model.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/gbk_field.h"
#include "common/arrival.h"

const char* const RS_TEXT_LINK_FAILED = "游戏房间连接失败，您暂时不能进入此游戏房间！";
const char* const RS_TEXT_NETWORK_LOST = "由于网络问题，您已经与服务器断开连接，请重新连接";
const char* const RS_TEXT_STREAM_BROKEN = "由于网络数据包处理失败，网络中断了";
const char* const RS_TEXT_RESOURCES_MISSING = "游戏房间资源加载失败，重新下载安装可能会解决问题，是否立即下载？";
const char* const RS_TEXT_PENDING = "上次请求还没有收到服务器回应,请稍候！";
const char* const RS_TEXT_PLAYING_NO_MOVE = "你正在游戏中，暂时不能换位置，请先结束游戏！";
const char* const RS_TEXT_PLAYING_NO_AUTO = "你正在游戏中，不能换位置，请先结束游戏！";
const char* const RS_TEXT_NO_TABLE_FOUND = "找不到符号条件的游戏桌！";
const char* const RS_TEXT_LINK_GONE_LEAVE = "与游戏服务器的连接已经中断，是否退出当前游戏房间？";
const char* const RS_TEXT_TABLE_FULL = "此游戏桌已经没有空位置了！";
const char* const RS_TEXT_CONFIRM_LEAVE = "你正在游戏中，强行退出将被扣分，确实要强退吗？";
const char* const RS_TEXT_WHISPER_PEER_GONE = "目标玩家已经离开，信息发送失败！";
const char* const RS_TEXT_WHISPER_ILLEGAL = "不能发送非法字符，发送失败！";
const char* const RS_TEXT_WHISPER_FAILED = "未知异常错误，消息发送失败！";
const char* const RS_TEXT_MENU_USER_GONE = "此用户已经离开房间了 ";
const char* const RS_TEXT_INVITE_SENT = "成功发送用户邀请命令";

namespace {

const char* const kTextArrived = "[ %s ] 进来了";
const char* const kTextTargetLeft = "[ %s ] 离开了，聊天对象设置为所有人";
const char* const kTextDetested = "[ %s ] 设置为厌恶玩家，系统将屏蔽他的一切聊天消息";
const char* const kTextFreezeAsk = "确实要冻结 [ %s ] 的帐号吗？";
const char* const kTextFreezeGone = "用户 [ %s ] 已经离开了游戏房间，帐号冻结失败";
// The table is shown counted from one, so index 0 reads as table 1; the %ld needs a long argument.
const char* const kTextInvite = "[ %s ] 邀请你加入第 [ %ld ] 游戏桌进行游戏，是否同意？";

// A text of a message body that may lack its NUL: at most `size` bytes, always terminated.
std::vector<char> BoundedText(const BYTE* data, std::size_t size) {
  // The extra byte holds the terminator even when the text fills all its bytes. With size 0 the
  // copy is skipped, since the data pointer may then be null.
  std::vector<char> text(size + 1, '\0');
  if (size > 0) std::memcpy(text.data(), data, size);
  text[size] = '\0';
  return text;
}

template <typename T>
T Read(const BYTE* body) {
  // Copied instead of cast, because a body need not be aligned for T. There is no size check here:
  // the caller must have made sure that sizeof(T) bytes are present.
  T value;
  std::memcpy(&value, body, sizeof(T));
  return value;
}

}  // namespace

void* CRoomModel::CRosterSink::QueryInterface(const GUID& iid, DWORD version) {
  // The cast is made before the pointer becomes void*, so the caller gets the address of the
  // interface and not merely that of the sink object.
  if (InterfaceMatches(iid, version, IID_IUserRosterEvents, VER_INTERFACE_DEFAULT) || AsksForUnknown(iid, version))
    return static_cast<IUserRosterEvents*>(this);
  return nullptr;
}

void CRoomModel::CRosterSink::OnRosterUserAdded(IUserEntry* user) { room_.ports_.view->OnUserAdded(user); }

void CRoomModel::CRosterSink::OnRosterUserUpdated(IUserEntry* user) { room_.ports_.view->OnUserUpdated(user); }

// Unlike additions and updates, a removal passes through the room first, which has to drop a chat
// target that is leaving before the view hears of it.
void CRoomModel::CRosterSink::OnRosterUserDeleted(IUserEntry* user) { room_.OnUserDeleted(user); }

CRoomModel::CRoomModel(const tagPorts& ports, const tagRoomIdentity& identity, const tagRoomOptions& options,
                       CUserPool& pool)
    : ports_(ports),
      identity_(identity),
      options_(options),
      rosterSink_(*this),
      gridSink_(*this),
      roster_(pool),
      grid_(&gridSink_, ports.gridView) {
  roster_.SetRosterSink(&rosterSink_);
  // These fields are later used as C strings, for the logon, the program folder and the title. A
  // field filled to its last byte would be read past its end without these terminators.
  identity_.szPasswordDigest[sizeof(identity_.szPasswordDigest) - 1] = '\0';
  identity_.szKindName[sizeof(identity_.szKindName) - 1] = '\0';
  identity_.szServerName[sizeof(identity_.szServerName) - 1] = '\0';
  identity_.szProgram[sizeof(identity_.szProgram) - 1] = '\0';
}

// The sink is detached before the members are destroyed, so that nothing the roster does while
// being torn down calls back into a room that is half gone.
CRoomModel::~CRoomModel() { roster_.SetRosterSink(nullptr); }

// ---- Link -------------------------------------------------------------------------------------

bool CRoomModel::ConnectGameServer() {
  // Set before the call, so that a link result reported from inside Connect would not be
  // overwritten by this status.
  status_ = ROOM_STATUS_CONNECTING;
  return ports_.server->Connect(identity_.dwServerAddr, identity_.wServerPort);
}

void CRoomModel::SendRoomLogon() {
  const tagRoomLogon logon = BuildRoomLogon(identity_.dwUserID, identity_.szPasswordDigest, identity_.serial);
  ports_.server->Send(RS_GROUP_LOGON, RS_LOGON_REQUEST, &logon, sizeof(logon));
}

// The outcome of ConnectGameServer. On failure the message comes before CloseRoom, and status_ is
// already closed when the view is asked to close. On success the logon goes out at once; the room
// is not usable before OnLogonMessage has seen the finish message.
void CRoomModel::OnSocketLink(int error) {
  if (error != 0) {
    ports_.view->HideWaitWindow();
    ports_.view->ShowMessage(RS_TEXT_LINK_FAILED);
    status_ = ROOM_STATUS_CLOSED;
    ports_.view->CloseRoom();
    return;
  }
  SendRoomLogon();
  status_ = ROOM_STATUS_LINKED;
}

// The game client is stopped whatever the reason, since it cannot play on without the room's link.
// A shutdown asked for by the lobby ends there, without a message and without closing the window
// from here.
void CRoomModel::OnSocketShut(BYTE reason) {
  ports_.client->StopGameClient();
  ports_.view->HideWaitWindow();
  // Read before status_ is overwritten, as the last line depends on it.
  const bool wasServing = status_ == ROOM_STATUS_SERVING;
  status_ = ROOM_STATUS_CLOSED;
  if (reason == RS_SHUT_BY_LOBBY) return;
  if (reason == RS_SHUT_NETWORK || reason == RS_SHUT_TIMEOUT) {
    ports_.chat->SystemLine(RS_TEXT_NETWORK_LOST);
    ports_.view->ShowMessage(RS_TEXT_NETWORK_LOST);
  } else {
    ports_.view->ShowMessage(RS_TEXT_STREAM_BROKEN);
  }
  // A room that was already serving stays on the screen after the loss, and a click on a table
  // then offers to leave (see OnTableLeftHit). One that never got that far has nothing to show and
  // is closed.
  if (!wasServing) ports_.view->CloseRoom();
}

// False means that the message is malformed or that the room cannot go on; true covers handled
// messages as well as ignored ones, so an unknown group or sub is no error. A null body with a
// size is refused here, which lets the handlers read the body once they have checked the size.
bool CRoomModel::OnSocketRead(WORD main, WORD sub, const void* data, WORD size) {
  const BYTE* body = static_cast<const BYTE*>(data);
  if (body == nullptr && size > 0) return false;
  switch (main) {
    case RS_GROUP_LOGON: return OnLogonMessage(sub, body, size);
    case RS_GROUP_USER: return OnUserMessage(sub, body, size);
    case RS_GROUP_CONFIG: return OnConfigMessage(sub, body, size);
    case RS_GROUP_TABLE: return OnTableMessage(sub, body, size);
    case RS_GROUP_SYSTEM: return OnSystemMessage(sub, body, size);
    case RS_GROUP_ONLINE: return OnOnlineMessage(sub, body, size);
    // Four groups share one handler, which therefore gets the group number too, both to pass on
    // and to tell the property group from the rest.
    case RS_GROUP_FORWARD_100:
    case RS_GROUP_FORWARD_101:
    case RS_GROUP_PROPERTY:
    case RS_GROUP_FORWARD_200: return OnGameGroupMessage(main, sub, body, size);
    default: return true;
  }
}

// ---- Logon and configuration -------------------------------------------------------------------

bool CRoomModel::OnLogonMessage(WORD sub, const BYTE* body, WORD size) {
  switch (sub) {
    // A grant alone does not open the room: users and tables may still be on their way, and
    // requests stay refused until the finish message.
    case RS_LOGON_GRANT:
      status_ = ROOM_STATUS_LOGGED_ON;
      return true;
    case RS_LOGON_ERROR: {
      // The first four bytes precede the text and are required; the text is optional. A body of 14
      // bytes carries 10 bytes of text, and one of exactly 4 closes the room without a message.
      if (size < 4) return false;
      ports_.view->HideWaitWindow();
      ports_.server->Close();
      status_ = ROOM_STATUS_CLOSED;
      if (size > 4) {
        // The text's last byte stands for its NUL; a text without one ends on a whole character.
        std::vector<char> text = BoundedText(body + 4, size - 4);
        gbk::EndField(text.data(), size - 4);
        ports_.view->ShowMessage(text.data());
      }
      ports_.view->CloseRoom();
      return true;
    }
    // The point at which the room becomes usable. The status is set before the own seat rules go
    // out. The own user may already have a table by now, from an arrival or status received
    // earlier, and then the game client is started here, as no further move would start it.
    case RS_LOGON_FINISH:
      grid_.SetRoomReady(1);
      ports_.view->HideWaitWindow();
      ports_.view->ActivateRoom();
      status_ = ROOM_STATUS_SERVING;
      SendSeatRules();
      if (OwnHasTable()) ports_.client->LaunchGameClient();
      return true;
    default: return true;
  }
}

// Always returns false, so that OnRoomConfig can hand the result straight on. The link is closed
// first, then the user is asked about the download, and the room is closed whichever answer is
// given.
bool CRoomModel::ResourceFailure() {
  ports_.server->Close();
  ports_.view->HideWaitWindow();
  if (ports_.view->AskYesNo(RS_TEXT_RESOURCES_MISSING)) ports_.view->DownloadGameClient();
  ports_.view->CloseRoom();
  return false;
}

bool CRoomModel::OnRoomConfig(const BYTE* body, WORD size) {
  // A longer body is accepted and its tail ignored; a shorter one is refused before it is read.
  if (size < sizeof(tagRoomConfig)) return false;
  const tagRoomConfig config = Read<tagRoomConfig>(body);
  // Chairs index the tables' user slots and divide seat arithmetic: refuse what cannot be held.
  if (config.wChairCount == 0 || config.wChairCount > RS_MAX_CHAIRS || config.wTableCount > TG_MAX_TABLES) return false;
  serverType_ = config.wServerType;
  configValue_ = config.dwConfigValue;
  hide_ = config.cbHideUserInfo;
  tagTableGeometry geometry{};
  // The steps depend on each other: the program name gives the folder, the folder the skin, the
  // skin the geometry, and only a grid with its geometry gets its tables. The first one to fail
  // ends the room through ResourceFailure.
  if (!TableFolderFromProgram(identity_.szProgram, sizeof(identity_.szProgram), folder_, sizeof(folder_)))
    return ResourceFailure();
  if (!ports_.view->LoadTableSkin(folder_, &geometry) || !grid_.SetGeometry(geometry)) return ResourceFailure();
  if (!grid_.BuildTables(config.wTableCount, config.wChairCount, hide_ == 1 ? 1 : 0)) return ResourceFailure();
  return true;
}

bool CRoomModel::OnConfigMessage(WORD sub, const BYTE* body, WORD size) {
  switch (sub) {
    case RS_ROOM_CONFIG: return OnRoomConfig(body, size);
    case RS_LIST_COLUMNS: {
      if (size < 2) return false;
      const WORD count = Read<WORD>(body);
      // The size must match the announced count exactly: 3 columns of 20 bytes after the 2-byte
      // count make 62. The check uses the full count, before it is cut to what is kept, so extra
      // columns are well formed but dropped.
      if (size != 2u + 20u * count) return false;
      columnCount_ = count < RS_COLUMNS_KEPT ? count : RS_COLUMNS_KEPT;
      std::memcpy(columns_, body + 2, columnCount_ * sizeof(tagListColumn));
      // A title may fill its field without a NUL, so each is ended within the field before the
      // view reads it.
      for (WORD i = 0; i < columnCount_; ++i) gbk::EndField(columns_[i].szTitle);
      ports_.view->SetListColumns(columns_, columnCount_);
      return true;
    }
    // Uses the folder and server type stored by OnRoomConfig, so the room configuration has to
    // arrive before this message.
    case RS_CONFIG_FINISH:
      ports_.view->OnConfigFinish(folder_, serverType_);
      ports_.view->ShowRoomWindow();
      ports_.view->ActivateRoom();
      status_ = ROOM_STATUS_CONFIGURED;
      return true;
    default: return true;
  }
}

// ---- Users ------------------------------------------------------------------------------------

bool CRoomModel::OwnHasTable() const { return own_ != nullptr && own_->GetUserRecord()->wTableNo != INVALID_TABLE; }

// INVALID_TABLE stands both for a user without a table and for an own user who has not arrived.
// Callers must rule it out before comparing tables, or two users without a table would seem to
// share one.
WORD CRoomModel::OwnTable() const { return own_ != nullptr ? own_->GetUserRecord()->wTableNo : INVALID_TABLE; }

bool CRoomModel::OwnPlaying() const { return own_ != nullptr && own_->GetUserRecord()->cbState == PLAYER_PLAYING; }

bool CRoomModel::OwnIsMaster() const { return own_ != nullptr && own_->GetUserRecord()->dwAdminBits != 0; }

// The format must hold exactly one %s. Output beyond 255 bytes is cut.
void CRoomModel::ShowFormatted(const char* format, const char* name) {
  char text[256];
  std::snprintf(text, sizeof(text), format, name);
  ports_.view->ShowMessage(text);
}

bool CRoomModel::OnUserMessage(WORD sub, const BYTE* body, WORD size) {
  switch (sub) {
    case RS_USER_COME: return OnUserCome(body, size);
    case RS_USER_STATUS: return OnUserStatus(body, size);
    case RS_USER_SCORE: return OnUserScore(body, size);
    case RS_REQUEST_FAILED: return OnRequestFailure(body, size);
    case RS_USER_RIGHT: return OnUserRight(body, size);
    case RS_MEMBER_ORDER: return OnMemberOrder(body, size);
    case RS_CHAT: return OnUserChat(body, size);
    case RS_WHISPER: return OnUserWhisper(body, size);
    case RS_INVITE: return OnUserInvite(body, size);
    default: return true;
  }
}

// Takes in one user: decode, find or add to the roster, seat in the grid, announce, and fetch the
// face. The decoder is given the own id and whether user information is hidden, and may change the
// latter.
bool CRoomModel::OnUserCome(const BYTE* body, WORD size) {
  tagArrivalContext context{identity_.dwUserID, hide_ != 0};
  tagUserData user = EmptyUserData();
  if (!DecodeArrival(body, size, enArrivalForm::Server, &context, &user)) return false;
  // The hiding flag can only be cleared here, not set; it is set by the room configuration.
  if (!context.bHideUserInfo) hide_ = 0;
  const bool isOwn = user.dwAccountNo == identity_.dwUserID;
  IUserEntry* item = roster_.SearchUserByUserID(user.dwAccountNo);
  if (item != nullptr) {
    // A second arrival keeps the first record; only the row is refreshed.
    ports_.view->OnUserUpdated(item);
  } else {
    // The relation is kept on this side and not taken from the server. It is filled in before
    // activation, so that the entry the roster creates already has it.
    user.cbRelation = ports_.view->GetRelation(user.dwAccountNo);
    item = roster_.ActivateUser(&user);
    // A user the roster does not take is passed over; the message itself was well formed, so the
    // stream goes on.
    if (item == nullptr) return true;
  }
  // The own user is the one with the logon's id, whatever order the server sends users in.
  if (isOwn && own_ == nullptr) own_ = item;
  // Taken from the roster entry and not from the decoded data: after a repeated arrival the kept
  // record is the one that counts.
  const tagUserData& record = *item->GetUserRecord();
  // A watcher carries the table and chair of the player being watched. Putting the watcher into
  // the grid would push that player out of the chair.
  if (record.cbState >= PLAYER_SEATED && record.cbState != PLAYER_WATCHING)
    grid_.SetChairUser(record.wTableNo, record.wSeatNo, item);
  // Users listed before the room is serving are not announced, nor is anyone while information is
  // hidden. Friends and masters always get a system line; for the others the option decides.
  if (status_ == ROOM_STATUS_SERVING && hide_ == 0) {
    char line[96];
    std::snprintf(line, sizeof(line), kTextArrived, record.szUserName);
    if (record.cbRelation == RELATION_FRIEND || record.dwAdminBits != 0) ports_.chat->SystemLine(line);
    else if (options_.cbShowInOutMessage) ports_.chat->NoticeLine(line, 0, true);
  }
  // A stamp of 0 means there is no custom face to fetch; otherwise the view is asked whether it
  // holds this very stamp, so an outdated picture is fetched again.
  if (record.dwAvatarStamp != 0 && !ports_.view->HasCustomFace(record.dwAccountNo, record.dwAvatarStamp))
    ports_.view->FetchCustomFace(record.dwAccountNo, record.dwAvatarStamp);
  ports_.view->RepaintTitle();
  ports_.view->SetServerUserCount(roster_.GetUserCount());
  return true;
}

// Moves a user between tables, chairs and states, or removes the user. The order is: check the new
// place, empty the old chair, update the roster, fill the new chair, then tell the game client.
// The own user's pending request is settled last.
bool CRoomModel::OnUserStatus(const BYTE* body, WORD size) {
  if (size < sizeof(tagStatusUpdate)) return false;
  const tagStatusUpdate update = Read<tagStatusUpdate>(body);
  if (update.cbState > PLAYER_DROPPED) return false;
  const WORD newTable = update.wTableNo, newChair = update.wSeatNo;
  // The new place is checked before the old chair is emptied: a refused move changes nothing.
  if (update.cbState != PLAYER_GONE && newTable != INVALID_TABLE) {
    if (newTable >= grid_.GetTableCount()) return false;
    // A watcher's chair is not checked because it is not written into the grid below; only the
    // table is.
    if (update.cbState != PLAYER_WATCHING && newChair >= grid_.GetChairCount()) return false;
  }
  IUserEntry* item = roster_.SearchUserByUserID(update.dwUserID);
  if (item == nullptr) return true;
  tagUserData& record = *item->GetUserRecord();
  // Copied now, because record refers to the live entry and UpdateUserStatus will change it. Going
  // from table 3 chair 1 to table 3 chair 2 counts as moved; a change of state in the same chair
  // does not.
  const WORD oldTable = record.wTableNo, oldChair = record.wSeatNo;
  const bool moved = oldTable != newTable || oldChair != newChair;
  // Also taken before the update: when the own user is the one moving, this is still the table
  // being left.
  const WORD ownTable = OwnTable();
  const bool isOwn = item == own_;

  // The chair is emptied only if it holds this very user. Without that test a watcher walking away
  // would empty the chair of the player being watched.
  if (oldTable != INVALID_TABLE && moved && grid_.GetChairUser(oldTable, oldChair) == item)
    grid_.SetChairUser(oldTable, oldChair, nullptr);

  if (update.cbState == PLAYER_GONE) {
    // Only users at the own table concern the game client, and it is told while the entry still
    // exists.
    if (ownTable != INVALID_TABLE && oldTable == ownTable) ports_.client->SendUserState(update.dwUserID, INVALID_TABLE, PLAYER_GONE);
    // The chair of a user who leaves without standing up first is emptied too.
    if (!moved && oldTable != INVALID_TABLE && grid_.GetChairUser(oldTable, oldChair) == item)
      grid_.SetChairUser(oldTable, oldChair, nullptr);
    // Cleared before the entry is deleted, or own_ would point at a user who no longer exists.
    // Neither item nor record may be used after the deletion.
    if (isOwn) own_ = nullptr;
    roster_.DeleteUser(item);
    ports_.view->RepaintTitle();
    ports_.view->SetServerUserCount(roster_.GetUserCount());
    return true;
  }

  const tagUserStatus status{newTable, newChair, update.cbState};
  roster_.UpdateUserStatus(item, &status);
  if (newTable != INVALID_TABLE) {
    if (moved) {
      // For the own user this chair is often filled already, since RequestSeat shows the seat
      // before the answer comes.
      if (update.cbState != PLAYER_WATCHING) grid_.SetChairUser(newTable, newChair, item);
      // A newcomer to the own table is sent to the game client as a whole user first; the state
      // message further down then refers to someone it has been given.
      if (!isOwn && ownTable != INVALID_TABLE && newTable == ownTable) ports_.client->SendUser(item);
    } else if (update.cbState != PLAYER_WATCHING) {
      // Same chair, new state: the occupant stays, so the table is only asked to redraw.
      grid_.UpdateTableView(newTable, false);
    }
  }
  // Both tables count, so the client learns of arrivals and departures alike. With the own table
  // 4, a user going from 4 to 7 is reported with table 7.
  if (isOwn || (ownTable != INVALID_TABLE && (newTable == ownTable || oldTable == ownTable)))
    ports_.client->SendUserState(update.dwUserID, newTable, update.cbState);

  if (isOwn) {
    // The request is settled only when the status names the very place asked for; a status about
    // another place leaves it pending.
    if (pendingTable_ == newTable && pendingChair_ == newChair) pendingTable_ = pendingChair_ = INVALID_TABLE;
    ports_.client->OnOwnSeat(newTable, newChair);
    // Only a move to a table starts the game client; changes of state in the same chair do not
    // launch it again.
    if (newTable != INVALID_TABLE && moved) ports_.client->LaunchGameClient();
  }
  return true;
}

bool CRoomModel::OnUserScore(const BYTE* body, WORD size) {
  if (size < sizeof(tagScoreUpdate)) return false;
  const tagScoreUpdate update = Read<tagScoreUpdate>(body);
  IUserEntry* item = roster_.SearchUserByUserID(update.dwUserID);
  // While information is hidden, only the own user's score is taken; those of the others are
  // dropped without error.
  if (item == nullptr || (hide_ != 0 && item != own_)) return true;
  tagUserData& record = *item->GetUserRecord();
  record.lBonusValue = update.lBonusValue;
  // The roster's update keeps the auxiliary values: the room takes the whole block, then tells the list.
  ApplyScore(update.score, &record);
  roster_.UpdateUserScore(item, &update.score);
  // The record already holds the new score when the game client hears of it, and only users at the
  // own table are passed on.
  if (OwnHasTable() && record.wTableNo == OwnTable()) ports_.client->SendUserScore(update);
  return true;
}

// The server refused a request. RequestSeat may have shown the own user in the chair already, and
// this takes that back. The chair must still hold the own user: after a refused request to look
// on, it holds the player to be watched, who has to stay.
bool CRoomModel::OnRequestFailure(const BYTE* body, WORD size) {
  if (pendingTable_ != INVALID_TABLE && own_ != nullptr && grid_.GetChairUser(pendingTable_, pendingChair_) == own_)
    grid_.SetChairUser(pendingTable_, pendingChair_, nullptr);
  // Cleared whichever request failed, or later seat requests would be refused as still pending.
  pendingTable_ = pendingChair_ = INVALID_TABLE;
  // The whole body is the text. An empty body gives an empty string and not a failure.
  std::vector<char> text = BoundedText(body, size);
  gbk::EndField(text.data(), text.size());
  ports_.view->ShowMessage(text.data());
  return true;
}

// The new bits only go into the record. The rights dialog finds them there through FindRoomUser,
// and SendUserRights builds the next change on them.
bool CRoomModel::OnUserRight(const BYTE* body, WORD size) {
  if (size != sizeof(tagUserRight)) return false;
  const tagUserRight right = Read<tagUserRight>(body);
  IUserEntry* item = roster_.SearchUserByUserID(right.dwUserID);
  if (item != nullptr) item->GetUserRecord()->dwRestrictBits = right.dwRestrictBits;
  return true;
}

bool CRoomModel::OnMemberOrder(const BYTE* body, WORD size) {
  if (size != sizeof(tagMemberOrder)) return false;
  const tagMemberOrder order = Read<tagMemberOrder>(body);
  IUserEntry* item = roster_.SearchUserByUserID(order.dwUserID);
  if (item == nullptr) return true;
  tagUserData& record = *item->GetUserRecord();
  record.cbVipLevel = order.cbMemberOrder;
  // Only the own user's order is the lobby's own: another user's must not unlock what it guards.
  if (order.dwUserID == identity_.dwUserID) ports_.view->SetOwnMemberOrder(order.cbMemberOrder);
  // The record is changed for any known user, but the game client is told only about those at the
  // own table.
  if (OwnHasTable() && record.wTableNo == OwnTable()) ports_.client->SendMemberOrder(order.dwUserID, order.cbMemberOrder);
  return true;
}

// Handles public and directed chat. False as third argument, unlike the true of whispers, lets a
// text without its NUL through.
bool CRoomModel::OnUserChat(const BYTE* body, WORD size) {
  tagChatLine line;
  if (!ReadChatLine(body, size, false, &line)) return false;
  IUserEntry* sender = roster_.SearchUserByUserID(line.dwSenderID);
  if (sender == nullptr) return true;
  // Detested users are silenced here; the own user's lines are exempt, whatever relation the
  // record holds.
  if (sender != own_ && sender->GetUserRecord()->cbRelation == RELATION_DETESTED) return true;
  if (line.dwTargetID != 0) {
    IUserEntry* target = roster_.SearchUserByUserID(line.dwTargetID);
    // A directed line whose target is gone is dropped, not shown as if it had been meant for
    // everyone.
    if (target == nullptr) return true;
    ports_.chat->DirectedChatLine(sender->GetUserName(), target->GetUserName(), line.szText, line.crColor, target);
  } else {
    ports_.chat->ChatLine(sender->GetUserName(), line.szText, line.crColor);
  }
  return true;
}

bool CRoomModel::OnUserWhisper(const BYTE* body, WORD size) {
  // A whisper's text is a whole string: one without its NUL is a broken message.
  tagChatLine line;
  if (!ReadChatLine(body, size, true, &line)) return false;
  IUserEntry* sender = roster_.SearchUserByUserID(line.dwSenderID);
  IUserEntry* target = roster_.SearchUserByUserID(line.dwTargetID);
  if (sender == nullptr || target == nullptr) return true;
  const bool own = sender == own_;
  // Only a whisper from or to the own user has a window here.
  if (!own && target != own_) return true;
  const tagUserData& from = *sender->GetUserRecord();
  // A detested user is still heard when cbAdminLevel is not zero, so administrators cannot be shut
  // out of whispers.
  if (!own && from.cbRelation == RELATION_DETESTED && from.cbAdminLevel == 0) return true;
  // The window belongs to the other side of the talk, whoever wrote. With the own id 10, a whisper
  // from 10 to 25 and one from 25 to 10 both go to window 25.
  ports_.view->OnWhisper(line, own ? line.dwTargetID : line.dwSenderID, own);
  return true;
}

bool CRoomModel::OnUserInvite(const BYTE* body, WORD size) {
  if (size != sizeof(tagInviteUser)) return false;
  const tagInviteUser invite = Read<tagInviteUser>(body);
  // A table that does not exist or is already playing cannot be joined, so the user is not
  // bothered with the question.
  if (invite.wTableNo >= grid_.GetTableCount() || grid_.QueryPlayFlag(invite.wTableNo)) return true;
  IUserEntry* inviter = roster_.SearchUserByUserID(invite.dwUserID);
  if (inviter == nullptr) return true;
  const tagUserData& record = *inviter->GetUserRecord();
  // The inviter must be sitting at some table, and the invitations of detested users are dropped
  // silently.
  if (record.wTableNo == INVALID_TABLE || record.cbRelation == RELATION_DETESTED) return true;
  // Mode 3 turns down all invitations and mode 2 those of anyone but friends; with other values
  // the user is asked.
  if (options_.cbInviteMode == 3) return true;
  if (options_.cbInviteMode == 2 && record.cbRelation != RELATION_FRIEND) return true;
  char text[256];
  std::snprintf(text, sizeof(text), kTextInvite, record.szUserName, long(invite.wTableNo) + 1);
  if (!ports_.view->AskYesNo(text)) return true;
  WORD chair;
  // Chairs are counted after the answer, because the table may have filled while the question was
  // open. RequestSitDown then applies its usual checks, including the password of a locked table.
  if (grid_.CountEmptyChairs(invite.wTableNo, &chair) > 0) RequestSitDown(invite.wTableNo, chair);
  else ports_.view->ShowMessage(RS_TEXT_TABLE_FULL);
  return true;
}

// Called by the roster sink for a user being removed. If that user was the chat target, chat goes
// back to everyone; otherwise later lines would be addressed to someone who is gone.
void CRoomModel::OnUserDeleted(IUserEntry* user) {
  if (user != nullptr && chatTarget_ != 0 && user->GetUserID() == chatTarget_) {
    char line[96];
    // The line is made while the entry can still be read, and before the target is reset.
    std::snprintf(line, sizeof(line), kTextTargetLeft, user->GetUserName());
    SetChatTarget(nullptr);
    ports_.chat->SystemLine(line);
  }
  // The view comes last: it is told of every removal, whether or not the chat target was
  // concerned.
  ports_.view->OnUserDeleted(user);
}

// ---- Tables, system, online -------------------------------------------------------------------

bool CRoomModel::OnTableMessage(WORD sub, const BYTE* body, WORD size) {
  switch (sub) {
    case RS_TABLE_STATUS_ALL: {
      if (size < 2) return false;
      const WORD count = Read<WORD>(body);
      // Two bytes per table follow the count, lock flag first and play flag second. Three tables
      // make 8 bytes, and table 1 is read from offsets 4 and 5.
      if (size != 2u + 2u * count) return false;
      // Entries beyond the tables of the grid are ignored; tables the message does not cover keep
      // their flags.
      for (WORD i = 0; i < count && i < grid_.GetTableCount(); ++i) {
        grid_.SetLockFlag(i, body[2 + 2 * i] != 0 ? 1 : 0);
        grid_.SetPlayFlag(i, body[3 + 2 * i] != 0 ? 1 : 0);
      }
      return true;
    }
    case RS_TABLE_STATUS: {
      if (size < sizeof(tagTableStatus)) return false;
      const tagTableStatus status = Read<tagTableStatus>(body);
      if (status.wTableNo >= grid_.GetTableCount()) return true;
      const bool playing = status.cbPlaying != 0;
      // Compared before the flag is stored. A repeated message for the same table must not rewrite
      // the users' states or tell the game client again.
      const bool changed = playing != grid_.QueryPlayFlag(status.wTableNo);
      if (changed) {
        for (WORD chair = 0; chair < grid_.GetChairCount(); ++chair) {
          IUserEntry* user = grid_.GetChairUser(status.wTableNo, chair);
          if (user == nullptr) continue;
          tagUserData& record = *user->GetUserRecord();
          // A user who dropped out stays marked as dropped when a game starts or ends; only a
          // status message changes that.
          if (record.cbState == PLAYER_DROPPED) continue;
          // The server's table message stands for its occupants too: all others in the chairs
          // become playing at the start and seated at the end.
          record.cbState = playing ? PLAYER_PLAYING : PLAYER_SEATED;
          ports_.view->OnUserUpdated(user);
        }
      }
      grid_.SetLockFlag(status.wTableNo, status.cbLocked != 0 ? 1 : 0);
      grid_.SetPlayFlag(status.wTableNo, playing ? 1 : 0);
      if (changed && OwnHasTable() && status.wTableNo == OwnTable()) ports_.client->SendTablePlaying(playing);
      return true;
    }
    default: return true;
  }
}

bool CRoomModel::OnSystemMessage(WORD sub, const BYTE* body, WORD size) {
  if (sub != RS_SYSTEM_MESSAGE) return true;
  // The text must not be empty: a body that is only the head is refused, and the next check
  // demands that the announced length fill the rest exactly.
  if (size <= sizeof(tagSystemMessageHead)) return false;
  const tagSystemMessageHead head = Read<tagSystemMessageHead>(body);
  if (size != head.wTextLen + sizeof(tagSystemMessageHead)) return false;
  std::vector<char> text = BoundedText(body + 4, head.wTextLen);
  gbk::EndField(text.data(), head.wTextLen);
  // For a closing message the link and the game client go down before the text is shown. CloseRoom
  // comes after both displays, so that the text still has a room to appear in.
  if (head.wFlags & (RS_SMT_CLOSE_ROOM | RS_SMT_CLOSE_LINK)) {
    ports_.view->HideWaitWindow();
    ports_.server->Close();
    ports_.client->StopGameClient();
  }
  if (head.wFlags & RS_SMT_CHAT_LINE) ports_.chat->SystemLine(text.data());
  if (head.wFlags & RS_SMT_MESSAGE_BOX) ports_.view->ShowMessage(text.data());
  if (head.wFlags & RS_SMT_CLOSE_ROOM) ports_.view->CloseRoom();
  return true;
}

bool CRoomModel::OnOnlineMessage(WORD sub, const BYTE* body, WORD size) {
  if (sub != RS_ONLINE_COUNT) return true;
  if (size % sizeof(tagOnlineCount) != 0) return false;
  // Summed in 64 bits and cut at the largest DWORD when reported. Two kinds of 3,000,000,000 each
  // would otherwise wrap to 1,705,032,704. An empty body is valid and reports 0.
  unsigned long long total = 0;
  for (WORD at = 0; at < size; at = WORD(at + sizeof(tagOnlineCount))) {
    const tagOnlineCount count = Read<tagOnlineCount>(body + at);
    ports_.view->SetKindOnlineCount(WORD(count.dwKindID & 0xFFFF), count.dwOnline);
    total += count.dwOnline;
  }
  ports_.view->SetOnlineTotal(total > 0xFFFFFFFFull ? 0xFFFFFFFFu : DWORD(total));
  return true;
}

// ---- Game messages ----------------------------------------------------------------------------

bool CRoomModel::OnGameGroupMessage(WORD main, WORD sub, const BYTE* body, WORD size) {
  // The limit is checked for these groups because their bodies are handed on to the game client's
  // channel.
  if (size > wire::kMaxBody) return false;
  // The channel relays, holds for a starting client or drops (before the own user arrives, or
  // without a seat: normal traffic, not a broken stream).
  if (!ports_.client->OnGameMessage(main, sub, body, size)) return false;
  // Then the room's own part. Only the property group's: a game's own sub of the same number is
  // the game's.
  return main == RS_GROUP_PROPERTY ? OnPropertyMessage(sub, body, size) : true;
}

bool CRoomModel::OnPropertyMessage(WORD sub, const BYTE* body, WORD size) {
  switch (sub) {
    case RS_FLOWER_TABLE:
      // A table that is not whole records is ignored; the bar may be missing, which is no fault of
      // the stream.
      if (!charms_.TakeTable(body, size)) return true;
      for (WORD at = 0; at < size; at = WORD(at + sizeof(tagFlowerInfo)))
        ports_.view->OnGiftRecord(Read<tagFlowerInfo>(body + at));
      return true;
    case RS_PROP_TABLE:
      // Judged as leniently as the gift table: a body of broken records is skipped without ending
      // the stream.
      if (size == 0 || size % sizeof(tagPropertyInfo) != 0) return true;
      for (WORD at = 0; at < size; at = WORD(at + sizeof(tagPropertyInfo)))
        ports_.view->OnPropRecord(Read<tagPropertyInfo>(body + at));
      return true;
    case RS_GIFT_SENT: return OnGiftSent(body, size);
    case RS_PROP_HOLDINGS: {
      if (size != sizeof(tagPropHoldings)) return false;
      const tagPropHoldings holdings = Read<tagPropHoldings>(body);
      // Before the own user has arrived there is no record to hold the counts, so they are
      // dropped.
      if (own_ != nullptr) std::memcpy(own_->GetUserRecord()->dwOwnedProps, holdings.dwCount, sizeof(holdings.dwCount));
      return true;
    }
    case RS_BUGLE_LINE: return OnBugleLine(body, size);
    default: return true;
  }
}

bool CRoomModel::OnGiftSent(const BYTE* body, WORD size) {
  if (size != sizeof(tagGiftSent)) return false;
  const tagGiftSent gift = Read<tagGiftSent>(body);
  // Other kinds and unknown gifts make no chat line; that is no error of the stream.
  if (gift.cbKind != RS_GIFT_KIND || gift.wGiftIndex >= RS_GIFT_COUNT) return true;
  IUserEntry* sender = roster_.SearchUserByUserID(gift.dwSenderID);
  IUserEntry* receiver = roster_.SearchUserByUserID(gift.dwReceiverID);
  if (sender == nullptr || receiver == nullptr) return true;
  // The charm comes from the last gift table received. Before one has arrived it is 0, and the
  // line reads 0 points.
  const std::vector<tagChatPiece> line = GiftLine(sender->GetUserName(), receiver->GetUserName(), gift.wGiftIndex,
                                                  gift.wCount, charms_.CharmOf(gift.wGiftIndex));
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i].picture >= 0) ports_.chat->InsertPicture(line[i].picture);
    else ports_.chat->NoticeLine(line[i].text.c_str(), line[i].color, i + 1 == line.size());
  }
  return true;
}

bool CRoomModel::OnBugleLine(const BYTE* body, WORD size) {
  if (size != sizeof(tagBugleLine)) return false;
  std::string sender, text;
  ReadBugleLine(Read<tagBugleLine>(body), &sender, &text);
  // The picture goes in first, so that it stands before the sender's name. The sender is a name in
  // the message and need not be in this room.
  ports_.chat->InsertPicture(ROOM_PICTURE_BUGLE);
  ports_.chat->ChatLine(sender.c_str(), text.c_str(), Read<tagBugleLine>(body).crColor & 0x00FFFFFF);
  ports_.view->PlayBugleSound();
  return true;
}

// ---- Seats ------------------------------------------------------------------------------------

bool CRoomModel::CanSitAt(WORD table, WORD chair, bool lookOn, bool interactive) {
  // With interactive false this only answers whether the seat could be had, without messages or
  // questions; FindFreeSeat relies on that while trying many tables. With true it explains most
  // refusals and may ask for a password. The range checks come first, because the grid is read
  // with these numbers afterwards.
  if (table >= grid_.GetTableCount() || chair >= grid_.GetChairCount() || status_ != ROOM_STATUS_SERVING ||
      own_ == nullptr)
    return false;
  if (interactive && pendingTable_ != INVALID_TABLE) {
    ports_.view->ShowMessage(RS_TEXT_PENDING);
    return false;
  }
  IUserEntry* seated = grid_.GetChairUser(table, chair);
  // To look on, someone must be in the chair; to sit, it must be empty.
  if (lookOn ? seated == nullptr : seated != nullptr) return false;
  if (OwnPlaying()) {
    if (interactive) ports_.view->ShowMessage(RS_TEXT_PLAYING_NO_MOVE);
    return false;
  }
  // There is something to watch only while the table plays; masters may look on at any time.
  if (lookOn && !grid_.QueryPlayFlag(table) && !OwnIsMaster()) return false;
  if (grid_.QueryLockFlag(table)) {
    // A silent check cannot ask for the password, so locked tables are out of reach for the
    // automatic search.
    if (!interactive) return false;
    std::memset(entryPassword_, 0, sizeof(entryPassword_));
    char typed[RS_PASSWORD_LEN] = {};
    // Cancelling and leaving the field empty both give up the request. The typed text is ended
    // before it is copied, so a filled field cannot be read past its end.
    if (!ports_.view->AskTablePassword(typed, sizeof(typed))) return false;
    typed[sizeof(typed) - 1] = '\0';
    if (typed[0] == '\0') return false;
    gbk::CopyToField(entryPassword_, typed);
  }
  // The own seat rules are about the players one sits down with, so a watcher is not held to them.
  if (lookOn) return true;
  for (WORD i = 0; i < grid_.GetChairCount(); ++i) {
    IUserEntry* other = grid_.GetChairUser(table, i);
    // The own user may be changing chairs at the same table and must not be measured against the
    // own rules.
    if (other == nullptr || other == own_) continue;
    const enSeatRefusal refusal = CheckSeatPlayer(options_.rules, *other->GetUserRecord());
    if (refusal == enSeatRefusal::None) continue;
    // The first player who breaks a rule ends the check and is named in the message.
    if (interactive) ShowFormatted(SeatRefusalFormat(refusal), other->GetUserName());
    return false;
  }
  return true;
}

bool CRoomModel::RequestSitDown(WORD table, WORD chair) { return RequestSeat(table, chair, false); }

bool CRoomModel::RequestLookOn(WORD table, WORD chair) { return RequestSeat(table, chair, true); }

// The common path of sitting and looking on. Once the checks pass, the place is noted as pending,
// which blocks further interactive requests until OnUserStatus confirms it or OnRequestFailure
// clears it.
bool CRoomModel::RequestSeat(WORD table, WORD chair, bool lookOn) {
  if (!CanSitAt(table, chair, lookOn, true)) return false;
  if (pendingTable_ != INVALID_TABLE && grid_.GetChairUser(pendingTable_, pendingChair_) == own_)
    grid_.SetChairUser(pendingTable_, pendingChair_, nullptr);
  pendingTable_ = table;
  pendingChair_ = chair;
  lastAutoTable_ = INVALID_TABLE;
  grid_.EnsureVisibleTable(table);
  if (lookOn) {
    SendWatchRequest(table, chair, entryPassword_);
    // Looking on changes no chair, as the chair belongs to the player being watched.
    return true;
  }
  SendSitRequest(table, chair, entryPassword_);
  // The chair shows the own user at once; the server's status confirms or the failure empties it.
  if (grid_.GetChairUser(table, chair) == nullptr) grid_.SetChairUser(table, chair, own_);
  return true;
}

void CRoomModel::SendSitRequest(WORD table, WORD chair, const char* password) {
  SendSeatRequest(RS_SIT_DOWN, table, chair, password);
}

void CRoomModel::SendWatchRequest(WORD table, WORD chair, const char* password) {
  SendSeatRequest(RS_LOOK_ON, table, chair, password);
}

void CRoomModel::SendSeatRequest(WORD sub, WORD table, WORD chair, const char* password) {
  tagSeatRequest request;
  const WORD size = BuildSeatRequest(table, chair, password, &request);
  // Sends the size BuildSeatRequest reports instead of the size of the struct, as the request may
  // be shorter than its buffer.
  ports_.server->Send(RS_GROUP_USER, sub, &request, size);
}

void CRoomModel::SendStandRequest() { ports_.server->Send(RS_GROUP_USER, RS_STAND_UP, nullptr, 0); }

void CRoomModel::SendSeatRules() {
  const tagSeatRules rules = BuildSeatRules(options_.rules);
  ports_.server->Send(RS_GROUP_USER, RS_SEAT_RULES, &rules, sizeof(rules));
}

// For rules changed while in the room. Before serving nothing is sent, because the logon's finish
// sends the current rules anyway.
void CRoomModel::ResendSeatRules() {
  if (status_ == ROOM_STATUS_SERVING) SendSeatRules();
}

// Walks all tables once from startTable, wrapping at the end, and stops at the first that has a
// wanted number of free chairs and passes CanSitAt. With 10 tables and start 8 the order is 8, 9,
// 0, 1 and so on.
bool CRoomModel::FindFreeSeat(tagSeatSearch* search) {
  const WORD tables = grid_.GetTableCount(), chairs = grid_.GetChairCount();
  const WORD ownTable = OwnTable();
  for (WORD i = 0; i < tables; ++i) {
    // The sum is made in a DWORD so that it cannot wrap like a WORD. With no tables the loop is
    // not entered, so the division by zero cannot happen.
    const WORD t = WORD((DWORD(search->startTable) + i) % tables);
    // Overwritten at every step and set back to INVALID_TABLE after a vain search, so it is
    // meaningful to the caller in either case.
    search->foundTable = t;
    if (t == ownTable || grid_.QueryPlayFlag(t)) continue;
    if (search->skipLocked && grid_.QueryLockFlag(t)) continue;
    WORD chair;
    const WORD n = grid_.CountEmptyChairs(t, &chair);
    if (n == 0) continue;
    // One free chair at a table of four matches partFree and oneFree; all four free match only
    // wholeFree. At a table of two chairs, both free match twoFree as well as wholeFree.
    const bool shape = (search->partFree && n < chairs) || (search->oneFree && n == 1) ||
                       (search->twoFree && n == 2) || (search->wholeFree && n == chairs);
    if (shape && CanSitAt(t, chair, false, false)) {
      search->foundChair = chair;
      return true;
    }
  }
  search->foundTable = INVALID_TABLE;
  search->foundChair = INVALID_CHAIR;
  return false;
}

// Picks a seat for the user: two searches, the second wider, then the same request as a click on
// the chair. The pending and playing checks stand here so that their messages come before any
// searching.
void CRoomModel::OnAutoSeat() {
  if (status_ != ROOM_STATUS_SERVING || own_ == nullptr) return;
  if (pendingTable_ != INVALID_TABLE) {
    ports_.view->ShowMessage(RS_TEXT_PENDING);
    return;
  }
  if (OwnPlaying()) {
    ports_.view->ShowMessage(RS_TEXT_PLAYING_NO_AUTO);
    return;
  }
  const WORD chairs = grid_.GetChairCount();
  // With hidden information the server chooses the place. The request names no table or chair, and
  // the flashing chair at table 0 is only for show.
  if (hide_ != 0) {
    if (grid_.GetTableCount() == 0 || chairs == 0) return;
    grid_.EnsureVisibleTable(0);
    // The cast to unsigned keeps a negative random number from giving a negative remainder.
    ports_.view->FlashChair(0, WORD(unsigned(ports_.clock->Random()) % chairs));
    SendSitRequest(INVALID_TABLE, INVALID_CHAIR, nullptr);
    return;
  }
  // The search goes on behind the last table it reached. After table 9 of 10 the start is 10,
  // which FindFreeSeat wraps to 0.
  tagSeatSearch search{true, chairs != 2, false, true, true,
                       WORD(lastAutoTable_ == INVALID_TABLE ? 0 : lastAutoTable_ + 1), INVALID_TABLE, INVALID_CHAIR};
  bool found = FindFreeSeat(&search);
  lastAutoTable_ = search.foundTable;
  if (!found) {
    // The second try starts at table 0 with all five flags set, so shapes left out at first are
    // now taken too.
    search = tagSeatSearch{true, true, true, true, true, 0, INVALID_TABLE, INVALID_CHAIR};
    found = FindFreeSeat(&search);
    lastAutoTable_ = search.foundTable;
  }
  if (!found) {
    ports_.view->ShowMessage(RS_TEXT_NO_TABLE_FOUND);
    return;
  }
  grid_.EnsureVisibleTable(search.foundTable);
  ports_.view->FlashChair(search.foundTable, search.foundChair);
  RequestSitDown(search.foundTable, search.foundChair);
}

// What a left click does depends on the chair: the own one means standing up, another player's
// looking on, an empty one sitting down. After the link is lost it only offers to leave the room.
void CRoomModel::OnTableLeftHit(WORD table, WORD chair) {
  const bool valid = table < grid_.GetTableCount() && chair < grid_.GetChairCount();
  if (status_ == ROOM_STATUS_CLOSED) {
    if (valid && ports_.view->AskYesNo(RS_TEXT_LINK_GONE_LEAVE)) ports_.view->CloseRoom();
    return;
  }
  if (status_ != ROOM_STATUS_SERVING || !valid || own_ == nullptr) return;
  // A second click on the chair already asked for is ignored without the pending message, so a
  // double click does no harm.
  if (table == pendingTable_ && chair == pendingChair_) return;
  IUserEntry* seated = grid_.GetChairUser(table, chair);
  const tagUserData& own = *own_->GetUserRecord();
  if (seated == own_) {
    // No standing up during a game, nor while a seat request is still unanswered, when the chair
    // may show the own user only in advance.
    if (own.cbState < PLAYER_PLAYING && pendingTable_ == INVALID_TABLE) {
      lastAutoTable_ = INVALID_TABLE;
      SendStandRequest();
    }
    return;
  }
  if (seated != nullptr) {
    RequestLookOn(table, chair);
    return;
  }
  // The clicked chair does not matter here: with hidden information the server assigns the place.
  if (hide_ != 0) SendSitRequest(INVALID_TABLE, INVALID_CHAIR, nullptr);
  else RequestSitDown(table, chair);
}

void CRoomModel::OnTableRightHit(WORD table, WORD chair) {
  if (status_ != ROOM_STATUS_SERVING || table >= grid_.GetTableCount() || chair >= grid_.GetChairCount()) return;
  if (IUserEntry* user = grid_.GetChairUser(table, chair)) ports_.view->OpenUserMenu(user->GetUserID());
}

// ---- Chat and leaving -------------------------------------------------------------------------

enChatSend CRoomModel::SendChatLine(const char* text) {
  if (status_ != ROOM_STATUS_SERVING) return enChatSend::NotServing;
  if (text == nullptr || text[0] == '\0') return enChatSend::Empty;
  const DWORD now = ports_.clock->GetTickCount();
  // The unsigned difference survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 it is 32.
  // chatSentOnce_ lets the first line through, when there is no earlier tick to compare with.
  if (chatSentOnce_ && DWORD(now - lastChatTick_) < kChatInterval) return enChatSend::TooSoon;
  tagChatLine line;
  const WORD size = BuildChatLine(identity_.dwUserID, chatTarget_, options_.crChat, text, &line);
  if (size == 0) return enChatSend::Empty;
  // Noted only when a line really goes out, so a refused or empty one does not delay the next.
  lastChatTick_ = now;
  chatSentOnce_ = true;
  ports_.server->Send(RS_GROUP_USER, RS_CHAT, &line, size);
  return enChatSend::Sent;
}

enWhisperSend CRoomModel::SendWhisper(DWORD peerId, const char* text) {
  if (text == nullptr || text[0] == '\0') return enWhisperSend::Empty;
  if (status_ != ROOM_STATUS_SERVING) return enWhisperSend::NotServing;
  // Id 0 names no user; in a chat line it stands for everyone, so it must not get through as a
  // whisper's target.
  if (peerId == 0 || roster_.SearchUserByUserID(peerId) == nullptr) return enWhisperSend::PeerGone;
  if (!WhisperTextAllowed(text)) return enWhisperSend::Illegal;
  tagChatLine line;
  const WORD size = BuildChatLine(identity_.dwUserID, peerId, options_.crChat, text, &line);
  if (size == 0) return enWhisperSend::Empty;
  ports_.server->Send(RS_GROUP_USER, RS_WHISPER, &line, size);
  return enWhisperSend::Sent;
}

enGiftSend CRoomModel::SendGift(DWORD receiverId, WORD giftIndex, WORD count) {
  if (status_ != ROOM_STATUS_SERVING || own_ == nullptr) return enGiftSend::NotServing;
  // Gifts to oneself are refused before the roster is searched, in which the own user would be
  // found.
  if (receiverId == identity_.dwUserID) return enGiftSend::Self;
  if (roster_.SearchUserByUserID(receiverId) == nullptr) return enGiftSend::PeerGone;
  tagGiftSent gift;
  if (!BuildGiftSent(identity_.dwUserID, receiverId, giftIndex, count, &gift)) return enGiftSend::Invalid;
  ports_.server->Send(RS_GROUP_PROPERTY, RS_GIFT_SENT, &gift, sizeof(gift));
  return enGiftSend::Sent;
}

enBugleSend CRoomModel::SendBugle(const char* text) {
  if (text == nullptr || text[0] == '\0') return enBugleSend::Empty;
  if (status_ != ROOM_STATUS_SERVING || own_ == nullptr) return enBugleSend::NotServing;
  tagBugleLine line;
  // Empty texts were sorted out above, so a failure here means that the text holds something the
  // chat does not allow.
  if (!BuildBugleLine(own_->GetUserName(), options_.crChat, text, &line)) return enBugleSend::Illegal;
  ports_.server->Send(RS_GROUP_PROPERTY, RS_BUGLE_LINE, &line, sizeof(line));
  return enBugleSend::Sent;
}

// ---- The user menu ----------------------------------------------------------------------------

std::vector<tagUserMenuItem> CRoomModel::BuildMenuFor(DWORD userId) {
  if (status_ != ROOM_STATUS_SERVING) return {};
  IUserEntry* user = roster_.SearchUserByUserID(userId);
  if (user == nullptr) {
    ports_.view->ShowMessage(RS_TEXT_MENU_USER_GONE);
    return {};
  }
  // The target is kept as an id and not as a pointer, as the user may leave while the menu is
  // open. OnUserMenuCommand looks the id up again.
  menuTarget_ = userId;
  tagUserMenuViewer viewer{};
  viewer.dwOwnUserID = identity_.dwUserID;
  // Without an own user the menu is built for a viewer who is gone, has no table and holds no
  // master bits.
  viewer.cbOwnState = own_ != nullptr ? own_->GetUserRecord()->cbState : BYTE(PLAYER_GONE);
  viewer.wOwnTable = OwnTable();
  viewer.dwMasterBits = own_ != nullptr ? own_->GetUserRecord()->dwAdminBits : 0;
  viewer.cbMemberOrder = own_ != nullptr ? own_->GetUserRecord()->cbVipLevel : 0;
  viewer.hideUserInfo = hide_ != 0;
  viewer.coinRoom = serverType_ == RS_SERVER_TYPE_COIN;
  viewer.dwChatTarget = chatTarget_;
  viewer.chatTargetName = chatTargetName_;
  return BuildUserMenu(viewer, *user->GetUserRecord());
}

// Carries out a command of the menu built last. Sending and relation changes are done here, while
// anything that needs a window is returned as an action for the caller. The user and the master
// bits are read afresh, since both may have changed since the menu was built.
enUserMenuAction CRoomModel::OnUserMenuCommand(WORD command) {
  IUserEntry* user = roster_.SearchUserByUserID(menuTarget_);
  if (user == nullptr) return enUserMenuAction::None;
  const tagUserData& record = *user->GetUserRecord();
  const bool other = user != own_;
  const DWORD bits = own_ != nullptr ? own_->GetUserRecord()->dwAdminBits : 0;
  const DWORD id = record.dwAccountNo;
  switch (command) {
    case IDM_USER_WHISPER: return other ? enUserMenuAction::OpenWhisper : enUserMenuAction::None;
    case IDM_USER_COPY_NAME: return enUserMenuAction::CopyName;
    case IDM_USER_CHAT_WITH:
      if (other) SetChatTarget(user);
      return enUserMenuAction::FocusChatInput;
    case IDM_USER_CHAT_ALL:
      SetChatTarget(nullptr);
      return enUserMenuAction::FocusChatInput;
    case IDM_USER_SHOW_PLACE:
      if (record.wTableNo < grid_.GetTableCount() && record.wSeatNo < grid_.GetChairCount()) {
        grid_.EnsureVisibleTable(record.wTableNo);
        // A watcher has no chair of their own, so TG_NONE is passed in place of the number, which
        // belongs to the watched player.
        ports_.view->FlashChair(record.wTableNo, record.cbState == PLAYER_WATCHING ? TG_NONE : record.wSeatNo);
      }
      return enUserMenuAction::None;
    case IDM_USER_INVITE:
      // Only someone who sits at a table without playing can invite, because the invitation offers
      // a place at the own table.
      if (status_ == ROOM_STATUS_SERVING && other && !OwnPlaying() && OwnHasTable()) {
        tagInviteUser invite{};
        invite.wTableNo = OwnTable();
        invite.dwUserID = id;
        ports_.server->Send(RS_GROUP_USER, RS_INVITE_USER, &invite, sizeof(invite));
        ports_.chat->SystemLine(RS_TEXT_INVITE_SENT);
      }
      return enUserMenuAction::None;
    case IDM_USER_FRIEND:
    case IDM_USER_DETEST: {
      if (!other) return enUserMenuAction::None;
      const BYTE relation = ToggledRelation(command, record.cbRelation);
      // Written to the live record first, so chat and whisper filters follow at once; then it is
      // stored, and the list row refreshed.
      user->GetUserRecord()->cbRelation = relation;
      ports_.view->StoreRelation(BuildFriendRecord(record, relation));
      ports_.view->OnUserUpdated(user);
      if (relation == RELATION_DETESTED) {
        char text[128];
        std::snprintf(text, sizeof(text), kTextDetested, user->GetUserName());
        ports_.chat->SystemLine(text);
      }
      return enUserMenuAction::None;
    }
    // Any master bit opens the dialog; whether it may send is decided by MayChangeRights in
    // SendUserRights.
    case IDM_USER_RIGHTS: return bits != 0 ? enUserMenuAction::OpenRightsDialog : enUserMenuAction::None;
    case IDM_ROOM_SYSTEM_MESSAGE:
      return UserMenuCommandAllowed(command, bits) ? enUserMenuAction::OpenSystemMessageDialog : enUserMenuAction::None;
    case IDM_ROOM_OPTIONS:
      return UserMenuCommandAllowed(command, bits) ? enUserMenuAction::OpenRoomOptionsDialog : enUserMenuAction::None;
    case IDM_USER_WARNING:
      return UserMenuCommandAllowed(command, bits) ? enUserMenuAction::OpenWarningDialog : enUserMenuAction::None;
    case IDM_USER_LOOKUP_IP:
    case IDM_USER_KICK:
      if (other && UserMenuCommandAllowed(command, bits))
        ports_.server->Send(RS_GROUP_MANAGE, command == IDM_USER_KICK ? RS_KICK_USER : RS_LOOKUP_IP, &id, sizeof(id));
      return enUserMenuAction::None;
    case IDM_USER_FREEZE: {
      if (!other || !UserMenuCommandAllowed(command, bits)) return enUserMenuAction::None;
      // The name is copied before the question opens, because the entry may be gone when it closes
      // and the failure line still needs the name.
      char name[sizeof(record.szUserName)];
      gbk::CopyToField(name, user->GetUserName());
      char text[128];
      std::snprintf(text, sizeof(text), kTextFreezeAsk, name);
      if (!ports_.view->AskYesNo(text)) return enUserMenuAction::None;
      // The question is modal: the user may have left, or another menu been opened, meanwhile.
      if (menuTarget_ == id && roster_.SearchUserByUserID(id) != nullptr) {
        ports_.server->Send(RS_GROUP_MANAGE, RS_FREEZE_USER, &id, sizeof(id));
      } else {
        std::snprintf(text, sizeof(text), kTextFreezeGone, name);
        ports_.chat->SystemLine(text);
      }
      return enUserMenuAction::None;
    }
    default: return enUserMenuAction::None;
  }
}

// ---- Administration ---------------------------------------------------------------------------

DWORD CRoomModel::OwnMasterBits() const { return own_ != nullptr ? own_->GetUserRecord()->dwAdminBits : 0; }

bool CRoomModel::FindRoomUser(DWORD userId, tagUserData* out) {
  IUserEntry* user = roster_.SearchUserByUserID(userId);
  if (user == nullptr) return false;
  // A copy, so the caller can keep it after the user has left. A null out just asks whether the
  // user is here.
  if (out != nullptr) *out = *user->GetUserRecord();
  return true;
}

enAdminSend CRoomModel::SendWarning(DWORD target, const char* text) {
  if (status_ != ROOM_STATUS_SERVING) return enAdminSend::NotServing;
  if ((OwnMasterBits() & MASTER_WARNING) == 0) return enAdminSend::NoRight;
  if (roster_.SearchUserByUserID(target) == nullptr) return enAdminSend::TargetGone;
  tagWarningSend warning;
  const WORD size = BuildWarningSend(target, text, &warning);
  if (size == 0) return enAdminSend::EmptyText;
  ports_.server->Send(RS_GROUP_MANAGE, RS_SEND_WARNING, &warning, size);
  return enAdminSend::Sent;
}

enAdminSend CRoomModel::SendSystemMessage(bool toGame, bool toRoom, const char* text) {
  if (status_ != ROOM_STATUS_SERVING) return enAdminSend::NotServing;
  if ((OwnMasterBits() & MASTER_SYSTEM_MESSAGE) == 0) return enAdminSend::NoRight;
  tagSystemMessageSend message;
  const WORD size = BuildSystemMessageSend(toGame, toRoom, text, &message);
  if (size == 0) return enAdminSend::EmptyText;
  // Tested after the text: with neither text nor destination the result is EmptyText.
  if (!toGame && !toRoom) return enAdminSend::NoType;
  ports_.server->Send(RS_GROUP_MANAGE, RS_SEND_SYSTEM_MESSAGE, &message, size);
  return enAdminSend::Sent;
}

enAdminSend CRoomModel::SendUserRights(DWORD target, const tagRightBoxes& checked) {
  if (status_ != ROOM_STATUS_SERVING) return enAdminSend::NotServing;
  const DWORD bits = OwnMasterBits();
  if (!MayChangeRights(bits)) return enAdminSend::NoRight;
  IUserEntry* user = roster_.SearchUserByUserID(target);
  if (user == nullptr) return enAdminSend::TargetGone;
  // The user's present right bits go in as well, so that a box this master may not change sends
  // the current state and not what the dialog shows.
  const tagUserRightSet set = BuildUserRightSet(target, checked, bits, user->GetUserRecord()->dwRestrictBits);
  ports_.server->Send(RS_GROUP_MANAGE, RS_SET_USER_RIGHT, &set, sizeof(set));
  return enAdminSend::Sent;
}

enAdminSend CRoomModel::SendRoomOption(WORD button) {
  if (status_ != ROOM_STATUS_SERVING) return enAdminSend::NotServing;
  if ((OwnMasterBits() & MASTER_ROOM_OPTIONS) == 0) return enAdminSend::NoRight;
  const tagRoomOptionButton* found = FindRoomOptionButton(button);
  // Option and value come from the button table, so a number without an entry there sends nothing.
  if (found == nullptr) return enAdminSend::NoType;
  const tagRoomOption option{found->cbOption, found->cbValue};
  ports_.server->Send(RS_GROUP_MANAGE, RS_ROOM_OPTION, &option, sizeof(option));
  return enAdminSend::Sent;
}

// Null means everyone and is stored as id 0, the same value a chat line uses for it. The name is
// kept beside the id, so it can be shown without a search of the roster.
void CRoomModel::SetChatTarget(IUserEntry* user) {
  if (user == nullptr) {
    chatTarget_ = 0;
    chatTargetName_[0] = '\0';
  } else {
    chatTarget_ = user->GetUserID();
    gbk::CopyToField(chatTargetName_, user->GetUserName());
  }
  ports_.view->OnChatTargetChanged(chatTarget_, chatTargetName_);
}

bool CRoomModel::ConfirmLeaveRoom() {
  if (own_ == nullptr || status_ != ROOM_STATUS_SERVING || !OwnPlaying()) return true;
  const bool yes = ports_.view->AskYesNo(RS_TEXT_CONFIRM_LEAVE);
  // Asked again because the game may have ended while the question was open. Leaving then costs
  // nothing, so even a "no" lets the user go and no leave message is sent.
  if (!OwnPlaying()) return true;
  if (!yes) return false;
  ports_.server->Send(RS_GROUP_USER, RS_LEAVE_GAME, nullptr, 0);
  return true;
}

void CRoomModel::FormatTitle(char* out, std::size_t size) const {
  if (out == nullptr || size == 0) return;
  // The title is cut to the buffer. The cast is needed because the count is asked of the roster
  // inside a const method; it is only read.
  std::snprintf(out, size, "[ %s ] - [ %s ] （%ld 人）", identity_.szKindName, identity_.szServerName,
                long(const_cast<CUserRoster&>(roster_).GetUserCount()));
}
