// Recording stand-ins for the ports of a room, and helpers that build server messages.
#pragma once

#include <functional>

#include <cstring>
#include <string>
#include <vector>

#include "lobby/rooms/room_model.h"
#include "common/arrival.h"

// Records what a room asks of its ports and turns plain values into the message bodies a server
// would send. CRoomHarness hands its five fakes to a CRoomModel; a test passes bodies in through
// Feed, the model calls the fakes, and the test reads their vectors and counters. Some fields work
// the other way: answer, accepts, connectResult, relations and now are set by the test and steer
// what the model gets back. Tests that need a serving room call Serve first, because it plays the
// connect, logon and configuration steps in order.
struct tagSent {
  WORD main;
  WORD sub;
  std::vector<BYTE> body;
};

struct CFakeServer : IRoomServerPort {
  bool Connect(DWORD a, WORD p) override {
    address = a;
    port = p;
    return connectResult;
  }
  bool Send(WORD main, WORD sub, const void* body, WORD size) override {
    const BYTE* b = static_cast<const BYTE*>(body);
    // The bytes are copied because the sender's buffer may be a local record that is gone when the
    // test looks at it.
    sent.push_back({main, sub, std::vector<BYTE>(b, b + size)});
    return true;
  }
  void Close() override { ++closed; }
  // The messages sent with this command word.
  std::vector<tagSent> Of(WORD main, WORD sub) const {
    // Both words must match. The result holds copies in sending order, so it stays valid and
    // unchanged while the room sends more.
    std::vector<tagSent> out;
    for (const tagSent& s : sent)
      if (s.main == main && s.sub == sub) out.push_back(s);
    return out;
  }
  bool connectResult = true;
  DWORD address = 0;
  WORD port = 0;
  int closed = 0;
  std::vector<tagSent> sent;
};

// All kinds of line share one vector and carry a prefix, so a test can check the order across
// kinds as well as the text.
struct CFakeChat : IRoomChatPort {
  void SystemLine(const char* text) override { lines.push_back("system:" + std::string(text)); }
  void NoticeLine(const char* text, COLORREF, bool) override { lines.push_back("notice:" + std::string(text)); }
  void ChatLine(const char* sender, const char* text, COLORREF) override {
    lines.push_back("chat:" + std::string(sender) + ":" + text);
  }
  void DirectedChatLine(const char* sender, const char* target, const char* text, COLORREF, IUserEntry*) override {
    lines.push_back("to:" + std::string(sender) + ">" + target + ":" + text);
  }
  void InsertPicture(int picture) override { lines.push_back("picture:" + std::to_string(picture)); }
  std::vector<std::string> lines;
};

struct CFakeView : IRoomViewPort {
  void ShowMessage(const char* text) override { messages.push_back(text); }
  bool AskYesNo(const char* text) override {
    questions.push_back(text);
    // Runs before answer is read, so the callback can feed the room messages or change the answer
    // while the question is open.
    if (whileAsking) whileAsking();
    return answer;
  }
  bool AskTablePassword(char* buffer, WORD size) override {
    ++passwordAsked;
    std::strncpy(buffer, typedPassword.c_str(), size - 1);
    // An empty typedPassword, the default, makes the prompt report false, as if nothing had been
    // entered.
    return !typedPassword.empty();
  }
  void HideWaitWindow() override { ++waitHidden; }
  void ShowRoomWindow() override { ++shown; }
  void ActivateRoom() override { ++activated; }
  void CloseRoom() override { ++closeRoom; }
  void RepaintTitle() override { ++titles; }
  void SetServerUserCount(int count) override { userCount = count; }
  void SetKindOnlineCount(WORD kind, DWORD online) override { online_.push_back({kind, online}); }
  void SetOnlineTotal(DWORD online) override { total = online; }
  void DownloadGameClient() override { ++downloads; }
  void SetOwnMemberOrder(BYTE order) override { ownOrder = order; }
  void SetListColumns(const tagListColumn*, WORD count) override { columns = count; }
  void OnConfigFinish(const char* folder, WORD type) override {
    finishFolder = folder;
    finishType = type;
  }
  bool LoadTableSkin(const char* folder, tagTableGeometry* g) override {
    skinFolder = folder;
    // On failure the caller's geometry is left untouched.
    if (!skinLoads) return false;
    *g = tagTableGeometry{};
    g->wTableWidth = 200;
    g->wTableHeight = 150;
    // Four faces 40 wide at steps of 50: face 3 spans 150 to 190, still inside the table width of
    // 200.
    for (int i = 0; i < 4; ++i) g->layout.rcFace[i] = {i * 50, 0, i * 50 + 40, 40};
    return true;
  }
  // The id is kept instead of the pointer, so the record stays readable after the user has left
  // and the entry is recycled.
  void OnUserAdded(IUserEntry* u) override { added.push_back(u->GetUserID()); }
  void OnUserUpdated(IUserEntry* u) override { updated.push_back(u->GetUserID()); }
  void OnUserDeleted(IUserEntry* u) override { deleted.push_back(u->GetUserID()); }
  void OnChatTargetChanged(DWORD id, const char*) override { target = id; }
  bool HasCustomFace(DWORD, DWORD) override { return false; }
  void FetchCustomFace(DWORD id, DWORD) override { faces.push_back(id); }
  BYTE GetRelation(DWORD id) override {
    // The first matching entry wins, and an id that is not listed counts as having no relation.
    for (auto& r : relations)
      if (r.first == id) return r.second;
    return RELATION_NONE;
  }
  void FlashChair(WORD t, WORD c) override { flashes.push_back({t, c}); }
  void OnWhisper(const tagChatLine& line, DWORD peer, bool own) override {
    // The text and its peer go to two parallel vectors: whispers[i] belongs to whisperPeers[i].
    whispers.push_back(line.szText);
    whisperPeers.push_back({peer, own});
  }
  std::vector<std::pair<DWORD, bool>> whisperPeers;
  void OpenUserMenu(DWORD userId) override { menus.push_back(userId); }
  std::vector<DWORD> menus;
  void StoreRelation(const tagRelationRecord& record) override { stored.push_back(record); }
  std::vector<tagRelationRecord> stored;
  void OnGiftRecord(const tagFlowerInfo& r) override { giftRecords.push_back(r.dwIndex); }
  void OnPropRecord(const tagPropertyInfo& r) override { propRecords.push_back(r.dwIndex); }
  void PlayBugleSound() override { ++bugleSounds; }
  std::vector<DWORD> giftRecords, propRecords;
  int bugleSounds = 0;

  bool answer = true;
  std::function<void()> whileAsking;  // what happens while a question is open
  bool skinLoads = true;
  std::string typedPassword;
  int passwordAsked = 0, waitHidden = 0, shown = 0, activated = 0, closeRoom = 0, titles = 0, downloads = 0;
  // The -1 in columns, and in ownOrder below, means the call never came, since the unsigned
  // arguments cannot produce it.
  int userCount = 0, columns = -1;
  int ownOrder = -1;
  DWORD total = 0, target = 0;
  WORD finishType = 0;
  std::string finishFolder, skinFolder;
  std::vector<std::string> messages, questions, whispers;
  std::vector<std::pair<WORD, DWORD>> online_;
  std::vector<DWORD> added, updated, deleted, faces;
  std::vector<std::pair<DWORD, BYTE>> relations;
  std::vector<std::pair<WORD, WORD>> flashes;
};

struct CFakeClient : IGameClientPort {
  int LaunchGameClient() override {
    ++launches;
    return 1;
  }
  void StopGameClient() override { ++stops; }
  bool OnGameMessage(WORD main, WORD sub, const void* body, WORD size) override {
    const BYTE* b = static_cast<const BYTE*>(body);
    // Feed passes a null body for an empty message, so size is tested before any pointer is used.
    games.push_back({main, sub, size > 0 ? std::vector<BYTE>(b, b + size) : std::vector<BYTE>{}});
    // The message is already recorded at this point, so a refused one shows up in games too.
    return accepts;
  }
  void OnOwnSeat(WORD table, WORD chair) override { seats.push_back({table, chair}); }
  void SendUser(IUserEntry* u) override { users.push_back(u->GetUserID()); }
  void SendUserState(DWORD id, WORD table, BYTE status) override { states.push_back({id, table, status}); }
  void SendUserScore(const bridge::tagScoreUpdate& s) override { scores.push_back(s.dwUserID); }
  void SendTablePlaying(bool playing) override { tablePlaying.push_back(playing); }
  void SendMemberOrder(DWORD id, BYTE order) override { orders.push_back({id, order}); }

  struct tagState {
    DWORD id;
    WORD table;
    BYTE status;
    // Memberwise comparison lets a test check id, table and status in a single expectation.
    bool operator==(const tagState&) const = default;
  };
  bool accepts = true;
  int launches = 0, stops = 0;
  std::vector<tagSent> games;
  std::vector<std::pair<WORD, WORD>> seats;
  std::vector<DWORD> users, scores;
  std::vector<tagState> states;
  std::vector<bool> tablePlaying;
  std::vector<std::pair<DWORD, BYTE>> orders;
};

// Time stands still until a test changes now, so intervals can be checked to the millisecond.
struct CFakeClock : IRoomClockPort {
  DWORD GetTickCount() override { return now; }
  int Random() override { return random; }
  DWORD now = 100000;
  int random = 7;
};

// The room knows its own user by this id, so a test that needs an own user must let a user with it
// arrive.
constexpr DWORD kOwnId = 1001;

inline tagRoomIdentity Identity() {
  tagRoomIdentity id{};
  id.dwUserID = kOwnId;
  std::strcpy(id.szPasswordDigest, "0123456789abcdef0123456789abcdef");
  id.serial.dwSystemVersion = 0x00010006;
  for (int i = 0; i < 12; ++i) id.serial.cbSerial[i] = BYTE(0xA0 + i);
  id.dwServerAddr = 0x0100007F;
  id.wServerPort = 9100;
  id.wKindID = 200;
  id.wServerID = 900;
  std::strcpy(id.szKindName, "Doudizhu");
  std::strcpy(id.szServerName, "Room one");
  // The folder given to OnConfigFinish comes from this name: "Dove.exe" is expected there as
  // "Dove".
  std::strcpy(id.szProgram, "Dove.exe");
  return id;
}

// Copies the raw memory of a record, which must therefore be trivially copyable. A smaller size
// cuts the tail off, as Chat does to send just the used part of the text; a larger one pads with
// zeros.
template <typename T>
std::vector<BYTE> Bytes(const T& record, std::size_t size = sizeof(T)) {
  std::vector<BYTE> out(size, 0);
  std::memcpy(out.data(), &record, size < sizeof(T) ? size : sizeof(T));
  return out;
}

// Without a table and chair the user stands in the room. The name is copied unchecked and must fit
// szUserName with its terminator.
inline tagUserData User(DWORD id, const char* name, WORD table = INVALID_TABLE, WORD chair = INVALID_CHAIR,
                        BYTE status = PLAYER_IN_ROOM) {
  tagUserData u = EmptyUserData();
  u.dwAccountNo = id;
  std::strcpy(u.szUserName, name);
  u.wTableNo = table;
  u.wSeatNo = chair;
  u.cbState = status;
  return u;
}

inline std::vector<BYTE> Arrival(const tagUserData& user) {
  std::vector<BYTE> out(4096);
  // The encoder writes into the oversized buffer and returns the length used, to which the vector
  // is then cut. The capacity argument is taken before the resize.
  out.resize(EncodeArrival(user, enArrivalForm::Server, out.data(), WORD(out.size())));
  return out;
}

inline std::vector<BYTE> Status(DWORD id, WORD table, WORD chair, BYTE status) {
  tagStatusUpdate s{};
  s.dwUserID = id;
  s.wTableNo = table;
  s.wSeatNo = chair;
  s.cbState = status;
  return Bytes(s);
}

inline std::vector<BYTE> Config(WORD tables, WORD chairs, BYTE hide = 0, WORD type = 1) {
  tagRoomConfig c{};
  c.wTableCount = tables;
  c.wChairCount = chairs;
  // A fixed, recognisable value that a test can look for through GetConfigValue.
  c.dwConfigValue = 0xC0FFEE;
  c.wServerType = type;
  c.cbHideUserInfo = hide;
  return Bytes(c);
}

// The stated length counts the terminator, and lengthDelta makes it disagree with the bytes really
// sent: "hi" with a delta of 5 claims 8 while the body carries 3 text bytes.
inline std::vector<BYTE> Chat(DWORD sender, DWORD target, const char* text, int lengthDelta = 0) {
  tagChatLine line{};
  const std::size_t n = std::strlen(text) + 1;
  line.wTextLen = WORD(n + lengthDelta);
  line.crColor = 0xFF;
  line.dwSenderID = sender;
  line.dwTargetID = target;
  std::memcpy(line.szText, text, n);
  return Bytes(line, RS_CHAT_HEAD + n);
}

// A room with its ports, brought to a given status by the server's own messages.
class CRoomHarness {
 public:
  explicit CRoomHarness(tagRoomOptions options = {})
      : room_({&server, &view, &chat, &client, &clock, nullptr}, Identity(), options, pool) {}

  bool Feed(WORD main, WORD sub, const std::vector<BYTE>& body) {
    // An empty vector may still return a non-null pointer, so null is passed explicitly. The size
    // is a WORD, so a body above 65535 bytes would wrap.
    return room_.OnSocketRead(main, sub, body.empty() ? nullptr : body.data(), WORD(body.size()));
  }

  // Connected, logged on, configured and served with `tables` x `chairs`.
  void Serve(WORD tables = 4, WORD chairs = 4, BYTE hide = 0) {
    // The order matters: each step moves the room's status on, and the table grid is ready only
    // after the logon finish. The results of Feed are dropped here, so a test that doubts a step
    // checks the status itself.
    room_.ConnectGameServer();
    room_.OnSocketLink(0);
    Feed(RS_GROUP_LOGON, RS_LOGON_GRANT, {});
    Feed(RS_GROUP_CONFIG, RS_ROOM_CONFIG, Config(tables, chairs, hide));
    Feed(RS_GROUP_CONFIG, RS_CONFIG_FINISH, {});
    Feed(RS_GROUP_LOGON, RS_LOGON_FINISH, {});
  }

  bool Arrive(const tagUserData& user) { return Feed(RS_GROUP_USER, RS_USER_COME, Arrival(user)); }
  bool Move(DWORD id, WORD table, WORD chair, BYTE status) {
    return Feed(RS_GROUP_USER, RS_USER_STATUS, Status(id, table, chair, status));
  }
  // Returns null once the user has left, so look the user up again after a move instead of keeping
  // the pointer.
  IUserEntry* Find(DWORD id) { return room_.GetRoster().SearchUserByUserID(id); }

  // The pool and the fakes are declared before room_, so they exist when the room receives their
  // addresses and are destroyed after it.
  CUserPool pool;
  CFakeServer server;
  CFakeView view;
  CFakeChat chat;
  CFakeClient client;
  CFakeClock clock;

 private:
  CRoomModel room_;

 public:
  CRoomModel& room = room_;
};
