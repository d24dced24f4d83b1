/*
 * Checks the table geometry as plain arithmetic, with no window: fixed client sizes and metrics go
 * in, and the points that come out are compared with sums written by hand. Seat 0 is at the top, 1
 * at the right, 2 at the bottom and 3 at the left. The last two tests cover the wind frame of a
 * seat and the flash row of an action.
 */
#include "mahjong/bortelan/game/bortelan_layout.h"

#include <gtest/gtest.h>

namespace bortelan {
namespace {

// Metrics apart from each other, so that a face swapped for a timer or a border shows.
const tagBortelanMetrics kMetrics = [] {
  tagBortelanMetrics m;
  m.xFace = 30, m.yFace = 34, m.xTimer = 42, m.yTimer = 46, m.xBorder = 6, m.yBorder = 10;
  return m;
}();

struct tagPlace {
  const char* what;
  tagLayoutPoint got;
  tagLayoutPoint want;
};

TEST(BortelanLayout, EverySeatStandsWhereTheTablePutsIt) {
  // c and e are half of cx and cy, the centre lines from which the seats are measured.
  const int cx = 1000, cy = 700, c = 500, e = 350;
  const tagBortelanLayout l = LayoutBortelan(cx, cy, kMetrics);
  // The sums keep each metric visible: face 1 is at x = 1000 - 6 (border) - 30 (face) - 5 = 959
  // and y = 350 - 34 - 50 = 266.
  const tagPlace places[] = {
      {"face 0", l.face[0], {c - 30, 15}},
      {"face 1", l.face[1], {cx - 6 - 30 - 5, e - 34 - 50}},
      {"face 2", l.face[2], {c - 30, cy - 34 - 10 - 5}},
      {"name 2", l.name[2], {c + 15 + 5, cy - 34 - 10 + 8}},
      {"timer 2", l.timer[2], {c - 15 - 42 - 2, cy - 46 - 10 + 32}},
      {"ready 3", l.ready[3], {6 + 42 - 2, e + 34 - 23 - 15}},
      {"wind 1", l.windFlag[1], {cx - 6 - 30, e - 34 - 78}},
      {"trustee 0", l.trusteeMark[0], {c - 30 - 69, 15}},
      {"gift 3", l.gift[3], {6 + 30 + 5, e - 17 - 100}},
      {"hidden 1", l.hiddenHand[1], {cx - 6 - 30 - 99, e - 225}},
      {"hidden 3", l.hiddenHand[3], {6 + 30 + 80, e + 175}},
      {"revealed 2", l.revealedHand[2], {c - 200, cy - 34 - 10 - 63}},
      {"wall 0", l.wall[0], {c - 229, e - 245}},
      {"wall 2", l.wall[2], {c + 222, e + 167}},
      {"discard 1", l.discard[1], {c + 156, e + 110}},
      {"discard 3", l.discard[3], {c - 195, e - 135}},
      {"meld 0 3", l.meld[0][3], {c + 235 - 255, 34 + 10 + 10}},
      {"meld 1 2", l.meld[1][2], {cx - 6 - 30 - 101, e + 185 - 170}},
      {"meld 2 1", l.meld[2][1], {c - 275 + 90, cy - 34 - 10 - 63}},
      {"meld 3 0", l.meld[3][0], {6 + 30 + 62, e - 235}},
      {"action 1", l.action[1], {cx - 6 - 170, e - 71}},
      {"action 2", l.action[2], {c - 32, cy - 10 - 220}},
      {"hand", l.handAnchor, {c + 10, cy - 34 - 10 - 9}},
  };
  for (const tagPlace& p : places) {
    EXPECT_EQ(p.want.x, p.got.x) << p.what;
    EXPECT_EQ(p.want.y, p.got.y) << p.what;
  }
}

TEST(BortelanLayout, WindowsStandByTheirOwnSize) {
  // Centred across: (1000 - 80) / 2 = 460.
  const tagLayoutPoint start = StartButtonAt(1000, 700, 80, kMetrics);
  EXPECT_EQ(460, start.x);
  EXPECT_EQ(700 - 10 - 135, start.y);
  const tagLayoutPoint trustee = TrusteeButtonAt(1000, 700, 80, 30, kMetrics);
  EXPECT_EQ(1000 - 6 - 5 - 80, trustee.x);
  EXPECT_EQ(700 - 10 - 30, trustee.y);
  const tagLayoutPoint panel = OperatePanelAt(1000, 700, 400, 120);
  EXPECT_EQ(570, panel.x);
  EXPECT_EQ(448, panel.y);
  const tagLayoutPoint score = ScorePanelAt(1000, 700, 500, 400);
  EXPECT_EQ(250, score.x);
  // 300 is the height left over, 700 - 400; two fifths of it plus 16 gives 136.
  EXPECT_EQ(2 * 300 / 5 + 16, score.y);
}

// The frame counts back from the banker's seat, modulo 4: for banker 1 and seat 3, 1 - 3 = -2,
// which wraps to 2.
TEST(BortelanLayout, TheBankerAtTheRightSeatGivesTheWindsRoundTheTable) {
  EXPECT_EQ(0, WindFrameOf(1, 1));
  EXPECT_EQ(1, WindFrameOf(1, 0));
  EXPECT_EQ(2, WindFrameOf(1, 3));
  EXPECT_EQ(3, WindFrameOf(1, 2));
}

// The three lowest bits share row 0, and 0x80 goes to row 6, not 5, so the row can't be taken from
// the bit position alone.
TEST(BortelanLayout, EachActionFlashesItsOwnRow) {
  const struct {
    unsigned char action;
    int row;
  } cases[] = {{0x01, 0}, {0x02, 0}, {0x04, 0}, {0x08, 1}, {0x10, 2}, {0x20, 3}, {0x40, 4}, {0x80, 6}};
  for (const auto& c : cases) EXPECT_EQ(c.row, ActionFlashRow(c.action)) << int(c.action);
}

}  // namespace
}  // namespace bortelan
