// One mahjong table of the peer without sockets (the recording host of the Doudizhu harness),
// and the wiring that plays a mahjong program's real table model against it in one process:
// the model runs on the frame's fake, its sends go to the peer's table, the table's messages
// come back to it as the frame hands them over, and time (the table's timers, the frame's
// clocks, the dice) is the test's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/kaldris/testing/fake_frame.h"
#include "tools/peer/mj_game.h"
#include "tools/peer/tests/ddz_table_harness.h"
#include "wire/frame_messages.h"

namespace peer_testing {

inline peer::tagMjOptions MjFastOptions(std::uint32_t seed) {
  peer::tagMjOptions o;
  o.seed = seed;
  o.thinkMs = 100;
  o.graceMs = 5000;
  return o;
}

class CMjTestTable {
 public:
  CMjTestTable(const char* game, const peer::tagMjOptions& options) : table(0, 4, host) {
    auto module = peer::MakeMjGame(game, table, options);
    game_ = static_cast<peer::CMjGame*>(module.get());
    table.SetModule(std::move(module));
    table.Advance(now);
  }
  peer::CMjGame* game() const { return game_; }

  void Advance(unsigned ms) {
    now += ms;
    table.Advance(now);
  }
  bool Ready(DWORD user, const std::vector<BYTE>& body = {}) {
    return table.OnFrameMessage(user, frame::GF_USER_READY, body.data(), WORD(body.size()));
  }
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
  std::uint64_t now = 1000;

 private:
  peer::CMjGame* game_ = nullptr;
};

inline DWORD MjUserOf(WORD chair) { return 1000u + chair; }

// What the wiring needs of a program's client: its frame, its model, and the dice its view runs.
struct CMjClientBase {
  CMjClientBase(WORD chair, bool lookon, const std::vector<bool>& held) : frame(4, chair) {
    frame.lookon = lookon;
    for (WORD c = 0; c < 4; ++c)
      if (!held[c]) frame.SetPlayer(c, nullptr);
  }
  virtual ~CMjClientBase() = default;
  virtual IKaldrisGame& Model() = 0;
  // The view's dice window was started and has not ended.
  virtual bool DiceRunning() const = 0;
  // A notice ended the dice window at once; its window layer reports the end after it.
  virtual bool DiceCutShort() = 0;
  // The dice window ends (as its window layer reports it).
  virtual void EndDice() = 0;
  // The own concealed hand as the model keeps it.
  virtual BYTE HandCount(BYTE tile) const = 0;
  virtual BYTE MeldCount(WORD chair) const = 0;

  kaldris_testing::CFakeFrame frame;
  std::deque<tagHostMessage> inbox;
  std::uint64_t nextSecond = 0;
  std::uint64_t diceEnds = 0;
  int refused = 0;
  std::vector<WORD> sentSubs;
  std::vector<std::string> notices;
};

class CMjWiredTable {
 public:
  using Factory = std::function<std::unique_ptr<CMjClientBase>(WORD chair, bool lookon, const std::vector<bool>& held)>;

  CMjWiredTable(const char* game, const peer::tagMjOptions& options, Factory factory)
      : t(game, options), factory_(std::move(factory)) {
    t.host.forward = [this](DWORD user, const tagHostMessage& m) {
      auto it = clients.find(user);
      if (it != clients.end()) it->second->inbox.push_back(m);
    };
  }

  CMjClientBase& Attach(DWORD user, WORD chair, bool lookon) {
    auto client = factory_(chair, lookon, held);
    client->nextSecond = t.now + 1000;
    CMjClientBase& ref = *client;
    clients[user] = std::move(client);
    return ref;
  }
  CMjClientBase& Sit(WORD chair) {
    held[chair] = true;
    EXPECT_TRUE(t.table.SitDown(MjUserOf(chair), chair));
    CMjClientBase& client = Attach(MjUserOf(chair), chair, false);
    EXPECT_TRUE(t.AskScene(MjUserOf(chair)));
    Pump();
    return client;
  }
  CMjClientBase& Watch(DWORD user, WORD chair, BYTE allow = 1) {
    EXPECT_TRUE(t.table.LookOn(user, chair));
    CMjClientBase& client = Attach(user, chair, true);
    EXPECT_TRUE(t.AskScene(user, allow));
    Pump();
    return client;
  }
  // The user's client closes and a new one asks for the scene, as a returning player's does.
  CMjClientBase& Reenter(DWORD user) {
    const peer::tagTableViewer* v = t.table.ViewerOf(user);
    EXPECT_NE(v, nullptr);
    CMjClientBase& client = Attach(user, v->chair, v->watcher);
    EXPECT_TRUE(t.AskScene(user));
    Pump();
    return client;
  }

  void Pump() {
    for (int round = 0; round < 1000; ++round) {
      bool moved = false;
      for (auto& [user, c] : clients) {
        while (!c->inbox.empty()) {
          const tagHostMessage m = c->inbox.front();
          c->inbox.pop_front();
          Deliver(*c, m);
          if (c->DiceCutShort()) {
            c->diceEnds = 0;
            c->EndDice();
          }
          moved = true;
        }
        for (const kaldris_testing::tagSentMessage& s : c->frame.TakeSent()) {
          moved = true;
          c->sentSubs.push_back(s.sub);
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

  void Step(unsigned ms = 100) {
    t.Advance(ms);
    Pump();
    for (auto& [user, c] : clients) {
      if (c->DiceRunning() && c->diceEnds == 0) c->diceEnds = t.now + diceMs;
      if (c->diceEnds != 0 && t.now >= c->diceEnds) {
        c->diceEnds = 0;
        if (c->DiceRunning()) c->EndDice();
      }
      if (t.now >= c->nextSecond) {
        c->nextSecond += 1000;
        c->frame.TickClocks(c->Model());
      }
    }
    Pump();
    if (onStep) onStep();
  }
  bool RunUntil(const std::function<bool()>& done, unsigned limitMs = 3600000) {
    for (unsigned spent = 0; spent <= limitMs; spent += 100) {
      if (done()) return true;
      Step();
      CheckClients();
      if (::testing::Test::HasFailure()) return false;
    }
    return done();
  }

  // Every seated client's table is the server's: its own hand tile for tile, every chair's melds.
  void CheckClients() {
    const peer::CMjGame& g = *t.game();
    if (!g.Playing()) return;
    for (auto& [user, c] : clients) {
      if (c->frame.gameStatus != 101 || !c->inbox.empty()) continue;
      const WORD own = c->frame.meChair;
      for (BYTE i = 0; i < mahjong::MJ_KIND_COUNT; ++i) {
        const BYTE tile = mahjong::TileFromIndex(i);
        ASSERT_EQ(g.Round().Count(own, tile), c->HandCount(tile))
            << "user " << user << " tile " << int(tile) << " left " << g.Round().TilesLeft() << " current "
            << g.Current() << " discards " << int(g.Round().DiscardCount(own)) << " melds " << int(g.Round().MeldCount(own));
      }
      for (WORD ch = 0; ch < 4; ++ch) ASSERT_EQ(g.Round().MeldCount(ch), c->MeldCount(ch)) << "user " << user;
    }
  }

  CMjTestTable t;
  std::vector<bool> held = {false, false, false, false};
  std::map<DWORD, std::unique_ptr<CMjClientBase>> clients;
  int refusedRequests = 0;
  unsigned diceMs = 2000;
  std::function<void()> onStep;

 private:
  void Deliver(CMjClientBase& c, const tagHostMessage& m) {
    if (m.main == 100) {
      if (!c.Model().OnSubMessage(m.sub, m.body.data(), WORD(m.body.size()))) {
        ++c.refused;
        ADD_FAILURE() << "the model refused game message " << m.sub << " of " << m.body.size() << " bytes";
      }
      return;
    }
    switch (m.sub) {
      case frame::GF_GAME_OPTION:
        ASSERT_EQ(m.body.size(), 4u);
        c.frame.gameStatus = m.body[0];
        c.frame.allowLookon = m.body[1] != 0;
        break;
      case frame::GF_SCENE:
        if (!c.Model().OnSceneMessage(c.frame.gameStatus, c.frame.lookon, m.body.data(), WORD(m.body.size()))) {
          ++c.refused;
          ADD_FAILURE() << "the model refused the scene of status " << int(c.frame.gameStatus);
        }
        break;
      case frame::GF_LOOKON_CONTROL:
        c.frame.allowLookon = !m.body.empty() && m.body[0] != 0;
        c.Model().OnLookonToggled();
        break;
      case frame::GF_NOTICE:
        c.notices.emplace_back(reinterpret_cast<const char*>(m.body.data() + 4));
        break;
      default:
        break;
    }
  }

  Factory factory_;
};

}  // namespace peer_testing
