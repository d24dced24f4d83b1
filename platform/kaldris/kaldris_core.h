// The game client's side of the channel to the lobby: finding the room through the rendezvous
// block, the hello, the lobby's burst (room, users, end of burst), the game messages carried
// both ways, the table's users by chair and their view seats, look-on and the game clock. The
// window layer feeds it channel messages and seconds and turns its requests into Windows calls;
// the client kernel sees it through IKaldrisCoreEvents and the game through IKaldrisGame.
#pragma once

#include <vector>

#include "platform/kaldris/command_line.h"
#include "platform/kaldris/game_clock.h"
#include "platform/kaldris/game_frame.h"
#include "wire/channel.h"
#include "wire/frame_messages.h"

// What the frame needs from the window layer.
struct IKaldrisHost {
  virtual ~IKaldrisHost() = default;
  // The block named by the command line, mapped for reading and writing; null when there is none.
  virtual bridge::tagBridgeShared* OpenBridgeBlock(const char* token) = 0;
  virtual void SendToWindow(DWORD to, DWORD from, WORD main, WORD sub, const void* body, WORD size) = 0;
  // The lobby asked the client to close: close the frame at once, without asking the player.
  virtual void CloseFrame() = 0;
  // Seats, names, marks or the clock changed.
  virtual void UpdateView() = 0;
};

// The game's side: the dialog's slots and the user events.
struct IKaldrisCoreEvents {
  virtual ~IKaldrisCoreEvents() = default;
  virtual void ResetGameState() = 0;
  // Every user left the table (a new table is being learnt).
  virtual void ClearSeats() = 0;
  // Once a second for the running clock, down to 0; false ends the clock.
  virtual bool OnGameClock(WORD chair, unsigned secondsLeft, unsigned id) = 0;
  // The watched player changed what watchers may see.
  virtual void OnLookonToggled() = 0;
  // A game message (main 100); false when it is malformed.
  virtual bool OnSubMessage(WORD sub, const void* data, WORD size) = 0;
  // The table's state on entry; false when it is malformed.
  virtual bool OnSceneMessage(BYTE status, bool lookon, const void* data, WORD size) = 0;
  virtual void OnUserEnter(const tagUserData& user, WORD chair, bool lookon) = 0;
  virtual void OnUserLeave(const tagUserData& user, WORD chair, bool lookon) = 0;
  virtual void OnUserScore(const tagUserData& user, WORD chair, bool lookon) = 0;
  virtual void OnUserStatus(const tagUserData& user, WORD chair, bool lookon) = 0;
  // A table chat line; `sender` is null for a user the table does not hold.
  virtual void OnTableChat(const tagUserData* sender, const char* text, COLORREF color) = 0;
  // A line for the frame's message area.
  virtual void OnFrameNotice(const char* text) = 0;
};

struct tagKernelServerInfo {
  WORD wServerType;
  WORD wChairCount;
};

class CKaldrisCore {
 public:
  // Users a table may hold: players and watchers together.
  static constexpr std::size_t kMaxUsers = 512;

  CKaldrisCore(IKaldrisHost& host, IKaldrisCoreEvents& game) : host_(host), game_(game) {}
  CKaldrisCore(const CKaldrisCore&) = delete;
  CKaldrisCore& operator=(const CKaldrisCore&) = delete;

  // Reads the command line, opens the block, writes the frame window into it and says hello to
  // the room. False (nothing sent) when the command line or the block is not right.
  bool StartKernel(const char* commandLine, DWORD frameWnd);
  // A channel message from a window; only the room's window is heard. False refuses it.
  bool OnChannelMessage(DWORD sender, WORD main, WORD sub, const void* body, WORD size);
  // A second of the host's timer.
  void OnSecond();
  // The player closes the client: the lobby is told, unless it asked for the close itself.
  void CloseKernel();

  // Sending. Bodies larger than a game message may be are refused.
  bool SendData(WORD sub, const void* data = nullptr, WORD size = 0);
  bool SendFrameData(WORD sub, const void* data = nullptr, WORD size = 0);
  bool SendRelay(WORD main, WORD sub, const void* data, WORD size);
  bool SendUserReady(const void* data = nullptr, WORD size = 0);
  bool SendTableChat(const char* text, COLORREF color);
  bool SendSeatWish(WORD table, WORD chair);
  // A player's look-on permission, for one watcher or (0) all; kept for all and told the server.
  bool AllowUserLookon(DWORD userId, bool allow);

  // Clocks.
  void SetGameTimer(WORD chair, unsigned id, unsigned seconds);
  void KillGameTimer(unsigned id);
  // Seconds left of the clock shown at a view seat, 0 for none.
  unsigned GetUserTimer(WORD viewSeat) const;

  // Table and seats.
  WORD GetMeChairID() const;
  // The view seat of a chair with the own (or watched) chair fixed: with 4 chairs the own seat
  // is 2, with 3 it is 1, with 2 it is 1. INVALID_CHAIR for a chair that is not at the table.
  WORD SwitchViewChairID(WORD chair) const;
  // The player in a chair (never a watcher), null for none.
  const tagUserData* GetUserData(WORD chair) const;
  const tagUserData* GetUserInfo(WORD viewSeat) const;
  const tagUserData* GetOwnUserData() const;
  const tagUserData* SearchUser(DWORD userId) const;
  std::size_t GetUserCount() const { return users_.size(); }
  const tagUserData& EnumUser(std::size_t index) const { return users_[index]; }

  bool IsLookonMode() const;
  bool IsAllowLookon() const { return allowLookon_; }
  bool IsAllowUserLookon() const { return allowUserLookon_; }
  void SetGameStatus(BYTE status) { gameStatus_ = status; }
  BYTE GetGameStatus() const { return gameStatus_; }
  tagKernelServerInfo GetServerInfo() const;
  const bridge::tagBridgeRoomSetup& GetRoomSetup() const { return setup_; }
  const tagClientCommandLine& GetCommandLine() const { return commandLine_; }
  bool IsStarted() const { return block_ != nullptr; }
  bool HasTable() const { return haveSetup_; }
  bool IsInitDone() const { return initDone_; }
  bool IsClosed() const { return closed_; }
  // Whether a message from `sender` is heard at all: the room's window, to an open kernel.
  bool HearsFrom(DWORD sender) const { return block_ != nullptr && !closed_ && sender == roomWnd_; }

 private:
  bool SendToLobby(WORD main, WORD sub, const void* body, WORD size);
  bool OnRoomSetup(const void* body, WORD size);
  bool OnRosterAdd(const void* body, WORD size);
  bool OnRosterState(const void* body, WORD size);
  bool OnRosterScore(const void* body, WORD size);
  bool OnTablePlay(bool playing);
  bool OnRelayDown(const void* body, WORD size);
  bool OnFrameMessage(WORD sub, const BYTE* body, WORD size);
  int IndexOfUser(DWORD userId) const;
  int IndexOfPlayer(WORD chair) const;
  void RemoveAt(std::size_t index);
  static bool IsWatching(const tagUserData& user) { return user.cbState == PLAYER_WATCHING; }

  IKaldrisHost& host_;
  IKaldrisCoreEvents& game_;
  bridge::tagBridgeShared* block_ = nullptr;
  DWORD frameWnd_ = 0;
  DWORD roomWnd_ = 0;
  tagClientCommandLine commandLine_ = {};
  bridge::tagBridgeRoomSetup setup_ = {};
  bool haveSetup_ = false;
  bool initDone_ = false;
  bool closingByLobby_ = false;
  bool closed_ = false;
  std::vector<tagUserData> users_;
  CGameClock clock_;
  BYTE gameStatus_ = 0;
  bool allowLookon_ = false;
  bool allowUserLookon_ = false;
};
