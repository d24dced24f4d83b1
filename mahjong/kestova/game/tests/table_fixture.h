// A game model on the shared fake frame and the recording view, brought to the common points of
// a round.
#pragma once

#include <gtest/gtest.h>

#include "mahjong/kestova/game/tests/messages.h"
#include "mahjong/shared/tests/table_model_state.h"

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
  using tagState = mahjong::testing::tagModelState<CKestovaGame, tagKestovaDisplay>;
  tagState Snapshot() const { return tagState::Of(game, frame); }
  void ExpectUnchanged(const tagState& before) const { mahjong::testing::ExpectSameModel(before, Snapshot(), frame); }
  WORD ClockChair(unsigned id) const { return mahjong::testing::ClockChairOf(frame, id); }
  unsigned ClockSeconds(unsigned id) const { return mahjong::testing::ClockSecondsOf(frame, id); }
  std::size_t Readies() const { return frame.CountSent(CFakeFrame::kReadySub); }

  CFakeFrame frame{4, 0};
  CFakeView view;
  CKestovaGame game{frame, view};
};

}  // namespace kestova::testing
