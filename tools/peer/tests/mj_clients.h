// The three mahjong programs' real table models as clients of the wired table
// (mj_table_harness.h): each on the frame's fake and its program's recording view.
#pragma once

#include <utility>

#include "mahjong/bortelan/game/bortelan_game.h"
#include "mahjong/bortelan/game/tests/fake_view.h"
#include "mahjong/dremasol/game/dremasol_game.h"
#include "mahjong/kestova/game/kestova_game.h"
#include "mahjong/kestova/game/tests/fake_view.h"
#include "tools/peer/tests/mj_table_harness.h"

namespace peer_testing {

// The dice window of the real view reports its end also when a notice cuts it short.
struct CDiceView : kestova::testing::CFakeView {
  void AbortDice() override {
    // Tested before the base handles the abort, so only a throw in progress is marked. An abort
    // with no dice running leaves the flag as it was.
    if (diceRunning) cutShort = true;
    CFakeView::AbortDice();
  }
  bool cutShort = false;
};

struct CKestovaClient : CMjClientBase {
  CKestovaClient(WORD chair, bool lookon, const std::vector<bool>& held)
      : CMjClientBase(chair, lookon, held), model(frame, view) {
    view.animations = false;
    // EXPECT and not ASSERT, because a constructor cannot hold the return statement that a fatal
    // gtest assertion needs.
    EXPECT_TRUE(model.InitGameWindow());
  }
  IKaldrisGame& Model() override { return model; }
  bool DiceRunning() const override { return view.diceRunning; }
  // Reading clears the flag, so each cut-short throw is reported once and a second call returns
  // false.
  bool DiceCutShort() override { return std::exchange(view.cutShort, false); }
  void EndDice() override {
    // The flag drops before the model is told, so anything the model does in OnDiceDone already
    // sees the dice at rest.
    view.diceRunning = false;
    model.OnDiceDone();
  }
  BYTE HandCount(BYTE tile) const override { return model.GetHandCount(tile); }
  BYTE MeldCount(WORD chair) const override { return model.GetMeldCount(chair); }

  // Declared before model, because members are built in this order and the model's constructor
  // takes the view. It also outlives the model on destruction.
  CDiceView view;
  kestova::CKestovaGame model;
};

// Answers a listen choice at once with the preset answer, with no dialog to wait for. A test can
// change answer beforehand and read runs to see how often it was asked.
struct CListenView : dremasol::IListenView {
  bool RunListenChoice(dremasol::tagListenChoice& choice) override {
    ++runs;
    choice = answer;
    return true;
  }
  void CloseListenChoice() override {}
  dremasol::tagListenChoice answer = {true, true};
  int runs = 0;
};

struct CDremasolClient : CMjClientBase {
  CDremasolClient(WORD chair, bool lookon, const std::vector<bool>& held)
      : CMjClientBase(chair, lookon, held), model(frame, view, listen) {
    view.animations = false;
    EXPECT_TRUE(model.InitGameWindow());
  }
  IKaldrisGame& Model() override { return model; }
  bool DiceRunning() const override { return view.diceRunning; }
  bool DiceCutShort() override { return std::exchange(view.cutShort, false); }
  void EndDice() override {
    view.diceRunning = false;
    model.OnDiceDone();
  }
  BYTE HandCount(BYTE tile) const override { return model.Table().GetHandCount(tile); }
  BYTE MeldCount(WORD chair) const override { return model.Table().GetMeldCount(chair); }

  CDiceView view;
  CListenView listen;
  dremasol::CDremasolGame model;
};

struct CBortelanClient : CMjClientBase {
  CBortelanClient(WORD chair, bool lookon, const std::vector<bool>& held, bool animations)
      : CMjClientBase(chair, lookon, held), model(frame, view) {
    // The view keeps a raw pointer to a member of this same object, so a client must stay where it
    // was built. A copy would leave its view pointing at the old model.
    view.game = &model;
    view.animations = animations;
    EXPECT_TRUE(model.InitGameWindow());
  }
  IKaldrisGame& Model() override { return model; }
  bool DiceRunning() const override { return view.diceRunning; }
  bool DiceCutShort() override { return false; }  // the view reports a cut-short throw itself
  void EndDice() override {
    view.diceRunning = false;
    model.OnDiceSound();
    model.OnDiceDone();
  }
  BYTE HandCount(BYTE tile) const override { return model.GetHandCount(tile); }
  BYTE MeldCount(WORD chair) const override { return model.GetMeldCount(chair); }
  // Both parts are needed: the queue can be empty while the last step's move is still running.
  bool Settled() const override { return model.QueuedSteps() == 0 && !model.IsMoving(); }
  // A move of the view lasts 40 ms.
  void Animate(unsigned ms) override {
    if (!view.moving) return;
    moveMs += ms;
    // With calls of 15 ms the sum goes 15, 30, 45 and the third call ends the move. The extra 5 ms
    // are dropped, and one call ends one move at most, however large ms is.
    if (moveMs >= 40) {
      moveMs = 0;
      view.FinishMove();
    }
  }

  bortelan::testing::CFakeView view;
  bortelan::CBortelanGame model;
  unsigned moveMs = 0;
};

// The client of a roomgame name.
inline CMjWiredTable::Factory MjClients(const std::string& game, bool animations = false) {
  // The name is captured by value, since the factory is called after this function has returned.
  // Only the bmj client takes animations, and a name other than bmj or dmj gets the Kestova
  // client.
  return [game, animations](WORD chair, bool lookon, const std::vector<bool>& held) -> std::unique_ptr<CMjClientBase> {
    if (game == "bmj") return std::make_unique<CBortelanClient>(chair, lookon, held, animations);
    if (game == "dmj") return std::make_unique<CDremasolClient>(chair, lookon, held);
    return std::make_unique<CKestovaClient>(chair, lookon, held);
  };
}

}  // namespace peer_testing
