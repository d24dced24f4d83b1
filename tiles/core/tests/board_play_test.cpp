/*
 * Drives CTileBoardPlay through its public calls and compares both the resulting state and the
 * exact order of the events it reports. A recording sink turns each callback into a line of text,
 * and the fixture hands that sink and a seeded random source to the game. Most tests draw a small
 * board as text, start the game, act, then take the log; taking empties it, so each comparison
 * covers just the steps since the last one. Expected coordinates are (column,row) from 0, and the
 * own seat shows up as 2 in redraw lines.
 */
#include "tiles/core/board_play.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tiles/core/board_layouts.h"
#include "tiles/core/tests/board_text.h"
#include "tiles/core/tests/link_oracle.h"

using namespace tiles;
using tiles_test::BoardFromText;

namespace {

// The casts give %d the int it needs whatever type LONG is. The longest result, two 11-character
// numbers with brackets and comma, takes 25 characters and fits.
std::string Pt(tagTilePoint p) {
  char text[32];
  std::snprintf(text, sizeof(text), "(%d,%d)", int(p.x), int(p.y));
  return text;
}

// All callbacks append to one log, so the order between different kinds of events can be checked
// as well as their number.
class CRecordingEvents : public ITileBoardEvents {
 public:
  std::vector<std::string> log;
  std::function<void(int)> onLinkDone;  // the view's part, when a test needs it
  int animations = 0;
  BYTE lastAnimatedValue = 0;
  // Number of cells in the last animated route, both ends included.
  int lastAnimatedLength = 0;

  void OnLinkDone(int kind) override {
    // Logged before the hook runs, so events caused by the hook come after the link that led to
    // them.
    log.push_back("link " + std::to_string(kind));
    if (onLinkDone) onLinkDone(kind);
  }
  void OnCompassUsed() override { log.push_back("compass"); }
  void OnRearranged() override { log.push_back("rearranged"); }
  void OnSound(int code) override { log.push_back("sound " + std::to_string(code)); }
  void OnClockTick(int ticks) override { log.push_back("clock " + std::to_string(ticks)); }
  void OnLinkAnimation(const CTilePath& path, const tagTileLinkShape& shape, BYTE value) override {
    log.push_back("animate " + Pt(shape.first) + Pt(shape.second));
    ++animations;
    lastAnimatedValue = value;
    lastAnimatedLength = path.GetCount();
  }
  void OnComboText(int count) override { log.push_back("combo " + std::to_string(count)); }
  void OnParticleBurst() override { log.push_back("burst"); }
  void OnDropAnimations() override { log.push_back("drop animations"); }
  void OnRedrawCell(int position, tagTilePoint cell) override {
    log.push_back("redraw " + std::to_string(position) + Pt(cell));
  }
  void OnRedrawScene() override { log.push_back("scene"); }
  void OnRedrawTimeBar() override { log.push_back("time bar"); }
  void OnDropGreyPicture() override { log.push_back("drop grey"); }
};

// The sink and the random source stand before play because members are built in order of
// declaration and play is given both; destruction runs the other way round, so play goes first.
class BoardPlay : public ::testing::Test {
 protected:
  CRecordingEvents events;
  CSeededRandom random{4321};
  CTileBoardPlay play{events, random};

  // A failed ASSERT here leaves this helper, not the calling test, which then goes on with a game
  // that is not running.
  void Start(std::initializer_list<const char*> rows) {
    ASSERT_TRUE(play.SetBoard(TILE_OWN_POSITION, BoardFromText(rows)));
    play.SetRunning(true);
  }
  // Swapping with an empty vector hands over the lines and clears the log in one step.
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(events.log);
    return taken;
  }
  // No range check: x must be 0 to 18 and y 0 to 10.
  BYTE Own(LONG x, LONG y) const { return play.OwnBoard().cells[y * TILE_COLUMNS + x]; }
};

using Log = std::vector<std::string>;

TEST_F(BoardPlay, ClicksAreIgnoredUntilRunning) {
  // The board is set directly, not through Start, so the game has tiles but is not running.
  play.SetBoard(TILE_OWN_POSITION, BoardFromText({"", ".aa"}));
  play.SelectCell(1, 1);
  EXPECT_TRUE(IsNoTilePoint(play.FirstSelection()));
  EXPECT_TRUE(events.log.empty());
}

TEST_F(BoardPlay, ClicksOffTheBoardAreIgnored) {
  Start({"", ".aa"});
  // The board is 19 by 11, so the first four points lie one step beyond the right, left, bottom
  // and top edges; the last is far out on both axes.
  for (auto [x, y] : {std::pair<LONG, LONG>{19, 1}, {-1, 1}, {1, 11}, {1, -1}, {254, 254}}) play.SelectCell(x, y);
  EXPECT_TRUE(IsNoTilePoint(play.FirstSelection()));
  EXPECT_TRUE(events.log.empty());
}

TEST_F(BoardPlay, EqualPairLinksAndIsRemoved) {
  Start({"", ".a.a"});
  play.SelectCell(1, 1);
  // The first pick just selects and sounds; linking waits for the second.
  EXPECT_EQ(Take(), Log{"sound 1201"});
  EXPECT_TRUE(SameTilePoint(play.FirstSelection(), {1, 1}));
  play.SelectCell(3, 1);
  // The animation is queued while the cells still hold the tile.
  EXPECT_EQ(Take(), (Log{"animate (1,1)(3,1)", "redraw 2(1,1)", "redraw 2(3,1)", "link 1"}));
  // Kind 'a' is value 0, a real tile, since empty cells hold TILE_EMPTY. The route is (1,1),
  // (2,1), (3,1), hence 3 cells.
  EXPECT_EQ(events.lastAnimatedValue, 0);
  EXPECT_EQ(events.lastAnimatedLength, 3);
  EXPECT_EQ(Own(1, 1), TILE_EMPTY);
  EXPECT_EQ(Own(3, 1), TILE_EMPTY);
  EXPECT_TRUE(SameTilePoint(play.LastLinkFirst(), {1, 1}));
  EXPECT_TRUE(SameTilePoint(play.LastLinkSecond(), {3, 1}));
  EXPECT_TRUE(IsNoTilePoint(play.FirstSelection()));
  EXPECT_TRUE(IsNoTilePoint(play.SecondSelection()));
  EXPECT_STREQ(play.RemainingText(), "剩余棋子数量：0个");
  EXPECT_TRUE(SameTilePoint(play.ShapeReference().first, {1, 1}));
  // The route is straight, so it has no turning cell.
  EXPECT_TRUE(IsNoTilePoint(play.ShapeReference().corner1));
}

// Three links follow each other without a miss. The first reports kind 1 and no combo text; the
// later ones report kind 2, each preceded by its text. The count is one less than the links in a
// row, so three links give 2. The d's keep the board from being emptied.
TEST_F(BoardPlay, ComboCountsLinksInARow) {
  Start({"", ".aabbcc", "", ".dd"});
  play.SelectCell(1, 1);
  play.SelectCell(2, 1);
  play.SelectCell(3, 1);
  play.SelectCell(4, 1);
  play.SelectCell(5, 1);
  play.SelectCell(6, 1);
  Log log = Take();
  Log links;
  // rfind with position 0 is a prefix test; it drops the sound, animation and redraw lines.
  for (const std::string& line : log)
    if (line.rfind("link", 0) == 0 || line.rfind("combo", 0) == 0) links.push_back(line);
  EXPECT_EQ(links, (Log{"link 1", "combo 1", "link 2", "combo 2", "link 2"}));
  EXPECT_EQ(play.ComboCount(), 2);
  EXPECT_TRUE(play.ComboFlag());
}

TEST(ComboText, CountInTheText) {
  char text[TILE_COMBO_TEXT];
  FormatComboText(1, text);
  EXPECT_STREQ(text, "连击：1");
  // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
  // It gives the longest number, so the buffer must hold it.
  FormatComboText(-2147483647 - 1, text);
  EXPECT_STREQ(text, "连击：-2147483648");
}

// After the a's link, b at (3,1) and c at (1,3) are picked. They differ, so the combo ends and c
// becomes the first selection; the second c at (3,3) can then link with it at once.
TEST_F(BoardPlay, MismatchBreaksTheComboAndMovesTheSelection) {
  Start({"", ".aab", "", ".c.c"});
  play.SelectCell(1, 1);
  play.SelectCell(2, 1);
  ASSERT_TRUE(play.ComboFlag());
  Take();
  play.SelectCell(3, 1);
  play.SelectCell(1, 3);
  EXPECT_EQ(Take(), (Log{"sound 1201", "sound 1201"}));
  EXPECT_FALSE(play.ComboFlag());
  EXPECT_TRUE(SameTilePoint(play.FirstSelection(), {1, 3}));
  EXPECT_TRUE(IsNoTilePoint(play.SecondSelection()));
  play.SelectCell(3, 3);
  EXPECT_EQ(Take().back(), "link 1") << "the first link after a mismatch is single";
}

TEST_F(BoardPlay, EqualCellsWithoutRouteBreakTheComboSilently) {
  // A wall of c's shuts the b's at (1,3) and (3,3) in.
  Start({"", ".aa", "ccccc", "cbcbc", "ccccc"});
  // Linking the a's first sets the combo flag, so that its loss can be seen below.
  play.SelectCell(1, 1);
  play.SelectCell(2, 1);
  ASSERT_TRUE(play.ComboFlag());
  Take();
  play.SelectCell(1, 3);
  play.SelectCell(3, 3);
  // A pick of a different value sounds, but an equal one without a route does not, although the
  // selection moves to it in both cases.
  EXPECT_EQ(Take(), Log{"sound 1201"}) << "only the first pick sounds";
  EXPECT_FALSE(play.ComboFlag());
  EXPECT_EQ(play.ComboCount(), 0);
  EXPECT_TRUE(SameTilePoint(play.FirstSelection(), {3, 3}));
  EXPECT_TRUE(IsNoTilePoint(play.SecondSelection()));
  // Value 1 is 'b': both tiles stay on the board.
  EXPECT_EQ(Own(1, 3), 1);
  EXPECT_EQ(Own(3, 3), 1);
}

TEST_F(BoardPlay, EmptyCellChangesNothing) {
  Start({"", ".aa", "", ".bb"});
  play.SelectCell(1, 1);
  play.SelectCell(2, 1);
  play.SelectCell(1, 3);
  Take();
  // Unlike a mismatch, a click on a free cell keeps the running combo and the picked tile.
  play.SelectCell(5, 5);
  EXPECT_TRUE(events.log.empty());
  EXPECT_TRUE(play.ComboFlag());
  EXPECT_TRUE(SameTilePoint(play.FirstSelection(), {1, 3}));
}

TEST_F(BoardPlay, ClickingTheSelectedCellKeepsIt) {
  Start({"", ".a.a"});
  play.SelectCell(1, 1);
  Take();
  // The cell equals itself in value, so it must be recognised by its place before the two picks
  // are compared as a pair.
  play.SelectCell(1, 1);
  EXPECT_TRUE(events.log.empty());
  EXPECT_TRUE(SameTilePoint(play.FirstSelection(), {1, 1}));
  EXPECT_TRUE(IsNoTilePoint(play.SecondSelection()));
  EXPECT_EQ(Own(1, 1), 0);
}

TEST_F(BoardPlay, TryLinkCellsRefusesWhatDoesNotFit) {
  Start({"", ".a.a"});
  play.SelectCell(1, 1);
  Take();
  const tagTileBoard before = play.OwnBoard();
  // Each case has one fault and otherwise names the linkable a's: a seat below or above 0 to 3,
  // then a column or row off the board.
  const struct {
    tagTilePoint first, second;
    int position;
  } cases[] = {{{1, 1}, {3, 1}, -1}, {{1, 1}, {3, 1}, 4}, {{1, 1}, {19, 1}, 2}, {{-1, 1}, {3, 1}, 2}, {{1, 1}, {1, 11}, 2}};
  for (const auto& c : cases) {
    EXPECT_FALSE(play.TryLinkCells(c.first, c.second, c.position));
    // The whole board is compared, so a removal of one half of the pair would show.
    EXPECT_EQ(std::memcmp(&play.OwnBoard(), &before, sizeof(before)), 0);
    EXPECT_TRUE(SameTilePoint(play.FirstSelection(), {1, 1}));
  }
  EXPECT_TRUE(events.log.empty());
}

// The game was never set running, and the link still works. On seat 0 the move is animated and
// redrawn, but there is no link report and so no combo.
TEST_F(BoardPlay, TryLinkCellsOnAnotherSeat) {
  ASSERT_TRUE(play.SetBoard(0, BoardFromText({"", ".a.a"})));
  EXPECT_TRUE(play.TryLinkCells({1, 1}, {3, 1}, 0));
  EXPECT_FALSE(HasTilesLeft(play.Board(0)));
  EXPECT_EQ(Take(), (Log{"animate (1,1)(3,1)", "redraw 0(1,1)", "redraw 0(3,1)"}));
}

TEST_F(BoardPlay, CompassMarksThePairAndTheNextClickStartsAfresh) {
  Start({"", ".b.c", "", ".a.a"});
  play.UsePropCompass();
  EXPECT_EQ(Take(), Log{"compass"});
  tagTilePoint first{}, second{};
  // The a's are the one linkable pair. Asking for the hint again works because the compass marks
  // the tiles without removing them.
  ASSERT_TRUE(FindHintPair(play.OwnBoard(), first, second));
  EXPECT_TRUE(SameTilePoint(play.FirstSelection(), first));
  EXPECT_TRUE(SameTilePoint(play.SecondSelection(), second));
  // With two cells already marked, this click on b does not complete a pair: it replaces both
  // marks.
  play.SelectCell(1, 1);
  EXPECT_TRUE(SameTilePoint(play.FirstSelection(), {1, 1}));
  EXPECT_TRUE(IsNoTilePoint(play.SecondSelection()));
  EXPECT_EQ(Take(), Log{"sound 1201"});
}

TEST_F(BoardPlay, CompassWithoutPairStillReports) {
  Start({"", ".b.c"});
  play.SelectCell(1, 1);
  Take();
  play.UsePropCompass();
  EXPECT_EQ(Take(), Log{"compass"});
  // The earlier pick survives, so the next click is compared with it as usual and, being
  // different, takes its place.
  EXPECT_TRUE(SameTilePoint(play.FirstSelection(), {1, 1}));
  EXPECT_TRUE(IsNoTilePoint(play.SecondSelection()));
  play.SelectCell(3, 1);
  EXPECT_TRUE(SameTilePoint(play.FirstSelection(), {3, 1}));
}

TEST_F(BoardPlay, RearrangeShufflesTheOwnBoard) {
  Start({"", ".aabbccdd", ".eeffgghh"});
  const tagTileBoard before = play.OwnBoard();
  play.UsePropRearrange();
  EXPECT_EQ(Take(), (Log{"burst", "scene", "rearranged"}));
  // Counting the values before and after shows that tiles were neither lost nor made. That some
  // tile moved is not demanded, since a shuffle may give the same order.
  std::map<int, int> was, now;
  for (int i = 0; i < TILE_CELLS; ++i) {
    EXPECT_EQ(before.cells[i] == TILE_EMPTY, play.OwnBoard().cells[i] == TILE_EMPTY);
    ++was[before.cells[i]];
    ++now[play.OwnBoard().cells[i]];
  }
  EXPECT_EQ(was, now);
}

TEST_F(BoardPlay, BombLinksTheHintPair) {
  Start({"", ".b.c", "", ".a.a"});
  play.UsePropBomb();
  Log log = Take();
  // back() on an empty vector is undefined, so the test must stop here if nothing was logged.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "link 1");
  EXPECT_EQ(Own(1, 3), TILE_EMPTY);
  EXPECT_EQ(Own(3, 3), TILE_EMPTY);
  // Just b and c are left, which differ, so the second bomb finds nothing to link.
  play.UsePropBomb();
  EXPECT_TRUE(Take().empty()) << "no second pair";
}

TEST_F(BoardPlay, BombOnADeadBoardChangesNothing) {
  // Full of tiles but without a linkable pair, so the bomb must fail through the search and not
  // through an empty board.
  play.SetBoard(TILE_OWN_POSITION, tiles_test::DeadFullBoard());
  play.SetRunning(true);
  const tagTileBoard before = play.OwnBoard();
  play.UsePropBomb();
  EXPECT_EQ(std::memcmp(&play.OwnBoard(), &before, sizeof(before)), 0);
  EXPECT_TRUE(events.log.empty());
}

// Which layout a deal filled: the one whose marked cells are exactly the occupied cells.
int MatchingLayout(const tagTileBoard& board) {
  for (int i = 0; i < TILE_LAYOUT_COUNT; ++i) {
    bool same = true;
    // A layout marks a tile with non-zero while a board marks a free cell with TILE_EMPTY, and
    // value 0 is a tile, so both are reduced to occupied or not before comparing.
    for (int c = 0; c < TILE_CELLS && same; ++c) same = (BoardLayout(i)->cells[c] != 0) == (board.cells[c] != TILE_EMPTY);
    if (same) return i;
  }
  return -1;
}

// With 18 layouts drawn evenly, 300 deals miss one of them with a chance of less than one in a
// million. Every deal must use whole pairs of the known kinds.
TEST_F(BoardPlay, PracticeDealsFillOneLayoutInPairs) {
  bool layoutSeen[TILE_LAYOUT_COUNT] = {};
  for (int deal = 0; deal < 300; ++deal) {
    // Seat 0 is filled before each deal, so the check below shows that dealing empties the other
    // seats.
    play.SetBoard(0, tiles_test::DeadFullBoard());
    play.DealLayoutBoard();
    const int layout = MatchingLayout(play.OwnBoard());
    ASSERT_GE(layout, 0) << "deal " << deal;
    layoutSeen[layout] = true;
    // One counter per possible byte value, so a value beyond the known kinds is counted and
    // reported.
    int kinds[256] = {};
    for (BYTE cell : play.OwnBoard().cells)
      if (cell != TILE_EMPTY) ++kinds[cell];
    for (int k = 0; k < 256; ++k) {
      EXPECT_EQ(kinds[k] % 2, 0) << "kind " << k;
      if (k >= TILE_KINDS) {
        EXPECT_EQ(kinds[k], 0) << "kind " << k;
      }
    }
    for (int position : {0, 1, 3}) EXPECT_FALSE(HasTilesLeft(play.Board(position)));
  }
  for (int i = 0; i < TILE_LAYOUT_COUNT; ++i) EXPECT_TRUE(layoutSeen[i]) << "layout " << i;
}

TEST_F(BoardPlay, PracticeDealStartsAFreshGame) {
  // Everything a deal must reset is first moved off its starting value: combo flag, selection, out
  // mark, result, ticks and target mode.
  Start({"", ".aa", "", ".bb"});
  play.SelectCell(1, 1);
  play.SelectCell(2, 1);
  play.SelectCell(1, 3);
  play.SetOut(TILE_OWN_POSITION, true);
  play.SetResultShown(true);
  play.SetTicks(12);
  play.SetTargetMode(3);
  Take();
  play.DealLayoutBoard();
  EXPECT_EQ(Take(), (Log{"drop grey", "burst", "sound 1198", "scene"}));
  EXPECT_TRUE(play.IsRunning());
  EXPECT_TRUE(play.IsPractice());
  EXPECT_FALSE(play.IsResultShown());
  EXPECT_FALSE(play.IsOut(TILE_OWN_POSITION));
  EXPECT_FALSE(play.ComboFlag());
  EXPECT_EQ(play.ComboCount(), 0);
  EXPECT_EQ(play.Ticks(), 0);
  EXPECT_EQ(play.TargetMode(), 1);
  EXPECT_TRUE(IsNoTilePoint(play.FirstSelection()));
  char text[TILE_REMAINING_TEXT];
  // The layout is drawn at random, so the expected text is counted from the dealt board.
  CountTilesLeft(play.OwnBoard(), text);
  EXPECT_STREQ(play.RemainingText(), text);
}

// The deal happens inside OnLinkDone, while SelectCell is still at work on the link. The combo
// begun by that link belongs to the old board and must not be set again after the callback
// returns, or the first link on the new board would report kind 2.
TEST_F(BoardPlay, ClearingAPracticeBoardInsideTheLinkReportStartsWithASingleLink) {
  Start({"", ".aa"});
  play.SetPractice(true);
  // The view deals a new board while it handles the report of the link that emptied the board.
  events.onLinkDone = [&](int) {
    if (!HasTilesLeft(play.OwnBoard())) play.DealLayoutBoard();
  };
  play.SelectCell(1, 1);
  play.SelectCell(2, 1);
  ASSERT_TRUE(HasTilesLeft(play.OwnBoard()));
  EXPECT_FALSE(play.ComboFlag());
  Take();
  tagTilePoint first{}, second{};
  ASSERT_TRUE(FindHintPair(play.OwnBoard(), first, second));
  play.SelectCell(first.x, first.y);
  play.SelectCell(second.x, second.y);
  EXPECT_EQ(Take().back(), "link 1");
}

TEST_F(BoardPlay, ClockCountsToThirtyAndStops) {
  Start({"", ".aa"});
  for (int i = 1; i <= TILE_CLOCK_TICKS; ++i) {
    // The return value tells whether the tick was counted; the time bar is redrawn before the tick
    // is reported.
    ASSERT_TRUE(play.CountClockTick());
    EXPECT_EQ(Take(), (Log{"time bar", "clock " + std::to_string(i)}));
  }
  // Practice is off here, so the full clock stays at its limit and no board is dealt.
  EXPECT_FALSE(play.CountClockTick());
  EXPECT_TRUE(events.log.empty());
  EXPECT_EQ(play.Ticks(), TILE_CLOCK_TICKS);
  play.SetRunning(false);
  // With 3 ticks there is room to count, so the refusal comes from the stopped game alone.
  play.SetTicks(3);
  EXPECT_FALSE(play.CountClockTick());
}

TEST_F(BoardPlay, TicksFromOutsideAreClamped) {
  const struct {
    LONG given;
    // Both limits are tried on each side, and the LONG extremes show that the value is clamped
    // before it is narrowed to int.
    int kept;
  } cases[] = {{-5, 0}, {0, 0}, {29, 29}, {30, 30}, {31, 30}, {LONG(0x7FFFFFFF), 30}, {LONG(-0x7FFFFFFF - 1), 0}};
  for (const auto& c : cases) {
    play.SetTicks(c.given);
    EXPECT_EQ(play.Ticks(), c.kept) << c.given;
  }
}

// Plays each practice deal by hints until it is cleared or stuck; a stuck board must be dealt
// anew by the clock, which is how practice goes on.
TEST_F(BoardPlay, PracticeBoardIsClearedOrRedealtByTheClock) {
  int cleared = 0, stuck = 0;
  for (int game = 0; game < 60; ++game) {
    play.DealLayoutBoard();
    // Each pass removes two tiles, so the loop ends: the largest layout has 138 cells, which
    // allows at most 69 links.
    for (;;) {
      tagTilePoint first{}, second{};
      if (!FindHintPair(play.OwnBoard(), first, second)) break;
      ASSERT_TRUE(play.TryLinkCells(first, second, TILE_OWN_POSITION));
    }
    if (!HasTilesLeft(play.OwnBoard())) {
      ++cleared;
      continue;
    }
    ++stuck;
    // No pair is left by the reference either.
    for (int i = 0; i < TILE_CELLS; ++i)
      for (int j = 0; j < TILE_CELLS; ++j)
        ASSERT_FALSE(tiles_test::OracleLinkable(play.OwnBoard(), {i % 19, i / 19}, {j % 19, j / 19}));
    Take();
    // The deal left the clock at 0, so 29 calls bring it to 29. The next call is the 30th: it
    // deals instead of stopping, and the clock is back at 0.
    for (int t = 1; t < TILE_CLOCK_TICKS; ++t) ASSERT_TRUE(play.CountClockTick());
    ASSERT_TRUE(play.CountClockTick());
    EXPECT_EQ(play.Ticks(), 0);
    EXPECT_GE(MatchingLayout(play.OwnBoard()), 0) << "a full layout was dealt";
    EXPECT_EQ(Take().back(), "clock 0");
  }
  // How many games get stuck depends on the deals, so just the sum is fixed.
  EXPECT_EQ(cleared + stuck, 60);
}

// Reset goes further than a practice deal: it also stops the game and clears ranks, scores and
// seat statuses. One link and one open pick come first, so that combo and selection have something
// to lose.
TEST_F(BoardPlay, ResetBoardsReturnsToIdle) {
  Start({"", ".aa", "", ".bb"});
  play.SetPractice(true);
  play.SetResultShown(true);
  play.SetSeatStatus(1, TILE_STATUS_PLAYING);
  play.SetOut(3, true);
  play.SetResult(0, 1, 250);
  play.SetTicks(7);
  play.SetTargetMode(2);
  play.SelectCell(1, 1);
  play.SelectCell(2, 1);
  play.SelectCell(1, 3);
  Take();
  play.ResetBoards();
  EXPECT_EQ(Take(), (Log{"drop animations", "drop grey"}));
  EXPECT_FALSE(play.IsRunning());
  EXPECT_FALSE(play.IsPractice());
  EXPECT_FALSE(play.IsResultShown());
  EXPECT_FALSE(play.ComboFlag());
  EXPECT_EQ(play.ComboCount(), 0);
  EXPECT_EQ(play.Ticks(), 0);
  EXPECT_EQ(play.TargetMode(), 1);
  // The text is empty, not a count of zero.
  EXPECT_STREQ(play.RemainingText(), "");
  EXPECT_TRUE(IsNoTilePoint(play.FirstSelection()));
  for (int position = 0; position < TILE_SEATS; ++position) {
    EXPECT_FALSE(HasTilesLeft(play.Board(position)));
    EXPECT_FALSE(play.IsOut(position));
    EXPECT_EQ(play.Rank(position), 0);
    EXPECT_EQ(play.Score(position), 0);
    EXPECT_EQ(play.SeatStatus(position), 0);
  }
}

TEST_F(BoardPlay, SeatSettersRefusePositionsOutsideTheTable) {
  const tagTileBoard board = BoardFromText({"", ".aa"});
  // -1 and 4 are the direct neighbours of the valid seats 0 to 3.
  for (int position : {-1, 4, 100}) {
    EXPECT_FALSE(play.SetBoard(position, board));
    EXPECT_FALSE(play.SetSeatStatus(position, TILE_STATUS_PLAYING));
    EXPECT_FALSE(play.SetOut(position, true));
    EXPECT_FALSE(play.SetResult(position, 1, 5));
    EXPECT_FALSE(play.RemovePair(position, {1, 1}, {2, 1}));
    // Reading a bad seat is allowed and gives an empty board.
    EXPECT_FALSE(HasTilesLeft(play.Board(position)));
    EXPECT_FALSE(play.IsOut(position));
  }
  // The real seats are checked too, so a refused write cannot have landed in one of them.
  for (int position = 0; position < TILE_SEATS; ++position) EXPECT_FALSE(HasTilesLeft(play.Board(position)));
  EXPECT_FALSE(play.SetTargetMode(0));
  EXPECT_FALSE(play.SetTargetMode(4));
  EXPECT_EQ(play.TargetMode(), 1);
}

TEST_F(BoardPlay, RemovePairChecksCoordinates) {
  ASSERT_TRUE(play.SetBoard(1, BoardFromText({"", ".aa"})));
  const tagTileBoard before = play.Board(1);
  // Column and row must be checked apart: (19,1) gives index 1 * 19 + 19 = 38, which is inside the
  // array but is cell (0,2).
  EXPECT_FALSE(play.RemovePair(1, {19, 1}, {2, 1}));
  // The first point is valid here, so it must not be emptied before the second has been checked.
  EXPECT_FALSE(play.RemovePair(1, {1, 1}, {2, -1}));
  EXPECT_FALSE(play.RemovePair(1, {1, 11}, {2, 1}));
  EXPECT_EQ(std::memcmp(&play.Board(1), &before, sizeof(before)), 0);
  EXPECT_TRUE(play.RemovePair(1, {1, 1}, {2, 1}));
  EXPECT_FALSE(HasTilesLeft(play.Board(1)));
  EXPECT_FALSE(play.SetSelections({1, 1}, {19, 0}));
  EXPECT_TRUE(IsNoTilePoint(play.FirstSelection()));
}


// Both edges of a panel count as inside: seat 0 spans x 151 to 361, seat 1 362 to 573 and seat 3
// 574 to 785, with y from 11 to 179. The own seat 2 has no panel.
TEST(TargetSeat, ClicksOnTheThreeSeatPanels) {
  struct Case {
    int px, py, position;
  } cases[] = {
      {151, 11, 0},  {150, 100, -1}, {361, 179, 0}, {362, 100, 1},  {573, 100, 1},  {574, 11, 3},
      {785, 179, 3}, {786, 100, -1}, {787, 100, -1}, {400, 10, -1}, {400, 180, -1}, {-5, 100, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(TargetSeatAt(c.px, c.py), c.position) << c.px << "," << c.py;
}

TEST_F(BoardPlay, APickInATargetModeReturnsToModeOne) {
  EXPECT_EQ(play.PickTarget(), 0) << "no seat is picked in mode 1";
  EXPECT_EQ(play.TargetMode(), 1);
  for (int mode : {2, 3}) {
    ASSERT_TRUE(play.SetTargetMode(mode));
    // The pick returns the mode it used up, and the mode falls back to 1, where a pick gives 0.
    EXPECT_EQ(play.PickTarget(), mode);
    EXPECT_EQ(play.TargetMode(), 1);
    EXPECT_EQ(play.PickTarget(), 0) << "one pick per mode";
  }
}
}  // namespace
