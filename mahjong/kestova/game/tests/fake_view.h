// A recording stand-in for Kestova's view, helpers over the shared fake frame, and a builder of
// server messages written byte by byte at the offsets of the protocol (not through the records
// under test).
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mahjong/kestova/game/kestova_game.h"
#include "platform/kaldris/testing/fake_frame.h"

namespace kestova::testing {

using kaldris_testing::CFakeFrame;
using kaldris_testing::tagSentMessage;

// Kestova's table on the shared fake frame: four chairs, the players named "P0" to "P3", the
// one in chair 1 a woman (her voices are the GIRL_ ones).
inline void SeatFourPlayers(CFakeFrame& frame) {
  for (WORD chair = 0; chair < 4; ++chair) {
    tagUserData* user = frame.Player(chair);
    if (user == nullptr) continue;
    std::snprintf(user->szUserName, sizeof(user->szUserName), "P%u", unsigned(chair));
    user->cbSex = chair == 1 ? 2 : 1;
  }
}

// The sends of one sub command, in order.
inline std::vector<tagSentMessage> SentOf(const CFakeFrame& frame, WORD sub) {
  std::vector<tagSentMessage> out;
  for (const tagSentMessage& s : frame.sent)
    if (s.sub == sub) out.push_back(s);
  return out;
}

inline bool HasLine(const CFakeFrame& frame, const std::string& line) {
  for (const std::string& l : frame.lines)
    if (l == line) return true;
  return false;
}

// Forgets what the game sent, played and wrote so far (the clocks run on).
inline void ClearRecords(CFakeFrame& frame) {
  frame.TakeSent();
  frame.TakeSounds();
  frame.TakeLines();
}

class CFakeView : public IKestovaView {
 public:
  void LoadResources() override { ++resourceLoads; }
  bool RunOptionDialog(tagKestovaOptions& options) override {
    offeredOptions = options;
    ++optionDialogs;
    if (optionDialogOk) options = optionChoice;
    return optionDialogOk;
  }
  bool AnimationsOn() const override { return animations; }
  void SetAnimations(bool on) override { animations = on; }
  void StopWaves() override { ++waveStops; }
  void UpdateView() override { ++updates; }
  void PlayWave(const char* name) override { waves.push_back(name); }
  void PlayPhrase(DWORD id) override { phrases.push_back(id); }
  void StartDice(BYTE first, BYTE second) override {
    diceRunning = true;
    diceFirst = first;
    diceSecond = second;
  }
  void AbortDice() override {
    diceRunning = false;
    ++diceAborts;
  }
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
    exitName = requester;
  }
  void HideTaskPanel() override { ++taskHides; }
  void ShowScorePanel(const tagKestovaScore& s, bool afterCiFlash) override {
    score = s;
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
  // Flights fly only when `fly` is set; the test then reports their ends itself.
  bool StartFlight(const tagFlight& flight) override {
    flights.push_back(flight);
    return fly;
  }
  void EndFlight() override { ++flightEnds; }

  int resourceLoads = 0;
  int optionDialogs = 0;
  bool optionDialogOk = true;
  tagKestovaOptions offeredOptions = {};
  tagKestovaOptions optionChoice = {};
  bool animations = true;
  int waveStops = 0;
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
  int snapshot = -1;
  WORD pictureSeat = 0xFFFF;
  DWORD pictureNumber = 0;
  int ciFlashes = 0;
  bool fly = false;
  std::vector<tagFlight> flights;
  int flightEnds = 0;
};

// A message laid out by offsets.
class CBytes {
 public:
  explicit CBytes(std::size_t size) : bytes_(size, 0) {}
  CBytes& U8(std::size_t offset, BYTE v) {
    bytes_.at(offset) = v;
    return *this;
  }
  CBytes& U16(std::size_t offset, WORD v) {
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
  std::vector<BYTE>& vec() { return bytes_; }

 private:
  std::vector<BYTE> bytes_;
};

// Display records compared whole: every byte of them is set through value initialisation.
inline bool SameDisplay(const tagKestovaDisplay& a, const tagKestovaDisplay& b) {
  return std::memcmp(&a, &b, sizeof(a)) == 0;
}

}  // namespace kestova::testing
