// The game model on the shared fake frame and the answering view, brought to the common points
// of a round.
#pragma once

#include <gtest/gtest.h>

#include "mahjong/bortelan/game/tests/fake_view.h"
#include "mahjong/shared/tests/table_model_state.h"

namespace bortelan::testing {

// Own chair 0 is the banker: 14 tiles.
inline const std::initializer_list<BYTE> kBankerHand = {0x01, 0x01, 0x01, 0x02, 0x03, 0x04, 0x11,
                                                        0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x35};
inline const std::initializer_list<BYTE> kPlayerHand = {0x05, 0x05, 0x06, 0x07, 0x08, 0x14, 0x15,
                                                        0x16, 0x24, 0x25, 0x26, 0x33, 0x33};
// The walls after the deal: the tail chair 2 has 20 places taken at its tail end.
inline const std::initializer_list<std::initializer_list<BYTE>> kWall = {{0, 0}, {0, 0}, {0, 20}, {0, 0}};

class CTableFixture : public ::testing::Test {
 protected:
  CTableFixture() {
    SeatFourPlayers(frame);
    view.game = &game;
  }

  bool Sub(WORD sub, const CBytes& b) { return game.OnSubMessage(sub, b.data(), b.size()); }
  bool Scene(BYTE status, const CBytes& b) { return game.OnSceneMessage(status, frame.lookon, b.data(), b.size()); }

  // Ready, round start and the whole deal landed (animations off).
  void StartRound(WORD me, WORD banker, BYTE mask = 0) {
    frame.meChair = me;
    ASSERT_TRUE(Scene(MJ_STATUS_IDLE, IdleScene(banker)));
    game.RequestStart();
    const bool own = me == banker;
    ASSERT_TRUE(Sub(MJ_EVT_ROUND_START, RoundStart(banker, banker, mask, own ? kBankerHand : kPlayerHand, 1, 2, kWall)));
    // The deal lands at once whatever the test's animations.
    const bool animations = view.animations;
    view.animations = false;
    view.AbortDice();
    view.animations = animations;
    ASSERT_EQ(0u, game.QueuedSteps());
    ClearRecords(frame);
  }

  // Everything a refused message must leave as it was, the step queue and the moves with it.
  struct tagState {
    mahjong::testing::tagModelState<CBortelanGame, tagBortelanDisplay> model;
    std::size_t queued;
    std::size_t moves;
    BYTE status;
  };
  tagState Snapshot() const {
    return {decltype(tagState::model)::Of(game, frame), game.QueuedSteps(), view.moves.size(), frame.gameStatus};
  }
  void ExpectUnchanged(const tagState& before) const {
    const tagState after = Snapshot();
    mahjong::testing::ExpectSameModel(before.model, after.model, frame);
    EXPECT_EQ(before.queued, after.queued);
    EXPECT_EQ(before.moves, after.moves);
    EXPECT_EQ(before.status, after.status);
  }
  WORD ClockChair(unsigned id) const { return mahjong::testing::ClockChairOf(frame, id); }
  unsigned ClockSeconds(unsigned id) const { return mahjong::testing::ClockSecondsOf(frame, id); }
  int ShownHand() const { return game.Display().handCount + (game.Display().drawnTile != 0 ? 1 : 0); }

  CFakeFrame frame{4, 0};
  CFakeView view;
  CBortelanGame game{frame, view};
};

}  // namespace bortelan::testing
