// The peer's Quivane server and Quivane's real game model and board play in one process: the
// model runs on the frame's fake, its sends go to the peer's table, the table's messages come
// back to it as the kernel would hand them over, and time (the table's timers, the board
// window's 500 ms clock) is the test's own. Whole matches: a board cleared with every prop, the
// clock running out, a practice deal before the match, a watcher, a player coming back, the
// server's refusals and its hostile modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "tiles/core/link_rules.h"
#include "tiles/game/tests/game_fakes.h"
#include "tools/peer/tests/client_harness.h"
#include "tools/peer/tests/tile_table_harness.h"

namespace {

using namespace peer_testing;
using namespace tiles;
using tiles::testing::CGameRig;

bool SameBoard(const tagTileBoard& a, const tagTileBoard& b) { return std::memcmp(a.cells, b.cells, TILE_CELLS) == 0; }

int Tiles(const tagTileBoard& board) {
  int n = 0;
  for (BYTE cell : board.cells) n += cell != TILE_EMPTY;
  return n;
}

struct CClient : CWiredClient {
  CClient(WORD chair, bool lookon) : rig(chair, 4, 11) {
    rig.frame.lookon = lookon;
    for (WORD c = 0; c < 4; ++c)
      if (c != chair) rig.SeatUser(c, ("robot" + std::to_string(c)).c_str());
  }
  kaldris_testing::CFakeFrame& Frame() override { return rig.frame; }
  IKaldrisGame& Model() override { return rig.model; }

  CGameRig rig;
  std::vector<BYTE> timeLeft;  // every time-left report, in order
  std::uint64_t nextTick = 0;
};

// Quivane's frame keeps no lookon right of the table's; its board window has a 500 ms clock.
class CWiredTable : public CWiredTableBase<CTileTestTable, CClient> {
 public:
  explicit CWiredTable(const peer::tagTileOptions& options) : CWiredTableBase(4, {50, 600000, true}, options) {
    followsLookon_ = false;
  }

  // Every client's boards are the server's: the own (or watched) chair's and the other chairs'
  // mini boards.
  void CheckBoards() {
    if (!t.game->Playing()) return;
    for (auto& [user, c] : clients) {
      if (c->rig.frame.gameStatus != TILE_STATUS_PLAYING && !c->rig.play.IsRunning()) continue;
      if (c->rig.play.IsPractice()) continue;
      for (WORD chair = 0; chair < 4; ++chair) {
        const WORD view = ViewSeatOfChair(chair, c->rig.frame.meChair, 4);
        EXPECT_TRUE(SameBoard(c->rig.play.Board(view), t.game->Board(chair)))
            << "user " << user << " chair " << chair << " view " << view;
      }
    }
  }

  // The own player clicks the first pair the hint finds, as a person would.
  static bool ClickPair(CClient& c) {
    tagTilePoint a, b;
    if (!c.rig.play.IsRunning() || !FindHintPair(c.rig.play.OwnBoard(), a, b)) return false;
    c.rig.play.SelectCell(a.x, a.y);
    c.rig.play.SelectCell(b.x, b.y);
    return true;
  }

 private:
  std::unique_ptr<CClient> MakeClient(WORD chair, bool lookon) override {
    return std::make_unique<CClient>(chair, lookon);
  }
  void OnAttached(CClient& c) override { c.nextTick = t.now + 500; }
  void OnClientMessage(CClient& c, const kaldris_testing::tagSentMessage& s) override {
    if (s.sub == TILE_REQ_TIME_LEFT && s.body.size() == 1) c.timeLeft.push_back(s.body[0]);
  }
  void TickClient(CClient& c, unsigned) override {
    while (t.now >= c.nextTick) {
      c.nextTick += 500;
      c.rig.play.CountClockTick();
    }
  }
};

// The result as the client shows it is the server's, by view position.
void ExpectResult(CClient& c, const CWiredTable& w) {
  EXPECT_TRUE(c.rig.play.IsResultShown());
  EXPECT_FALSE(c.rig.play.IsRunning());
  const tagTileResult& r = w.t.game->LastResult();
  for (WORD chair = 0; chair < 4; ++chair) {
    const WORD view = ViewSeatOfChair(chair, c.rig.frame.meChair, 4);
    EXPECT_EQ(r.cbRank[chair], c.rig.play.Rank(view)) << chair;
    EXPECT_EQ(r.lScore[chair], c.rig.play.Score(view)) << chair;
    EXPECT_EQ(r.cbRank[chair] != 1, c.rig.play.IsOut(view)) << chair;
  }
  EXPECT_EQ(1, c.rig.shell.startEnabled);
  EXPECT_EQ(1, c.rig.shell.practiceEnabled);
}

TEST(TileClient, APlayerClearsTheBoardWithEveryPropAndWinsTheMatch) {
  peer::tagTileOptions options = TileFastOptions(5, 16);
  options.thinkMs = 2500;  // the automatic players are slower than this player
  CWiredTable w(options);
  CClient& me = w.Sit(1);
  EXPECT_EQ(1, me.rig.shell.startEnabled) << "the free scene offers start";
  me.rig.model.OnStartGame();
  w.Pump();
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game->Playing(); }, 5000));
  w.Pump();
  ASSERT_TRUE(me.rig.play.IsRunning());
  EXPECT_TRUE(SameBoard(me.rig.play.OwnBoard(), w.t.game->Dealt()));
  EXPECT_EQ(32, Tiles(me.rig.play.OwnBoard()));
  for (int prop = 0; prop < 3; ++prop) EXPECT_EQ(2, me.rig.model.PropCount(prop));

  // Compass: both selections mark a linkable pair, and the server counts it spent.
  ASSERT_TRUE(me.rig.model.SpendProp(TILE_PROP_COMPASS));
  me.rig.play.UsePropCompass();
  w.Pump();
  EXPECT_EQ(1, w.t.game->Prop(1, TILE_PROP_COMPASS));
  const tagTilePoint hintA = me.rig.play.FirstSelection(), hintB = me.rig.play.SecondSelection();
  ASSERT_FALSE(IsNoTilePoint(hintA));
  me.rig.play.SelectCell(hintA.x, hintA.y);
  me.rig.play.SelectCell(hintB.x, hintB.y);
  w.Pump();
  EXPECT_EQ(1u, w.t.game->Links(1));
  w.CheckBoards();

  // Rearrange: the shuffled board is the server's too, and every client sees it.
  ASSERT_TRUE(me.rig.model.SpendProp(TILE_PROP_REARRANGE));
  const tagTileBoard before = me.rig.play.OwnBoard();
  me.rig.play.UsePropRearrange();
  w.Pump();
  EXPECT_FALSE(SameBoard(before, w.t.game->Board(1))) << "the shuffle moved the tiles";
  EXPECT_TRUE(SameBoard(me.rig.play.OwnBoard(), w.t.game->Board(1)));
  EXPECT_EQ(1, w.t.game->Prop(1, TILE_PROP_REARRANGE));
  EXPECT_EQ(1, me.rig.model.PropCount(TILE_PROP_REARRANGE));

  // Bomb: a link of its own, which the server checks like a click.
  ASSERT_TRUE(me.rig.model.SpendProp(TILE_PROP_BOMB));
  me.rig.play.UsePropBomb();
  w.Pump();
  EXPECT_EQ(2u, w.t.game->Links(1));
  w.CheckBoards();

  // The rest by clicks; every sixth link earns a prop the panel shows.
  bool sawAward = false;
  ASSERT_TRUE(w.RunUntil([&] {
    if (w.t.game->Playing() && w.t.now % 200 == 0) {
      CWiredTable::ClickPair(me);
      w.Pump();
      w.CheckBoards();
      sawAward = sawAward || me.rig.model.PropCount(TILE_PROP_COMPASS) > 1;
    }
    return !w.t.game->Playing();
  }, 60000));
  w.Pump();
  EXPECT_TRUE(sawAward) << "the sixth link earns a compass";
  EXPECT_EQ(0, me.refused);
  EXPECT_EQ(0, w.refusedRequests);
  EXPECT_TRUE(me.notices.empty());
  EXPECT_TRUE(w.t.game->Cleared(1));
  EXPECT_FALSE(HasTilesLeft(me.rig.play.OwnBoard()));
  EXPECT_EQ(1, w.t.game->LastResult().cbRank[1]);
  EXPECT_EQ(3, w.t.game->LastResult().lScore[1]);
  ExpectResult(me, w);
  // The automatic players linked at their pace and the mini boards followed them.
  for (WORD chair : {0, 2, 3}) EXPECT_GT(w.t.game->Links(chair), 0u) << chair;
  EXPECT_EQ(1u, w.t.host.scores.size());
  EXPECT_EQ(std::count(me.sentSubs.begin(), me.sentSubs.end(), TILE_REQ_LINK), std::ptrdiff_t(w.t.game->Links(1)));
  EXPECT_EQ(1, std::count(me.sentSubs.begin(), me.sentSubs.end(), TILE_REQ_COMPASS));
  EXPECT_EQ(1, std::count(me.sentSubs.begin(), me.sentSubs.end(), TILE_REQ_REARRANGE));
  // A second match starts from the start button.
  me.rig.model.OnStartGame();
  w.Pump();
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game->Playing(); }, 5000));
  w.Pump();
  EXPECT_TRUE(me.rig.play.IsRunning());
  EXPECT_FALSE(me.rig.play.IsResultShown());
}

TEST(TileClient, WhenTheClockRunsOutThePlayersGameEndsAndTheAutomaticPlayersFinish) {
  peer::tagTileOptions options = TileFastOptions(9, 10);
  options.thinkMs = 2500;  // slower than the own clock
  CWiredTable w(options);
  CClient& me = w.Sit(2);
  me.rig.model.OnStartGame();
  w.Pump();
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game->Playing(); }, 5000));
  // One link, then nothing: thirty ticks later the own game is over.
  ASSERT_TRUE(CWiredTable::ClickPair(me));
  w.Pump();
  me.timeLeft.clear();
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game->Out(2); }, 20000));
  w.Pump();
  ASSERT_GE(me.timeLeft.size(), 30u);
  EXPECT_EQ(29, me.timeLeft.front());
  EXPECT_EQ(0, me.timeLeft.back());
  EXPECT_FALSE(w.t.game->Cleared(2));
  EXPECT_TRUE(me.rig.play.IsOut(TILE_OWN_POSITION));
  EXPECT_FALSE(me.rig.play.IsRunning());
  EXPECT_EQ(0, me.rig.model.PropCount(TILE_PROP_COMPASS));
  // The automatic players go on until one clears its board.
  ASSERT_TRUE(w.RunUntil([&] { return !w.t.game->Playing(); }, 60000));
  w.Pump();
  EXPECT_EQ(4, w.t.game->LastResult().cbRank[2]) << "the most tiles left";
  EXPECT_EQ(-3, w.t.game->LastResult().lScore[2]);
  ExpectResult(me, w);
  EXPECT_EQ(0, w.refusedRequests);
}

TEST(TileClient, APracticeDealTellsTheServerNothingAndTheMatchReplacesIt) {
  CWiredTable w(TileFastOptions(3, 8));
  CClient& me = w.Sit(0);
  me.rig.model.OnPracticeStart();
  w.Pump();
  ASSERT_TRUE(me.rig.play.IsPractice());
  EXPECT_EQ(3, me.rig.model.PropCount(TILE_PROP_COMPASS));
  for (int i = 0; i < 5; ++i) CWiredTable::ClickPair(me);
  ASSERT_TRUE(me.rig.model.SpendProp(TILE_PROP_COMPASS));
  me.rig.play.UsePropCompass();
  ASSERT_TRUE(me.rig.model.SpendProp(TILE_PROP_REARRANGE));
  me.rig.play.UsePropRearrange();
  for (int i = 0; i < 40; ++i) w.Step(500);  // the practice clock deals new boards by itself
  w.Pump();
  EXPECT_TRUE(me.sentSubs.empty()) << "practice stays on this machine";
  EXPECT_TRUE(me.rig.play.IsRunning());

  me.rig.model.OnStartGame();
  w.Pump();
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game->Playing(); }, 5000));
  w.Pump();
  EXPECT_FALSE(me.rig.play.IsPractice());
  EXPECT_TRUE(SameBoard(me.rig.play.OwnBoard(), w.t.game->Dealt()));
  EXPECT_EQ(2, me.rig.model.PropCount(TILE_PROP_COMPASS));
  ASSERT_TRUE(w.RunUntil([&] {
    if (w.t.game->Playing() && w.t.now % 100 == 0) {
      CWiredTable::ClickPair(me);
      w.Pump();
    }
    return !w.t.game->Playing();
  }, 60000));
  EXPECT_TRUE(w.t.game->Cleared(0));
  EXPECT_EQ(0, w.refusedRequests);
}

TEST(TileClient, AWatcherAndAReturningPlayerFollowTheServersBoards) {
  CWiredTable w(TileFastOptions(13, 14));
  CClient& me = w.Sit(3);
  CClient& watcher = w.Watch(5000, 3);
  me.rig.model.OnStartGame();
  w.Pump();
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game->Playing(); }, 5000));
  w.Pump();
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(CWiredTable::ClickPair(me));
    w.Pump();
  }
  ASSERT_TRUE(me.rig.model.SpendProp(TILE_PROP_REARRANGE));
  me.rig.play.UsePropRearrange();
  w.Pump();
  w.Step(1000);
  w.CheckBoards();
  // The watcher saw the player's links replayed on its own board, with the animation.
  EXPECT_TRUE(SameBoard(watcher.rig.play.OwnBoard(), w.t.game->Board(3)));
  EXPECT_GE(watcher.rig.events.animations, 4);
  EXPECT_FALSE(watcher.rig.play.IsRunning());
  EXPECT_TRUE(watcher.sentSubs.empty());

  // The player's program starts again mid-match: the scene gives it its board, props and clock.
  CClient& again = w.Reenter(UserOf(3));
  EXPECT_TRUE(again.rig.play.IsRunning());
  EXPECT_TRUE(SameBoard(again.rig.play.OwnBoard(), w.t.game->Board(3)));
  EXPECT_EQ(1, again.rig.model.PropCount(TILE_PROP_REARRANGE));
  EXPECT_LE(again.rig.play.Ticks(), 30);
  ASSERT_TRUE(w.RunUntil([&] {
    if (w.t.game->Playing() && w.t.now % 150 == 0) {
      CWiredTable::ClickPair(again);
      w.Pump();
    }
    return !w.t.game->Playing();
  }, 60000));
  w.Pump();
  EXPECT_EQ(0, again.refused);
  EXPECT_EQ(0, watcher.refused);
  EXPECT_EQ(0, w.refusedRequests);
  ExpectResult(again, w);
  EXPECT_TRUE(watcher.rig.play.IsResultShown());
}

TEST(TileClient, TheServerRefusesLinksPropsAndReportsThatDoNotFit) {
  CWiredTable w(TileFastOptions(21, 12));
  CClient& me = w.Sit(0);
  me.rig.model.OnStartGame();
  w.Pump();
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game->Playing(); }, 5000));
  w.Pump();
  const tagTileBoard board = w.t.game->Board(0);
  // Two unequal tiles.
  tagTilePoint a{-1, -1}, b{-1, -1};
  for (int i = 0; i < TILE_CELLS && b.x < 0; ++i) {
    if (board.cells[i] == TILE_EMPTY) continue;
    if (a.x < 0) a = {i % TILE_COLUMNS, i / TILE_COLUMNS};
    else if (board.cells[i] != CellAt(board, a)) b = {i % TILE_COLUMNS, i / TILE_COLUMNS};
  }
  ASSERT_GE(b.x, 0);
  struct tagCase {
    const char* what;
    WORD sub;
    std::vector<BYTE> body;
  };
  auto link = [](BYTE kind, tagTilePoint p, tagTilePoint q) {
    tagTileLinkRequest r = {};
    r.cbKind = kind;
    r.lFirstX = p.x;
    r.lFirstY = p.y;
    r.lSecondX = q.x;
    r.lSecondY = q.y;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&r);
    return std::vector<BYTE>(bytes, bytes + sizeof(r));
  };
  tagTileBoard moved = board;
  const int occupied = a.y * TILE_COLUMNS + a.x;
  moved.cells[0] = moved.cells[occupied];  // a tile onto the empty ring
  moved.cells[occupied] = TILE_EMPTY;
  tagTileBoard foreign = board;
  for (BYTE& cell : foreign.cells)
    if (cell != TILE_EMPTY) cell = BYTE((cell + 1) % TILE_KINDS);
  const std::vector<tagCase> cases = {
      {"unequal tiles", TILE_REQ_LINK, link(1, a, b)},
      {"a cell off the board", TILE_REQ_LINK, link(1, a, {19, 1})},
      {"a negative row", TILE_REQ_LINK, link(2, {1, -1}, a)},
      {"the same cell twice", TILE_REQ_LINK, link(1, a, a)},
      {"an unknown kind", TILE_REQ_LINK, link(3, a, a)},
      {"a short link", TILE_REQ_LINK, std::vector<BYTE>(19, 0)},
      {"time left above 30", TILE_REQ_TIME_LEFT, {31}},
      {"time left of two bytes", TILE_REQ_TIME_LEFT, {3, 0}},
      {"a compass with a body", TILE_REQ_COMPASS, {0}},
      {"a rearrange onto other cells", TILE_REQ_REARRANGE,
       std::vector<BYTE>(moved.cells, moved.cells + TILE_CELLS)},
      {"a rearrange of other tiles", TILE_REQ_REARRANGE,
       std::vector<BYTE>(foreign.cells, foreign.cells + TILE_CELLS)},
      {"a short rearrange", TILE_REQ_REARRANGE, std::vector<BYTE>(208, 0)},
      {"an unknown request", 60, {}},
  };
  for (const tagCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(w.t.Send(UserOf(0), c.sub, c.body));
    EXPECT_TRUE(SameBoard(board, w.t.game->Board(0)));
    EXPECT_EQ(2, w.t.game->Prop(0, TILE_PROP_REARRANGE));
    EXPECT_FALSE(w.t.game->Out(0));
  }
  w.Pump();
  EXPECT_FALSE(me.notices.empty()) << "a refused link is told";
  EXPECT_TRUE(SameBoard(me.rig.play.OwnBoard(), w.t.game->Board(0))) << "and the scene puts the board right";
  // A compass with none left is refused.
  EXPECT_TRUE(w.t.Send(UserOf(0), TILE_REQ_COMPASS));
  EXPECT_TRUE(w.t.Send(UserOf(0), TILE_REQ_COMPASS));
  EXPECT_FALSE(w.t.Send(UserOf(0), TILE_REQ_COMPASS));
  // A watcher's requests never reach the game.
  EXPECT_TRUE(w.t.table.LookOn(7000, 0));
  EXPECT_FALSE(w.t.Send(7000, TILE_REQ_COMPASS));
}

struct tagHostileCase {
  const char* mode;
  bool watch;     // the client watches chair 0 instead of playing it
  WORD refusedSub;  // 0: the scene
};

class TileHostile : public ::testing::TestWithParam<tagHostileCase> {};

TEST_P(TileHostile, TheClientRefusesTheBadMessageAndTheMatchStillEnds) {
  const tagHostileCase& p = GetParam();
  ASSERT_TRUE(peer::IsTileHostileMode(p.mode));
  peer::tagTileOptions options = TileFastOptions(17, 8);
  options.hostile = p.mode;
  CWiredTable w(options);
  w.expectRefusals = true;
  CClient* me = nullptr;
  if (p.watch) {
    w.t.table.SetOccupied(0, true);
    me = &w.Watch(6000, 0);
  } else {
    me = &w.Sit(1);
    me->rig.model.OnStartGame();
    w.Pump();
  }
  ASSERT_TRUE(w.RunUntil([&] { return w.t.game->Playing(); }, 10000));
  w.Pump();
  if (p.refusedSub == 0) {
    // The scene comes on entry: the client starts again in the running match.
    CClient& again = w.Reenter(p.watch ? 6000 : UserOf(1));
    me = &again;
  }
  EXPECT_EQ(1, me->refused) << p.mode;
  ASSERT_FALSE(me->refusedSubs.empty());
  EXPECT_EQ(p.refusedSub, me->refusedSubs.front());
  ASSERT_TRUE(w.RunUntil([&] {
    if (!p.watch && w.t.game->Playing() && w.t.now % 200 == 0) {
      CWiredTable::ClickPair(*me);
      w.Pump();
    }
    return !w.t.game->Playing();
  }, 120000));
  w.Pump();
  EXPECT_TRUE(me->rig.play.IsResultShown());
  EXPECT_EQ(0, w.refusedRequests);
}

INSTANTIATE_TEST_SUITE_P(Modes, TileHostile,
                         ::testing::Values(tagHostileCase{"tile-off-board", false, TILE_EVT_LINKED},
                                           tagHostileCase{"tile-unequal", true, TILE_EVT_LINKED},
                                           tagHostileCase{"tile-short-deal", false, TILE_EVT_DEAL},
                                           tagHostileCase{"tile-wrong-scene", false, 0},
                                           tagHostileCase{"tile-bad-chair", false, TILE_EVT_PLAYER_DONE}),
                         [](const auto& info) {
                           std::string name = info.param.mode;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// The deal: the same board for every chair, cleared by its own hints, a layout's cells.
TEST(TileServer, EverySeedDealsABoardTheHintsClear) {
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    CTileTestTable t(TileFastOptions(seed, 0));
    t.table.SetOccupied(0, true);
    t.table.SetOccupied(1, true);
    t.table.SetOccupied(2, true);
    t.table.SetOccupied(3, true);
    ASSERT_TRUE(t.RunUntil([&] { return t.game->Playing(); }, 10000));
    tagTileBoard board = t.game->Dealt();
    EXPECT_GE(Tiles(board), 48);
    EXPECT_EQ(0, Tiles(board) % 2);
    for (int x = 0; x < TILE_COLUMNS; ++x) EXPECT_EQ(TILE_EMPTY, CellAt(board, {x, 0}));
    for (WORD c = 0; c < 4; ++c) EXPECT_TRUE(SameBoard(board, t.game->Board(c)));
    tagTilePoint a, b;
    while (FindHintPair(board, a, b)) CellAt(board, a) = CellAt(board, b) = TILE_EMPTY;
    EXPECT_FALSE(HasTilesLeft(board));
    // A table of automatic players plays its match to the end by itself.
    ASSERT_TRUE(t.RunUntil([&] { return !t.game->Playing(); }, 600000));
    int cleared = 0;
    for (WORD c = 0; c < 4; ++c) cleared += t.game->Cleared(c);
    EXPECT_EQ(1, cleared);
  }
}

}  // namespace
