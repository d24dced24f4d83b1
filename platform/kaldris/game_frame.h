// The one seam between a game and the game-client frame. Every game model takes an
// IKaldrisFrame (what a game dialog asks of its frame) and implements IKaldrisGame (what the
// frame calls on the game). The frame dialog implements the first and forwards its slots to the
// second; Quivane's dialog, which uses only the client kernel, implements the port over the
// kernel; native tests use the fake frame of the frame's test support.
#pragma once

#include "wire/user_records.h"

// The frame's rule for view seats: the own (or watched) chair sits at seat n / 2 (1 of 3, 2 of 4,
// 1 of 2) and the others follow in chair order. INVALID_CHAIR for a chair or an own chair that is
// not at a table of `chairs` chairs.
inline WORD ViewSeatOfChair(WORD chair, WORD meChair, WORD chairs) {
  const unsigned n = chairs;
  if (chair >= n || meChair >= n) return INVALID_CHAIR;
  return WORD((chair + n - meChair + n / 2) % n);
}

// What a game asks of its frame. Chairs are table chairs, view seats are the frame's places with
// the own (or watched) chair fixed.
struct IKaldrisFrame {
  virtual ~IKaldrisFrame() = default;

  // ---- clocks: per chair, whole seconds, ticks reach IKaldrisGame::OnGameClock ----
  virtual void SetGameTimer(WORD chair, unsigned id, unsigned seconds) = 0;
  // 0 kills every clock.
  virtual void KillGameTimer(unsigned id) = 0;
  // Seconds left of the clock shown at a view seat, 0 for none.
  virtual unsigned GetUserTimer(WORD viewSeat) const = 0;
  // The game's own short timers (the dialog's window timers); ticks reach OnWindowTimer.
  virtual void SetWindowTimer(unsigned id, unsigned milliseconds) = 0;
  virtual void KillWindowTimer(unsigned id) = 0;

  // ---- the table ----
  virtual WORD GetMeChairID() const = 0;
  virtual WORD GetChairCount() const = 0;
  // The view seat of a chair; INVALID_CHAIR for a chair the table does not hold.
  virtual WORD SwitchViewChairID(WORD chair) const = 0;
  // The player in a chair (never a watcher), null for none.
  virtual const tagUserData* GetUserData(WORD chair) const = 0;
  // The player shown at a view seat, null for none.
  virtual const tagUserData* GetUserInfo(WORD viewSeat) const = 0;
  virtual const tagUserData* GetOwnUserData() const = 0;
  // The room's server type (2: a taxed room).
  virtual WORD GetServerType() const = 0;

  // ---- look-on, sound, status ----
  virtual bool IsLookonMode() const = 0;
  // Whether the watched player lets watchers see the cards.
  virtual bool IsAllowLookon() const = 0;
  // Whether the own player lets watchers see the cards.
  virtual bool IsAllowUserLookon() const = 0;
  // For one watcher, or (0) all.
  virtual bool AllowUserLookon(DWORD userId, bool allow) = 0;
  virtual bool IsEnableSound() const = 0;
  virtual void EnableSound(bool enable) = 0;
  // 0 free, 100 to 103 playing.
  virtual void SetGameStatus(BYTE status) = 0;
  virtual BYTE GetGameStatus() const = 0;

  // ---- sending: game messages are main 100 of the room ----
  virtual bool SendData(WORD sub, const void* data, WORD size) = 0;
  bool SendData(WORD sub) { return SendData(sub, nullptr, 0); }
  virtual bool SendUserReady(const void* data, WORD size) = 0;
  virtual bool SendTableChat(const char* text, COLORREF color) = 0;

  // ---- the player's senses ----
  // A WAVE resource of the program; nothing when sound is off or there is no device.
  virtual void PlayGameSound(const char* wave) = 0;
  // Lines of the message area (GBK).
  virtual void InsertSystemString(const char* text) = 0;
  virtual void InsertGeneralString(const char* text, COLORREF color, bool newLine) = 0;
  virtual void InsertShtickString(const char* text, COLORREF color, bool newLine) = 0;
  // Brings the frame to the player: the player's turn.
  virtual void ActiveKaldris() = 0;
  // Closes the client as if the player had (the dialog posts itself WM_CLOSE).
  virtual void CloseGame() = 0;

  // ---- the program's profile, section by section (the games keep theirs in "GameOption") ----
  virtual int GetProfileInt(const char* section, const char* key, int defaultValue) const = 0;
  virtual void WriteProfileInt(const char* section, const char* key, int value) = 0;
};

// What the frame calls on a game, in the frame dialog's slot order.
struct IKaldrisGame {
  virtual ~IKaldrisGame() = default;
  // The window stands: titles, settings from the profile. False ends the program.
  virtual bool InitGameWindow() = 0;
  // Back to the start of a table (also when the lobby serves the client again).
  virtual void ResetGameState() = 0;
  // The player asked for the game's settings.
  virtual void ApplyGameOptions() = 0;
  // Once a second for the running clock, down to 0; false ends the clock.
  virtual bool OnGameClock(WORD chair, unsigned secondsLeft, unsigned id) = 0;
  // The watched player changed what watchers may see.
  virtual void OnLookonToggled() = 0;
  // A game message (main 100); false when it is malformed, and nothing has changed then.
  virtual bool OnSubMessage(WORD sub, const void* data, WORD size) = 0;
  // The table as it stands, on entry and re-entry; false when it is malformed.
  virtual bool OnSceneMessage(BYTE status, bool lookon, const void* data, WORD size) = 0;
  // One of the game's own window timers.
  virtual void OnWindowTimer(unsigned id) { (void)id; }
  // The table's users; the frame has already updated its seats.
  virtual void OnUserEnter(const tagUserData& user, WORD chair, bool lookon) { (void)user, (void)chair, (void)lookon; }
  virtual void OnUserLeave(const tagUserData& user, WORD chair, bool lookon) { (void)user, (void)chair, (void)lookon; }
  virtual void OnUserScore(const tagUserData& user, WORD chair, bool lookon) { (void)user, (void)chair, (void)lookon; }
  virtual void OnUserStatus(const tagUserData& user, WORD chair, bool lookon) { (void)user, (void)chair, (void)lookon; }
  // A table chat line; `sender` is null for a user the table does not hold. True when the game
  // showed it itself (else the frame writes it to its message area).
  virtual bool OnTableChat(const tagUserData* sender, const char* text, COLORREF color) {
    (void)sender, (void)text, (void)color;
    return false;
  }
};
