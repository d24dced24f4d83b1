// A game model on the shared fake frame and the recording view, brought to the common points of
// a round.
#pragma once

#include <gtest/gtest.h>

#include "mahjong/kestova/game/tests/messages.h"

namespace kestova::testing {

// Own chair 0 is the banker: 14 tiles, three 0x01 among them.
inline const std::initializer_list<BYTE> kBankerHand = {0x01, 0x01, 0x01, 0x02, 0x03, 0x04, 0x11,
                                                        0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x31};
inline const std::initializer_list<BYTE> kPlayerHand = {0x05, 0x05, 0x06, 0x07, 0x08, 0x14, 0x15,
                                                        0x16, 0x24, 0x25, 0x26, 0x33, 0x33};

class CTableFixture : public ::testing::Test {
 protected:
  CTableFixture() { SeatFourPlayers(frame); }

  bool Sub(WORD sub, const CBytes& b) { return game.OnSubMessage(sub, b.data(), b.size()); }
  bool Scene(BYTE status, const CBytes& b) { return game.OnSceneMessage(status, frame.lookon, b.data(), b.size()); }

  // Dealt and past the challenge window, run out second by second: the turn clocks run.
  void StartRound(WORD me, WORD banker, BYTE mask = 0) {
    frame.meChair = me;
    ASSERT_TRUE(Scene(MJ_STATUS_IDLE, IdleScene(banker, 10)));
    game.RequestStart();
    const bool own = me == banker;
    ASSERT_TRUE(Sub(MJ_EVT_ROUND_START, RoundStart(banker, banker, mask, own ? kBankerHand : kPlayerHand, 1, 2,
                                                   {{2, 0}, {0, 0}, {0, 20}, {0, 0}})));
    game.OnDiceDone();
    ASSERT_TRUE(frame.HasClock(MJ_CLOCK_CHALLENGE));
    frame.RunClockTo(game, MJ_CLOCK_CHALLENGE, 0);
    ASSERT_TRUE(game.TurnClocksRun());
    ClearRecords(frame);
  }

  // Everything a refused message must leave as it was.
  struct tagState {
    tagKestovaDisplay show;
    BYTE mask, tile;
    WORD current, timeouts;
    bool trustee;
    BYTE counts[34];
    BYTE melds[4];
    unsigned clockGeneration;  // grows with every clock started or stopped
    int activations;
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
    s.clockGeneration = frame.clock.GetGeneration();
    s.activations = frame.activations;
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
    EXPECT_EQ(before.clockGeneration, after.clockGeneration) << "a clock was started or stopped";
    EXPECT_EQ(before.activations, after.activations);
    EXPECT_TRUE(frame.sent.empty());
    EXPECT_TRUE(frame.lines.empty());
    EXPECT_TRUE(frame.sounds.empty());
  }
  // The running clock's chair when it is `id`, INVALID_CHAIR when another or none runs.
  WORD ClockChair(unsigned id) const {
    const kaldris_testing::tagRunningClock* clock = frame.Clock(id);
    return clock != nullptr ? clock->chair : INVALID_CHAIR;
  }
  unsigned ClockSeconds(unsigned id) const {
    const kaldris_testing::tagRunningClock* clock = frame.Clock(id);
    return clock != nullptr ? clock->seconds : 0;
  }
  std::size_t Readies() const { return frame.CountSent(CFakeFrame::kReadySub); }

  CFakeFrame frame{4, 0};
  CFakeView view;
  CKestovaGame game{frame, view};
};

}  // namespace kestova::testing
