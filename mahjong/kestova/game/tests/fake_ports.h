// Recording stand-ins for the frame and the view, and builders of server messages written
// byte by byte at the offsets of the protocol (not through the records under test).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "mahjong/kestova/game/kestova_game.h"

namespace kestova::testing {

// One message sent to the server. The body is a copy, so it outlives the sender's buffer.
struct tagSent {
  WORD sub;
  std::vector<BYTE> body;
};

// One entry per set or kill, in call order. A kill has only its id to tell; its chair and seconds
// are filled with 0.
struct tagTimerCall {
  bool set;
  WORD chair;
  unsigned id;
  unsigned seconds;
};

// Answers the game's queries from public fields that a test sets directly, and records what the
// game asks of the frame. The lists keep the history of calls, while the clock fields hold just
// the latest state.
class CFakeFrame : public IKestovaFrame {
 public:
  CFakeFrame() {
    for (WORD chair = 0; chair < 4; ++chair) {
      users[chair] = {};
      std::snprintf(users[chair].szUserName, sizeof(users[chair].szUserName), "P%u", unsigned(chair));
      users[chair].wSeatNo = chair;
      // Chair 1 differs from the other three, so a test can tell whether the right user's value
      // was used.
      users[chair].cbSex = chair == 1 ? 2 : 1;
      present[chair] = true;
    }
  }
  void SetGameTimer(WORD chair, unsigned id, unsigned seconds) override {
    timers.push_back({true, chair, id, seconds});
    // There is a single clock: a second set replaces chair, id and seconds, while timers keeps
    // both calls. Nothing counts down here.
    clockRunning = true;
    clockChair = chair;
    clockId = id;
    clockSeconds = seconds;
  }
  void KillGameTimer(unsigned id) override {
    timers.push_back({false, 0, id, 0});
    // Id 0 stops whatever clock runs; another id stops it only on a match. With clock 5 running,
    // killing 6 is recorded but leaves it running. The chair, id and seconds of a stopped clock
    // stay readable.
    if (clockRunning && (id == 0 || id == clockId)) clockRunning = false;
  }
  WORD GetMeChairID() const override { return me; }
  // Four chairs, the own one at the bottom (seat 2).
  WORD SwitchViewChairID(WORD chair) const override {
    if (chair >= 4 || me >= 4) return 0xFFFF;
    // Adding 4 keeps the sum from going negative before the remainder. With me = 1, chair 1 gives
    // 6 % 4 = 2, chair 2 gives 3, chair 3 gives 0 and chair 0 gives 1. A chair of 4 or more on
    // either side gives 0xFFFF above.
    return WORD((chair + 4 - me + 2) % 4);
  }
  const tagUserData* GetUserData(WORD chair) const override {
    // Points into this frame's own array, so changes a test makes to users show through it. An
    // absent or out-of-range chair gives null.
    return chair < 4 && present[chair] ? &users[chair] : nullptr;
  }
  bool IsLookonMode() const override { return lookon; }
  bool IsAllowLookon() const override { return allowLookon; }
  bool IsEnableSound() const override { return sound; }
  void SetGameStatus(BYTE s) override { status = s; }
  bool SendData(WORD sub, const void* data, WORD size) override {
    const BYTE* p = static_cast<const BYTE*>(data);
    sent.push_back({sub, std::vector<BYTE>(p, p + size)});
    return true;
  }
  bool SendUserReady(const void* data, WORD size) override {
    const BYTE* p = static_cast<const BYTE*>(data);
    // A ready signal without data is kept as an empty body, so readies.size() still counts the
    // signals.
    readies.push_back(data == nullptr ? std::vector<BYTE>() : std::vector<BYTE>(p, p + size));
    return true;
  }
  void PlayGameSound(const char* wave) override { sounds.push_back(wave); }
  void InsertSystemString(const char* text) override { chat.push_back(text); }
  void ActiveKaldris() override { ++activations; }
  void CloseGame() override { ++closes; }

  // The sends with one sub command.
  std::vector<tagSent> SentOf(WORD sub) const {
    // Returns copies in sending order, so the result stays valid after ClearRecords.
    std::vector<tagSent> out;
    for (const tagSent& s : sent)
      if (s.sub == sub) out.push_back(s);
    return out;
  }
  bool HasChat(const std::string& line) const {
    // The whole line must match; a part of it does not count.
    for (const std::string& c : chat)
      if (c == line) return true;
    return false;
  }
  // Empties the lists only. The clock state, status, activations and closes carry on, so a test
  // that clears midway must compare those counters with their earlier values.
  void ClearRecords() {
    sent.clear();
    readies.clear();
    timers.clear();
    sounds.clear();
    chat.clear();
  }

  WORD me = 0;
  bool lookon = false;
  bool allowLookon = false;
  bool sound = true;
  BYTE status = 0;
  tagUserData users[4];
  // Has no initialiser; the constructor marks all four chairs present.
  bool present[4];
  std::vector<tagSent> sent;
  std::vector<std::vector<BYTE>> readies;
  std::vector<tagTimerCall> timers;
  std::vector<std::string> sounds;
  std::vector<std::string> chat;
  int activations = 0;
  int closes = 0;
  bool clockRunning = false;
  WORD clockChair = 0xFFFF;
  unsigned clockId = 0;
  unsigned clockSeconds = 0;
};

// Keeps the last arguments of most calls and counts the rest, drawing nothing. What the game reads
// back comes from choice and scoreShown.
class CFakeView : public IKestovaView {
 public:
  void UpdateView() override { ++updates; }
  void PlayWave(const char* name) override { waves.push_back(name); }
  void PlayPhrase(DWORD id) override { phrases.push_back(id); }
  void StartDice(BYTE first, BYTE second) override {
    // No dice roll here, so the flag stays up until the test lowers it.
    diceRunning = true;
    diceFirst = first;
    diceSecond = second;
  }
  void AbortDice() override { ++diceAborts; }
  void OfferStartOptions(bool lockedIn, int status, int limitOption, int timeOption, bool show) override {
    ++offers;
    locked = lockedIn;
    offerStatus = status;
    offerLimit = limitOption;
    offerTime = timeOption;
    offerShown = show;
  }
  tagStartChoice ReadStartOptions() override { return choice; }
  void CloseStartOptions() override { ++startCloses; }
  void ShowExitPanel(bool requestMode, const char* requester, bool show) override {
    exitPanelShown = show;
    exitRequestMode = requestMode;
    // std::string copies the text, so requester must be a real string even when the panel is being
    // hidden.
    exitName = requester;
  }
  void HideTaskPanel() override { ++taskHides; }
  void ShowScorePanel(const tagKestovaScore& s, bool afterCiFlash) override {
    score = s;
    // A panel that waits for the ci flash is kept but not visible. StartCiFlash only counts, so
    // nothing here turns a kept panel into a shown one.
    scoreShown = !afterCiFlash;
    scoreKept = afterCiFlash;
  }
  void HideScorePanel() override { scoreShown = scoreKept = false; }
  bool IsScorePanelVisible() const override { return scoreShown; }
  void ShowSnapshot(bool show) override { snapshot = show ? 1 : 0; }
  void ShowPicture(WORD seat, DWORD picture) override {
    pictureSeat = seat;
    pictureNumber = picture;
  }
  void StartCiFlash() override { ++ciFlashes; }

  int updates = 0;
  std::vector<std::string> waves;
  std::vector<DWORD> phrases;
  bool diceRunning = false;
  BYTE diceFirst = 0, diceSecond = 0;
  int diceAborts = 0;
  int offers = 0;
  bool locked = false;
  int offerStatus = -2, offerLimit = -2, offerTime = -2;
  bool offerShown = false;
  tagStartChoice choice = {1, 1, 2};
  int startCloses = 0;
  bool exitPanelShown = false;
  bool exitRequestMode = false;
  std::string exitName;
  int taskHides = 0;
  tagKestovaScore score = {};
  bool scoreShown = false;
  bool scoreKept = false;
  // -1 until the first ShowSnapshot, then 0 for hidden or 1 for shown, which tells "never called"
  // from "hidden".
  int snapshot = -1;
  WORD pictureSeat = 0xFFFF;
  DWORD pictureNumber = 0;
  int ciFlashes = 0;
};

// A message laid out by offsets.
class CBytes {
 public:
  // Starts zeroed, so a test writes only the fields it cares about.
  explicit CBytes(std::size_t size) : bytes_(size, 0) {}
  CBytes& U8(std::size_t offset, BYTE v) {
    // at() throws when an offset lies past the message, so a wrong offset fails the test instead
    // of writing elsewhere.
    bytes_.at(offset) = v;
    return *this;
  }
  CBytes& U16(std::size_t offset, WORD v) {
    // Low byte first: U16(4, 0x1234) puts 0x34 at 4 and 0x12 at 5. Writing by bytes also allows
    // odd offsets.
    U8(offset, BYTE(v));
    return U8(offset + 1, BYTE(v >> 8));
  }
  CBytes& U32(std::size_t offset, DWORD v) {
    U16(offset, WORD(v));
    return U16(offset + 2, WORD(v >> 16));
  }
  CBytes& Run(std::size_t offset, std::initializer_list<BYTE> values) {
    for (BYTE v : values) U8(offset++, v);
    return *this;
  }
  const BYTE* data() const { return bytes_.data(); }
  WORD size() const { return WORD(bytes_.size()); }
  // Lets a test lengthen or shorten the body to get a wrong size; a pointer taken from data()
  // before that may no longer hold.
  std::vector<BYTE>& vec() { return bytes_; }

 private:
  std::vector<BYTE> bytes_;
};

// Display records compared whole: every byte of them is set through value initialisation.
inline bool SameDisplay(const tagKestovaDisplay& a, const tagKestovaDisplay& b) {
  return std::memcmp(&a, &b, sizeof(a)) == 0;
}

}  // namespace kestova::testing
