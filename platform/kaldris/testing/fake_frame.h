// A frame for native tests of game models: it records every request a game makes (sends, clocks,
// window timers, sounds, lines) and lets the test set the table (chairs, users, look-on). Clock
// and timer ticks are driven by the test. Chairs map to view seats as the real frame maps them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/kaldris/game_clock.h"
#include "platform/kaldris/game_frame.h"

namespace kaldris_testing {

struct tagSentMessage {
  WORD sub = 0;
  std::vector<BYTE> body;
};

struct tagFrameLine {
  std::string text;
  COLORREF color = 0;
};

struct tagRunningClock {
  WORD chair = INVALID_CHAIR;
  unsigned id = 0;
  unsigned seconds = 0;
};

class CFakeFrame : public IKaldrisFrame {
 public:
  // A table of `chairs` chairs with the own player in `meChair`; every chair holds a player
  // named "玩家<n>" with user id 1000 + n.
  explicit CFakeFrame(WORD chairs = 3, WORD meChair = 0);

  // ---- IKaldrisFrame ----
  void SetGameTimer(WORD chair, unsigned id, unsigned seconds) override;
  void KillGameTimer(unsigned id) override;
  unsigned GetUserTimer(WORD viewSeat) const override;
  void SetWindowTimer(unsigned id, unsigned milliseconds) override;
  void KillWindowTimer(unsigned id) override;
  WORD GetMeChairID() const override { return meChair; }
  WORD GetChairCount() const override { return chairs; }
  WORD SwitchViewChairID(WORD chair) const override;
  const tagUserData* GetUserData(WORD chair) const override;
  const tagUserData* GetUserInfo(WORD viewSeat) const override;
  const tagUserData* GetOwnUserData() const override { return GetUserData(meChair); }
  WORD GetServerType() const override { return serverType; }
  bool IsLookonMode() const override { return lookon; }
  bool IsAllowLookon() const override { return allowLookon; }
  bool IsAllowUserLookon() const override { return allowUserLookon; }
  bool AllowUserLookon(DWORD userId, bool allow) override;
  bool IsEnableSound() const override { return soundEnabled; }
  void EnableSound(bool enable) override { soundEnabled = enable; }
  void SetGameStatus(BYTE status) override { gameStatus = status; }
  BYTE GetGameStatus() const override { return gameStatus; }
  using IKaldrisFrame::SendData;
  bool SendData(WORD sub, const void* data, WORD size) override;
  bool SendUserReady(const void* data, WORD size) override;
  bool SendTableChat(const char* text, COLORREF color) override;
  void PlayGameSound(const char* wave) override;
  void InsertSystemString(const char* text) override;
  void InsertGeneralString(const char* text, COLORREF color, bool newLine) override;
  void InsertShtickString(const char* text, COLORREF color, bool newLine) override;
  void ActiveKaldris() override { ++activations; }
  void CloseGame() override { ++closes; }
  int GetProfileInt(const char* section, const char* key, int defaultValue) const override;
  void WriteProfileInt(const char* section, const char* key, int value) override;

  // ---- the table, as a test sets it ----
  // Seats a player (copied) in its chair; null empties the chair.
  void SetPlayer(WORD chair, const tagUserData* user);
  tagUserData* Player(WORD chair);
  // One second of the running clock, as the frame has it: it loses a second and reports it to
  // `game`; false from the game, or 0 seconds left, ends it (unless the game set another).
  // False when no clock runs.
  bool TickClocks(IKaldrisGame& game);
  // Runs the clock `id` down to (and including) `seconds` left, reporting each second.
  void RunClockTo(IKaldrisGame& game, unsigned id, unsigned seconds);
  // Fires the window timer `id` once when it runs; false when it does not.
  bool FireWindowTimer(IKaldrisGame& game, unsigned id);
  bool HasClock(unsigned id) const;
  // The running clock when it is `id` (any for 0), null otherwise.
  const tagRunningClock* Clock(unsigned id = 0) const;
  bool HasWindowTimer(unsigned id) const { return windowTimers.count(id) != 0; }

  // ---- what the game did ----
  // Sends (ready is recorded as sub 0xFFFF with its body) and clears them.
  std::vector<tagSentMessage> TakeSent();
  std::vector<std::string> TakeSounds();
  std::vector<std::string> TakeLines();
  // The last send of `sub`, null for none.
  const tagSentMessage* LastSent(WORD sub) const;
  std::size_t CountSent(WORD sub) const;

  static constexpr WORD kReadySub = 0xFFFF;
  static constexpr COLORREF kSystemColor = 0xA00000;  // the frame's system-line blue

  const WORD chairs;
  WORD meChair;
  WORD serverType = 0;
  bool lookon = false;
  bool allowLookon = false;
  bool allowUserLookon = false;
  bool soundEnabled = true;
  BYTE gameStatus = 0;
  int activations = 0;
  int closes = 0;
  CGameClock clock;
  std::map<unsigned, unsigned> windowTimers;  // id -> milliseconds
  std::vector<tagSentMessage> sent;
  std::vector<std::string> sounds;
  std::vector<std::string> lines;  // every message-area line, in order
  std::vector<COLORREF> lineColors;  // the colour of each line (system lines: kSystemColor)
  std::vector<tagFrameLine> chats;
  std::map<DWORD, bool> lookonRights;  // userId (0 all) -> allowed
  std::map<std::string, int> profile;  // "section\key" -> value

 private:
  mutable tagRunningClock shownClock_;
  std::vector<tagUserData> players_;
  std::vector<bool> seated_;
};

}  // namespace kaldris_testing
