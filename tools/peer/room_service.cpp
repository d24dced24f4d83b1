/*
 * Serves one game room: it admits users by logon, keeps the list of who is present and where each
 * sits, and passes seat, chat, gift, manager and game messages between them. OnMessage is the
 * entry for client traffic and drops what comes from a connection without a user, so OnLogon has
 * to succeed first. Game messages go to the table's game module when the room names a game,
 * otherwise to a script that sends and expects fixed messages. Games call back with play state and
 * scores. Automatic users come and go through UpdateRobots, which has to run after each change of
 * who is at a table.
 */
#include "tools/peer/room_service.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <sstream>

#include "common/md5.h"
#include "tools/peer/ddz_game.h"
#include "tools/peer/fer_game.h"
#include "tools/peer/mj_game.h"
#include "tools/peer/sj_game.h"
#include "tools/peer/tile_match_game.h"
#include "lobby/rooms/room_gifts.h"
#include "lobby/rooms/room_records.h"
#include "common/arrival.h"
#include "common/gbk_field.h"

namespace {

// The value 0 to 15 of one hex digit in either case, or -1 for another character, which ParseHex
// takes as a failure.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two digits make one byte, so "0aFF" gives 10 and 255. An odd length or a foreign character
// fails; in the second case `out` still holds the bytes read so far, so a caller must not use it
// after false. Empty text succeeds with no bytes.
bool ParseHex(const std::string& text, std::vector<BYTE>* out) {
  out->clear();
  if (text.size() % 2 != 0) return false;
  out->reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    out->push_back(BYTE(high << 4 | low));
  }
  return true;
}

// One script line: "start", "end", "score N", "mark LABEL", or "send"/"expect" with a main and a
// sub number and an optional hex body. Words past those are ignored. The constructor replaces a
// step that fails by an empty one, and the empty verb is how RunScript knows the line could not be
// read.
bool ParseStep(const std::string& line, CRoomService::tagStep* step) {
  std::istringstream in(line);
  in >> step->verb;
  if (step->verb == "start" || step->verb == "end") return true;
  if (step->verb == "score") return bool(in >> step->points);
  if (step->verb == "mark") return bool(in >> step->label);
  if (step->verb != "send" && step->verb != "expect") return false;
  // Both numbers travel as 16-bit words, so a larger one is refused here instead of being cut when
  // RunScript narrows it.
  if (!(in >> step->main >> step->sub) || step->main > 0xFFFF || step->sub > 0xFFFF) return false;
  std::string hex;
  if (in >> hex) {
    step->anyBody = false;
    return ParseHex(hex, &step->body);
  }
  // Without a hex body an "expect" takes whatever body comes, while a "send" goes out with an
  // empty one.
  step->anyBody = step->verb == "expect";
  return true;
}

// The wire form of a user as SendArrival needs it, laid over an empty record. The avatar stamp is
// not set here, since it comes from the face store that only the service holds. A name too long
// for its field is cut and still ends in a zero.
tagUserData RecordOf(const tagPeerRoomUser& u) {
  tagUserData d = EmptyUserData();
  d.dwAccountNo = u.userId;
  d.dwPlayNo = u.gameId;
  d.wAvatar = u.face;
  d.cbSex = u.sex;
  d.cbVipLevel = u.memberOrder;
  d.dwAdminBits = u.adminBits;
  d.wTableNo = u.table;
  d.wSeatNo = u.chair;
  d.cbState = u.status;
  d.lPoints = u.points;
  d.lWins = u.wins;
  d.lLosses = u.losses;
  d.lDraws = u.draws;
  d.lEscapes = u.escapes;
  std::snprintf(d.szUserName, sizeof(d.szUserName), "%s", u.name.c_str());
  return d;
}

// The game a `roomgame` line names, on one table; the configuration has checked the name.
std::unique_ptr<peer::IGameModule> MakeGameModule(const tagPeerRoom& room, peer::CGameTable& table,
                                                  std::uint32_t seed) {
  if (room.game == "ddz") {
    peer::tagDdzOptions options;
    options.seed = seed;
    options.baseScore = room.baseScore;
    options.thinkMs = room.thinkMs;
    options.dealMs = room.dealMs;
    options.pauseMs = room.pauseMs;
    // Server type 2 turns the tax on; of the games built here only this one is told about the
    // server type.
    options.taxed = room.serverType == 2;
    options.hostile = room.hostile;
    return std::make_unique<peer::CDdzGame>(table, options);
  }
  if (room.game == "fer") {
    peer::tagFerOptions options;
    options.seed = seed;
    options.baseScore = room.baseScore;
    options.thinkMs = room.thinkMs;
    options.pauseMs = room.pauseMs;
    options.hostile = room.hostile;
    return std::make_unique<peer::CFerGame>(table, options);
  }
  if (room.game == "kmj" || room.game == "dmj" || room.game == "bmj") {
    peer::tagMjOptions options;
    options.seed = seed;
    options.baseScore = room.baseScore;
    options.thinkMs = room.thinkMs;
    options.openMs = room.openMs;
    options.turnSeconds = room.turnSeconds;
    options.hostile = room.hostile;
    return peer::MakeMjGame(room.game, table, options);
  }
  if (room.game == "halvista" || room.game == "ravedor") {
    peer::tagSjOptions options;
    // The enclosing test lets just these two names through, so whatever is not "halvista" is
    // "ravedor".
    options.edition = room.game == "halvista" ? shengji::EShjEdition::Halvista : shengji::EShjEdition::RaVedor;
    options.seed = seed;
    options.baseScore = room.baseScore;
    options.thinkMs = room.thinkMs;
    options.hostile = room.hostile;
    return std::make_unique<peer::CSjGame>(table, options);
  }
  // Every name not matched above ends here, so a new game needs its own branch before this point.
  peer::tagTileOptions options;  // "tile"
  options.seed = seed;
  options.baseScore = room.baseScore;
  options.thinkMs = room.thinkMs;
  options.pairs = room.pairs;
  options.hostile = room.hostile;
  return std::make_unique<peer::CTileMatchGame>(table, options);
}

}  // namespace

// Builds the room from its configuration: script, configured users, locks, then tables with their
// games. A configured seed makes the automatic users and the deals repeat from run to run; without
// one the clock supplies it. The service enters the list of all rooms last, when the rest of it is
// ready.
CRoomService::CRoomService(const tagPeerConfig& config, const tagPeerRoom& room, CPeerServer& server,
                           const CPeerFaces* faces)
    : config_(config),
      faces_(faces),
      room_(room),
      server_(server),
      locked_(room.tables, 0),
      playing_(room.tables, 0),
      robots_(room.port, room.seedSet ? room.seed : std::uint32_t(std::time(nullptr))) {
  // One step per script line, at the same index, because RunScript quotes the source line by the
  // step's number.
  steps_.resize(room_.script.size());
  for (std::size_t i = 0; i < steps_.size(); ++i)
    if (!ParseStep(room_.script[i], &steps_[i])) steps_[i] = tagStep{};
  for (const tagPeerRoomUser& u : room_.users) users_.push_back({u});
  // A lock for a table the room does not have is passed over, as `locked_` has one entry per
  // table.
  for (const tagPeerRoomLock& lock : room_.locks)
    if (lock.table < locked_.size()) locked_[lock.table] = 1;
  if (!room_.game.empty()) {
    const std::uint32_t seed = room_.seedSet ? room_.seed : std::uint32_t(std::time(nullptr));
    for (WORD t = 0; t < room_.tables; ++t) {
      // The table is made before its module because the module is built on a reference to it. The
      // unique_ptr keeps the table at one address while the vector grows. With seed 5 the tables
      // get 5, 7924, 15843 and so on.
      tables_.push_back(std::make_unique<peer::CGameTable>(t, room_.chairs, *this));
      tables_.back()->SetModule(MakeGameModule(room_, *tables_.back(), seed + 7919u * t));  // every table deals its own
    }
  }
  if (!tables_.empty()) {
    // Configured users may start out on a chair, and their table has to know the chair is held. A
    // watcher shares the chair number of the player it watches, so it must not count as holding
    // it.
    for (const tagUser& u : users_)
      if (u.data.table < tables_.size() && u.data.status != PLAYER_WATCHING)
        tables_[u.data.table]->SetOccupied(u.data.chair, true);
  }
  AllRooms().push_back(this);
}

// Takes the room out of the shared list, since a bugle line sent from another room would otherwise
// go through a dangling pointer.
CRoomService::~CRoomService() {
  auto& rooms = AllRooms();
  for (auto it = rooms.begin(); it != rooms.end(); ++it)
    if (*it == this) {
      rooms.erase(it);
      break;
    }
}

// A static inside the function, so the list exists before the first room registers, whatever the
// order of initialisation. It holds plain pointers and owns none of the rooms.
std::vector<CRoomService*>& CRoomService::AllRooms() {
  static std::vector<CRoomService*> rooms;
  return rooms;
}

// Null for a user at no table and for everybody in a room without a game, where `tables_` is
// empty. The callers rely on the second case to fall back to the script. The answer follows the
// user's present table number, so a Leave on the old table must come before that number changes.
peer::CGameTable* CRoomService::TableOf(const tagUser& user) {
  if (user.data.table >= tables_.size()) return nullptr;
  return tables_[user.data.table].get();
}

void CRoomService::OnTick(std::uint64_t nowMs) {
  for (auto& table : tables_) table->Advance(nowMs);
}

// A message for a user who has left or has no connection is dropped, so a game can address
// configured and automatic users like the others.
void CRoomService::SendToUser(DWORD userId, WORD main, WORD sub, const void* body, WORD size) {
  tagUser* user = UserById(userId);
  if (user != nullptr && user->connection != nullptr) user->connection->Send(main, sub, body, size);
}

// A game's start or end. SetTablePlaying comes first because at the end it puts the players back
// to seated, and the loop then picks out the automatic ones by that status. Connected users stay
// seated until the table reports them through OnUserReady.
void CRoomService::OnTablePlaying(WORD table, bool playing) {
  SetTablePlaying(table, playing);
  if (playing) return;
  // Between games the automatic users are ready again, or leave a table nobody is at.
  for (tagUser& u : users_)
    if (u.robot && u.data.table == table && u.data.status == PLAYER_SEATED) {
      u.data.status = PLAYER_READY;
      BroadcastStatus(u);
    }
  UpdateRobots(table);
}

// Brings the automatic users of a table in line with who is there. The table needs them while its
// game runs or a connected user sits or watches; a configured user alone does not count. With
// three chairs and one player on chair 0, chairs 1 and 2 are filled; when that player leaves
// between games both are emptied, but during a game they stay until OnTablePlaying reports its
// end. An invalid table number, as from a user who sat nowhere, does nothing.
void CRoomService::UpdateRobots(WORD table) {
  if (table >= tables_.size()) return;
  bool needed = playing_[table] != 0;
  for (const tagUser& u : users_) needed |= u.connection != nullptr && u.data.table == table;
  if (needed) {
    for (WORD chair = 0; chair < room_.chairs; ++chair)
      if (UserAt(table, chair) == nullptr) BringRobot(table, chair);
    return;
  }
  // The ids are gathered first because RemoveRobot erases from `users_`, which would break a loop
  // running over it.
  std::vector<DWORD> gone;
  for (const tagUser& u : users_)
    if (u.robot && u.data.table == table) gone.push_back(u.data.userId);
  for (DWORD id : gone) RemoveRobot(id);
}

// Makes one automatic user and seats it on a chair the caller has found empty. Ids and names are
// checked against the accounts as well as the users present, so that an account that logs on later
// meets neither its own id nor its name already in use.
void CRoomService::BringRobot(WORD table, WORD chair) {
  auto idTaken = [&](DWORD id) {
    if (UserById(id) != nullptr) return true;
    for (const tagPeerAccount& a : config_.accounts)
      if (a.userId == id) return true;
    // `users_` alone is not enough: a configured user that was removed is gone from there but
    // keeps its id in the configuration.
    for (const tagPeerRoomUser& u : room_.users)
      if (u.userId == id) return true;
    return false;
  };
  auto nameTaken = [&](const std::string& name) {
    for (const tagUser& u : users_)
      if (u.data.name == name) return true;
    for (const tagPeerAccount& a : config_.accounts)
      if (a.name == name) return true;
    // Names are compared with the configured users of every room, whereas ids are compared only
    // with those of this one.
    for (const tagPeerRoom& r : config_.rooms)
      for (const tagPeerRoomUser& u : r.users)
        if (u.name == name) return true;
    return false;
  };
  tagUser robot;
  robot.data = robots_.Make(idTaken, nameTaken);
  robot.robot = true;
  users_.push_back(robot);
  // The reference is taken after the insertion so that the changes below reach the stored user and
  // not the local copy. Each broadcast sends the data as it stands at that moment, which is why
  // the fields change in stages between them.
  tagUser& u = users_.back();
  // As a user who comes in and sits down: the arrival, then the seat, then ready.
  for (CPeerConnection* c : server_.ConnectionsOf(this))
    if (UserOf(*c) != nullptr) SendArrival(*c, u);
  u.data.table = table;
  u.data.chair = chair;
  u.data.status = PLAYER_SEATED;
  BroadcastStatus(u);
  // A chair can fall empty in the middle of a game, and the newcomer then joins as playing instead
  // of ready.
  u.data.status = playing_[table] ? PLAYER_PLAYING : PLAYER_READY;
  BroadcastStatus(u);
  tables_[table]->SetOccupied(chair, true);
}

// Removes a user only if it is an automatic one; an id of another user is left alone. The chair is
// released before the departure is announced, so the caller can seat somebody there straight away.
void CRoomService::RemoveRobot(DWORD userId) {
  for (auto it = users_.begin(); it != users_.end(); ++it) {
    if (it->data.userId != userId || !it->robot) continue;
    // A copy, because the erase ends the stored user and the broadcast still needs its id, table
    // and chair.
    tagUser gone = *it;
    users_.erase(it);
    if (gone.data.table < tables_.size()) tables_[gone.data.table]->SetOccupied(gone.data.chair, false);
    gone.data.status = PLAYER_GONE;
    BroadcastStatus(gone);
    return;
  }
}

// Only a seated user at that same table becomes ready. A late or repeated report therefore cannot
// turn a playing or watching user, or one who has moved, into a ready one.
void CRoomService::OnUserReady(WORD table, DWORD userId) {
  tagUser* user = UserById(userId);
  if (user == nullptr || user->data.table != table || user->data.status != PLAYER_SEATED) return;
  user->data.status = PLAYER_READY;
  BroadcastStatus(*user);
}

// Applies a finished round, one score per chair in chair order. Scores of 30, -10 and -20 add a
// win to chair 0 and a loss to chairs 1 and 2; a zero counts as a draw. A chair without a user is
// skipped. Each update carries the new totals, not the change.
void CRoomService::OnGameScores(WORD table, const std::vector<LONG>& scores) {
  for (WORD chair = 0; chair < scores.size(); ++chair) {
    tagUser* user = UserAt(table, chair);
    if (user == nullptr) continue;
    tagPeerRoomUser& d = user->data;
    d.points += scores[chair];
    ++(scores[chair] > 0 ? d.wins : scores[chair] < 0 ? d.losses : d.draws);
    tagScoreUpdate update{};
    update.dwUserID = d.userId;
    update.score.lPoints = d.points;
    update.score.lWins = d.wins;
    update.score.lLosses = d.losses;
    update.score.lDraws = d.draws;
    update.score.lEscapes = d.escapes;
    Broadcast(RS_GROUP_USER, RS_USER_SCORE, &update, sizeof(update));
  }
}

// A fresh connection has no user yet; OnLogon creates one.
void CRoomService::OnAccept(CPeerConnection&) {}

// Null means the connection has not logged on, and the sending methods use that to leave such
// connections out.
CRoomService::tagUser* CRoomService::UserOf(const CPeerConnection& connection) {
  for (tagUser& u : users_)
    if (u.connection == &connection) return &u;
  return nullptr;
}

CRoomService::tagUser* CRoomService::UserById(DWORD id) {
  for (tagUser& u : users_)
    if (u.data.userId == id) return &u;
  return nullptr;
}

// The player on a chair, configured and automatic users included. Watchers carry the same table
// and chair as the player they watch, so without the status test one of them could be returned in
// the player's place.
CRoomService::tagUser* CRoomService::UserAt(WORD table, WORD chair) {
  for (tagUser& u : users_)
    if (u.data.table == table && u.data.chair == chair && u.data.status != PLAYER_WATCHING) return &u;
  return nullptr;
}

// Reaches the logged-on connections of this room. The sender gets its own message too unless it is
// passed as `except`.
void CRoomService::Broadcast(WORD main, WORD sub, const void* body, WORD size, const CPeerConnection* except) {
  for (CPeerConnection* c : server_.ConnectionsOf(this))
    if (c != except && UserOf(*c) != nullptr) c->Send(main, sub, body, size);
}

void CRoomService::SendArrival(CPeerConnection& to, const tagUser& user) {
  BYTE body[1024];
  tagUserData record = RecordOf(user.data);
  // Without a face store the stamp keeps the value of the empty record.
  if (faces_ != nullptr) record.dwAvatarStamp = faces_->VersionOf(user.data.userId);
  const WORD size = EncodeArrival(record, enArrivalForm::Server, body, sizeof(body));
  to.Send(RS_GROUP_USER, RS_USER_COME, body, size);
}

void CRoomService::SendStatus(CPeerConnection& to, const tagUser& user) {
  tagStatusUpdate s{};
  s.dwUserID = user.data.userId;
  s.wTableNo = user.data.table;
  s.wSeatNo = user.data.chair;
  s.cbState = user.data.status;
  to.Send(RS_GROUP_USER, RS_USER_STATUS, &s, sizeof(s));
}

void CRoomService::BroadcastStatus(const tagUser& user) {
  for (CPeerConnection* c : server_.ConnectionsOf(this))
    if (UserOf(*c) != nullptr) SendStatus(*c, user);
}

// The length includes the closing zero, so the text arrives as a complete string.
void CRoomService::Refuse(CPeerConnection& to, const char* text) {
  to.Send(RS_GROUP_USER, RS_REQUEST_FAILED, text, WORD(std::strlen(text) + 1));
}

// A system message is a four-byte head, made of type and text length, followed by the text with
// its zero. "abc" gives a length of 4 and a body of 8 bytes. The literal 4 has to match the size
// of the head.
void CRoomService::Notice(CPeerConnection& to, const std::string& text) {
  std::vector<BYTE> body(4 + text.size() + 1, 0);
  const tagSystemMessageHead head{RS_SMT_CHAT_LINE, WORD(text.size() + 1)};
  std::memcpy(body.data(), &head, 4);
  std::memcpy(body.data() + 4, text.c_str(), text.size() + 1);
  to.Send(RS_GROUP_SYSTEM, RS_SYSTEM_MESSAGE, body.data(), WORD(body.size()));
}

// Sorts client messages by group. The logon is taken before the user is looked up, since there is
// none at that point; everything after may rely on a valid user. Groups and requests not named
// here are dropped without an answer.
void CRoomService::OnMessage(CPeerConnection& connection, WORD main, WORD sub, const BYTE* body, WORD size) {
  if (main == RS_GROUP_LOGON && sub == RS_LOGON_REQUEST) return OnLogon(connection, body, size);
  tagUser* user = UserOf(connection);
  if (user == nullptr) return;  // nothing before the logon
  if (main == RS_GROUP_USER) {
    if (sub == RS_SIT_DOWN || sub == RS_LOOK_ON || sub == RS_STAND_UP || sub == RS_LEAVE_GAME)
      return OnSeat(connection, *user, sub, body, size);
    if (sub == RS_CHAT || sub == RS_WHISPER) return OnChat(*user, sub, body, size);
    if (sub == RS_INVITE_USER && size == sizeof(tagInviteUser)) {
      tagInviteUser invite;
      std::memcpy(&invite, body, sizeof(invite));
      tagUser* target = UserById(invite.dwUserID);
      // The invitation carries the inviter's table and id as the server knows them. It is passed
      // on only if the inviter is at a table and the invited user has a connection.
      const tagInviteUser out{user->data.table, 0, user->data.userId};
      if (target != nullptr && target->connection != nullptr && user->data.table != INVALID_TABLE)
        target->connection->Send(RS_GROUP_USER, RS_INVITE, &out, sizeof(out));
    }
    return;  // seat rules and the rest are only recorded
  }
  if (main == RS_GROUP_MANAGE) return OnManage(connection, *user, sub, body, size);
  if (main == RS_GROUP_PROPERTY && (sub == RS_GIFT_SENT || sub == RS_BUGLE_LINE))
    return OnProperty(connection, *user, sub, body, size);
  if (main == RS_GROUP_FORWARD_100 || main == RS_GROUP_FORWARD_101 || main == RS_GROUP_FORWARD_200)
    OnGame(*user, main, sub, body, size);
}

// Checks the logon and then sends the room in a fixed order: grant, list columns, configuration,
// the own user, the others, table states, finish. A body of the wrong size or a second logon on
// the same connection is ignored. The named hostile modes replace or add single messages so that a
// client meets malformed data.
void CRoomService::OnLogon(CPeerConnection& connection, const BYTE* body, WORD size) {
  if (size != sizeof(tagRoomLogon) || UserOf(connection) != nullptr) return;
  tagRoomLogon logon;
  std::memcpy(&logon, body, sizeof(logon));
  if (Hostile("silent")) return;
  const tagPeerAccount* account = nullptr;
  for (const tagPeerAccount& a : config_.accounts)
    if (a.userId == logon.dwUserID) account = &a;
  char expected[LS_DIGEST_LEN] = {};
  if (account != nullptr) MD5HexText(account->password.c_str(), expected);
  // The account test comes first and guards the use of its password's digest. The last condition
  // turns away an account whose id is already in the room, which keeps ids unique for UserById.
  const bool sound = account != nullptr && logon.dwLobbyVersion == LS_LOBBY_VERSION &&
                     std::memcmp(logon.szPasswordDigest, expected, LS_DIGEST_LEN) == 0 &&
                     logon.serialHead.size == sizeof(tagMachineSerial) &&
                     logon.serialHead.type == wire::BLOCK_MACHINE_SERIAL && UserById(logon.dwUserID) == nullptr;
  // Every reason for failing gives the same code and text, so the reply does not tell which check
  // failed.
  if (!sound || Hostile("error")) {
    const char text[] = "房间登录失败，请重新登录！";
    std::vector<BYTE> out(4 + sizeof(text));
    const DWORD code = 3;
    std::memcpy(out.data(), &code, 4);
    std::memcpy(out.data() + 4, text, sizeof(text));
    connection.Send(RS_GROUP_LOGON, RS_LOGON_ERROR, out.data(), WORD(out.size()));
    connection.CloseAfterSend();
    return;
  }
  connection.Send(RS_GROUP_LOGON, RS_LOGON_GRANT, nullptr, 0);

  // Columns: name, table, score, game counts, with the titles a room shows.
  struct tagColumnName {
    WORD id;
    const char* title;
  };
  const tagColumnName names[] = {{3, "用户名"}, {101, "桌号"}, {211, "积分"}, {200, "胜局"},
                                 {201, "输局"}, {202, "和局"}, {203, "逃跑"}};
  const std::size_t n = sizeof(names) / sizeof(names[0]);
  // A two-byte count, then 20 bytes per column: the seven columns make 142 bytes. In the
  // bad-columns mode the count says eight while the body still holds seven.
  std::vector<BYTE> columns(2 + 20 * n, 0);
  WORD count = WORD(n) + (Hostile("bad-columns") ? 1 : 0);
  std::memcpy(columns.data(), &count, 2);
  for (std::size_t i = 0; i < n; ++i) {
    tagListColumn column{60, names[i].id, {}};
    gbk::CopyToField(column.szTitle, names[i].title);
    std::memcpy(columns.data() + 2 + 20 * i, &column, 20);
  }
  connection.Send(RS_GROUP_CONFIG, RS_LIST_COLUMNS, columns.data(), WORD(columns.size()));
  tagRoomConfig config{};
  config.wTableCount = room_.tables;
  config.wChairCount = Hostile("bad-chairs") ? 101 : room_.chairs;
  config.dwConfigValue = room_.configValue;
  config.wServerType = room_.serverType;
  config.cbHideUserInfo = room_.hide;
  connection.Send(RS_GROUP_CONFIG, RS_ROOM_CONFIG, &config, Hostile("short-config") ? 15 : sizeof(config));
  connection.Send(RS_GROUP_CONFIG, RS_CONFIG_FINISH, nullptr, 0);

  tagUser own;
  own.connection = &connection;
  own.data.userId = account->userId;
  own.data.gameId = account->gameId;
  own.data.face = account->face;
  own.data.memberOrder = account->memberOrder;
  own.data.name = account->name;
  // Management rights come from this room's configuration and not from the account, so the same
  // account may be a master in one room and a plain user in another.
  for (const auto& master : room_.masters)
    if (master.first == own.data.userId) own.data.adminBits = master.second;
  if (Hostile("own-not-first") && !users_.empty()) SendArrival(connection, users_.front());
  // The own record goes first and `own` joins `users_` only after the loop, so the newcomer gets
  // itself once. Those already present are then told about it.
  SendArrival(connection, own);
  for (const tagUser& u : users_) SendArrival(connection, u);
  users_.push_back(own);
  for (CPeerConnection* c : server_.ConnectionsOf(this))
    if (c != &connection && UserOf(*c) != nullptr) SendArrival(*c, users_.back());
  // Two bytes per table after the count: the lock at 2 + 2t and the play state at 3 + 2t, so table
  // 3 uses bytes 8 and 9.
  std::vector<BYTE> tables(2 + 2 * room_.tables);
  std::memcpy(tables.data(), &room_.tables, 2);
  for (WORD t = 0; t < room_.tables; ++t) {
    tables[2 + 2 * t] = locked_[t];
    tables[3 + 2 * t] = playing_[t];
  }
  connection.Send(RS_GROUP_TABLE, RS_TABLE_STATUS_ALL, tables.data(), WORD(tables.size()));
  connection.Send(RS_GROUP_LOGON, RS_LOGON_FINISH, nullptr, 0);

  // The stated length and the bytes sent agree, 16 of head and 129 of text; it is the length
  // itself that the client has to judge.
  if (Hostile("long-chat")) {
    tagChatLine line{};
    line.wTextLen = 129;
    line.dwSenderID = own.data.userId;
    std::vector<BYTE> b(16 + 129, 'x');
    std::memcpy(b.data(), &line, 16);
    connection.Send(RS_GROUP_USER, RS_CHAT, b.data(), WORD(b.size()));
  }
  // The newcomer was added last, so with more than one user the front entry is somebody else.
  if (Hostile("member-order-other") && users_.size() > 1) {
    const tagMemberOrder order{users_.front().data.userId, 2, {}};
    connection.Send(RS_GROUP_USER, RS_MEMBER_ORDER, &order, sizeof(order));
  }
  if (Hostile("bad-status")) connection.Send(RS_GROUP_USER, RS_USER_STATUS, "01234567890", 11);

  // The room's gift table (charm 1 to 8 for the kind gifts, -1 to -3 for the others) and a small
  // prop table.
  if (room_.gifts) {
  std::vector<BYTE> gifts(RS_GIFT_COUNT * sizeof(tagFlowerInfo), 0);
  for (WORD i = 0; i < RS_GIFT_COUNT; ++i) {
    tagFlowerInfo info{};
    info.dwIndex = i;
    // Index 7 gives 8, index 8 gives -1 and index 10 gives -3.
    info.lCharm = i < 8 ? LONG(i + 1) : -LONG(i - 7);
    std::memcpy(gifts.data() + i * sizeof(info), &info, sizeof(info));
  }
  connection.Send(RS_GROUP_PROPERTY, RS_FLOWER_TABLE, gifts.data(), WORD(gifts.size()));
  std::vector<BYTE> props(3 * sizeof(tagPropertyInfo), 0);
  // Only the leading index of each prop is filled in; the rest of the entry stays zero.
  for (DWORD i = 0; i < 3; ++i) std::memcpy(props.data() + i * sizeof(tagPropertyInfo), &i, sizeof(i));
  connection.Send(RS_GROUP_PROPERTY, RS_PROP_TABLE, props.data(), WORD(props.size()));
  // The own user's holdings: 2 x slot + 1 of each prop.
  tagPropHoldings holdings{};
  for (int i = 0; i < USER_PROP_SLOTS; ++i) holdings.dwCount[i] = DWORD(2 * i + 1);
  connection.Send(RS_GROUP_PROPERTY, RS_PROP_HOLDINGS, &holdings, sizeof(holdings));
  }
  SendHostileWhispers(connection, own.data.userId);
  SendHostileSocial(connection, own.data.userId);
}

// Sends a malformed or implausible gift, table, bugle, rights or system message for each hostile
// mode that is on. Called at the end of OnLogon, so the client meets them as a member of the room.
void CRoomService::SendHostileSocial(CPeerConnection& connection, DWORD ownId) {
  // A configured user serves as the plausible sender; in a room without any, the id after the own
  // one stands in.
  const DWORD other = room_.users.empty() ? ownId + 1 : room_.users.front().userId;
  if (Hostile("gift-bad")) connection.Send(RS_GROUP_PROPERTY, RS_GIFT_SENT, "012345678901234", 15);
  if (Hostile("gift-unknown")) {
    // From nobody in the room, then a gift index past the eleven.
    const tagGiftSent nobody{RS_GIFT_KIND, {}, 0xFFFFFFF0u, ownId, 2, 1};
    const tagGiftSent pastEnd{RS_GIFT_KIND, {}, other, ownId, RS_GIFT_COUNT, 1};
    connection.Send(RS_GROUP_PROPERTY, RS_GIFT_SENT, &nobody, sizeof(nobody));
    connection.Send(RS_GROUP_PROPERTY, RS_GIFT_SENT, &pastEnd, sizeof(pastEnd));
  }
  // One zeroed buffer serves several of the cases below. It must be at least as long as the
  // longest piece sent from it, which is 159 bytes.
  const std::vector<BYTE> zeros(sizeof(tagBugleLine), 0);
  if (Hostile("flower-table-ragged")) connection.Send(RS_GROUP_PROPERTY, RS_FLOWER_TABLE, zeros.data(), 21);
  if (Hostile("prop-table-ragged")) connection.Send(RS_GROUP_PROPERTY, RS_PROP_TABLE, zeros.data(), 100);
  if (Hostile("holdings-bad")) connection.Send(RS_GROUP_PROPERTY, RS_PROP_HOLDINGS, zeros.data(), 51);
  if (Hostile("bugle-short")) connection.Send(RS_GROUP_PROPERTY, RS_BUGLE_LINE, zeros.data(), 159);
  if (Hostile("bugle-no-end")) {
    tagBugleLine line;
    // Filling the whole record leaves neither the sender field nor the text with a closing zero,
    // while the total size stays right.
    std::memset(&line, 'n', sizeof(line));
    std::memset(line.szText, 't', sizeof(line.szText));
    line.crColor = 0x00FF0000;
    connection.Send(RS_GROUP_PROPERTY, RS_BUGLE_LINE, &line, sizeof(line));
  }
  if (Hostile("right-bad")) connection.Send(RS_GROUP_USER, RS_USER_RIGHT, zeros.data(), 7);
  if (Hostile("right-unknown")) {
    const tagUserRight right{0xFFFFFFF0u, 0x1F};
    connection.Send(RS_GROUP_USER, RS_USER_RIGHT, &right, sizeof(right));
  }
  if (Hostile("system-no-end")) {
    // The head is written out as two little-endian words, the type and the length 4. The length is
    // true, but the four letters have no closing zero.
    const BYTE message[8] = {RS_SMT_CHAT_LINE, 0, 4, 0, 'a', 'b', 'c', 'd'};
    connection.Send(RS_GROUP_SYSTEM, RS_SYSTEM_MESSAGE, message, sizeof(message));
  }
}

// Whispers a client should be wary of: one of 129 characters, one from an id nobody has, and one
// without a closing zero. The first is built in a separate buffer, the other two in the shared
// `line`, sent only as far as their text reaches.
void CRoomService::SendHostileWhispers(CPeerConnection& connection, DWORD ownId) {
  const DWORD from = room_.users.empty() ? ownId + 1 : room_.users.front().userId;
  tagChatLine line{};
  line.dwSenderID = from;
  line.dwTargetID = ownId;
  if (Hostile("whisper-oversized")) {
    std::vector<BYTE> b(RS_CHAT_HEAD + 129, 'x');
    line.wTextLen = 129;
    std::memcpy(b.data(), &line, RS_CHAT_HEAD);
    connection.Send(RS_GROUP_USER, RS_WHISPER, b.data(), WORD(b.size()));
  }
  if (Hostile("whisper-bad-id")) {
    line.dwSenderID = 0xFFFFFFF0u;
    // The length counts the closing zero, so "hi" is 3 and this whisper is well formed apart from
    // its sender.
    line.wTextLen = 3;
    std::memcpy(line.szText, "hi", 3);
    connection.Send(RS_GROUP_USER, RS_WHISPER, &line, WORD(RS_CHAT_HEAD + 3));
  }
  if (Hostile("whisper-no-end")) {
    line.wTextLen = 4;
    std::memcpy(line.szText, "abcd", 4);
    connection.Send(RS_GROUP_USER, RS_WHISPER, &line, WORD(RS_CHAT_HEAD + 4));
  }
}

// Gifts and bugle lines. Both are checked for exact size before the copy, and both have the sender
// filled in from the logged-on user. A gift needs a known kind and index, a count from 1 to the
// maximum and a receiver in this room other than the giver; it then goes to the whole room, the
// giver included.
void CRoomService::OnProperty(CPeerConnection& connection, tagUser& user, WORD sub, const BYTE* body, WORD size) {
  if (sub == RS_GIFT_SENT) {
    tagGiftSent gift;
    if (size != sizeof(gift)) return Notice(connection, "赠送失败：请求格式错误");
    std::memcpy(&gift, body, sizeof(gift));
    const tagUser* receiver = UserById(gift.dwReceiverID);
    if (gift.cbKind != RS_GIFT_KIND || gift.wGiftIndex >= RS_GIFT_COUNT || gift.wCount == 0 ||
        gift.wCount > RS_GIFT_COUNT_MAX || receiver == nullptr || receiver == &user)
      return Notice(connection, "赠送失败");
    gift.dwSenderID = user.data.userId;  // the server names the giver
    Broadcast(RS_GROUP_PROPERTY, RS_GIFT_SENT, &gift, sizeof(gift));
    return;
  }
  tagBugleLine line;
  if (size != sizeof(line)) return Notice(connection, "喇叭发送失败：请求格式错误");
  std::memcpy(&line, body, sizeof(line));
  // The fields the client could have filled freely are put in order before the line goes out: the
  // sender's name is overwritten and the text is given an end.
  line.cbUnread = 0;
  gbk::CopyToField(line.szSender, user.data.name.c_str());
  gbk::EndField(line.szText);
  // Heard across the service: every user of every room.
  for (CRoomService* room : AllRooms()) room->Broadcast(RS_GROUP_PROPERTY, RS_BUGLE_LINE, &line, sizeof(line));
}

// Puts a user out for a manager's kick or freeze. The game is told while the entry still exists,
// and the departure is announced after the erase, so the removed user is not sent its own.
// OnClosed then finds no user for that connection and does nothing more. UpdateRobots runs last:
// if a connected user remains at the table, the emptied chair is filled again.
void CRoomService::RemoveUser(DWORD userId) {
  for (auto it = users_.begin(); it != users_.end(); ++it) {
    if (it->data.userId != userId) continue;
    if (peer::CGameTable* game = TableOf(*it)) {
      game->Leave(it->data.userId);
      // A user without a connection leaves its chair to the automatic player, unoccupied.
      if (it->connection == nullptr && it->data.status != PLAYER_WATCHING) game->SetOccupied(it->data.chair, false);
    }
    tagUser gone = *it;
    users_.erase(it);
    gone.data.status = PLAYER_GONE;
    BroadcastStatus(gone);
    if (gone.connection != nullptr) gone.connection->CloseAfterSend();
    UpdateRobots(gone.data.table);
    return;
  }
}

// Carries out a manager's request after checking one mask of rights per request. Unknown requests
// are ignored; known ones that fail get a notice with the reason.
void CRoomService::OnManage(CPeerConnection& connection, tagUser& user, WORD sub, const BYTE* body, WORD size) {
  // The bit each request needs; the server decides, whatever the client offered.
  DWORD need = 0;
  switch (sub) {
    case RS_SEND_WARNING: need = 0x200; break;
    case RS_SEND_SYSTEM_MESSAGE: need = 0x400; break;
    case RS_LOOKUP_IP: need = 0x100; break;
    case RS_KICK_USER: need = 0x20; break;
    case RS_FREEZE_USER: need = 0x40; break;
    case RS_SET_USER_RIGHT: need = 0x1F | 0x800 | 0x1000; break;
    case RS_ROOM_OPTION: need = 0x2000; break;
    default: return;
  }
  // One bit of the mask is enough to pass. For the user rights, whose mask has several bits, each
  // right is checked again on its own further down.
  if ((user.data.adminBits & need) == 0) return Notice(connection, "没有管理权限");
  // The text ends at its first zero, or after `length` characters if it has none. It reads
  // straight from the body, so the size must be checked before the call.
  auto text = [&](std::size_t at, WORD length) {
    std::string t(reinterpret_cast<const char*>(body + at), length);
    return t.substr(0, t.find('\0'));
  };
  if (sub == RS_LOOKUP_IP || sub == RS_KICK_USER || sub == RS_FREEZE_USER) {
    DWORD id;
    if (size != sizeof(id)) return Notice(connection, "请求格式错误");
    std::memcpy(&id, body, sizeof(id));
    tagUser* target = UserById(id);
    if (target == nullptr || target == &user) return Notice(connection, "目标用户不在房间");
    // A copy, because RemoveUser ends the target before the last notice names it. The target is
    // told first for the same reason: afterwards its entry is gone.
    const std::string name = target->data.name;
    if (sub == RS_LOOKUP_IP) return Notice(connection, "[ " + name + " ] 的 IP 地址：127.0.0.1");
    if (target->connection != nullptr)
      Notice(*target->connection, sub == RS_KICK_USER ? "你已被管理员请出房间" : "你的帐号已被管理员冻结");
    RemoveUser(id);
    return Notice(connection, (sub == RS_KICK_USER ? "已踢出 [ " : "已冻结 [ ") + name + " ]");
  }
  if (sub == RS_SEND_WARNING) {
    WORD length;
    DWORD id;
    // Bytes 0 and 1 hold the text length, 4 to 7 the target and the text starts at 8. A length of
    // 6 therefore needs a body of exactly 14 bytes.
    if (size < 8) return Notice(connection, "请求格式错误");
    std::memcpy(&length, body, 2);
    std::memcpy(&id, body + 4, 4);
    if (length == 0 || length > RS_CHAT_TEXT_MAX || size != 8 + length) return Notice(connection, "请求格式错误");
    tagUser* target = UserById(id);
    if (target == nullptr) return Notice(connection, "目标用户不在房间");
    if (target->connection != nullptr) Notice(*target->connection, "管理员警告：" + text(8, length));
    return Notice(connection, "警告已发送给 [ " + target->data.name + " ]");
  }
  if (sub == RS_SEND_SYSTEM_MESSAGE) {
    WORD length;
    if (size < 4) return Notice(connection, "请求格式错误");
    std::memcpy(&length, body + 2, 2);
    // Here the length is in bytes 2 and 3 and the text starts at 4. The two leading bytes may not
    // both be zero.
    if (length == 0 || length > RS_CHAT_TEXT_MAX || size != 4 + length || (body[0] == 0 && body[1] == 0))
      return Notice(connection, "请求格式错误");
    for (CPeerConnection* c : server_.ConnectionsOf(this))
      if (UserOf(*c) != nullptr) Notice(*c, text(4, length));
    return;
  }
  if (sub == RS_SET_USER_RIGHT) {
    BYTE set[12];
    if (size != sizeof(set)) return Notice(connection, "请求格式错误");
    std::memcpy(set, body, sizeof(set));
    DWORD id;
    std::memcpy(&id, set, 4);
    tagUser* target = UserById(id);
    if (target == nullptr) return Notice(connection, "目标用户不在房间");
    // Only the rights the master holds change.
    const struct { int at; DWORD bit; } boxes[] = {{8, 0x01}, {10, 0x02}, {9, 0x04}, {6, 0x08}, {7, 0x10}};
    // Starting from the target's present bits keeps those the master may not touch. If the target
    // has 0x01 and a master holding only 0x02 sends all switches on, the result is 0x03.
    DWORD bits = target->restrictBits;
    for (const auto& box : boxes) {
      if ((user.data.adminBits & box.bit) == 0) continue;
      bits = set[box.at] != 0 ? (bits | box.bit) : (bits & ~box.bit);
    }
    target->restrictBits = bits;
    const tagUserRight right{id, bits};
    Broadcast(RS_GROUP_USER, RS_USER_RIGHT, &right, sizeof(right));
    return;
  }
  if (size != 2) return Notice(connection, "请求格式错误");
  char line[64];
  std::snprintf(line, sizeof(line), "房间配置已修改：选项 %u 设为 %u", unsigned(body[0]), unsigned(body[1]));
  Notice(connection, line);
}

// Standing up, sitting down and watching. The requests for a chair go through all their refusals
// before the user or a table changes, so a refused user stays where it was. `user` is still used
// after RemoveRobot has erased another entry, so `users_` must keep references to the remaining
// entries valid.
void CRoomService::OnSeat(CPeerConnection& connection, tagUser& user, WORD sub, const BYTE* body, WORD size) {
  if (sub == RS_STAND_UP || sub == RS_LEAVE_GAME) {
    // The game is left before the table number is cleared, because TableOf finds the table by that
    // number. The old number is kept for UpdateRobots, which must see the user already gone.
    if (peer::CGameTable* game = TableOf(user)) game->Leave(user.data.userId);
    const WORD left = user.data.table;
    user.data.table = INVALID_TABLE;
    user.data.chair = INVALID_CHAIR;
    user.data.status = PLAYER_IN_ROOM;
    user.scriptRunning = false;
    BroadcastStatus(user);
    UpdateRobots(left);
    return;
  }
  tagSeatRequest request{};
  // The password at the end has a variable length, so a request may be shorter than the struct;
  // the zeroed struct covers the rest. The password length counts its closing zero, so an empty
  // password has length 1.
  if (size < RS_SEAT_REQUEST_HEAD || size > sizeof(request)) return Refuse(connection, "请求格式错误");
  std::memcpy(&request, body, size);
  if (request.cbPasswordLen == 0 || request.cbPasswordLen > RS_PASSWORD_LEN ||
      size != RS_SEAT_REQUEST_HEAD + request.cbPasswordLen)
    return Refuse(connection, "请求格式错误");
  request.szPassword[request.cbPasswordLen - 1] = '\0';
  // Standing up was dealt with above, so a playing user can still leave but cannot change seats or
  // watch.
  if (user.data.status == PLAYER_PLAYING) return Refuse(connection, "你正在游戏中，不能换位置");
  WORD table = request.wTableNo, chair = request.wSeatNo;
  if (sub == RS_SIT_DOWN && room_.hide && table == INVALID_TABLE && chair == INVALID_CHAIR) {
    // The server chooses: an automatic user's chair at a table that is not playing (somebody
    // waits there), else the first free chair of one.
    for (int pass = 0; pass < 2; ++pass)
      for (WORD t = 0; t < room_.tables && table == INVALID_TABLE; ++t)
        for (WORD c = 0; c < room_.chairs && table == INVALID_TABLE; ++c) {
          // The first pass takes the lowest table and chair held by an automatic user, the second
          // the lowest empty chair. Setting `table` also ends all the loops, as each tests it.
          const tagUser* there = UserAt(t, c);
          if (!playing_[t] && (pass == 0 ? there != nullptr && there->robot : there == nullptr)) table = t, chair = c;
        }
    if (table == INVALID_TABLE) return Refuse(connection, "没有空位置了");
  }
  if (table >= room_.tables || chair >= room_.chairs) return Refuse(connection, "桌子或椅子不存在");
  if (locked_[table]) {
    bool open = false;
    // A table may have several lock entries, and the password of any one of them opens it.
    for (const tagPeerRoomLock& lock : room_.locks)
      if (lock.table == table && lock.password == request.szPassword) open = true;
    if (!open) return Refuse(connection, "桌子密码错误");
  }
  tagUser* seated = UserAt(table, chair);
  if (sub == RS_SIT_DOWN) {
    // The user's own chair and that of an automatic user are not counted as taken. Sitting is
    // closed once the game runs; watching is not, but needs a player on the chair.
    if (seated != nullptr && seated != &user && !seated->robot) return Refuse(connection, "此位置已经有人了");
    if (playing_[table]) return Refuse(connection, "游戏已经开始了");
    user.data.status = PLAYER_SEATED;
  } else {
    if (seated == nullptr) return Refuse(connection, "此位置没有玩家");
    user.data.status = PLAYER_WATCHING;
  }
  // From here on nothing refuses. The old table is left while the user still carries its number.
  // The automatic user then goes before the user takes over the chair, so that UserAt never finds
  // two players there and the release of the chair comes before SitDown.
  if (peer::CGameTable* game = TableOf(user)) game->Leave(user.data.userId);
  const WORD left = user.data.table;
  // The automatic user makes room for the real one.
  if (sub == RS_SIT_DOWN && seated != nullptr && seated->robot) RemoveRobot(seated->data.userId);
  user.data.table = table;
  user.data.chair = chair;
  BroadcastStatus(user);
  if (peer::CGameTable* game = TableOf(user)) {
    if (sub == RS_SIT_DOWN)
      game->SitDown(user.data.userId, chair);
    else
      game->LookOn(user.data.userId, chair);
    // The table left behind is settled first, then the new one; a change of chair at the same
    // table needs just one update.
    if (left != table) UpdateRobots(left);
    UpdateRobots(table);
    return;
  }
  // Reached only without a game module. Each time the user sits down the script begins again from
  // its first step.
  if (sub == RS_SIT_DOWN && !steps_.empty()) {
    user.step = 0;
    user.scriptRunning = true;
    RunScript(user);
  }
}

// The text length counts the closing zero and must match the body exactly; a line that does not
// fit is dropped without a word. Public lines go to the whole room, the sender included. A whisper
// goes to its target and back to the sender, whose window shows it from that echo.
void CRoomService::OnChat(tagUser& user, WORD sub, const BYTE* body, WORD size) {
  tagChatLine line{};
  if (size < RS_CHAT_HEAD || size > sizeof(line)) return;
  std::memcpy(&line, body, size);
  if (line.wTextLen == 0 || line.wTextLen > RS_CHAT_TEXT_MAX || size != RS_CHAT_HEAD + line.wTextLen) return;
  line.dwSenderID = user.data.userId;  // the server names the sender, whatever came
  line.szText[line.wTextLen - 1] = '\0';
  if (sub == RS_CHAT) {
    Broadcast(RS_GROUP_USER, RS_CHAT, &line, size);
    return;
  }
  tagUser* target = UserById(line.dwTargetID);
  if (target == nullptr) {
    // Not in the room (never, or gone before the sender heard): no echo, so the sender's window
    // never shows it as said; a line says why, and the room forgets the user if it still had it.
    tagStatusUpdate gone{};
    gone.dwUserID = line.dwTargetID;
    gone.wTableNo = INVALID_TABLE;
    gone.wSeatNo = INVALID_CHAIR;
    gone.cbState = PLAYER_GONE;
    user.connection->Send(RS_GROUP_USER, RS_USER_STATUS, &gone, sizeof(gone));
    return Notice(*user.connection, "目标玩家已经离开，信息发送失败！");
  }
  // A whisper to oneself is left to the echo below, so it arrives once.
  if (target->connection != nullptr && target != &user)
    target->connection->Send(RS_GROUP_USER, RS_WHISPER, &line, size);
  user.connection->Send(RS_GROUP_USER, RS_WHISPER, &line, size);
  // A target without a connection can be a configured or an automatic user; the room replies on
  // its behalf with the received text.
  if (target->connection == nullptr) {
    // A configured user answers, so a whisper window opens on the other side too.
    tagChatLine answer{};
    answer.crColor = 0x00800000;
    answer.dwSenderID = target->data.userId;
    answer.dwTargetID = user.data.userId;
    const std::string text = std::string("收到：") + line.szText;
    const std::size_t n = gbk::CopyToField(answer.szText, text.c_str());
    answer.wTextLen = WORD(n + 1);
    user.connection->Send(RS_GROUP_USER, RS_WHISPER, &answer, WORD(RS_CHAT_HEAD + n + 1));
  }
}

// At a table with a game the message goes to the module, as a game or a frame message by its
// group; the third group is not passed on there. Elsewhere it is compared with the step the script
// is waiting at.
void CRoomService::OnGame(tagUser& user, WORD main, WORD sub, const BYTE* body, WORD size) {
  if (peer::CGameTable* game = TableOf(user)) {
    // Refusals change nothing; the record file holds what came.
    if (main == RS_GROUP_FORWARD_100)
      game->OnGameMessage(user.data.userId, sub, body, size);
    else if (main == RS_GROUP_FORWARD_101)
      game->OnFrameMessage(user.data.userId, sub, body, size);
    return;
  }
  if (!user.scriptRunning || user.step >= steps_.size()) return;
  const tagStep& step = steps_[user.step];
  if (step.verb != "expect") return;
  const bool match = step.main == main && step.sub == sub &&
                     (step.anyBody || (step.body.size() == size && (size == 0 || std::memcmp(step.body.data(), body, size) == 0)));
  // A message that does not match is counted and reported, but the script stays at the same step,
  // so the client can still send the expected one. The count appears in later "mark" lines.
  if (!match) {
    ++user.refused;
    char text[96];
    std::snprintf(text, sizeof(text), "script: expected %lu/%lu, got %u/%u", step.main, step.sub, main, sub);
    Notice(*user.connection, text);
    return;
  }
  ++user.step;
  RunScript(user);
}

// Runs steps until one has to wait for the client. With "start", "send", "expect", sitting down
// performs the first two and stops at the third; OnGame steps past it when the message matches and
// calls this again. After the last step `user.step` equals the number of steps, and later messages
// are ignored.
void CRoomService::RunScript(tagUser& user) {
  while (user.scriptRunning && user.step < steps_.size()) {
    const tagStep& step = steps_[user.step];
    if (step.verb.empty()) {
      Notice(*user.connection, "script: cannot read " + room_.script[user.step]);
      user.scriptRunning = false;
      return;
    }
    if (step.verb == "expect") return;
    if (step.verb == "send") {
      user.connection->Send(WORD(step.main), WORD(step.sub), step.body.data(), WORD(step.body.size()));
    } else if (step.verb == "start" || step.verb == "end") {
      if (user.data.table != INVALID_TABLE) SetTablePlaying(user.data.table, step.verb == "start");
    } else if (step.verb == "score") {
      // The script sets the points outright, where OnGameScores adds to them.
      user.data.points = LONG(step.points);
      tagScoreUpdate score{};
      score.dwUserID = user.data.userId;
      score.score.lPoints = user.data.points;
      Broadcast(RS_GROUP_USER, RS_USER_SCORE, &score, sizeof(score));
    } else if (step.verb == "mark") {
      timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      // Microseconds of the monotonic clock, which does not jump when the system time is set: 2
      // seconds and 5000 nanoseconds give 2000005.
      const unsigned long long us = (unsigned long long)now.tv_sec * 1000000ull + (unsigned long long)now.tv_nsec / 1000u;
      std::printf("mark %s %llu %zu\n", step.label.c_str(), us, user.refused);
      // Flushed at once so that a program reading the output through a pipe sees the mark when it
      // happens.
      std::fflush(stdout);
      server_.Record("%d mark %s %llu %zu\n", user.connection->Id(), step.label.c_str(), us, user.refused);
    }
    ++user.step;
  }
}

// Used by the games and by the script alike. Players change between playing and seated, while
// watchers and dropped users keep their status. Clients are sent only the table's state here; a
// user status that should show separately needs its own broadcast, as OnTablePlaying does for
// ready users.
void CRoomService::SetTablePlaying(WORD table, bool playing) {
  if (table >= room_.tables) return;
  playing_[table] = playing ? 1 : 0;
  for (tagUser& u : users_) {
    if (u.data.table != table || u.data.status == PLAYER_WATCHING || u.data.status == PLAYER_DROPPED) continue;
    u.data.status = playing ? PLAYER_PLAYING : PLAYER_SEATED;
  }
  const tagTableStatus status{table, locked_[table], playing_[table]};
  Broadcast(RS_GROUP_TABLE, RS_TABLE_STATUS, &status, sizeof(status));
}

// The connection has ended, so the user leaves the game and the room. The erase comes before
// UpdateRobots, which would otherwise still count the user as connected and keep the automatic
// users at an empty table. A connection that never logged on, or whose user was already removed,
// matches nothing.
void CRoomService::OnClosed(CPeerConnection& connection) {
  for (auto it = users_.begin(); it != users_.end(); ++it) {
    if (it->connection != &connection) continue;
    if (peer::CGameTable* game = TableOf(*it)) game->Leave(it->data.userId);
    tagUser gone = *it;
    users_.erase(it);
    gone.data.status = PLAYER_GONE;
    BroadcastStatus(gone);
    UpdateRobots(gone.data.table);
    return;
  }
}
