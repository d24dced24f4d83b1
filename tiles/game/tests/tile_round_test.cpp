// Whole matches driven by a script of server messages through the model, the play state and the
// board window's requests, checked by what the client sends and shows.
#include <gtest/gtest.h>

#include <cstring>

#include "game_fakes.h"

namespace tiles::testing {
namespace {

struct tagStep {
  WORD sub;
  std::vector<BYTE> body;
};

// The messages reach the model as the frame hands them on: through the game interface.
void Play(CGameRig& rig, const std::vector<tagStep>& script) {
  IKaldrisGame& game = rig.model;
  for (const tagStep& step : script)
    ASSERT_TRUE(game.OnSubMessage(step.sub, step.body.data(), WORD(step.body.size()))) << "sub " << step.sub;
}

// The game messages sent, without the ready announcements.
std::vector<WORD> SentSubs(const CGameRig& rig) {
  std::vector<WORD> subs;
  for (const tagSentMessage& m : rig.frame.sent)
    if (m.sub != CFakeFrame::kReadySub) subs.push_back(m.sub);
  return subs;
}

std::vector<tagSentMessage> GameSends(const CGameRig& rig) {
  std::vector<tagSentMessage> sends;
  for (const tagSentMessage& m : rig.frame.sent)
    if (m.sub != CFakeFrame::kReadySub) sends.push_back(m);
  return sends;
}

bool Has(const std::vector<std::string>& records, const std::string& record) {
  for (const std::string& r : records)
    if (r == record) return true;
  return false;
}

// Three pairs: 'a' side by side, 'b' around a corner, 'c' at the two ends of row 3.
tagTileBoard MatchBoard() {
  return BoardFromRows({"...................",  //
                        ".aab...............",  //
                        ".b.................",  //
                        ".c...............c.",  //
                        "..................."});
}

TEST(TileRound, AMatchFromReadyToResult) {
  CGameRig rig(2);
  rig.SeatUser(0, "ann");
  rig.SeatUser(1, "bo");
  rig.SeatUser(3, "cy");

  // Entering a table with no game: the start button.
  ASSERT_TRUE(rig.model.OnSceneMessage(TILE_STATUS_FREE, false, nullptr, 0));
  EXPECT_EQ(1, rig.shell.startEnabled);
  rig.model.OnStartGame();
  EXPECT_EQ(1u, rig.frame.CountSent(CFakeFrame::kReadySub));

  const tagTileBoard board = MatchBoard();
  Play(rig, {{TILE_EVT_DEAL, DealBytes(board, {100, 100, 100, 100}, 1, 0, 1)}});
  ASSERT_TRUE(rig.play.IsRunning());

  // A link of the own, echoed by the server with a rearrange awarded; a link of chair 0.
  rig.play.SelectCell(1, 1);
  rig.play.SelectCell(2, 1);
  Play(rig, {{TILE_EVT_LINKED, LinkedBytes(2, 1, 1, 2, 1, TILE_PROP_REARRANGE, 1)},
             {TILE_EVT_LINKED, LinkedBytes(0, 1, 3, 17, 3, TILE_PROP_NONE, 0)}});
  EXPECT_EQ(1, rig.model.PropCount(TILE_PROP_REARRANGE));
  // Chair 0 is view 0 for own chair 2.
  EXPECT_EQ(TILE_EMPTY, CellAt(rig.play.Board(0), {1, 3}));
  EXPECT_EQ(TILE_EMPTY, CellAt(rig.play.Board(0), {17, 3}));

  // The compass marks the next pair; clicking it links as a combo.
  ASSERT_TRUE(rig.model.SpendProp(TILE_PROP_COMPASS));
  rig.play.UsePropCompass();
  const tagTilePoint hintFirst = rig.play.FirstSelection();
  const tagTilePoint hintSecond = rig.play.SecondSelection();
  EXPECT_TRUE(SameTilePoint(hintFirst, tagTilePoint{3, 1}));
  EXPECT_TRUE(SameTilePoint(hintSecond, tagTilePoint{1, 2}));
  rig.play.SelectCell(hintFirst.x, hintFirst.y);
  rig.play.SelectCell(hintSecond.x, hintSecond.y);

  // The player waits: the clock runs out at 30 ticks and the last time left sent is 0.
  for (int i = 0; i < 40; ++i) rig.play.CountClockTick();
  EXPECT_TRUE(rig.play.IsRunning());

  // The server ends the own game, then the match; the match's clock of the frame ends with it.
  rig.frame.SetGameTimer(2, 1, 30);
  // Its seconds are the frame's to show; the game lets it run.
  ASSERT_TRUE(rig.frame.TickClocks(rig.model));
  ASSERT_NE(nullptr, rig.frame.Clock(1));
  EXPECT_EQ(29u, rig.frame.Clock(1)->seconds);
  Play(rig, {{TILE_EVT_PLAYER_DONE, PlayerDoneBytes(2)},
             {TILE_EVT_PLAYER_DONE, PlayerDoneBytes(1)},
             {TILE_EVT_RESULT, ResultBytes({2, 3, 1, 4}, {120, 80, 300, -10})}});

  const std::vector<WORD> expected = [] {
    std::vector<WORD> subs{TILE_REQ_LINK, TILE_REQ_COMPASS, TILE_REQ_LINK};
    for (int i = 0; i < 30; ++i) subs.push_back(TILE_REQ_TIME_LEFT);
    return subs;
  }();
  EXPECT_EQ(expected, SentSubs(rig));
  const std::vector<tagSentMessage> sends = GameSends(rig);
  ASSERT_EQ(expected.size(), sends.size());
  EXPECT_EQ(TILE_LINK_SINGLE, sends[0].body[0]);
  EXPECT_EQ(TILE_LINK_COMBO, sends[2].body[0]);
  EXPECT_EQ(3, GetLong(sends[2].body, 4));
  EXPECT_EQ(2, GetLong(sends[2].body, 16));
  EXPECT_EQ((std::vector<BYTE>{29}), sends[3].body);
  EXPECT_EQ((std::vector<BYTE>{0}), sends.back().body);

  EXPECT_FALSE(rig.play.IsRunning());
  EXPECT_TRUE(rig.play.IsResultShown());
  // The own chair 2 (view 2) came first: its seat is not greyed and the end sound plays.
  EXPECT_EQ(1, rig.play.Rank(2));
  EXPECT_FALSE(rig.play.IsOut(2));
  EXPECT_TRUE(rig.play.IsOut(3));
  EXPECT_EQ("WAVE_END", rig.frame.sounds.back());
  EXPECT_TRUE(Has(rig.frame.lines, "me : 名次: 1, 最后得分: 300"));
  EXPECT_TRUE(Has(rig.frame.lines, "cy : 名次: 4, 最后得分: -10"));
  EXPECT_FALSE(rig.frame.HasClock(0));
  EXPECT_EQ(1, rig.shell.startEnabled);

  // The next match starts from the start button.
  rig.model.OnStartGame();
  EXPECT_EQ(2u, rig.frame.CountSent(CFakeFrame::kReadySub));
  EXPECT_FALSE(rig.play.IsResultShown());
}

TEST(TileRound, ReEntryContinuesFromTheScene) {
  // The client comes back in the middle of a match: chair 1, 10 ticks counted, two pairs left.
  CGameRig rig(1);
  const tagTileBoard own = BoardFromRows({"", ".aa", "", ".bb"});
  const tagTileBoard other = BoardFromRows({"", ".cc"});
  const tagTileBoard boards[4] = {other, own, other, EmptyBoard()};
  const std::vector<BYTE> scene = SceneBytes(boards, {100, 100, 100, 0}, 0, 1, 2, 10);
  ASSERT_TRUE(rig.model.OnSceneMessage(TILE_STATUS_PLAYING, false, scene.data(), WORD(scene.size())));
  EXPECT_EQ(0, std::memcmp(own.cells, rig.play.OwnBoard().cells, TILE_CELLS));
  EXPECT_EQ(0, rig.shell.startEnabled);
  EXPECT_EQ(0, rig.shell.practiceEnabled);
  EXPECT_EQ(2, rig.model.PropCount(TILE_PROP_BOMB));

  rig.play.CountClockTick();
  ASSERT_EQ(1u, rig.frame.sent.size());
  EXPECT_EQ((std::vector<BYTE>{19}), rig.frame.sent[0].body);

  // The bomb takes the first pair; a click takes the second; the board is empty.
  ASSERT_TRUE(rig.model.SpendProp(TILE_PROP_BOMB));
  rig.play.UsePropBomb();
  rig.play.SelectCell(1, 3);
  rig.play.SelectCell(2, 3);
  EXPECT_FALSE(HasTilesLeft(rig.play.OwnBoard()));
  ASSERT_EQ(3u, rig.frame.sent.size());
  EXPECT_EQ(TILE_REQ_LINK, rig.frame.sent[1].sub);
  EXPECT_EQ(TILE_REQ_LINK, rig.frame.sent[2].sub);
  EXPECT_EQ(TILE_LINK_COMBO, rig.frame.sent[2].body[0]);
  EXPECT_EQ(0, rig.play.Ticks());

  // Another player's rearrange shows on its mini board.
  const tagTileBoard shuffled = BoardFromRows({"", "", ".cc"});
  ASSERT_TRUE(rig.model.OnSubMessage(TILE_EVT_BOARD, BoardBytes(2, shuffled, 0).data(), 212));
  EXPECT_EQ(0, std::memcmp(shuffled.cells, rig.play.Board(3).cells, TILE_CELLS));
}

TEST(TileRound, AWatcherFollowsTheWatchedPlayer) {
  CGameRig rig(3);
  rig.frame.lookon = true;
  const tagTileBoard board = MatchBoard();
  rig.frame.SetGameTimer(3, 1, 30);
  Play(rig, {{TILE_EVT_DEAL, DealBytes(board, {100, 100, 100, 100}, 3, 3, 3)},
             {TILE_EVT_LINKED, LinkedBytes(3, 1, 1, 2, 1, TILE_PROP_COMPASS, 4)},
             {TILE_EVT_LINKED, LinkedBytes(3, 3, 1, 1, 2, TILE_PROP_NONE, 0)},
             {TILE_EVT_BOARD, BoardBytes(3, BoardFromRows({"", "", "", ".c.c"}), 0)},
             {TILE_EVT_LINKED, LinkedBytes(3, 1, 3, 3, 3, TILE_PROP_NONE, 0)},
             {TILE_EVT_PLAYER_DONE, PlayerDoneBytes(3)},
             {TILE_EVT_RESULT, ResultBytes({1, 2, 3, 4}, {5, 6, 7, 8})}});
  EXPECT_EQ(3, rig.events.animations);
  EXPECT_FALSE(HasTilesLeft(rig.play.OwnBoard()));
  EXPECT_TRUE(rig.frame.sent.empty());
  for (int i = 0; i < TILE_PROP_COUNT; ++i) EXPECT_EQ(0, rig.model.PropCount(i));
  EXPECT_EQ(-1, rig.shell.startEnabled);
  EXPECT_TRUE(Has(rig.frame.lines, "本局结束，成绩统计："));
  EXPECT_FALSE(rig.frame.HasClock(0));
}

TEST(TileRound, PracticeRoundStaysLocalAndDealsAnewOnTimeOut) {
  CGameRig rig(1);
  rig.model.OnPracticeStart();
  ASSERT_TRUE(rig.play.IsPractice());
  const tagTileBoard first = rig.play.OwnBoard();
  for (int i = 0; i < 30; ++i) rig.play.CountClockTick();
  EXPECT_TRUE(rig.play.IsRunning());
  EXPECT_EQ(0, rig.play.Ticks());
  EXPECT_NE(0, std::memcmp(first.cells, rig.play.OwnBoard().cells, TILE_CELLS));
  tagTilePoint a{}, b{};
  ASSERT_TRUE(FindHintPair(rig.play.OwnBoard(), a, b));
  rig.play.SelectCell(a.x, a.y);
  rig.play.SelectCell(b.x, b.y);
  EXPECT_TRUE(rig.frame.sent.empty());
  EXPECT_TRUE(Has(rig.frame.sounds, "WAVE_LINK"));
  EXPECT_TRUE(Has(rig.log, "music play"));
}

}  // namespace
}  // namespace tiles::testing
