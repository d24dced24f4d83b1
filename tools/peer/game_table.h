// The peer's game-server framework: one table of N chairs and the game module that plays it.
// The table knows who is there (players seated by the room service, watchers of a chair; a
// chair no client holds is the module's automatic player), answers the frame's own messages
// (main 101: scene request, ready, look-on permission, table chat), runs the module's timers
// on the time the room gives it, starts a game once every chair is ready, and carries the
// module's main-100 messages to every user of the table, with a body of its own per receiver
// when the game hides cards. No sockets and no clock of its own: native tests drive it whole.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "wire/types.h"

namespace peer {

constexpr WORD kNoChair = 0xFFFF;

// A user of the table as the module sees it: a player in its chair or a watcher of one.
struct tagTableViewer {
  DWORD userId = 0;
  WORD chair = kNoChair;  // the chair played or watched
  bool watcher = false;
  bool sees = false;      // a watcher whose player lets watchers see the hand
};

// What a table asks of the room that holds it.
struct ITableHost {
  virtual ~ITableHost() = default;
  // One message on one user's connection.
  virtual void SendToUser(DWORD userId, WORD main, WORD sub, const void* body, WORD size) = 0;
  virtual void OnTablePlaying(WORD table, bool playing) = 0;
  virtual void OnUserReady(WORD table, DWORD userId) = 0;
  // A game's result, one score per chair.
  virtual void OnGameScores(WORD table, const std::vector<LONG>& scores) = 0;
};

class CGameTable;

// One game's server rules. The table calls it; it answers through the table.
class IGameModule {
 public:
  virtual ~IGameModule() = default;
  // The frame's game status byte: 0 free, 100 and above playing.
  virtual BYTE GameStatus() const = 0;
  // The scene of the moment as this user may see it.
  virtual std::vector<BYTE> Scene(const tagTableViewer& viewer) const = 0;
  // Every chair is ready: a new game.
  virtual void StartGame() = 0;
  // A game message of the player in `chair`; false refuses it (the module changed nothing).
  virtual bool OnGameMessage(WORD chair, WORD sub, const BYTE* body, WORD size) = 0;
  virtual void OnTimer(unsigned id) = 0;
  // A chair changed hands: a client took it or left it to the automatic player.
  virtual void OnSeatChanged(WORD chair) { (void)chair; }
};

class CGameTable {
 public:
  CGameTable(WORD tableNo, WORD chairs, ITableHost& host);
  CGameTable(const CGameTable&) = delete;
  CGameTable& operator=(const CGameTable&) = delete;

  void SetModule(std::unique_ptr<IGameModule> module) { module_ = std::move(module); }
  IGameModule* Module() const { return module_.get(); }
  // Time from the room (milliseconds, any origin); the first call sets the table's clock.
  void Advance(std::uint64_t nowMs);
  // How long a table with a player in it waits after the last ready, and one with automatic
  // players only (while somebody watches, or while its chairs are all occupied) waits between
  // games.
  void SetStartDelays(unsigned withPlayerMs, unsigned automaticMs) {
    startDelayPlayer_ = withPlayerMs;
    startDelayAutomatic_ = automaticMs;
  }

  // ---- seats, as the room service grants them ----
  // False when the chair is out of range or held.
  bool SitDown(DWORD userId, WORD chair);
  bool LookOn(DWORD userId, WORD chair);
  // The user leaves its chair or stops watching; nothing when it is not at the table.
  void Leave(DWORD userId);
  // A user without a connection sits in the chair (the room's configured users): the chair is
  // the automatic player's, and a table whose every chair is so occupied plays on its own.
  void SetOccupied(WORD chair, bool occupied);

  // ---- messages of the table's users ----
  // Main 101. False when the message is refused (wrong size, not at the table).
  bool OnFrameMessage(DWORD userId, WORD sub, const BYTE* body, WORD size);
  // Main 100; a watcher's game messages are refused.
  bool OnGameMessage(DWORD userId, WORD sub, const BYTE* body, WORD size);

  // ---- for the module ----
  WORD TableNo() const { return tableNo_; }
  WORD Chairs() const { return chairs_; }
  std::uint64_t Now() const { return now_; }
  // A client holds the chair (else the automatic player plays it).
  bool IsHeld(WORD chair) const;
  DWORD HolderOf(WORD chair) const;
  const std::vector<tagTableViewer>& Viewers() const { return viewers_; }
  const tagTableViewer* ViewerOf(DWORD userId) const;
  bool IsReady(WORD chair) const;
  // The player of the chair stays for the next game, as by the frame's ready (a game's own
  // continue request); false when nobody holds the chair or a game runs.
  bool MarkReady(WORD chair);
  // One game message to every user; `body` builds each receiver's own.
  void SendGame(WORD sub, const std::function<std::vector<BYTE>(const tagTableViewer&)>& body);
  void SendGameAll(WORD sub, const void* body, WORD size);
  void SendGameTo(DWORD userId, WORD sub, const void* body, WORD size);
  // The game option and the scene of the moment to one user, as on entry.
  void SendScene(DWORD userId);
  // A line in the frame's message area of one user.
  void SendNotice(DWORD userId, const std::string& text);
  // The module's timers: one deadline per id; setting an id again moves it.
  void SetTimer(unsigned id, unsigned ms);
  void KillTimer(unsigned id);
  bool HasTimer(unsigned id) const { return timers_.count(id) != 0; }
  // The game ended with these scores (one per chair): the room shows the table free again and
  // the players must say ready for the next one.
  void GameEnded(const std::vector<LONG>& scores);
  bool Playing() const { return playing_; }

 private:
  static constexpr unsigned kStartTimer = 0xFFFFFFFFu;

  tagTableViewer* FindViewer(DWORD userId);
  void CheckStart();
  // Somebody is there to play for: a user at the table, or a configured user in every chair.
  bool Attended() const;
  void FireTimer(unsigned id);

  WORD tableNo_;
  WORD chairs_;
  ITableHost& host_;
  std::unique_ptr<IGameModule> module_;
  std::vector<tagTableViewer> viewers_;
  std::vector<bool> ready_;
  std::vector<bool> allowLookon_;  // per chair: the player lets watchers see its hand
  std::vector<bool> occupied_;
  bool playing_ = false;
  std::uint64_t now_ = 0;
  bool clockSet_ = false;
  unsigned startDelayPlayer_ = 500;
  unsigned startDelayAutomatic_ = 4000;
  // id -> (deadline, order set): equal deadlines fire in the order they were set.
  std::map<unsigned, std::pair<std::uint64_t, std::uint64_t>> timers_;
  std::uint64_t timerOrder_ = 0;
};

}  // namespace peer
