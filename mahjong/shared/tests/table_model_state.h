// What a mahjong model's test compares around a message it must refuse: the display record, the
// model's table record and clocks as its getters give them, and the fake frame's records.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "mahjong/shared/tests/table_model_support.h"
#include "mahjong/shared/tile.h"

namespace mahjong::testing {

template <class Game, class Display>
struct tagModelState {
  Display show;
  BYTE mask, tile;
  WORD current, timeouts;
  bool trustee;
  BYTE counts[MJ_KIND_COUNT];
  BYTE melds[4];
  unsigned clockGeneration;  // grows with every clock started or stopped
  int activations;

  static tagModelState Of(const Game& game, const CFakeFrame& frame) {
    tagModelState s;
    std::memcpy(&s.show, &game.Display(), sizeof(s.show));
    s.mask = game.GetActionMask();
    s.tile = game.GetActionTile();
    s.current = game.GetCurrentChair();
    s.timeouts = game.GetTimeouts();
    s.trustee = game.IsTrustee();
    for (BYTE i = 0; i < MJ_KIND_COUNT; ++i) s.counts[i] = game.GetHandCount(TileFromIndex(i));
    for (WORD c = 0; c < 4; ++c) s.melds[c] = game.GetMeldCount(c);
    s.clockGeneration = frame.clock.GetGeneration();
    s.activations = frame.activations;
    return s;
  }
};

// The model left as `before` shows it, and nothing sent, written or played.
template <class Game, class Display>
void ExpectSameModel(const tagModelState<Game, Display>& before, const tagModelState<Game, Display>& after,
                     const CFakeFrame& frame) {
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
inline WORD ClockChairOf(const CFakeFrame& frame, unsigned id) {
  const kaldris_testing::tagRunningClock* clock = frame.Clock(id);
  return clock != nullptr ? clock->chair : INVALID_CHAIR;
}
inline unsigned ClockSecondsOf(const CFakeFrame& frame, unsigned id) {
  const kaldris_testing::tagRunningClock* clock = frame.Clock(id);
  return clock != nullptr ? clock->seconds : 0;
}

}  // namespace mahjong::testing
