// The wiring that plays a program's real game model against one of the peer's tables in one
// process: the model runs on the frame's fake, its sends go to the peer's table, the table's
// messages come back to it as the frame hands them over, and time (the table's timers, the
// frame's clocks, the model's window timers) is the test's own. A game's wiring makes its
// clients and adds its own checks and clocks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/kaldris/testing/fake_frame.h"
#include "tools/peer/tests/table_harness.h"
#include "wire/frame_messages.h"

namespace peer_testing {

// The user who sits in a chair.
inline DWORD UserOf(WORD chair) { return 1000u + chair; }

inline std::vector<BYTE> Sorted(std::vector<BYTE> cards) {
  std::sort(cards.begin(), cards.end());
  return cards;
}

// What the wiring keeps of every client, whatever its game.
struct CWiredClient {
  virtual ~CWiredClient() = default;
  virtual kaldris_testing::CFakeFrame& Frame() = 0;
  virtual IKaldrisGame& Model() = 0;

  std::deque<tagHostMessage> inbox;
  std::map<unsigned, std::uint64_t> timerDue;  // window timers: id -> next tick
  std::uint64_t nextSecond = 0;
  int refused = 0;
  std::vector<WORD> refusedSubs;  // the game messages the model refused (0 a scene)
  std::vector<WORD> sentSubs;     // every game message the client sent
  std::vector<std::string> notices;
};

// A client on a frame of its own: the own player in `chair`, the chairs nobody holds empty.
struct CFramedClient : CWiredClient {
  CFramedClient(WORD chairs, WORD chair, bool lookon, const std::vector<bool>& held) : frame(chairs, chair) {
    frame.lookon = lookon;
    for (WORD c = 0; c < chairs; ++c)
      if (!held[c]) frame.SetPlayer(c, nullptr);
  }
  kaldris_testing::CFakeFrame& Frame() override { return frame; }

  kaldris_testing::CFakeFrame frame;
};

template <class Table, class Client>
class CWiredTableBase {
 public:
  CWiredTableBase(const CWiredTableBase&) = delete;
  CWiredTableBase& operator=(const CWiredTableBase&) = delete;
  virtual ~CWiredTableBase() = default;

  // A client for `user`, a player in its chair or a watcher of it. Replaces one the user had.
  Client& Attach(DWORD user, WORD chair, bool lookon) {
    std::unique_ptr<Client> client = MakeClient(chair, lookon);
    client->nextSecond = t.now + 1000;
    OnAttached(*client);
    Client& ref = *client;
    clients[user] = std::move(client);
    return ref;
  }
  // A player takes its chair and its client asks for the table, as the frame does.
  Client& Sit(WORD chair) {
    held[chair] = true;
    EXPECT_TRUE(t.table.SitDown(UserOf(chair), chair));
    Client& client = Attach(UserOf(chair), chair, false);
    EXPECT_TRUE(t.AskScene(UserOf(chair)));
    Pump();
    return client;
  }
  Client& Watch(DWORD user, WORD chair, BYTE allowLookon = 0) {
    EXPECT_TRUE(t.table.LookOn(user, chair));
    Client& client = Attach(user, chair, true);
    EXPECT_TRUE(t.AskScene(user, allowLookon));
    Pump();
    return client;
  }
  // The user's client closes and a new one on the same seat asks for the scene.
  Client& Reenter(DWORD user) {
    const peer::tagTableViewer* v = t.table.ViewerOf(user);
    EXPECT_NE(v, nullptr);
    Client& client = Attach(user, v->chair, v->watcher);
    EXPECT_TRUE(t.AskScene(user));
    Pump();
    return client;
  }

  // Messages both ways until nothing is left to deliver.
  void Pump() {
    for (int round = 0; round < 1000; ++round) {
      bool moved = false;
      for (auto& [user, c] : clients) {
        while (!c->inbox.empty()) {
          const tagHostMessage m = c->inbox.front();
          c->inbox.pop_front();
          Deliver(*c, m);
          OnDelivered(*c);
          moved = true;
        }
        for (const kaldris_testing::tagSentMessage& s : c->Frame().TakeSent()) {
          moved = true;
          c->sentSubs.push_back(s.sub);
          OnClientMessage(*c, s);
          if (s.sub == kaldris_testing::CFakeFrame::kReadySub)
            t.table.OnFrameMessage(user, frame::GF_USER_READY, s.body.data(), WORD(s.body.size()));
          else if (!t.table.OnGameMessage(user, s.sub, s.body.data(), WORD(s.body.size())))
            ++refusedRequests;
        }
      }
      if (!moved) return;
    }
    ADD_FAILURE() << "messages never settle";
  }

  // One step of time: the table's timers, then every client's own clocks.
  void Step() { Step(stepMs_); }
  void Step(unsigned ms) {
    t.Advance(ms);
    Pump();
    for (auto& [user, c] : clients) TickClient(*c, ms);
    Pump();
    if (onStep) onStep();
  }
  bool RunUntil(const std::function<bool()>& done) { return RunUntil(done, runLimitMs_); }
  bool RunUntil(const std::function<bool()>& done, unsigned limitMs) {
    for (unsigned spent = 0; spent <= limitMs; spent += stepMs_) {
      if (done()) return true;
      Step();
      CheckClients();
      if (stopOnFailure_ && ::testing::Test::HasFailure()) return false;
    }
    return done();
  }

  // Every client knows what the server says it may (the game's wiring says what that is).
  virtual void CheckClients() {}

  Table t;
  std::vector<bool> held;
  std::map<DWORD, std::unique_ptr<Client>> clients;
  int refusedRequests = 0;
  bool expectRefusals = false;  // a hostile table: the models' refusals are counted, not failures
  std::function<void()> onStep;

 protected:
  struct tagTiming {
    unsigned stepMs;
    unsigned runLimitMs;
    bool stopOnFailure;  // RunUntil gives up at the first failure
  };

  template <class... TableArgs>
  CWiredTableBase(WORD chairs, tagTiming timing, TableArgs&&... tableArgs)
      : t(std::forward<TableArgs>(tableArgs)...),
        held(chairs, false),
        stepMs_(timing.stepMs),
        runLimitMs_(timing.runLimitMs),
        stopOnFailure_(timing.stopOnFailure) {
    t.host.forward = [this](DWORD user, const tagHostMessage& m) {
      OnServerMessage(user, m);
      auto it = clients.find(user);
      if (it != clients.end()) it->second->inbox.push_back(m);
    };
  }

  virtual std::unique_ptr<Client> MakeClient(WORD chair, bool lookon) = 0;
  virtual void OnAttached(Client&) {}
  // Every message the table sends, before it reaches a client.
  virtual void OnServerMessage(DWORD, const tagHostMessage&) {}
  // Every message a client sends, before the table takes it.
  virtual void OnClientMessage(Client&, const kaldris_testing::tagSentMessage&) {}
  virtual void OnDelivered(Client&) {}
  // A client's own clocks: by default the window timers the model set and the frame's clock.
  virtual void TickClient(Client& c, unsigned ms) {
    (void)ms;
    RunWindowTimers(c);
    TickClock(c);
  }

  void RunWindowTimers(Client& c) {
    kaldris_testing::CFakeFrame& f = c.Frame();
    // Follow the timers the model set and killed.
    for (auto it = c.timerDue.begin(); it != c.timerDue.end();)
      it = f.HasWindowTimer(it->first) ? std::next(it) : c.timerDue.erase(it);
    for (const auto& [id, every] : f.windowTimers)
      if (!c.timerDue.count(id)) c.timerDue[id] = t.now + every;
    for (auto& [id, due] : c.timerDue) {
      if (due > t.now || !f.HasWindowTimer(id)) continue;
      f.FireWindowTimer(c.Model(), id);
      due = t.now + (f.HasWindowTimer(id) ? f.windowTimers[id] : 0);
    }
  }
  void TickClock(Client& c) {
    if (t.now < c.nextSecond) return;
    c.nextSecond += 1000;
    c.Frame().TickClocks(c.Model());
  }

  bool followsLookon_ = true;  // the frame keeps the lookon right the table sends

 private:
  void Deliver(Client& c, const tagHostMessage& m) {
    kaldris_testing::CFakeFrame& f = c.Frame();
    if (m.main == 100) {
      if (!c.Model().OnSubMessage(m.sub, m.body.data(), WORD(m.body.size()))) {
        ++c.refused;
        c.refusedSubs.push_back(m.sub);
        if (!expectRefusals)
          ADD_FAILURE() << "the model refused game message " << m.sub << " of " << m.body.size() << " bytes";
      }
      return;
    }
    switch (m.sub) {
      case frame::GF_GAME_OPTION:
        ASSERT_EQ(m.body.size(), 4u);
        f.gameStatus = m.body[0];
        if (followsLookon_) f.allowLookon = m.body[1] != 0;
        break;
      case frame::GF_SCENE:
        if (!c.Model().OnSceneMessage(f.gameStatus, f.lookon, m.body.data(), WORD(m.body.size()))) {
          ++c.refused;
          c.refusedSubs.push_back(0);
          if (!expectRefusals) ADD_FAILURE() << "the model refused the scene of status " << int(f.gameStatus);
        }
        break;
      case frame::GF_LOOKON_CONTROL:
        if (!followsLookon_) break;
        f.allowLookon = !m.body.empty() && m.body[0] != 0;
        c.Model().OnLookonToggled();
        break;
      case frame::GF_NOTICE:
        c.notices.emplace_back(reinterpret_cast<const char*>(m.body.data() + 4));
        break;
      default:
        break;
    }
  }

  unsigned stepMs_;
  unsigned runLimitMs_;
  bool stopOnFailure_;
};

}  // namespace peer_testing
