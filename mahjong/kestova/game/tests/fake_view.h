// A recording stand-in for Kestova's view, over the mahjong models' shared test helpers (the fake
// frame's records and the message builder).
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mahjong/kestova/game/kestova_game.h"
#include "mahjong/shared/tests/table_model_support.h"

namespace kestova::testing {

using namespace mahjong::testing;

// Records the game's calls to the view and answers its questions from fields the test sets
// beforehand: optionDialogOk, optionChoice, choice, animations and fly. Counters and lists add up
// over the object's life, as no method resets them.
class CFakeView : public IKestovaView {
 public:
  void LoadResources() override { ++resourceLoads; }
  bool RunOptionDialog(tagKestovaOptions& options) override {
    // Saved before the choice overwrites options, so a test can see what the dialog was opened
    // with.
    offeredOptions = options;
    ++optionDialogs;
    // A cancelled dialog leaves the caller's options as they were and returns false.
    if (optionDialogOk) options = optionChoice;
    return optionDialogOk;
  }
  bool AnimationsOn() const override { return animations; }
  // Feeds AnimationsOn, so the game reads back what it last set.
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
    // Lowers the flag even when no dice were running; diceAborts counts the call either way.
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
    // Exactly one of the two flags is set: shown at once, or kept back for the ci flash. Only the
    // shown one makes IsScorePanelVisible true.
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
    // Recorded before the answer, so flights also lists those refused with false while fly is off.
    flights.push_back(flight);
    return fly;
  }
  // Counts only; the entries in flights stay, so a test can still look at a flight that has ended.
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
  // Handed out unchanged by each ReadStartOptions call; a test that wants other options sets it
  // before the game reads them.
  tagStartChoice choice = {1, 1, 2};
  int startCloses = 0;
  bool exitPanelShown = false;
  bool exitRequestMode = false;
  std::string exitName;
  int taskHides = 0;
  tagKestovaScore score = {};
  bool scoreShown = false;
  bool scoreKept = false;
  // Three states: -1 before any ShowSnapshot, 0 after a hide, 1 after a show.
  int snapshot = -1;
  WORD pictureSeat = 0xFFFF;
  DWORD pictureNumber = 0;
  int ciFlashes = 0;
  bool fly = false;
  std::vector<tagFlight> flights;
  int flightEnds = 0;
};

// Display records compared whole: every byte of them is set through value initialisation.
inline bool SameDisplay(const tagKestovaDisplay& a, const tagKestovaDisplay& b) {
  // The comparison takes in padding too, so two displays with equal fields but different bytes in
  // the gaps count as different.
  return std::memcmp(&a, &b, sizeof(a)) == 0;
}

}  // namespace kestova::testing
