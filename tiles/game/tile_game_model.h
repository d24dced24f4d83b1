// The game dialog of Quivane without its window: the game behind the frame port. It takes the
// frame's calls (server messages, the scene on entry, users coming and going, table chat) and the
// board window's and side panel's requests, keeps the prop counts and the music switch, and
// drives the board play state. What goes to the server, the table's chairs and users, the sound
// switch, the WAVE sounds and the system lines pass through IKaldrisFrame; what only Quivane's
// view shows through ITileGameShell and ITileMusic. Quivane's dialog implements the frame port
// over the client kernel, forwards the kernel's sink and its window messages to this class and
// implements the two view ports.
#pragma once

#include "platform/kaldris/game_frame.h"
#include "tiles/core/board_play.h"
#include "tiles/game/tile_protocol.h"
#include "wire/user_records.h"

namespace tiles {

// The dialog's window side: the view, its board window, the side panel, the options dialog and
// the frame's close.
class ITileGameShell {
 public:
  virtual ~ITileGameShell() = default;
  // Side panel.
  virtual void ShowPropCounts(const LONG (&counts)[TILE_PROP_COUNT]) = 0;
  virtual void EnableStartButton(bool enable) = 0;
  virtual void EnablePracticeButton(bool enable) = 0;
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
  // The options dialog, ticked as the switches stand; true on OK, with the player's choice.
  virtual bool AskSettings(bool& sound, bool& music) = 0;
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

// The WAVE resource a sound code plays, null for the silent player and codes without one.
const char* TileWaveName(int code);

class CTileGameModel : public IKaldrisGame {
 public:
  // The frame port answers look-on while the dialog has no kernel: without one the client only
  // watches.
  CTileGameModel(IKaldrisFrame& frame, CTileBoardPlay& play, ITileGameShell& shell, ITileMusic& music);
  CTileGameModel(const CTileGameModel&) = delete;
  CTileGameModel& operator=(const CTileGameModel&) = delete;

  // ---- IKaldrisGame ----
  // The dialog loads the music and the waves; neither failing ends the program.
  bool InitGameWindow() override { return true; }
  // The kernel cleared the table: every seat empty, the boards reset.
  void ResetGameState() override;
  // The options dialog; OK applies its two switches.
  void ApplyGameOptions() override;
  // The board window keeps its own clock; the frame's seat clocks have nothing to show.
  bool OnGameClock(WORD, unsigned, unsigned) override { return true; }
  // A watcher always sees the watched board.
  void OnLookonToggled() override {}
  // Server messages. False refuses a malformed message, which changes nothing.
  bool OnSubMessage(WORD sub, const void* data, WORD size) override;
  bool OnSceneMessage(BYTE status, bool lookon, const void* data, WORD size) override;
  void OnUserEnter(const tagUserData& user, WORD chair, bool lookonUser) override;
  void OnUserLeave(const tagUserData& user, WORD chair, bool lookonUser) override;
  void OnUserScore(const tagUserData& user, WORD chair, bool lookonUser) override;
  void OnUserStatus(const tagUserData& user, WORD chair, bool lookonUser) override;
  // Shown in the side panel with the sender's name.
  bool OnTableChat(const tagUserData* sender, const char* text, COLORREF color) override;

  // ---- Requests from the board window, the view and the side panel ----
  void OnClockTick(int ticks);                 // UM_TILE_CLOCK
  void OnLinkDone(int kind);                   // UM_TILE_LINK_DONE
  void OnCompassUsed();                        // UM_TILE_COMPASS_USED
  void OnReserved();                           // UM_TILE_RESERVED
  void OnRearranged();                         // UM_TILE_REARRANGED
  void OnStartGame();                          // UM_TILE_START
  void OnSoundCommand(int code, bool force);   // UM_TILE_SOUND
  // UM_TILE_TARGET_MODE2/3: the board picks a seat with the next click on a seat panel. A
  // watcher has no target to pick. False changes nothing.
  bool EnterTargetMode(int mode);
  // UM_TILE_TARGET_PICK2/3: the board's pick, the picked user's chair. Kept as the last pick
  // (nothing acts on it yet); a mode or chair that the table does not have is refused.
  bool OnTargetPicked(int mode, WORD chair);
  int LastTargetMode() const { return lastTargetMode; }
  WORD LastTargetChair() const { return lastTargetChair; }
  // Practice button: a local board, three compasses and three rearranges, the music.
  void OnPracticeStart();
  // A prop button: a count above 0 is lowered by one and true returned (the view then uses it).
  bool SpendProp(int index);
  // Quit button, Escape, close. False when the player chose to stay.
  bool OnCancel();
  // Enter: the chat input goes to the table.
  void OnOK();

  // The options dialog's OK: the sound switch is the frame's; music switched on goes on at once
  // (from where it stopped), switched off pauses at once. Both start on.
  void ApplySettings(bool sound, bool music);
  bool IsSoundEnabled() const { return frame.IsEnableSound(); }
  void SetMusicEnabled(bool on) { musicEnabled = on; }
  bool IsMusicEnabled() const { return musicEnabled; }

  LONG PropCount(int index) const { return index >= 0 && index < TILE_PROP_COUNT ? props[index] : 0; }
  bool IsWatching() const { return frame.IsLookonMode(); }

 private:
  // The frame's view seat of a chair, INVALID_CHAIR when it is none of the four seats the
  // arrays behind them have (a table of more than four chairs has none).
  WORD SeatOfChair(WORD chair) const;
  // View positions of chairs 0..3, -1 for a chair the table does not have. False when no chair
  // has one.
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

  IKaldrisFrame& frame;
  CTileBoardPlay& play;
  ITileGameShell& shell;
  ITileMusic& music;
  LONG props[TILE_PROP_COUNT] = {};
  bool musicEnabled = true;
  bool musicNeverPlayed = true;
  int lastTargetMode = 0;
  WORD lastTargetChair = INVALID_CHAIR;
};

}  // namespace tiles
