// The game model on the shared fake frame and the answering view, brought to the common points
// of a round.
#pragma once

#include <gtest/gtest.h>

#include "mahjong/bortelan/game/tests/fake_view.h"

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

  struct tagState {
    tagBortelanDisplay show;
    BYTE mask, tile;
    WORD current, timeouts;
    bool trustee;
    BYTE counts[34];
    BYTE melds[4];
    std::size_t queued;
    unsigned clockGeneration;
    int activations;
    std::size_t moves;
    BYTE status;
  };
  tagState Snapshot() const {
    tagState s;
    std::memcpy(&s.show, &game.Display(), sizeof(s.show));
    s.mask = game.GetActionMask();
    s.tile = game.GetActionTile();
    s.current = game.GetCurrentChair();
    s.timeouts = game.GetTimeouts();
    s.trustee = game.IsTrustee();
    for (BYTE i = 0; i < 34; ++i) s.counts[i] = game.GetHandCount(mahjong::TileFromIndex(i));
    for (WORD c = 0; c < 4; ++c) s.melds[c] = game.GetMeldCount(c);
    s.queued = game.QueuedSteps();
    s.clockGeneration = frame.clock.GetGeneration();
    s.activations = frame.activations;
    s.moves = view.moves.size();
    s.status = frame.gameStatus;
    return s;
  }
  void ExpectUnchanged(const tagState& before) const {
    const tagState after = Snapshot();
    EXPECT_EQ(0, std::memcmp(&before.show, &after.show, sizeof(before.show))) << "display changed";
    EXPECT_EQ(before.mask, after.mask);
    EXPECT_EQ(before.tile, after.tile);
    EXPECT_EQ(before.current, after.current);
    EXPECT_EQ(before.timeouts, after.timeouts);
    EXPECT_EQ(before.trustee, after.trustee);
    EXPECT_EQ(0, std::memcmp(before.counts, after.counts, sizeof(before.counts)));
    EXPECT_EQ(0, std::memcmp(before.melds, after.melds, sizeof(before.melds)));
    EXPECT_EQ(before.queued, after.queued);
    EXPECT_EQ(before.clockGeneration, after.clockGeneration) << "a clock was started or stopped";
    EXPECT_EQ(before.activations, after.activations);
    EXPECT_EQ(before.moves, after.moves);
    EXPECT_EQ(before.status, after.status);
    EXPECT_TRUE(frame.sent.empty());
    EXPECT_TRUE(frame.lines.empty());
    EXPECT_TRUE(frame.sounds.empty());
  }
  WORD ClockChair(unsigned id) const {
    const kaldris_testing::tagRunningClock* clock = frame.Clock(id);
    return clock != nullptr ? clock->chair : INVALID_CHAIR;
  }
  unsigned ClockSeconds(unsigned id) const {
    const kaldris_testing::tagRunningClock* clock = frame.Clock(id);
    return clock != nullptr ? clock->seconds : 0;
  }
  int ShownHand() const { return game.Display().handCount + (game.Display().drawnTile != 0 ? 1 : 0); }

  CFakeFrame frame{4, 0};
  CFakeView view;
  CBortelanGame game{frame, view};
};

}  // namespace bortelan::testing
