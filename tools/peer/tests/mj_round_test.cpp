// The peer's mahjong hand: the wall the clients track from the round start and the draws, the
// deal, claims and kongs refused when the hand cannot make them.
#include <gtest/gtest.h>

#include <cstring>

#include "tools/peer/mj_round.h"

namespace {

using namespace mahjong;
using peer::CMjRound;

// The client's way of following the wall: a take at an end moves to the next section (head) or
// the one before (tail) when its section is used up.
struct CClientWall {
  BYTE wall[4][2];
  WORD head, tail;
  void Take(int end) {
    WORD& chair = end == 0 ? head : tail;
    if (wall[chair][0] + wall[chair][1] >= 34) chair = end == 0 ? WORD((chair + 1) % 4) : WORD((chair + 3) % 4);
    ++wall[chair][end];
  }
};

TEST(MjRound, TheClientsFollowTheWallFromTheRoundStartThroughEveryDraw) {
  for (std::uint32_t seed = 1; seed <= 36; ++seed) {
    SCOPED_TRACE(seed);
    std::uint32_t rng = seed;
    peer::tagMjWall wall = CMjRound::FreshWall();
    CMjRound::Shuffle(rng, wall);
    CMjRound r(RULES_DREMASOL);
    const BYTE d1 = BYTE(1 + seed % 6), d2 = BYTE(1 + (seed / 6) % 6);
    r.Deal(wall, WORD(seed % 4), d1, d2);
    EXPECT_EQ(83, r.TilesLeft());
    CClientWall c;
    r.WallTaken(c.wall);
    c.head = r.HeadChair();
    c.tail = r.TailChair();
    int total = 0;
    for (auto& s : c.wall) total += s[0] + s[1];
    EXPECT_EQ(53, total);
    EXPECT_GT(c.wall[c.tail][1], 0) << "the deal starts below the tail end's taken places";
    for (WORD ch = 0; ch < 4; ++ch) EXPECT_EQ(ch == r.Banker() ? 14 : 13, r.HandSize(ch));
    // Draws at both ends until the wall is used up, the chairs discarding to make room.
    int n = 0;
    while (r.TilesLeft() > 0) {
      const WORD ch = WORD(n % 4);
      const bool tail = n % 5 == 3;
      if (r.HandSize(ch) >= 14) {
        BYTE t[14];
        r.HandTiles(ch, t);
        ASSERT_TRUE(r.Discard(ch, t[0]));
      }
      ASSERT_NE(0, r.Draw(ch, tail));
      c.Take(tail ? 1 : 0);
      BYTE server[4][2];
      r.WallTaken(server);
      ASSERT_EQ(0, std::memcmp(server, c.wall, sizeof(server))) << "after draw " << n;
      ++n;
    }
    EXPECT_EQ(0, r.Draw(0, false)) << "an empty wall gives nothing";
  }
}

TEST(MjRound, ClaimsAndKongsTheHandCannotMakeAreRefused) {
  peer::tagMjWall wall = CMjRound::FreshWall();  // index order: the banker holds 0x01 x4, 0x02 x4 ...
  CMjRound r(RULES_DREMASOL);
  r.Deal(wall, 0, 1, 1);
  // Chair 0: 0x01-0x03 four each, 0x04 once, and the 53rd tile as its 14th.
  EXPECT_EQ(4, r.Count(0, 0x01));
  EXPECT_FALSE(r.OwnKong(0, 0x04)) << "one 0x04 is no kong";
  EXPECT_FALSE(r.OwnKong(1, 0x01)) << "another chair's tiles";
  ASSERT_TRUE(r.OwnKong(0, 0x01));
  EXPECT_EQ(1, r.MeldCount(0));
  EXPECT_EQ(0, r.Count(0, 0x01));
  // A pung of the last discard only by a chair holding two and only on that tile.
  BYTE t[14];
  const BYTE n = r.HandTiles(1, t);
  ASSERT_EQ(13, n);
  ASSERT_TRUE(r.Discard(0, 0x02));
  EXPECT_FALSE(r.Claim(0, MJ_ACT_PENG, 0x02)) << "the discarder itself";
  EXPECT_FALSE(r.Claim(1, MJ_ACT_PENG, 0x03)) << "not the discard";
  EXPECT_FALSE(r.Claim(1, MJ_ACT_PENG, 0x02)) << "chair 1 holds no 0x02";
  EXPECT_EQ(0, r.OffersOnDiscard(1, 0, 0x02, true) & MJ_ACT_PENG);
  EXPECT_EQ(1, r.DiscardCount(0));
}

}  // namespace
