// The lobby's side of the channel to a room's game client: starting, serving again and stopping
// the client process, the burst after the client's hello, the queue of game messages that come
// while the client starts, and the checks on everything the client sends. It runs on the window
// thread over two ports; the window layer turns them into processes, windows and WM_COPYDATA.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "lobby/rooms/game_client_port.h"
#include "lobby/users/user_roster.h"
#include "wire/channel.h"

// The started client: handles are the host's (kept opaque here), ids are the system's.
struct tagClientProcess {
  std::uintptr_t hProcess;
  std::uintptr_t hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};

// Windows and processes, as the window layer does them. Window handles are the 32-bit values
// of the rendezvous block.
struct IClientHostPort {
  virtual ~IClientHostPort() = default;
  // One channel message; the result is not needed (a client that is gone simply misses it).
  virtual void SendToWindow(DWORD to, DWORD from, WORD main, WORD sub, const void* body, WORD size) = 0;
  // The id of the process that owns the window, 0 for no window.
  virtual DWORD GetWindowProcessId(DWORD wnd) = 0;
  virtual void ShowWindow(DWORD wnd, bool show) = 0;
  virtual void BringToFront(DWORD wnd) = 0;
  // Starts `program` (a bare file name in the lobby's folder) with `commandLine` as its whole
  // command line; false (process untouched) on failure.
  virtual bool StartProcess(const char* program, const char* commandLine, tagClientProcess* process) = 0;
  virtual bool IsProcessRunning(std::uintptr_t hProcess) = 0;
  // Waits up to `ms` for the process to end while still answering messages sent to the lobby's
  // windows (the client may talk while it closes); true when it ended.
  virtual bool WaitProcessEnd(std::uintptr_t hProcess, DWORD ms) = 0;
  virtual void TerminateProcess(std::uintptr_t hProcess) = 0;
  // Closes both handles of a started process.
  virtual void CloseProcess(const tagClientProcess& process) = 0;
};

// The room's link to its server and its seat requests.
struct IRoomLinkPort {
  virtual ~IRoomLinkPort() = default;
  virtual void SendToServer(WORD main, WORD sub, const void* body, WORD size) = 0;
  // A seat asked for as if the user had clicked it, with the room's own checks.
  virtual void RequestSitDown(WORD table, WORD chair) = 0;
};

// What a room knows of itself that the client is told.
struct tagClientRoomInfo {
  char szProgram[32];  // client program file name from the server list
  WORD wKindID;
  WORD wServerID;
  WORD wServerType;
  WORD wChairCount;
  BYTE cbHideUserInfo;
  DWORD dwRoomConfig;
  char szKindName[32];
  char szServerName[32];
};

// Room-server commands the channel sends for a client that leaves.
constexpr WORD CH_RS_MAIN_USER = 2;
constexpr WORD CH_RS_STAND_UP = 3;
constexpr WORD CH_RS_LEAVE_GAME = 4;

// What became of a game message for the client.
enum class enRelayResult {
  Relayed,  // sent to the client
  Queued,   // kept for the client that is starting
  Dropped,  // nobody to give it to; not an error of the stream
  Refused,  // not a game group, or larger than a body may be
};

enum enLaunchResult { LAUNCH_FAILED = 0, LAUNCH_STARTED = 1, LAUNCH_SERVED = 2 };

// Rendezvous block name from the server's address and port, the time and a random number
// below 100. Returns false when it does not fit `size`.
bool FormatBridgeToken(char* out, std::size_t size, DWORD serverAddress, WORD serverPort, long now, int random);

// The client's command line, false when the program is not a bare file name or it does not fit.
bool FormatClientCommandLine(char* out, std::size_t size, const char* program, const char* token, WORD serverType,
                             BYTE hideUserInfo);

// A fresh block: zeroed, its size, the lobby's frame and the room window.
void PrepareBridgeBlock(bridge::tagBridgeShared* block, DWORD lobbyWnd, DWORD roomWnd);

class CGameClientChannel : public IGameClientPort {
 public:
  // Messages kept while the client starts; more than this and later ones are dropped.
  static constexpr std::size_t kQueueLimit = 2u * 1024u * 1024u;

  CGameClientChannel(IClientHostPort& host, IRoomLinkPort& link, IUserRoster& roster);
  CGameClientChannel(const CGameClientChannel&) = delete;
  CGameClientChannel& operator=(const CGameClientChannel&) = delete;

  // The room's block (mapped by the window layer, held by the room) and its name. Also empties
  // the prop and gift tables: a room set-up starts them afresh.
  void Attach(bridge::tagBridgeShared* block, const char* token);
  void Detach();
  void SetOwnUserID(DWORD userId) { ownUserId_ = userId; }
  void SetRoomInfo(const tagClientRoomInfo& info) { room_ = info; }

  // An enLaunchResult.
  int LaunchGameClient() override;
  void StopGameClient() override;
  // The boss key: 1 hides the client's frame, anything else shows it.
  void ToggleClientWindow(BYTE hide);

  // A channel message from a window; false refuses it.
  bool OnClientMessage(WORD main, WORD sub, const void* body, WORD size, DWORD sender);
  // A message of the room server's game groups (100, 101, 102, 200) for the client.
  enRelayResult OnGameGroupMessage(WORD main, WORD sub, const void* body, WORD size);
  // The own user's seat after a status message: queued messages of another seat are dropped.
  void OnOwnSeat(WORD table, WORD chair) override;

  // The room's side (IGameClientPort).
  bool OnGameMessage(WORD main, WORD sub, const void* body, WORD size) override {
    return OnGameGroupMessage(main, sub, body, size) != enRelayResult::Refused;
  }
  void SendUser(IUserEntry* user) override { SendClientUser(user); }
  void SendUserState(DWORD userId, WORD table, BYTE status) override { SendClientUserState(userId, table, status); }
  void SendUserScore(const bridge::tagScoreUpdate& score) override;
  void SendTablePlaying(bool playing) override;
  void SendMemberOrder(DWORD userId, BYTE order) override;

  // Room-page operations.
  void SendToGameClient(WORD main, WORD sub, const void* body = nullptr, WORD size = 0);
  void SendClientServerInfo();
  void SendClientUser(IUserEntry* user);
  bool SendClientTableUsers();
  void SendClientUserState(DWORD userId, WORD table, BYTE status);

  // The room's prop and gift tables as the server sends them; a body that is not whole records
  // is ignored.
  void AppendPropTable(const void* body, WORD size);
  void AppendGiftTable(const void* body, WORD size);
  void ClearTables();

  DWORD GetClientWindow() const { return clientWnd_; }
  bool HasClientProcess() const { return process_.hProcess != 0; }
  bool IsQueueMarked() const { return markTable_ != INVALID_TABLE; }
  std::size_t GetQueuedCount() const { return queue_.size(); }

 private:
  IUserEntry* OwnUser() const;
  DWORD RoomWindow() const { return block_ != nullptr ? block_->dwRoomWnd : 0; }
  DWORD BlockClientWindow() const { return block_ != nullptr ? block_->dwClientWnd : 0; }
  // The block's client window when it belongs to the process that was started, else 0.
  DWORD OwnedBlockWindow();
  bool AcceptHello(DWORD sender);
  void SendBurst(bool withQueueAndTables);
  void SendTable(WORD sub, const std::vector<BYTE>& records, WORD recordSize, WORD perMessage);
  void SendRelayDown(WORD main, WORD sub, const void* body, WORD size);
  void ForgetClient();
  void ClearQueue();

  IClientHostPort& host_;
  IRoomLinkPort& link_;
  IUserRoster& roster_;
  bridge::tagBridgeShared* block_ = nullptr;
  char token_[bridge::BR_TOKEN_MAX + 1] = {};
  DWORD ownUserId_ = 0;
  tagClientRoomInfo room_ = {};
  tagClientProcess process_ = {};
  DWORD clientWnd_ = 0;
  bool stopping_ = false;

  std::deque<std::vector<BYTE>> queue_;
  std::size_t queueBytes_ = 0;
  WORD markTable_ = INVALID_TABLE;
  WORD markChair_ = INVALID_CHAIR;

  std::vector<BYTE> props_;
  std::vector<BYTE> gifts_;
};
