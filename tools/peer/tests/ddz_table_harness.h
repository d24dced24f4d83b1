// One Doudizhu table of the peer without sockets: the room is a recording host, time is the
// test's own, and the messages every user received are kept per user in order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "cards/dove/game/dove_protocol.h"
#include "tools/peer/ddz_game.h"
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

inline peer::tagDdzOptions FastOptions(std::uint32_t seed) {
  peer::tagDdzOptions o;
  o.seed = seed;
  o.thinkMs = 100;
  o.dealMs = 2200;
  o.pauseMs = 3000;
  o.redealMs = 1500;
  o.graceMs = 5000;
  return o;
}

class CDdzTestTable {
 public:
  explicit CDdzTestTable(const peer::tagDdzOptions& options = FastOptions(7)) : table(0, 3, host) {
    auto module = std::make_unique<peer::CDdzGame>(table, options);
    game = module.get();
    table.SetModule(std::move(module));
    table.Advance(now);
  }

  void Advance(unsigned ms) {
    now += ms;
    table.Advance(now);
  }
  // Steps time by `stepMs` until `done` holds; false when `limitMs` pass first.
  bool RunUntil(const std::function<bool()>& done, unsigned limitMs = 600000, unsigned stepMs = 50) {
    for (unsigned t = 0; t <= limitMs; t += stepMs) {
      if (done()) return true;
      Advance(stepMs);
    }
    return done();
  }
  bool Ready(DWORD user) { return table.OnFrameMessage(user, frame::GF_USER_READY, nullptr, 0); }
  bool Send(DWORD user, WORD sub, const std::vector<BYTE>& body = {}) {
    return table.OnGameMessage(user, sub, body.data(), WORD(body.size()));
  }
  bool AskScene(DWORD user, BYTE allowLookon = 0) {
    const frame::tagFrameInfoRequest request = {allowLookon, {}};
    return table.OnFrameMessage(user, frame::GF_INFO_REQUEST, reinterpret_cast<const BYTE*>(&request),
                                sizeof(request));
  }

  CRecordingHost host;
  peer::CGameTable table;
  peer::CDdzGame* game = nullptr;
  std::uint64_t now = 1000;
};

// Cards by suit (0 diamonds .. 3 spades) and face (1 ace .. 13 king); jokers 0x4E, 0x4F.
constexpr BYTE Card(int suit, int face) { return BYTE((suit << 4) | face); }

// Chair 0: both jokers, four twos, three aces, three kings, four queens, the jack of spades; the
// back cards 3S 3H 4S. Chair 1 the low cards (3C 3D, 4H 4C 4D, the 5s, 6s and 7s), chair 2 the
// rest (8s, 9s, 10s, three jacks, KD, AD).
struct tagDesignedDeal {
  BYTE deck[54];
  std::vector<BYTE> hands[3];
  std::vector<BYTE> back;
};

inline tagDesignedDeal DesignedDeal() {
  tagDesignedDeal d;
  d.hands[0] = {0x4F, 0x4E, Card(3, 2), Card(2, 2), Card(1, 2), Card(0, 2), Card(3, 1), Card(2, 1), Card(1, 1),
                Card(3, 13), Card(2, 13), Card(1, 13), Card(3, 12), Card(2, 12), Card(1, 12), Card(0, 12),
                Card(3, 11)};
  d.back = {Card(3, 3), Card(2, 3), Card(3, 4)};
  std::vector<BYTE> rest;
  for (int face : {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 1})
    for (int suit = 3; suit >= 0; --suit) {
      const BYTE c = Card(suit, face);
      if (std::find(d.hands[0].begin(), d.hands[0].end(), c) == d.hands[0].end() &&
          std::find(d.back.begin(), d.back.end(), c) == d.back.end())
        rest.push_back(c);
    }
  d.hands[1].assign(rest.begin(), rest.begin() + 17);
  d.hands[2].assign(rest.begin() + 17, rest.end());
  std::vector<BYTE> all;
  for (const std::vector<BYTE>& h : d.hands) all.insert(all.end(), h.begin(), h.end());
  all.insert(all.end(), d.back.begin(), d.back.end());
  std::copy(all.begin(), all.end(), d.deck);
  return d;
}

}  // namespace peer_testing
