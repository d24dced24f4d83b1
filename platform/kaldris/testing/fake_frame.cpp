/*
 * Plays the frame's part in memory, so a game model can be tested without windows or a lobby. What
 * the game asks for is stored in lists and maps that the test reads, and the Take methods empty
 * their list so that the next step sees only new entries. Time moves only when the test calls
 * TickClocks, RunClockTo or FireWindowTimer, which call back into the game. Players are stored by
 * chair, and lookups by view seat go through SwitchViewChairID.
 */
#include "platform/kaldris/testing/fake_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace kaldris_testing {

// User ids count from chair 0 but names from 1: chair 2 holds user 1002, named "玩家3". Both vectors
// get their full size before the body runs, because SetPlayer writes into them by index.
CFakeFrame::CFakeFrame(WORD chairCount, WORD me)
    : chairs(chairCount), meChair(me), players_(chairCount), seated_(chairCount, false) {
  for (WORD chair = 0; chair < chairCount; ++chair) {
    tagUserData user{};
    user.dwAccountNo = 1000u + chair;
    std::snprintf(user.szUserName, sizeof(user.szUserName), "玩家%u", unsigned(chair + 1));
    user.wSeatNo = chair;
    user.cbState = PLAYER_SEATED;
    SetPlayer(chair, &user);
  }
}

void CFakeFrame::SetGameTimer(WORD chair, unsigned id, unsigned seconds) { clock.Set(chair, id, seconds); }

void CFakeFrame::KillGameTimer(unsigned id) { clock.Kill(id); }

unsigned CFakeFrame::GetUserTimer(WORD viewSeat) const {
  // The clock is kept by chair, so its chair is mapped before comparing; 0 stands both for no
  // clock and for a clock at another seat.
  return clock.IsRunning() && SwitchViewChairID(clock.GetChair()) == viewSeat ? clock.GetSecondsLeft() : 0;
}

void CFakeFrame::SetWindowTimer(unsigned id, unsigned milliseconds) { windowTimers[id] = milliseconds; }
void CFakeFrame::KillWindowTimer(unsigned id) { windowTimers.erase(id); }

WORD CFakeFrame::SwitchViewChairID(WORD chair) const { return ViewSeatOfChair(chair, meChair, chairs); }

const tagUserData* CFakeFrame::GetUserData(WORD chair) const {
  // The range check has to come first, as the chair then indexes seated_.
  if (chair >= chairs || !seated_[chair]) return nullptr;
  return &players_[chair];
}

const tagUserData* CFakeFrame::GetUserInfo(WORD viewSeat) const {
  // Tries each chair's mapping instead of inverting it. With 3 chairs and the own player in chair
  // 0, view seat 1 finds chair 0.
  for (WORD chair = 0; chair < chairs; ++chair)
    if (SwitchViewChairID(chair) == viewSeat) return GetUserData(chair);
  return nullptr;
}

bool CFakeFrame::AllowUserLookon(DWORD userId, bool allow) {
  lookonRights[userId] = allow;
  // Only id 0 changes the general permission; a right for one watcher is just recorded.
  if (userId == 0) allowUserLookon = allow;
  return true;
}

bool CFakeFrame::SendData(WORD sub, const void* data, WORD size) {
  tagSentMessage m;
  m.sub = sub;
  // The body is copied, so the caller's buffer may go after the call.
  if (data != nullptr && size > 0) m.body.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
  sent.push_back(std::move(m));
  return true;
}

bool CFakeFrame::SendUserReady(const void* data, WORD size) { return SendData(kReadySub, data, size); }

bool CFakeFrame::SendTableChat(const char* text, COLORREF color) {
  chats.push_back({text != nullptr ? text : "", color});
  return true;
}

void CFakeFrame::PlayGameSound(const char* wave) {
  if (soundEnabled && wave != nullptr) sounds.emplace_back(wave);
}

void CFakeFrame::InsertSystemString(const char* text) { InsertGeneralString(text, kSystemColor, true); }
void CFakeFrame::InsertGeneralString(const char* text, COLORREF color, bool) {
  // Text and colour are added together so that equal indexes belong together; TakeLines clears
  // both for the same reason.
  lines.emplace_back(text != nullptr ? text : "");
  lineColors.push_back(color);
}
void CFakeFrame::InsertShtickString(const char* text, COLORREF color, bool newLine) {
  InsertGeneralString(text, color, newLine);
}

int CFakeFrame::GetProfileInt(const char* section, const char* key, int defaultValue) const {
  const auto it = profile.find(std::string(section) + "\\" + key);
  return it == profile.end() ? defaultValue : it->second;
}

void CFakeFrame::WriteProfileInt(const char* section, const char* key, int value) {
  profile[std::string(section) + "\\" + key] = value;
}

void CFakeFrame::SetPlayer(WORD chair, const tagUserData* user) {
  if (chair >= chairs) return;
  seated_[chair] = user != nullptr;
  players_[chair] = user != nullptr ? *user : tagUserData{};
  // The chair overrides the seat number in the copied data, so a user taken from another chair
  // still matches its new place.
  if (user != nullptr) players_[chair].wSeatNo = chair;
}

tagUserData* CFakeFrame::Player(WORD chair) { return chair < chairs && seated_[chair] ? &players_[chair] : nullptr; }

bool CFakeFrame::TickClocks(IKaldrisGame& game) {
  tagClockTick tick;
  if (!clock.Tick(&tick)) return false;
  // Read before the callback, in which the game may start another clock, even under the same id.
  // If it does so and returns false, the generations differ and the new clock is not killed.
  const unsigned generation = clock.GetGeneration();
  const bool keep = game.OnGameClock(tick.wChair, tick.uSecondsLeft, tick.uId);
  if (!keep && clock.GetGeneration() == generation) clock.Kill(tick.uId);
  return true;
}

void CFakeFrame::RunClockTo(IKaldrisGame& game, unsigned id, unsigned seconds) {
  // The clock is looked up again each round because the game may end or replace it. From 8 seconds
  // to 5 the game hears 7, 6 and 5; the limit of 1000 stops a game that keeps restarting its
  // clock.
  for (int guard = 0; guard < 1000; ++guard) {
    const tagRunningClock* c = Clock(id);
    if (c == nullptr || c->seconds <= seconds) return;
    TickClocks(game);
  }
}

bool CFakeFrame::FireWindowTimer(IKaldrisGame& game, unsigned id) {
  // Firing does not remove the timer, so it can fire again until the game kills it.
  if (!HasWindowTimer(id)) return false;
  game.OnWindowTimer(id);
  return true;
}

bool CFakeFrame::HasClock(unsigned id) const { return Clock(id) != nullptr; }

const tagRunningClock* CFakeFrame::Clock(unsigned id) const {
  if (!clock.IsRunning() || (id != 0 && clock.GetId() != id)) return nullptr;
  // A snapshot in one shared slot: it does not follow later ticks, and the next successful call,
  // also through HasClock, overwrites it.
  shownClock_ = {clock.GetChair(), clock.GetId(), clock.GetSecondsLeft()};
  return &shownClock_;
}

std::vector<tagSentMessage> CFakeFrame::TakeSent() { return std::exchange(sent, {}); }
std::vector<std::string> CFakeFrame::TakeSounds() { return std::exchange(sounds, {}); }
std::vector<std::string> CFakeFrame::TakeLines() {
  lineColors.clear();
  return std::exchange(lines, {});
}

// The pointer leads into the sent list, so use it before the game sends again or TakeSent empties
// the list.
const tagSentMessage* CFakeFrame::LastSent(WORD sub) const {
  for (auto it = sent.rbegin(); it != sent.rend(); ++it)
    if (it->sub == sub) return &*it;
  return nullptr;
}

std::size_t CFakeFrame::CountSent(WORD sub) const {
  return std::size_t(std::count_if(sent.begin(), sent.end(), [sub](const tagSentMessage& m) { return m.sub == sub; }));
}

}  // namespace kaldris_testing
