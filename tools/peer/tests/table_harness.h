// One table of the peer without sockets, whatever its game: the room is a recording host, time
// is the test's own, and the messages every user received are kept per user in order. No test
// framework, so the fuzz targets use it too.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "tools/peer/game_table.h"
#include "wire/frame_messages.h"

namespace peer_testing {

struct tagHostMessage {
  WORD main = 0;
  WORD sub = 0;
  std::vector<BYTE> body;
};

class CRecordingHost : public peer::ITableHost {
 public:
  void SendToUser(DWORD userId, WORD main, WORD sub, const void* body, WORD size) override {
    const BYTE* b = static_cast<const BYTE*>(body);
    tagHostMessage m{main, sub, std::vector<BYTE>(b, b + size)};
    inbox[userId].push_back(m);
    if (forward) forward(userId, inbox[userId].back());
  }
  void OnTablePlaying(WORD, bool playing) override { playingChanges.push_back(playing); }
  void OnUserReady(WORD, DWORD userId) override { readies.push_back(userId); }
  void OnGameScores(WORD, const std::vector<LONG>& s) override { scores.push_back(s); }

  // Game messages (main 100) of one sub a user received, in order.
  std::vector<std::vector<BYTE>> Game(DWORD user, WORD sub) const {
    std::vector<std::vector<BYTE>> out;
    const auto it = inbox.find(user);
    if (it == inbox.end()) return out;
    for (const tagHostMessage& m : it->second)
      if (m.main == 100 && m.sub == sub) out.push_back(m.body);
    return out;
  }
  std::size_t CountFrame(DWORD user, WORD sub) const {
    std::size_t n = 0;
    const auto it = inbox.find(user);
    if (it != inbox.end())
      for (const tagHostMessage& m : it->second) n += m.main == frame::GF_MAIN_FRAME && m.sub == sub;
    return n;
  }
  const tagHostMessage* LastFrame(DWORD user, WORD sub) const {
    const auto it = inbox.find(user);
    if (it == inbox.end()) return nullptr;
    for (auto m = it->second.rbegin(); m != it->second.rend(); ++m)
      if (m->main == frame::GF_MAIN_FRAME && m->sub == sub) return &*m;
    return nullptr;
  }

  std::map<DWORD, std::vector<tagHostMessage>> inbox;
  std::vector<bool> playingChanges;
  std::vector<DWORD> readies;
  std::vector<std::vector<LONG>> scores;
  // Called for every message as it is sent (the integration test hands it to a client).
  std::function<void(DWORD, const tagHostMessage&)> forward;
};

// The table and its clock; a game's table installs its module and names its own time limits.
class CTestTable {
 public:
  CTestTable(const CTestTable&) = delete;
  CTestTable& operator=(const CTestTable&) = delete;

  void Advance(unsigned ms) {
    now += ms;
    table.Advance(now);
  }
  // Steps time until `done` holds; false when the limit passes first.
  bool RunUntil(const std::function<bool()>& done) { return RunUntil(done, runLimitMs_, runStepMs_); }
  bool RunUntil(const std::function<bool()>& done, unsigned limitMs) { return RunUntil(done, limitMs, runStepMs_); }
  bool RunUntil(const std::function<bool()>& done, unsigned limitMs, unsigned stepMs) {
    for (unsigned spent = 0; spent <= limitMs; spent += stepMs) {
      if (done()) return true;
      Advance(stepMs);
    }
    return done();
  }
  bool Ready(DWORD user, const std::vector<BYTE>& body = {}) {
    return table.OnFrameMessage(user, frame::GF_USER_READY, body.empty() ? nullptr : body.data(), WORD(body.size()));
  }
  bool Send(DWORD user, WORD sub, const std::vector<BYTE>& body = {}) {
    return table.OnGameMessage(user, sub, body.data(), WORD(body.size()));
  }
  template <class T>
  bool SendRecord(DWORD user, WORD sub, const T& record) {
    return table.OnGameMessage(user, sub, reinterpret_cast<const BYTE*>(&record), WORD(sizeof(record)));
  }
  bool AskScene(DWORD user, BYTE allowLookon = 0) {
    const frame::tagFrameInfoRequest request = {allowLookon, {}};
    return table.OnFrameMessage(user, frame::GF_INFO_REQUEST, reinterpret_cast<const BYTE*>(&request),
                                sizeof(request));
  }

  CRecordingHost host;
  peer::CGameTable table;
  std::uint64_t now = 1000;

 protected:
  CTestTable(WORD chairs, unsigned runLimitMs, unsigned runStepMs)
      : table(0, chairs, host), runLimitMs_(runLimitMs), runStepMs_(runStepMs) {}

  // The game's module takes the table; its clock starts.
  template <class Game>
  Game* Install(std::unique_ptr<Game> module) {
    Game* game = module.get();
    table.SetModule(std::move(module));
    table.Advance(now);
    return game;
  }

 private:
  unsigned runLimitMs_;
  unsigned runStepMs_;
};

}  // namespace peer_testing
