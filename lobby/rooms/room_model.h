// One game room of the lobby as a model: its status from connecting to closed, the users
// (roster), the tables (grid model), the own seat and the seat request waiting for an answer,
// the room-server messages and what each does, the seat checks and requests and room chat. Game
// messages go to the game client's channel, which also holds them while the client starts. Everything reaches the outside
// through ports; the room window implements them.
#pragma once

#include <vector>

#include "lobby/rooms/game_client_port.h"
#include "lobby/rooms/room_admin.h"
#include "lobby/rooms/room_gifts.h"
#include "lobby/rooms/room_records.h"
#include "lobby/rooms/seat_rules.h"
#include "lobby/rooms/user_menu.h"
#include "lobby/tables/table_grid.h"
#include "lobby/users/user_roster.h"

enum enRoomStatus {
  ROOM_STATUS_NONE = 0,
  ROOM_STATUS_CONNECTING = 1,
  ROOM_STATUS_LINKED = 2,
  ROOM_STATUS_LOGGED_ON = 3,
  ROOM_STATUS_CONFIGURED = 4,
  ROOM_STATUS_SERVING = 5,
  ROOM_STATUS_CLOSED = 6,
};

// Why the link went: 1 the lobby closed it; 2 and 3 the network; others a broken stream.
enum : BYTE { RS_SHUT_BY_LOBBY = 1, RS_SHUT_NETWORK = 2, RS_SHUT_TIMEOUT = 3 };

// The room connection.
struct IRoomServerPort {
  virtual ~IRoomServerPort() = default;
  // True when the attempt has started.
  virtual bool Connect(DWORD address, WORD port) = 0;
  virtual bool Send(WORD main, WORD sub, const void* body, WORD size) = 0;
  virtual void Close() = 0;
};

// The room's chat output. Every text is plain text from outside (users, the server): the window
// inserts it as text, never as rich text, so nothing in it is read as markup.
struct IRoomChatPort {
  virtual ~IRoomChatPort() = default;
  virtual void SystemLine(const char* text) = 0;
  virtual void NoticeLine(const char* text, COLORREF color, bool endLine) = 0;
  virtual void ChatLine(const char* sender, const char* text, COLORREF color) = 0;
  virtual void DirectedChatLine(const char* sender, const char* target, const char* text, COLORREF color,
                                IUserEntry* targetUser) = 0;
  // A picture of the skin inside the current line (ROOM_PICTURE_BUGLE, RoomGiftPicture); one
  // that cannot be loaded is left out.
  virtual void InsertPicture(int picture) = 0;
};

// The room window, the main frame and the services the room calls.
struct IRoomViewPort {
  virtual ~IRoomViewPort() = default;
  // Message box, information icon, the server name as caption.
  virtual void ShowMessage(const char* text) = 0;
  // Yes/no question; true for yes.
  virtual bool AskYesNo(const char* text) = 0;
  // The locked-table password dialog; false (or an empty buffer) when cancelled.
  virtual bool AskTablePassword(char* buffer, WORD size) = 0;
  virtual void HideWaitWindow() = 0;
  virtual void ShowRoomWindow() = 0;
  virtual void ActivateRoom() = 0;
  // The main frame closes this room.
  virtual void CloseRoom() = 0;
  virtual void RepaintTitle() = 0;
  virtual void SetServerUserCount(int count) = 0;
  virtual void SetKindOnlineCount(WORD kindId, DWORD online) = 0;
  virtual void SetOnlineTotal(DWORD online) = 0;
  // Queues the download of the room's game client.
  virtual void DownloadGameClient() = 0;
  virtual void SetOwnMemberOrder(BYTE order) = 0;
  virtual void SetListColumns(const tagListColumn* columns, WORD count) = 0;
  // The configuration is complete: the rank titles learn the kind's folder and the server type.
  virtual void OnConfigFinish(const char* folder, WORD serverType) = 0;
  // The table skin of the kind's folder; false when its resources cannot be loaded.
  virtual bool LoadTableSkin(const char* folder, tagTableGeometry* geometry) = 0;
  virtual void OnUserAdded(IUserEntry* user) = 0;
  virtual void OnUserUpdated(IUserEntry* user) = 0;
  virtual void OnUserDeleted(IUserEntry* user) = 0;
  virtual void OnChatTargetChanged(DWORD userId, const char* name) = 0;
  // A custom face the lobby does not have yet is fetched.
  virtual bool HasCustomFace(DWORD userId, DWORD version) = 0;
  virtual void FetchCustomFace(DWORD userId, DWORD version) = 0;
  // Relation kept by the friends directory: RELATION_NONE, _FRIEND or _DETESTED.
  virtual BYTE GetRelation(DWORD userId) = 0;
  // Draws the flash of a chair (or of a table, chair TG_NONE).
  virtual void FlashChair(WORD table, WORD chair) = 0;
  // A checked whisper for the whisper window of `peerId`: the sender, or the target when the line
  // is the own one echoed by the server.
  virtual void OnWhisper(const tagChatLine& line, DWORD peerId, bool own) = 0;
  // A right click on a seated chair: the user menu about that user, at the cursor.
  virtual void OpenUserMenu(DWORD userId) = 0;
  // A friend or detest choice for the friends directory (add or update).
  virtual void StoreRelation(const tagRelationRecord& record) = 0;
  // A record of the room's gift or prop table for the prop bar (its index from outside: the bar
  // keeps only what fits).
  virtual void OnGiftRecord(const tagFlowerInfo& record) = 0;
  virtual void OnPropRecord(const tagPropertyInfo& record) = 0;
  // The bugle's sound, played without waiting; nothing without it.
  virtual void PlayBugleSound() = 0;
};

// Time and chance.
struct IRoomClockPort {
  virtual ~IRoomClockPort() = default;
  virtual DWORD GetTickCount() = 0;
  virtual int Random() = 0;
};

// What the room knows of itself before it connects.
struct tagRoomIdentity {
  DWORD dwUserID;
  char szPasswordDigest[LS_DIGEST_LEN];
  tagMachineSerial serial;
  DWORD dwServerAddr;
  WORD wServerPort;
  WORD wKindID;
  WORD wServerID;
  char szKindName[32];
  char szServerName[32];
  char szProgram[32];  // the kind's client program file name
};

struct tagRoomOptions {
  BYTE cbShowInOutMessage;
  BYTE cbInviteMode;  // 2 friends only, 3 nobody
  COLORREF crChat;    // own chat colour
  COLORREF crName;    // names in chat lines
  COLORREF crSysHead; // the head of system lines
  COLORREF crSysText; // the text of system lines
  tagSeatRuleSettings rules;
};

enum class enChatSend { Sent, Empty, TooSoon, NotServing };
enum class enWhisperSend { Sent, Empty, NotServing, PeerGone, Illegal };
enum class enGiftSend { Sent, NotServing, PeerGone, Self, Invalid };
enum class enBugleSend { Sent, Empty, NotServing, Illegal };
// What the room window does after a user menu command the model has handled.
enum class enUserMenuAction {
  None,
  OpenWhisper,  // the whisper window of the menu target
  CopyName,     // the target's name to the clipboard and the chat input
  FocusChatInput,
  OpenRightsDialog,
  OpenSystemMessageDialog,
  OpenRoomOptionsDialog,
  OpenWarningDialog,
};

// Texts the room shows.
extern const char* const RS_TEXT_LINK_FAILED;
extern const char* const RS_TEXT_NETWORK_LOST;
extern const char* const RS_TEXT_STREAM_BROKEN;
extern const char* const RS_TEXT_RESOURCES_MISSING;
extern const char* const RS_TEXT_PENDING;
extern const char* const RS_TEXT_PLAYING_NO_MOVE;
extern const char* const RS_TEXT_PLAYING_NO_AUTO;
extern const char* const RS_TEXT_NO_TABLE_FOUND;
extern const char* const RS_TEXT_LINK_GONE_LEAVE;
extern const char* const RS_TEXT_TABLE_FULL;
extern const char* const RS_TEXT_CONFIRM_LEAVE;
extern const char* const RS_TEXT_WHISPER_PEER_GONE;
extern const char* const RS_TEXT_WHISPER_ILLEGAL;
extern const char* const RS_TEXT_WHISPER_FAILED;
extern const char* const RS_TEXT_MENU_USER_GONE;
extern const char* const RS_TEXT_INVITE_SENT;

class CRoomModel : public IRoomAdminPort {
 public:
  static constexpr DWORD kChatInterval = 1200;

  struct tagPorts {
    IRoomServerPort* server;
    IRoomViewPort* view;
    IRoomChatPort* chat;
    IGameClientPort* client;
    IRoomClockPort* clock;
    ITableGridView* gridView;
  };

  CRoomModel(const tagPorts& ports, const tagRoomIdentity& identity, const tagRoomOptions& options,
             CUserPool& pool = CUserPool::Shared());
  CRoomModel(const CRoomModel&) = delete;
  CRoomModel& operator=(const CRoomModel&) = delete;
  ~CRoomModel() override;

  // ---- Link and messages ----
  bool ConnectGameServer();
  void OnSocketLink(int error);
  void OnSocketShut(BYTE reason);
  // False reports a malformed message (the connection drops the stream).
  bool OnSocketRead(WORD main, WORD sub, const void* body, WORD size);

  // ---- Seats ----
  bool CanSitAt(WORD table, WORD chair, bool lookOn, bool interactive);
  bool RequestSitDown(WORD table, WORD chair);
  bool RequestLookOn(WORD table, WORD chair);
  void SendSitRequest(WORD table, WORD chair, const char* password);
  void SendWatchRequest(WORD table, WORD chair, const char* password);
  void SendStandRequest();
  void SendSeatRules();
  void ResendSeatRules();
  struct tagSeatSearch {
    bool oneFree;
    bool twoFree;
    bool wholeFree;
    bool partFree;
    bool skipLocked;
    WORD startTable;
    WORD foundTable;
    WORD foundChair;
  };
  bool FindFreeSeat(tagSeatSearch* search);
  void OnAutoSeat();
  void OnTableLeftHit(WORD table, WORD chair);
  void OnTableRightHit(WORD table, WORD chair);
  void SetOptions(const tagRoomOptions& options) { options_ = options; }

  // ---- Chat and leaving ----
  enChatSend SendChatLine(const char* text);
  void SetChatTarget(IUserEntry* user);
  // A whisper to `peerId` in the own chat colour; the window shows the line when the server echoes
  // it, and the text of a refusal (RS_TEXT_WHISPER_*) otherwise.
  enWhisperSend SendWhisper(DWORD peerId, const char* text);
  // A gift of the prop bar to another user of the room; the server announces it to the room.
  enGiftSend SendGift(DWORD receiverId, WORD giftIndex, WORD count);
  // A bugle line in the own chat colour, heard in every room of the service.
  enBugleSend SendBugle(const char* text);
  LONG GetGiftCharm(WORD giftIndex) const { return charms_.CharmOf(giftIndex); }

  // ---- The user menu ----
  // The entries for a user of the room, who becomes the menu target; empty (and a notice shown)
  // when the user has left, and empty before the room serves.
  std::vector<tagUserMenuItem> BuildMenuFor(DWORD userId);
  // A chosen entry, on the menu target as it is now: nothing when the target has left.
  enUserMenuAction OnUserMenuCommand(WORD command);
  DWORD GetMenuTarget() const { return menuTarget_; }

  // ---- Administration (IRoomAdminPort) ----
  DWORD OwnMasterBits() const override;
  bool FindRoomUser(DWORD userId, tagUserData* out) override;
  enAdminSend SendWarning(DWORD target, const char* text) override;
  enAdminSend SendSystemMessage(bool toGame, bool toRoom, const char* text) override;
  enAdminSend SendUserRights(DWORD target, const tagRightBoxes& checked) override;
  enAdminSend SendRoomOption(WORD button) override;
  bool ConfirmLeaveRoom();
  // "[ kind ] - [ server ] （n 人）"
  void FormatTitle(char* out, std::size_t size) const;

  // ---- State ----
  int GetStatus() const { return status_; }
  IUserEntry* GetOwnUser() const { return own_; }
  CUserRoster& GetRoster() { return roster_; }
  CTableGrid& GetGrid() { return grid_; }
  WORD GetServerType() const { return serverType_; }
  DWORD GetConfigValue() const { return configValue_; }
  BYTE GetHideUserInfo() const { return hide_; }
  WORD GetPendingTable() const { return pendingTable_; }
  WORD GetPendingChair() const { return pendingChair_; }
  WORD GetLastAutoTable() const { return lastAutoTable_; }
  DWORD GetChatTarget() const { return chatTarget_; }
  WORD GetColumnCount() const { return columnCount_; }
  const tagListColumn* GetColumns() const { return columns_; }
  const tagRoomIdentity& GetIdentity() const { return identity_; }

 private:
  class CRosterSink : public IUserRosterEvents {
   public:
    explicit CRosterSink(CRoomModel& room) : room_(room) {}
    void COMPONENT_CALL Release() override {}
    void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) override;
    void COMPONENT_CALL OnRosterUserAdded(IUserEntry* user) override;
    void COMPONENT_CALL OnRosterUserUpdated(IUserEntry* user) override;
    void COMPONENT_CALL OnRosterUserDeleted(IUserEntry* user) override;

   private:
    CRoomModel& room_;
  };
  class CGridSink : public ITableGridSink {
   public:
    explicit CGridSink(CRoomModel& room) : room_(room) {}
    void OnTableLeftHit(WORD table, WORD chair) override { room_.OnTableLeftHit(table, chair); }
    void OnTableRightHit(WORD table, WORD chair) override { room_.OnTableRightHit(table, chair); }
    void OnTableDoubleHit(WORD, WORD) override {}

   private:
    CRoomModel& room_;
  };

  bool OnLogonMessage(WORD sub, const BYTE* body, WORD size);
  bool OnUserMessage(WORD sub, const BYTE* body, WORD size);
  bool OnConfigMessage(WORD sub, const BYTE* body, WORD size);
  bool OnTableMessage(WORD sub, const BYTE* body, WORD size);
  bool OnSystemMessage(WORD sub, const BYTE* body, WORD size);
  bool OnOnlineMessage(WORD sub, const BYTE* body, WORD size);
  bool OnGameGroupMessage(WORD main, WORD sub, const BYTE* body, WORD size);
  bool OnPropertyMessage(WORD sub, const BYTE* body, WORD size);
  bool OnGiftSent(const BYTE* body, WORD size);
  bool OnBugleLine(const BYTE* body, WORD size);

  // Sitting down and looking on: one road, apart from the request and the chair shown at once.
  bool RequestSeat(WORD table, WORD chair, bool lookOn);
  void SendSeatRequest(WORD sub, WORD table, WORD chair, const char* password);

  bool OnUserCome(const BYTE* body, WORD size);
  bool OnUserStatus(const BYTE* body, WORD size);
  bool OnUserScore(const BYTE* body, WORD size);
  bool OnRequestFailure(const BYTE* body, WORD size);
  bool OnUserRight(const BYTE* body, WORD size);
  bool OnMemberOrder(const BYTE* body, WORD size);
  bool OnUserChat(const BYTE* body, WORD size);
  bool OnUserWhisper(const BYTE* body, WORD size);
  bool OnUserInvite(const BYTE* body, WORD size);
  bool OnRoomConfig(const BYTE* body, WORD size);

  void OnUserDeleted(IUserEntry* user);
  void SendRoomLogon();
  bool OwnHasTable() const;
  WORD OwnTable() const;
  bool OwnPlaying() const;
  bool OwnIsMaster() const;
  void ShowFormatted(const char* format, const char* name);
  bool ResourceFailure();

  tagPorts ports_;
  tagRoomIdentity identity_;
  tagRoomOptions options_;
  CRosterSink rosterSink_;
  CGridSink gridSink_;
  CUserRoster roster_;
  CTableGrid grid_;
  int status_ = ROOM_STATUS_NONE;
  IUserEntry* own_ = nullptr;
  WORD serverType_ = 0;
  DWORD configValue_ = 0;
  BYTE hide_ = 0;
  char folder_[32] = {};
  WORD pendingTable_ = INVALID_TABLE;
  WORD pendingChair_ = INVALID_CHAIR;
  WORD lastAutoTable_ = INVALID_TABLE;
  DWORD chatTarget_ = 0;
  DWORD menuTarget_ = 0;
  char chatTargetName_[32] = {};
  DWORD lastChatTick_ = 0;
  bool chatSentOnce_ = false;
  char entryPassword_[RS_PASSWORD_LEN] = {};
  WORD columnCount_ = 0;
  tagListColumn columns_[RS_COLUMNS_KEPT] = {};
  CGiftCharms charms_;
};
