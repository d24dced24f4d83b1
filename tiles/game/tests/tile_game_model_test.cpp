/*
 * Drives the game model through a wired-up rig and checks what comes out on every side of it.
 * Server bodies go in through the sub message and scene calls, and clicks and prop uses go through
 * the play state, whose events come back into the model. Results are read from the play state,
 * from the shared log of shell and music, and from the fake frame's records of sends, sounds and
 * lines. Many tests deal first and then forget the records, so that the expected lists hold just
 * the step under test. Refusals are checked by comparing snapshots taken before and after.
 */
#include "tiles/game/tile_game_model.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game_fakes.h"

namespace tiles::testing {
namespace {

// What a refused message must leave alone.
struct tagSnapshot {
  // The seat arrays are indexed by view position, not by chair: with own chair 1 of four, the own
  // seat is index 2.
  tagTileBoard boards[TILE_SEATS];
  BYTE status[TILE_SEATS];
  bool out[TILE_SEATS];
  BYTE ranks[TILE_SEATS];
  LONG scores[TILE_SEATS];
  bool running, resultShown, practice;
  int ticks;
  tagTilePoint first, second;
  LONG props[TILE_PROP_COUNT];
  // Sizes stand in for the contents. That is enough because no test clears the records between
  // taking a snapshot and comparing it.
  std::size_t logSize, sentSize, soundCount, lineCount, chatCount;
  bool clockRuns;
};

// Copies the boards and numbers into the snapshot, so later changes in the rig do not reach it. A
// new piece of model state that a refusal must preserve has to be added here and in the comparison
// below.
tagSnapshot Take(const CGameRig& rig) {
  tagSnapshot s = {};
  for (int p = 0; p < TILE_SEATS; ++p) {
    s.boards[p] = rig.play.Board(p);
    s.status[p] = rig.play.SeatStatus(p);
    s.out[p] = rig.play.IsOut(p);
    s.ranks[p] = rig.play.Rank(p);
    s.scores[p] = rig.play.Score(p);
  }
  s.running = rig.play.IsRunning();
  s.resultShown = rig.play.IsResultShown();
  s.practice = rig.play.IsPractice();
  s.ticks = rig.play.Ticks();
  s.first = rig.play.FirstSelection();
  s.second = rig.play.SecondSelection();
  for (int i = 0; i < TILE_PROP_COUNT; ++i) s.props[i] = rig.model.PropCount(i);
  s.logSize = rig.log.size();
  s.sentSize = rig.frame.sent.size();
  s.soundCount = rig.frame.sounds.size();
  s.lineCount = rig.frame.lines.size();
  s.chatCount = rig.frame.chats.size();
  s.clockRuns = rig.frame.HasClock(0);
  return s;
}

// Takes a second snapshot and compares field by field. The checks are EXPECT, not ASSERT, so one
// run shows everything a refused message touched.
void ExpectUnchanged(const tagSnapshot& before, const CGameRig& rig) {
  const tagSnapshot after = Take(rig);
  for (int p = 0; p < TILE_SEATS; ++p) {
    EXPECT_EQ(0, std::memcmp(before.boards[p].cells, after.boards[p].cells, TILE_CELLS)) << "board " << p;
    EXPECT_EQ(before.status[p], after.status[p]);
    EXPECT_EQ(before.out[p], after.out[p]);
    EXPECT_EQ(before.ranks[p], after.ranks[p]);
    EXPECT_EQ(before.scores[p], after.scores[p]);
  }
  EXPECT_EQ(before.running, after.running);
  EXPECT_EQ(before.resultShown, after.resultShown);
  EXPECT_EQ(before.practice, after.practice);
  EXPECT_EQ(before.ticks, after.ticks);
  EXPECT_TRUE(SameTilePoint(before.first, after.first));
  EXPECT_TRUE(SameTilePoint(before.second, after.second));
  for (int i = 0; i < TILE_PROP_COUNT; ++i) EXPECT_EQ(before.props[i], after.props[i]);
  // On a mismatch the last log line names the call that slipped through. The size is tested first
  // because back() on an empty vector is undefined.
  EXPECT_EQ(before.logSize, after.logSize) << (after.logSize ? rig.log.back() : "");
  EXPECT_EQ(before.sentSize, after.sentSize);
  EXPECT_EQ(before.soundCount, after.soundCount);
  EXPECT_EQ(before.lineCount, after.lineCount);
  EXPECT_EQ(before.chatCount, after.chatCount);
  EXPECT_EQ(before.clockRuns, after.clockRuns);
}

// Hands over a body as the frame would and returns the model's answer, where false means refused.
// An empty vector is passed with size 0, so its data pointer must not be read.
bool Sub(CGameRig& rig, WORD sub, const std::vector<BYTE>& body) {
  return rig.model.OnSubMessage(sub, body.data(), WORD(body.size()));
}

// Matches whole lines, so "music play" is not found in a longer line that contains it.
bool Logged(const CGameRig& rig, const std::string& line) {
  for (const std::string& l : rig.log)
    if (l == line) return true;
  return false;
}

int CountIn(const std::vector<std::string>& records, const std::string& record) {
  int n = 0;
  // The comparison yields 0 or 1, so the sum is the number of equal records.
  for (const std::string& r : records) n += r == record;
  return n;
}
bool Lined(const CGameRig& rig, const std::string& line) { return CountIn(rig.frame.lines, line) > 0; }

// Clears what the shell and the frame recorded so far.
void Forget(CGameRig& rig) {
  rig.log.clear();
  rig.frame.TakeSent();
  rig.frame.TakeSounds();
  rig.frame.TakeLines();
  rig.frame.chats.clear();
}

// Own board: a pair of 'a' side by side and a pair of 'b' with one turn between them.
tagTileBoard PlayBoard() {
  // The 'a' pair (kind 0) lies at (1,1) and (2,1), the 'b' pair (kind 1) at (3,1) and (1,2). The
  // tests below use these coordinates directly, so moving a tile here breaks them. The 'b' route
  // runs through the empty cells (3,2) and (2,2).
  return BoardFromRows({"...................",  //
                        ".aab...............",  //
                        ".b.................",  //
                        "..................."});
}

// Deals two compasses, one rearrange and one bomb, the counts that later tests take as their
// start. The status bytes are in chair order. A failed ASSERT leaves only this helper, so the
// calling test still runs on.
void Deal(CGameRig& rig, const BYTE (&status)[4] = {100, 100, 100, 100}) {
  ASSERT_TRUE(Sub(rig, TILE_EVT_DEAL, DealBytes(PlayBoard(), status, 2, 1, 1)));
}

// ---- Seat map ----

struct tagSeatCase {
  // The table size, the own chair, the chair named in the message, and the view seat where it must
  // land, or INVALID_CHAIR when the message must be refused.
  WORD chairs;
  WORD me;
  WORD chair;
  WORD view;
};

class TileSeatMap : public ::testing::TestWithParam<tagSeatCase> {};

// A chair's message lands on the frame's view seat of it; a chair the four seats cannot show is
// refused.
TEST_P(TileSeatMap, ChairsLandOnTheFramesViewSeats) {
  const tagSeatCase& c = GetParam();
  CGameRig rig(c.me, c.chairs);
  // Taken before the send, so the refused cases can show that no seat was touched.
  const tagSnapshot before = Take(rig);
  const bool placed = c.view != INVALID_CHAIR;
  EXPECT_EQ(placed, Sub(rig, TILE_EVT_PLAYER_DONE, PlayerDoneBytes(c.chair)));
  if (!placed) {
    ExpectUnchanged(before, rig);
    return;
  }
  // Checks all four seats, so a message that marks the right seat and a second one as well fails
  // too.
  for (int view = 0; view < TILE_SEATS; ++view) EXPECT_EQ(view == c.view, rig.play.IsOut(view)) << view;
}

// The seats expected here follow (chair - me + chairs / 2) mod chairs, with the division rounded
// down. For four chairs and own chair 3, chair 0 gives (0 - 3 + 2) mod 4 = 3. For three chairs and
// own chair 0, chair 2 gives (2 - 0 + 1) mod 3 = 0. The own player thus sits at view 2 of four and
// at view 1 of two or three.
INSTANTIATE_TEST_SUITE_P(
    Chairs, TileSeatMap,
    ::testing::Values(tagSeatCase{4, 1, 1, 2}, tagSeatCase{4, 1, 2, 3}, tagSeatCase{4, 1, 3, 0},
                      tagSeatCase{4, 1, 0, 1}, tagSeatCase{4, 0, 0, 2}, tagSeatCase{4, 3, 0, 3},
                      tagSeatCase{3, 0, 0, 1}, tagSeatCase{3, 0, 1, 2}, tagSeatCase{3, 0, 2, 0},
                      tagSeatCase{2, 0, 1, 0}, tagSeatCase{2, 1, 1, 1},
                      // No seat: a chair count the four seats cannot hold (though the frame gives
                      // chair 1 of six seat 3), an own or asked chair off the table.
                      tagSeatCase{0, 0, 0, INVALID_CHAIR}, tagSeatCase{6, 1, 1, INVALID_CHAIR},
                      tagSeatCase{4, 1, 4, INVALID_CHAIR}, tagSeatCase{4, 5, 0, INVALID_CHAIR},
                      tagSeatCase{4, 1, 0xFFFF, INVALID_CHAIR}),
    [](const auto& info) {
      // GoogleTest wants unique names of letters, digits and underscores, so the numbers are
      // joined by words, as in n4me1chair2.
      const tagSeatCase& c = info.param;
      return "n" + std::to_string(c.chairs) + "me" + std::to_string(c.me) + "chair" + std::to_string(c.chair);
    });

TEST(TileGameModel, BeforeTheTableIsKnownNothingIsPlacedAndAWatcherSendsNothing) {
  CGameRig rig(0, 0);
  // The port's answer while the dialog has no kernel.
  rig.frame.lookon = true;
  EXPECT_TRUE(rig.model.IsWatching());
  const tagSnapshot before = Take(rig);
  // With no chairs at the table even a well-formed deal has no seat to go to, so it must be
  // refused as a whole.
  EXPECT_FALSE(Sub(rig, TILE_EVT_DEAL, DealBytes(PlayBoard(), {100, 100, 100, 100}, 1, 1, 1)));
  ExpectUnchanged(before, rig);
  // The handlers are called directly, without a running game, so watching alone has to hold back
  // the requests.
  rig.model.OnCompassUsed();
  rig.model.OnClockTick(3);
  EXPECT_TRUE(rig.frame.sent.empty());
}

// ---- Sizes and ranges ----

struct tagRefusalCase {
  // The name becomes the suffix of the test's name, so it has to be unique and free of spaces.
  const char* name;
  WORD sub;
  std::vector<BYTE> body;
};

class TileRefusal : public ::testing::TestWithParam<tagRefusalCase> {};

// A refusal has to be complete: the model must check the whole body before it applies any part.
// ResultRankFive shows why, since its bad rank comes third, after two good ones that must not be
// written. The match is dealt first so that there is state to damage.
TEST_P(TileRefusal, RefusedMessageChangesNothing) {
  CGameRig rig;
  Deal(rig);
  Forget(rig);
  // A clock of the frame runs: only a match result ends it.
  rig.frame.SetGameTimer(1, 7, 20);
  const tagSnapshot before = Take(rig);
  EXPECT_FALSE(Sub(rig, GetParam().sub, GetParam().body));
  ExpectUnchanged(before, rig);
}

// Cuts bytes off the end or adds zero bytes, so just the length is wrong and the fields that
// remain are still good. The sum is made in int because delta may be negative: 216 and -1 give
// 215. The delta must not go below minus the size.
std::vector<BYTE> Resized(std::vector<BYTE> bytes, int delta) {
  bytes.resize(std::size_t(int(bytes.size()) + delta), 0);
  return bytes;
}

tagTileBoard BoardWithCell(BYTE value) {
  tagTileBoard board = PlayBoard();
  // Cell (5,5) is index 5 * 19 + 5 = 100 and is empty on the play board, so the given value is the
  // one difference from a good board.
  board.cells[5 * TILE_COLUMNS + 5] = value;
  return board;
}

// The cases sit just outside each limit. The good sizes are 216 for a deal, 20 for a result, 2 for
// a finished player, 24 for a link and 212 for a board. Kinds end at 24, so 25 is the first bad
// cell value. Columns end at 18 and rows at 10, hence x 19 and y 11, and -1 tests the lower side.
// The link cases also cover a chair off the table and a cell paired with itself.
INSTANTIATE_TEST_SUITE_P(
    Messages, TileRefusal,
    ::testing::Values(
        tagRefusalCase{"DealShort", TILE_EVT_DEAL, Resized(DealBytes(PlayBoard(), {100, 100, 100, 100}, 1, 1, 1), -1)},
        tagRefusalCase{"DealLong", TILE_EVT_DEAL, Resized(DealBytes(PlayBoard(), {100, 100, 100, 100}, 1, 1, 1), 1)},
        tagRefusalCase{"DealBadCell", TILE_EVT_DEAL, DealBytes(BoardWithCell(25), {100, 100, 100, 100}, 1, 1, 1)},
        tagRefusalCase{"ResultShort", TILE_EVT_RESULT, Resized(ResultBytes({1, 2, 3, 4}, {1, 2, 3, 4}), -1)},
        tagRefusalCase{"ResultLong", TILE_EVT_RESULT, Resized(ResultBytes({1, 2, 3, 4}, {1, 2, 3, 4}), 4)},
        tagRefusalCase{"ResultRankFive", TILE_EVT_RESULT, ResultBytes({1, 2, 5, 4}, {1, 2, 3, 4})},
        tagRefusalCase{"DoneEmpty", TILE_EVT_PLAYER_DONE, {}},
        tagRefusalCase{"DoneLong", TILE_EVT_PLAYER_DONE, {1, 0, 0}},
        tagRefusalCase{"DoneChairFour", TILE_EVT_PLAYER_DONE, PlayerDoneBytes(4)},
        tagRefusalCase{"DoneNoChair", TILE_EVT_PLAYER_DONE, PlayerDoneBytes(0xFFFF)},
        tagRefusalCase{"LinkedShort", TILE_EVT_LINKED, Resized(LinkedBytes(0, 1, 1, 2, 1, 254, 0), -1)},
        tagRefusalCase{"LinkedLong", TILE_EVT_LINKED, Resized(LinkedBytes(0, 1, 1, 2, 1, 254, 0), 1)},
        tagRefusalCase{"LinkedChair", TILE_EVT_LINKED, LinkedBytes(4, 1, 1, 2, 1, 254, 0)},
        tagRefusalCase{"LinkedXNineteen", TILE_EVT_LINKED, LinkedBytes(0, 19, 1, 2, 1, 254, 0)},
        tagRefusalCase{"LinkedYMinusOne", TILE_EVT_LINKED, LinkedBytes(0, 1, -1, 2, 1, 254, 0)},
        tagRefusalCase{"LinkedSecondYEleven", TILE_EVT_LINKED, LinkedBytes(0, 1, 1, 2, 11, 254, 0)},
        tagRefusalCase{"LinkedHugeX", TILE_EVT_LINKED, LinkedBytes(3, 0x40000000, 1, 2, 1, 254, 0)},
        tagRefusalCase{"LinkedSameCell", TILE_EVT_LINKED, LinkedBytes(0, 1, 1, 1, 1, 254, 0)},
        tagRefusalCase{"BoardShort", TILE_EVT_BOARD, Resized(BoardBytes(0, PlayBoard(), 1), -1)},
        tagRefusalCase{"BoardLong", TILE_EVT_BOARD, Resized(BoardBytes(0, PlayBoard(), 1), 1)},
        tagRefusalCase{"BoardChair", TILE_EVT_BOARD, BoardBytes(9, PlayBoard(), 1)},
        tagRefusalCase{"BoardBadCell", TILE_EVT_BOARD, BoardBytes(0, BoardWithCell(200), 1)}),
    [](const auto& info) { return std::string(info.param.name); });

// The answer is true although nothing happens: an unknown number counts as dealt with, unlike a
// known message with a bad body. The null body with size 0 shows that the body is not needed to
// decide this.
TEST(TileGameModel, UnknownSubIsIgnored) {
  CGameRig rig;
  Deal(rig);
  Forget(rig);
  const tagSnapshot before = Take(rig);
  const BYTE body[4] = {1, 2, 3, 4};
  EXPECT_TRUE(rig.model.OnSubMessage(102, body, sizeof(body)));
  EXPECT_TRUE(rig.model.OnSubMessage(11, body, sizeof(body)));
  EXPECT_TRUE(rig.model.OnSubMessage(0xFFFF, nullptr, 0));
  ExpectUnchanged(before, rig);
}

// ---- Deal ----

TEST(TileGameModel, DealFillsThePlayingSeatsByViewPosition) {
  CGameRig rig(1);
  // Chair 3 (view 0) does not play this match.
  Deal(rig, {100, 100, 100, 0});
  const tagTileBoard board = PlayBoard();
  // Chairs 0, 1 and 2 sit at views 1, 2 and 3. The message carries a single board, and each
  // playing seat gets its own copy.
  for (int position : {1, 2, 3}) {
    EXPECT_EQ(TILE_STATUS_PLAYING, rig.play.SeatStatus(position));
    EXPECT_EQ(0, std::memcmp(board.cells, rig.play.Board(position).cells, TILE_CELLS)) << position;
  }
  EXPECT_EQ(0, rig.play.SeatStatus(0));
  // A seat that does not play is left without tiles, although the message did bring a board.
  EXPECT_FALSE(HasTilesLeft(rig.play.Board(0)));
  EXPECT_TRUE(rig.play.IsRunning());
  EXPECT_EQ(0, rig.play.Ticks());
  EXPECT_EQ(2, rig.model.PropCount(TILE_PROP_COMPASS));
  EXPECT_EQ(1, rig.model.PropCount(TILE_PROP_REARRANGE));
  EXPECT_EQ(1, rig.model.PropCount(TILE_PROP_BOMB));
  // The deal has bytes for three counts, so the other props stand at 0.
  EXPECT_EQ(0, rig.model.PropCount(TILE_PROP_INDEX3));
  char remaining[TILE_REMAINING_TEXT];
  // The expected text comes from the same counting function, so this checks that the play state
  // refreshed its text for the new board, not how the text is written.
  CountTilesLeft(board, remaining);
  EXPECT_STREQ(remaining, rig.play.RemainingText());
  // Compares the last four lines, so what the rig logged earlier does not matter. Their order
  // does: the scene is redrawn first and the music comes last.
  EXPECT_EQ((std::vector<std::string>{"redraw scene", "props 2 1 1 0 0", "practice off", "music play"}),
            std::vector<std::string>(rig.log.end() - 4, rig.log.end()));
  EXPECT_EQ((std::vector<std::string>{"WAVE_START"}), rig.frame.sounds);
}

// The music has already played once, so a new deal has to pause and rewind it before it restarts.
// A plain play belongs to the first time.
TEST(TileGameModel, SecondDealRestartsTheMusicFromTheStart) {
  CGameRig rig;
  Deal(rig);
  Forget(rig);
  Deal(rig);
  EXPECT_EQ((std::vector<std::string>{"music pause", "music rewind", "music restart"}),
            std::vector<std::string>(rig.log.end() - 3, rig.log.end()));
}

// The two switches live in different places: the sound switch in the frame, the music switch in
// the model. Both have to be off for a silent deal.
TEST(TileGameModel, DealWithSoundAndMusicOffIsSilent) {
  CGameRig rig;
  rig.frame.EnableSound(false);
  rig.model.SetMusicEnabled(false);
  Deal(rig);
  EXPECT_TRUE(rig.frame.sounds.empty());
  EXPECT_FALSE(Logged(rig, "music play"));
}

// A watcher sees the tiles but must not play them: the board is filled while the game stays
// stopped and the counts of the message are not taken.
TEST(TileGameModel, WatcherDealKeepsPropsAndDoesNotRun) {
  CGameRig rig;
  rig.frame.lookon = true;
  Deal(rig);
  EXPECT_FALSE(rig.play.IsRunning());
  EXPECT_EQ(0, rig.model.PropCount(TILE_PROP_COMPASS));
  EXPECT_TRUE(HasTilesLeft(rig.play.OwnBoard()));
}

// ---- Result ----

TEST(TileGameModel, ResultWritesHeadingOnceAndALinePerOccupiedChair) {
  CGameRig rig(1);
  rig.SeatUser(0, "ann");
  rig.SeatUser(2, "bo");
  Deal(rig);
  Forget(rig);
  rig.frame.SetGameTimer(1, 7, 20);
  // Ranks and scores are in chair order. Chair 3 is empty and carries rank 0.
  ASSERT_TRUE(Sub(rig, TILE_EVT_RESULT, ResultBytes({3, 1, 2, 0}, {-5, 40, 10, 0})));
  // The lines follow the chairs, not the view positions, and the empty chair 3 gets none.
  EXPECT_EQ((std::vector<std::string>{"本局结束，成绩统计：", "ann : 名次: 3, 最后得分: -5",
                                      "me : 名次: 1, 最后得分: 40", "bo : 名次: 2, 最后得分: 10"}),
            rig.frame.lines);
  // By view position: chair 0 -> 1, 1 -> 2, 2 -> 3, 3 -> 0.
  EXPECT_EQ(3, rig.play.Rank(1));
  EXPECT_EQ(40, rig.play.Score(2));
  // The own seat, view 2, has rank 1 and is not out, while rank 3 at view 1 and rank 0 at view 0
  // both are.
  EXPECT_TRUE(rig.play.IsOut(1));
  EXPECT_FALSE(rig.play.IsOut(2));
  EXPECT_TRUE(rig.play.IsOut(0));
  EXPECT_FALSE(rig.play.IsRunning());
  EXPECT_TRUE(rig.play.IsResultShown());
  EXPECT_EQ(0, rig.model.PropCount(TILE_PROP_COMPASS));
  EXPECT_EQ(rig.log.front(), "music pause");
  EXPECT_EQ((std::vector<std::string>{"WAVE_END"}), rig.frame.sounds);
  // The fake starts both at -1 for a button that was never told, so 1 proves that the model did
  // enable it.
  EXPECT_EQ(1, rig.shell.startEnabled);
  EXPECT_EQ(1, rig.shell.practiceEnabled);
  // The round is finished for the frame: its clocks are gone.
  EXPECT_FALSE(rig.frame.HasClock(0));
}

// Own chair 1 has rank 2 here, against rank 1 in the test before, and no end sound follows. A
// watcher's buttons are left alone, but the frame's clock ends for a watcher as well.
TEST(TileGameModel, LostResultPlaysNoEndSoundAndWatcherButtonsStay) {
  CGameRig rig(1);
  rig.frame.lookon = true;
  Deal(rig);
  Forget(rig);
  rig.frame.SetGameTimer(1, 7, 20);
  ASSERT_TRUE(Sub(rig, TILE_EVT_RESULT, ResultBytes({1, 2, 3, 4}, {0, 0, 0, 0})));
  EXPECT_TRUE(rig.frame.sounds.empty());
  EXPECT_FALSE(Logged(rig, "start on"));
  EXPECT_FALSE(Logged(rig, "practice on"));
  EXPECT_FALSE(rig.frame.HasClock(0));
}

TEST(TileGameModel, ANameThatFillsItsFieldIsCutAtTheField) {
  CGameRig rig(1);
  tagUserData* user = rig.SeatUser(0, "x");
  // Fills the whole field and leaves no terminating zero. The line has to stop at the field's 32
  // bytes instead of reading on into the next member. The write goes straight into the frame's
  // record, which the returned pointer refers to.
  std::memset(user->szUserName, 'n', sizeof(user->szUserName));
  Deal(rig);
  ASSERT_TRUE(Sub(rig, TILE_EVT_RESULT, ResultBytes({2, 1, 3, 4}, {7, 0, 0, 0})));
  EXPECT_TRUE(Lined(rig, std::string(32, 'n') + " : 名次: 2, 最后得分: 7"));
}

// ---- Player done ----

TEST(TileGameModel, OwnPlayerDoneStopsTheGameAndClearsProps) {
  CGameRig rig(1);
  Deal(rig);
  Forget(rig);
  ASSERT_TRUE(Sub(rig, TILE_EVT_PLAYER_DONE, PlayerDoneBytes(1)));
  EXPECT_FALSE(rig.play.IsRunning());
  EXPECT_TRUE(rig.play.IsOut(2));
  EXPECT_EQ((std::vector<std::string>{"props 0 0 0 0 0"}), rig.log);
  EXPECT_EQ((std::vector<std::string>{"WAVE_END"}), rig.frame.sounds);
}

// Chair 3 sits at view 0. The own game runs on and keeps its props, so the clean-up above must
// depend on the chair in the message.
TEST(TileGameModel, OtherPlayerDoneMarksOnlyThatSeat) {
  CGameRig rig(1);
  Deal(rig);
  ASSERT_TRUE(Sub(rig, TILE_EVT_PLAYER_DONE, PlayerDoneBytes(3)));
  EXPECT_TRUE(rig.play.IsOut(0));
  EXPECT_FALSE(rig.play.IsOut(2));
  EXPECT_TRUE(rig.play.IsRunning());
  EXPECT_EQ(2, rig.model.PropCount(TILE_PROP_COMPASS));
}

// ---- Links of others ----

TEST(TileGameModel, PeerLinkEmptiesTheTwoCellsOfThatSeat) {
  CGameRig rig(1);
  Deal(rig);
  Forget(rig);
  // Chair 2 sits at view 3. The two cells are the 'a' pair of that seat's copy.
  ASSERT_TRUE(Sub(rig, TILE_EVT_LINKED, LinkedBytes(2, 1, 1, 2, 1, TILE_PROP_NONE, 0)));
  EXPECT_EQ(TILE_EMPTY, CellAt(rig.play.Board(3), {1, 1}));
  EXPECT_EQ(TILE_EMPTY, CellAt(rig.play.Board(3), {2, 1}));
  // The 'b' beside the pair stays, and so does the same cell on the own board: the seats do not
  // share their tiles.
  EXPECT_EQ(1, CellAt(rig.play.Board(3), {3, 1}));
  EXPECT_EQ(0, CellAt(rig.play.OwnBoard(), {1, 1}));
  // Two single cells are redrawn, not the whole small board, in the order the message gives them.
  EXPECT_EQ((std::vector<std::string>{"redraw cell 3 1,1", "redraw cell 3 2,1"}), rig.log);
}

TEST(TileGameModel, WatcherReplaysTheWatchedLinkWithSoundsButKeepsProps) {
  CGameRig rig(1);
  rig.frame.lookon = true;
  Deal(rig);
  Forget(rig);
  // Chair 1 is the watched seat, and (3,1) and (1,2) are its 'b' pair. The message also awards
  // five bombs, which belong to the player and not to the watcher.
  ASSERT_TRUE(Sub(rig, TILE_EVT_LINKED, LinkedBytes(1, 3, 1, 1, 2, TILE_PROP_BOMB, 5)));
  EXPECT_EQ(1, rig.events.animations);
  EXPECT_EQ(TILE_EMPTY, CellAt(rig.play.OwnBoard(), {3, 1}));
  EXPECT_EQ(TILE_EMPTY, CellAt(rig.play.OwnBoard(), {1, 2}));
  EXPECT_TRUE(rig.log.empty());
  EXPECT_EQ((std::vector<std::string>{"WAVE_LINK", "WAVE_BOMB"}), rig.frame.sounds);
  EXPECT_EQ(0, rig.model.PropCount(TILE_PROP_BOMB));
  // Replaying the link runs through the same link event that makes a player send a request, so a
  // watcher must be held back there.
  EXPECT_TRUE(rig.frame.sent.empty());
}

// The watcher's board decides whether the pair is believable. Two different kinds and two empty
// cells are both refused before a selection, a sound or a cell changes.
TEST(TileGameModel, WatcherRefusesALinkOfCellsItsBoardDoesNotPair) {
  CGameRig rig(1);
  rig.frame.lookon = true;
  Deal(rig);
  Forget(rig);
  const tagSnapshot before = Take(rig);
  EXPECT_FALSE(Sub(rig, TILE_EVT_LINKED, LinkedBytes(1, 1, 1, 3, 1, TILE_PROP_NONE, 0)));  // a and b
  EXPECT_FALSE(Sub(rig, TILE_EVT_LINKED, LinkedBytes(1, 5, 5, 6, 5, TILE_PROP_NONE, 0)));  // both empty
  ExpectUnchanged(before, rig);
}

// The tiles are equal, so the link is accepted and both cells are emptied to stay level with the
// server. With no route there is nothing to animate, and the selection must be cleared so that the
// next click starts fresh.
TEST(TileGameModel, WatcherFollowsTheServerWhenItsCopyHasNoRoute) {
  CGameRig rig(1);
  rig.frame.lookon = true;
  // Two 'a' walled in by 'b' on every side: equal, but no route.
  const tagTileBoard board = BoardFromRows({"...................",  //
                                            ".bbbbb.............",  //
                                            ".babab.............",  //
                                            ".bbbbb............."});
  ASSERT_TRUE(Sub(rig, TILE_EVT_DEAL, DealBytes(board, {100, 100, 100, 100}, 0, 0, 0)));
  ASSERT_TRUE(Sub(rig, TILE_EVT_LINKED, LinkedBytes(1, 2, 2, 4, 2, TILE_PROP_NONE, 0)));
  EXPECT_EQ(TILE_EMPTY, CellAt(rig.play.OwnBoard(), {2, 2}));
  EXPECT_EQ(TILE_EMPTY, CellAt(rig.play.OwnBoard(), {4, 2}));
  EXPECT_EQ(0, rig.events.animations);
  EXPECT_TRUE(IsNoTilePoint(rig.play.FirstSelection()));
}

struct tagAwardCase {
  // The prop index and count in the message, the five counts expected afterwards, and whether the
  // shell must be shown them.
  BYTE index;
  BYTE count;
  LONG props[TILE_PROP_COUNT];
  bool shown;
};

class TileOwnLinkAward : public ::testing::TestWithParam<tagAwardCase> {};

TEST_P(TileOwnLinkAward, OwnLinkEchoSetsOnlyAnAwardedProp) {
  const tagAwardCase& c = GetParam();
  CGameRig rig(1);
  Deal(rig);
  // Removes the deal's own "props 2 1 1 0 0" line. Without this, the cases that expect no display
  // would find that line and fail.
  Forget(rig);
  const tagTileBoard own = rig.play.OwnBoard();
  ASSERT_TRUE(Sub(rig, TILE_EVT_LINKED, LinkedBytes(1, 1, 1, 2, 1, c.index, c.count)));
  for (int i = 0; i < TILE_PROP_COUNT; ++i) EXPECT_EQ(c.props[i], rig.model.PropCount(i)) << i;
  // The shown line holds all five counts, so it has to be built from the whole expected row.
  EXPECT_EQ(c.shown, Logged(rig, "props " + std::to_string(c.props[0]) + " " + std::to_string(c.props[1]) + " " +
                                     std::to_string(c.props[2]) + " " + std::to_string(c.props[3]) + " " +
                                     std::to_string(c.props[4])));
  // The own link was made locally: the echo touches no cell.
  EXPECT_EQ(0, std::memcmp(own.cells, rig.play.OwnBoard().cells, TILE_CELLS));
}

// The count replaces the old one and is not added: the bomb goes from 1 to 4, and the compass from
// 2 to 0. Props have the indexes 0 to 4, so 5, 253 and the no-prop value change nothing and show
// nothing, but the message is still accepted.
INSTANTIATE_TEST_SUITE_P(Props, TileOwnLinkAward,
                         ::testing::Values(tagAwardCase{TILE_PROP_BOMB, 4, {2, 1, 4, 0, 0}, true},
                                           tagAwardCase{TILE_PROP_COMPASS, 0, {0, 1, 1, 0, 0}, true},
                                           tagAwardCase{TILE_PROP_INDEX4, 9, {2, 1, 1, 0, 9}, true},
                                           tagAwardCase{TILE_PROP_NONE, 9, {2, 1, 1, 0, 0}, false},
                                           tagAwardCase{5, 9, {2, 1, 1, 0, 0}, false},
                                           tagAwardCase{253, 9, {2, 1, 1, 0, 0}, false}),
                         [](const auto& info) { return "index" + std::to_string(info.param.index); });

// ---- Boards after a rearrange ----

TEST(TileGameModel, PeerBoardReplacesThatSeatsMiniBoard) {
  CGameRig rig(1);
  Deal(rig);
  Forget(rig);
  // The empty first row leaves row 0 without tiles, so the pair lies at (1,1) and (2,1), unlike
  // anything on the dealt board.
  const tagTileBoard fresh = BoardFromRows({"", ".cc"});
  ASSERT_TRUE(Sub(rig, TILE_EVT_BOARD, BoardBytes(0, fresh, 9)));
  EXPECT_EQ(0, std::memcmp(fresh.cells, rig.play.Board(1).cells, TILE_CELLS));
  EXPECT_EQ((std::vector<std::string>{"redraw mini 1"}), rig.log);
  // The count 9 in the message belongs to chair 0, so the own count stays at the dealt 1.
  EXPECT_EQ(1, rig.model.PropCount(TILE_PROP_REARRANGE));
}

// The own board was rearranged locally before the server answered, so the echo must not replace
// it. The message brings a different board on purpose to show that, and its count of 0 is taken.
TEST(TileGameModel, OwnBoardEchoSetsTheRearrangeCountOnly) {
  CGameRig rig(1);
  Deal(rig);
  const tagTileBoard own = rig.play.OwnBoard();
  ASSERT_TRUE(Sub(rig, TILE_EVT_BOARD, BoardBytes(1, BoardFromRows({"", ".cc"}), 0)));
  EXPECT_EQ(0, rig.model.PropCount(TILE_PROP_REARRANGE));
  EXPECT_EQ(0, std::memcmp(own.cells, rig.play.OwnBoard().cells, TILE_CELLS));
}

// For a watcher the watched chair's board does replace the one on show, with a redraw before the
// burst. The count 7 is left out, as with other props while watching.
TEST(TileGameModel, WatcherTakesTheWatchedBoardWithTheBurst) {
  CGameRig rig(1);
  rig.frame.lookon = true;
  Deal(rig);
  Forget(rig);
  const tagTileBoard fresh = BoardFromRows({"", ".cc"});
  ASSERT_TRUE(Sub(rig, TILE_EVT_BOARD, BoardBytes(1, fresh, 7)));
  EXPECT_EQ(0, std::memcmp(fresh.cells, rig.play.OwnBoard().cells, TILE_CELLS));
  EXPECT_EQ((std::vector<std::string>{"redraw scene", "burst"}), rig.log);
  EXPECT_EQ((std::vector<std::string>{"WAVE_FLYSTAR"}), rig.frame.sounds);
  EXPECT_EQ(0, rig.model.PropCount(TILE_PROP_REARRANGE));
}

// ---- Scene ----

tagTileBoard SceneBoard(int chair) {
  tagTileBoard board = PlayBoard();
  // Cell (9,9) gets kind 10 plus the chair, so the four boards differ and a board put on the wrong
  // seat is noticed.
  board.cells[9 * TILE_COLUMNS + 9] = BYTE(10 + chair);
  return board;
}

std::vector<BYTE> Scene(LONG ticks, const BYTE (&status)[4] = {100, 100, 100, 100}) {
  // Boards are in chair order, as the message has them. The counts 4, 5 and 6 differ from each
  // other and from the dealt ones, so a mix-up of the props shows.
  const tagTileBoard boards[4] = {SceneBoard(0), SceneBoard(1), SceneBoard(2), SceneBoard(3)};
  return SceneBytes(boards, status, 4, 5, 6, ticks);
}

struct tagSceneTicksCase {
  // The tick count expected after the clamp, and whether the own seat must then be out.
  LONG ticks;
  int kept;
  bool out;
};

class TileSceneTicks : public ::testing::TestWithParam<tagSceneTicksCase> {};

// The value from the server is clamped to 0 to 30 instead of refusing the scene. From 30 on the
// own seat counts as out, although the game still reports running.
TEST_P(TileSceneTicks, OwnClockIsTakenWithinItsRange) {
  const tagSceneTicksCase& c = GetParam();
  CGameRig rig(1);
  const std::vector<BYTE> scene = Scene(c.ticks);
  ASSERT_TRUE(rig.model.OnSceneMessage(TILE_STATUS_PLAYING, false, scene.data(), WORD(scene.size())));
  EXPECT_EQ(c.kept, rig.play.Ticks());
  EXPECT_TRUE(rig.play.IsRunning());
  EXPECT_EQ(c.out, rig.play.IsOut(2));
}

// Covers both ends of the range and values far outside it. The lowest LONG is written as a
// difference because 2147483648 does not fit an int. Names use the case's index, since a minus
// sign is not allowed in them.
INSTANTIATE_TEST_SUITE_P(Ticks, TileSceneTicks,
                         ::testing::Values(tagSceneTicksCase{0, 0, false}, tagSceneTicksCase{29, 29, false},
                                           tagSceneTicksCase{30, 30, true}, tagSceneTicksCase{1000, 30, true},
                                           tagSceneTicksCase{-7, 0, false},
                                           tagSceneTicksCase{-2147483647 - 1, 0, false}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(TileGameModel, SceneOfAPlayingSeatRestoresBoardsPropsAndButtons) {
  CGameRig rig(1);
  const std::vector<BYTE> scene = Scene(12);
  ASSERT_TRUE(rig.model.OnSceneMessage(TILE_STATUS_PLAYING, false, scene.data(), WORD(scene.size())));
  for (int chair = 0; chair < 4; ++chair) {
    // The view comes from the frame, so the test follows the frame's seat map and does not repeat
    // it.
    const int view = rig.frame.SwitchViewChairID(WORD(chair));
    const tagTileBoard board = SceneBoard(chair);
    EXPECT_EQ(0, std::memcmp(board.cells, rig.play.Board(view).cells, TILE_CELLS)) << chair;
    EXPECT_EQ(TILE_STATUS_PLAYING, rig.play.SeatStatus(view));
  }
  EXPECT_EQ(4, rig.model.PropCount(0));
  EXPECT_EQ(5, rig.model.PropCount(1));
  EXPECT_EQ(6, rig.model.PropCount(2));
  // The full list is compared, so an extra redraw or a missing button call fails. Coming back into
  // a running match also starts the music.
  EXPECT_EQ((std::vector<std::string>{"redraw scene", "props 4 5 6 0 0", "start off", "practice off", "music play"}),
            rig.log);
}

TEST(TileGameModel, SceneOfASeatOutOfTheMatchOrOfAWatcherDoesNotRun) {
  for (bool watcher : {false, true}) {
    CGameRig rig(1);
    // The player case gives the own chair status 0, while the watcher case leaves it at 100. With
    // 30 ticks a running own seat would be marked out, so the check below shows that the clock
    // value is not applied in either case.
    const std::vector<BYTE> scene = Scene(30, {100, watcher ? BYTE(100) : BYTE(0), 100, 100});
    ASSERT_TRUE(rig.model.OnSceneMessage(TILE_STATUS_PLAYING, watcher, scene.data(), WORD(scene.size())));
    EXPECT_FALSE(rig.play.IsRunning()) << watcher;
    EXPECT_FALSE(rig.play.IsOut(2)) << watcher;
    EXPECT_EQ(0, rig.model.PropCount(0)) << watcher;
    // The tiles are still shown, even for the own chair with status 0. A deal treats such a seat
    // differently and leaves it empty.
    EXPECT_TRUE(HasTilesLeft(rig.play.OwnBoard())) << watcher;
  }
}

TEST(TileGameModel, SceneRefusals) {
  CGameRig rig(1);
  Deal(rig);
  Forget(rig);
  const tagSnapshot before = Take(rig);
  const std::vector<BYTE> good = Scene(3);
  // One byte short, one byte long, and no bytes at all out of 848.
  for (int delta : {-1, 1, -848}) {
    const std::vector<BYTE> bad = Resized(good, delta);
    EXPECT_FALSE(rig.model.OnSceneMessage(TILE_STATUS_PLAYING, false, bad.data(), WORD(bad.size()))) << delta;
  }
  std::vector<BYTE> badCell = good;
  // This is cell 100 of the last board. Three good boards come before it, so a model that applied
  // boards while still checking them would show a change here.
  badCell[209 * 3 + 100] = 60;
  EXPECT_FALSE(rig.model.OnSceneMessage(TILE_STATUS_PLAYING, false, badCell.data(), WORD(badCell.size())));
  ExpectUnchanged(before, rig);

  // An own chair the table does not have.
  rig.frame.meChair = 7;
  EXPECT_FALSE(rig.model.OnSceneMessage(TILE_STATUS_PLAYING, false, good.data(), WORD(good.size())));
  ExpectUnchanged(before, rig);
}

// The free status needs no body and enables the start button. A status the model does not know is
// accepted without effect, even with a complete scene behind it.
TEST(TileGameModel, FreeSceneEnablesStartAndOtherStatusesAreIgnored) {
  CGameRig rig(1);
  EXPECT_TRUE(rig.model.OnSceneMessage(TILE_STATUS_FREE, false, nullptr, 0));
  EXPECT_EQ((std::vector<std::string>{"start on"}), rig.log);
  Forget(rig);
  const tagSnapshot before = Take(rig);
  const std::vector<BYTE> scene = Scene(3);
  EXPECT_TRUE(rig.model.OnSceneMessage(50, false, scene.data(), WORD(scene.size())));
  ExpectUnchanged(before, rig);
}

// ---- Requests ----

TEST(TileGameModel, TimeLeftCountsDownFromTwentyNine) {
  CGameRig rig(1);
  Deal(rig);
  for (int i = 0; i < 31; ++i) rig.play.CountClockTick();
  // The clock stops at 30 ticks: the 31st counts nothing and sends nothing.
  ASSERT_EQ(30u, rig.frame.sent.size());
  for (std::size_t i = 0; i < rig.frame.sent.size(); ++i) {
    EXPECT_EQ(TILE_REQ_TIME_LEFT, rig.frame.sent[i].sub);
    // The body is one byte of time left: the first tick sends 29 and the thirtieth sends 0.
    EXPECT_EQ((std::vector<BYTE>{BYTE(29 - i)}), rig.frame.sent[i].body);
  }
}

TEST(TileGameModel, LinkRequestCarriesKindAndTheLastLinkedCells) {
  CGameRig rig(1);
  Deal(rig);
  // Starts away from 0, so the check below can tell that a link sets the clock back.
  rig.play.SetTicks(12);
  Forget(rig);
  // Two clicks make a pair: first the 'a' tiles, then the 'b' tiles, whose second click completes
  // the link in the same way.
  rig.play.SelectCell(1, 1);
  rig.play.SelectCell(2, 1);
  rig.play.SelectCell(3, 1);
  rig.play.SelectCell(1, 2);
  ASSERT_EQ(2u, rig.frame.sent.size());
  EXPECT_EQ(TILE_REQ_LINK, rig.frame.sent[0].sub);
  // Five LONGs, low byte first: the kind, then x and y of the first cell and of the second. This
  // body reads kind 1, (1,1), (2,1), and the next one kind 2, (3,1), (1,2).
  EXPECT_EQ((std::vector<BYTE>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0}), rig.frame.sent[0].body);
  EXPECT_EQ((std::vector<BYTE>{2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}), rig.frame.sent[1].body);
  EXPECT_EQ(0, rig.play.Ticks());
  EXPECT_EQ(2, CountIn(rig.frame.sounds, "WAVE_LINK"));
  EXPECT_EQ(2, CountIn(rig.frame.sounds, "WAVE_BOMB"));
}

TEST(TileGameModel, CompassReservedAndRearrangeRequests) {
  CGameRig rig(1);
  Deal(rig);
  Forget(rig);
  rig.model.OnCompassUsed();
  rig.model.OnReserved();
  // This goes through the play state, unlike the two calls above, so it also covers the path from
  // the play event back into the model.
  rig.play.UsePropRearrange();
  ASSERT_EQ(3u, rig.frame.sent.size());
  EXPECT_EQ(TILE_REQ_COMPASS, rig.frame.sent[0].sub);
  EXPECT_TRUE(rig.frame.sent[0].body.empty());
  EXPECT_EQ(TILE_REQ_RESERVED, rig.frame.sent[1].sub);
  EXPECT_TRUE(rig.frame.sent[1].body.empty());
  EXPECT_EQ(TILE_REQ_REARRANGE, rig.frame.sent[2].sub);
  ASSERT_EQ(209u, rig.frame.sent[2].body.size());
  // The body has to be the board after the rearrange, since it is compared with the own board as
  // it stands now.
  EXPECT_EQ(0, std::memcmp(rig.frame.sent[2].body.data(), rig.play.OwnBoard().cells, TILE_CELLS));
  // Three requests but two sounds: the reserved one is silent.
  EXPECT_EQ((std::vector<std::string>{"WAVE_SELECT", "WAVE_FLYSTAR"}), rig.frame.sounds);
}

TEST(TileGameModel, PracticeAndWatchersSendNothingButStillSound) {
  for (bool watcher : {false, true}) {
    CGameRig rig(1);
    if (watcher) {
      rig.frame.lookon = true;
      Deal(rig);
      // A watcher's deal leaves the game stopped. It is set running here so that the silence below
      // comes from watching and not from a stopped game.
      rig.play.SetRunning(true);
    } else {
      rig.model.OnPracticeStart();
      // A practice deal needs no server and hands out three of each of these props itself.
      EXPECT_EQ(3, rig.model.PropCount(TILE_PROP_COMPASS));
      EXPECT_EQ(3, rig.model.PropCount(TILE_PROP_REARRANGE));
    }
    Forget(rig);
    // A value other than 0, so that the reset made by the link can be seen.
    rig.play.SetTicks(5);
    rig.model.OnLinkDone(TILE_LINK_SINGLE);
    rig.model.OnCompassUsed();
    rig.model.OnReserved();
    rig.model.OnRearranged();
    rig.model.OnClockTick(3);
    EXPECT_TRUE(rig.frame.sent.empty()) << watcher;
    EXPECT_EQ(0, rig.play.Ticks());
    EXPECT_TRUE(rig.log.empty()) << watcher;
    // What the player sees and hears does not depend on the sending: the link still resets the
    // clock and the waves still play.
    EXPECT_EQ((std::vector<std::string>{"WAVE_LINK", "WAVE_BOMB", "WAVE_SELECT", "WAVE_FLYSTAR"}), rig.frame.sounds);
  }
}

TEST(TileGameModel, StartSendsReadyAndResetsTheTable) {
  CGameRig rig(1);
  Deal(rig);
  // Leaves a shown result, ranks and scores behind, which the start then has to clear.
  ASSERT_TRUE(Sub(rig, TILE_EVT_RESULT, ResultBytes({1, 2, 3, 4}, {1, 2, 3, 4})));
  Forget(rig);
  rig.model.OnStartGame();
  // The old match's music is paused before the emptied table is drawn, and the ready message has
  // no body.
  EXPECT_EQ((std::vector<std::string>{"music pause", "redraw scene"}), rig.log);
  ASSERT_EQ(1u, rig.frame.sent.size());
  EXPECT_EQ(CFakeFrame::kReadySub, rig.frame.sent[0].sub);
  EXPECT_TRUE(rig.frame.sent[0].body.empty());
  EXPECT_FALSE(rig.play.IsResultShown());
  EXPECT_FALSE(HasTilesLeft(rig.play.OwnBoard()));
  EXPECT_EQ(0, rig.play.Rank(2));
}

struct tagSoundCase {
  const char* name;
  // The music switch, whether music has played before, the code, and the force flag that lets the
  // options dialog act past the music switch. The two lists are the expected log and sounds.
  bool musicEnabled;
  bool playedBefore;
  int code;
  bool force;
  std::vector<std::string> music;
  std::vector<std::string> sounds;
};

class TileSoundCommand : public ::testing::TestWithParam<tagSoundCase> {};

TEST_P(TileSoundCommand, PlaysWhatTheSwitchesAllow) {
  const tagSoundCase& c = GetParam();
  CGameRig rig;
  // Played before the switch is set, so the cases with music off can still have an earlier play
  // behind them.
  if (c.playedBefore) rig.model.OnSoundCommand(TILE_SND_MUSIC_ON, true);
  rig.model.SetMusicEnabled(c.musicEnabled);
  Forget(rig);
  rig.model.OnSoundCommand(c.code, c.force);
  EXPECT_EQ(c.music, rig.log);
  EXPECT_EQ(c.sounds, rig.frame.sounds);
}

// Music takes three ways: a first play, a pause, rewind and restart for a new match, and a bare
// restart when the options resume it. With the switch off, both the start and the pause are
// ignored unless forced.
INSTANTIATE_TEST_SUITE_P(
    Codes, TileSoundCommand,
    ::testing::Values(
        tagSoundCase{"Wave", true, false, TILE_SND_LINK, false, {}, {"WAVE_LINK"}},
        tagSoundCase{"Start", true, false, TILE_SND_START, false, {}, {"WAVE_START"}},
        tagSoundCase{"Bomb", true, false, TILE_SND_BOMB, false, {}, {"WAVE_BOMB"}},
        tagSoundCase{"End", true, false, TILE_SND_END, false, {}, {"WAVE_END"}},
        tagSoundCase{"Select", true, false, TILE_SND_SELECT, false, {}, {"WAVE_SELECT"}},
        // The player of this code has no sound loaded.
        tagSoundCase{"SilentPlayer", true, false, TILE_SND_SILENT, false, {}, {}},
        tagSoundCase{"UnknownCode", true, false, 1194, false, {}, {}},
        tagSoundCase{"MusicFirstTime", true, false, TILE_SND_MUSIC_ON, false, {"music play"}, {}},
        tagSoundCase{"MusicAgain", true, true, TILE_SND_MUSIC_ON, false,
                     {"music pause", "music rewind", "music restart"}, {}},
        tagSoundCase{"MusicResumedFromOptions", false, true, TILE_SND_MUSIC_ON, true, {"music restart"}, {}},
        tagSoundCase{"MusicOff", false, true, TILE_SND_MUSIC_ON, false, {}, {}},
        tagSoundCase{"PauseOn", true, true, TILE_SND_MUSIC_PAUSE, false, {"music pause"}, {}},
        tagSoundCase{"PauseOffIgnored", false, true, TILE_SND_MUSIC_PAUSE, false, {}, {}},
        tagSoundCase{"PauseForced", false, true, TILE_SND_MUSIC_PAUSE, true, {"music pause"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TileGameModel, WavesFollowTheSoundSwitch) {
  CGameRig rig;
  rig.frame.EnableSound(false);
  EXPECT_FALSE(rig.model.IsSoundEnabled());
  // The force flag reaches past the music switch but not past the sound switch, so this stays
  // silent.
  rig.model.OnSoundCommand(TILE_SND_START, true);
  rig.model.OnLinkDone(TILE_LINK_SINGLE);
  EXPECT_TRUE(rig.frame.sounds.empty());
  // Silence must not cost the message: the link is still reported to the server.
  EXPECT_EQ(1u, rig.frame.CountSent(TILE_REQ_LINK));
}

// ---- Options ----

struct tagSettingsCase {
  const char* name;
  // Whether music has played before, whether the dialog ends with OK, and the two ticks the player
  // chose.
  bool playedBefore;
  bool ok;
  bool sound;
  bool music;
  std::vector<std::string> log;  // after "ask settings"
  bool soundAfter;
  bool musicAfter;
};

class TileSettings : public ::testing::TestWithParam<tagSettingsCase> {};

TEST_P(TileSettings, OkAppliesTheTwoSwitchesAtOnce) {
  const tagSettingsCase& c = GetParam();
  CGameRig rig;
  if (c.playedBefore) rig.model.OnSoundCommand(TILE_SND_MUSIC_ON, false);
  // The fake dialog answers from these fields. On a cancel it returns before copying the choices,
  // so the Cancel case can choose both off and still expect both on.
  rig.shell.settingsOk = c.ok;
  rig.shell.chosenSound = c.sound;
  rig.shell.chosenMusic = c.music;
  Forget(rig);
  rig.model.ApplyGameOptions();
  // Shown as the switches stand: both on.
  EXPECT_TRUE(rig.shell.shownSound);
  EXPECT_TRUE(rig.shell.shownMusic);
  std::vector<std::string> expected{"ask settings"};
  expected.insert(expected.end(), c.log.begin(), c.log.end());
  EXPECT_EQ(expected, rig.log);
  EXPECT_EQ(c.soundAfter, rig.model.IsSoundEnabled());
  // The model's answer and the frame's switch are both read, so the two cannot drift apart
  // unnoticed.
  EXPECT_EQ(c.soundAfter, rig.frame.IsEnableSound());
  EXPECT_EQ(c.musicAfter, rig.model.IsMusicEnabled());
}

// An OK with music ticked starts the music even if the switch was already on: a restart when it
// has played before, as in SoundOff, and a first play when it has not.
INSTANTIATE_TEST_SUITE_P(
    Answers, TileSettings,
    ::testing::Values(tagSettingsCase{"Cancel", true, false, false, false, {}, true, true},
                      tagSettingsCase{"MusicOffPausesAtOnce", true, true, true, false, {"music pause"}, true, false},
                      tagSettingsCase{"SoundOff", true, true, false, true, {"music restart"}, false, true},
                      tagSettingsCase{"MusicNeverPlayedStarts", false, true, true, true, {"music play"}, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TileGameModel, MusicSwitchedBackOnGoesOnWhereItStopped) {
  CGameRig rig;
  Deal(rig);
  // Music off while it is playing: it pauses and keeps its position.
  rig.model.ApplySettings(true, false);
  Forget(rig);
  // Off, a deal starts no music; on again, it goes on without a rewind.
  Deal(rig);
  EXPECT_FALSE(Logged(rig, "music play"));
  EXPECT_FALSE(Logged(rig, "music restart"));
  Forget(rig);
  rig.model.ApplySettings(true, true);
  // One restart and no rewind. The deal made in between must not have counted as a new start of
  // the music.
  EXPECT_EQ((std::vector<std::string>{"music restart"}), rig.log);
  // Sound switched off in the options: the next link is silent.
  rig.model.ApplySettings(false, true);
  rig.model.OnLinkDone(TILE_LINK_SINGLE);
  EXPECT_TRUE(rig.frame.sounds.empty());
}

TEST(TileGameModel, SpendPropLowersOnlyAButtonPropWithACount) {
  CGameRig rig;
  Deal(rig);
  // The deal gave one bomb, so the first spend succeeds and the second finds 0 and must not go
  // below it.
  EXPECT_TRUE(rig.model.SpendProp(TILE_PROP_BOMB));
  EXPECT_EQ(0, rig.model.PropCount(TILE_PROP_BOMB));
  EXPECT_FALSE(rig.model.SpendProp(TILE_PROP_BOMB));
  EXPECT_EQ(0, rig.model.PropCount(TILE_PROP_BOMB));
  EXPECT_FALSE(rig.model.SpendProp(TILE_PROP_INDEX3));
  // An index below the first prop is refused before any count is read or changed.
  EXPECT_FALSE(rig.model.SpendProp(-1));
  EXPECT_EQ(2, rig.model.PropCount(TILE_PROP_COMPASS));
}

// ---- Quit, chat and users ----

struct tagQuitCase {
  const char* name;
  // Whether the player watches, the own state, the answer to the question, then whether the
  // question must appear and the frame must close.
  bool lookon;
  BYTE state;
  bool answer;
  bool asked;
  bool closed;
};

class TileQuit : public ::testing::TestWithParam<tagQuitCase> {};

TEST_P(TileQuit, AskedOnlyWhilePlaying) {
  const tagQuitCase& c = GetParam();
  CGameRig rig;
  rig.frame.lookon = c.lookon;
  // Chair 1 is the rig's own chair, so this changes the own player's state in place.
  rig.frame.Player(1)->cbState = c.state;
  rig.shell.answerYes = c.answer;
  EXPECT_EQ(c.closed, rig.model.OnCancel());
  EXPECT_EQ(c.asked, Logged(rig, "ask quit"));
  // Counts the calls, so closing the frame twice fails as well.
  EXPECT_EQ(c.closed ? 1 : 0, rig.shell.closed);
  if (c.asked) {
    EXPECT_EQ("你正在游戏中，强行退出将被扣分，确实要强退吗？", rig.shell.lastQuestion);
  }
}

// The question is for a player in a match who is not watching. A watcher leaves unasked even while
// the own record says playing, and the false answer in the last three cases shows that it was not
// consulted.
INSTANTIATE_TEST_SUITE_P(States, TileQuit,
                         ::testing::Values(tagQuitCase{"PlayingNo", false, PLAYER_PLAYING, false, true, false},
                                           tagQuitCase{"PlayingYes", false, PLAYER_PLAYING, true, true, true},
                                           tagQuitCase{"Seated", false, PLAYER_SEATED, false, false, true},
                                           tagQuitCase{"Ready", false, PLAYER_READY, false, false, true},
                                           tagQuitCase{"Watcher", true, PLAYER_PLAYING, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TileGameModel, EnterSendsTheChatInputAndClearsIt) {
  CGameRig rig;
  rig.shell.chatInput = "hello";
  rig.model.OnOK();
  ASSERT_EQ(1u, rig.frame.chats.size());
  EXPECT_EQ("hello", rig.frame.chats[0].text);
  EXPECT_EQ(rig.shell.chatColor, rig.frame.chats[0].color);
  EXPECT_TRUE(rig.shell.chatInput.empty());
  // The input is empty after the first send, so a second Enter must not send an empty line.
  rig.model.OnOK();
  EXPECT_EQ(1u, rig.frame.chats.size());
}

TEST(TileGameModel, TalkShowsTheSenderName) {
  CGameRig rig;
  // Every line is the game's own to show: none falls back to the frame's message area.
  EXPECT_TRUE(rig.model.OnTableChat(rig.frame.GetOwnUserData(), "hi", 0xFF));
  // A line without a sender is shown with an empty name. Without a text nothing is shown, yet the
  // answer stays true.
  EXPECT_TRUE(rig.model.OnTableChat(nullptr, "anon", 0x10));
  EXPECT_TRUE(rig.model.OnTableChat(nullptr, nullptr, 0x10));
  EXPECT_TRUE(rig.frame.lines.empty());
  EXPECT_EQ((std::vector<std::string>{"talk 0000ff me: hi", "talk 000010 : anon"}), rig.log);
}

TEST(TileGameModel, PlayersTakeSeatsAndEveryUserTheList) {
  CGameRig rig(1);
  // Refers to the frame's own record, not to a copy, so the check on the seat below can compare
  // addresses.
  const tagUserData& cy = *rig.SeatUser(3, "cy");
  rig.model.OnUserEnter(cy, 3, false);
  EXPECT_EQ(&cy, rig.shell.seatUsers[0]);
  rig.model.OnUserEnter(cy, 3, true);
  rig.model.OnUserScore(cy, 3, false);
  rig.model.OnUserStatus(cy, 3, true);
  rig.model.OnUserLeave(cy, 3, false);
  // Chair 9 has no seat at the table, so the user goes into the list and no seat changes. Seat 0
  // is written twice in all, by the first entry and by the leave.
  rig.model.OnUserEnter(cy, 9, false);
  EXPECT_EQ((std::vector<std::string>{"seat 0 cy", "panel add cy", "panel add cy", "view update", "panel refresh cy",
                                      "panel refresh cy", "seat 0 -", "panel remove cy", "panel add cy"}),
            rig.log);
}

TEST(TileGameModel, ResetEmptiesEverySeatAndTheBoards) {
  CGameRig rig(1);
  Deal(rig);
  Forget(rig);
  rig.model.ResetGameState();
  // The four seats are emptied by view position, empty ones included, and a single redraw follows
  // when that is done.
  EXPECT_EQ((std::vector<std::string>{"seat 0 -", "seat 1 -", "seat 2 -", "seat 3 -", "redraw scene"}), rig.log);
  EXPECT_FALSE(rig.play.IsRunning());
  for (int p = 0; p < TILE_SEATS; ++p) EXPECT_FALSE(HasTilesLeft(rig.play.Board(p)));
}


TEST(TileGameModel, TargetModesPickASeatedChairAndAWatcherHasNone) {
  CGameRig rig(1);
  rig.SeatUser(3, "cy");
  // Modes 1 and 4 cannot be entered, and the mode in force stays at 1.
  EXPECT_FALSE(rig.model.EnterTargetMode(1));
  EXPECT_FALSE(rig.model.EnterTargetMode(4));
  EXPECT_EQ(1, rig.play.TargetMode());
  ASSERT_TRUE(rig.model.EnterTargetMode(3));
  EXPECT_EQ(3, rig.play.TargetMode());
  EXPECT_EQ(3, rig.play.PickTarget());
  // Chair 3 has a player, so the pick is accepted and remembered with its mode.
  EXPECT_TRUE(rig.model.OnTargetPicked(3, 3));
  EXPECT_EQ(3, rig.model.LastTargetMode());
  EXPECT_EQ(3, rig.model.LastTargetChair());
  // Off the table, an empty chair, a mode that picks nothing: refused, the last pick kept.
  for (auto [mode, chair] : {std::pair{2, 4}, std::pair{2, 0xFFFF}, std::pair{2, 2}, std::pair{1, 3}}) {
    EXPECT_FALSE(rig.model.OnTargetPicked(mode, WORD(chair))) << mode << " " << chair;
    EXPECT_EQ(3, rig.model.LastTargetMode());
    EXPECT_EQ(3, rig.model.LastTargetChair());
  }
  // Both chairs are still taken, so the refusal below comes from watching and not from a lack of
  // targets.
  rig.frame.lookon = true;
  EXPECT_FALSE(rig.model.EnterTargetMode(2));
  EXPECT_EQ(1, rig.play.TargetMode());
}
}  // namespace
}  // namespace tiles::testing
