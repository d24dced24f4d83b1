// The client wiring (client_harness.h) of the peer's mahjong tables: the mahjong programs' real
// table models, their dice windows and animations, and their own hand and melds checked against
// the server's.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "tools/peer/mj_game.h"
#include "tools/peer/tests/client_harness.h"
#include "tools/peer/tests/mj_test_table.h"

namespace peer_testing {

// What the wiring needs of a program's client: its model, and the dice its view runs.
struct CMjClientBase : CFramedClient {
  CMjClientBase(WORD chair, bool lookon, const std::vector<bool>& held) : CFramedClient(4, chair, lookon, held) {}
  // The view's dice window was started and has not ended.
  virtual bool DiceRunning() const = 0;
  // A notice ended the dice window at once; its window layer reports the end after it.
  virtual bool DiceCutShort() = 0;
  // The dice window ends (as its window layer reports it).
  virtual void EndDice() = 0;
  // The own concealed hand as the model keeps it.
  virtual BYTE HandCount(BYTE tile) const = 0;
  virtual BYTE MeldCount(WORD chair) const = 0;
  // No table step of the model waits for its animation.
  virtual bool Settled() const { return true; }
  // Moves the model's view on by `ms` (its running animation may end).
  virtual void Animate(unsigned ms) { (void)ms; }

  std::uint64_t diceEnds = 0;
};

class CMjWiredTable : public CWiredTableBase<CMjTestTable, CMjClientBase> {
 public:
  using Factory = std::function<std::unique_ptr<CMjClientBase>(WORD chair, bool lookon, const std::vector<bool>& held)>;

  CMjWiredTable(const char* game, const peer::tagMjOptions& options, Factory factory)
      : CWiredTableBase(4, {100, 3600000, true}, game, options), factory_(std::move(factory)) {}

  CMjClientBase& Watch(DWORD user, WORD chair, BYTE allow = 1) { return CWiredTableBase::Watch(user, chair, allow); }

  // Every seated client's table is the server's: its own hand tile for tile, every chair's melds.
  void CheckClients() override {
    const peer::CMjGame& g = *t.game();
    if (!g.Playing() || expectRefusals) return;
    for (auto& [user, c] : clients) {
      if (c->frame.gameStatus != 101 || !c->inbox.empty() || !c->Settled()) continue;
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

  unsigned diceMs = 2000;

 private:
  std::unique_ptr<CMjClientBase> MakeClient(WORD chair, bool lookon) override { return factory_(chair, lookon, held); }
  void OnDelivered(CMjClientBase& c) override {
    if (!c.DiceCutShort()) return;
    c.diceEnds = 0;
    c.EndDice();
  }
  // The view's animation and dice window, then the frame's clock.
  void TickClient(CMjClientBase& c, unsigned ms) override {
    c.Animate(ms);
    if (c.DiceRunning() && c.diceEnds == 0) c.diceEnds = t.now + diceMs;
    if (c.diceEnds != 0 && t.now >= c.diceEnds) {
      c.diceEnds = 0;
      if (c.DiceRunning()) c.EndDice();
    }
    TickClock(c);
  }

  Factory factory_;
};

}  // namespace peer_testing
