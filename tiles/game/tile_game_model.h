// The game dialog of Quivane without its window: it takes the kernel's events (server messages,
// the scene on entry, users coming and going, table chat) and the board window's and side panel's
// requests, keeps the prop counts and the sound switches, and drives the board play state. What
// goes to the server passes through ITileGameKernel, what the player must see and hear through
// ITileGameShell and ITileMusic. The Win32 dialog forwards the kernel's sink and its window
// messages to this class and implements the ports.
#pragma once

#include "tiles/core/board_play.h"
#include "tiles/game/tile_protocol.h"
#include "wire/user_records.h"

namespace tiles {

// The client kernel's calls that the dialog makes, in the kernel's own terms.
class ITileGameKernel {
 public:
  virtual ~ITileGameKernel() = default;
  virtual bool IsLookonMode() = 0;
  // The chair count of the server record.
  virtual WORD GetChairCount() = 0;
  virtual const tagUserData* GetOwnUserData() = 0;
  virtual WORD GetMeChairID() = 0;
  virtual const tagUserData* GetUserData(WORD chair) = 0;
  virtual bool SendData(WORD main, WORD sub, const void* data, WORD size) = 0;
  virtual bool SendUserReady(const void* data, WORD size) = 0;
  virtual bool SendTableChat(DWORD reserved, const char* text, COLORREF color) = 0;
  virtual void RoundFinished() = 0;
};

// The dialog's window side: the view, its board window, the side panel, the WAVE players and the
// frame's close.
class ITileGameShell {
 public:
  virtual ~ITileGameShell() = default;
  // Side panel.
  virtual void ShowPropCounts(const LONG (&counts)[TILE_PROP_COUNT]) = 0;
  virtual void EnableStartButton(bool enable) = 0;
  virtual void EnablePracticeButton(bool enable) = 0;
  virtual void AddSystemLine(const char* text) = 0;
  virtual void AddChatLine(const char* name, const char* text, COLORREF color) = 0;
  virtual void PanelAddUser(const tagUserData& user) = 0;
  virtual void PanelRemoveUser(const tagUserData& user) = 0;
  virtual void PanelRefreshUser(const tagUserData& user) = 0;
  // The chat input's text (GBK) and its colour "ChatTX"; cleared after sending.
  virtual const char* ChatInputText() = 0;
  virtual void ClearChatInput() = 0;
  virtual COLORREF ChatColor() = 0;
  // View and board window. A null user clears the seat.
  virtual void SetSeatUser(int position, const tagUserData* user) = 0;
  virtual void UpdateGameView() = 0;
  virtual void RedrawScene() = 0;
  virtual void RedrawMiniBoard(int position) = 0;
  virtual void RedrawMiniCell(int position, tagTilePoint cell) = 0;
  virtual void StartParticleBurst() = 0;
  // One of the WAVE players, TILE_SND_START to TILE_SND_SELECT, from its start.
  virtual void PlayWave(int code) = 0;
  // The forced-quit question; true for Yes.
  virtual bool AskForceQuit(const char* question) = 0;
  // Saves the options and destroys the window. The kernel and its module are let go only after
  // the kernel's call that asked for the close has returned.
  virtual void CloseFrame() = 0;
};

class ITileMusic {
 public:
  virtual ~ITileMusic() = default;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Rewind() = 0;
  virtual void Restart() = 0;
};

class CTileGameModel {
 public:
  CTileGameModel(CTileBoardPlay& play, ITileGameShell& shell, ITileMusic& music);
  CTileGameModel(const CTileGameModel&) = delete;
  CTileGameModel& operator=(const CTileGameModel&) = delete;

  // Set once the kernel has started; without one the client only watches.
  void SetKernel(ITileGameKernel* kernel) { this->kernel = kernel; }

  // ---- Kernel sink ----
  void ClearSeats();
  void OnCloseFrame() { shell.CloseFrame(); }
  bool OnSeatClock(WORD chair, unsigned seconds, unsigned id);
  bool OnGameData(WORD main, WORD sub, const void* data, WORD size);
  bool OnScene(BYTE status, bool lookon, const void* data, WORD size) { return OnSceneMessage(status, lookon, data, size); }
  void OnTalk(const tagUserData* sender, const char* text, COLORREF color);
  // The view position of a chair: the own (or watched) chair is position 2. INVALID_CHAIR when
  // the table has no chair count of 1..4, the own chair is unknown or the chair is not at it.
  WORD SwitchViewChairID(WORD chair) const;
  void OnEventUserEnter(const tagUserData& user, WORD chair, bool lookonUser);
  void OnEventUserLeave(const tagUserData& user, WORD chair, bool lookonUser);
  void OnEventUserScore(const tagUserData& user, WORD chair, bool lookonUser);
  void OnEventUserStatus(const tagUserData& user, WORD chair, bool lookonUser);

  // Server messages. False refuses a malformed message, which changes nothing.
  bool OnSubMessage(WORD sub, const void* data, WORD size);
  bool OnSceneMessage(BYTE status, bool lookon, const void* data, WORD size);

  // ---- Requests from the board window, the view and the side panel ----
  void OnClockTick(int ticks);                 // UM_TILE_CLOCK
  void OnLinkDone(int kind);                   // UM_TILE_LINK_DONE
  void OnCompassUsed();                        // UM_TILE_COMPASS_USED
  void OnReserved();                           // UM_TILE_RESERVED
  void OnRearranged();                         // UM_TILE_REARRANGED
  void OnStartGame();                          // UM_TILE_START
  void OnSoundCommand(int code, bool force);   // UM_TILE_SOUND
  // Practice button: a local board, three compasses and three rearranges, the music.
  void OnPracticeStart();
  // A prop button: a count above 0 is lowered by one and true returned (the view then uses it).
  bool SpendProp(int index);
  // Quit button, Escape, close. False when the player chose to stay.
  bool OnCancel();
  // Enter: the chat input goes to the table.
  void OnOK();

  // Options dialog switches; both start on.
  void SetSoundEnabled(bool on) { soundEnabled = on; }
  void SetMusicEnabled(bool on) { musicEnabled = on; }
  bool IsSoundEnabled() const { return soundEnabled; }
  bool IsMusicEnabled() const { return musicEnabled; }

  LONG PropCount(int index) const { return index >= 0 && index < TILE_PROP_COUNT ? props[index] : 0; }
  // Look-on, or no kernel.
  bool IsWatching() const;

 private:
  // View positions of chairs 0..3, -1 for a chair the table does not have. False when the seat
  // map cannot be made.
  bool MapChairs(int (&views)[TILE_CHAIRS]) const;
  bool OnDeal(const void* data, WORD size);
  bool OnResult(const void* data, WORD size);
  bool OnPlayerDone(const void* data, WORD size);
  bool OnPeerLink(const void* data, WORD size);
  bool OnPeerBoard(const void* data, WORD size);
  void Send(WORD sub, const void* data, WORD size);
  void PlaySound(int code);
  void StartMusicForGame();
  void SetProps(BYTE compass, BYTE rearrange, BYTE bomb);
  void ShowProps() { shell.ShowPropCounts(props); }
  void ResetView();

  CTileBoardPlay& play;
  ITileGameShell& shell;
  ITileMusic& music;
  ITileGameKernel* kernel = nullptr;
  LONG props[TILE_PROP_COUNT] = {};
  bool soundEnabled = true;
  bool musicEnabled = true;
  bool musicNeverPlayed = true;
};

}  // namespace tiles
